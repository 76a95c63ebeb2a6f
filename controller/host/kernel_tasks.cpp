// Tasks and start-up in the host stand-in kernel: the thread of a created task
// (held until it is resumed, its record removed at its end), resumption,
// suspension and deletion, priorities and names, joining, and the start-up
// gate that the application's tasks wait on. The model is described in
// kernel_internal.h.
//
// How it meets the other pieces: a task's thread takes the CPU as any waiter
// does (kernel_cpu.cpp) once it is resumed; the first task created installs
// the preemption signal and starts the agent and the watcher
// (kernel_stop.cpp, kernel_fdwait.cpp). Suspending or deleting another task
// marks its record and wakes it if it waits: it parks or unwinds at its next
// safe point (safe_point_locked). The end of a task wakes its joiners
// (Kernel::exit_cv).

#include <pthread.h>

#include <chrono>
#include <climits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "kernel_internal.h"

namespace qxkernel {

// The host thread's name (what ps and perf show): the task's, cut to the host's limit.
void name_thread(const std::string &name) {
    (void)pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

namespace {

void task_body(std::shared_ptr<Task> t) {
    t_self = t;
    name_thread(t->name);
    Kernel &k = kernel();
    bool run = false;
    {
        const KernelCall call;
        sem_init(&t_cpu.go, 0, 0);
        t_cpu.task.store(true);
        // The creator may have blocked it (a host that waits for its signals in one thread).
        set_preemption_signal_blocked(false);
        std::unique_lock<std::mutex> lk(k.mu);
        t->cpu = &t_cpu;
        t->cv.wait(lk, [&] { return t->resumed || t->killed; });
        t->kill_wakes = false;
        retake_cpu_locked(lk, t.get());
        run = !t->killed;
        if (run) preempt_locked(lk, t.get());
    }
    if (run) {
        try {
            t->entry(t->param);
        } catch (const TaskKilled &) {
        }
    }
    // A stop signal still on its way is dropped with the thread.
    set_preemption_signal_blocked(true);
    std::lock_guard<std::mutex> lk(k.mu);
    t_cpu.task.store(false);
    t_cpu.locked.store(false);
    t->lock_depth = 0;
    t->cpu = nullptr;
    leave_cpu_locked(t.get(), CpuState::Outside);
    k.tasks.erase(t->id);
    k.exit_cv.notify_all();
}

std::shared_ptr<Task> find_task_locked(int id) {
    auto it = kernel().tasks.find(id);
    return it == kernel().tasks.end() ? nullptr : it->second;
}

}  // namespace

}  // namespace qxkernel

using namespace qxkernel;

extern "C" {

// ---- Tasks -----------------------------------------------------------------------
QXOS_PROCESSID QXOS_CreateProcess(QXOS_PROCESS entry, int /*stack_bytes*/, int priority,
                                  const char *name, void *param) {
    const KernelCall call;
    // The stack size is a controller figure; host threads get the host's default.
    Kernel &k = kernel();
    refresh_runtime_code();
    std::unique_lock<std::mutex> lk(k.mu);
    enter_locked(lk);
    if (entry == nullptr) return 0;
    start_preemption_locked();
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
        std::thread thread(task_body, t);
        t->thread = thread.native_handle();
        thread.detach();
        apply_task_policy_locked(t.get());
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
    const KernelCall call;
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
    const KernelCall call;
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
    const KernelCall call;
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
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    return enter_locked(lk)->id;
}

int QXOS_SetProcessPriority(QXOS_PROCESSID id, int priority) {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = self_locked();
    auto t = find_task_locked(id);
    if (!t) return -1;
    t->priority = priority;
    apply_task_policy_locked(t.get());
    if (t->state == CpuState::Ready) {
        // Back into the ready list at the new priority.
        remove_ready_locked(t.get());
        t->state = CpuState::Blocked;
        make_ready_locked(t.get());
    }
    poke_agent_locked();   // the running task may have lost its rank
    watch_check_locked();  // and a parked wait may now be better than it
    preempt_locked(lk, self);
    return priority;
}

int taskIdSelf(void) { return QXOS_GetCurrentProcessid(); }

int taskIdVerify(int tid) {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    return find_task_locked(tid) ? 0 : -1;
}

int taskIsSuspended(int tid) {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    auto t = find_task_locked(tid);
    return t && t->parked ? 1 : 0;
}

const char *taskName(int tid) {
    const KernelCall call;
    thread_local std::string name;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    auto t = find_task_locked(tid);
    if (!t) return nullptr;
    name = t->name;
    return name.c_str();
}

}  // extern "C"

namespace qxhost {

bool task_join(QXOS_PROCESSID id, int timeout_ms) {
    const KernelCall call;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = enter_locked(lk);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    return block_locked(lk, self, k.exit_cv, [&] { return k.tasks.find(id) == k.tasks.end(); }, &deadline,
                        false);
}

int task_count() {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    int n = 0;
    for (const auto &entry : kernel().tasks) n += entry.second->created ? 1 : 0;
    return n;
}

}  // namespace qxhost

// ---- The start-up gate ---------------------------------------------------------
QXOS_SEMAPHORE app_inited = semCCreate(0, 0);

namespace qxhost {

void app_started() {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = self_locked();
    if (!sem_valid(app_inited)) return;
    release_waiters_locked(app_inited, false);
    // Never given back: every later waiter passes at once.
    app_inited->count = INT_MAX / 2;
    preempt_locked(lk, self);
}

}  // namespace qxhost

// For a host that runs the application's start-up itself and loads the library by
// name (the simulator host): opens the start-up gate.
extern "C" void qxhost_app_started(void) { qxhost::app_started(); }

namespace qxhost {

void suspend_other_tasks() {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    Task *self = enter_locked(lk);
    for (auto &entry : kernel().tasks) {
        Task *t = entry.second.get();
        if (t != self && t->created) t->suspend_request = true;
    }
}

bool task_waits_for_release(QXOS_PROCESSID id) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    auto t = find_task_locked(id);
    return t && t->created && (!t->resumed || t->parked);
}

}  // namespace qxhost
