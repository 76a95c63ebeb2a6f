// Runs of the host controller that end when the application has done something
// rather than after a time: a busy host delays and misses ticks, so what the
// application does within a given time varies with the host's load.
#pragma once

#include <signal.h>

#include <chrono>
#include <thread>

#include "app_run.h"

// Waits until `done()` holds, at most `ms` and no longer than the run, looking
// every 20 ms; then stops the run with SIGTERM. True when `done()` held.
template <typename Done>
bool run_until(controller_run& run, Done done, int ms = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool held = done();
    while (!held && !run.wait(0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        held = done();
    }
    run.stop(SIGTERM);
    return held;
}
