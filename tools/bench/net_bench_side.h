// The controller side of the network benchmark (tools/bench/net_bench.cpp): what
// both of its server programs share. A task of rate-group priority and one of
// the lowest (a free-running task's) each sleep 5 ms per pass and count the
// passes that came more than a period late, and the program answers the
// benchmark's commands, one a line on standard input:
//   slips        -> "slips <late> <passes> <worst us> <late> <passes> <worst us>"
//                   of the rate-group task, then of the low-priority task, since
//                   the last "slips"
//   quit         -> ends the program
// A program adds its own commands through `extra`.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "qxos.h"
#include "vxhost.h"

namespace net_bench_side {

struct Slips {
    std::atomic<bool> run{true};
    std::atomic<long> passes{0}, late{0}, worst_us{0};
};

inline Slips g_slips, g_low_slips;

inline void *paced_task(void *arg) {
    Slips &s = *static_cast<Slips *>(arg);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (s.run) {
        QXOS_SleepMillisec(5);
        const auto now = Clock::now();
        const long us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;
        ++s.passes;
        if (us > 10000) ++s.late;
        if (us > s.worst_us) s.worst_us = us;
    }
    return nullptr;
}

inline void start_paced_tasks() {
    const QXOS_PROCESSID rg =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&paced_task), 8192, 30, "tBenchRG", &g_slips);
    QXOS_ResumeProcess(rg);
    const QXOS_PROCESSID low =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&paced_task), 8192, 250, "tBenchLow", &g_low_slips);
    QXOS_ResumeProcess(low);
}

inline void discard(const char *, std::size_t, void *) {}

// Answers the commands until "quit" or the end of the input.
inline void serve_commands(const std::function<bool(const std::string &)> &extra) {
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::string command(line);
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.pop_back();
        if (command == "quit") break;
        if (command == "slips") {
            for (Slips *s : {&g_slips, &g_low_slips}) {
                const long late = s->late.exchange(0), passes = s->passes.exchange(0), worst = s->worst_us.exchange(0);
                std::printf("%s%ld %ld %ld", s == &g_slips ? "slips " : " ", late, passes, worst);
            }
            std::printf("\n");
        } else if (!extra(command)) {
            std::printf("error unknown command\n");
        }
        std::fflush(stdout);
    }
}

}  // namespace net_bench_side
