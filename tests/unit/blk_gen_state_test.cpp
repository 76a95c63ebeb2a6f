// Generated text of the string, message, counter, accumulator and latch blocks, on
// blocks built from the library's templates.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "blocks/blk_gen.h"
#include "blocks/blk_gen_state.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "generators.h"

namespace {
using values = field_values;

// Each test builds a block with make, points the code stream at a capture and compares the
// complete generated text, blanks and line ends included. The fixture opens four streams, so a
// test can also check what goes to the header, RAM and start-up texts beside the code.
class StateGen : public gen_fixture {
protected:
    StateGen() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        // The number in LATCH1_TASK_<n> runs on from block to block in a global counter. It is set
        // back before and after each test, so the expected numbers start at 0 whatever ran
        // earlier.
        reset_latch1_task_count();
    }
    void TearDown() override {
        gen_fixture::TearDown();
        reset_latch1_task_count();
    }

    // A block B.<type> of the library template `type`, its fields as add_named_fields
    // makes them.
    block_rec& make(const char* type, const values& vals, int instances = 1, const std::set<std::string>& wired = {}) {
        // The returned reference stays valid when later calls add blocks, because growing a deque
        // at its end does not move its elements. A vector would break tests that make several
        // blocks.
        block_rec& b = blocks_.emplace_back();
        b.name = std::string("B.") + type;
        // The two names differ because a dot cannot stand in a C identifier: messages print
        // B.ACCUM, while generated symbols such as Smux_B_S_MUX_S_N are made from the underscore
        // form.
        b.cname = std::string("B_") + type;
        add_named_fields(b, type, vals, instances, wired, producer_);
        return b;
    }
    // Reads the fixture's own code stream, so it fits tests that generate one block there. Tests
    // that loop over rows redirect current_block to a fresh capture instead, since text from
    // earlier rows would otherwise pile up in front.
    std::string run(block_rec& b) {
        EXPECT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)) << b.tmpl->name;
        return code_.text();
    }

    std::deque<block_rec> blocks_;
    // One producer record serves the blocks of a test; make passes it to add_named_fields together
    // with the names of the connected fields.
    field_rec producer_;
};

TEST_F(StateGen, EveryTypeOfTheseFamiliesIsClaimed) {
    for (const char* type : {"S_NAME", "S_SW", "S_COMPARE", "S_MUX_N_1", "S_MUX_S_N", "B_TO_STR", "I_TO_STR", "COUNTER",
                             "UD_COUNTER", "ACCUM", "LATCH", "LATCH_R", "LATCH1", "LATCH_F"}) {
        // Finding the row is not enough, its generate pointer must be set too. The name is printed
        // on failure because the loop would otherwise not tell which type is missing.
        const generator_row* row = find_generator(type);
        EXPECT_TRUE(row != nullptr && row->generate != nullptr) << type;
    }
}

// String blocks: a text per case, CTRL and enable in each of their three forms.
TEST_F(StateGen, StringBlocks) {
    // One case: the field values, the names of the fields that are connected rather than constant,
    // the number of repeats, and the exact text expected.
    struct row {
        const char* type;
        values vals;
        std::set<std::string> wired;
        int instances;
        const char* text;
    };
    // A connected S_SW CTRL gives an if/else, while a constant one, in either letter case, leaves
    // just the chosen strcpy with its branch indent. S_MUX_N_1 does not fold a constant SEL: with
    // 2 it still writes ti1 = 2-1 and the whole switch, where case 1 copies IN_2. SEL counts from
    // 1 and the cases from 0, and the empty default leaves the output unchanged for other numbers.
    const row rows[] = {
        {"S_NAME", {{"S_NAME", "mr_c[1]"}, {"IN", "\"abc\""}}, {}, 1, "strcpy(mr_c[1],\"abc\");\n"},
        {"S_SW", {{"S_SW", "o"}, {"CTRL", "mr_b[2]"}, {"NC", "\"nc\""}, {"NO", "\"no\""}}, {"CTRL"}, 1,
         "if (mr_b[2] == TRUE)\n   strcpy(o,\"no\");\nelse\n   strcpy(o,\"nc\");\n"},
        {"S_SW", {{"S_SW", "o"}, {"CTRL", "true"}, {"NC", "\"nc\""}, {"NO", "\"no\""}}, {}, 1, "   strcpy(o,\"no\");\n"},
        {"S_SW", {{"S_SW", "o"}, {"CTRL", "FALSE"}, {"NC", "\"nc\""}, {"NO", "\"no\""}}, {}, 1, "   strcpy(o,\"nc\");\n"},
        {"S_COMPARE", {{"EQ", "mr_b[1]"}, {"IN_1", "a"}, {"IN_2", "\"x\""}}, {"IN_1"}, 1,
         "if (strcmp(a,\"x\") == 0)\n   mr_b[1] = TRUE;\nelse\n   mr_b[1] = FALSE;\n"},
        {"S_MUX_N_1", {{"S_MUX_N_1", "o"}, {"SEL", "s"}, {"IN_1", "\"p\""}, {"IN_2", "q"}}, {"SEL", "IN_2"}, 2,
         "ti1 = s-1;\nswitch(ti1)\n   {\n   case 0:\n      strcpy(o,\"p\");\n      break;\n   case 1:\n"
         "      strcpy(o,q);\n      break;\n   default:\n      break;\n   }\n"},
        {"S_MUX_N_1", {{"B_ENABLE", "en"}, {"S_MUX_N_1", "o"}, {"SEL", "2"}, {"IN_1", "\"p\""}, {"IN_2", "\"q\""}},
         {"B_ENABLE"}, 2,
         "if (en == TRUE)  {\nti1 = 2-1;\nswitch(ti1)\n   {\n   case 0:\n      strcpy(o,\"p\");\n      break;\n"
         "   case 1:\n      strcpy(o,\"q\");\n      break;\n   default:\n      break;\n   }\n}\n"},
        {"S_MUX_N_1", {{"B_ENABLE", "False"}}, {}, 2, ""},
        {"S_MUX_S_N", {{"B_ENABLE", "FALSE"}}, {}, 2, ""},
    };
    for (const row& r : rows) {
        captured code;
        // A new capture per row makes each comparison start from empty text, which the disabled
        // blocks with their expected "" depend on.
        output_streams.current_block = code.file();
        block_rec& b = make(r.type, r.vals, r.instances, r.wired);
        EXPECT_TRUE(generate_block(r.type, b, code_pass::groups));
        EXPECT_EQ(code.text(), r.text) << r.type;
    }
    // None of these rows may declare or define anything outside the code stream. That includes the
    // disabled S_MUX_S_N, which when enabled would write an address table.
    EXPECT_EQ(hdr_.text(), "");
    EXPECT_EQ(ram_.text(), "");
}

TEST_F(StateGen, StringRouterWritesItsAddressTableOnce) {
    // SEL_2 is a constant and SEL_1 and SEL_3 are connected, so the expected text shows that both
    // forms get the same run-time range test.
    block_rec& b = make("S_MUX_S_N",
                        {{"SEL_1", "s1"}, {"IN_1", "\"a\""}, {"SEL_2", "2"}, {"IN_2", "i2"}, {"SEL_3", "s3"},
                         {"IN_3", "i3"}, {"OUT_1", "mr_c[4]"}, {"OUT_2", "mr_c[5]"}, {"OUT_3", "mr_c[6]"},
                         {"DFLT_1", "\"\""}, {"DFLT_2", "\"d\""}, {"DFLT_3", "d3"}},
                        3, {"SEL_1", "SEL_3", "IN_2", "IN_3", "DFLT_3"});
    // The defaults are copied first so that a selected input can overwrite them. Each SEL is then
    // reduced by 1 and checked against 0 to 2 before it indexes the table: SEL_2 = 2 gives ti1 =
    // 1, so i2 lands in mr_c[5]. When two selectors name the same output, the later input wins,
    // and a selector out of range copies nothing.
    EXPECT_EQ(run(b),
              " {\nstrcpy(mr_c[4],\"\");\nstrcpy(mr_c[5],\"d\");\nstrcpy(mr_c[6],d3);\n"
              "ti1 = s1-1;\nif ((ti1 >= 0) && (ti1 <= 2))\n{\n   strcpy(Smux_B_S_MUX_S_N[ti1],  \"a\");\n}\n"
              "ti1 = 2-1;\nif ((ti1 >= 0) && (ti1 <= 2))\n{\n   strcpy(Smux_B_S_MUX_S_N[ti1],  i2);\n}\n"
              "ti1 = s3-1;\nif ((ti1 >= 0) && (ti1 <= 2))\n{\n   strcpy(Smux_B_S_MUX_S_N[ti1],  i3);\n}\n }\n");
    // The extern line goes to the header stream and the definition to the RAM stream, so code that
    // includes the header can use the table. Its entries follow OUT_1 to OUT_3, which is why index
    // 0 means output 1.
    EXPECT_EQ(hdr_.text(), "extern char * const Smux_B_S_MUX_S_N[];\n");
    EXPECT_EQ(ram_.text(),
              " char * const Smux_B_S_MUX_S_N[] =\n {\n   (char*)&mr_c[4],\n   (char*)&mr_c[5],\n   (char*)&mr_c[6],\n };\n");
}

// A constant copied with strcpy must fit a STRNG: 39 characters pass, 40 end the run
// before any code is written; an escape pair counts as one character.
TEST_F(StateGen, CopiedConstantLongerThanAStringEndsTheRun) {
    // The outer quotes belong to the field value but not to the length. Between them stand 39
    // source characters, which a C compiler reads as 38.
    const std::string fits = "\"" + std::string(37, 'x') + "\\\"\"";  // 37 + one escape pair
    const std::string too_long = "\"" + std::string(40, 'x') + "\"";
    captured code;
    output_streams.current_block = code.file();
    // No S_NAME value is given here, so the output reference in the expected text is the field's
    // own name.
    block_rec& ok = make("S_NAME", {{"IN", fits}});
    EXPECT_TRUE(generate_block("S_NAME", ok, code_pass::groups));
    EXPECT_EQ(code.text(), "strcpy(S_NAME," + fits + ");\n");
    struct row {
        const char* type;
        values vals;
        int instances;
    };
    // The long constant sits in a different kind of field for each type. For S_MUX_N_1 it is IN_2
    // while SEL is the constant 1, so an input that is not selected is checked too, in keeping
    // with the switch that still contains its case.
    const row rows[] = {
        {"S_NAME", {{"IN", too_long}}, 1},
        {"S_SW", {{"CTRL", "TRUE"}, {"NO", too_long}, {"NC", "\"\""}}, 1},
        {"S_MUX_N_1", {{"SEL", "1"}, {"IN_2", too_long}}, 2},
        {"S_MUX_S_N", {{"SEL_1", "1"}, {"DFLT_1", too_long}}, 1},
    };
    for (const row& r : rows) {
        block_rec& b = make(r.type, r.vals, r.instances);
        // The generator ends the process, so it runs in a child made by EXPECT_EXIT. That macro
        // matches the child's stderr, hence dup2, which sends stdout there as well. If
        // generate_block returned, the row would fail either way: with text the child leaves with
        // 99, without text the statement ends without an exit.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                captured mine;
                output_streams.current_block = mine.file();
                generate_block(r.type, b, code_pass::groups);
                if (!mine.text().empty()) std::_Exit(99);
            },
            ::testing::ExitedWithCode(2), "Max. string length is 39 characters")
            << r.type;
    }
}

TEST_F(StateGen, MessageSelectionByBooleans) {
    // The selectors form an else-if chain, so the lowest numbered TRUE input wins: with a and b
    // both TRUE the output is "one" and n is 1. MSG_SEL receives the number of the chosen message,
    // or 0 when the default is used. Constant and connected messages are both copied with a limit
    // of 39.
    block_rec& b = make("B_TO_STR",
                        {{"B_TO_STR", "o"}, {"MSG_SEL", "n"}, {"D_MSG", "\"none\""}, {"SEL_1", "a"}, {"MSG_1", "\"one\""},
                         {"SEL_2", "b"}, {"MSG_2", "m2"}},
                        2, {"SEL_1", "SEL_2", "MSG_2"});
    EXPECT_EQ(run(b),
              "if (a == TRUE)\n   {\n   strncpy(o,\"one\",39);\n   n = 1;\n   }\n"
              "else if (b == TRUE)\n   {\n   strncpy(o,m2,39);\n   n = 2;\n   }\n"
              "else\n   {\n   strncpy(o,\"none\",39);\n   n = 0;\n   }\n");
}

// Over-long messages are reported with their repeat number and the code is still written.
TEST_F(StateGen, OverLongBooleanSelectedMessagesAreReported) {
    // The two lengths lie on either side of the limit. The second has 38 letters and the pair \n,
    // which is 40 source characters but 39 counted ones, so it passes only because an escape pair
    // counts once.
    const std::string m45 = "\"" + std::string(45, 'm') + "\"";
    const std::string m39 = "\"" + std::string(38, 'm') + "\\n\"";
    // In each row exactly one of the three messages is too long. The reports differ in spelling
    // and spacing by position, and with two repeats a long D_MSG also prints 2, so the number
    // alone does not tell it from MSG_2.
    const struct {
        values vals;
        const char* report;
    } rows[] = {
        {{{"MSG_1", m45}, {"MSG_2", m39}, {"D_MSG", m39}}, "Block name is B.B_TO_STR,repeat is 1.\n"},
        {{{"MSG_1", m39}, {"MSG_2", m45}, {"D_MSG", m39}}, "Block name is B.B_TO_STR, Repeat is 2.\n"},
        {{{"MSG_1", m39}, {"MSG_2", m39}, {"D_MSG", m45}}, "Block name is B.B_TO_STR,Repeat is 2.\n"},
    };
    for (const auto& r : rows) {
        block_rec& b = fill_required(make("B_TO_STR", r.vals, 2));
        // Here the generator is expected to return. The child exits with 0 only if the over-long
        // text still appears in its strncpy line, so the row checks both the report and the code.
        // The fflush is needed because _Exit does not write out buffered stdio text, and the
        // report would be lost.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                captured mine;
                output_streams.current_block = mine.file();
                generate_block("B_TO_STR", b, code_pass::groups);
                std::fflush(stdout);
                std::_Exit(mine.text().find("strncpy(B_TO_STR," + m45 + ",39);") != std::string::npos ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "ERROR!! Max. string length is 39 characters!\n" + std::string(r.report));
    }
    // Texts of 39 characters, one with an escape pair, are not reported.
    block_rec& ok = fill_required(make("B_TO_STR", {{"MSG_1", m39}, {"D_MSG", m39}}, 1));
    // The pattern matches an empty output only. Since stdout is sent to stderr as well, a report
    // on either stream would make the test fail.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            generate_block("B_TO_STR", ok, code_pass::groups);
            std::fflush(stdout);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(StateGen, MessageSelectionByNumber) {
    const values msgs = {{"I_TO_STR", "o"}, {"D_MSG", "\"d\""}, {"MSG_1", "\"a\""}, {"MSG_2", "\"b\""}, {"MSG_3", "\"c\""}};
    // Takes the first map by value, so msgs stays as it is and each row starts from the same
    // messages. An entry in the second map replaces one of the same name or is added.
    auto with = [&](values v, const values& more) {
        for (const auto& [k, x] : more) v[k] = x;
        return v;
    };
    struct row {
        values vals;
        std::set<std::string> wired;
        const char* text;
    };
    // With a connected IN the range test comes first and sends 0, negative numbers and anything
    // above the repeat count, here 3, to the default. A constant IN is resolved while generating:
    // 2 leaves one copy of "b", and 7 or 0 leave one copy of the default, told apart by its
    // indent. A connected enable wraps the result, and a constant FALSE removes it.
    const row rows[] = {
        {with(msgs, {{"IN", "k"}}), {"IN"},
         "if ((k <= 0)||(k > 3))\n   strncpy(o,\"d\",39);\nelse if (k == 1)\n   strncpy(o,\"a\",39);\n"
         "else if (k == 2)\n   strncpy(o,\"b\",39);\nelse if (k == 3)\n   strncpy(o,\"c\",39);\n"},
        {with(msgs, {{"IN", "2"}}), {}, "strncpy(o,\"b\",39);\n"},
        {with(msgs, {{"IN", "7"}}), {}, "   strncpy(o,\"d\",39);\n"},
        {with(msgs, {{"IN", "0"}}), {}, "   strncpy(o,\"d\",39);\n"},
        {with(msgs, {{"IN", "3"}, {"B_ENABLE", "e"}}), {"B_ENABLE"}, "if (e == TRUE)  {\nstrncpy(o,\"c\",39);\n}\n"},
        {with(msgs, {{"IN", "3"}, {"B_ENABLE", "FALSE"}}), {}, ""},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make("I_TO_STR", r.vals, 3, r.wired);
        EXPECT_TRUE(generate_block("I_TO_STR", b, code_pass::groups));
        EXPECT_EQ(code.text(), r.text);
    }
}

TEST_F(StateGen, OverLongNumberSelectedMessagesEndTheRun) {
    const std::string m40 = "\"" + std::string(40, 'm') + "\"";
    // The exit code depends on which message is too long: D_MSG ends the run with 2, a message
    // picked by a constant IN with 255. Both print the block name after the length error.
    const struct {
        values vals;
        std::set<std::string> wired;
        int code;
    } rows[] = {
        {{{"D_MSG", m40}, {"IN", "k"}}, {"IN"}, 2},
        {{{"D_MSG", "\"\""}, {"IN", "1"}, {"MSG_1", m40}}, {}, 255},
    };
    for (const auto& r : rows) {
        block_rec& b = make("I_TO_STR", r.vals, 1, r.wired);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                generate_block("I_TO_STR", b, code_pass::groups);
            },
            ::testing::ExitedWithCode(r.code), "Max. string length is 39 characters!\nBlock name is B.I_TO_STR\n");
    }
    // A connected selector does not check the messages, a constant one only its own.
    captured code;
    output_streams.current_block = code.file();
    // IN is the constant 2, so the 40 characters of MSG_1 never reach the generated code and do
    // not end the run.
    block_rec& b = make("I_TO_STR", {{"D_MSG", "\"\""}, {"IN", "2"}, {"MSG_1", m40}, {"MSG_2", "\"ok\""}}, 2);
    EXPECT_TRUE(generate_block("I_TO_STR", b, code_pass::groups));
    EXPECT_EQ(code.text(), "strncpy(I_TO_STR,\"ok\",39);\n");
}

TEST_F(StateGen, EdgeCounterAndItsStartUpLine) {
    // RST is an unconnected FALSE here, yet its test is still written as FALSE == TRUE: this block
    // does not fold a constant reset as it folds a constant enable.
    block_rec& b = make("COUNTER",
                        {{"TRIGGER", "t"}, {"RST", "FALSE"}, {"RST_VAL", "3"}, {"IN_1", "sp"}, {"COUNTER", "c"},
                         {"CMP_OUT", "q"}, {"EDGE", "e"}, {"RST_EDGE", "re"}},
                        1, {"TRIGGER", "IN_1"});
    // The constant's text is taken from rclookup instead of being typed in, so the expected code
    // follows whatever name the lookup gives to 1.0.
    const std::string one = rclookup(1.0);
    // e and re remember that TRIGGER and RST were already TRUE, so a signal held TRUE for ten
    // passes counts or resets once. The reset part stands before the count, so when both edges
    // come in the same pass the counter ends at the reset value plus one. The compare can only set
    // q; clearing it is left to the reset.
    EXPECT_EQ(run(b), "if (FALSE == TRUE)\n   {\n   if (re == FALSE)\n      {\n      c = REAL_FLOAT(3);\n"
                      "      re = TRUE;\n      q = FALSE;\n      }\n   }\nelse\n   {\n   re = FALSE;\n   }\n"
                      "if (t == TRUE)\n   {\n   if(e == FALSE)\n      {\n      e = TRUE;\n      c = REAL_ADD(c," +
                          one +
                          ");\n      }\n   }\nelse\n   {\n   e = FALSE;\n   }\n"
                          "if(REAL_GEQ(c,sp))\n   q = TRUE;\n");
    // The reset value is also assigned in the start-up text, so the counter has it before a reset
    // edge has ever been seen.
    EXPECT_EQ(init_.text(), "c = REAL_FLOAT(3);\n");
    block_rec& off = make("COUNTER", {{"B_ENABLE", "false"}});
    captured code;
    output_streams.current_block = code.file();
    EXPECT_TRUE(generate_block("COUNTER", off, code_pass::groups));
    EXPECT_EQ(code.text(), "");
}

TEST_F(StateGen, UpDownCounterForces) {
    // The count moves on every pass, not on edges, and o changes only at the two ends. With these
    // values n goes 0, 2, 4 and then 6, cut to 5, which sets o on the third pass. With the input
    // FALSE it takes five passes down to 0 before o is cleared. In between o keeps its state.
    const std::string body =
        "if (in == TRUE)\n   {\n   n = n + 2;\n   if (n >= 5)\n      {\n      n = 5;\n      o = TRUE;\n      }\n   }\n"
        "else\n   {\n   n = n - 1;\n   if (n <= 0)\n      {\n      n = 0;\n      o = FALSE;\n      }\n   }\n"
        "if (n == 0)\n   z = TRUE;\nelse\n   z = FALSE;\n";
    // Each force sets the count, the output and the zero flag together, so the three agree after
    // the normal counting has been overridden.
    const std::string on_true = "if (TRUE == TRUE)\n   {\n   n = 5;\n   o = TRUE;\n   z = FALSE;\n   }\n";
    const std::string off_wired = "if (f == TRUE)\n   {\n   n = 0;\n   o = FALSE;\n   z = TRUE;\n   }\n";
    const values base = {{"INPUT", "in"}, {"THRESHOLD", "5"}, {"COUNT_UP_V", "2"}, {"COUNT_DN_V", "1"},
                         {"UD_COUNTER", "o"}, {"ACCUM_VAL", "n"}, {"COUNT_AT_0", "z"}};
    struct row {
        const char* force_on;
        const char* force_off;
        std::set<std::string> wired;
        std::string text;
    };
    // A constant FALSE force writes no text, a constant TRUE one is written as a test that is
    // always met. The force parts follow the counting and FORCE_OFF comes last, so it wins when
    // both are TRUE.
    const row rows[] = {
        {"FALSE", "FALSE", {"INPUT"}, body},
        {"TRUE", "FALSE", {"INPUT"}, body + on_true},
        {"FALSE", "f", {"INPUT", "FORCE_OFF"}, body + off_wired},
        {"TRUE", "f", {"INPUT", "FORCE_OFF"}, body + on_true + off_wired},
    };
    for (const row& r : rows) {
        values v = base;
        v["FORCE_ON"] = r.force_on;
        v["FORCE_OFF"] = r.force_off;
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make("UD_COUNTER", v, 1, r.wired);
        EXPECT_TRUE(generate_block("UD_COUNTER", b, code_pass::groups));
        EXPECT_EQ(code.text(), r.text) << r.force_on << " " << r.force_off;
    }
}

// The accumulator in the 10 ms group: rates per hour and per pass, the reset and the
// enable in their forms.
TEST_F(StateGen, Accumulator) {
    // In the 10 ms group one pass is 0.01 s or 10000 microseconds. The constant texts come from
    // rclookup, so the expected code does not depend on how the constants are named.
    const std::string dt = rclookup(0.01), us = rclookup(10000.0), zero = rclookup(0.0), one = rclookup(1.0),
                      hr = rclookup(3600.0);
    // Input 1 is a rate per hour and input 2 an amount per pass, so one block covers both sum
    // forms. With a = 7200 the first adds 0.01 * (7200 / 3600) = 0.02 each pass, while b is added
    // as it stands.
    const values base = {{"RATEGRP", "\"10\""}, {"INIT_VAL", "iv"}, {"ELAP_TIME", "et"}, {"ELAP_TEMP", "ep"},
                         {"IN_1", "a"}, {"TM_BASE_1", "\"HR\""}, {"OUT_1", "o1"}, {"IN_2", "b"},
                         {"TM_BASE_2", "\"RG\""}, {"OUT_2", "o2"}};
    // The array has one element per repeat. The opening brace gives the locals their own scope, so
    // several accumulators can follow each other in one function; the last brace of each expected
    // text closes it.
    const std::string head = "{\n   double out[2];\n   double elap_time;\n";
    // A reset puts each total to INIT_VAL, not to zero, and clears both the fraction of a second
    // and the sec/Usec time.
    const std::string reset = "   {\n   ep = " + zero + ";\n   o1 = iv;\n   o2 = iv;\n   et.sec= et.Usec = 0;\n   }\n";
    // Each sum is built in a local and stored only when finite; otherwise the total restarts from
    // zero, so a bad input cannot stay in it for good. ep holds the running part of the current
    // second. Once it exceeds 1, sec goes up, Usec returns to 0 and 1 is taken off ep; until then
    // Usec grows by 10000 a pass.
    const std::string sums = "      {\n      out[0] = REAL_ADD(o1,REAL_MUL(" + dt + ",REAL_DIV(a," + hr +
                             ")));\n      if(_finite(out[0]) == TRUE)\n         o1 = out[0];\n      else{\n"
                             "         out[0]=" + zero + ";\n         o1 = " + zero + ";\n         }\n"
                             "      out[1] = REAL_ADD(o2,b);\n      if(_finite(out[1]) == TRUE)\n"
                             "         o2 = out[1];\n      else{\n         out[1]=" + zero + ";\n         o2 = " +
                             zero + ";\n         }\n"
                             "      elap_time = REAL_ADD(ep," + dt + ");\n      if (REAL_GTR(elap_time," + one +
                             "))\n         {\n         et.sec++;\n         et.Usec=0;\n"
                             "         elap_time = REAL_SUB(elap_time," + one + ");\n         }\n      else\n"
                             "         {\n         et.Usec += REAL_TRUNC(" + us + ");\n         }\n"
                             "      ep = elap_time;\n      }\n";
    struct row {
        const char* enbl;
        const char* rst;
        std::set<std::string> wired;
        std::string text;
    };
    // With both signals connected, the else keeps a reset pass from adding. A constant TRUE reset
    // has no condition and no else, so with en TRUE the totals end each pass at iv plus one step.
    // A constant FALSE enable drops the sums but keeps the reset.
    const row rows[] = {
        {"en", "r", {"ENBL", "RST"},
         head + "if (r == TRUE)\n" + reset + "else\n   {\n   if (en == TRUE)\n" + sums + "   }\n}\n"},
        {"TRUE", "FALSE", {}, head + sums + "}\n"},
        {"FALSE", "r", {"RST"}, head + "if (r == TRUE)\n" + reset + "}\n"},
        {"en", "TRUE", {"ENBL"}, head + reset + "   if (en == TRUE)\n" + sums + "}\n"},
    };
    for (const row& r : rows) {
        values v = base;
        v["ENBL"] = r.enbl;
        v["RST"] = r.rst;
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make("ACCUM", v, 2, r.wired);
        EXPECT_TRUE(generate_block("ACCUM", b, code_pass::groups));
        EXPECT_EQ(code.text(), r.text) << r.enbl << " " << r.rst;
    }
}

TEST_F(StateGen, AccumulatorRefusesAnUnknownTimeBase) {
    // The bad value is in the second repeat, so the message has to name the field with its repeat
    // number, along with the block and the value found.
    block_rec& b = make("ACCUM", {{"ENBL", "TRUE"}, {"TM_BASE_2", "\"DAY\""}}, 2);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            captured mine;
            output_streams.current_block = mine.file();
            generate_block("ACCUM", b, code_pass::groups);
            std::_Exit(mine.text().empty() ? 0 : 99);
        },
        ::testing::ExitedWithCode(2), "B.ACCUM: field TM_BASE_2 holds \"DAY\"");
}

TEST_F(StateGen, SetAndResetDominantLatches) {
    struct row {
        const char* type;
        const char* trigger;
        const char* rst;
        std::set<std::string> wired;
        const char* text;
    };
    // LATCH_R tests RST first and LATCH tests TRIGGER first, which decides the result when both
    // are TRUE. LATCH_R folds a constant TRIGGER but still writes a constant RST as a test. LATCH
    // also drops its reset branch for a constant FALSE RST, and with both constants FALSE it
    // writes nothing, so the output keeps its value.
    const row rows[] = {
        {"LATCH_R", "t", "r", {"TRIGGER", "RST"}, "if (r == TRUE)\n   LATCH_R = FALSE;\nelse if (t == TRUE)\n   LATCH_R = TRUE;\n"},
        {"LATCH_R", "true", "r", {"RST"}, "if (r == TRUE)\n   LATCH_R = FALSE;\nelse LATCH_R = TRUE;\n"},
        {"LATCH_R", "FALSE", "FALSE", {}, "if (FALSE == TRUE)\n   LATCH_R = FALSE;\n"},
        {"LATCH", "t", "r", {"TRIGGER", "RST"}, "if (t)\n   LATCH = TRUE;\nelse\n   if (r)\n      LATCH = FALSE;\n"},
        {"LATCH", "t", "TRUE", {"TRIGGER"}, "if (t)\n   LATCH = TRUE;\nelse\n      LATCH = FALSE;\n"},
        {"LATCH", "t", "FALSE", {"TRIGGER"}, "if (t)\n   LATCH = TRUE;\n"},
        {"LATCH", "TRUE", "r", {"RST"}, "   LATCH = TRUE;\n"},
        {"LATCH", "FALSE", "r", {"RST"}, "      LATCH = FALSE;\n"},
        {"LATCH", "FALSE", "FALSE", {}, ""},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        // The output field is not given, so the expected assignments use the type name as the
        // output reference.
        block_rec& b = make(r.type, {{"TRIGGER", r.trigger}, {"RST", r.rst}}, 1, r.wired);
        EXPECT_TRUE(generate_block(r.type, b, code_pass::groups));
        EXPECT_EQ(code.text(), r.text) << r.type << " " << r.trigger << " " << r.rst;
    }
}

TEST_F(StateGen, ForcedLatchIgnoresAnUnconnectedEnable) {
    // Force mode copies fi to the output and reports itself in B_FORCE; otherwise one of two latch
    // forms runs. The field that chooses between them is not among the values set here and appears
    // as FALSE, so the set-dominant form applies: t and r both TRUE give TRUE.
    const std::string body =
        "if (fm == TRUE)\n   {\n   B_FORCE = TRUE;\n   LATCH_F = fi;\n   }\nelse\n   {\n   B_FORCE = FALSE;\n"
        "   if (FALSE == TRUE) /* LATCH_R */\n      {\n      if (r == TRUE)\n         LATCH_F = FALSE;\n"
        "      else if (t == TRUE)\n         LATCH_F = TRUE;\n      }\n   else /* LATCH */\n      {\n"
        "      if (t == TRUE)\n         LATCH_F = TRUE;\n      else if (r == TRUE)\n         LATCH_F = FALSE;\n"
        "      }\n   }\n";
    const values v = {{"TRIGGER", "t"}, {"RST", "r"}, {"FORCE_MODE", "fm"}, {"FORCE_IN", "fi"}};
    // Unlike the counter, this block keeps its full code when B_ENABLE is the constant FALSE. The
    // constants give the bare body, and a connected enable alone adds the surrounding test.
    for (const char* enable : {"FALSE", "TRUE", "en"}) {
        values with = v;
        with["B_ENABLE"] = enable;
        captured code;
        output_streams.current_block = code.file();
        const bool wired = std::string(enable) == "en";
        block_rec& b = make("LATCH_F", with, 1, wired ? std::set<std::string>{"B_ENABLE"} : std::set<std::string>{});
        EXPECT_TRUE(generate_block("LATCH_F", b, code_pass::groups));
        EXPECT_EQ(code.text(), wired ? "if (en == TRUE)  {\n" + body + "}\n" : body) << enable;
    }
}

TEST_F(StateGen, AlarmLatchText) {
    // The values mix connected, constant TRUE and constant FALSE inputs. FALSE for OVRD and FA_RST
    // adds no text, and the constant TRUE for ACKN becomes a plain if (TRUE).
    const values v = {{"RST", "r"}, {"OVRD", "FALSE"}, {"ACKN", "TRUE"}, {"FA_RST", "FALSE"}, {"IN_1", "x"},
                      {"IN_2", "FALSE"}, {"IN_3", "TRUE"}};
    block_rec& b = make("LATCH1", v, 3, {"RST", "IN_1"});
    // IN_2 is a constant FALSE and gets no latch code, though the reset still clears its fields.
    // The horn is silenced before the inputs are tested, so a new alarm in the same pass sounds it
    // again. Starting from zero with x TRUE, input 1 sets FIRST_ALM to 1 and takes number 1, then
    // input 3 takes number 2 and leaves FIRST_ALM alone. tb1 gathers the inputs' present state for
    // LOGICAL_OR, whether or not they are latched.
    EXPECT_EQ(run(b),
              "{\nif (r == TRUE)\n   {\n   HORN = FALSE;\n   LATCH1 = FALSE;\n"
              "   IN_ALRM_1 = SEL_1 = ALM_NO_1 = FALSE;\n   IN_ALRM_2 = SEL_2 = ALM_NO_2 = FALSE;\n"
              "   IN_ALRM_3 = SEL_3 = ALM_NO_3 = FALSE;\n   LAST_ALRM = FIRST_ALM = 0;\n   }\n"
              "if (TRUE)\n   HORN = FALSE;\ntb1=FALSE;\n"
              "if (x == TRUE && IN_ALRM_1 == FALSE)\n   {\n   if (LAST_ALRM == 0 || LAST_FA == 0)\n"
              "      FIRST_ALM = 1;\n   IN_ALRM_1 = LATCH1 = SEL_1 = HORN = TRUE;\n"
              "   ALM_NO_1 = LAST_FA = ++LAST_ALRM;\n   }\n   if (x == TRUE)\n      tb1=TRUE;\n"
              "if (TRUE == TRUE && IN_ALRM_3 == FALSE)\n   {\n   if (LAST_ALRM == 0 || LAST_FA == 0)\n"
              "      FIRST_ALM = 3;\n   IN_ALRM_3 = LATCH1 = SEL_3 = HORN = TRUE;\n"
              "   ALM_NO_3 = LAST_FA = ++LAST_ALRM;\n   }\n   if (TRUE == TRUE)\n      tb1=TRUE;\n"
              "LOGICAL_OR = tb1;\n}\n");
}

TEST_F(StateGen, AlarmLatchOverrideAndEnableForms) {
    struct row {
        values vals;
        std::set<std::string> wired;
        const char* head;  // what precedes the block's brace
        const char* test;  // the latch test of input 1
    };
    // A connected override becomes one more condition in the latch test. A constant TRUE override
    // replaces the test by if (FALSE), so the input can no longer latch.
    const row rows[] = {
        {{{"OVRD", "o"}, {"B_ENABLE", "e"}}, {"OVRD", "IN_1", "B_ENABLE"}, "if (e == TRUE)\n{\n",
         "if (IN_1 == TRUE && IN_ALRM_1 == FALSE && o == FALSE)\n"},
        {{{"OVRD", "true"}}, {"IN_1"}, "{\n", "if (FALSE)\n"},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make("LATCH1", r.vals, 1, r.wired);
        EXPECT_TRUE(generate_block("LATCH1", b, code_pass::groups));
        const std::string text = code.text();
        // rfind with start position 0 can match at the very beginning only, so this checks that
        // the text opens with the head. The next check needs the latch test directly after tb1 is
        // cleared.
        EXPECT_EQ(text.rfind(r.head, 0), 0u) << text;
        EXPECT_NE(text.find(std::string("tb1=FALSE;\n") + r.test), std::string::npos) << text;
    }
    captured code;
    output_streams.current_block = code.file();
    block_rec& off = make("LATCH1", {{"B_ENABLE", "FALSE"}}, 1, {"IN_1"});
    EXPECT_TRUE(generate_block("LATCH1", off, code_pass::groups));
    EXPECT_EQ(code.text(), "");
}

// 1001 inputs stay in one function; each further 1000 open a continuation, numbered
// across the run.
TEST_F(StateGen, AlarmLatchContinuesInNumberedFunctions) {
    // The counts lie on both sides of each limit: 1001 still fits, 1002 needs one continuation,
    // 2001 still needs one and 2002 needs two.
    const struct {
        int inputs;
        bool wired_enable;
        int continuations;
    } rows[] = {{1001, false, 0}, {1002, true, 1}, {2001, false, 1}, {2002, false, 2}};
    // Carries the expected function number from row to row, as the counter is not set back in
    // between: the second row uses 0, the third 1, the fourth 2 and 3.
    int next = 0;
    for (const auto& r : rows) {
        values v;
        std::set<std::string> wired;
        // Every input is connected because a constant FALSE input writes no latch code, and the
        // texts searched for at the split would then be absent.
        for (int i = 1; i <= r.inputs; ++i) wired.insert("IN_" + std::to_string(i));
        if (r.wired_enable) {
            v["B_ENABLE"] = "en";
            wired.insert("B_ENABLE");
        }
        captured code, hdr;
        output_streams.current_block = code.file();
        // The header stream is redirected for each row as well, so the declarations compared below
        // belong to this block alone.
        output_streams.tmp_hdr = hdr.file();
        block_rec& b = make("LATCH1", v, r.inputs, wired);
        EXPECT_TRUE(generate_block("LATCH1", b, code_pass::groups));
        const std::string text = code.text();
        std::string calls, decls;
        size_t at = 0;
        for (int k = 0; k < r.continuations; ++k, ++next) {
            const std::string n = std::to_string(next);
            decls += "extern void LATCH1_TASK_" + n + "(QXBOOLEAN);\n";
            // The input before the split closes the block's brace and the function.
            const std::string last = "IN_" + std::to_string(1001 + 1000 * k) + " == TRUE)\n      tb1=TRUE;\n";
            // At a split the running OR in tb1 is passed as an argument, and the new function
            // loads it back into its own tb1; without that the inputs before the split would be
            // lost from LOGICAL_OR. The work variables are declared again, being local, and so is
            // the enable test when connected. For k = 0 the last input before the split is IN_1001
            // and the next is IN_1002.
            const std::string split = last + "}\nLATCH1_TASK_" + n + "(tb1);\n}\n\nvoid LATCH1_TASK_" + n +
                                      "(QXBOOLEAN LogicalOr)\n{\nREAL  tr1,tr2,tr3,tr4,tr5;\n"
                                      "INTEGER ti1,ti2,ti3,ti4,ti5,ti6,ti7;\nQXBOOLEAN tb1,tb2,tb3,tb4,tb5;\n"
                                      "unsigned short tus1, tus2, tus3;\nunsigned int tusl1, tusl2;\nshort ts1, ts2;\n"
                                      "int temp;\nPSW ps;\n\n" +
                                      (r.wired_enable ? "if (en == TRUE)\n" : "") + "{\n   tb1 = LogicalOr;\nif (IN_" +
                                      std::to_string(1002 + 1000 * k) + " == TRUE";
            // The search goes on from the previous split, so the continuations must appear in
            // rising order.
            at = text.find(split, at);
            EXPECT_NE(at, std::string::npos) << r.inputs << " split " << k;
        }
        EXPECT_EQ(hdr.text(), decls) << r.inputs;
        EXPECT_EQ(latch1_task_count, next);
        // The next free number must not appear in the text, which rules out one continuation too
        // many. The check after it shows that the last input still has its code.
        EXPECT_EQ(text.find("LATCH1_TASK_" + std::to_string(next)), std::string::npos) << r.inputs;
        EXPECT_NE(text.find("FIRST_ALM = " + std::to_string(r.inputs) + ";\n"), std::string::npos);
        // LOGICAL_OR is written at the very end, in the last function, when tb1 has seen each
        // input. The text stops at the block's brace and leaves the function's own brace open.
        const std::string end = "\nLOGICAL_OR = tb1;\n}\n";
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
    }
}
}  // namespace
