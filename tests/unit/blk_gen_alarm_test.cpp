// Generated text of the delay, one-shot, select-bus, alarm and monitor, boolean
// control and function, and artificial load blocks, on blocks built from the
// template library; and the start-up flags of the field bus and the global data.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <unistd.h>

#include "blocks/blk_gen.h"
#include "blocks/blk_gen_alarm.h"
#include "blocks/blk_math.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "generators.h"

namespace {
// Values of a hand-built block: a field named here is an unconnected constant with
// this text; every other input reads a producer, and every field's text is its name
// (group members: name and instance number from 1), so the expected code reads as
// the field names.
using constants = field_values;
using instances = std::map<std::string, int>;

// Holds the blocks of one test and the single field that acts as their producer. A test builds a
// block with make() and compares the text from the base's generate() in full, so changed blanks or
// line order also fail.
class AlarmGen : public gen_fixture {
protected:
    void SetUp() override {
        gen_fixture::SetUp();
        // B_FUNCTION adds its local variables to these per-group totals. They are global, so a
        // count left by another test would spoil the exact numbers checked here.
        for (int& e : rg_extra_stack) e = 0;
    }
    // Cleared a second time so that the totals do not leak into tests of other fixtures in the
    // same program.
    void TearDown() override {
        gen_fixture::TearDown();
        for (int& e : rg_extra_stack) e = 0;
    }

    // A block of the library type in the 10 ms group (period 0.01 s); a repeat group
    // holds the instances `n` gives its name, else its least number.
    block_rec& make(const char* type, const constants& c = {}, const instances& n = {}) {
        // The deque keeps references valid while further blocks are added, which the tests with
        // several live blocks rely on.
        block_rec& b = blocks_.emplace_back();
        // The prefix makes the name differ from the type and from the output text; the refusal
        // test expects it as "T.DXDT_TRIP".
        b.name = std::string("T.") + type;
        add_constant_fields(b, type, c,
                            [&](const template_field* group, size_t) {
                                // Looks the repeat group up by its template name, so {"RPT", 3}
                                // gives three instances. A name that matches no group is never
                                // read and has no effect.
                                auto count = n.find(group->name);
                                return count != n.end() ? count->second : group->min_count;
                            },
                            source_);
        return b;
    }

    // The same with the field `name` stored (a tunable value): it reads as its name.
    block_rec& make_stored(const char* type, const char* name, const constants& c = {}) {
        // Gives an already built field a producer and leaves its text alone. The lookup result is
        // used unchecked, so `name` must be a field of the template.
        block_rec& b = make(type, c);
        find_field_in_array(b.fields, name)->producer = &source_;
        return b;
    }

    // Address given to every connected field as its producer. It must outlive the blocks' use, so
    // it is a member and not a local of make().
    field_rec source_;
    std::deque<block_rec> blocks_;
};

const char* const k_types[] = {"DELAY",     "ONE_SHOT", "HSS_BUS", "LSS_BUS", "A_MONITOR",  "B_ALARM",  "RANGE_LIM",
                               "DXDT_TRIP", "B_CTL",    "B_CTL_T", "B_MON",   "B_FUNCTION", "LOAD_VAR"};

// One rule for all listed types: a constant TRUE adds nothing, a constant FALSE yields no code,
// and a connected enable puts the plain code into an if. A new type joins by being added to the
// list.
TEST_F(AlarmGen, EveryTypeIsClaimedAndFollowsTheEnableRule) {
    for (const char* type : k_types) {
        // DXDT_TRIP refuses a TYPE it does not know, so it needs a valid schedule before the
        // enable rule can be tested on it.
        const std::string extra = std::string(type) == "DXDT_TRIP" ? "\"SCHED_A\"" : "";
        // Written in lower case here and in capitals below, which also shows that the constant is
        // recognised whatever its case.
        constants on = {{"B_ENABLE", "true"}};
        constants off = {{"B_ENABLE", "FALSE"}};
        if (!extra.empty()) on["TYPE"] = off["TYPE"] = extra;
        // The manual setpoint of B_CTL_T is tunable storage, which the block writes.
        auto block = [&](const constants& c) -> block_rec& {
            // Each call builds a new block, so nothing a generator writes back into the model
            // reaches the next run.
            return std::string(type) == "B_CTL_T" ? make_stored(type, "MAN_SP", c) : make(type, c);
        };
        const std::string open = generate(block(on));
        EXPECT_FALSE(open.empty()) << type;
        // A folded enable must leave no trace, not even a condition that is always true.
        EXPECT_EQ(open.find("B_ENABLE"), std::string::npos) << type;
        EXPECT_EQ(generate(block(off)), "") << type;
        // A connected enable wraps exactly the unwrapped code.
        constants wired;
        // B_ENABLE is left out of the constants, which makes it a connected input that reads as
        // its own name.
        if (!extra.empty()) wired["TYPE"] = extra;
        reset_real_constants();
        // The inner text is compared as it stands: the wrapper adds two lines around it and does
        // not indent it again.
        EXPECT_EQ(generate(block(wired)), "if (B_ENABLE == TRUE)  {\n" + open + "}\n") << type;
    }
}

TEST_F(AlarmGen, DelayWithTriggerAndTimesConnected) {
    // TEMP_DLY holds the last output, so a delay that is already on reloads its timer and stays
    // on. With DLY_TIME 0.03 and steps of 0.01, three passes raise TEMP_TIME to 0.03 and the
    // fourth sets DELAY. The off branch does the same with T_TIME_NEG and NEG_DTIME. R_TIME is the
    // time left, cut to a whole number and not below 0.
    EXPECT_EQ(generate(make("DELAY", {{"B_ENABLE", "TRUE"}})),
              "if (TRIGGER)\n"
              "   {\n"
              "   if (TEMP_DLY == TRUE)\n"
              "      TEMP_TIME = DLY_TIME;\n"
              "   if (REAL_GEQ(TEMP_TIME,DLY_TIME))\n"
              "      DELAY = TRUE;\n"
              "   else\n"
              "   {\n"
              "      TEMP_TIME = REAL_ADD(TEMP_TIME,RC_0_01);\n"
              "      DELAY = FALSE;\n"
              "   }\n"
              "   T_TIME_NEG = RC_0_0;\n"
              "   }\n"
              "else\n"
              "   {\n"
              "   if (TEMP_DLY == FALSE)\n"
              "      T_TIME_NEG=NEG_DTIME;\n"
              "   if (REAL_GEQ(T_TIME_NEG,NEG_DTIME))\n"
              "      DELAY = FALSE;\n"
              "   else\n"
              "      T_TIME_NEG = REAL_ADD(T_TIME_NEG,RC_0_01);\n"
              "   TEMP_TIME = RC_0_0;\n"
              "   }\n"
              "if (TRIGGER == TRUE)\n"
              "   R_TIME = REAL_TRUNC(REAL_SUB(DLY_TIME,TEMP_TIME));\n"
              "else\n"
              "   R_TIME = REAL_TRUNC(REAL_SUB(NEG_DTIME,T_TIME_NEG));\n"
              "if (R_TIME < 0) R_TIME = 0;\n"
              "TEMP_DLY = DELAY;\n");
}

// Constant inputs are decided while generating. A delay of RC_0_0 drops the comparison and the
// timer step, and a constant trigger drops the other branch with its if and braces, so the
// remaining lines keep the indentation they had inside.
TEST_F(AlarmGen, DelayConstantsChooseTheBranches) {
    const struct {
        const char* what;
        // Inputs left out here are connected. A row therefore lists just the constants whose
        // effect it tests, plus the enable.
        constants values;
        const char* expected;
    } rows[] = {
        {"zero delays give plain assignments",
         {{"B_ENABLE", "TRUE"}, {"DLY_TIME", "RC_0_0"}, {"NEG_DTIME", "RC_0_0"}},
         "if (TRIGGER)\n"
         "   {\n"
         "   if (TEMP_DLY == TRUE)\n"
         "      TEMP_TIME = RC_0_0;\n"
         "      DELAY = TRUE;\n"
         "   T_TIME_NEG = RC_0_0;\n"
         "   }\n"
         "else\n"
         "   {\n"
         "      DELAY = FALSE;\n"
         "   TEMP_TIME = RC_0_0;\n"
         "   }\n"
         "if (TRIGGER == TRUE)\n"
         "   R_TIME = REAL_TRUNC(REAL_SUB(RC_0_0,TEMP_TIME));\n"
         "else\n"
         "   R_TIME = REAL_TRUNC(REAL_SUB(RC_0_0,T_TIME_NEG));\n"
         "if (R_TIME < 0) R_TIME = 0;\n"
         "TEMP_DLY = DELAY;\n"},
        {"trigger constant TRUE: the on branch only",
         {{"B_ENABLE", "TRUE"}, {"TRIGGER", "True"}, {"DLY_TIME", "RC_0_0"}},
         "   if (TEMP_DLY == TRUE)\n"
         "      TEMP_TIME = RC_0_0;\n"
         "      DELAY = TRUE;\n"
         "   T_TIME_NEG = RC_0_0;\n"
         "   R_TIME = REAL_TRUNC(REAL_SUB(RC_0_0,TEMP_TIME));\n"
         "if (R_TIME < 0) R_TIME = 0;\n"
         "TEMP_DLY = DELAY;\n"},
        {"trigger constant FALSE: the off branch only",
         {{"B_ENABLE", "TRUE"}, {"TRIGGER", "FALSE"}, {"NEG_DTIME", "RC_0_0"}},
         "   if (TEMP_DLY == TRUE)\n"
         "      TEMP_TIME = DLY_TIME;\n"
         "      DELAY = FALSE;\n"
         "   TEMP_TIME = RC_0_0;\n"
         "   R_TIME = REAL_TRUNC(REAL_SUB(RC_0_0,T_TIME_NEG));\n"
         "if (R_TIME < 0) R_TIME = 0;\n"
         "TEMP_DLY = DELAY;\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(generate(make("DELAY", r.values)), r.expected) << r.what;
}

// T_OS, the last output, keeps the pulse going after the trigger drops. At the end T_D jumps to
// twice DLY_TIME, so a held trigger cannot start a second pulse until T_D is cleared. That jump
// makes the time left negative, for example 5 - 10 = -5, and the clamp turns it into 0.
TEST_F(AlarmGen, OneShotForms) {
    const struct {
        const char* what;
        // A constant FALSE reset vanishes from the condition, and a constant TRUE trigger removes
        // the branch that clears T_D. The three closing lines are written in every form.
        constants values;
        const char* expected;
    } rows[] = {
        {"trigger and reset connected",
         {{"B_ENABLE", "TRUE"}},
         "if (TRIGGER || T_OS)\n"
         "   {\n"
         "   if (RST || REAL_GEQ(T_D,DLY_TIME))\n"
         "      {\n"
         "      ONE_SHOT = FALSE;\n"
         "      T_D = REAL_ADD(DLY_TIME,DLY_TIME);\n"
         "      }\n"
         "   else\n"
         "      {\n"
         "      T_D = REAL_ADD(T_D,RC_0_01);\n"
         "      ONE_SHOT = TRUE;\n"
         "      }\n"
         "   }\n"
         "else\n"
         "   {\n"
         "   T_D = RC_0_0;\n"
         "   ONE_SHOT = FALSE;\n"
         "   }\n"
         "   R_TIME = REAL_TRUNC(REAL_SUB(DLY_TIME,T_D));\n"
         "   if (R_TIME < 0) R_TIME = 0;\n"
         "   T_OS = ONE_SHOT;\n"},
        {"trigger TRUE, no reset",
         {{"B_ENABLE", "TRUE"}, {"TRIGGER", "TRUE"}, {"RST", "FALSE"}},
         "   if (REAL_GEQ(T_D,DLY_TIME))\n"
         "      {\n"
         "      ONE_SHOT = FALSE;\n"
         "      T_D = REAL_ADD(DLY_TIME,DLY_TIME);\n"
         "      }\n"
         "   else\n"
         "      {\n"
         "      T_D = REAL_ADD(T_D,RC_0_01);\n"
         "      ONE_SHOT = TRUE;\n"
         "      }\n"
         "   R_TIME = REAL_TRUNC(REAL_SUB(DLY_TIME,T_D));\n"
         "   if (R_TIME < 0) R_TIME = 0;\n"
         "   T_OS = ONE_SHOT;\n"},
        {"trigger FALSE",
         {{"B_ENABLE", "TRUE"}, {"TRIGGER", "FALSE"}},
         "   ONE_SHOT = FALSE;\n"
         "   R_TIME = REAL_TRUNC(REAL_SUB(DLY_TIME,T_D));\n"
         "   if (R_TIME < 0) R_TIME = 0;\n"
         "   T_OS = ONE_SHOT;\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(generate(make("ONE_SHOT", r.values)), r.expected) << r.what;
}

// The search remembers value and index. For inputs 3, 7 and 5, tr1 becomes 7 and ti1 becomes 1, so
// SEL_2 is set. The comparison is strict, so of two equal inputs the earlier one stays selected. A
// value equal to a limit already raises that limit's flag.
TEST_F(AlarmGen, SelectBusesDifferInTheirComparisonOnly) {
    const std::string hss = generate(make("HSS_BUS", {{"B_ENABLE", "TRUE"}}, {{"RPT", 3}}));
    EXPECT_EQ(hss,
              "tr1 = IN_1;\n"
              "ti1 = 0;\n"
              "if (REAL_GTR(IN_2,tr1))\n"
              "{\n"
              "   tr1 = IN_2;\n"
              "   ti1 = 1;\n"
              "}\n"
              "if (REAL_GTR(IN_3,tr1))\n"
              "{\n"
              "   tr1 = IN_3;\n"
              "   ti1 = 2;\n"
              "}\n"
              "if (REAL_GEQ(tr1,HI_LIM))\n"
              "{\n"
              "   tr1 = HI_LIM;\n"
              "   HI_LIM_I = TRUE;\n"
              "}\n"
              "else\n"
              "   HI_LIM_I = FALSE;\n"
              "if (REAL_LEQ(tr1,LO_LIM))\n"
              "{\n"
              "   tr1 = LO_LIM;\n"
              "   LO_LIM_I = TRUE;\n"
              "}\n"
              "else\n"
              "   LO_LIM_I = FALSE;\n"
              "HSS_BUS = tr1;\n"
              "if (ti1 == 0)\n"
              "   SEL_1 = TRUE;\n"
              "else\n"
              "   SEL_1 = FALSE;\n"
              "if (ti1 == 1)\n"
              "   SEL_2 = TRUE;\n"
              "else\n"
              "   SEL_2 = FALSE;\n"
              "if (ti1 == 2)\n"
              "   SEL_3 = TRUE;\n"
              "else\n"
              "   SEL_3 = FALSE;\n");
    // Derives the low-select text from the high-select one. The loop ends because the replacement
    // does not contain the text searched for, and both names have eight letters, so the length 8
    // fits either.
    std::string lss = hss;
    for (size_t at; (at = lss.find("REAL_GTR")) != std::string::npos;) lss.replace(at, 8, "REAL_LES");
    // One replacement is enough, as the output name occurs once in the text. The limit code is
    // left alone: both blocks clamp in the same way.
    lss.replace(lss.find("HSS_BUS"), 7, "LSS_BUS");
    EXPECT_EQ(generate(make("LSS_BUS", {{"B_ENABLE", "TRUE"}}, {{"RPT", 3}})), lss);
}

// Unlike the delay and the alarm, this block does not fold a constant reset, so "if (FALSE)" is
// expected. The extremes only move outward, and the flags compare the stored extremes with the
// limits, so a single value at HI_LIM keeps HI_EXCEED set until a reset.
TEST_F(AlarmGen, AnalogMonitorWritesTheResetTextAsItStands) {
    EXPECT_EQ(generate(make("A_MONITOR", {{"B_ENABLE", "TRUE"}, {"RST", "FALSE"}})),
              "if (FALSE)\n"
              "   {\n"
              "   HI_EXCEED = FALSE;\n"
              "   LO_EXCEED = FALSE;\n"
              "   HI_ACTUAL = MON_VAL;\n"
              "   LO_ACTUAL = MON_VAL;\n"
              "   }\n"
              "else\n"
              "   {\n"
              "   if(REAL_GTR(MON_VAL, HI_ACTUAL))\n"
              "      HI_ACTUAL = MON_VAL;\n"
              "   if(REAL_GEQ(HI_ACTUAL, HI_LIM))\n"
              "      HI_EXCEED = TRUE;\n"
              "   if(REAL_LES(MON_VAL, LO_ACTUAL))\n"
              "      LO_ACTUAL = MON_VAL;\n"
              "   if(REAL_LEQ(LO_ACTUAL, LO_LIM))\n"
              "      LO_EXCEED = TRUE;\n"
              "   }\n");
}

// The alarm latches. The input must last for DLY_TIME before alarm, light and horn are set, and
// the test of B_ALARM keeps an acknowledged horn quiet while the input stays. Acknowledge clears
// the horn alone; reset clears all three, but only once the input is gone or overridden.
TEST_F(AlarmGen, BooleanAlarmForms) {
    const struct {
        const char* what;
        // A constant TRUE override removes the input half altogether. Acknowledge and reset each
        // write their own HORN line, so it appears twice in that row.
        constants values;
        const char* expected;
    } rows[] = {
        {"everything connected",
         {{"B_ENABLE", "TRUE"}},
         "if (ACKN)\n"
         "   {\n"
         "   HORN = FALSE;\n"
         "   }\n"
         "if (!OVRD && IN)\n"
         "   {\n"
         "   if(!B_ALARM)\n"
         "      {\n"
         "      if (REAL_GEQ(TEMP_DELAY,DLY_TIME))\n"
         "         {\n"
         "         B_ALARM = TRUE;\n"
         "         LIGHT = TRUE;\n"
         "         HORN = TRUE;\n"
         "         }\n"
         "      else\n"
         "         {\n"
         "         TEMP_DELAY = REAL_ADD(TEMP_DELAY,RC_0_01);\n"
         "         }\n"
         "      }\n"
         "   }\n"
         "else\n"
         "   {\n"
         "   TEMP_DELAY = RC_0_0;\n"
         "   if (RST)\n"
         "      {\n"
         "      B_ALARM = FALSE;\n"
         "      LIGHT = FALSE;\n"
         "      HORN = FALSE;\n"
         "      }\n"
         "   }\n"},
        {"override TRUE: acknowledge and reset only",
         {{"B_ENABLE", "TRUE"}, {"OVRD", "TRUE"}, {"ACKN", "TRUE"}, {"RST", "TRUE"}},
         "   HORN = FALSE;\n"
         "   B_ALARM = FALSE;\n"
         "   LIGHT = FALSE;\n"
         "   HORN = FALSE;\n"},
        {"no delay, no override, no acknowledge, no reset",
         {{"B_ENABLE", "TRUE"}, {"OVRD", "FALSE"}, {"ACKN", "FALSE"}, {"RST", "FALSE"}, {"DLY_TIME", "RC_0_0"}},
         "if (IN)\n"
         "   {\n"
         "   if(!B_ALARM)\n"
         "      {\n"
         "         B_ALARM = TRUE;\n"
         "         LIGHT = TRUE;\n"
         "         HORN = TRUE;\n"
         "      }\n"
         "   }\n"
         "else\n"
         "   {\n"
         "   TEMP_DELAY = RC_0_0;\n"
         "   }\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(generate(make("B_ALARM", r.values)), r.expected) << r.what;
}

// The delay of this block is in milliseconds, so the timers step by 10.0 in the 10 ms group and
// not by 0.01. With LATCH_DLY 30 the timer reads 0, 10 and 20 on three passes, reaches 30 and
// latches on the fourth. LATCH_OR is set by either side.
TEST_F(AlarmGen, RangeLimitForms) {
    const struct {
        const char* what;
        // The override applies to the low side only. As a constant TRUE it removes that half; as
        // FALSE it removes the condition but leaves the braces. A constant TRUE reset leaves its
        // braces in the same way.
        constants values;
        const char* expected;
    } rows[] = {
        {"delay and reset connected, delays in milliseconds",
         {{"B_ENABLE", "TRUE"}},
         "if (RST == TRUE)\n"
         "   {\n"
         "   LO_LATCH=HI_LATCH=LATCH_OR=FALSE;\n"
         "   }\n"
         "if (REAL_GTR(IN,HI_SP))\n"
         "   if (REAL_GEQ(HI_DLY,LATCH_DLY))\n"
         "      HI_LATCH=LATCH_OR=TRUE;\n"
         "   else\n"
         "      HI_DLY = REAL_ADD(HI_DLY,RC_10_0);\n"
         "else\n"
         "   HI_DLY = RC_0_0;\n"
         "if (OVRD == FALSE)\n"
         "   {\n"
         "   if (REAL_LES(IN,LO_SP))\n"
         "      if (REAL_GEQ(LO_DLY,LATCH_DLY))\n"
         "         LO_LATCH=LATCH_OR=TRUE;\n"
         "      else\n"
         "         LO_DLY = REAL_ADD(LO_DLY,RC_10_0);\n"
         "   else\n"
         "      LO_DLY = RC_0_0;\n"
         "   }\n"},
        {"no delay, no reset, low limit overridden",
         {{"B_ENABLE", "TRUE"}, {"LATCH_DLY", "RC_0_0"}, {"RST", "FALSE"}, {"OVRD", "TRUE"}},
         "if (REAL_GTR(IN,HI_SP))\n"
         "   HI_LATCH=LATCH_OR=TRUE;\n"
         "else\n"
         "   HI_DLY = RC_0_0;\n"},
        {"reset TRUE, no delay, low limit always watched",
         {{"B_ENABLE", "TRUE"}, {"LATCH_DLY", "RC_0_0"}, {"RST", "TRUE"}, {"OVRD", "FALSE"}},
         "   {\n"
         "   LO_LATCH=HI_LATCH=LATCH_OR=FALSE;\n"
         "   }\n"
         "if (REAL_GTR(IN,HI_SP))\n"
         "   HI_LATCH=LATCH_OR=TRUE;\n"
         "else\n"
         "   HI_DLY = RC_0_0;\n"
         "   {\n"
         "   if (REAL_LES(IN,LO_SP))\n"
         "      LO_LATCH=LATCH_OR=TRUE;\n"
         "   else\n"
         "      LO_DLY = RC_0_0;\n"
         "   }\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(generate(make("RANGE_LIM", r.values)), r.expected) << r.what;
}

TEST_F(AlarmGen, DerivativeTripTakesTheConstantsOfItsSchedule) {
    // A trip needs a steep fall, a large drop and a delay together. For a sample of 100, the drop
    // must reach 100 * 0.1 + 12 = 22 and the derivative -2.5 * 100 - 40 = -290 or lower; below a
    // sample of 50 the limit is fixed at -175. The sample is taken on the first pass of the fall
    // and kept while it lasts.
    const std::string text = generate(make("DXDT_TRIP", {{"B_ENABLE", "TRUE"}, {"TYPE", "\"SCHED_D\""}}));
    // In the text, TEMP_DELAY grows by 0.01 up to 0.02, so the derivative condition must hold on a
    // third pass in a row. The trip then stays until RST, and a trip condition that is still true
    // wins over the reset.
    EXPECT_EQ(text,
              "if (REAL_GEQ(RCminus_150_0,DERIV_IN))\n"
              "   tb1 = TRUE;\n"
              "else\n"
              "   tb1 = FALSE;\n"
              "if (tb1 == TRUE)\n"
              "   {\n"
              "   if (SAMP_T_B == FALSE)\n"
              "      {\n"
              "      SAMP_T_A = IN;\n"
              "      SAMP_T_B = TRUE;\n"
              "      }\n"
              "   }\n"
              "else\n"
              "   SAMP_T_B = FALSE;\n"
              "tr1 = SAMP_T_A;\n"
              "tr2 = REAL_ADD(REAL_MUL(tr1,RC_0_1),RC_12_0);\n"
              "if (REAL_LES(tr1,RC_50_0))\n"
              "  tr3 = REAL_ADD(REAL_MUL(tr1,RC_0_0),RCminus_175_0);\n"
              "else\n"
              "  tr3 = REAL_ADD(REAL_MUL(tr1,RCminus_2_5),RCminus_40_0);\n"
              "tr1 = REAL_SUB(tr1,IN);\n"
              "if (REAL_GEQ(tr1,tr2))\n"
              "   tb2 = TRUE;\n"
              "else\n"
              "   tb2 = FALSE;\n"
              "if (REAL_GEQ(tr3,DERIV_IN))\n"
              "   tb3 = TRUE;\n"
              "else\n"
              "   tb3 = FALSE;\n"
              "if (tb3 == TRUE)\n"
              "   {\n"
              "   if (REAL_GEQ(TEMP_DELAY,RC_0_02))\n"
              "      tb4 = TRUE;\n"
              "   else\n"
              "      {\n"
              "      TEMP_DELAY = REAL_ADD(TEMP_DELAY,RC_0_01);\n"
              "      tb4 = FALSE;\n"
              "      }\n"
              "   }\n"
              "else\n"
              "   {\n"
              "   TEMP_DELAY = RC_0_0;\n"
              "   tb4 = FALSE;\n"
              "   }\n"
              "if ((tb1 == TRUE) && (tb2 == TRUE) && (tb4 == TRUE) && (ENABLE == TRUE))\n"
              "   tb5 = TRUE;\n"
              "else\n"
              "   tb5 = FALSE;\n"
              "if (tb5 == TRUE)\n"
              "   DXDT_TRIP = TRUE;\n"
              "else if (RST == TRUE)\n"
              "   DXDT_TRIP = FALSE;\n");
    // The eight constants of each schedule, in the order written.
    const struct {
        const char* type;
        // In order: the derivative that starts sampling, slope and offset of the drop, the break
        // point, slope and offset below it, slope and offset from it upward. RCminus_5_2222 is the
        // name for -5.2222, with the sign spelled out and the point as an underscore.
        const char* names[8];
    } rows[] = {
        {"\"SCHED_A\"", {"RCminus_100_0", "RC_0_136", "RC_0_0", "RC_65_0", "RC_0_0", "RCminus_100_0",
                         "RCminus_5_2222", "RC_240_0"}},
        {"\"SCHED_B\"", {"RCminus_100_0", "RC_0_1088", "RC_10_36", "RC_58_0", "RC_0_0", "RCminus_112_0",
                         "RCminus_3_53", "RC_91_0"}},
        {"\"SCHED_C\"", {"RCminus_100_0", "RC_0_137931", "RC_4_0", "RC_58_0", "RC_0_0", "RCminus_112_0",
                         "RCminus_5_2", "RC_190_0"}},
        {"\"SCHED_E\"", {"RCminus_150_0", "RC_0_14", "RC_18_0", "RC_50_0", "RC_0_0", "RCminus_200_0",
                         "RCminus_3_43", "RCminus_28_0"}},
    };
    // SCHED_D is compared in full above, so the other schedules are checked only where their
    // constants stand. Each search includes the surrounding expression, so a right constant in the
    // wrong place fails.
    for (const auto& r : rows) {
        const std::string t = generate(make("DXDT_TRIP", {{"B_ENABLE", "TRUE"}, {"TYPE", r.type}}));
        const std::string expected = std::string("if (REAL_GEQ(") + r.names[0] + ",DERIV_IN))";
        EXPECT_NE(t.find(expected), std::string::npos) << r.type;
        EXPECT_NE(t.find(std::string("REAL_MUL(tr1,") + r.names[1] + ")," + r.names[2] + ");"), std::string::npos)
            << r.type;
        EXPECT_NE(t.find(std::string("REAL_LES(tr1,") + r.names[3] + ")"), std::string::npos) << r.type;
        EXPECT_NE(t.find(std::string("REAL_MUL(tr1,") + r.names[4] + ")," + r.names[5] + ");"), std::string::npos)
            << r.type;
        EXPECT_NE(t.find(std::string("REAL_MUL(tr1,") + r.names[6] + ")," + r.names[7] + ");"), std::string::npos)
            << r.type;
    }
}

TEST_F(AlarmGen, DerivativeTripRefusesAnUnknownSchedule) {
    // The child starts afresh, so its exit cleans up nothing that this process made.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The style is a global flag of the test library, saved on the line before and put back after
    // the loop, so other death tests keep the one they were run with.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The match is exact and includes the quotes: another letter, lower case and a bare SCHED_A
    // are all refused.
    for (const char* type : {"\"SCHED_F\"", "\"sched_a\"", "SCHED_A", ""}) {
        block_rec& b = make("DXDT_TRIP", {{"B_ENABLE", "TRUE"}, {"TYPE", type}});
        // The generator must end the child itself with code 2 and name block and field. If it
        // returned, the statement would finish without exiting, which also counts as a failure.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                generate_block("DXDT_TRIP", b, code_pass::groups);
            },
            ::testing::ExitedWithCode(2), "T.DXDT_TRIP: field TYPE")
            << type;
    }
    GTEST_FLAG_SET(death_test_style, style);
    // The refusals happened in child processes, so the stream of this process must still be empty.
    EXPECT_EQ(code_.text(), "");
}

TEST_F(AlarmGen, BooleanControlBlocks) {
    // The T_ fields hold the commands of the last pass, so each command acts once, on its rising
    // edge; they are updated at the end, after their last use. The interlock comes first, then
    // automatic, then the manual commands with reset ahead of set. In manual without a new edge
    // the output keeps its value.
    EXPECT_EQ(generate(make("B_CTL", {{"B_ENABLE", "TRUE"}})),
              "if((RST_MAN == TRUE) && (T_MMD0 == FALSE))\n"
              "   MAN = FALSE;\n"
              "else if ((SET_MAN == TRUE) && (T_MMD1 == FALSE) && (AUTO_LOCK == FALSE))\n"
              "   MAN = TRUE;\n"
              "if(SEL_ILCK == TRUE)\n"
              "   B_CTL = ILCK_SP;\n"
              "else if(MAN == FALSE)\n"
              "   B_CTL = AUTO_SP;\n"
              "else if((RST_MAN_SP==TRUE) && (T_MSP0==FALSE))\n"
              "   B_CTL = FALSE;\n"
              "else if((SET_MAN_SP==TRUE) && (T_MSP1==FALSE))\n"
              "   B_CTL = TRUE;\n"
              "T_MMD1 = SET_MAN;\n"
              "T_MMD0 = RST_MAN;\n"
              "T_MSP1 = SET_MAN_SP;\n"
              "T_MSP0 = RST_MAN_SP;\n");
    // A single button switches between automatic and manual. On entering manual the present output
    // is copied into MAN_SP, so the output does not jump. That write is why MAN_SP must be storage
    // here and not a constant.
    EXPECT_EQ(generate(make_stored("B_CTL_T", "MAN_SP", {{"B_ENABLE", "TRUE"}})),
              "if((MODE_TGGL == TRUE) && (T_MD == FALSE))\n"
              "   {\n"
              "   if((AUTO_LOCK == FALSE) && (MAN == FALSE))\n"
              "      {\n"
              "      MAN = TRUE;\n"
              "      MAN_SP = B_CTL_T;\n"
              "      }\n"
              "   else\n"
              "      MAN = FALSE;\n"
              "   }\n"
              "if(SEL_ILCK == TRUE)\n"
              "   B_CTL_T = ILCK_SP;\n"
              "else if(MAN == FALSE)\n"
              "   B_CTL_T = AUTO_SP;\n"
              "else\n"
              "   B_CTL_T = MAN_SP;\n"
              "T_MD = MODE_TGGL;\n");
    // Each state has its own timer, and entering one clears the other. With TIME_1 at 0.02, T_MR1
    // is set on the third pass. Where a feedback is not enabled the timer result takes its place.
    // If both feedbacks are true, PV1 and PV0 are both false, and the commanded state fails once
    // its time is up.
    EXPECT_EQ(generate(make("B_MON", {{"B_ENABLE", "TRUE"}})),
              "if(MON_SP == TRUE)\n"
              "   {\n"
              "   T_MR0 = FALSE;\n"
              "   T_T0 = RC_0_0;\n"
              "   if(REAL_GEQ(T_T1,TIME_1))\n"
              "      T_MR1 = TRUE;\n"
              "   else\n"
              "      T_T1 = REAL_ADD(T_T1,RC_0_01);\n"
              "   }\n"
              "else\n"
              "   {\n"
              "   T_MR1 = FALSE;\n"
              "   T_T1 = RC_0_0;\n"
              "   if(REAL_GEQ(T_T0,TIME_0))\n"
              "      T_MR0 = TRUE;\n"
              "   else\n"
              "      T_T0 = REAL_ADD(T_T0,RC_0_01);\n"
              "   }\n"
              "T_FB1 = (FB_1_ENB) ? FB_1 : T_MR1;\n"
              "T_FB0 = (FB_0_ENB) ? FB_0 : T_MR0;\n"
              "PV1 = T_FB1 && !T_FB0;\n"
              "PV0 = !T_FB1 && T_FB0;\n"
              "FAIL_1 = T_MR1 && !PV1;\n"
              "FAIL_0 = T_MR0 && !PV0;\n"
              "FAIL = FAIL_1 || FAIL_0;\n");
}

TEST_F(AlarmGen, BooleanFunctionDeclaresItsInputsAsLocalsAndCountsThem) {
    // The names mix upper and lower case on purpose: the generator turns names and function texts
    // into lower case, so NAME_2 "Flag" and "!FLAG" in a function meet as the same variable.
    block_rec& b = make("B_FUNCTION",
                        {{"B_ENABLE", "TRUE"}, {"NAME_1", "\"X1\""}, {"NAME_2", "\"Flag\""},
                         {"FUNCT_1", "\"X1 &&\""}, {"FUNCT_2", "\"!FLAG\""}},
                        {{"RPTin", 2}, {"RPTfunct", 2}});
    // The quotes give way to a blank on each side, which explains the double blanks in the result.
    // Function texts are joined in order to form one expression, with a line break and twelve
    // blanks between them, and the last is closed by a semicolon.
    EXPECT_EQ(generate(b),
              "   {\n"
              "   QXBOOLEAN  x1 , flag ;\n"
              "   x1  = IN_1;\n"
              "   flag  = IN_2;\n"
              "   B_FUNCTION =  x1 && \n"
              "            " " !flag ;\n"
              "   }\n");
    // The 10 ms group is index 7; the model keeps the prepared texts.
    EXPECT_EQ(rg_extra_stack[7], 2);
    // Position 3 is the input group and position 4 the function group; member 1 of an input is its
    // name. Generating alters the model, so a second run on the same block would start from these
    // texts.
    EXPECT_EQ(group_member(b, 3, 0, 1).value, " x1 ");
    EXPECT_EQ(group_member(b, 3, 1, 1).value, " flag ");
    EXPECT_EQ(group_member(b, 4, 1, 0).value, " !flag ");

    block_rec& three = make("B_FUNCTION", {{"B_ENABLE", "TRUE"}}, {{"RPTin", 3}});
    // The text is not of interest here. Its three inputs are added to the two already counted,
    // which makes the total 5.
    generate(three);
    EXPECT_EQ(rg_extra_stack[7], 5);
    // A disabled block must leave the total and its own texts untouched. Its four inputs would
    // otherwise show as 9, and the name would have lost its quotes.
    block_rec& off = make("B_FUNCTION", {{"B_ENABLE", "FALSE"}, {"NAME_1", "\"A\""}}, {{"RPTin", 4}});
    EXPECT_EQ(generate(off), "");
    EXPECT_EQ(rg_extra_stack[7], 5);
    EXPECT_EQ(group_member(off, 3, 0, 1).value, "\"A\"");
}

TEST_F(AlarmGen, ArtificialLoadForms) {
    // Work that takes time and leaves ATEMP2 about where it was. The line is written twice per
    // turn and closes every form of the block, after a for statement whose count is the load.
    const std::string loop =
        "   {\n"
        "   ATEMP2 = ATEMP2 * ATEMP2 / ATEMP2 + ATEMP2 - ATEMP2;\n"
        "   ATEMP2 = ATEMP2 * ATEMP2 / ATEMP2 + ATEMP2 - ATEMP2;\n"
        "   }\n";
    // ATEMP1 runs between 0 and 1 and BTEMP1 holds the direction, so the load rises and falls in
    // turn. With IN_LOW 100 and IN_HIGH 300, a fraction of 0.5 gives 100 + 0.5 * 200 = 200 turns
    // of the loop.
    const std::string ramp =
        "if (BTEMP1 == TRUE)\n"
        "   tr1=ATEMP1=REAL_SUB(ATEMP1,tr2);\n"
        "else\n"
        "   tr1=ATEMP1=REAL_ADD(ATEMP1,tr2);\n"
        "if (REAL_GTR(tr1, RC_1_0))\n"
        "   tr1=RC_1_0,BTEMP1=TRUE;\n"
        "else if (REAL_LES(tr1, RC_0_0))\n"
        "   tr1=RC_0_0,BTEMP1=FALSE;\n"
        "tr1 = REAL_ADD(IN_LOW,REAL_MUL(tr1,REAL_SUB(IN_HIGH,IN_LOW)));\n"
        "LOAD_VAR = tr1;\n"
        "for (ti1=REAL_TRUNC(tr1); ti1>0; ti1--)\n";
    const struct {
        const char* what;
        constants values;
        // A std::string, unlike in the other tables, since the rows join their own opening lines
        // with the shared ramp and loop texts.
        std::string expected;
    } rows[] = {
        {"fixed load",
         {{"B_ENABLE", "TRUE"}, {"RAMP", "FALSE"}},
         "ATEMP2 = RC_44_44;\n"
         "LOAD_VAR = IN_LOW;\n"
         "for (ti1=REAL_TRUNC(IN_LOW); ti1>0; ti1--)\n" +
             loop},
        {"ramp with a constant rate",
         {{"B_ENABLE", "TRUE"}, {"RAMP", "true"}, {"RAMP_RATE", "RC_10_0"}},
         "ATEMP2 = RC_44_44;\n"
         "tr2=REAL_DIV(0.010000000,RC_10_0);\n" +
             ramp + loop},
        {"ramp with rate zero",
         {{"B_ENABLE", "TRUE"}, {"RAMP", "TRUE"}, {"RAMP_RATE", "RC_0_0"}},
         "ATEMP2 = RC_44_44;\n"
         "tr2=RC_0_0;\n" +
             ramp + loop},
        {"ramp with a connected rate",
         {{"B_ENABLE", "TRUE"}, {"RAMP", "TRUE"}},
         "ATEMP2 = RC_44_44;\n"
         "if (REAL_EQU(RAMP_RATE,RC_0_0) == TRUE)\n"
         "   tr2 = RC_0_0;\n"
         "else tr2=REAL_DIV(0.010000000,RAMP_RATE);\n" +
             ramp + loop},
    };
    // The result is dropped: the call is made for its effect on the table of real constants, ahead
    // of the row that uses RC_10_0 as its rate. That rate gives a step of 0.01 / 10 = 0.001, or
    // 1000 passes from 0 to 1. A rate of zero gives a step of zero instead of a division, tested
    // in the generated code when the rate is connected.
    rclookup(10.0);
    for (const auto& r : rows) EXPECT_EQ(generate(make("LOAD_VAR", r.values)), r.expected) << r.what;
}

TEST_F(AlarmGen, StartUpFlagsOfTheFieldBusAndTheGlobalData) {
    // Local captures for the three streams this call writes to. The base's code stream is not
    // involved, as these flags belong to the whole program and not to a block.
    captured hdr, ram, init;
    output_streams.tmp_hdr = hdr.file();
    output_streams.tmp_ram = ram.file();
    output_streams.tmp_init = init.file();
    gen_freerun_tasks();
    // The pointers are cleared before the captures go out of scope, so that nothing can write to
    // their files after this test.
    output_streams.tmp_hdr = output_streams.tmp_ram = output_streams.tmp_init = nullptr;
    EXPECT_EQ(hdr.text(),
              "extern int FieldBusUsed;\n"
              "extern int HasGdxBlock;\n"
              "extern STRNG GdxFileName;\n"
              "extern char GdxFileCmd[];\n");
    // The definitions must match the declarations above name by name; only here does the command
    // buffer get its size of 10.
    EXPECT_EQ(ram.text(),
              "int FieldBusUsed;\n"
              "int HasGdxBlock;\n"
              "STRNG GdxFileName;\n"
              "char GdxFileCmd[10];\n");
    // Only the two flags get a start value, both FALSE. The file name and the command buffer are
    // defined but not set by this code.
    EXPECT_EQ(init.text(),
              "   FieldBusUsed = FALSE;\n"
              "   HasGdxBlock = FALSE;\n");
}
}  // namespace
