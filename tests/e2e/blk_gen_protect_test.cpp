// The protective relay runs: relays with delays, with dropout setpoints on the wrong
// side of their pickups and with a gated relay function are generated, built with a
// driver that sets the watched value before each pass of the 160 ms group, and every
// output and timer is compared pass by pass with a model of the relay.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "stepped_app.h"

namespace {
constexpr float k_dt = 0.16f;  // the 160 ms group

// Generates the application, builds it with a driver that runs `passes` through the
// 160 ms group's task functions and compares every expected output.
void run_passes(const cdr_app& app, const std::vector<pass>& passes) {
    stepped_app run(app, "160");
    run.tolerance = absolute(1e-5);
    run.check(passes);
}

// One level as described: picked up after the value has stayed at or beyond the
// pickup for the pickup delay, dropped out after it has stayed back beyond the
// dropout level (never on the far side of the pickup) for the dropout delay.
struct level_model {
    const char* out;
    const char* pu_timer;
    const char* do_timer;
    bool low;
    float pickup, dropout, pu_delay, do_delay;
    bool set = false;
    float tp = 0.0f, td = 0.0f;

    void step(float x) {
        const float back = low ? std::max(pickup, dropout) : std::min(pickup, dropout);
        const bool beyond = low ? x <= pickup : x >= pickup;
        const bool returned = low ? x > back : x < back;
        if (!set) {
            if (!beyond) {
                tp = 0.0f;
            } else if (tp >= pu_delay) {
                tp = pu_delay;
                td = 0.0f;
                set = true;
            } else {
                tp = tp + k_dt;
            }
        } else {
            if (!returned) {
                td = 0.0f;
            } else if (td >= do_delay) {
                td = do_delay;
                tp = 0.0f;
                set = false;
            } else {
                td = td + k_dt;
            }
        }
    }
};

struct relay_model {
    std::string name;
    std::vector<level_model> levels;
    bool ok = false;  // storage starts at zero

    void step(float x, bool enabled) {
        if (enabled) {
            for (level_model& l : levels) l.step(x);
            ok = std::none_of(levels.begin(), levels.end(), [](const level_model& l) { return l.set; });
        } else {
            for (level_model& l : levels) l.set = false;  // the timers keep their values
            ok = true;
        }
    }
    void expect(pass& p) const {
        p.expect[name + ".LEVEL_OK"] = ok;
        for (const level_model& l : levels) {
            p.expect[name + "." + l.out] = l.set;
            p.expect[name + "." + l.pu_timer] = l.tp;
            p.expect[name + "." + l.do_timer] = l.td;
        }
    }
};

// The setpoints and delays of a relay as its fields and as its model.
struct relay_setup {
    float lw_pu, lw_do, hw_pu, hw_do, la_pu, la_do, ha_pu, ha_do;
    float w_pu_dly, w_do_dly, a_pu_dly, a_do_dly;

    std::map<std::string, std::string> fields() const {
        auto t = [](float v) { return std::to_string(v); };
        return {{"RATEGRP", "\"160\""},  {"LO_WRN_PU", t(lw_pu)},     {"LO_WRN_DO", t(lw_do)},
                {"HI_WRN_PU", t(hw_pu)}, {"HI_WRN_DO", t(hw_do)},     {"LO_ALM_PU", t(la_pu)},
                {"LO_ALM_DO", t(la_do)}, {"HI_ALM_PU", t(ha_pu)},     {"HI_ALM_DO", t(ha_do)},
                {"WRN_PU_DLY", t(w_pu_dly)}, {"WRN_DO_DLY", t(w_do_dly)}, {"ALM_PU_DLY", t(a_pu_dly)},
                {"ALM_DO_DLY", t(a_do_dly)}};
    }
    relay_model model(const std::string& name) const {
        return {name,
                {{"LO_WRN_OUT", "LW_PU_TM", "LW_DO_TM", true, lw_pu, lw_do, w_pu_dly, w_do_dly},
                 {"HI_WRN_OUT", "HW_PU_TM", "HW_DO_TM", false, hw_pu, hw_do, w_pu_dly, w_do_dly},
                 {"LO_ALM_OUT", "LA_PU_TM", "LA_DO_TM", true, la_pu, la_do, a_pu_dly, a_do_dly},
                 {"HI_ALM_OUT", "HA_PU_TM", "HA_DO_TM", false, ha_pu, ha_do, a_pu_dly, a_do_dly}}};
    }
};

TEST(BlkGenProtect, RelaysStepped) {
    cdr_app app;
    app.sys_info();
    app.block("ZMINUS1", "X", 50, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "X.ZMINUS1"}});
    app.block("ZMINUS1_B", "EN", 51, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "EN.ZMINUS1_B"}});
    // Delayed warnings and a gated relay function.
    const relay_setup delayed = {10, 12, 90, 88, 5, 6, 95, 93, 1.0f, 0.32f, 0, 0};
    // Dropouts on the wrong side of the pickups; ENABLE the constant FALSE.
    const relay_setup crossed = {10, 8, 90, 95, 5, 4, 95, 97, 0, 0, 0, 0};
    // No delays, levels far apart.
    const relay_setup plain = {10, 12, 990, 980, -50, -40, 999, 998, 0, 0, 0, 0};
    auto with = [](std::map<std::string, std::string> v, const std::map<std::string, std::string>& more) {
        for (const auto& m : more) v[m.first] = m.second;
        return v;
    };
    app.block("PROTECTRLY", "RD", 2, with(delayed.fields(), {{"INPUT", "X.ZMINUS1"}, {"ENABLE", "EN.ZMINUS1_B"}}));
    app.block("PROTECTRLY", "RC", 3, with(crossed.fields(), {{"INPUT", "X.ZMINUS1"}, {"ENABLE", "FALSE"}}));
    app.block("PROTECTRLY", "RP", 4, with(plain.fields(), {{"INPUT", "X.ZMINUS1"}}));
    std::vector<relay_model> relays = {delayed.model("RD"), crossed.model("RC"), plain.model("RP")};

    // The watched value and ENABLE by pass: at and beyond pickups and dropouts, the
    // warning delay of 1.0 s, a disabled pass while an alarm is set.
    const struct {
        float x;
        bool en;
    } schedule[] = {{50, true},  {9, true},    {10, true},   {9, true},    {9, true},  {9, true},   {9, true},
                    {9, true},   {9, true},    {11, true},   {12, true},   {12.5, true}, {12.5, true}, {12.5, true},
                    {4, true},   {4, false},   {4, true},    {91, true},   {96, true}, {94, true},  {89.5, true},
                    {91, true},  {91, true},   {91, true},   {91, true},   {91, true}, {91, true},  {91, true},
                    {91, true},  {87, true},   {87, true},   {87, true},   {87, true}, {50, true}};
    std::vector<pass> passes;
    for (const auto& s : schedule) {
        pass p;
        p.set = {{"X.ZMINUS1", std::to_string(s.x)}, {"EN.ZMINUS1_B", s.en ? "TRUE" : "FALSE"}};
        for (relay_model& r : relays) {
            r.step(s.x, r.name != "RD" || s.en);
            r.expect(p);
        }
        passes.push_back(p);
    }
    // The worked cases: without delays 9.0 sets the low warning at once, 11.0 and the
    // dropout 12.0 itself keep it, 12.5 clears it.
    const struct {
        size_t pass;
        const char* field;
        double value;
    } worked[] = {
        {1, "RP.LO_WRN_OUT", 1}, {1, "RP.LEVEL_OK", 0}, {9, "RP.LO_WRN_OUT", 1}, {10, "RP.LO_WRN_OUT", 1},
        {11, "RP.LO_WRN_OUT", 0}, {11, "RP.LEVEL_OK", 1},
        // Dropout below the pickup: cleared as soon as the value is above 10.0.
        {8, "RC.LO_WRN_OUT", 1}, {9, "RC.LO_WRN_OUT", 0},
        // A delay of 1.0 s: set on the eighth pass beyond the pickup (passes 1 to 8).
        {7, "RD.LO_WRN_OUT", 0}, {8, "RD.LO_WRN_OUT", 1},
        // The gated relay disabled: every output clear, the level reported good.
        {14, "RD.LO_ALM_OUT", 1}, {15, "RD.LO_ALM_OUT", 0}, {15, "RD.LO_WRN_OUT", 0}, {15, "RD.LEVEL_OK", 1},
    };
    // Every level of the delayed relay picks up at some pass.
    for (const char* out : {"LO_WRN_OUT", "HI_WRN_OUT", "LO_ALM_OUT", "HI_ALM_OUT"})
        EXPECT_TRUE(std::any_of(passes.begin(), passes.end(),
                                [&](const pass& p) { return p.expect.at(std::string("RD.") + out) != 0.0; }))
            << out;
    for (const auto& w : worked) EXPECT_EQ(passes[w.pass].expect.at(w.field), w.value) << w.pass << " " << w.field;
    run_passes(app, passes);
}
}  // namespace
