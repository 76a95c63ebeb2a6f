// The ratio limiter with decoupling called directly: the demands each decoupling mode
// selects, which demand gives way at each kind of limit, the lift hold at the end,
// settings the map cannot be solved with, and unbound records.
#include <gtest/gtest.h>

#include <cmath>

#include "ratiolim.h"

namespace {
// These tests drive ratiolim one call at a time and compare the demands, valve outputs and flags
// it writes with values worked out by hand. Each test fills a set of inputs, points a zeroed
// ratio_lim2 at a local outputs object and makes the call through a helper that unpacks the
// inputs. Results come back through the bound pointers, so binding has to precede a call that is
// meant to succeed. The record and its outputs carry state between calls, which is why table rows
// start with fresh ones and the mode-switching test keeps one pair throughout.
struct outputs {
    REAL hp = 0, lp = 0, sf = 0, pf = 0;
    INTEGER mode = 0;
    QXBOOLEAN active = FALSE, dec_inh = FALSE, rec_inh = FALSE, limited = FALSE, k_illegal = FALSE;
    QXBOOLEAN max_p = FALSE, min_p = FALSE, max_s = FALSE, max_lp = FALSE, min_lp = FALSE, max_hp = FALSE,
              min_hp = FALSE, min_flow = FALSE;
};

// The inputs of one call, at the block's defaults; the map HP = s + p/2, LP = s - p/2.
struct inputs {
    // Indices run one behind the names in the tests: k[0] is K1 and k[4] is K5. K1*K5 - K2*K4 is
    // -0.5 - 0.5 = -1 here, so the map can be solved.
    REAL k[6] = {1.0f, 0.5f, 0.0f, 1.0f, -0.5f, 0.0f};
    REAL S = 0, P = 0, S_ = 0, P_ = 0;
    REAL s_max = 20000.0f, coup_sw_en = 1.0f;
    REAL hpmax = 100.0f, hpmin = 0.0f, lpmax = 100.0f, lpmin = 0.0f;
    REAL s0 = 6000.0f, s100 = 8000.0f, percnt_zr = 50.0f;
    // The limit rows use e_a_ea 1 for extraction only, 2 for admission only and 3 for both.
    INTEGER e_a_ea = 3, decoup_mdr = 1;
    QXBOOLEAN decoup_rq = FALSE, recoup_rq = FALSE, inh_decoup = FALSE, decoup_ovr = FALSE, enb_minflw = TRUE;
    QXBOOLEAN lp_mx = TRUE, lp_mn = TRUE, hp_mx = TRUE, hp_mn = TRUE, p_mx = TRUE, p_mn = TRUE, mn_fl = TRUE;
};

// The record keeps addresses, not values, so o must outlive every call made with rp. Leaving out a
// pointer can make the call return -1, as the last test shows for Min_Flow_Lmt.
void bind(struct ratio_lim2& rp, outputs& o) {
    rp.HP_DMD = &o.hp;
    rp.LP_DMD = &o.lp;
    rp.S_feedback = &o.sf;
    rp.P_feedback = &o.pf;
    rp.DECOUP_MODE = &o.mode;
    rp.DECOUP_ACTIVE = &o.active;
    rp.DECOUP_INHIBITED = &o.dec_inh;
    rp.RECOUP_INHIBITED = &o.rec_inh;
    rp.MAP_LIMITED = &o.limited;
    rp.K_ILLEGAL = &o.k_illegal;
    rp.Max_P_Lmt = &o.max_p;
    rp.Min_P_Lmt = &o.min_p;
    rp.Max_S_Lmt = &o.max_s;
    rp.Max_LP_Lmt = &o.max_lp;
    rp.Min_LP_Lmt = &o.min_lp;
    rp.Max_HP_Lmt = &o.max_hp;
    rp.Min_HP_Lmt = &o.min_hp;
    rp.Min_Flow_Lmt = &o.min_flow;
}

// Arguments are matched by position alone. Neighbours of the same type, such as hpmax and hpmin,
// would swap without a compile error, so keep this order in step with ratiolim.
int call(const inputs& i, struct ratio_lim2* rp) {
    return ratiolim(i.k[0], i.k[1], i.k[2], i.k[3], i.k[4], i.k[5], i.S, i.P, i.S_, i.P_, i.s_max, i.coup_sw_en,
                    i.hpmax, i.hpmin, i.lpmax, i.lpmin, i.s0, i.s100, i.percnt_zr, i.e_a_ea, i.decoup_mdr,
                    i.decoup_rq, i.recoup_rq, i.inh_decoup, i.decoup_ovr, i.enb_minflw, i.lp_mx, i.lp_mn, i.hp_mx,
                    i.hp_mn, i.p_mx, i.p_mn, i.mn_fl, rp);
}

// Modes 2 and 4 take S_ in place of S, modes 3 and 4 take P_ in place of P, and mode 5 puts the
// pressure demand at PERCNT_ZR. Requests outside 1 to 5 go to the nearer end: 0 gives 1 and 9
// gives 5.
TEST(RatioLim, DecouplingModesSelectTheirControllers) {
    const struct {
        INTEGER requested, mode;
        float s, p;  // S 40, S_ 50, P 60, P_ 70, PERCNT_ZR 50
    } rows[] = {{1, 1, 40, 60}, {2, 2, 50, 60}, {3, 3, 40, 70}, {4, 4, 50, 70},
                {5, 5, 40, 50}, {0, 1, 40, 60}, {9, 5, 40, 50}};
    for (const auto& r : rows) {
        struct ratio_lim2 rp = {};
        outputs o;
        bind(rp, o);
        inputs in;
        in.S = 40, in.S_ = 50, in.P = 60, in.P_ = 70;
        in.decoup_mdr = r.requested;
        // The override brings the requested mode in on the first call, without a decoup_rq.
        in.decoup_ovr = TRUE;
        ASSERT_EQ(call(in, &rp), 0);
        EXPECT_EQ(o.mode, r.mode) << r.requested;
        EXPECT_FLOAT_EQ(o.sf, r.s) << r.requested;
        EXPECT_FLOAT_EQ(o.pf, r.p) << r.requested;
        EXPECT_FLOAT_EQ(o.hp, r.s + r.p / 2) << r.requested;
        EXPECT_FLOAT_EQ(o.lp, r.s - r.p / 2) << r.requested;
        EXPECT_EQ(o.limited, FALSE) << r.requested;
    }
}

// With S 20 and P 60, LP would be 20 - 30 = -10. Speed priority keeps s and lowers p to 40;
// pressure priority keeps p and raises s to 30. Both bring LP to 0.
TEST(RatioLim, TheDemandWithoutPriorityGivesWay) {
    // The order must match the flags array below, which is indexed by these values.
    enum which { lp_min, min_flow, max_p, min_p };
    const struct {
        const char* what;
        which limit;
        QXBOOLEAN speed_priority;
        float S, P;
        INTEGER e_a_ea;
        bool min_flow_enabled;
        float s, p, hp, lp;  // after the limit
        bool acts;
    } rows[] = {
        {"LP minimum, speed priority", lp_min, TRUE, 20, 60, 3, true, 20, 40, 40, 0, true},
        {"LP minimum, pressure priority", lp_min, FALSE, 20, 60, 3, true, 30, 60, 60, 0, true},
        // Map LP = 1.2 s - p/2: HP - LP = p - 0.2 s.
        {"minimum flow, speed priority", min_flow, TRUE, 50, 5, 3, true, 50, 10, 55, 55, true},
        {"minimum flow, pressure priority", min_flow, FALSE, 50, 5, 3, true, 25, 5, 27.5f, 27.5f, true},
        {"minimum flow not enabled", min_flow, TRUE, 50, 5, 3, false, 50, 5, 52.5f, 57.5f, false},
        // Limits of the pressure demand alone hold it whatever the priority.
        {"admission only", max_p, FALSE, 60, 60, 2, true, 60, 50, 85, 35, true},
        {"extraction only", min_p, FALSE, 60, 30, 1, true, 60, 50, 85, 35, true},
        {"extraction and admission", min_p, TRUE, 60, -10, 3, true, 60, 0, 60, 60, true},
    };
    for (const auto& r : rows) {
        struct ratio_lim2 rp = {};
        outputs o;
        bind(rp, o);
        inputs in;
        in.S = r.S, in.P = r.P, in.e_a_ea = r.e_a_ea;
        in.enb_minflw = r.min_flow_enabled ? TRUE : FALSE;
        // K4 of 1.2 makes HP - LP depend on speed too. At s 50 and p 5 it is 5 - 10 = -5, so
        // either p rises to 10 or s falls to 25 to bring it to 0.
        if (r.limit == min_flow) in.k[3] = 1.2f;
        in.lp_mn = in.mn_fl = in.p_mx = in.p_mn = r.speed_priority;
        ASSERT_EQ(call(in, &rp), 0) << r.what;
        EXPECT_NEAR(o.sf, r.s, 1e-4) << r.what;
        EXPECT_NEAR(o.pf, r.p, 1e-4) << r.what;
        EXPECT_NEAR(o.hp, r.hp, 1e-4) << r.what;
        EXPECT_NEAR(o.lp, r.lp, 1e-4) << r.what;
        const QXBOOLEAN flags[] = {o.min_lp, o.min_flow, o.max_p, o.min_p};
        // All four flags are checked, so a limit that raises a neighbour's flag as well as its own
        // fails the row.
        for (int f = 0; f < 4; ++f) EXPECT_EQ(flags[f], f == r.limit && r.acts ? TRUE : FALSE) << r.what << " " << f;
        EXPECT_EQ(o.limited, r.acts ? TRUE : FALSE) << r.what;
    }
}

TEST(RatioLim, ValvesStayInsideTheirLiftsWhenALaterLimitMovesADemand) {
    struct ratio_lim2 rp = {};
    outputs o;
    bind(rp, o);
    inputs in;
    in.hpmax = 60;
    in.S = 10, in.P = 80;  // LP -30: the speed demand gives way to 40, which takes HP to 80
    in.lp_mn = FALSE;
    ASSERT_EQ(call(in, &rp), 0);
    EXPECT_FLOAT_EQ(o.sf, 40);
    EXPECT_FLOAT_EQ(o.pf, 80);
    // HP is held at 60 although the map gives 40 + 80/2 = 80. The two feedbacks stay at 40 and 80,
    // so here they no longer reproduce the valve demand.
    EXPECT_FLOAT_EQ(o.hp, 60);
    EXPECT_FLOAT_EQ(o.lp, 0);
    EXPECT_EQ(o.min_lp, TRUE);
    EXPECT_EQ(o.max_hp, TRUE);
    EXPECT_EQ(o.limited, TRUE);
}

// The third row sets K5 to 0.5, so K1*K5 and K2*K4 are both 0.5 and the map has no unique
// solution. The last row makes s100 equal to s0, leaving a speed span of zero.
TEST(RatioLim, UnsolvableSettingsAreFlaggedAndChangeNoDemand) {
    const struct {
        const char* what;
        int k;       // coefficient replaced, or -1
        float value;
        float s100;
    } rows[] = {{"K1 not a number", 0, NAN, 8000}, {"K5 infinite", 4, INFINITY, 8000},
                {"K1*K5 == K2*K4", 4, 0.5f, 8000}, {"no speed scale", -1, 0, 6000}};
    for (const auto& r : rows) {
        struct ratio_lim2 rp = {};
        outputs o;
        bind(rp, o);
        // Seeding with 7 and TRUE tells untouched outputs from rewritten ones: the demands must
        // keep their 7 while the limit flags must drop to FALSE.
        o.hp = o.lp = o.sf = o.pf = 7;
        o.max_hp = o.min_flow = o.limited = TRUE;
        inputs in;
        in.S = 40, in.P = 60;
        // An index of -1 leaves the coefficients alone, so only s100 makes that row unsolvable.
        if (r.k >= 0) in.k[r.k] = r.value;
        in.s100 = r.s100;
        EXPECT_EQ(call(in, &rp), -1) << r.what;
        EXPECT_EQ(o.k_illegal, TRUE) << r.what;
        for (REAL v : {o.hp, o.lp, o.sf, o.pf}) EXPECT_EQ(v, 7) << r.what;
        for (QXBOOLEAN f : {o.max_hp, o.min_flow, o.limited}) EXPECT_EQ(f, FALSE) << r.what;
    }
}

TEST(RatioLim, SwitchingDisabledHoldsTheMode) {
    struct ratio_lim2 rp = {};
    outputs o;
    bind(rp, o);
    inputs in;
    in.decoup_mdr = 3;
    in.coup_sw_en = 0;
    in.decoup_rq = TRUE;
    ASSERT_EQ(call(in, &rp), 0);
    EXPECT_EQ(o.active, FALSE);
    EXPECT_EQ(o.mode, 1);
    EXPECT_EQ(o.dec_inh, TRUE);
    EXPECT_EQ(o.rec_inh, TRUE);
    in.coup_sw_en = 1;
    ASSERT_EQ(call(in, &rp), 0);  // the request is held, not new
    EXPECT_EQ(o.active, FALSE);
    // A request counts on its change from FALSE to TRUE. It has to be seen FALSE for one call
    // before raising it again can start decoupling in mode 3.
    in.decoup_rq = FALSE;
    ASSERT_EQ(call(in, &rp), 0);
    in.decoup_rq = TRUE;
    ASSERT_EQ(call(in, &rp), 0);
    EXPECT_EQ(o.active, TRUE);
    EXPECT_EQ(o.mode, 3);
}

TEST(RatioLim, UnboundRecordsAreRefused) {
    inputs in;
    EXPECT_EQ(call(in, nullptr), -1);
    struct ratio_lim2 rp = {};
    EXPECT_EQ(call(in, &rp), -1);
    outputs o;
    bind(rp, o);
    rp.Min_Flow_Lmt = nullptr;
    // A surviving 7 shows that the missing pointer is found before HP_DMD is written.
    o.hp = 7;
    EXPECT_EQ(call(in, &rp), -1);
    EXPECT_EQ(o.hp, 7);
}
}  // namespace
