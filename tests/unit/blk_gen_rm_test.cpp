// The redundancy-manager generators on blocks made from the built-in templates: the
// exact text of the block code, declarations and start-up lines, and which inputs
// go where.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "blocks/blk_gen_rm.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"

namespace {
class BlkGenRm : public gen_fixture {
protected:
    BlkGenRm() : gen_fixture({.streams = s_code | s_rt_v | s_hdr | s_rtx | s_init}) {}

    // A block K2.RM of the template `type` in the group `rate`, its fields as
    // add_s_w_fields makes them.
    block_rec& make(const char* type, const std::string& rate, const field_values& values,
                    const field_names& connected = {}) {
        block.name = "K2.RM";
        block.cname = "K2_RM";
        block.fields.clear();
        add_s_w_fields(block, type, rate, values, connected, producer);
        return block;
    }

    block_rec block;
    field_rec producer;
};

// ---- B_2_RM ------------------------------------------------------------------------

TEST_F(BlkGenRm, BooleanTwoInputCodeWithAndWithoutDelay) {
    const std::string c0 = rc_name(0.0);
    const std::string dt = rc_name(0.02);
    struct row {
        const char* what;
        std::map<std::string, std::string> values;
        std::set<std::string> connected;
        std::string expected;
    };
    const std::string agree = "if (w_IN_1 == w_IN_2)\n{\n   s_B_2_RM = w_IN_1;\n   s_ALM = FALSE;\n";
    const row rows[] = {
        {"constant zero delay", {{"DLY_TIME", c0}}, {"IN_1", "IN_2", "DFLT"},
         agree + "}\nelse\n{\n   s_B_2_RM = w_DFLT;\n      s_ALM = TRUE;\n}\n"},
        {"connected delay and enable", {}, {"B_ENABLE", "IN_1", "IN_2", "DFLT", "DLY_TIME"},
         "if (w_B_ENABLE == TRUE)  {\n" + agree + "   s_TEMP_TIME = " + c0 +
             ";\n}\nelse\n{\n   s_B_2_RM = w_DFLT;\n   if (REAL_GEQ(s_TEMP_TIME,w_DLY_TIME))\n      {\n"
             "      s_ALM = TRUE;\n            }\n         else\n            {\n"
             "            s_TEMP_TIME = REAL_ADD(s_TEMP_TIME," + dt + ");\n            }\n}\n}\n"},
        {"constant delay of 1.5 s", {{"DLY_TIME", rc_name(1.5)}, {"IN_2", "FALSE"}}, {"IN_1", "DFLT"},
         "if (w_IN_1 == FALSE)\n{\n   s_B_2_RM = w_IN_1;\n   s_ALM = FALSE;\n   s_TEMP_TIME = " + c0 +
             ";\n}\nelse\n{\n   s_B_2_RM = w_DFLT;\n   if (REAL_GEQ(s_TEMP_TIME," + rc_name(1.5) + "))\n      {\n"
             "      s_ALM = TRUE;\n            }\n         else\n            {\n"
             "            s_TEMP_TIME = REAL_ADD(s_TEMP_TIME," + dt + ");\n            }\n}\n"},
        {"disabled block", {{"B_ENABLE", "false"}}, {"IN_1", "IN_2"}, ""},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        generate_as_coded(make("B_2_RM", "20", r.values, r.connected));
        EXPECT_EQ(code.text(), r.expected) << r.what;
    }
}

// ---- B_3_RM ------------------------------------------------------------------------

TEST_F(BlkGenRm, BooleanThreeInputMaskFollowsTheOverrides) {
    struct row {
        const char* what;
        std::map<std::string, std::string> values;
        std::set<std::string> connected;
        std::string mask;  // between "ti1=0;\n" and "switch(ti1)"
        int timers;        // disagreement timer groups written
    };
    const row rows[] = {
        {"1 and 2 overridden", {{"OVRD_1", "TRUE"}, {"OVRD_2", "true"}, {"OVRD_3", "FALSE"}}, {}, "   ti1+=4;\n", 1},
        {"none overridden", {}, {}, "   ti1+=1;\n   ti1+=2;\n   ti1+=4;\n", 3},
        {"2 connected", {}, {"OVRD_2"}, "   ti1+=1;\nif(w_OVRD_2 == FALSE)\n   ti1+=2;\n   ti1+=4;\n", 3},
        {"all overridden", {{"OVRD_1", "TRUE"}, {"OVRD_2", "TRUE"}, {"OVRD_3", "TRUE"}}, {}, "", 0},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        generate_as_coded(fill_required(make("B_3_RM", "20", r.values, r.connected)));
        const std::string t = code.text();
        const std::string head = "\n/* Calculate state (#1-7) of B_3_RM block based on OVRD_x/HW_FLT_x/FLT_x */\nti1=0;\n";
        ASSERT_EQ(t.find(head), 0u) << r.what << "\n" << t;  // RST constant FALSE: no reset line
        EXPECT_EQ(t.substr(head.size(), r.mask.size() + 11), r.mask + "switch(ti1)") << r.what;
        EXPECT_EQ(count(t, "REAL_GEQ("), r.timers) << r.what;
    }
}

TEST_F(BlkGenRm, BooleanThreeInputCasesResetAndTimers) {
    const std::string c0 = rc_name(0.0);
    const std::string dt = rc_name(0.04);
    generate_as_coded(make("B_3_RM", "40", {}, {"IN_1", "IN_2", "IN_3", "RST", "OVRD_2", "DFLT", "DLY_TIME"}));
    const std::string t = code_.text();
    EXPECT_EQ(t.find("if (w_RST == TRUE)\n   s_FLT_1 = s_FLT_2 = s_FLT_3 = FALSE;\n\n/* Calculate"), 0u) << t;
    const char* fragments[] = {
        "switch(ti1)\n   {\n   case 0:  /* all inputs BAD */\n      {\n      s_B_3_RM = w_DFLT;\n      s_NUM_GOOD = 0;\n"
        "      break;\n      }\n   case 1:  /* only INPUT #1 is OK */\n      {\n      s_B_3_RM = w_IN_1;\n",
        "   case 3:  /* Input #1 and Number 2 are OK */\n      {\n      if (w_IN_1 == w_IN_2)\n"
        "         s_B_3_RM = w_IN_1;\n      else\n         s_B_3_RM = w_DFLT;\n      s_NUM_GOOD = 2;\n      break;\n",
        "   case 4:  /* only INPUT #3 is OK */\n      {\n      s_B_3_RM = w_IN_3;\n      s_NUM_GOOD = 1;\n",
        "   case 5:  /* Input #1 and Input #3 are OK */\n      {\n      if (w_IN_1 == w_IN_3)\n",
        "   case 6:  /* Input #2 and Input #3 are OK */\n      {\n      if (w_IN_2 == w_IN_3)\n         s_B_3_RM = w_IN_2;\n",
        "   case 7:  /* All Inputs are OK */\n      {\n      ti2 = 0;\n      if (w_IN_1 == TRUE)\n         ti2 += 1;\n"
        "      if (w_IN_2 == TRUE)\n         ti2 += 2;\n      if (w_IN_3 == TRUE)\n         ti2 += 4;\n"
        "      if ((ti2 >= 5) || (ti2 == 3))\n         s_B_3_RM = TRUE;\n      else\n         s_B_3_RM = FALSE;\n"
        "      s_NUM_GOOD = 3;\n      break;\n      }\n   }\n",
    };
    for (const char* f : fragments) EXPECT_NE(t.find(f), std::string::npos) << f << "\n----\n" << t;
    const std::string timer2 = "if(w_OVRD_2 == FALSE)\n   {\n   if (w_IN_2 != s_B_3_RM)\n      {\n"
                               "      if (REAL_GEQ(s_TEMP_TIME2,w_DLY_TIME))\n         s_FLT_2 = TRUE;\n      else\n"
                               "         s_TEMP_TIME2 = REAL_ADD(s_TEMP_TIME2," + dt + ");\n      }\n"
                               "   else if (s_FLT_2 == FALSE)\n      s_TEMP_TIME2 = " + c0 + ";\n   }\nelse\n"
                               "   s_TEMP_TIME2 = " + c0 + ";\n";
    const std::string timer3 = "   {\n   if (w_IN_3 != s_B_3_RM)\n      {\n      if (REAL_GEQ(s_TEMP_TIME3,w_DLY_TIME))\n";
    EXPECT_NE(t.find(timer2 + timer3), std::string::npos) << t;
    // The last group of the block is input 3's, with no override test.
    const std::string last = "   else if (s_FLT_3 == FALSE)\n      s_TEMP_TIME3 = " + c0 + ";\n   }\n";
    ASSERT_GE(t.size(), last.size());
    EXPECT_EQ(t.substr(t.size() - last.size()), last);
}

// ---- A_3_RM ------------------------------------------------------------------------

TEST_F(BlkGenRm, AnalogThreeInputLinesByConnection) {
    const std::map<std::string, std::string> values = {
        {"MAXDIFF_SP", rc_name(1.5)}, {"ALM_DLY", rc_name(100.0)}, {"ALLFAIL_EQ", rc_name(-1.0)}, {"RST", "FALSE"}};
    const std::string pointers =
        "K2_RM_vars.output    =&s_A_3_RM;\nK2_RM_vars.dis_value1=&s_VALUE_1;\nK2_RM_vars.dis_value2=&s_VALUE_2;\n"
        "K2_RM_vars.dis_value3=&s_VALUE_3;\nK2_RM_vars.spread    =&s_SPREAD;\nK2_RM_vars.maxdiff_al=&s_MAXDIFF_AL;\n"
        "K2_RM_vars.all_flt   =&s_ALL_FLT;\nK2_RM_vars.maxdiff_1 =&s_MAXDIFF_1;\nK2_RM_vars.maxdiff_2 =&s_MAXDIFF_2;\n"
        "K2_RM_vars.maxdiff_3 =&s_MAXDIFF_3;\nK2_RM_vars.num_good  =&s_NUM_GOOD;\nK2_RM_vars.temptime1 =&s_TEMP_TIME1;\n"
        "K2_RM_vars.temptime2 =&s_TEMP_TIME2;\nK2_RM_vars.temptime3 =&s_TEMP_TIME3;\n";
    const std::string values3 =
        "K2_RM_vars.value1     =w_IN_1;\nK2_RM_vars.value2     =w_IN_2;\nK2_RM_vars.value3     =w_IN_3;\n";
    const std::string ts = "K2_RM_vars.ts        =" + rc_name(10.0) + ";\n";

    // Only the inputs connected: three value lines and the call every pass.
    generate_as_coded(make("A_3_RM", "10", values, {"IN_1", "IN_2", "IN_3"}));
    EXPECT_EQ(code_.text(), values3 + "a_3_rm(&K2_RM_vars);\n");
    EXPECT_EQ(rtx_.text(),
              "K2_RM_vars.disable1=FALSE;\nK2_RM_vars.disable2=FALSE;\nK2_RM_vars.disable3=FALSE;\n"
              "K2_RM_vars.hw_flt_1=FALSE;\nK2_RM_vars.hw_flt_2=FALSE;\nK2_RM_vars.hw_flt_3=FALSE;\n"
              "K2_RM_vars.maxdiff_sp=" + rc_name(1.5) + ";\nK2_RM_vars.alm_dly=" + rc_name(100.0) + ";\n"
              "K2_RM_vars.allgood_eq=1;\nK2_RM_vars.maxdiff2eq=2;\nK2_RM_vars.maxdiff3eq=1;\nK2_RM_vars.twogood_eq=2;\n"
              "K2_RM_vars.allfail_eq=" + rc_name(-1.0) + ";\nK2_RM_vars.reset     =FALSE;\n" + ts + pointers);
    EXPECT_EQ(rt_v_.text(), "struct a_3_rm  K2_RM_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct a_3_rm      K2_RM_vars;\n");
    EXPECT_EQ(init_.text(), "");
}

TEST_F(BlkGenRm, AnalogThreeInputConnectedMembersEveryPass) {
    const std::map<std::string, std::string> values = {{"ALM_DLY", rc_name(0.0)}, {"TWOGOOD_EQ", "3"}};
    generate_as_coded(make("A_3_RM", "20", values,
                    {"B_ENABLE", "IN_1", "IN_2", "IN_3", "HW_FLT_2", "DISABLE_3", "MAXDIFF_SP", "ALLFAIL_EQ", "RST"}));
    EXPECT_EQ(code_.text(),
              "if (w_B_ENABLE == TRUE)  {\n"
              "K2_RM_vars.value1     =w_IN_1;\nK2_RM_vars.value2     =w_IN_2;\nK2_RM_vars.value3     =w_IN_3;\n"
              "K2_RM_vars.disable3=w_DISABLE_3;\nK2_RM_vars.hw_flt_2=w_HW_FLT_2;\nK2_RM_vars.maxdiff_sp=w_MAXDIFF_SP;\n"
              "K2_RM_vars.allfail_eq=w_ALLFAIL_EQ;\nK2_RM_vars.reset     =w_RST;\na_3_rm(&K2_RM_vars);\n}\n");
    const std::string r = rtx_.text();
    EXPECT_EQ(r.find("K2_RM_vars.disable1=FALSE;\nK2_RM_vars.disable2=FALSE;\nK2_RM_vars.hw_flt_1=FALSE;\n"
                     "K2_RM_vars.hw_flt_3=FALSE;\nK2_RM_vars.alm_dly=" + rc_name(0.0) + ";\n"
                     "K2_RM_vars.allgood_eq=1;\nK2_RM_vars.maxdiff2eq=2;\nK2_RM_vars.maxdiff3eq=1;\n"
                     "K2_RM_vars.twogood_eq=3;\nK2_RM_vars.ts        =" + rc_name(20.0) + ";\n"),
              0u)
        << r;
    for (const char* member : {"disable3", "hw_flt_2", "maxdiff_sp", "allfail_eq", "reset"})
        EXPECT_EQ(r.find(std::string("K2_RM_vars.") + member), std::string::npos) << member;
}

TEST_F(BlkGenRm, DisabledBlocksWriteNothingAnywhere) {
    for (const char* type : {"A_3_RM", "T3_SEQ", "A_2_RM", "B_3_RM"}) {
        block_rec& b = make(type, "20", {{"B_ENABLE", "FALSE"}, {"RST", "FALSE"}});
        if (std::string(type) == "A_3_RM") generate_as_coded(b);
        if (std::string(type) == "T3_SEQ") generate_as_coded(b);
        if (std::string(type) == "A_2_RM") gen_a_2_rm(b);
        if (std::string(type) == "B_3_RM") generate_as_coded(b);
    }
    EXPECT_EQ(code_.text() + rt_v_.text() + hdr_.text() + rtx_.text() + init_.text(), "");
}

// ---- T3_SEQ ------------------------------------------------------------------------

TEST_F(BlkGenRm, TimeVoterConstantsSplitAndConnectedInputsCopied) {
    generate_as_coded(make("T3_SEQ", "20",
                    {{"IN_2", "2500"}, {"MAXDIFF_SP", "250"}, {"ALLFAIL_EQ", "61500"}, {"ALM_DLY", rc_name(40.0)},
                     {"RST", "FALSE"}},
                    {"IN_1", "IN_3", "DISABLE_1"}));
    EXPECT_EQ(code_.text(),
              "K2_RM_vars.value1     =w_IN_1;\nK2_RM_vars.value2.sec  =2;\nK2_RM_vars.value2.Usec =500000;\n"
              "K2_RM_vars.value3     =w_IN_3;\nK2_RM_vars.disable1=w_DISABLE_1;\n"
              "K2_RM_vars.allfail_eq.sec  =61;\nK2_RM_vars.allfail_eq.Usec =500000;\nt3_seq(&K2_RM_vars);\n");
    EXPECT_EQ(init_.text(),
              "K2_RM_vars.disable2=FALSE;\nK2_RM_vars.disable3=FALSE;\nK2_RM_vars.hw_flt_1=FALSE;\n"
              "K2_RM_vars.hw_flt_2=FALSE;\nK2_RM_vars.hw_flt_3=FALSE;\n(K2_RM_vars.maxdiff_sp).sec=0;\n"
              "(K2_RM_vars.maxdiff_sp).Usec=250000;\nK2_RM_vars.alm_dly=" + rc_name(40.0) + ";\n"
              "K2_RM_vars.allgood_eq=1;\nK2_RM_vars.maxdiff2eq=2;\nK2_RM_vars.maxdiff3eq=1;\nK2_RM_vars.twogood_eq=2;\n"
              "K2_RM_vars.reset     =FALSE;\n");
    EXPECT_EQ(rtx_.text(),
              "K2_RM_vars.ts        =" + rc_name(20.0) + ";\n"
              "K2_RM_vars.output    =&s_T3_SEQ;\nK2_RM_vars.dis_value1=&s_VALUE_1;\nK2_RM_vars.dis_value2=&s_VALUE_2;\n"
              "K2_RM_vars.dis_value3=&s_VALUE_3;\nK2_RM_vars.spread    =&s_SPREAD;\nK2_RM_vars.maxdiff_al=&s_MAXDIFF_AL;\n"
              "K2_RM_vars.all_flt   =&s_ALL_FLT;\nK2_RM_vars.maxdiff_1 =&s_MAXDIFF_1;\nK2_RM_vars.maxdiff_2 =&s_MAXDIFF_2;\n"
              "K2_RM_vars.maxdiff_3 =&s_MAXDIFF_3;\nK2_RM_vars.num_good  =&s_NUM_GOOD;\n"
              "K2_RM_vars.temptime1 =&s_TEMP_TIME1;\nK2_RM_vars.temptime2 =&s_TEMP_TIME2;\n"
              "K2_RM_vars.temptime3 =&s_TEMP_TIME3;\n");
    EXPECT_EQ(rt_v_.text(), "struct t3_seq  K2_RM_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct t3_seq      K2_RM_vars;\n");
}

TEST_F(BlkGenRm, TimeVoterConnectedDifferenceAndDefault) {
    generate_as_coded(make("T3_SEQ", "20", {{"IN_1", "0"}, {"IN_3", "999"}, {"ALM_DLY", rc_name(0.0)}},
                    {"IN_2", "MAXDIFF_SP", "ALLFAIL_EQ", "RST", "MAXDIFF2EQ"}));
    EXPECT_EQ(code_.text(),
              "K2_RM_vars.value1.sec  =0;\nK2_RM_vars.value1.Usec =0;\nK2_RM_vars.value2     =w_IN_2;\n"
              "K2_RM_vars.value3.sec  =0;\nK2_RM_vars.value3.Usec =999000;\n"
              "K2_RM_vars.maxdiff_sp=w_MAXDIFF_SP;\nK2_RM_vars.maxdiff2eq=w_MAXDIFF2EQ;\n"
              "K2_RM_vars.allfail_eq=w_ALLFAIL_EQ;\nK2_RM_vars.reset     =w_RST;\nt3_seq(&K2_RM_vars);\n");
    const std::string i = init_.text();
    EXPECT_EQ(i.find("maxdiff_sp"), std::string::npos) << i;
    EXPECT_EQ(i.find("reset"), std::string::npos) << i;
    EXPECT_EQ(i.find("maxdiff2eq"), std::string::npos) << i;
}

// ---- A_2_RM ------------------------------------------------------------------------

std::map<std::string, std::string> a2_values(std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> v = {{"MAXDIFF_SP", rc_name(1.0)}, {"ALM_DLY", rc_name(100.0)},
                                            {"LO_SP", rc_name(0.0)},      {"HI_SP", rc_name(10.0)}};
    for (const auto& e : extra) v[e.first] = e.second;
    return v;
}

TEST_F(BlkGenRm, AnalogTwoInputRateDetection) {
    const std::string dt = rc_name(0.02);
    const std::string filter = "   {\n   tr2=REAL_MUL(\n       REAL_SUB(REAL_ADD(w_IN_1,s_X0_1),REAL_MUL(" + rc_name(2.0) +
                               ",s_X1_1)),\n       REAL_DIV(" + dt + ",REAL_ADD(REAL_MUL(" + rc_name(2.0) + "," +
                               rc_name(0.1) + ")," + dt + ")));\n   s_X1_1 = REAL_ADD(s_X1_1,tr2);\n"
                               "   tr2 = REAL_DIV(tr2," + dt + ");\n   if (REAL_LES(tr2," + rc_name(0.0) + "))\n"
                               "      tr2 = REAL_NEG(tr2);\n   if (REAL_GTR(tr2,s_RATE))\n      tb4 = TRUE;\n"
                               "   else\n      tb4 = FALSE;\n   }\n";
    struct row {
        const char* what;
        std::map<std::string, std::string> values;
        std::set<std::string> connected;
        std::string expected;  // what precedes input 1's latched-fault line
        int filters;
    };
    const row rows[] = {
        {"constant FALSE", {}, {"IN_1", "IN_2"}, "tb4 = FALSE;\n", 0},
        {"constant TRUE", {{"FAILONRATE", "TRUE"}, {"FAILRATESP", "s_RATE"}}, {"IN_1", "IN_2"},
         filter + "s_X0_1 = w_IN_1;\n", 2},
        {"connected", {{"FAILRATESP", "s_RATE"}}, {"IN_1", "IN_2", "FAILONRATE"},
         "if (w_FAILONRATE == TRUE)\n" + filter + "else tb4 = FALSE;\ns_X0_1 = w_IN_1;\n", 2},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        gen_a_2_rm(make("A_2_RM", "20", a2_values(r.values), r.connected));
        const std::string t = code.text();
        const std::string head = r.expected + "tb2 = tb3 = tb5 = s_IN_1_FLT;\n";
        EXPECT_EQ(t.substr(0, head.size()), head) << r.what;
        EXPECT_EQ(count(t, "tr2=REAL_MUL("), r.filters) << r.what;
        EXPECT_EQ(count(t, "s_X0_2 = w_IN_2;\n"), r.filters / 2) << r.what;
    }
}

TEST_F(BlkGenRm, AnalogTwoInputLimitsDelaysAndOverrides) {
    const std::string c0 = rc_name(0.0);
    const std::string dtms = rc_name(20.0);
    // Input 1's low-limit section as written with and without a delay and override.
    const std::string low_delayed = "if (REAL_LES(w_IN_1," + rc_name(0.0) + "))\n   {\n      {\n      tb5 = TRUE;\n"
                                    "      if (REAL_GEQ(s_LO_DLY_1," + rc_name(100.0) + "))\n         tb2 = TRUE;\n"
                                    "      else\n         s_LO_DLY_1 = REAL_ADD(s_LO_DLY_1," + dtms + ");\n"
                                    "      }\n   }\nelse\n   s_LO_DLY_1 = " + c0 + ";\n";
    const std::string low_at_once = "if (REAL_LES(w_IN_1," + rc_name(0.0) + "))\n   {\n      {\n      tb5 = TRUE;\n"
                                    "       tb2 = TRUE;\n      }\n   }\nelse\n   s_LO_DLY_1 = " + c0 + ";\n";
    const std::string low_override = "if (REAL_LES(w_IN_1," + rc_name(0.0) + "))\n   {\n   if (w_OVRD_LO == FALSE)\n"
                                     "      {\n      tb5 = TRUE;\n       tb2 = TRUE;\n      }\n   }\n";
    const std::string high_at_once = "if (REAL_GTR(w_IN_1," + rc_name(10.0) + "))\n   {\n      {\n      tb5 = TRUE;\n"
                                     "       tb3 = TRUE;\n      }\n   }\nelse\n   s_HI_DLY_1 = " + c0 + ";\n";
    struct row {
        const char* what;
        std::map<std::string, std::string> values;
        std::set<std::string> connected;
        std::string present;
        std::string absent;
    };
    const row rows[] = {
        {"delay 100 ms", {}, {"IN_1", "IN_2"}, low_delayed, "tb5 = TRUE;\n       tb2 = TRUE;\n"},
        {"delay 0", {{"ALM_DLY", c0}}, {"IN_1", "IN_2"}, low_at_once + high_at_once, "REAL_GEQ("},
        {"low override constant TRUE", {{"OVRD_LO", "TRUE"}, {"ALM_DLY", c0}}, {"IN_1", "IN_2"}, "tb3=TRUE;\n",
         "REAL_LES(w_IN_1,"},
        {"low override connected", {{"ALM_DLY", c0}}, {"IN_1", "IN_2", "OVRD_LO"}, low_override, "s_LO_DLY_1 = REAL_ADD"},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        gen_a_2_rm(make("A_2_RM", "20", a2_values(r.values), r.connected));
        const std::string t = code.text();
        EXPECT_NE(t.find(r.present), std::string::npos) << r.what << "\n" << t;
        EXPECT_EQ(t.find(r.absent), std::string::npos) << r.what << "\n" << t;
    }
}

TEST_F(BlkGenRm, AnalogTwoInputSelectionModes) {
    const std::string two = rc_name(2.0);
    const std::string median =
        "   if(REAL_GTR(w_IN_1,w_IN_2))\n      {\n      if(REAL_GTR(w_IN_1,s_AF))\n         {\n"
        "         if (REAL_GTR(w_IN_2,s_AF))\n            s_A_2_RM = w_IN_2;\n         else\n"
        "            s_A_2_RM = s_AF;\n         }\n      else\n         s_A_2_RM = w_IN_1;\n      }\n   else\n"
        "      {\n      if(REAL_GTR(w_IN_2,s_AF))\n         {\n         if(REAL_GTR(w_IN_1,s_AF))\n"
        "            s_A_2_RM = w_IN_1;\n         else\n            s_A_2_RM = s_AF;\n         }\n      else\n"
        "         s_A_2_RM = w_IN_2;\n      }\n";
    const struct {
        const char* mode;
        std::string selection;
    } rows[] = {
        {"\"HSS\"", "   if (REAL_GTR(w_IN_1,w_IN_2))\n      s_A_2_RM = w_IN_1;\n   else\n      s_A_2_RM = w_IN_2;\n"},
        {"\"LSS\"", "   if (REAL_LES(w_IN_1,w_IN_2))\n      s_A_2_RM = w_IN_1;\n   else\n      s_A_2_RM = w_IN_2;\n"},
        {"\"AVG\"", "   s_A_2_RM = REAL_DIV(REAL_ADD(w_IN_1,w_IN_2)," + two + ");\n"},
        {"\"MEDIAN\"", median},
    };
    const std::string c0 = rc_name(0.0);
    for (const auto& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        gen_a_2_rm(make("A_2_RM", "20",
                        a2_values({{"NORMAL_EQ", r.mode}, {"MAXDIFF_EQ", r.mode}, {"ALLFAIL_EQ", "s_AF"}}),
                        {"IN_1", "IN_2"}));
        const std::string t = code.text();
        const std::string chain =
            "if (tb1==FALSE && tb2==FALSE && tb3==FALSE && s_MAXDIFF_AL==FALSE)\n   { /* all OK */\n"
            "   s_SPREAD = tr1;\n" + r.selection + "   }\nelse if (tb1==FALSE && tb2==TRUE)\n   {\n   s_SPREAD = " + c0 +
            ";\n   s_A_2_RM = w_IN_1;\n   }\nelse if (tb1==TRUE && tb2==FALSE)\n   {\n   s_SPREAD = " + c0 +
            ";\n   s_A_2_RM = w_IN_2;\n   }\nelse if ( (tb1==FALSE && tb2==FALSE && tb3==TRUE) ||\n"
            "         (s_MAXDIFF_AL==TRUE && tb1==FALSE && tb2==FALSE) )\n   { /* in1 & in2 OK, MAX_DIF alarm */\n"
            "   s_SPREAD = " + c0 + ";\n" + r.selection + "   }\nelse\n   {\n   s_SPREAD = " + c0 +
            ";\n   s_A_2_RM = s_AF;\n   }\n";
        ASSERT_GE(t.size(), chain.size()) << r.mode;
        EXPECT_EQ(t.substr(t.size() - chain.size()), chain) << r.mode;
    }
}

TEST_F(BlkGenRm, AnalogTwoInputRefusesAnUnknownSelection) {
    const struct {
        const char* field;
        const char* text;
    } rows[] = {{"NORMAL_EQ", "\"MID\""}, {"MAXDIFF_EQ", "HSS"}};
    for (const auto& r : rows) {
        block_rec& b = make("A_2_RM", "20", a2_values({{r.field, r.text}}), {"IN_1", "IN_2"});
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gen_a_2_rm(b);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), std::string("K2.RM: field ") + r.field)
            << r.field;
    }
    EXPECT_EQ(code_.text(), "");
}
}  // namespace
