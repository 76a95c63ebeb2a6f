// The chassis modules in a simulation build: one application with a chassis (CPU
// board with its inputs, outputs, engine speed input and actuator; the
// power-sensing module with a PT/CT channel and both bias outputs; the combo module
// with 4-20 mA inputs, the cold-junction sensor, both outputs and the module fault
// block) is built twice. The controller build runs on
// the host controller with the simulated module carrying loop currents; the
// simulation build runs under simhost, fed with the engineering values those
// currents stand for. The blocks' outputs agree both ways and with the values
// worked out here; the point tables list every channel's points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
using fields = std::map<std::string, std::string>;

fields rg10(fields v) {
    v["RATEGRP"] = "\"10\"";
    return v;
}

// The PT/CT channel's outputs that both runs show.
const char* const k_ptct_outputs[] = {"FREQUENCY", "PT_A", "PT_AVG", "CT_C", "CT_AVG", "W_B", "W_TOTAL",
                                      "VA_TOTAL", "VAR_A", "VAR_TOTAL", "PF_TOTAL", "PHASE_A", "DEAD_BUS",
                                      "NEGPH_VOLT", "THD_VOLT", "PT_UNITS", "PWR_UNITS"};

// M1: 0..100 over 4..20 mA; M2 the same with GAIN 2 and OFFSET 10; CJ16 in Celsius;
// MO1 asks for 50 % (12 mA), MO2 for 150 % (held at 20 mA). Each value leaves the
// application through an ASIM_OUT block, which the controller build leaves alone.
cdr_app combo_app() {
    cdr_app app;
    fields combo = {{"MOD_ADDR", "3"}, {"FAULT", "F3"}, {"AI_1", "M1"}, {"AI_2", "M2"}, {"AI_16", "CJ16"},
                    {"AO_1", "MO1"}, {"AO_2", "MO2"}, {"DSS_1", "S1"}, {"DSS_2", "S2"},
                    {"AI_5", "T5"},  {"AI_12", "R12"}, {"AI_13", "R13"}};
    fields cpu = {{"AI_1", "CA1"}, {"DSS_2", "CS2"}, {"AO_1", "CO1"}, {"AO_2", "CO2"}, {"BI_1", "BI1"}, {"BI_9", "BI9"}, {"BI_24", "BI24"}, {"PB_MOD_1", "RLY"}, {"DSS_1", "MPU"}};
    cpu["ACT_1"] = "AC1";
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_2", "P2"}, {"SLOT_3", "C3"}})
        .block("ORV_OSTRL", "P2", 91,
               {{"MOD_ADDR", "2"}, {"PT_CT_1", "PT1"}, {"AO_1", "SB1"}, {"AO_2", "VB1"}, {"FAULT", "F2"}})
        .block("MODFLT_ORV", "F2", 92, rg10({}))
        .block("CPU_RZ5200", "CPU", 3, cpu, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_PS_RLY", "RLY", 90, {{"AI_1", "PS"}, {"BO_1", "BO1"}, {"BO_12", "BO12"}})
        .block("ORV_COMBO", "C3", 4, combo)
        .block("MODFLT_ORV", "F3", 5, rg10({}));
    int id = 6;
    app.block("AI_420_ORV", "M1", id++, rg10({{"VAL_LO", "0.0"}, {"VAL_HI", "100.0"}, {"LO_SP_MA", "3.0"}, {"HI_SP_MA", "21.0"}}));
    app.block("AI_420_ORV", "M2", id++, rg10({{"VAL_LO", "0.0"}, {"VAL_HI", "100.0"}, {"GAIN", "2.0"}, {"OFFSET", "10.0"},
                                                {"LO_SP_MA", "3.0"}, {"HI_SP_MA", "21.0"}}));
    app.block("AI_CJ_ORV", "CJ16", id++, rg10({{"TEMP_UNITS", "2"}, {"LO_SP", "-40.0"}, {"HI_SP", "85.0"}}));
    app.block("AO_420_ORV", "MO1", id++, rg10({{"IN", "50.0"}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}}));
    app.block("AO_420_ORV", "MO2", id++, rg10({{"IN", "150.0"}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}}));
    // Speed inputs of 60 teeth, 0..3600 RPM: 1 Hz per RPM; S2 without pulses.
    for (const char* n : {"S1", "S2"})
        app.block("TSS_ORV", n, id++,
                  rg10({{"MAX_SPEED", "3600.0"}, {"ACCEL_LIM", "1000.0"}, {"LO_SP", "100.0"}, {"HI_SP", "3500.0"}}));
    // The CPU board's own input 1, 0..100 over 4..20 mA.
    app.block("AI_420_ORV", "CA1", id++,
              rg10({{"VAL_LO", "0.0"}, {"VAL_HI", "100.0"}, {"LO_SP_MA", "3.0"}, {"HI_SP_MA", "21.0"}}));
    // Contact inputs of both banks; relays 1 and 12 follow inputs 1 and 9.
    for (const char* n : {"BI1", "BI9", "BI24"}) app.block("BI_ORV", n, id++, rg10({}));
    app.block("BO_ORV", "BO1", id++, rg10({{"IN", "BI1.BI_ORV"}}));
    app.block("BO_ORV", "BO12", id++, rg10({{"IN", "BI9.BI_ORV"}}));
    // The board's 4-20 mA outputs at 25 % and 75 %; CO2's loop is open.
    for (const auto& [n, in] : {std::pair<const char*, const char*>{"CO1", "25.0"}, {"CO2", "75.0"}}) {
        app.block("AO_420_ORV", n, id++, rg10({{"IN", in}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}}));
        app.block("ASIM_OUT", std::string("Y") + n + "RB", id++, rg10({{"IN", std::string(n) + ".READBACK"}}));
        app.block("BSIM_OUT", std::string("Y") + n + "F", id++, rg10({{"IN", std::string(n) + ".RB_FAULT"}}));
    }
    // The board's second speed input, 30 teeth: 0.5 Hz per RPM.
    app.block("TSS_ORV", "CS2", id++,
              rg10({{"MAX_SPEED", "3600.0"}, {"ACCEL_LIM", "1000.0"}, {"LO_SP", "100.0"}, {"HI_SP", "3500.0"},
                    {"NUM_TEETH", "30"}}));
    app.block("ASIM_OUT", "YCS2", id++, rg10({{"IN", "CS2.TSS_ORV"}}));
    app.block("BSIM_OUT", "YCS2MIN", id++, rg10({{"IN", "CS2.MIN_SPEED"}}));
    app.block("PS_BAT_ORV", "PS", id++,
              rg10({{"LO_FAIL_SP", "18.0"}, {"HI_FAIL_SP", "32.0"}, {"LO_ALM_SP", "20.0"}, {"HI_ALM_SP", "30.0"}}));
    app.block("ASIM_OUT", "YPS", id++, rg10({{"IN", "PS.PS_BAT_ORV"}}));
    for (const char* n : {"BI1", "BI9", "BI24"})
        app.block("BSIM_OUT", std::string("Y") + n, id++, rg10({{"IN", std::string(n) + ".BI_ORV"}}));
    // The board's first actuator output at 50 % of 0..200 mA: 100 mA in the 200 mA range.
    app.block("ACT_ORV", "AC1", id++, rg10({{"IN", "50.0"}, {"CONF", "1"}, {"MA_0", "0.0"}, {"MA_100", "200.0"}}));
    for (const char* out : {"RDBK_SRC", "RDBK_RET"})
        app.block("ASIM_OUT", std::string("YAC1") + out, id++, rg10({{"IN", std::string("AC1.") + out}}));
    for (const char* out : {"ACT_FAULT", "RB_SRC_FLT", "RB_RET_FLT"})
        app.block("BSIM_OUT", std::string("YAC1") + out, id++, rg10({{"IN", std::string("AC1.") + out}}));
    // A type K thermocouple compensated with the module's sensor; RTDs of 100 ohm
    // (alpha 0.00385) in Celsius and of 200 ohm (alpha 0.00392) in Fahrenheit.
    app.block("AI_TC_ORV", "T5", id++, rg10({{"TC_TYPE", "3"}, {"TEMP_UNITS", "2"}, {"CJ", "CJ16.AI_CJ_ORV"}, {"OPEN_WIRE", "1"},
                                         {"LO_SP", "-300.0"}, {"HI_SP", "3000.0"}}));
    app.block("AI_RTD_ORV", "R12", id++,
              rg10({{"RTD_TYPE", "1"}, {"CURVE", "2"}, {"TEMP_UNITS", "2"}, {"LO_SP", "-300.0"}, {"HI_SP", "3000.0"}}));
    app.block("AI_RTD_ORV", "R13", id++,
              rg10({{"RTD_TYPE", "2"}, {"CURVE", "1"}, {"TEMP_UNITS", "1"}, {"LO_SP", "-300.0"}, {"HI_SP", "3000.0"}}));
    for (const char* n : {"M1", "M2"}) app.block("ASIM_OUT", std::string("Y") + n, id++, rg10({{"IN", std::string(n) + ".AI_420_ORV"}}));
    app.block("ASIM_OUT", "YCA1", id++, rg10({{"IN", "CA1.AI_420_ORV"}}));
    app.block("ASIM_OUT", "YCJ", id++, rg10({{"IN", "CJ16.AI_CJ_ORV"}}));
    app.block("ASIM_OUT", "YT5", id++, rg10({{"IN", "T5.AI_TC_ORV"}}));
    app.block("ASIM_OUT", "YR12", id++, rg10({{"IN", "R12.AI_RTD_ORV"}}));
    app.block("ASIM_OUT", "YR13", id++, rg10({{"IN", "R13.AI_RTD_ORV"}}));
    for (const char* n : {"S1", "S2"}) {
        app.block("ASIM_OUT", std::string("Y") + n, id++, rg10({{"IN", std::string(n) + ".TSS_ORV"}}));
        app.block("ASIM_OUT", std::string("Y") + n + "M", id++, rg10({{"IN", std::string(n) + ".MONITOR"}}));
        app.block("BSIM_OUT", std::string("Y") + n + "MIN", id++, rg10({{"IN", std::string(n) + ".MIN_SPEED"}}));
    }
    app.block("BSIM_OUT", "YF3", id++, rg10({{"IN", "F3.MODFLT_ORV"}}));
    // The power-sensing module's first PT/CT channel (ratios and gains 1) and its
    // bias outputs: speed bias 4-20 mA over 0..100, voltage bias +-3 V over -10..90
    // after a gain of 2 and an offset of 5.
    app.block("PTCT_ORV", "PT1", id++,
              rg10({{"LINE_CFIG", "1"}, {"PHASE_3", "1"}, {"SMPL_TYPE", "FALSE"}, {"PT_RATIO", "1.0"},
                    {"CT_RATIO", "1.0"}, {"PT_HW_RNG", "1"}, {"LC_K0", "0.5"}, {"PTA_F_TMP", "0.5"},
                    {"PTB_F_TMP", "0.5"}, {"PTC_F_TMP", "0.5"}, {"PF_F_TMP", "0.5"}, {"ROT_TYPE", "1"},
                    {"SYS_FREQ", "60"}, {"TRAN_TIME", "0.2"}}));
    for (const char* out : k_ptct_outputs)
        app.block("ASIM_OUT", std::string("YPT1") + out, id++, rg10({{"IN", std::string("PT1.") + out}}));
    app.block("AO_SB_ORV", "SB1", id++,
              rg10({{"IN", "50.0"}, {"OUT_TYPE", "1"}, {"VAL_MIN", "0.0"}, {"VAL_MAX", "100.0"}}));
    app.block("AO_VB_ORV", "VB1", id++,
              rg10({{"IN", "10.0"}, {"OUT_TYPE", "3"}, {"GAIN", "2.0"}, {"OFFSET", "5.0"}, {"VAL_MIN", "-10.0"},
                    {"VAL_MAX", "90.0"}}));
    // The board's engine speed input: 60 teeth, in RPM.
    app.block("AI_MPU_ENG", "MPU", id++,
              rg10({{"HZ_RPM", "\"RPM\""}, {"FUNC_TYPE", "1"}, {"NUM_TEETH", "60"}, {"MIN_SPD_SP", "50"}}));
    for (const char* out : {"AI_MPU", "DERIV"})
        app.block("ASIM_OUT", std::string("YMPU") + out, id++, rg10({{"IN", std::string("MPU.") + out}}));
    app.block("BSIM_OUT", "YMPUMIN", id++, rg10({{"IN", "MPU.MIN_SPEED"}}));
    app.block("BSIM_OUT", "YF2", id++, rg10({{"IN", "F2.MODFLT_ORV"}}));
    return app;
}

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// The lines of `text` that hold `needle`, for a failure's message.
std::string lines_with(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (has(line, needle)) out += line + "\n";
    return out;
}

std::map<std::string, double> simhost_values(const std::string& output) {
    std::map<std::string, double> v;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) v[line.substr(0, eq)] = std::atof(line.c_str() + eq + 3);
    }
    return v;
}

// Type K thermocouple EMF in mV at t degrees C, 0 to 1372 (ITS-90).
double emf_k_mv(double t) {
    const double c[] = {-0.121047212750e-25, 0.971511471520e-22, -0.320207200030e-18, 0.560750590590e-15,
                        -0.560728448890e-12, 0.318409457190e-09, -0.994575928740e-07, 0.185587700320e-04,
                        0.389212049750e-01,  -0.176004136860e-01};
    double e = 0.0;
    for (double k : c) e = e * t + k;
    return e + 0.118597600000e+00 * std::exp(-0.118343200000e-03 * (t - 0.126968600000e+03) * (t - 0.126968600000e+03));
}

// Platinum RTD resistance at t >= 0 degrees C (Callendar-Van Dusen).
double rtd_ohm(double r0, bool european, double t) {
    const double a = european ? 3.9083e-3 : 3.9787e-3, b = european ? -5.775e-7 : -5.8686e-7;
    return r0 * (1.0 + a * t + b * t * t);
}

std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

// Loop currents, the block values they stand for (0..100 over 4..20 mA, then the
// trim), and the cold junction.
constexpr double k_lag_rad = 30.0 * 3.14159265358979323846 / 180.0;
constexpr double k_m1_ma = 12.0, k_m2_ma = 7.0, k_cj_c = 25.0;
double m1_value() { return (k_m1_ma - 4.0) / 16.0 * 100.0; }
double m2_value() { return 10.0 + 2.0 * (k_m2_ma - 4.0) / 16.0 * 100.0; }

TEST(OrvSimModels, LongComboModuleRunsTheSameOnTheHostControllerAndUnderSimhost) {
    // The controller build against the simulated module.
    work_dir host;
    host.write("APP.CDR", combo_app().text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "", host);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    EXPECT_NEAR(emf_k_mv(400.0), 16.397, 0.0006);
    // Contact inputs 1 and 24 closed, 9 open.
    host.write("hardware.txt", "cpu 0 dss1=600 ai1=16mA inputs=0x800001 power_monitor=152 ao2=open\n"
                                   // The PT/CT channel: 100 V and 10 A a phase at 60 Hz, each
                                   // current lagging by 30 degrees.
                                   "power 2 v1=100,100,100 i1=10,10,10 ang1=30,30,30 hz1=60\ncombo 3 ai1=12mA ai2=7mA ai16=25C dss1=2500 dss2=0 ai5=" +
                                   num(emf_k_mv(400.0) - emf_k_mv(k_cj_c)) + "mV ai12=" + num(rtd_ohm(100.0, true, 100.0)) +
                                   "ohm ai13=" + num(rtd_ohm(200.0, false, 250.0)) + "ohm\n");
    std::vector<std::string> args = {"--ticks", "60"};
    for (const char* s : {"M1.AI_420_ORV", "M2.AI_420_ORV", "CJ16.AI_CJ_ORV", "M1.FAULT", "F3.MODFLT_ORV", "S1.TSS_ORV",
                          "S1.MONITOR", "S1.MIN_SPEED", "S2.TSS_ORV", "S2.MONITOR", "S2.MIN_SPEED", "T5.AI_TC_ORV",
                          "R12.AI_RTD_ORV", "R13.AI_RTD_ORV", "CA1.AI_420_ORV", "CA1.FAULT", "BI1.BI_ORV", "BI9.BI_ORV",
                          "BI24.BI_ORV", "BO1.DISPLAY", "BO12.DISPLAY", "PS.PS_BAT_ORV", "F2.MODFLT_ORV", "CO1.READBACK", "CO1.RB_FAULT",
                          "CO2.READBACK", "CO2.RB_FAULT"}) {
        args.push_back("--show");
        args.push_back(s);
    }
    for (const char* s : {"MPU.AI_MPU", "MPU.DERIV", "MPU.MIN_SPEED", "AC1.RDBK_SRC", "AC1.RDBK_RET", "AC1.ACT_FAULT",
                          "AC1.RB_SRC_FLT", "AC1.RB_RET_FLT"}) {
        args.push_back("--show");
        args.push_back(s);
    }
    for (const char* out : k_ptct_outputs) {
        args.push_back("--show");
        args.push_back(std::string("PT1.") + out);
    }
    args.push_back("APP.out");
    const run_result ran = run_program(HOST_CONTROLLER, args, "", host,
                                       controller_env(host, {"QX_HARDWARE=" + host.file("hardware.txt")}));
    ASSERT_EQ(ran.exit_code, 0) << ran.output;
    std::map<std::string, std::string> hv = stopped_values(ran.output);
    ASSERT_FALSE(hv.empty()) << ran.output;

    // The simulation build of the same application.
    work_dir sim;
    sim.write("APP.CDR", combo_app().text());
    const run_result sbuilt = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", sim);
    ASSERT_EQ(sbuilt.exit_code, 0) << sbuilt.output;
    const std::string itab = sim.read("tmp_itab.txt"), otab = sim.read("tmp_otab.txt");
    // Rows in the order of the host's buffers: the module's watchdog, its channels in
    // the order of the module's fields, the module fault, then the ASIM blocks.
    const std::vector<std::string> in_rows = {
        "\"\",\"AI_MPU_ENG\",\"\",\"wxF00000\",\"\",\"MPU\",\"oA\",\"AI_DEFAULT\",\"MPU rpm\",\"\",\"\",\"\"",
        "\"\",\"AI_MPU_ENG_DERIV\",\"\",\"wxF00004\",\"\",\"MPU\",\"oA\",\"AI_DEFAULT\",\"MPU derivative\",\"\",\"\",\"\"",
        "\"\",\"AI_MPU_ENG_NEW_SAMPLE\",\"1\",\"wxF00008\",\"\",\"MPU\",\"xB\",\"AI_DEFAULT\",\"MPU New Speed? (0=no)\",\"\",\"\",\"\"",
        "\"\",\"TSS_ORV\",\"\",\"wxF00100\",\"\",\"CS2\",\"oA\",\"AI_DEFAULT\",\"2 - CS2 Speed\",\"\",\"\",\"\"",
        "\"\",\"TSS_ORV_DERIV\",\"\",\"wxF00104\",\"\",\"CS2\",\"oA\",\"AI_DEFAULT\",\"2 - CS2 Derivative\",\"\",\"\",\"\"",
        "\"\",\"AI_420_ORV\",\"\",\"wxF00200\",\"\",\"CA1\",\"oA\",\"AI_DEFAULT\",\"1 - CA1 \",\"\",\"\",\"\"",
        "\"\",\"AO_420_ORV\",\"0\",\"wxF00808\",\"\",\"CO1\",\"xB\",\"AI_DEFAULT\",\"1 - CO1 fault (1=true)\",\"\",\"\",\"\"",
        "\"\",\"ACT_ORV_RB_SRC_FLT\",\"0\",\"wxF00C04\",\"\",\"AC1\",\"xB\",\"AI_DEFAULT\",\"1 - AC1 source readback fault (1=true)\",\"\",\"\",\"\"",
        "\"\",\"ACT_ORV_RB_RET_FLT\",\"0\",\"wxF00C02\",\"\",\"AC1\",\"xB\",\"AI_DEFAULT\",\"1 - AC1 return readback fault (1=true)\",\"\",\"\",\"\"",
        "\"\",\"BI_ORV\",\"\",\"wxF00E00\",\"\",\"BI1\",\"oB\",\"AI_DEFAULT\",\"1 - BI1 \",\"\",\"\",\"\"",
        "\"\",\"BI_ORV\",\"\",\"wxF01600\",\"\",\"BI9\",\"oB\",\"AI_DEFAULT\",\"9 - BI9 \",\"\",\"\",\"\"",
        "\"\",\"BI_ORV\",\"\",\"wxF02500\",\"\",\"BI24\",\"oB\",\"AI_DEFAULT\",\"24 - BI24 \",\"\",\"\",\"\"",
        "\"\",\"PS_BAT_ORV\",\"24\",\"wxF02800\",\"\",\"PS\",\"xA\",\"AI_DEFAULT\",\"PS \",\"\",\"\",\"\"",
        "\"\",\"ORV_OSTRL_WD\",\"0\",\"wxF20002\",\"\",\"P2\",\"xB\",\"AI_DEFAULT\",\"P2 Watchdog Status (0=OK)\",\"\",\"\",\"\"",
        "\"\",\"PTCT_ORV_FREQUENCY\",\"\",\"wxF210A4\",\"\",\"PT1\",\"oA\",\"AI_DEFAULT\",\"PT1 Frequency (hz)\",\"\",\"\",\"\"",
        "\"\",\"PTCT_ORV_DEAD_BUS\",\"\",\"wxF211BD\",\"\",\"PT1\",\"oB\",\"AI_DEFAULT\",\"PT1 Deadbus\",\"\",\"\",\"\"",
        "\"\",\"PTCT_ORV_PHASE\",\"\",\"wxF21128\",\"\",\"PT1\",\"oA\",\"AI_DEFAULT\",\"PT1 Phase (rads\",\"\",\"\",\"\"",
        "\"\",\"PTCT_ORV_PT_AVG\",\"\",\"wxF210B4\",\"\",\"PT1\",\"oA\",\"AI_DEFAULT\",\"PT1 Volts (Vrms)\",\"\",\"\",\"\"",
        "\"\",\"PTCT_ORV_THD_VOLT\",\"\",\"wxF21140\",\"\",\"PT1\",\"oA\",\"AI_DEFAULT\",\"PT1 THD Voltage\",\"\",\"\",\"\"",
        "\"\",\"MODFLT_ORV\",\"0\",\"wxF20006\",\"\",\"F2\",\"xB\",\"AI_DEFAULT\",\"F2 MODFLT_ORV (0=no fault)\",\"\",\"\",\"\"",
        "\"\",\"ORV_COMBO_WD\",\"0\",\"wxF30002\",\"\",\"C3\",\"xB\",\"AI_DEFAULT\",\"C3 Watchdog Status (0=OK)\",\"\",\"\",\"\"",
        "\"\",\"TSS_ORV\",\"\",\"wxF3125E\",\"\",\"S1\",\"oA\",\"AI_DEFAULT\",\"1 - S1 Speed\",\"\",\"\",\"\"",
        "\"\",\"TSS_ORV_DERIV\",\"\",\"wxF31262\",\"\",\"S1\",\"oA\",\"AI_DEFAULT\",\"1 - S1 Derivative\",\"\",\"\",\"\"",
        "\"\",\"TSS_ORV\",\"\",\"wxF31272\",\"\",\"S2\",\"oA\",\"AI_DEFAULT\",\"2 - S2 Speed\",\"\",\"\",\"\"",
        "\"\",\"TSS_ORV_DERIV\",\"\",\"wxF31276\",\"\",\"S2\",\"oA\",\"AI_DEFAULT\",\"2 - S2 Derivative\",\"\",\"\",\"\"",
        "\"\",\"AI_420_ORV\",\"\",\"wxF3117E\",\"\",\"M1\",\"oA\",\"AI_DEFAULT\",\"1 - M1 \",\"\",\"\",\"\"",
        "\"\",\"AI_420_ORV\",\"\",\"wxF3118C\",\"\",\"M2\",\"oA\",\"AI_DEFAULT\",\"2 - M2 \",\"\",\"\",\"\"",
        "\"\",\"AI_TC_ORV\",\"\",\"wxF311B6\",\"\",\"T5\",\"oA\",\"AI_DEFAULT\",\"5 - T5 \",\"\",\"\",\"\"",
        "\"\",\"AI_TC_ORV_UNITS\",\"1\",\"wxF311B6_1\",\"\",\"T5\",\"xA\",\"AI_DEFAULT\",\"5 - T5 Model Variable Units "
        "(0=C,1=F)\",\"\",\"\",\"\"",
        "\"\",\"AI_RTD_ORV\",\"\",\"wxF31218\",\"\",\"R12\",\"oA\",\"AI_DEFAULT\",\"12 - R12 \",\"\",\"\",\"\"",
        "\"\",\"AI_RTD_ORV\",\"\",\"wxF31226\",\"\",\"R13\",\"oA\",\"AI_DEFAULT\",\"13 - R13 \",\"\",\"\",\"\"",
        "\"\",\"AI_CJ_ORV\",\"\",\"wxF31250\",\"\",\"CJ16\",\"oA\",\"AI_DEFAULT\",\"16 - CJ16 \",\"\",\"\",\"\"",
        "\"\",\"AI_CJ_ORV_UNITS\",\"1\",\"wxF31250_1\",\"\",\"CJ16\",\"xA\",\"AI_DEFAULT\",\"16 - CJ16 Model Variable Units "
        "(0=C,1=F)\",\"\",\"\",\"\"",
        "\"\",\"MODFLT_ORV\",\"0\",\"wxF30006\",\"\",\"F3\",\"xB\",\"AI_DEFAULT\",\"F3 MODFLT_ORV (0=no fault)\",\"\",\"\",\"\"",
    };
    size_t at = 0;
    for (const std::string& row : in_rows) {
        const size_t found = itab.find(row + "\n", at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << itab;
        if (found != std::string::npos) at = found;
    }
    for (const std::string row :
         {"\"\",\"AO_420_ORV\",\"\",\"wxF00800\",\"\",\"CO1\",\"A\",\"AO_DEFAULT\",\"1 - CO1 \",\"\",\"\",\"\"\n",
          "\"\",\"ACT_ORV\",\"\",\"wxF00C00\",\"\",\"AC1\",\"A\",\"AO_DEFAULT\",\"1 - AC1 \",\"\",\"\",\"\"\n",
          "\"\",\"BO_ORV\",\"\",\"wxF02802\",\"\",\"BO1\",\"B\",\"AO_DEFAULT\",\"1 - BO1 \",\"\",\"\",\"\"\n",
          "\"\",\"BO_ORV\",\"\",\"wxF02818\",\"\",\"BO12\",\"B\",\"AO_DEFAULT\",\"12 - BO12 \",\"\",\"\",\"\"\n",
          "\"\",\"AO_SB_ORV\",\"\",\"wxF20020\",\"\",\"SB1\",\"A\",\"AO_DEFAULT\",\"SB1 \",\"\",\"\",\"\"\n",
          "\"\",\"AO_VB_ORV\",\"\",\"wxF20030\",\"\",\"VB1\",\"A\",\"AO_DEFAULT\",\"VB1 \",\"\",\"\",\"\"\n",
          "\"\",\"AO_420_ORV\",\"\",\"wxF30176\",\"\",\"MO1\",\"A\",\"AO_DEFAULT\",\"1 - MO1 \",\"\",\"\",\"\"\n",
          "\"\",\"AO_420_ORV\",\"\",\"wxF30178\",\"\",\"MO2\",\"A\",\"AO_DEFAULT\",\"2 - MO2 \",\"\",\"\",\"\"\n"})
        EXPECT_TRUE(has(otab, row)) << row << otab;
    // The model calls pass the channels' constants and registers.
    const std::string copy = sim.read("tmp_copy.cpp");
    // (the fault variables are named by the modules' C identifiers)
    const std::string calls = lines_with(copy, "modFault);") + lines_with(copy, "modFault = 0;");
    for (const char* call : {"   Ai_420_Orv(in1, 2, 10, 0, 100, (uint16 *)wxF3118C, *C3_",
                             "   Ao_420_Orv(&out1, 1, 0, 0, 100, (uint16 *)wxF30178, *C3_",
                             "   Ai_420_Orv_R5200(in1, 1, 0, 0, 100, (uint16 *)wxF00200, (uint16 *)wxF00202, *CPU_",
                             "   *CPU_",
                             "   Ai_Mpu_Eng(in1, in2, in3, 60, 1, (uint16 *)wxF00000, (uint16 *)wxF00002, (uint16 *)wxF00004, "
                             "(uint16 *)wxF00006, (uint16 *)wxF00008, *CPU_",
                             "   Ao_Sb_Orv(&out1, 1, 0, 0, 100, 1, (uint16 *)wxF20020, (uint16 *)wxF20022, *P2_",
                             "   Ao_Vb_Orv(&out1, 2, 5, -10, 90, 3, (uint16 *)wxF20030, (uint16 *)wxF20032, *P2_",
})
        EXPECT_TRUE(has(calls, call)) << call << "\n" << calls;
    // The PT/CT call: the values, the channel, and its measurement and configuration
    // registers in the call's order, ten a line.
    for (const char* call :
         {"   PtCt(in1, in2, in3, in4, in5, in6, in7, in8, in9, in10, in11, in12, in13, 0,\n   \t\t(uint16 *)wxF211BA,"
          "(uint16 *)wxF211BB,(uint16 *)wxF211BC,(uint16 *)wxF211BD,(uint16 *)wxF211BE,(uint16 *)wxF210A4,"
          "(uint16 *)wxF210A6,(uint16 *)wxF210A8,(uint16 *)wxF210AA,(uint16 *)wxF210AC,\n",
          "\n   \t\t(uint16 *)wxF21132,(uint16 *)wxF20040,",
          "(uint16 *)wxF20050,\n   \t\t(uint16 *)wxF20052,(uint16 *)wxF201B6,(uint16 *)wxF20058,",
          "   \t\t(uint16 *)wxF21134,(uint16 *)wxF21136,(uint16 *)wxF21138,(uint16 *)wxF2113A,(uint16 *)wxF2113C,"
          "(uint16 *)wxF2113E,(uint16 *)wxF21140,(uint16 *)wxF21142,\n   \t\t(uint16 *)wxF201B4,(uint16 *)wxF201B5,"
          "(uint16 *)wxF201B7,(uint16 *)wxF201B8,(uint16 *)wxF201B9, *P2_"})
        EXPECT_TRUE(has(copy, call)) << call << "\n" << lines_with(copy, "wxF21");

    // simhost feeds the values the loop currents stand for, in the same rate group
    // frames; the cold junction in Celsius through its units point.
    const run_result sr = run_program(
        SIMHOST_EXE,
        {"--ticks", "60", "--set", "M1=" + std::to_string(m1_value()), "--set", "M2=" + std::to_string(m2_value()),
         "--set", "CJ16=25", "--set", "CJ16:AI_CJ_ORV_UNITS=0", "--set", "S1=2500", "--set", "CA1=75", "--set", "CS2=1800", "--set", "CO2=1", "--set", "PS=" + std::to_string(1.3536 + 0.14881 * 152.5), "--set", "BI1=1", "--set", "BI24=1", "--set", "BI9=0", "--set", "T5=400", "--set", "T5:AI_TC_ORV_UNITS=0", "--set", "R12=100",
         "--set", "R12:AI_RTD_ORV_UNITS=0", "--set", "R13=250", "--set", "R13:AI_RTD_ORV_UNITS=0",
         // The PT/CT channel's readings as the hardware file's terminals give them.
         "--set", "PT1:PTCT_ORV_FREQUENCY=60", "--set", "PT1:PTCT_ORV_DEAD_BUS=0", "--set",
         "PT1:PTCT_ORV_PHASE=" + num(k_lag_rad), "--set", "PT1:PTCT_ORV_PT_AVG=100", "--set", "PT1:PTCT_ORV_CT_AVG=10",
         "--set", "PT1:PTCT_ORV_W_TOTAL=" + num(3000.0 * std::cos(k_lag_rad)), "--set", "PT1:PTCT_ORV_VA_TOTAL=3000",
         "--set", "PT1:PTCT_ORV_VAR_TOTAL=" + num(3000.0 * std::sin(k_lag_rad)), "--set",
         "PT1:PTCT_ORV_PF_TOTAL=" + num(std::cos(k_lag_rad)), "--set", "MPU=600", "--set",
         "MPU:AI_MPU_ENG_DERIV=0", "--set", "MPU:AI_MPU_ENG_NEW_SAMPLE=1", "debug/APP.dll"},
        "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(sr.exit_code, 0) << sr.output;
    std::map<std::string, double> sv = simhost_values(sr.output);

    const struct {
        const char* host_name;
        const char* sim_name;
        double expected, tolerance;
    } same[] = {{"M1.AI_420_ORV", "YM1", m1_value(), 0.01},
                {"M2.AI_420_ORV", "YM2", m2_value(), 0.02},
                {"CJ16.AI_CJ_ORV", "YCJ", k_cj_c, 0.01},
                {"S1.TSS_ORV", "YS1", 2500.0, 0.5},
                {"S1.MONITOR", "YS1M", 2500.0, 0.5},
                {"S1.MIN_SPEED", "YS1MIN", 0.0, 0.0},
                // No pulses: the minimum speed of the range (3600 Hz / 50), the monitor at 0.
                {"S2.TSS_ORV", "YS2", 3600.0 / 50.0, 1e-3},
                {"S2.MONITOR", "YS2M", 0.0, 0.0},
                {"S2.MIN_SPEED", "YS2MIN", 1.0, 0.0},
                {"F3.MODFLT_ORV", "YF3", 0.0, 0.0},
                {"F2.MODFLT_ORV", "YF2", 0.0, 0.0},
                // A board never calibrated: 16 mA is 75 %.
                {"CA1.AI_420_ORV", "YCA1", 75.0, 0.01},
                // The supply monitor's reading 152: 1.3536 V + 0.14881 V per count.
                {"PS.PS_BAT_ORV", "YPS", 1.3536 + 0.14881 * 152.0, 1e-3},
                // 25 % is 8 mA and reads back as such; the open loop reads nothing back.
                {"CO1.READBACK", "YCO1RB", std::trunc(8.0 * 1706.68) / 1706.68, 1e-4},
                {"CO1.RB_FAULT", "YCO1F", 0.0, 0.0},
                {"CO2.READBACK", "YCO2RB", 0.0, 0.0},
                {"CO2.RB_FAULT", "YCO2F", 1.0, 0.0},
                {"BI1.BI_ORV", "YBI1", 1.0, 0.0},
                {"BI9.BI_ORV", "YBI9", 0.0, 0.0},
                {"BI24.BI_ORV", "YBI24", 1.0, 0.0},
                {"BO1.DISPLAY", "BO1", 1.0, 0.0},
                {"BO12.DISPLAY", "BO12", 0.0, 0.0},
                {"T5.AI_TC_ORV", "YT5", 400.0, 0.2},
                {"R12.AI_RTD_ORV", "YR12", 100.0, 0.1},
                {"R13.AI_RTD_ORV", "YR13", 250.0 * 1.8 + 32.0, 0.18},
                // The PT/CT channel: each phase 100 V, 10 A, 1000 VA at a lag of 30 degrees.
                {"PT1.FREQUENCY", "YPT1FREQUENCY", 60.0, 1e-4},
                {"PT1.PT_A", "YPT1PT_A", 100.0, 1e-4},
                {"PT1.PT_AVG", "YPT1PT_AVG", 100.0, 1e-4},
                {"PT1.CT_C", "YPT1CT_C", 10.0, 1e-4},
                {"PT1.CT_AVG", "YPT1CT_AVG", 10.0, 1e-4},
                {"PT1.W_B", "YPT1W_B", 1000.0 * std::cos(k_lag_rad), 0.01},
                {"PT1.W_TOTAL", "YPT1W_TOTAL", 3000.0 * std::cos(k_lag_rad), 0.01},
                {"PT1.VA_TOTAL", "YPT1VA_TOTAL", 3000.0, 0.01},
                {"PT1.VAR_A", "YPT1VAR_A", 500.0, 1e-3},
                {"PT1.VAR_TOTAL", "YPT1VAR_TOTAL", 1500.0, 0.01},
                {"PT1.PF_TOTAL", "YPT1PF_TOTAL", std::cos(k_lag_rad), 1e-4},
                {"PT1.PHASE_A", "YPT1PHASE_A", k_lag_rad, 1e-4},
                {"PT1.DEAD_BUS", "YPT1DEAD_BUS", 0.0, 0.0},
                {"PT1.NEGPH_VOLT", "YPT1NEGPH_VOLT", 0.0, 1e-4},
                {"PT1.THD_VOLT", "YPT1THD_VOLT", 0.0, 0.0},
                {"PT1.PT_UNITS", "YPT1PT_UNITS", 1.0, 0.0},
                {"PT1.PWR_UNITS", "YPT1PWR_UNITS", 1.0, 0.0},
                // The engine speed input: 600 teeth a second of a 60-tooth wheel.
                {"MPU.AI_MPU", "YMPUAI_MPU", 600.0, 0.01},
                {"MPU.DERIV", "YMPUDERIV", 0.0, 0.01},
                {"MPU.MIN_SPEED", "YMPUMIN", 0.0, 0.0},
                // The actuator's read-backs of 100 mA: source steps of 0.120528 mA,
                // return steps of 0.06105 mA.
                {"AC1.RDBK_SRC", "YAC1RDBK_SRC", 100.0, 0.13},
                {"AC1.RDBK_RET", "YAC1RDBK_RET", 100.0, 0.07},
                {"AC1.ACT_FAULT", "YAC1ACT_FAULT", 0.0, 0.0},
                {"AC1.RB_SRC_FLT", "YAC1RB_SRC_FLT", 0.0, 0.0},
                {"AC1.RB_RET_FLT", "YAC1RB_RET_FLT", 0.0, 0.0}};
    for (const auto& s : same) {
        ASSERT_TRUE(hv.count(s.host_name)) << s.host_name << ran.output;
        ASSERT_TRUE(sv.count(s.sim_name)) << s.sim_name << sr.output;
        const double h = std::stod(hv[s.host_name]), m = sv[s.sim_name];
        EXPECT_NEAR(h, s.expected, s.tolerance) << s.host_name;
        EXPECT_NEAR(m, s.expected, s.tolerance) << s.sim_name;
        EXPECT_NEAR(h, m, s.tolerance) << s.host_name;
    }
    EXPECT_EQ(hv["M1.FAULT"], "0");
    EXPECT_EQ(hv["CA1.FAULT"], "0");
    // The outputs' counts (163.8 per mA, truncated) back in engineering units: 50 %
    // is 1965 counts, 150 % held at 20 mA (3276 counts).
    // The board's speed input (its pulses are not among the hardware file's signals,
    // so only the simulated run shows it): 1800 RPM, and without pulses the minimum
    // speed of its range (3600 RPM x 0.5 Hz per RPM / 50, in RPM) with MIN_SPEED set.
    EXPECT_NEAR(sv["YCS2"], 1800.0, 0.01) << sr.output;
    EXPECT_EQ(sv["YCS2MIN"], 0.0) << sr.output;
    ASSERT_TRUE(sv.count("MO1") && sv.count("MO2")) << sr.output;
    EXPECT_NEAR(sv["MO1"], (std::trunc(12.0 * 163.8) / 163.8 - 4.0) / 16.0 * 100.0, 1e-3);
    EXPECT_NEAR(sv["MO2"], 100.0, 1e-3);
    // The board's outputs: 1706.68 counts per mA, truncated.
    EXPECT_NEAR(sv["CO1"], (std::trunc(8.0 * 1706.68) / 1706.68 - 4.0) / 16.0 * 100.0, 1e-3);
    EXPECT_NEAR(sv["CO2"], (std::trunc(16.0 * 1706.68) / 1706.68 - 4.0) / 16.0 * 100.0, 1e-3);
    // The bias outputs' percentages (48 % of the speed bias, 45 % of the voltage
    // bias) back to the blocks' inputs.
    ASSERT_TRUE(sv.count("SB1") && sv.count("VB1") && sv.count("AC1")) << sr.output;
    // The actuator's demand in mA.
    EXPECT_NEAR(sv["AC1"], 100.0, 1e-3);
    EXPECT_NEAR(sv["SB1"], 50.0, 1e-3);
    EXPECT_NEAR(sv["VB1"], 10.0, 1e-3);

    // The host sets the module's fault status: the fault block reports it.
    const run_result faulted =
        run_program(SIMHOST_EXE,
                    {"--ticks", "20", "--set", "F3=1", "--set", "MPU=1200", "--set", "MPU:AI_MPU_ENG_DERIV=35",
                     "--set", "MPU:AI_MPU_ENG_NEW_SAMPLE=1", "--set", "AC1:ACT_ORV_RB_SRC_FLT=1", "debug/APP.dll"},
                    "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(faulted.exit_code, 0) << faulted.output;
    EXPECT_TRUE(has(faulted.output, "YF2 = 0\nYF3 = 1\n")) << faulted.output;
    EXPECT_TRUE(has(faulted.output, "YCS2 = 72\nYCS2MIN = 1\n")) << faulted.output;
    // The engine speed and its derivative as the host gives them, in RPM.
    const std::map<std::string, double> fv = simhost_values(faulted.output);
    ASSERT_TRUE(fv.count("YMPUAI_MPU") && fv.count("YMPUDERIV")) << faulted.output;
    EXPECT_NEAR(fv.at("YMPUAI_MPU"), 1200.0, 0.01);
    EXPECT_NEAR(fv.at("YMPUDERIV"), 35.0, 0.001);
    // The host's source read-back fault: no current read on that side, which the
    // channel code reports; the return side still reads 100 mA.
    EXPECT_EQ(fv.at("YAC1RDBK_SRC"), 0.0) << faulted.output;
    EXPECT_NEAR(fv.at("YAC1RDBK_RET"), 100.0, 0.07) << faulted.output;
    EXPECT_EQ(fv.at("YAC1RB_SRC_FLT"), 1.0) << faulted.output;
    EXPECT_EQ(fv.at("YAC1RB_RET_FLT"), 0.0) << faulted.output;
    EXPECT_EQ(fv.at("YAC1ACT_FAULT"), 1.0) << faulted.output;
}

}  // namespace
