// Descriptor waits of the host stand-in kernel: a task that waits for a device
// or a socket gives the CPU up and parks its wait; a hand-over of the CPU looks
// at the parked waits first; the watcher, a host thread of this layer, polls
// those that no hand-over would look at in time; a wait that leaves the CPU
// idle polls in its own thread. Also wait_fd, wait_fds and wait_input, which
// the drivers wait in. The model is described in kernel_internal.h.
//
// How it meets the other pieces: the parked waits are in the kernel record,
// under the kernel mutex. A parked wait is fired (its task made ready,
// kernel_cpu.cpp) by look_locked at a hand-over, by the watcher, or by a wait
// that polls for the idle CPU. The dispatcher calls watch_check_locked after
// every hand-over, which wakes the watcher through its eventfd when a parked
// wait needs it. The only polls under the kernel mutex are the looks, which
// do not wait.

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "host_wait.h"
#include "kernel_internal.h"

namespace qxkernel {

namespace {

// The mark of the parked waits in the watcher's present poll.
const char kByWatcherMark = 0;
const void *const kByWatcher = &kByWatcherMark;

// A descriptor of a parked wait in a poll that another thread makes for it: the
// wait, its round (seq) when it was added, and the descriptor's place in it.
struct ParkedFd {
    Parked *p;
    unsigned long long seq;
    int index;
};

// Adds the descriptors of parked wait p (events only) to a poll's list.
void add_parked_fds(Parked *p, std::vector<struct pollfd> &fds, std::vector<ParkedFd> &owners) {
    for (int i = 0; i < p->count; ++i) {
        struct pollfd one;
        std::memset(&one, 0, sizeof one);
        one.fd = p->fds[i].fd;
        one.events = p->fds[i].events;
        fds.push_back(one);
        owners.push_back({p, p->seq, i});
    }
}

}  // namespace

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
int look_locked(struct pollfd *own, int own_count) {
    Kernel &k = kernel();
    if (k.parked.empty()) {
        if (own_count == 0) return 0;
        return qxhost::poll_for(own, static_cast<nfds_t>(own_count), 0);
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
    const int n = qxhost::poll_for(all.data(), static_cast<nfds_t>(all.size()), 0);
    if (n < 0 && own_count > 0) {
        // Refused as a whole: the caller's own descriptors alone.
        return qxhost::poll_for(own, static_cast<nfds_t>(own_count), 0);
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

namespace {

// The watcher must look at a parked wait while the CPU is idle, or while the
// waiting task is better than the running one (its data must take the CPU at
// once); otherwise the next hand-over of the CPU looks at it.
bool needs_watching_locked(const Parked *p) {
    const Task *r = kernel().running;
    return r == nullptr || cpu_priority(p->task) < cpu_priority(r);
}

}  // namespace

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

namespace {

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
    std::vector<struct pollfd> fds;
    std::vector<ParkedFd> owners;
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
                add_parked_fds(p, fds, owners);
            }
        }
        const int n = qxhost::poll_for(fds.data(), static_cast<nfds_t>(fds.size()), -1);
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
                const ParkedFd &o = owners[j - 1];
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

}  // namespace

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

}  // namespace qxkernel

using namespace qxkernel;

namespace qxhost {

namespace {

// Polls the descriptors in the caller's thread until one has events or the
// deadline passes (none, timeout_ms < 0: without limit), on through signals:
// poll's count, or -1 when it refuses.
int own_poll(struct pollfd *fds, int count, int timeout_ms, Clock::time_point deadline) {
    const auto n = static_cast<nfds_t>(count);
    return timeout_ms < 0 ? poll_for(fds, n, -1) : poll_until(fds, n, deadline);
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
    thread_local std::vector<struct pollfd> all;
    thread_local std::vector<ParkedFd> owners;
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
            add_parked_fds(p, all, owners);
        }
        lk.unlock();
        next.wake();
        const int n = own_poll(all.data(), static_cast<int>(all.size()), timeout_ms, deadline);
        lk.lock();
        if (n < 0) {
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
                const ParkedFd &o = owners[j];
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

}  // namespace qxhost
