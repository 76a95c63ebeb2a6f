// The signal blocks run: applications of names, switches, compares, conversions, bit
// packing, multiplexers and lists are generated, compiled on the host against the
// controller headers and stepped pass by pass; each output is compared with a value
// worked out in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "stepped_app.h"

namespace {
const std::map<std::string, std::string> rg20 = {{"RATEGRP", "\"20\""}};

std::map<std::string, std::string> with(std::map<std::string, std::string> v) {
    v.insert(rg20.begin(), rg20.end());
    return v;
}

// A generated application stepped through its passes.
class signal_app {
public:
    signal_app() { app_.sys_info(); }
    cdr_app& app() { return app_; }

    // An input the driver sets before each pass: a source block of the value's kind
    // (A, B, I, T) whose output feeds the input; `logical` ("BLOCK.FIELD") names it
    // in the passes. Reals, booleans and integers come from self-fed unit delays,
    // which hand on what the driver wrote; times from a disabled timer multiplexer,
    // whose output no code writes.
    std::string wire(char kind, const std::string& logical) {
        std::string name = "S_" + logical;
        for (char& c : name)
            if (c == '.') c = '_';
        const std::map<char, const char*> types = {{'A', "ZMINUS1"}, {'B', "ZMINUS1_B"}, {'I', "ZMINUS1_I"}, {'T', "T_MUX_N_1"}};
        const std::string type = types.at(kind);
        if (kind == 'T') {
            app_.block(type, name, next_id_++, with({{"B_ENABLE", "FALSE"}, {"SEL", "1"}}), {{"RPT", {{{"IN_", "0"}}, {{"IN_", "0"}}}}});
            sources_[logical] = name + "." + type;
        } else {
            sources_[logical] = add_self_fed(app_, type, name, next_id_++);
        }
        return sources_[logical];
    }

    // Builds the driver, runs every pass and checks every expected output; the
    // driver steps the group without calling init_blks() first.
    void check(const std::vector<pass>& passes) {
        stepped_app run(app_);
        run.aliases = sources_;
        run.init = false;
        run.numbered_from_one = true;
        run.tolerance = relative(1e-4);
        run.check(passes);
    }

private:
    cdr_app app_;
    std::map<std::string, std::string> sources_;
    int next_id_ = 500;
};

// Independent model of the analog compare with hysteresis.
bool compare_model(bool previous, double in1, double in2, double hyster) {
    const double set_at = in2 + std::max(hyster, 0.0), reset_below = in2 + std::min(hyster, 0.0);
    if (in1 >= set_at) return true;
    if (in1 < reset_below) return false;
    return previous;
}

TEST(GenSignal, SwitchesComparesAndSelectsStepped) {
    signal_app a;
    cdr_app& app = a.app();
    app.block("A_SW", "SW", 2, with({{"CTRL", a.wire('B', "SW.CTRL")}, {"NC", a.wire('A', "SW.NC")}, {"NO", a.wire('A', "SW.NO")}}));
    app.block("I_SW", "ISW", 3, with({{"CTRL", a.wire('B', "ISW.CTRL")}, {"NC", a.wire('I', "ISW.NC")}, {"NO", a.wire('I', "ISW.NO")}}));
    app.block("T_SW", "TSW", 4, with({{"CTRL", a.wire('B', "TSW.CTRL")}, {"NC", a.wire('T', "TSW.NC")}, {"NO", a.wire('T', "TSW.NO")}}));
    app.block("B_SW_REV", "REV", 5, with({{"CTRL", a.wire('B', "REV.CTRL")}, {"DFLT", "FALSE"}, {"IN", "TRUE"}}));
    app.block("I_COMPARE", "ICMP", 6, with({{"IN_1", a.wire('I', "ICMP.IN_1")}, {"IN_2", a.wire('I', "ICMP.IN_2")}}));
    app.block("A_COMPARE", "CMPC", 7, with({{"IN_1", a.wire('A', "CMPC.IN_1")}, {"IN_2", "10.0"}, {"HYSTER", "2.0"}}));
    app.block("A_COMPARE", "CMPN", 8, with({{"IN_1", a.wire('A', "CMPN.IN_1")}, {"IN_2", "10.0"}, {"HYSTER", "-2.0"}}));
    app.block("A_COMPARE", "CMPH", 9,
              with({{"IN_1", a.wire('A', "CMPH.IN_1")}, {"IN_2", a.wire('A', "CMPH.IN_2")}, {"HYSTER", a.wire('A', "CMPH.HYSTER")}}));
    app.block("A_MIN", "MIN", 10, with({{"IN_1", a.wire('A', "MIN.IN_1")}, {"IN_2", a.wire('A', "MIN.IN_2")}}));
    app.block("A_MAX", "MAX", 11, with({{"IN_1", a.wire('A', "MAX.IN_1")}, {"IN_2", a.wire('A', "MAX.IN_2")}}));
    app.block("A_LIMITER", "LIM", 12,
              with({{"B_ENABLE", a.wire('B', "LIM.B_ENABLE")}, {"IN", a.wire('A', "LIM.IN")}, {"IN_LOW", a.wire('A', "LIM.IN_LOW")},
                    {"IN_HI", a.wire('A', "LIM.IN_HI")}}));
    app.block("A_NAME", "NA", 14, with({{"IN", a.wire('A', "NA.IN")}}));
    app.block("B_SW", "BSW", 15, with({{"CTRL", a.wire('B', "BSW.CTRL")}, {"NC", "FALSE"}, {"NO", "TRUE"}}));
    app.block("A_SW_REV", "AREV", 16, with({{"CTRL", a.wire('B', "AREV.CTRL")}, {"DFLT", "-1.0"}, {"IN", a.wire('A', "AREV.IN")}}));
    app.block("A_DEADBAND", "DB", 13, with({{"IN", a.wire('A', "DB.IN")}, {"REF", a.wire('A', "DB.REF")}, {"HALF_DB", "1.0"}}));

    struct row {
        bool ctrl;
        int i1, i2;           // I_COMPARE
        double x, h;          // IN_1 of the compares; HYSTER of CMPH (IN_2 10.0)
        double lo, hi, in;    // limiter
        double ref;           // deadband around `in` with half band 1
        bool enable;
    };
    const row rows[] = {
        {false, 3, 5, 9.0, 2.0, 0.0, 10.0, 5.0, 10.0, true},
        {true, 5, 5, 11.0, 2.0, 0.0, 10.0, 12.0, 5.5, true},
        {true, 7, 5, 12.0, 2.0, 6.0, 4.0, 5.0, 3.0, true},   // IN_LOW above IN_HI: IN_HI wins
        {false, -1, -2, 10.5, -2.0, 0.0, 10.0, -3.0, 0.0, true},
        {false, 0, 0, 9.0, -2.0, 0.0, 10.0, 7.0, 0.0, false},  // limiter disabled: keeps its output
        {true, 0, 1, 7.9, -2.0, 0.0, 10.0, 7.0, 0.0, true},
        {true, 0, 1, 10.0, 0.0, 0.0, 10.0, 7.0, 0.0, true},
    };
    std::vector<pass> passes;
    bool cmpc = false, cmpn = false, cmph = false;
    double lim = 0.0;
    for (const row& r : rows) {
        pass p;
        const std::string b = r.ctrl ? "TRUE" : "FALSE";
        p.set = {{"SW.CTRL", b},          {"ISW.CTRL", b},          {"TSW.CTRL", b},
                 {"TSW.NC.sec", "3"},     {"TSW.NC.Usec", "250"},   {"TSW.NO.sec", "8"},
                 {"TSW.NO.Usec", "9"},    {"REV.CTRL", b},          {"ICMP.IN_1", std::to_string(r.i1)},
                 {"ICMP.IN_2", std::to_string(r.i2)}, {"CMPC.IN_1", std::to_string(r.x)},
                 {"CMPN.IN_1", std::to_string(r.x)},  {"CMPH.IN_1", std::to_string(r.x)},
                 {"CMPH.IN_2", "10.0"},   {"CMPH.HYSTER", std::to_string(r.h)},
                 {"MIN.IN_1", std::to_string(r.i1)},  {"MIN.IN_2", std::to_string(r.i2)},
                 {"MAX.IN_1", std::to_string(r.i1)},  {"MAX.IN_2", std::to_string(r.i2)},
                 {"LIM.B_ENABLE", r.enable ? "TRUE" : "FALSE"}, {"LIM.IN", std::to_string(r.in)},
                 {"LIM.IN_LOW", std::to_string(r.lo)}, {"LIM.IN_HI", std::to_string(r.hi)},
                 {"DB.IN", std::to_string(r.in)},     {"DB.REF", std::to_string(r.ref)},
                 {"SW.NC", "1.0"}, {"SW.NO", "2.0"}, {"ISW.NC", "10"}, {"ISW.NO", "20"},
                 {"NA.IN", std::to_string(r.x)}, {"BSW.CTRL", b}, {"AREV.CTRL", b}, {"AREV.IN", std::to_string(r.in)}};
        cmpc = compare_model(cmpc, r.x, 10.0, 2.0);
        cmpn = compare_model(cmpn, r.x, 10.0, -2.0);
        cmph = compare_model(cmph, r.x, 10.0, r.h);
        if (r.enable) lim = r.in < r.lo ? (r.in > r.hi ? r.hi : r.lo) : (r.in > r.hi ? r.hi : r.in);
        p.expect = {{"SW.A_SW", r.ctrl ? 2.0 : 1.0},
                    {"ISW.I_SW", r.ctrl ? 20 : 10},
                    {"TSW.T_SW.sec", r.ctrl ? 8 : 3},
                    {"TSW.T_SW.Usec", r.ctrl ? 9 : 250},
                    {"REV.NO", r.ctrl ? 1 : 0},
                    {"REV.NC", r.ctrl ? 0 : 1},
                    {"ICMP.GT", r.i1 > r.i2},
                    {"ICMP.LT", r.i1 < r.i2},
                    {"ICMP.EQ", r.i1 == r.i2},
                    {"CMPC.A_COMPARE", cmpc},
                    {"CMPN.A_COMPARE", cmpn},
                    {"CMPH.A_COMPARE", cmph},
                    {"CMPC.A_EQUAL", r.x == 10.0},
                    {"MIN.A_MIN", std::min(r.i1, r.i2)},
                    {"MAX.A_MAX", std::max(r.i1, r.i2)},
                    {"LIM.A_LIMITER", lim},
                    {"NA.A_NAME", r.x},
                    {"BSW.B_SW", r.ctrl},
                    {"AREV.NO", r.ctrl ? r.in : -1.0},
                    {"AREV.NC", r.ctrl ? -1.0 : r.in},
                    {"DB.A_DEADBAND", std::min(std::max(r.ref, r.in - 1.0), r.in + 1.0)}};
        passes.push_back(p);
    }
    a.check(passes);
}

TEST(GenSignal, ConversionsStepped) {
    signal_app a;
    cdr_app& app = a.app();
    app.block("A_TO_INT", "A2I", 2, rg20, {{"RPT", {{{"IN_", a.wire('A', "A2I.IN_1")}}, {{"IN_", a.wire('A', "A2I.IN_2")}}}}});
    app.block("B_TO_INT", "B2I", 3, rg20, {{"RPT", {{{"IN_", a.wire('B', "B2I.IN_1")}}, {{"IN_", "TRUE"}}}}});
    app.block("F_TO_C", "F2C", 4, rg20, {{"RPT", {{{"IN_", a.wire('A', "F2C.IN_1")}}}}});
    app.block("C_TO_F", "C2F", 5, rg20, {{"RPT", {{{"IN_", a.wire('A', "C2F.IN_1")}}}}});
    app.block("T_TO_AN", "T2A", 6, with({{"IN", a.wire('T', "T2A.IN")}}));
    app.block("T_TO_HMS", "HMS", 7, with({{"IN", a.wire('T', "HMS.IN")}}));
    app.block("A_TO_INT", "OFF", 8, with({{"B_ENABLE", "FALSE"}}), {{"RPT", {{{"IN_", a.wire('A', "OFF.IN_1")}}}}});
    struct row {
        double a1, a2;
        bool b;
        double temp;
        int64_t t_sec;
        int t_usec;
    };
    const row rows[] = {
        {1e12, -1e12, true, 212.0, 86400, 0},
        {2.9, -2.9, false, 100.0, 12, 900000},
        {-0.5, 2147483000.0, true, -40.0, 1000000000, 123456},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{"A2I.IN_1", std::to_string(r.a1)}, {"A2I.IN_2", std::to_string(r.a2)},
                 {"B2I.IN_1", r.b ? "TRUE" : "FALSE"}, {"F2C.IN_1", std::to_string(r.temp)},
                 {"C2F.IN_1", std::to_string(r.temp)}, {"T2A.IN.sec", std::to_string(r.t_sec)},
                 {"T2A.IN.Usec", std::to_string(r.t_usec)}, {"HMS.IN.sec", std::to_string(r.t_sec)},
                 {"HMS.IN.Usec", std::to_string(r.t_usec)}, {"OFF.IN_1", "7.0"}};
        auto to_int = [](double x) -> double {
            const float f = static_cast<float>(x);
            if (f <= -2147483648.0f) return -2147483648.0;
            if (f >= 2147483648.0f) return 2147483647.0;
            return static_cast<double>(static_cast<int32_t>(f));
        };
        const std::time_t t = static_cast<std::time_t>(r.t_sec);
        std::tm cal{};
        gmtime_r(&t, &cal);
        p.expect = {{"A2I.OUT_1", to_int(r.a1)},
                    {"A2I.OUT_2", to_int(r.a2)},
                    {"B2I.OUT_1", r.b ? 1 : 0},
                    {"B2I.OUT_2", 1},
                    {"F2C.OUT_1", (r.temp - 32.0) * 5.0 / 9.0},
                    {"C2F.OUT_1", r.temp * 1.8 + 32.0},
                    {"T2A.T_TO_AN", static_cast<double>(r.t_sec)},
                    {"HMS.YEAR", cal.tm_year + 1900},
                    {"HMS.MONTH", cal.tm_mon + 1},
                    {"HMS.DAY", cal.tm_mday},
                    {"HMS.HOUR", cal.tm_hour},
                    {"HMS.MIN", cal.tm_min},
                    {"HMS.SEC", cal.tm_sec},
                    {"HMS.MICROSEC", r.t_usec},
                    {"OFF.OUT_1", 0}};  // disabled: keeps its start-up value
        passes.push_back(p);
    }
    a.check(passes);
}

// One word of a packing block: inputs 1 to `count`, each from its own source.
std::vector<std::map<std::string, std::string>> bool_word(signal_app& a, const std::string& block, int count) {
    std::map<std::string, std::string> v;
    for (int n = 1; n <= count; ++n) {
        const std::string member = "IN_" + std::to_string(n) + "_";
        v[member] = a.wire('B', block + "." + member + "1");
    }
    return {v};
}

TEST(GenSignal, BitPackingStepped) {
    signal_app a;
    cdr_app& app = a.app();
    app.block("B32_TO_I", "PL", 2, with({{"SENSE", "\"LSB\""}, {"SIZE", "\"32\""}}), {{"RPT", bool_word(a, "PL", 32)}});
    app.block("B32_TO_I", "PM", 3, with({{"SENSE", "\"MSB\""}, {"SIZE", "\"32\""}}), {{"RPT", bool_word(a, "PM", 32)}});
    app.block("B32_TO_I", "P16", 4, with({{"SENSE", "\"MSB\""}, {"SIZE", "\"16\""}}), {{"RPT", bool_word(a, "P16", 32)}});
    app.block("B16_TO_A", "PA", 5, with({{"SENSE", "\"LSB\""}}), {{"RPT", bool_word(a, "PA", 16)}});
    app.block("A_TO_16B", "UA", 6, with({{"SENSE", "\"LSB\""}}), {{"RPT", {{{"IN_", a.wire('A', "UA.IN_1")}}}}});
    app.block("I_TO_32B", "UM", 7, with({{"SENSE", "\"MSB\""}, {"SIZE", "\"32\""}}), {{"RPT", {{{"IN_", a.wire('I', "UM.IN_1")}}}}});
    app.block("I_TO_32B", "U16", 8, with({{"SENSE", "\"LSB\""}, {"SIZE", "\"16\""}}), {{"RPT", {{{"IN_", a.wire('I', "U16.IN_1")}}}}});
    // Bits set per pass (input numbers from 1), the unpacked analog and integer.
    struct row {
        std::vector<int> on;
        double analog;
        int32_t word;
    };
    const row rows[] = {
        {{1, 3}, 2.9, 5},
        {{1}, 70000.0, INT32_MIN},
        {{16, 17, 32}, -40000.0, 0x00018001},
        {{}, -1.0, -1},
    };
    auto mask = [](bool lsb, int size, int n) -> uint32_t {
        if (lsb) return 1u << (n - 1);
        return size == 32 ? 1u << (32 - n) : 1u << (16 - n);
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        uint32_t pl = 0, pm = 0, p16 = 0, pa = 0;
        for (int n = 1; n <= 32; ++n) {
            bool on = false;
            for (int k : r.on) on = on || k == n;
            for (const char* b : {"PL", "PM", "P16"}) p.set.push_back({std::string(b) + ".IN_" + std::to_string(n) + "_1", on ? "TRUE" : "FALSE"});
            if (n <= 16) p.set.push_back({"PA.IN_" + std::to_string(n) + "_1", on ? "TRUE" : "FALSE"});
            if (!on) continue;
            pl += mask(true, 32, n);
            pm += mask(false, 32, n);
            if (n <= 16) {
                p16 += mask(false, 16, n);
                pa += mask(true, 16, n);
            }
        }
        p.set.push_back({"UA.IN_1", std::to_string(r.analog)});
        p.set.push_back({"UM.IN_1", std::to_string(r.word)});
        p.set.push_back({"U16.IN_1", std::to_string(r.word)});
        p.expect = {{"PL.OUT_1", static_cast<int32_t>(pl)}, {"PM.OUT_1", static_cast<int32_t>(pm)},
                    {"P16.OUT_1", static_cast<int32_t>(p16)}, {"PA.OUT_1", pa}};
        int32_t t = static_cast<int32_t>(r.analog);
        if (t < -32768) t = 0;
        if (t >= 0xffff) t = 0xffff;
        for (int n = 1; n <= 16; ++n) p.expect["UA.OUT_" + std::to_string(n) + "_1"] = (t & mask(true, 16, n)) != 0;
        for (int n = 1; n <= 32; ++n)
            p.expect["UM.OUT_" + std::to_string(n) + "_1"] = (static_cast<uint32_t>(r.word) & mask(false, 32, n)) != 0;
        for (int n = 1; n <= 16; ++n)
            p.expect["U16.OUT_" + std::to_string(n) + "_1"] = (static_cast<uint32_t>(r.word) & mask(true, 16, n)) != 0;
        // Outputs 17 to 32 of a 16-bit unpack have no code: they keep their start-up value.
        p.expect["U16.OUT_17_1"] = 0;
        passes.push_back(p);
    }
    a.check(passes);
}

TEST(GenSignal, MultiplexersAndListsStepped) {
    signal_app a;
    cdr_app& app = a.app();
    const double a_in[] = {1.5, 2.5, 3.5};
    const int i_in[] = {11, 22, 33};
    std::vector<std::map<std::string, std::string>> hss_a, hss_i, n1_a, n1_i, n1_t;
    for (int i = 1; i <= 3; ++i) {
        const std::string k = std::to_string(i);
        hss_a.push_back({{"IN_", std::to_string(a_in[i - 1])}, {"SEL_", a.wire('B', "AH.SEL_" + k)}});
        hss_i.push_back({{"IN_", std::to_string(i_in[i - 1])}, {"SEL_", a.wire('B', "IH.SEL_" + k)}});
        n1_a.push_back({{"IN_", a.wire('A', "AN.IN_" + k)}});
        n1_i.push_back({{"IN_", a.wire('I', "IN1.IN_" + k)}});
        n1_t.push_back({{"IN_", a.wire('T', "TN.IN_" + k)}});
    }
    app.block("A_MUX_HSS", "AH", 2, with({{"DEFAULT", "-9.0"}}), {{"RPT", hss_a}});
    app.block("I_MUX_HSS", "IH", 3, with({{"DEFAULT", "-9"}}), {{"RPT", hss_i}});
    app.block("A_MUX_N_1", "AN", 4, with({{"SEL", a.wire('I', "AN.SEL")}}), {{"RPT", n1_a}});
    app.block("I_MUX_N_1", "IN1", 5, with({{"SEL", a.wire('I', "IN1.SEL")}}), {{"RPT", n1_i}});
    app.block("T_MUX_N_1", "TN", 6, with({{"SEL", a.wire('I', "TN.SEL")}}), {{"RPT", n1_t}});
    app.block("I_MUX_S_N", "IS", 7, rg20,
              {{"RPTin", {{{"SEL_", a.wire('I', "IS.SEL_1")}, {"IN_", "100"}}, {{"SEL_", a.wire('I', "IS.SEL_2")}, {"IN_", "200"}}}},
               {"RPTout", {{{"DFLT_", "-1"}}, {{"DFLT_", "-2"}}, {{"DFLT_", "-3"}}}}});
    app.block("A_MUX_S_N", "AS", 8, rg20,
              {{"RPTin", {{{"SEL_", a.wire('I', "AS.SEL_1")}, {"IN_", "0.5"}}, {{"SEL_", a.wire('I', "AS.SEL_2")}, {"IN_", "0.25"}}}},
               {"RPTout", {{{"DFLT_", "9.0"}}, {{"DFLT_", "8.0"}}, {{"DFLT_", "7.0"}}}}});
    app.block("T_MUX_S_N", "TS", 9, rg20,
              {{"RPTin", {{{"SEL_", a.wire('I', "TS.SEL_1")}, {"IN_", a.wire('T', "TS.IN_1")}},
                          {{"SEL_", a.wire('I', "TS.SEL_2")}, {"IN_", a.wire('T', "TS.IN_2")}}}},
               {"RPTout", {{{"DFLT_", "0"}}, {{"DFLT_", a.wire('T', "TS.DFLT_2")}}, {{"DFLT_", "0"}}}}});
    std::vector<std::map<std::string, std::string>> hss_b, n1_b;
    for (int i = 1; i <= 3; ++i) {
        hss_b.push_back({{"IN_", i == 2 ? "FALSE" : "TRUE"}, {"SEL_", a.wire('B', "BH.SEL_" + std::to_string(i))}});
        n1_b.push_back({{"IN_", i == 2 ? "TRUE" : "FALSE"}});
    }
    app.block("B_MUX_HSS", "BH", 12, with({{"DEFAULT", "FALSE"}}), {{"RPT", hss_b}});
    app.block("B_MUX_N_1", "BN", 13, with({{"SEL", a.wire('I', "BN.SEL")}}), {{"RPT", n1_b}});
    app.block("B_MUX_S_N", "BS", 14, rg20,
              {{"RPTin", {{{"SEL_", a.wire('I', "BS.SEL_1")}, {"IN_", "TRUE"}}, {{"SEL_", a.wire('I', "BS.SEL_2")}, {"IN_", "TRUE"}}}},
               {"RPTout", {{{"DFLT_", "FALSE"}}, {{"DFLT_", "FALSE"}}, {{"DFLT_", "FALSE"}}}}});
    app.block("A_LIST", "AL", 15, rg20, {{"RPT", {{{"IN_", a.wire('A', "AL.IN_1")}}}}});
    app.block("B_LIST", "BL", 16, rg20, {{"RPT", {{{"IN_", a.wire('B', "BL.IN_1")}}}}});
    app.block("I_LIST", "IL", 10, rg20, {{"RPT", {{{"IN_", a.wire('I', "IL.IN_1")}}, {{"IN_", "5"}}}}});
    app.block("S_LIST", "SL", 11, rg20, {{"RPT", {{{"IN_", "\"first\""}}, {{"IN_", "\"second\""}}}}});
    struct row {
        std::vector<bool> sel;  // HSS statuses
        int n;                  // N-to-1 selector
        int s1, s2;             // S-to-N selectors
    };
    const row rows[] = {
        {{false, true, true}, 2, 2, 2},
        {{false, false, false}, 0, 4, 1},
        {{true, false, false}, 4, 0, 3},
        {{true, true, false}, 3, 1, 1},
    };
    std::vector<pass> passes;
    bool bn = false;
    double an = 0.0, in1 = 0.0;  // outputs of the N-to-1 blocks (unchanged out of range)
    for (const row& r : rows) {
        pass p;
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            p.set.push_back({"AH.SEL_" + std::to_string(i + 1), r.sel[i] ? "TRUE" : "FALSE"});
            p.set.push_back({"IH.SEL_" + std::to_string(i + 1), r.sel[i] ? "TRUE" : "FALSE"});
            p.set.push_back({"TN.IN_" + std::to_string(i + 1) + ".sec", std::to_string(100 + i)});
            p.set.push_back({"TN.IN_" + std::to_string(i + 1) + ".Usec", std::to_string(1000 * (i + 1))});
            p.set.push_back({"BH.SEL_" + std::to_string(i + 1), r.sel[i] ? "TRUE" : "FALSE"});
            p.set.push_back({"AN.IN_" + std::to_string(i + 1), std::to_string(a_in[i])});
            p.set.push_back({"IN1.IN_" + std::to_string(i + 1), std::to_string(i_in[i])});
            if (r.sel[i]) k = i + 1;
        }
        for (const char* b : {"AN", "IN1", "TN", "BN"}) p.set.push_back({std::string(b) + ".SEL", std::to_string(r.n)});
        for (const char* b : {"IS", "AS", "TS", "BS"}) {
            p.set.push_back({std::string(b) + ".SEL_1", std::to_string(r.s1)});
            p.set.push_back({std::string(b) + ".SEL_2", std::to_string(r.s2)});
        }
        p.set.push_back({"IL.IN_1", "4"});
        p.set.push_back({"AL.IN_1", std::to_string(r.n * 0.5)});
        p.set.push_back({"BL.IN_1", r.n % 2 ? "TRUE" : "FALSE"});
        p.set.push_back({"TS.IN_1.sec", "41"});
        p.set.push_back({"TS.IN_1.Usec", "1"});
        p.set.push_back({"TS.IN_2.sec", "42"});
        p.set.push_back({"TS.IN_2.Usec", "2"});
        p.set.push_back({"TS.DFLT_2.sec", "6"});
        p.set.push_back({"TS.DFLT_2.Usec", "7"});
        p.expect["AH.A_MUX_HSS"] = k ? a_in[k - 1] : -9.0;
        p.expect["AH.INT_SEL"] = k;
        p.expect["IH.I_MUX_HSS"] = k ? i_in[k - 1] : -9;
        p.expect["IH.INT_SEL"] = k;
        if (r.n >= 1 && r.n <= 3) {
            an = a_in[r.n - 1];
            in1 = i_in[r.n - 1];
        }
        if (r.n >= 1 && r.n <= 3) bn = r.n == 2;
        p.expect["BN.B_MUX_N_1"] = bn;
        p.expect["BH.B_MUX_HSS"] = k != 0 && k != 2;
        p.expect["BH.INT_SEL"] = k;
        p.expect["AL.LIST_1"] = r.n * 0.5;
        p.expect["BL.LIST_1"] = r.n % 2;
        p.expect["AN.A_MUX_N_1"] = an;
        p.expect["IN1.I_MUX_N_1"] = in1;
        const int tn = std::min(std::max(r.n, 1), 3) - 1;  // the timer form clamps
        p.expect["TN.T_MUX_N_1.sec"] = 100 + tn;
        p.expect["TN.T_MUX_N_1.Usec"] = 1000 * (tn + 1);
        // Select into N: defaults first, then each input in order to its selected output.
        bool bs[3] = {false, false, false};
        double is[3] = {-1, -2, -3}, as[3] = {9.0, 8.0, 7.0}, ts_sec[3] = {0, 6, 0}, ts_usec[3] = {0, 7, 0};
        const int sels[2] = {r.s1, r.s2};
        for (int i = 0; i < 2; ++i) {
            const int o = sels[i] - 1;
            if (o < 0 || o > 2) continue;
            bs[o] = true;
            is[o] = i == 0 ? 100 : 200;
            as[o] = i == 0 ? 0.5 : 0.25;
            ts_sec[o] = i == 0 ? 41 : 42;
            ts_usec[o] = i == 0 ? 1 : 2;
        }
        for (int o = 0; o < 3; ++o) {
            const std::string n = std::to_string(o + 1);
            p.expect["BS.OUT_" + n] = bs[o];
            p.expect["IS.OUT_" + n] = is[o];
            p.expect["AS.OUT_" + n] = as[o];
            p.expect["TS.OUT_" + n + ".sec"] = ts_sec[o];
            p.expect["TS.OUT_" + n + ".Usec"] = ts_usec[o];
        }
        p.expect["IL.LIST_1"] = 4;
        p.expect["IL.LIST_2"] = 5;
        p.text["SL.LIST_1"] = "first";
        p.text["SL.LIST_2"] = "second";
        passes.push_back(p);
    }
    a.check(passes);
}
}  // namespace
