/* The entry of a program linked from a download module by the host controller:
 * hands the generated program's entry points to the image. A routine that the
 * program does not have (it depends on the platform) is a null pointer. */
#include "qxos.h"

int init_application(void) __attribute__((weak));
void CreateAllRgTasks(void) __attribute__((weak));
void MasterClockSched(void) __attribute__((weak));
void _SuspendRateGroups(void) __attribute__((weak));
void _DeleteRateGroups(void) __attribute__((weak));
void ShutdownApplicationMemory(void) __attribute__((weak));
void update_ee(void) __attribute__((weak));

int main(int argc, char **argv) {
    struct qx_image_entries e;
    e.init_application = init_application;
    e.create_rate_group_tasks = CreateAllRgTasks;
    e.master_clock = MasterClockSched;
    e.suspend_rate_groups = _SuspendRateGroups;
    e.delete_rate_groups = _DeleteRateGroups;
    e.shutdown_memory = ShutdownApplicationMemory;
    e.update_ee = update_ee;
    return qx_image_main(argc, argv, &e);
}
