// The ratio-limiter generators on blocks made from the built-in templates: the exact
// text of the inline limiter for each priority choice, and the record, start-up
// lines, call and guards of the library-routine form.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "blocks/blk_gen_ratio.h"
#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"

namespace {
// Fixture for both limiter forms. Unlike in the power tests, inputs are connected unless a test
// gives them a constant, so leaving a name out of the values asks for the run-time form of that
// choice.
class BlkGenRatio : public gen_fixture {
protected:
    // The lock is passed without asking, and an exit does not wait.
    BlkGenRatio() : gen_fixture({.streams = s_code | s_ram | s_hdr | s_init}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        // Set after the base SetUp, so that nothing done there can replace it. gen_ratio_lim2 asks
        // for a password, and the tests have nobody to type one.
        simulate_mode = 1;
    }

    // A block TB.RL of the template `type` in the group "20": outputs are "s_<NAME>",
    // inputs "w_<NAME>" and connected, except those `values` gives as constants.
    block_rec& make(const char* type, const field_values& values) {
        block.name = "TB.RL";
        block.cname = "TB_RL";
        block.fields.clear();
        add_s_w_fields(block, type, "20", values, {}, producer, true);
        return block;
    }

    block_rec block;
    field_rec producer;
};

// ---- RATIO_LIM ----------------------------------------------------------------------

// Break point text: tr = (limit - ka * x - kc) / kb.
std::string bp(const char* comment, const char* tr, const char* limit, const char* ka, const char* x,
               const char* kc, const char* kb) {
    // Solves limit = ka * x + kb * tr + kc for tr, the value of one variable at which a lift
    // reaches its limit while the other variable is held at x. With limit 50, ka 2, x 10, kc 5 and
    // kb 5 it is (50 - 20 - 5) / 5 = 5. Callers swap ka and kb to solve for speed instead of
    // pressure.
    return std::string("   /* ") + comment + " */\n   " + tr + " = REAL_DIV(REAL_SUB(REAL_SUB(" + limit + ",\n" +
           "         REAL_MUL(" + ka + "," + x + "))," + kc + ")," + kb + ");\n";
}

std::string common_tail(const std::string& c0) {
    // The end shared by both priorities. It uses tr1 and tr2 again for the two lifts, so it must
    // follow the last use of the break points. The feedbacks are computed before the lifts are
    // clamped: with K1 2, K2 3, K3 1, s_prime 10 and p_prime 4, tr1 is 33 and the speed feedback
    // (33 - 13) / 2 = 10. The clamps set their flags TRUE but have no branch that clears them,
    // since the sections before have already given those flags a value.
    return "if(REAL_LES(p_prime," + c0 + "))\n   p_prime = " + c0 +
           ";\n"
           "/* HP out */\n"
           "tr1 = REAL_ADD(REAL_ADD(REAL_MUL(w_K1,s_prime),\n"
           "      REAL_MUL(w_K2,p_prime)),w_K3);\n"
           "s_S_PID_FDBK = REAL_DIV(REAL_SUB(tr1,REAL_ADD(\n"
           " REAL_MUL(w_K2,p_prime),w_K3)),w_K1);\n"
           "if (REAL_GTR(tr1,w_HPMAX_LIFT))\n   {\n   tr1 = w_HPMAX_LIFT;\n   s_HPMAX_LMT = TRUE;\n"
           "   s_LIMITED_OR = TRUE;\n   }\n"
           "if (REAL_LES(tr1,w_HPMIN_LIFT))\n   {\n   tr1 = w_HPMIN_LIFT;\n   s_HPMIN_LMT = TRUE;\n"
           "   s_LIMITED_OR = TRUE;\n   }\n"
           "s_HP_OUT = tr1;\n"
           "/* LP out */\n"
           "tr2 = REAL_ADD(REAL_ADD(REAL_MUL(w_K4,s_prime),\n"
           "      REAL_MUL(w_K5,p_prime)),w_K6);\n"
           "s_P_PID_FDBK = REAL_DIV(REAL_SUB(tr2,REAL_ADD(\n"
           " REAL_MUL(w_K4,s_prime),w_K6)),w_K5);\n"
           "if (REAL_GTR(tr2,w_LPMAX_LIFT))\n   {\n   tr2 = w_LPMAX_LIFT;\n   s_LPMAX_LMT = TRUE;\n"
           "   s_LIMITED_OR = TRUE;\n   }\n"
           "if (REAL_LES(tr2,w_LPMIN_LIFT))\n   {\n   tr2 = w_LPMIN_LIFT;\n   s_LPMIN_LMT = TRUE;\n"
           "   s_LIMITED_OR = TRUE;\n   }\n"
           "s_LP_OUT = tr2;\n";
}

TEST_F(BlkGenRatio, SpeedPriorityWithTheLpMaximumOnThePressureSide) {
    const std::string c0 = rc_name(0.0);
    // Both priorities and the enable are constants, so the text holds one section, one LP-maximum
    // variant and no run-time test of a choice.
    generate_as_coded(make("RATIO_LIM", {{"B_ENABLE", "TRUE"}, {"LMT_PRIO", "FALSE"}, {"LPMAX_PRIO", "FALSE"}}));
    // Pressure gives way here. It is first lowered by the HP maximum, MAX_P and the LP minimum,
    // then raised by the HP minimum and the LP maximum. Within each of the two groups a later
    // limit clears the flags of the earlier ones: with P_IN 90, tr3 80, MAX_P 70 and tr2 75, the
    // pressure goes to 80 and then 70, and MAX_P_LMT stays TRUE while HPMAX_LMT is cleared. Using
    // the LP minimum as an upper bound on pressure fits a negative K5.
    const std::string expected =
        "{\nREAL s_prime=" + c0 + ",p_prime=" + c0 + ";\n" +
        bp("lp0", "tr2", "w_LPMIN_LIFT", "w_K4", "w_S_IN", "w_K6", "w_K5") +
        bp("hp1", "tr3", "w_HPMAX_LIFT", "w_K1", "w_S_IN", "w_K3", "w_K2") +
        bp("hp0", "tr4", "w_HPMIN_LIFT", "w_K1", "w_S_IN", "w_K3", "w_K2") +
        "   s_LIMITED_OR = FALSE;\n"
        "   p_prime = w_P_IN;\n"
        "   if(REAL_GTR(p_prime,tr3))\n      {\n      s_HPMAX_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      p_prime = tr3;\n      }\n   else\n      s_HPMAX_LMT = FALSE;\n"
        "   if(REAL_GTR(p_prime,w_MAX_P))\n      {\n      s_MAX_P_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      s_HPMAX_LMT = FALSE;\n      p_prime = w_MAX_P;\n      }\n   else\n      s_MAX_P_LMT = FALSE;\n"
        "   if(REAL_GTR(p_prime,tr2))\n      {\n      s_LPMIN_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      s_HPMAX_LMT = FALSE;\n      s_MAX_P_LMT = FALSE;\n      p_prime = tr2;\n      }\n"
        "   else\n      s_LPMIN_LMT = FALSE;\n" +
        bp("lp1", "tr1", "w_LPMAX_LIFT", "w_K4", "w_S_IN", "w_K6", "w_K5") +
        "      s_prime = w_S_IN;\n"
        "      if(REAL_GTR(s_prime,w_MAX_S))\n         {\n         s_MAX_S_LMT = TRUE;\n"
        "         s_LIMITED_OR = TRUE;\n         s_prime = w_MAX_S;\n         }\n      else\n"
        "         s_MAX_S_LMT = FALSE;\n"
        "      if(REAL_LES(p_prime,tr4))\n         {\n         s_HPMIN_LMT = TRUE;\n"
        "         s_LIMITED_OR = TRUE;\n         p_prime = tr4;\n         }\n      else\n"
        "         s_HPMIN_LMT = FALSE;\n"
        "      if(REAL_LES(p_prime,tr1))\n         {\n         s_LPMAX_LMT = TRUE;\n"
        "         s_LIMITED_OR = TRUE;\n         s_HPMIN_LMT = FALSE;\n         p_prime = tr1;\n         }\n"
        "      else\n         s_LPMAX_LMT = FALSE;\n" +
        common_tail(c0) + "}\n";
    EXPECT_EQ(code_.text(), expected);
}

TEST_F(BlkGenRatio, PressurePriorityUnderAConnectedEnable) {
    const std::string c0 = rc_name(0.0);
    // B_ENABLE is not given, so it is connected, and the text ends with two braces: one for the
    // block of the local variables and one for the enable test.
    generate_as_coded(make("RATIO_LIM", {{"LMT_PRIO", "TRUE"}, {"LPMAX_PRIO", "FALSE"}}));
    // The mirror image, with the break points solved for speed at the demanded pressure. Speed is
    // raised by the LP and HP minimums, then lowered by the LP maximum, the HP maximum and MAX_S;
    // pressure meets MAX_P alone before the shared end. With S_IN 20, tr2 30, tr4 40, tr1 35 and
    // tr3 50, speed goes to 30, 40 and then 35. LPMAX_LMT is then TRUE, and HPMIN_LMT stays TRUE
    // too, because lowering does not clear the flags of raising.
    const std::string expected =
        "if (w_B_ENABLE == TRUE)  {\n{\nREAL s_prime=" + c0 + ",p_prime=" + c0 + ";\n" +
        bp("lp1", "tr1", "w_LPMAX_LIFT", "w_K5", "w_P_IN", "w_K6", "w_K4") +
        bp("lp0", "tr2", "w_LPMIN_LIFT", "w_K5", "w_P_IN", "w_K6", "w_K4") +
        bp("hp1", "tr3", "w_HPMAX_LIFT", "w_K2", "w_P_IN", "w_K3", "w_K1") +
        bp("hp0", "tr4", "w_HPMIN_LIFT", "w_K2", "w_P_IN", "w_K3", "w_K1") +
        "   s_LIMITED_OR = FALSE;\n"
        "   s_prime = w_S_IN;\n"
        "   if(REAL_LES(s_prime,tr2))\n      {\n      s_LPMIN_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      s_prime = tr2;\n      }\n   else\n      s_LPMIN_LMT = FALSE;\n"
        "   if(REAL_LES(s_prime,tr4))\n      {\n      s_HPMIN_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      s_LPMIN_LMT = FALSE;\n      s_prime = tr4;\n      }\n   else\n      s_HPMIN_LMT = FALSE;\n"
        "   if(REAL_GTR(s_prime,tr1))\n      {\n      s_LPMAX_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      s_prime = tr1;\n      }\n   else\n      s_LPMAX_LMT = FALSE;\n"
        "   if(REAL_GTR(s_prime,tr3))\n      {\n      s_HPMAX_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      s_LPMAX_LMT = FALSE;\n      s_prime = tr3;\n      }\n   else\n      s_HPMAX_LMT = FALSE;\n"
        "   if(REAL_GTR(s_prime,w_MAX_S))\n      {\n      s_MAX_S_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      s_LPMAX_LMT = FALSE;\n      s_HPMAX_LMT = FALSE;\n      s_prime = w_MAX_S;\n      }\n"
        "   else\n      s_MAX_S_LMT = FALSE;\n"
        "   p_prime = w_P_IN;\n"
        "   if(REAL_GTR(p_prime,w_MAX_P))\n      {\n      s_MAX_P_LMT = TRUE;\n      s_LIMITED_OR = TRUE;\n"
        "      p_prime = w_MAX_P;\n      }\n   else\n      s_MAX_P_LMT = FALSE;\n" +
        common_tail(c0) + "}\n}\n";
    EXPECT_EQ(code_.text(), expected);
}

// The LP-maximum variant that gives way on the speed side, in the speed section.
const std::string k_lpmax_speed_side =
    "      s_prime = w_S_IN;\n"
    "      if(REAL_GTR(s_prime,w_MAX_S))\n         {\n         s_MAX_S_LMT = TRUE;\n"
    "         s_LIMITED_OR = TRUE;\n         s_prime = w_MAX_S;\n         }\n      else\n"
    "         s_MAX_S_LMT = FALSE;\n"
    "      if(REAL_GTR(s_prime,tr1))\n         {\n         s_LPMAX_LMT = TRUE;\n"
    "         s_LIMITED_OR = TRUE;\n         s_MAX_S_LMT = FALSE;\n         s_prime = tr1;\n         }\n"
    "      else\n         s_LPMAX_LMT = FALSE;\n"
    "      if(REAL_LES(p_prime,tr4))\n         {\n         s_HPMIN_LMT = TRUE;\n"
    "         s_LIMITED_OR = TRUE;\n         p_prime = tr4;\n         }\n      else\n"
    "         s_HPMIN_LMT = FALSE;\n";

TEST_F(BlkGenRatio, LpMaximumPriorityConnectedWritesBothVariants) {
    generate_as_coded(make("RATIO_LIM", {{"B_ENABLE", "TRUE"}, {"LMT_PRIO", "FALSE"}}));
    const std::string t = code_.text();
    // Both variants use tr1, but with a different meaning: in the first branch it is a pressure at
    // the demanded speed, in the other a speed at the demanded pressure. The break point therefore
    // has to be chosen by the same test as the variant that uses it.
    const std::string lp1 = "   if(w_LPMAX_PRIO == FALSE)\n" +
                            bp("lp1", "tr1", "w_LPMAX_LIFT", "w_K4", "w_S_IN", "w_K6", "w_K5") + "   else\n" +
                            bp("lp1", "tr1", "w_LPMAX_LIFT", "w_K5", "w_P_IN", "w_K6", "w_K4");
    const std::string variants = "   if(w_LPMAX_PRIO == FALSE)\n      {\n      s_prime = w_S_IN;\n";
    const size_t at = t.find(lp1 + variants);
    // The test stops here on failure because the next search starts at this position, and starting
    // from npos would find nothing and report a second, misleading error.
    ASSERT_NE(at, std::string::npos) << t;
    // The text runs on to the first line of the shared end, which shows that both branches are
    // closed before it.
    const std::string second = "      }\n   else\n      {\n" + k_lpmax_speed_side + "      }\nif(REAL_LES(p_prime,";
    EXPECT_NE(t.find(second, at), std::string::npos) << t;
    EXPECT_EQ(count(t, "s_prime = w_S_IN;\n"), 2);
}

TEST_F(BlkGenRatio, PriorityChoicesSelectTheirSections) {
    // Each section is known by its LP-minimum break point, each LP-maximum variant
    // by the test that gives way on its side.
    const std::string speed_lp0 = "REAL_SUB(REAL_SUB(w_LPMIN_LIFT,\n         REAL_MUL(w_K4,w_S_IN))";
    const std::string pressure_lp0 = "REAL_SUB(REAL_SUB(w_LPMIN_LIFT,\n         REAL_MUL(w_K5,w_P_IN))";
    const std::string pressure_side = "      if(REAL_LES(p_prime,tr1))\n";
    // The six blanks of indentation are part of the key. The pressure section has the same test
    // with three blanks, and it must not be counted as the speed-side variant.
    const std::string speed_side = "      if(REAL_GTR(s_prime,tr1))\n";
    struct row {
        std::map<std::string, std::string> values;
        bool speed, pressure, wrapped;  // sections written; under run-time tests of LMT_PRIO
        // One "lp1" break point for the pressure section and one for each LP-maximum variant
        // written in the speed section. With both priorities connected that makes 2 + 1 = 3; with
        // LMT_PRIO FALSE and LPMAX_PRIO connected it is 2.
        int lp1_points;
        bool lpmax_pressure_side, lpmax_speed_side;
    };
    // LPMAX_PRIO matters inside the speed section alone: in the last two rows, which write just
    // the pressure section, giving it or leaving it connected changes nothing. Lower-case
    // constants must select the same sections as upper-case ones.
    const row rows[] = {
        {{{"LPMAX_PRIO", "FALSE"}}, true, true, true, 2, true, false},
        {{}, true, true, true, 3, true, true},
        {{{"LMT_PRIO", "FALSE"}, {"LPMAX_PRIO", "TRUE"}}, true, false, false, 1, false, true},
        {{{"LMT_PRIO", "false"}, {"LPMAX_PRIO", "true"}}, true, false, false, 1, false, true},
        {{{"LMT_PRIO", "FALSE"}}, true, false, false, 2, true, true},
        {{{"LMT_PRIO", "true"}, {"LPMAX_PRIO", "FALSE"}}, false, true, false, 1, false, false},
        {{{"LMT_PRIO", "TRUE"}}, false, true, false, 1, false, false},
    };
    for (const row& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        auto values = r.values;
        // Added to a copy of the row's values so that no enable test stands before the head, which
        // is expected at position 0. The label below is built from the row itself and so leaves it
        // out.
        values["B_ENABLE"] = "TRUE";
        generate_as_coded(make("RATIO_LIM", values));
        const std::string t = code.text();
        std::string what;
        for (const auto& [k, v] : r.values) what += k + "=" + v + " ";
        EXPECT_EQ(count(t, speed_lp0), r.speed ? 1 : 0) << what;
        EXPECT_EQ(count(t, pressure_lp0), r.pressure ? 1 : 0) << what;
        EXPECT_EQ(count(t, "/* lp1 */"), r.lp1_points) << what;
        EXPECT_EQ(count(t, pressure_side), r.lpmax_pressure_side ? 1 : 0) << what;
        EXPECT_EQ(count(t, speed_side), r.lpmax_speed_side ? 1 : 0) << what;
        const std::string head = "{\nREAL s_prime=" + rc_name(0.0) + ",p_prime=" + rc_name(0.0) + ";\n";
        if (r.wrapped) {
            // The speed section comes first and opens with lp0, the pressure section opens with
            // lp1. The last of these three checks shows that the shared end stands outside both
            // branches and so runs for either priority.
            EXPECT_EQ(t.find(head + "if(w_LMT_PRIO == FALSE)\n   {\n   /* lp0 */\n"), 0u) << what << t;
            EXPECT_NE(t.find("   }\nelse if(w_LMT_PRIO == TRUE)\n   {\n   /* lp1 */\n"), std::string::npos) << what;
            EXPECT_NE(t.find("   }\nif(REAL_LES(p_prime,"), std::string::npos) << what;
        } else {
            // A constant priority must leave no trace in the text. The search cannot be misled by
            // a connected LPMAX_PRIO, since that name does not contain "LMT_PRIO".
            EXPECT_EQ(t.find("LMT_PRIO"), std::string::npos) << what;
            EXPECT_EQ(t.find(head + (r.speed ? "   /* lp0 */\n" : "   /* lp1 */\n")), 0u) << what << t;
        }
    }
}

TEST_F(BlkGenRatio, DisabledLimiterWritesNothing) {
    generate_as_coded(make("RATIO_LIM", {{"B_ENABLE", "FALSE"}, {"LMT_PRIO", "FALSE"}}));
    EXPECT_EQ(code_.text(), "");
}

// ---- RATIO_LIM2 ---------------------------------------------------------------------

TEST_F(BlkGenRatio, LibraryFormRecordStartUpCallAndGuards) {
    const std::string c0 = rc_name(0.0);
    // The two constants take the places of their w_ names in the call, as "3,2" after w_PERCNT_ZR,
    // which shows that arguments are passed by their text whether connected or not.
    gen_ratio_lim2(make("RATIO_LIM2", {{"B_ENABLE", "TRUE"}, {"E_A_EA", "3"}, {"DECOUP_MDR", "2"}}));
    EXPECT_EQ(ram_.text(), "struct ratio_lim2  TB_RL_rp;\n");
    EXPECT_EQ(hdr_.text(), "extern struct ratio_lim2  TB_RL_rp;;\n");
    // The state kept in the record is cleared first, then the output pointers are bound. The
    // routine is given just the record's address for its results, so these bindings are how it
    // reaches the block's outputs.
    EXPECT_EQ(init_.text(),
              "TB_RL_rp.Decoup_req_FLAG = FALSE;\nTB_RL_rp.Recoup_req_FLAG = FALSE;\n"
              "TB_RL_rp.Extr_Enb_Ramp = " + c0 + ";\nTB_RL_rp.DEC_RQST_Rt = " + c0 +
              ";\nTB_RL_rp.REC_RQST_Rt = " + c0 +
              ";\n"
              "TB_RL_rp.HP_DMD = &s_HP_DMD;\nTB_RL_rp.LP_DMD = &s_LP_DMD;\nTB_RL_rp.S_feedback = &s_S_FEEDBK;\n"
              "TB_RL_rp.P_feedback = &s_P_FEEDBK;\nTB_RL_rp.DECOUP_MODE = &s_DECOUP_MDS;\n"
              "TB_RL_rp.DECOUP_ACTIVE = &s_DECOUP_ACT;\nTB_RL_rp.DECOUP_INHIBITED = &s_DECOUP_INH;\n"
              "TB_RL_rp.RECOUP_INHIBITED = &s_RECOUP_INH;\nTB_RL_rp.MAP_LIMITED = &s_MAP_LIMITD;\n"
              "TB_RL_rp.K_ILLEGAL = &s_K_ILLEGAL;\nTB_RL_rp.Max_P_Lmt = &s_MAX_P_LMT;\n"
              "TB_RL_rp.Min_P_Lmt = &s_MIN_P_LMT;\nTB_RL_rp.Max_S_Lmt = &s_MAX_S_LMT;\n"
              "TB_RL_rp.Max_LP_Lmt = &s_LPMAX_LMT;\nTB_RL_rp.Min_LP_Lmt = &s_LPMIN_LMT;\n"
              "TB_RL_rp.Max_HP_Lmt = &s_HPMAX_LMT;\nTB_RL_rp.Min_HP_Lmt = &s_HPMIN_LMT;\n"
              "TB_RL_rp.Min_Flow_Lmt = &s_MINFW_LMT;\n");
    // The demands and feedbacks are checked after the call, since the routine writes them through
    // the record. A value that is not finite is replaced by zero. The flag outputs have no such
    // check.
    std::string guards;
    for (const char* f : {"s_HP_DMD", "s_LP_DMD", "s_S_FEEDBK", "s_P_FEEDBK"})
        guards += std::string("if (_finite(") + f + ") == FALSE)\n   " + f + " = " + c0 + ";\n";
    EXPECT_EQ(code_.text(),
              "ratiolim(w_K1,w_K2,w_K3,w_K4,w_K5,w_K6,w_S,w_P,w_S_,w_P_,w_S_MAX,w_COUP_SW_EN,"
              "w_HPMAX_LIFT,w_HPMIN_LIFT,w_LPMAX_LIFT,w_LPMIN_LIFT,w_S0,w_S100,w_PERCNT_ZR,3,2,"
              "w_DECOUP_RQ,w_RECOUP_RQ,w_INH_DECOUP,w_DECOUP_OVR,w_ENB_MINFLW,w_LP_MX_PRIO,w_LP_MN_PRIO,"
              "w_HP_MX_PRIO,w_HP_MN_PRIO,w_P_MX_PRIO,w_P_MN_PRIO,w_MN_FL_PRIO,&TB_RL_rp);\n" +
                  guards);
}

TEST_F(BlkGenRatio, LibraryFormFollowsTheEnable) {
    struct row {
        // A null pointer stands for connected: B_ENABLE is then left out of the values, and make
        // connects what it is not given.
        const char* enable;  // constant text, or connected
        const char* head;    // the block code begins with this
        const char* tail;    // and ends with this
    };
    const std::string last_guard = "if (_finite(s_P_FEEDBK) == FALSE)\n   s_P_FEEDBK = " + rc_name(0.0) + ";\n";
    const row rows[] = {{"TRUE", "ratiolim(w_K1,", ""}, {"true", "ratiolim(w_K1,", ""},
                        {nullptr, "if (w_B_ENABLE == TRUE)  {\nratiolim(w_K1,", "}\n"}};
    for (const row& r : rows) {
        captured code, r_ram, r_hdr, r_init;
        output_streams.current_block = code.file();
        output_streams.tmp_ram = r_ram.file();
        output_streams.tmp_hdr = r_hdr.file();
        output_streams.tmp_init = r_init.file();
        std::map<std::string, std::string> values;
        if (r.enable) values["B_ENABLE"] = r.enable;
        gen_ratio_lim2(make("RATIO_LIM2", values));
        // For a connected enable the closing brace comes after the last guard, so the guards are
        // inside the test together with the call.
        const std::string t = code.text(), tail = last_guard + r.tail;
        const std::string what = r.enable ? r.enable : "connected";
        EXPECT_EQ(t.find(r.head), 0u) << what << "\n" << t;
        // This has to stop the test, because with a shorter text the subtraction below would wrap
        // around and substr would throw.
        ASSERT_GE(t.size(), tail.size()) << what;
        EXPECT_EQ(t.substr(t.size() - tail.size()), tail) << what;
        EXPECT_EQ(count(t, "if (_finite("), 4) << what;
        EXPECT_EQ(count(r_ram.text(), "struct ratio_lim2  TB_RL_rp;\n"), 1) << what;
        // The bindings are counted instead of compared, as their exact text is checked above. The
        // number is the same in all rows, so the enable has no influence on the start-up lines.
        EXPECT_EQ(count(r_init.text(), " = &s_"), 18) << what;
    }
}

TEST_F(BlkGenRatio, DisabledLibraryFormStillPassesTheLockButWritesNothing) {
    // "0" must disable the block just as FALSE does.
    for (const char* enable : {"FALSE", "0"}) {
        // The warning and the password prompt are expected although nothing is generated, so the
        // lock has to be passed before the enable is looked at. Moving the enable test ahead of it
        // would make this test fail.
        const console_text said = capture_console([&] { gen_ratio_lim2(make("RATIO_LIM2", {{"B_ENABLE", enable}})); });
        EXPECT_EQ(said.err, "\n\nWARNING:  RATIO_LIM2 block has not been tested by Brennick\n"
                            "          design assurance.\n\n\n\n");
        EXPECT_NE(said.out.find("Please enter the password for RATIO_LIM2. ---\n"), std::string::npos) << said.out;
    }
    // Checked once after both values: the fixture's streams are not changed in between, so text
    // from either run would still be there.
    EXPECT_EQ(code_.text() + ram_.text() + hdr_.text() + init_.text(), "");
}
}  // namespace
