// The PID routines of the base layer, pass by pass with values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../models/first_order_plant.h"
#include "pid.h"

namespace {
struct pid2_rig {
    REAL out = 0, x1 = 0, x2 = 0, x3 = 0, x5 = 0;
    struct pid_2 p{};
    pid2_rig() {
        p.output = &out;
        p.x1 = &x1;
        p.x2 = &x2;
        p.x3 = &x3;
        p.x5 = &x5;
        p.p_gain = 2.0f;
        p.i_gain = 0.5f;
        p.sdr = 100.0f;
        p.minout = 0.0f;
        p.maxout = 100.0f;
        p.time_inc = 0.02f;
        p.in_cntl = TRUE;
        p.ref = 50.0f;
    }
    REAL pass(REAL actual) {
        p.actual = actual;
        pid2(&p);
        return out;
    }
};

// A standing error of 10 with Kp 2 and Ki 0.5: P = 20 and the integral part grows by
// Kp * Ki * e * dt = 0.2 per pass; no derivative kick on the first pass.
TEST(Pid2, StandingErrorIntegratesFromTheProportionalPart) {
    pid2_rig r;
    const float want[] = {20.2f, 20.4f, 20.6f, 20.8f, 21.0f};
    for (float w : want) EXPECT_NEAR(r.pass(40.0f), w, 1e-4);
    EXPECT_NEAR(r.x1, 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(r.x2, 10.0f);
    EXPECT_FLOAT_EQ(r.x3, 0.0f);
}

TEST(Pid2, LimitsHoldTheIntegralAndTrackTheBus) {
    const struct {
        const char* name;
        int type;
        QXBOOLEAN in_cntl;
        QXBOOLEAN p_only;
        float fback, thresh, minout, maxout, min_gain;
        float out;  // after one pass on an error of 10
    } rows[] = {
        {"upper limit", 0, TRUE, FALSE, 0, 0, 0, 20.1f, 0, 20.1f},
        {"lower limit", 0, TRUE, FALSE, 0, 0, 25, 100, 0, 25.0f},
        {"low select, held at bus + threshold", 1, FALSE, FALSE, 10, 2, 0, 100, 0, 12.0f},
        {"low select, below the bus: own output", 1, FALSE, FALSE, 40, 2, 0, 100, 0, 20.2f},
        {"high select, held at bus - threshold", 2, FALSE, FALSE, 30, 2, 0, 100, 0, 28.0f},
        {"no bus, not in control: the bus output", 0, FALSE, FALSE, 7, 2, 0, 100, 0, 7.0f},
        {"proportional only", 0, TRUE, TRUE, 0, 0, 0, 100, 0, 20.0f},
        {"minimum integral gain", 0, TRUE, FALSE, 0, 0, 0, 100, 1.0f, 20.4f},
    };
    for (const auto& row : rows) {
        pid2_rig r;
        r.p.type = row.type;
        r.p.in_cntl = row.in_cntl;
        r.p.p_only = row.p_only;
        r.p.fback = row.fback;
        r.p.thresh = row.thresh;
        r.p.minout = row.minout;
        r.p.maxout = row.maxout;
        r.p.i_gain_min = row.min_gain;
        EXPECT_NEAR(r.pass(40.0f), row.out, 1e-4) << row.name;
        // The integral part is set back so that the parts add up to the output held.
        if (!row.p_only) {
            EXPECT_NEAR(r.x1, row.out - 20.0f, 1e-4) << row.name;
        }
    }
}

// Held at the upper limit the integral does not wind up: as soon as the error turns,
// the output leaves the limit. SDR 0.5 with Ki 0.5 gives Td = 1 s.
TEST(Pid2, NoWindUpAndDerivativeOnTheErrorStep) {
    pid2_rig r;
    r.p.maxout = 20.5f;
    r.p.sdr = 100.0f;
    for (int i = 0; i < 50; ++i) r.pass(40.0f);
    EXPECT_FLOAT_EQ(r.out, 20.5f);
    EXPECT_NEAR(r.x1, 0.5f, 1e-4);
    // Error 10 -> 9: P 18, I 0.5 + 0.18, D = 2 * 0.02 * (-1) / 0.02 = -2.
    EXPECT_NEAR(r.pass(41.0f), 18.0f + 0.68f - 2.0f, 1e-3);

    pid2_rig s;
    s.p.sdr = 0.5f;  // Td = SDR / Ki = 1 s
    s.pass(40.0f);
    // Error 10 -> 11: P 22, I 0.2 + 0.22, D = 2 * 1 * 1 / 0.02 = 100; capped at 100.
    EXPECT_FLOAT_EQ(s.pass(39.0f), 100.0f);
}

TEST(Pid2, RateControlActsOnTheRateOfTheProcessValue) {
    pid2_rig r;
    r.p.rate_cntl = TRUE;
    r.p.ref = 5.0f;    // units per second
    r.p.i_gain = 0.0f;
    r.pass(10.0f);     // first pass: rate 0, error 5
    EXPECT_NEAR(r.out, 10.0f, 1e-4);
    r.pass(10.1f);     // rate 5: error 0
    EXPECT_NEAR(r.out, 0.0f, 1e-3);
    r.pass(10.12f);    // rate 1: error 4
    EXPECT_NEAR(r.out, 8.0f, 1e-2);
}

TEST(PidHyd, ProportionalIntegralAndFeedbackDamping) {
    REAL out = 0, x0 = 0, x1 = 0, x2 = 0, x3 = 0;
    struct pid_hyd p{};
    p.output = &out;
    p.x0 = &x0;
    p.x1 = &x1;
    p.x2 = &x2;
    p.x3 = &x3;
    p.p_gain = 1.5f;
    p.i_gain = 0.2f;
    p.d_gain = 0.1f;
    p.time_inc = 0.02f;
    p.ref = 10.0f;
    p.actual = 6.0f;
    // e = 4: P 6, I grows by 1.5 * 0.2 * 4 * 0.02 = 0.024; feedback still: no damping.
    const struct {
        float fback;
        float out;
    } rows[] = {{2.0f, 6.024f}, {2.0f, 6.048f}, {2.1f, 6.072f - 1.5f * 0.1f * 0.1f / 0.02f}, {2.1f, 6.096f}};
    for (const auto& r : rows) {
        p.fback = r.fback;
        pid_hyd(&p);
        EXPECT_NEAR(out, r.out, 1e-4) << r.fback;
    }
    EXPECT_FLOAT_EQ(x1, 2.1f);
    EXPECT_FLOAT_EQ(x2, 4.0f);
}

// The three routines of the shared control law, each set up as its block sets it up:
// pid2 from its settings, pid and pid_db from the coefficients of tune_pid.
enum class routine { pid2, pid, pid_db };

const char* routine_name(routine r) {
    switch (r) {
    case routine::pid2: return "pid2";
    case routine::pid: return "pid";
    default: return "pid_db";
    }
}

struct law_settings {
    float kp = 2.0f, ki = 0.5f, sdr = 100.0f, tf = 0.0f, dt = 0.02f;
    float minout = 0.0f, maxout = 100.0f, deadband = 0.0f;
};

struct law_rig {
    routine r;
    REAL out = 0, x1 = 0, x2 = 0, x3 = 0, x5 = 0, x6 = 0;
    struct pid_2 p2{};
    struct pid_s p{};
    struct pid_db_s db{};

    law_rig(routine which, const law_settings& s) : r(which) {
        p2.output = p.output = db.output = &out;
        p2.x1 = p.x1 = db.x1 = &x1;
        p2.x2 = p.x2 = db.x2 = &x2;
        p2.x3 = p.x3 = db.x3 = &x3;
        p2.x5 = p.x5 = db.x5 = &x5;
        db.x6 = &x6;
        p2.p_gain = s.kp, p2.i_gain = s.ki, p2.sdr = s.sdr, p2.time_inc = s.dt;
        p2.minout = p.minout = db.minout = s.minout;
        p2.maxout = p.maxout = db.maxout = s.maxout;
        p2.in_cntl = p.in_cntl = db.in_cntl = TRUE;
        db.deadband = s.deadband;
        tune_pid(s.kp, s.ki, &p.k1, &p.k2, &p.k3, &p.k4, s.dt, s.tf, 0.0f, 0.0f, 0.0f, s.sdr, FALSE, &p.cp_only,
                 FALSE, 0);
        tune_pid824(s.kp, s.ki, &db.k1, &db.k2, &db.k3, &db.k4, s.dt, s.tf, 0.0f, 0.0f, 0.0f, s.sdr, FALSE,
                    &db.cp_only, FALSE, 0);
    }
    REAL pass(REAL sp, REAL pv) {
        switch (r) {
        case routine::pid2: p2.ref = sp, p2.actual = pv, pid2(&p2); break;
        case routine::pid: p.ref = sp, p.actual = pv, pid(&p); break;
        case routine::pid_db: db.ref = sp, db.actual = pv, pid_db(&db); break;
        }
        return out;
    }
};

const routine all_routines[] = {routine::pid2, routine::pid, routine::pid_db};

// Closed around an independent first-order plant, each routine settles on its set
// point without leaving its limits, whatever the gains and the plant.
TEST(PidLaw, ClosedLoopSettlesOnTheSetPoint) {
    const struct {
        const char* name;
        law_settings s;
        double plant_gain, tau, sp, seconds;
    } rows[] = {
        {"PI, slow plant", {2.0f, 0.5f, 100.0f}, 1.0, 2.0, 50.0, 40.0},
        {"PI, high gain plant", {0.5f, 1.0f, 100.0f}, 3.0, 0.5, 70.0, 20.0},
        {"PID with derivative", {1.5f, 0.8f, 0.5f}, 1.0, 1.0, 30.0, 30.0},
        {"PID with a derivative filter", {1.5f, 0.8f, 0.5f, 0.1f}, 1.0, 1.0, 30.0, 30.0},
        {"set point near the upper limit", {4.0f, 0.3f, 100.0f}, 1.0, 1.5, 95.0, 60.0},
    };
    for (const auto& row : rows) {
        for (routine which : all_routines) {
            law_rig rig(which, row.s);
            plant_model::first_order plant{row.plant_gain, row.tau, 0.0};
            const int passes = static_cast<int>(row.seconds / row.s.dt);
            double y = 0.0;
            for (int i = 0; i < passes; ++i) {
                const double u = rig.pass(static_cast<REAL>(row.sp), static_cast<REAL>(y));
                ASSERT_GE(u, row.s.minout) << row.name << " " << routine_name(which);
                ASSERT_LE(u, row.s.maxout) << row.name << " " << routine_name(which);
                y = plant.step(u, row.s.dt);
            }
            EXPECT_NEAR(y, row.sp, 0.01 * row.sp) << row.name << " " << routine_name(which);
            // At rest the output is what the plant needs to hold the set point.
            EXPECT_NEAR(rig.out, row.sp / row.plant_gain, 0.02 * row.sp / row.plant_gain)
                << row.name << " " << routine_name(which);
        }
    }
}

// SP 50 and the process falling from 40 to 0 and staying there: the error grows and
// stands, so the output goes to its upper limit and stays there. A derivative kick,
// however large, must not send it to the lower limit on the next pass.
TEST(PidLaw, ProcessStepKeepsTheOutputOnTheSideOfTheError) {
    const struct {
        const char* name;
        law_settings s;
        bool check_return;  // a filtered kick is still decaying when the process returns
    } rows[] = {
        {"large derivative", {2.0f, 0.5f, 0.5f}, true},
        {"small derivative", {2.0f, 0.5f, 100.0f}, true},
        {"proportional part alone beyond the limit", {4.0f, 0.5f, 0.5f}, true},
        {"filtered derivative", {2.0f, 0.5f, 0.5f, 0.2f}, false},
    };
    for (const auto& row : rows) {
        for (routine which : all_routines) {
            law_rig rig(which, row.s);
            for (int i = 0; i < 10; ++i) rig.pass(50.0f, 40.0f);
            std::vector<float> after;
            for (int i = 0; i < 20; ++i) after.push_back(rig.pass(50.0f, 0.0f));
            EXPECT_EQ(after, std::vector<float>(20, 100.0f)) << row.name << " " << routine_name(which);
            if (!row.check_return) continue;
            // The process comes back to 40. The pass of the return carries the
            // derivative of the error's fall; from the next pass on the output stands
            // at P + I with the integral charged only by the passes the output was
            // not held: 10 before the step and 19 after, at 10 * Kp * Ki * TS each.
            rig.pass(50.0f, 40.0f);
            std::vector<float> back;
            for (int i = 0; i < 19; ++i) back.push_back(rig.pass(50.0f, 40.0f));
            EXPECT_GT(*std::min_element(back.begin(), back.end()), 10.0f * row.s.kp)
                << row.name << " " << routine_name(which);
            EXPECT_NEAR(back.back(), 10.0f * row.s.kp + 30 * 10.0f * row.s.kp * 0.5f * 0.02f, 1e-3f)
                << row.name << " " << routine_name(which);
        }
    }
}

// After a long time at a limit, the output leaves it on the first pass on which the
// error has turned: the integral did not wind up while the output was held.
TEST(PidLaw, OutputLeavesALimitAsSoonAsTheErrorTurns) {
    const struct {
        const char* name;
        float error_first, error_held, error_turned;
        float limit;  // the limit held
    } rows[] = {
        {"upper limit", 30.0f, 30.0f, -1.0f, 100.0f},
        {"lower limit", 30.0f, -30.0f, 1.0f, 0.0f},
    };
    for (const auto& row : rows) {
        for (routine which : all_routines) {
            law_settings s;
            s.kp = 1.0f;
            law_rig rig(which, s);
            for (int i = 0; i < 5000; ++i) rig.pass(50.0f, 50.0f - row.error_first);
            for (int i = 0; i < 5000; ++i) rig.pass(50.0f, 50.0f - row.error_held);
            ASSERT_FLOAT_EQ(rig.out, row.limit) << row.name << " " << routine_name(which);
            const float turned = rig.pass(50.0f, 50.0f - row.error_turned);
            // The integral stood where P + I met the limit, so the output moves at once
            // by the change of the proportional part and the derivative kick
            // Kp * Td * de / TS, Td = 1 / (SDR * Ki) for SDR >= 1.
            const double de = row.error_turned - row.error_held;
            const double td = 1.0 / (s.sdr * s.ki);
            EXPECT_NEAR(turned, row.limit + s.kp * de + s.kp * td * de / s.dt, 0.05)
                << row.name << " " << routine_name(which);
        }
    }
}

// Closed loop with a set point the plant cannot reach within the output limits: the
// output sits at its limit; when the set point comes down within reach the output
// leaves the limit on the first pass with a negative error and the loop settles
// without a large overshoot.
TEST(PidLaw, UnreachableSetPointDoesNotWindUp) {
    for (routine which : all_routines) {
        law_settings s;
        s.maxout = 60.0f;
        law_rig rig(which, s);
        plant_model::first_order plant{1.0, 1.0, 0.0};
        double y = 0.0;
        for (int i = 0; i < 1500; ++i) y = plant.step(rig.pass(80.0f, static_cast<REAL>(y)), s.dt);
        ASSERT_FLOAT_EQ(rig.out, 60.0f) << routine_name(which);
        double lowest = y;
        int at_limit_with_negative_error = 0;
        for (int i = 0; i < 1500; ++i) {
            const double u = rig.pass(30.0f, static_cast<REAL>(y));
            if (30.0 - y < 0.0 && u >= 60.0) ++at_limit_with_negative_error;
            y = plant.step(u, s.dt);
            lowest = std::min(lowest, y);
        }
        EXPECT_EQ(at_limit_with_negative_error, 0) << routine_name(which);
        EXPECT_GT(lowest, 30.0 - 4.0) << routine_name(which);
        EXPECT_NEAR(y, 30.0, 0.3) << routine_name(which);
    }
}

// The derivative filter: on a step of the error, the derivative part is a discrete
// first-order lag (time constant TF) of the raw derivative Kp * Td * de/dt, which is
// one pass long: the kick is Kp * Td * de / (TF + TS) and then decays by TF / (TF + TS)
// each pass.
TEST(PidLaw, DerivativeFilterSpreadsTheKick) {
    law_settings s;
    s.kp = 1.0f, s.ki = 0.01f, s.sdr = 0.5f, s.tf = 0.08f, s.maxout = 1000.0f, s.minout = -1000.0f;
    const double td = 0.5 / 0.01;  // SDR below 1: Td = SDR / Ki
    law_rig rig(routine::pid, s);
    rig.pass(10.0f, 10.0f);
    double expect = 1.0 * td * 2.0 / (0.08 + 0.02);
    for (int i = 0; i < 6; ++i) {
        rig.pass(10.0f, 8.0f);
        EXPECT_NEAR(rig.x3, expect, 1e-3 * expect) << i;
        expect *= 0.08 / (0.08 + 0.02);
    }
}

// pid_db: errors within the band count as nothing, beyond it the band is taken off.
TEST(PidLaw, DeadbandHoldsTheOutputWithinTheBand) {
    law_settings s;
    s.deadband = 2.0f;
    s.ki = 0.0f;  // proportional part alone shows the error the law acts on
    const struct {
        float pv;
        float out;
    } rows[] = {{49.0f, 0.0f}, {52.0f, 0.0f}, {45.0f, 6.0f}, {40.0f, 16.0f}, {60.0f, 0.0f}};
    for (const auto& row : rows) {
        law_rig rig(routine::pid_db, s);
        EXPECT_NEAR(rig.pass(50.0f, row.pv), row.out, 1e-4) << row.pv;
        EXPECT_FLOAT_EQ(rig.x6, 50.0f - row.pv) << row.pv;
    }
    // Closed loop, the plant settles within the band around the set point.
    law_settings pi;
    pi.deadband = 1.0f;
    law_rig rig(routine::pid_db, pi);
    plant_model::first_order plant{1.0, 1.0, 0.0};
    double y = 0.0;
    for (int i = 0; i < 3000; ++i) y = plant.step(rig.pass(50.0f, static_cast<REAL>(y)), pi.dt);
    EXPECT_LE(std::fabs(y - 50.0), 1.0 + 1e-3);
}

// Rate control under pid: the tuning routine keeps the pass period for it.
TEST(PidLaw, RateControlOfTheTunedController) {
    struct pid_s p{};
    REAL out = 0, x1 = 0, x2 = 0, x3 = 0, x5 = 0;
    p.output = &out, p.x1 = &x1, p.x2 = &x2, p.x3 = &x3, p.x5 = &x5;
    p.minout = 0.0f, p.maxout = 100.0f, p.in_cntl = TRUE, p.rate_cntl = TRUE;
    tune_pid(2.0f, 0.0f, &p.k1, &p.k2, &p.k3, &p.k4, 0.02f, 0.5f, 0, 0, 0, 100.0f, FALSE, &p.cp_only, TRUE, 0);
    p.ref = 5.0f;  // units per second
    const struct {
        float actual, out;
    } rows[] = {{10.0f, 10.0f}, {10.1f, 0.0f}, {10.12f, 8.0f}};
    for (const auto& row : rows) {
        p.actual = row.actual;
        pid(&p);
        EXPECT_NEAR(out, row.out, 1e-2) << row.actual;
    }
    // Proportional only: the tuning routine says so.
    tune_pid(2.0f, 0.5f, &p.k1, &p.k2, &p.k3, &p.k4, 0.02f, 0, 0, 0, 0, 100.0f, TRUE, &p.cp_only, FALSE, 0);
    EXPECT_EQ(p.cp_only, static_cast<QXBOOLEAN>(TRUE));
}
}  // namespace
