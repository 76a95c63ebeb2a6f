// One CPU: one task runs at a time, ready tasks get the CPU by priority and
// then by arrival, a better task takes the CPU at once (also from a task that
// computes without platform calls), the locks keep the CPU with their holder,
// and every blocking call gives the CPU up while it waits.

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hardware.h"
#include "helpers.h"
#include "vxhost.h"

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

// Computes without a single platform call, counting, until `done` holds or
// the bound runs out; true when `done` ended it.
template <typename Done>
bool compute_until(Done done, std::atomic<long> &counter, int bound_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        counter.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

void compute_for(std::chrono::microseconds how_long, std::atomic<long> &counter) {
    const auto until = std::chrono::steady_clock::now() + how_long;
    compute_until([&] { return std::chrono::steady_clock::now() >= until; }, counter);
}

// Median, 99th percentile and largest of a set of figures.
struct Spread {
    double p50 = 0, p99 = 0, max = 0;
};

Spread spread_of(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.p50 = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

double micros_between(unsigned from_timer, unsigned to_timer) {
    return static_cast<double>(to_timer - from_timer) / 132.0;   // QXGetTimer counts 132 per microsecond
}

}  // namespace

// Tasks of several priorities, each never blocking for long: no two of them
// are ever between the same two platform calls at once, except that a better
// task may run whole sections inside the section of a task it stopped.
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
                const int inside = owner.exchange(me);
                if (inside != 0 && priorities[inside - 1] <= priorities[me - 1]) ++overlaps;
                busy_work();
                if (owner.exchange(inside) != me) ++overlaps;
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
    qxhost::HostMutex mu;
    std::vector<int> order;
    std::vector<std::unique_ptr<Task>> tasks;
    const int key = intLock();   // nothing runs before all are ready
    for (int n = 0; n < 6; ++n) {
        tasks.push_back(std::make_unique<Task>([&, n] {
            std::lock_guard<qxhost::HostMutex> lk(mu);
            order.push_back(n);
        }, priorities[n], "tOrder"));
    }
    intUnlock(key);
    for (auto &t : tasks) ASSERT_TRUE(t->join());
    EXPECT_EQ(order, (std::vector<int>{3, 5, 1, 4, 0, 2}));
}

// A high-priority task made ready by a low-priority one takes the CPU inside
// the call that made it ready (or at the unlock when the lock was held), never
// between two platform calls; one made ready by a host thread or by the end
// of its own wait takes it at once.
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
        if (c.at_the_call) {
            EXPECT_EQ(changed_between_calls.load(), 0);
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
    std::atomic<int> counter{0};
    std::atomic<int> before{-1};
    // The other task has had the CPU since the caller began to wait.
    auto other_moved = [&] { return before >= 0 && counter > before; };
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
             ASSERT_TRUE(eventually(other_moved));
             QXOS_SignalSemaphore(s);
         }},
        {"suspension", false, [] { QXOS_SuspendProcess(QXOS_GetCurrentProcessid()); },
         [&](QXOS_PROCESSID id) {
             ASSERT_TRUE(eventually([&] { return taskIsSuspended(id) == 1; }));
             ASSERT_TRUE(eventually(other_moved));
             QXOS_ResumeProcess(id);
         }},
        {"descriptor wait timing out", false, [&] { EXPECT_EQ(qxhost::wait_fd(pipe_fds[0], false, 20), 0); },
         nullptr},
        {"descriptor wait with data", true, [&] { EXPECT_EQ(qxhost::wait_fd(pipe_fds[0], false, -1), 1); },
         [&](QXOS_PROCESSID) {
             QXOS_SleepMillisec(20);
             ASSERT_TRUE(eventually(other_moved));
             ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1);
         }},
        {"join", false, [] {
             Task ends_later([] { QXOS_SleepMillisec(20); }, 150, "tLater");
             EXPECT_TRUE(ends_later.join());
         }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        counter = 0;
        before = -1;
        std::atomic<bool> stop{false};
        std::atomic<int> after{-1}, later{-1};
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
            // The other task can move only while this one waits. A busy host may
            // not run it within one timed wait: then the wait is made again.
            for (int i = 0; i < 20; ++i) {
                c.wait();
                if (counter != before) break;
            }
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

// A task made ready with a higher priority than a task that computes without
// any platform call takes the CPU from it at once, however it became ready;
// the stopped task stands still while the better one runs and goes on after.
TEST(Cpu, BetterTaskStopsARunningComputation) {
    enum How { kHostGives, kHostResumes, kSleepEnds, kTimeOut, kDescriptor, kRaised };
    struct Case {
        How how;
        const char *what;
    };
    const Case cases[] = {
        {kHostGives, "semaphore given by a host thread"},
        {kHostResumes, "suspended task resumed by a host thread, as the tick releases a rate group"},
        {kSleepEnds, "sleep over"},
        {kTimeOut, "semaphore wait timed out"},
        {kDescriptor, "descriptor became readable, as a device task woken by input"},
        {kRaised, "ready task raised above the running one by a host thread"},
    };
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
        std::atomic<long> low_count{0};
        std::atomic<bool> high_waits{false}, low_computes{false}, high_ran{false};
        std::atomic<long> low_moved{-1};
        auto high_body = [&] {
            high_waits = true;
            switch (c.how) {
            case kHostGives: QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT); break;
            case kHostResumes: QXOS_SuspendProcess(QXOS_GetCurrentProcessid()); break;
            case kSleepEnds: QXOS_SleepMillisec(30); break;
            case kTimeOut: QXOS_WaitSemaphore(s, 30); break;
            case kDescriptor: EXPECT_EQ(qxhost::wait_fd(pipe_fds[0], false, -1), 1); break;
            case kRaised: break;
            }
            const long before = low_count;
            std::atomic<long> own{0};
            compute_for(std::chrono::milliseconds(2), own);
            low_moved = low_count - before;
            high_ran = true;
        };
        std::unique_ptr<Task> high;
        if (c.how != kRaised) {
            high = std::make_unique<Task>(high_body, 40, "tHigh");
            if (c.how == kHostGives) {
                ASSERT_TRUE(eventually([&] { return waiters_of(s) == 1; }));
            } else if (c.how == kHostResumes) {
                ASSERT_TRUE(eventually([&] { return taskIsSuspended(high->id()) == 1; }));
            } else {
                ASSERT_TRUE(eventually([&] { return high_waits.load(); }));
            }
        }
        bool ended_by_high = false;
        Task low([&] {
            low_computes = true;
            ended_by_high = compute_until([&] { return high_ran.load(); }, low_count);
        }, 200, "tLow");
        ASSERT_TRUE(eventually([&] { return low_computes.load(); }));
        switch (c.how) {
        case kHostGives: QXOS_SignalSemaphore(s); break;
        case kHostResumes: QXOS_ResumeProcess(high->id()); break;
        case kDescriptor: ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1); break;
        case kRaised:
            // Ready behind the computing task until it is raised.
            high = std::make_unique<Task>(high_body, 250, "tHigh");
            QXOS_SleepMillisec(20);
            EXPECT_FALSE(high_waits.load());
            QXOS_SetProcessPriority(high->id(), 40);
            break;
        default: break;
        }
        ASSERT_TRUE(high->join(20000));
        ASSERT_TRUE(low.join(20000));
        EXPECT_TRUE(ended_by_high);
        EXPECT_EQ(low_moved.load(), 0);
        if (c.how == kDescriptor) {
            char byte;
            EXPECT_EQ(::read(pipe_fds[0], &byte, 1), 1);
        }
        QXOS_CloseSemaphore(s);
    }
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
}

// A 5 ms task released by a host tick keeps running while a slow task computes
// for 50 ms at a time without a platform call: it runs inside those
// computations, the slow task stands still meanwhile, and a release is not
// held back for the rest of a computation. The slow task computes six times, and
// more until the host tick has given enough releases inside its computations (a
// loaded host may run the tick thread seldom); each of those is served before
// the computation ends, but perhaps the one that came at its very end.
TEST(Cpu, FastTaskKeepsItsPaceBesideALongComputation) {
    constexpr int kPasses = 6;       // computations at least
    constexpr int kWanted = 18;      // releases given inside computations
    constexpr int kMostPasses = 200;
    constexpr int kRing = 1024;
    QXOS_SEMAPHORE tick = QXOS_CreateSemaphore("tick", 0, kRing);
    std::vector<std::atomic<unsigned>> given_at(kRing);
    std::atomic<bool> stop{false}, computing{false};
    std::atomic<long> slow_count{0};
    std::atomic<int> given_inside{0}, passes{0};
    std::vector<double> lateness_us;
    int ran_inside = 0, moved = 0;
    Task fast([&] {
        for (int n = 0; !stop; ) {
            if (QXOS_WaitSemaphore(tick, 100) != 0) continue;
            lateness_us.push_back(micros_between(given_at[n % kRing], QXGetTimer()));
            ++n;
            if (computing) {
                ++ran_inside;
                const long before = slow_count;
                (void)QXGetTimer();
                if (slow_count != before) ++moved;
            }
        }
    }, 40, "tFast");
    Task slow([&] {
        for (int i = 0; i < kMostPasses && (i < kPasses || given_inside < kWanted); ++i) {
            computing = true;
            compute_for(std::chrono::milliseconds(50), slow_count);
            computing = false;
            ++passes;
            QXOS_SleepMillisec(3);
        }
    }, 200, "tSlow");
    // The releases come from this thread, as the controller's tick thread gives
    // them: under real-time scheduling at the tick's priority, ahead of every task.
    int policy = 0;
    sched_param was{};
    (void)pthread_getschedparam(pthread_self(), &policy, &was);
    if (qxhost::realtime()) {
        sched_param tick_priority{};
        tick_priority.sched_priority = qxhost::realtime_tick_priority();
        (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &tick_priority);
    }
    auto next = std::chrono::steady_clock::now();
    for (int n = 0; !slow.join(0); ++n) {
        next = std::max(next + std::chrono::milliseconds(5), std::chrono::steady_clock::now());
        std::this_thread::sleep_until(next);
        given_at[n % kRing] = QXGetTimer();
        const bool inside = computing;
        QXOS_SignalSemaphore(tick);
        if (inside) ++given_inside;
    }
    (void)pthread_setschedparam(pthread_self(), policy, &was);
    stop = true;
    ASSERT_TRUE(fast.join());
    QXOS_CloseSemaphore(tick);
    const Spread late = spread_of(lateness_us);
    std::printf("fast task after its release (us, %zu releases, %d inside %d computations): p50 %.0f p99 %.0f max %.0f\n",
                lateness_us.size(), given_inside.load(), passes.load(), late.p50, late.p99, late.max);
    ASSERT_GE(given_inside, kWanted) << "the host tick gave too few releases inside the computations to judge";
    EXPECT_GE(ran_inside, given_inside - passes);
    EXPECT_EQ(moved, 0);
    EXPECT_LT(late.p50, 40000.0);   // below the length of one computation
}

// A host thread's intLock takes the CPU from a task that computes without a
// platform call, and the task stands still until the unlock.
TEST(Cpu, HostIntLockReturnsWhileATaskComputes) {
    std::atomic<bool> stop{false}, computing{false};
    std::atomic<long> count{0};
    bool stopped_by_test = false;
    Task spinner([&] {
        computing = true;
        stopped_by_test = compute_until([&] { return stop.load(); }, count);
        computing = false;
    }, 200, "tSpin");
    ASSERT_TRUE(eventually([&] { return computing.load(); }));
    std::vector<double> waited_us;
    int moved = 0;
    for (int i = 0; i < 200; ++i) {
        const auto asked = std::chrono::steady_clock::now();
        const int key = intLock();
        const auto got = std::chrono::steady_clock::now();
        const long before = count;
        const auto until = got + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < until) {
        }
        if (count != before) ++moved;
        intUnlock(key);
        waited_us.push_back(std::chrono::duration<double, std::micro>(got - asked).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool still_computing = computing;
    stop = true;
    ASSERT_TRUE(spinner.join());
    const Spread w = spread_of(waited_us);
    std::printf("host intLock beside a computing task (us): p50 %.0f p99 %.0f max %.0f\n", w.p50, w.p99, w.max);
    EXPECT_TRUE(still_computing);
    EXPECT_TRUE(stopped_by_test);
    EXPECT_EQ(moved, 0);
    EXPECT_LT(w.max, 1e6);
}

// While a task holds the interrupt lock, the task lock or a host mutex, a
// better task made ready by a host thread does not stop it, however long it
// computes; the better task runs at the unlock or the release.
TEST(Cpu, LockHolderIsNotStoppedWhileItComputes) {
    enum Lock { kInt, kTask, kDisable, kNested, kHostMutex };
    struct Case {
        Lock lock;
        const char *what;
    };
    const Case cases[] = {
        {kInt, "intLock"},
        {kTask, "QXOS_TaskLock"},
        {kDisable, "disable"},
        {kNested, "QXOS_TaskLock inside intLock"},
        {kHostMutex, "host mutex"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
        qxhost::HostMutex mu;
        std::atomic<bool> high_ran{false}, computing{false}, given{false};
        std::atomic<int> mutex_was_free{-1};
        std::atomic<long> count{0};
        bool ran_inside = true, ran_at_release = false;
        Task high([&] {
            QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT);
            if (c.lock == kHostMutex) {
                const bool free = mu.try_lock();
                if (free) mu.unlock();
                mutex_was_free = free ? 1 : 0;
            }
            high_ran = true;
        }, 40, "tHigh");
        ASSERT_TRUE(eventually([&] { return waiters_of(s) == 1; }));
        Task low([&] {
            // Computes until the better task has been ready for a while.
            auto compute = [&] {
                computing = true;
                compute_until([&] { return given.load(); }, count);
                compute_for(std::chrono::milliseconds(10), count);
                ran_inside = high_ran;
            };
            int key = 0;
            PSW ps = 0;
            switch (c.lock) {
            case kInt:
                key = intLock();
                compute();
                intUnlock(key);
                break;
            case kTask:
                QXOS_TaskLock();
                compute();
                QXOS_TaskUnlock();
                break;
            case kDisable:
                disable(&ps);
                compute();
                restore(ps);
                break;
            case kNested:
                key = intLock();
                QXOS_TaskLock();
                compute();
                QXOS_TaskUnlock();
                ran_at_release = high_ran;   // still inside intLock
                EXPECT_FALSE(ran_at_release);
                intUnlock(key);
                break;
            case kHostMutex: {
                std::lock_guard<qxhost::HostMutex> hold(mu);
                compute();
                break;
            }
            }
            ran_at_release = high_ran;
        }, 200, "tLow");
        ASSERT_TRUE(eventually([&] { return computing.load(); }));
        QXOS_SignalSemaphore(s);
        given = true;
        ASSERT_TRUE(low.join(20000));
        ASSERT_TRUE(high.join());
        EXPECT_FALSE(ran_inside);
        EXPECT_TRUE(ran_at_release);
        if (c.lock == kHostMutex) {
            EXPECT_EQ(mutex_was_free.load(), 1);
        }
        QXOS_CloseSemaphore(s);
    }
}

// A task stopped for a better one goes on, when that one blocks, before the
// tasks of its own priority that became ready meanwhile.
TEST(Cpu, StoppedTaskGoesOnBeforeItsEquals) {
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    std::atomic<bool> high_done{false}, computing{false};
    std::atomic<long> count{0};
    std::atomic<char> first{0};
    bool ended_by_high = false;
    Task high([&] {
        QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT);
        high_done = true;
    }, 40, "tHigh");
    ASSERT_TRUE(eventually([&] { return waiters_of(s) == 1; }));
    Task stopped([&] {
        computing = true;
        ended_by_high = compute_until([&] { return high_done.load(); }, count);
        char none = 0;
        first.compare_exchange_strong(none, 'S');
    }, 100, "tStopped");
    ASSERT_TRUE(eventually([&] { return computing.load(); }));
    Task peer([&] {
        char none = 0;
        first.compare_exchange_strong(none, 'P');
    }, 100, "tPeer");
    QXOS_SleepMillisec(10);   // the peer is ready behind the computing task
    QXOS_SignalSemaphore(s);
    ASSERT_TRUE(high.join(20000));
    ASSERT_TRUE(stopped.join(20000));
    ASSERT_TRUE(peer.join(20000));
    EXPECT_TRUE(ended_by_high);
    EXPECT_EQ(first.load(), 'S');
    QXOS_CloseSemaphore(s);
}

// Tasks of three priorities compute without platform calls and sleep in turn,
// a fast task is released every millisecond by a host thread, another host
// thread takes the interrupt lock every two milliseconds and short tasks come
// and go: whoever has the CPU, no task of lower priority moves meanwhile.
TEST(Cpu, LowerTasksStandStillUnderAStormOfPreemptions) {
    constexpr int kLevels = 3;
    const int priorities[kLevels] = {120, 150, 200};
    std::atomic<long> counts[kLevels] = {};
    std::atomic<bool> busy[kLevels] = {};
    std::atomic<bool> stop{false};
    std::atomic<int> checks{0}, moved{0};
    auto check_still = [&](int from_level, auto &&while_running) {
        long before[kLevels];
        for (int j = from_level; j < kLevels; ++j) before[j] = counts[j];
        while_running();
        for (int j = from_level; j < kLevels; ++j) {
            if (counts[j] != before[j]) ++moved;
        }
        ++checks;
    };
    std::vector<std::unique_ptr<Task>> workers;
    for (int i = 0; i < kLevels; ++i) {
        workers.push_back(std::make_unique<Task>([&, i] {
            while (!stop) {
                busy[i] = true;
                check_still(i + 1, [&] { compute_for(std::chrono::milliseconds(3), counts[i]); });
                busy[i] = false;
                QXOS_SleepMillisec(1 + i);
            }
        }, priorities[i], "tLevel"));
    }
    QXOS_SEMAPHORE tick = QXOS_CreateSemaphore("tick", 0, 1000);
    std::atomic<long> fast_count{0};
    std::atomic<int> fast_inside{0};   // releases that came in the middle of a computation
    Task fast([&] {
        while (!stop) {
            if (QXOS_WaitSemaphore(tick, 100) != 0) continue;
            if (busy[0] || busy[1] || busy[2]) ++fast_inside;
            check_still(0, [&] { compute_for(std::chrono::microseconds(100), fast_count); });
        }
    }, 40, "tFast");
    std::thread ticker([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QXOS_SignalSemaphore(tick);
        }
    });
    std::atomic<int> locked_moves{0};
    std::thread locker([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const int key = intLock();
            long before[kLevels + 1];
            for (int j = 0; j < kLevels; ++j) before[j] = counts[j];
            before[kLevels] = fast_count;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            for (int j = 0; j < kLevels; ++j) {
                if (counts[j] != before[j]) ++locked_moves;
            }
            if (fast_count != before[kLevels]) ++locked_moves;
            intUnlock(key);
        }
    });
    // At least a second and a half, and on a slow host until enough has happened.
    const auto start = std::chrono::steady_clock::now();
    int short_tasks = 0;
    auto enough = [&] {
        const auto ran = std::chrono::steady_clock::now() - start;
        if (ran > std::chrono::seconds(30)) return true;
        return ran > std::chrono::milliseconds(1500) && short_tasks > 10 && checks > 100 && fast_inside > 10;
    };
    while (!enough()) {
        Task brief([&] {
            std::atomic<long> own{0};
            check_still(0, [&] { compute_for(std::chrono::microseconds(500), own); });
        }, 100, "tBrief");
        ASSERT_TRUE(brief.join(20000));
        ++short_tasks;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    stop = true;
    ticker.join();
    locker.join();
    ASSERT_TRUE(fast.join(20000));
    for (auto &w : workers) ASSERT_TRUE(w->join(20000));
    QXOS_CloseSemaphore(tick);
    EXPECT_GT(checks.load(), 100);
    EXPECT_GT(short_tasks, 10);
    EXPECT_GT(fast_inside.load(), 10);
    EXPECT_EQ(moved.load(), 0);
    EXPECT_EQ(locked_moves.load(), 0);
    for (int i = 0; i < kLevels; ++i) EXPECT_GT(counts[i].load(), 0) << "level " << i;
}
