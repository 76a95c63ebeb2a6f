// Host calls that wait, made so that a signal does not end them. A signal whose
// handler runs while a thread waits in the host (the kernel's preemption signal;
// a timer signal of the program that links the library, installed without
// SA_RESTART) cuts the call short with EINTR; through these helpers the wait goes
// on, a timed one for the time that is left of a deadline taken once on the
// monotonic clock, so that signals neither end a wait nor make it longer. The
// kernel, the host threads of the simulated hardware and the tests' and fuzz
// targets' own peers wait through them. (A task waits for a device or a socket
// through wait_fd, wait_fds or wait_input of vxhost.h, which wait here.)
#pragma once

#include <poll.h>
#include <semaphore.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace qxhost {

// The clock of every deadline here: CLOCK_MONOTONIC.
using WaitClock = std::chrono::steady_clock;

// Makes a call that does not wait for a time (recv, recvfrom, read, send, sendto,
// write, accept, sem_wait) again while a signal cuts it short before it did
// anything: what the call returns otherwise, errno as it left it.
template <typename Call>
auto restarting(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

// poll() until one of the descriptors has events or `timeout_ms` has passed
// (-1: without limit; 0: one look): the number of descriptors with events, 0 when
// the time is up, -1 (errno set) when poll refuses the descriptors.
int poll_for(struct pollfd *fds, nfds_t count, int timeout_ms);
// The same up to a deadline (one already passed: one look).
int poll_until(struct pollfd *fds, nfds_t count, WaitClock::time_point deadline);

// Sleeps until the deadline.
void sleep_until(WaitClock::time_point deadline);

// Takes the semaphore, waiting up to the deadline: 0 taken, -1 with errno
// ETIMEDOUT when the time is up (or the error of an invalid semaphore).
int sem_wait_until(sem_t *sem, WaitClock::time_point deadline);

// connect() that a signal does not leave half done: a connection that a signal
// interrupts goes on being made (the host goes on with it), and its outcome is
// waited for until `timeout_ms` have passed since the call (-1: as long as the
// host tries). 0 connected; -1 with errno: the reason of a refused or failed
// connection, ETIMEDOUT when the time is up, EINPROGRESS as connect gives it on
// a non-blocking socket.
int connect_for(int fd, const struct sockaddr *to, socklen_t length, int timeout_ms);

}  // namespace qxhost
