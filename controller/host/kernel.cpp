// Tasks, counting semaphores, sleeping and the interrupt lock of the host
// stand-in kernel.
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

#include <link.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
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

thread_local CpuThread t_cpu;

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

// The mark of the parked waits in the watcher's present poll.
const char kByWatcherMark = 0;
const void *const kByWatcher = &kByWatcherMark;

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
    // This layer's own threads, for their real-time policy.
    pthread_t agent_thread{}, watcher_thread{};
    bool watcher_started = false;
    // Idle tasks that the kernel counts for at the base ticks (see count_idle),
    // and the time of the last base tick (none yet: the epoch).
    std::vector<struct IdleCount> idle_counts;
    bool idle_due = false;   // some counter has a tick to count
    Clock::time_point last_base_tick{};
};

// Wakes the preemption agent; posted by the kernel and by the signal handler.
sem_t g_agent_wake;
// Set while a better task waits for the running one to be stopped: a task that
// releases its last host mutex then looks at once, without waiting for the signal.
std::atomic<bool> g_stop_wanted{false};

// A stop signal that finds its thread where it cannot stop (mostly inside a
// run-time library) is sent again after kResend, kQuickResends times, then at
// twice the interval each time up to kLastResend: a thread in a long host call
// is not flooded.
constexpr auto kResend = std::chrono::microseconds(100);
constexpr int kQuickResends = 10;
constexpr auto kLastResend = std::chrono::microseconds(1600);

// Never destroyed: detached tasks may still use it while the process exits.
Kernel &kernel() {
    static Kernel *k = new Kernel;
    return *k;
}

// ---- The CPU -------------------------------------------------------------------
int cpu_priority(const Task *t) { return t->created ? t->priority : kInterruptLevel; }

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

// Ends the descriptor wait of a parked task whose descriptors have events
// (their revents filled in): the task joins the ready list.
void fire_locked(Parked *p) {
    Kernel &k = kernel();
    int n = 0;
    for (int i = 0; i < p->count; ++i) n += p->fds[i].revents != 0 ? 1 : 0;
    p->ready = n;
    p->fired = true;
    k.parked.erase(std::find(k.parked.begin(), k.parked.end(), p));
    if (p->task->state == CpuState::Blocked) enqueue_ready_locked(p->task, false);
}

// Looks, without waiting, at the descriptors of the parked waits and makes the
// tasks whose descriptors have events ready; in the same poll at the caller's
// own descriptors `own` when given: the number of them with events (revents
// filled in), -1 when they cannot be polled.
int look_locked(struct pollfd *own = nullptr, int own_count = 0) {
    Kernel &k = kernel();
    if (k.parked.empty()) {
        if (own_count == 0) return 0;
        const int n = ::poll(own, static_cast<nfds_t>(own_count), 0);
        return n < 0 && errno == EINTR ? 0 : n;
    }
    std::vector<struct pollfd> &all = k.look_fds;
    all.clear();
    for (const Parked *p : k.parked) {
        for (int i = 0; i < p->count; ++i) {
            struct pollfd one;
            std::memset(&one, 0, sizeof one);
            one.fd = p->fds[i].fd;
            one.events = p->fds[i].events;
            all.push_back(one);
        }
    }
    const std::size_t parked_fds = all.size();
    for (int i = 0; i < own_count; ++i) {
        all.push_back(own[i]);
        all.back().revents = 0;
    }
    const int n = ::poll(all.data(), static_cast<nfds_t>(all.size()), 0);
    if (n < 0 && errno != EINTR && own_count > 0) {
        // Refused as a whole: the caller's own descriptors alone.
        const int own_n = ::poll(own, static_cast<nfds_t>(own_count), 0);
        return own_n < 0 && errno == EINTR ? 0 : own_n;
    }
    if (n <= 0) return 0;
    int own_n = 0;
    for (int i = 0; i < own_count; ++i) {
        own[i].revents = all[parked_fds + static_cast<std::size_t>(i)].revents;
        own_n += own[i].revents != 0 ? 1 : 0;
    }
    k.fired.clear();
    std::size_t at = 0;
    for (Parked *p : k.parked) {
        bool any = false;
        for (int i = 0; i < p->count; ++i, ++at) {
            p->fds[i].revents = all[at].revents;
            any = any || all[at].revents != 0;
        }
        if (any) k.fired.push_back(p);
    }
    for (Parked *p : k.fired) fire_locked(p);
    return own_n;
}

// The watcher must look at a parked wait while the CPU is idle, or while the
// waiting task is better than the running one (its data must take the CPU at
// once); otherwise the next hand-over of the CPU looks at it.
bool needs_watching_locked(const Parked *p) {
    const Task *r = kernel().running;
    return r == nullptr || cpu_priority(p->task) < cpu_priority(r);
}

// Wakes the watcher when a parked wait needs watching that it does not watch.
void watch_check_locked() {
    Kernel &k = kernel();
    if (k.watcher_kicked || k.watcher_fd < 0) return;
    for (const Parked *p : k.parked) {
        if (p->by == nullptr && needs_watching_locked(p)) {
            k.watcher_kicked = true;
            const std::uint64_t one = 1;
            (void)!::write(k.watcher_fd, &one, sizeof one);
            return;
        }
    }
}

// The idle tasks counted by the kernel whose tick has come and that the CPU
// would reach now (the holder, if any, and the first ready task are worse;
// a ready task of the same priority goes first) count that tick. A task asked
// to suspend or deleted counts no more.
void count_idle_locked() {
    Kernel &k = kernel();
    bool left = false;
    for (IdleCount &c : k.idle_counts) {
        if (!c.due) continue;
        const int p = cpu_priority(c.task);
        const bool reached = (k.running == nullptr || cpu_priority(k.running) > p) &&
                             (k.ready.empty() || cpu_priority(k.ready.front()) > p);
        if (!reached || c.task->suspend_request || c.task->killed) {
            left = true;
            continue;
        }
        c.due = false;
        *c.counter = *c.counter + 1;
    }
    k.idle_due = left;
}

// Gives the idle CPU to the first ready task; with `later`, its wake-up is
// left to the caller, to be done after the kernel mutex is released. Parked
// descriptor waits whose data have come are made ready first, unless the
// caller has just looked at them (`look` false).
void dispatch_locked(Handoff *later = nullptr, bool look = true) {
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
bool request_stop_locked(Task *r);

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
void make_ready_locked(Task *t, bool preempted = false) {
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
void leave_cpu_locked(Task *self, CpuState next, Handoff *later = nullptr, bool look = true) {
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

// The running caller lets the ready tasks of its own priority run first (a
// sleep of 0; a descriptor wait whose data are there already). `looked`: the
// caller has just looked at the parked descriptor waits.
void yield_locked(std::unique_lock<std::mutex> &lk, Task *self, bool looked = false) {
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

// ---- Stopping the running task -------------------------------------------------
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

void take_pending_stop() {
    while (t_cpu.pending.load() && t_cpu.held.load() == 0 && t_cpu.in_kernel.load() == 0) {
        t_cpu.in_kernel.fetch_add(1);
        {
            std::unique_lock<std::mutex> lk(kernel().mu);
            t_cpu.pending.store(false);
            if (t_self) preempt_locked(lk, t_self.get());
        }
        t_cpu.in_kernel.fetch_sub(1);
    }
}

// The executable segments of the host's run-time libraries, where a thread may
// hold a lock of the library (the allocator's, a stream's, the loader's) that
// another task can need: the signal does not stop a thread there. Published
// once built and then never changed or freed, since handlers read it.
struct CodeRange {
    std::uintptr_t low;
    std::uintptr_t high;
};

struct RuntimeCode {
    unsigned long long adds = 0;
    unsigned long long subs = 0;
    // The allocator lies outside those libraries (a sanitizer run-time linked
    // into the program): no code is known to be free of its locks.
    bool allocator_elsewhere = false;
    std::vector<CodeRange> ranges;
};

std::atomic<const RuntimeCode *> g_runtime_code{nullptr};

bool runtime_library(const char *path) {
    static const char *const kNames[] = {
        "libc.so", "libc-", "libstdc++", "libgcc_s", "ld-linux", "ld64.so",
        "libpthread", "libdl.so", "libdl-", "librt.so", "librt-", "libasan", "libubsan", "libtsan", "liblsan",
        "libhwasan", "libgtest", "libgmock",
    };
    const char *slash = std::strrchr(path, '/');
    const char *base = slash ? slash + 1 : path;
    for (const char *name : kNames) {
        if (std::strncmp(base, name, std::strlen(name)) == 0) return true;
    }
    return false;
}

int collect_runtime_code(struct dl_phdr_info *info, size_t, void *data) {
    auto *code = static_cast<RuntimeCode *>(data);
    code->adds = info->dlpi_adds;
    code->subs = info->dlpi_subs;
    const char *name = info->dlpi_name ? info->dlpi_name : "";
    const bool runtime = name[0] != '\0' && runtime_library(name);
    const auto allocator = reinterpret_cast<std::uintptr_t>(&::malloc);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0) continue;
        const std::uintptr_t low = info->dlpi_addr + ph.p_vaddr;
        const std::uintptr_t high = low + ph.p_memsz;
        if (runtime) {
            code->ranges.push_back({low, high});
        } else if (allocator >= low && allocator < high) {
            code->allocator_elsewhere = true;
        }
    }
    return 0;
}

int loader_counts(struct dl_phdr_info *info, size_t, void *data) {
    auto *counts = static_cast<unsigned long long *>(data);
    counts[0] = info->dlpi_adds;
    counts[1] = info->dlpi_subs;
    return 1;
}

// Brings the table up to date with the loaded objects (a module loaded since).
void refresh_runtime_code() {
    static std::mutex *mu = new std::mutex;
    static auto *tables = new std::vector<std::unique_ptr<RuntimeCode>>;
    unsigned long long counts[2] = {0, 0};
    dl_iterate_phdr(&loader_counts, counts);
    std::lock_guard<std::mutex> lk(*mu);
    const RuntimeCode *now = g_runtime_code.load(std::memory_order_acquire);
    if (now != nullptr && now->adds == counts[0] && now->subs == counts[1]) return;
    auto code = std::make_unique<RuntimeCode>();
    dl_iterate_phdr(&collect_runtime_code, code.get());
    g_runtime_code.store(code.get(), std::memory_order_release);
    tables->push_back(std::move(code));
}

std::uintptr_t interrupted_at(const void *context) {
    const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;   // unknown: never stopped by the signal, only at platform calls
#endif
}

bool stoppable_at(const void *context) {
    const std::uintptr_t pc = interrupted_at(context);
    const RuntimeCode *code = g_runtime_code.load(std::memory_order_acquire);
    if (pc == 0 || code == nullptr || code->allocator_elsewhere) return false;
    for (const CodeRange &r : code->ranges) {
        if (pc >= r.low && pc < r.high) return false;
    }
    return true;
}

// The preemption signal: stops the thread where that is safe, else leaves the
// note. Only atomics and semaphores here.
void on_preemption_signal(int, siginfo_t *, void *context) {
    const int saved_errno = errno;
    CpuThread &c = t_cpu;
    c.received.fetch_add(1);
    if (c.task.load() && c.wanted.load()) {
        if (c.in_kernel.load() > 0 || c.held.load() > 0 || c.locked.load() || !stoppable_at(context)) {
            c.pending.store(true);
        } else {
            c.stop.store(kStopped);
            sem_post(&g_agent_wake);
            while (sem_wait(&c.go) != 0 && errno == EINTR) {
            }
            c.stop.store(kGoing);
        }
    }
    errno = saved_errno;
}

// One look of the agent; true while a stop is outstanding.
bool agent_step_locked() {
    Kernel &k = kernel();
    Task *r = k.running;
    const bool due = r != nullptr && preemption_due_locked(r);
    if (!due) g_stop_wanted.store(false);
    if (r == nullptr || r->cpu == nullptr) return false;
    CpuThread &c = *r->cpu;
    if (c.stop.load() == kStopped) {
        k.signalled = nullptr;
        c.wanted.store(false);
        if (due) {
            // Ahead of the ready tasks of its priority, as a task preempted at a call.
            r->stopped_in_handler = true;
            r->state = CpuState::Blocked;
            k.running = nullptr;
            make_ready_locked(r, true);
        } else {
            c.stop.store(kReleased);
            sem_post(&c.go);
        }
        return false;
    }
    if (!due) {
        k.signalled = nullptr;
        c.wanted.store(false);
        return false;
    }
    return request_stop_locked(r);
}

// Signals the running task `r`, which is due to be stopped, unless a signal is
// on its way or was declined too recently; true while the stop is outstanding.
bool request_stop_locked(Task *r) {
    Kernel &k = kernel();
    if (r->cpu == nullptr) return false;   // not started: it looks itself before it runs
    CpuThread &c = *r->cpu;
    const Clock::time_point now = Clock::now();
    if (k.signalled != r) {
        k.signalled = r;
        k.signals_sent = 0;
        k.in_flight = false;
        k.resend_at = now;
        k.resend_interval = kResend;
    }
    // One signal at a time: the next only after the handler has seen the last
    // (a thread that the host has not run meanwhile gets no pile of signals).
    if (k.in_flight && c.received.load() == k.received_before) {
        k.resend_at = std::max(k.resend_at, now + kResend);
        return true;
    }
    if (now >= k.resend_at || !k.in_flight) {
        c.wanted.store(true);
        k.in_flight = true;
        k.received_before = c.received.load();
        pthread_kill(r->thread, qxhost::preemption_signal());
        if (++k.signals_sent > kQuickResends) {
            k.resend_interval = std::min<Clock::duration>(k.resend_interval * 2, kLastResend);
        }
        k.resend_at = now + k.resend_interval;
    }
    return true;
}

void name_thread(const std::string &name);

void agent_main() {
    name_thread("qx-agent");
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    Kernel &k = kernel();
    bool outstanding = false;
    Clock::time_point resend_at{};
    for (;;) {
        if (outstanding) {
            const auto wait = std::max<Clock::duration>(resend_at - Clock::now(), Clock::duration::zero());
            struct timespec until;
            clock_gettime(CLOCK_MONOTONIC, &until);
            const long long ns = until.tv_nsec + std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            until.tv_sec += static_cast<time_t>(ns / 1000000000);
            until.tv_nsec = static_cast<long>(ns % 1000000000);
            while (sem_clockwait(&g_agent_wake, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
            }
        } else {
            while (sem_wait(&g_agent_wake) != 0 && errno == EINTR) {
            }
        }
        std::lock_guard<std::mutex> lk(k.mu);
        outstanding = agent_step_locked();
        resend_at = k.resend_at;
    }
}

// The watcher: polls the parked descriptor waits that need watching (see
// needs_watching_locked) and makes the tasks whose data came ready, as their
// own threads would have; a hand-over of the CPU that this makes due happens as
// for any other wake-up. It looks again at the parked waits after every poll,
// so a wait that no longer needs watching drops out at its next event.
void watcher_main() {
    name_thread("qx-watcher");
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    Kernel &k = kernel();
    struct Owner {
        Parked *p;
        unsigned long long seq;
        int index;
    };
    std::vector<struct pollfd> fds;
    std::vector<Owner> owners;
    std::vector<Parked *> hit;
    for (;;) {
        fds.clear();
        owners.clear();
        {
            std::lock_guard<std::mutex> lk(k.mu);
            k.watcher_kicked = false;
            struct pollfd wake;
            std::memset(&wake, 0, sizeof wake);
            wake.fd = k.watcher_fd;
            wake.events = POLLIN;
            fds.push_back(wake);
            for (Parked *p : k.parked) {
                // Those that a task polls in its own thread stay with it.
                if (p->by == kByWatcher) p->by = nullptr;
                if (p->by != nullptr || !needs_watching_locked(p)) continue;
                p->by = kByWatcher;
                for (int i = 0; i < p->count; ++i) {
                    struct pollfd one;
                    std::memset(&one, 0, sizeof one);
                    one.fd = p->fds[i].fd;
                    one.events = p->fds[i].events;
                    fds.push_back(one);
                    owners.push_back({p, p->seq, i});
                }
            }
        }
        int n;
        while ((n = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), -1)) < 0 && errno == EINTR) {
        }
        if (n < 0) {
            // Out of memory in the host: the waits' own time-outs still end them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (fds[0].revents != 0) {
            std::uint64_t count = 0;
            (void)!::read(k.watcher_fd, &count, sizeof count);
        }
        Handoff next;
        {
            std::lock_guard<std::mutex> lk(k.mu);
            hit.clear();
            for (std::size_t j = 1; j < fds.size(); ++j) {
                if (fds[j].revents == 0) continue;
                const Owner &o = owners[j - 1];
                // The wait may have ended meanwhile (its time-out, a hand-over).
                if (std::find(k.parked.begin(), k.parked.end(), o.p) == k.parked.end() || o.p->seq != o.seq) continue;
                o.p->fds[o.index].revents = fds[j].revents;
                if (std::find(hit.begin(), hit.end(), o.p) == hit.end()) hit.push_back(o.p);
            }
            for (Parked *p : hit) fire_locked(p);
            if (!hit.empty()) {
                dispatch_locked(&next);
                poke_agent_locked();
            }
        }
        next.wake();
    }
}

// ---- Real-time scheduling -------------------------------------------------------
// Set once, under the kernel mutex; read under it.
bool g_realtime = false;

void set_fifo(pthread_t thread, int priority) {
    struct sched_param sp;
    std::memset(&sp, 0, sizeof sp);
    sp.sched_priority = priority;
    (void)pthread_setschedparam(thread, SCHED_FIFO, &sp);
}

// A task thread that has started and not yet left the task table.
void apply_task_policy_locked(const Task *t) {
    if (g_realtime && t->created) set_fifo(t->thread, qxhost::realtime_task_priority(t->priority));
}

void apply_helper_policy_locked(pthread_t thread) {
    if (g_realtime) set_fifo(thread, qxhost::realtime_helper_priority());
}

void start_watcher_locked() {
    Kernel &k = kernel();
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) return;
    try {
        std::thread watcher(watcher_main);
        k.watcher_thread = watcher.native_handle();
        watcher.detach();
        k.watcher_started = true;
        apply_helper_policy_locked(k.watcher_thread);
        k.watcher_fd = fd;   // read by the watcher only once it has the kernel mutex
    } catch (const std::system_error &) {
        ::close(fd);
    }
}

// Installs the handler and starts the agent, once, with the first task. Without
// them (the host refused) tasks are preempted at platform calls only. Starts
// the watcher too; without it every descriptor wait polls in its own thread.
void start_preemption_locked() {
    Kernel &k = kernel();
    if (k.agent_started) return;
    k.agent_started = true;
    start_watcher_locked();
    if (sem_init(&g_agent_wake, 0, 0) != 0) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = &on_preemption_signal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    if (sigaction(qxhost::preemption_signal(), &sa, nullptr) != 0) return;
    try {
        std::thread agent(agent_main);
        k.agent_thread = agent.native_handle();
        agent.detach();
        k.agent_running = true;
        apply_helper_policy_locked(k.agent_thread);
    } catch (const std::system_error &) {
    }
}

void set_preemption_signal_blocked(bool blocked) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, qxhost::preemption_signal());
    pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &one, nullptr);
}

// ---- Current task ------------------------------------------------------------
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

// The host thread's name (what ps and perf show): the task's, cut to the host's limit.
void name_thread(const std::string &name) {
    (void)pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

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

bool sem_valid(SEM_ID s) { return s != nullptr && s->magic == kSemAlive; }

// Hands the sleep to the installed hook, if any; true when the hook took it.
bool hooked_sleep(char unit, int amount) {
    const KernelCall call;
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

// ---- Sleeping ------------------------------------------------------------------
void QXOS_SleepMillisec(int ms) {
    const KernelCall call;
    if (hooked_sleep('m', ms)) return;
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = self_locked();
    if (ms > 0) {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
        block_locked(lk, self, self->cv, [&] { return kill_pending(self); }, &deadline, true);
    } else {
        // A sleep of 0 lets the other ready tasks of the same priority run.
        yield_locked(lk, self);
    }
    safe_point_locked(lk, self);
}

void QXOS_SleepSeconds(int seconds) {
    const KernelCall call;
    if (hooked_sleep('s', seconds)) return;
    const long long total = static_cast<long long>(seconds) * 1000;
    for (long long left = total; left > 0; left -= INT_MAX) {
        QXOS_SleepMillisec(static_cast<int>(std::min<long long>(left, INT_MAX)));
    }
    if (total <= 0) QXOS_SleepMillisec(0);
}

}  // extern "C"

namespace qxhost {

int preemption_signal() { return SIGRTMIN + 3; }

void hold_cpu() { t_cpu.held.fetch_add(1); }

void release_cpu() {
    if (t_cpu.held.fetch_sub(1) != 1 || t_cpu.in_kernel.load() != 0 || !t_cpu.task.load()) return;
    if (g_stop_wanted.load()) t_cpu.pending.store(true);
    if (t_cpu.pending.load()) take_pending_stop();
}

int realtime_tick_priority() { return sched_get_priority_max(SCHED_FIFO); }

int realtime_helper_priority() { return realtime_tick_priority() - 1; }

int realtime_task_priority(int priority) {
    // Controller priorities 0 (best) to 255, spread in order over the range
    // from the host's lowest real-time priority to just below the helpers'.
    const int p = std::min(std::max(priority, 0), 255);
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    const int highest = realtime_helper_priority() - 1;
    return lowest + (255 - p) * (highest - lowest) / 255;
}

bool set_realtime(std::string &why) {
    const KernelCall call;
    // The host's right, tried on the caller's own thread and given back.
    int policy = 0;
    struct sched_param before;
    std::memset(&before, 0, sizeof before);
    pthread_getschedparam(pthread_self(), &policy, &before);
    struct sched_param sp;
    std::memset(&sp, 0, sizeof sp);
    sp.sched_priority = realtime_task_priority(255);
    const int rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
    if (rc != 0) {
        why = std::strerror(rc);
        return false;
    }
    pthread_setschedparam(pthread_self(), policy, &before);
    Kernel &k = kernel();
    std::unique_lock<std::mutex> lk(k.mu);
    g_realtime = true;
    if (k.agent_running) apply_helper_policy_locked(k.agent_thread);
    if (k.watcher_started) apply_helper_policy_locked(k.watcher_thread);
    for (auto &entry : k.tasks) apply_task_policy_locked(entry.second.get());
    return true;
}

bool realtime() {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    return g_realtime;
}

void preemption_point() {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
}

namespace {

// Polls the descriptors in the caller's thread until one has events or the
// deadline passes (none: without limit): poll's count, or -1 when it refuses.
int own_poll(struct pollfd *fds, int count, int timeout_ms, Clock::time_point deadline) {
    for (;;) {
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait_ms = static_cast<int>(std::max<long long>(left, 0));
        }
        const int n = ::poll(fds, static_cast<nfds_t>(count), wait_ms);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// A task's descriptor wait that leaves the CPU idle polls the parked waits
// nobody polls together with its own descriptors, in its own thread (the
// record's address marks the parked waits it polls).
struct IdlePoll {
    Task *task;
};

// Lets go of the parked waits the caller polled; the watcher takes those that
// need it (see needs_watching_locked) at the next watch_check_locked.
void release_parked_locked(const IdlePoll *me) {
    for (Parked *p : kernel().parked) {
        if (p->by == me) p->by = nullptr;
    }
}

// Takes the parked waits that nobody polls into the caller's poll.
void claim_parked_locked(const IdlePoll *me) {
    for (Parked *p : kernel().parked) {
        if (p->by == nullptr) p->by = me;
    }
}

// The descriptor wait of a created task that has just given the CPU up
// (`next`: the task it went to, to be woken once the kernel mutex is free), with
// the watcher running. While another task holds the CPU the wait parks; while
// the CPU is idle the caller polls its own descriptors and the parked waits
// that nobody polls, so that data for any of them wakes this one thread: its
// own data give it the CPU at once, another's make that task ready (and give it
// the idle CPU), after which the caller parks in its turn. Returns the number
// of the caller's descriptors with events (revents filled in), 0 at the
// deadline (never before it), -1 when poll refuses them; the caller may
// already be ready or hold the CPU.
int wait_beside_locked(std::unique_lock<std::mutex> &lk, const IdlePoll &me, struct pollfd *fds, int count,
                       int timeout_ms, Clock::time_point deadline, Handoff &next) {
    Kernel &k = kernel();
    Task *const self = me.task;
    struct Owner {
        Parked *p;
        unsigned long long seq;
        int index;
    };
    thread_local std::vector<struct pollfd> all;
    thread_local std::vector<Owner> owners;
    thread_local std::vector<Parked *> hit;
    for (;;) {
        if (k.running != nullptr) {
            release_parked_locked(&me);
            Parked rec{self, fds, count, k.next_seq++};
            for (int i = 0; i < count; ++i) fds[i].revents = 0;
            k.parked.push_back(&rec);
            watch_check_locked();
            lk.unlock();
            next.wake();
            lk.lock();
            if (timeout_ms < 0) {
                self->cv.wait(lk, [&] { return rec.fired; });
            } else {
                self->cv.wait_until(lk, deadline, [&] { return rec.fired; });
            }
            if (!rec.fired) k.parked.erase(std::find(k.parked.begin(), k.parked.end(), &rec));
            return rec.fired ? rec.ready : 0;
        }
        all.clear();
        owners.clear();
        for (int i = 0; i < count; ++i) {
            all.push_back(fds[i]);
            all.back().revents = 0;
        }
        claim_parked_locked(&me);
        for (Parked *p : k.parked) {
            if (p->by != &me) continue;
            for (int i = 0; i < p->count; ++i) {
                struct pollfd one;
                std::memset(&one, 0, sizeof one);
                one.fd = p->fds[i].fd;
                one.events = p->fds[i].events;
                all.push_back(one);
                owners.push_back({p, p->seq, i});
            }
        }
        lk.unlock();
        next.wake();
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait_ms = static_cast<int>(std::max<long long>(left, 0));
        }
        const int n = ::poll(all.data(), static_cast<nfds_t>(all.size()), wait_ms);
        const int poll_errno = errno;
        lk.lock();
        if (n < 0 && poll_errno != EINTR) {
            // Refused as a whole: the caller's own descriptors alone, the
            // others back to the watcher.
            release_parked_locked(&me);
            watch_check_locked();
            lk.unlock();
            const int own_n = own_poll(fds, count, timeout_ms, deadline);
            lk.lock();
            return own_n;
        }
        int own_n = 0;
        hit.clear();
        if (n <= 0) {
            for (int i = 0; i < count; ++i) fds[i].revents = 0;
        } else {
            for (int i = 0; i < count; ++i) {
                fds[i].revents = all[static_cast<std::size_t>(i)].revents;
                own_n += fds[i].revents != 0 ? 1 : 0;
            }
            for (std::size_t j = 0; j < owners.size(); ++j) {
                const short events = all[static_cast<std::size_t>(count) + j].revents;
                if (events == 0) continue;
                const Owner &o = owners[j];
                // The wait may have ended meanwhile (its time-out, a hand-over's look).
                if (std::find(k.parked.begin(), k.parked.end(), o.p) == k.parked.end() || o.p->seq != o.seq) continue;
                o.p->fds[o.index].revents = events;
                if (std::find(hit.begin(), hit.end(), o.p) == hit.end()) hit.push_back(o.p);
            }
        }
        const bool timed_out = own_n == 0 && timeout_ms >= 0 && Clock::now() >= deadline;
        if (own_n > 0 || timed_out) {
            // The wait ends. Among equals the caller goes first: it is awake.
            release_parked_locked(&me);
            if (self->state == CpuState::Blocked) enqueue_ready_locked(self, false);
            for (Parked *p : hit) fire_locked(p);
            dispatch_locked(&next, false);
            poke_agent_locked();
            if (next.task.get() == self) next.task.reset();
            if (next.task) {
                lk.unlock();
                next.wake();
                lk.lock();
            }
            return own_n;
        }
        for (Parked *p : hit) fire_locked(p);
        if (!hit.empty()) {
            dispatch_locked(&next, false);
            poke_agent_locked();
        }
    }
}

// Polls the descriptors without the CPU for at most timeout_ms (-1 without
// limit): poll's count of ready descriptors, or -1. A signal cuts the poll
// short; the wait goes on for the time that is left. A task whose CPU goes to
// another task parks its wait (see Parked); one that leaves the CPU idle polls
// in its own thread, together with the parked waits nobody polls (see
// wait_beside_locked); a thread that holds no CPU polls its own descriptors.
int poll_without_cpu(struct pollfd *fds, int count, int timeout_ms) {
    const KernelCall call;
    Kernel &k = kernel();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    std::unique_lock<std::mutex> lk(k.mu);
    Task *self = enter_locked(lk);
    const bool held = k.running == self;
    int n = 0;
    bool looked = false;
    if (held && (timeout_ms == 0 || !k.ready.empty() || !k.parked.empty())) {
        // Another task may get the CPU: not for data that are there already
        // (or a descriptor in error), beyond letting its equals go first. One
        // poll looks at the parked waits as well.
        n = look_locked(fds, count);
        looked = true;
        if (n != 0 || timeout_ms == 0) {
            yield_locked(lk, self, true);
            safe_point_locked(lk, self);
            return n;
        }
    }
    Handoff next;
    if (held && self->created && k.watcher_fd >= 0) {
        // Parked waits that nobody polls are taken before the CPU goes idle,
        // so that the hand-over does not call the watcher for them.
        const IdlePoll me{self};
        if (k.ready.empty()) claim_parked_locked(&me);
        leave_cpu_locked(self, CpuState::Blocked, &next, !looked);
        n = wait_beside_locked(lk, me, fds, count, timeout_ms, deadline, next);
        retake_cpu_locked(lk, self);
        safe_point_locked(lk, self);
        return n;
    }
    if (held) leave_cpu_locked(self, CpuState::Blocked, &next, !looked);
    lk.unlock();
    next.wake();
    n = own_poll(fds, count, timeout_ms, deadline);
    lk.lock();
    if (held) retake_cpu_locked(lk, self);
    safe_point_locked(lk, self);
    return n;
}

// Bytes that can be read from the descriptor now; -1 when it cannot tell.
int bytes_readable(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// A stream socket reports itself readable only once `bytes` bytes wait (or
// its peer has closed); other descriptors ignore the setting (false: not kept).
bool set_low_water(int fd, int bytes) {
    const int value = bytes > 1 ? bytes : 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &value, sizeof value) == 0;
}

}  // namespace

int wait_fd(int fd, bool for_writing, int timeout_ms) {
    struct pollfd p;
    std::memset(&p, 0, sizeof p);
    p.fd = fd;
    p.events = for_writing ? POLLOUT : POLLIN;
    const int n = poll_without_cpu(&p, 1, timeout_ms);
    if (n < 0) return -1;
    if (n == 0) return 0;
    return (p.revents & (POLLERR | POLLNVAL)) != 0 && (p.revents & (POLLIN | POLLOUT)) == 0 ? -1 : 1;
}

int wait_fds(struct pollfd *fds, int count, int timeout_ms) {
    if (fds == nullptr || count <= 0) {
        if (timeout_ms > 0) QXOS_SleepMillisec(timeout_ms);
        return 0;
    }
    for (int i = 0; i < count; ++i) fds[i].revents = 0;
    return poll_without_cpu(fds, count, timeout_ms);
}

int wait_input(const InputWait *waits, int count, int timeout_ms) {
    if (timeout_ms < 0) timeout_ms = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    constexpr int kMost = 64;
    struct pollfd live[kMost];
    int wanted[kMost];
    bool lowered[kMost];
    int n_live = 0;
    for (int i = 0; i < count && n_live < kMost; ++i) {
        if (waits[i].fd < 0) continue;
        std::memset(&live[n_live], 0, sizeof live[n_live]);
        live[n_live].fd = waits[i].fd;
        live[n_live].events = POLLIN | POLLRDHUP;
        wanted[n_live] = waits[i].bytes > 1 ? waits[i].bytes : 1;
        lowered[n_live] = false;
        ++n_live;
    }
    int ready = 0;
    // A socket that wakes the wait with part of what it waits for gets a
    // low-water mark of the whole and is waited for again: the mark costs two
    // system calls, so only a socket whose frame comes in pieces pays them.
    // A descriptor that wakes the wait without the bytes it waits for
    // otherwise (a peer that closed, an error, a descriptor that keeps no
    // low-water mark, one that woke the wait with its mark set) leaves the
    // wait; the others are waited for until the time is up.
    while (n_live > 0 && ready == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        const int n = poll_without_cpu(live, n_live, static_cast<int>(left));
        if (n == 0) break;
        int kept = 0;
        for (int i = 0; i < n_live; ++i) {
            bool keep = n > 0 && live[i].revents == 0;
            if (!keep) {
                const int bytes = n > 0 ? bytes_readable(live[i].fd) : -1;
                constexpr short kEnds = POLLERR | POLLHUP | POLLNVAL | POLLRDHUP;
                if (bytes >= wanted[i])
                    ++ready;
                else if (bytes >= 0 && wanted[i] > 1 && !lowered[i] && (live[i].revents & kEnds) == 0 &&
                         set_low_water(live[i].fd, wanted[i]))
                    keep = lowered[i] = true;
                if (!keep && lowered[i]) set_low_water(live[i].fd, 1);
            }
            if (!keep) continue;
            live[kept] = live[i];
            live[kept].revents = 0;
            wanted[kept] = wanted[i];
            lowered[kept++] = lowered[i];
        }
        n_live = kept;
    }
    for (int i = 0; i < n_live; ++i)
        if (lowered[i]) set_low_water(live[i].fd, 1);
    if (ready > 0) return ready;
    // Nothing came: the wait lasts its whole time, as the sleep of a poll would.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left > 0) QXOS_SleepMillisec(static_cast<int>(left));
    return 0;
}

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

void set_sleep_hook(SleepHook hook, void *context) {
    const KernelCall call;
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

void base_tick() {
    Kernel &k = kernel();
    std::lock_guard<std::mutex> lk(k.mu);
    k.last_base_tick = Clock::now();
    for (IdleCount &c : k.idle_counts) c.due = true;
    k.idle_due = !k.idle_counts.empty();
    if (k.idle_due) count_idle_locked();
}

void count_idle(int *counter, int sleep_ms) {
    const KernelCall call;
    Kernel &k = kernel();
    // Without a tick for this long the task counts by its own sleeps again.
    constexpr auto kTicksGone = std::chrono::seconds(1);
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(k.mu);
            Task *self = self_locked();
            if (Clock::now() - k.last_base_tick < kTicksGone) {
                k.idle_counts.push_back(IdleCount{self, counter, false});
                // Wakes once per kTicksGone to see that the ticks still come.
                do {
                    const Clock::time_point deadline = Clock::now() + kTicksGone;
                    block_locked(lk, self, self->cv, [&] { return kill_pending(self); }, &deadline, true);
                } while (!kill_pending(self) && !self->suspend_request &&
                         Clock::now() - k.last_base_tick < kTicksGone);
                k.idle_counts.erase(std::find_if(k.idle_counts.begin(), k.idle_counts.end(),
                                                 [&](const IdleCount &c) { return c.task == self; }));
                safe_point_locked(lk, self);
                continue;
            }
        }
        *counter = *counter + 1;
        QXOS_SleepMillisec(sleep_ms);
    }
}

bool task_waits_for_release(QXOS_PROCESSID id) {
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    auto t = find_task_locked(id);
    return t && t->created && (!t->resumed || t->parked);
}

}  // namespace qxhost
