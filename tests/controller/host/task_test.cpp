// Tasks: created held, resumed, suspended, deleted at safe points; identity;
// memory partition and symbol lookup of the base layer.

#include <atomic>

#include "helpers.h"

using testing_support::eventually;
using testing_support::Task;
using testing_support::waiters_of;

// The last constructor argument, false, leaves the task created but not started. Its id and name
// are already valid in that state, before any of its code has run.
TEST(Task, CreatedHeldUntilResumed) {
    QXOS_SEMAPHORE ran = QXOS_CreateSemaphore("ran", 0, 1);
    std::atomic<QXOS_PROCESSID> self{0};
    Task t([&] {
        self = QXOS_GetCurrentProcessid();
        QXOS_SignalSemaphore(ran);
    }, 60, "tHeld", false);
    ASSERT_NE(t.id(), 0);
    EXPECT_EQ(taskIdVerify(t.id()), 0);
    EXPECT_STREQ(taskName(t.id()), "tHeld");
    // Held: nothing runs within a generous wait.
    EXPECT_EQ(QXOS_WaitSemaphore(ran, 200), -1);
    EXPECT_EQ(QXOS_ResumeProcess(t.id()), TRUE);
    // The first resume ended the hold, so a second one finds nothing to release and says so.
    EXPECT_EQ(QXOS_ResumeProcess(t.id()), FALSE);   // not suspended any more
    EXPECT_EQ(QXOS_WaitSemaphore(ran, 10000), 0);
    ASSERT_TRUE(t.join());
    EXPECT_EQ(self.load(), t.id());
    // Once the task has ended its id no longer verifies and has no name, so anything needed from
    // the task must be kept elsewhere, as self is here.
    EXPECT_NE(taskIdVerify(t.id()), 0);
    EXPECT_EQ(taskName(t.id()), nullptr);
    QXOS_CloseSemaphore(ran);
}

TEST(Task, CreateRefusesAMissingEntryAndUnknownIdsFail) {
    // 0 stands for no task, which is why other tests check the id against it.
    EXPECT_EQ(QXOS_CreateProcess(nullptr, 4096, 50, "none", nullptr), 0);
    EXPECT_EQ(QXOS_KillProcess(123456789), -1);
    EXPECT_EQ(QXOS_SuspendProcess(123456789), -1);
    EXPECT_EQ(QXOS_SetProcessPriority(123456789, 5), -1);
    // The host's own threads are not tasks that can be deleted.
    EXPECT_EQ(QXOS_KillProcess(QXOS_GetCurrentProcessid()), -1);
    // The test's own thread does have an id that verifies, although the delete above was refused.
    EXPECT_EQ(taskIdVerify(QXOS_GetCurrentProcessid()), 0);
}

// The task blocks on go so that it is sure to be alive when its priority changes. The call returns
// the new priority, not the old one or a plain success code.
TEST(Task, PriorityCanBeChanged) {
    QXOS_SEMAPHORE go = QXOS_CreateSemaphore("go", 0, 1);
    Task t([&] { QXOS_WaitSemaphore(go, QXOS_NOTIMELIMIT); }, 80);
    EXPECT_EQ(QXOS_SetProcessPriority(t.id(), 20), 20);
    QXOS_SignalSemaphore(go);
    ASSERT_TRUE(t.join());
    QXOS_CloseSemaphore(go);
}

// A deleted task ends at its next safe point, wherever it waits, and none of
// the code after that point runs.
TEST(Task, KillEndsATaskAtItsSafePoint) {
    // The places where a delete can find a task: blocked on a semaphore, asleep, suspended by
    // itself, created but never resumed, or deleting itself.
    enum Where { kSemaphore, kSleep, kSuspended, kHeld, kSelf };
    for (Where where : {kSemaphore, kSleep, kSuspended, kHeld, kSelf}) {
        // Nothing ever signals this semaphore, so only the delete can end the wait on it.
        QXOS_SEMAPHORE never = QXOS_CreateSemaphore("never", 0, 1);
        std::atomic<bool> started{false};
        std::atomic<bool> went_on{false};
        Task t([&] {
            started = true;
            switch (where) {
            case kSemaphore: QXOS_WaitSemaphore(never, QXOS_NOTIMELIMIT); break;
            case kSleep: QXOS_SleepSeconds(3600); break;
            case kSuspended: QXOS_SuspendProcess(QXOS_GetCurrentProcessid()); break;
            case kHeld: break;
            case kSelf: QXOS_KillProcess(QXOS_GetCurrentProcessid()); break;
            }
            went_on = true;
        }, 50, "tVictim", where != kHeld);
        // The waiter count proves that the task is blocked.
        if (where == kSemaphore) { ASSERT_TRUE(eventually([&] { return waiters_of(never) == 1; })); }
        // Here started only shows that the task is running, so the delete may arrive just before
        // the sleep or the suspend. The result is the same, since the task must end there without
        // reaching went_on.
        if (where == kSleep || where == kSuspended) { ASSERT_TRUE(eventually([&] { return started.load(); })); }
        // A task that deletes itself may already be gone, so a second delete from here would have
        // no certain result.
        if (where != kSelf) { EXPECT_EQ(QXOS_KillProcess(t.id()), 0); }
        ASSERT_TRUE(t.join()) << "case " << where;
        EXPECT_FALSE(went_on.load()) << "case " << where;
        // A held task that is deleted must end without running even its first line.
        EXPECT_EQ(started.load(), where != kHeld) << "case " << where;
        // The deleted task must also leave the semaphore's queue, or a later give could be spent
        // on a waiter that no longer exists.
        if (where == kSemaphore) { EXPECT_EQ(waiters_of(never), 0); }
        QXOS_CloseSemaphore(never);
    }
}

// A task that holds the interrupt lock is not deleted until it has let go.
TEST(Task, KillWaitsWhileTheInterruptLockIsHeld) {
    QXOS_SEMAPHORE locked = QXOS_CreateSemaphore("locked", 0, 1);
    QXOS_SEMAPHORE go = QXOS_CreateSemaphore("go", 0, 1);
    std::atomic<int> stage{0};
    Task t([&] {
        const int key = intLock();
        QXOS_SignalSemaphore(locked);
        QXOS_WaitSemaphore(go, QXOS_NOTIMELIMIT);   // the lock is given up while waiting
        stage = 1;
        intUnlock(key);
        QXOS_SleepSeconds(3600);
        stage = 2;
    });
    ASSERT_EQ(QXOS_WaitSemaphore(locked, 10000), 0);
    // The delete has to arrive while the task is inside its locked section. This thread must see
    // it waiting on go first; otherwise the order of the steps would be left to chance.
    ASSERT_TRUE(eventually([&] { return waiters_of(go) == 1; }));
    EXPECT_EQ(QXOS_KillProcess(t.id()), 0);
    QXOS_SignalSemaphore(go);
    ASSERT_TRUE(t.join());
    // Stage 1 shows that the task left the wait and finished its locked section in spite of the
    // pending delete; 2 would mean that it outlived the long sleep as well.
    EXPECT_EQ(stage.load(), 1);
    // The lock is free again.
    const int key = intLock();
    intUnlock(key);
    QXOS_CloseSemaphore(locked);
    QXOS_CloseSemaphore(go);
}

TEST(Task, SuspendedTaskGoesOnWhenResumed) {
    QXOS_SEMAPHORE before = QXOS_CreateSemaphore("before", 0, 1);
    QXOS_SEMAPHORE after = QXOS_CreateSemaphore("after", 0, 1);
    Task t([&] {
        QXOS_SignalSemaphore(before);
        QXOS_SuspendProcess(QXOS_GetCurrentProcessid());
        QXOS_SignalSemaphore(after);
    });
    ASSERT_EQ(QXOS_WaitSemaphore(before, 10000), 0);
    // The signal on before comes ahead of the suspend, so it does not prove that the task is
    // parked. This wait gives it time to get there and shows that it goes no further.
    EXPECT_EQ(QXOS_WaitSemaphore(after, 200), -1);
    EXPECT_EQ(taskIsSuspended(t.id()), 1);
    {
        // Without the lock the resumed task could run to its end before the state is read, and its
        // id would then be unknown.
        const int key = intLock();   // the task cannot run before the unlock
        EXPECT_EQ(QXOS_ResumeProcess(t.id()), TRUE);
        EXPECT_EQ(taskIsSuspended(t.id()), 0);
        intUnlock(key);
    }
    EXPECT_EQ(QXOS_WaitSemaphore(after, 10000), 0);
    ASSERT_TRUE(t.join());
    QXOS_CloseSemaphore(before);
    QXOS_CloseSemaphore(after);
}

// Another task is suspended at its next safe point and parks there.
TEST(Task, SuspendOfAnotherTaskTakesEffectAtItsSafePoint) {
    std::atomic<int> rounds{0};
    std::atomic<bool> stop{false};
    Task t([&] {
        while (!stop) {
            ++rounds;
            QXOS_SleepMillisec(1);
        }
    });
    ASSERT_TRUE(eventually([&] { return rounds.load() > 3; }));
    EXPECT_EQ(QXOS_SuspendProcess(t.id()), 0);
    // The suspend call only asks; the task may still finish its current round. Reading rounds
    // before it has parked could catch a number that goes up once more.
    ASSERT_TRUE(eventually([&] { return taskIsSuspended(t.id()) == 1; }));
    const int seen = rounds.load();
    QXOS_SEMAPHORE probe = QXOS_CreateSemaphore("probe", 0, 1);
    // Used purely as a delay: with 1 ms sleeps, a task that was still running would add many
    // rounds in these 100 ms.
    EXPECT_EQ(QXOS_WaitSemaphore(probe, 100), -1);
    EXPECT_EQ(rounds.load(), seen);
    QXOS_ResumeProcess(t.id());
    EXPECT_TRUE(eventually([&] { return rounds.load() > seen; }));
    // Set only after the resume, since a parked task would never look at the flag and the join
    // would fail.
    stop = true;
    ASSERT_TRUE(t.join());
    QXOS_CloseSemaphore(probe);
}

TEST(Task, SleepsAtLeastAsLongAsAsked) {
    const auto start = std::chrono::steady_clock::now();
    QXOS_SleepMillisec(30);
    // Compares the durations at the clock's full precision, so even a sleep of 29.9 ms would fail.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(Memory, PartitionAccountsForBlocks) {
    unsigned long before = 0;
    ASSERT_EQ(QXOS_memAvail(&before), 0);
    EXPECT_EQ(QXOS_memAvail(nullptr), -1);
    void *block = QXOS_GetMem(100000);
    ASSERT_NE(block, nullptr);
    unsigned long during = 0;
    QXOS_memAvail(&during);
    // The available amount falls by exactly the size asked for, with no overhead counted.
    EXPECT_EQ(before - during, 100000u);
    // The largest chunk is reported as equal to all the memory still available, even with a block
    // taken out.
    EXPECT_EQ(QXOS_FindMaxMemChunk(), during);
    QXOS_FreeMem(block, 100000);
    unsigned long after = 0;
    QXOS_memAvail(&after);
    EXPECT_EQ(after, before);

    EXPECT_EQ(QXOS_GetMem(0), nullptr);
    EXPECT_EQ(QXOS_GetMem(-1), nullptr);
    // One byte more than the whole partition can never fit, even when nothing is in use.
    EXPECT_EQ(QXOS_GetMem(static_cast<int>(qxhost::kMemPartitionBytes) + 1), nullptr);
    int local = 0;
    QXOS_FreeMem(&local, 4);   // not a block of the partition: ignored
    QXOS_memAvail(&after);
    // The four bytes named in the call must not be credited, or the partition would report more
    // than it holds.
    EXPECT_EQ(after, before);
}

// A lookup returns the very address that was registered and needs the full name: the same name
// without its last letter finds nothing, nor does a null pointer.
TEST(Symbols, LookupByName) {
    static int hook_value = 7;
    EXPECT_EQ(QXOS_FindSymbol("TestHookValue"), nullptr);
    qxhost::symbol_add("TestHookValue", &hook_value);
    EXPECT_EQ(QXOS_FindSymbol("TestHookValue"), &hook_value);
    EXPECT_EQ(QXOS_FindSymbol("TestHookValu"), nullptr);
    qxhost::symbol_remove("TestHookValue");
    EXPECT_EQ(QXOS_FindSymbol("TestHookValue"), nullptr);
    EXPECT_EQ(QXOS_FindSymbol(nullptr), nullptr);
}

TEST(BaseLayer, TimerAndPartnerCalls) {
    // The free-running timer counts 132 per microsecond.
    const unsigned a = QXGetTimer();
    QXOS_SleepMillisec(20);
    // The unsigned difference stays right if the counter wraps once in between, which a 32-bit
    // count at this rate does about every 32 seconds. The 20 ms sleep must give at least 2,640,000
    // counts.
    const unsigned wide = QXGetTimer() - a;
    EXPECT_GE(wide, 20u * 1000u * 132u);
    EXPECT_EQ(SendSysMessage(0x7710, 1, 2, 3), 1);
    EXPECT_LT(sysTimestamp(), sysTimestampPeriod());
    EXPECT_EQ(sysTimestampFreq(), 1000000u);
    char buffer[32];
    // The result is the number of characters written without the closing null: "_ub12" has 5.
    EXPECT_EQ(QXIO_sprintf(buffer, "_ub%d", 12), 5);
    EXPECT_STREQ(buffer, "_ub12");
}

