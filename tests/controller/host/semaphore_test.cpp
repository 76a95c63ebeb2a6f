// Counting semaphores: counts, time-outs, waiters, flush and close, priority
// order and mutual exclusion under contention.

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "helpers.h"

using testing_support::eventually;
using testing_support::Task;
using testing_support::waiters_of;

namespace {

// Sets the system clock rate for one scope and restores the old one on leaving it, also when a
// failed ASSERT returns early. The rate is shared, so a value left behind would change the
// time-outs of later tests.
class ClockRate {
public:
    explicit ClockRate(int rate) : saved_(sysClkRateGet()) { sysClkRateSet(rate); }
    ~ClockRate() { sysClkRateSet(saved_); }

private:
    int saved_;
};

// Uses the steady clock, which a change of the host's time does not disturb. The cast cuts off
// part of a millisecond, so the result never overstates the wait and lower bounds checked against
// it are strict.
long long elapsed_ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
}

}  // namespace

TEST(Semaphore, CountIsNotCappedByTheMaximumAndNIsGivenInOneCall) {
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 10);
    ASSERT_NE(s, nullptr);
    // Eleven gives are one more than the maximum of 10 passed at creation, and each still reports
    // success.
    for (int i = 0; i < 11; ++i) ASSERT_EQ(QXOS_SignalSemaphore(s), 1);
    EXPECT_EQ(QXOS_SemaphoreCount(s), 11);

    EXPECT_EQ(QXOS_SignalnSemaphore(s, 0), 1);
    EXPECT_EQ(QXOS_SemaphoreCount(s), 11);
    // A count of zero or below succeeds but adds nothing: 11 stays 11, and the 3 given next make
    // 14.
    EXPECT_EQ(QXOS_SignalnSemaphore(s, -4), 1);
    EXPECT_EQ(QXOS_SignalnSemaphore(s, 3), 1);
    EXPECT_EQ(QXOS_SemaphoreCount(s), 14);

    // A time-out of 0 polls. Fourteen takes use up the count; the next one fails at once and
    // leaves the count at 0 rather than below it.
    for (int i = 0; i < 14; ++i) ASSERT_EQ(QXOS_WaitSemaphore(s, 0), 0) << i;
    EXPECT_EQ(QXOS_WaitSemaphore(s, 0), -1);
    EXPECT_EQ(QXOS_SemaphoreCount(s), 0);
    QXOS_CloseSemaphore(s);
}

// The two units still in the semaphore at the close cannot be taken afterwards. Closing again
// reports success, whereas signal and flush report 0 and a wait reports -1.
TEST(Semaphore, ClosedOrMissingHandleFails) {
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 2, 2);
    EXPECT_EQ(QXOS_CloseSemaphore(s), 1);
    EXPECT_EQ(QXOS_WaitSemaphore(s, 0), -1);
    EXPECT_EQ(QXOS_SignalSemaphore(s), 0);
    EXPECT_EQ(QXOS_SignalnSemaphore(s, 2), 0);
    EXPECT_EQ(QXOS_FlushSemaphore(s), 0);
    EXPECT_EQ(QXOS_CloseSemaphore(s), 1);
    EXPECT_EQ(QXOS_WaitSemaphore(nullptr, 0), -1);
    EXPECT_EQ(QXOS_SignalSemaphore(nullptr), 0);
}

// Whatever the name, opening gives a null handle and the combined calls give -1.
TEST(Semaphore, NamedOperationsAreNotSupported) {
    for (const char *name : {"app_inited", "hAppEvent", "", "x"}) {
        EXPECT_EQ(QXOS_OpenSemaphore(name), nullptr) << name;
        EXPECT_EQ(QXOS_OpenAndSignalSemaphore(name), -1) << name;
        EXPECT_EQ(QXOS_OpenAndSignalnSemaphore(name, 3), -1) << name;
        EXPECT_EQ(QXOS_OpenAndWaitSemaphore(name), -1) << name;
    }
}

TEST(Semaphore, TimeOutShorterThanATickIsAPoll) {
    // One tick a second: 999 ms truncate to no tick, 1500 ms to one.
    ClockRate rate(1);
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QXOS_WaitSemaphore(s, 999), -1);
    // The bound lies below the 999 ms asked for, so a wait that really lasted that long would fail
    // here.
    EXPECT_LT(elapsed_ms(start), 900);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(QXOS_WaitSemaphore(s, 1500), -1);
    EXPECT_GE(elapsed_ms(start), 1000);
    QXOS_CloseSemaphore(s);
}

TEST(Semaphore, TimeOutWaitsAtLeastItsTicks) {
    struct Case { int rate; int timeout_ms; long long at_least_ms; };
    // The time-out is cut down to whole ticks. At 60 ticks a second 20 ms is 1.2 ticks, so one
    // tick of 16.7 ms; at 100 a second 35 ms is 3.5 ticks, so three of 10 ms; at 1000 a second 50
    // ms is exactly 50.
    const Case cases[] = {{60, 20, 16}, {1000, 50, 50}, {100, 35, 30}};
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    for (const Case &c : cases) {
        ClockRate rate(c.rate);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(QXOS_WaitSemaphore(s, c.timeout_ms), -1);
        EXPECT_GE(elapsed_ms(start), c.at_least_ms) << c.rate << " " << c.timeout_ms;
    }
    QXOS_CloseSemaphore(s);
}

TEST(Semaphore, CountShowsABlockedTaker) {
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    EXPECT_EQ(QXOS_SemaphoreCount(s), 0);
    // 99 is neither success (0) nor failure (-1), so it shows that the wait has not returned yet.
    std::atomic<int> result{99};
    Task taker([&] { result = QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT); });
    // A blocked taker shows as a count of -1. Signalling before this point could let the take
    // succeed without ever blocking, and the test would prove nothing.
    ASSERT_TRUE(eventually([&] { return QXOS_SemaphoreCount(s) == -1; }));
    EXPECT_EQ(result.load(), 99);
    EXPECT_EQ(QXOS_SignalSemaphore(s), 1);
    ASSERT_TRUE(taker.join());
    EXPECT_EQ(result.load(), 0);
    // The give went to the waiting task, so it must not also remain in the count as 1.
    EXPECT_EQ(QXOS_SemaphoreCount(s), 0);
    QXOS_CloseSemaphore(s);
}

TEST(Semaphore, SignalWakesAWaiterLongBeforeItsTimeOut) {
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    std::atomic<int> result{99};
    const auto start = std::chrono::steady_clock::now();
    Task taker([&] { result = QXOS_WaitSemaphore(s, 60000); });
    ASSERT_TRUE(eventually([&] { return waiters_of(s) == 1; }));
    QXOS_SignalSemaphore(s);
    ASSERT_TRUE(taker.join());
    EXPECT_EQ(result.load(), 0);
    // Half of the 60 s time-out leaves ample room for a slow host, yet a taker that woke only at
    // its time-out would still fail.
    EXPECT_LT(elapsed_ms(start), 30000);
    QXOS_CloseSemaphore(s);
}

// Flush releases every waiter (their takes succeed) and leaves the count;
// close releases them with an error.
TEST(Semaphore, FlushAndCloseReleaseEveryWaiter) {
    struct Case { bool close; int expected; };
    for (const Case c : {Case{false, 0}, Case{true, -1}}) {
        QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
        std::atomic<int> results[3] = {{99}, {99}, {99}};
        std::vector<std::unique_ptr<Task>> tasks;
        for (auto &r : results) {
            // Each task writes its own element of results, because r is bound to a different
            // element in each round.
            tasks.push_back(std::make_unique<Task>([&] { r = QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT); }));
        }
        // All three must be queued first: a flush leaves the count at 0, so a task that came to
        // wait after it would block for good.
        ASSERT_TRUE(eventually([&] { return waiters_of(s) == 3; }));
        if (c.close) {
            EXPECT_EQ(QXOS_CloseSemaphore(s), 1);
        } else {
            EXPECT_EQ(QXOS_FlushSemaphore(s), 1);
        }
        for (auto &t : tasks) ASSERT_TRUE(t->join());
        for (auto &r : results) EXPECT_EQ(r.load(), c.expected) << "close=" << c.close;
        // In the close case the handle is already gone; only the flushed semaphore is left to
        // check and close.
        if (!c.close) {
            EXPECT_EQ(QXOS_SemaphoreCount(s), 0);
            QXOS_CloseSemaphore(s);
        }
    }
}

// A lower number is a better priority, and waiters of equal priority are served in order of
// arrival.
TEST(Semaphore, GivesGoToWaitersByPriority) {
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    QXOS_SEMAPHORE done = QXOS_CreateSemaphore("done", 0, 1);
    qxhost::HostMutex mu;   // taken by tasks
    std::vector<int> order;
    std::vector<std::unique_ptr<Task>> tasks;
    const int priorities[] = {50, 10, 30, 10};
    for (int i = 0; i < 4; ++i) {
        const int prio = priorities[i];
        // The tag joins priority and arrival index, which tells the two tasks of priority 10
        // apart: the four tags are 500, 101, 302 and 103.
        const int tag = prio * 10 + i;
        tasks.push_back(std::make_unique<Task>(
            [&, tag] {
                if (QXOS_WaitSemaphore(s, QXOS_NOTIMELIMIT) == 0) {
                    std::lock_guard<qxhost::HostMutex> lk(mu);
                    order.push_back(tag);
                }
                QXOS_SignalSemaphore(done);
            },
            prio));
        // Queue them one at a time so equal priorities keep their arrival order.
        ASSERT_TRUE(eventually([&] { return waiters_of(s) == i + 1; }));
    }
    for (int i = 0; i < 4; ++i) {
        QXOS_SignalSemaphore(s);
        // Waiting for each woken task to record its tag before the next give keeps the order
        // honest; with several awake at once, the order of the pushes could differ from the order
        // of the wake-ups.
        ASSERT_EQ(QXOS_WaitSemaphore(done, 10000), 0);
    }
    EXPECT_EQ(order, (std::vector<int>{101, 103, 302, 500}));
    for (auto &t : tasks) ASSERT_TRUE(t->join());
    QXOS_CloseSemaphore(s);
    QXOS_CloseSemaphore(done);
}

// Several tasks update shared state with a deliberate yield between read and
// write; only the lock keeps every update.
TEST(Semaphore, MutualExclusionUnderContention) {
    enum Lock { kSemaphore, kInterruptLock, kTaskLock };
    for (Lock kind : {kSemaphore, kInterruptLock, kTaskLock}) {
        // Starts at 1 so that the first taker passes. The other two kinds of lock never touch it,
        // so it must read 1 at the end in all three rounds.
        QXOS_SEMAPHORE mutex = QXOS_CreateSemaphore("mutex", 1, 1);
        volatile int counter = 0;
        constexpr int kTasks = 4;
        constexpr int kRounds = 500;
        std::vector<std::unique_ptr<Task>> tasks;
        for (int t = 0; t < kTasks; ++t) {
            tasks.push_back(std::make_unique<Task>([&] {
                for (int i = 0; i < kRounds; ++i) {
                    int key = 0;
                    // A failed ASSERT here leaves only the task's function, not the test; the
                    // rounds it skips then show in the final counter.
                    if (kind == kSemaphore) { ASSERT_EQ(QXOS_WaitSemaphore(mutex, QXOS_NOTIMELIMIT), 0); }
                    if (kind == kInterruptLock) key = intLock();
                    if (kind == kTaskLock) QXOS_TaskLock();
                    // Without a lock, two tasks could both read 5 and both write 6, losing an
                    // update. The yield makes such an overlap likely, so a lock that does not
                    // exclude is found out.
                    const int seen = counter;
                    std::this_thread::yield();
                    counter = seen + 1;
                    if (kind == kSemaphore) QXOS_SignalSemaphore(mutex);
                    if (kind == kInterruptLock) intUnlock(key);
                    if (kind == kTaskLock) QXOS_TaskUnlock();
                }
            }));
        }
        for (auto &t : tasks) ASSERT_TRUE(t->join(60000));
        EXPECT_EQ(counter, kTasks * kRounds) << "lock kind " << kind;
        EXPECT_EQ(QXOS_SemaphoreCount(mutex), 1);
        QXOS_CloseSemaphore(mutex);
    }
}

// Gives from several tasks at once are all counted, and takes from several
// tasks at once never take more than was given.
TEST(Semaphore, ConcurrentGivesAndTakesBalance) {
    // Three givers and three takers of 1000 rounds each must balance at 3000 taken and a count of
    // 0.
    QXOS_SEMAPHORE s = QXOS_CreateSemaphore("s", 0, 1);
    constexpr int kPerTask = 1000;
    std::atomic<int> taken{0};
    std::vector<std::unique_ptr<Task>> tasks;
    for (int t = 0; t < 3; ++t) {
        tasks.push_back(std::make_unique<Task>([&] {
            for (int i = 0; i < kPerTask; ++i) QXOS_SignalSemaphore(s);
        }));
        tasks.push_back(std::make_unique<Task>([&] {
            for (int i = 0; i < kPerTask; ++i) {
                // The time-out turns a lost give into a taken total that is too small, instead of
                // a taker that waits forever.
                if (QXOS_WaitSemaphore(s, 30000) == 0) ++taken;
            }
        }));
    }
    for (auto &t : tasks) ASSERT_TRUE(t->join(60000));
    EXPECT_EQ(taken.load(), 3 * kPerTask);
    EXPECT_EQ(QXOS_SemaphoreCount(s), 0);
    QXOS_CloseSemaphore(s);
}
