// The redundancy managers run: an application of the two- and three-input managers is
// generated, compiled on the host against the controller headers and the controller
// library, started with init_blks() and stepped pass by pass with chosen inputs
// (agreeing values, one drifting beyond the spread limit, failed and disabled inputs,
// resets); every output is compared with the value worked out for that pass.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "stepped_app.h"

namespace {
std::map<std::string, std::string> rg20(std::map<std::string, std::string> v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

const char* T = "TRUE";
const char* F = "FALSE";

// Expects a time output in milliseconds.
void expect_ms(pass& p, const std::string& field, long ms) {
    p.expect[field + ".sec"] = static_cast<double>(ms / 1000);
    p.expect[field + ".Usec"] = static_cast<double>((ms % 1000) * 1000);
}

// Boolean values as the generated code stores them.
double b(const char* v) { return std::string(v) == "TRUE" ? 1.0 : 0.0; }

TEST(GenRm, AnalogThreeInputVoterStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    std::map<std::string, std::string> v = {{"MAXDIFF_SP", "1.0"}, {"ALM_DLY", "40.0"}, {"ALLGOOD_EQ", "1"},
                                            {"MAXDIFF2EQ", "4"},   {"MAXDIFF3EQ", "3"},  {"TWOGOOD_EQ", "2"},
                                            {"ALLFAIL_EQ", "-1.0"}};
    for (const char* f : {"IN_1", "IN_2", "IN_3"}) v[f] = src.add(std::string("AR.") + f, "ZMINUS1");
    for (const char* f : {"HW_FLT_1", "HW_FLT_2", "HW_FLT_3", "RST"}) v[f] = src.add(std::string("AR.") + f, "ZMINUS1_B");
    app.block("A_3_RM", "AR", 2, rg20(v));
    stepped_app run(app);
    struct row {
        double in[3];
        const char* hw[3];
        const char* rst;
        double out, spread;
        int good;
        const char* md[3];
        const char* alarm;
        const char* all_failed;
        double timer3;
    };
    // 20 ms passes, difference limit 1.0, alarm delay 40 ms (the third pass apart).
    const row rows[] = {
        {{10, 10.4, 10.8}, {F, F, F}, F, 10.4, 0.8, 3, {F, F, F}, F, F, 0},      // all agree: median
        {{10, 10.4, 12}, {F, F, F}, F, 10.4, 2.0, 3, {F, F, F}, F, F, 20},       // input 3 drifts away
        {{10, 10.4, 12}, {F, F, F}, F, 10.4, 2.0, 3, {F, F, F}, F, F, 40},
        {{10, 10.4, 12}, {F, F, F}, F, 10.2, 0.4, 2, {F, F, T}, T, F, 40},       // isolated: average of two
        {{10, 10.4, 10.2}, {F, F, F}, F, 10.2, 0.4, 2, {F, F, T}, T, F, 0},      // stays out until reset
        {{10, 10.4, 10.2}, {T, F, F}, F, 10.4, 0.0, 1, {F, F, T}, T, F, 0},      // one left
        {{10, 10.4, 10.2}, {T, T, F}, F, -1.0, 0.0, 0, {F, F, T}, T, T, 0},      // none left
        {{10, 10.4, 10.2}, {F, F, F}, T, 10.2, 0.4, 3, {F, F, F}, F, F, 0},      // reset
        {{10, 12, 14}, {F, F, F}, F, 12, 4, 3, {F, F, F}, F, F, 20},             // all apart: no one to blame
        {{10, 12, 14}, {F, F, F}, F, 12, 4, 3, {F, F, F}, F, F, 40},
        {{10, 12, 14}, {F, F, F}, F, 10, 4, 3, {F, F, F}, T, F, 40},             // alarm: low select of three
        {{10, 12, 14}, {F, F, T}, F, 11, 2, 2, {F, F, F}, T, F, 0},              // two left in alarm: average
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            p.set.push_back({src["AR.IN_" + n], std::to_string(r.in[i])});
            p.set.push_back({src["AR.HW_FLT_" + n], r.hw[i]});
            p.expect["AR.VALUE_" + n] = r.in[i];
            p.expect["AR.MAXDIFF_" + n] = b(r.md[i]);
        }
        p.set.push_back({src["AR.RST"], r.rst});
        p.expect["AR.A_3_RM"] = r.out;
        p.expect["AR.SPREAD"] = r.spread;
        p.expect["AR.NUM_GOOD"] = r.good;
        p.expect["AR.MAXDIFF_AL"] = b(r.alarm);
        p.expect["AR.ALL_FLT"] = b(r.all_failed);
        p.expect["AR.TEMP_TIME3"] = r.timer3;
        passes.push_back(p);
    }
    run.check(passes);
}

TEST(GenRm, TimeThreeInputVoterStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    // Time constants are written in seconds; the reader holds s seconds as
    // s * 1000 + 1 milliseconds.
    std::map<std::string, std::string> v = {{"IN_1", "1.0"},       {"IN_2", "1.25"},    {"IN_3", "2.0"},
                                            {"MAXDIFF_SP", "0.5"}, {"ALM_DLY", "40.0"}, {"ALLGOOD_EQ", "1"},
                                            {"MAXDIFF2EQ", "3"},   {"MAXDIFF3EQ", "1"}, {"TWOGOOD_EQ", "2"},
                                            {"ALLFAIL_EQ", "60.0"}};
    for (const char* f : {"HW_FLT_1", "HW_FLT_2", "DISABLE_3", "RST"}) v[f] = src.add(std::string("TS.") + f, "ZMINUS1_B");
    app.block("T3_SEQ", "TS", 2, rg20(v));
    // Three times that agree within 501 ms: the median, with seconds and microseconds.
    app.block("T3_SEQ", "TA", 3,
              rg20({{"IN_1", "61.25"}, {"IN_2", "61.5"}, {"IN_3", "61.375"}, {"MAXDIFF_SP", "0.5"},
                    {"ALM_DLY", "0.0"}, {"ALLFAIL_EQ", "0"}, {"RST", "FALSE"}}));
    stepped_app run(app);
    struct row {
        const char* hw1;
        const char* hw2;
        const char* dis3;
        const char* rst;
        long out, spread;  // milliseconds
        int good;
        const char* md3;
        const char* alarm;
        const char* all_failed;
        double timer3;  // milliseconds
    };
    // Inputs 1001, 1251 and 2001 ms; limit 501 ms, delay 40 ms. With three good
    // inputs an input is judged by its distance from the last output.
    const row rows[] = {
        {F, F, F, F, 1251, 1000, 3, F, F, F, 0},   // all three good from this pass: median
        {F, F, F, F, 1251, 1000, 3, F, F, F, 20},  // input 3 lay 750 ms from the output
        {F, F, F, F, 1251, 1000, 3, F, F, F, 40},
        {F, F, F, F, 1251, 1000, 3, T, T, F, 40},  // delay reached: flag and alarm, median
        {F, T, F, F, 1001, 0, 2, T, T, F, 0},      // pair 1-3 from this pass, alarm standing: low select
        {F, T, F, F, 1001, 1000, 2, T, T, F, 0},
        {F, F, T, T, 1251, 0, 2, F, F, F, 0},      // reset, pair 1-2: high select
        {T, T, T, F, 60001, 0, 0, F, F, T, 0},     // all failed: the default
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["TS.HW_FLT_1"], r.hw1}, {src["TS.HW_FLT_2"], r.hw2}, {src["TS.DISABLE_3"], r.dis3},
                 {src["TS.RST"], r.rst}};
        const long in[3] = {1001, 1251, 2001};
        for (int i = 0; i < 3; ++i) expect_ms(p, "TS.VALUE_" + std::to_string(i + 1), in[i]);
        expect_ms(p, "TS.T3_SEQ", r.out);
        expect_ms(p, "TS.SPREAD", r.spread);
        p.expect["TS.NUM_GOOD"] = r.good;
        p.expect["TS.MAXDIFF_3"] = b(r.md3);
        p.expect["TS.MAXDIFF_1"] = 0;
        p.expect["TS.MAXDIFF_AL"] = b(r.alarm);
        p.expect["TS.ALL_FLT"] = b(r.all_failed);
        p.expect["TS.TEMP_TIME3"] = r.timer3;
        expect_ms(p, "TA.T3_SEQ", 61376);
        expect_ms(p, "TA.SPREAD", 250);
        p.expect["TA.NUM_GOOD"] = 3;
        passes.push_back(p);
    }
    run.check(passes);
}

TEST(GenRm, AnalogTwoInputManagerStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    app.block("A_2_RM", "A2", 2,
              rg20({{"IN_1", src.add("A2.IN_1", "ZMINUS1")}, {"IN_2", src.add("A2.IN_2", "ZMINUS1")},
                    {"NORMAL_EQ", "\"AVG\""}, {"MAXDIFF_EQ", "\"LSS\""}, {"MAXDIFF_SP", "1.0"},
                    {"ALLFAIL_EQ", "-5.0"}, {"ALM_DLY", "40.0"}, {"LO_SP", "0.0"}, {"HI_SP", "100.0"},
                    {"RST", src.add("A2.RST", "ZMINUS1_B")}}));
    stepped_app run(app);
    struct row {
        double in1, in2;
        const char* rst;
        double out, spread;
        const char* alarm;
        const char* flt1;
        const char* flt2;
        const char* all_failed;
        double dly_diff, lo_dly_1;
    };
    // 20 ms passes, difference limit 1.0, delay 40 ms for limit faults and the alarm.
    const row rows[] = {
        {3, 4, F, 3.5, 1.0, F, F, F, F, 0, 0},       // agree: average
        {3, 4.5, F, 3, 0, F, F, F, F, 20, 0},        // apart: low select while pending
        {3, 4.5, F, 3, 0, F, F, F, F, 40, 0},
        {3, 4.5, F, 3, 0, T, F, F, F, 40, 0},        // alarm after the delay
        {3, 4, F, 3, 0, T, F, F, F, 0, 0},           // alarm latched
        {3, 4, T, 3.5, 1.0, F, F, F, F, 0, 0},       // reset
        {-1, 4, F, 4, 0, F, F, F, F, 0, 20},         // input 1 below its limit: not used at once
        {-1, 4, F, 4, 0, F, F, F, F, 0, 40},
        {-1, 4, F, 4, 0, F, T, F, F, 0, 40},         // fault latched after the delay
        {3, 4, F, 4, 0, F, T, F, F, 0, 0},           // stays failed after returning
        {3, 150, F, -5, 0, F, T, F, T, 0, 0},        // input 2 above its limit too: both out
        {3, 4, T, 3.5, 1.0, F, F, F, F, 0, 0},       // reset
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["A2.IN_1"], std::to_string(r.in1)}, {src["A2.IN_2"], std::to_string(r.in2)},
                 {src["A2.RST"], r.rst}};
        p.expect = {{"A2.A_2_RM", r.out},          {"A2.SPREAD", r.spread},       {"A2.MAXDIFF_AL", b(r.alarm)},
                    {"A2.IN_1_FLT", b(r.flt1)},    {"A2.IN_2_FLT", b(r.flt2)},    {"A2.ALL_FLT", b(r.all_failed)},
                    {"A2.DLY_DIFF", r.dly_diff},   {"A2.LO_DLY_1", r.lo_dly_1},   {"A2.VALUE_1", r.in1},
                    {"A2.VALUE_2", r.in2}};
        passes.push_back(p);
    }
    run.check(passes);
}

TEST(GenRm, BooleanManagersStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app);
    app.block("B_2_RM", "B2", 2,
              rg20({{"IN_1", src.add("B2.IN_1", "ZMINUS1_B")}, {"IN_2", src.add("B2.IN_2", "ZMINUS1_B")},
                    {"DFLT", "FALSE"}, {"DLY_TIME", "0.04"}}));
    std::map<std::string, std::string> v = {{"DFLT", "FALSE"}, {"DLY_TIME", "0.04"}};
    for (const char* f : {"IN_1", "IN_2", "IN_3", "OVRD_1", "OVRD_2", "OVRD_3", "RST"})
        v[f] = src.add(std::string("B3.") + f, "ZMINUS1_B");
    app.block("B_3_RM", "B3", 3, rg20(v));
    stepped_app run(app);
    struct row {
        const char* b2_in[2];
        const char* b2_out;
        const char* b2_alm;
        double b2_time;
        const char* in[3];
        const char* ovrd[3];
        const char* rst;
        const char* out;
        int good;
        const char* flt[3];
        double time1, time3;
    };
    // 20 ms passes; both delays 0.04 s (the third pass of a disagreement).
    const row rows[] = {
        {{T, T}, T, F, 0.0, {T, T, F}, {F, F, F}, F, T, 3, {F, F, F}, 0, 0.02},
        {{T, F}, F, F, 0.02, {T, T, F}, {F, F, F}, F, T, 3, {F, F, F}, 0, 0.04},
        {{T, F}, F, F, 0.04, {T, T, F}, {F, F, F}, F, T, 3, {F, F, T}, 0, 0.04},
        {{T, F}, F, T, 0.04, {T, T, T}, {F, F, F}, F, T, 3, {F, F, T}, 0, 0.04},  // latched, timer held
        {{F, F}, F, F, 0.0, {T, T, T}, {F, F, F}, T, T, 3, {F, F, F}, 0, 0},      // reset
        {{T, T}, T, F, 0.0, {T, F, T}, {T, T, F}, F, T, 1, {F, F, F}, 0, 0},      // only input 3 used
        {{T, T}, T, F, 0.0, {T, F, T}, {F, F, T}, F, F, 2, {F, F, F}, 0.02, 0},   // 1 and 2 disagree: default
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["B2.IN_1"], r.b2_in[0]}, {src["B2.IN_2"], r.b2_in[1]}, {src["B3.RST"], r.rst}};
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            p.set.push_back({src["B3.IN_" + n], r.in[i]});
            p.set.push_back({src["B3.OVRD_" + n], r.ovrd[i]});
            p.expect["B3.FLT_" + n] = b(r.flt[i]);
        }
        p.expect["B2.B_2_RM"] = b(r.b2_out);
        p.expect["B2.ALM"] = b(r.b2_alm);
        p.expect["B2.TEMP_TIME"] = r.b2_time;
        p.expect["B3.B_3_RM"] = b(r.out);
        p.expect["B3.NUM_GOOD"] = r.good;
        p.expect["B3.TEMP_TIME1"] = r.time1;
        p.expect["B3.TEMP_TIME3"] = r.time3;
        passes.push_back(p);
    }
    run.check(passes);
}
}  // namespace
