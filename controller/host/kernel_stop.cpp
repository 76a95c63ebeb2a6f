// Stopping the running task, and real-time scheduling, in the host stand-in
// kernel: the preemption signal and its handler, the table of the host's
// run-time libraries where the handler does not stop a thread, the agent that
// sends the signal and sees the stop through, the host mutexes that keep the
// CPU with their holder, and the real-time policy of the task threads, of this
// layer's own and of the host threads that stand for a device's receive
// interrupt (below every rate group). The model is described in kernel_internal.h.
//
// How it meets the other pieces: the kernel (kernel_cpu.cpp) posts g_agent_wake
// when a better task became ready while another thread holds the CPU. The
// agent takes the kernel mutex and signals the running task's thread. The
// handler holds no lock and reads only its thread's words (t_cpu, defined here
// so that it reads them directly): it leaves a note (pending) that the thread
// takes at the end of its kernel call (KernelCall) or at the release of its
// last host mutex, or it stops: it posts g_agent_wake and waits on the
// thread's semaphore, which the dispatcher posts when the task is chosen
// again. The agent and the watcher (kernel_fdwait.cpp) block every signal.

#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <ucontext.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Conf.h"
#include "host_wait.h"
#include "kernel_internal.h"

namespace qxkernel {

constinit thread_local CpuThread t_cpu;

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

namespace {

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

}  // namespace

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

namespace {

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
            (void)qxhost::restarting([&] { return sem_wait(&c.go); });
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

}  // namespace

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

namespace {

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
            (void)qxhost::sem_wait_until(&g_agent_wake, resend_at);
        } else {
            (void)qxhost::restarting([] { return sem_wait(&g_agent_wake); });
        }
        std::lock_guard<std::mutex> lk(k.mu);
        outstanding = agent_step_locked();
        resend_at = k.resend_at;
    }
}

}  // namespace

// ---- Real-time scheduling -------------------------------------------------------
// Set once, under the kernel mutex; read under it.
bool g_realtime = false;

namespace {

void set_fifo(pthread_t thread, int priority) {
    struct sched_param sp;
    std::memset(&sp, 0, sizeof sp);
    sp.sched_priority = priority;
    (void)pthread_setschedparam(thread, SCHED_FIFO, &sp);
}

}  // namespace

// A task thread that has started and not yet left the task table.
void apply_task_policy_locked(const Task *t) {
    if (g_realtime && t->created) set_fifo(t->thread, qxhost::realtime_task_priority(t->priority));
}

void apply_helper_policy_locked(pthread_t thread) {
    if (g_realtime) set_fifo(thread, qxhost::realtime_helper_priority());
}

// A device's thread: under real-time scheduling SCHED_FIFO below every rate
// group, not what it took from the thread that started it (a task's priority,
// perhaps above them all); otherwise the normal policy, also when a thread under
// SCHED_FIFO (the tick's) started it.
void apply_device_policy_locked(pthread_t thread) {
    if (g_realtime) {
        set_fifo(thread, qxhost::realtime_device_priority());
        return;
    }
    struct sched_param sp;
    std::memset(&sp, 0, sizeof sp);
    (void)pthread_setschedparam(thread, SCHED_OTHER, &sp);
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

}  // namespace qxkernel

using namespace qxkernel;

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

int realtime_device_priority() {
    // The generated program's rate groups are the tasks of controller priorities
    // NPROC+1 to NPROC+7 on the CPU_RZ5200 family and NPROC-7 to NPROC-1 on the
    // others (sysfiles/Conf.h), one a group: the worst of them is NPROC+7. One
    // below its host priority, which worse tasks may share, since the mapping
    // puts two or three controller priorities on each host one.
    constexpr int kWorstRateGroup = NPROC + 7;
    return std::max(realtime_task_priority(kWorstRateGroup) - 1, sched_get_priority_min(SCHED_FIFO));
}

void device_thread_started() {
    const KernelCall call;
    Kernel &k = kernel();
    std::lock_guard<std::mutex> lk(k.mu);
    k.device_threads.push_back(pthread_self());
    apply_device_policy_locked(pthread_self());
}

void device_thread_ending() {
    const KernelCall call;
    Kernel &k = kernel();
    std::lock_guard<std::mutex> lk(k.mu);
    auto &threads = k.device_threads;
    const pthread_t self = pthread_self();
    threads.erase(std::remove_if(threads.begin(), threads.end(), [&](pthread_t t) { return pthread_equal(t, self); }),
                  threads.end());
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
    for (pthread_t thread : k.device_threads) apply_device_policy_locked(thread);
    return true;
}

bool realtime() {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    return g_realtime;
}

}  // namespace qxhost
