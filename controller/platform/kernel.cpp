// Tasks, counting semaphores, sleeping and the interrupt lock of the host
// stand-in kernel.
//
// Tasks are threads. A created task is held until it is resumed. Deletion and
// suspension of another task take effect at the target's next safe point: a
// sleep, a semaphore wait or a suspension inside this layer. A task that holds
// the interrupt lock is not deleted until it releases it. A deleted task ends
// by unwinding its stack from the safe point (code that catches every
// exception must let that unwinding pass).
//
// One kernel mutex guards every task record and semaphore; each thread waits
// on its own condition variable, so a give, a flush, a delete or a kill wakes
// exactly the threads concerned.

#include <algorithm>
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

#include "vxhost.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TaskKilled {};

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
};

// Never destroyed: detached tasks may still use it while the process exits.
Kernel &kernel() {
    static Kernel *k = new Kernel;
    return *k;
}

// ---- The interrupt lock: one recursive lock for the whole process ----------
struct SchedLock {
    std::mutex mu;
    std::condition_variable cv;
    std::thread::id owner;
    int depth = 0;
};

SchedLock &sched() {
    static SchedLock *s = new SchedLock;
    return *s;
}

void sched_acquire(int depth) {
    if (depth <= 0) return;
    SchedLock &s = sched();
    std::unique_lock<std::mutex> lk(s.mu);
    const auto me = std::this_thread::get_id();
    s.cv.wait(lk, [&] { return s.depth == 0 || s.owner == me; });
    s.owner = me;
    s.depth += depth;
}

// Releases the lock entirely if this thread holds it; returns the depth held.
int sched_release_all() {
    SchedLock &s = sched();
    std::lock_guard<std::mutex> lk(s.mu);
    if (s.depth == 0 || s.owner != std::this_thread::get_id()) return 0;
    const int held = s.depth;
    s.depth = 0;
    s.owner = std::thread::id();
    s.cv.notify_all();
    return held;
}

int sched_depth_of_self() {
    SchedLock &s = sched();
    std::lock_guard<std::mutex> lk(s.mu);
    return s.owner == std::this_thread::get_id() ? s.depth : 0;
}

// Blocking calls give the interrupt lock up while they wait, as a task that
// blocks with the lock held lets others run, and take it back afterwards.
class LockYield {
public:
    LockYield() : held_(sched_release_all()) {}
    ~LockYield() { sched_acquire(held_); }
    int held() const { return held_; }
private:
    int held_;
};

// ---- Current task ------------------------------------------------------------
thread_local std::shared_ptr<Task> t_self;

struct ForeignHolder {
    ~ForeignHolder() {
        if (t_self && !t_self->created) {
            std::lock_guard<std::mutex> lk(kernel().mu);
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

// A safe point: a deleted task unwinds from here (unless it holds the interrupt
// lock); a task asked to suspend parks here until resumed or deleted.
void safe_point_locked(std::unique_lock<std::mutex> &lk, Task *self, int lock_held) {
    for (;;) {
        if (self->killed && lock_held == 0) {
            lk.unlock();
            throw TaskKilled{};
        }
        if (!self->suspend_request) return;
        self->parked = true;
        self->cv.wait(lk, [&] { return !self->suspend_request || (self->killed && lock_held == 0); });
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
        run = !t->killed;
    }
    if (run) {
        try {
            t->entry(t->param);
        } catch (const TaskKilled &) {
        }
    }
    sched_release_all();
    std::lock_guard<std::mutex> lk(k.mu);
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
    if (!k.sleep_hook) return false;
    auto hook = k.sleep_hook;
    void *ctx = k.sleep_context;
    lk.unlock();
    hook(unit, amount, ctx);
    return true;
}

}  // namespace

extern "C" {

// ---- Semaphores ----------------------------------------------------------------
SEM_ID semCCreate(int /*options*/, int initial_count) {
    Kernel &k = kernel();
    std::lock_guard<std::mutex> lk(k.mu);
    auto s = std::make_unique<qxos_semaphore>();
    s->magic = kSemAlive;
    s->count = initial_count < 0 ? 0 : initial_count;
    SEM_ID id = s.get();
    k.semaphores.push_back(std::move(s));
    return id;
}

int semTake(SEM_ID sem, int ticks) {
    Kernel &k = kernel();
    {
        std::lock_guard<std::mutex> lk(k.mu);
        if (!sem_valid(sem)) return -1;
        if (sem->count > 0) {
            --sem->count;
            return 0;
        }
        if (ticks == 0) return -1;
    }
    LockYield yield;
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    if (!sem_valid(sem)) return -1;
    if (sem->count > 0) {
        --sem->count;
        return 0;
    }
    Waiter w{self, self->priority, k.next_seq++};
    auto pos = std::find_if(sem->waiters.begin(), sem->waiters.end(),
                            [&](const Waiter *o) { return o->priority > w.priority; });
    sem->waiters.insert(pos, &w);
    const bool forever = ticks < 0;
    const auto deadline = Clock::now() + std::chrono::microseconds(
        forever ? 0 : static_cast<long long>(ticks) * 1000000 / k.clock_rate);
    const int held = yield.held();
    auto done = [&] { return w.granted || w.deleted || (self->killed && held == 0); };
    if (forever) {
        self->cv.wait(lk, done);
    } else {
        self->cv.wait_until(lk, deadline, done);
    }
    if (w.granted) return 0;
    if (!w.deleted) {
        auto it = std::find(sem->waiters.begin(), sem->waiters.end(), &w);
        if (it != sem->waiters.end()) sem->waiters.erase(it);
    }
    if (self->killed && held == 0) safe_point_locked(lk, self, held);
    return -1;
}

int semGive(SEM_ID sem) {
    Kernel &k = kernel();
    std::lock_guard<std::mutex> lk(k.mu);
    if (!sem_valid(sem)) return -1;
    if (!sem->waiters.empty()) {
        Waiter *w = sem->waiters.front();
        sem->waiters.pop_front();
        w->granted = true;
        w->task->cv.notify_all();
        return 0;
    }
    if (sem->count == INT_MAX) return -1;
    ++sem->count;
    return 0;
}

int semFlush(SEM_ID sem) {
    Kernel &k = kernel();
    std::lock_guard<std::mutex> lk(k.mu);
    if (!sem_valid(sem)) return -1;
    for (Waiter *w : sem->waiters) {
        w->granted = true;
        w->task->cv.notify_all();
    }
    sem->waiters.clear();
    return 0;
}

int semDelete(SEM_ID sem) {
    Kernel &k = kernel();
    std::lock_guard<std::mutex> lk(k.mu);
    if (!sem_valid(sem)) return -1;
    sem->magic = kSemDead;
    for (Waiter *w : sem->waiters) {
        w->deleted = true;
        w->task->cv.notify_all();
    }
    sem->waiters.clear();
    sem->count = 0;
    return 0;
}

int semCountInfo(SEM_ID sem, int *count, int *waiters) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    if (!sem_valid(sem)) return -1;
    if (count) *count = sem->count;
    if (waiters) *waiters = static_cast<int>(sem->waiters.size());
    return 0;
}

int sysClkRateGet(void) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    return kernel().clock_rate;
}

int sysClkRateSet(int ticks_per_second) {
    if (ticks_per_second <= 0) return -1;
    std::lock_guard<std::mutex> lk(kernel().mu);
    kernel().clock_rate = ticks_per_second;
    return 0;
}

// ---- Tasks -----------------------------------------------------------------------
QXOS_PROCESSID QXOS_CreateProcess(QXOS_PROCESS entry, int /*stack_bytes*/, int priority,
                                  const char *name, void *param) {
    // The stack size is a controller figure; host threads get the host's default.
    if (entry == nullptr) return 0;
    auto t = std::make_shared<Task>();
    t->entry = reinterpret_cast<void *(*)(void *)>(entry);
    t->param = param;
    t->priority = priority;
    t->created = true;
    Kernel &k = kernel();
    {
        std::lock_guard<std::mutex> lk(k.mu);
        t->id = k.next_id++;
        t->name = name ? name : "";
        k.tasks[t->id] = t;
    }
    try {
        std::thread(task_body, t).detach();
    } catch (const std::system_error &) {
        std::lock_guard<std::mutex> lk(k.mu);
        k.tasks.erase(t->id);
        return 0;
    }
    return t->id;
}

QXOS_PROCESSID QXOS_ResumeProcess(QXOS_PROCESSID id) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    auto t = find_task_locked(id);
    if (!t) return id;
    t->resumed = true;
    t->suspend_request = false;
    t->cv.notify_all();
    return id;
}

int QXOS_SuspendProcess(QXOS_PROCESSID id) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    auto t = find_task_locked(id);
    if (!t) return -1;
    t->suspend_request = true;
    if (t.get() != self) return 0;
    lk.unlock();
    LockYield yield;
    lk.lock();
    safe_point_locked(lk, self, yield.held());
    lk.unlock();   // before the interrupt lock is taken back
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
    t->cv.notify_all();
    if (t.get() == self) {
        lk.unlock();
        sched_release_all();
        throw TaskKilled{};
    }
    return 0;
}

QXOS_PROCESSID QXOS_GetCurrentProcessid(void) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    return self_locked()->id;
}

int QXOS_SetProcessPriority(QXOS_PROCESSID id, int priority) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    auto t = find_task_locked(id);
    if (!t) return -1;
    t->priority = priority;
    return priority;
}

int taskIdSelf(void) { return QXOS_GetCurrentProcessid(); }

int taskIdVerify(int tid) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    return find_task_locked(tid) ? 0 : -1;
}

int taskIsSuspended(int tid) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    auto t = find_task_locked(tid);
    return t && t->parked ? 1 : 0;
}

const char *taskName(int tid) {
    thread_local std::string name;
    std::lock_guard<std::mutex> lk(kernel().mu);
    auto t = find_task_locked(tid);
    if (!t) return nullptr;
    name = t->name;
    return name.c_str();
}

// ---- Interrupt lock and task lock --------------------------------------------
int intLock(void) {
    const int before = sched_depth_of_self();
    sched_acquire(1);
    return before;
}

void intUnlock(int /*key*/) {
    SchedLock &s = sched();
    std::lock_guard<std::mutex> lk(s.mu);
    if (s.depth == 0 || s.owner != std::this_thread::get_id()) return;
    if (--s.depth == 0) {
        s.owner = std::thread::id();
        s.cv.notify_all();
    }
}

void QXOS_TaskLock(void) { (void)intLock(); }
void QXOS_TaskUnlock(void) { intUnlock(0); }

// ---- Sleeping ------------------------------------------------------------------
void QXOS_SleepMillisec(int ms) {
    if (hooked_sleep('m', ms)) return;
    Kernel &k = kernel();
    LockYield yield;
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    const int held = yield.held();
    if (ms > 0) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        self->cv.wait_until(lk, deadline, [&] {
            return (self->killed && held == 0) || self->suspend_request;
        });
    } else {
        lk.unlock();
        std::this_thread::yield();
        lk.lock();
    }
    safe_point_locked(lk, self, held);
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

bool task_join(QXOS_PROCESSID id, int timeout_ms) {
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    return k.exit_cv.wait_for(lk, std::chrono::milliseconds(timeout_ms),
                              [&] { return k.tasks.find(id) == k.tasks.end(); });
}

int task_count() {
    std::lock_guard<std::mutex> lk(kernel().mu);
    int n = 0;
    for (const auto &entry : kernel().tasks) n += entry.second->created ? 1 : 0;
    return n;
}

void set_sleep_hook(SleepHook hook, void *context) {
    std::lock_guard<std::mutex> lk(kernel().mu);
    kernel().sleep_hook = hook;
    kernel().sleep_context = context;
}

}  // namespace qxhost

// ---- The start-up gate ---------------------------------------------------------
QXOS_SEMAPHORE app_inited = semCCreate(0, 0);

namespace qxhost {

void app_started() {
    std::lock_guard<std::mutex> lk(kernel().mu);
    if (!sem_valid(app_inited)) return;
    for (Waiter *w : app_inited->waiters) {
        w->granted = true;
        w->task->cv.notify_all();
    }
    app_inited->waiters.clear();
    // Never given back: every later waiter passes at once.
    app_inited->count = INT_MAX / 2;
}

}  // namespace qxhost
