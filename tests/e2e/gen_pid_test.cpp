// Controller blocks run on the host: a PID_2 loop closed over a first-order plant
// modelled in the driver, a proportional block and a PID_HYD on the same process
// value, pass by pass against models worked out in the test.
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
constexpr int k_passes = 150;
constexpr double k_dt = 0.02;   // the 20 ms group
constexpr double k_tau = 0.5;   // plant time constant, seconds
constexpr double k_sp = 50.0;
constexpr double k_fb = 30.0;   // bus output seen by the controllers

// Inputs by pass.
bool enabled(int p) { return p < 120; }
bool in_control(int p) { return p < 80; }

// Derivative time from the speed derivative ratio.
double td_of(double sdr, double ki) { return ki <= 0 ? 0 : (sdr >= 1 ? 1 / (sdr * ki) : sdr / ki); }

// PID_2: Kp 2, Ki 0.5, SDR 100, limits 0..100, no select bus (type 0).
struct pid2_model {
    double integ = 0, e_prev = 0, out = 0;
    bool started = false;
    void step(double pv, bool en, bool inc) {
        if (!en) {
            out = 0;  // the disabled block's output; the routine is not called
            return;
        }
        const double kp = 2.0, ki = 0.5, td = td_of(100.0, ki);
        const double e = k_sp - pv;
        const double prev = started ? e_prev : e;
        const double prop = kp * e, deriv = kp * td * (e - prev) / k_dt;
        integ += kp * ki * e * k_dt;
        double u = prop + integ + deriv;
        if (!inc) u = k_fb;
        u = std::clamp(u, 0.0, 100.0);
        integ = u - prop - deriv;
        e_prev = e;
        out = u;
        started = true;
    }
};

// PID_HYD: Kp 1.5, Ki 0.2, damping 0.1 s on the feedback.
struct hyd_model {
    double integ = 0, fb_prev = 0, out = 0;
    bool started = false;
    void step(double pv, double fb) {
        const double kp = 1.5, e = k_sp - pv;
        const double prev = started ? fb_prev : fb;
        integ += kp * 0.2 * e * k_dt;
        out = kp * e + integ - kp * 0.1 * (fb - prev) / k_dt;
        fb_prev = fb;
        started = true;
    }
};

TEST(GenPidRun, ControllersFollowTheirModelsPassByPass) {
    work_dir d;
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});
    const std::string g = "\"20\"";
    int id = 2;
    app.block("ZMINUS1", "PV", id++, {{"RATEGRP", g}, {"FEEDBACK", "PV.ZMINUS1"}});
    app.block("ZMINUS1", "FB", id++, {{"RATEGRP", g}, {"FEEDBACK", "FB.ZMINUS1"}});
    for (const char* b : {"EN", "INC"})
        app.block("ZMINUS1_B", b, id++, {{"RATEGRP", g}, {"FEEDBACK", std::string(b) + ".ZMINUS1_B"}});
    app.block("PID_2", "LOOP", id++,
              {{"RATEGRP", g}, {"B_ENABLE", "EN.ZMINUS1_B"}, {"PROP_GN", "2.0"}, {"INT_GN", "0.5"}, {"S_D_R", "100.0"},
               {"MIN_VAL", "0.0"}, {"MAX_VAL", "100.0"}, {"PROC", "PV.ZMINUS1"}, {"SP", "50.0"},
               {"FEEDBACK", "FB.ZMINUS1"}, {"FEEDBACK1", "INC.ZMINUS1_B"}});
    app.block("PROP", "PR", id++, {{"RATEGRP", g}, {"PROP_GN", "2.0"}, {"PROC", "PV.ZMINUS1"}, {"SP", "50.0"}});
    app.block("PID_HYD", "HY", id++,
              {{"RATEGRP", g}, {"H_INPUT", "PV.ZMINUS1"}, {"H_REF", "50.0"}, {"FEEDBACK", "FB.ZMINUS1"},
               {"P_INPUT", "1.5"}, {"I_INPUT", "0.2"}, {"D_INPUT", "0.1"}});
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    auto ref = [&](const std::string& name) { return field_ref(d, name); };
    const std::vector<std::string> shown = {"LOOP.PID_2", "PR.PROP", "HY.PID_HYD"};
    std::ostringstream drv;
    drv << "#include <stdio.h>\n#include \"tmp_hdr.h\"\nint main(void) {\n  int p;\n  float y = 0.0f;\n"
        << "  RTinit_blks();\n"
        << "  for (p = 0; p < " << k_passes << "; ++p) {\n"
        << "    " << ref("PV.ZMINUS1") << " = y;\n"
        << "    " << ref("FB.ZMINUS1") << " = (float)" << k_fb << ";\n"
        << "    " << ref("EN.ZMINUS1_B") << " = p < 120;\n"
        << "    " << ref("INC.ZMINUS1_B") << " = p < 80;\n"
        << "    _R20_TASK_1();\n    printf(\"";
    for (size_t i = 0; i < shown.size(); ++i) drv << (i ? " " : "") << "%.9g";
    drv << "\\n\"";
    for (const std::string& s : shown) drv << ", (double)" << ref(s);
    drv << ");\n"
        << "    y = y + (float)(" << k_dt / k_tau << ") * (" << ref("LOOP.PID_2") << " - y);\n"
        << "  }\n  return 0;\n}\n";
    app_build b = build_app(d, drv.str());
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    pid2_model loop;
    hyd_model hyd;
    double y = 0;
    std::istringstream lines(run.output);
    bool saw_limit = false;
    for (int p = 0; p < k_passes; ++p) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << run.output;
        std::istringstream in(line);
        std::map<std::string, double> got;
        for (const std::string& s : shown) in >> got[s];
        loop.step(y, enabled(p), in_control(p));
        hyd.step(y, k_fb);
        const std::map<std::string, double> want = {
            {"LOOP.PID_2", loop.out}, {"PR.PROP", 2.0 * (k_sp - y)}, {"HY.PID_HYD", hyd.out}};
        for (const auto& [name, value] : want)
            EXPECT_NEAR(got[name], value, 1e-3 * std::max(1.0, std::fabs(value))) << name << " pass " << p;
        if (loop.out == 100.0) saw_limit = true;
        y += k_dt / k_tau * (got["LOOP.PID_2"] - y);
    }
    // The table reaches the output limit, so that path ran.
    EXPECT_TRUE(saw_limit);
}
}  // namespace
