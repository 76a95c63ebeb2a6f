// Task state and release of the rate groups on the platforms outside the 5200
// family: the master clock scheduler releases a group whose task waits for its
// release (GETSTATE, SCHEDULE), and the task waits again at the end of its pass
// (suspend).
#include "qxos.h"
#include "vxhost.h"

extern "C" {

int GETSTATE(PROCESSID id) { return qxhost::task_waits_for_release(id) ? PRSUSPENDED : 0; }

void SCHEDULE(PROCESSID id) { (void)QXOS_ResumeProcess(id); }

int suspend(int priority) {
    (void)priority;
    return QXOS_SuspendProcess(QXOS_GetCurrentProcessid());
}

}  // extern "C"
