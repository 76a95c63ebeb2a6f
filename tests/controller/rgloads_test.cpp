// The idle tasks of the load measure: on an idle CPU each counts once per
// 5 ms clock tick (what the generated measure takes for 100 % idle), never
// more often, whatever the host; where the host delivers base ticks, exactly
// once per tick, after the tick's own work.

#include <atomic>
#include <chrono>
#include <thread>

#include "Sys.h"
#include "hardware.h"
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

// One test: the first base tick of a process turns every later looper sleep into
// a wait for the tick.
TEST(IdleCount, CountsOncePerClockTick) {
    qxhost::app_started();
    // No tick source: a sleep of 5 ms per count.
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
    // Base ticks from a host thread, as the host controller's tick gives them:
    // one count per tick, none without a tick.
    qxhost::base_tick();
    for (const Looper &c : kLoopers) {
        SCOPED_TRACE(c.name);
        const QXOS_PROCESSID id = QXOS_CreateProcess(c.entry, 4096, 251, c.name, nullptr);
        ASSERT_NE(id, 0);
        const int start = *c.count;
        QXOS_ResumeProcess(id);
        ASSERT_TRUE(testing_support::eventually([&] { return *c.count == start + 1; }));
        // Ticks until it has counted 20 more: never more counts than ticks (a tick
        // that finds it still counting is not kept for it).
        int ticks = 0;
        while (*c.count < start + 21 && ticks < 20000) {
            PSW ps;
            disable(&ps);
            qxhost::base_tick();
            restore(ps);
            ++ticks;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            ASSERT_LE(*c.count - start - 1, ticks);
        }
        EXPECT_EQ(*c.count, start + 21);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(*c.count, start + 21) << "counted without a tick";
        QXOS_KillProcess(id);
        EXPECT_TRUE(qxhost::task_join(id, 10000));
    }
}
