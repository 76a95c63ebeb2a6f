// PID, PID_DB and filter blocks run: applications are generated, compiled on the host
// against the controller headers and library, and stepped. The PID loops are closed
// over a first-order plant in the driver; the filters' step responses are compared
// with the closed forms of their discrete transfer functions worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../models/first_order_plant.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
using fields = std::map<std::string, std::string>;

fields rg20(fields v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

constexpr double k_ts = 0.02;  // the 20 ms group with a 5 ms tick

// ---- PID and PID_DB around a first-order plant ------------------------------------------

TEST(GenControlRun, PidLoopsSettleOnTheirSetPoint) {
    const double plant_gain = 2.0, tau = 0.5, sp = 60.0;
    const int passes = 750;
    work_dir d;
    cdr_app app;
    app.sys_info();
    int id = 2;
    app.block("ZMINUS1", "PV", id++, rg20({{"FEEDBACK", "PV.ZMINUS1"}}));
    app.block("ZMINUS1", "PW", id++, rg20({{"FEEDBACK", "PW.ZMINUS1"}}));
    const fields common = {{"PROP_GN", "0.8"}, {"INT_GN", "1.5"}, {"S_D_R", "4.0"},  {"MIN_VAL", "0.0"},
                           {"MAX_VAL", "45.0"}, {"SP", "60.0"},   {"FEEDBACK", "0.0"}, {"TF", "0.05"},
                           {"D_TERM", "0.0"},  {"I_TERM", "0.0"}};
    fields pid = common, db = common;
    pid["PROC"] = "PV.ZMINUS1";
    db["PROC"] = "PW.ZMINUS1";
    db["DB"] = "0.5";
    app.block("PID", "LOOP", id++, rg20(pid));
    app.block("PID_DB", "LOOPD", id++, rg20(db));
    d.write("APP.CDR", app.text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const double a = std::exp(-k_ts / tau);
    auto ref = [&](const std::string& n) { return field_ref(d, n); };
    std::ostringstream c;
    c << "#include <stdio.h>\n#include \"tmp_hdr.h\"\nint main(void) {\n  int p;\n  double y = 0.0, w = 0.0;\n"
      << "  init_blks();\n"
      << "  for (p = 0; p < " << passes << "; ++p) {\n"
      << "    " << ref("PV.ZMINUS1") << " = (REAL)y;\n"
      << "    " << ref("PW.ZMINUS1") << " = (REAL)w;\n";
    for (int n : task_functions(d, "20")) c << "    _R20_TASK_" << n << "();\n";
    c << "    printf(\"%.9g %.9g %.9g %.9g\\n\", y, w, (double)" << ref("LOOP.PID") << ", (double)"
      << ref("LOOPD.PID_DB") << ");\n"
      << "    y = " << a << " * y + " << (1.0 - a) * plant_gain << " * " << ref("LOOP.PID") << ";\n"
      << "    w = " << a << " * w + " << (1.0 - a) * plant_gain << " * " << ref("LOOPD.PID_DB") << ";\n"
      << "  }\n  return 0;\n}\n";
    const app_build built = build_app(d, c.str());
    ASSERT_TRUE(built.ok) << built.log;
    const run_result run = run_program(built.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    // The plant of the driver against the independent model: the same outputs give the
    // same process values.
    plant_model::first_order model{plant_gain, tau, 0.0};
    std::istringstream lines(run.output);
    double y = 0, w = 0, u = 0, v = 0, peak = 0;
    bool hit_limit = false;
    for (int p = 0; p < passes; ++p) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << run.output;
        std::istringstream in(line);
        in >> y >> w >> u >> v;
        ASSERT_NEAR(y, model.y, 1e-3 * std::max(1.0, model.y)) << "pass " << p;
        model.step(u, k_ts);
        for (double out : {u, v}) {
            ASSERT_GE(out, 0.0) << "pass " << p;
            ASSERT_LE(out, 45.0) << "pass " << p;
        }
        hit_limit = hit_limit || u == 45.0;
        peak = std::max(peak, y);
    }
    EXPECT_TRUE(hit_limit);  // the start saturates: the loop comes back without windup
    EXPECT_LT(peak, sp * 1.05);
    EXPECT_NEAR(y, sp, 0.01 * sp);
    EXPECT_NEAR(u, sp / plant_gain, 0.01 * sp / plant_gain);
    EXPECT_LE(std::fabs(w - sp), 0.5 + 1e-3);  // within the deadband
}

// ---- Filters: step responses ---------------------------------------------------------

// Bilinear lead-lag (lead = 0 for a lag) from rest: a step of size s gives, on the
// n-th pass from 1, y_n = s + (y_1 - s) p^(n-1), with y_1 = s (T + 2 lead) / (T + 2 lag)
// and p = (2 lag - T) / (2 lag + T).
double step_response(double s, double lead, double lag, int n) {
    const double y1 = s * (k_ts + 2 * lead) / (k_ts + 2 * lag);
    const double p = (2 * lag - k_ts) / (2 * lag + k_ts);
    return s + (y1 - s) * std::pow(p, n - 1);
}

TEST(GenControlRun, FiltersFollowTheirStepResponses) {
    for (const bool calvex : {false, true}) {
        SCOPED_TRACE(calvex ? "CPU_RZ5200" : "no platform block");
        cdr_app app;
        app.sys_info();
        if (calvex) app.block("CPU_RZ5200", "CPU", 90, {}, {{"RPT2", {{}}}});
        sources src(app, "20", 100);
        const std::string in = src.add("IN", "ZMINUS1"), lag_in = src.add("TAU", "ZMINUS1"),
                          lead_in = src.add("LEAD", "ZMINUS1");
        int id = 2;
        app.block("LAG", "LG", id++, rg20({{"IN", in}, {"LAG_TAU", "*0.5"}}));
        app.block("A_TUNE", "LG.LAG_TAU", id++, {{"LO_LIM", "0.0"}, {"HI_LIM", "10.0"}});
        app.block("LAG_2", "LH", id++, rg20({{"IN", in}, {"LAG_TAU", "0.5"}}));
        app.block("LEAD_LAG", "LL", id++, rg20({{"IN", in}, {"LAG_TAU", "*0.25"}, {"LEAD_TAU", "*1.0"}}));
        app.block("A_TUNE", "LL.LAG_TAU", id++, {{"LO_LIM", "0.0"}, {"HI_LIM", "10.0"}});
        app.block("A_TUNE", "LL.LEAD_TAU", id++, {{"LO_LIM", "0.0"}, {"HI_LIM", "10.0"}});
        app.block("LEADLAG_2", "LM", id++, rg20({{"IN", in}, {"LAG_TAU", lag_in}, {"LEAD_TAU", lead_in}}));
        stepped_app run(app);
        if (calvex) run.head = "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\n";
        run.tolerance = relative(2e-5);
        std::vector<pass> passes;
        const double s = 10.0;
        for (int n = 1; n <= 40; ++n) {
            pass p;
            // The tuned time constants reach their blocks through service writes, which
            // run the blocks' tune hooks (nothing on the host loads stored values).
            if (n == 1) {
                p.set = {{in, "10.0"}, {lag_in, "0.5"}, {lead_in, "0.0"}};
                p.write = {{"LG.LAG_TAU", "0.5"}, {"LL.LAG_TAU", "0.25"}, {"LL.LEAD_TAU", "1.0"}};
            }
            if (n == 2) p.set = {{lag_in, "0.25"}, {lead_in, "1.0"}};
            const double lag = step_response(s, 0.0, 0.5, n);
            const double before = n == 1 ? 0.0 : step_response(s, 0.0, 0.5, n - 1);
            p.expect = {{"LG.LAG", lag}, {"LG.DERIV", (lag - before) / k_ts}, {"LH.LAG_2", lag},
                        {"LL.LEAD_LAG", step_response(s, 1.0, 0.25, n)}};
            // LEADLAG_2 sees a lag of 0.5 and no lead (floored to 2 TS / 3.14) on its
            // first pass, then 0.25 and 1.0 with a steady input: from its first output
            // it decays towards the input by (2 lag - T) / (2 lag + T) a pass.
            const double lm1 = step_response(s, 2 * k_ts / 3.14, 0.5, 1);
            p.expect["LM.LEADLAG_2"] = s + (lm1 - s) * std::pow((0.5 - k_ts) / (0.5 + k_ts), n - 1);
            passes.push_back(p);
        }
        // A service write of LAG's time constant recomputes its coefficient: from rest
        // at 10, a step to 4 follows the response of the new time constant.
        for (int n = 1; n <= 30; ++n) {
            pass p;
            if (n == 1) {
                p.write = {{"LG.LAG_TAU", "0.1"}};
                p.set = {{in, "4.0"}};
            }
            p.expect = {{"LG.LAG", 10.0 + step_response(-6.0, 0.0, 0.1, n)}};
            passes.push_back(p);
        }
        // Let the first run settle before the write.
        passes[39].repeat = 400;
        passes[39].expect = {{"LG.LAG", 10.0}, {"LL.LEAD_LAG", 10.0}};
        run.check(passes);
    }
}
// ---- Every block type of these families builds on every configuration ---------------

struct build_configuration {
    const char* what;
    const char* platform_block;
    bool simulate;
};
const build_configuration k_configurations[] = {
    {"no platform block", nullptr, false}, {"CPU_RZ5200", "CPU_RZ5200", false},
    {"ORVANT_II", "ORVANT_II", false},     {"SIMULATE", nullptr, true},
    {"CPU_RZ5200 with SIMULATE", "CPU_RZ5200", true}, {"ORVANT_II with SIMULATE", "ORVANT_II", true},
};

class GenControlRunConfigurations : public testing::TestWithParam<int> {};

// One test per configuration, so that each build runs (and is timed) on its own.
TEST_P(GenControlRunConfigurations, AllBlockTypesBuildOnEveryConfiguration) {
    const build_configuration& c = k_configurations[GetParam()];
    SCOPED_TRACE(c.what);
    cdr_app app;
    app.sys_info();
    if (c.platform_block != nullptr && std::string(c.platform_block) == "CPU_RZ5200")
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
    else if (c.platform_block != nullptr)
        app.block(c.platform_block, "CHASSIS", 2);
    int id = 3;
    app.block("ZMINUS1", "V", id++, rg20({{"FEEDBACK", "V.ZMINUS1"}}));
    app.block("ZMINUS1_B", "B", id++, rg20({{"FEEDBACK", "B.ZMINUS1_B"}}));
    app.block("ZMINUS1_I", "I", id++, rg20({{"FEEDBACK", "I.ZMINUS1_I"}}));
    const cdr_group reals{"RPT", {{{"IN_", "V.ZMINUS1"}}, {{"IN_", "2.0"}}}};
    const cdr_group ints{"RPT", {{{"IN_", "I.ZMINUS1_I"}}, {{"IN_", "3"}}}};
    const cdr_group bools{"RPT", {{{"IN_", "B.ZMINUS1_B"}}, {{"IN_", "TRUE"}}}};
    for (const char* t : {"ADD", "MULTIPLY"}) app.block(t, std::string("M") + t, id++, rg20({}), {reals});
    for (const char* t : {"I_ADD", "I_MULTIPLY"}) app.block(t, std::string("M") + t, id++, rg20({}), {ints});
    for (const char* t : {"AND", "OR", "NAND", "NOR"}) app.block(t, std::string("M") + t, id++, rg20({}), {bools});
    for (const char* t : {"SUBTRACT", "DIVIDE", "X_TO_Y"})
        app.block(t, std::string("M") + t, id++, rg20({{"IN_1", "V.ZMINUS1"}, {"IN_2", "2.0"}}));
    for (const char* t : {"I_SUBTRACT", "I_DIVIDE"})
        app.block(t, std::string("M") + t, id++, rg20({{"IN_1", "I.ZMINUS1_I"}, {"IN_2", "I.ZMINUS1_I"}}));
    for (const char* t : {"NEGATE", "ABSOLUTE", "LOG", "SQRT", "E_TO_X"})
        app.block(t, std::string("M") + t, id++, rg20({{"IN", "V.ZMINUS1"}}));
    for (const char* t : {"XOR", "XNOR"})
        app.block(t, std::string("M") + t, id++, rg20({{"IN_1", "B.ZMINUS1_B"}, {"IN_2", "FALSE"}}));
    app.block("NOT", "MNOT", id++, rg20({{"IN", "B.ZMINUS1_B"}}));
    app.block("RUNNING_AVG", "MAVG", id++, rg20({{"IN", "V.ZMINUS1"}, {"EVENTS", "8"}}));
    app.block("CALCULATE", "MCALC", id++, rg20({}),
              {{"RPTin", {{{"IN_", "V.ZMINUS1"}, {"NAME_", "\"X\""}}}}, {"RPTf", {{{"FUNCT_", "\"X*2.0\""}}}}});
    app.block("CALC_PLUS", "MPLUS", id++, rg20({}),
              {{"RPTAout", {{{"AO_NAME_", "\"a\""}}}}, {"RPTIout", {{{"IO_NAME_", "\"n\""}}}},
               {"RPTBout", {{{"BO_NAME_", "\"f\""}}}}, {"RPTAin", {{{"A_IN_", "V.ZMINUS1"}, {"AI_NAME_", "\"x\""}}}},
               {"RPTIin", {{{"I_IN_", "I.ZMINUS1_I"}, {"II_NAME_", "\"k\""}}}},
               {"RPTBin", {{{"B_IN_", "B.ZMINUS1_B"}, {"BI_NAME_", "\"b\""}}}},
               {"RPTf", {{{"FUNCT_", "\"a = x; n = k; f = b;\""}}}}});
    const fields pid = {{"PROP_GN", "*1.0"}, {"INT_GN", "0.5"}, {"S_D_R", "2.0"}, {"PROC", "V.ZMINUS1"},
                        {"SP", "50.0"},     {"FEEDBACK", "0.0"}, {"TF", "0.0"},  {"D_TERM", "0.0"},
                        {"I_TERM", "0.0"},  {"B_ENABLE", "B.ZMINUS1_B"}};
    fields pid_db = pid;
    pid_db["DB"] = "1.0";
    pid_db["PROP_GN"] = "1.0";
    app.block("PID", "CPID", id++, rg20(pid));
    app.block("A_TUNE", "CPID.PROP_GN", id++, {{"LO_LIM", "0.0"}, {"HI_LIM", "10.0"}});
    app.block("PID_DB", "CPIDDB", id++, rg20(pid_db));
    const fields eng = {{"PROC", "V.ZMINUS1"}, {"SP", "50.0"},      {"FEEDBACK", "0.0"},   {"THRESH", "1.0"},
                        {"IN_CTRL", "TRUE"},   {"MAX_PROC", "100.0"}, {"RESET", "0.1"},     {"ACT_COMP", "1.0"},
                        {"G_SLOPE", "1.0"},    {"G_B_POINT", "50.0"}, {"ERR_WINDOW", "5.0"}, {"G_RATIO", "1.0"}};
    fields enga = eng, engalg = eng;
    enga["GAIN"] = "1.0";
    engalg["MIN_PROC"] = "10.0";
    engalg["MIN_GN"] = "0.5";
    engalg["MAX_GN"] = "2.0";
    app.block("PID_ENGA", "CENGA", id++, rg20(enga));
    app.block("PID_ENGALG", "CENGALG", id++, rg20(engalg));
    app.block("PID_SAMPLE", "CSAMP", id++,
              rg20({{"PROP_GN", "1.0"}, {"INT_GN", "0.5"}, {"S_D_R", "V.ZMINUS1"}, {"THRESH", "1.0"},
                    {"PROC", "V.ZMINUS1"}, {"SP", "50.0"}, {"FEEDBACK", "0.0"}, {"IN_CTRL", "TRUE"}}));
    app.block("LAG", "FLAG", id++, rg20({{"IN", "V.ZMINUS1"}, {"LAG_TAU", "1.0"}}));
    app.block("LAG_2", "FLAG2", id++, rg20({{"IN", "V.ZMINUS1"}, {"LAG_TAU", "V.ZMINUS1"}}));
    app.block("LEAD", "FLEAD", id++, rg20({{"IN", "V.ZMINUS1"}, {"LEAD_TAU", "1.0"}}));
    app.block("LEAD_2", "FLEAD2", id++, rg20({{"IN", "V.ZMINUS1"}, {"LEAD_TAU", "V.ZMINUS1"}}));
    app.block("LEAD_LAG", "FLL", id++, rg20({{"IN", "V.ZMINUS1"}, {"LAG_TAU", "1.0"}, {"LEAD_TAU", "2.0"}}));
    app.block("LEADLAG_2", "FLL2", id++,
              rg20({{"IN", "V.ZMINUS1"}, {"LAG_TAU", "V.ZMINUS1"}, {"LEAD_TAU", "2.0"}}));
    work_dir d;
    d.write("APP.CDR", app.text());
    std::vector<std::string> args = {"APP", "AUTORUN"};
    if (c.simulate) args.push_back("SIMULATE");
    const run_result r = run_coder(args, "", d);
    EXPECT_EQ(r.output.find("Unrecognized"), std::string::npos) << r.output;
    // The build step compiled every generated file through the tool chain; the
    // simulation library is not built on this host. Either way the files are
    // compiled here with the checks that no undeclared or mistyped call passes.
    if (!c.simulate) {
        EXPECT_EQ(r.exit_code, 0) << r.output;
    }
    ASSERT_NE(r.output.find("program is completed"), std::string::npos) << r.output;
    for (const char* file : {"tmp_blk.c", "tmp_init.c", "tmp_rtx.c", "tmp_serv.c", "tmp_rt_v.c", "tmp_ram.c"}) {
        std::vector<std::string> args = {"-fsyntax-only", "-I" + sysfiles_dir(), "-I" + simfiles_dir(), file};
        for (const char* check : {"implicit-function-declaration", "incompatible-pointer-types", "int-conversion"})
            args.push_back("-Werror=" + std::string(check));
        const run_result cc = run_program("/usr/bin/cc", args, "", d);
        EXPECT_EQ(cc.exit_code, 0) << file << "\n" << cc.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EachConfiguration, GenControlRunConfigurations,
                         testing::Range(0, static_cast<int>(std::size(k_configurations))));
}  // namespace
