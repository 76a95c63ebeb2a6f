// Curve blocks generated from data-table files beside the application, built and
// stepped on the host: outputs between, at and beyond the breakpoints against values
// worked out here from the same tables; refused table files end the run with code 2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "template_lib.h"

namespace {
using fields = std::map<std::string, std::string>;
std::map<std::string, std::string> rg20(std::map<std::string, std::string> v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

// A curve from a file lists one empty point: the group has at least one instance.
const std::vector<cdr_group> k_no_points = {{"RPT", {{}}}};
// The driver sees the controller types as the generated files do.
const char* k_head = "#include <stdio.h>\n#include \"QXSPL.H\"\n#include \"tmp_hdr.h\"\n";

// ---- CURVES_2 from a point table ----------------------------------------------------

const char* k_curves_txt =
    "% breakpoint tables of the test machine\n"
    "\n"
    "FUEL = [\n"
    "R2\\1\"b\n"
    "0, 0\n"
    "10 100\n"
    "% a comment inside the table\n"
    "20,\t100\n"
    "35, 40]\n"
    "FUEL2 = [ another table whose name starts the same\n"
    "0 1\n"
    "1 2\n"
    "]\n";

// The curve FUEL by hand: 10 per unit up to 10, flat to 20, -4 per unit after it;
// below 0 the first segment goes on, above 35 the last one.
double fuel(double x) {
    if (x <= 10) return 10 * x;
    if (x <= 20) return 100;
    return 100 - 4 * (x - 20);
}

TEST(GenCurvesRun, PointTableInterpolatesBetweenAndBeyondItsBreakpoints) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    app.block("CURVES_2", "CV", 2,
              rg20({{"X_IN", src.add("X", "ZMINUS1")}, {"FILE", "\"curves.txt\""}, {"D_TABLE", "\"FUEL\""}}),
              k_no_points);
    stepped_app run(app, "20", {}, "", {{"curves.txt", k_curves_txt}});
    ASSERT_EQ(run.run().exit_code, 0) << run.run().output;
    EXPECT_NE(run.run().output.find("reading curves_2 file curves.txt: [FUEL]"), std::string::npos);
    // Upwards, downwards and jumps across several segments, so the search starts
    // from every kind of previous segment.
    const std::vector<double> xs = {-5, 0, 5, 10, 12.5, 20, 27.5, 35, 50, 3, 34, -100, 19.999, 100, 10.001, 0.5};
    std::vector<pass> passes;
    for (double x : xs) {
        pass p;
        p.set = {{src["X"], std::to_string(x)}};
        p.expect = {{"CV.CURVES_2", fuel(x)}};
        p.text = {{"CV.REV_OUT", "2\\1b"}};
        passes.push_back(p);
    }
    run.tolerance = absolute(2e-3);
    run.head = k_head;
    run.check(passes);
}

// ---- CURVES_2 from its inputs: constants and a connected breakpoint ------------------

TEST(GenCurvesRun, InputCurveLimitsAFallingConnectedBreakpoint) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    const std::string x_in = src.add("X", "ZMINUS1");
    const std::string x1 = src.add("X1", "ZMINUS1");
    // Constant points (0, 1), (10, 3), (20, 2).
    app.block("CURVES_2", "CC", 2, rg20({{"X_IN", x_in}, {"REV_IN", "\"rev1\""}}),
              {{"RPT", {{{"X_", "0"}, {"Y_", "1"}}, {{"X_", "10"}, {"Y_", "3"}}, {{"X_", "20"}, {"Y_", "2"}}}}});
    // Points (0, 0), (X1, 10), (20, 0) with X1 connected.
    app.block("CURVES_2", "CL", 3, rg20({{"X_IN", x_in}}),
              {{"RPT", {{{"X_", "0"}, {"Y_", "0"}}, {{"X_", x1}, {"Y_", "10"}}, {{"X_", "20"}, {"Y_", "0"}}}}});
    stepped_app run(app);
    struct row {
        double x, x1, cc, cl;
        bool alarm;
        int first;
    };
    // CL with X1 above 0: a tent with its top at X1. With X1 at or below 0 the first
    // breakpoint is moved to X1 - 0.001, the alarm is set and names point 1.
    const row rows[] = {
        {5, 10, 2, 5, false, 0},          {15, 10, 2.5, 5, false, 0},       {25, 10, 1.5, -5, false, 0},
        {-10, 10, -1, -10, false, 0},     {4, 4, 1.8, 10, false, 0},        {12, 4, 2.8, 10 - 10.0 * 8 / 16, false, 0},
        {-0.5, -1, 0.9, 10 - 10.0 * 0.5 / 21, true, 1},
        {-1.5, -1, 0.7, 10 - 10.0 * 0.5 / 21, true, 1},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["X"], std::to_string(r.x)}, {src["X1"], std::to_string(r.x1)}};
        p.expect = {{"CC.CURVES_2", r.cc}, {"CL.LIMIT_ALM", r.alarm ? 1 : 0}, {"CL.FIRST_X_A", r.first}};
        p.text = {{"CC.REV_OUT", "rev1"}, {"CL.REV_OUT", ""}};
        if (r.x1 > 0) p.expect["CL.CURVES_2"] = r.cl;
        passes.push_back(p);
    }
    run.tolerance = absolute(2e-3);
    run.head = k_head;
    run.check(passes);
}

// ---- CURVES_3 from a row table ------------------------------------------------------

// First row: the Y breakpoints 0, 10, 20; first column: the X breakpoints 0, 5, 10.
const char* k_grid_txt =
    "GRID =[\n"
    "0, 0, 10, 20\n"
    "0, 0, 1, 2\n"
    "5, 10, 11, 12\n"
    "10 20 30 40]\n";
// The grid by hand: the corner values of the cell (the outer cells beyond the grid)
// weighted by the point's place in it.
double grid(double x, double y) {
    const double xb[] = {0, 5, 10}, yb[] = {0, 10, 20};
    const double z[3][3] = {{0, 1, 2}, {10, 11, 12}, {20, 30, 40}};
    const int i = x < 5 ? 0 : 1, j = y < 10 ? 0 : 1;
    const double fx = (x - xb[i]) / 5, fy = (y - yb[j]) / 10;
    return (1 - fx) * (1 - fy) * z[i][j] + fx * (1 - fy) * z[i + 1][j] + (1 - fx) * fy * z[i][j + 1] +
           fx * fy * z[i + 1][j + 1];
}

TEST(GenCurvesRun, RowTableAtAndBetweenItsGridLines) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    app.block("CURVES_3", "C3", 2,
              rg20({{"X_IN", src.add("X", "ZMINUS1")}, {"Y_IN", src.add("Y", "ZMINUS1")}, {"FILE", "\"grid.txt\""},
                    {"D_TABLE", "\"GRID\""}}));
    stepped_app run(app, "20", {}, "", {{"grid.txt", k_grid_txt}});
    ASSERT_EQ(run.run().exit_code, 0) << run.run().output;
    const std::string rtx = run.dir().read("tmp_rtx.c");
    EXPECT_NE(rtx.find("_vars.num_y   = 4;"), std::string::npos) << rtx;
    EXPECT_NE(rtx.find("_vars.num_x   = 4;"), std::string::npos) << rtx;
    const double pts[][2] = {{0, 0},  {5, 10},   {10, 20}, {0, 20},  {10, 0},  {2.5, 5},  {7.5, 15},
                             {7.5, 5}, {2.5, 15}, {5, 15},  {9, 1},   {1, 19},  {15, 10}, {-5, 10},
                             {5, 25},  {5, -10},  {12, 22}, {6, 11}};
    std::vector<pass> passes;
    for (const auto& pt : pts) {
        pass p;
        p.set = {{src["X"], std::to_string(pt[0])}, {src["Y"], std::to_string(pt[1])}};
        p.expect = {{"C3.CURVES_3", grid(pt[0], pt[1])}};
        passes.push_back(p);
    }
    run.tolerance = absolute(1e-3);
    run.head = k_head;
    run.check(passes);
}

// ---- Refused table files ------------------------------------------------------------

TEST(GenCurvesRun, RefusedTableFilesEndTheRunNamingFileTableAndLine) {
    struct refusal {
        const char* what;
        std::string content;   // written as curves.txt, unless `no_file`
        bool no_file;
        const char* message;   // a text the output holds
        const char* where;     // the location line, or null
    };
    const std::vector<refusal> cases = {
        {"unsorted X", "T = [\n0 0\n5 1\n4 2\n]\n", false, "must be greater than the value on line 2",
         "At line 4 of File \"curves.txt\", Data Table \"T\"."},
        {"missing file", "", true, "Couldn't open file \"curves.txt\" for reading.", nullptr},
        {"table missing", "U = [\n0 0\n1 1\n]\n", false, "Data Table \"T\" in File \"curves.txt\" was not found.",
         nullptr},
        {"truncated last line", "T = [\n0 0\n1 1", false, "Illigal char in row",
         "At line 3 of File \"curves.txt\", Data Table \"T\"."},
        {"one point", "T = [\n0 0\n]\n", false, "more than one set of points", "At line 3 of File"},
        {"control byte", std::string("T = [\n0 0\n1\x01 1\n]\n"), false, "control character with code 1",
         "At line 3 of File"},
        {"non-text byte", "T = [\n0 0\n1 \xc3\xa9\n]\n", false, "not text", "At line 3 of File"},
        {"over-long line", "T = [\n0 0\n" + std::string(6000, ' ') + "1 1\n]\n", false, "longer than 4998",
         "At line 3 of File"},
        {"over-long number", "T = [\n0 0\n1" + std::string(40, '0') + " 1\n]\n", false, "Values in Data Line 2.",
         "At line 3 of File"},
        {"number beyond a REAL", "T = [\n0 0\n1e39 1\n]\n", false, "Values in Data Line 2.", "At line 3 of File"},
        {"revision too long", "T = [\nR12345678901\n0 0\n1 1\n]\n", false, "Revison String to long.",
         "At line 2 of File"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        work_dir d;
        cdr_app app;
        app.sys_info().block("CURVES_2", "CV", 2,
                             rg20({{"X_IN", "1.0"}, {"FILE", "\"curves.txt\""}, {"D_TABLE", "\"T\""}}),
                             k_no_points);
        d.write("APP.CDR", app.text());
        if (!c.no_file) d.write("curves.txt", c.content);
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        if (c.where != nullptr) {
            EXPECT_NE(r.output.find(c.where), std::string::npos) << r.output;
        }
    }
}

TEST(GenCurvesRun, RowTableRefusals) {
    struct refusal {
        const char* what;
        std::string content;
        const char* message;
    };
    const std::vector<refusal> cases = {
        {"rows of different length", "G =[\n0 1 2\n3 4 5 6\n]\n", "The number of values in row 2 is"},
        {"two Y values", "G =[\n0 1\n3 4\n]\n", "There must be at least 3 \"Y\" values in a CURVES_3"},
        {"name line without [", "G =\n0 1 2\n]\n", "must be followd with '=[' NewLine."},
        {"digit before the name", "1 2 3\nG =[\n0 1 2\n]\n", "        First Char in a Data Table must be a non-number."},
        {"too many numbers a row", "G =[\n" + [] {
             std::string s;
             for (int i = 0; i < 501; ++i) s += "1 ";
             return s + "\n]\n";
         }(),
         "exceed the maximum of 500."},
        {"too many rows", "G =[\n" + [] {
             std::string s;
             for (int i = 0; i < 501; ++i) s += "1 2 3\n";
             return s + "]\n";
         }(),
         "Number of lines(x values) exceed the max of 500."},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        work_dir d;
        cdr_app app;
        app.sys_info().block("CURVES_3", "C3", 2,
                             rg20({{"X_IN", "1.0"}, {"Y_IN", "1.0"}, {"FILE", "\"grid.txt\""}, {"D_TABLE", "\"G\""}}));
        d.write("APP.CDR", app.text());
        d.write("grid.txt", c.content);
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("of File \"grid.txt\", Data Table \"G\"."), std::string::npos) << r.output;
    }
}
}  // namespace

// ---- SPLINE_3 ---------------------------------------------------------------------------

namespace {
std::string num(double v) {
    std::ostringstream s;
    s << std::setprecision(9) << v;
    std::string t = s.str();
    if (t.find_first_of(".e") == std::string::npos) t += ".0";
    return t;
}

struct knot {
    double x, y;
};

// Generates an application with one SPLINE_3 of `knots` fed from a unit delay, and
// prints the curve value and slope for every input of `xs`.
std::vector<std::array<double, 2>> run_spline(const std::vector<knot>& knots, const std::vector<double>& xs) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    cdr_group g{"RPT", {}};
    // The coefficient routines take the points' addresses: the points are tunable.
    for (const knot& k : knots) g.instances.push_back({{"X_", "*" + num(k.x)}, {"Y_", "*" + num(k.y)}});
    app.block("SPLINE_3", "SP", 2, rg20({{"X_IN", src.add("X", "ZMINUS1")}, {"Q", "*1.0"}}), {g});
    int id = 200;
    auto tune = [&](const std::string& field) {
        app.block("A_TUNE", "SP." + field, id++, {{"LO_LIM", "-100.0"}, {"HI_LIM", "100.0"}});
    };
    tune("Q");
    for (size_t k = 1; k <= knots.size(); ++k) {
        tune("X_" + std::to_string(k));
        tune("Y_" + std::to_string(k));
    }
    stepped_app gen(app);
    EXPECT_EQ(gen.run().exit_code, 0) << gen.run().output;
    if (gen.run().exit_code != 0) return {};
    const work_dir& d = gen.dir();
    std::ostringstream drv;
    drv << k_head << "static const double in[] = {";
    for (size_t i = 0; i < xs.size(); ++i) drv << (i ? "," : "") << std::setprecision(17) << xs[i];
    // The EE store's first start: every tunable REAL takes its initial value.
    drv << "};\nextern const struct _meminititem _eeinittab[];\n"
        << "int main(void) {\n  unsigned i;\n  const struct _meminititem *row;\n"
        << "  for (row = _eeinittab; row->itemtype >= 0; ++row)\n"
        << "    if ((row->itemtype & 0xFFFF) == 0) *(REAL *)row->ramaddr = *(REAL *)row->uvinitaddr;\n"
        << "  init_blks();\n"
        << "  for (i = 0; i < sizeof in / sizeof in[0]; ++i) {\n"
        << "    " << field_ref(d, src["X"]) << " = (REAL)in[i];\n";
    for (int n : task_functions(d, "20")) drv << "    _R20_TASK_" << n << "();\n";
    drv << "    printf(\"%.9g %.9g\\n\", (double)" << field_ref(d, "SP.SPLINE_3") << ", (double)"
        << field_ref(d, "SP.SLOPE_VAL") << ");\n  }\n  return 0;\n}\n";
    const app_build b = build_app(d, drv.str());
    EXPECT_TRUE(b.ok) << b.log;
    if (!b.ok) return {};
    const run_result r = run_program(b.exe, {}, "", d);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::istringstream out(r.output);
    std::vector<std::array<double, 2>> got;
    double v = 0, s = 0;
    while (out >> v >> s) got.push_back({v, s});
    EXPECT_EQ(got.size(), xs.size());
    return got;
}

TEST(GenSplineRun, ParabolaPointsGiveTheParabolaAndItsSlope) {
    // y = x * x sampled at uneven points: a curve through them with continuous slope
    // that is exact for a parabola must give x * x and 2 x everywhere between them.
    const std::vector<knot> knots = {{-2, 4}, {-1, 1}, {0.5, 0.25}, {1, 1}, {3, 9}};
    std::vector<double> xs;
    for (double x = -1.95; x < 2.99; x += 0.1) xs.push_back(x);
    const auto got = run_spline(knots, xs);
    ASSERT_EQ(got.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(got[i][0], xs[i] * xs[i], 1e-4) << "x " << xs[i];
        EXPECT_NEAR(got[i][1], 2 * xs[i], 1e-3) << "x " << xs[i];
    }
}

TEST(GenSplineRun, CurvePassesItsKnotsWithAContinuousSlope) {
    const std::vector<knot> knots = {{0, 0}, {1, 2}, {2, 1}, {4, 3}, {5, 0}};
    const double h = 1e-3;
    std::vector<double> xs;
    // At each knot, just left and right of each interior knot, and pairs for the
    // numerical derivative in the middle of each segment.
    for (const knot& k : knots) xs.push_back(k.x);
    for (size_t k = 1; k + 1 < knots.size(); ++k) {
        xs.push_back(knots[k].x - h);
        xs.push_back(knots[k].x + h);
    }
    for (size_t k = 0; k + 1 < knots.size(); ++k) {
        const double m = (knots[k].x + knots[k + 1].x) / 2;
        xs.push_back(m - h);
        xs.push_back(m);
        xs.push_back(m + h);
    }
    xs.push_back(-1);  // below the first knot: its Y
    xs.push_back(7);   // above the last knot: its Y
    const auto got = run_spline(knots, xs);
    ASSERT_EQ(got.size(), xs.size());
    size_t at = 0;
    for (const knot& k : knots) EXPECT_NEAR(got[at++][0], k.y, 1e-4) << "knot " << k.x;
    for (size_t k = 1; k + 1 < knots.size(); ++k) {
        const auto& left = got[at++];
        const auto& right = got[at++];
        // The slope on both sides of a knot agrees (a kink would differ by O(1)) and
        // the value meets the knot from both sides.
        EXPECT_NEAR(left[1], right[1], 0.02) << "knot " << knots[k].x;
        EXPECT_NEAR(left[0], knots[k].y, 0.01) << "knot " << knots[k].x;
        EXPECT_NEAR(right[0], knots[k].y, 0.01) << "knot " << knots[k].x;
    }
    for (size_t k = 0; k + 1 < knots.size(); ++k) {
        const auto& lo = got[at++];
        const auto& mid = got[at++];
        const auto& hi = got[at++];
        EXPECT_NEAR((hi[0] - lo[0]) / (2 * h), mid[1], 0.02) << "segment " << k;
    }
    EXPECT_NEAR(got[at++][0], knots.front().y, 1e-6);
    EXPECT_NEAR(got[at++][0], knots.back().y, 1e-6);
}

// ---- Calibration curves --------------------------------------------------------------

const char* k_cal_txt =
    "% calibration tables\n"
    "CX = \n0, 10, 20, 40\n]\n"
    "CZ =\nMIN-10 MAX200 Upercent\n0 12.5\n21, 30]\n"
    "GX =\n0, 10\n]\n"
    "GY = \n0 5 10\n]\n"
    "GZ = \n0 1 2\n10 20 30\n]\n";

// CZ over CX by hand; beyond the ends the end values.
double cal2(double x) {
    const double xs[] = {0, 10, 20, 40}, zs[] = {0, 12.5, 21, 30};
    if (x <= 0) return 0;
    if (x >= 40) return 30;
    int k = 0;
    while (x > xs[k + 1]) ++k;
    return zs[k] + (zs[k + 1] - zs[k]) * (x - xs[k]) / (xs[k + 1] - xs[k]);
}
// GZ over GX (rows) and GY (columns).
double cal3(double x, double y) {
    auto c = [](double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; };
    x = c(x, 0, 10);
    y = c(y, 0, 10);
    const double fx = x / 10;
    const int j = y < 5 ? 0 : 1;
    const double fy = (y - 5 * j) / 5;
    const double z[2][3] = {{0, 1, 2}, {10, 20, 30}};
    const double lo = z[0][j] + fy * (z[0][j + 1] - z[0][j]);
    const double hi = z[1][j] + fy * (z[1][j + 1] - z[1][j]);
    return lo + fx * (hi - lo);
}

TEST(GenCurvesRun, CalibrationCurvesInterpolateTheirValueTables) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    const std::string x = src.add("X", "ZMINUS1"), y = src.add("Y", "ZMINUS1");
    app.block("CAL_CURVE2", "K2", 2,
              rg20({{"X_IN", x}, {"NUM_PTS", "4"}, {"FILE", "cal.txt"}, {"X_TABLE", "\"CX\""}, {"Z_TABLE", "\"CZ\""}}));
    app.block("CAL_CURVE3", "K3", 3,
              rg20({{"X_IN", x}, {"Y_IN", y}, {"NUM_X_PTS", "2"}, {"NUM_Y_PTS", "3"}, {"FILE", "cal.txt"},
                    {"X_TABLE", "\"GX\""}, {"Y_TABLE", "\"GY\""}, {"Z_TABLE", "\"GZ\""}}));
    stepped_app run(app, "20", {}, "", {{"cal.txt", k_cal_txt}});
    ASSERT_EQ(run.run().exit_code, 0) << run.run().output;
    // Five tables, each an AdaptCurPer row.
    EXPECT_NE(run.dir().read("tmp_ram.c").find("int NumPerAdaptCurve = 5;"), std::string::npos);
    const double pts[][2] = {{-5, -1}, {0, 0}, {5, 2.5}, {10, 5},  {15, 7.5}, {20, 10},
                             {30, 11}, {40, 3}, {45, 4}, {2.5, 7.5}, {7.5, 1}, {10, 12}};
    std::vector<pass> passes;
    for (const auto& p : pts) {
        pass ps;
        ps.set = {{src["X"], std::to_string(p[0])}, {src["Y"], std::to_string(p[1])}};
        ps.expect = {{"K2.CAL_CURVE2", cal2(p[0])}, {"K3.CAL_CURVE3", cal3(p[0], p[1])}};
        passes.push_back(ps);
    }
    run.tolerance = absolute(1e-3);
    run.head = k_head;
    run.check(passes);
}

// ---- Adaptive curve -------------------------------------------------------------------

TEST(GenCurvesRun, AdaptiveCurveLearnsPointsOnTheRisingEdge) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    app.block("A_CURVE2", "AC", 2,
              rg20({{"X_IN", src.add("X", "ZMINUS1")},
                    {"NUM_PTS", "3"},
                    {"FILE", "adapt.txt"},
                    {"X_TABLE", "\"AX\""},
                    {"SET_Z", src.add("SET", "ZMINUS1_B")},
                    {"LD_DFLT", src.add("LD", "ZMINUS1_B")},
                    {"SEL_X", src.add("SX", "ZMINUS1")},
                    {"NEW_Z", src.add("NZ", "ZMINUS1")},
                    {"HI_LIM", "100.0"},
                    {"LO_LIM", "-100.0"},
                    {"SLEW_RATE", "10.0"},
                    {"GAIN", "1.0"}}));
    stepped_app run(app, "20", {}, "", {{"adapt.txt", "AX =\n0, 10, 20\n]\n"}});
    ASSERT_EQ(run.run().exit_code, 0) << run.run().output;
    struct row {
        double x;
        bool set, ld;
        double sx, nz;
        double out;  // the lookup runs before the adaptation of the same pass
        bool fault;  // after the pass
    };
    // The slew limit is 10 % of the range 200 a step: 20. The points are
    // (0, 0), (10, 0), (20, 0) at start.
    const row rows[] = {
        {10, false, false, 10, 50, 0, false},
        {10, true, false, 10, 50, 0, false},     // edge: point 10 moves by 20
        {10, true, false, 10, 50, 20, false},    // no edge: nothing moves
        {5, false, false, 10, 50, 10, false},
        {10, true, false, 10, 50, 20, false},    // edge: to 40
        {10, false, false, 10, 50, 40, false},
        {10, true, false, 10, 50, 40, false},    // edge: to 50 (the rest of the way)
        {10, false, false, 5, 0, 50, false},
        {5, true, false, 5, 0, 25, false},       // edge at 5: value 25 to 5, both points by 20
        {5, false, false, 5, 0, 5, false},
        {0, false, false, 5, 0, -20, false},
        {20, false, false, 5, 0, 0, false},
        {30, true, false, 30, 0, 0, true},       // edge outside the breakpoints: fault
        {10, false, false, 30, 0, 30, true},
        {10, false, true, 30, 0, 30, true},      // reset on the rising edge of LD_DFLT
        {10, false, true, 30, 0, 0, true},
    };
    std::vector<pass> passes;
    for (const row& r : rows) {
        pass p;
        p.set = {{src["X"], std::to_string(r.x)},   {src["SET"], r.set ? "TRUE" : "FALSE"},
                 {src["LD"], r.ld ? "TRUE" : "FALSE"}, {src["SX"], std::to_string(r.sx)},
                 {src["NZ"], std::to_string(r.nz)}};
        p.expect = {{"AC.A_CURVE2", r.out}, {"AC.FAULT", r.fault ? 1 : 0}};
        passes.push_back(p);
    }
    run.tolerance = absolute(1e-3);
    run.head = k_head;
    run.check(passes);
}
}  // namespace

// ---- Every curve type builds on every configuration ------------------------------------

namespace {
struct build_configuration {
    const char* what;
    const char* platform_block;
    bool simulate;
};
const build_configuration k_configurations[] = {
    {"no platform block", nullptr, false}, {"CPU_RZ5200", "CPU_RZ5200", false},
    {"ORVANT_II", "ORVANT_II", false},     {"SIMULATE", nullptr, true},
    {"CPU_RZ5200 with SIMULATE", "CPU_RZ5200", true}, {"ORVANT_II with SIMULATE", "ORVANT_II", true},
};

class GenCurvesRunConfigurations : public testing::TestWithParam<int> {};

// One test per configuration, so that each build runs (and is timed) on its own.
TEST_P(GenCurvesRunConfigurations, AllCurveTypesBuildOnEveryConfiguration) {
    const build_configuration& c = k_configurations[GetParam()];
    SCOPED_TRACE(c.what);
    const std::string tables = std::string(k_curves_txt) + k_grid_txt + k_cal_txt + "AX =\n0, 10, 20\n]\n";
    cdr_app app;
    app.sys_info();
    if (c.platform_block != nullptr && std::string(c.platform_block) == "CPU_RZ5200")
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
    else if (c.platform_block != nullptr)
        app.block(c.platform_block, "CHASSIS", 2);
    int id = 3;
    app.block("ZMINUS1", "V", id++, rg20({{"FEEDBACK", "V.ZMINUS1"}}));
    app.block("ZMINUS1_B", "B", id++, rg20({{"FEEDBACK", "B.ZMINUS1_B"}}));
    app.block("CURVES_2", "C2F", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"FILE", "\"t.txt\""}, {"D_TABLE", "\"FUEL\""}, {"B_ENABLE", "B.ZMINUS1_B"}}),
              k_no_points);
    app.block("CURVES_2", "C2I", id++, rg20({{"X_IN", "V.ZMINUS1"}}),
              {{"RPT", {{{"X_", "0.0"}, {"Y_", "V.ZMINUS1"}}, {{"X_", "V.ZMINUS1"}, {"Y_", "1.0"}}}}});
    app.block("CURVES_3", "C3", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"Y_IN", "V.ZMINUS1"}, {"FILE", "\"t.txt\""}, {"D_TABLE", "\"GRID\""}}));
    app.block("CAL_CURVE2", "K2", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"NUM_PTS", "4"}, {"FILE", "t.txt"}, {"X_TABLE", "\"CX\""},
                    {"Z_TABLE", "\"CZ\""}, {"B_ENABLE", "B.ZMINUS1_B"}}));
    app.block("CAL_CURVE3", "K3", id++,
              rg20({{"X_IN", "V.ZMINUS1"}, {"Y_IN", "V.ZMINUS1"}, {"NUM_X_PTS", "2"}, {"NUM_Y_PTS", "3"},
                    {"FILE", "t.txt"}, {"X_TABLE", "\"GX\""}, {"Y_TABLE", "\"GY\""}, {"Z_TABLE", "\"GZ\""}}));
    const fields adapt = {{"X_IN", "V.ZMINUS1"},  {"FILE", "t.txt"},       {"X_TABLE", "\"AX\""},
                          {"SET_Z", "B.ZMINUS1_B"}, {"LD_DFLT", "B.ZMINUS1_B"}, {"SEL_X", "V.ZMINUS1"},
                          {"NEW_Z", "V.ZMINUS1"}, {"HI_LIM", "1.0"},        {"LO_LIM", "0.0"},
                          {"SLEW_RATE", "1.0"},   {"PERSISTANT", "TRUE"}};
    fields a2 = adapt, a3 = adapt;
    a2["NUM_PTS"] = "3";
    a3["NUM_X_PTS"] = "3";
    a3["NUM_Y_PTS"] = "3";
    a3["Y_IN"] = "V.ZMINUS1";
    a3["SEL_Y"] = "V.ZMINUS1";
    a3["Y_TABLE"] = "\"GY\"";
    app.block("A_CURVE2", "A2", id++, rg20(a2));
    app.block("A_CURVE3", "A3", id++, rg20(a3));
    cdr_group pts{"RPT", {}};
    for (int k = 1; k <= 3; ++k) pts.instances.push_back({{"X_", "*" + std::to_string(k) + ".0"}, {"Y_", "*1.0"}});
    app.block("SPLINE_3", "SP", id++, rg20({{"X_IN", "V.ZMINUS1"}, {"Q", "*1.0"}, {"B_ENABLE", "B.ZMINUS1_B"}}), {pts});
    for (const char* f : {"Q", "X_1", "Y_1", "X_2", "Y_2", "X_3", "Y_3"})
        app.block("A_TUNE", std::string("SP.") + f, id++, {{"LO_LIM", "-10.0"}, {"HI_LIM", "10.0"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    d.write("t.txt", tables);
    std::vector<std::string> args = {"APP", "AUTORUN"};
    if (c.simulate) args.push_back("SIMULATE");
    const run_result r = run_coder(args, "", d);
    EXPECT_EQ(r.output.find("Unrecognized"), std::string::npos) << r.output;
    if (!c.simulate) {
        EXPECT_EQ(r.exit_code, 0) << r.output;
    }
    ASSERT_NE(r.output.find("program is completed"), std::string::npos) << r.output;
    for (const char* file :
         {"tmp_blk.c", "tmp_init.c", "tmp_rtx.c", "tmp_serv.c", "tmp_rt_v.c", "tmp_ram.c", "tmp_ee.c"}) {
        std::vector<std::string> args = {"-fsyntax-only", "-I" + sysfiles_dir(), "-I" + simfiles_dir(), file};
        for (const char* check : {"implicit-function-declaration", "incompatible-pointer-types", "int-conversion"})
            args.push_back("-Werror=" + std::string(check));
        const run_result cc = run_program("/usr/bin/cc", args, "", d);
        EXPECT_EQ(cc.exit_code, 0) << file << "\n" << cc.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EachConfiguration, GenCurvesRunConfigurations,
                         testing::Range(0, static_cast<int>(std::size(k_configurations))));
}  // namespace

// ---- CURVE_2D_S from a bias table ------------------------------------------------------

namespace {
// Three curves by bias: at bias 0 y = x, at bias 10 y = 2x up to 5 and flat after it,
// at bias 20 y = 30 - x. Between two biases the output is linear in the bias; below
// the first and above the last bias the outer range extends.
const char* k_bias_txt =
    "MS = [\n"
    "R7\n"
    "B0 = 0\n"
    "0 0\n"
    "10 10\n"
    "B1 = 10\n"
    "0 0\n"
    "5 10\n"
    "10 10\n"
    "B2= 20\n"
    "0\t30\n"
    "10 20]\n";
double curve_at(int k, double x) {
    if (k == 0) return x;
    if (k == 1) return x < 5 ? 2 * x : 10;
    return 30 - x;
}
double multi_slope(double x, double b) {
    const int m = b < 10 ? 0 : 1;
    const double lo = curve_at(m, x), hi = curve_at(m + 1, x);
    return lo + (hi - lo) * (b - 10 * m) / 10;
}

TEST(GenCurvesRun, MultiSlopeCurveBetweenAndBeyondItsBiasCurves) {
    cdr_app app;
    app.sys_info();
    sources src(app, "20", 100);
    const std::string x = src.add("X", "ZMINUS1"), b = src.add("B", "ZMINUS1");
    // The block record by hand (the fixture builder writes no nested groups): two
    // curves of two unused points each, as the file replaces them.
    const template_rec* t = find_template(g_template_library.first, "CURVE_2D_S");
    ASSERT_NE(t, nullptr);
    const std::string points = "8\n0.0\n0.0\n---\n1.0\n1.0\nEND_REPEAT\n";
    app.raw("CURVE_2D_S\nMS\n" + std::to_string(template_element_count(t)) + " field count; Block ID = 2\n" +
            "\"20\"\n\n\"bias.txt\"\n\"MS\"\n\n" + x + "\n" + b + "\n4\n0.0\n" + points + "---\n1.0\n" + points +
            "END_REPEAT\n");
    stepped_app run(app, "20", {}, "", {{"bias.txt", k_bias_txt}});
    const double pts[][2] = {{0, 0},  {2.5, 0}, {2.5, 5},  {7.5, 10}, {7.5, 15}, {3, 20},
                             {12, 5}, {-2, 5},  {4, 25},   {4, -5},   {5, 10},   {9, 12.5}};
    std::vector<pass> passes;
    for (const auto& p : pts) {
        pass ps;
        ps.set = {{src["X"], std::to_string(p[0])}, {src["B"], std::to_string(p[1])}};
        ps.expect = {{"MS.CURVE_2D_S", multi_slope(p[0], p[1])}};
        ps.text = {{"MS.REV_OUT", "R7"}};
        passes.push_back(ps);
    }
    run.tolerance = absolute(1e-3);
    run.head = k_head;
    run.check(passes);
}
}  // namespace

// ---- A persistent adaptive curve across a restart of the controller ----------------------

namespace {
bool has_line(const std::string& out, const std::string& line) {
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l == line) return true;
    return false;
}

TEST(GenCurvesRun, PersistentAdaptiveCurveKeepsItsLearnedPointAcrossARestart) {
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    sources src(app, "20", 100);
    const std::string x = src.add("X", "ZMINUS1"), set = src.add("SET", "ZMINUS1_B");
    const std::string sx = src.add("SX", "ZMINUS1"), nz = src.add("NZ", "ZMINUS1");
    for (const char* name : {"AP", "AN"})
        app.block("A_CURVE2", name, name[1] == 'P' ? 2 : 3,
                  rg20({{"X_IN", x}, {"NUM_PTS", "3"}, {"FILE", "adapt.txt"}, {"X_TABLE", "\"AX\""}, {"SET_Z", set},
                        {"SEL_X", sx}, {"NEW_Z", nz}, {"HI_LIM", "100.0"}, {"LO_LIM", "-100.0"},
                        {"SLEW_RATE", "100.0"}, {"PERSISTANT", name[1] == 'P' ? "TRUE" : "FALSE"}}));
    work_dir d;
    d.write("APP.CDR", app.text());
    d.write("adapt.txt", "AX =\n0, 10, 20\n]\n");
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    auto ref = [&](const std::string& f) { return field_ref(d, f); };
    std::ostringstream drv;
    std::ostringstream tasks;
    for (int n : task_functions(d, "20")) tasks << "  _R20_TASK_" << n << "();\n";
    // With the argument "learn": a rising SET_Z moves the point at X 10 to 50, and
    // the update cycle saves what changed. Then one pass at X 10 on either run.
    drv << "#include <stdio.h>\n#include <string.h>\n" << rt.substr(first, last + 21 - first) << "#include \"eestore.h\"\n"
        << "int main(int argc, char **argv) {\n  init_eeram();\n  init_blks();\n"
        << "  " << ref(x) << " = 10.0f;\n  " << ref(set) << " = FALSE;\n"
        << "  if (argc > 1 && strcmp(argv[1], \"learn\") == 0) {\n"
        << tasks.str() << "  " << ref(sx) << " = 10.0f;\n  " << ref(nz) << " = 50.0f;\n  " << ref(set) << " = TRUE;\n"
        << tasks.str() << "  " << ref(set) << " = FALSE;\n  update_ee();\n  }\n"
        << tasks.str() << "  printf(\"%g %g\\n\", (double)" << ref("AP.A_CURVE2") << ", (double)" << ref("AN.A_CURVE2")
        << ");\n  return 0;\n}\n";
    const app_build b = build_app(d, drv.str());
    ASSERT_TRUE(b.ok) << b.log;
    const run_result learn = run_program(b.exe, {"learn"}, "", d);
    ASSERT_EQ(learn.exit_code, 0) << learn.output;
    EXPECT_TRUE(has_line(learn.output, "50 50")) << learn.output;
    const run_result restart = run_program(b.exe, {}, "", d);
    ASSERT_EQ(restart.exit_code, 0) << restart.output;
    // The persistent curve loads its points from the save file; the other starts from zero.
    EXPECT_TRUE(has_line(restart.output, "50 0")) << restart.output;
}
}  // namespace
