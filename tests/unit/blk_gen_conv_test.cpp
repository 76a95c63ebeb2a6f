// Generated text of the thermocouple monitor and of the time and number conversion
// blocks, on blocks built from the library's templates; the access lock of the
// integer-pattern block is asked once per run.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "blocks/blk_gen.h"
#include "blocks/blk_gen_conv.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "generators.h"

namespace {
using values = field_values;

// The fixture tests build blocks from a template name and a map of field values, run a generator
// on them and compare the C text it writes, either whole or by counting fragments. Output reaches
// a test through output_streams.current_block: code_ gathers the text of direct calls, while
// fresh() diverts one call into a capture of its own. As a rule a wired field appears in the
// expected text by name and an unwired one by its constant. The pass flag of the access lock is
// global, so it is cleared around each test. The last test needs no blocks and checks the dispatch
// table instead.
class ConvGen : public gen_fixture {
protected:
    ConvGen() : gen_fixture({.rate_groups = false}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        // The flag outlives a block and a test. Left set, it would let a later block through
        // without the caution text that the lock test expects.
        i_to_nan_lock_passed = false;
    }
    void TearDown() override {
        gen_fixture::TearDown();
        // Cleared again on the way out, so that tests of other fixtures in the same process do not
        // start with the lock already passed.
        i_to_nan_lock_passed = false;
    }

    // A block B.<type> of the library template `type`, its fields as add_named_fields
    // makes them.
    block_rec& make(const char* type, const values& vals, int instances = 1, const std::set<std::string>& wired = {}) {
        block_rec& b = blocks_.emplace_back();
        // Two blocks of one type get the same name and cname. A test that must tell them apart in
        // the output has to rename them before it runs the generator.
        b.name = std::string("B.") + type;
        b.cname = std::string("B_") + type;
        add_named_fields(b, type, vals, instances, wired, producer_);
        return b;
    }
    std::string code() const { return code_.text(); }
    // Runs one generator into a private capture and returns just that text, leaving what code()
    // reports unchanged. The stream goes back to code_ before `c` is destroyed, since otherwise
    // current_block would point at a dead capture. It returns to code_ and not to whatever was set
    // before, so calls must not be nested.
    std::string fresh(block_rec& b, blk_generator gen) {
        captured c;
        output_streams.current_block = c.file();
        gen(b);
        output_streams.current_block = code_.file();
        return c.text();
    }

    // A deque, because emplace_back leaves references to earlier elements valid. make() hands out
    // such references, and the lock test still uses its first block after making the second; a
    // vector could move it.
    std::deque<block_rec> blocks_;
    field_rec producer_;
};

// ---- TC_MON ---------------------------------------------------------------------

// The accepted-input lines of input k (IN_k), `pre` deeper than the override form.
std::string accept(const std::string& pre, int k, bool median) {
    const std::string in = "IN_" + std::to_string(k), n = std::to_string(k);
    std::string s = pre + "      sum = REAL_ADD(sum," + in + ");\n";
    // Stored before num_inputs is incremented, so the accepted inputs fill Median from index 0
    // without gaps, whatever their input numbers are.
    if (median) s += pre + "      Median[num_inputs] = " + in + ";\n";
    // The first accepted input seeds both extremes, so tr1 and tr2 need no starting value.
    // Example: inputs 5, 9 and 2 give sum 16, tr1 = 9 with ti1 = 2, and tr2 = 2 with ti2 = 3.
    s += pre + "      num_inputs++;\n" + pre + "      if (num_inputs == 1)\n" + pre + "      {\n" + pre +
         "         tr1 = tr2 = " + in + ";\n" + pre + "         ti1 = ti2 = " + n + ";\n" + pre + "      }\n" + pre +
         "      else\n" + pre + "      {\n" + pre + "         if (REAL_GTR(" + in + ",tr1))\n" + pre + "         {\n" +
         pre + "            tr1 = " + in + ";\n" + pre + "            ti1 = " + n + ";\n" + pre + "         }\n" + pre +
         "         if (REAL_LES(" + in + ",tr2))\n" + pre + "         {\n" + pre + "            tr2 = " + in + ";\n" +
         pre + "            ti2 = " + n + ";\n" + pre + "         }\n" + pre + "      }\n";
    return s;
}

// The normal form of one input: `guard` is the complete if line with its indent and newline, and
// the text added here opens and closes its braces. A reading outside the band sets FLT_OUT_k. As
// the guard tests that same flag, the input stays out on later passes until a reset or other code
// clears it.
std::string banded(const std::string& guard, int k, bool median) {
    const std::string in = "IN_" + std::to_string(k);
    return guard + "      {\n      if (REAL_GTR(" + in + ",low_lim) &&\n          REAL_LES(" + in +
           ",high_lim))\n      {\n" + accept("   ", k, median) + "      }\n      else\n      {\n         FLT_OUT_" +
           std::to_string(k) + " = TRUE;\n      }\n   }\n";
}

// The limits are centred on the TC_MON of the previous pass, because the results are written after
// this section. After an override the band starts wider and narrows: COUNT = 100 and DELTA = 2000
// with steps of 20 give extra widths of 2000, 1980 and so on down to 20, and both reach 0 after
// 100 passes. The limits are worked out before DELTA is reduced, so the first pass gets the full
// 2000.
std::string band_lines() {
    return "   if (COUNT <= 0)\n   {\n      high_lim = REAL_ADD(TC_MON,HI_DELTA);\n"
           "      low_lim = REAL_SUB(TC_MON,LO_DELTA);\n   }\n   else\n   {\n      high_lim = REAL_ADD(TC_MON,\n"
           "                 REAL_ADD(HI_DELTA,DELTA));\n      low_lim = REAL_SUB(TC_MON,\n"
           "                REAL_ADD(LO_DELTA,DELTA));\n      COUNT--;\n      DELTA = REAL_SUB(DELTA," +
           rc(20.0) + ");\n   }\n";
}

// With no accepted input the extremes were never assigned and the mean would divide by zero, so
// this case writes zeros instead. NUM_IN_AVG is copied here, ahead of the median code, which
// decrements num_inputs.
std::string results_lines() {
    return "\nif (num_inputs < 1)\n{\n   HI_VAL = " + rc(0.0) + ";\n   LO_VAL = " + rc(0.0) + ";\n   TC_MON = " +
           rc(0.0) +
           ";\n   HI_NUM = 0;\n   LO_NUM = 0;\n}\nelse\n{\n   HI_VAL = tr1;\n   LO_VAL = tr2;\n"
           "   TC_MON = REAL_DIV(sum,REAL_FLOAT(num_inputs));\n   HI_NUM = ti1;\n   LO_NUM = ti2;\n}\n"
           "NUM_IN_AVG = num_inputs;\n";
}

// The three inputs cover the three kinds of fault flag: wired, constant FALSE and constant TRUE.
// The normal section drops a constant FALSE from its guard and leaves out an input that is
// constantly faulted. The override section folds nothing: it keeps all three inputs, writes the
// constants into the conditions as text, and applies no band.
TEST_F(ConvGen, ThermocoupleMonitorWithWiredOverrideAndReset) {
    block_rec& b = make("TC_MON", {{"FLT_IN_2", "FALSE"}, {"FLT_IN_3", "TRUE"}}, 3,
                        {"OVRD", "RST", "HI_DELTA", "LO_DELTA", "IN_1", "IN_2", "IN_3", "FLT_IN_1"});
    generate_as_coded(b);
    const std::string c0 = rc(0.0);
    // The pieces stand in the order they must be generated. The reset follows both input sections,
    // so clearing a fault flag lets the input back in on the next pass, not the current one. It
    // clears FLT_OUT_3 as well, although the normal section has no lines for input 3.
    const std::string want =
        "{\nREAL sum;\nint num_inputs;\nREAL high_lim, low_lim;\nsum = " + c0 + ";\nnum_inputs = 0;\n" +
        "if (!OVRD)\n{\n" + band_lines() + banded("   if (!FLT_IN_1 && !FLT_OUT_1)\n", 1, false) +
        banded("   if (!FLT_OUT_2)\n", 2, false) +  // input 3 is faulted for good: no lines
        "}\nelse\n{\n   COUNT = 100;\n   DELTA = " + rc(2000.0) + ";\n" +
        "   if (!FLT_IN_1)\n   {\n" + accept("", 1, false) + "   }\n" +
        "   if (!FALSE)\n   {\n" + accept("", 2, false) + "   }\n" +
        "   if (!TRUE)\n   {\n" + accept("", 3, false) + "   }\n" +
        "}\nif (RST)\n{\n   FLT_OUT_1 = FALSE;\n   FLT_OUT_2 = FALSE;\n   FLT_OUT_3 = FALSE;\n}\n" + results_lines() +
        "TC_MED = 0;// Median Value\n}\n";
    EXPECT_EQ(code(), want);
}

TEST_F(ConvGen, ThermocoupleMonitorConstantInputsChooseTheSections) {
    // The flags tell which sections the text must hold. The two wrapped flags mean that the choice
    // is left to run time by an if on the wired field; a constant settles it during generation,
    // and the section then stands bare or is absent.
    struct row {
        const char* what;
        values vals;
        std::set<std::string> wired;
        bool normal, override_lines, wrapped_override, reset_lines, wrapped_reset;
    };
    // The constants are spelled FALSE, true, TRUE and True on purpose: the case of the letters
    // must not change the choice. A wired override needs both sections, one for each outcome.
    const row rows[] = {
        {"override constant FALSE", {{"OVRD", "FALSE"}, {"RST", "FALSE"}}, {}, true, false, false, false, false},
        {"override constant true", {{"OVRD", "true"}, {"RST", "TRUE"}}, {}, false, true, false, true, false},
        {"override wired, reset constant TRUE", {{"RST", "True"}}, {"OVRD"}, true, true, true, true, false},
        {"reset wired", {{"OVRD", "FALSE"}}, {"RST"}, true, false, false, true, true},
    };
    for (const row& r : rows) {
        values v = r.vals;
        v["FLT_IN_1"] = "FALSE";
        // HI_DELTA and LO_DELTA are wired in each row because band_lines() spells them by name; as
        // constants they would make the count below 0.
        std::set<std::string> wired = r.wired;
        wired.insert({"HI_DELTA", "LO_DELTA", "IN_1"});
        block_rec& b = make("TC_MON", v, 1, wired);
        const std::string t = fresh(b, generate_as_coded);
        SCOPED_TRACE(std::string(r.what) + "\n" + t);
        EXPECT_EQ(count(t, band_lines(), false), r.normal ? 1 : 0);
        // This line has the same indent in the bare and the wrapped form, so it counts the section
        // alone. The next two checks tell the forms apart by the if and the else around it.
        EXPECT_EQ(count(t, "   COUNT = 100;\n", false), r.override_lines ? 1 : 0);
        EXPECT_EQ(count(t, "if (!OVRD)\n{\n", false), r.wrapped_override ? 1 : 0);
        EXPECT_EQ(count(t, "}\nelse\n{\n   COUNT = 100;\n", false), r.wrapped_override ? 1 : 0);
        EXPECT_EQ(count(t, "   FLT_OUT_1 = FALSE;\n", false), r.reset_lines ? 1 : 0);
        EXPECT_EQ(count(t, "if (RST)\n{\n", false), r.wrapped_reset ? 1 : 0);
        // Whatever the sections, the block's braces balance and the results follow.
        EXPECT_EQ(count(t, "{", false), count(t, "}", false));
        EXPECT_NE(t.find(results_lines() + "TC_MED = 0;// Median Value\n}\n"), std::string::npos);
    }
}

TEST_F(ConvGen, ThermocoupleMonitorMedianDeclarationsAndSort) {
    // Override and reset are constant FALSE, so just the normal section is generated and each
    // input contributes a single Median line.
    block_rec& b = make("TC_MON", {{"MED_ENABLE", "true"}, {"OVRD", "FALSE"}, {"RST", "FALSE"},
                                   {"FLT_IN_1", "FALSE"}, {"FLT_IN_2", "FALSE"}, {"FLT_IN_3", "FALSE"},
                                   {"FLT_IN_4", "FALSE"}},
                        4, {"IN_1", "IN_2", "IN_3", "IN_4"});
    generate_as_coded(b);
    const std::string t = code();
    // Position 0 pins the declarations to the start of the block, and the array size to the number
    // of instances, here 4.
    EXPECT_EQ(t.find("{\nREAL sum;\nint num_inputs;\nREAL high_lim, low_lim;\nint Low,High;\nREAL Temp;\n"
                     "REAL Median[4];\nsum = "),
              0u)
        << t;
    // Nine leading blanks are the indent of the normal section: three from banded() and six from
    // accept().
    EXPECT_EQ(count(t, "         Median[num_inputs] = IN_", false), 4);
    // num_inputs becomes the highest index first. Example: 40, 10, 30, 20 gives num_inputs = 3, a
    // single outer pass sorts them to 10, 20, 30, 40, and TC_MED is 20 + (30 - 20) / 2 = 25. With
    // three inputs both indexes are 1, the difference is zero and the middle value is left.
    const std::string median =
        "if(num_inputs == 0)\n   TC_MED = 0;// Median Value\nelse {\n   num_inputs--;//Set to Max array value\n"
        "   for(Low = 0;Low < (num_inputs/2); Low++){\n      for(High = num_inputs-Low;High > Low; High--){\n"
        "         if(REAL_LES(Median[High],Median[Low])){\n            Temp = Median[Low];\n"
        "            Median[Low] = Median[High];\n            Median[High] = Temp;\n            }\n"
        "         if(REAL_GTR(Median[High],Median[num_inputs-Low])){\n            Temp = Median[num_inputs-Low];\n"
        "            Median[num_inputs-Low] = Median[High];\n            Median[High] = Temp;\n            }\n"
        "         }\n      }\n   TC_MED = REAL_ADD(Median[(num_inputs)/2],REAL_DIV(REAL_SUB(Median[(num_inputs+1)/2],"
        "Median[(num_inputs)/2])," + rc(2.0) + "));\n   }\n}\n";
    EXPECT_NE(t.find(results_lines() + median), std::string::npos) << t;
    EXPECT_EQ(t.size() - t.find(median), median.size());  // the median closes the block
}

// A constant B_ENABLE is settled during generation: FALSE yields no text and true yields the bare
// body. A wired one wraps that same body in a run-time test.
TEST_F(ConvGen, EnableRuleOfTheEnabledConversions) {
    struct row {
        const char* type;
        blk_generator gen;
        values vals;
    };
    const row rows[] = {
        {"TC_MON", generate_as_coded, {{"OVRD", "FALSE"}, {"RST", "FALSE"}, {"FLT_IN_1", "FALSE"}, {"IN_1", "5.0"}}},
        {"I_TO_AN", generate_as_coded, {{"IN_1", "7"}}},
        {"I_TO_NAN", gen_i_to_nan, {{"CTRL", "TRUE"}, {"NC_IN", "0"}, {"NO_IN", "1"}}},
    };
    simulate_mode = 1;  // with AUTORUN: the lock passes without asking
    for (const row& r : rows) {
        SCOPED_TRACE(r.type);
        values off = r.vals;
        off["B_ENABLE"] = "FALSE";
        EXPECT_EQ(fresh(make(r.type, off), r.gen), "");
        values on = r.vals;
        on["B_ENABLE"] = "true";
        // The constant-true text serves as the reference for the wired case, so the bodies need
        // not be spelled out here. It must not be empty, or the comparison would prove nothing but
        // the wrapper.
        const std::string plain = fresh(make(r.type, on), r.gen);
        EXPECT_FALSE(plain.empty());
        EXPECT_EQ(fresh(make(r.type, r.vals, 1, {"B_ENABLE"}), r.gen), "if (B_ENABLE == TRUE)  {\n" + plain + "}\n");
    }
}

// ---- Time conversions -----------------------------------------------------------

TEST_F(ConvGen, TimeNameCopiesOrSplitsItsInput) {
    struct row {
        const char* what;
        values vals;
        std::set<std::string> wired;
        const char* want;
    };
    // A constant is read as milliseconds and split during generation. Example: 86399999.75 loses
    // its fraction, 86399999 / 1000 gives 86399 s, and the remaining 999 ms become 999000 in Usec.
    // Leading blanks are accepted, and text that is no number counts as 0.
    const row rows[] = {
        {"wired", {}, {"IN"}, "   T_NAME.sec = IN.sec;\n   T_NAME.Usec = IN.Usec;\n"},
        {"90000 ms", {{"IN", "     90000"}}, {}, "   T_NAME.sec = 90;\n   T_NAME.Usec = 0;\n"},
        {"1500 ms", {{"IN", "      1500"}}, {}, "   T_NAME.sec = 1;\n   T_NAME.Usec = 500000;\n"},
        {"fraction dropped", {{"IN", "86399999.75"}}, {}, "   T_NAME.sec = 86399;\n   T_NAME.Usec = 999000;\n"},
        {"not a number", {{"IN", "$SOMETHING"}}, {}, "   T_NAME.sec = 0;\n   T_NAME.Usec = 0;\n"},
    };
    for (const row& r : rows) EXPECT_EQ(fresh(make("T_NAME", r.vals, 1, r.wired), gen_t_name), r.want) << r.what;
}

TEST_F(ConvGen, AnalogAndIntegerToTime) {
    gen_a_to_t(make("A_TO_T", {}, 1, {"IN"}));
    gen_i_to_t(make("I_TO_T", {{"YEAR", "3"}}, 1, {"IN", "MIN"}));
    // Both generators append to code_, so the order of the calls is the order of the text. For an
    // analog IN of 2.75, sec is 2 and Usec is (2750 % 1000) * 1000 = 750000. Unwired parts of
    // I_TO_T still get their line, with 0. YEAR 3 adds 3 * 365 days plus (3 + 1) / 4 = 1 leap day,
    // 1096 days in all; YEAR 2 would add no leap day.
    EXPECT_EQ(code(), "A_TO_T.sec = REAL_TRUNC(IN);\n"
                      "A_TO_T.Usec = (REAL_TRUNC(REAL_MUL(IN," + rc(1000.0) + "))%1000)*1000;\n"
                      "I_TO_T.sec = IN;\n"
                      "I_TO_T.sec = I_TO_T.sec + (0);\n"
                      "I_TO_T.sec = I_TO_T.sec + (MIN * 60);\n"
                      "I_TO_T.sec = I_TO_T.sec + (0 * 60 * 60);\n"
                      "I_TO_T.sec = I_TO_T.sec + (0 * 60 * 60 * 24);\n"
                      "I_TO_T.sec = I_TO_T.sec + (3 * 60 * 60 * 24 * 365 + (((3 + 1) / 4) * 86400));\n");
}

// ---- Number conversions ---------------------------------------------------------

TEST_F(ConvGen, IntegerToAnalogOneLinePerInstance) {
    struct row {
        int instances;
        std::set<std::string> wired;
        const char* want;
    };
    // Without instances the body is empty, yet a wired B_ENABLE still writes its wrapper. With
    // two, a wired and a constant input each get their own line.
    const row rows[] = {
        {0, {}, ""},
        {0, {"B_ENABLE"}, "if (B_ENABLE == TRUE)  {\n}\n"},
        {2, {"IN_1"}, "OUT_1 = REAL_FLOAT(IN_1);\nOUT_2 = REAL_FLOAT(-7);\n"},
    };
    for (const row& r : rows)
        EXPECT_EQ(fresh(make("I_TO_AN", r.instances == 2 ? values{{"IN_2", "-7"}} : values{}, r.instances, r.wired),
                        generate_as_coded),
                  r.want)
            << r.instances;
}

TEST_F(ConvGen, IpAddressTextAndOctets) {
    gen_ip_address(make("IP_ADDRESS", {}, 1, {"IP_ADDRESS"}));
    // OCTET_1 is the most significant byte: 0x01020304 gives 1, 2, 3, 4. The mask removes the
    // higher bits that remain after each shift. The uneven blanks in the expected text matter, as
    // the comparison is exact.
    EXPECT_EQ(code(), "  QXIO_sprintf(STRING, \"%d.%d.%d.%d\",((IP_ADDRESS >> 24) & 0xff),((IP_ADDRESS >> 16) & 0xff),"
                      "((IP_ADDRESS>> 8) & 0xff),((IP_ADDRESS >> 0) & 0xff));\n"
                      "  OCTET_1 = ((IP_ADDRESS >> 24) & 0xff);\n"
                      "  OCTET_2 = ((IP_ADDRESS >> 16) & 0xff);\n"
                      "  OCTET_3 = ((IP_ADDRESS >> 8) & 0xff);\n"
                      "  OCTET_4 = ((IP_ADDRESS) & 0xff);\n");
}

TEST_F(ConvGen, IntegerPatternCopyOfWiredAndConstantInputs) {
    simulate_mode = 1;
    struct row {
        values vals;
        std::set<std::string> wired;
        std::string want;
    };
    // The casts through REAL * carry over the bits of the integer and do not convert its value, so
    // 5 does not become 5.0. NO_IN is taken when CTRL is TRUE and NC_IN otherwise. A constant CTRL
    // is not folded: both branches stay in the text, unlike the override of TC_MON.
    const row rows[] = {
        {{}, {"CTRL", "NC_IN", "NO_IN"},
         "if (CTRL == TRUE)\n   OUT = *(REAL *)&NO_IN;\nelse\n   OUT = *(REAL *)&NC_IN;\n"},
        // A constant has no address: it is given storage as a compound literal.
        {{{"CTRL", "FALSE"}, {"NO_IN", "2139226112"}, {"NC_IN", "0"}}, {},
         "if (FALSE == TRUE)\n   OUT = *(REAL *)&(INTEGER){2139226112};\nelse\n   OUT = *(REAL *)&(INTEGER){0};\n"},
        {{{"NO_IN", "5"}}, {"CTRL", "NC_IN"},
         "if (CTRL == TRUE)\n   OUT = *(REAL *)&(INTEGER){5};\nelse\n   OUT = *(REAL *)&NC_IN;\n"},
    };
    for (const row& r : rows) EXPECT_EQ(fresh(make("I_TO_NAN", r.vals, 1, r.wired), gen_i_to_nan), r.want);
}

TEST_F(ConvGen, IntegerPatternLockIsAskedOncePerRunEvenWhenDisabled) {
    simulate_mode = 1;  // with AUTORUN the lock passes and says so
    const values v = {{"CTRL", "TRUE"}, {"NC_IN", "0"}, {"NO_IN", "1"}};
    values off = v;
    off["B_ENABLE"] = "FALSE";
    // The disabled block goes first, to show that the lock is asked even by a block that generates
    // nothing, and that its pass then covers the next one.
    block_rec& first = make("I_TO_NAN", off);
    first.name = "N.FIRST";
    block_rec& second = make("I_TO_NAN", v);
    second.name = "N.SECOND";
    // Capture starts just before the generators and ends before the checks, so it holds their
    // messages alone and does not swallow a failure report.
    testing::internal::CaptureStdout();
    gen_i_to_nan(first);
    gen_i_to_nan(second);
    const std::string out = testing::internal::GetCapturedStdout();
    // The caution appears once, with the name of the first block; N.SECOND must not show up at
    // all.
    EXPECT_EQ(out, "\n\nCaution:  I_TO_NAN block -N.FIRST- is for Brennick use only.\n\n\n"
                   "Bypassing password required for control build. ---\n");
    EXPECT_TRUE(i_to_nan_lock_passed);
    // Just the second block leaves text, because the first has B_ENABLE constant FALSE.
    EXPECT_EQ(code(), "if (TRUE == TRUE)\n   OUT = *(REAL *)&(INTEGER){1};\nelse\n   OUT = *(REAL *)&(INTEGER){0};\n");
}

TEST(ConvDispatch, RowsCallTheirGenerators) {
    const std::map<std::string, block_generator> mine = {
        {"TC_MON", generator_of<gen_tc_mon>},     {"T_NAME", generator_of<gen_t_name>},
        {"A_TO_T", generator_of<gen_a_to_t>},     {"I_TO_T", generator_of<gen_i_to_t>},
        {"I_TO_AN", generator_of<gen_i_to_an>},   {"IP_ADDRESS", generator_of<gen_ip_address>},
        {"I_TO_NAN", generator_of<gen_i_to_nan>},
    };
    int n = 0;
    // The call fills in `n`, so it has to come before the loop that uses it as its bound.
    const generator_row* rows = generator_rows(n);
    std::set<std::string> seen;
    for (int i = 0; i < n; ++i)
        if (auto it = mine.find(rows[i].type); it != mine.end()) {
            EXPECT_EQ(rows[i].generate, it->second) << it->first;
            seen.insert(it->first);
        }
    // Rows of other types are skipped in the loop, so a type absent from the table would go
    // unnoticed there; comparing the sizes catches it.
    EXPECT_EQ(seen.size(), mine.size());
}
}  // namespace
