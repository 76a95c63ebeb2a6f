// A self-tuning PID block around a process with dead time, modelled in the driver of
// the generated application: the tuning with EN_TUNE runs through to its end, the
// block reports the gains it calculated, and those gains, applied to its gain inputs,
// settle a set-point step faster than the initial gains (integral of the absolute
// error of the process).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
TEST(GenPidTuneRun, TunedGainsSettleTheLoopFasterThanTheInitialOnes) {
    work_dir d;
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});
    const std::string g = "\"20\"";
    int id = 2;
    for (const char* b : {"PV", "FB", "SP", "KP", "KI", "SDR"})
        app.block("ZMINUS1", b, id++, {{"RATEGRP", g}, {"FEEDBACK", std::string(b) + ".ZMINUS1"}});
    for (const char* b : {"TUN", "CLR"})
        app.block("ZMINUS1_B", b, id++, {{"RATEGRP", g}, {"FEEDBACK", std::string(b) + ".ZMINUS1_B"}});
    app.block("PID_TUNE", "TU", id++,
              {{"RATEGRP", g}, {"PROP_GN", "KP.ZMINUS1"}, {"INT_GN", "KI.ZMINUS1"}, {"S_D_R", "SDR.ZMINUS1"},
               {"PROC", "PV.ZMINUS1"}, {"SP", "SP.ZMINUS1"}, {"FEEDBACK", "FB.ZMINUS1"}, {"LSS_HSS", "0"},
               {"CLR_STATE", "CLR.ZMINUS1_B"}, {"EN_TUNE", "TUN.ZMINUS1_B"}, {"PRC_MV_LMT", "10.0"},
               {"OUT_MV_LMT", "10.0"}, {"RESP_TM_LMT", "10.0"}, {"P_PI_PID", "3"}, {"FAST_SLOW", "50.0"},
               {"PROC_TYPE", "1"}});
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    auto ref = [&](const std::string& name) { return field_ref(d, name); };
    std::string tasks;
    for (int n : task_functions(d, "20")) tasks += "  _R20_TASK_" + std::to_string(n) + "();\n";
    ASSERT_FALSE(tasks.empty());
    // The process: gain 1 per percent, time constant 2 s, dead time 0.5 s (25 passes
    // of 20 ms); FEEDBACK is the block's output of the last pass.
    std::ostringstream c;
    c << "#include <stdio.h>\n#include <math.h>\n#include \"tmp_hdr.h\"\n"
      << "#define DELAY 25\n#define DT 0.02\n"
      << "static double line[DELAY], y, u_last;\nstatic int head;\n"
      << "static void pass(void) {\n"
      << "  double u;\n"
      << "  " << ref("PV.ZMINUS1") << " = (float)y;\n"
      << "  " << ref("FB.ZMINUS1") << " = (float)u_last;\n"
      << tasks
      << "  u = " << ref("TU.PID_TUNE") << ";\n"
      << "  y = exp(-DT / 2.0) * y + (1.0 - exp(-DT / 2.0)) * line[head];\n"
      << "  line[head] = u;\n  head = (head + 1) % DELAY;\n  u_last = u;\n}\n"
      << "static void rest(double u) {\n  int i;\n  y = u;\n  u_last = u;\n"
      << "  for (i = 0; i < DELAY; ++i) line[i] = u;\n}\n"
      << "static void gains(double kp, double ki, double sdr) {\n"
      << "  " << ref("KP.ZMINUS1") << " = (float)kp;\n"
      << "  " << ref("KI.ZMINUS1") << " = (float)ki;\n"
      << "  " << ref("SDR.ZMINUS1") << " = (float)sdr;\n}\n"
      // From rest on the set point 50, the PID restarted by CLR_STATE, settled for
      // 30 s: the integral of |SP - PV| over 60 s after a step of SP to 52.
      << "static double iae(double kp, double ki, double sdr) {\n"
      << "  int i;\n  double sum = 0.0;\n"
      << "  gains(kp, ki, sdr);\n  rest(50.0);\n"
      << "  " << ref("SP.ZMINUS1") << " = 50.0f;\n"
      << "  " << ref("CLR.ZMINUS1_B") << " = 1;\n  pass();\n"
      << "  " << ref("CLR.ZMINUS1_B") << " = 0;\n"
      << "  for (i = 0; i < 1500; ++i) pass();\n"
      << "  " << ref("SP.ZMINUS1") << " = 52.0f;\n"
      << "  for (i = 0; i < 3000; ++i) {\n    pass();\n    sum += fabs(52.0 - y) * DT;\n  }\n"
      << "  return sum;\n}\n"
      << "int main(void) {\n  int i, last = -1;\n  double p, ki, sdr;\n"
      << "  RTinit_blks();\n"
      << "  gains(0.5, 0.2, 0.1);\n  rest(50.0);\n"
      << "  " << ref("SP.ZMINUS1") << " = 50.0f;\n"
      << "  for (i = 0; i < 1500; ++i) pass();\n"
      << "  " << ref("TUN.ZMINUS1_B") << " = 1;\n"
      << "  for (i = 0; i < 20000; ++i) {\n    pass();\n"
      << "    if (" << ref("TU.TUNE_STATUS") << " != last) {\n"
      << "      last = " << ref("TU.TUNE_STATUS") << ";\n      printf(\"S %d\\n\", last);\n    }\n"
      << "    if (last == 16 || " << ref("TU.TUNE_FAULT") << " != 0) break;\n  }\n"
      << "  p = " << ref("TU.CALC_P") << ";\n  ki = " << ref("TU.CALC_I") << ";\n"
      << "  sdr = " << ref("TU.CALC_SDR") << ";\n"
      << "  printf(\"T %d %d %.9g %.9g %.9g\\n\", (int)" << ref("TU.TUNE_STATUS") << ", (int)"
      << ref("TU.TUNE_FAULT") << ", p, ki, sdr);\n"
      << "  " << ref("TUN.ZMINUS1_B") << " = 0;\n  pass();\n"
      << "  printf(\"D %d %d %.9g\\n\", (int)" << ref("TU.TUNE_STATUS") << ", (int)" << ref("TU.TUNE_FAULT")
      << ", (double)" << ref("TU.CALC_P") << ");\n"
      << "  printf(\"I %.9g %.9g\\n\", iae(0.5, 0.2, 0.1), iae(p, ki, sdr));\n"
      << "  return 0;\n}\n";
    app_build b = build_app(d, c.str());
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    std::istringstream out(run.output);
    std::vector<int> states;
    int status = -1, fault = -1, after_status = -1, after_fault = -1;
    double calc_p = 0, calc_i = 0, calc_sdr = 0, kept_p = 0, iae_initial = 0, iae_tuned = 0;
    for (std::string line; std::getline(out, line);) {
        std::istringstream in(line.substr(1));
        if (line[0] == 'S') {
            int s;
            in >> s;
            states.push_back(s >= 3 && s <= 6 ? 3 : s);
        } else if (line[0] == 'T') {
            in >> status >> fault >> calc_p >> calc_i >> calc_sdr;
        } else if (line[0] == 'D') {
            in >> after_status >> after_fault >> kept_p;
        } else if (line[0] == 'I') {
            in >> iae_initial >> iae_tuned;
        }
    }
    // Every state in order, the relay's 3 to 6 taken as one, without a fault.
    states.erase(std::unique(states.begin(), states.end()), states.end());
    EXPECT_EQ(states, (std::vector<int>{2, 3, 7, 8, 9, 10, 12, 13, 14, 15, 16})) << run.output;
    EXPECT_EQ(status, 16);
    EXPECT_EQ(fault, 0);
    EXPECT_GT(calc_p, 0.0);
    EXPECT_GT(calc_i, 0.0);
    EXPECT_FLOAT_EQ(calc_sdr, 0.1459f);  // S_D_R 0.1, not above 1
    // Disabled, the block is idle and keeps showing the calculated gains.
    EXPECT_EQ(after_status, 1);
    EXPECT_EQ(after_fault, 0);
    EXPECT_EQ(kept_p, calc_p);
    // The tuned gains settle the step with less error than the initial ones.
    RecordProperty("iae_initial", std::to_string(iae_initial));
    RecordProperty("iae_tuned", std::to_string(iae_tuned));
    RecordProperty("calc_p", std::to_string(calc_p));
    RecordProperty("calc_i", std::to_string(calc_i));
    EXPECT_GT(iae_initial, 0.0);
    EXPECT_LT(iae_tuned, 0.6 * iae_initial) << iae_tuned << " vs " << iae_initial;
}
}  // namespace
