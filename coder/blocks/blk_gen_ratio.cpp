#include "blocks/blk_gen_ratio.h"

#include <initializer_list>
#include <string>

#include "core/gen_util.h"
#include "core/access_locks.h"
#include "core/blocktree.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/settings.h"
#include "template_fields.h"

namespace {
const char* txt(block_rec& b, int pos) { return gen_text(b, pos).c_str(); }

// ---- RATIO_LIM ----------------------------------------------------------------------
namespace rl {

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
    break_point(o, b, comment, tr, limit, ks, fld::RATIO_LIM::S_IN, k0, kp);
}
void pressure_break_point(FILE* o, block_rec& b, const char* comment, const char* tr, int limit, int ks, int kp,
                          int k0) {
    break_point(o, b, comment, tr, limit, kp, fld::RATIO_LIM::P_IN, k0, ks);
}

// One limit test: when v passes the bound, its flag and LIMITED_OR are set, the flags
// of earlier tests that this one overrides are cleared and v is held at the bound.
void limit_test(FILE* o, block_rec& b, const std::string& indent, const char* cmp, const char* v,
                const std::string& bound, int flag, std::initializer_list<int> clears) {
    const std::string in = indent + "   ";
    emit(o, "%sif(%s(%s,%s))\n", indent.c_str(), cmp, v, bound.c_str());
    emit(o, "%s{\n", in.c_str());
    emit(o, "%s%s = TRUE;\n", in.c_str(), txt(b, flag));
    emit(o, "%s%s = TRUE;\n", in.c_str(), txt(b, fld::RATIO_LIM::LIMITED_OR));
    for (int c : clears) emit(o, "%s%s = FALSE;\n", in.c_str(), txt(b, c));
    emit(o, "%s%s = %s;\n", in.c_str(), v, bound.c_str());
    emit(o, "%s}\n", in.c_str());
    emit(o, "%selse\n", indent.c_str());
    emit(o, "%s%s = FALSE;\n", in.c_str(), txt(b, flag));
}

void lp1_speed_held(FILE* o, block_rec& b) {
    speed_break_point(o, b, "lp1", "tr1", fld::RATIO_LIM::LPMAX_LIFT, fld::RATIO_LIM::K4, fld::RATIO_LIM::K5,
                      fld::RATIO_LIM::K6);
}
void lp1_pressure_held(FILE* o, block_rec& b) {
    pressure_break_point(o, b, "lp1", "tr1", fld::RATIO_LIM::LPMAX_LIFT, fld::RATIO_LIM::K4, fld::RATIO_LIM::K5,
                         fld::RATIO_LIM::K6);
}

// The limits met after the pressure demand, with the LP maximum giving way on the
// pressure side (FALSE) or the speed side (TRUE).
void lpmax_variant(FILE* o, block_rec& b, bool pressure_priority) {
    const std::string in = "      ";
    emit(o, "      s_prime = %s;\n", txt(b, fld::RATIO_LIM::S_IN));
    limit_test(o, b, in, "REAL_GTR", "s_prime", gen_text(b, fld::RATIO_LIM::MAX_S), fld::RATIO_LIM::MAX_S_LMT, {});
    if (!pressure_priority) {
        limit_test(o, b, in, "REAL_LES", "p_prime", "tr4", fld::RATIO_LIM::HPMIN_LMT, {});
        limit_test(o, b, in, "REAL_LES", "p_prime", "tr1", fld::RATIO_LIM::LPMAX_LMT, {fld::RATIO_LIM::HPMIN_LMT});
    } else {
        limit_test(o, b, in, "REAL_GTR", "s_prime", "tr1", fld::RATIO_LIM::LPMAX_LMT, {fld::RATIO_LIM::MAX_S_LMT});
        limit_test(o, b, in, "REAL_LES", "p_prime", "tr4", fld::RATIO_LIM::HPMIN_LMT, {});
    }
}

void speed_priority(FILE* o, block_rec& b) {
    const std::string in = "   ";
    speed_break_point(o, b, "lp0", "tr2", fld::RATIO_LIM::LPMIN_LIFT, fld::RATIO_LIM::K4, fld::RATIO_LIM::K5,
                      fld::RATIO_LIM::K6);
    speed_break_point(o, b, "hp1", "tr3", fld::RATIO_LIM::HPMAX_LIFT, fld::RATIO_LIM::K1, fld::RATIO_LIM::K2,
                      fld::RATIO_LIM::K3);
    speed_break_point(o, b, "hp0", "tr4", fld::RATIO_LIM::HPMIN_LIFT, fld::RATIO_LIM::K1, fld::RATIO_LIM::K2,
                      fld::RATIO_LIM::K3);
    emit(o, "   %s = FALSE;\n", txt(b, fld::RATIO_LIM::LIMITED_OR));
    emit(o, "   p_prime = %s;\n", txt(b, fld::RATIO_LIM::P_IN));
    limit_test(o, b, in, "REAL_GTR", "p_prime", "tr3", fld::RATIO_LIM::HPMAX_LMT, {});
    limit_test(o, b, in, "REAL_GTR", "p_prime", gen_text(b, fld::RATIO_LIM::MAX_P), fld::RATIO_LIM::MAX_P_LMT,
               {fld::RATIO_LIM::HPMAX_LMT});
    limit_test(o, b, in, "REAL_GTR", "p_prime", "tr2", fld::RATIO_LIM::LPMIN_LMT,
               {fld::RATIO_LIM::HPMAX_LMT, fld::RATIO_LIM::MAX_P_LMT});

    const bool_choice lpmax = decide_bool(b, fld::RATIO_LIM::LPMAX_PRIO);
    if (lpmax == bool_choice::at_run_time) {
        emit(o, "   if(%s == FALSE)\n", txt(b, fld::RATIO_LIM::LPMAX_PRIO));
        lp1_speed_held(o, b);
        emit(o, "   else\n");
        lp1_pressure_held(o, b);
        emit(o, "   if(%s == FALSE)\n", txt(b, fld::RATIO_LIM::LPMAX_PRIO));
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
    pressure_break_point(o, b, "lp0", "tr2", fld::RATIO_LIM::LPMIN_LIFT, fld::RATIO_LIM::K4, fld::RATIO_LIM::K5,
                         fld::RATIO_LIM::K6);
    pressure_break_point(o, b, "hp1", "tr3", fld::RATIO_LIM::HPMAX_LIFT, fld::RATIO_LIM::K1, fld::RATIO_LIM::K2,
                         fld::RATIO_LIM::K3);
    pressure_break_point(o, b, "hp0", "tr4", fld::RATIO_LIM::HPMIN_LIFT, fld::RATIO_LIM::K1, fld::RATIO_LIM::K2,
                         fld::RATIO_LIM::K3);
    emit(o, "   %s = FALSE;\n", txt(b, fld::RATIO_LIM::LIMITED_OR));
    emit(o, "   s_prime = %s;\n", txt(b, fld::RATIO_LIM::S_IN));
    limit_test(o, b, in, "REAL_LES", "s_prime", "tr2", fld::RATIO_LIM::LPMIN_LMT, {});
    limit_test(o, b, in, "REAL_LES", "s_prime", "tr4", fld::RATIO_LIM::HPMIN_LMT, {fld::RATIO_LIM::LPMIN_LMT});
    limit_test(o, b, in, "REAL_GTR", "s_prime", "tr1", fld::RATIO_LIM::LPMAX_LMT, {});
    limit_test(o, b, in, "REAL_GTR", "s_prime", "tr3", fld::RATIO_LIM::HPMAX_LMT, {fld::RATIO_LIM::LPMAX_LMT});
    limit_test(o, b, in, "REAL_GTR", "s_prime", gen_text(b, fld::RATIO_LIM::MAX_S), fld::RATIO_LIM::MAX_S_LMT,
               {fld::RATIO_LIM::LPMAX_LMT, fld::RATIO_LIM::HPMAX_LMT});
    emit(o, "   p_prime = %s;\n", txt(b, fld::RATIO_LIM::P_IN));
    limit_test(o, b, in, "REAL_GTR", "p_prime", gen_text(b, fld::RATIO_LIM::MAX_P), fld::RATIO_LIM::MAX_P_LMT, {});
}

// A valve demand held inside its lift limits; each limit that acts sets its flag.
void valve_limit(FILE* o, block_rec& b, const char* cmp, const char* tr, int lift, int flag) {
    emit(o, "if (%s(%s,%s))\n", cmp, tr, txt(b, lift));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", tr, txt(b, lift));
    emit(o, "   %s = TRUE;\n", txt(b, flag));
    emit(o, "   %s = TRUE;\n", txt(b, fld::RATIO_LIM::LIMITED_OR));
    emit(o, "   }\n");
}

// The valve demands from the limited speed and pressure demands, and the feedback
// values: the demand that gives the unlimited valve demand with the other held.
void outputs(FILE* o, block_rec& b) {
    const std::string c0 = rc_name(0.0);
    emit(o, "if(REAL_LES(p_prime,%s))\n", c0.c_str());
    emit(o, "   p_prime = %s;\n", c0.c_str());
    emit(o, "/* HP out */\n");
    emit(o, "tr1 = REAL_ADD(REAL_ADD(REAL_MUL(%s,s_prime),\n", txt(b, fld::RATIO_LIM::K1));
    emit(o, "      REAL_MUL(%s,p_prime)),%s);\n", txt(b, fld::RATIO_LIM::K2), txt(b, fld::RATIO_LIM::K3));
    emit(o, "%s = REAL_DIV(REAL_SUB(tr1,REAL_ADD(\n", txt(b, fld::RATIO_LIM::S_PID_FDBK));
    emit(o, " REAL_MUL(%s,p_prime),%s)),%s);\n", txt(b, fld::RATIO_LIM::K2), txt(b, fld::RATIO_LIM::K3),
         txt(b, fld::RATIO_LIM::K1));
    valve_limit(o, b, "REAL_GTR", "tr1", fld::RATIO_LIM::HPMAX_LIFT, fld::RATIO_LIM::HPMAX_LMT);
    valve_limit(o, b, "REAL_LES", "tr1", fld::RATIO_LIM::HPMIN_LIFT, fld::RATIO_LIM::HPMIN_LMT);
    emit(o, "%s = tr1;\n", txt(b, fld::RATIO_LIM::HP_OUT));
    emit(o, "/* LP out */\n");
    emit(o, "tr2 = REAL_ADD(REAL_ADD(REAL_MUL(%s,s_prime),\n", txt(b, fld::RATIO_LIM::K4));
    emit(o, "      REAL_MUL(%s,p_prime)),%s);\n", txt(b, fld::RATIO_LIM::K5), txt(b, fld::RATIO_LIM::K6));
    emit(o, "%s = REAL_DIV(REAL_SUB(tr2,REAL_ADD(\n", txt(b, fld::RATIO_LIM::P_PID_FDBK));
    emit(o, " REAL_MUL(%s,s_prime),%s)),%s);\n", txt(b, fld::RATIO_LIM::K4), txt(b, fld::RATIO_LIM::K6),
         txt(b, fld::RATIO_LIM::K5));
    valve_limit(o, b, "REAL_GTR", "tr2", fld::RATIO_LIM::LPMAX_LIFT, fld::RATIO_LIM::LPMAX_LMT);
    valve_limit(o, b, "REAL_LES", "tr2", fld::RATIO_LIM::LPMIN_LIFT, fld::RATIO_LIM::LPMIN_LMT);
    emit(o, "%s = tr2;\n", txt(b, fld::RATIO_LIM::LP_OUT));
}
}  // namespace rl

// ---- RATIO_LIM2 ---------------------------------------------------------------------
namespace rl2 {

// The lock of the block type: every block asks; a wrong answer ends the run.
void pass_lock() {
    con_error("\n\nWARNING:  RATIO_LIM2 block has not been tested by Brennick\n");
    con_error("          design assurance.\n\n\n\n");
    if (!password_prompt("Please enter the password for RATIO_LIM2. ---\n", access_lock_password("RATIO_LIM2"))) {
        con_error("\nIncorrect password entered.\n");
        coder_exit(2);
    }
}

// The arguments of the call, in the routine's order: K1 to K6, the demands, then the
// limits, the decoupling settings and the seven priorities (LP_MX_PRIO to MN_FL_PRIO).
constexpr int k_call_order[] = {
    fld::RATIO_LIM2::K1,         fld::RATIO_LIM2::K2,         fld::RATIO_LIM2::K3,         fld::RATIO_LIM2::K4,
    fld::RATIO_LIM2::K5,         fld::RATIO_LIM2::K6,         fld::RATIO_LIM2::S,          fld::RATIO_LIM2::P,
    fld::RATIO_LIM2::S_,         fld::RATIO_LIM2::P_,         fld::RATIO_LIM2::S_MAX,      fld::RATIO_LIM2::COUP_SW_EN,
    fld::RATIO_LIM2::HPMAX_LIFT, fld::RATIO_LIM2::HPMIN_LIFT, fld::RATIO_LIM2::LPMAX_LIFT, fld::RATIO_LIM2::LPMIN_LIFT,
    fld::RATIO_LIM2::S0,         fld::RATIO_LIM2::S100,       fld::RATIO_LIM2::PERCNT_ZR,  fld::RATIO_LIM2::E_A_EA,
    fld::RATIO_LIM2::DECOUP_MDR, fld::RATIO_LIM2::DECOUP_RQ,  fld::RATIO_LIM2::RECOUP_RQ,  fld::RATIO_LIM2::INH_DECOUP,
    fld::RATIO_LIM2::DECOUP_OVR, fld::RATIO_LIM2::ENB_MINFLW, fld::RATIO_LIM2::LP_MX_PRIO, fld::RATIO_LIM2::LP_MN_PRIO,
    fld::RATIO_LIM2::HP_MX_PRIO, fld::RATIO_LIM2::HP_MN_PRIO, fld::RATIO_LIM2::P_MX_PRIO,  fld::RATIO_LIM2::P_MN_PRIO,
    fld::RATIO_LIM2::MN_FL_PRIO};
static_assert(sizeof(k_call_order) / sizeof(k_call_order[0]) == 33);
}  // namespace rl2
}  // namespace

int gen_ratio_lim(block_rec& block) {
    FILE* o = block_stream();
    const std::string c0 = rc_name(0.0);
    emit(o, "{\n");
    emit(o, "REAL s_prime=%s,p_prime=%s;\n", c0.c_str(), c0.c_str());
    const bool_choice prio = decide_bool(block, fld::RATIO_LIM::LMT_PRIO);
    if (prio == bool_choice::at_run_time) {
        emit(o, "if(%s == FALSE)\n", txt(block, fld::RATIO_LIM::LMT_PRIO));
        emit(o, "   {\n");
        rl::speed_priority(o, block);
        emit(o, "   }\n");
        emit(o, "else if(%s == TRUE)\n", txt(block, fld::RATIO_LIM::LMT_PRIO));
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
    return 0;
}

int gen_ratio_lim2(block_rec& block) {
    rl2::pass_lock();
    FILE* o = block_stream();
    const enable_state state = begin_enable(o, block, fld::RATIO_LIM2::B_ENABLE);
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
    } pointers[] = {{"HP_DMD", fld::RATIO_LIM2::HP_DMD},
                    {"LP_DMD", fld::RATIO_LIM2::LP_DMD},
                    {"S_feedback", fld::RATIO_LIM2::S_FEEDBK},
                    {"P_feedback", fld::RATIO_LIM2::P_FEEDBK},
                    {"DECOUP_MODE", fld::RATIO_LIM2::DECOUP_MDS},
                    {"DECOUP_ACTIVE", fld::RATIO_LIM2::DECOUP_ACT},
                    {"DECOUP_INHIBITED", fld::RATIO_LIM2::DECOUP_INH},
                    {"RECOUP_INHIBITED", fld::RATIO_LIM2::RECOUP_INH},
                    {"MAP_LIMITED", fld::RATIO_LIM2::MAP_LIMITD},
                    {"K_ILLEGAL", fld::RATIO_LIM2::K_ILLEGAL},
                    {"Max_P_Lmt", fld::RATIO_LIM2::MAX_P_LMT},
                    {"Min_P_Lmt", fld::RATIO_LIM2::MIN_P_LMT},
                    {"Max_S_Lmt", fld::RATIO_LIM2::MAX_S_LMT},
                    {"Max_LP_Lmt", fld::RATIO_LIM2::LPMAX_LMT},
                    {"Min_LP_Lmt", fld::RATIO_LIM2::LPMIN_LMT},
                    {"Max_HP_Lmt", fld::RATIO_LIM2::HPMAX_LMT},
                    {"Min_HP_Lmt", fld::RATIO_LIM2::HPMIN_LMT},
                    {"Min_Flow_Lmt", fld::RATIO_LIM2::MINFW_LMT}};
    for (const auto& ptr : pointers) emit(init, "%s_rp.%s = &%s;\n", x, ptr.member, txt(block, ptr.pos));

    emit(o, "ratiolim(");
    for (int pos : rl2::k_call_order) emit(o, "%s,", txt(block, pos));
    emit(o, "&%s_rp);\n", x);
    for (int pos :
         {fld::RATIO_LIM2::HP_DMD, fld::RATIO_LIM2::LP_DMD, fld::RATIO_LIM2::S_FEEDBK, fld::RATIO_LIM2::P_FEEDBK}) {
        emit(o, "if (_finite(%s) == FALSE)\n", txt(block, pos));
        emit(o, "   %s = %s;\n", txt(block, pos), c0.c_str());
    }
    end_enable(o, state);
    return 0;
}
