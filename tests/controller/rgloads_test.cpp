// The idle tasks of the load measure: on an idle CPU each counts once per
// 5 ms clock tick (what the generated measure takes for 100 % idle), never
// more often, whatever the host. Where the host delivers base ticks, once per
// tick, when the CPU reaches the task after the tick.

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

int count_of(const Looper &c) { return __atomic_load_n(c.count, __ATOMIC_RELAXED); }

// A base tick as the host's tick source gives it: under the interrupt lock.
void base_tick() {
    const int key = intLock();
    qxhost::base_tick();
    intUnlock(key);
}

// A task that keeps the CPU, making no platform call, until told to end.
std::atomic<bool> g_spin_end{false};
std::atomic<bool> g_spinning{false};
void *spin(void *) {
    g_spinning.store(true);
    while (!g_spin_end.load()) {
    }
    return nullptr;
}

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

// While base ticks come, the task counts each tick once and never by itself.
// A better task that keeps the CPU across several ticks leaves one count for
// them, made once it ends; a worse one takes no count away.
TEST(IdleCount, WithBaseTicksCountsEachTickOnceWhenTheCpuReachesIt) {
    qxhost::app_started();
    for (const Looper &c : kLoopers) {
        SCOPED_TRACE(c.name);
        const QXOS_PROCESSID id = QXOS_CreateProcess(c.entry, 4096, 251, c.name, nullptr);
        ASSERT_NE(id, 0);
        QXOS_ResumeProcess(id);
        ASSERT_TRUE(testing_support::eventually([&] { return count_of(c) > 0; }));
        // Ticks until the task has left its own sleeps: then a pause counts nothing.
        int before = 0;
        ASSERT_TRUE(testing_support::eventually([&] {
            for (int i = 0; i < 5; ++i) {
                base_tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            before = count_of(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return count_of(c) == before;
        }));
        for (int i = 1; i <= 10; ++i) {
            base_tick();
            ASSERT_TRUE(testing_support::eventually([&] { return count_of(c) == before + i; }));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(count_of(c), before + 10);

        struct Case {
            int priority;
            int counted;   // of three ticks while the task keeps the CPU
        };
        for (const Case &k : {Case{100, 0}, Case{255, 3}}) {
            SCOPED_TRACE(k.priority);
            g_spin_end.store(false);
            g_spinning.store(false);
            const QXOS_PROCESSID busy = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(spin), 4096, k.priority,
                                                           "spin", nullptr);
            ASSERT_NE(busy, 0);
            QXOS_ResumeProcess(busy);
            ASSERT_TRUE(testing_support::eventually([] { return g_spinning.load(); }));
            const int from = count_of(c);
            for (int i = 0; i < 3; ++i) {
                base_tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_EQ(count_of(c), from + k.counted);
            g_spin_end.store(true);
            EXPECT_TRUE(qxhost::task_join(busy, 10000));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(count_of(c), from + (k.counted == 0 ? 1 : k.counted));
        }
        QXOS_KillProcess(id);
        EXPECT_TRUE(qxhost::task_join(id, 10000));
    }
}
