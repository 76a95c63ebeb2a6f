// Curve blocks generated from data-table files beside the application, built and
// stepped on the host: outputs between, at and beyond the breakpoints against values
// worked out here from the same tables; refused table files end the run with code 2.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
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
