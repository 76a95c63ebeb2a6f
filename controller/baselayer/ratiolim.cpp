// The ratio limiter with decoupling of the base layer (see ratiolim.h for the rules).
#include "ratiolim.h"

#include <cmath>
#include <initializer_list>

namespace {
// One limit: a*s + b*p + c against its bound, from above (max) or below (min).
struct limit_line {
    double a, b, c, bound;
    bool is_max;
    bool speed_priority;  // TRUE: p gives way; FALSE: s gives way
    QXBOOLEAN* flag;
};

double line_value(const limit_line& l, double s, double p) { return l.a * s + l.b * p + l.c; }

// Strict comparisons: a demand exactly on its bound passes untouched and raises no flag.
bool passed(const limit_line& l, double s, double p) {
    const double v = line_value(l, s, p);
    return l.is_max ? v > l.bound : v < l.bound;
}

// Moves the demand that gives way onto the line; true when the limit acted.
bool apply(const limit_line& l, double& s, double& p) {
    if (!passed(l, s, p)) return false;
    // The demand that lacks priority moves, unless its coefficient is zero, in which case the
    // other one has to. The speed maximum (b = 0) therefore always cuts s, and the pressure limits
    // (a = 0) always move p, whatever their priority input says.
    const bool move_p = l.speed_priority ? l.b != 0.0 : l.a == 0.0;
    // Solves the line for one demand with the other held. With 2*s + p against a maximum of 100, s
    // = 40 and p = 30 give 110; speed priority lowers p to (100 - 80) / 1 = 20, otherwise s drops
    // to (100 - 30) / 2 = 35.
    if (move_p && l.b != 0.0)
        p = (l.bound - l.c - l.a * s) / l.b;
    else if (!move_p && l.a != 0.0)
        s = (l.bound - l.c - l.b * p) / l.a;
    return true;
}

bool on(QXBOOLEAN b) { return b != FALSE; }
QXBOOLEAN flag(bool b) { return b ? TRUE : FALSE; }
}  // namespace

extern "C" int ratiolim(REAL K1, REAL K2, REAL K3, REAL K4, REAL K5, REAL K6, REAL S, REAL P, REAL S_, REAL P_,
                        REAL S_MAX, REAL COUP_SW_EN, REAL HPMAX_LIFT, REAL HPMIN_LIFT, REAL LPMAX_LIFT,
                        REAL LPMIN_LIFT, REAL S0, REAL S100, REAL PERCNT_ZR, INTEGER E_A_EA, INTEGER DECOUP_MDR,
                        QXBOOLEAN DECOUP_RQ, QXBOOLEAN RECOUP_RQ, QXBOOLEAN INH_DECOUP, QXBOOLEAN DECOUP_OVR,
                        QXBOOLEAN ENB_MINFLW, QXBOOLEAN LP_MX_PRIO, QXBOOLEAN LP_MN_PRIO, QXBOOLEAN HP_MX_PRIO,
                        QXBOOLEAN HP_MN_PRIO, QXBOOLEAN P_MX_PRIO, QXBOOLEAN P_MN_PRIO, QXBOOLEAN MN_FL_PRIO,
                        struct ratio_lim2* rp) {
    if (rp == nullptr) return -1;
    // The same list serves the null check here and the clearing of the flags further down.
    QXBOOLEAN* const limit_flags[] = {rp->Max_S_Lmt,  rp->Max_P_Lmt,  rp->Min_P_Lmt,  rp->Max_HP_Lmt,
                                      rp->Min_HP_Lmt, rp->Max_LP_Lmt, rp->Min_LP_Lmt, rp->Min_Flow_Lmt};
    for (QXBOOLEAN* f : limit_flags)
        if (f == nullptr) return -1;
    if (rp->HP_DMD == nullptr || rp->LP_DMD == nullptr || rp->S_feedback == nullptr || rp->P_feedback == nullptr ||
        rp->DECOUP_MODE == nullptr || rp->DECOUP_ACTIVE == nullptr || rp->DECOUP_INHIBITED == nullptr ||
        rp->RECOUP_INHIBITED == nullptr || rp->MAP_LIMITED == nullptr || rp->K_ILLEGAL == nullptr)
        return -1;

    // Decoupling: requests act on their rising edge.
    const bool switching = COUP_SW_EN != 0.0f;
    // The override beats both the inhibit input and a switched-off coupling, and it blocks
    // recoupling for as long as it is on.
    const bool decoup_inh = (on(INH_DECOUP) || !switching) && !on(DECOUP_OVR);
    const bool recoup_inh = on(DECOUP_OVR) || !switching;
    const bool decoup_edge = on(DECOUP_RQ) && !on(rp->Decoup_req_FLAG);
    const bool recoup_edge = on(RECOUP_RQ) && !on(rp->Recoup_req_FLAG);
    // Stored after the edges are taken and even when the request is inhibited, so a request
    // refused now is used up and must drop and rise again to count.
    rp->Decoup_req_FLAG = flag(on(DECOUP_RQ));
    rp->Recoup_req_FLAG = flag(on(RECOUP_RQ));
    bool decoupled = on(*rp->DECOUP_ACTIVE);
    // The override works on its level, not on an edge. When both requests rise in the same pass,
    // decoupling is tried first.
    if (on(DECOUP_OVR) || (decoup_edge && !decoup_inh))
        decoupled = true;
    else if (recoup_edge && !recoup_inh)
        decoupled = false;
    // Coupled operation reports mode 1; while decoupled, the selector is clamped to 1..5, so 0
    // gives 1 and 9 gives 5.
    const int mode = !decoupled ? 1 : DECOUP_MDR < 1 ? 1 : DECOUP_MDR > 5 ? 5 : static_cast<int>(DECOUP_MDR);
    *rp->DECOUP_ACTIVE = flag(decoupled);
    *rp->DECOUP_INHIBITED = flag(decoup_inh);
    *rp->RECOUP_INHIBITED = flag(recoup_inh);
    *rp->DECOUP_MODE = mode;

    for (QXBOOLEAN* f : limit_flags) *f = FALSE;
    *rp->MAP_LIMITED = FALSE;
    const double k1 = K1, k2 = K2, k3 = K3, k4 = K4, k5 = K5, k6 = K6;
    bool finite = true;
    for (double k : {k1, k2, k3, k4, k5, k6}) finite = finite && std::isfinite(k);
    // Equal products mean the two valve equations are not independent, for example K1 = 2, K2 = 1,
    // K4 = 4, K5 = 2. The test also excludes a limit line whose two coefficients are both zero,
    // which apply could not solve. The negated comparison rejects a NaN speed as well as an empty
    // range.
    if (!finite || k1 * k5 == k2 * k4 || !(S100 > S0)) {
        *rp->K_ILLEGAL = TRUE;
        // The decoupling outputs and cleared flags are already written here, but the demands and
        // feedbacks keep their previous values.
        return -1;
    }
    *rp->K_ILLEGAL = FALSE;

    // Modes 2 and 4 replace the speed demand with S_, modes 3 and 4 replace the pressure demand
    // with P_, and mode 5 pins the pressure demand to PERCNT_ZR.
    double s = (mode == 2 || mode == 4) ? S_ : S;
    double p = (mode == 3 || mode == 4) ? P_ : mode == 5 ? PERCNT_ZR : P;
    // Speed limit as a percentage of the S0..S100 span: S0 = 1000, S100 = 5000 and S_MAX = 5400
    // give 110.
    const double s_max = (static_cast<double>(S_MAX) - S0) / (static_cast<double>(S100) - S0) * 100.0;
    const double p_max = E_A_EA == 2 ? PERCNT_ZR : 100.0;
    const double p_min = E_A_EA == 1 ? PERCNT_ZR : 0.0;

    // The order matters: each line sees the demands as the earlier ones left them, so a later
    // limit can push s or p back across an earlier one. The last entry is the HP equation minus
    // the LP equation, held at or above zero.
    const limit_line lines[] = {
        {1.0, 0.0, 0.0, s_max, true, true, rp->Max_S_Lmt},
        {0.0, 1.0, 0.0, p_max, true, on(P_MX_PRIO), rp->Max_P_Lmt},
        {0.0, 1.0, 0.0, p_min, false, on(P_MN_PRIO), rp->Min_P_Lmt},
        {k1, k2, k3, HPMAX_LIFT, true, on(HP_MX_PRIO), rp->Max_HP_Lmt},
        {k1, k2, k3, HPMIN_LIFT, false, on(HP_MN_PRIO), rp->Min_HP_Lmt},
        {k4, k5, k6, LPMAX_LIFT, true, on(LP_MX_PRIO), rp->Max_LP_Lmt},
        {k4, k5, k6, LPMIN_LIFT, false, on(LP_MN_PRIO), rp->Min_LP_Lmt},
        {k1 - k4, k2 - k5, k3 - k6, 0.0, false, on(MN_FL_PRIO), rp->Min_Flow_Lmt},
    };
    // Minimum flow must stay the last entry, because it is disabled by shortening the count.
    const int line_count = on(ENB_MINFLW) ? 8 : 7;
    bool limited = false;
    for (int i = 0; i < line_count; ++i)
        if (apply(lines[i], s, p)) {
            *lines[i].flag = TRUE;
            limited = true;
        }

    // The valves never leave their lifts, whatever the order of the limits left.
    double hp = k1 * s + k2 * p + k3;
    double lp = k4 * s + k5 * p + k6;
    // Final clamp on the lifts themselves. It changes only the valve demand, so s and p keep the
    // values the limit lines gave them and are reported that way as feedback.
    auto hold = [&limited](double& v, double lo, double hi, QXBOOLEAN* lo_flag, QXBOOLEAN* hi_flag) {
        if (v > hi) {
            v = hi;
            *hi_flag = TRUE;
            limited = true;
        } else if (v < lo) {
            v = lo;
            *lo_flag = TRUE;
            limited = true;
        }
    };
    hold(hp, HPMIN_LIFT, HPMAX_LIFT, rp->Min_HP_Lmt, rp->Max_HP_Lmt);
    hold(lp, LPMIN_LIFT, LPMAX_LIFT, rp->Min_LP_Lmt, rp->Max_LP_Lmt);
    *rp->MAP_LIMITED = flag(limited);
    *rp->HP_DMD = static_cast<REAL>(hp);
    *rp->LP_DMD = static_cast<REAL>(lp);
    *rp->S_feedback = static_cast<REAL>(s);
    *rp->P_feedback = static_cast<REAL>(p);
    return 0;
}
