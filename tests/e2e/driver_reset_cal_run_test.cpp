// A linear actuator channel of the serial digital driver board, run by the host
// controller against the simulated driver module while its reset and calibration
// inputs change: a reset makes the channel send its configuration again, and the
// calibration mode drives the demand from the calibration input and walks the
// accept and abort bits of the command message.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

constexpr int k_patience_ms = 20000;

TEST(DriverChannelRun, LongResetResendsTheConfigurationAndCalibrationDrivesTheDemand) {
    cdr_app app;
    sources in(app, "20");
    std::map<std::string, std::string> src;
    for (const char* n : {"RST", "CAL_ENBL", "CAL_ABORT"}) src[n] = in.add(n, "ZMINUS1_B");
    src["CAL_IN"] = in.add("CAL_IN", "ZMINUS1");
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("DIG_CHAN", "DRV.B1", 4, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"ADDR_", "ACT1"}}}}})
        .block("DIG_LACT", "ACT1", 5,
               {{"DVR_TYPE", "\"KINDOR_F2\""}, {"FAIL_STATE", "\"TO_MAX\""}, {"IN", "40.0"}, {"RST", src["RST"]},
                {"CAL_ENBL", src["CAL_ENBL"]}, {"CAL_ABORT", src["CAL_ABORT"]}, {"CAL_IN", src["CAL_IN"]},
                {"STOP_1_MIN", "10.0"}, {"STOP_1_MAX", "180.0"}, {"STOP_2_MIN", "20.0"}, {"STOP_2_MAX", "350.0"},
                {"FB_TOL_ALM", "2.0"}, {"FB_DLY_ALM", "100.0"}, {"FB_TOL_SD", "4.0"}, {"FB_DLY_SD", "2000.0"},
                {"DMD_TOL_AL", "3.0"}, {"DMD_DLY_AL", "50.0"}});
    work_dir dir;
    dir.write("APP.CDR", app.text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "", dir);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;

    // trace=2: every message the driver takes, so that a configuration sent again shows.
    dir.write("hardware.txt", "driver 15 drivers=1 trace=2\n");
    controller_run con(dir, {"--commands", "APP.out"},
                       {"QX_HARDWARE=" + dir.file("hardware.txt"), "QX_FILE_ROOT=" + dir.file("fs")});
    ASSERT_TRUE(con.await_output("host-controller: running", k_patience_ms)) << con.output();
    auto set = [&](const std::string& input, const std::string& value) {
        const std::string name = src.at(input);
        const std::string answer = con.command("set " + name + " " + value);
        EXPECT_EQ(answer.rfind("set " + name + "=", 0), 0u) << answer << "\n" << con.output();
    };
    // Waits until the module printed every text of `texts` after the output offset `from`.
    auto await_trace = [&](size_t from, const std::vector<std::string>& texts) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_patience_ms);
        auto all = [&] {
            const std::string out = con.output();
            for (const std::string& t : texts)
                if (out.find(t, from) == std::string::npos) return false;
            return true;
        };
        while (!all() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const std::string& t : texts)
            EXPECT_NE(con.output().find(t, from), std::string::npos) << t << "\n" << con.output().substr(from);
    };
    char demand[32];
    std::snprintf(demand, sizeof demand, "driver 1: demand 0x%04X", static_cast<int>(10492 + 419.37 * 40.0));
    // The configuration words the module routine sends after start-up (KINDOR_F2,
    // TO_MAX, the 20 ms frame); message 21 with direction RETRACT and bit 2.
    const std::vector<std::string> configuration = {"driver 1: message 1 = 0x03", "driver 1: message 113 = 0x04",
                                                    "driver 1: message 100 = 0x08", "driver 1: message 114 = 0x01"};
    std::vector<std::string> first = configuration;
    first.push_back("driver 1: message 21 = 0x05");
    first.push_back(demand);
    await_trace(0, first);

    // A reset: bit 3 of message 21, and the configuration words again at the end of
    // the channel's parameter cycle (they are no part of the cycle itself).
    size_t from = con.output().size();
    set("RST", "TRUE");
    std::vector<std::string> again = configuration;
    again.push_back("driver 1: message 21 = 0x0D");
    await_trace(from, again);
    from = con.output().size();
    set("RST", "FALSE");
    await_trace(from, {"driver 1: message 21 = 0x05"});

    // Calibration mode: bit 7, and the demand 32767 + 91 counts a unit of CAL_IN.
    from = con.output().size();
    set("CAL_IN", "10.0");
    set("CAL_ENBL", "TRUE");
    await_trace(from, {"driver 1: message 21 = 0x85", "driver 1: demand 0x838D"});
    // Beyond the word: 65535.
    from = con.output().size();
    set("CAL_IN", "400.0");
    await_trace(from, {"driver 1: demand 0xFFFF"});
    // Leaving the mode accepts the calibration for one cycle (bit 1), then the
    // channel is back to its demand.
    from = con.output().size();
    set("CAL_ENBL", "FALSE");
    await_trace(from, {"driver 1: message 21 = 0x87"});
    from = con.output().find("driver 1: message 21 = 0x87", from);
    await_trace(from, {"driver 1: message 21 = 0x05", demand});
    // An abort ends the mode without accepting: bit 4 while it is set, no bit 1.
    from = con.output().size();
    set("CAL_ENBL", "TRUE");
    await_trace(from, {"driver 1: message 21 = 0x85"});
    from = con.output().size();
    set("CAL_ABORT", "TRUE");
    await_trace(from, {"driver 1: message 21 = 0x15", demand});
    EXPECT_EQ(con.output().find("driver 1: message 21 = 0x87", from), std::string::npos) << con.output().substr(from);
    con.stop(SIGTERM);
    EXPECT_EQ(con.exit_code, 0) << con.output();
}

}  // namespace
