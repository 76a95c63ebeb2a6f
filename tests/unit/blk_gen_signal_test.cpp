// Exact generated text of the signal blocks: names, switches, compares, selects,
// conversions, bit packing, multiplexers and lists, on blocks built from the
// template library.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "blocks/blk_gen.h"
#include "blocks/blk_gen_signal.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "template_lib.h"
#include "generators.h"

namespace {
// Values by field name; a value starting with '@' is connected (the rest is the
// producer's reference). Group instances: member name (without number) -> value.
using values = field_values;
using instances = field_instances;

// make() hands this one record to add_marked_fields for every block, so connected fields of all
// blocks share it. At namespace scope it outlives each fixture and the blocks built there.
field_rec producer_field;

// Fixture for tests that compare generated C text character by character. A test builds a block
// with make(), passes it to a generator, and reads what reached the output streams. Text written
// to the fixture's own streams accumulates over a test, so tables of cases point output_streams at
// a new capture for each row instead.
class SignalGen : public gen_fixture {
protected:
    // The code stream is read by code(). The header and RAM streams are needed by the
    // select-into-N blocks, which also emit an extern declaration and a pointer table.
    SignalGen() : gen_fixture({.streams = s_code | s_hdr | s_ram, .rate_groups = false, .autorun = false}) {}

    // A block of template `type` with the given field values; `groups` lists the
    // instances of each repeat group in template order.
    block_rec& make(const char* type, const values& v, const std::vector<instances>& groups = {}) {
        // The block is constructed inside the deque and filled in place, so the returned reference
        // is valid until the fixture is destroyed. Each call adds a new block; none is reused
        // between rows of a table.
        block_rec& b = blocks_.emplace_back();
        b.name = "UNIT.B1";
        // The cname is the form that can be part of a C identifier: the select-into-N tests expect
        // table names such as Amux_UNIT_B1, so changing it here changes their expected text.
        b.cname = "UNIT_B1";
        add_marked_fields(b, type, v, groups, producer_field, false, false);
        return b;
    }
    // Returns everything written to the fixture's code stream so far in the test, not just the
    // output of the last generator call.
    std::string code() const { return code_.text(); }

    // A deque, because emplace_back leaves references to existing elements valid.
    // NamesCopyTheirInput holds three blocks at once, which a growing vector could leave dangling.
    std::deque<block_rec> blocks_;
};

// ---- Names and switches ---------------------------------------------------------

TEST_F(SignalGen, NamesCopyTheirInput) {
    // The output reference is held in a field named like the block type itself. A connected input
    // prints its reference without the '@', and a constant such as 42 is copied as it stands.
    block_rec& a = make("A_NAME", {{"A_NAME", "mr_r[1]"}, {"IN", "@mr_r[7]"}});
    block_rec& i = make("I_NAME", {{"I_NAME", "mr_i[1]"}, {"IN", "42"}});
    block_rec& b = make("B_NAME", {{"B_NAME", "mr_b[1]"}, {"IN", "@dn_b[2]"}});
    gen_a_name(a);
    gen_i_name(i);
    gen_b_name(b);
    EXPECT_EQ(code(), "mr_r[1] = mr_r[7];\nmr_i[1] = 42;\nmr_b[1] = dn_b[2];\n");
}

// A wired CTRL gives an if/else on every pass. A constant one is decided while generating, so only
// the chosen assignment remains, still indented as a branch body. The constant is accepted as
// "true" or "TRUE", and an empty CTRL selects NC. I_SW compares with TRUE explicitly, while A_SW
// and B_SW test the reference bare.
TEST_F(SignalGen, SwitchesTestAWiredControlAndFoldAConstantOne) {
    struct row {
        const char* type;
        blk_generator gen;
        const char* ctrl;
        const char* expected;
    };
    const row rows[] = {
        {"A_SW", gen_a_sw, "@mr_b[3]", "if (mr_b[3])\n   out = no;\nelse\n   out = nc;\n"},
        {"B_SW", gen_b_sw, "@mr_b[3]", "if (mr_b[3])\n   out = no;\nelse\n   out = nc;\n"},
        {"I_SW", gen_i_sw, "@mr_b[3]", "if (mr_b[3] == TRUE)\n   out = no;\nelse\n   out = nc;\n"},
        {"A_SW", gen_a_sw, "true", "   out = no;\n"},
        {"I_SW", gen_i_sw, "TRUE", "   out = no;\n"},
        {"B_SW", gen_b_sw, "FALSE", "   out = nc;\n"},
        {"A_SW", gen_a_sw, "", "   out = nc;\n"},
    };
    for (const row& r : rows) {
        // The generators take no stream argument and write to output_streams.current_block, so the
        // redirect has to come before the call. The capture lives for one iteration, so each row
        // starts from empty text.
        captured c;
        output_streams.current_block = c.file();
        r.gen(make(r.type, {{r.type, "out"}, {"CTRL", r.ctrl}, {"NC", "@nc"}, {"NO", "@no"}}));
        EXPECT_EQ(c.text(), r.expected) << r.type << " " << r.ctrl;
    }
}

// A time value has two members, so each branch needs two statements and its own braces. Constants
// are milliseconds: 1500 gives 1500 / 1000 = 1 second and the remaining 500 * 1000 = 500000
// microseconds.
TEST_F(SignalGen, TimeSwitchCopiesMembersOrSplitsConstantMilliseconds) {
    gen_t_sw(make("T_SW", {{"T_SW", "mr_t[0]"}, {"CTRL", "@mr_b[3]"}, {"NC", "@mr_t[4]"}, {"NO", "1500"}}));
    EXPECT_EQ(code(),
              "if (mr_b[3] == TRUE)\n"
              "   {\n   mr_t[0].sec = 1;\n   mr_t[0].Usec = 500000;\n   }\n"
              "else\n"
              "   {\n   mr_t[0].sec = mr_t[4].sec;\n   mr_t[0].Usec = mr_t[4].Usec;\n   }\n");
    captured c;
    output_streams.current_block = c.file();
    // The constant FALSE removes the if but keeps the braces. Only NC appears, as 0 seconds and
    // 250 * 1000 = 250000 microseconds; the wired NO leaves no trace in the text.
    gen_t_sw(make("T_SW", {{"T_SW", "mr_t[0]"}, {"CTRL", "FALSE"}, {"NC", "250"}, {"NO", "@mr_t[4]"}}));
    EXPECT_EQ(c.text(), "   {\n   mr_t[0].sec = 0;\n   mr_t[0].Usec = 250000;\n   }\n");
}

// Here NC and NO are outputs. The selected one receives IN and the other receives DFLT, so both
// are written on every pass: with CTRL true, no = in and nc = d.
TEST_F(SignalGen, ReverseSwitchRoutesInputAndDefault) {
    const values v = {{"DFLT", "d"}, {"IN", "@in"}, {"NC", "nc"}, {"NO", "no"}};
    struct row {
        const char* ctrl;
        const char* expected;
    };
    const row rows[] = {
        {"@mr_b[1]", "if (mr_b[1])\n{\n   nc = d;\n   no = in;\n}\nelse\n{\n   nc = in;\n   no = d;\n}\n"},
        {"True", "   nc = d;\n   no = in;\n"},
        {"FALSE", "   nc = in;\n   no = d;\n"},
    };
    for (const row& r : rows) {
        // Both types must give identical text, so one expected string per row serves the two of
        // them.
        for (const char* type : {"A_SW_REV", "B_SW_REV"}) {
            captured c;
            output_streams.current_block = c.file();
            // The shared field values are const, so each run copies them before adding its own
            // CTRL.
            values w = v;
            w["CTRL"] = r.ctrl;
            block_rec& b = make(type, w);
            // Goes through generate_block by type name, so the dispatch is checked along with the
            // text. ASSERT stops the test here, since comparing text makes no sense if the type
            // was not claimed.
            ASSERT_TRUE(generate_block(type, b, code_pass::groups));
            EXPECT_EQ(c.text(), r.expected) << type << " " << r.ctrl;
        }
    }
}

// ---- Compares and selects ---------------------------------------------------------

TEST_F(SignalGen, IntegerCompareSetsExactlyOneOutput) {
    // Each branch assigns all three outputs, so no output keeps TRUE from an earlier pass.
    // Equality has no test of its own: it is what remains after > and < have both failed.
    gen_i_compare(make("I_COMPARE", {{"EQ", "eq"}, {"LT", "lt"}, {"GT", "gt"}, {"IN_1", "@a"}, {"IN_2", "5"}}));
    EXPECT_EQ(code(),
              "if (a > 5)\n   {\n   gt = TRUE;\n   lt = FALSE;\n   eq = FALSE;\n   }\n"
              "else if (a < 5)\n   {\n   gt = FALSE;\n   lt = TRUE;\n   eq = FALSE;\n   }\n"
              "else\n   {\n   gt = FALSE;\n   lt = FALSE;\n   eq = TRUE;\n   }\n");
}

// The hysteresis opens a band in which neither branch runs and q keeps its last value. With IN_2
// 10 and HYSTER 2, q is set from 12 up and reset below 10; with HYSTER -2 it is set from 10 up and
// reset below 8. The equality output compares with IN_2 alone, whatever the hysteresis.
TEST_F(SignalGen, AnalogCompareFormsFollowWhatIsWired) {
    // The expected text takes its real constants from rc() rather than from literals, so it does
    // not depend on how a real is spelled in the generated code.
    const std::string c10 = rc(10.0), c2 = rc(2.0), cm2 = rc(-2.0), c0 = rc(0.0);
    const std::string set = "      {\n      q = TRUE;\n      }\n";
    const std::string reset = "      {\n      q = FALSE;\n      }\n";
    // %2 marks the place of the IN_2 text and is replaced by the eq lambda below.
    const std::string equal = "if (REAL_EQU(x,%2) == TRUE)\n   e = TRUE;\nelse\n   e = FALSE;\n";
    struct row {
        std::string in2, hyster, expected;
    };
    // Works on a copy, so the template keeps its marker for the next row. It replaces a single
    // occurrence, which is all the template has.
    auto eq = [&](const std::string& in2) {
        std::string s = equal;
        s.replace(s.find("%2"), 2, in2);
        return s;
    };
    const std::vector<row> rows = {
        // Both constant, positive hysteresis: set at the folded sum.
        {c10, c2, "   if (REAL_GEQ(x," + rc(12.0) + "))\n" + set + "   else if (REAL_LES(x," + c10 + "))\n" + reset + eq(c10)},
        // Both constant, negative hysteresis: reset below the folded sum.
        {c10, cm2, "   if (REAL_GEQ(x," + c10 + "))\n" + set + "   else if (REAL_LES(x," + rc(8.0) + "))\n" + reset + eq(c10)},
        // Wired IN_2, zero hysteresis: IN_2 itself.
        {"@y", c0, "   if (REAL_GEQ(x,y))\n" + set + "   else if (REAL_LES(x,y))\n" + reset + eq("y")},
        // Wired IN_2, positive constant hysteresis: the sum at run time.
        {"@y", c2, "   if (REAL_GEQ(x,\n       REAL_ADD(y," + c2 + ")))\n" + set + "   else if (REAL_LES(x,y))\n" + reset + eq("y")},
        // Wired IN_2, negative constant hysteresis.
        {"@y", cm2, "   if (REAL_GEQ(x,y))\n" + set + "   else if (REAL_LES(x,\n            REAL_ADD(y," + cm2 + ")))\n" + reset + eq("y")},
        // Wired hysteresis: both directions, chosen by its sign on every pass.
        {c10, "@h",
         "if (REAL_GEQ(h," + c0 + "))\n   {\n   if (REAL_GEQ(x,\n       REAL_ADD(" + c10 + ",h)))\n" + set +
             "   else if (REAL_LES(x," + c10 + "))\n" + reset + "   }\nelse\n   {\n   if (REAL_GEQ(x," + c10 + "))\n" +
             set + "   else if (REAL_LES(x,\n            REAL_ADD(" + c10 + ",h)))\n" + reset + "   }\n" + eq(c10)},
    };
    for (const row& r : rows) {
        captured c;
        output_streams.current_block = c.file();
        // Both outputs, A_COMPARE and A_EQUAL, are given in every row, so the equality statement
        // is expected after each form of the set and reset code.
        gen_a_compare(make("A_COMPARE", {{"A_COMPARE", "q"}, {"A_EQUAL", "e"}, {"IN_1", "@x"}, {"IN_2", r.in2},
                                         {"HYSTER", r.hyster}}));
        EXPECT_EQ(c.text(), r.expected) << r.in2 << " " << r.hyster;
    }
}

// The limiter compares the original input with both limits, so with lo below hi at most one of
// them replaces it. The deadband holds r within h of the input: for a = 10 and h = 2, r = 11
// passes unchanged, r = 15 gives 12 and r = 5 gives 8.
TEST_F(SignalGen, MinimumMaximumLimiterAndDeadband) {
    gen_a_min(make("A_MIN", {{"A_MIN", "o"}, {"IN_1", "@a"}, {"IN_2", "@b"}}));
    gen_a_max(make("A_MAX", {{"A_MAX", "o"}, {"IN_1", "@a"}, {"IN_2", "@b"}}));
    // A wired B_ENABLE puts the statements inside an if, whereas the constant true of the next
    // block drops the guard altogether.
    generate_as_coded(make("A_LIMITER", {{"A_LIMITER", "o"}, {"B_ENABLE", "@en"}, {"IN", "@a"}, {"IN_LOW", "lo"}, {"IN_HI", "hi"}}));
    generate_as_coded(make("A_DEADBAND", {{"A_DEADBAND", "o"}, {"B_ENABLE", "true"}, {"IN", "@a"}, {"REF", "r"}, {"HALF_DB", "h"}}));
    // These two blocks are disabled by the constants FALSE and 0 and must add nothing, which is
    // why the expected text ends with the enabled deadband.
    generate_as_coded(make("A_LIMITER", {{"A_LIMITER", "o"}, {"B_ENABLE", "FALSE"}, {"IN", "@a"}}));
    generate_as_coded(make("A_DEADBAND", {{"A_DEADBAND", "o"}, {"B_ENABLE", "0"}, {"IN", "@a"}}));
    EXPECT_EQ(code(),
              "if (REAL_LES(a,b))\n   o = a;\nelse\n   o = b;\n"
              "if (REAL_GTR(a,b))\n   o = a;\nelse\n   o = b;\n"
              "if (en == TRUE)  {\n"
              "tr1 = a;\nif (REAL_LES(a, lo))\n   tr1 = lo;\nif (REAL_GTR(a, hi))\n   tr1 = hi;\no = tr1;\n"
              "}\n"
              "tr1 = REAL_ADD(a,h);\nif (REAL_LES(r,tr1))\n  tr1 = r;\ntr2 = REAL_SUB(a,h);\n"
              "if (REAL_GTR(tr2,tr1))\n  tr1 = tr2;\no = tr1;\n");
}

// ---- Conversions ----------------------------------------------------------------

TEST_F(SignalGen, ConversionsWriteOneStatementPerInstanceInOrder) {
    // The limits are tested before the conversion, so a real at or beyond MININT or MAXINT yields
    // that limit and REAL_TRUNC sees only values between them.
    gen_a_to_int(make("A_TO_INT", {{"B_ENABLE", "TRUE"}}, {{{{"OUT_", "o1"}, {"IN_", "@i1"}}, {{"OUT_", "o2"}, {"IN_", "@i2"}}}}));
    // One guard encloses all three instances instead of one guard each. The constant TRUE gets the
    // same cast as a wired input.
    gen_b_to_int(make("B_TO_INT", {{"B_ENABLE", "@en"}},
                      {{{{"IN_", "@b1"}, {"OUT_", "n1"}}, {{"IN_", "@b2"}, {"OUT_", "n2"}}, {{"IN_", "TRUE"}, {"OUT_", "n3"}}}}));
    EXPECT_EQ(code(),
              "if(REAL_LEQ(i1,REAL_FLOAT((int)MININT)))\n   o1 = MININT;\n"
              "else if(REAL_GEQ(i1,REAL_FLOAT((int)MAXINT)))\n   o1 = MAXINT;\nelse o1 = REAL_TRUNC(i1);\n"
              "if(REAL_LEQ(i2,REAL_FLOAT((int)MININT)))\n   o2 = MININT;\n"
              "else if(REAL_GEQ(i2,REAL_FLOAT((int)MAXINT)))\n   o2 = MAXINT;\nelse o2 = REAL_TRUNC(i2);\n"
              "if (en == TRUE)  {\nn1 = (int) b1;\nn2 = (int) b2;\nn3 = (int) TRUE;\n}\n");
}

TEST_F(SignalGen, TemperatureConversionsUseTheirRealConstants) {
    // The generated formulas are (f - 32) * 5/9 and c * 1.8 + 32, so 212 becomes 100 and 100
    // becomes 212 again. The third block is disabled and must leave no text.
    gen_f_to_c(make("F_TO_C", {{"B_ENABLE", "TRUE"}}, {{{{"IN_", "@f"}, {"OUT_", "c"}}}}));
    gen_c_to_f(make("C_TO_F", {{"B_ENABLE", "TRUE"}}, {{{{"IN_", "@c"}, {"OUT_", "f"}}}}));
    gen_f_to_c(make("F_TO_C", {{"B_ENABLE", "FALSE"}}, {{{{"IN_", "@f"}, {"OUT_", "c"}}}}));
    EXPECT_EQ(code(), "c = REAL_MUL(" + rc(5.0 / 9.0) + ",\n     REAL_SUB(f," + rc(32.0) + "));\n" + "f = REAL_ADD(" +
                          rc(32.0) + ",\n     REAL_MUL(c," + rc(1.8) + "));\n");
    // If rc() gave both values the same text, the comparison above could not tell 5/9 from a rough
    // 0.5.
    EXPECT_NE(rc(5.0 / 9.0), rc(0.5));
}

TEST_F(SignalGen, TimeConversions) {
    // Only the seconds member is converted, so a time of 3 s and 900000 microseconds reads as 3.
    generate_as_coded(make("T_TO_AN", {{"T_TO_AN", "mr_r[2]"}, {"B_ENABLE", "TRUE"}, {"IN", "@mr_t[1]"}}));
    // The inner pair of braces gives the local struct time its own scope, so several such blocks
    // can stand in one function. tohms receives the seconds only; the microseconds output is taken
    // straight from the Usec member.
    generate_as_coded(make("T_TO_HMS", {{"B_ENABLE", "@en"}, {"YEAR", "y"}, {"MONTH", "mo"}, {"DAY", "d"}, {"HOUR", "h"},
                                   {"MIN", "mi"}, {"SEC", "s"}, {"MICROSEC", "u"}, {"IN", "@t"}}));
    EXPECT_EQ(code(),
              "mr_r[2]=REAL_FLOAT((int)mr_t[1].sec);\n"
              "if (en == TRUE)  {\n{\nstruct hms time;\ntohms(t.sec,&time);\n"
              "y = time.year;\nmo = time.month;\nd = time.day;\nh = time.hour;\nmi = time.min;\ns = time.sec;\n"
              "u = REAL_FLOAT(t.Usec);\n}\n}\n");
}

// ---- Bit packing ----------------------------------------------------------------

// One word whose inputs 1..count are named in1..; `skip` inputs are left empty.
instances word(const char* out_member, const char* out, const char* prefix, int count, const std::vector<int>& skip = {}) {
    // Starts with the single word-side member; the loop then adds the numbered bit members.
    values v = {{out_member, out}};
    for (int n = 1; n <= count; ++n) {
        bool skipped = false;
        for (int s : skip) skipped = skipped || s == n;
        const std::string name = std::string(prefix) + std::to_string(n) + "_";
        // For n = 3, prefix IN_ gives member IN_3_ connected to i3, and prefix OUT_ gives OUT_3_
        // connected to o3. A skipped member is still present but holds an empty value.
        v[name] = skipped ? "" : "@" + std::string(prefix == std::string("IN_") ? "i" : "o") + std::to_string(n);
    }
    // Returns a group of one instance. A test that needs two words takes element 0 of two calls
    // and puts them in one list.
    return {v};
}

// Bits are counted from 0. With LSB, input n has bit n - 1, so input 17 has bit 16. With MSB and
// size 32 it has bit 32 - n, so input 17 has bit 15; with MSB and size 16, input 1 has bit 15 and
// input 16 has bit 0.
TEST_F(SignalGen, PackedMasksFollowSenseAndSize) {
    struct row {
        const char* sense;
        const char* size;
        int first, last;  // inputs written
        unsigned mask1;   // mask of input 1
        unsigned mask16;  // mask of input 16
        // Zero in the 16-bit rows is only a filler: the check that uses this mask runs when last
        // is 32.
        unsigned mask17;  // mask of input 17 when it is written
    };
    // Any SENSE text but the quoted LSB counts from the top; a SIZE other than the
    // quoted 16 or 32 writes all 32 inputs, 1 to 16 as in a 16-bit word.
    const row rows[] = {
        {"\"LSB\"", "\"32\"", 1, 32, 0x00000001u, 0x00008000u, 0x00010000u},
        {"\"MSB\"", "\"32\"", 1, 32, 0x80000000u, 0x00010000u, 0x00008000u},
        {"\"MSB\"", "\"16\"", 1, 16, 0x00008000u, 0x00000001u, 0},
        {"\"LSB\"", "\"16\"", 1, 16, 0x00000001u, 0x00008000u, 0},
        {"\"MID\"", "\"32\"", 1, 32, 0x80000000u, 0x00010000u, 0x00008000u},
        {"\"lsb\"", "\"16\"", 1, 16, 0x00008000u, 0x00000001u, 0},
        {"\"LSB\"", "\"8\"", 1, 32, 0x00000001u, 0x00008000u, 0x00010000u},
        {"\"MSB\"", "\"8\"", 1, 32, 0x00008000u, 0x00000001u, 0x00008000u},
        {"\"MSB\"", "\"\"", 1, 32, 0x00008000u, 0x00000001u, 0x00008000u},
    };
    for (const row& r : rows) {
        captured c;
        output_streams.current_block = c.file();
        // All 32 inputs are given for every SIZE, so it is the SIZE text and not the wiring that
        // ends the output at 16. Input 5 is left empty to show that a gap does not shift the masks
        // of later inputs.
        gen_b32_to_i(make("B32_TO_I", {{"B_ENABLE", "TRUE"}, {"SENSE", r.sense}, {"SIZE", r.size}},
                          {word("OUT_", "w", "IN_", 32, {5})}));
        const std::string t = c.text();
        // The longest line formatted here has 41 characters, so it fits with its terminator. A
        // longer pattern would be cut by snprintf and the search would then look for a partial
        // line.
        char line[64];
        std::snprintf(line, sizeof line, "if (i1 == TRUE)\n   tusl1 += 0x%08X;\n", r.mask1);
        EXPECT_NE(t.find(line), std::string::npos) << r.sense << r.size << "\n" << t;
        std::snprintf(line, sizeof line, "if (i16 == TRUE)\n   tusl1 += 0x%08X;\n", r.mask16);
        EXPECT_NE(t.find(line), std::string::npos) << r.sense << r.size << "\n" << t;
        EXPECT_EQ(t.find("i5 "), std::string::npos) << "an empty input gets no line";
        // Checks both directions: input 17 must appear when 32 inputs are written and must be
        // absent when 16 are.
        EXPECT_EQ(t.find("i17 ") != std::string::npos, r.last == 32);
        if (r.last == 32) {
            std::snprintf(line, sizeof line, "if (i17 == TRUE)\n   tusl1 += 0x%08X;\n", r.mask17);
            EXPECT_NE(t.find(line), std::string::npos) << r.sense << r.size << "\n" << t;
        }
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // the temporary has to be cleared before the first addition. The same idiom is used in the
        // tests below.
        EXPECT_EQ(t.rfind("tusl1 = 0;\n", 0), 0u);
        // One addition for each written input except the empty input 5: 31 for a last of 32, 15
        // for a last of 16.
        EXPECT_EQ(count(t, "tusl1 +=", false), r.last - 1);
        EXPECT_NE(t.find("w = (INTEGER)tusl1;\n"), std::string::npos);
    }
}

// These types work through the integer ti1 and convert to or from a real at the end that faces the
// analog value, so their masks need only four hex digits.
TEST_F(SignalGen, SixteenBitPackAndUnpackUseFourDigits) {
    gen_b16_to_a(make("B16_TO_A", {{"B_ENABLE", "TRUE"}, {"SENSE", "\"MSB\""}}, {word("OUT_", "a", "IN_", 16)}));
    const std::string packed = code();
    EXPECT_EQ(packed.rfind("ti1 = 0;\nif (i1 == TRUE)\n   ti1 += 0x8000;\nif (i2 == TRUE)\n   ti1 += 0x4000;\n", 0), 0u)
        << packed;
    EXPECT_NE(packed.find("if (i16 == TRUE)\n   ti1 += 0x0001;\na = REAL_FLOAT(ti1);\n"), std::string::npos);

    captured c;
    output_streams.current_block = c.file();
    // Two words in one group show that ti1 is loaded again for each. With LSB, a value of 5 has
    // bits 0 and 2 set, so o1 and o3 become TRUE. Before the bit tests, a value below -32768
    // becomes 0 and one from 0xffff up becomes 0xffff.
    gen_a_to_16b(make("A_TO_16B", {{"B_ENABLE", "TRUE"}, {"SENSE", "\"LSB\""}},
                      {{word("IN_", "@x", "OUT_", 16)[0], word("IN_", "@y", "OUT_", 16)[0]}}));
    const std::string unpacked = c.text();
    EXPECT_EQ(unpacked.rfind("ti1 = REAL_TRUNC(x);\nif (ti1 < -32768)\n   ti1 = 0;\nif (ti1 >= 0xffff)\n   ti1 = 0xffff;\n"
                             "if ((ti1 & 0x0001) != 0)\n   o1 = TRUE;\nelse\n   o1 = FALSE;\n",
                             0),
              0u)
        << unpacked;
    // The second word must start right after the last bit of the first, with no output of the
    // first left over.
    EXPECT_NE(unpacked.find("if ((ti1 & 0x8000) != 0)\n   o16 = TRUE;\nelse\n   o16 = FALSE;\nti1 = REAL_TRUNC(y);\n"),
              std::string::npos);
    EXPECT_EQ(count(unpacked, "ti1 = REAL_TRUNC(", false), 2);
}

TEST_F(SignalGen, IntegerUnpackWritesEveryOutputOfTheSize) {
    // With MSB and size 32, output n tests bit 32 - n: o1 is bit 31, o3 is bit 29 (0x20000000) and
    // o32 is bit 0.
    gen_i_to_32b(make("I_TO_32B", {{"B_ENABLE", "TRUE"}, {"SENSE", "\"MSB\""}, {"SIZE", "\"32\""}},
                      {word("IN_", "@n", "OUT_", 32)}));
    const std::string t = code();
    EXPECT_EQ(t.rfind("if ((n & 0x80000000) != 0)\n   o1 = TRUE;\nelse\n   o1 = FALSE;\n", 0), 0u) << t;
    EXPECT_NE(t.find("if ((n & 0x20000000) != 0)\n   o3 = TRUE;\n"), std::string::npos);
    EXPECT_NE(t.find("if ((n & 0x00000001) != 0)\n   o32 = TRUE;\n"), std::string::npos);
    captured c;
    output_streams.current_block = c.file();
    // All 32 outputs are still connected, yet SIZE 16 must stop after o16. With LSB that output
    // tests bit 15, which is 0x00008000.
    gen_i_to_32b(make("I_TO_32B", {{"B_ENABLE", "TRUE"}, {"SENSE", "\"LSB\""}, {"SIZE", "\"16\""}},
                      {word("IN_", "@n", "OUT_", 32)}));
    EXPECT_EQ(count(c.text(), "if ((n & ", false), 16);
    EXPECT_NE(c.text().find("if ((n & 0x00008000) != 0)\n   o16 = TRUE;\n"), std::string::npos);
    EXPECT_EQ(c.text().find("o17"), std::string::npos);
}

TEST_F(SignalGen, BitBlocksGiveEveryChoiceTextItsLayout) {
    // Unpacking with an unknown SENSE and SIZE: inputs 1 to 16 from bit 15 down, 17 to
    // 32 from bit 15 down again.
    gen_i_to_32b(make("I_TO_32B", {{"B_ENABLE", "TRUE"}, {"SENSE", "\"MID\""}, {"SIZE", "\"8\""}},
                      {word("IN_", "@n", "OUT_", 32)}));
    const std::string t = code();
    // All 32 outputs are written although only 16 different masks occur, so o1 and o17 read the
    // same bit.
    EXPECT_EQ(count(t, "if ((n & ", false), 32) << t;
    for (const char* line : {"if ((n & 0x00008000) != 0)\n   o1 = TRUE;\n", "if ((n & 0x00000001) != 0)\n   o16 = TRUE;\n",
                             "if ((n & 0x00008000) != 0)\n   o17 = TRUE;\n", "if ((n & 0x00000001) != 0)\n   o32 = TRUE;\n"})
        EXPECT_NE(t.find(line), std::string::npos) << line << t;
    // The 16-bit types take the top bit first for any text but the quoted LSB.
    captured c;
    output_streams.current_block = c.file();
    gen_a_to_16b(make("A_TO_16B", {{"B_ENABLE", "TRUE"}, {"SENSE", "\"\""}}, {word("IN_", "@x", "OUT_", 16)}));
    EXPECT_NE(c.text().find("if ((ti1 & 0x8000) != 0)\n   o1 = TRUE;\n"), std::string::npos) << c.text();
    EXPECT_NE(c.text().find("if ((ti1 & 0x0001) != 0)\n   o16 = TRUE;\n"), std::string::npos) << c.text();
    captured p;
    output_streams.current_block = p.file();
    // The SENSE comparison is case-sensitive: this mixed-case text is not taken as LSB, so i1 gets
    // the top bit 0x8000.
    gen_b16_to_a(make("B16_TO_A", {{"B_ENABLE", "TRUE"}, {"SENSE", "\"Lsb\""}}, {word("OUT_", "a", "IN_", 16)}));
    EXPECT_NE(p.text().find("if (i1 == TRUE)\n   ti1 += 0x8000;\n"), std::string::npos) << p.text();
}

// ---- Multiplexers ---------------------------------------------------------------

TEST_F(SignalGen, HighestSelectedMultiplexersUseTheirTemporary) {
    const instances in = {{{"IN_", "@a"}, {"SEL_", "@s1"}}, {{"IN_", "@b"}, {"SEL_", "@s2"}}};
    struct row {
        const char* type;
        const char* temp;
    };
    // ti1 already holds the selected number and tb1 the constant TRUE, so the integer and boolean
    // types must carry their value in ti2 and tb2. The analog type can use tr1.
    for (const row& r : {row{"A_MUX_HSS", "tr1"}, row{"I_MUX_HSS", "ti2"}, row{"B_MUX_HSS", "tb2"}}) {
        captured c;
        output_streams.current_block = c.file();
        block_rec& b = make(r.type, {{r.type, "o"}, {"B_ENABLE", "TRUE"}, {"INT_SEL", "k"}, {"DEFAULT", "dflt"}}, {in});
        ASSERT_TRUE(generate_block(r.type, b, code_pass::groups));
        const std::string t = r.temp;
        EXPECT_EQ(c.text(), "ti1 = 0;\ntb1 = TRUE;\n"
                            "if (s1 == tb1)\n   {\n      " + t + " = a;\n      ti1 = 1;\n   }\n"
                            "if (s2 == tb1)\n   {\n      " + t + " = b;\n      ti1 = 2;\n   }\n"
                            "if(ti1 == 0)\n   " + t + " = dflt;\nk = ti1;\no = " + t + ";\n")
            << r.type;
    }
}

// The selector counts from 1 and the cases from 0: sel = 2 gives ti1 = 1 and picks b. A selector
// outside 1 to 3 reaches the empty default, so o keeps its previous value.
TEST_F(SignalGen, ManyToOneMultiplexers) {
    const instances in = {{{"IN_", "@a"}}, {{"IN_", "@b"}}, {{"IN_", "@c"}}};
    const std::string cases =
        "   case 0:\n      o = a;\n      break;\n   case 1:\n      o = b;\n      break;\n"
        "   case 2:\n      o = c;\n      break;\n";
    for (const char* type : {"A_MUX_N_1", "B_MUX_N_1", "I_MUX_N_1"}) {
        captured c;
        output_streams.current_block = c.file();
        block_rec& b = make(type, {{type, "o"}, {"B_ENABLE", "TRUE"}, {"SEL", "@sel"}}, {in});
        ASSERT_TRUE(generate_block(type, b, code_pass::groups));
        EXPECT_EQ(c.text(), "ti1 = sel-1;\nswitch(ti1)\n   {\n" + cases + "   default:\n      break;\n   }\n") << type;
    }
}

// Unlike the other N-to-1 types, an out-of-range selector goes to the nearest input: with two
// inputs, sel = 0 takes the first and sel = 9 the second. After the clamp each possible ti1 has a
// case, so the switch has no default.
TEST_F(SignalGen, TimerManyToOneClampsTheSelector) {
    generate_as_coded(make("T_MUX_N_1", {{"T_MUX_N_1", "o"}, {"B_ENABLE", "TRUE"}, {"SEL", "@sel"}},
                       {{{{"IN_", "@a"}}, {{"IN_", "2500"}}}}));
    EXPECT_EQ(code(),
              "ti1 = sel-1;\nif (ti1 < 0) ti1 = 0;\nif (ti1 > 1) ti1 = 1;\nswitch(ti1)\n   {\n"
              "   case 0:\n      o.sec = a.sec;\n      o.Usec = a.Usec;\n      break;\n"
              "   case 1:\n      o.sec =2;\n      o.Usec=500000;\n      break;\n   }\n");
}

// Outputs are first set to their defaults, then each input is stored through a pointer table
// indexed by its selector. With s1 = 3, ti1 is 2 and a lands in mr_x[3]. A selector out of range
// stores nothing, and when two inputs choose the same output the later one wins.
TEST_F(SignalGen, SelectIntoNDeclaresTheOutputTable) {
    // A constant selector is not folded: it is written as 2-1 and gets the same range check as a
    // wired one.
    const instances in = {{{"SEL_", "@s1"}, {"IN_", "@a"}}, {{"SEL_", "2"}, {"IN_", "@b"}}};
    // The order of these instances is the order of the table, and their number sets the upper
    // bound in the range check: 3 outputs give ti1 <= 2.
    const instances outs = {{{"DFLT_", "d1"}, {"OUT_", "mr_x[1]"}}, {{"DFLT_", "d2"}, {"OUT_", "mr_x[2]"}},
                            {{"DFLT_", "d3"}, {"OUT_", "mr_x[3]"}}};
    struct row {
        const char* type;
        const char* hdr;
        const char* ram;
        const char* route;
    };
    const row rows[] = {
        {"A_MUX_S_N", "extern REAL * const Amux_UNIT_B1[];\n", "REAL * const Amux_UNIT_B1[] =\n", "   *(REAL *)Amux_UNIT_B1[ti1] = "},
        {"B_MUX_S_N", "extern QXBOOLEAN * const Bmux_UNIT_B1[];\n", "QXBOOLEAN * const Bmux_UNIT_B1[] =\n",
         "   *(QXBOOLEAN *)Bmux_UNIT_B1[ti1] = "},
        {"I_MUX_S_N", "extern int * const Imux_UNIT_B1[];\n", " INTEGER * const Imux_UNIT_B1[] =\n", "   *(int *)Imux_UNIT_B1[ti1] = "},
    };
    for (const row& r : rows) {
        // One block writes to three streams: code, the extern declaration and the table
        // definition. All three are redirected, so a row does not see the declarations of the
        // previous one.
        captured c, h, m;
        output_streams.current_block = c.file();
        output_streams.tmp_hdr = h.file();
        output_streams.tmp_ram = m.file();
        block_rec& b = make(r.type, {{"B_ENABLE", "@en"}}, {in, outs});
        ASSERT_TRUE(generate_block(r.type, b, code_pass::groups));
        EXPECT_EQ(h.text(), r.hdr);
        EXPECT_EQ(m.text(), std::string(r.ram) + "   {\n   &mr_x[1],\n   &mr_x[2],\n   &mr_x[3],\n   };\n");
        const std::string route = r.route;
        EXPECT_EQ(c.text(), "if (en == TRUE)  {\n {\nmr_x[1] = d1;\nmr_x[2] = d2;\nmr_x[3] = d3;\n"
                            "ti1 = s1-1;\nif ((ti1 >= 0) && (ti1 <= 2))\n" + route + "a;\n"
                            "ti1 = 2-1;\nif ((ti1 >= 0) && (ti1 <= 2))\n" + route + "b;\n }\n}\n")
            << r.type;
    }
}

TEST_F(SignalGen, TimerSelectIntoN) {
    // Constants are split as in the time switch: 2500 becomes 2 s and 500000 microseconds, 1250
    // becomes 1 s and 250000. Each store needs two statements, so the range check is followed by a
    // braced body.
    generate_as_coded(make("T_MUX_S_N", {{"B_ENABLE", "TRUE"}},
                       {{{{"SEL_", "@s1"}, {"IN_", "@a"}}, {{"SEL_", "@s2"}, {"IN_", "1250"}}},
                        {{{"DFLT_", "2500"}, {"OUT_", "mr_t[1]"}}, {{"DFLT_", "@d"}, {"OUT_", "mr_t[2]"}}}}));
    EXPECT_EQ(hdr_.text(), "extern struct time_event * const Tmux_UNIT_B1[];\n");
    EXPECT_EQ(ram_.text(), " struct time_event * const Tmux_UNIT_B1[] =\n   {\n   &mr_t[1],\n   &mr_t[2],\n   };\n");
    EXPECT_EQ(code(),
              " {\n   mr_t[1].sec = 2;\n   mr_t[1].Usec = 500000;\nmr_t[2].sec = d.sec;\nmr_t[2].Usec = d.Usec;\n"
              "ti1 = s1-1;\nif ((ti1 >= 0) && (ti1 <= 1))\n   {\n"
              "((struct time_event *)Tmux_UNIT_B1[ti1])->sec = a.sec;\n"
              "((struct time_event *)Tmux_UNIT_B1[ti1])->Usec= a.Usec;\n   }\n"
              "ti1 = s2-1;\nif ((ti1 >= 0) && (ti1 <= 1))\n   {\n"
              "((struct time_event *)Tmux_UNIT_B1[ti1])->sec = 1;\n"
              "((struct time_event *)Tmux_UNIT_B1[ti1])->Usec = 250000;\n   }\n }\n");
}

// The table and its declaration must go together with the code, or a disabled block would leave an
// unused table behind. The block is still claimed: generate_block returns true although nothing is
// written.
TEST_F(SignalGen, DisabledSelectIntoNWritesNeitherCodeNorTable) {
    for (const char* type : {"A_MUX_S_N", "B_MUX_S_N", "I_MUX_S_N", "T_MUX_S_N"}) {
        block_rec& b = make(type, {{"B_ENABLE", "FALSE"}}, {{{{"SEL_", "1"}, {"IN_", "@a"}}}, {{{"OUT_", "o"}}}});
        ASSERT_TRUE(generate_block(type, b, code_pass::groups));
    }
    EXPECT_EQ(code(), "");
    EXPECT_EQ(hdr_.text(), "");
    EXPECT_EQ(ram_.text(), "");
}

// ---- Lists ----------------------------------------------------------------------

TEST_F(SignalGen, ListsCopyEachInput) {
    const instances two = {{{"IN_", "@a"}, {"LIST_", "l1"}}, {{"IN_", "\"text\""}, {"LIST_", "l2"}}};
    struct row {
        const char* type;
        const char* expected;
    };
    const row rows[] = {
        {"B_LIST", "l1 = a;\nl2 = \"text\";\n"},
        {"A_LIST", "l1 = a;\nl2 = \"text\";\n"},
        {"I_LIST", "if (en == TRUE)  {\nl1 = a;\nl2 = \"text\";\n}\n"},
        {"S_LIST", "strcpy(l1,a);\nstrcpy(l2,\"text\");\n"},
    };
    for (const row& r : rows) {
        captured c;
        output_streams.current_block = c.file();
        // Only the I_LIST row has a wired enable, so it alone expects the surrounding if.
        block_rec& b = make(r.type, {{"B_ENABLE", r.type == std::string("I_LIST") ? "@en" : "TRUE"}}, {two});
        ASSERT_TRUE(generate_block(r.type, b, code_pass::groups));
        EXPECT_EQ(c.text(), r.expected) << r.type;
    }
}

// ---- Dispatch -------------------------------------------------------------------

TEST_F(SignalGen, EveryTypeOfTheFamilyIsClaimed) {
    const char* types[] = {"A_NAME", "B_NAME", "I_NAME", "A_SW", "B_SW", "I_SW", "T_SW", "A_SW_REV", "B_SW_REV",
                           "I_COMPARE", "A_COMPARE", "A_MIN", "A_MAX", "A_LIMITER", "A_DEADBAND", "A_TO_INT",
                           "B_TO_INT", "F_TO_C", "C_TO_F", "T_TO_AN", "T_TO_HMS", "B32_TO_I", "B16_TO_A",
                           "A_TO_16B", "I_TO_32B", "A_MUX_HSS", "I_MUX_HSS", "B_MUX_HSS", "A_MUX_N_1", "B_MUX_N_1",
                           "A_MUX_S_N", "B_MUX_S_N", "I_MUX_N_1", "T_MUX_N_1", "I_MUX_S_N", "T_MUX_S_N", "B_LIST",
                           "A_LIST", "I_LIST", "S_LIST"};
    for (const char* type : types) {
        captured c;
        output_streams.current_block = c.file();
        // Two instances of every group; every field holds its template default, or a
        // constant where a value is required.
        const instances two(2);
        // The enable and control are constant TRUE because a disabled block may rightly write
        // nothing, which would fail the non-empty check below. Two groups are supplied since the
        // select-into-N types have one for inputs and one for outputs.
        block_rec& b = fill_required(make(type, {{"B_ENABLE", "TRUE"}, {"CTRL", "TRUE"}}, {two, two}));
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every type that fails.
        EXPECT_TRUE(generate_block(type, b, code_pass::groups)) << type;
        EXPECT_FALSE(c.text().empty()) << type;
    }
}
}  // namespace

