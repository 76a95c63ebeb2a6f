// The serial digital driver board, built by coder into one download module and run by
// the host controller against the simulated driver module.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

// ACT1 takes its demand from `act1_in` (a constant, or a source the test sets).
cdr_app driver_app(const std::string& act1_in = "40.0") {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("DIG_CHAN", "DRV.B1", 4, {{"RATEGRP", "\"20\""}},
               {{"RPT", {{{"ADDR_", "ACT1"}}, {{"ADDR_", "VLV2"}}, {{"ADDR_", "VLV3"}}, {{"ADDR_", ""}},
                         {{"ADDR_", "ACT5"}}, {{"ADDR_", "EBV6"}}}}})
        .block("DIG_LACT", "ACT1", 5,
               {{"DVR_TYPE", "\"KINDOR_F2\""}, {"FAIL_STATE", "\"TO_MAX\""}, {"DUAL_FB", "\"YES\""},
                {"IN", act1_in}, {"STOP_1_MIN", "10.0"}, {"STOP_1_MAX", "180.0"}, {"STOP_2_MIN", "20.0"},
                {"STOP_2_MAX", "350.0"}, {"FB_TOL_ALM", "2.0"}, {"FB_DLY_ALM", "100.0"}, {"FB_TOL_SD", "4.0"},
                {"FB_DLY_SD", "2000.0"}, {"DMD_TOL_AL", "3.0"}, {"DMD_DLY_AL", "50.0"}})
        .block("DIG_RVLV", "VLV3", 6,
               {{"DVR_TYPE", "\"TAVREL_C\""}, {"FAIL_STATE", "\"KILL_POWER\""}, {"IN", "75.0"},
                {"FB_TOL_ALM", "2.0"}, {"FB_DLY_ALM", "100.0"}, {"FB_TOL_SD", "4.0"}, {"FB_DLY_SD", "200.0"},
                {"DMD_TOL_AL", "3.0"}, {"DMD_DLY_AL", "50.0"}})
        .block("DIG_LVLV", "VLV2", 7,
               {{"DVR_TYPE", "\"KINDOR_F1\""}, {"FAIL_STATE", "\"IGNORE\""}, {"DMD_CFIG", "\"CUR_PRIM-485_BKUP\""},
                {"FDBK_SEL", "\"HIGH\""}, {"EXTEND", "TRUE"}, {"DIRECTION", "\"EXTEND\""}, {"IN", "0.0"},
                {"STOP_1_MIN", "0.0"}, {"STOP_1_MAX", "90.0"}, {"STOP_2_MIN", "0.0"}, {"STOP_2_MAX", "90.0"},
                {"RES1_MIN", "30.0"}, {"RES1_MAX", "300.0"}, {"RES2_MIN", "45.0"}, {"RES2_MAX", "270.0"},
                {"FB_TOL_ALM", "2.0"}, {"FB_DLY_ALM", "100.0"}, {"FB_TOL_SD", "4.0"}, {"FB_DLY_SD", "200.0"},
                {"DMD_TOL_AL", "3.0"}, {"DMD_DLY_AL", "50.0"}})
        .block("DIG_RACT", "ACT5", 8,
               {{"DVR_TYPE", "\"KINDOR_E\""}, {"FAIL_STATE", "\"TO_MIN\""}, {"DIRECTION", "\"CCW\""}, {"IN", "100.0"},
                {"FB_TOL_ALM", "2.0"}, {"FB_DLY_ALM", "100.0"}, {"FB_TOL_SD", "4.0"}, {"FB_DLY_SD", "200.0"},
                {"DMD_TOL_AL", "3.0"}, {"DMD_DLY_AL", "50.0"}})
        .block("DIG_EBV", "EBV6", 9,
               {{"DVR_TYPE", "\"KINDOR_B2\""}, {"FAIL_STATE", "\"TO_MAX\""}, {"IN", "50.0"}, {"RES1_MIN", "30.0"},
                {"RES1_MAX", "300.0"}, {"RES2_MIN", "45.0"}, {"RES2_MAX", "270.0"}, {"FB_TOL_ALM", "2.0"},
                {"FB_DLY_ALM", "100.0"}, {"FB_TOL_SD", "4.0"}, {"FB_DLY_SD", "200.0"}, {"DMD_TOL_AL", "3.0"},
                {"DMD_DLY_AL", "50.0"}});
    return app;
}

// What the simulated driver module printed of what each driver took, by driver and
// message number (the last value of each): "driver 1: message 29 = 0x04".
std::map<std::pair<int, int>, int> received_messages(const std::string& output, std::map<int, std::string>& commands,
                                                     std::map<int, std::string>& demands) {
    std::map<std::pair<int, int>, int> m;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        int d = 0, k = 0;
        unsigned v = 0;
        char word[16] = {};
        if (std::sscanf(line.c_str(), "driver %d: message %d = 0x%x", &d, &k, &v) == 3)
            m[{d, k}] = static_cast<int>(v);
        else if (std::sscanf(line.c_str(), "driver %d: %15s 0x%x", &d, word, &v) == 3)
            (std::string(word) == "command" ? commands : demands)[d] = line.substr(line.rfind(' ') + 1);
    }
    return m;
}

// The module's resolver count of position p % and the percent the channel makes of it,
// with the offset and gain the driver reports.
double readback_percent(double p, double offset = -51534481.0, double gain = 8182.0) {
    const double count = std::round(((p + 25.0184801) * gain * 419.37 + offset) / 6283.1853);
    return (count * 6283.1853 - offset) / (gain * 419.37) - 25.0184801;
}

TEST(DriverBoardRun, LongDemandsReachTheDriversAndTheirAnswersTheBlockOutputs) {
    work_dir dir;
    dir.write("APP.CDR", driver_app().text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "", dir);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;

    const std::vector<std::string> names = {
        "ACT1.PER_RDBK", "ACT1.DEG_RDBK", "ACT1.MOTOR_CUR", "ACT1.DEG_DEMAND", "ACT1.DVR_FLT", "ACT1.DVR_ALM",
        "ACT1.CAL_ALARM", "ACT1.DVR_F_STAT", "VLV3.PER_RDBK", "VLV3.RES_RDBK_1", "VLV3.DVR_FLT", "VLV3.DVR_ALM",
        "VLV3.DVR_F_STAT", "VLV3.DVR_A_STAT", "VLV3.FB_DIF_ALM", "VLV3.POS_ERR_AL", "VLV3.COMM_FLT",
        "VLV2.PER_RDBK", "ACT5.PER_RDBK", "ACT5.CAL_ALARM", "EBV6.PER_RDBK", "EBV6.DVR_FLT"};
    auto run = [&](const std::string& hardware, int ticks) {
        dir.write("hardware.txt", hardware);
        std::vector<std::string> args = {"--ticks", std::to_string(ticks)};
        for (const std::string& s : names) {
            args.push_back("--show");
            args.push_back(s);
        }
        args.push_back("APP.out");
        return run_program(HOST_CONTROLLER, args, "", dir,
                           controller_env(dir, {"QX_HARDWARE=" + dir.file("hardware.txt")}));
    };

    // Driver 3 reports an alarm in its status word, a feedback difference alarm with
    // fault bit 0 and alarm bit 0 in message 20 (data bits 0, 7, 2), and a link fault.
    const run_result r = run("driver 15 drivers=6 trace=1 d1_current=12.5 d1_span=120 d3_status=0x40 d3_m20=0x85 d3_m200=1\n", 200);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::map<std::string, std::string> v = stopped_values(r.output);
    ASSERT_FALSE(v.empty()) << r.output;
    auto real = [&](const std::string& n) { return std::stod(v[n]); };

    // Demands: 0 to 100 % onto 10492 + 419.37 counts a percent, truncated.
    std::map<int, std::string> commands, demands;
    const std::map<std::pair<int, int>, int> got = received_messages(r.output, commands, demands);
    const int act_demand = static_cast<int>(10492 + 419.37 * 40.0), vlv_demand = static_cast<int>(10492 + 419.37 * 75.0);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", act_demand);
    EXPECT_EQ(demands[1], hex);
    std::snprintf(hex, sizeof hex, "0x%04X", vlv_demand);
    EXPECT_EQ(demands[3], hex);
    EXPECT_EQ(commands[1], "0x0100");  // driver number in the high byte, running
    EXPECT_EQ(commands[3], "0x0300");

    // The parameter cycle and both configuration passes, by message number. Angles are
    // degrees / 360 x 65535; delays ms / 5 (2000 ms beyond the byte: 255); tolerances
    // 0.066744808 x gain x % and 419.37 x %.
    // Printed with no decimals: an exact half goes to the even count (180 degrees: 32768).
    auto counts = [](double deg) { return static_cast<int>(std::nearbyint(deg / 360.0 * 65535.0)); };
    const int fb_alm = static_cast<int>(0.066744808 * 8182 * 2.0), fb_sd = static_cast<int>(0.066744808 * 8182 * 4.0);
    const int dmd_tol = static_cast<int>(419.37 * 3.0), offset = static_cast<int>((30.0 - 28.5) / 360.0 * 65535.0);
    const struct {
        int driver, message, value;
    } expected[] = {
        {1, 21, 0x05}, {1, 22, 0x04},  // direction RETRACT and bit 2; no extend
        {1, 29, fb_alm >> 8}, {1, 30, fb_alm & 0xFF}, {1, 31, 20}, {1, 32, dmd_tol >> 8}, {1, 33, dmd_tol & 0xFF},
        {1, 34, 10}, {1, 35, 0}, {1, 36, 15}, {1, 39, 50}, {1, 40, 0}, {1, 41, 25}, {1, 44, 70},
        {1, 48, counts(10) >> 8}, {1, 49, counts(10) & 0xFF}, {1, 50, 0x80}, {1, 51, 0x00},  // 180 degrees: 32768
        {1, 52, counts(20) >> 8}, {1, 53, counts(20) & 0xFF}, {1, 54, counts(350) >> 8}, {1, 55, counts(350) & 0xFF},
        {1, 62, fb_sd >> 8}, {1, 63, fb_sd & 0xFF}, {1, 64, 255},
        {1, 1, 0x03}, {1, 20, 0x46}, {1, 80, 0x08}, {1, 113, 0x04},  // 485 only with dual feedback; 20 ms = 4 x 5 ms
        {1, 100, 8}, {1, 114, 1},                                     // KINDOR_F2, TO_MAX
        {3, 21, 0x00}, {3, 25, offset >> 8}, {3, 26, offset & 0xFF}, {3, 27, offset >> 8}, {3, 28, offset & 0xFF},
        {3, 36, 70}, {3, 39, 10}, {3, 41, 100}, {3, 44, 10}, {3, 64, 40},
        {3, 20, 0x06}, {3, 100, 10}, {3, 114, 2},  // TAVREL_C, KILL_POWER
        // Linear valve: extend, direction EXTEND, no update request, resolver limits
        // (maximum 1 and 2, then minimum 1 and 2); current primary with high feedback.
        {2, 21, 0x04}, {2, 22, 0x05}, {2, 23, 0x00}, {2, 65, counts(300) >> 8}, {2, 66, counts(300) & 0xFF},
        {2, 67, counts(270) >> 8}, {2, 68, counts(270) & 0xFF}, {2, 69, counts(30) >> 8}, {2, 70, counts(30) & 0xFF},
        {2, 71, counts(45) >> 8}, {2, 72, counts(45) & 0xFF}, {2, 20, 0x83}, {2, 100, 4}, {2, 114, 3},
        // Rotary actuator: direction CCW sets bit 0; EBV (direction RETRACT): its model and
        // resolver limits.
        {5, 21, 0x05}, {5, 22, 0x04}, {5, 100, 3}, {5, 114, 0},
        {6, 21, 0x05}, {6, 23, 0x00}, {6, 69, counts(30) >> 8}, {6, 72, counts(45) & 0xFF}, {6, 100, 1}, {6, 114, 1},
    };
    for (const auto& e : expected) {
        const auto it = got.find({e.driver, e.message});
        ASSERT_NE(it, got.end()) << "driver " << e.driver << " message " << e.message << "\n" << r.output;
        EXPECT_EQ(it->second, e.value) << "driver " << e.driver << " message " << e.message;
    }
    // Messages of other types never reach a valve: no hard stops, no extend.
    EXPECT_EQ(got.count({3, 48}), 0u);
    EXPECT_EQ(got.count({3, 22}), 0u);
    EXPECT_EQ(got.count({5, 48}), 0u);
    EXPECT_EQ(got.count({6, 48}), 0u);
    EXPECT_EQ(got.count({4, 21}), 0u);  // the gap in the board's list has no driver

    // Read-backs through the driver's offset and gain; degrees over the reported span.
    const double act_pct = readback_percent((act_demand - 10492) / 419.37);
    EXPECT_NEAR(real("ACT1.PER_RDBK"), act_pct, 0.002);
    EXPECT_NEAR(real("ACT1.DEG_RDBK"), act_pct / 100.0 * 120.0, 0.003);
    EXPECT_NEAR(real("ACT1.DEG_DEMAND"), (act_demand / 41937.0 - 0.2501848) * 120.0, 0.003);
    EXPECT_NEAR(real("ACT1.MOTOR_CUR"), std::lround(12.5 / 0.001525925) * 0.001525925, 5e-4);
    const double vlv_pct = readback_percent((vlv_demand - 10492) / 419.37);
    EXPECT_NEAR(real("VLV3.PER_RDBK"), vlv_pct, 0.002);
    EXPECT_NEAR(real("VLV3.RES_RDBK_1"), vlv_pct, 0.002);
    for (const auto& [name, pct] : {std::pair<const char*, double>{"VLV2.PER_RDBK", 0.0}, {"ACT5.PER_RDBK", 100.0},
                                    {"EBV6.PER_RDBK", 50.0}})
        EXPECT_NEAR(real(name), readback_percent((static_cast<int>(10492 + 419.37 * pct) - 10492) / 419.37), 0.002)
            << name;
    const std::map<std::string, std::string> flags = {
        {"ACT1.DVR_FLT", "0"}, {"ACT1.DVR_ALM", "0"}, {"ACT1.CAL_ALARM", "0"}, {"ACT1.DVR_F_STAT", "0"},
        {"VLV3.DVR_FLT", "0"}, {"VLV3.DVR_ALM", "1"}, {"VLV3.DVR_F_STAT", "1"}, {"VLV3.DVR_A_STAT", "1"},
        {"VLV3.FB_DIF_ALM", "1"}, {"VLV3.POS_ERR_AL", "0"}, {"VLV3.COMM_FLT", "1"}, {"ACT5.CAL_ALARM", "0"},
        {"EBV6.DVR_FLT", "0"}};
    for (const auto& [name, value] : flags) EXPECT_EQ(v[name], value) << name;

    // A module that stops answering reads as an idle bus: fault and alarm on every driver.
    const run_result gone = run("driver 15 drivers=6 pull_after_frames=5\n", 60);
    ASSERT_EQ(gone.exit_code, 0) << gone.output;
    v = stopped_values(gone.output);
    for (const char* name : {"ACT1.DVR_FLT", "ACT1.DVR_ALM", "VLV3.DVR_FLT", "VLV3.DVR_ALM", "EBV6.DVR_FLT"})
        EXPECT_EQ(v[name], "1") << name;
}

// The channels' FAULT: a live board leaves it clear, whatever order the driver sends
// its offset words in; a board that stays readable but answers no more frames sets it
// on every channel; a demand that is not a number shuts its driver down and sets it.
TEST(DriverBoardRun, LongChannelFaultsOnFrozenDataAndOnADemandThatIsNoNumber) {
    // ACT1's demand is 40 % plus a value that the test turns into NaN and back.
    cdr_app app = driver_app("DMD.ADD");
    const nan_switch nan = add_nan_switch(app, "NAN", 50, "20");
    app.block("ADD", "DMD", 53, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"IN_", nan.output}}, {{"IN_", "40.0"}}}}});
    const std::string& src = nan.settable;
    work_dir dir;
    dir.write("APP.CDR", app.text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "", dir, {k_module_sanitize});
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;
    const char* const channels[] = {"ACT1", "VLV2", "VLV3", "ACT5", "EBV6"};
    std::vector<std::string> names = {"ACT1.PER_RDBK", "VLV3.PER_RDBK"};
    for (const char* c : channels)
        for (const char* f : {".FAULT", ".ERROR"}) names.push_back(std::string(c) + f);

    const struct {
        const char* name;
        const char* hardware;
        const char* fault;
    } runs[] = {
        // Drivers 1 and 3 send their offset lowest byte first; every byte lands in
        // its place, so the read-backs are those of the in-order drivers.
        {"live board, offset words in reverse order", "driver 15 drivers=6 d1_offset_lowest_first=1 d3_offset_lowest_first=1\n",
         "0"},
        {"board frozen after 10 frames", "driver 15 drivers=6 freeze_after_frames=10\n", "1"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        dir.write("hardware.txt", r.hardware);
        std::vector<std::string> args = {"--ticks", "200"};
        for (const std::string& n : names) {
            args.push_back("--show");
            args.push_back(n);
        }
        args.push_back("APP.out");
        const run_result run = run_program(HOST_CONTROLLER, args, "", dir,
                                           controller_env(dir, {"QX_HARDWARE=" + dir.file("hardware.txt"), k_module_sanitize}));
        ASSERT_EQ(run.exit_code, 0) << run.output;
        const std::map<std::string, std::string> v = stopped_values(run.output);
        ASSERT_FALSE(v.empty()) << run.output;
        for (const char* c : channels) EXPECT_EQ(v.at(std::string(c) + ".FAULT"), r.fault) << c << "\n" << run.output;
        if (std::string(r.fault) == "1") {
            for (const char* c : channels) EXPECT_EQ(v.at(std::string(c) + ".ERROR"), "4") << c;  // counted, no further
        } else {
            // ACT1 asks for 40 %, VLV3 for 75 %.
            EXPECT_NEAR(std::stod(v.at("ACT1.PER_RDBK")),
                        readback_percent((static_cast<int>(10492 + 419.37 * 40.0) - 10492) / 419.37), 0.002)
                << run.output;
            EXPECT_NEAR(std::stod(v.at("VLV3.PER_RDBK")),
                        readback_percent((static_cast<int>(10492 + 419.37 * 75.0) - 10492) / 419.37), 0.002);
        }
    }

    // A demand that is not a number: driver 1 gets the shutdown command (bit 0) with
    // the demand word of a shutdown (0 counts for an actuator with a calibration
    // mode), and the channel its FAULT, until a number comes again.
    dir.write("hardware.txt", "driver 15 drivers=6 trace=1\n");
    controller_run con(dir, shown_run_args(names),
                       controller_env(dir, {"QX_HARDWARE=" + dir.file("hardware.txt"), k_module_sanitize}), "nan.log");
    ASSERT_TRUE(con.await_output("host-controller: running", 20000)) << con.output();
    // Patience for a loaded host: the checks wait for what the controller's passes do.
    constexpr int k_patience_s = 60;
    auto await = [&](const std::string& name, const std::string& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(k_patience_s);
        std::string last;
        while ((last = value_in(con.command("show"), name)) != want && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(last, want) << name << " (awaited " << want << ")\n" << con.output();
    };
    auto set = [&](const std::string& value) {
        const std::string answer = con.command("set " + src + " " + value);
        EXPECT_EQ(answer.rfind("set " + src + "=", 0), 0u) << answer;
    };
    await("ACT1.FAULT", "0");
    size_t from = con.output().size();
    set("1000");
    await("ACT1.FAULT", "1");
    ASSERT_TRUE(con.await_output("driver 1: command 0x0101", k_patience_s * 1000)) << con.output().substr(from);
    EXPECT_NE(con.output().find("driver 1: demand 0x0000", from), std::string::npos) << con.output().substr(from);
    EXPECT_EQ(value_in(con.command("show"), "VLV3.FAULT"), "0");  // the other channels run on
    from = con.output().size();
    set("0");
    await("ACT1.FAULT", "0");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(k_patience_s);
    while (con.output().find("driver 1: command 0x0100", from) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(con.output().find("driver 1: command 0x0100", from), std::string::npos) << con.output().substr(from);
    con.stop(SIGTERM);
    EXPECT_EQ(con.exit_code, 0) << con.output();
}

}  // namespace
