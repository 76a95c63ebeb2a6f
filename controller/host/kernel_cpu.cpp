// The CPU and the current task of the host stand-in kernel: the ready list,
// the hand-over of the CPU to the best ready task, blocking and yielding, the
// record of the calling thread and the safe points where deletion and
// suspension take effect. The model is described in kernel_internal.h.
//
// How it meets the other pieces: everything here runs under the kernel mutex.
// A hand-over first looks at the parked descriptor waits (look_locked,
// kernel_fdwait.cpp) and counts the idle tasks it now reaches
// (count_idle_locked, kernel_sleep.cpp); a task made ready that should take
// the CPU from a running thread other than the caller pokes the agent
// (kernel_stop.cpp), which stops that thread with the signal. The task given
// the CPU is woken on its condition variable, or on its thread's semaphore
// when the signal stopped it; a giver that still holds the mutex passes the
// wake-up back (Handoff), to be done once the mutex is free.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "kernel_internal.h"

namespace qxkernel {

// Puts a blocked thread into the ready list: behind the ready tasks of its
// priority, or ahead of them when it was taken off the CPU by a better one.
// Nobody is given the CPU here.
void enqueue_ready_locked(Task *t, bool preempted) {
    Kernel &k = kernel();
    t->state = CpuState::Ready;
    const int p = cpu_priority(t);
    auto pos = std::find_if(k.ready.begin(), k.ready.end(), [&](const Task *o) {
        return preempted ? cpu_priority(o) >= p : cpu_priority(o) > p;
    });
    k.ready.insert(pos, t);
}

// Gives the idle CPU to the first ready task; with `later`, its wake-up is
// left to the caller, to be done after the kernel mutex is released. Parked
// descriptor waits whose data have come are made ready first, unless the
// caller has just looked at them (`look` false).
void dispatch_locked(Handoff *later, bool look) {
    Kernel &k = kernel();
    if (k.running == nullptr && look) (void)look_locked();
    if (k.running != nullptr || k.ready.empty()) {
        if (k.idle_due) count_idle_locked();
        watch_check_locked();
        return;
    }
    Task *t = k.ready.front();
    k.ready.erase(k.ready.begin());
    t->state = CpuState::Running;
    k.running = t;
    k.signalled = nullptr;   // a new holder: a new count of signals
    if (t->cpu != nullptr) t->cpu->wanted.store(false);
    if (t->stopped_in_handler) {
        t->stopped_in_handler = false;
        t->cpu->stop.store(kReleased);
        sem_post(&t->cpu->go);
    } else if (later != nullptr) {
        later->task = t->shared_from_this();
    } else {
        t->cv.notify_all();
    }
    if (k.idle_due) count_idle_locked();
    watch_check_locked();
}

// The running task must give the CPU to a better ready task, and may be made
// to: it holds no lock (a host thread holding the CPU always holds the lock).
bool preemption_due_locked(const Task *r) {
    Kernel &k = kernel();
    return k.running == r && r->created && r->lock_depth == 0 && !k.ready.empty() &&
           cpu_priority(k.ready.front()) < cpu_priority(r);
}

thread_local std::shared_ptr<Task> t_self;

// A better task became ready while another thread than the caller holds the
// CPU: that thread is signalled, and the agent sees the stop through. (A
// running caller hands the CPU on itself before its call returns.)
void poke_agent_locked() {
    Kernel &k = kernel();
    Task *r = k.running;
    if (k.agent_running && r != nullptr && r != t_self.get() && preemption_due_locked(r)) {
        g_stop_wanted.store(true);
        request_stop_locked(r);
        sem_post(&g_agent_wake);
    }
}

// Puts a blocked thread into the ready list (see enqueue_ready_locked) and
// hands the CPU on if that is due.
void make_ready_locked(Task *t, bool preempted) {
    if (t->state != CpuState::Blocked) return;
    enqueue_ready_locked(t, preempted);
    dispatch_locked();
    poke_agent_locked();
}

void remove_ready_locked(Task *t) {
    Kernel &k = kernel();
    auto it = std::find(k.ready.begin(), k.ready.end(), t);
    if (it != k.ready.end()) k.ready.erase(it);
}

// The running thread gives the CPU up and takes the given state.
void leave_cpu_locked(Task *self, CpuState next, Handoff *later, bool look) {
    Kernel &k = kernel();
    if (k.running != self) return;
    self->state = next;
    k.running = nullptr;
    dispatch_locked(later, look);
}

void await_cpu_locked(std::unique_lock<std::mutex> &lk, Task *self) {
    self->cv.wait(lk, [&] { return kernel().running == self; });
}

// A thread that waited without the CPU wants it back.
void retake_cpu_locked(std::unique_lock<std::mutex> &lk, Task *self) {
    if (self->state == CpuState::Blocked) make_ready_locked(self);
    await_cpu_locked(lk, self);
}

// A platform call of the running task (`self` is the caller's record): a better
// ready task takes the CPU here, unless the caller holds the lock; a caller
// that holds a host mutex hands the CPU on when it releases the last one.
void preempt_locked(std::unique_lock<std::mutex> &lk, Task *self) {
    Kernel &k = kernel();
    if (k.running != self) return;
    t_cpu.pending.store(false);
    if (self->lock_depth > 0 || k.ready.empty()) return;
    if (cpu_priority(k.ready.front()) >= cpu_priority(self)) return;
    if (t_cpu.held.load() > 0) {
        t_cpu.pending.store(true);
        return;
    }
    self->state = CpuState::Blocked;
    k.running = nullptr;
    make_ready_locked(self, true);
    await_cpu_locked(lk, self);
}

// Wakes a thread whose wait has ended (callers make sure of that): a thread
// that gave the CPU up for the wait becomes ready at once, so that it can take
// the CPU from the waker.
void wake_locked(Task *t) {
    make_ready_locked(t);
    t->cv.notify_all();
}


// The running caller lets the ready tasks of its own priority run first (a
// sleep of 0; a descriptor wait whose data are there already). `looked`: the
// caller has just looked at the parked descriptor waits.
void yield_locked(std::unique_lock<std::mutex> &lk, Task *self, bool looked) {
    Kernel &k = kernel();
    if (k.running != self) return;
    if (!looked) (void)look_locked();
    if (k.ready.empty() || cpu_priority(k.ready.front()) > cpu_priority(self)) return;
    Handoff next;
    leave_cpu_locked(self, CpuState::Blocked, &next, false);
    enqueue_ready_locked(self, false);
    lk.unlock();
    next.wake();
    lk.lock();
    await_cpu_locked(lk, self);
}

// ---- Current task ------------------------------------------------------------
namespace {

struct ForeignHolder {
    ~ForeignHolder() {
        if (t_self && !t_self->created) {
            std::lock_guard<std::mutex> lk(kernel().mu);
            t_self->lock_depth = 0;
            t_cpu.locked.store(false);
            leave_cpu_locked(t_self.get(), CpuState::Outside);
            remove_ready_locked(t_self.get());
            kernel().tasks.erase(t_self->id);
        }
    }
};
thread_local ForeignHolder t_foreign_holder;

}  // namespace

// The caller's task record; a thread that this layer did not create gets one
// on first use. Called with the kernel mutex held.
Task *self_locked() {
    if (!t_self) {
        (void)&t_foreign_holder;
        auto t = std::make_shared<Task>();
        Kernel &k = kernel();
        t->id = k.next_id++;
        t->name = "tHost" + std::to_string(t->id);
        t->resumed = true;
        k.tasks[t->id] = t;
        t_self = t;
    }
    return t_self.get();
}

// The start of a platform call: the caller's record, after any hand-over of
// the CPU that is due.
Task *enter_locked(std::unique_lock<std::mutex> &lk) {
    Task *self = self_locked();
    preempt_locked(lk, self);
    return self;
}

// A safe point: a deleted task unwinds from here (unless it holds the interrupt
// lock); a task asked to suspend parks here, without the CPU, until resumed or
// deleted.
void safe_point_locked(std::unique_lock<std::mutex> &lk, Task *self) {
    for (;;) {
        if (kill_pending(self)) {
            lk.unlock();
            throw TaskKilled{};
        }
        if (!self->suspend_request) return;
        self->parked = true;
        block_locked(lk, self, self->cv, [&] { return !self->suspend_request || kill_pending(self); }, nullptr,
                     true);
        self->parked = false;
    }
}

}  // namespace qxkernel

using namespace qxkernel;

namespace qxhost {

void preemption_point() {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
}

}  // namespace qxhost
