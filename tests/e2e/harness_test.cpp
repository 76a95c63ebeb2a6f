// The child-process runner of the end-to-end tests when two threads run programs at
// once, as the two-process tests do: a program must hold only its own pipes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "harness.h"

namespace {

// The descriptors that a shell started by run_program holds, one number a line.
std::string shell_descriptors(const work_dir& d) {
    const run_result r = run_program("/bin/sh", {"-c", "ls /proc/$$/fd"}, "", d);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return r.output;
}

TEST(Harness, AProgramStartedWhileAnotherRunsHoldsNoneOfItsPipes) {
    work_dir d;
    const std::string alone = shell_descriptors(d);

    // A second program runs meanwhile: its output pipe stays open in this process
    // until it ends. It says when it has started, then runs for a while.
    run_result other;
    std::thread runner([&] { other = run_program("/bin/sh", {"-c", "echo > started; sleep 2"}, "", d); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!d.exists("started") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool started = d.exists("started");
    const std::string meanwhile = shell_descriptors(d);
    runner.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(other.exit_code, 0) << other.output;

    // The same descriptors as alone. A pipe end of the other run held here (its read
    // end is open in this process all the while, its write end for a moment after
    // each start) would keep a reader waiting for the end of the wrong program.
    EXPECT_EQ(meanwhile, alone);
}

}  // namespace
