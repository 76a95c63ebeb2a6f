// Signals for the tests of waits that a signal must not end: SIGALRM with a handler
// that does nothing, installed without SA_RESTART (as a timer of a program that links
// the controller library may have it, libFuzzer's -timeout among them), so that every
// wait it finds a thread in is cut short; the threads of this process by name; and
// bursts of signals to one of them.
#ifndef TESTS_COMMON_SIGNAL_BURST_H
#define TESTS_COMMON_SIGNAL_BURST_H

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// The host's ids of the threads of this process that have the name (cut, as the
// host keeps it, at 15 characters).
inline std::vector<pid_t> threads_named(const std::string& name) {
    std::vector<pid_t> out;
    DIR* d = ::opendir("/proc/self/task");
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string seen;
        if (std::getline(comm, seen) && seen == name.substr(0, 15)) out.push_back(static_cast<pid_t>(std::stol(e->d_name)));
    }
    ::closedir(d);
    return out;
}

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
