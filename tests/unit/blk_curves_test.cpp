// Calibration, adaptive and spline curve generators: the text each writes into its
// streams, the shared curve tables and the refusals, on small table files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "blocks/blk_control.h"
#include "blocks/blk_curves.h"
#include "core/platform_flags.h"
#include "core/storage.h"
#include "gen_fixture.h"
#include "generators.h"

namespace {
// EXPECT_EXIT matches its pattern against what the child process writes to stderr, so text printed
// to stdout would go unseen. Pointing descriptor 1 at stderr makes it visible. Call it inside the
// EXPECT_EXIT statement: there the change dies with the child, while elsewhere it would redirect
// the test program's own output.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

class CurveTablesGen : public gen_fixture {
protected:
    CurveTablesGen() : gen_fixture({s_code | s_hdr | s_init | s_rt_v | s_rtx | s_ram | s_serv}) {}
    // The working directory is moved into a fresh temporary one because the blocks name their file
    // as plain "cal.txt", and that name also becomes part of the generated identifiers. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        gen_fixture::SetUp();
        reset_curve_tables();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/blk_curves_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // getcwd returns the buffer it was given on success and null on failure, so comparing with
        // the buffer checks for both. TearDown needs the saved path to get back.
        ASSERT_EQ(getcwd(old_cwd_, sizeof old_cwd_), old_cwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        // Both globals borrow streams owned by this fixture, so they hold good until TearDown
        // clears them.
        f_ACur.f = acur_.file();
        output_streams.tmp_ee = ee_.file();
    }
    // The order matters. The global stream pointers are cleared while acur_ and ee_ still exist,
    // and cal.txt goes before rmdir, which removes empty directories alone. A test that creates
    // another file must delete it itself.
    void TearDown() override {
        f_ACur.f = nullptr;
        output_streams.tmp_ee = nullptr;
        reset_curve_tables();
        std::remove((dir_ + "/cal.txt").c_str());
        EXPECT_EQ(chdir(old_cwd_), 0);
        rmdir(dir_.c_str());
        gen_fixture::TearDown();
    }
    // Opening truncates, so a second call replaces the earlier tables. The temporary stream closes
    // at the end of the statement, which puts the text on disk before a generator reads it.
    void write_tables(const std::string& text) const { std::ofstream(dir_ + "/cal.txt", std::ios::binary) << text; }
    // Builds a block that lives as long as the fixture. Its cname is the name plus "_9", so block
    // "A" yields arrays such as A_9_RZtab in the expected text.
    block_rec& block(const char* type, const std::string& name, const field_values& values) {
        blocks_.emplace_back();
        block_rec& b = blocks_.back();
        b.name = name;
        b.cname = name + "_9";
        add_marked_fields(b, type, values, {}, producer_, true);
        return b;
    }

    captured acur_, ee_;
    // Appending to a deque leaves references to its elements valid, so a block returned earlier
    // can still be used after later ones are added. A vector could move its records when it grows.
    std::deque<block_rec> blocks_;
    field_rec producer_;
    std::string dir_;
    char old_cwd_[4096] = {};

public:
    CurveTablesGen(const CurveTablesGen&) = delete;
    CurveTablesGen& operator=(const CurveTablesGen&) = delete;
};

// The layouts differ on purpose of coverage: a leading % line, values separated by commas or by
// blanks, and a closing bracket either on its own line or directly after the last value, as in Z1.
const char* const k_tables = "% tables\nX1 =\n0, 10, 20\n]\nZ1 =\n1 2 3]\nZ2 =\n4 5 6\n]\n";

// Fields of a valid three-point CAL_CURVE2. The caller passes the Z table name with its quotes,
// since they belong to the field value, as they do in "\"X1\"".
field_values cal2(const char* z) {
    return {{"X_IN", "s_X"}, {"NUM_PTS", "3"}, {"FILE", "cal.txt"}, {"X_TABLE", "\"X1\""}, {"Z_TABLE", z}};
}

// Follows two tables from the file to the lookup call. The array names join the file name, with
// its dot turned into an underscore, the table name and a suffix: cal.txt and X1 give
// cal_txtX1_CXtab, and Z1 ends in _CZtab.
TEST_F(CurveTablesGen, CalCurve2TablesAndLookup) {
    write_tables(k_tables);
    const std::string code = generate(block("CAL_CURVE2", "K", cal2("\"Z1\"")));
    EXPECT_EQ(code, "s_CAL_CURVE2 = Acurves_2(s_X,3,&s_LAST_X,(float *)&cal_txtX1_CXtab,(float *)&cal_txtZ1_CZtab);\n");
    EXPECT_EQ(hdr_.text(), "extern float cal_txtX1_CXtab[];\nextern float cal_txtZ1_CZtab[];\n");
    EXPECT_EQ(rt_v_.text(), "float cal_txtX1_CXtab[] =\n   {\n   " + rc(0) + ",\n   " + rc(10) + ",\n   " + rc(20) +
                                ",\n   };\nfloat cal_txtZ1_CZtab[] =\n   {\n   " + rc(1) + ",\n   " + rc(2) + ",\n   " +
                                rc(3) + ",\n   };\n");
    EXPECT_EQ(acur_.text(), "   {(REAL *)&cal_txtX1_CXtab, (REAL *)&cal_txtX1_CXtab, &s_HMI_VAL, 3},\n"
                            "   {(REAL *)&cal_txtZ1_CZtab, (REAL *)&cal_txtZ1_CZtab, &s_HMI_VAL, 3},\n");
    // One count for X1 and one for Z1, matching the two rows written to the f_ACur stream.
    EXPECT_EQ(adaptive_curve_count, 2);
}

// Curves may share an X table but not a Z table. The second block finds X1 already emitted and
// adds just Z2, so the count goes from 2 to 3 instead of 4. The third block names Z1 again and
// must end the run.
TEST_F(CurveTablesGen, SharedXTableIsEmittedOnceAndAZTableOnlyOnce) {
    write_tables(k_tables);
    generate(block("CAL_CURVE2", "K", cal2("\"Z1\"")));
    const std::string code = generate(block("CAL_CURVE2", "L", cal2("\"Z2\"")));
    EXPECT_EQ(count(hdr_.text(), "cal_txtX1_CXtab"), 1);
    EXPECT_TRUE(has(code, "(float *)&cal_txtX1_CXtab,(float *)&cal_txtZ2_CZtab);")) << code;
    EXPECT_EQ(adaptive_curve_count, 3);
    block_rec& again = block("CAL_CURVE2", "M", cal2("\"Z1\""));
    // The comma operator redirects the output first and then generates. Both happen in the child
    // process, so the exit with status 2 leaves this process and its tables untouched.
    EXPECT_EXIT((console_to_stderr(), generate(again)), ::testing::ExitedWithCode(2),
                "This Z_TABLE \"Z1\" is used more than once.");
}

TEST_F(CurveTablesGen, SimulationBuildFillsItsTablesAtStartUp) {
    simulate_mode = 1;
    write_tables(k_tables);
    generate(block("CAL_CURVE2", "K", cal2("\"Z1\"")));
    EXPECT_EQ(rt_v_.text(), "#pragma bss_seg(\".StateData\");\nfloat cal_txtX1_CXtab[3];\nfloat cal_txtZ1_CZtab[3];\n"
                            "#pragma bss_seg();\n");
    EXPECT_EQ(hdr_.text(), "extern float cal_txtX1_CXtab[3];\nextern float cal_txtZ1_CZtab[];\n");
    EXPECT_EQ(count(init_.text(), "   cal_txtX1_CXtab["), 3);
    EXPECT_TRUE(has(init_.text(), "   cal_txtZ1_CZtab[2] = " + rc(3) + ";\n")) << init_.text();
    // X1 is already emitted at this point and Z2 is not, so Z2 is the table that could still add a
    // declaration. An unchanged text shows that a block with B_ENABLE set to FALSE declares
    // nothing for it.
    const std::string before = rt_v_.text();
    field_values off = cal2("\"Z2\"");
    off["B_ENABLE"] = "FALSE";
    generate(block("CAL_CURVE2", "D", off));
    EXPECT_EQ(rt_v_.text(), before);
}

// Each case breaks one rule and expects exit status 2 with its message. "both missing" expects the
// X and the Z error together, so the first missing table must not end the run before the second is
// reported.
TEST_F(CurveTablesGen, ValueTableRefusals) {
    const struct {
        const char* what;
        const char* tables;
        field_values values;
        const char* type;
        const char* message;
    } cases[] = {
        {"table twice", "X1 =\n0 1 2\n]\nX1 =\n0 1 2\n]\nZ1 =\n1 2 3\n]\n", cal2("\"Z1\""), "CAL_CURVE2",
         "There are 2 X_TABLE-->\"X1\", found."},
        {"invalid value", "X1 =\n0 1\n2 x\n]\n", cal2("\"Z1\""), "CAL_CURVE2",
         "X_TABLE-->\"X1\", line 2 has an invalid value.\n        At line 3 of File \"cal.txt\""},
        {"missing bracket", "X1 =\n0 1 2\n", cal2("\"Z1\""), "CAL_CURVE2", "X_TABLE-->\"X1\", line 2 has an invalid"},
        {"both missing", "Q =\n1]\n", cal2("\"Z1\""), "CAL_CURVE2",
         "X-Data Table \"X1\" in File \"cal.txt\" was not found.\nError:  Z-Data Table \"Z1\""},
        {"unsorted X", "X1 =\n0 20 10\n]\nZ1 =\n1 2 3]\n", cal2("\"Z1\""), "CAL_CURVE2",
         "X_TABLE values must be in ascending order.\n        Value #1\\(20.000000\\) must be greater than value "
         "#2\\(10.000000\\)"},
        {"count", "X1 =\n0 10\n]\nZ1 =\n1 2]\n", cal2("\"Z1\""), "CAL_CURVE2",
         "Number of X points\\[2\\] must equal NUM_PTS\\[3\\]."},
        {"out of range", "X1 =\n0 10 20\n]\nZ1 =\nMAX2\n1 2 3]\n", cal2("\"Z1\""), "CAL_CURVE2",
         "Value #3\\(3.000000\\) must be within the range"},
        {"two Y values", "X1 =\n0 1\n]\nY1 =\n0 1\n]\nZ1 =\n1 2 3 4]\n",
         {{"X_IN", "s_X"}, {"Y_IN", "s_Y"}, {"NUM_X_PTS", "2"}, {"NUM_Y_PTS", "2"}, {"FILE", "cal.txt"},
          {"X_TABLE", "\"X1\""}, {"Y_TABLE", "\"Y1\""}, {"Z_TABLE", "\"Z1\""}},
         "CAL_CURVE3", "There must be at least 3 \"Y\" values in a CAL_CURVE3"},
        {"file name not a name", "X1 =\n0 1 2\n]\nZ1 =\n1 2 3]\n",
         {{"X_IN", "s_X"}, {"NUM_PTS", "3"}, {"FILE", "cal-x.txt"}, {"X_TABLE", "\"X1\""}, {"Z_TABLE", "\"Z1\""}},
         "CAL_CURVE2", "Couldn't open file \"cal-x.txt\" for reading."},
        {"first character", "", {{"X_IN", "s_X"}, {"NUM_PTS", "3"}, {"FILE", "1cal.txt"}, {"X_TABLE", "\"X1\""},
                                 {"Z_TABLE", "\"Z1\""}},
         "CAL_CURVE2", "The FILE input --\"1cal.txt\"-- is invalid, it must start with a letter."},
    };
    // The loop writes cal.txt for each case. The cases naming cal-x.txt and 1cal.txt refer to
    // files that do not exist: the first is refused on opening, the second with the message about
    // its first letter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_curve_tables();
        write_tables(c.tables);
        // Built before the EXPECT_EXIT statement, so the child has only the generator left to run
        // and the expected exit has to come from there.
        block_rec& b = block(c.type, "K", c.values);
        EXPECT_EXIT((console_to_stderr(), generate(b)), ::testing::ExitedWithCode(2), c.message);
    }
}

// Here the file does exist, unlike cal-x.txt in the refusals above, so opening succeeds and the
// hyphen in the name is what gets refused.
TEST_F(CurveTablesGen, IdentifierOfOtherCharactersIsRefused) {
    std::ofstream(dir_ + "/c-1.txt") << "X1 =\n0 1 2\n]\nZ1 =\n1 2 3]\n";
    block_rec& b = block("CAL_CURVE2", "K",
                         {{"X_IN", "s_X"}, {"NUM_PTS", "3"}, {"FILE", "c-1.txt"}, {"X_TABLE", "\"X1\""}, {"Z_TABLE", "\"Z1\""}});
    EXPECT_EXIT((console_to_stderr(), generate(b)), ::testing::ExitedWithCode(2), "must form a name of at most 70");
    // TearDown deletes cal.txt alone, and its rmdir would fail with this file still in the
    // directory.
    std::remove((dir_ + "/c-1.txt").c_str());
}

// A valid A_CURVE2 whose SET_Z is FALSE, meaning no set command. Entries in `more` replace a
// default of the same name or add a new field.
field_values adaptive2(const field_values& more = {}) {
    field_values v = {{"X_IN", "s_X"}, {"NUM_PTS", "3"}, {"FILE", "cal.txt"}, {"X_TABLE", "\"X1\""},
                      {"SET_Z", "FALSE"}, {"SEL_X", "1.0"}, {"NEW_Z", "1.0"}, {"HI_LIM", "1.0"},
                      {"LO_LIM", "0.0"}, {"SLEW_RATE", "1.0"}};
    for (const auto& m : more) v[m.first] = m.second;
    return v;
}

// An adaptive curve takes X from the file but keeps Z in an array of its own. With no command and
// no persistence that array is zeroed by a start-up loop, nothing goes to the tmp_ee stream, and
// just the X table gets a row. Comparing the code in full shows that no command text is written.
TEST_F(CurveTablesGen, AdaptiveCurveWithoutCommandsZeroesItsPointsAtStartUp) {
    write_tables(k_tables);
    const std::string code = generate(block("A_CURVE2", "A", adaptive2()));
    EXPECT_EQ(code, "s_A_CURVE2 = Acurves_2(s_X,3,&s_LAST_X,(float *)&cal_txtX1_CXtab,(float *)&A_9_RZtab);\n");
    EXPECT_EQ(init_.text(), "   for(ti1=0; ti1<3; ti1++)\n   {\n      A_9_RZtab[ti1] = RC_0_0;\n   }\n");
    EXPECT_TRUE(has(rt_v_.text(), "REAL A_9_RZtab[3];\n")) << rt_v_.text();
    EXPECT_EQ(ee_.text(), "");
    EXPECT_EQ(acur_.text(), "   {(REAL *)&cal_txtX1_CXtab, (REAL *)&cal_txtX1_CXtab, &s_HMI_VAL, 3},\n");
}

// PERSISTANT adds a second array, A_9_CZtab, placed in the eeSection section, and the zeroing loop
// leaves the start-up text. The curve's row now pairs the working array with the persistent one,
// so the count is 2: X1 and this pair.
TEST_F(CurveTablesGen, PersistentAdaptiveCurveWithCommands) {
    write_tables(k_tables);
    const std::string code = generate(block(
        "A_CURVE2", "A", adaptive2({{"PERSISTANT", "true"}, {"SET_Z", "@w_SET"}, {"LD_DFLT", "@w_LD"}})));
    EXPECT_EQ(init_.text(), "");
    EXPECT_EQ(ee_.text(), "REAL A_9_CZtab[3]  __attribute__ ((section (\"eeSection\"))) = {0};\n");
    EXPECT_TRUE(has(hdr_.text(), "extern REAL A_9_RZtab[];\nextern REAL A_9_CZtab[];\n")) << hdr_.text();
    EXPECT_TRUE(has(acur_.text(), "   {(REAL *)&A_9_RZtab, (REAL *)&A_9_CZtab, &s_HMI_VAL, 3},\n")) << acur_.text();
    EXPECT_EQ(adaptive_curve_count, 2);
    // s_USE_DFLT_T remembers that the defaults were loaded. While w_LD stays TRUE the loop runs
    // once, and w_LD must go FALSE before another load can happen. Without the flag the points
    // would be zeroed on each pass with w_LD held, wiping out later set commands.
    EXPECT_TRUE(has(code, "if (w_LD == TRUE)\n   {\n   if (s_USE_DFLT_T == FALSE)\n      {\n         s_USE_DFLT_T = TRUE;\n"
                          "         for(ti1=0; ti1<3; ti1++)\n         {\n            A_9_RZtab[ti1] = RC_0_0;\n"
                          "         }\n      }\n   }\nelse\n   {\n   s_USE_DFLT_T = FALSE;\n   }\n"))
        << code;
    EXPECT_TRUE(has(code, "      SetNewCur2AdaptPoint((float *)&cal_txtX1_CXtab,(float *)&A_9_RZtab,3,1.0,1.0," +
                              rc(100) + ",1.0,1.0,1.0,0.0,&s_FAULT);\n"))
        << code;
}

// The two-input calls receive each count plus one, so 5 and 4 points are passed as 6 and 5, to the
// lookup and to the set call alike. The array itself keeps the plain product, 5 * 4 = 20. The
// one-input curve above passes its 3 unchanged.
TEST_F(CurveTablesGen, AdaptiveCurve3PassesCountsPlusOne) {
    write_tables("X1 =\n0 1 2 3 4\n]\nY1 =\n0 1 2 3\n]\n");
    const std::string code = generate(block(
        "A_CURVE3", "B",
        {{"X_IN", "s_X"}, {"Y_IN", "s_Y"}, {"NUM_X_PTS", "5"}, {"NUM_Y_PTS", "4"}, {"FILE", "cal.txt"},
         {"X_TABLE", "\"X1\""}, {"Y_TABLE", "\"Y1\""}, {"SET_Z", "@w_SET"}, {"SEL_X", "1.0"}, {"SEL_Y", "1.0"},
         {"NEW_Z", "1.0"}, {"HI_LIM", "1.0"}, {"LO_LIM", "0.0"}, {"SLEW_RATE", "1.0"}}));
    EXPECT_TRUE(has(code, "s_A_CURVE3 = Acurves_3(s_X, s_Y, 6, 5, &s_LAST_X, &s_LAST_Y, (float *)&cal_txtX1_CXtab, "
                          "(float *)&cal_txtY1_CYtab, (float *)&B_9_RZtab);\n"))
        << code;
    EXPECT_TRUE(has(code, "SetA3AdaptPoint((float *)&cal_txtX1_CXtab,(float *)&cal_txtY1_CYtab,(float *)&B_9_RZtab,6,5,"))
        << code;
    EXPECT_TRUE(has(rt_v_.text(), "REAL B_9_RZtab[20];\n"));
    EXPECT_TRUE(has(hdr_.text(), "extern void SetA3AdaptPoint(float*,float*,float*,int,int,float,float,float,float,"
                                 "float,float,float,float,QXBOOLEAN *);\n"));
}

// ---- SPLINE_3 -----------------------------------------------------------------------------

class SplineGen : public gen_fixture {
protected:
    SplineGen() : gen_fixture({s_code | s_hdr | s_init | s_ram | s_serv}) {}
    // Builds SP with points numbered from 1. A value starting with "@" shows up in the generated
    // text without that sign, so "@x1" becomes x1. The names in `tunable` are full field names,
    // such as "Q".
    block_rec& spline(int points, const std::set<std::string>& tunable = {}) {
        b_.name = "SP";
        b_.cname = "SP_3";
        std::vector<field_instances> groups(1);
        for (int k = 1; k <= points; ++k) groups[0].push_back({{"X_", "@x" + std::to_string(k)}, {"Y_", "@y" + std::to_string(k)}});
        add_marked_fields(b_, "SPLINE_3", {{"X_IN", "s_X"}, {"Q", "@q"}}, groups, producer_, true);
        // Run on the block's fields and on their direct instances, because the point fields sit
        // one level below the block.
        auto mark = [&](field_rec& f) {
            if (tunable.count(f.name) != 0) f.flags |= k_field_tunable;
        };
        for (field_rec& f : b_.fields) {
            mark(f);
            for (field_rec& m : f.instances) mark(m);
        }
        return b_;
    }
    // Directs the block text into a capture of its own, so the returned string holds the output of
    // this call alone. The start-up, RAM and hook texts go to the fixture's streams and add up
    // across calls.
    std::string run(block_rec& b) {
        captured code;
        output_streams.current_block = code.file();
        EXPECT_TRUE(generate_block("SPLINE_3", b, code_pass::groups));
        return code.text();
    }
    block_rec b_;
    field_rec producer_;
};

// Pins the order as well as the text. The end points 1 and 3 come first, then the inner point 2,
// and these calls take the s_M values. The tune_spline_g calls, one for each pair of neighbours,
// are handed those s_M values again and so must follow. The last call links the coefficients of
// points 2 and 3.
TEST_F(SplineGen, StartUpCallsInTheirOrderAndTheArrays) {
    // The counter is global, so it is cleared to leave out calls counted by earlier tests.
    init_call_count = 0;
    const std::string code = run(spline(3));
    EXPECT_EQ(init_call_count, 4);  // 2 N - 2
    EXPECT_EQ(ram_.text(), "REAL SP_3_x_array[3];\nREAL SP_3_y_array[3];\nREAL SP_3_a_array[3];\nREAL SP_3_b_array[3];\n"
                           "REAL SP_3_c_array[3];\n");
    const std::string init = init_.text();
    // Cuts the text at the first array assignment so the tuning calls can be compared exactly. The
    // array copies must come after them, because they read the coefficients the calls work on.
    EXPECT_EQ(init.substr(0, init.find("   SP_3_x_array[0]")),
              "   tune_spline_fm(&x1,\n                  &y1,\n                  &s_M_1,\n                  &x2,\n"
              "                  &y2,\n                  &x3,\n                  &y3,\n                  &q,0);\n"
              "\n   tune_spline_lm(&x3,\n                  &y3,\n                  &s_M_3,\n                  &x2,\n"
              "                  &y2,\n                  &x1,\n                  &y1,\n                  &q,0);\n"
              "\n   tune_spline_im(&x2,\n                  &y2,\n                  &s_M_2,\n                  &x1,\n"
              "                  &y1,\n                  &x3,\n                  &y3,\n                  &q,0);\n"
              "\n   tune_spline_g(&x1,\n                 &y1,\n                 &s_M_1,\n                 &s_A_1,\n"
              "                 &s_B_1,\n                 &s_C_1,\n                 &x2,\n                 &y2,\n"
              "                 &s_M_2,0);\n"
              "\n   tune_spline_g(&x2,\n                 &y2,\n                 &s_M_2,\n                 &s_A_2,\n"
              "                 &s_B_2,\n                 &s_C_2,\n                 &x3,\n                 &y3,\n"
              "                 &s_M_3,0);\n"
              "\n   tune_spline_gl(&s_A_2,\n                  &s_B_2,\n                  &s_C_2,\n                  &s_A_3,\n"
              "                  &s_B_3,\n                  &s_C_3,0);\n");
    // Points count from 1 and array elements from 0, so point 3 lands in element 2.
    EXPECT_TRUE(has(init, "   SP_3_x_array[2] = x3;\n   SP_3_y_array[2] = y3;\n   SP_3_a_array[2] = s_A_3;\n"
                          "   SP_3_b_array[2] = s_B_3;\n   SP_3_c_array[2] = s_C_3;\n   s_X_INDX = 1;\n   s_TUNE = FALSE;\n"))
        << init;
    // At or beyond the last X the output is held at the last Y value instead of continuing the
    // curve.
    EXPECT_TRUE(has(code, "else if (REAL_GEQ(s_X, SP_3_x_array[2]))\n   s_SPLINE_3 = SP_3_y_array[2];\n")) << code;
    EXPECT_TRUE(has(code, "        REAL_MUL(" + rc(2) + ",SP_3_b_array[s_INDX]),\n")) << code;
    // No field is marked tunable here, so the hook stays empty.
    EXPECT_EQ(serv_.text(), "");
}

// Marking Q alone is enough to get address tests for the points too. A match sets s_TUNE, and the
// block under it repeats the start-up calls with deeper indentation, refreshes the arrays and
// clears the flag, so the work is done once per change.
TEST_F(SplineGen, TunableQWritesTheWholeHook) {
    run(spline(3, {"Q"}));
    const std::string serv = serv_.text();
    EXPECT_TRUE(has(serv, "   if(tune_addr == (ADDRESS) & x1) s_TUNE = TRUE;\n   if(tune_addr == (ADDRESS) & y1) s_TUNE = TRUE;\n"))
        << serv;
    EXPECT_TRUE(has(serv, "   if(tune_addr == (ADDRESS) & q) s_TUNE = TRUE;\n   if(s_TUNE)\n     {\n"
                          "     tune_spline_fm(&x1,\n                    &y1,\n"))
        << serv;
    EXPECT_TRUE(has(serv, "     tune_spline_g(&x1,\n                   &y1,\n")) << serv;
    EXPECT_TRUE(has(serv, "     SP_3_c_array[2] = s_C_3;\n     s_TUNE = FALSE;\n     }\n")) << serv;
}

TEST_F(SplineGen, FewerThanThreePointsAreRefused) {
    block_rec& b = spline(2);
    EXPECT_EXIT((console_to_stderr(), run(b)), ::testing::ExitedWithCode(2), "needs at least 3 points");
}

TEST_F(SplineGen, PointWithoutStorageIsRefused) {
    block_rec& b = spline(3);
    // The point fields lie flat in the group, six entries to a point, so point 2 begins at index 6
    // and its Y_ is entry 7. The assert on the name catches a changed layout before the wrong
    // field is altered.
    field_rec& y2 = b.fields[10].instances[6 + 1];
    ASSERT_EQ(y2.name, "Y_2");
    // Without a producer the field has no variable whose address a tuning call could take.
    y2.producer = nullptr;
    EXPECT_EXIT((console_to_stderr(), run(b)), ::testing::ExitedWithCode(2), "Y_2.*must be tunable");
}

// ---- CURVE_2D_S -----------------------------------------------------------------------

class MultiSlopeGen : public gen_fixture {
protected:
    MultiSlopeGen() : gen_fixture({s_code | s_init | s_serv}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        char tmpl[] = "/tmp/multi_slope_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    // Some tests write no table file. The failed remove is ignored then, and the empty directory
    // still goes.
    void TearDown() override {
        std::remove(path().c_str());
        rmdir(dir_.c_str());
        gen_fixture::TearDown();
    }
    std::string path() const { return dir_ + "/bias.txt"; }
    // The block with `curves` curves of the given point counts; point j of curve k
    // reads X_k_j, Y_k_j, M_k_j, B_k_j, tunable where `tunable` names it.
    block_rec& block(const field_values& values, const std::vector<int>& curves = {2, 2},
                     const std::set<std::string>& tunable = {}) {
        b_.name = "MS";
        b_.cname = "MS_4";
        add_template_fields(
            b_, "CURVE_2D_S",
            [&](field_rec& f, const template_field* tf, int, int instance) {
                // A value given by the test wins, then "s_" plus the name for an output, then the
                // template's default. BIAS_ is overwritten afterwards with its instance number,
                // which counts from 1, giving bias1 and bias2.
                const auto it = values.find(f.name);
                f.value = it != values.end() ? it->second : is_output(tf) ? "s_" + f.name : default_of(tf);
                if (tf->name == std::string("BIAS_")) f.value = "bias" + std::to_string(instance);
            },
            [&](const template_field*, size_t) { return static_cast<int>(curves.size()); });
        // The curve group is the template's last field. Its instances hold two entries per curve,
        // the bias and then the point list, so the points of curve k are at 2k + 1.
        field_rec& group = b_.fields.back();
        for (size_t k = 0; k < curves.size(); ++k) {
            field_rec& points = group.instances[2 * k + 1];
            for (int j = 0; j < curves[k]; ++j)
                for (int m = 0; m < field_list_element_count(points.tfield->first_member); ++m) {
                    const template_field* mf = field_list_element(points.tfield->first_member, m);
                    field_rec& f = points.instances.emplace_back();
                    f.tfield = mf;
                    f.owner = &b_;
                    // The name counts points from 1, while the value counts curves and points from
                    // 0. The third point of the second curve is therefore named X_3 and has the
                    // value X_1_2. `tunable` is matched against the value, unlike in the spline
                    // fixture, because the names repeat from curve to curve.
                    f.name = std::string(mf->name) + std::to_string(j + 1);
                    f.value = std::string(mf->name) + std::to_string(k) + "_" + std::to_string(j);
                    if (tunable.count(f.value) != 0) f.flags |= k_field_tunable;
                }
        }
        return b_;
    }
    std::string run(block_rec& b) {
        captured code;
        output_streams.current_block = code.file();
        EXPECT_TRUE(generate_block("CURVE_2D_S", b, code_pass::groups));
        return code.text();
    }
    // FILE is a full quoted path here, since this fixture leaves the working directory alone.
    field_values from_file() const {
        return {{"X_IN", "s_X"}, {"BIAS_IN", "s_B"}, {"FILE", "\"" + path() + "\""}, {"D_TABLE", "\"MS\""}};
    }
    block_rec b_;
    std::string dir_;
};

// The table mixes accepted spellings: "B0 = 0" and "b = 10", a tab between values, and the bracket
// after the last point. tr1 is the curve at bias 10, tr2 the one at bias 0, and the output lies
// between them by bias. For s_X = 5 and s_B = 5, tr1 is 10 + 10 * 5 = 60, tr2 is 50 and the result
// 55.
TEST_F(MultiSlopeGen, TwoFileCurvesWriteOneRangeAndTheirSegmentLines) {
    std::ofstream(path()) << "MS = [\nR1.2\n  B0 = 0\n0 0\n10 100\nb = 10\n0\t10\n10 110 ]\n";
    const std::string code = run(block(from_file()));
    auto seg = [](const char* var, double c, double s) {
        return std::string("      ") + var + " = REAL_ADD(" + rc(c) + ",\n            REAL_MUL(" + rc(s) + ",s_X));\n";
    };
    // Two points make one segment, so both branches carry the same line. Past the last X that
    // segment is simply extended.
    const std::string upper = "   if (REAL_LES(s_X," + rc(10) + ")){\n" + seg("tr1", 10, 10) + "      }\n   else {\n" +
                              seg("tr1", 10, 10) + "      }\n";
    const std::string lower = "   if (REAL_LES(s_X," + rc(10) + ")){\n" + seg("tr2", 0, 10) + "      }\n   else {\n" +
                              seg("tr2", 0, 10) + "      }\n";
    EXPECT_EQ(code, "// Only one Bias range\n" + upper + lower +
                        "   s_CURVE_2D_S = REAL_ADD(tr2,\n        REAL_MUL(\n        REAL_SUB(tr1,tr2),\n"
                        "        REAL_DIV(\n        REAL_SUB(s_B," + rc(0) + ")," + rc(10) + ")));\n");
    EXPECT_EQ(init_.text(), "   strncpy((char *)&s_REV_OUT, \"R1.2\", sizeof(STRNG));\n");
}

// Biases 0, 1 and 3 form two ranges, split at 1, and the middle curve serves in both. In the last
// range the weight is (s_B - 1) / 2, so a bias of 2 falls halfway. The middle curve's third point
// brings the extra test against 2.
TEST_F(MultiSlopeGen, ThreeFileCurvesChooseTheirRangeByBias) {
    std::ofstream(path()) << "MS = [\nB=0\n0 0\n1 1\nB=1\n0 0\n1 2\n2 2\nB=3\n0 1\n1 1\n]\n";
    const std::string code = run(block(from_file()));
    EXPECT_EQ(count(code, "if (REAL_LES(s_B," + rc(1) + ")){\n"), 1) << code;
    EXPECT_EQ(count(code, "else {\n"), 4 + 1) << code;  // one per curve chain and the last range
    EXPECT_TRUE(has(code, "   else if (REAL_LES(s_X," + rc(2) + ")){\n")) << code;
    EXPECT_TRUE(has(code, "REAL_SUB(s_B," + rc(1) + ")," + rc(2) + ")));\n   }\n")) << code;
}

// Each table breaks one rule of the bias file. The point lines here take no commas, although the X
// tables of the calibration curves do.
TEST_F(MultiSlopeGen, BiasTableRefusals) {
    const struct {
        const char* what;
        const char* table;
        const char* message;
    } cases[] = {
        {"bias without =", "MS = [\nB 0\n0 0\n1 1\nB=1\n0 0\n1 1\n]\n", "Bias Missing."},
        {"letter in the bias", "MS = [\nB=0x\n0 0\n1 1\nB=1\n0 0\n1 1\n]\n", "Invalid character in Bias."},
        {"comma in a point", "MS = [\nB=0\n0, 0\n1 1\nB=1\n0 0\n1 1\n]\n", "Invalid character in X_Input."},
        {"blank line after a bias", "MS = [\nB=0\n   \n1 1\nB=1\n0 0\n1 1\n]\n", "Invalid Inputs."},
        {"one bias", "MS = [\nB=0\n0 0\n1 1\n]\n", "Must have at least 2 bias inputs."},
        {"falling bias", "MS = [\nB=1\n0 0\n1 1\nB=0\n0 0\n1 1\n]\n", "Bias values must rise"},
        {"one point", "MS = [\nB=0\n0 0\nB=1\n0 0\n1 1\n]\n", "at least 2 points"},
        {"revision too long", "MS = [\nR123456789AB\nB=0\n]\n", "Revison String to long."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path()) << c.table;
        block_rec& b = block(from_file());
        EXPECT_EXIT((console_to_stderr(), run(b)), ::testing::ExitedWithCode(2), c.message);
        // block() builds into this one member, so it has to be emptied before the next case adds
        // its fields.
        b_ = block_rec{};
    }
}

// The curves come from block inputs, so slopes and offsets are variables that tuning calls fill
// in. There is one call per point: a first and a last for each curve, and one for each inner
// point, hence 2 + 4 = 6.
TEST_F(MultiSlopeGen, InputCurvesTuneTheirSegmentsAtStartUpAndInTheHook) {
    init_call_count = 0;
    const std::string code = run(block({{"X_IN", "s_X"}, {"BIAS_IN", "s_B"}}, {2, 4}, {"Y_1_2"}));
    EXPECT_EQ(init_call_count, 6);  // 2 + 4 calls
    // Two curves: bare braces, the upper curve of four points in tr1 with its tests.
    EXPECT_TRUE(has(code, "{\n   if (REAL_LES(s_X,X_1_1))\n   {\n      tr1 = REAL_ADD(B_1_0,\n            REAL_MUL(M_1_0,s_X));\n"
                          "   }\n   else if (REAL_LES(s_X,X_1_2))\n   {\n"))
        << code;
    // Four points give three segments, numbered 0 to 2, and two tests. Values at or above X_1_2
    // take segment 2, including those past the last point.
    EXPECT_TRUE(has(code, "   else\n   {\n      tr1 = REAL_ADD(B_1_2,\n")) << code;
    // A curve of two points gets its single segment without any test, unlike the file form, which
    // writes both branches.
    EXPECT_TRUE(has(code, "      tr2 = REAL_ADD(B_0_0,\n            REAL_MUL(M_0_0,s_X));\n\n   s_CURVE_2D_S")) << code;
    EXPECT_TRUE(has(code, "        REAL_SUB(s_B,bias1),\n        REAL_SUB(bias2,bias1))));\n}\n")) << code;
    const std::string init = init_.text();
    EXPECT_EQ(count(init, "   tune_crv_fxy(&"), 2);
    EXPECT_EQ(count(init, "   tune_crv_mxy(&"), 2);
    EXPECT_EQ(count(init, "   tune_crv_lxy(&"), 2);
    // The call for an inner point takes it with both neighbours, because moving it changes the
    // segment before it and the one after it: here B_1_1 with M_1_1, and B_1_2 with M_1_2.
    EXPECT_TRUE(has(init, "   tune_crv_mxy(&X_1_1,\n                &Y_1_1,\n                &B_1_1,\n                &M_1_1,\n"
                          "                &X_1_2,\n                &Y_1_2,\n                &B_1_2,\n                &M_1_2,\n"
                          "                &X_1_3,\n                &Y_1_3,0);\n"))
        << init;
    // Marking Y_1_2 alone produces a test on both coordinates of that point, and the hook repeats
    // just the call for it. The other points have no tunable field and get no test.
    EXPECT_EQ(serv_.text(), "   if ((tune_addr == (ADDRESS)&X_1_2) ||\n       (tune_addr == (ADDRESS)&Y_1_2))\n"
                            "      tune_crv_mxy(&X_1_1,\n                   &Y_1_1,\n                   &B_1_1,\n"
                            "                   &M_1_1,\n                   &X_1_2,\n                   &Y_1_2,\n"
                            "                   &B_1_2,\n                   &M_1_2,\n                   &X_1_3,\n"
                            "                   &Y_1_3,0);\n");
}
}  // namespace
