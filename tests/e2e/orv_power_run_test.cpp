// The power-sensing module's channels, built by coder into one download module and
// run by the host controller against a simulated module whose two PT/CT channels
// measure unbalanced phase voltages and currents given in the hardware file: the
// phase and three-phase powers, power factors, angles, negative-sequence values and
// harmonics reach the first channel's block as the textbook formulas give them from
// the primary values (the configured ratios and gains applied), in the units the
// module reports; the second channel shows a dead bus and parks its phase outputs
// while its sample type settles. The speed-bias and voltage-bias outputs send their
// output types and percentages, read back over the bus. A module that reports a
// fault gives zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

std::map<std::string, std::string> ptct_fields(const char* ratio_pt, const char* ratio_ct, const char* smpl_type) {
    return {{"RATEGRP", "\"5\""}, {"LINE_CFIG", "1"},     {"PHASE_3", "1"},       {"SMPL_TYPE", smpl_type},
            {"PT_RATIO", ratio_pt}, {"CT_RATIO", ratio_ct}, {"PT_HW_RNG", "1"},     {"LC_K0", "0.5"},
            {"PTA_F_TMP", "0.5"},   {"PTB_F_TMP", "0.5"},   {"PTC_F_TMP", "0.5"},   {"PF_F_TMP", "0.5"},
            {"ROT_TYPE", "1"},      {"SYS_FREQ", "60"},     {"TRAN_TIME", "0.2"}};
}

cdr_app power_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_2", "PS"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_OSTRL", "PS", 4,
               {{"MOD_ADDR", "2"}, {"PT_CT_1", "P1"}, {"PT_CT_2", "P2"}, {"AO_1", "SB"}, {"AO_2", "VB"}, {"FAULT", "F2"}})
        .block("MODFLT_ORV", "F2", 5, {{"RATEGRP", "\"10\""}});
    std::map<std::string, std::string> p1 = ptct_fields("100.0", "200.0", "FALSE");
    p1["PT_B_GAIN"] = "1.01";
    app.block("PTCT_ORV", "P1", 6, p1);
    app.block("PTCT_ORV", "P2", 7, ptct_fields("1.0", "1.0", "TRUE"));
    // Speed bias 4-20 mA over 0..100 after a gain of 2 and an offset of -10; voltage
    // bias +-3 V over -100..100.
    app.block("AO_SB_ORV", "SB", 8,
              {{"RATEGRP", "\"10\""}, {"IN", "50.0"}, {"OUT_TYPE", "1"}, {"OFFSET", "-10.0"}, {"GAIN", "2.0"},
               {"VAL_MIN", "0.0"}, {"VAL_MAX", "100.0"}});
    app.block("AO_VB_ORV", "VB", 9,
              {{"RATEGRP", "\"10\""}, {"IN", "75.0"}, {"OUT_TYPE", "3"}, {"VAL_MIN", "-100.0"}, {"VAL_MAX", "100.0"}});
    // The module's bias registers read over the bus, in the first pass after the
    // outputs (blocks of a group run in the order of their names).
    const struct {
        const char* name;
        unsigned offset;
        int size;
    } reads[] = {{"XSB", 0x20, 3}, {"XSBT", 0x25, 1}, {"XVB", 0x30, 3}, {"XVBT", 0x35, 1}};
    int id = 10;
    for (const auto& r : reads)
        app.block("PC104_ORV", r.name, id++,
                  {{"RATEGRP", "\"10\""}, {"READ", "TRUE"}, {"ADDR_READ", std::to_string((2u << 16) + r.offset)},
                   {"DATA_SIZE", std::to_string(r.size)}, {"ADDR_WRITE", "0"}, {"DATA_WRITE", "0"}});
    return app;
}

const double k_volts[3] = {120.0, 118.0, 121.0}, k_amps[3] = {5.0, 4.0, 4.5}, k_lag_deg[3] = {30.0, 45.0, -10.0};
// The phase gains as the module receives them: 16.16 words, the fraction cut.
const double k_pt_gain[3] = {1.0, std::floor(1.01f * 65536.0) / 65536.0, 1.0};

// The host controller's values after 150 ms of the application with this hardware:
// P2's phases are still parked then, its sample type switched on at the start.
std::map<std::string, std::string> run(const work_dir& dir, const std::string& hardware) {
    dir.write("hardware.txt", hardware);
    std::vector<std::string> names = {"F2.MODFLT_ORV", "XSB.DATA_READ", "XSBT.DATA_READ", "XVB.DATA_READ",
                                      "XVBT.DATA_READ"};
    for (const char* f : {"PT_A", "PT_B", "PT_C", "PT_AVG", "CT_A", "CT_B", "CT_C", "CT_AVG", "FREQUENCY", "W_A", "W_B",
                          "W_C", "W_TOTAL", "VA_A", "VA_B", "VA_C", "VA_TOTAL", "VAR_A", "VAR_B", "VAR_C", "VAR_TOTAL",
                          "PF_A", "PF_B", "PF_C", "PF_TOTAL", "DEAD_BUS", "PHASE_A", "PHASE_B", "PHASE_C",
                          "NEGPH_VOLT", "NEGPH_CURR", "THD_CURR", "THD_VOLT", "CURR_2HARM", "CUR_13HARM",
                          "VOLT_3HARM", "VLT_11HARM", "PT_UNITS", "CT_UNITS", "PWR_UNITS", "TRAN_COUNT"})
        names.push_back(std::string("P1.") + f);
    for (const char* f : {"DEAD_BUS", "FREQUENCY", "PT_A", "PHASE_A", "PHASE_C", "PWR_UNITS"})
        names.push_back(std::string("P2.") + f);
    std::vector<std::string> args = {"--ticks", "30"};
    for (const std::string& s : names) {
        args.push_back("--show");
        args.push_back(s);
    }
    args.push_back("APP.out");
    const run_result r = run_program(HOST_CONTROLLER, args, "", dir,
                                     controller_env(dir, {"QX_HARDWARE=" + dir.file("hardware.txt")}));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::map<std::string, std::string> v = stopped_values(r.output);
    EXPECT_FALSE(v.empty()) << r.output;
    return v;
}

TEST(OrvPowerRun, LongMeasurementsAndBiasOutputsPassThroughTheModule) {
    work_dir dir;
    dir.write("APP.CDR", power_app().text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "pw-code-1\npw-code-1\npw-code-1\npw-code-1\n", dir,
                                       {"CODER_LOCK_PC104_ORV=pw-code-1"});
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;
    // In the 5 ms group the harmonics are read two passes after the main values.
    EXPECT_EQ(count(dir.read("tmp_blk.c"), "    case 1:\n     {\n     break;\n     }\n    case 2:\n     {\n"), 2);

    const std::string signals =
        "power 2 v1=120,118,121 i1=5,4,4.5 ang1=30,45,-10 hz1=60 vharm1=6 iharm1=12 v2=5,5,5 i2=1,1,1 ang2=0,0,0 hz2=50";
    std::map<std::string, std::string> v = run(dir, signals + "\n");
    auto real = [&](const std::string& n) { return v.count(n) != 0 ? std::stod(v[n]) : -1e9; };
    auto near = [&](const std::string& n, double expected) {
        // The controller shows six significant digits.
        EXPECT_NEAR(real(n), expected, 1e-4 + std::fabs(expected) * 1e-5) << n;
    };
    EXPECT_EQ(v["F2.MODFLT_ORV"], "0");

    // Primary values: PT ratio 100 with the phase gains, CT ratio 200; powers in kW
    // (the phase powers exceed what a 16.16 word holds in W).
    double V[3], I[3], W[3], Q[3], S[3];
    std::complex<double> v2, i2;
    const std::complex<double> a = std::polar(1.0, 2.0 * kPi / 3.0);
    for (int k = 0; k < 3; ++k) {
        V[k] = k_volts[k] * 100.0 * k_pt_gain[k];
        I[k] = k_amps[k] * 200.0;
        const double phi = k_lag_deg[k] * kPi / 180.0;
        W[k] = V[k] * I[k] * std::cos(phi);
        Q[k] = V[k] * I[k] * std::sin(phi);
        S[k] = V[k] * I[k];
        // Symmetrical components of an ABC system: V2 = (Va + a^2 Vb + a Vc) / 3.
        const double theta = k == 0 ? 0.0 : k == 1 ? -2.0 * kPi / 3.0 : 2.0 * kPi / 3.0;
        const std::complex<double> op = k == 0 ? 1.0 : k == 1 ? a * a : a;
        v2 += op * std::polar(V[k], theta) / 3.0;
        i2 += op * std::polar(I[k], theta - phi) / 3.0;
        const std::string p(1, "ABC"[k]);
        near("P1.PT_" + p, V[k]);
        near("P1.CT_" + p, I[k]);
        near("P1.W_" + p, W[k] / 1000.0);
        near("P1.VAR_" + p, Q[k] / 1000.0);
        near("P1.VA_" + p, S[k] / 1000.0);
        near("P1.PF_" + p, std::cos(phi));
        near("P1.PHASE_" + p, phi < 0.0 ? phi + 2.0 * kPi : phi);
    }
    const double P = W[0] + W[1] + W[2], Qt = Q[0] + Q[1] + Q[2], St = std::sqrt(P * P + Qt * Qt);
    near("P1.PT_AVG", (V[0] + V[1] + V[2]) / 3.0);
    near("P1.CT_AVG", (I[0] + I[1] + I[2]) / 3.0);
    near("P1.W_TOTAL", P / 1000.0);
    near("P1.VAR_TOTAL", Qt / 1000.0);
    near("P1.VA_TOTAL", St / 1000.0);
    near("P1.PF_TOTAL", P / St);
    near("P1.NEGPH_VOLT", std::abs(v2));
    near("P1.NEGPH_CURR", std::abs(i2));
    near("P1.FREQUENCY", 60.0);
    EXPECT_EQ(v["P1.PT_UNITS"], "1");
    EXPECT_EQ(v["P1.CT_UNITS"], "1");
    EXPECT_EQ(v["P1.PWR_UNITS"], "2");
    EXPECT_EQ(v["P1.DEAD_BUS"], "0");
    // Harmonic h is p / h percent; the distortion is the root of their squares.
    double thd_v = 0.0, thd_i = 0.0;
    for (int h : {2, 3, 4, 5, 6, 7, 9, 11, 13}) {
        thd_v += (6.0 / h) * (6.0 / h);
        thd_i += (12.0 / h) * (12.0 / h);
    }
    near("P1.THD_VOLT", std::sqrt(thd_v));
    near("P1.THD_CURR", std::sqrt(thd_i));
    near("P1.CURR_2HARM", 12.0 / 2);
    near("P1.CUR_13HARM", 12.0 / 13);
    near("P1.VOLT_3HARM", 6.0 / 3);
    near("P1.VLT_11HARM", 6.0 / 11);

    // Second channel: 5 V at the terminals is a dead bus; its phases are parked at
    // 10 + slot 1 + 15 for the second channel while the sample type settles.
    EXPECT_EQ(v["P2.DEAD_BUS"], "1");
    near("P2.FREQUENCY", 50.0);
    near("P2.PT_A", 5.0);
    near("P2.PHASE_A", 26.0);
    near("P2.PHASE_C", 26.0);
    EXPECT_EQ(v["P2.PWR_UNITS"], "1");

    // Bias outputs in percent of the module's range, as 16.16 words: 4-20 mA spans
    // 16 % to 80 %, +-3 V the middle third of the voltage-bias range.
    const double sb = 16.0 + (80.0 - 16.0) * ((-10.0 + 2.0 * 50.0) - 0.0) / 100.0;
    const double vb = 100.0 / 3.0 + (100.0 / 3.0) * (75.0 - -100.0) / 200.0;
    EXPECT_NEAR(real("XSB.DATA_READ"), sb * 65536.0, 8.0);
    EXPECT_NEAR(real("XVB.DATA_READ"), vb * 65536.0, 8.0);
    EXPECT_EQ(v["XSBT.DATA_READ"], "1");
    EXPECT_EQ(v["XVBT.DATA_READ"], "3");

    // A module that reports a fault in its status word fails: from then on every
    // measured value reads 0 and the bus is not taken for dead.
    v = run(dir, signals + " status=0x0001\n");
    EXPECT_EQ(v["F2.MODFLT_ORV"], "1");
    for (const char* f : {"P1.PT_A", "P1.CT_C", "P1.W_TOTAL", "P1.PF_TOTAL", "P1.FREQUENCY", "P1.NEGPH_VOLT",
                          "P1.THD_VOLT", "P1.VLT_11HARM", "P2.PT_A"})
        EXPECT_EQ(real(f), 0.0) << f;
    EXPECT_EQ(v["P1.DEAD_BUS"], "0");

    // A module pulled after 2 frame ticks: its data counter stands still from then on,
    // and the passes since new data stop counting past the last of their cases
    // (4 after the 28 passes that follow), so the count never overflows.
    v = run(dir, signals + " pull_after_ticks=2\n");
    EXPECT_LE(std::stoi(v.at("P1.TRAN_COUNT")), 4);
    EXPECT_GE(std::stoi(v.at("P1.TRAN_COUNT")), 3);
}

// In a group slower than 20 ms every value is read in every pass, without the data
// counter; a channel disabled by a constant writes its start-up values only, and
// the first channel, which the module did not register, turns through no writers.
TEST(OrvPowerRun, SlowGroupsReadEveryPassAndDisabledChannelsOnlyStartUp) {
    std::map<std::string, std::string> p1 = ptct_fields("100.0", "200.0", "FALSE"), p2 = p1;
    p1["RATEGRP"] = p2["RATEGRP"] = "\"40\"";
    p1["B_ENABLE"] = "TRUE";
    p2["B_ENABLE"] = "FALSE";
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_2", "PS"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_OSTRL", "PS", 4, {{"MOD_ADDR", "2"}, {"PT_CT_1", "P1"}, {"PT_CT_2", "P2"}})
        .block("PTCT_ORV", "P1", 6, p1)
        .block("PTCT_ORV", "P2", 7, p2);
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result r = run_coder_without_build({"APP", "AUTORUN"}, "", d);
    const std::string code = d.read("tmp_blk.c"), init = d.read("tmp_init.c");
    // Each value is read, and zeroed while the module has failed.
    for (const char* t : {"/* NEGPH_CURR */\n", "/* CURR_13HARM */\n"}) EXPECT_EQ(count(code, t), 2) << t;
    for (const char* t : {"if (TRUE==TRUE) { /* B_ENABLE */\n", "TimerDis < 200) {\n", "TimerDis += 40;\n"})
        EXPECT_EQ(count(code, t), 1) << t << "\n" << r.output;
    for (const char* t : {"switch(", "QXIO_vmeRdUint8(0xF211BE)", "pwrnet1_ptct"})
        EXPECT_EQ(code.find(t), std::string::npos) << t;
    EXPECT_EQ(count(init, "/* Interation COUNTER */"), 2);
    EXPECT_EQ(count(init, "/* CT_B_CURR */"), 2);
}

}  // namespace
