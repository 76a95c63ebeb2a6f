// The analog input channels of an analog combo module, built by coder into one
// download module and run by the host controller against a simulated module whose
// channels carry signals from the hardware file: loop currents at 4, 12 and 20 mA
// and an open loop, thermocouple EMFs of several types and temperatures with the
// module's cold-junction sensor, an open thermocouple, platinum RTDs of both
// curves and sizes, speed inputs from a pulse frequency, and a current and a speed
// signal that are lost while the application runs. The
// expected values come from the test's own reference functions. A second module's RTD
// carries a resistance whose raw word lies at the top of its range, where the
// channel's linearised count is beyond the 16-bit word: it stops at the word's end. The
// module is built and run with the undefined-behaviour checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "its90_reference.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

// ---- Reference functions ---------------------------------------------------------
// Platinum RTD resistance (Callendar-Van Dusen).
double rtd_ohm(double r0, bool european, double t) {
    const double a = european ? 3.9083e-3 : 3.9787e-3, b = european ? -5.775e-7 : -5.8686e-7,
                 c = european ? -4.183e-12 : -4.167e-12;
    return r0 * (1.0 + a * t + b * t * t + (t < 0.0 ? c * (t - 100.0) * t * t * t : 0.0));
}

std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

constexpr double k_cold_junction = 25.0;  // the module's terminal temperature

struct tc_case {
    const char* name;
    const char* slot;
    int type_code;  // TC_TYPE
    char type;
    double t;       // hot end, degrees C
    int units;      // 1 F, 2 C
    const char* cj; // the CJ input
};
const tc_case k_tc[] = {
    {"T5", "AI_5", 3, 'K', 400.0, 2, "CJ16.AI_CJ_ORV"},
    {"T6", "AI_6", 2, 'J', 250.0, 2, "CJ16.AI_CJ_ORV"},
    {"T7", "AI_7", 1, 'E', 600.0, 2, "CJ16.AI_CJ_ORV"},
    {"T8", "AI_8", 7, 'T', 150.0, 1, "77.0"},  // Fahrenheit, the cold junction given as 77 F
    {"T9", "AI_9", 3, 'K', 1000.0, 2, "CJ16.AI_CJ_ORV"},
    {"T10", "AI_10", 2, 'J', 60.0, 2, "CJ16.AI_CJ_ORV"},
};

struct rtd_case {
    const char* name;
    const char* slot;
    int rtd_type;  // 1 100 ohm, 2 200 ohm
    int curve;     // 1 alpha 0.00392, 2 alpha 0.00385
    double t;
    int units;
};
const rtd_case k_rtd[] = {
    {"R12", "AI_12", 1, 2, 100.0, 2},
    {"R13", "AI_13", 2, 1, 250.0, 2},
    {"R14", "AI_14", 1, 2, -50.0, 1},
    {"R15", "AI_15", 2, 2, 600.0, 2},
};

cdr_app input_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_3", "C3"}, {"SLOT_4", "C4"}})
        .block("CPU_RZ5200", "CPU", 3, {{"AI_1", "CA1"}, {"DSS_1", "S3"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    std::map<std::string, std::string> combo = {
        {"MOD_ADDR", "3"}, {"FAULT", "F3"}, {"AI_16", "CJ16"}, {"DSS_1", "S1"}, {"DSS_2", "S2"}};
    for (int k = 1; k <= 4; ++k) combo["AI_" + std::to_string(k)] = "M" + std::to_string(k);
    for (const tc_case& c : k_tc) combo[c.slot] = c.name;
    combo["AI_11"] = "T11";
    for (const rtd_case& c : k_rtd) combo[c.slot] = c.name;
    app.block("ORV_COMBO", "C3", 4, combo);
    app.block("MODFLT_ORV", "F3", 5, {{"RATEGRP", "\"10\""}});
    app.block("ORV_COMBO", "C4", 80, {{"MOD_ADDR", "4"}, {"FAULT", "F4"}, {"AI_1", "R41"}, {"AI_2", "R42"}});
    app.block("MODFLT_ORV", "F4", 81, {{"RATEGRP", "\"10\""}});
    for (const char* n : {"R41", "R42"})
        app.block("AI_RTD_ORV", n, n[2] == '1' ? 82 : 83,
                  {{"RATEGRP", "\"10\""}, {"RTD_TYPE", "2"}, {"CURVE", "2"}, {"TEMP_UNITS", "2"}, {"LO_SP", "-300.0"},
                   {"HI_SP", "3000.0"}});
    int id = 6;
    // The CPU board's own input 1, read in the group's gather function.
    app.block("AI_420_ORV", "CA1", id++,
              {{"RATEGRP", "\"10\""}, {"VAL_LO", "0.0"}, {"VAL_HI", "100.0"}, {"LO_SP_MA", "3.0"}, {"HI_SP_MA", "21.0"}});
    // 4-20 mA inputs scaled 0..100, latches at 3 mA and 21 mA; M4's loop carries
    // 22 mA and opens while the application runs: both its latches are set.
    for (int k = 1; k <= 4; ++k)
        app.block("AI_420_ORV", "M" + std::to_string(k), id++,
                  {{"RATEGRP", "\"10\""}, {"VAL_LO", "0.0"}, {"VAL_HI", "100.0"}, {"LO_SP_MA", "3.0"},
                   {"HI_SP_MA", "21.0"}});
    app.block("AI_CJ_ORV", "CJ16", id++, {{"RATEGRP", "\"10\""}, {"TEMP_UNITS", "2"}, {"LO_SP", "-40.0"}, {"HI_SP", "85.0"}});
    for (const tc_case& c : k_tc)
        app.block("AI_TC_ORV", c.name, id++,
                  {{"RATEGRP", "\"10\""}, {"TC_TYPE", std::to_string(c.type_code)}, {"TEMP_UNITS", std::to_string(c.units)},
                   {"CJ", c.cj}, {"OPEN_WIRE", "1"}, {"LO_SP", "-300.0"}, {"HI_SP", "3000.0"}});
    // An open thermocouple that fails high.
    app.block("AI_TC_ORV", "T11", id++,
              {{"RATEGRP", "\"10\""}, {"TC_TYPE", "3"}, {"TEMP_UNITS", "2"}, {"CJ", "CJ16.AI_CJ_ORV"},
               {"OPEN_WIRE", "2"}, {"LO_SP", "-300.0"}, {"HI_SP", "3000.0"}});
    // Speed inputs of 60 teeth on the shaft, 0..3600 RPM: 1 Hz per RPM.
    for (const char* s : {"S1", "S2", "S3"})
        app.block("TSS_ORV", s, id++,
                  {{"RATEGRP", "\"10\""}, {"MAX_SPEED", "3600.0"}, {"ACCEL_LIM", "1000.0"}, {"LO_SP", "100.0"},
                   {"HI_SP", "3500.0"}});
    for (const rtd_case& c : k_rtd)
        app.block("AI_RTD_ORV", c.name, id++,
                  {{"RATEGRP", "\"10\""}, {"RTD_TYPE", std::to_string(c.rtd_type)}, {"CURVE", std::to_string(c.curve)},
                   {"TEMP_UNITS", std::to_string(c.units)}, {"LO_SP", "-300.0"}, {"HI_SP", "3000.0"}});
    return app;
}

std::string hardware() {
    std::string h = "cpu 0 ai1=16mA\ncombo 3 ai1=4mA ai2=12mA ai3=20mA ai4=22mA ai4_later=open@100 dss1=2500 dss2=1500 dss2_later=0@100 ai16=" + num(k_cold_junction) + "C";
    for (const tc_case& c : k_tc) {
        // The EMF at the module's terminals: hot end against the terminals.
        h += " ai" + std::string(c.slot + 3) + "=" + num(emf_mv(c.type, c.t) - emf_mv(c.type, k_cold_junction)) + "mV";
    }
    h += " ai11=open";
    for (const rtd_case& c : k_rtd)
        h += " ai" + std::string(c.slot + 3) + "=" + num(rtd_ohm(c.rtd_type == 1 ? 100.0 : 200.0, c.curve == 2, c.t)) + "ohm";
    // 1219.2 ohm: the linearised count at the word's end (65535); 1300 ohm beyond it.
    return h + "\ncombo 4 ai1=1300ohm ai2=1219.2ohm\n";
}

TEST(OrvInputRun, ComboInputsReachTheBlocksInEngineeringUnits) {
    // The reference functions of the test against values of the published tables.
    EXPECT_NEAR(emf_mv('K', 400.0), 16.397, 0.0006);
    EXPECT_NEAR(emf_mv('J', 250.0), 13.555, 0.0006);
    EXPECT_NEAR(emf_mv('E', 600.0), 45.093, 0.0006);
    EXPECT_NEAR(emf_mv('T', 200.0), 9.288, 0.0006);
    EXPECT_NEAR(rtd_ohm(100.0, true, 100.0), 138.5055, 0.0001);

    work_dir dir;
    dir.write("APP.CDR", input_app().text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "", dir, {k_module_sanitize});
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;

    dir.write("hardware.txt", hardware());
    std::vector<std::string> names = {"CJ16.AI_CJ_ORV", "F3.MODFLT_ORV", "CA1.RAW", "CA1.FAULT", "CA1.AI_420_ORV"};
    for (const char* m : {"M1", "M2", "M3", "M4"})
        for (const char* f : {"AI_420_ORV", "LO_LATCH", "HI_LATCH", "LATCH_OR", "FAULT"})
            names.push_back(std::string(m) + "." + f);
    for (const tc_case& c : k_tc) names.push_back(std::string(c.name) + ".AI_TC_ORV");
    for (const tc_case& c : k_tc) names.push_back(std::string(c.name) + ".OPEN_FAULT");
    for (const char* s : {"S1", "S2"})
        for (const char* f : {"TSS_ORV", "MONITOR", "MIN_SPEED", "DERIV", "LO_LATCH", "LATCH_OR"})
            names.push_back(std::string(s) + "." + f);
    names.push_back("S3.SS_FAULT");
    names.push_back("T11.AI_TC_ORV");
    names.push_back("T11.OPEN_FAULT");
    names.push_back("T11.LATCH_OR");
    for (const rtd_case& c : k_rtd) names.push_back(std::string(c.name) + ".AI_RTD_ORV");
    names.push_back("R41.AI_RTD_ORV");
    names.push_back("R42.AI_RTD_ORV");
    std::vector<std::string> args = {"--ticks", "200"};
    for (const std::string& s : names) {
        args.push_back("--show");
        args.push_back(s);
    }
    args.push_back("APP.out");
    const run_result r = run_program(HOST_CONTROLLER, args, "", dir,
                                     controller_env(dir, {"QX_HARDWARE=" + dir.file("hardware.txt"), k_module_sanitize}));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    std::map<std::string, std::string> v = stopped_values(r.output);
    ASSERT_FALSE(v.empty()) << r.output;
    auto real = [&](const std::string& n) { return std::stod(v[n]); };

    // 4-20 mA: 0..100 over 4..20 mA; M4 latched high at 22 mA, and open it reads
    // the value at 0 mA and latches low.
    const struct {
        const char* name;
        double ma;
        const char *lo, *hi;
    } loops[] = {{"M1", 4.0, "0", "0"}, {"M2", 12.0, "0", "0"}, {"M3", 20.0, "0", "0"}, {"M4", 0.0, "1", "1"}};
    for (const auto& l : loops) {
        const std::string n = l.name;
        EXPECT_NEAR(real(n + ".AI_420_ORV"), (l.ma - 4.0) / 16.0 * 100.0, 0.01) << n;
        EXPECT_EQ(v[n + ".LO_LATCH"], l.lo) << n;
        EXPECT_EQ(v[n + ".HI_LATCH"], l.hi) << n;
        EXPECT_EQ(v[n + ".FAULT"], "0") << n;
    }
    EXPECT_EQ(v["F3.MODFLT_ORV"], "0") << r.output;
    // The CPU board's input as its converter delivers it, in mA.
    EXPECT_NEAR(real("CA1.RAW"), 16.0, 0.0002);
    EXPECT_EQ(v["CA1.FAULT"], "0");
    // A board never calibrated: the defaults (M 1, B 0) apply, so 16 mA is 75 %.
    EXPECT_NEAR(real("CA1.AI_420_ORV"), 75.0, 0.01);
    EXPECT_EQ(v["M4.LATCH_OR"], "1");
    EXPECT_EQ(v["M2.LATCH_OR"], "0");

    // The module's cold-junction sensor, then the thermocouples compensated with it.
    EXPECT_NEAR(real("CJ16.AI_CJ_ORV"), k_cold_junction, 0.01);
    for (const tc_case& c : k_tc) {
        const double expected = c.units == 1 ? c.t * 1.8 + 32.0 : c.t;
        const double tolerance = c.units == 1 ? 0.36 : 0.2;
        EXPECT_NEAR(real(std::string(c.name) + ".AI_TC_ORV"), expected, tolerance) << c.name << " type " << c.type;
        EXPECT_EQ(v[std::string(c.name) + ".OPEN_FAULT"], "0") << c.name;
    }
    // Open, failing high: the top of the K range.
    EXPECT_NEAR(real("T11.AI_TC_ORV"), 1372.0, 1.0);
    EXPECT_EQ(v["T11.OPEN_FAULT"], "1");
    EXPECT_EQ(v["T11.LATCH_OR"], "1");

    // Speed: 2500 Hz is 2500 RPM; S2 lost its signal while running: the minimum
    // speed of its range (3600 Hz / 50) with the monitor at 0 and the low latch set.
    EXPECT_NEAR(real("S1.TSS_ORV"), 2500.0, 0.5);
    EXPECT_NEAR(real("S1.MONITOR"), 2500.0, 0.5);
    EXPECT_EQ(v["S1.MIN_SPEED"], "0");
    EXPECT_EQ(real("S1.DERIV"), 0.0);
    EXPECT_EQ(v["S1.LATCH_OR"], "0");
    EXPECT_NEAR(real("S2.TSS_ORV"), 3600.0 / 50.0, 1e-3);
    EXPECT_EQ(real("S2.MONITOR"), 0.0);
    EXPECT_EQ(v["S2.MIN_SPEED"], "1");
    EXPECT_EQ(v["S2.LO_LATCH"], "1");
    EXPECT_EQ(v["S3.SS_FAULT"], "0");
    for (const rtd_case& c : k_rtd) {
        const double expected = c.units == 1 ? c.t * 1.8 + 32.0 : c.t;
        EXPECT_NEAR(real(std::string(c.name) + ".AI_RTD_ORV"), expected, c.units == 1 ? 0.18 : 0.1) << c.name;
    }
    // Beyond the word's end: the temperature at its end.
    EXPECT_GT(real("R42.AI_RTD_ORV"), 850.0);
    EXPECT_NEAR(real("R41.AI_RTD_ORV"), real("R42.AI_RTD_ORV"), 0.1);
}

}  // namespace
