// The generated code of the integrator, rate limiter, ramp, command trim, deadband,
// jump-and-rate, toggle, sample-and-hold, dither and timer-maximum blocks runs on the
// host: one application in the 10 ms group (0.01 s per pass) with its inputs fed by
// self-fed unit delays, stepped pass by pass against models of the blocks written
// here from their described behaviour.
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
// Sets the length of the driver's input tables, its loop and the comparison loop alike. The last
// schedule change is b1 falling at pass 53, so 64 passes leave eleven for the blocks to settle
// into after it.
constexpr int k_passes = 64;
constexpr float k_dt = 0.01f;

// Input schedules by pass.
float ain(int p) {
    // The values fall on both sides of what the blocks hold: 5.0 and 20.0 exceed the integrator's
    // input clamp of 1, -0.5 stays within it and reverses the direction, and the later drop to
    // -4.0 makes the limiters move down from a high level.
    if (p < 10) return 5.0f;
    if (p < 20) return -0.5f;
    if (p < 30) return 3.0f;
    if (p < 40) return 20.0f;
    // AIN stays at 20 while CIN steps from 10.0 to 9.99 at pass 40, so the trim alarm changes
    // through CIN alone.
    if (p < 45) return 20.0f;
    return -4.0f;
}
float cin(int p) {
    // With a demand of 50, these give deadband distances of 10, 7.5 and 6.5. The outer band of 8
    // is exceeded, then held by the hysteresis, then released.
    if (p < 15) return 40.0f;
    if (p < 25) return 42.5f;
    if (p < 30) return 43.5f;
    if (p < 40) return 10.0f;   // AIN - CIN = 10.0 exactly: no trim alarm
    if (p < 45) return 9.99f;   // 10.01: alarm
    return 10.0f;
}
bool b1(int p) { return p == 12 || p == 13 || (p >= 50 && p <= 52); }          // resets, ramp rate select
bool b2(int p) { return p < 30 || p >= 40; }                                   // rate limiter enable
bool b3(int p) { return (p >= 3 && p <= 8) || (p >= 20 && p <= 35) || p == 45 || p == 47; }  // ramp line 1, toggle
bool b4(int p) { return p < 26 || p >= 40; }                                   // ramp line 2, trigger
bool b5(int p) { return !(p >= 36 && p <= 38); }                               // ramp enable
bool b6(int p) { return p >= 25 && p <= 27; }                                  // trim disable

struct outputs {
    std::map<std::string, double> v;
};

// Models, one state record each, stepped once per pass.
struct integ_model {
    // The start value matches INIT_VAL on the INT block; z is the state from before the pass, so
    // it trails out by one pass.
    float x = 2.5f, out = 0, z = 0;
    void step(float in, bool rst) {
        // The block is given no input limits, so -1 and 1 are the ones expected when none are set.
        // An input of 5.0 therefore adds only 0.01 per pass, and pass 0 gives 2.51.
        float t = std::clamp(in, -1.0f, 1.0f);
        float x2 = x + k_dt * t;
        // The reset replaces the integrated value but still goes through the output clamp. z keeps
        // the value from before the reset, so at pass 12 out is 0.5 while z is about 2.59.
        if (rst) x2 = 0.5f;
        x2 = std::clamp(x2, -3.0f, 3.0f);
        z = x;
        out = x = x2;
    }
};
struct rate_model {
    float x = 0, out = 0;
    void step(float in, bool enbl) {
        if (!enbl) {
            // While disabled the state follows the input, so enabling again continues from the
            // current level. At pass 40 x is already 20, and the fall to -4 at pass 45 starts with
            // 19.98.
            out = x = in;
            return;
        }
        // RL sets only RATE_DN, so the rising rate of 1.0 is what is expected when none is given.
        const float up = 1.0f, dn = 2.0f;
        // At most up * dt higher or dn * dt lower than the last output.
        float next = in;
        if (next > x + up * k_dt) next = x + up * k_dt;
        if (next < x - dn * k_dt) next = x - dn * k_dt;
        out = x = next;
    }
};
struct ramp_model {
    float cur = 0.5f, ramp = 0, rev = 0;
    bool up = false, dn = false, lim1 = false, lim2 = false;
    int pos = 0;
    void step(bool en, bool sel1, bool sel2, bool fast) {
        if (!en) {
            // Disabling forces only the ramp output, to RAMP_INIT without the REF factor. The
            // position, the limits, the moving flags and the reversed output keep their last
            // values, and ramping resumes from the held cur.
            ramp = 0.5f;
            return;
        }
        const float sp[2] = {1.0f, 0.2f};
        // The first line wins when both are selected. With neither, as at pass 39, k is -1: pos
        // becomes 0, both moving flags clear and the value holds.
        int k = sel1 ? 0 : sel2 ? 1 : -1;
        pos = k + 1;
        float out = cur;
        const float rate = fast ? 2.0f : 0.5f;
        up = dn = false;
        if (k >= 0 && cur > sp[k]) {
            out = cur - rate * k_dt;
            // The moving flag stays set only while the setpoint is still ahead. A step that
            // reaches or passes it is replaced by the setpoint itself, which is what lets the
            // limit flags below use exact comparison.
            dn = out > sp[k];
            if (!dn) out = sp[k];
        } else if (k >= 0 && cur < sp[k]) {
            out = cur + rate * k_dt;
            up = out < sp[k];
            if (!up) out = sp[k];
        }
        lim1 = out == sp[0];
        lim2 = out == sp[1];
        cur = out;
        // 2.0 is REF. The reversed output mirrors the position between the two setpoints: at pass
        // 0 out is 0.495, so ramp is 0.99 and rev is 2 * (1.2 - 0.495) = 1.41.
        ramp = 2.0f * out;
        rev = 2.0f * (sp[0] + (sp[1] - out));
    }
};
struct trim_model {
    float trim = 0, out = 0;
    bool alm = false;
    void step(float in, float fb, bool dsbl) {
        if (dsbl) {
            out = in;
            alm = false;
            // Clearing the accumulated trim means that correction starts again from zero once the
            // block is enabled, instead of resuming the old offset.
            trim = 0;
            return;
        }
        const float e = in - fb;
        // Both comparisons are strict, so a difference of exactly 10 raises no alarm.
        alm = e > 10.0f || e < -10.0f;
        // Each pass adds a hundredth of the error to the stored trim. At pass 0 the error is 5 -
        // 40 = -35, so trim becomes -0.35 and the output 4.65.
        trim = std::clamp(trim + e * 0.01f, -15.0f, 15.0f);
        out = trim + in;
    }
};
struct deadband_model {
    bool raise = false, lower = false, excd = false;
    void step(float val) {
        const float d = 50.0f - val;
        const float dist = std::fabs(d);
        raise = d >= 0 && dist > 5.0f;
        lower = d < 0 && dist > 5.0f;
        // The flag has memory: it sets above 8 and clears only below 7. CIN at 42.5 gives a
        // distance of 7.5 and leaves it set; 43.5 gives 6.5 and clears it.
        if (dist > 8.0f) excd = true;
        else if (dist + 1.0f < 8.0f) excd = false;
    }
};
struct jump_model {
    float cu = 0, cd = 0, out = 0;
    void step(float in) {
        if (in > cu) {
            // The output is taken from the tracked value before that value moves, so it leads by
            // up to the jump size. From 0 with an input of 5, pass 0 gives out 0.5 and cu 0.1, and
            // pass 1 gives 0.6.
            out = std::min(in, cu + 0.5f);
            cu = std::min(cu + 10.0f * k_dt, in);
            // Both trackers are kept equal, so a change of direction starts from the level
            // reached. At pass 10 that is about 1.0, and the output becomes 0.75 while cd falls to
            // 0.95.
            cd = cu;
        } else if (in < cd) {
            out = std::max(in, cd - 0.25f);
            cd = std::max(cd - 5.0f * k_dt, in);
            cu = cd;
        } else {
            out = in;
        }
    }
};
struct lag_model {
    float x1 = 0, out = 0;
    void step(float fb) {
        // The state closes a fifth of the gap each pass, as 0.01 * 10 / 0.5 = 0.2. With 40 at pass
        // 0, x1 becomes 8 and the output 8.5; at rest the output sits 0.5 above the input.
        x1 = x1 + k_dt * (10.0f * (fb - x1) / 0.5f);
        out = x1 + 0.5f;
    }
};
struct toggle_model {
    bool q = false, last = false;
    void step(bool in, bool rst) {
        if (rst) {
            q = false;
            // The input is recorded even during reset, so a level held through the reset is not
            // taken as a rising edge when the reset ends.
            last = in;
            return;
        }
        // The schedule gives rising edges at passes 3, 20, 45 and 47. With the resets from passes
        // 12 and 50, q is set over 3 to 11, 20 to 44 and 47 to 49.
        if (in && !last) q = !q;
        last = in;
    }
};
struct hold_model {
    bool edge = false;
    float o1 = 0, o2 = 0;
    void step(bool trig, float a, float c) {
        if (!trig) {
            edge = false;
            return;
        }
        // Only the first pass of a high trigger captures; later input changes are ignored until
        // the trigger has dropped. A trigger already high at pass 0 counts as an edge, so the
        // captures are 5 and 40 there, then 20 and 9.99 at pass 40.
        if (!edge) {
            edge = true;
            o1 = a;
            o2 = c;
        }
    }
};
struct dither_model {
    int left = 0;
    bool plus = false;
    float out = 0;
    void step() {
        // Each half of the wave lasts 100 / (2 * 10) = 5 passes, starting with the minus half.
        const bool was = plus;
        // The count starts at 0, so the state flips on pass 0 already, while the output still uses
        // the state from before the flip. Pass 0 gives 9, passes 1 to 5 give 11 and passes 6 to 10
        // give 9.
        if (--left <= 0) {
            plus = !plus;
            left = 5;
        }
        out = was ? 11.0f : 9.0f;
    }
};

std::string bool_src(const std::string& name) { return name + ".ZMINUS1_B"; }

// Generates the application, builds it with a driver that prints one line of outputs per pass,
// then steps the models over the same schedules and compares line by line.
TEST(GenDynamicRun, BlocksFollowTheirModelsPassByPass) {
    work_dir d;
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});
    const std::string g = "\"10\"";
    int id = 2;
    // Each input block feeds back its own output, so a value the driver writes there before the
    // task call is still what the other blocks read during that pass.
    app.block("ZMINUS1", "AIN", id++, {{"RATEGRP", g}, {"FEEDBACK", "AIN.ZMINUS1"}});
    app.block("ZMINUS1", "CIN", id++, {{"RATEGRP", g}, {"FEEDBACK", "CIN.ZMINUS1"}});
    for (const char* b : {"B1", "B2", "B3", "B4", "B5", "B6"})
        app.block("ZMINUS1_B", b, id++, {{"RATEGRP", g}, {"FEEDBACK", bool_src(b)}});
    app.block("INTEGRATE", "INT", id++,
              {{"RATEGRP", g}, {"IN", "AIN.ZMINUS1"}, {"OUT_LOW", "-3.0"}, {"OUT_HI", "3.0"}, {"INIT_VAL", "2.5"},
               {"RST", bool_src("B1")}, {"RST_VAL", "0.5"}});
    app.block("RATE_LIMIT", "RL", id++, {{"RATEGRP", g}, {"IN", "AIN.ZMINUS1"}, {"ENBL", bool_src("B2")}, {"RATE_DN", "2.0"}});
    app.block("RAMP", "RMP", id++,
              {{"RATEGRP", g}, {"B_ENABLE", bool_src("B5")}, {"USE_REV", "TRUE"}, {"RAMP_INIT", "0.5"}, {"REF", "2.0"},
               {"DFLT_RATE", "0.5"}},
              {{"RPTp", {{{"P_SEL_", bool_src("B3")}, {"P_SP_", "1.0"}}, {{"P_SEL_", bool_src("B4")}, {"P_SP_", "0.2"}}}},
               {"RPTs", {{{"R_SEL_", bool_src("B1")}, {"R_SP_", "2.0"}}}}});
    app.block("CMD_TRIM", "CT", id++, {{"RATEGRP", g}, {"IN", "AIN.ZMINUS1"}, {"DSBL", bool_src("B6")}, {"FEEDBACK", "CIN.ZMINUS1"}});
    app.block("DEADBAND", "DB", id++,
              {{"RATEGRP", g}, {"HYSTER", "1.0"}, {"DEMAND", "50.0"}, {"VAL", "CIN.ZMINUS1"}, {"ENBL", "TRUE"},
               {"DB_1", "5.0"}, {"DB_2", "8.0"}});
    app.block("JMP_RATE", "JR", id++,
              {{"RATEGRP", g}, {"IN", "AIN.ZMINUS1"}, {"SEL", "FALSE"}, {"ENBL", "TRUE"}, {"JMP_U_1", "0.5"},
               {"JMP_D_1", "0.25"}, {"RATE_U_1", "10.0"}, {"RATE_D_1", "5.0"}});
    app.block("JMP_RATE_1", "J1", id++,
              {{"RATEGRP", g}, {"FEEDBACK", "CIN.ZMINUS1"}, {"ENBL", "TRUE"}, {"JMP_VAL", "0.5"}, {"RATE", "10.0"}});
    app.block("T_FLIPFLOP", "TF", id++, {{"RATEGRP", g}, {"IN_1", bool_src("B3")}, {"RST", bool_src("B1")}});
    app.block("SAMP_HOLD", "SH", id++, {{"RATEGRP", g}, {"TRIGGER", bool_src("B4")}},
              {{"RPT", {{{"IN_", "AIN.ZMINUS1"}}, {{"IN_", "CIN.ZMINUS1"}}}}});
    app.block("DITHER", "DI", id++, {{"RATEGRP", g}, {"IN", "10.0"}, {"DI_IN", "1.0"}, {"D_RATE", "100"}});
    app.block("T_MAX", "TM", id++, {{"RATEGRP", g}}, {{"RPT", {{{"IN_", "1.5"}}, {{"IN_", "2.25"}}}}});
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    auto ref = [&](const std::string& name) { return field_ref(d, name); };
    // This order fixes both the printed columns and their parsing. A name compared below must also
    // appear here, because looking up a missing one in the map yields 0 rather than an error.
    const std::vector<std::string> shown = {
        "INT.INTEGRATE", "INT.INT_Z", "RL.RATE_LIMIT", "RMP.RAMP", "RMP.REV_RAMP", "RMP.MOVING_UP", "RMP.MOVING_DN",
        "RMP.POS_SEL", "RMP.P_LIM_1", "RMP.P_LIM_2", "RMP.CUR_VAL", "CT.CMD_TRIM", "CT.ALM", "CT.TRIM",
        "DB.RAISE_VAL", "DB.LOWER_VAL", "DB.EXCD_DB_2", "JR.JMP_RATE", "J1.JMP_RATE_1", "TF.T_FLIPFLOP",
        "SH.OUT_1", "SH.OUT_2", "DI.DITHER"};
    std::ostringstream drv;
    drv << "#include <stdio.h>\n#include \"tmp_hdr.h\"\nint main(void) {\n  int p;\n  init_blks();\n";
    auto table = [&](const char* name, auto fn, const char* type) {
        drv << "  static const " << type << " " << name << "[" << k_passes << "] = {";
        for (int p = 0; p < k_passes; ++p) drv << (p ? "," : "") << fn(p);
        drv << "};\n";
    };
    // std::to_string always writes a decimal point, so adding the suffix gives a valid C float
    // constant; streaming 5.0f directly would give 5f, which C rejects.
    table("a_in", [](int p) { return std::to_string(ain(p)) + "f"; }, "float");
    table("c_in", [](int p) { return std::to_string(cin(p)) + "f"; }, "float");
    table("b_1", [](int p) { return b1(p) ? 1 : 0; }, "int");
    table("b_2", [](int p) { return b2(p) ? 1 : 0; }, "int");
    table("b_3", [](int p) { return b3(p) ? 1 : 0; }, "int");
    table("b_4", [](int p) { return b4(p) ? 1 : 0; }, "int");
    table("b_5", [](int p) { return b5(p) ? 1 : 0; }, "int");
    table("b_6", [](int p) { return b6(p) ? 1 : 0; }, "int");
    // The inputs are written before the task call, so blocks and models see the same schedule
    // entry in the same pass.
    drv << "  for (p = 0; p < " << k_passes << "; ++p) {\n"
        << "    " << ref("AIN.ZMINUS1") << " = a_in[p];\n    " << ref("CIN.ZMINUS1") << " = c_in[p];\n";
    for (int i = 1; i <= 6; ++i) drv << "    " << ref(bool_src(std::string("B").append(std::to_string(i)))) << " = b_" << i << "[p];\n";
    drv << "    _R10_TASK_1();\n    printf(\"";
    // Nine significant digits carry a float through text without loss, and the cast to double lets
    // flags, counts and floats share one format.
    for (size_t i = 0; i < shown.size(); ++i) drv << (i ? " " : "") << "%.9g";
    drv << "\\n\"";
    for (const std::string& s : shown) drv << ", (double)" << ref(s);
    drv << ");\n  }\n";
    const std::string tm = ref("TM.T_MAX");
    drv << "  printf(\"T %ld %ld\\n\", (long)" << tm << ".sec, (long)" << tm << ".Usec);\n  return 0;\n}\n";
    app_build b = build_app(d, drv.str());
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    integ_model integ;
    rate_model rate;
    ramp_model ramp;
    trim_model trim;
    deadband_model db;
    jump_model jump;
    lag_model lag;
    toggle_model tog;
    hold_model hold;
    dither_model dith;
    std::istringstream lines(run.output);
    for (int p = 0; p < k_passes; ++p) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << run.output;
        std::istringstream in(line);
        std::map<std::string, double> got;
        for (const std::string& s : shown) in >> got[s];
        integ.step(ain(p), b1(p));
        rate.step(ain(p), b2(p));
        // The argument order follows the wiring of RMP: enable from B5, position lines from B3 and
        // B4, fast rate from B1.
        ramp.step(b5(p), b3(p), b4(p), b1(p));
        trim.step(ain(p), cin(p), b6(p));
        db.step(cin(p));
        jump.step(ain(p));
        lag.step(cin(p));
        tog.step(b3(p), b1(p));
        hold.step(b4(p), ain(p), cin(p));
        dith.step();
        const std::map<std::string, double> want = {
            {"INT.INTEGRATE", integ.out}, {"INT.INT_Z", integ.z}, {"RL.RATE_LIMIT", rate.out}, {"RMP.RAMP", ramp.ramp},
            {"RMP.REV_RAMP", ramp.rev}, {"RMP.MOVING_UP", ramp.up}, {"RMP.MOVING_DN", ramp.dn}, {"RMP.POS_SEL", ramp.pos},
            {"RMP.P_LIM_1", ramp.lim1}, {"RMP.P_LIM_2", ramp.lim2}, {"RMP.CUR_VAL", ramp.cur}, {"CT.CMD_TRIM", trim.out},
            {"CT.ALM", trim.alm}, {"CT.TRIM", trim.trim}, {"DB.RAISE_VAL", db.raise}, {"DB.LOWER_VAL", db.lower},
            {"DB.EXCD_DB_2", db.excd}, {"JR.JMP_RATE", jump.out}, {"J1.JMP_RATE_1", lag.out},
            {"TF.T_FLIPFLOP", tog.q}, {"SH.OUT_1", hold.o1}, {"SH.OUT_2", hold.o2}, {"DI.DITHER", dith.out}};
        // The tolerance absorbs float rounding but is far below one pass of movement, such as
        // 0.005 on the ramp, so a result that is one pass late would show.
        for (const auto& [name, value] : want)
            EXPECT_NEAR(got[name], value, 1e-4) << name << " at pass " << p << "\n" << line;
    }
    std::string last;
    ASSERT_TRUE(std::getline(lines, last));
    // 2.25 s is the larger constant; its converted count may carry the reader's extra millisecond.
    long sec = 0, usec = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "T %ld %ld", &sec, &usec), 2) << last;
    EXPECT_EQ(sec, 2);
    EXPECT_GE(usec, 250000);
    EXPECT_LE(usec, 251000);
}

// The non-finite guard: written on the 5200 family (whose program compiles and links
// through the stand-in tool chain), absent on the other CPUs, where a NaN input passes
// through the integrator and the rate limiter when the program runs.
TEST(GenDynamicRun, NonFiniteGuardByPlatform) {
    const struct {
        const char* platform;
        bool guard;
    } rows[] = {{"CPU_RZ5200", true}, {nullptr, false}};
    for (const auto& r : rows) {
        const char* what = r.platform ? r.platform : "none";
        work_dir d;
        cdr_app app;
        app.sys_info({{"BLK_CNT", "200"}});
        // The platform block takes id 2 when present, and the other blocks start at 3 in both
        // rows, so their ids do not depend on the platform.
        if (r.platform != nullptr) app.block(r.platform, "CPU", 2, {}, {{"RPT2", {{}}}});
        const std::string g = "\"10\"";
        app.block("ZMINUS1", "AIN", 3, {{"RATEGRP", g}, {"FEEDBACK", "AIN.ZMINUS1"}});
        app.block("INTEGRATE", "INT", 4, {{"RATEGRP", g}, {"IN", "AIN.ZMINUS1"}, {"OUT_LOW", "-3.0"}, {"OUT_HI", "3.0"}});
        app.block("RATE_LIMIT", "RL", 5, {{"RATEGRP", g}, {"IN", "AIN.ZMINUS1"}, {"ENBL", "TRUE"}});
        d.write("APP.CDR", app.text());
        run_result c = run_coder({"APP", "AUTORUN"}, "", d);
        ASSERT_EQ(c.exit_code, 0) << what << c.output;
        const std::string in = sym_ref(d, "APP", "AIN.ZMINUS1");
        const std::string a = sym_ref(d, "APP", "INT.INTEGRATE"), b = sym_ref(d, "APP", "RL.RATE_LIMIT");
        const std::string x0 = sym_ref(d, "APP", "RL.X0");
        const std::string blk = d.read("tmp_blk.c");
        // Comparing the search result with the guard flag checks both directions: the text must be
        // present on the guarded platform and absent otherwise.
        EXPECT_EQ(blk.find("if (_finite(" + in + ") == FALSE)\n   tr1 = RC_0_0;\nelse tr1 = " + in + ";\n") !=
                      std::string::npos, r.guard) << what << blk;
        // The rate limiter's guard covers its stored state X0 and clears the output along with it.
        EXPECT_EQ(blk.find("if (_finite(" + x0 + ") == FALSE)\n   " + x0 + " = " + b + " = RC_0_0;\n") != std::string::npos,
                  r.guard) << what << blk;
        // The guarded row ends with the text checks; only the unguarded program is built and run.
        if (r.guard) continue;
        // The NaN is written after initialisation and before the single pass. Comparing isnan with
        // 0 gives exactly 1, since C only promises a nonzero result for a NaN.
        app_build exe = build_app(d, "#include <math.h>\n#include <stdio.h>\n#include \"tmp_hdr.h\"\n"
                                     "int main(void) {\n  init_blks();\n  " + in + " = NAN;\n  _R10_TASK_1();\n"
                                     "  printf(\"%d %d\\n\", isnan(" + a + ") != 0, isnan(" + b + ") != 0);\n  return 0;\n}\n");
        ASSERT_TRUE(exe.ok) << exe.log;
        run_result run = run_program(exe.exe, {}, "", d);
        EXPECT_EQ(run.output, "1 1\n") << what;
    }
}
}  // namespace
