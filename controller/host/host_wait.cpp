// Host calls that wait, going on after a signal (see host_wait.h).

#include "host_wait.h"

#include <semaphore.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace qxhost {

namespace {

struct timespec monotonic_timespec(WaitClock::time_point at) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    struct timespec t;
    t.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.tv_nsec = static_cast<long>(ns % 1000000000);
    return t;
}

}  // namespace

int poll_until(struct pollfd *fds, nfds_t count, WaitClock::time_point deadline) {
    for (;;) {
        // Whole milliseconds, rounded up: the wait never ends before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - WaitClock::now()).count();
        // A deadline already passed gives a negative remainder, which poll would take as a wait
        // without limit; clamped to 0 it becomes one look. The upper bound keeps the value within
        // poll's int.
        const int n = ::poll(fds, count, static_cast<int>(std::clamp<long long>(left, 0, 1000000000)));
        if (n >= 0 || errno != EINTR) return n;
    }
}

int poll_for(struct pollfd *fds, nfds_t count, int timeout_ms) {
    if (timeout_ms >= 0) return poll_until(fds, count, WaitClock::now() + std::chrono::milliseconds(timeout_ms));
    return restarting([&] { return ::poll(fds, count, -1); });
}

void sleep_until(WaitClock::time_point deadline) {
    const struct timespec at = monotonic_timespec(deadline);
    // clock_nanosleep returns its error instead of setting errno, so restarting() cannot serve
    // here. The time is absolute, so going round again adds nothing to the sleep.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

int sem_wait_until(sem_t *sem, WaitClock::time_point deadline) {
    const struct timespec at = monotonic_timespec(deadline);
    return restarting([&] { return ::sem_clockwait(sem, CLOCK_MONOTONIC, &at); });
}

int connect_for(int fd, const struct sockaddr *to, socklen_t length, int timeout_ms) {
    // Taken before connect, so that time spent inside the interrupted call counts against the
    // limit.
    const WaitClock::time_point deadline = WaitClock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    if (::connect(fd, to, length) == 0) return 0;
    // An interrupted connect is not called again, since the attempt is still under way and a
    // second call would fail with EALREADY; the code below waits for its outcome instead.
    if (errno != EINTR) return -1;
    // Made on without the caller: done (or failed) once the socket can be written.
    struct pollfd p = {fd, POLLOUT, 0};
    const int n = timeout_ms < 0 ? poll_for(&p, 1, -1) : poll_until(&p, 1, deadline);
    if (n < 0) return -1;
    if (n == 0) {
        errno = ETIMEDOUT;
        return -1;
    }
    // A writable socket only means that the attempt has ended. SO_ERROR tells how: 0 when
    // connected, otherwise the reason, which is passed on through errno.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return -1;
    if (error != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

}  // namespace qxhost
