// The inline PID forms run: PID_ENGA, PID_ENGALG and PID_SAMPLE are generated into an
// application, compiled on the host and stepped with chosen process values, set
// points, feedbacks and sample flags; every output and state is compared with the
// block's rules worked out here in double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
using fields = std::map<std::string, std::string>;

fields rg20(fields v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

std::string num(double v) {
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

// Time of one pass. The passes counted since the last sample, times this, give the sample
// interval, so three passes make 0.06.
constexpr double k_ts = 0.02;

double clamp100(double v) { return std::min(std::max(v, 0.0), 100.0); }

// PID_ENGA and PID_ENGALG: a gain on the reset-compensated, normalised error plus a
// first-order lag of the feedback, limited to 0..100.
struct eng_model {
    bool ranged;
    double max_proc, min_proc, gain, min_gn, max_gn, reset, act, slope, bpoint, window, ratio;
    double x1 = 0, x1z = 0, x2 = 0, x3 = 0, x4 = 0, x4z = 0, outz = 0, out = 0;
    int count = 0;

    // The gain of the operating range: MIN_GN at MIN_PROC rising linearly to MAX_GN
    // at MAX_PROC, held beyond them (both scaled by ACT_COMP).
    double range_gain(double proc_pct) const {
        const double lo = min_gn * act, hi = max_gn * act;
        const double lo_pct = min_proc / max_proc * 100.0;
        // A MIN_PROC above 95 % of MAX_PROC takes the upper gain outright, which also keeps the
        // divisor below at 5 or more. With MIN_PROC 60 of 200 the ramp starts at 30 %, so a
        // process value of 50 % gives 2 + 6 * 20 / 70 = 3.71.
        if (lo_pct > 95.0 || proc_pct > 100.0) return hi;
        if (proc_pct < lo_pct) return lo;
        return lo + (hi - lo) * (proc_pct - lo_pct) / (100.0 - lo_pct);
    }
    // Every pass counts and refreshes outz, but only a sampled pass computes; on the others out
    // and the x states hold.
    void pass(double proc_in, double sp, double fb, bool sample) {
        ++count;
        outz = out;
        if (!sample) return;
        const double ts = count * k_ts;
        count = 0;
        const double n = max_proc / 100.0;
        double proc = proc_in / n;
        const double setpt = sp / n, e = sp - proc_in;
        // The floor comes after e is taken, so the window test still sees the error in process
        // units: 10 against 12 of 200 gives 5 %, raised to 7.5, while e stays 2.
        if (proc < 7.5) proc = 7.5;
        // Adds the change since the last sampled value, weighted by reset / ts. x1z starts at 0,
        // so the first row (50 %, ts 0.02) gives 50 + 5 * 50 = 300, and the large negative x2
        // drives the output to its lower limit.
        x1 = proc + reset / ts * (proc - x1z);
        x1z = proc;
        x2 = setpt - x1;
        double g = ranged ? range_gain(proc) : gain * act;
        // Works from the output before this pass: at 60, with a break point of 40 and a slope of
        // 2, the factor is 1.4. The 0.1 floor keeps a steep negative slope from reversing the
        // gain.
        if (outz > bpoint) g *= std::max(1.0 + (outz - bpoint) / 100.0 * slope, 0.1);
        if (std::fabs(e) > window) g *= ratio;
        x3 = g * x2;
        // A sample after one pass moves the lag 0.02 / 0.22, about 9 %, of the way to the
        // feedback; one after three passes moves it 0.06 / 0.26, about 23 %.
        x4 = x4z + ts / (ts + act) * (fb - x4z);
        x4z = x4;
        out = clamp100(x3 + x4);
    }
};

// PID_SAMPLE: the sampled PID with its coefficients worked out on each sample.
struct sample_model {
    double kp, ki, ki_min, sdr;
    double x1 = 0, x2 = 0, x3 = 0, x5 = 0, out = 0;
    int count = 0;
    void pass(double proc, double sp, double fb, bool sample) {
        ++count;
        if (!sample) return;
        const double ts = count * k_ts;
        count = 0;
        // Keeps the divisions by i finite for a zero or negative ki; k2 still multiplies by ki as
        // given.
        double i = ki <= 0.0 ? 0.001 : ki, d, tf;
        if (sdr <= 1.0) {
            d = 1.0 / i;
            i = i / sdr;
            if (sdr <= 0.01 || i > 1.0 / ts) {
                tf = 0.05 * d;
                i = 1.0 / tf;
            } else {
                tf = 0.2 * d * sdr;
            }
        } else {
            d = 1.0 / (sdr * i);
            if (sdr >= 100.0 || d < ts) {
                d = 0.0;
                tf = 1.0 / (20.0 * i);
            } else {
                tf = 0.2 * d;
            }
        }
        tf = std::max(tf, ts);
        i = std::min(i, 1.0 / ts);
        const double k2 = kp * ki * (ts / 2.0 + 1.0 / i);
        const double k1 = ts / (ts + 2.0 * tf), k3 = 2.0 * d / (ts + 2.0 * tf);
        const double k4 = (1.0 - i * ts / 2.0) / (1.0 + i * ts / 2.0);
        const double e = sp - proc;
        // x1 still holds the previous error here, so it is updated only afterwards. A k3 of 0
        // means no derivative part, and x2 is then the plain error.
        x2 = k3 != 0.0 ? x2 + k3 * (e - x1) + k1 * (e + x1 - 2.0 * x2) : e;
        x1 = e;
        x3 = fb + k4 * (x3 - fb);
        x5 = fb;
        // First row of PT: x2 = 12.5 * 4 + 0.25 * 4 = 51, x3 = 2.5 and k2 = 0.16 give 10.66.
        out = clamp100(k2 * x2 + x3);
    }
};

TEST(GenInlinePidRun, InlineControllersFollowTheirRules) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    const std::string proc = src.add("PROC", "ZMINUS1"), sp = src.add("SP", "ZMINUS1"),
                      fb = src.add("FB", "ZMINUS1"), smp = src.add("SMP", "ZMINUS1_B");
    const fields eng = {{"PROC", proc},       {"SP", sp},          {"FEEDBACK", fb},      {"NEW_SAMPLE", smp},
                        {"THRESH", "3.0"},    {"IN_CTRL", "TRUE"}, {"RESET", "0.1"},      {"ACT_COMP", "0.2"},
                        {"G_SLOPE", "2.0"},   {"G_B_POINT", "40.0"}, {"ERR_WINDOW", "5.0"}, {"G_RATIO", "1.5"}};
    fields enga = eng, engalg = eng;
    enga["MAX_PROC"] = "200.0";
    enga["GAIN"] = "25.0";
    engalg["MAX_PROC"] = "200.0";
    engalg["MIN_PROC"] = "60.0";
    engalg["MIN_GN"] = "10.0";
    engalg["MAX_GN"] = "40.0";
    app.block("PID_ENGA", "EA", 2, rg20(enga));
    app.block("PID_ENGALG", "EG", 3, rg20(engalg));
    app.block("PID_SAMPLE", "PS", 4,
              rg20({{"PROP_GN", "1.5"}, {"INT_GN", "0.8"}, {"S_D_R", "4.0"}, {"THRESH", "3.0"}, {"PROC", proc},
                    {"NEW_SAMPLE", smp}, {"SP", sp}, {"FEEDBACK", fb}, {"IN_CTRL", "TRUE"}}));
    app.block("PID_SAMPLE", "PT", 5,
              rg20({{"PROP_GN", "0.5"}, {"INT_GN", "2.0"}, {"S_D_R", "0.3"}, {"THRESH", "3.0"}, {"PROC", proc},
                    {"SP", sp}, {"FEEDBACK", fb}, {"IN_CTRL", "TRUE"}}));
    stepped_app run(app);
    run.tolerance = relative(2e-4);

    // The positional values repeat the parameters wired to the blocks above and must change
    // together with them.
    eng_model ea{false, 200, 0, 25, 0, 0, 0.1, 0.2, 2.0, 40, 5, 1.5};
    eng_model eg{true, 200, 60, 0, 10, 40, 0.1, 0.2, 2.0, 40, 5, 1.5};
    sample_model ps{1.5, 0.8, 0.0, 4.0}, pt{0.5, 2.0, 0.0, 0.3};
    const struct {
        double proc, sp, fb;
        bool sample;
    } rows[] = {
        {100, 104, 20, true}, {101, 104, 22, false}, {102, 104, 24, true}, {150, 150, 30, true},
        {150, 160, 30, true}, {60, 160, 30, false},  {60, 160, 30, false}, {60, 160, 10, true},
        {80, 81, 10, true},   {120, 119, 50, true},  {190, 170, 60, true}, {10, 12, 5, true},
        {70, 75, 5, true},    {130, 128, 40, false}, {130, 128, 40, true}, {130, 128, 40, true},
    };
    std::vector<pass> passes;
    // The models carry state from row to row, so each is stepped once per row, unsampled rows
    // included, and the order of the rows matters.
    for (const auto& r : rows) {
        pass p;
        p.set = {{proc, num(r.proc)}, {sp, num(r.sp)}, {fb, num(r.fb)}, {smp, r.sample ? "TRUE" : "FALSE"}};
        ea.pass(r.proc, r.sp, r.fb, r.sample);
        eg.pass(r.proc, r.sp, r.fb, r.sample);
        ps.pass(r.proc, r.sp, r.fb, r.sample);
        // PT has no NEW_SAMPLE wired, so its model samples on every pass.
        pt.pass(r.proc, r.sp, r.fb, true);
        p.expect = {{"EA.PID_ENGA", ea.out}, {"EA.X2", ea.x2},     {"EA.X4", ea.x4},
                    {"EA.TS_COUNT", ea.count}, {"EG.PID_ENGALG", eg.out}, {"EG.X3", eg.x3},
                    {"PS.PID_SAMPLE", ps.out}, {"PS.X2", ps.x2},   {"PS.X3", ps.x3},
                    {"PT.PID_SAMPLE", pt.out}, {"PT.X2", pt.x2}};
        passes.push_back(p);
    }
    run.check(passes);
}
}  // namespace
