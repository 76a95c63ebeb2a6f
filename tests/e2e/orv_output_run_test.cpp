// The analog and actuator output channels, built by coder into one download module
// and run by the host controller: the combo module's two outputs write their counts
// into the module's output registers (read back over the bus), the CPU board's
// 4-20 mA outputs drive their output words and check their read-backs, one with its
// loop open, the two actuator drivers drive their coils, one of them open, and the
// contact inputs read the board's input banks and drive the relay outputs. A second
// combo module's output is asked for a demand that is not a number and writes 0
// counts. The module is built and run with the undefined-behaviour checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

cdr_app output_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_3", "C3"}, {"SLOT_4", "C4"}})
        .block("CPU_RZ5200", "CPU", 3,
               {{"AO_1", "CO1"}, {"AO_2", "CO2"}, {"ACT_1", "AC1"}, {"ACT_2", "AC2"}, {"BI_1", "BI1"}, {"BI_8", "BI8"},
                {"BI_9", "BI9"}, {"BI_24", "BI24"}, {"PB_MOD_1", "RLY"}},
               {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_PS_RLY", "RLY", 30, {{"BO_1", "BO1"}, {"BO_12", "BO12"}})
        .block("ORV_COMBO", "C3", 4, {{"MOD_ADDR", "3"}, {"FAULT", "F3"}, {"AO_1", "MO1"}, {"AO_2", "MO2"}})
        .block("MODFLT_ORV", "F3", 5, {{"RATEGRP", "\"10\""}})
        .block("ORV_COMBO", "C4", 40, {{"MOD_ADDR", "4"}, {"FAULT", "F4"}, {"AO_1", "MO3"}})
        .block("MODFLT_ORV", "F4", 41, {{"RATEGRP", "\"10\""}});
    const std::string nan = add_nan(app, "NAN", 42, "10");
    int id = 6;
    // 0..100 onto 4..20 mA; MO2 demands beyond its upper limit of 20 mA.
    const struct {
        const char* name;
        const char* in;
    } outs[] = {{"MO1", "50.0"}, {"MO2", "150.0"}, {"CO1", "25.0"}, {"CO2", "75.0"}, {"MO3", nan.c_str()}};
    for (const auto& o : outs)
        app.block("AO_420_ORV", o.name, id++,
                  {{"RATEGRP", "\"10\""}, {"IN", o.in}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}});
    // 200 mA drivers, 0..100 % onto 0..200 mA; AC2 is asked for 150 %.
    app.block("ACT_ORV", "AC1", id++,
              {{"RATEGRP", "\"10\""}, {"IN", "50.0"}, {"CONF", "1"}, {"MA_0", "0.0"}, {"MA_100", "200.0"}});
    app.block("ACT_ORV", "AC2", id++,
              {{"RATEGRP", "\"10\""}, {"IN", "150.0"}, {"CONF", "1"}, {"MA_0", "0.0"}, {"MA_100", "200.0"}});
    // Contact inputs of both banks, one with time-stamping; relays 1 and 12 follow
    // contact inputs 1 and 8.
    app.block("BI_ORV", "BI1", id++, {{"RATEGRP", "\"10\""}, {"ENABLE_TS", "TRUE"}});
    for (const char* n : {"BI8", "BI9", "BI24"}) app.block("BI_ORV", n, id++, {{"RATEGRP", "\"10\""}});
    app.block("BO_ORV", "BO1", id++, {{"RATEGRP", "\"10\""}, {"IN", "BI1.BI_ORV"}});
    app.block("BO_ORV", "BO12", id++, {{"RATEGRP", "\"10\""}, {"IN", "BI8.BI_ORV"}});
    // The combo module's output registers read over the bus.
    for (const auto& [name, address] : {std::pair<const char*, unsigned>{"RD1", (3u << 16) + 0x176},
                                         {"RD2", (3u << 16) + 0x178}, {"RD3", (4u << 16) + 0x176}})
        app.block("PC104_ORV", name, id++,
                  {{"RATEGRP", "\"10\""}, {"READ", "TRUE"}, {"ADDR_READ", std::to_string(address)},
                   {"DATA_SIZE", "2"}, {"ADDR_WRITE", "0"}, {"DATA_WRITE", "0"}});
    return app;
}

TEST(OrvOutputRun, DemandsReachTheSimulatedOutputsAndOpenLoopsAreFaulted) {
    work_dir dir;
    dir.write("APP.CDR", output_app().text());
    const run_result built = run_coder({"APP", "AUTORUN"}, "out-code-5\nout-code-5\nout-code-5\n", dir,
                                       {"CODER_LOCK_PC104_ORV=out-code-5", k_module_sanitize});
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(dir.exists("APP.out")) << built.output;

    // Contact inputs 1, 9 and 24 closed, 8 open.
    dir.write("hardware.txt", "cpu 0 ao2=open act2=open inputs=0x800101\ncombo 3\ncombo 4\n");
    const std::vector<std::string> names = {"RD1.DATA_READ",  "RD2.DATA_READ",  "RD3.DATA_READ",  "CO1.READBACK",   "CO1.RB_FAULT",
                                            "CO1.RAW",        "CO2.READBACK",   "CO2.RB_FAULT",   "CO2.RAW",
                                            "AC1.ACT_ORV",    "AC1.RDBK_SRC",   "AC1.RDBK_RET",   "AC1.ACT_FAULT",
                                            "AC2.ACT_ORV",    "AC2.RDBK_SRC",   "AC2.ACT_FAULT",  "AC2.RB_SRC_FLT",
                                            "MO1.DISPLAY",    "F3.MODFLT_ORV",
                                            "BI1.BI_ORV", "BI1.BI_NOT", "BI1.LO_TSEVENT", "BI1.TS_ARMED", "BI8.BI_ORV",
                                            "BI9.BI_ORV", "BI24.BI_ORV", "BO1.DISPLAY", "BO12.DISPLAY"};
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

    // Combo module: 163.8 counts per mA; 50 % is 12 mA, 150 % stops at 20 mA.
    EXPECT_EQ(v["RD1.DATA_READ"], std::to_string(static_cast<int>(12.0 * 163.8)));
    EXPECT_EQ(v["RD2.DATA_READ"], std::to_string(static_cast<int>(20.0 * 163.8)));
    EXPECT_EQ(v["MO1.DISPLAY"], "50");
    // A demand that is not a number: 0 counts.
    EXPECT_EQ(v["RD3.DATA_READ"], "0");
    // CPU board: 1706.68 counts per mA; 25 % is 8 mA and reads back as such.
    EXPECT_NEAR(real("CO1.RAW"), 8.0 * 1706.68, 0.05);
    EXPECT_NEAR(real("CO1.READBACK"), 8.0, 0.001);
    EXPECT_EQ(v["CO1.RB_FAULT"], "0");
    // Its loop open: 16 mA demanded, nothing read back.
    EXPECT_NEAR(real("CO2.RAW"), 16.0 * 1706.68, 0.05);
    EXPECT_EQ(real("CO2.READBACK"), 0.0);
    EXPECT_EQ(v["CO2.RB_FAULT"], "1");
    // Actuators: 50 % of 200 mA flows and is read back in 0.12 mA (source) and
    // 0.061 mA (return) steps; 150 % is shown as 110 %, and its open coil is faulted.
    EXPECT_EQ(v["AC1.ACT_ORV"], "50");
    EXPECT_NEAR(real("AC1.RDBK_SRC"), 100.0, 0.07);
    EXPECT_NEAR(real("AC1.RDBK_RET"), 100.0, 0.04);
    EXPECT_EQ(v["AC1.ACT_FAULT"], "0");
    EXPECT_EQ(v["AC2.ACT_ORV"], "110");
    EXPECT_EQ(real("AC2.RDBK_SRC"), 0.0);
    EXPECT_EQ(v["AC2.ACT_FAULT"], "1");
    EXPECT_EQ(v["AC2.RB_SRC_FLT"], "1");
    // Contact inputs from both banks; no event while the contacts stay as they are.
    const std::map<std::string, std::string> discrete = {
        {"BI1.BI_ORV", "1"}, {"BI1.BI_NOT", "0"}, {"BI1.LO_TSEVENT", "0"}, {"BI1.TS_ARMED", "3"}, {"BI8.BI_ORV", "0"},
        {"BI9.BI_ORV", "1"}, {"BI24.BI_ORV", "1"}, {"BO1.DISPLAY", "1"}, {"BO12.DISPLAY", "0"}};
    for (const auto& [name, value] : discrete) EXPECT_EQ(v[name], value) << name;
    // The gather function reads the banks by their masks and drives the relays.
    std::string gathered;
    for (const auto& e : std::filesystem::directory_iterator(dir.file(".")))
        if (e.path().extension() == ".c") gathered += dir.read(e.path().filename().string());
    for (const char* line : {"& 0x0080) != 0);\n", "(QXIO_fpgaRdUint16(FPGA_BI_BANK2_ADDR) & 0x0001) != 0);\n",
                             "(QXIO_fpgaRdUint16(FPGA_BI_BANK2_ADDR) & 0x8000) != 0);\n", "   WriteDiscreteOut(12, "})
        EXPECT_NE(gathered.find(line), std::string::npos) << line;
}

}  // namespace
