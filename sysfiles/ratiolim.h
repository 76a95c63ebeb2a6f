/* Ratio limiter with decoupling of an extraction steam turbine (RATIO_LIM2 blocks).
 * Generated code keeps one record per block, clears its state and binds its output
 * pointers at start-up, and calls ratiolim once per pass.
 *
 * The demands are in percent. The speed-side demand s and the pressure-side demand
 * p come from the controllers that the decoupling mode in effect selects:
 *   mode 1  s = S (speed),  p = P (extraction)     -- coupled
 *   mode 2  s = S_ (inlet), p = P
 *   mode 3  s = S,          p = P_ (exhaust)
 *   mode 4  s = S_,         p = P_
 *   mode 5  s = S,          p = PERCNT_ZR (pressure control off)
 * The steam map gives the valve demands HP = K1*s + K2*p + K3, LP = K4*s + K5*p + K6.
 *
 * Decoupling: a rising edge of DECOUP_RQ decouples (the mode in effect becomes
 * DECOUP_MDR, held to 1..5), unless decoupling is inhibited; a rising edge of
 * RECOUP_RQ recouples (mode 1), unless recoupling is inhibited; both on one pass
 * decouple. DECOUP_OVR holds the block decoupled. Switching is enabled while
 * COUP_SW_EN is not zero. Then
 *   DECOUP_INHIBITED = (INH_DECOUP or COUP_SW_EN is 0) and not DECOUP_OVR
 *   RECOUP_INHIBITED = DECOUP_OVR or COUP_SW_EN is 0
 * DECOUP_ACTIVE holds the decoupled state between passes; the request flags of the
 * record hold the requests of the last pass. The ramp members are cleared at
 * start-up; this routine switches in one pass and leaves them as they are.
 *
 * Limits, taken in this order, each a line in the (s, p) plane:
 *   Max_S   s <= the speed demand of S_MAX rpm: (S_MAX - S0) / (S100 - S0) * 100
 *   Max_P   p <= 100, or <= PERCNT_ZR with E_A_EA 2 (admission only)
 *   Min_P   p >= 0,   or >= PERCNT_ZR with E_A_EA 1 (extraction only)
 *   Max_HP  HP <= HPMAX_LIFT        Min_HP  HP >= HPMIN_LIFT
 *   Max_LP  LP <= LPMAX_LIFT        Min_LP  LP >= LPMIN_LIFT
 *   Min_Flow  HP >= LP, while ENB_MINFLW (the HP section passes at least the LP flow)
 * A limit that is passed sets its flag and moves one demand onto its line: with its
 * priority TRUE (speed) p gives way, with FALSE (pressure) s gives way; a demand the
 * line does not depend on cannot give way, so then the other one does. Max_S, Max_P
 * and Min_P therefore always hold their own demand. The valve demands of the
 * limited s' and p' are held inside their lifts at the end, setting the lift flags,
 * since a later limit may move a demand across an earlier line. MAP_LIMITED is set
 * when any limit acts. S_feedback and P_feedback are s' and p', the demands the
 * valves follow, for the controllers' feedback.
 *
 * Coefficients the map cannot be solved with (a K not finite, K1*K5 == K2*K4) or a
 * speed scale with S100 <= S0 set K_ILLEGAL; the demands and feedbacks then keep
 * their values, the limit flags are cleared and the routine returns -1. A record
 * whose pointers were not bound is refused with -1. Otherwise it returns 0. */
#ifndef RATIOLIM_H
#define RATIOLIM_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ratio_lim2 {
    QXBOOLEAN Decoup_req_FLAG;   /* DECOUP_RQ of the last pass */
    QXBOOLEAN Recoup_req_FLAG;   /* RECOUP_RQ of the last pass */
    REAL Extr_Enb_Ramp;
    REAL DEC_RQST_Rt;
    REAL REC_RQST_Rt;
    REAL *HP_DMD, *LP_DMD, *S_feedback, *P_feedback;
    INTEGER *DECOUP_MODE;
    QXBOOLEAN *DECOUP_ACTIVE, *DECOUP_INHIBITED, *RECOUP_INHIBITED, *MAP_LIMITED, *K_ILLEGAL;
    QXBOOLEAN *Max_P_Lmt, *Min_P_Lmt, *Max_S_Lmt, *Max_LP_Lmt, *Min_LP_Lmt, *Max_HP_Lmt, *Min_HP_Lmt,
        *Min_Flow_Lmt;
};

int ratiolim(REAL K1, REAL K2, REAL K3, REAL K4, REAL K5, REAL K6,
             REAL S, REAL P, REAL S_, REAL P_, REAL S_MAX, REAL COUP_SW_EN,
             REAL HPMAX_LIFT, REAL HPMIN_LIFT, REAL LPMAX_LIFT, REAL LPMIN_LIFT,
             REAL S0, REAL S100, REAL PERCNT_ZR, INTEGER E_A_EA, INTEGER DECOUP_MDR,
             QXBOOLEAN DECOUP_RQ, QXBOOLEAN RECOUP_RQ, QXBOOLEAN INH_DECOUP, QXBOOLEAN DECOUP_OVR,
             QXBOOLEAN ENB_MINFLW, QXBOOLEAN LP_MX_PRIO, QXBOOLEAN LP_MN_PRIO, QXBOOLEAN HP_MX_PRIO,
             QXBOOLEAN HP_MN_PRIO, QXBOOLEAN P_MX_PRIO, QXBOOLEAN P_MN_PRIO, QXBOOLEAN MN_FL_PRIO,
             struct ratio_lim2 *rp);

#ifdef __cplusplus
}
#endif

#endif
