// Exact generated text of the sequence step and the boolean action block, on blocks
// made from the built-in templates: start-up line, transitions, the qualifier code of
// a constant and of a connected qualifier, and the refusals.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "blocks/blk_gen_sfc.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "template_lib.h"

namespace {
// Values by field name; a value starting with '@' is connected. Outputs and computed
// fields not named are "s_<NAME>". Group instances: member name -> value.
using values = field_values;
using instances = field_instances;

field_rec producer_field;

class SfcGen : public gen_fixture {
protected:
    SfcGen() : gen_fixture({.streams = s_code | s_init}) {}

    block_rec& make(const char* type, const values& v, const std::vector<instances>& groups) {
        block_rec& b = blocks_.emplace_back();
        b.name = "SEQ.S1";
        b.cname = "SEQ_S1";
        add_marked_fields(b, type, v, groups, producer_field, true);
        return b;
    }
    std::string code() const { return code_.text(); }
    std::string init() const { return init_.text(); }

    std::deque<block_rec> blocks_;
};

// ---- SFC_STEP ---------------------------------------------------------------------

const instances two_transitions = {{{"T_COND_", "@c1"}, {"TRAN_", "o1"}}, {{"T_COND_", "@c2"}, {"TRAN_", "o2"}}};

TEST_F(SfcGen, StepWithTwoTransitions) {
    block_rec& b = make("SFC_STEP", {{"RATEGRP", "\"10\""}, {"SFC_STEP", "act"}, {"ACTIVETIME", "at"},
                                     {"TRAN_INT", "stay"}},
                        {{{{"SF_SEL_", "@sel"}}}, two_transitions});
    gen_sfc_step(b);
    const std::string expected =
        "   if (act == TRUE)\n"
        "      {\n"
        "      if (c1 == TRUE)\n"
        "         {\n"
        "         stay = FALSE;\n"
        "         o1 = TRUE;\n"
        "         o2 = FALSE;\n"
        "         }\n"
        "      else if (c2 == TRUE)\n"
        "         {\n"
        "         stay = FALSE;\n"
        "         o1 = FALSE;\n"
        "         o2 = TRUE;\n"
        "         }\n"
        "      else\n"
        "         {\n"
        "         stay = TRUE;\n"
        "         o1 = FALSE;\n"
        "         o2 = FALSE;\n"
        "         }\n"
        "      }\n"
        "   else\n"
        "      {\n"
        "      stay = FALSE;\n"
        "      o1 = FALSE;\n"
        "      o2 = FALSE;\n"
        "      }\n"
        "   /* Update ACTIVETIME output */\n"
        "   if(act == TRUE)\n"
        "      at = REAL_ADD(at," + rclookup(0.01) + ");\n"
        "   else\n"
        "      at = " + rclookup(0.0) + ";\n"
        "\n";
    EXPECT_EQ(code(), expected);
    EXPECT_EQ(init(), "   act = FALSE;\n");
}

TEST_F(SfcGen, StepStartUpStateFollowsInit) {
    const struct {
        const char* init;
        const char* line;
    } rows[] = {
        {"\"ACTIVE\"", "   act = TRUE;\n"},   {"\"Active\"", "   act = TRUE;\n"},
        {"\"INACTIVE\"", "   act = FALSE;\n"}, {"\"inactive\"", "   act = FALSE;\n"},
        {"", "   act = FALSE;\n"},
    };
    for (const auto& r : rows) {
        captured start;
        output_streams.tmp_init = start.file();
        gen_sfc_step(make("SFC_STEP", {{"RATEGRP", "\"20\""}, {"SFC_STEP", "act"}, {"INIT", r.init}},
                          {{{{"SF_SEL_", "FALSE"}}}, {{{"T_COND_", "@c1"}}}}));
        EXPECT_EQ(start.text(), r.line) << r.init;
    }
}

TEST_F(SfcGen, StepRefusesWhatItCannotWrite) {
    const struct {
        const char* what;
        const char* init;
        instances transitions;
        const char* message;
    } rows[] = {
        {"unknown start-up state", "\"ACTIVE \"", {{{"T_COND_", "@c1"}}}, "SEQ.S1: field INIT holds \"ACTIVE \""},
        {"no transition", "\"ACTIVE\"", {}, "SEQ.S1: repeat group RPTt holds no instance"},
    };
    for (const auto& r : rows) {
        block_rec& b = make("SFC_STEP", {{"RATEGRP", "\"20\""}, {"INIT", r.init}}, {{{{"SF_SEL_", "FALSE"}}}, r.transitions});
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gen_sfc_step(b);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), r.message)
            << r.what;
    }
    EXPECT_EQ(code(), "");
    EXPECT_EQ(init(), "");
}

// ---- B_ACTION ---------------------------------------------------------------------

// The qualifier code of the block below (inputs i1, i2, resets r1, r2, 20 ms group),
// line by line as the qualifiers are described.
struct action_text {
    std::string dt = rclookup(0.02), zero = rclookup(0.0);
    std::string sums() const { return "         tb1 = i1 || i2;\n         tb2 = r1 || r2;\n"; }
    std::string store() const {
        return "         if (tb2 == TRUE)\n            mr2 = FALSE;\n         else if (tb1 == TRUE)\n"
               "            mr2 = TRUE;\n";
    }
    std::string timer(const std::string& condition) const {
        return condition +
               "            {\n"
               "            if (REAL_GEQ(et,dly))\n"
               "               mr1 = TRUE;\n"
               "            else\n"
               "               et=REAL_ADD(et," + dt + ");\n"
               "            }\n"
               "         else\n"
               "            {\n"
               "            mr1 = FALSE;\n"
               "            et = " + zero + ";\n"
               "            }\n"
               "         if (REAL_GTR(et,dly))\n"
               "            et = dly;\n"
               "         rt = REAL_SUB(dly,et);\n";
    }
    std::string q(int n) const {
        const std::string active = "         if ((tb1 == TRUE) && (tb2 == FALSE))\n";
        const std::string stored = "         if (mr2 == TRUE)\n";
        switch (n) {
        case 1: return sums() + "         y = tb1 && !tb2;\n";
        case 2: return sums() + "         if (tb2 == TRUE)\n            y = FALSE;\n         else if (tb1 == TRUE)\n            y = TRUE;\n";
        case 3: return sums() + timer(active) + "         y = tb1 && !tb2 && !mr1;\n";
        case 4: return sums() + timer(active) + "         y = mr1;\n";
        case 5: return sums() + "         y = tb1 && !mr1 && !tb2;\n         mr1 = tb1;\n";
        case 6: return sums() + store() + timer(stored) + "         y = mr1;\n";
        case 7:
            return sums() + timer(active) +
                   "         if (tb2 == TRUE)\n            y = FALSE;\n         else if (mr1 == TRUE)\n            y = TRUE;\n";
        case 8: return sums() + store() + timer(stored) + "         y = mr2 && !mr1;\n";
        default: return "";
        }
    }
};

const values action_fields = {{"RATEGRP", "\"20\""}, {"B_ACTION", "y"}, {"ACT_OUT", "qo"}, {"E_TIME", "et"},
                              {"R_TIME", "rt"},      {"D_TIME", "@dly"}, {"T_MR1", "mr1"},  {"T_MR2", "mr2"}};
const std::vector<instances> action_groups = {{{{"IN_", "@i1"}}, {{"IN_", "@i2"}}},
                                              {{{"RST_", "@r1"}}, {{"RST_", "@r2"}}}};

values with(values v, const values& more) {
    for (const auto& x : more) v[x.first] = x.second;
    return v;
}

TEST_F(SfcGen, ActionWithConstantQualifier) {
    const action_text a;
    const struct {
        const char* act_q;
        int q;  // the number in the ACT_OUT line; its code follows when it is 1 to 8
    } rows[] = {
        {"1", 1}, {"2.9", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7.5", 7}, {"8", 8},
        {"0", 0}, {"9", 9},   {"-1", -1}, {"1e30", 2147483647},
    };
    for (const auto& r : rows) {
        captured out;
        output_streams.current_block = out.file();
        gen_b_action(make("B_ACTION", with(action_fields, {{"ACT_Q", r.act_q}}), action_groups));
        EXPECT_EQ(out.text(), "qo = " + std::to_string(r.q) + ";\n" + a.q(r.q)) << r.act_q;
    }
}

TEST_F(SfcGen, ActionWithConnectedQualifierSwitchesOverAllEight) {
    const action_text a;
    std::string expected = "if (en == TRUE)  {\n   switch(aq)\n      {\n";
    for (int q = 1; q <= 8; ++q)
        expected += "      case " + std::to_string(q) + ":\n         {\n" + a.q(q) + "         qo = " +
                    std::to_string(q) + ";\n         break;\n         }\n";
    expected += "      default:\n         {\n         qo = 0;\n         break;\n         }\n      }\n}\n";
    gen_b_action(make("B_ACTION", with(action_fields, {{"ACT_Q", "@aq"}, {"B_ENABLE", "@en"}}), action_groups));
    EXPECT_EQ(code(), expected);
}

TEST_F(SfcGen, ActionSumsOneInputAndOneReset) {
    gen_b_action(make("B_ACTION", with(action_fields, {{"ACT_Q", "1"}}),
                      {{{{"IN_", "@only"}}}, {{{"RST_", "FALSE"}}}}));
    EXPECT_EQ(code(), "qo = 1;\n         tb1 = only;\n         tb2 = FALSE;\n         y = tb1 && !tb2;\n");
}

TEST_F(SfcGen, DisabledActionWritesNothing) {
    for (const char* off : {"FALSE", "false", "0"}) {
        gen_b_action(make("B_ACTION", with(action_fields, {{"ACT_Q", "@aq"}, {"B_ENABLE", off}}), {{}, {}}));
        EXPECT_EQ(code(), "") << off;
    }
}

TEST_F(SfcGen, ActionRefusesAnEmptyInputGroup) {
    const struct {
        const char* what;
        std::vector<instances> groups;
        const char* message;
    } rows[] = {
        {"no input", {{}, {{{"RST_", "FALSE"}}}}, "SEQ.S1: repeat group RPTin holds no instance"},
        {"no reset", {{{{"IN_", "@i1"}}}, {}}, "SEQ.S1: repeat group RPTrst holds no instance"},
    };
    for (const auto& r : rows) {
        block_rec& b = make("B_ACTION", with(action_fields, {{"ACT_Q", "1"}}), r.groups);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gen_b_action(b);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), r.message)
            << r.what;
    }
    EXPECT_EQ(code(), "");
}
}  // namespace
