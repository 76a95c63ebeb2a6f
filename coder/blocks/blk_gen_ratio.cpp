#include "blocks/blk_gen_ratio.h"

#include <initializer_list>
#include <string>

#include "blocks/gen_util.h"
#include "core/access_locks.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/vorev.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// ---- RATIO_LIM ----------------------------------------------------------------------
namespace rl {
constexpr int enable = 1, s_in = 2, p_in = 3, lmt_prio = 6, lpmax_prio = 7, hpmax_lift = 8, hpmin_lift = 9,
              lpmax_lift = 10, lpmin_lift = 11, max_s = 12, max_p = 13, k1 = 14, k2 = 15, k3 = 16, k4 = 17,
              k5 = 18, k6 = 19, hp_out = 20, lp_out = 21, s_fdbk = 22, p_fdbk = 23, limited_or = 24,
              hpmax_lmt = 25, hpmin_lmt = 26, lpmax_lmt = 27, lpmin_lmt = 28, max_s_lmt = 29, max_p_lmt = 30;

// One break point: tr = (limit - ka * x - kc) / kb, after its comment line.
void break_point(FILE* o, block_rec& b, const char* comment, const char* tr, int limit, int ka, int x, int kc,
                 int kb) {
    emit(o, "   /* %s */\n", comment);
    emit(o, "   %s = REAL_DIV(REAL_SUB(REAL_SUB(%s,\n", tr, txt(b, limit));
    emit(o, "         REAL_MUL(%s,%s)),%s),%s);\n", txt(b, ka), txt(b, x), txt(b, kc), txt(b, kb));
}

// Break points with speed priority hold S and solve for P; with pressure priority
// they hold P and solve for S.
void speed_break_point(FILE* o, block_rec& b, const char* comment, const char* tr, int limit, int ks, int kp,
                       int k0) {
    break_point(o, b, comment, tr, limit, ks, s_in, k0, kp);
}
void pressure_break_point(FILE* o, block_rec& b, const char* comment, const char* tr, int limit, int ks, int kp,
                          int k0) {
    break_point(o, b, comment, tr, limit, kp, p_in, k0, ks);
}

// One limit test: when v passes the bound, its flag and LIMITED_OR are set, the flags
// of earlier tests that this one overrides are cleared and v is held at the bound.
void limit_test(FILE* o, block_rec& b, const std::string& indent, const char* cmp, const char* v,
                const std::string& bound, int flag, std::initializer_list<int> clears) {
    const std::string in = indent + "   ";
    emit(o, "%sif(%s(%s,%s))\n", indent.c_str(), cmp, v, bound.c_str());
    emit(o, "%s{\n", in.c_str());
    emit(o, "%s%s = TRUE;\n", in.c_str(), txt(b, flag));
    emit(o, "%s%s = TRUE;\n", in.c_str(), txt(b, limited_or));
    for (int c : clears) emit(o, "%s%s = FALSE;\n", in.c_str(), txt(b, c));
    emit(o, "%s%s = %s;\n", in.c_str(), v, bound.c_str());
    emit(o, "%s}\n", in.c_str());
    emit(o, "%selse\n", indent.c_str());
    emit(o, "%s%s = FALSE;\n", in.c_str(), txt(b, flag));
}

void lp1_speed_held(FILE* o, block_rec& b) { speed_break_point(o, b, "lp1", "tr1", lpmax_lift, k4, k5, k6); }
void lp1_pressure_held(FILE* o, block_rec& b) { pressure_break_point(o, b, "lp1", "tr1", lpmax_lift, k4, k5, k6); }

// The limits met after the pressure demand, with the LP maximum giving way on the
// pressure side (FALSE) or the speed side (TRUE).
void lpmax_variant(FILE* o, block_rec& b, bool pressure_priority) {
    const std::string in = "      ";
    emit(o, "      s_prime = %s;\n", txt(b, s_in));
    limit_test(o, b, in, "REAL_GTR", "s_prime", gen_text(b, max_s), max_s_lmt, {});
    if (!pressure_priority) {
        limit_test(o, b, in, "REAL_LES", "p_prime", "tr4", hpmin_lmt, {});
        limit_test(o, b, in, "REAL_LES", "p_prime", "tr1", lpmax_lmt, {hpmin_lmt});
    } else {
        limit_test(o, b, in, "REAL_GTR", "s_prime", "tr1", lpmax_lmt, {max_s_lmt});
        limit_test(o, b, in, "REAL_LES", "p_prime", "tr4", hpmin_lmt, {});
    }
}

void speed_priority(FILE* o, block_rec& b) {
    const std::string in = "   ";
    speed_break_point(o, b, "lp0", "tr2", lpmin_lift, k4, k5, k6);
    speed_break_point(o, b, "hp1", "tr3", hpmax_lift, k1, k2, k3);
    speed_break_point(o, b, "hp0", "tr4", hpmin_lift, k1, k2, k3);
    emit(o, "   %s = FALSE;\n", txt(b, limited_or));
    emit(o, "   p_prime = %s;\n", txt(b, p_in));
    limit_test(o, b, in, "REAL_GTR", "p_prime", "tr3", hpmax_lmt, {});
    limit_test(o, b, in, "REAL_GTR", "p_prime", gen_text(b, max_p), max_p_lmt, {hpmax_lmt});
    limit_test(o, b, in, "REAL_GTR", "p_prime", "tr2", lpmin_lmt, {hpmax_lmt, max_p_lmt});

    const bool_choice lpmax = decide_bool(b, lpmax_prio);
    if (lpmax == bool_choice::at_run_time) {
        emit(o, "   if(%s == FALSE)\n", txt(b, lpmax_prio));
        lp1_speed_held(o, b);
        emit(o, "   else\n");
        lp1_pressure_held(o, b);
        emit(o, "   if(%s == FALSE)\n", txt(b, lpmax_prio));
        emit(o, "      {\n");
        lpmax_variant(o, b, false);
        emit(o, "      }\n");
        emit(o, "   else\n");
        emit(o, "      {\n");
        lpmax_variant(o, b, true);
        emit(o, "      }\n");
    } else {
        const bool pressure = lpmax == bool_choice::always;
        if (pressure)
            lp1_pressure_held(o, b);
        else
            lp1_speed_held(o, b);
        lpmax_variant(o, b, pressure);
    }
}

void pressure_priority(FILE* o, block_rec& b) {
    const std::string in = "   ";
    lp1_pressure_held(o, b);
    pressure_break_point(o, b, "lp0", "tr2", lpmin_lift, k4, k5, k6);
    pressure_break_point(o, b, "hp1", "tr3", hpmax_lift, k1, k2, k3);
    pressure_break_point(o, b, "hp0", "tr4", hpmin_lift, k1, k2, k3);
    emit(o, "   %s = FALSE;\n", txt(b, limited_or));
    emit(o, "   s_prime = %s;\n", txt(b, s_in));
    limit_test(o, b, in, "REAL_LES", "s_prime", "tr2", lpmin_lmt, {});
    limit_test(o, b, in, "REAL_LES", "s_prime", "tr4", hpmin_lmt, {lpmin_lmt});
    limit_test(o, b, in, "REAL_GTR", "s_prime", "tr1", lpmax_lmt, {});
    limit_test(o, b, in, "REAL_GTR", "s_prime", "tr3", hpmax_lmt, {lpmax_lmt});
    limit_test(o, b, in, "REAL_GTR", "s_prime", gen_text(b, max_s), max_s_lmt, {lpmax_lmt, hpmax_lmt});
    emit(o, "   p_prime = %s;\n", txt(b, p_in));
    limit_test(o, b, in, "REAL_GTR", "p_prime", gen_text(b, max_p), max_p_lmt, {});
}

// A valve demand held inside its lift limits; each limit that acts sets its flag.
void valve_limit(FILE* o, block_rec& b, const char* cmp, const char* tr, int lift, int flag) {
    emit(o, "if (%s(%s,%s))\n", cmp, tr, txt(b, lift));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", tr, txt(b, lift));
    emit(o, "   %s = TRUE;\n", txt(b, flag));
    emit(o, "   %s = TRUE;\n", txt(b, limited_or));
    emit(o, "   }\n");
}

// The valve demands from the limited speed and pressure demands, and the feedback
// values: the demand that gives the unlimited valve demand with the other held.
void outputs(FILE* o, block_rec& b) {
    const std::string c0 = rc_name(0.0);
    emit(o, "if(REAL_LES(p_prime,%s))\n", c0.c_str());
    emit(o, "   p_prime = %s;\n", c0.c_str());
    emit(o, "/* HP out */\n");
    emit(o, "tr1 = REAL_ADD(REAL_ADD(REAL_MUL(%s,s_prime),\n", txt(b, k1));
    emit(o, "      REAL_MUL(%s,p_prime)),%s);\n", txt(b, k2), txt(b, k3));
    emit(o, "%s = REAL_DIV(REAL_SUB(tr1,REAL_ADD(\n", txt(b, s_fdbk));
    emit(o, " REAL_MUL(%s,p_prime),%s)),%s);\n", txt(b, k2), txt(b, k3), txt(b, k1));
    valve_limit(o, b, "REAL_GTR", "tr1", hpmax_lift, hpmax_lmt);
    valve_limit(o, b, "REAL_LES", "tr1", hpmin_lift, hpmin_lmt);
    emit(o, "%s = tr1;\n", txt(b, hp_out));
    emit(o, "/* LP out */\n");
    emit(o, "tr2 = REAL_ADD(REAL_ADD(REAL_MUL(%s,s_prime),\n", txt(b, k4));
    emit(o, "      REAL_MUL(%s,p_prime)),%s);\n", txt(b, k5), txt(b, k6));
    emit(o, "%s = REAL_DIV(REAL_SUB(tr2,REAL_ADD(\n", txt(b, p_fdbk));
    emit(o, " REAL_MUL(%s,s_prime),%s)),%s);\n", txt(b, k4), txt(b, k6), txt(b, k5));
    valve_limit(o, b, "REAL_GTR", "tr2", lpmax_lift, lpmax_lmt);
    valve_limit(o, b, "REAL_LES", "tr2", lpmin_lift, lpmin_lmt);
    emit(o, "%s = tr2;\n", txt(b, lp_out));
}
}  // namespace rl

// ---- RATIO_LIM2 ---------------------------------------------------------------------
namespace rl2 {
constexpr int enable = 1, s = 2, s_ = 3, p = 4, p_ = 5, k1 = 6, decoup_mdr = 12, decoup_mds = 13, e_a_ea = 14,
              percnt_zr = 15, decoup_rq = 16, recoup_rq = 17, inh_decoup = 18, decoup_ovr = 19, enb_minflw = 20,
              coup_sw_en = 21, hpmax_lift = 22, hpmin_lift = 23, lpmax_lift = 24, lpmin_lift = 25, s0 = 26,
              s100 = 27, s_max = 28, lp_mx_prio = 29, mn_fl_prio = 35, hp_dmd = 36, lp_dmd = 37, s_feedbk = 38,
              p_feedbk = 39, decoup_act = 40, decoup_inh = 41, recoup_inh = 42, map_limitd = 43, max_p_lmt = 44,
              min_p_lmt = 45, max_s_lmt = 46, lpmax_lmt = 47, lpmin_lmt = 48, hpmax_lmt = 49, hpmin_lmt = 50,
              minfw_lmt = 51, k_illegal = 52;

// The lock of the block type: every block asks; a wrong answer ends the run.
void pass_lock() {
    con_printf("\n\nWARNING:  RATIO_LIM2 block has not been tested by Brennick\n");
    con_printf("          design assurance.\n\n\n\n");
    if (!password_prompt("Please enter the password for RATIO_LIM2. ---\n", access_lock_password("RATIO_LIM2"))) {
        con_printf("\nIncorrect password entered.\n");
        coder_exit(2);
    }
}

// The arguments of the call, in the routine's order: K1 to K6, the demands, then the
// limits, the decoupling settings and the seven priorities (LP_MX_PRIO to MN_FL_PRIO).
constexpr int k_call_order[] = {k1,         k1 + 1,     k1 + 2,     k1 + 3,     k1 + 4,     k1 + 5,         s,
                                p,          s_,         p_,         s_max,      coup_sw_en, hpmax_lift,     hpmin_lift,
                                lpmax_lift, lpmin_lift, s0,         s100,       percnt_zr,  e_a_ea,         decoup_mdr,
                                decoup_rq,  recoup_rq,  inh_decoup, decoup_ovr, enb_minflw, lp_mx_prio,     lp_mx_prio + 1,
                                lp_mx_prio + 2, lp_mx_prio + 3, lp_mx_prio + 4, lp_mx_prio + 5, mn_fl_prio};
static_assert(sizeof(k_call_order) / sizeof(k_call_order[0]) == 33);
}  // namespace rl2
}  // namespace

int gen_ratio_lim(block_rec& block) {
    FILE* o = block_stream();
    const enable_state state = begin_enable(o, block, rl::enable);
    if (state == enable_state::suppressed) return 0;
    const std::string c0 = rc_name(0.0);
    emit(o, "{\n");
    emit(o, "REAL s_prime=%s,p_prime=%s;\n", c0.c_str(), c0.c_str());
    const bool_choice prio = decide_bool(block, rl::lmt_prio);
    if (prio == bool_choice::at_run_time) {
        emit(o, "if(%s == FALSE)\n", txt(block, rl::lmt_prio));
        emit(o, "   {\n");
        rl::speed_priority(o, block);
        emit(o, "   }\n");
        emit(o, "else if(%s == TRUE)\n", txt(block, rl::lmt_prio));
        emit(o, "   {\n");
        rl::pressure_priority(o, block);
        emit(o, "   }\n");
    } else if (prio == bool_choice::always) {
        rl::pressure_priority(o, block);
    } else {
        rl::speed_priority(o, block);
    }
    rl::outputs(o, block);
    emit(o, "}\n");
    end_enable(o, state);
    return 0;
}

int gen_ratio_lim2(block_rec& block) {
    rl2::pass_lock();
    FILE* o = block_stream();
    const enable_state state = begin_enable(o, block, rl2::enable);
    if (state == enable_state::suppressed) return 0;
    const char* x = block_cname(block).c_str();
    emit(output_streams.tmp_ram, "struct ratio_lim2  %s_rp;\n", x);
    emit(output_streams.tmp_hdr, "extern struct ratio_lim2  %s_rp;;\n", x);

    FILE* init = output_streams.tmp_init;
    const std::string c0 = rc_name(0.0);
    emit(init, "%s_rp.Decoup_req_FLAG = FALSE;\n", x);
    emit(init, "%s_rp.Recoup_req_FLAG = FALSE;\n", x);
    emit(init, "%s_rp.Extr_Enb_Ramp = %s;\n", x, c0.c_str());
    emit(init, "%s_rp.DEC_RQST_Rt = %s;\n", x, c0.c_str());
    emit(init, "%s_rp.REC_RQST_Rt = %s;\n", x, c0.c_str());
    static const struct {
        const char* member;
        int pos;
    } pointers[] = {{"HP_DMD", rl2::hp_dmd},
                    {"LP_DMD", rl2::lp_dmd},
                    {"S_feedback", rl2::s_feedbk},
                    {"P_feedback", rl2::p_feedbk},
                    {"DECOUP_MODE", rl2::decoup_mds},
                    {"DECOUP_ACTIVE", rl2::decoup_act},
                    {"DECOUP_INHIBITED", rl2::decoup_inh},
                    {"RECOUP_INHIBITED", rl2::recoup_inh},
                    {"MAP_LIMITED", rl2::map_limitd},
                    {"K_ILLEGAL", rl2::k_illegal},
                    {"Max_P_Lmt", rl2::max_p_lmt},
                    {"Min_P_Lmt", rl2::min_p_lmt},
                    {"Max_S_Lmt", rl2::max_s_lmt},
                    {"Max_LP_Lmt", rl2::lpmax_lmt},
                    {"Min_LP_Lmt", rl2::lpmin_lmt},
                    {"Max_HP_Lmt", rl2::hpmax_lmt},
                    {"Min_HP_Lmt", rl2::hpmin_lmt},
                    {"Min_Flow_Lmt", rl2::minfw_lmt}};
    for (const auto& ptr : pointers) emit(init, "%s_rp.%s = &%s;\n", x, ptr.member, txt(block, ptr.pos));

    emit(o, "ratiolim(");
    for (int pos : rl2::k_call_order) emit(o, "%s,", txt(block, pos));
    emit(o, "&%s_rp);\n", x);
    for (int pos : {rl2::hp_dmd, rl2::lp_dmd, rl2::s_feedbk, rl2::p_feedbk}) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(block, pos));
        emit(o, "   %s = %s;\n", txt(block, pos), c0.c_str());
    }
    end_enable(o, state);
    return 0;
}
