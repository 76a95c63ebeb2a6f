// The idle tasks of the load measure: on an idle CPU each counts once per
// 5 ms clock tick (what the generated measure takes for 100 % idle), never
// more often, whatever the host.

#include <atomic>
#include <chrono>
#include <thread>

#include "Sys.h"
#include "helpers.h"

namespace {

struct Looper {
    QXOS_PROCESS entry;
    int *count;
    const char *name;
};

const Looper kLoopers[] = {{reinterpret_cast<QXOS_PROCESS>(FRTimeTask), &FR_LooperCount, "FRTimeTask"},
                           {reinterpret_cast<QXOS_PROCESS>(FRTimeTask2), &FR_LooperCount2, "FRTimeTask2"}};

}  // namespace

TEST(IdleCount, CountsAtMostOncePerClockTick) {
    qxhost::app_started();
    for (const Looper &c : kLoopers) {
        SCOPED_TRACE(c.name);
        const QXOS_PROCESSID id = QXOS_CreateProcess(c.entry, 4096, 251, c.name, nullptr);
        ASSERT_NE(id, 0);
        QXOS_ResumeProcess(id);
        ASSERT_TRUE(testing_support::eventually([&] { return *c.count > 0; }));
        const int before = *c.count;
        const auto from = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int counted = *c.count - before;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count();
        // A loaded host lets it count less, never more.
        EXPECT_LE(counted, ms / 5 + 2) << "in " << ms << " ms";
        EXPECT_GT(counted, 0);
        QXOS_KillProcess(id);
        EXPECT_TRUE(qxhost::task_join(id, 10000));
    }
}
