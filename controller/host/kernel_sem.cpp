// Counting semaphores, the clock rate, and the interrupt and task lock of the
// host stand-in kernel. The model is described in kernel_internal.h.
//
// How it meets the other pieces: a waiter queues a Waiter record on the
// semaphore by priority and blocks without the CPU (block_locked,
// kernel_cpu.cpp); a give, a flush or a delete marks the record and makes the
// waiter ready (wake_locked), so that a better waiter takes the CPU before the
// giver's call returns. The lock is a nesting count on the holder's record and
// its thread's word t_cpu.locked, which the preemption signal's handler reads
// (kernel_stop.cpp): while a task holds it no other task gets the CPU, and a
// host thread that takes it takes the CPU as an interrupt would.

#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>
#include <memory>
#include <mutex>

#include "hardware.h"
#include "kernel_internal.h"

namespace qxkernel {

bool sem_valid(SEM_ID s) { return s != nullptr && s->magic == kSemAlive; }

// Releases every waiter of a semaphore as granted or deleted.
void release_waiters_locked(SEM_ID sem, bool deleted) {
    for (Waiter *w : sem->waiters) {
        if (deleted) {
            w->deleted = true;
        } else {
            w->granted = true;
        }
        wake_locked(w->task);
    }
    sem->waiters.clear();
}

}  // namespace qxkernel

using namespace qxkernel;

extern "C" {

// ---- Semaphores ----------------------------------------------------------------
SEM_ID semCCreate(int /*options*/, int initial_count) {
    const KernelCall call;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    enter_locked(lk);
    auto s = std::make_unique<qxos_semaphore>();
    s->magic = kSemAlive;
    s->count = initial_count < 0 ? 0 : initial_count;
    SEM_ID id = s.get();
    k.semaphores.push_back(std::move(s));
    return id;
}

int semTake(SEM_ID sem, int ticks) {
    const KernelCall call;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = enter_locked(lk);
    if (!sem_valid(sem)) return -1;
    if (sem->count > 0) {
        --sem->count;
        return 0;
    }
    if (ticks == 0) return -1;
    Waiter w{self, self->priority, k.next_seq++};
    auto pos = std::find_if(sem->waiters.begin(), sem->waiters.end(),
                            [&](const Waiter *o) { return o->priority > w.priority; });
    sem->waiters.insert(pos, &w);
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(
        ticks < 0 ? 0 : static_cast<long long>(ticks) * 1000000 / k.clock_rate);
    block_locked(lk, self, self->cv, [&] { return w.granted || w.deleted || kill_pending(self); },
                 ticks < 0 ? nullptr : &deadline, true);
    if (w.granted) return 0;
    if (!w.deleted) {
        auto it = std::find(sem->waiters.begin(), sem->waiters.end(), &w);
        if (it != sem->waiters.end()) sem->waiters.erase(it);
    }
    if (kill_pending(self)) safe_point_locked(lk, self);
    return -1;
}

int semGive(SEM_ID sem) {
    const KernelCall call;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    int result = 0;
    if (!sem_valid(sem)) {
        result = -1;
    } else if (!sem->waiters.empty()) {
        Waiter *w = sem->waiters.front();
        sem->waiters.pop_front();
        w->granted = true;
        wake_locked(w->task);
    } else if (sem->count == INT_MAX) {
        result = -1;
    } else {
        ++sem->count;
    }
    preempt_locked(lk, self);
    return result;
}

int semFlush(SEM_ID sem) {
    const KernelCall call;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    if (!sem_valid(sem)) return -1;
    release_waiters_locked(sem, false);
    preempt_locked(lk, self);
    return 0;
}

int semDelete(SEM_ID sem) {
    const KernelCall call;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    if (!sem_valid(sem)) return -1;
    sem->magic = kSemDead;
    release_waiters_locked(sem, true);
    sem->count = 0;
    preempt_locked(lk, self);
    return 0;
}

int semCountInfo(SEM_ID sem, int *count, int *waiters) {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    if (!sem_valid(sem)) return -1;
    if (count) *count = sem->count;
    if (waiters) *waiters = static_cast<int>(sem->waiters.size());
    return 0;
}

int sysClkRateGet(void) {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    return kernel().clock_rate;
}

int sysClkRateSet(int ticks_per_second) {
    const KernelCall call;
    if (ticks_per_second <= 0) return -1;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    kernel().clock_rate = ticks_per_second;
    return 0;
}

// ---- Interrupt lock and task lock --------------------------------------------
// The levels of the lock that its holder took beyond the first: counted by the
// holding thread alone, without the kernel mutex (a device model's register
// accesses inside an interrupt take the lock again and again). The kernel sees one
// level until the first is given back.
static thread_local int t_lock_nesting = 0;

// The key is the nesting depth before the call.
int intLock(void) {
    if (t_cpu.locked.load(std::memory_order_relaxed)) return 1 + t_lock_nesting++;
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = enter_locked(lk);
    if (kernel().running != self) {
        // A host thread: it takes the CPU ahead of every task.
        self->state = CpuState::Blocked;
        retake_cpu_locked(lk, self);
    }
    t_cpu.locked.store(true);
    return self->lock_depth++;
}

void intUnlock(int /*key*/) {
    if (t_lock_nesting > 0) {
        --t_lock_nesting;
        return;
    }
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = self_locked();
    if (kernel().running != self || self->lock_depth == 0) return;
    if (--self->lock_depth > 0) return;
    t_cpu.locked.store(false);
    if (self->created) {
        preempt_locked(lk, self);
    } else {
        leave_cpu_locked(self, CpuState::Outside);
    }
}

void QXOS_TaskLock(void) { (void)intLock(); }
void QXOS_TaskUnlock(void) { intUnlock(0); }

void disable(PSW *ps) {
    const int key = intLock();
    if (ps) *ps = key;
}

void restore(PSW ps) { intUnlock(ps); }

}  // extern "C"
