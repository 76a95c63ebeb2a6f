// The sample-and-tune generators on blocks made from the built-in templates: the
// exact block code of the four types, the limits decided at generation time, the
// start-up copies, the dispatcher and the refusals.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

#include "blocks/blk_control.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "generators.h"

namespace {
class BlkSampTune : public gen_fixture {
protected:
    BlkSampTune() : gen_fixture({.streams = s_code | s_init, .rate_groups = false}) {}
    // Some tests call TearDown and SetUp themselves to start over with an empty tree, so both must
    // stay repeatable within one test.
    void SetUp() override {
        reset_block_tree();
        gen_fixture::SetUp();
    }
    void TearDown() override {
        gen_fixture::TearDown();
        reset_block_tree();
    }

    // A block "ST" of `type` in the group "20" with its tune block "ST.TUNE" of
    // `tune_type` holding `lo` and `hi`: fields as add_s_w_fields makes them, TUNE
    // read from its storage "t_TUNE" unless connected or given.
    block_rec& make(const char* type, const char* tune_type, const std::string& lo, const std::string& hi,
                    const field_values& values, const field_names& connected = {}) {
        block_rec* b = insert_block("ST");
        b->cname = "ST";
        add_s_w_fields(*b, type, "20", values, connected, wire);
        // The field may be absent: the dispatcher test also builds a SAMP_HOLD block through this
        // function.
        if (field_rec* tune = find_field_in_array(b->fields, "TUNE"); tune != nullptr) {
            // The reference name is what ties the block to its tune block; the refusal for a
            // missing one quotes it.
            tune->refname = "ST.TUNE";
            tune->producer = &wire;
            // A text from the caller stays, as the start-up copy test needs for mr_r[4]. The
            // producer is set in either case.
            if (connected.count("TUNE") == 0 && values.count("TUNE") == 0) tune->value = "t_TUNE";
        }
        // A null tune type leaves the reference pointing at a block that does not exist, which is
        // the case two of the refusals need.
        if (tune_type != nullptr) {
            block_rec* tb = insert_block("ST.TUNE");
            tb->tmpl = find_template(g_template_library.first, tune_type);
            // The two fields get no names, so their position is all that tells them apart: the low
            // limit has to come first and the high limit second.
            for (const std::string& text : {lo, hi}) {
                field_rec f;
                f.owner = tb;
                f.value = text;
                tb->fields.push_back(f);
            }
        }
        return *b;
    }

    // Shared producer of TUNE and the connected inputs. Nothing is stored in it, so only its
    // address matters to the tests.
    field_rec wire;
};

TEST_F(BlkSampTune, RealSampleClampAndOutputs) {
    // The tune block limits and the block's own limits differ so that a mix-up shows in the text.
    // A sample of 60 is first cut to 50 by the tune block; the block then lowers the stored value
    // to 40 and sets s_LIMITED, provided AllRgExecutedwMMM is TRUE.
    const std::string lo = rc_name(-5.0), hi = rc_name(50.0);
    const std::string block_lo = rc_name(0.0), block_hi = rc_name(40.0);
    gen_samp_tune(make("SAMP_TUNE", "A_TUNE", lo, hi, {{"LO_LIM", block_lo}, {"HI_LIM", block_hi}},
                       {"B_ENABLE", "IN", "SAMPLE", "ENBL_ENTER"}));
    // s_EDGE makes the input count once per rise of SAMPLE: it is set on the first pass with
    // SAMPLE TRUE and cleared when SAMPLE falls. tb2 and tb3 record which limit acted, and
    // s_LIMITED is cleared only if neither did.
    EXPECT_EQ(code_.text(),
              "if (w_B_ENABLE == TRUE)  {\n"
              "if (w_SAMPLE == TRUE)\n   {\n   if (s_EDGE == FALSE)\n      {\n      s_EDGE = TRUE;\n"
              "      tr1 = w_IN;\n      if (REAL_GTR(tr1," + hi + "))\n         tr1 = " + hi + ";\n"
              "      else if (REAL_LES(tr1," + lo + "))\n         tr1 = " + lo + ";\n      t_TUNE = tr1;\n"
              "      }\n   }\nelse\n   s_EDGE = FALSE;\n"
              "tb1 = FALSE;\n"
              "tb2 = tb3 = FALSE;\n"
              "if ((REAL_GEQ(t_TUNE," + block_hi + ")) && (AllRgExecutedwMMM == TRUE))\n   {\n"
              "   t_TUNE = " + block_hi + ";\n   s_LIMITED = tb2 = TRUE;\n   }\n"
              "if ((REAL_LEQ(t_TUNE," + block_lo + ")) && (AllRgExecutedwMMM == TRUE))\n   {\n"
              "   t_TUNE = " + block_lo + ";\n   s_LIMITED = tb3 = TRUE;\n   }\n"
              "if ((tb2 == FALSE) && (tb3 == FALSE))\n   s_LIMITED = FALSE;\n"
              "s_SAMP_TUNE = t_TUNE;\ns_EN_ENT_OUT = w_ENBL_ENTER;\ns_LO_LIM_OUT = " + block_lo + ";\n"
              "if (tb1 == FALSE)\n  s_HI_LIM_OUT = " + block_hi + ";\nelse\n  s_HI_LIM_OUT = " + block_lo + ";\n"
              "}\n");
}

TEST_F(BlkSampTune, InvertedLimitsAreTestedWhenConnectedAndDecidedOtherwise) {
    struct row {
        const char* what;
        const char* type;
        const char* tune_type;
        std::map<std::string, std::string> values;
        std::set<std::string> connected;
        std::string tb1;  // the tb1 lines, between the sample step and "tb2 = tb3"
    };
    // tb1 tells that the low limit lies above the high one. Two constants are compared during
    // generation and leave a single assignment; one connected limit is enough to need the test in
    // the generated code. Equal limits are not inverted. The hexadecimal rows need a comparison by
    // value: 0x20 is 32 and so above 31, while -2147483648 must count as the smallest number.
    const row rows[] = {
        {"real, low above high", "SAMP_TUNE", "A_TUNE", {{"LO_LIM", rc_name(9.0)}, {"HI_LIM", rc_name(3.0)}}, {},
         "tb1 = TRUE;\n"},
        {"real, equal", "SAMP_TUNE", "A_TUNE", {{"LO_LIM", rc_name(3.0)}, {"HI_LIM", rc_name(3.0)}}, {},
         "tb1 = FALSE;\n"},
        {"real, high connected", "SAMP_TUNE", "A_TUNE", {{"LO_LIM", rc_name(9.0)}}, {"HI_LIM"},
         "if (REAL_GTR(" + rc_name(9.0) + ",w_HI_LIM))\n   tb1 = TRUE;\nelse\n   tb1 = FALSE;\n"},
        {"integer, low above high", "SAMP_ITUNE", "I_TUNE", {{"LO_LIM", "10"}, {"HI_LIM", "5"}}, {}, "tb1 = TRUE;\n"},
        {"integer, hexadecimal high", "SAMP_ITUNE", "I_TUNE", {{"LO_LIM", "-2147483648"}, {"HI_LIM", "0x7FFFFFFF"}},
         {}, "tb1 = FALSE;\n"},
        {"integer, hexadecimal low above", "SAMP_ITUNE", "I_TUNE", {{"LO_LIM", "0x20"}, {"HI_LIM", "31"}}, {},
         "tb1 = TRUE;\n"},
        {"integer, low connected", "SAMP_ITUNE", "I_TUNE", {{"HI_LIM", "5"}}, {"LO_LIM"},
         "if (w_LO_LIM > 5)\n   tb1 = TRUE;\nelse\n   tb1 = FALSE;\n"},
    };
    for (const row& r : rows) {
        reset_block_tree();
        captured c;
        output_streams.current_block = c.file();
        // SAMPLE and B_ENABLE are not connected in these rows, so neither a sampling step nor an
        // enclosing if comes before the tb1 lines.
        block_rec& b = fill_required(make(r.type, r.tune_type, "0", "1", r.values, r.connected));
        generate_block(r.type, b, code_pass::groups);
        const std::string t = c.text();
        // The text before this marker is compared whole, so any extra line in front of tb1 fails
        // the row as well.
        const size_t end = t.find("tb2 = tb3 = FALSE;\n");
        ASSERT_NE(end, std::string::npos) << r.what << "\n" << t;
        EXPECT_EQ(t.substr(0, end), r.tb1) << r.what;
        // With tb1 set the high-limit output is the low limit.
        const std::string lo_out = t.substr(t.find("s_LO_LIM_OUT = ") + 15);
        // The 15 skipped above is the length of "s_LO_LIM_OUT = ", so what remains up to the
        // semicolon is the low limit as generated.
        const std::string lo = lo_out.substr(0, lo_out.find(';'));
        EXPECT_NE(t.find("else\n  s_HI_LIM_OUT = " + lo + ";\n"), std::string::npos) << r.what;
    }
}

TEST_F(BlkSampTune, IntegerClampSkipsTheExtremeLimits) {
    gen_samp_itune(make("SAMP_ITUNE", "I_TUNE", "-100", "100", {{"LO_LIM", "-2147483648"}, {"HI_LIM", "0x7FFFFFFF"}},
                        {"IN", "SAMPLE", "ENBL_ENTER"}));
    // The tune block limits still clamp the sample, so 250 is stored as 100. The block's own
    // limits are the ends of the integer range, and -2147483648 is written as 0x80000000. The
    // generator leaves both comparisons in the text, but their outer conditions compare equal
    // constants and are false at run time. tb2 and tb3 then stay FALSE, and s_LIMITED is cleared.
    EXPECT_EQ(code_.text(),
              "if (w_SAMPLE == TRUE)\n   {\n   if (s_EDGE == FALSE)\n      {\n      s_EDGE = TRUE;\n"
              "      ti1 = w_IN;\n      if (ti1 > (INTEGER)100)\n         ti1 = (INTEGER)100;\n"
              "      else if (ti1 < (INTEGER)-100)\n         ti1 = (INTEGER)-100;\n      t_TUNE = ti1;\n"
              "      }\n   }\nelse\n   s_EDGE = FALSE;\n"
              "tb1 = FALSE;\n"
              "tb2 = tb3 = FALSE;\n"
              "if( 0x7FFFFFFF != 0x7FFFFFFF){\n  //only compare hi limit, if it is not max possible value\n"
              "  if ((t_TUNE >= 0x7FFFFFFF)  && (AllRgExecutedwMMM == TRUE))\n  {\n    t_TUNE = 0x7FFFFFFF;\n"
              "    s_LIMITED = tb2 = TRUE;\n  }\n}\n"
              "if( 0x80000000 != 0x80000000){\n  //only compare lo limit, if it is not min possible value\n"
              "  if ((t_TUNE <= 0x80000000)  && (AllRgExecutedwMMM == TRUE))\n  {\n    t_TUNE = 0x80000000;\n"
              "    s_LIMITED = tb3 = TRUE;\n  }\n}\n"
              "if ((tb2 == FALSE) && (tb3 == FALSE))\n   s_LIMITED = FALSE;\n"
              "s_SAMP_ITUNE = t_TUNE;\ns_EN_ENT_OUT = w_ENBL_ENTER;\ns_LO_LIM_OUT = 0x80000000;\n"
              "if (tb1 == FALSE)\n  s_HI_LIM_OUT = 0x7FFFFFFF;\nelse\n  s_HI_LIM_OUT = 0x80000000;\n");
}

TEST_F(BlkSampTune, BooleanAndStringForms) {
    gen_samp_btune(make("SAMP_BTUNE", "B_TUNE", "FALSE", "TRUE", {}, {"B_ENABLE", "IN", "SAMPLE"}));
    // A boolean has no limits to apply, so the sample goes straight into the tuned value and no tb
    // or s_LIMITED lines follow.
    EXPECT_EQ(code_.text(),
              "if (w_B_ENABLE == TRUE)  {\n"
              "if (w_SAMPLE == TRUE)\n   {\n   if (s_EDGE == FALSE)\n      {\n      s_EDGE = TRUE;\n"
              "      t_TUNE = w_IN;\n      }\n   }\nelse\n   s_EDGE = FALSE;\ns_SAMP_BTUNE = t_TUNE;\n}\n");
    // The second half builds another block named ST, so the tree has to be emptied in between.
    TearDown();
    captured c;
    SetUp();
    // Set after SetUp so that the fixture's own stream setup cannot replace it. The separate
    // capture keeps the string form apart from the boolean text already compared.
    output_streams.current_block = c.file();
    gen_samp_ctune(make("SAMP_CTUNE", "S_TUNE", "\"\"", "\"\"", {}, {"IN", "SAMPLE"}));
    // Strings are arrays in the generated code and cannot be assigned, so both the sample and the
    // output are copied with memcpy, 40 bytes each.
    EXPECT_EQ(c.text(),
              "if (w_SAMPLE == TRUE)\n   {\n   if (s_EDGE == FALSE)\n      {\n      s_EDGE = TRUE;\n"
              "      memcpy(t_TUNE, w_IN, 40);\n      }\n   }\nelse\n   s_EDGE = FALSE;\n"
              "memcpy(s_SAMP_CTUNE, t_TUNE, 40);\n");
}

TEST_F(BlkSampTune, UnconnectedSampleWritesNoSampleStep) {
    // SAMPLE is constant TRUE here, yet no step appears: the connection decides, not the value.
    // The output still follows the tuned value.
    gen_samp_btune(make("SAMP_BTUNE", "B_TUNE", "FALSE", "TRUE", {{"SAMPLE", "TRUE"}}, {"IN"}));
    EXPECT_EQ(code_.text(), "s_SAMP_BTUNE = t_TUNE;\n");
}

TEST_F(BlkSampTune, DispatcherClaimsTheFourTypesAndADisabledBlockWritesNothing) {
    const struct {
        const char* type;
        const char* tune_type;
    } rows[] = {{"SAMP_TUNE", "A_TUNE"}, {"SAMP_ITUNE", "I_TUNE"}, {"SAMP_BTUNE", "B_TUNE"}, {"SAMP_CTUNE", "S_TUNE"}};
    for (const auto& r : rows) {
        TearDown();
        SetUp();
        // The result must be true although nothing is written, since it says that the type was
        // recognised and not that code was produced.
        EXPECT_TRUE(generate_block(r.type, make(r.type, r.tune_type, "0", "1", {{"B_ENABLE", "false"}}), code_pass::groups))
            << r.type;
    }
    EXPECT_EQ(code_.text(), "");
    // A type with the same prefix must be turned down in the unrated pass, again without writing
    // anything.
    EXPECT_FALSE(generate_block("SAMP_HOLD", make("SAMP_HOLD", nullptr, "", "", {}), code_pass::unrated));
    EXPECT_EQ(code_.text(), "");
}

TEST_F(BlkSampTune, StartUpCopiesOfTheTunedValue) {
    block_rec& a = make("SAMP_TUNE", "A_TUNE", "0", "1", {{"SAMP_TUNE", "mr_r[3]"}, {"TUNE", "mr_r[4]"}});
    gen_samp_tune_copy("SAMP_TUNE", &a, nullptr);
    // The second block is also named ST, so the first has to go before it is made; its reference
    // is not used after this.
    reset_block_tree();
    block_rec& i = make("SAMP_ITUNE", "I_TUNE", "0", "1", {{"SAMP_ITUNE", "mr_i[1]"}, {"TUNE", "mr_i[2]"}});
    gen_samp_itune_copy("SAMP_ITUNE", &i, nullptr);
    // The copies belong to the start-up stream, and code_ must stay empty. The comment in each
    // generated line names the block type, not the block ST.
    EXPECT_EQ(init_.text(),
              "   mr_r[3] = mr_r[4];   /* SAMP_TUNE.SAMP_TUNE = SAMP_TUNE.TUNE */\n"
              "   mr_i[1] = mr_i[2];   /* SAMP_ITUNE.SAMP_ITUNE = SAMP_ITUNE.TUNE */\n");
    EXPECT_EQ(code_.text(), "");
}

TEST_F(BlkSampTune, Refusals) {
    const struct {
        const char* type;
        const char* tune_type;  // null: the tune block is missing
        const char* message;
    } rows[] = {
        {"SAMP_TUNE", "A_TUNE", "Error on block: ST.  Do not use VOLATILE constant TRUE out of Tolvane."},
        {"SAMP_ITUNE", "I_TUNE", "Error on block: ST.  Do not use VOLATILE constant TRUE out of Tolvane."},
        {"SAMP_BTUNE", "B_TUNE", "Error on block: ST.  Do not use VOLATILE constant TRUE out of Tolvane."},
        {"SAMP_CTUNE", "S_TUNE", "Error on block: ST.  Do not use VOLATILE constant TRUE out of Tolvane."},
        {"SAMP_TUNE", nullptr, "Error on block: ST.  The tune block ST.TUNE of its TUNE field is missing."},
        {"SAMP_CTUNE", nullptr, "Error on block: ST.  The tune block ST.TUNE of its TUNE field is missing."},
    };
    for (const auto& r : rows) {
        TearDown();
        SetUp();
        // Rows with a tune block set VOLATILE to "True", which also shows that the letter case
        // does not matter. Rows without one set it to FALSE, so that the missing tune block is the
        // only reason left to refuse.
        block_rec& b =
            fill_required(make(r.type, r.tune_type, "0", "1", {{"VOLATILE", r.tune_type ? "True" : "FALSE"}}, {"IN"}));
        // The explicit exit with 0 ends the child if the generator returns, and that code then
        // fails the check for 2. Standard output is redirected first because only stderr is
        // matched.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                generate_block(r.type, b, code_pass::groups);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), r.message)
            << r.type;
    }
}
}  // namespace
