// The controller side of the network benchmark (tools/bench/net_bench.cpp): what
// both of its server programs share. A task of rate-group priority that sleeps
// 5 ms per pass counts the passes that came more than a period late, and the
// program answers the benchmark's commands, one a line on standard input:
//   slips        -> "slips <late> <passes> <worst us>" since the last "slips"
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

inline Slips g_slips;

inline void *rate_group(void *) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (g_slips.run) {
        QXOS_SleepMillisec(5);
        const auto now = Clock::now();
        const long us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;
        ++g_slips.passes;
        if (us > 10000) ++g_slips.late;
        if (us > g_slips.worst_us) g_slips.worst_us = us;
    }
    return nullptr;
}

inline void start_rate_group() {
    const QXOS_PROCESSID rg =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&rate_group), 8192, 30, "tBenchRG", nullptr);
    QXOS_ResumeProcess(rg);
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
            const long late = g_slips.late.exchange(0), passes = g_slips.passes.exchange(0),
                       worst = g_slips.worst_us.exchange(0);
            std::printf("slips %ld %ld %ld\n", late, passes, worst);
        } else if (!extra(command)) {
            std::printf("error unknown command\n");
        }
        std::fflush(stdout);
    }
}

}  // namespace net_bench_side
