// Sleeping in the host stand-in kernel, the tests' sleep hook, and the idle
// tasks that the kernel counts for at the base ticks. The model is described
// in kernel_internal.h.
//
// How it meets the other pieces: a sleep blocks without the CPU on the task's
// own condition variable until its deadline or its deletion (block_locked,
// kernel_cpu.cpp); a sleep of 0 lets the ready tasks of its priority go first.
// The base tick (the host's tick source) marks every counted idle task due,
// and every hand-over of the CPU (dispatch_locked) counts those it reaches.

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>

#include "kernel_internal.h"

namespace qxkernel {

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

namespace {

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

}  // namespace

}  // namespace qxkernel

using namespace qxkernel;

extern "C" {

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

void set_sleep_hook(SleepHook hook, void *context) {
    const KernelCall call;
    std::unique_lock<std::mutex> lk(kernel().mu);
    enter_locked(lk);
    kernel().sleep_hook = hook;
    kernel().sleep_context = context;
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

}  // namespace qxhost
