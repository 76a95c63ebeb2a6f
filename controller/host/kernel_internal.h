// The private state of the host stand-in kernel (tasks, counting semaphores,
// sleeping, descriptor waits and the interrupt lock) and the helpers its
// pieces share. Only the kernel's own files include this header; nothing
// outside controller/host does.
//
//
// One CPU. Tasks are threads, but a task runs only while it holds the CPU.
// It gives the CPU up where it blocks (sleep, semaphore wait, suspension,
// descriptor wait, join) or ends; the CPU then goes to the highest-priority
// ready task (0 highest), first come first served among equals. A task made
// ready with a higher priority than the running one takes the CPU at once:
// when the running task made it ready, before that call returns; otherwise
// (a host thread gave a semaphore or resumed a rate group, a wait timed out,
// a descriptor became readable, a host thread wants the interrupt lock) the
// running task is stopped wherever it is, also in the middle of a computation
// that makes no platform call, and waits as the first of its priority until
// it is chosen again.
//
// Stopping a running task: the preemption agent, a host thread of this layer,
// sends the task's thread the preemption signal. Its handler stops the thread
// only at a point where nothing else can be waiting for it: outside this
// layer, without the interrupt or task lock, outside the host mutexes of the
// controller library (HostMutex) and not inside the host's run-time libraries
// (the C and C++ libraries, the loader, the sanitizers), whose internal locks
// another task may need. Stopped there, the handler tells the agent and waits
// on the thread's own semaphore; the agent hands the CPU on and the dispatcher
// posts the semaphore when the task is chosen again. A signal that finds the
// thread inside this layer or holding a host mutex leaves a note that the
// thread takes at the end of that call or at the mutex's release; one that
// finds it inside a run-time library is sent again, at growing intervals,
// until it lands. The handler uses atomics and semaphores only.
//
// The interrupt lock and the task lock are one nested lock: while the running
// task holds it, no other task gets the CPU until the task unlocks or blocks;
// a preemption that came due meanwhile happens at the unlock. A task that
// blocks with the lock held lets others run and has the lock again when it
// gets the CPU back. A host thread that this layer did not create runs
// outside the CPU; while it holds the lock it holds the CPU, at a level above
// every task, as an interrupt handler would: its intLock takes the CPU from
// a running task as described above.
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
// A thread that gives the CPU up to wait (a descriptor wait, a sleep, a
// semaphore wait) wakes the next holder only after it has let the kernel mutex
// go: woken earlier, the next holder would at once wait for the mutex, two
// needless switches of the host CPU on every hand-over.
//
// A descriptor wait that hands the CPU to another task parks: its thread
// sleeps on its condition variable, not in a poll of its own, and whoever
// hands the CPU on next looks (without waiting) at the parked descriptors and
// makes the tasks whose data came ready before choosing the next holder. So a
// task whose data arrive while the CPU is taken is woken once, when it gets
// the CPU, instead of once to find the CPU busy and once more to take it. The
// watcher, a host thread of this layer, polls the parked descriptors that no
// hand-over would look at in time: all of them while the CPU is idle, and
// those of tasks better than the running one (their data take the CPU at once,
// as for any other wake-up). A descriptor wait that leaves the CPU idle polls
// in its own thread, together with the parked descriptors that nobody else
// polls: its own data wake only its thread, another task's data wake it and
// that task (which it makes ready and gives the idle CPU), and the watcher
// sleeps. One whose data are there already only lets the ready tasks of its
// priority go first.
//
// The pieces, one file each:
//   kernel_cpu.cpp     the CPU and the current task: the ready list, the
//                      hand-over of the CPU, blocking and yielding, safe points
//   kernel_stop.cpp    stopping the running task (the preemption signal, its
//                      handler and the agent) and real-time scheduling
//   kernel_fdwait.cpp  descriptor waits: parking, the look of a hand-over, the
//                      watcher, waits that poll in their own thread
//   kernel_tasks.cpp   tasks and start-up: creation, resumption, suspension,
//                      deletion, joining, the start-up gate
//   kernel_sem.cpp     semaphores, the clock rate, the interrupt and task lock
//   kernel_sleep.cpp   sleeping and the idle tasks the kernel counts for
//
// Locks and wake-ups, for all of them. The kernel mutex (Kernel::mu) is the
// one lock of this layer; a function named ..._locked is called with it held.
// A task may call in while it holds a host mutex (qxhost::HostMutex), never
// the other way round: under the kernel mutex this layer takes no lock of its
// own or of the controller's (refresh_runtime_code takes its table's lock
// before the kernel mutex, never under it). Who wakes whom:
//   - a task's condition variable (Task::cv): whoever gives it the CPU
//     (dispatch_locked, or the Handoff once the mutex is released) and whoever
//     ends its wait (semGive, semFlush, semDelete, resumption, deletion, a
//     descriptor wait fired by a look or by the watcher);
//   - a stopped thread's semaphore (CpuThread::go): the dispatcher when the
//     task is chosen again, the agent when the stop was not needed;
//   - the agent (g_agent_wake): poke_agent_locked, and the handler once its
//     thread has stopped;
//   - the watcher (its eventfd): watch_check_locked;
//   - a joiner (Kernel::exit_cv): the end of every task.
#pragma once

#include <poll.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vxhost.h"

namespace qxkernel {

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

// Where a thread stands with respect to the preemption signal's handler.
enum StopState : int {
    kGoing = 0,     // not stopped
    kStopped = 1,   // waits in the handler; the agent hands the CPU on
    kReleased = 2,  // chosen again (or the stop was not needed): about to go on
};

// What the preemption signal's handler knows of its thread: thread-local words,
// initialised as constants in static storage, so that the handler reads
// nothing that can be locked, allocated or freed under it.
struct CpuThread {
    std::atomic<int> in_kernel{0};      // nested calls into this layer
    std::atomic<int> held{0};           // host mutexes held (qxhost::HostMutex), nested
    std::atomic<bool> task{false};      // a created task: the signal may stop it
    std::atomic<bool> locked{false};    // holds the interrupt or task lock
    std::atomic<bool> pending{false};   // a stop that had to wait for the end of a call or a release
    std::atomic<int> stop{kGoing};
    std::atomic<bool> wanted{false};    // the agent asks for a stop (older signals are let pass)
    std::atomic<unsigned> received{0};  // signals handled
    sem_t go{};                         // posted when a stopped thread may go on
};

// Defined in kernel_stop.cpp, beside the handler that reads it.
extern constinit thread_local CpuThread t_cpu;

struct Task : std::enable_shared_from_this<Task> {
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
    pthread_t thread{};        // created tasks: the thread that runs it
    CpuThread *cpu = nullptr;  // created tasks: its thread's words, while it runs
    bool stopped_in_handler = false;   // taken off the CPU by the signal; waits on cpu->go
};

struct Waiter {
    Task *task;
    int priority;
    unsigned long long seq;
    bool granted = false;
    bool deleted = false;
};

// A task that waits for descriptors while another task holds the CPU. Its
// thread sleeps on its condition variable instead of in a poll of its own, so
// that data arriving while the CPU is taken does not wake it only to find the
// CPU busy: whoever hands the CPU on looks at the parked descriptors first, and
// a task whose wait left the CPU idle, or else the watcher thread, polls them
// while nobody would (the CPU idle, or the parked task better than the running
// one). `fds` lies on the waiter's stack and is valid while the record is in
// the parked list.
struct Parked {
    Task *task;
    struct pollfd *fds;
    int count;
    unsigned long long seq;
    int ready = 0;          // descriptors with events, once fired
    bool fired = false;
    // Who polls the descriptors now: the watcher (kByWatcher), a task whose
    // wait left the CPU idle (its IdlePoll), or nobody (nullptr): each parked
    // wait is in one poll at most, so its data wake one thread.
    const void *by = nullptr;
};

// An idle task counted by the kernel: its counter goes up once per base tick,
// when the CPU would first reach the task after the tick.
struct IdleCount {
    Task *task;
    int *counter;
    bool due;   // a tick came that it has not counted yet
};

}  // namespace qxkernel

struct qxos_semaphore {
    unsigned magic;
    int count;
    std::deque<qxkernel::Waiter *> waiters;
};

namespace qxkernel {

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
    // The preemption agent: started with the first task; the running task it
    // has signalled for the present stop, and when it signals again.
    bool agent_started = false;
    bool agent_running = false;
    Task *signalled = nullptr;
    int signals_sent = 0;
    bool in_flight = false;           // sent, and the handler has not seen it yet
    unsigned received_before = 0;
    Clock::time_point resend_at{};
    Clock::duration resend_interval{};
    // Descriptor waits of parked tasks, and the watcher thread that polls them
    // when no hand-over of the CPU would: woken through `watcher_fd` (an
    // eventfd) when a parked wait needs watching that it does not watch.
    std::vector<Parked *> parked;
    std::vector<struct pollfd> look_fds;
    std::vector<Parked *> fired;
    int watcher_fd = -1;
    bool watcher_kicked = false;
    // This layer's own threads, for their real-time policy, and the host
    // threads that stand for a device's receive interrupt (device_thread_started).
    pthread_t agent_thread{}, watcher_thread{};
    bool watcher_started = false;
    std::vector<pthread_t> device_threads;
    // Idle tasks that the kernel counts for at the base ticks (see count_idle),
    // and the time of the last base tick (none yet: the epoch).
    std::vector<struct IdleCount> idle_counts;
    bool idle_due = false;   // some counter has a tick to count
    Clock::time_point last_base_tick{};
};

// Wakes the preemption agent; posted by the kernel and by the signal handler.
extern sem_t g_agent_wake;
// Set while a better task waits for the running one to be stopped: a task that
// releases its last host mutex then looks at once, without waiting for the signal.
extern std::atomic<bool> g_stop_wanted;
// Real-time scheduling is on. Set once, under the kernel mutex; read under it.
extern bool g_realtime;

// The caller's task record, once it has one (see self_locked).
extern thread_local std::shared_ptr<Task> t_self;

// Never destroyed: detached tasks may still use it while the process exits.
inline Kernel &kernel() {
    static Kernel *k = new Kernel;
    return *k;
}

inline int cpu_priority(const Task *t) { return t->created ? t->priority : kInterruptLevel; }

inline bool kill_pending(const Task *t) { return t->killed && t->lock_depth == 0; }

// A task given the CPU by a thread that still holds the kernel mutex and
// releases it soon: woken once the mutex is free, so that it does not wake
// only to wait for the mutex (and on one host CPU, hand it back at once).
struct Handoff {
    std::shared_ptr<Task> task;
    void wake() {
        if (task) task->cv.notify_all();
        task.reset();
    }
};

// ---- The CPU and the current task (kernel_cpu.cpp) ---------------------------
// Puts a blocked thread into the ready list: behind the ready tasks of its
// priority, or ahead of them when it was taken off the CPU by a better one.
// Nobody is given the CPU here.
void enqueue_ready_locked(Task *t, bool preempted);
// Gives the idle CPU to the first ready task; with `later`, its wake-up is
// left to the caller, to be done after the kernel mutex is released. Parked
// descriptor waits whose data have come are made ready first, unless the
// caller has just looked at them (`look` false).
void dispatch_locked(Handoff *later = nullptr, bool look = true);
// The running task must give the CPU to a better ready task, and may be made
// to: it holds no lock (a host thread holding the CPU always holds the lock).
bool preemption_due_locked(const Task *r);
// A better task became ready while another thread than the caller holds the
// CPU: that thread is signalled, and the agent sees the stop through.
void poke_agent_locked();
// Puts a blocked thread into the ready list (see enqueue_ready_locked) and
// hands the CPU on if that is due.
void make_ready_locked(Task *t, bool preempted = false);
void remove_ready_locked(Task *t);
// The running thread gives the CPU up and takes the given state.
void leave_cpu_locked(Task *self, CpuState next, Handoff *later = nullptr, bool look = true);
void await_cpu_locked(std::unique_lock<std::mutex> &lk, Task *self);
// A thread that waited without the CPU wants it back.
void retake_cpu_locked(std::unique_lock<std::mutex> &lk, Task *self);
// A platform call of the running task: a better ready task takes the CPU here,
// unless the caller holds the lock or a host mutex.
void preempt_locked(std::unique_lock<std::mutex> &lk, Task *self);
// Wakes a thread whose wait has ended (callers make sure of that).
void wake_locked(Task *t);
// The running caller lets the ready tasks of its own priority run first.
// `looked`: the caller has just looked at the parked descriptor waits.
void yield_locked(std::unique_lock<std::mutex> &lk, Task *self, bool looked = false);
// The caller's task record; a thread that this layer did not create gets one
// on first use.
Task *self_locked();
// The start of a platform call: the caller's record, after any hand-over of
// the CPU that is due.
Task *enter_locked(std::unique_lock<std::mutex> &lk);
// A safe point: a deleted task unwinds from here; a task asked to suspend
// parks here until resumed or deleted.
void safe_point_locked(std::unique_lock<std::mutex> &lk, Task *self);

// Blocks the caller on `cv` until `done` holds, or until the deadline when one
// is given (false then), without the CPU; a caller that held the CPU has it
// again when this returns. `ends_on_kill`: `done` holds once a deletion of the
// caller is pending.
template <typename Done>
bool block_locked(std::unique_lock<std::mutex> &lk, Task *self, std::condition_variable &cv, Done done,
                  const Clock::time_point *deadline, bool ends_on_kill) {
    const bool held = kernel().running == self;
    self->kill_wakes = ends_on_kill;
    if (held) {
        Handoff next;
        leave_cpu_locked(self, CpuState::Blocked, &next);
        if (next.task) {
            lk.unlock();
            next.wake();
            lk.lock();
        }
    }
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

// ---- Stopping and real-time scheduling (kernel_stop.cpp) ----------------------
// Every call into this layer runs inside one of these: the signal never stops
// a thread inside, and a stop that came meanwhile is taken when the outermost
// call ends.
void take_pending_stop();

struct KernelCall {
    KernelCall() { t_cpu.in_kernel.fetch_add(1); }
    ~KernelCall() {
        if (t_cpu.in_kernel.fetch_sub(1) == 1 && t_cpu.pending.load() && std::uncaught_exceptions() == 0) {
            take_pending_stop();
        }
    }
    KernelCall(const KernelCall &) = delete;
    KernelCall &operator=(const KernelCall &) = delete;
};

// Signals the running task `r`, which is due to be stopped, unless a signal is
// on its way or was declined too recently; true while the stop is outstanding.
bool request_stop_locked(Task *r);
// Brings the table of the run-time libraries' code up to date (a module loaded since).
void refresh_runtime_code();
// Installs the handler and starts the agent and the watcher, once, with the first task.
void start_preemption_locked();
void set_preemption_signal_blocked(bool blocked);
// A task thread that has started and not yet left the task table.
void apply_task_policy_locked(const Task *t);
void apply_helper_policy_locked(pthread_t thread);
void apply_device_policy_locked(pthread_t thread);

// ---- Descriptor waits (kernel_fdwait.cpp) -------------------------------------
// Ends the descriptor wait of a parked task whose descriptors have events.
void fire_locked(Parked *p);
// Looks, without waiting, at the descriptors of the parked waits and makes the
// tasks whose descriptors have events ready; in the same poll at the caller's
// own descriptors `own` when given: the number of them with events (revents
// filled in), -1 when they cannot be polled.
int look_locked(struct pollfd *own = nullptr, int own_count = 0);
// Wakes the watcher when a parked wait needs watching that it does not watch.
void watch_check_locked();
// Starts the watcher thread (without it every descriptor wait polls in its own thread).
void start_watcher_locked();

// ---- Tasks (kernel_tasks.cpp) ---------------------------------------------------
// The host thread's name (what ps and perf show): the task's, cut to the host's limit.
void name_thread(const std::string &name);

// ---- Semaphores (kernel_sem.cpp) ------------------------------------------------
bool sem_valid(SEM_ID s);
// Releases every waiter of a semaphore as granted or deleted.
void release_waiters_locked(SEM_ID sem, bool deleted);

// ---- Idle counting (kernel_sleep.cpp) -------------------------------------------
// The idle tasks counted by the kernel whose tick has come and that the CPU
// would reach now count that tick.
void count_idle_locked();

}  // namespace qxkernel
