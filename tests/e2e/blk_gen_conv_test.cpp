// The thermocouple monitor and the conversion blocks run: an application of them is
// generated, compiled on the host against the controller headers and the controller
// library, started with init_blks() and stepped pass by pass with chosen inputs; every
// output is compared with the value worked out for that pass. The integer-pattern
// block's access lock is exercised through real runs of coder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

const char* T = "TRUE";
const char* F = "FALSE";
double b(bool v) { return v ? 1.0 : 0.0; }
// Numbers are compared to a relative 1e-7 (of at least 1).
constexpr double k_tolerance = 1e-7;

std::string num(double v) {
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

// ---- TC_MON: band, latches, widening after an override, reset -------------------

TEST(GenConv, ThermocoupleMonitorStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    cdr_group rpt{"RPT", {}};
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        rpt.instances.push_back({{"IN_", src.add("IN_" + n, "ZMINUS1")}, {"FLT_IN_", src.add("FLT_IN_" + n, "ZMINUS1_B")}});
    }
    app.block("TC_MON", "TC", 2,
              rg20({{"OVRD", src.add("OVRD", "ZMINUS1_B")},
                    {"RST", src.add("RST", "ZMINUS1_B")},
                    {"HI_DELTA", "20.0"},
                    {"LO_DELTA", "20.0"}}),
              {rpt});
    stepped_app run(app);
    run.tolerance = relative(k_tolerance);

    struct row {
        int repeat;
        const char* ovrd;
        const char* rst;
        double in[3];
        const char* flt_in[3];
        double avg, hi_val;
        int hi_num;
        double lo_val;
        int lo_num, n;
        bool flt_out[3];
        int count;
        double delta;
    };
    // Deltas 20; an override opens the band by 2000, narrowing by 20 a pass.
    const row rows[] = {
        // override: everything not externally faulted is averaged
        {1, T, F, {505, 510, 515}, {F, F, F}, 510, 515, 3, 505, 1, 3, {0, 0, 0}, 100, 2000},
        // first normal pass: band 510 -/+ 2020 takes 2500
        {1, F, F, {-485, 2500, -485}, {F, F, F}, 510, 2500, 2, -485, 1, 3, {0, 0, 0}, 99, 1980},
        {98, F, F, {505, 510, 515}, {F, F, F}, 510, 515, 3, 505, 1, 3, {0, 0, 0}, 1, 20},
        // 100th pass: band 510 -/+ 40 still takes 475 and 545
        {1, F, F, {475, 545, 510}, {F, F, F}, 510, 545, 2, 475, 1, 3, {0, 0, 0}, 0, 0},
        // 101st: the plain band 490..530 latches both
        {1, F, F, {475, 545, 510}, {F, F, F}, 510, 510, 3, 510, 3, 1, {1, 1, 0}, 0, 0},
        // reset after the pass's average: latched inputs stay out of this pass
        {1, F, T, {510, 510, 510}, {F, F, F}, 510, 510, 3, 510, 3, 1, {0, 0, 0}, 0, 0},
        // 600 leaves the band around 510
        {1, F, F, {500, 502, 600}, {F, F, F}, 501, 502, 2, 500, 1, 2, {0, 0, 1}, 0, 0},
        // values on the limits 481 and 521 are outside: nothing accepted
        {1, F, F, {481, 521, 500}, {F, F, F}, 0, 0, 0, 0, 0, 0, {1, 1, 1}, 0, 0},
        // override with input 1 externally faulted; latches untouched
        {1, T, F, {100, 200, 300}, {T, F, F}, 250, 300, 3, 200, 2, 2, {1, 1, 1}, 100, 2000},
        // all latched: nothing accepted, then reset
        {1, F, T, {250, 260, 240}, {F, F, F}, 0, 0, 0, 0, 0, 0, {0, 0, 0}, 99, 1980},
        // an externally faulted input is neither averaged nor latched
        {1, F, F, {10, 20, 30}, {F, T, F}, 20, 30, 3, 10, 1, 2, {0, 0, 0}, 98, 1960},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.repeat = r.repeat;
        p.set = {{src["OVRD"], r.ovrd}, {src["RST"], r.rst}};
        for (int k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k + 1);
            p.set.push_back({src["IN_" + n], num(r.in[k])});
            p.set.push_back({src["FLT_IN_" + n], r.flt_in[k]});
            p.expect["TC.FLT_OUT_" + n] = b(r.flt_out[k]);
        }
        p.expect["TC.TC_MON"] = r.avg;
        p.expect["TC.HI_VAL"] = r.hi_val;
        p.expect["TC.HI_NUM"] = r.hi_num;
        p.expect["TC.LO_VAL"] = r.lo_val;
        p.expect["TC.LO_NUM"] = r.lo_num;
        p.expect["TC.NUM_IN_AVG"] = r.n;
        p.expect["TC.COUNT"] = r.count;
        p.expect["TC.DELTA"] = r.delta;
        p.expect["TC.TC_MED"] = 0;
        passes.push_back(p);
    }
    run.check(passes);
}

// ---- TC_MON median: the middle of whichever inputs are accepted -------------------

TEST(GenConv, ThermocoupleMonitorMedianOfAcceptedInputs) {
    constexpr int k_inputs = 5;
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    cdr_group rpt{"RPT", {}};
    for (int k = 1; k <= k_inputs; ++k) {
        const std::string n = std::to_string(k);
        rpt.instances.push_back({{"IN_", src.add("IN_" + n, "ZMINUS1")}, {"FLT_IN_", src.add("FLT_IN_" + n, "ZMINUS1_B")}});
    }
    // A constant override takes every input not externally faulted on every pass.
    app.block("TC_MON", "TM", 2, rg20({{"OVRD", "TRUE"}, {"RST", "TRUE"}, {"MED_ENABLE", "TRUE"}}), {rpt});
    stepped_app run(app);
    run.tolerance = relative(k_tolerance);
    struct row {
        std::vector<double> in;  // NaN: externally faulted
        double median;
    };
    const double x = std::nan("");
    const row rows[] = {
        {{1, 4, 2, 3, x}, 2.5},  {{7, x, 1, 4, x}, 4},    {{9, 3, 7, 1, 5}, 5},   {{x, -2.5, x, 8, x}, 2.75},
        {{x, x, 6, x, x}, 6},    {{x, x, x, x, x}, 0},    {{5, 5, 1, 9, 5}, 5},   {{10, 9, 8, 7, 6}, 8},
        {{1, 2, 3, 4, 0}, 2},    {{3, 1, 2, 5, 4}, 3},    {{8, 2, x, 6, 4}, 5},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        double sum = 0;
        int n = 0;
        for (int k = 0; k < k_inputs; ++k) {
            const std::string s = std::to_string(k + 1);
            const bool faulted = std::isnan(r.in[k]);
            p.set.push_back({src["IN_" + s], faulted ? "0" : num(r.in[k])});
            p.set.push_back({src["FLT_IN_" + s], faulted ? T : F});
            if (!faulted) sum += r.in[k], ++n;
        }
        p.expect["TM.TC_MED"] = r.median;
        p.expect["TM.NUM_IN_AVG"] = n;
        p.expect["TM.TC_MON"] = n > 0 ? sum / n : 0.0;
        passes.push_back(p);
    }
    run.check(passes);
}

// ---- Time and number conversions ------------------------------------------------

int32_t as_int32(uint32_t u) { return static_cast<int32_t>(u); }

TEST(GenConv, ConversionsStepped) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    app.block("A_TO_T", "AT", 2, rg20({{"IN", src.add("AT.IN", "ZMINUS1")}}));
    app.block("T_NAME", "TN", 3, rg20({{"IN", "AT.A_TO_T"}}));
    // The reader holds a constant time of s seconds as s * 1000 + 1 milliseconds.
    app.block("T_NAME", "TK", 4, rg20({{"IN", "1.5"}}));
    fields it;
    for (const char* f : {"IN", "YEAR", "DAY", "HOUR", "MIN", "SEC"})
        it[f] = src.add(std::string("IT.") + f, "ZMINUS1_I");
    app.block("I_TO_T", "IT", 5, rg20(it));
    app.block("I_TO_AN", "IA", 6, rg20({}),
              {{"RPT", {{{"IN_", src.add("IA.IN_1", "ZMINUS1_I")}}, {{"IN_", "-42"}},
                        {{"IN_", src.add("IA.IN_3", "ZMINUS1_I")}}}}});
    app.block("IP_ADDRESS", "IP", 7, rg20({{"IP_ADDRESS", src.add("IP.IP_ADDRESS", "ZMINUS1_I")}}));
    stepped_app run(app);
    run.tolerance = relative(k_tolerance);

    struct row {
        double seconds;
        long sec, usec;
        int in, year, day, hour, min, s;
        int ia1, ia3;
        uint32_t ip;
        const char* ip_text;
        int octets[4];
    };
    const row rows[] = {
        {2.5, 2, 500000, 7, 3, 0, 0, 0, 0, -5, 0, 0xC0A8010Au, "192.168.1.10", {192, 168, 1, 10}},
        {3723.25, 3723, 250000, 0, 2, 1, 2, 3, 4, 16777216, 1, 0x0A000001u, "10.0.0.1", {10, 0, 0, 1}},
        {0.0015, 0, 1000, 100, 0, 365, 23, 59, 59, -1, 2147483647, 0xFFFFFFFFu, "255.255.255.255", {255, 255, 255, 255}},
        {59.999, 59, 999000, -10, 7, 0, 0, 0, 0, 0, 3, 0u, "0.0.0.0", {0, 0, 0, 0}},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["AT.IN"], num(r.seconds)},      {src["IT.IN"], std::to_string(r.in)},
                 {src["IT.YEAR"], std::to_string(r.year)}, {src["IT.DAY"], std::to_string(r.day)},
                 {src["IT.HOUR"], std::to_string(r.hour)}, {src["IT.MIN"], std::to_string(r.min)},
                 {src["IT.SEC"], std::to_string(r.s)},   {src["IA.IN_1"], std::to_string(r.ia1)},
                 {src["IA.IN_3"], std::to_string(r.ia3)}, {src["IP.IP_ADDRESS"], std::to_string(as_int32(r.ip))}};
        p.expect["AT.A_TO_T.sec"] = p.expect["TN.T_NAME.sec"] = static_cast<double>(r.sec);
        p.expect["AT.A_TO_T.Usec"] = p.expect["TN.T_NAME.Usec"] = static_cast<double>(r.usec);
        p.expect["TK.T_NAME.sec"] = 1;
        p.expect["TK.T_NAME.Usec"] = 501000;
        // Years of 365 days with a leap day for every fourth year counted from year 3.
        const long days = 365L * r.year + (r.year + 1) / 4 + r.day;
        p.expect["IT.I_TO_T.sec"] = static_cast<double>(r.in + r.s + 60L * r.min + 3600L * r.hour + 86400L * days);
        p.expect["IA.OUT_1"] = static_cast<float>(r.ia1);
        p.expect["IA.OUT_2"] = -42;
        p.expect["IA.OUT_3"] = static_cast<float>(r.ia3);
        p.text["IP.STRING"] = r.ip_text;
        for (int k = 0; k < 4; ++k) p.expect["IP.OCTET_" + std::to_string(k + 1)] = r.octets[k];
        passes.push_back(p);
    }
    run.check(passes);
}

// ---- I_TO_NAN: bit patterns, and the access lock of a real run --------------------

TEST(GenConv, IntegerPatternBlocksBehindTheirLock) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    app.block("I_TO_NAN", "NAN1", 2,
              rg20({{"CTRL", src.add("CTRL", "ZMINUS1_B")}, {"NC_IN", src.add("NC_IN", "ZMINUS1_I")},
                    {"NO_IN", "2139226112"}}));
    app.block("I_TO_NAN", "NAN2", 3, rg20({{"B_ENABLE", "FALSE"}, {"CTRL", "TRUE"}, {"NC_IN", "0"}, {"NO_IN", "1"}}));
    const std::string secret = "Tq7-lock-answer";
    stepped_app run(app, "20", {"CODER_LOCK_I_TO_NAN=" + secret}, secret + "\n");
    run.tolerance = relative(k_tolerance);
    const std::string& out = run.run().output;
    EXPECT_EQ(count_of(out, "Please enter the password. ---\n"), 1) << out;
    EXPECT_EQ(count_of(out, "is for Brennick use only.\n"), 1) << out;
    EXPECT_EQ(out.find(secret), std::string::npos);
    struct row {
        const char* ctrl;
        uint32_t nc;
        uint32_t want;
    };
    const row rows[] = {
        {T, 0x3F800000u, 0x7F820000u},  // the not-a-number pattern of NO_IN
        {F, 0x3F800000u, 0x3F800000u},  // 1.0
        {F, 0xC0490FDBu, 0xC0490FDBu},  // -3.14159274
        {T, 0u, 0x7F820000u},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["CTRL"], r.ctrl}, {src["NC_IN"], std::to_string(as_int32(r.nc))}};
        p.bits["NAN1.OUT"] = r.want;
        p.bits["NAN2.OUT"] = 0;  // disabled: keeps its start-up value
        passes.push_back(p);
    }
    run.check(passes);
}

TEST(GenConv, IntegerPatternLockRefusesAWrongAnswerAndPassesUnderSimulate) {
    cdr_app app;
    app.sys_info();
    app.block("I_TO_NAN", "NAN1", 2, rg20({{"CTRL", "TRUE"}, {"NC_IN", "0"}, {"NO_IN", "1"}}));
    const std::vector<std::string> env = {"CODER_LOCK_I_TO_NAN=right-one"};
    struct row {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* answer;
        int asked;
        int bypassed;
    };
    const row rows[] = {
        {"wrong answer", {"APP", "AUTORUN"}, env, "wrong-one\n", 1, 0},
        {"no password configured", {"APP", "AUTORUN"}, {}, "\n", 1, 0},
        {"AUTORUN and SIMULATE", {"APP", "AUTORUN", "SIMULATE"}, env, "", 0, 1},
    };
    for (const row& r : rows) {
        work_dir d;
        d.write("APP.CDR", app.text());
        const run_result res = run_coder(r.args, r.answer, d, r.env);
        SCOPED_TRACE(std::string(r.what) + "\n" + res.output);
        EXPECT_EQ(count_of(res.output, "Caution:  I_TO_NAN block -NAN1- is for Brennick use only.\n"), 1);
        EXPECT_EQ(count_of(res.output, "Please enter the password. ---\n"), r.asked);
        EXPECT_EQ(count_of(res.output, "Bypassing password required for control build. ---\n"), r.bypassed);
        EXPECT_EQ(res.output.find("right-one"), std::string::npos);
        if (r.asked) {
            EXPECT_EQ(res.exit_code, 2);
            EXPECT_EQ(count_of(res.output, "Vorev Continuing"), 0);
            EXPECT_FALSE(d.exists("APP.out"));
        }
    }
}
// Under AUTORUN the lock takes only what standard input already holds: a scripted
// build whose standard input stays open and empty ends with exit code 4 instead of
// waiting for ever.
TEST(GenConv, IntegerPatternLockUnderAutorunNeverWaits) {
    cdr_app app;
    app.sys_info();
    app.block("I_TO_NAN", "NAN1", 2, rg20({{"CTRL", "TRUE"}, {"NC_IN", "0"}, {"NO_IN", "1"}}));
    const std::vector<std::string> env = {"CODER_LOCK_I_TO_NAN=right-one"};
    struct row {
        const char* what;
        const char* waiting;  // what the open pipe holds
        int exit_code;
        int continued;
    };
    const row rows[] = {
        {"open and empty", "", 4, 0},
        {"half an answer", "right-o", 4, 0},
        {"the right answer", "right-one\n", 0, 1},
        {"a wrong answer", "wrong-one\n", 2, 0},
    };
    for (const row& r : rows) {
        work_dir d;
        d.write("APP.CDR", app.text());
        const open_input_result res = run_coder_open_input({"APP", "AUTORUN"}, r.waiting, d, env, 120);
        SCOPED_TRACE(std::string(r.what) + "\n" + res.run.output);
        ASSERT_FALSE(res.timed_out);
        EXPECT_EQ(res.run.exit_code, r.exit_code);
        EXPECT_EQ(count_of(res.run.output, "Please enter the password. ---\n"), 1);
        EXPECT_EQ(count_of(res.run.output, "Vorev Continuing"), r.continued);
        EXPECT_EQ(count_of(res.run.output, "AUTORUN does not wait"), r.exit_code == 4 ? 1 : 0);
        EXPECT_EQ(d.exists("APP.out"), r.exit_code == 0);
    }
}
}  // namespace
