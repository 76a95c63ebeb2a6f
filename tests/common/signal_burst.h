// Signals for the tests of waits that a signal must not end: SIGALRM with a handler
// that does nothing, installed without SA_RESTART (as a timer of a program that links
// the controller library may have it, libFuzzer's -timeout among them), so that every
// wait it finds a thread in is cut short; and bursts of signals to a thread (found
// by name with threads_named.h).
#ifndef TESTS_COMMON_SIGNAL_BURST_H
#define TESTS_COMMON_SIGNAL_BURST_H

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "threads_named.h"

namespace testing_signals {

// While it lives, SIGALRM runs a handler that does nothing, without SA_RESTART.
class AlarmCutsWaits {
public:
    AlarmCutsWaits() {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = &nothing;
        sa.sa_flags = 0;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGALRM, &sa, &before_);
    }
    ~AlarmCutsWaits() { ::sigaction(SIGALRM, &before_, nullptr); }
    AlarmCutsWaits(const AlarmCutsWaits&) = delete;
    AlarmCutsWaits& operator=(const AlarmCutsWaits&) = delete;

private:
    static void nothing(int) {}
    struct sigaction before_;
};

// Sends the thread round after round of the signals, one after the other, `gap`
// between rounds, until `done` holds or `rounds` rounds are sent: the number of
// signals the host took (a thread that has ended takes none).
template <typename Done>
int burst_until(pid_t thread, const std::vector<int>& signals, int rounds, std::chrono::microseconds gap, Done done) {
    int sent = 0;
    for (int i = 0; i < rounds && !done(); ++i) {
        for (int sig : signals) sent += ::syscall(SYS_tgkill, ::getpid(), thread, sig) == 0 ? 1 : 0;
        std::this_thread::sleep_for(gap);
    }
    return sent;
}

// `rounds` rounds of the signals.
inline int burst(pid_t thread, const std::vector<int>& signals, int rounds, std::chrono::microseconds gap) {
    return burst_until(thread, signals, rounds, gap, [] { return false; });
}

}  // namespace testing_signals

#endif
