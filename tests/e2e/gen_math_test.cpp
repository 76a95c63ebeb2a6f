// Math, logic and formula blocks run: applications are generated, compiled on the host
// against the controller headers and library, and stepped pass by pass with chosen
// inputs; every output is compared with a value worked out here.
#include <gtest/gtest.h>

#include <climits>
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

// Works on its own copy of the fields, so the caller's map stays unchanged; a RATEGRP already
// present is overwritten.
fields rg20(fields v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

// Writes up to nine significant digits; a whole number comes out without a decimal point, 4.0 as
// 4.
std::string num(double v) {
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

// ---- Integer division: zero and -1 divisors, and C's truncating quotient --------------

TEST(GenMathRun, IntegerDivisionGuardsZeroAndMinusOne) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    app.block("I_DIVIDE", "ID", 2, rg20({{"IN_1", src.add("A", "ZMINUS1_I")}, {"IN_2", src.add("B", "ZMINUS1_I")}}));
    // A constant zero divisor is folded: both outputs are 0.
    app.block("I_DIVIDE", "IZ", 3, rg20({{"IN_1", src["A"]}, {"IN_2", "0"}}));
    stepped_app run(app);
    // The remainder takes the sign of the dividend: -17 / 5 is -3 with remainder -2, as -3 * 5 - 2
    // = -17. INT_MIN / -1 has no int result, so the block is expected to give INT_MAX and
    // remainder 0; a zero divisor gives 0 for both outputs.
    const struct {
        long a, b, quot, rem;
    } rows[] = {
        {17, 5, 3, 2},           {-17, 5, -3, -2},       {17, -5, -3, 2},
        {9, 0, 0, 0},            {9, -1, -9, 0},         {-2147483647, -1, 2147483647, 0},
        {INT_MIN, -1, INT_MAX, 0}, {INT_MIN, 2, INT_MIN / 2, 0}, {0, 7, 0, 0},
    };
    std::vector<pass> passes;
    for (const auto& r : rows) {
        pass p;
        // The value goes into C source, where -2147483648 is a minus applied to a constant too
        // large for a 32-bit int, so the smallest int is set by the name MININT.
        p.set = {{src["A"], r.a == INT_MIN ? "MININT" : std::to_string(r.a)}, {src["B"], std::to_string(r.b)}};
        p.expect = {{"ID.I_DIVIDE", r.quot}, {"ID.I_REMAIN", r.rem}, {"IZ.I_DIVIDE", 0}, {"IZ.I_REMAIN", 0}};
        passes.push_back(p);
    }
    // 2147483647 shown as 2.14748365e9 is off by 3, about 1.4e-9 of the value, so this limit lets
    // the rounding pass while an error of 1 in the small quotients still fails.
    run.tolerance = relative(1e-8);  // printed with nine digits
    run.check(passes);
}

// ---- REAL arithmetic, guarded division, logarithm, root, power, logic -------------------

TEST(GenMathRun, RealArithmeticAndLogicFollowTheirDefinitions) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    const std::string x = src.add("X", "ZMINUS1"), y = src.add("Y", "ZMINUS1"), z = src.add("Z", "ZMINUS1");
    const std::string p = src.add("P", "ZMINUS1_B"), q = src.add("Q", "ZMINUS1_B"), r = src.add("R", "ZMINUS1_B");
    const std::string i = src.add("I", "ZMINUS1_I"), j = src.add("J", "ZMINUS1_I");
    int id = 2;
    // One group instance per input: the adders, multipliers and gates take as many inputs as their
    // group has instances, here three REAL, three BOOL or two integer ones.
    const cdr_group three{"RPT", {{{"IN_", x}}, {{"IN_", y}}, {{"IN_", z}}}};
    const cdr_group bools{"RPT", {{{"IN_", p}}, {{"IN_", q}}, {{"IN_", r}}}};
    const cdr_group ints{"RPT", {{{"IN_", i}}, {{"IN_", j}}}};
    app.block("ADD", "AD", id++, rg20({}), {three});
    app.block("MULTIPLY", "MU", id++, rg20({}), {three});
    app.block("I_ADD", "IA", id++, rg20({}), {ints});
    app.block("I_MULTIPLY", "IM", id++, rg20({}), {ints});
    app.block("SUBTRACT", "SU", id++, rg20({{"IN_1", x}, {"IN_2", y}}));
    app.block("I_SUBTRACT", "IS", id++, rg20({{"IN_1", i}, {"IN_2", j}}));
    app.block("NEGATE", "NE", id++, rg20({{"IN", x}}));
    app.block("ABSOLUTE", "AB", id++, rg20({{"IN", x}}));
    app.block("DIVIDE", "DV", id++, rg20({{"IN_1", x}, {"IN_2", y}}));
    app.block("LOG", "LG", id++, rg20({{"IN", x}}));
    app.block("SQRT", "SQ", id++, rg20({{"IN", x}}));
    app.block("E_TO_X", "EX", id++, rg20({{"IN", y}}));
    app.block("X_TO_Y", "XY", id++, rg20({{"IN_1", x}, {"IN_2", y}}));
    // The block name is the type with a G in front, which gives the keys such as GAND.AND in the
    // expectations below.
    for (const char* t : {"AND", "OR", "NAND", "NOR"}) app.block(t, std::string("G") + t, id++, rg20({}), {bools});
    app.block("XOR", "XO", id++, rg20({{"IN_1", p}, {"IN_2", q}}));
    app.block("XNOR", "XN", id++, rg20({{"IN_1", p}, {"IN_2", q}}));
    app.block("NOT", "NO", id++, rg20({{"IN", p}}));
    stepped_app run(app);
    run.tolerance = relative(1e-6);
    // The rows cover both signs and zero for x, a zero divisor under each of them, and all four
    // combinations of p and q, which XOR and XNOR need.
    const struct {
        double x, y, z;
        bool p, q, r;
        long i, j;
    } rows[] = {
        {4.0, 2.0, 0.5, true, true, true, 6, 7},   {-3.0, 0.5, 2.0, true, false, true, -4, 3},
        {2.5, 0.0, -1.0, false, false, false, 0, -9}, {-1.5, 0.0, 4.0, false, true, false, 100, 100},
        {0.0, 0.0, 3.0, true, true, false, 1, -1},
    };
    std::vector<pass> passes;
    for (const auto& w : rows) {
        pass ps;
        ps.set = {{x, num(w.x)}, {y, num(w.y)}, {z, num(w.z)},          {p, w.p ? "TRUE" : "FALSE"},
                  {q, w.q ? "TRUE" : "FALSE"}, {r, w.r ? "TRUE" : "FALSE"}, {i, std::to_string(w.i)},
                  {j, std::to_string(w.j)}};
        // A zero divisor gives the large value with the sign of the dividend, and a zero dividend
        // counts as positive: 2.5 / 0 and 0 / 0 expect 1e34, -1.5 / 0 expects -1e34.
        const double div = w.y != 0.0 ? w.x / w.y : (w.x >= 0.0 ? 1e34 : -1e34);
        const bool all = w.p && w.q && w.r, any = w.p || w.q || w.r;
        // LOG, SQRT and X_TO_Y are expected to be 0 for any x that is not above zero. For the last
        // row this differs from C, where pow(0, 0) is 1. Logic results are compared as 0 or 1.
        ps.expect = {{"AD.ADD", w.x + w.y + w.z},
                     {"MU.MULTIPLY", w.x * w.y * w.z},
                     {"IA.I_ADD", w.i + w.j},
                     {"IM.I_MULTIPLY", w.i * w.j},
                     {"SU.SUBTRACT", w.x - w.y},
                     {"IS.I_SUBTRACT", w.i - w.j},
                     {"NE.NEGATE", -w.x},
                     {"AB.ABSOLUTE", std::fabs(w.x)},
                     {"DV.DIVIDE", div},
                     {"LG.LOG", w.x > 0 ? std::log(w.x) : 0.0},
                     {"SQ.SQRT", w.x > 0 ? std::sqrt(w.x) : 0.0},
                     {"EX.E_TO_X", std::exp(w.y)},
                     {"XY.X_TO_Y", w.x > 0 ? std::pow(w.x, w.y) : 0.0},
                     {"GAND.AND", all},
                     {"GOR.OR", any},
                     {"GNAND.NAND", !all},
                     {"GNOR.NOR", !any},
                     {"XO.XOR", w.p != w.q},
                     {"XN.XNOR", w.p == w.q},
                     {"NO.NOT", !w.p}};
        passes.push_back(ps);
    }
    run.check(passes);
}

// ---- Running average -------------------------------------------------------------------

// The block as its rules state it: the ring is filled with RST_IN at start-up and on
// a reset; every LOG_RATE passes (every pass for 0) a sample of IN replaces the oldest
// and the output is the mean of the ring.
struct avg_model {
    std::vector<double> ring;
    size_t at = 0;
    int count = 0;
    // Stays false until a pass on which all_ran is true, so the start-up fill repeats on each pass
    // before that.
    bool started = false;
    double out = 0.0;
    explicit avg_model(int events) : ring(static_cast<size_t>(events), 0.0) {}
    // The caller passes a rate already clamped. count is raised before it is compared and restarts
    // at 1, so a rate of 2 samples on every second pass, and rates of 0 and 1 both sample on every
    // pass.
    void pass(double in, bool rst, double rst_in, int rate, bool all_ran) {
        ++count;
        if (rst || !started) {
            // Once started, a reset also waits for the log interval: if count has not passed rate,
            // the ring and output stay as they are, and the return below still keeps IN from being
            // sampled.
            if (count > rate || !started) {
                started = all_ran;
                std::fill(ring.begin(), ring.end(), rst_in);
                at = 0;
                out = rst_in;
                count = 1;
            }
            return;
        }
        if (count > rate) {
            ring[at] = in;
            double sum = 0.0;
            for (double v : ring) sum += v;
            // Divides by the full ring size from the first sample on, as the ring already holds
            // RST_IN. With four places filled with 1.0, a first sample of 7 gives (7 + 1 + 1 + 1)
            // / 4 = 2.5.
            out = sum / static_cast<double>(ring.size());
            count = 1;
            if (++at >= ring.size()) at = 0;
        }
    }
};

TEST(GenMathRun, RunningAverageOverItsRing) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    const std::string in = src.add("IN", "ZMINUS1"), rst = src.add("RST", "ZMINUS1_B"),
                      rate = src.add("RATE", "ZMINUS1_I");
    app.block("RUNNING_AVG", "RA", 2,
              rg20({{"IN", in}, {"RST", rst}, {"RST_IN", "1.0"}, {"EVENTS", "4"}, {"LOG_RATE", rate}}));
    // RST and RST_IN are left unconnected here; the model below stands for them with false and
    // 0.0.
    app.block("RUNNING_AVG", "RB", 3, rg20({{"IN", in}, {"EVENTS", "3"}, {"LOG_RATE", "2"}}));
    stepped_app run(app);
    run.tolerance = relative(1e-6);
    avg_model a(4), b(3);
    std::vector<pass> passes;
    // A rate of -5 acts as 0 and samples on every pass, while 200000 acts as 100000 and holds the
    // output. The count keeps rising during the hold, so the change to rate 2 samples at once,
    // then again two passes later.
    const struct {
        double in;
        bool rst;
        int rate;  // connected LOG_RATE, clamped to 0..100000
    } rows[] = {{5, false, 1},  {5, false, 1},  {7, false, 1}, {9, false, 1},  {11, false, 1}, {13, false, 1},
                {2, false, -5}, {4, false, -5}, {6, true, 0},  {8, false, 0},  {10, false, 0}, {12, false, 200000},
                {14, false, 200000}, {3, false, 2}, {3, false, 2}, {3, false, 2}};
    for (size_t k = 0; k < sizeof rows / sizeof rows[0]; ++k) {
        const auto& r = rows[k];
        // False on the first pass only, so the ring is filled on both of the first two passes and
        // the third row is the first one sampled.
        const bool all_ran = k >= 1;
        pass p;
        p.set = {{in, num(r.in)}, {rst, r.rst ? "TRUE" : "FALSE"}, {rate, std::to_string(r.rate)},
                 {"AllRgExecutedwMMM", all_ran ? "TRUE" : "FALSE"}};
        // The application gets the raw rate and must clamp it itself; only the model is given the
        // clamped value.
        a.pass(r.in, r.rst, 1.0, std::min(std::max(r.rate, 0), 100000), all_ran);
        b.pass(r.in, false, 0.0, 2, all_ran);
        p.expect = {{"RA.RUNNING_AVG", a.out}, {"RB.RUNNING_AVG", b.out}};
        passes.push_back(p);
    }
    // AllRgExecutedwMMM is a plain variable of the generated program and not a block's field, so
    // its name is used as it stands; other names still go through field_ref. This must be set
    // before check runs.
    run.expr = [&](const std::string& f) { return f == "AllRgExecutedwMMM" ? f : field_ref(run.dir(), f); };
    run.check(passes);
}

// ---- Formula blocks: a math error raises the alarm, which latches until reset ---------

TEST(GenMathRun, FormulaMathErrorRaisesAndLatchesTheAlarm) {
    // Runs the same rows without and with the CPU_RZ5200 block, as that block decides whether
    // failed formulas are caught.
    for (const bool calvex : {false, true}) {
        SCOPED_TRACE(calvex ? "CPU_RZ5200" : "no platform block");
        cdr_app app;
        app.sys_info();
        if (calvex) app.block("CPU_RZ5200", "CPU", 90, {}, {{"RPT2", {{}}}});
        sources src(app, "20", 100);
        const std::string a = src.add("A", "ZMINUS1"), bb = src.add("B", "ZMINUS1"),
                          rst = src.add("RST", "ZMINUS1_B");
        // The two FUNCT_ texts form one expression, SQRT(X)/Y + 1.0, so inputs 16 and 2 give 3.
        app.block("CALCULATE", "CA", 2, rg20({{"RST", rst}}),
                  {{"RPTin", {{{"IN_", a}, {"NAME_", "\"X\""}}, {{"IN_", bb}, {"NAME_", "\"Y\""}}}},
                   {"RPTf", {{{"FUNCT_", "\"SQRT(X)/Y\""}}, {{"FUNCT_", "\"+ 1.0\""}}}}});
        // Here the formula is a list of statements that assign to the named outputs: q is read
        // back as A_OUT_1, n as I_OUT_1 and neg as B_OUT_1. The comment inside the first text is
        // closed within it, so it is accepted.
        app.block("CALC_PLUS", "CP", 3, rg20({{"RST", rst}}),
                  {{"RPTAout", {{{"AO_NAME_", "\"q\""}}}},
                   {"RPTIout", {{{"IO_NAME_", "\"n\""}}}},
                   {"RPTBout", {{{"BO_NAME_", "\"neg\""}}}},
                   {"RPTAin", {{{"A_IN_", a}, {"AI_NAME_", "\"x\""}}, {{"A_IN_", bb}, {"AI_NAME_", "\"y\""}}}},
                   {"RPTIin", {{{"I_IN_", "3"}, {"II_NAME_", "\"k\""}}}},
                   {"RPTBin", {{{"B_IN_", "FALSE"}, {"BI_NAME_", "\"unused\""}}}},
                   {"RPTf", {{{"FUNCT_", "\"q = x / y; /* may divide by zero */\""}},
                             {{"FUNCT_", "\"n = k * 2; neg = (x < 0);\""}}}}});
        stepped_app run(app);
        run.head = "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\n";
        run.tolerance = relative(1e-6);
        // 16 / 0 fails both formulas, the next row shows the alarms still held on good inputs, and
        // the reset then clears them. With -4 only the square root fails, so CA alarms while CP
        // gives -2; 0 / 0 fails both again.
        const struct {
            double a, b;
            bool rst;
        } rows[] = {{16.0, 2.0, false}, {16.0, 0.0, false}, {9.0, 3.0, false}, {9.0, 3.0, true},
                    {-4.0, 2.0, false}, {4.0, 4.0, true},   {0.0, 0.0, false}};
        // Only where the generated code checks results for non-finite values does a
        // failed formula show: there its output is 0 and its alarm latches.
        const bool checked = calvex;
        bool ca_alarm = false, cp_alarm = false;
        double cp_q = 0.0;
        std::vector<pass> passes;
        for (const auto& r : rows) {
            pass p;
            p.set = {{a, num(r.a)}, {bb, num(r.b)}, {rst, r.rst ? "TRUE" : "FALSE"}};
            // The reset clears the latches before this row's result is added, so in the model a
            // failure on the reset pass itself would still raise the alarm.
            if (r.rst) ca_alarm = cp_alarm = false;
            // The host's double arithmetic yields infinity for 16 / 0 and NaN for the root of -4
            // or for 0 / 0; isfinite rejects both kinds.
            const double ca = std::sqrt(r.a) / r.b + 1.0;
            const bool ca_bad = !std::isfinite(ca);
            const double q = r.a / r.b;
            const bool q_bad = !std::isfinite(q);
            if (checked) {
                ca_alarm = ca_alarm || ca_bad;
                cp_alarm = cp_alarm || q_bad;
                p.expect["CA.ALM"] = ca_alarm;
                p.expect["CP.ALM"] = cp_alarm;
            }
            // Without the check the value of a failed formula is not defined here, so the row
            // leaves that output out of its expectations.
            if (!ca_bad || checked) p.expect["CA.CALCULATE"] = ca_bad ? 0.0 : ca;
            cp_q = q_bad ? 0.0 : q;
            if (!q_bad || checked) p.expect["CP.A_OUT_1"] = cp_q;
            // The statements after the failed division still count: n is 3 * 2 = 6 on every row.
            p.expect["CP.I_OUT_1"] = 6;
            p.expect["CP.B_OUT_1"] = r.a < 0;
            passes.push_back(p);
        }
        run.check(passes);
    }
}

// ---- Formula texts that coder refuses ---------------------------------------------------

// Every repeat group of the formula block's template with one instance: those given,
// the others with their defaults (a name for each name member).
std::vector<cdr_group> all_groups(const std::string& type, std::vector<cdr_group> given) {
    // Pairs each group with its name member; a null pointer marks the formula group, which has no
    // name.
    const std::vector<std::pair<const char*, const char*>> names =
        type == "CALCULATE" ? std::vector<std::pair<const char*, const char*>>{{"RPTin", "NAME_"}, {"RPTf", nullptr}}
                            : std::vector<std::pair<const char*, const char*>>{
                                  {"RPTAout", "AO_NAME_"}, {"RPTIout", "IO_NAME_"}, {"RPTBout", "BO_NAME_"},
                                  {"RPTAin", "AI_NAME_"},  {"RPTIin", "II_NAME_"},  {"RPTBin", "BI_NAME_"},
                                  {"RPTf", nullptr}};
    int n = 0;
    // Missing groups are appended after the given ones in the order of this table. For a CALC_PLUS
    // with only RPTAout and RPTf given, the other five get the names v0 to v4, all different so
    // that the names do not clash.
    for (const auto& [group, name] : names) {
        bool present = false;
        for (const cdr_group& g : given) present = present || g.name == group;
        if (present) continue;
        std::map<std::string, std::string> one;
        if (name != nullptr) one[name] = "\"v" + std::to_string(n++) + "\"";
        else one["FUNCT_"] = "\";\"";
        given.push_back({group, {one}});
    }
    return given;
}

TEST(GenMathRun, FormulaTextsThatAreRefused) {
    // PLATFORM is refused because it contains FOR, so the word search is expected to ignore case
    // and to look inside longer names. The two types have messages of their own: only the
    // CALC_PLUS one lists "return".
    const struct {
        const char* name;
        const char* type;
        std::vector<cdr_group> groups;
        const char* message;
    } rows[] = {
        {"CALCULATE loop word inside a name",
         "CALCULATE",
         {{"RPTin", {{{"IN_", "1.0"}, {"NAME_", "\"x\""}}}}, {"RPTf", {{{"FUNCT_", "\"x * PLATFORM\""}}}}},
         "a CALCULATE block: \"while\",\"for\" and \"goto\"."},
        {"CALC_PLUS return",
         "CALC_PLUS",
         {{"RPTAout", {{{"AO_NAME_", "\"q\""}}}}, {"RPTf", {{{"FUNCT_", "\"return;\""}}}}},
         "\"while\",\"for\", \"return\" and \"goto\"."},
        {"formula leaves a comment open",
         "CALC_PLUS",
         {{"RPTAout", {{{"AO_NAME_", "\"q\""}}}}, {"RPTf", {{{"FUNCT_", "\"q = 1; /* the rest\""}}}}},
         "leaves a comment open or closes one it did not open"},
        {"formula closes a comment it did not open",
         "CALCULATE",
         {{"RPTin", {{{"IN_", "1.0"}, {"NAME_", "\"x\""}}}}, {"RPTf", {{{"FUNCT_", "\"x */ 2\""}}}}},
         "leaves a comment open or closes one it did not open"},
        {"name holds a comment mark",
         "CALCULATE",
         {{"RPTin", {{{"IN_", "1.0"}, {"NAME_", "\"x/*\""}}}}, {"RPTf", {{{"FUNCT_", "\"1.0\""}}}}},
         "which a name cannot hold"},
    };
    for (const auto& r : rows) {
        // Each row gets a fresh directory and application, so nothing written for one refused
        // formula is there for the next.
        work_dir d;
        cdr_app app;
        app.sys_info();
        app.block(r.type, "F1", 2, rg20({}), all_groups(r.type, r.groups));
        d.write("APP.CDR", app.text());
        const run_result res = run_coder({"APP", "AUTORUN"}, "", d);
        // These checks do not stop the test, so the remaining rows still run after a mismatch.
        // Besides the exit code, the output must hold the specific message and the block's name
        // F1, so a refusal for another reason does not pass.
        EXPECT_EQ(res.exit_code, 2) << r.name << "\n" << res.output;
        EXPECT_NE(res.output.find(r.message), std::string::npos) << r.name << "\n" << res.output;
        EXPECT_NE(res.output.find("F1"), std::string::npos) << r.name;
    }
}
}  // namespace
