// Timing, select-bus, alarm, monitor, range, boolean control, boolean function and
// artificial load blocks run: one application in the 10 ms group is generated,
// compiled on the host against the controller headers and stepped through four
// segments of inputs; outputs are compared with values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
using values = std::map<std::string, std::string>;

values rg10(values v) {
    v["RATEGRP"] = "\"10\"";
    return v;
}

// Inputs held for a number of passes: source name -> C value.
struct segment {
    int passes;
    std::map<std::string, std::string> set;
};

// Expected output values: field reference -> one value per pass (all passes of all
// segments in order). A value is a number; booleans are 1 and 0.
using expectations = std::map<std::string, std::vector<double>>;

// Value v over passes [from, to), else `other`, for `total` passes.
std::vector<double> over(int total, int from, int to, double v, double other = 0.0) {
    std::vector<double> r(static_cast<size_t>(total), other);
    for (int p = from; p < to && p < total; ++p) r[static_cast<size_t>(p)] = v;
    return r;
}

TEST(GenAlarm, BlocksStepThroughTheirSegmentsAsWorkedOutByHand) {
    cdr_app app;
    app.sys_info();
    int id = 2;
    // Sources the driver writes before each pass.
    const std::map<std::string, const char*> sources = {{"TRG", "ZMINUS1_B"}, {"RST", "ZMINUS1_B"},
                                                        {"ACK", "ZMINUS1_B"}, {"V1", "ZMINUS1"},
                                                        {"V2", "ZMINUS1"},    {"V3", "ZMINUS1"}};
    std::map<std::string, std::string> src;
    for (const auto& [name, type] : sources) {
        src[name] = name + "." + type;
        app.block(type, name, id++, rg10({{"FEEDBACK", src[name]}}));
    }
    app.block("DELAY", "DL", id++,
              rg10({{"TRIGGER", src["TRG"]}, {"DLY_TIME", "0.045"}, {"NEG_DTIME", "0.025"}}));
    app.block("DELAY", "DL2", id++, rg10({{"TRIGGER", src["TRG"]}, {"DLY_TIME", "2.5"}, {"NEG_DTIME", "0.0"}}));
    app.block("ONE_SHOT", "OS", id++, rg10({{"TRIGGER", src["TRG"]}, {"DLY_TIME", "0.135"}, {"RST", src["RST"]}}));
    app.block("ONE_SHOT", "OS2", id++, rg10({{"TRIGGER", src["ACK"]}, {"DLY_TIME", "0.145"}, {"RST", src["RST"]}}));
    const cdr_group bus = {"RPT", {{{"IN_", src["V1"]}}, {{"IN_", src["V2"]}}, {{"IN_", src["V3"]}}}};
    app.block("HSS_BUS", "HS", id++, rg10({}), {bus});
    app.block("LSS_BUS", "LS", id++, rg10({}), {bus});
    app.block("RANGE_LIM", "RL", id++,
              rg10({{"IN", src["V2"]}, {"LATCH_DLY", "50.0"}, {"LO_SP", "2.0"}, {"HI_SP", "100.0"},
                    {"RST", src["RST"]}}));
    app.block("B_ALARM", "BA", id++,
              rg10({{"IN", src["TRG"]}, {"DLY_TIME", "0.025"}, {"ACKN", src["ACK"]}, {"RST", src["RST"]}}));
    app.block("A_MONITOR", "AM", id++,
              rg10({{"MON_VAL", src["V1"]}, {"HI_LIM", "50.0"}, {"LO_LIM", "4.0"}, {"RST", src["RST"]}}));
    app.block("B_FUNCTION", "BF", id++, rg10({}),
              {{"RPTin", {{{"IN_", src["TRG"]}, {"NAME_", "\"X1\""}}, {{"IN_", src["ACK"]}, {"NAME_", "\"Flag\""}}}},
               {"RPTfunct", {{{"FUNCT_", "\"X1 &&\""}}, {{"FUNCT_", "\"!FLAG\""}}}}});
    app.block("B_CTL", "BC", id++,
              rg10({{"AUTO_SP", src["TRG"]}, {"AUTO_LOCK", "FALSE"}, {"SET_MAN", src["ACK"]},
                    {"RST_MAN", src["RST"]}, {"SET_MAN_SP", "FALSE"}, {"RST_MAN_SP", "FALSE"},
                    {"ILCK_SP", "FALSE"}, {"SEL_ILCK", "FALSE"}}));
    app.block("B_MON", "BM", id++,
              rg10({{"MON_SP", src["TRG"]}, {"TIME_1", "0.035"}, {"TIME_0", "0.035"}, {"FB_1", "FALSE"},
                    {"FB_1_ENB", "TRUE"}, {"FB_0", "FALSE"}, {"FB_0_ENB", "FALSE"}}));
    app.block("LOAD_VAR", "LV", id++,
              rg10({{"IN_LOW", "2.0"}, {"IN_HIGH", "12.0"}, {"RAMP", "TRUE"}, {"RAMP_RATE", "0.1"}}));
    app.block("LOAD_VAR", "LV2", id++, rg10({{"IN_LOW", "1000.0"}, {"IN_HIGH", "0.0"}, {"RAMP", "FALSE"}}));
    app.block("DXDT_TRIP", "DX", id++,
              rg10({{"IN", src["V1"]}, {"DERIV_IN", src["V3"]}, {"RST", src["RST"]}, {"ENABLE", "FALSE"},
                    {"TYPE", "\"SCHED_D\""}}));

    // Passes 0-9, 10-19, 20-26, 27-29.
    const std::vector<segment> segments = {
        {10, {{"TRG", "1"}, {"RST", "0"}, {"ACK", "0"}, {"V1", "5"}, {"V2", "9"}, {"V3", "9"}}},
        {10, {{"TRG", "0"}, {"RST", "0"}, {"ACK", "1"}, {"V1", "3"}, {"V2", "1"}, {"V3", "2"}}},
        {7, {{"TRG", "0"}, {"RST", "1"}, {"ACK", "0"}, {"V1", "60"}, {"V2", "120"}, {"V3", "-5"}}},
        {3, {{"TRG", "0"}, {"RST", "0"}, {"ACK", "0"}, {"V1", "60"}, {"V2", "120"}, {"V3", "-5"}}},
    };
    const int n = 30;
    std::vector<double> lv(static_cast<size_t>(n), NAN);  // only the rising ramp is checked
    for (int p = 0; p <= 8; ++p) lv[static_cast<size_t>(p)] = 3.0 + p;
    std::vector<double> hss(static_cast<size_t>(n), 100.0), lss(static_cast<size_t>(n), 0.0);
    for (int p = 0; p < 10; ++p) hss[static_cast<size_t>(p)] = 9.0, lss[static_cast<size_t>(p)] = 5.0;
    for (int p = 10; p < 20; ++p) hss[static_cast<size_t>(p)] = 3.0, lss[static_cast<size_t>(p)] = 1.0;
    std::vector<double> hi_actual = over(n, 0, 20, 5.0, 60.0);
    const expectations expect = {
        // On-delay of five steps, off-delay of three.
        {"DL.DELAY", over(n, 5, 13, 1)},
        {"DL.R_TIME", over(n, 0, n, 0)},
        {"DL2.DELAY", over(n, 0, n, 0)},
        {"DL2.R_TIME", over(n, 0, 10, 2)},
        // A pulse that outlasts its trigger, no second pulse; a pulse cut by the reset.
        {"OS.ONE_SHOT", over(n, 0, 14, 1)},
        {"OS2.ONE_SHOT", over(n, 10, 20, 1)},
        // The earliest of equal inputs is in control; limits act on equality or beyond.
        {"HS.HSS_BUS", hss},
        {"HS.SEL_1", over(n, 10, 20, 1)},
        {"HS.SEL_2", over(n, 10, 20, 0, 1)},
        {"HS.HI_LIM_I", over(n, 20, n, 1)},
        {"HS.LO_LIM_I", over(n, 0, n, 0)},
        {"LS.LSS_BUS", lss},
        {"LS.SEL_1", over(n, 0, 10, 1)},
        {"LS.SEL_2", over(n, 10, 20, 1)},
        {"LS.SEL_3", over(n, 20, n, 1)},
        {"LS.LO_LIM_I", over(n, 20, n, 1)},
        // Latches on the sixth pass beyond a limit; the reset clears before the test.
        {"RL.LO_LATCH", over(n, 15, 20, 1)},
        {"RL.HI_LATCH", over(n, 25, n, 1)},
        {"RL.LATCH_OR", [&] {
             std::vector<double> v = over(n, 15, 20, 1);
             for (int p = 25; p < n; ++p) v[static_cast<size_t>(p)] = 1;
             return v;
         }()},
        // The alarm after three passes; the acknowledge silences the horn only.
        {"BA.B_ALARM", over(n, 3, 20, 1)},
        {"BA.LIGHT", over(n, 3, 20, 1)},
        {"BA.HORN", over(n, 3, 10, 1)},
        // The low extreme starts from the start-up value 0.
        {"AM.HI_ACTUAL", hi_actual},
        {"AM.LO_ACTUAL", over(n, 0, 20, 0.0, 60.0)},
        {"AM.LO_EXCEED", over(n, 0, 20, 1)},
        {"AM.HI_EXCEED", over(n, 27, n, 1)},
        {"BF.B_FUNCTION", over(n, 0, 10, 1)},
        // Manual mode on the rising SET_MAN holds the command; the reset returns to auto.
        {"BC.MAN", over(n, 10, 20, 1)},
        {"BC.B_CTL", over(n, 0, 20, 1)},
        // State 1 is never confirmed by its feedback; state 0 follows the time.
        {"BM.FAIL_1", over(n, 4, 10, 1)},
        {"BM.FAIL", over(n, 4, 10, 1)},
        {"BM.PV1", over(n, 0, n, 0)},
        {"BM.PV0", over(n, 14, n, 1)},
        {"BM.FAIL_0", over(n, 0, n, 0)},
        {"LV.LOAD_VAR", lv},
        {"LV2.LOAD_VAR", over(n, 0, n, 1000.0)},
        {"DX.DXDT_TRIP", over(n, 0, n, 0)},
    };

    work_dir d;
    d.write("APP.CDR", app.text());
    run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<int> functions = task_functions(d, "10");
    ASSERT_FALSE(functions.empty());
    // The two B_FUNCTION locals add four bytes each to the task stack of the group.
    std::string all;
    for (const std::string& f : d.list())
        if (f.size() > 2 && f.compare(f.size() - 2, 2, ".c") == 0) all += d.read(f);
    EXPECT_NE(all.find("(QXOS_PROCESS)_R10_TASK, _RG_STACK+8,"), std::string::npos);

    auto ref = [&](const std::string& name) { return field_ref(d, name); };
    std::ostringstream c;
    c << "#include <stdio.h>\n#include \"tmp_hdr.h\"\nint main(void) {\n  int i, p = 0;\n";
    for (const segment& s : segments) {
        c << "  for (i = 0; i < " << s.passes << "; ++i, ++p) {\n";
        for (const auto& [name, value] : s.set) c << "    " << ref(src.at(name)) << " = " << value << ";\n";
        for (int k = 1; k <= static_cast<int>(functions.size()); ++k) c << "    _R10_TASK_" << k << "();\n";
        for (const auto& [field, v] : expect)
            c << "    printf(\"%d " << field << " %.9g\\n\", p, (double)" << ref(field) << ");\n";
        c << "  }\n";
    }
    c << "  return 0;\n}\n";
    app_build b = build_app(d, c.str());
    ASSERT_TRUE(b.ok) << b.log;
    run_result r = run_program(b.exe, {}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    std::map<std::string, double> seen;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        const size_t z = line.rfind(' ');
        if (z != std::string::npos) seen[line.substr(0, z)] = std::stod(line.substr(z + 1));
    }
    for (const auto& [field, per_pass] : expect)
        for (int p = 0; p < n; ++p) {
            const double want = per_pass[static_cast<size_t>(p)];
            if (std::isnan(want)) continue;
            const std::string key = std::to_string(p) + " " + field;
            ASSERT_TRUE(seen.count(key)) << key << "\n" << r.output;
            EXPECT_NEAR(seen[key], want, 1e-4 * std::max(1.0, std::fabs(want))) << "pass " << p << " " << field;
        }

    // The ramp turns at its upper end and comes back: the output never passes IN_HIGH.
    for (int p = 0; p < n; ++p) EXPECT_LE(seen[std::to_string(p) + " LV.LOAD_VAR"], 12.0 + 1e-4) << p;
    EXPECT_LT(seen["14 LV.LOAD_VAR"], seen["8 LV.LOAD_VAR"]);

    // The start-up flags of the field bus and the global data.
    const std::string hdr = d.read("tmp_hdr.h");
    for (const char* line : {"extern int FieldBusUsed;\n", "extern int HasGdxBlock;\n", "extern STRNG GdxFileName;\n",
                             "extern char GdxFileCmd[];\n"})
        EXPECT_NE(hdr.find(line), std::string::npos) << line;
    const std::string init = d.read("tmp_init.c");
    EXPECT_NE(init.find("   FieldBusUsed = FALSE;\n   HasGdxBlock = FALSE;\n"), std::string::npos);
}
}  // namespace
