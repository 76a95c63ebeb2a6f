// A sequential function chart runs: three steps in a loop with their transitions and
// boolean action blocks of every qualifier are generated, built with a driver that
// sets the conditions and action inputs before each pass of the 20 ms group, and the
// outputs are compared pass by pass with a model of the chart and of each qualifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "stepped_app.h"

namespace {
constexpr float k_dt = 0.02f;  // the 20 ms group
constexpr float k_delay = 0.06f;

// Generates the application, builds it with a driver that runs `passes` through the
// group's task functions and compares every expected output.
void run_passes(const cdr_app& app, const std::vector<pass>& passes) {
    stepped_app run(app, "20");
    run.tolerance = absolute(1e-5);
    run.check(passes);
}

const char* tf(bool v) { return v ? "TRUE" : "FALSE"; }

// ---- The chart ----------------------------------------------------------------------

// A step as described: while active, the first true condition hands activity on
// through its transition output; at the end of the pass the step is active when it
// stayed active or a transition selecting it was taken.
struct step_model {
    const char* name;
    bool active;
    std::vector<int> conditions;                // condition numbers, in transition order
    std::vector<std::pair<int, int>> selected;  // (step, transition) pairs selecting this step
    float time = 0.0f;
    bool stay = false;
    std::vector<bool> tran = std::vector<bool>(conditions.size(), false);
};

TEST(BlkGenSfc, ThreeStepChartStepped) {
    cdr_app app;
    app.sys_info();
    const std::string c[3] = {add_self_fed(app, "ZMINUS1_B", "C1", 50), add_self_fed(app, "ZMINUS1_B", "C2", 51),
                              add_self_fed(app, "ZMINUS1_B", "C3", 52)};
    // S1 leaves for S2 on C1 and for S3 on C2; both return to S1 on C3.
    app.block("SFC_STEP", "S1", 2, {{"RATEGRP", "\"20\""}, {"INIT", "\"ACTIVE\""}},
              {{"RPTs", {{{"SF_SEL_", "S2.TRAN_1"}}, {{"SF_SEL_", "S3.TRAN_1"}}}},
               {"RPTt", {{{"T_COND_", c[0]}}, {{"T_COND_", c[1]}}}}});
    app.block("SFC_STEP", "S2", 3, {{"RATEGRP", "\"20\""}},
              {{"RPTs", {{{"SF_SEL_", "S1.TRAN_1"}}}}, {"RPTt", {{{"T_COND_", c[2]}}}}});
    app.block("SFC_STEP", "S3", 4, {{"RATEGRP", "\"20\""}, {"INIT", "\"inactive\""}},
              {{"RPTs", {{{"SF_SEL_", "S1.TRAN_2"}}}}, {"RPTt", {{{"T_COND_", c[2]}}}}});
    std::vector<step_model> steps = {{"S1", true, {0, 1}, {{1, 0}, {2, 0}}},
                                     {"S2", false, {2}, {{0, 0}}},
                                     {"S3", false, {2}, {{0, 1}}}};
    // Conditions C1 C2 C3 by pass: both of S1's conditions at once, conditions of
    // inactive steps, long stays.
    const char* schedule[] = {"000", "000", "110", "000", "001", "010", "000", "000", "001", "101",
                              "011", "000", "001", "110", "111", "001", "000", "010", "011", "001"};
    std::vector<pass> passes;
    for (const char* conds : schedule) {
        pass p;
        for (int i = 0; i < 3; ++i) p.set.push_back({c[i], tf(conds[i] == '1')});
        for (step_model& s : steps) {
            std::fill(s.tran.begin(), s.tran.end(), false);
            s.stay = false;
            if (s.active) {
                s.stay = true;
                for (size_t j = 0; j < s.conditions.size(); ++j)
                    if (conds[s.conditions[j]] == '1') {
                        s.tran[j] = true;
                        s.stay = false;
                        break;
                    }
                s.time = s.time + k_dt;
            } else {
                s.time = 0.0f;
            }
        }
        for (step_model& s : steps) {
            s.active = s.stay;
            for (const auto& [from, j] : s.selected) s.active = s.active || steps[static_cast<size_t>(from)].tran[j];
        }
        for (const step_model& s : steps) {
            const std::string n = s.name;
            p.expect[n + ".SFC_STEP"] = s.active;
            p.expect[n + ".ACTIVETIME"] = s.time;
            p.expect[n + ".TRAN_INT"] = s.stay;
            for (size_t j = 0; j < s.tran.size(); ++j) p.expect[n + ".TRAN_" + std::to_string(j + 1)] = s.tran[j];
        }
        passes.push_back(p);
    }
    // Exactly one step is active on every pass of this loop.
    for (const pass& p : passes)
        EXPECT_EQ(p.expect.at("S1.SFC_STEP") + p.expect.at("S2.SFC_STEP") + p.expect.at("S3.SFC_STEP"), 1.0);
    run_passes(app, passes);
}

// ---- The actions ----------------------------------------------------------------------

// One action block as its qualifiers are described; q outside 1 to 8 leaves it alone.
// ACT_OUT shows a constant qualifier as it stands, a run-time one only when it is known.
struct action_model {
    bool out = false, done = false, stored = false;
    float elapsed = 0.0f, remaining = 0.0f;
    int act_out = 0;

    // The timer runs while `on`, is done once it has reached the delay, and never
    // passes the delay.
    void time(bool on) {
        if (on) {
            if (elapsed >= k_delay)
                done = true;
            else
                elapsed = elapsed + k_dt;
        } else {
            done = false;
            elapsed = 0.0f;
        }
        elapsed = std::min(elapsed, k_delay);
        remaining = k_delay - elapsed;
    }
    void store(bool any, bool reset) {
        if (reset)
            stored = false;
        else if (any)
            stored = true;
    }
    void step(int q, bool constant, bool any, bool reset) {
        act_out = constant || (q >= 1 && q <= 8) ? q : 0;
        switch (q) {
        case 1: out = any && !reset; break;
        case 2:
            if (reset) out = false;
            else if (any) out = true;
            break;
        case 3:
            time(any && !reset);
            out = any && !reset && !done;
            break;
        case 4:
            time(any && !reset);
            out = done;
            break;
        case 5:
            out = any && !done && !reset;
            done = any;  // the input of the previous pass
            break;
        case 6:
            store(any, reset);
            time(stored);
            out = done;
            break;
        case 7:
            time(any && !reset);
            if (reset) out = false;
            else if (done) out = true;
            break;
        case 8:
            store(any, reset);
            time(stored);
            out = stored && !done;
            break;
        default: break;
        }
    }
};

TEST(BlkGenSfc, ActionsOfEveryQualifierStepped) {
    cdr_app app;
    app.sys_info();
    const std::string in1 = add_self_fed(app, "ZMINUS1_B", "I1", 50), in2 = add_self_fed(app, "ZMINUS1_B", "I2", 51),
                      rst = add_self_fed(app, "ZMINUS1_B", "R1", 52), qin = add_self_fed(app, "ZMINUS1_I", "Q", 53);
    const std::vector<cdr_group> groups = {{"RPTin", {{{"IN_", in1}}, {{"IN_", in2}}}}, {"RPTrst", {{{"RST_", rst}}}}};
    // One block per constant qualifier (9 selects none), and one whose qualifier
    // changes at run time. (A real such as 2.9 is no integer constant: coder refuses it.)
    const struct {
        const char* name;
        const char* act_q;
        int q;
    } fixed[] = {{"AN", "1", 1}, {"AS", "2", 2}, {"AL", "3", 3},  {"AD", "4", 4}, {"AP", "5", 5},
                 {"ASD", "6", 6}, {"ADS", "7", 7}, {"ASL", "8", 8}, {"ANONE", "9", 9}};
    int id = 2;
    for (const auto& f : fixed)
        app.block("B_ACTION", f.name, id++, {{"RATEGRP", "\"20\""}, {"D_TIME", "0.06"}, {"ACT_Q", f.act_q}}, groups);
    app.block("B_ACTION", "AQ", id++, {{"RATEGRP", "\"20\""}, {"D_TIME", "0.06"}, {"ACT_Q", qin}}, groups);

    // Inputs 1 and 2, the reset and the run-time qualifier by pass: long and short
    // activity, resets during and after it, qualifier changes that keep the timers.
    const char* s_in1 = "1111000111000111000000001111110001110000";
    const char* s_in2 = "0011100010000000001100000000011100000111";
    const char* s_rst = "0000100000000000010000100000000000001000";
    const int s_q[] = {1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 0, 0, 4, 4, 4, 4, 4, 9, 5, 5,
                       5, 5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 3, 3};
    std::vector<action_model> models(std::size(fixed) + 1);
    std::vector<pass> passes;
    int pulses = 0;
    for (size_t p = 0; s_in1[p] != '\0'; ++p) {
        const bool a = s_in1[p] == '1', b = s_in2[p] == '1', r = s_rst[p] == '1';
        pass ps;
        ps.set = {{in1, tf(a)}, {in2, tf(b)}, {rst, tf(r)}, {qin, std::to_string(s_q[p])}};
        for (size_t i = 0; i <= std::size(fixed); ++i) {
            action_model& m = models[i];
            const std::string n = i < std::size(fixed) ? fixed[i].name : "AQ";
            const bool constant = i < std::size(fixed);
            m.step(constant ? fixed[i].q : s_q[p], constant, a || b, r);
            ps.expect[n + ".B_ACTION"] = m.out;
            ps.expect[n + ".ACT_OUT"] = m.act_out;
            ps.expect[n + ".E_TIME"] = m.elapsed;
            ps.expect[n + ".R_TIME"] = m.remaining;
        }
        // The pulse qualifier: TRUE exactly on a rising edge of the inputs' sum without reset.
        const bool before = p > 0 && (s_in1[p - 1] == '1' || s_in2[p - 1] == '1');
        EXPECT_EQ(ps.expect["AP.B_ACTION"], (a || b) && !before && !r) << p;
        pulses += ps.expect["AP.B_ACTION"] != 0.0;
        passes.push_back(ps);
    }
    EXPECT_GE(pulses, 4);
    // The schedule drives every qualifier's output both ways.
    for (size_t i = 0; i + 1 < std::size(fixed); ++i) {
        int on = 0;
        for (const pass& p : passes) on += p.expect.at(std::string(fixed[i].name) + ".B_ACTION") != 0.0;
        EXPECT_GT(on, 0) << fixed[i].name;
        EXPECT_LT(on, static_cast<int>(passes.size())) << fixed[i].name;
    }
    run_passes(app, passes);
}
}  // namespace
