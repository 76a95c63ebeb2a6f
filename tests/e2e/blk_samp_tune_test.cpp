// Sample-and-tune blocks of the four types built into an application, compiled with
// the controller library, started with init_blks() and stepped pass by pass: the
// tunable against a model of the block (rising-edge sample, the tune block's limits,
// the block's own limits once every rate group has run twice).
#include <gtest/gtest.h>

#include <algorithm>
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
// The block as its rules state it, for REAL and INTEGER tunables.
struct samp_model {
    double tune_lo, tune_hi;  // limits of the tune block: applied to every sample
    double lo, hi;            // the block's own limits: applied once all groups ran
    double tune;
    bool edge = false;
    bool limited = false;

    void pass(double in, bool sample, bool all_groups_ran) {
        if (sample) {
            if (!edge) {
                edge = true;
                tune = std::min(std::max(in, tune_lo), tune_hi);
            }
        } else {
            edge = false;
        }
        bool hit = false;
        if (all_groups_ran && tune >= hi) tune = hi, hit = true;
        if (all_groups_ran && tune <= lo) tune = lo, hit = true;
        limited = hit;
    }
};

struct pass_in {
    double in;
    bool sample;
    bool all_groups_ran;
};

TEST(BlkSampTune, TunablesFollowRisingSamplesWithinTheirLimits) {
    work_dir d;
    cdr_app app;
    int id = 2;
    app.sys_info()
        .block("ZMINUS1", "AIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "AIN.ZMINUS1"}})
        .block("ZMINUS1_I", "IIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "IIN.ZMINUS1_I"}})
        .block("ZMINUS1_B", "BIN", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "BIN.ZMINUS1_B"}})
        .block("ZMINUS1_B", "SMP", id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "SMP.ZMINUS1_B"}})
        .block("S_NAME", "STR", id++, {{"RATEGRP", "\"20\""}, {"IN", "\"HELLO\""}})
        .block("SAMP_TUNE", "ST", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "AIN.ZMINUS1"}, {"ENBL_ENTER", "TRUE"}, {"TUNE", "*5.0"},
                {"LO_LIM", "0.0"}, {"HI_LIM", "40.0"}, {"SAMPLE", "SMP.ZMINUS1_B"}})
        .block("A_TUNE", "ST.TUNE", id++, {{"LO_LIM", "-5.0"}, {"HI_LIM", "50.0"}})
        .block("SAMP_ITUNE", "SI", id++,
               {{"RATEGRP", "\"20\""}, {"IN", "IIN.ZMINUS1_I"}, {"ENBL_ENTER", "FALSE"}, {"TUNE", "*7"},
                {"LO_LIM", "-10"}, {"HI_LIM", "20"}, {"SAMPLE", "SMP.ZMINUS1_B"}})
        .block("I_TUNE", "SI.TUNE", id++, {{"LO_LIM", "-100"}, {"HI_LIM", "100"}})
        .block("SAMP_BTUNE", "SB", id++, {{"RATEGRP", "\"20\""}, {"IN", "BIN.ZMINUS1_B"}, {"TUNE", "*FALSE"},
                                          {"SAMPLE", "SMP.ZMINUS1_B"}})
        .block("B_TUNE", "SB.TUNE", id++, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
        .block("SAMP_CTUNE", "SC", id++, {{"RATEGRP", "\"20\""}, {"IN", "STR.S_NAME"}, {"TUNE", "*\"INIT\""},
                                          {"SAMPLE", "SMP.ZMINUS1_B"}})
        .block("S_TUNE", "SC.TUNE", id++, {{"LO_LIM", "\"\""}, {"HI_LIM", "\"\""}});
    d.write("APP.CDR", app.text());
    const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    const std::vector<int> functions = task_functions(d, "20");
    ASSERT_FALSE(functions.empty());
    auto ref = [&d](const std::string& name) { return field_ref(d, name); };

    const std::vector<pass_in> passes = {
        {10, false, false}, {10, true, false}, {30, true, false},  {60, false, false}, {60, true, false},
        {60, false, true},  {-20, false, true}, {-20, true, true}, {20, false, true},  {20, true, true},
        {35, false, false}, {35, true, false},  {-8, false, true}, {-8, true, true},
    };
    // The integer input is the analog one scaled, so that it crosses the tune block's
    // limits too; the boolean input alternates.
    auto int_in = [](const pass_in& p) { return static_cast<int>(p.in * 10); };
    auto bool_in = [](size_t k) { return k % 4 < 2; };

    std::ostringstream c;
    // The tuned values as the non-volatile store hands them over before start-up.
    c << "#include <stdio.h>\n#include <string.h>\n#include \"serv.h\"\n#include \"tmp_hdr.h\"\n"
      << "int main(void) {\n"
      << "  " << ref("ST.TUNE") << " = 5.0f;\n  " << ref("SI.TUNE") << " = 7;\n  " << ref("SB.TUNE") << " = FALSE;\n"
      << "  strcpy(" << ref("SC.TUNE") << ", \"INIT\");\n"
      << "  init_blks();\n"
      << "  printf(\"start %.9g %d\\n\", (double)" << ref("ST.SAMP_TUNE") << ", (int)" << ref("SI.SAMP_ITUNE")
      << ");\n";
    for (size_t k = 0; k < passes.size(); ++k) {
        const pass_in& p = passes[k];
        c << "  " << ref("AIN.ZMINUS1") << " = " << p.in << ";\n"
          << "  " << ref("IIN.ZMINUS1_I") << " = " << int_in(p) << ";\n"
          << "  " << ref("BIN.ZMINUS1_B") << " = " << (bool_in(k) ? "TRUE" : "FALSE") << ";\n"
          << "  " << ref("SMP.ZMINUS1_B") << " = " << (p.sample ? "TRUE" : "FALSE") << ";\n"
          << "  AllRgExecutedwMMM = " << (p.all_groups_ran ? "TRUE" : "FALSE") << ";\n";
        for (int n : functions) c << "  _R20_TASK_" << n << "();\n";
        c << "  printf(\"%.9g %d %d %d %d %d %.9g %d [%s]\\n\", (double)" << ref("ST.SAMP_TUNE") << ", (int)"
          << ref("ST.LIMITED") << ", (int)" << ref("ST.EN_ENT_OUT") << ", (int)" << ref("SI.SAMP_ITUNE") << ", (int)"
          << ref("SI.LIMITED") << ", (int)" << ref("SB.SAMP_BTUNE") << ", (double)" << ref("ST.HI_LIM_OUT")
          << ", (int)" << ref("SI.LO_LIM_OUT") << ", " << ref("SC.SAMP_CTUNE") << ");\n";
    }
    c << "  return 0;\n}\n";
    const app_build built = build_app(d, c.str());
    ASSERT_TRUE(built.ok) << built.log;
    const run_result r = run_program(built.exe, {}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    std::istringstream out(r.output);
    std::string word;
    double start_real = 0;
    int start_int = 0;
    ASSERT_TRUE(out >> word >> start_real >> start_int) << r.output;
    // The start-up copies put the tuned values on the outputs before the first pass.
    EXPECT_EQ(start_real, 5.0);
    EXPECT_EQ(start_int, 7);

    samp_model real{-5, 50, 0, 40, 5.0};
    samp_model integer{-100, 100, -10, 20, 7};
    bool boolean = false, bool_edge = false;
    std::string text = "INIT";
    for (size_t k = 0; k < passes.size(); ++k) {
        const pass_in& p = passes[k];
        real.pass(p.in, p.sample, p.all_groups_ran);
        integer.pass(int_in(p), p.sample, p.all_groups_ran);
        if (p.sample && !bool_edge) {
            boolean = bool_in(k);
            text = "HELLO";
        }
        bool_edge = p.sample;
        double got_real = 0, hi_out = 0;
        int real_limited = 0, en_out = 0, got_int = 0, int_limited = 0, got_bool = 0, lo_out = 0;
        std::string got_text;
        ASSERT_TRUE(out >> got_real >> real_limited >> en_out >> got_int >> int_limited >> got_bool >> hi_out >> lo_out >>
                    got_text)
            << "pass " << k << "\n" << r.output;
        EXPECT_EQ(got_real, real.tune) << "pass " << k;
        EXPECT_EQ(real_limited != 0, real.limited) << "pass " << k;
        EXPECT_EQ(got_int, integer.tune) << "pass " << k;
        EXPECT_EQ(int_limited != 0, integer.limited) << "pass " << k;
        EXPECT_EQ(got_bool != 0, boolean) << "pass " << k;
        EXPECT_EQ(got_text, "[" + text + "]") << "pass " << k;
        EXPECT_EQ(en_out, 1) << "pass " << k;
        EXPECT_EQ(hi_out, 40.0) << "pass " << k;
        EXPECT_EQ(lo_out, -10) << "pass " << k;
    }
}
}  // namespace
