// Data-table files: the value-table grammar of read_table_values, the point and row
// tables as the CURVES_2 and CURVES_3 generators write them, and the refusals of
// the line reader, on small table files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "blocks/data_table.h"
#include "gen_fixture.h"

namespace {
// EXPECT_EXIT matches its pattern against the child's stderr, so stdout is pointed there to let
// messages written to it be matched too. Call it inside the EXPECT_EXIT statement, where it
// changes the child and not the test process.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// Owns a fresh directory with at most one table file and removes both when destroyed. Copying is
// deleted because a second owner would remove the directory while the first still uses it.
class table_dir {
public:
    table_dir() {
        char tmpl[] = "/tmp/data_table_test.XXXXXX";
        EXPECT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    ~table_dir() {
        // The file goes first, since rmdir refuses a directory that is not empty.
        std::remove(path().c_str());
        rmdir(dir_.c_str());
    }
    table_dir(const table_dir&) = delete;
    table_dir& operator=(const table_dir&) = delete;
    std::string path() const { return dir_ + "/tables.txt"; }
    std::string write(const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path is returned. Binary mode keeps \r and NUL bytes as given, and a second
        // write replaces the earlier table.
        std::ofstream(path(), std::ios::binary) << text;
        return path();
    }

private:
    std::string dir_;
};

// ---- Value tables --------------------------------------------------------------------

struct value_result {
    // The odd starting values show what read_table_values has set: error_line stays -7 on success,
    // while units and flags become "" and 0 even for a table without units or limits.
    int count = 0;
    std::vector<double> values;
    int error_line = -7;
    std::string units = "?";
    double min = -9e20, max = 9e20;
    int flags = -1;
};

value_result read_values(const table_dir& d, const std::string& body, size_t capacity = 1000) {
    table_file in;
    in.file = d.write("TAB =\n" + body);
    in.table = "TAB";
    EXPECT_TRUE(table_open(in));
    std::string head;
    EXPECT_TRUE(table_next_line(in, head));
    value_result r;
    r.count = read_table_values(in, r.values, capacity, r.error_line, r.units, r.min, r.max, r.flags);
    return r;
}

TEST(DataTableValues, AcceptedTables) {
    struct accepted {
        const char* what;
        const char* body;
        std::vector<double> values;
        double min, max;
        int flags;
        const char* units;
    };
    // The number must directly follow MIN or MAX. In "MIN 5" the separator ends an empty text,
    // which reads as 0, and 5 becomes the first value. The flags are 1 for a table with MIN and 2
    // for one with MAX.
    const std::vector<accepted> cases = {
        {"MIN alone", "MIN-5\n1 2]\n", {1, 2}, -5, 9e20, 1, ""},
        {"MIN with values on its line", "MIN-5, 1, 2\n]\n", {1, 2}, -5, 9e20, 1, ""},
        {"MINE is MIN of the text E", "MINE\n3]\n", {3}, 0, 9e20, 1, ""},
        {"separator after MIN gives 0", "MIN 5\n]\n", {5}, 0, 9e20, 1, ""},
        {"MAX in either case", "max1e3,\t7\n]\n", {7}, -9e20, 1000, 2, ""},
        {"last line with the bracket", "1, 2, 3]\n", {1, 2, 3}, -9e20, 9e20, 0, ""},
        {"bracket on its own line", "1, 2, 3\n]\n", {1, 2, 3}, -9e20, 9e20, 0, ""},
        {"units text", "Urpm\n1]\n", {1}, -9e20, 9e20, 0, "rpm"},
        {"units with a leading blank", "1 U rpm\n]\n", {1}, -9e20, 9e20, 0, " rpm"},
        {"line of blanks, comments, blank lines", "% c\n\n   \n\r\n4\n]\n", {4}, -9e20, 9e20, 0, ""},
        {"rest of the bracket line not read", "1 ] abc\n", {1}, -9e20, 9e20, 0, ""},
    };
    table_dir d;
    for (const accepted& c : cases) {
        SCOPED_TRACE(c.what);
        const value_result r = read_values(d, c.body);
        ASSERT_EQ(r.count, static_cast<int>(c.values.size()));
        EXPECT_EQ(r.values, c.values);
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.units, c.units);
        EXPECT_EQ(r.error_line, -7);  // set only on failure
    }
}

TEST(DataTableValues, FaultsGiveMinusOneWithTheErrorLine) {
    struct fault {
        const char* what;
        std::string body;
        int error_line;
        const char* message;  // printed, or empty
        size_t capacity = 1000;
    };
    // Lines are counted from 1 with comments and blank lines included, so "abc" behind "% c", an
    // empty line and "1" fails at 4. In "1\n2\n" the read of a third line meets the end of the
    // file, hence 3. 1e40 exceeds single precision, whose largest value is about 3.4e38.
    const std::vector<fault> cases = {
        {"MAX twice", "MAX10\n1\nMAX20\n]\n", 3, "multiple definitions of MAX.", 1000},
        {"MIN twice", "MIN1 MIN2\n]\n", 1, "multiple definitions of MIN.", 1000},
        {"MIN=5", "MIN=5\n]\n", 1, "MIN not formatted correctly", 1000},
        {"MIX5", "MIX5\n]\n", 1, "MIN not formatted correctly", 1000},
        {"MAY", "MAY\n]\n", 1, "MAX not formatted correctly", 1000},
        {"M alone", "M 5\n]\n", 1, "MIN or MAX not formated correctly", 1000},
        {"units of 21 characters", "U" + std::string(21, 'u') + "\n]\n", 1, "Units String to long", 1000},
        {"invalid line, counted from the line after the name", "% c\n\n1\nabc\n]\n", 4, "", 1000},
        {"end of file counts as a line", "1\n2\n", 3, "", 1000},
        {"last line without its line end", "1\n2", 2, "", 1000},
        {"more values than the table holds", "1 2 3\n]\n", 1, "", 2},
        {"number of 71 characters", std::string(71, '1') + "\n]\n", 1, "", 1000},
        {"number beyond a REAL", "1e40\n]\n", 1, "", 1000},
    };
    table_dir d;
    for (const fault& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const value_result r = read_values(d, c.body, c.capacity);
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.count, -1);
        EXPECT_EQ(r.error_line, c.error_line);
        EXPECT_EQ(r.values.size() <= c.capacity, true);
        if (*c.message != '\0') {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        } else {
            // These cases fail silently; the caller learns of them from the count and the line
            // alone.
            EXPECT_EQ(out, "");
        }
    }
    // The "]" ends the table before the missing line end is read.
    EXPECT_EQ(read_values(d, "1\n2]").count, 2);
}

// ---- Table names ------------------------------------------------------------------------

TEST(DataTableNames, NameLineNeedsABlankOrEqualsBehindTheName) {
    // The character right behind the name decides. TAB1 does not start table TAB, and a tab is
    // refused here although it separates numbers inside a table.
    const struct {
        const char* line;
        const char* name;
        bool starts;
    } cases[] = {
        {"TAB = [\n", "TAB", true},  {"TAB=[\n", "TAB", true},   {"TAB1 = [\n", "TAB", false},
        {"TAB\t= [\n", "TAB", false}, {"TAB =\n", "TAB1", false}, {"TAB\n", "TAB", false},
    };
    for (const auto& c : cases) EXPECT_EQ(table_name_line(c.line, c.name), c.starts) << c.line << " / " << c.name;
}

// ---- CURVES_2 and CURVES_3 as generated --------------------------------------------------

class CurvesGen : public gen_fixture {
protected:
    CurvesGen() : gen_fixture({s_code | s_hdr | s_init | s_rt_v | s_rtx}) {}

    // Fills and returns the fixture's one b_, so a second call works on the same block. Points
    // come either from FILE and D_TABLE with the default groups, or from one X_ and Y_ pair per
    // point in groups.
    block_rec& curves_2(const field_values& values, const std::vector<field_instances>& groups = {{{}}}) {
        b_.name = "CV";
        b_.cname = "CV_7";
        add_marked_fields(b_, "CURVES_2", values, groups, producer_, true);
        return b_;
    }
    block_rec& curves_3(const field_values& values) {
        b_.name = "C3";
        b_.cname = "C3_8";
        add_marked_fields(b_, "CURVES_3", values, {}, producer_, true);
        return b_;
    }
    // A text field carries its own quotes in its value, as "\"IDLE\"" does for D_TABLE.
    std::string quoted_path() const { return "\"" + d_.path() + "\""; }

    table_dir d_;
    block_rec b_;
    field_rec producer_;
};

TEST_F(CurvesGen, PointTableRowsHoldPointAndSlope) {
    // Comma, blank and tab all separate the two numbers of a point. The r line is no point; its
    // text 1.2 goes to s_REV_OUT.
    d_.write("% curves\nIDLE = [\nr1.2\n0, 0\n10 100\n20\t100\n]\n");
    const std::string code = generate(curves_2({{"X_IN", "s_X"}, {"FILE", quoted_path()}, {"D_TABLE", "\"IDLE\""}}));
    EXPECT_EQ(hdr_.text(), "extern const struct curves_2 CV_7_tab[];\n");
    // The third number is the slope to the next point: (100-0)/(10-0) = 10, then (100-100)/(20-10)
    // = 0. The last point has no successor and gets 0.
    EXPECT_EQ(rt_v_.text(), "const struct curves_2 CV_7_tab[] =\n   {\n   {" + rc(0) + "," + rc(0) + "," + rc(10) +
                                "},\n   {" + rc(10) + "," + rc(100) + "," + rc(0) + "},\n   {" + rc(20) + "," +
                                rc(100) + "," + rc(0) + "}\n   };\n\n");
    EXPECT_EQ(init_.text(), "   strncpy((char *)&s_REV_OUT, \"1.2\", sizeof(STRNG));\n");
    // The gallop stops at the last segment start, N - 1 = 2; the output line.
    EXPECT_TRUE(has(code, "   while(REAL_GTR(tr1,cptr[ti3].x_input)&&(ti3 < 2))\n")) << code;
    // The output is interpolated from the chosen point: an input of 5 gives 0 + 10 * (5 - 0) = 50.
    EXPECT_TRUE(has(code, "s_CURVES_2 = REAL_ADD(cptr[ti1].y_input,\n     REAL_MUL(cptr[ti1].m_input,\n"
                          "     REAL_SUB(s_X,cptr[ti1].x_input)));\n}\n"))
        << code;
    EXPECT_FALSE(has(code, "s_LIMIT_ALM"));
}

TEST_F(CurvesGen, LastPointOnTheBracketLineIsWrittenWithoutBraces) {
    d_.write("T = [\n0 0\n7.5, 20]\n");
    generate(curves_2({{"X_IN", "s_X"}, {"FILE", quoted_path()}, {"D_TABLE", "\"T\""}}));
    // The bare 7.5, 20 and 0 still fill one structure, because C lets an initializer leave out
    // inner braces.
    EXPECT_TRUE(has(rt_v_.text(), "   " + rc(7.5) + "," + rc(20) + "," + rc(0) + "\n   };\n")) << rt_v_.text();
}

TEST_F(CurvesGen, ConstantInputPointsAreSetOnceAtStartUp) {
    const std::string code = generate(curves_2(
        {{"X_IN", "s_X"}, {"REV_IN", "\"a\\\\b\\\"c\""}},
        {{{{"X_", "0"}, {"Y_", "1"}}, {{"X_", "10"}, {"Y_", "3"}}, {{"X_", "20"}, {"Y_", "2"}}}}));
    EXPECT_EQ(hdr_.text(), "extern const struct curves_2A CV_7_tab[];\n");
    // The table holds addresses instead of numbers, so it can stay const while the values behind
    // it are set by code.
    EXPECT_EQ(rt_v_.text(), "const struct curves_2A CV_7_tab[] =\n   {\n   {&s_XT_1,&s_YT_1,&s_M_1},\n"
                            "   {&s_XT_2,&s_YT_2,&s_M_2},\n   {&s_XT_3,&s_YT_3,&s_M_3}\n   };\n\n");
    // The slopes work out as (3-1)/(10-0) = 0.2 and (2-3)/(20-10) = -0.1, with 0 for the last
    // point.
    EXPECT_EQ(init_.text(),
              "s_XT_1 = 0;\ns_YT_1 = 1;\n   s_M_1 = REAL_DIV(REAL_SUB(3,1),REAL_SUB(10,0));\n"
              "s_XT_2 = 10;\ns_YT_2 = 3;\n   s_M_2 = REAL_DIV(REAL_SUB(2,3),REAL_SUB(20,10));\n"
              "s_XT_3 = 20;\ns_YT_3 = 2;\n   s_M_3 = RC_0_0;\n"
              // REV_IN's text without its quotes, escaped again for the literal.
              "   strncpy((char *)&s_REV_OUT, \"a\\\\bc\", sizeof(STRNG));\n");
    EXPECT_TRUE(has(code, "   ti1=ti2=0;\n   s_XT_3 = 20;\n   s_LIMIT_ALM = (ti1!=0);\n   s_FIRST_X_A = ti2;\n{\n"))
        << code;
    // Constant X values are compared while generating, as InputPointRefusals shows, so no ordering
    // test is written into the code.
    EXPECT_FALSE(has(code, "REAL_LEQ"));
}

TEST_F(CurvesGen, ConnectedInputWritesTheLimiterAndItsSlopes) {
    const std::string code = generate(curves_2(
        {{"X_IN", "s_X"}}, {{{{"X_", "0"}, {"Y_", "0"}}, {{"X_", "@w_X2"}, {"Y_", "10"}}, {{"X_", "20"}, {"Y_", "0"}}}}));
    // The limiter works from the last point down and moves a point that is not below its successor
    // to 0.001 below it. With w_X2 = 25, 20 <= 25 holds, so ti1 becomes 1, ti2 becomes 2 and
    // s_XT_2 becomes 19.999; s_XT_1 then stays 0. The slopes must come afterwards, since they
    // divide by the differences of the limited X values.
    EXPECT_TRUE(has(code, "   ti1=ti2=0;\n   s_XT_3 = 20;\n"
                          "   if (REAL_LEQ(s_XT_3,w_X2))\n   {\n      ti1++;\n      ti2=2;\n"
                          "      s_XT_2 = REAL_SUB(s_XT_3," + rc(0.001) + ");\n   }\n   else\n      s_XT_2 = w_X2;\n"
                          "   if (REAL_LEQ(s_XT_2,0))\n   {\n      ti1++;\n      ti2=1;\n"
                          "      s_XT_1 = REAL_SUB(s_XT_2," + rc(0.001) + ");\n   }\n   else\n      s_XT_1 = 0;\n"
                          "   s_M_1 = REAL_DIV(REAL_SUB(10,0),REAL_SUB(s_XT_2,s_XT_1));\n"
                          "   s_M_2 = REAL_DIV(REAL_SUB(0,10),REAL_SUB(s_XT_3,s_XT_2));\n"))
        << code;
    EXPECT_TRUE(has(code, "if (REAL_GTR(tr1,*(cptr[ti1].x_input)))\n")) << code;
}

TEST_F(CurvesGen, RowTableIsWrittenAsItIsRead) {
    d_.write("G = [\nR1.2\n0, 0 10 20\n0 1, 2, 3 \n5 4 5 6]\n");
    const std::string code = generate(curves_3({{"X_IN", "s_X"}, {"Y_IN", "s_Y"}, {"FILE", quoted_path()},
                                                {"D_TABLE", "\"G\""}, {"LAST_X", "s_LX"}, {"LAST_Y", "s_LY"}}));
    auto r = [](double v) { return rc(v) + ","; };
    // A comma follows every number, even the last, which C permits before the closing brace.
    EXPECT_EQ(rt_v_.text(), "const REAL C3_8_tab[] =\n   {\n   " + r(0) + r(0) + r(10) + rc(20) + ",\n   " + r(0) +
                                r(1) + r(2) + r(3) + "\n   " + r(5) + r(4) + r(5) + r(6) + "   \n   };\n\n" +
                                "struct curves3  C3_8_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern const REAL C3_8_tab[];\nextern struct curves3      C3_8_vars;\n");
    // The counts come from the table's shape: num_y is the 4 numbers in a line and num_x the 3
    // lines, with the first column and first line included.
    EXPECT_EQ(rtx_.text(), "C3_8_vars.num_y   = 4;\nC3_8_vars.num_x   = 3;\nC3_8_vars.last_x  = &s_LX;\n"
                           "C3_8_vars.last_y  = &s_LY;\nC3_8_vars.cptr    = (REAL *)&C3_8_tab;\n"
                           "C3_8_vars.output  = &s_CURVES_3;\ns_LX = 1;\ns_LY = 1;\n");
    // This part loads just the two inputs, so the rtx_ assignments must have run before curves_3
    // is called.
    EXPECT_EQ(code, "C3_8_vars.x_input = s_X;\nC3_8_vars.y_input = s_Y;\ncurves_3(&C3_8_vars);\n");
    EXPECT_EQ(init_.text(), "   strncpy((char *)&s_REV_OUT, \"1.2\", sizeof(STRNG));\n");
}

TEST_F(CurvesGen, RowNumbersAreRoundedToSinglePrecision) {
    d_.write("G = [\n0.1 0.2 0.3\n]\n");
    generate(curves_3({{"X_IN", "s_X"}, {"Y_IN", "s_Y"}, {"FILE", quoted_path()}, {"D_TABLE", "\"G\""}}));
    // 0.1f widened to double is about 0.10000000149, so the expected text is built from the float
    // and not from 0.1.
    EXPECT_TRUE(has(rt_v_.text(), rc(static_cast<double>(0.1f)))) << rt_v_.text();
}

TEST_F(CurvesGen, DisabledBlockReadsNoFile) {
    // The test never writes missing.txt, so the block has to be dropped before its table is looked
    // up.
    const std::string code = generate(curves_2({{"B_ENABLE", "FALSE"}, {"X_IN", "s_X"}, {"FILE", "\"missing.txt\""},
                                                {"D_TABLE", "\"T\""}}));
    EXPECT_EQ(code, "");
    EXPECT_EQ(rt_v_.text(), "");
}

// ---- Refusals ----------------------------------------------------------------------------

TEST_F(CurvesGen, PointTableRefusals) {
    const struct {
        const char* what;
        std::string table;
        const char* message;
    } cases[] = {
        {"falling X", "T = [\n0 0\n5 1\n4 2\n]\n", "The value on line 3 \\(4\\.000000\\)"},
        {"equal X", "T = [\n0 0\n0 1\n]\n", "must be greater than the value on line 1"},
        {"point without Y", "T = [\n0 0\n5\n]\n", "Values in Data Line 2\\."},
        {"line of blanks", "T = [\n0 0\n   \n]\n", "Values in Data Line 2\\."},
        {"letter", "T = [\n0 0\n5 x\n]\n", "Illigal char in row \\."},
        {"one point", "T = [\n0 0\n]\n", "more than one set of points"},
        {"not found", "U = [\n0 0\n1 1\n]\n", "Data Table \"T\" in File \".*\" was not found"},
        {"NUL byte", std::string("T = [\n0 0\n1 1\0\n]\n", 18), "control character with code 0"},
        {"DEL byte", "T = [\n0 0\n1 1\x7f\n]\n", "control character with code 127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d_.write(c.table);
        block_rec& b = curves_2({{"X_IN", "s_X"}, {"FILE", quoted_path()}, {"D_TABLE", "\"T\""}});
        // The comma expression runs both calls in the child process, redirection first, so the
        // exit does not end the test run.
        EXPECT_EXIT((console_to_stderr(), generate(b)), ::testing::ExitedWithCode(2), c.message);
        // The next case must start from an empty block, without this one's fields.
        b_ = block_rec{};
    }
}

TEST_F(CurvesGen, DigitLineBeforeTheNameIsANoticeForCurves2) {
    d_.write("1 2\n3 4\nT = [\n0 0\n1 1\n]\n");
    testing::internal::CaptureStderr();
    generate(curves_2({{"X_IN", "s_X"}, {"FILE", quoted_path()}, {"D_TABLE", "\"T\""}}));
    const std::string out = testing::internal::GetCapturedStderr();
    // One notice for each digit line before the name. generate still returns, so this is not a
    // refusal.
    EXPECT_EQ(count(out, "       First Char in a Data Table must be a non-number.\n"), 2) << out;
}

TEST_F(CurvesGen, InputPointRefusals) {
    // Falling and equal constants give different messages: the first numbers the points from 1,
    // the second from 0. An empty Y_ counts as a missing value.
    const struct {
        const char* what;
        std::vector<field_instances> groups;
        const char* message;
    } cases[] = {
        {"falling constants", {{{{"X_", "5"}, {"Y_", "1"}}, {{"X_", "4"}, {"Y_", "2"}}}},
         "RPT1 value of 5\\.000000 must be less than RPT2 value of 4\\.000000"},
        {"equal constants", {{{{"X_", "5"}, {"Y_", "1"}}, {{"X_", "5"}, {"Y_", "2"}}}},
         "CURVES_2 block CV_7 has non-increasing X values\n        \\(X0=5, X1=5\\)"},
        {"missing Y", {{{{"X_", "5"}, {"Y_", ""}}, {{"X_", "6"}, {"Y_", "2"}}}},
         "Curves2 must have values in the X and Y inputs"},
        {"one point", {{{{"X_", "5"}, {"Y_", "1"}}}}, "more than one set of points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        block_rec& b = curves_2({{"X_IN", "s_X"}}, c.groups);
        // The refusal has to come from generate; curves_2 has already run in the test process and
        // must return normally.
        EXPECT_EXIT((console_to_stderr(), generate(b)), ::testing::ExitedWithCode(2), c.message);
        b_ = block_rec{};
    }
}
}  // namespace
