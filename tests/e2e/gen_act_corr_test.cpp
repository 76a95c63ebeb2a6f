// ACT_CORR blocks with a compiled correction table, run for a number of passes:
// the corrected output against the curve's interpolation, the outputs of the
// actuator's data set, the restart from the EE copy and a block without a table.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
struct point {
    double x, y;
};
// The curve of table FLOWTAB of tests/apps/act_corr_flow.txt.
const std::vector<point> k_curve = {{0, 0}, {10, 12.5}, {20, 21}, {40, 30}};

// Piecewise-linear interpolation; the first segment extends below the first X, and
// above the last X the output stays at the last point's Y.
double corrected(double x) {
    if (x >= k_curve.back().x) return k_curve.back().y;
    size_t i = 0;
    while (i + 2 < k_curve.size() && x > k_curve[i + 1].x) ++i;
    const point& a = k_curve[i];
    const point& b = k_curve[i + 1];
    return a.y + (b.y - a.y) / (b.x - a.x) * (x - a.x);
}

TEST(GenActCorr, CompiledTableCorrectsTheInputPassByPass) {
    work_dir d;
    const std::string table = std::string(EXAMPLE_DIR) + "/../tests/apps/act_corr_flow.txt";
    cdr_app app;
    app.sys_info()
        .block("ZMINUS1", "SRC", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "SRC.ZMINUS1"}})
        .block("ACT_CORR", "OFF", 3,
               {{"RATEGRP", "\"20\""}, {"B_ENABLE", "FALSE"}, {"X_IN", "SRC.ZMINUS1"}, {"NUM_POINTS", "5"},
                {"FILE", table}, {"D_TABLE", "\"MISSING\""}})
        .block("ACT_CORR", "AC", 4,
               {{"RATEGRP", "\"20\""}, {"X_IN", "SRC.ZMINUS1"}, {"NUM_POINTS", "5"}, {"FILE", table},
                {"D_TABLE", "\"FLOWTAB\""}})
        .block("ACT_CORR", "EMPTY", 5,
               {{"RATEGRP", "\"20\""}, {"X_IN", "SRC.ZMINUS1"}, {"NUM_POINTS", "3"}});
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("reading act_corr file " + table), std::string::npos) << r.output;
    // The disabled block is not counted: AC is correction 0, EMPTY correction 1.
    const std::string init = d.read("tmp_init.c");
    EXPECT_NE(init.find("num_of_act_corrs = 2;"), std::string::npos);
    const std::string rtx = d.read("tmp_rtx.c");
    EXPECT_NE(rtx.find("init_act_corr_ram_const(0,&"), std::string::npos) << rtx;
    EXPECT_NE(rtx.find("init_act_corr_ram(1);"), std::string::npos) << rtx;

    auto ref = [&](const char* name) {
        const std::string s = sym_ref(d, "APP", name);
        EXPECT_FALSE(s.empty()) << name;
        return s;
    };
    const std::vector<double> inputs = {5, 15, 35, 45, -5, 12, 12, 39.5, 0, 20, 30, 10, 2.5, 100, 17, 40, 41, 39, 60, 1};
    std::ostringstream drv;
    // The first-start path ends with the EE checksum over the controller's fixed EE
    // address, which a host run cannot read: the driver does what that path does for
    // AC (serial number and date into EE, init_act_corr_ram_const) and then runs the
    // start-up code of a later start, which rebuilds the tables from the EE copies.
    drv << "#include <stdio.h>\n#include <string.h>\n#include \"mod.h\"\n#include \"tmp_hdr.h\"\n"
        << "static const float in[] = {";
    for (size_t i = 0; i < inputs.size(); ++i) drv << (i ? "," : "") << inputs[i];
    drv << "};\n"
        << "int main(void) {\n  unsigned i;\n"
        << "  pgm_long_ee(&AC_4_ee_snum, &AC_4_snum);\n"
        << "  for (i = 0; i < 12; i += 4) pgm_long_ee(&AC_4_ee_date[i], &AC_4_date[i]);\n"
        << "  init_act_corr_ram_const(0, &AC_4_tab, 4);\n"
        << "  EMPTY_5_ee_snum = 1;\n"
        << "  new_application_flag = FALSE;\n"
        << "  RTinit_blks();\n"
        << "  printf(\"%d %d %.9g %.9g [%s] %d\\n\", (int)" << ref("AC.FAULT") << ", (int)" << ref("AC.SER_NUM")
        << ", (double)" << ref("AC.RES1_OFSET") << ", (double)" << ref("AC.RES2_OFSET") << ", (char *)&"
        << ref("AC.CAL_DATE") << ", (int)" << ref("EMPTY.FAULT") << ");\n"
        << "  for (i = 0; i < sizeof in / sizeof in[0]; ++i) {\n"
        << "    " << ref("SRC.ZMINUS1") << " = in[i];\n"
        << "    _R20_TASK_1();\n"
        << "    printf(\"%.9g %.9g\\n\", (double)" << ref("AC.ACT_CORR") << ", (double)" << ref("EMPTY.ACT_CORR")
        << ");\n  }\n"
        << "  return 0;\n}\n";
    app_build b = build_app(d, drv.str());
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    std::istringstream out(run.output);
    std::string line;
    ASSERT_TRUE(std::getline(out, line));
    // FAULT clear, the serial number without its leading zero, the offsets and the 12
    // bytes of the date that EE keeps; EMPTY's EE copy holds no table.
    EXPECT_EQ(line, "0 1234567 0.25 0.5 [ 14-JUN-2019] 0");
    for (double x : inputs) {
        double got = 0, empty = -1;
        ASSERT_TRUE(out >> got >> empty);
        EXPECT_NEAR(got, corrected(x), 1e-4 * (1 + std::fabs(corrected(x)))) << "input " << x;
        EXPECT_EQ(empty, 0.0) << "input " << x;
    }
}
}  // namespace

namespace {
// The run-time-loaded form of the 5200 family: every generated file compiles; each
// block adds its case to StartActCorrectionBlock, the first block alone starts and
// stops the reload task, and a connected I_FILE hands the integer file name over.
TEST(GenActCorr, RunTimeLoadedFormOfThe5200Family) {
    work_dir d;
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}})
        .block("ZMINUS1", "SRC", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "SRC.ZMINUS1"}})
        .block("ZMINUS1_I", "NUM", 5, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "NUM.ZMINUS1_I"}})
        .block("ACT_CORR", "AC", 3,
               {{"RATEGRP", "\"20\""}, {"X_IN", "SRC.ZMINUS1"}, {"NUM_POINTS", "5"}, {"FILE", "flow\"x.txt"},
                {"D_TABLE", "\"FLOW\"TAB\""}})
        .block("ACT_CORR", "BY_NUM", 4,
               {{"RATEGRP", "\"20\""}, {"X_IN", "SRC.ZMINUS1"}, {"NUM_POINTS", "3"}, {"I_FILE", "NUM.ZMINUS1_I"}});
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string init = d.read("tmp_init.c");
    const std::string all = init + d.read("tmp_rt.c") + d.read("tmp_rtx.c") + d.read("tmp_rt_v.c");
    auto count = [](const std::string& text, const std::string& piece) {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(init, "QXOS_ResumeProcess(_ActCorrTask=QXOS_CreateProcess((QXOS_PROCESS)ActCorrReloadTask,"), 1u);
    EXPECT_EQ(count(all, "      QXOS_KillProcess(_ActCorrTask);\n"), 1u);
    EXPECT_EQ(count(init, "   if (CorrNum == 0)\n"), 1u);
    EXPECT_EQ(count(init, "   if (CorrNum == 1)\n"), 1u);
    // Texts of the application stay inside their literals.
    EXPECT_NE(init.find("ActCorrectionRead(\"flow\\\"x.txt\",\"FLOW\\\"TAB\", AC_"), std::string::npos)
        << init;
    EXPECT_NE(init.find("_num_rpts,&mr_r[2],&mr_r[3],-1, FALSE,&AC_"), std::string::npos);
    EXPECT_NE(init.find(",BY_NUM_6_Ifile, TRUE,&BY_NUM_6_CorrCksum);\n"), std::string::npos);
    EXPECT_NE(d.read("tmp_rt_v.c").find("struct act_corr AC_5_tab[6];\n"), std::string::npos);
}
}  // namespace
