// A descriptor wait that hands the CPU to another task: it ends at its data or
// its time-out, a better waiting task takes the CPU as soon as its data come,
// an equal one only when the running task blocks, and a wait whose data are
// there already lets the ready tasks of its priority go first. Signals that cut
// its host calls short do not change when it ends.

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "hardware.h"
#include "helpers.h"
#include "../../common/signal_burst.h"

using testing_support::eventually;
using testing_support::Task;
using testing_support::waiters_of;

namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void put() { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
};

}  // namespace

// Two tasks of one priority, made ready together: the waiter runs first and
// waits while the other is ready, so the other gets the CPU at the wait.
TEST(DescriptorWait, WaitBesideATaskOfItsPriorityEndsAtItsDataOrTimeOut) {
    enum Kind { kHandOver, kIdle, kTimeOut, kDataThere };
    struct Case {
        Kind kind;
        const char *what;
    };
    const Case cases[] = {
        {kHandOver, "data while the other computes: the waiter runs once the other blocks"},
        {kIdle, "data while the other is blocked too: the waiter runs at once"},
        {kTimeOut, "no data: the wait ends at its time-out, not before"},
        {kDataThere, "data there at the wait: the other task goes first"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pipe p;
        QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
        std::atomic<bool> waiting{false}, written{false}, other_computes{false}, other_ran_first{false};
        std::atomic<bool> done{false};
        std::atomic<long> counter{0};
        std::atomic<int> result{-2};
        std::atomic<long long> waited_ms{-1};
        auto waiter = [&] {
            if (c.kind == kDataThere) p.put();
            const long before = counter;
            const auto t0 = Clock::now();
            waiting = true;
            result = qxhost::wait_fd(p.fds[0], false, c.kind == kTimeOut ? 50 : 5000);
            waited_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
            other_ran_first = counter > before && !other_computes;
            done = true;
            QXOS_SignalSemaphore(s);
        };
        auto other = [&] {
            switch (c.kind) {
            case kHandOver:
                other_computes = true;
                ++counter;
                // Keeps the CPU, without blocking, until well after the data came.
                (void)eventually([&] { return written.load(); });
                for (int i = 0; i < 20000; ++i) (void)QXGetTimer();
                other_computes = false;
                QXOS_WaitSemaphore(s, 10000);
                break;
            case kIdle:
                ++counter;
                QXOS_WaitSemaphore(s, 10000);
                break;
            case kTimeOut:
            case kDataThere:
                while (!done) {
                    ++counter;
                    QXOS_SleepMillisec(c.kind == kTimeOut ? 1 : 0);
                }
                break;
            }
        };
        const int key = intLock();   // both ready before either runs
        Task w(waiter, 100, "tWaiter");
        Task o(other, 100, "tOther");
        intUnlock(key);
        if (c.kind == kHandOver) {
            ASSERT_TRUE(eventually([&] { return other_computes.load(); }));
            p.put();
            written = true;
        } else if (c.kind == kIdle) {
            ASSERT_TRUE(eventually([&] { return waiters_of(s) == 1; }));
            p.put();
        }
        ASSERT_TRUE(w.join(20000));
        ASSERT_TRUE(o.join(20000));
        if (c.kind == kTimeOut) {
            EXPECT_EQ(result.load(), 0);
            EXPECT_GE(waited_ms.load(), 50);
        } else {
            EXPECT_EQ(result.load(), 1);
            EXPECT_TRUE(other_ran_first.load());   // and, with data waiting, had stopped computing
        }
        QXOS_CloseSemaphore(s);
    }
}

// A better task waits while a worse one is ready; the worse one then computes
// without a single platform call: the data take the CPU from it at once.
TEST(DescriptorWait, BetterTaskWaitingBesideAComputationTakesTheCpuAtItsData) {
    Pipe p;
    std::atomic<long> low_count{0};
    std::atomic<long> low_moved{-1};
    std::atomic<bool> low_computes{false}, high_waits{false}, high_ran{false};
    std::atomic<int> result{-2};
    bool ended_by_high = false;
    Task low([&] {
        low_computes = true;
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!high_ran && Clock::now() < until) low_count.fetch_add(1, std::memory_order_relaxed);
        ended_by_high = high_ran;
    }, 200, "tLow");
    ASSERT_TRUE(eventually([&] { return low_computes.load(); }));
    Task high([&] {
        // Took the CPU from the computation, which is ready meanwhile.
        high_waits = true;
        result = qxhost::wait_fd(p.fds[0], false, 10000);
        const long before = low_count;
        const auto until = Clock::now() + std::chrono::milliseconds(2);
        while (Clock::now() < until) {
        }
        low_moved = low_count - before;
        high_ran = true;
    }, 40, "tHigh");
    ASSERT_TRUE(eventually([&] { return high_waits.load(); }));
    const long seen = low_count;
    ASSERT_TRUE(eventually([&] { return low_count > seen; }));   // the computation has the CPU again
    p.put();
    ASSERT_TRUE(high.join(20000));
    ASSERT_TRUE(low.join(20000));
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(ended_by_high);
    EXPECT_EQ(low_moved.load(), 0);
}

// Two tasks of one priority wait for descriptors, in turn: one parks while the
// other is ready, the other then waits with the CPU idle. Each wait ends at its
// own data, whichever thread is polling the descriptors at the time, or at its
// time-out and not before, and the waits go on working after the turns change.
TEST(DescriptorWait, WaitsOfTwoTasksEndAtTheirDataWhileTheCpuIsIdle) {
    Pipe a, b;
    std::atomic<int> step{0};
    std::atomic<int> a_first{-2}, a_second{-2}, b_first{-2}, b_second{-2};
    std::atomic<long long> a_first_ms{-1};
    auto take = [](Pipe &p) {
        char c = 0;
        EXPECT_EQ(::read(p.fds[0], &c, 1), 1);
    };
    auto task_b = [&] {
        // Parks: task A is ready.
        b_first = qxhost::wait_fd(b.fds[0], false, 5000);
        if (b_first == 1) take(b);
        step = 1;
        // A has parked meanwhile (or still polls): the CPU goes idle here.
        b_second = qxhost::wait_fd(b.fds[0], false, 5000);
    };
    auto task_a = [&] {
        // The CPU goes idle: this wait also polls B's descriptor. B's data
        // end B's wait, not this one, which runs to its time-out.
        const auto t0 = Clock::now();
        a_first = qxhost::wait_fd(a.fds[0], false, 300);
        a_first_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
        a_second = qxhost::wait_fd(a.fds[0], false, 5000);
    };
    const int key = intLock();   // both ready before either runs
    Task tb(task_b, 100, "tWaitB");
    Task ta(task_a, 100, "tWaitA");
    intUnlock(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    b.put();
    ASSERT_TRUE(eventually([&] { return step.load() == 1; }));
    EXPECT_EQ(b_first.load(), 1);
    EXPECT_NE(a_first.load(), 1);   // not ended by B's data
    ASSERT_TRUE(eventually([&] { return a_first.load() != -2; }));
    EXPECT_EQ(a_first.load(), 0);
    EXPECT_GE(a_first_ms.load(), 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    a.put();
    ASSERT_TRUE(ta.join(20000));
    EXPECT_EQ(a_second.load(), 1);
    EXPECT_EQ(b_second.load(), -2);
    b.put();
    ASSERT_TRUE(tb.join(20000));
    EXPECT_EQ(b_second.load(), 1);
}

// Signals that cut a descriptor wait's host calls short (a timer's SIGALRM without
// SA_RESTART, the kernel's own preemption signal, every half millisecond) neither
// end the wait nor lengthen it: without data it ends at its time-out, not before
// and not long after, although the signals still come; with data it ends at
// them. In a task (whose wait leaves the CPU idle and polls in its thread) and in
// a host thread (which polls on its own, and which the kernel never signals).
TEST(DescriptorWait, SignalsNeitherEndAWaitEarlyNorDrawItOut) {
    const testing_signals::AlarmCutsWaits alarm;
    for (const bool in_task : {true, false}) {
        SCOPED_TRACE(in_task ? "a task" : "a host thread");
        std::vector<int> signals = {SIGALRM};
        if (in_task) signals.push_back(qxhost::preemption_signal());
        Pipe p;
        std::atomic<pid_t> thread{0};
        std::atomic<int> first{-2}, second{-2};
        std::atomic<long long> first_ms{-1};
        auto waiter = [&] {
            thread = static_cast<pid_t>(::syscall(SYS_gettid));
            const auto t0 = Clock::now();
            first = qxhost::wait_fd(p.fds[0], false, 300);
            first_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
            second = qxhost::wait_fd(p.fds[0], false, 20000);
        };
        std::unique_ptr<Task> task;
        std::thread host;
        if (in_task)
            task = std::make_unique<Task>(waiter, 100, "tSignalled");
        else
            host = std::thread(waiter);
        ASSERT_TRUE(eventually([&] { return thread.load() != 0; }));
        // A wait that took its whole time again at each signal would outlast these
        // ten seconds of signals.
        const auto gap = std::chrono::microseconds(500);
        EXPECT_GT(testing_signals::burst_until(thread, signals, 20000, gap, [&] { return first.load() != -2; }), 0);
        EXPECT_EQ(first.load(), 0) << "the time-out, not an error";
        EXPECT_GE(first_ms.load(), 300);
        EXPECT_LT(first_ms.load(), 5000) << "ended while the signals came";
        int rounds = 0;
        (void)testing_signals::burst_until(thread, signals, 20000, gap, [&] {
            if (++rounds == 200) p.put();
            return second.load() != -2;
        });
        EXPECT_EQ(second.load(), 1) << "ended by the data";
        if (task) {
            EXPECT_TRUE(task->join());
        }
        if (host.joinable()) host.join();
    }
}
