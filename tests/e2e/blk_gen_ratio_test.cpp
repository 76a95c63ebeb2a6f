// The ratio limiters run: applications of the inline limiter and of the library-routine
// form are generated, compiled on the host against the controller headers and the
// controller library, started with init_blks() and stepped pass by pass with chosen
// speed and pressure demands; every output is compared with the value worked out for
// that pass. The library form's lock is answered through the console.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
const char* const k_lock_env = "CODER_LOCK_RATIO_LIM2=Rl2-answer";

std::map<std::string, std::string> rg20(std::map<std::string, std::string> v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

double b(bool v) { return v ? 1.0 : 0.0; }

// Generates the application, builds it with a driver that runs the 20 ms group once
// per pass and compares what it prints.
void run_passes(const cdr_app& app, const std::string& answers, const std::vector<pass>& passes) {
    stepped_app run(app, "20", {k_lock_env}, answers);
    run.head = "#include <math.h>\n#include <stdio.h>\n#include \"tmp_hdr.h\"\n";
    run.tolerance = relative(1e-4);
    run.check(passes);
}

// ---- RATIO_LIM ----------------------------------------------------------------------

// The steam map of the fixtures: HP = S + 0.5 P, LP = S - 0.5 P; lifts 0 to 100,
// maxima 100.
constexpr double K[6] = {1.0, 0.5, 0.0, 1.0, -0.5, 0.0};
constexpr double k_lift_max = 100.0, k_lift_min = 0.0, k_max = 100.0;

struct limiter_out {
    double hp, lp, s_fdbk, p_fdbk;
    bool limited, hpmax, hpmin, lpmax, lpmin, max_s, max_p;
};

// The limiter worked out from its rules: one demand is held and the other moved to
// the break point where a valve meets its lift, the priority choosing which.
limiter_out limiter_model(bool pressure_priority, bool lpmax_pressure_held, double S, double P) {
    const double k1 = K[0], k2 = K[1], k3 = K[2], k4 = K[3], k5 = K[4], k6 = K[5];
    limiter_out o{};
    double s = 0, p = 0;
    // The demand that gives way when a valve meets `lift`, the other held.
    auto p_at = [](double lift, double ks, double kp, double k0, double held_s) { return (lift - ks * held_s - k0) / kp; };
    auto s_at = [](double lift, double ks, double kp, double k0, double held_p) { return (lift - kp * held_p - k0) / ks; };
    if (!pressure_priority) {
        const double lp0 = p_at(k_lift_min, k4, k5, k6, S), hp1 = p_at(k_lift_max, k1, k2, k3, S),
                     hp0 = p_at(k_lift_min, k1, k2, k3, S);
        p = P;
        o.hpmax = p > hp1;
        if (o.hpmax) p = hp1;
        o.max_p = p > k_max;
        if (o.max_p) o.hpmax = false, p = k_max;
        o.lpmin = p > lp0;
        if (o.lpmin) o.hpmax = o.max_p = false, p = lp0;
        const double lp1 = lpmax_pressure_held ? s_at(k_lift_max, k4, k5, k6, P) : p_at(k_lift_max, k4, k5, k6, S);
        s = S;
        o.max_s = s > k_max;
        if (o.max_s) s = k_max;
        if (!lpmax_pressure_held) {
            o.hpmin = p < hp0;
            if (o.hpmin) p = hp0;
            o.lpmax = p < lp1;
            if (o.lpmax) o.hpmin = false, p = lp1;
        } else {
            o.lpmax = s > lp1;
            if (o.lpmax) o.max_s = false, s = lp1;
            o.hpmin = p < hp0;
            if (o.hpmin) p = hp0;
        }
    } else {
        const double lp1 = s_at(k_lift_max, k4, k5, k6, P), lp0 = s_at(k_lift_min, k4, k5, k6, P),
                     hp1 = s_at(k_lift_max, k1, k2, k3, P), hp0 = s_at(k_lift_min, k1, k2, k3, P);
        s = S;
        o.lpmin = s < lp0;
        if (o.lpmin) s = lp0;
        o.hpmin = s < hp0;
        if (o.hpmin) o.lpmin = false, s = hp0;
        o.lpmax = s > lp1;
        if (o.lpmax) s = lp1;
        o.hpmax = s > hp1;
        if (o.hpmax) o.lpmax = false, s = hp1;
        o.max_s = s > k_max;
        if (o.max_s) o.lpmax = o.hpmax = false, s = k_max;
        p = P;
        o.max_p = p > k_max;
        if (o.max_p) p = k_max;
    }
    o.limited = o.hpmax || o.hpmin || o.lpmax || o.lpmin || o.max_s || o.max_p;
    p = std::max(p, 0.0);
    const double hp = k1 * s + k2 * p + k3, lp = k4 * s + k5 * p + k6;
    o.s_fdbk = (hp - k2 * p - k3) / k1;
    o.p_fdbk = (lp - k4 * s - k6) / k5;
    o.hp = std::clamp(hp, k_lift_min, k_lift_max);
    o.lp = std::clamp(lp, k_lift_min, k_lift_max);
    if (hp > k_lift_max) o.hpmax = o.limited = true;
    if (hp < k_lift_min) o.hpmin = o.limited = true;
    if (lp > k_lift_max) o.lpmax = o.limited = true;
    if (lp < k_lift_min) o.lpmin = o.limited = true;
    return o;
}

void expect_limiter(pass& p, const std::string& blk, const limiter_out& o) {
    p.expect[blk + ".HP_OUT"] = o.hp;
    p.expect[blk + ".LP_OUT"] = o.lp;
    p.expect[blk + ".S_PID_FDBK"] = o.s_fdbk;
    p.expect[blk + ".P_PID_FDBK"] = o.p_fdbk;
    p.expect[blk + ".LIMITED_OR"] = b(o.limited);
    p.expect[blk + ".HPMAX_LMT"] = b(o.hpmax);
    p.expect[blk + ".HPMIN_LMT"] = b(o.hpmin);
    p.expect[blk + ".LPMAX_LMT"] = b(o.lpmax);
    p.expect[blk + ".LPMIN_LMT"] = b(o.lpmin);
    p.expect[blk + ".MAX_S_LMT"] = b(o.max_s);
    p.expect[blk + ".MAX_P_LMT"] = b(o.max_p);
}

TEST(GenRatio, InlineLimiterStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    const std::string s = src.add("S", "ZMINUS1"), p = src.add("P", "ZMINUS1");
    const std::string prio = src.add("LMT_PRIO", "ZMINUS1_B"), lpmax = src.add("LPMAX_PRIO", "ZMINUS1_B");
    std::map<std::string, std::string> v = {{"S_IN", s},     {"P_IN", p},    {"HP_POS", "0.0"}, {"LP_POS", "0.0"},
                                            {"K1", "1.0"},   {"K2", "0.5"},  {"K3", "0.0"},     {"K4", "1.0"},
                                            {"K5", "-0.5"},  {"K6", "0.0"}};
    app.block("RATIO_LIM", "RLS", 2, rg20(v));  // speed priority, LP maximum on the pressure side
    v["LMT_PRIO"] = prio;
    v["LPMAX_PRIO"] = lpmax;
    app.block("RATIO_LIM", "RLW", 3, rg20(v));  // both choices decided on every pass
    v["LMT_PRIO"] = "TRUE";
    v.erase("LPMAX_PRIO");
    app.block("RATIO_LIM", "RLP", 4, rg20(v));  // pressure priority

    // S and P demands: within the map, the worked example (S 40, P 100: p' held at the
    // LP-minimum break point 80, HP 80, LP 0), the HP maximum, beyond MAX_S, and a
    // p' below zero.
    const double demands[][2] = {{40, 20}, {40, 100}, {90, 40}, {120, 10}, {10, -30}, {70, 90}, {30, 130}};
    std::vector<pass> passes;
    for (const auto& dm : demands)
        for (int choice = 0; choice < 4; ++choice) {
            const bool pp = (choice & 1) != 0, lh = (choice & 2) != 0;
            pass ps;
            ps.set = {{s, std::to_string(dm[0])}, {p, std::to_string(dm[1])}, {prio, pp ? "TRUE" : "FALSE"},
                      {lpmax, lh ? "TRUE" : "FALSE"}};
            expect_limiter(ps, "RLS", limiter_model(false, false, dm[0], dm[1]));
            expect_limiter(ps, "RLW", limiter_model(pp, lh, dm[0], dm[1]));
            expect_limiter(ps, "RLP", limiter_model(true, false, dm[0], dm[1]));
            passes.push_back(ps);
        }
    // The worked example, by hand.
    EXPECT_EQ(passes[4].expect["RLS.HP_OUT"], 80.0);
    EXPECT_EQ(passes[4].expect["RLS.LP_OUT"], 0.0);
    EXPECT_EQ(passes[4].expect["RLS.S_PID_FDBK"], 40.0);
    EXPECT_EQ(passes[4].expect["RLS.P_PID_FDBK"], 80.0);
    EXPECT_EQ(passes[4].expect["RLS.LPMIN_LMT"], 1.0);
    run_passes(app, "", passes);
}

// ---- RATIO_LIM2 ---------------------------------------------------------------------

TEST(GenRatio, LibraryLimiterStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    std::map<std::string, std::string> v = {{"K1", "1.0"},  {"K2", "0.5"},         {"K3", "0.0"},
                                            {"K4", "1.0"},  {"K5", "-0.5"},        {"K6", "0.0"},
                                            {"DECOUP_MDR", "2"}, {"HP_MX_PRIO", "FALSE"}};
    for (const char* f : {"S", "S_", "P", "P_"}) v[f] = src.add(f, "ZMINUS1");
    for (const char* f : {"DECOUP_RQ", "RECOUP_RQ", "INH_DECOUP", "DECOUP_OVR"}) v[f] = src.add(f, "ZMINUS1_B");
    app.block("RATIO_LIM2", "R2", 2, rg20(v));
    // A second block with a map that cannot be solved (K1*K5 == K2*K4).
    v["K4"] = "2.0";
    v["K5"] = "1.0";
    app.block("RATIO_LIM2", "R2BAD", 3, rg20(v));

    // Speed limit (S_MAX 20000 rpm, 0 to 100 percent from 6000 to 8000 rpm): 700 %.
    // Extraction only (E_A_EA 1): p at least PERCNT_ZR, 50. HP = s + p/2, LP = s - p/2.
    struct row {
        double S, S_, P, P_;
        bool dec_rq, rec_rq, inh, ovr;
        double hp, lp, sf, pf;
        int mode;
        bool active, dec_inh, rec_inh;
        std::set<std::string> limits;  // flags set, besides MAP_LIMITED
    };
    const double nan = NAN;
    const row rows[] = {
        {40, 0, 60, 0, false, false, false, false, 70, 10, 40, 60, 1, false, false, false, {}},
        // P above 100 is held there; LP then below its minimum: p gives way to 90.
        {45, 0, 110, 0, false, false, false, false, 90, 0, 45, 90, 1, false, false, false, {"MAX_P_LMT", "LPMIN_LMT"}},
        // HP above its maximum with pressure priority: s gives way to 70.
        {90, 0, 60, 0, false, false, false, false, 100, 40, 70, 60, 1, false, false, false, {"HPMAX_LMT"}},
        // Beyond the speed limit, then the HP maximum.
        {750, 0, 60, 0, false, false, false, false, 100, 40, 70, 60, 1, false, false, false, {"MAX_S_LMT", "HPMAX_LMT"}},
        // Below the extraction minimum.
        {40, 0, 30, 0, false, false, false, false, 65, 15, 40, 50, 1, false, false, false, {"MIN_P_LMT"}},
        // A decoupling request: mode 2, the inlet controller drives the speed side.
        {40, 50, 60, 70, true, false, false, false, 80, 20, 50, 60, 2, true, false, false, {}},
        // The request held: no new edge; a recoupling request recouples.
        {40, 50, 60, 70, true, false, false, false, 80, 20, 50, 60, 2, true, false, false, {}},
        {40, 50, 60, 70, true, true, false, false, 70, 10, 40, 60, 1, false, false, false, {}},
        // A new request while decoupling is inhibited.
        {40, 50, 60, 70, false, false, true, false, 70, 10, 40, 60, 1, false, true, false, {}},
        {40, 50, 60, 70, true, false, true, false, 70, 10, 40, 60, 1, false, true, false, {}},
        // The override decouples in spite of the inhibit and holds against recoupling.
        {40, 50, 60, 70, false, false, true, true, 80, 20, 50, 60, 2, true, false, true, {}},
        {40, 50, 60, 70, false, true, false, true, 80, 20, 50, 60, 2, true, false, true, {}},
        // Override gone, recoupling held (no edge): still decoupled; then a new edge.
        {40, 50, 60, 70, false, true, false, false, 80, 20, 50, 60, 2, true, false, false, {}},
        {40, 50, 60, 70, false, false, false, false, 80, 20, 50, 60, 2, true, false, false, {}},
        {40, 50, 60, 70, false, true, false, false, 70, 10, 40, 60, 1, false, false, false, {}},
        // A speed demand that is not a number: the non-finite outputs read 0.
        {nan, 0, 60, 0, false, false, false, false, 0, 0, 0, 60, 1, false, false, false, {}},
    };
    const char* const flags[] = {"MAX_P_LMT", "MIN_P_LMT", "MAX_S_LMT", "LPMAX_LMT", "LPMIN_LMT",
                                 "HPMAX_LMT", "HPMIN_LMT", "MINFW_LMT"};
    auto c_real = [](double x) { return std::isnan(x) ? std::string("NAN") : std::to_string(x); };
    auto c_bool = [](bool x) { return std::string(x ? "TRUE" : "FALSE"); };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["S"], c_real(r.S)},          {src["S_"], c_real(r.S_)},         {src["P"], c_real(r.P)},
                 {src["P_"], c_real(r.P_)},        {src["DECOUP_RQ"], c_bool(r.dec_rq)}, {src["RECOUP_RQ"], c_bool(r.rec_rq)},
                 {src["INH_DECOUP"], c_bool(r.inh)}, {src["DECOUP_OVR"], c_bool(r.ovr)}};
        p.expect["R2.HP_DMD"] = r.hp;
        p.expect["R2.LP_DMD"] = r.lp;
        p.expect["R2.S_FEEDBK"] = r.sf;
        p.expect["R2.P_FEEDBK"] = r.pf;
        p.expect["R2.DECOUP_MDS"] = r.mode;
        p.expect["R2.DECOUP_ACT"] = b(r.active);
        p.expect["R2.DECOUP_INH"] = b(r.dec_inh);
        p.expect["R2.RECOUP_INH"] = b(r.rec_inh);
        p.expect["R2.K_ILLEGAL"] = 0;
        p.expect["R2.MAP_LIMITD"] = b(!r.limits.empty());
        for (const char* f : flags) p.expect[std::string("R2.") + f] = b(r.limits.count(f) != 0);
        // The unsolvable map: flagged, its demands never leave their start-up values.
        p.expect["R2BAD.K_ILLEGAL"] = 1;
        p.expect["R2BAD.HP_DMD"] = 0;
        p.expect["R2BAD.LP_DMD"] = 0;
        p.expect["R2BAD.MAP_LIMITD"] = 0;
        passes.push_back(p);
    }
    // Two blocks of the type: the lock is asked twice.
    run_passes(app, "Rl2-answer\nRl2-answer\n", passes);
}

TEST(GenRatio, LibraryLimiterLockAsksEveryBlockAndRefusesAWrongAnswer) {
    cdr_app app;
    app.sys_info();
    const std::map<std::string, std::string> k = {{"K1", "1.0"}, {"K2", "0.5"}, {"K3", "0.0"}, {"K4", "1.0"},
                                                  {"K5", "-0.5"}, {"K6", "0.0"}, {"S", "1.0"}, {"S_", "1.0"},
                                                  {"P", "1.0"},  {"P_", "1.0"}};
    app.block("RATIO_LIM2", "RA", 2, rg20(k));
    app.block("RATIO_LIM2", "RB", 3, rg20(k));
    const std::string warning = "\n\nWARNING:  RATIO_LIM2 block has not been tested by Brennick\n"
                                "          design assurance.\n\n\n\n";
    struct row {
        const char* what;
        std::string answers;
        int exit_code;
        int asked;  // prompts printed
    };
    const row rows[] = {
        {"both right", "Rl2-answer\nRl2-answer\n", 0, 2},
        {"first wrong", "rl2-answer\nRl2-answer\n", 2, 1},
        {"second wrong", "Rl2-answer\nRl2-answer \n", 2, 2},
        {"no answer", "", 2, 1},
    };
    for (const row& r : rows) {
        work_dir d;
        d.write("APP.CDR", app.text());
        const run_result run = run_coder({"APP", "AUTORUN"}, r.answers, d, {k_lock_env});
        EXPECT_EQ(run.exit_code, r.exit_code) << r.what << "\n" << run.output;
        EXPECT_EQ(count_of(run.output, warning + "\n\nPlease enter the password for RATIO_LIM2. ---\n.\n"), r.asked)
            << r.what << "\n" << run.output;
        EXPECT_EQ(run.output.find("Rl2-answer"), std::string::npos) << r.what;
        if (r.exit_code == 0) continue;
        EXPECT_NE(run.output.find("\nIncorrect password entered.\n"), std::string::npos) << r.what;
        // The refused run wrote nothing beside the application: no generated file is left,
        // the refused block's code least of all; its folder keeps its log and listing.
        const std::string kept = kept_folder(d);
        for (const std::string& f : d.list()) EXPECT_TRUE(f == "APP.CDR" || f == kept) << r.what << " " << f;
        ASSERT_FALSE(kept.empty()) << r.what;
        EXPECT_NE(run.output.find("The files working and info of this failed run are kept in " + d.file(kept) + "\n"),
                  std::string::npos)
            << run.output;
        for (const auto& e : std::filesystem::directory_iterator(d.file(kept)))
            EXPECT_TRUE(e.path().filename() == "working" || e.path().filename() == "info") << r.what << " " << e.path();
    }
}
}  // namespace
