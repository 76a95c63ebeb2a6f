// One CPU: one task runs at a time, ready tasks get the CPU by priority and
// then by arrival, a better task takes the CPU at the next platform call, the
// locks keep the CPU with their holder, and every blocking call gives the CPU
// up while it waits.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hardware.h"
#include "helpers.h"

using testing_support::eventually;
using testing_support::Task;
using testing_support::waiters_of;

namespace {

// Keeps the CPU busy for about `ms`, making platform calls all along: a point
// where a better ready task can take the CPU, unless a lock is held.
void spin_with_platform_calls(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) (void)QXGetTimer();
}

// Work between two platform calls, long enough for a second CPU to interfere.
void busy_work() {
    volatile unsigned x = 0;
    for (int i = 0; i < 2000; ++i) x = x + static_cast<unsigned>(i);
}

}  // namespace

// Tasks of several priorities, each never blocking for long: no two of them
// are ever between the same two platform calls at once.
TEST(Cpu, OneTaskRunsAtATime) {
    std::atomic<int> owner{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> sections{0};
    std::vector<std::unique_ptr<Task>> tasks;
    const int priorities[] = {100, 100, 120, 80, 100};
    for (int n = 0; n < 5; ++n) {
        const int me = n + 1;
        tasks.push_back(std::make_unique<Task>([&, me] {
            for (int i = 0; i < 400; ++i) {
                (void)QXGetTimer();
                if (owner.exchange(me) != 0) ++overlaps;
                busy_work();
                if (owner.exchange(0) != me) ++overlaps;
                ++sections;
                if (i % 40 == 39) QXOS_SleepMillisec(1);   // lets the lower priorities in
            }
        }, priorities[n], "tCpu"));
    }
    for (auto &t : tasks) ASSERT_TRUE(t->join(60000));
    EXPECT_EQ(sections.load(), 5 * 400);
    EXPECT_EQ(overlaps.load(), 0);
}

// Tasks made ready while the CPU is taken run one after the other: the lowest
// priority number first, in the order they became ready among equals.
TEST(Cpu, ReadyTasksRunByPriorityThenArrival) {
    const int priorities[] = {50, 30, 50, 10, 30, 10};
    std::mutex mu;
    std::vector<int> order;
    std::vector<std::unique_ptr<Task>> tasks;
    const int key = intLock();   // nothing runs before all are ready
    for (int n = 0; n < 6; ++n) {
        tasks.push_back(std::make_unique<Task>([&, n] {
            std::lock_guard<std::mutex> lk(mu);
            order.push_back(n);
        }, priorities[n], "tOrder"));
    }
    intUnlock(key);
    for (auto &t : tasks) ASSERT_TRUE(t->join());
    EXPECT_EQ(order, (std::vector<int>{3, 5, 1, 4, 0, 2}));
}

// A high-priority task made ready by a low-priority one, by a host thread or
// by the end of its own wait takes the CPU at the next platform call of the
// running task at the latest, and never between two of its platform calls.
TEST(Cpu, BetterTaskTakesTheCpuAtThePlatformCall) {
    enum How { kGive, kFlush, kResume, kGiveUnderLock, kSleepEnds, kTimeOut, kHostGives };
    struct Case {
        How how;
        const char *what;
        bool at_the_call;   // the low-priority task itself makes the high one ready
    };
    const Case cases[] = {
        {kGive, "semaphore given", true},
        {kFlush, "semaphore flushed", true},
        {kResume, "suspended task resumed", true},
        {kGiveUnderLock, "given with the lock held: runs at the unlock", true},
        {kSleepEnds, "sleep over", false},
        {kTimeOut, "semaphore wait timed out", false},
        {kHostGives, "given by a host thread", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
        std::atomic<bool> high_ran{false};
        std::atomic<bool> high_waits{false};
        std::atomic<int> changed_between_calls{0};
        std::atomic<int> ran_at_call{-1};
        Task high([&] {
            high_waits = true;
            switch (c.how) {
            case kGive: case kFlush: case kGiveUnderLock: case kHostGives:
                QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT);
                break;
            case kResume: QXOS_SuspendProcess(QXOS_GetCurrentProcessid()); break;
            case kSleepEnds: QXOS_SleepMillisec(30); break;
            case kTimeOut: QXOS_WaitSemaphore(s, 30); break;
            }
            high_ran = true;
        }, 40, "tHigh");
        if (c.how == kResume) {
            ASSERT_TRUE(eventually([&] { return taskIsSuspended(high.id()) == 1; }));
        } else {
            ASSERT_TRUE(eventually([&] { return high_waits.load(); }));
        }
        if (c.how != kSleepEnds && c.how != kTimeOut && c.how != kResume) {
            ASSERT_TRUE(eventually([&] { return waiters_of(s) == 1; }));
        }
        Task low([&] {
            switch (c.how) {
            case kGive: QXOS_SignalSemaphore(s); ran_at_call = high_ran; break;
            case kFlush: QXOS_FlushSemaphore(s); ran_at_call = high_ran; break;
            case kResume: QXOS_ResumeProcess(high.id()); ran_at_call = high_ran; break;
            case kGiveUnderLock: {
                const int key = intLock();
                QXOS_SignalSemaphore(s);
                spin_with_platform_calls(5);
                const bool early = high_ran;
                intUnlock(key);
                ran_at_call = !early && high_ran;
                break;
            }
            default: break;
            }
            // Free running until the high task has run.
            while (!high_ran) {
                const bool before = high_ran;
                busy_work();
                if (high_ran != before) ++changed_between_calls;
                (void)QXGetTimer();
            }
        }, 200, "tLow");
        if (c.how == kHostGives) {
            QXOS_SleepMillisec(10);
            QXOS_SignalSemaphore(s);
        }
        ASSERT_TRUE(high.join());
        ASSERT_TRUE(low.join());
        EXPECT_EQ(changed_between_calls.load(), 0);
        if (c.at_the_call) {
            EXPECT_EQ(ran_at_call.load(), 1);
        }
        QXOS_CloseSemaphore(s);
    }
}

// A free-running task of high priority, woken every millisecond, does not move
// while a lower-priority task holds either lock, however many platform calls
// that task makes meanwhile, and moves in the gaps between the sections.
// Without a lock it moves inside the sections too. A callback at interrupt
// level (a host thread that masks interrupts, as a timer tick does) is kept
// out the same way.
TEST(Cpu, LocksKeepTheCpuWithTheirHolder) {
    enum Lock { kNone, kInt, kTask, kDisable, kNested, kHostInt };
    struct Case {
        Lock lock;
        bool callback;   // the free runner is an interrupt-level callback, not a task
        const char *what;
    };
    const Case cases[] = {
        {kNone, false, "no lock"},
        {kInt, false, "intLock"},
        {kTask, false, "QXOS_TaskLock"},
        {kDisable, false, "disable"},
        {kNested, false, "intLock around QXOS_TaskLock, unlocked in turn"},
        {kHostInt, false, "intLock of a host thread"},
        {kNone, true, "no lock, callback"},
        {kInt, true, "intLock, callback"},
        {kTask, true, "QXOS_TaskLock, callback"},
        {kDisable, true, "disable, callback"},
    };
    constexpr int kSections = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> counter{0};
        std::atomic<bool> stop{false};
        std::unique_ptr<Task> free_task;
        std::unique_ptr<std::thread> callback;
        if (c.callback) {
            callback = std::make_unique<std::thread>([&] {
                while (!stop) {
                    const int key = intLock();
                    ++counter;
                    intUnlock(key);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        } else {
            free_task = std::make_unique<Task>([&] {
                while (!stop) {
                    ++counter;
                    QXOS_SleepMillisec(1);
                }
            }, 30, "tFree");
        }
        std::atomic<int> moved_inside{0};
        std::atomic<int> moved_between{0};
        auto sections = [&] {
            for (int i = 0; i < kSections; ++i) {
                int key = 0;
                PSW ps = 0;
                int c0 = 0, c1 = 0;
                switch (c.lock) {
                case kNone:
                    c0 = counter;
                    spin_with_platform_calls(4);
                    c1 = counter;
                    break;
                case kInt: case kHostInt:
                    key = intLock();
                    c0 = counter;
                    if (c.lock == kHostInt) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(4));
                    } else {
                        spin_with_platform_calls(4);
                    }
                    c1 = counter;
                    intUnlock(key);
                    break;
                case kTask:
                    QXOS_TaskLock();
                    c0 = counter;
                    spin_with_platform_calls(4);
                    c1 = counter;
                    QXOS_TaskUnlock();
                    break;
                case kDisable:
                    disable(&ps);
                    c0 = counter;
                    spin_with_platform_calls(4);
                    c1 = counter;
                    restore(ps);
                    break;
                case kNested:
                    key = intLock();
                    c0 = counter;
                    QXOS_TaskLock();
                    spin_with_platform_calls(2);
                    QXOS_TaskUnlock();
                    spin_with_platform_calls(2);
                    c1 = counter;
                    intUnlock(key);
                    break;
                }
                if (c1 != c0) ++moved_inside;
                // The gap: the free runner has been ready for a while and runs
                // at the unlock or at the next platform call.
                (void)QXGetTimer();
                if (counter != c1) ++moved_between;
                if (c.lock == kHostInt) {
                    ASSERT_TRUE(eventually([&] { return counter != c1; }));
                } else {
                    QXOS_SleepMillisec(1);
                }
            }
        };
        if (c.lock == kHostInt) {
            ASSERT_TRUE(eventually([&] { return counter > 0; }));
            sections();
        } else {
            Task locker(sections, 100, "tLocker");
            ASSERT_TRUE(locker.join(60000));
        }
        stop = true;
        if (c.callback) {
            callback->join();
        } else {
            ASSERT_TRUE(free_task->join());
        }
        if (c.lock == kNone) {
            EXPECT_GT(moved_inside.load(), kSections / 2);
        } else {
            EXPECT_EQ(moved_inside.load(), 0);
            if (c.lock != kHostInt) {
                EXPECT_GT(moved_between.load(), kSections / 2);
            }
        }
    }
}

// Each blocking call of the platform lets another task run while it waits and
// has the CPU again when it returns: a lower-priority task does not move while
// the caller goes on. A caller that blocked holding the lock has it again: a
// higher-priority task woken meanwhile does not move either.
TEST(Cpu, BlockingCallsGiveTheCpuUpWhileTheyWait) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    struct Case {
        const char *what;
        bool with_lock;
        std::function<void()> wait;   // run by the high-priority task
        std::function<void(QXOS_PROCESSID)> wake;   // run by the test thread while it waits
    };
    const Case cases[] = {
        {"sleep in milliseconds", false, [] { QXOS_SleepMillisec(20); }, nullptr},
        {"sleep in seconds", false, [] { QXOS_SleepSeconds(1); }, nullptr},
        {"semaphore wait timing out", false, [&] { QXOS_WaitSemaphore(s, 20); }, nullptr},
        {"semaphore wait timing out, lock held", true, [&] { QXOS_WaitSemaphore(s, 20); }, nullptr},
        {"semaphore wait given", false, [&] { QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT); },
         [&](QXOS_PROCESSID) {
             ASSERT_TRUE(eventually([&] { return waiters_of(s) == 1; }));
             QXOS_SignalSemaphore(s);
         }},
        {"suspension", false, [] { QXOS_SuspendProcess(QXOS_GetCurrentProcessid()); },
         [](QXOS_PROCESSID id) {
             ASSERT_TRUE(eventually([&] { return taskIsSuspended(id) == 1; }));
             QXOS_ResumeProcess(id);
         }},
        {"descriptor wait timing out", false, [&] { EXPECT_EQ(qxhost::wait_fd(pipe_fds[0], false, 20), 0); },
         nullptr},
        {"descriptor wait with data", true, [&] { EXPECT_EQ(qxhost::wait_fd(pipe_fds[0], false, -1), 1); },
         [&](QXOS_PROCESSID) {
             QXOS_SleepMillisec(20);
             ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1);
         }},
        {"join", false, [] {
             Task ends_later([] { QXOS_SleepMillisec(20); }, 150, "tLater");
             EXPECT_TRUE(ends_later.join());
         }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> counter{0};
        std::atomic<bool> stop{false};
        std::atomic<int> before{-1}, after{-1}, later{-1};
        Task other([&] {
            while (!stop) {
                ++counter;
                if (c.with_lock) {
                    QXOS_SleepMillisec(1);
                } else {
                    (void)QXGetTimer();
                }
            }
        }, c.with_lock ? 30 : 200, "tOther");
        ASSERT_TRUE(eventually([&] { return counter > 0; }));
        Task high([&] {
            const int key = c.with_lock ? intLock() : 0;
            before = counter.load();
            c.wait();
            after = counter.load();
            spin_with_platform_calls(10);
            later = counter.load();
            if (c.with_lock) intUnlock(key);
        }, 50, "tHigh");
        if (c.wake) c.wake(high.id());
        ASSERT_TRUE(high.join());
        stop = true;
        ASSERT_TRUE(other.join());
        EXPECT_GT(after.load(), before.load());
        EXPECT_EQ(later.load(), after.load());
    }
    char byte;
    EXPECT_EQ(::read(pipe_fds[0], &byte, 1), 1);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    QXOS_CloseSemaphore(s);
}
