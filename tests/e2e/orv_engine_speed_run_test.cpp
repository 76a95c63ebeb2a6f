// The engine pickup speed inputs of the CPU board's two speed channels, built by
// coder into one download module and run twice by the host controller against the
// board's tooth timers: steady pulse trains read in RPM (adaptive sampling) and in Hz
// (every tooth); then a signal
// that is lost while running, and a wheel that creeps, one tooth every half second,
// with creep detection on. Expected speeds are the tooth frequencies of the hardware
// file worked out by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

cdr_app engine_speed_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {{"DSS_1", "E1"}, {"DSS_2", "E2"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    // 48 teeth, 8 samples a revolution with a bias each, in RPM.
    app.block("AI_MPU_ENG", "E1", 4,
              {{"RATEGRP", "\"10\""}, {"HZ_RPM", "\"RPM\""}, {"FUNC_TYPE", "5"}, {"NUM_TEETH", "48"}, {"SAMPLES", "8"},
               {"ADPT_EN", "TRUE"},
               {"MIN_SPD_SP", "50"}});
    // 30 teeth timed tooth by tooth, in Hz; creep detection on.
    app.block("AI_MPU_ENG", "E2", 5,
              {{"RATEGRP", "\"5\""}, {"HZ_RPM", "\"HZ\""}, {"FUNC_TYPE", "4"}, {"NUM_TEETH", "30"},
               {"CREEP_EN", "*TRUE"}, {"MIN_SPD_SP", "10"}});
    app.block("B_TUNE", "E2.CREEP_EN", 6, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}});
    return app;
}

// A run of `ticks` base ticks (delivered or missed) that delivered at least
// `delivered` of them: the tooth timers keep the time of the delivered ticks, so a
// loaded host that drops ticks ends a run before the pulse trains got as far. Such
// a run is made again, a few times at most.
std::map<std::string, std::string> run(const work_dir& dir, const std::string& hardware, int ticks, int delivered) {
    dir.write("hardware.txt", hardware);
    std::vector<std::string> args = {"--ticks", std::to_string(ticks)};
    for (const char* b : {"E1", "E2"})
        for (const char* f : {"AI_MPU", "AI_MPU_MON", "DERIV", "MIN_SPEED", "NEW_SAMPLE", "TEETH_OUT", "TEETH_SMPL",
                              "INIT_FUNC", "SS_FAULT", "CREEP", "CREEP_ACTV"}) {
            args.push_back("--show");
            args.push_back(std::string(b) + "." + f);
        }
    args.push_back("APP.out");
    for (int attempt = 1;; ++attempt) {
        const run_result r = run_program(HOST_CONTROLLER, args, "", dir,
                                         controller_env(dir, {"QX_HARDWARE=" + dir.file("hardware.txt")}));
        EXPECT_EQ(r.exit_code, 0) << r.output;
        tick_counts n;
        EXPECT_TRUE(tick_counts_in(r.output, n)) << r.output;
        if (n.ticks < delivered && attempt < 5) {
            std::printf("a run delivered %lld ticks of %d (%lld missed): once more\n", n.ticks, ticks, n.missed);
            continue;
        }
        EXPECT_GE(n.ticks, delivered) << r.output;
        std::map<std::string, std::string> v = stopped_values(r.output);
        EXPECT_FALSE(v.empty()) << r.output;
        return v;
    }
}

TEST(OrvEngineSpeedRun, LongPulseTrainsReachTheBlocksAndLostOrCreepingSignalsAreSeen) {
    work_dir dir;
    dir.write("APP.CDR", engine_speed_app().text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "", dir);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;

    // 1500 teeth a second on 48 teeth is 1500 / 48 revolutions a second, 1875 RPM;
    // a sample is 6 teeth, 4000 us of the timer's 1 us steps.
    std::map<std::string, std::string> v = run(dir, "cpu 0 dss1=1500 dss2=400\n", 100, 50);
    auto real = [&](const std::string& n) { return v.count(n) != 0 ? std::stod(v[n]) : -1.0; };
    const double e1_rpm = 1500.0 / 48.0 * 60.0;
    EXPECT_NEAR(real("E1.AI_MPU"), e1_rpm, 0.01);
    EXPECT_NEAR(real("E1.AI_MPU_MON"), e1_rpm, 0.01);
    EXPECT_NEAR(real("E1.DERIV"), 0.0, 1e-3);
    EXPECT_EQ(v["E1.MIN_SPEED"], "0");
    EXPECT_EQ(v["E1.TEETH_OUT"], "48");
    EXPECT_EQ(v["E1.TEETH_SMPL"], "6");
    EXPECT_EQ(v["E1.SS_FAULT"], "0");
    // In Hz the tooth frequency itself; every tooth is a sample (2.5 ms apart, so the
    // 5 ms group sees a new one on every pass).
    EXPECT_NEAR(real("E2.AI_MPU"), 400.0, 0.01);
    EXPECT_EQ(v["E2.NEW_SAMPLE"], "1");
    EXPECT_EQ(v["E2.TEETH_SMPL"], "1");
    EXPECT_EQ(v["E2.INIT_FUNC"], "4");
    EXPECT_EQ(v["E2.MIN_SPEED"], "0");
    EXPECT_EQ(v["E2.CREEP"], "0");
    EXPECT_EQ(v["E2.CREEP_ACTV"], "0");

    // E1 loses its signal at 0.2 s (lost 0.25 s later); E2's wheel creeps at 2 teeth
    // a second: its first tooth, at 0.5 s (tick 100), comes after the time-out, and
    // its second, at tick 200, after the end of the run.
    v = run(dir, "cpu 0 dss1=1500 dss1_later=0@40 dss2=2\n", 150, 110);
    for (const char* f : {"E1.AI_MPU", "E1.AI_MPU_MON", "E1.DERIV"}) EXPECT_EQ(real(f), 0.0) << f;
    EXPECT_EQ(v["E1.MIN_SPEED"], "1");
    EXPECT_EQ(v["E1.NEW_SAMPLE"], "0");
    EXPECT_EQ(real("E2.AI_MPU"), 0.0);
    EXPECT_EQ(v["E2.MIN_SPEED"], "1");
    EXPECT_EQ(v["E2.CREEP_ACTV"], "1");
    EXPECT_EQ(v["E2.CREEP"], "1");
}

}  // namespace
