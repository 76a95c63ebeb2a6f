// Tasks, counting semaphores, sleeping and the interrupt lock of the host
// stand-in kernel.
//
// One CPU. Tasks are threads, but a task runs only while it holds the CPU.
// It gives the CPU up where it blocks (sleep, semaphore wait, suspension,
// descriptor wait, join) or ends; the CPU then goes to the highest-priority
// ready task (0 highest), first come first served among equals. A task made
// ready by another task, or by the end of its own time-out, takes the CPU from
// a lower-priority running task at that task's next platform call: every call
// into this layer is such a point. Code that makes no platform call cannot be
// interrupted on this host.
//
// The interrupt lock and the task lock are one nested lock: while the running
// task holds it, no other task gets the CPU until the task unlocks or blocks.
// A task that blocks with the lock held lets others run and has the lock
// again when it gets the CPU back. A host thread that this layer did not
// create runs outside the CPU; while it holds the lock it holds the CPU, at a
// level above every task, as an interrupt handler would.
//
// A created task is held until it is resumed. Deletion and suspension of
// another task take effect at the target's next safe point: a sleep, a
// semaphore wait, a descriptor wait or a suspension inside this layer. A task
// that holds the interrupt lock is not deleted until it releases it. A deleted
// task ends by unwinding its stack from the safe point (code that catches
// every exception must let that unwinding pass).
//
// One kernel mutex guards every task record, the CPU and every semaphore;
// each thread waits on its own condition variable, so a give, a flush, a
// delete, a kill or a hand-over of the CPU wakes exactly the threads concerned.

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "hardware.h"
#include "vxhost.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TaskKilled {};

// Where a thread stands with respect to the CPU.
enum class CpuState {
    Outside,   // a host thread that holds no lock: runs on its own
    Blocked,   // waits for an event; does not want the CPU
    Ready,     // in the ready list
    Running,   // holds the CPU
};

// Host threads that hold the lock, and so the CPU, come before every task.
constexpr int kInterruptLevel = INT_MIN;

struct Task {
    int id = 0;
    std::string name;
    int priority = 100;
    void *(*entry)(void *) = nullptr;
    void *param = nullptr;
    bool created = false;      // made by QXOS_CreateProcess
    bool resumed = false;
    bool suspend_request = false;
    bool killed = false;
    bool parked = false;       // suspended at a safe point
    CpuState state = CpuState::Outside;
    int lock_depth = 0;        // interrupt and task lock, nested; kept while blocked
    bool kill_wakes = false;   // the present wait ends when the task is deleted
    std::condition_variable cv;
};

struct Waiter {
    Task *task;
    int priority;
    unsigned long long seq;
    bool granted = false;
    bool deleted = false;
};

}  // namespace

struct qxos_semaphore {
    unsigned magic;
    int count;
    std::deque<Waiter *> waiters;
};

namespace {

constexpr unsigned kSemAlive = 0x53454d41u;
constexpr unsigned kSemDead = 0x44454144u;

struct Kernel {
    std::mutex mu;
    std::condition_variable exit_cv;
    std::map<int, std::shared_ptr<Task>> tasks;
    std::vector<std::unique_ptr<qxos_semaphore>> semaphores;   // deleted ones stay, marked dead
    int next_id = 0x100;
    unsigned long long next_seq = 0;
    int clock_rate = 1000;
    qxhost::SleepHook sleep_hook = nullptr;
    void *sleep_context = nullptr;
    // The CPU: its holder and the ready list, best first.
    Task *running = nullptr;
    std::vector<Task *> ready;
};

// Never destroyed: detached tasks may still use it while the process exits.
Kernel &kernel() {
    static Kernel *k = new Kernel;
    return *k;
}

// ---- The CPU -------------------------------------------------------------------
int cpu_priority(const Task *t) { return t->created ? t->priority : kInterruptLevel; }

// Gives the idle CPU to the first ready task.
void dispatch_locked() {
    Kernel &k = kernel();
    if (k.running != nullptr || k.ready.empty()) return;
    Task *t = k.ready.front();
    k.ready.erase(k.ready.begin());
    t->state = CpuState::Running;
    k.running = t;
    t->cv.notify_all();
}

// Puts a blocked thread into the ready list: behind the ready tasks of its
// priority, or ahead of them when it was taken off the CPU by a better one.
void make_ready_locked(Task *t, bool preempted = false) {
    if (t->state != CpuState::Blocked) return;
    Kernel &k = kernel();
    t->state = CpuState::Ready;
    const int p = cpu_priority(t);
    auto pos = std::find_if(k.ready.begin(), k.ready.end(), [&](const Task *o) {
        return preempted ? cpu_priority(o) >= p : cpu_priority(o) > p;
    });
    k.ready.insert(pos, t);
    dispatch_locked();
}

void remove_ready_locked(Task *t) {
    Kernel &k = kernel();
    auto it = std::find(k.ready.begin(), k.ready.end(), t);
    if (it != k.ready.end()) k.ready.erase(it);
}

// The running thread gives the CPU up and takes the given state.
void leave_cpu_locked(Task *self, CpuState next) {
    Kernel &k = kernel();
    if (k.running != self) return;
    self->state = next;
    k.running = nullptr;
    dispatch_locked();
}

void await_cpu_locked(std::unique_lock<std::mutex> &lk, Task *self) {
    self->cv.wait(lk, [&] { return kernel().running == self; });
}

// A thread that waited without the CPU wants it back.
void retake_cpu_locked(std::unique_lock<std::mutex> &lk, Task *self) {
    if (self->state == CpuState::Blocked) make_ready_locked(self);
    await_cpu_locked(lk, self);
}

// A platform call of the running task: a better ready task takes the CPU here,
// unless the caller holds the lock.
void preempt_locked(std::unique_lock<std::mutex> &lk, Task *self) {
    Kernel &k = kernel();
    if (k.running != self || self->lock_depth > 0 || k.ready.empty()) return;
    if (cpu_priority(k.ready.front()) >= cpu_priority(self)) return;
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

// Blocks the caller on `cv` until `done` holds, or until the deadline when one
// is given (false then), without the CPU; a caller that held the CPU has it
// again when this returns. `ends_on_kill`: `done` holds once a deletion of the
// caller is pending.
template <typename Done>
bool block_locked(std::unique_lock<std::mutex> &lk, Task *self, std::condition_variable &cv, Done done,
                  const Clock::time_point *deadline, bool ends_on_kill) {
    const bool held = kernel().running == self;
    if (held) leave_cpu_locked(self, CpuState::Blocked);
    self->kill_wakes = ends_on_kill;
    bool ok = true;
    if (deadline) {
        ok = cv.wait_until(lk, *deadline, done);
    } else {
        cv.wait(lk, done);
    }
    self->kill_wakes = false;
    if (held) retake_cpu_locked(lk, self);
    return ok;
}

// ---- Current task ------------------------------------------------------------
thread_local std::shared_ptr<Task> t_self;

struct ForeignHolder {
    ~ForeignHolder() {
        if (t_self && !t_self->created) {
            std::lock_guard<std::mutex> lk(kernel().mu);
            t_self->lock_depth = 0;
            leave_cpu_locked(t_self.get(), CpuState::Outside);
            remove_ready_locked(t_self.get());
            kernel().tasks.erase(t_self->id);
        }
    }
};
thread_local ForeignHolder t_foreign_holder;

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

bool kill_pending(const Task *t) { return t->killed && t->lock_depth == 0; }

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

void task_body(std::shared_ptr<Task> t) {
    t_self = t;
    Kernel &k = kernel();
    bool run = false;
    {
        std::unique_lock<std::mutex> lk(k.mu);
        t->cv.wait(lk, [&] { return t->resumed || t->killed; });
        t->kill_wakes = false;
        retake_cpu_locked(lk, t.get());
        run = !t->killed;
    }
    if (run) {
        try {
            t->entry(t->param);
        } catch (const TaskKilled &) {
        }
    }
    std::lock_guard<std::mutex> lk(k.mu);
    t->lock_depth = 0;
    leave_cpu_locked(t.get(), CpuState::Outside);
    k.tasks.erase(t->id);
    k.exit_cv.notify_all();
}

std::shared_ptr<Task> find_task_locked(int id) {
    auto it = kernel().tasks.find(id);
    return it == kernel().tasks.end() ? nullptr : it->second;
}

bool sem_valid(SEM_ID s) { return s != nullptr && s->magic == kSemAlive; }

// Hands the sleep to the installed hook, if any; true when the hook took it.
bool hooked_sleep(char unit, int amount) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    enter_locked(lk);
    if (!k.sleep_hook) return false;
    auto hook = k.sleep_hook;
    void *ctx = k.sleep_context;
    lk.unlock();
    hook(unit, amount, ctx);
    return true;
}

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

}  // namespace

extern "C" {

// ---- Semaphores ----------------------------------------------------------------
SEM_ID semCCreate(int /*options*/, int initial_count) {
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
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    if (!sem_valid(sem)) return -1;
    release_waiters_locked(sem, false);
    preempt_locked(lk, self);
    return 0;
}

int semDelete(SEM_ID sem) {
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
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    if (!sem_valid(sem)) return -1;
    if (count) *count = sem->count;
    if (waiters) *waiters = static_cast<int>(sem->waiters.size());
    return 0;
}

int sysClkRateGet(void) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    return kernel().clock_rate;
}

int sysClkRateSet(int ticks_per_second) {
    if (ticks_per_second <= 0) return -1;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    kernel().clock_rate = ticks_per_second;
    return 0;
}

// ---- Tasks -----------------------------------------------------------------------
QXOS_PROCESSID QXOS_CreateProcess(QXOS_PROCESS entry, int /*stack_bytes*/, int priority,
                                  const char *name, void *param) {
    // The stack size is a controller figure; host threads get the host's default.
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    enter_locked(lk);
    if (entry == nullptr) return 0;
    auto t = std::make_shared<Task>();
    t->entry = reinterpret_cast<void *(*)(void *)>(entry);
    t->param = param;
    t->priority = priority;
    t->created = true;
    t->state = CpuState::Blocked;   // held until resumed
    t->kill_wakes = true;
    t->id = k.next_id++;
    t->name = name ? name : "";
    k.tasks[t->id] = t;
    try {
        std::thread(task_body, t).detach();
    } catch (const std::system_error &) {
        k.tasks.erase(t->id);
        return 0;
    }
    return t->id;
}

// TRUE when the task was held or suspended and goes on; FALSE for an unknown
// task or one that was not suspended (a rate group that has not finished its
// pass when the master clock releases it again).
QXOS_PROCESSID QXOS_ResumeProcess(QXOS_PROCESSID id) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    auto t = find_task_locked(id);
    if (!t) return FALSE;
    const bool waits = !t->resumed || t->parked;
    const bool was_suspended = waits || t->suspend_request;
    t->resumed = true;
    t->suspend_request = false;
    t->parked = false;   // no longer suspended, though it may not have run yet
    if (waits) wake_locked(t.get());
    preempt_locked(lk, self);
    return was_suspended ? TRUE : FALSE;
}

int QXOS_SuspendProcess(QXOS_PROCESSID id) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = enter_locked(lk);
    auto t = find_task_locked(id);
    if (!t) return -1;
    t->suspend_request = true;
    if (t.get() != self) return 0;
    safe_point_locked(lk, self);
    return 0;
}

int QXOS_KillProcess(QXOS_PROCESSID id) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    auto t = find_task_locked(id);
    // Threads of the host that this layer did not create cannot be deleted.
    if (!t || !t->created) return -1;
    t->killed = true;
    if (t.get() == self) {
        lk.unlock();
        throw TaskKilled{};
    }
    // A task that waits gets the CPU to unwind; one holding the lock keeps
    // waiting until it lets go.
    if (t->kill_wakes && kill_pending(t.get())) wake_locked(t.get());
    preempt_locked(lk, self);
    return 0;
}

QXOS_PROCESSID QXOS_GetCurrentProcessid(void) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    return enter_locked(lk)->id;
}

int QXOS_SetProcessPriority(QXOS_PROCESSID id, int priority) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = self_locked();
    auto t = find_task_locked(id);
    if (!t) return -1;
    t->priority = priority;
    if (t->state == CpuState::Ready) {
        // Back into the ready list at the new priority.
        remove_ready_locked(t.get());
        t->state = CpuState::Blocked;
        make_ready_locked(t.get());
    }
    preempt_locked(lk, self);
    return priority;
}

int taskIdSelf(void) { return QXOS_GetCurrentProcessid(); }

int taskIdVerify(int tid) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    return find_task_locked(tid) ? 0 : -1;
}

int taskIsSuspended(int tid) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    auto t = find_task_locked(tid);
    return t && t->parked ? 1 : 0;
}

const char *taskName(int tid) {
    thread_local std::string name;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    auto t = find_task_locked(tid);
    if (!t) return nullptr;
    name = t->name;
    return name.c_str();
}

// ---- Interrupt lock and task lock --------------------------------------------
// The key is the nesting depth before the call.
int intLock(void) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = enter_locked(lk);
    if (kernel().running != self) {
        // A host thread: it takes the CPU ahead of every task.
        self->state = CpuState::Blocked;
        retake_cpu_locked(lk, self);
    }
    return self->lock_depth++;
}

void intUnlock(int /*key*/) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = self_locked();
    if (kernel().running != self || self->lock_depth == 0) return;
    if (--self->lock_depth > 0) return;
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

// ---- Sleeping ------------------------------------------------------------------
void QXOS_SleepMillisec(int ms) {
    if (hooked_sleep('m', ms)) return;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    if (ms > 0) {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
        block_locked(lk, self, self->cv, [&] { return kill_pending(self); }, &deadline, true);
    } else if (k.running == self && !k.ready.empty() && cpu_priority(k.ready.front()) <= cpu_priority(self)) {
        // A sleep of 0 lets the other ready tasks of the same priority run.
        self->state = CpuState::Blocked;
        k.running = nullptr;
        make_ready_locked(self);
        await_cpu_locked(lk, self);
    }
    safe_point_locked(lk, self);
}

void QXOS_SleepSeconds(int seconds) {
    if (hooked_sleep('s', seconds)) return;
    const long long total = static_cast<long long>(seconds) * 1000;
    for (long long left = total; left > 0; left -= INT_MAX) {
        QXOS_SleepMillisec(static_cast<int>(std::min<long long>(left, INT_MAX)));
    }
    if (total <= 0) QXOS_SleepMillisec(0);
}

}  // extern "C"

namespace qxhost {

void preemption_point() {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
}

int wait_fd(int fd, bool for_writing, int timeout_ms) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = enter_locked(lk);
    const bool held = k.running == self;
    if (held) leave_cpu_locked(self, CpuState::Blocked);
    lk.unlock();
    struct pollfd p;
    std::memset(&p, 0, sizeof p);
    p.fd = fd;
    p.events = for_writing ? POLLOUT : POLLIN;
    int n;
    do {
        n = ::poll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
    } while (n < 0 && errno == EINTR);
    lk.lock();
    if (held) retake_cpu_locked(lk, self);
    safe_point_locked(lk, self);
    if (n < 0) return -1;
    if (n == 0) return 0;
    return (p.revents & (POLLERR | POLLNVAL)) != 0 && (p.revents & (POLLIN | POLLOUT)) == 0 ? -1 : 1;
}

bool task_join(QXOS_PROCESSID id, int timeout_ms) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = enter_locked(lk);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    return block_locked(lk, self, k.exit_cv, [&] { return k.tasks.find(id) == k.tasks.end(); }, &deadline,
                        false);
}

int task_count() {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    int n = 0;
    for (const auto &entry : kernel().tasks) n += entry.second->created ? 1 : 0;
    return n;
}

void set_sleep_hook(SleepHook hook, void *context) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    kernel().sleep_hook = hook;
    kernel().sleep_context = context;
}

}  // namespace qxhost

// ---- The start-up gate ---------------------------------------------------------
QXOS_SEMAPHORE app_inited = semCCreate(0, 0);

namespace qxhost {

void app_started() {
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = self_locked();
    if (!sem_valid(app_inited)) return;
    release_waiters_locked(app_inited, false);
    // Never given back: every later waiter passes at once.
    app_inited->count = INT_MAX / 2;
    preempt_locked(lk, self);
}

}  // namespace qxhost
