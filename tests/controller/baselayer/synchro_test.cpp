// The synchronizer routine pass by pass at 20 ms: mode handling, the window with its
// breaker-delay advance, dwell, close attempts and faults, time-out, dead-bus
// closing under the token, and the speed and voltage matching.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "synchro.h"

namespace {
struct sync_rig {
    QXBOOLEAN token = 0, close = 0, raise_spd = 0, lower_spd = 0, raise_v = 0, lower_v = 0, open = 0, timeout = 0,
              fault = 0;
    REAL speed_bias = 0, volt_bias = 0, scope = 0;
    INTEGER state = -1;
    struct synchronizer p{};
    sync_rig() {
        p.TokenCommand = &token;
        p.SyncBias = &speed_bias;
        p.VoltBias = &volt_bias;
        p.BkrCloseRelay = &close;
        p.SpeedRaise = &raise_spd;
        p.SpeedLower = &lower_spd;
        p.VoltRaise = &raise_v;
        p.VoltLower = &lower_v;
        p.OpenBkr = &open;
        p.SyncTimeout = &timeout;
        p.CloseFault = &fault;
        p.SyncScopeOut = &scope;
        p.StateOut = &state;
        // The template defaults, and a generator in step with a live bus.
        p.ClocksPerSec = 50;
        p.SampleTime = 0.02f;
        p.CloseAttemptsSp = 1;
        p.RecloseDelaySp = 30;
        p.SvVoltageWindow = 1.0f;
        p.SvSlipFreqRefSp = 0.05f;
        p.SvSlipWindowSp = 0.05f;
        p.SvBreakerDelaySp = 0.1f;
        p.SvPhaseMatch = 1;
        p.SyncGain = 0.01f;
        p.SyncStability = 1.0f;
        p.VoltRampTm = 60.0f;
        p.SvMaxPhaseSp = 10.0f;
        p.SvHoldTime = 1.0f;
        p.VoltageMatchSp = TRUE;
        p.BreakerType = 1;
        p.GenVolt = p.BusVolt = 100.0f;
        p.GenFreq = p.BusFreq = 50.0f;
        p.GenVoltOk = TRUE;
        p.SMode = SYNC_MODE_RUN;
    }
    void pass(int n = 1) {
        for (int i = 0; i < n; ++i) SynchronizerFunction(&p);
    }
    void phase_deg(double deg) {
        p.BusPhase = 0.0f;
        p.GenPhase = static_cast<REAL>(deg * M_PI / 180.0);
    }
};

TEST(Synchro, ModesThatCloseAndModesThatDoNot) {
    struct row {
        int mode;
        bool closes;
        int state;
    };
    const row rows[] = {{SYNC_MODE_RUN, true, SYNC_STATE_CLOSING},      {SYNC_MODE_PERMISSIVE, true, SYNC_STATE_CLOSING},
                        {SYNC_MODE_CHECK, false, SYNC_STATE_DWELL},      {SYNC_MODE_DISABLE, false, SYNC_STATE_OFF},
                        {SYNC_MODE_NONE, false, SYNC_STATE_OFF}};
    for (const row& r : rows) {
        sync_rig s;
        s.p.SMode = r.mode;
        s.pass();
        EXPECT_EQ(s.close, r.closes ? TRUE : FALSE) << r.mode;
        EXPECT_EQ(s.state, r.state) << r.mode;
    }
}

// Contacts meet at phase + 360 * slip * breaker delay: with 0.04 Hz slip and 0.1 s
// they move on by 1.44 degrees; the window is 10 degrees.
TEST(Synchro, WindowUsesThePhaseTheContactsMeetAt) {
    struct row {
        double phase, slip, volts;
        bool gen_ok;
        bool closes;
    };
    const row rows[] = {
        {-11.0, 0.04, 100, true, true},   // -9.56 at the contacts
        {9.0, 0.04, 100, true, false},    // 10.44
        {9.0, -0.04, 100, true, true},    // 7.56
        {0.0, 0.06, 100, true, false},    // slip beyond 0.05 Hz
        {0.0, 0.0, 98.9, true, false},    // voltage 1.1 % low
        {0.0, 0.0, 99.1, true, true},
        {0.0, 0.0, 100, false, false},    // generator voltage not good
    };
    for (const row& r : rows) {
        sync_rig s;
        s.phase_deg(r.phase);
        s.p.GenFreq = static_cast<REAL>(50.0 + r.slip);
        s.p.GenVolt = static_cast<REAL>(r.volts);
        s.p.GenVoltOk = r.gen_ok ? TRUE : FALSE;
        s.pass();
        EXPECT_EQ(s.close, r.closes ? TRUE : FALSE) << r.phase << " " << r.slip << " " << r.volts;
        EXPECT_NEAR(s.scope, r.phase, 1e-4);
    }
}

TEST(Synchro, SynchroscopeWrapsToHalfATurn) {
    sync_rig s;
    s.p.GenPhase = 3.0f;
    s.p.BusPhase = -3.0f;
    s.p.SMode = SYNC_MODE_DISABLE;
    s.pass();
    EXPECT_NEAR(s.scope, 6.0 * 180.0 / M_PI - 360.0, 1e-3);
}

TEST(Synchro, DwellHoldsTheCloseUntilTheWindowHasLasted) {
    sync_rig s;
    s.p.SvDwellSp = 60;
    for (int n = 0; n < 3; ++n) {
        s.pass();
        EXPECT_EQ(s.close, FALSE) << n;
        EXPECT_EQ(s.state, SYNC_STATE_DWELL);
    }
    s.pass();  // 60 ms in the window
    EXPECT_EQ(s.close, TRUE);
}

TEST(Synchro, BreakerAndContactorAfterTheAuxiliarySwitchCloses) {
    for (int type : {1, 2}) {
        sync_rig s;
        s.p.BreakerType = type;
        s.pass();
        ASSERT_EQ(s.close, TRUE);
        s.p.CbAuxSw = TRUE;
        s.pass();
        EXPECT_EQ(s.state, SYNC_STATE_CLOSED);
        // A breaker latches: the close pulse ends; a contactor is held in.
        EXPECT_EQ(s.close, type == 2 ? TRUE : FALSE) << type;
        s.p.ManualOpen = TRUE;
        s.pass();
        EXPECT_EQ(s.open, TRUE);
        EXPECT_EQ(s.close, FALSE);
    }
}

TEST(Synchro, FailedAttemptsWaitTheRecloseDelayThenFault) {
    sync_rig s;
    s.p.CloseAttemptsSp = 2;
    s.p.SvHoldTime = 0.06f;
    s.p.RecloseDelaySp = 1;
    s.pass();  // first close
    EXPECT_EQ(s.close, TRUE);
    s.pass(2);
    EXPECT_EQ(s.close, TRUE);
    s.pass();  // 60 ms without the auxiliary switch
    EXPECT_EQ(s.close, FALSE);
    EXPECT_EQ(s.state, SYNC_STATE_RECLOSE);
    s.pass(49);
    EXPECT_EQ(s.state, SYNC_STATE_RECLOSE);
    s.pass();  // one second
    EXPECT_EQ(s.state, SYNC_STATE_MATCHING);
    s.pass();  // second close
    EXPECT_EQ(s.close, TRUE);
    s.pass(3);
    EXPECT_EQ(s.state, SYNC_STATE_FAULT);
    EXPECT_EQ(s.fault, TRUE);
    EXPECT_EQ(s.close, FALSE);
    s.pass(100);
    EXPECT_EQ(s.fault, TRUE);  // held
    s.p.SMode = SYNC_MODE_DISABLE;
    s.pass();
    EXPECT_EQ(s.fault, FALSE);
    s.p.SMode = SYNC_MODE_RUN;
    s.pass();
    EXPECT_EQ(s.close, TRUE);  // a fresh set of attempts
}

TEST(Synchro, TimeOutWithoutAClose) {
    sync_rig s;
    s.p.SyncTimeoutSp = 1;
    s.phase_deg(90.0);
    s.pass(49);
    EXPECT_EQ(s.timeout, FALSE);
    s.pass();
    EXPECT_EQ(s.timeout, TRUE);
    s.phase_deg(0.0);
    s.pass();
    EXPECT_EQ(s.close, FALSE);
    EXPECT_EQ(s.state, SYNC_STATE_TIMEOUT);
}

TEST(Synchro, DeadBusClosesOnlyWhenEnabledAndTheTokenIsGranted) {
    struct row {
        bool enabled, granted;
        bool requests, closes;
    };
    const row rows[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
    for (const row& r : rows) {
        sync_rig s;
        s.p.DeadBus = TRUE;
        s.p.BusVolt = 0.0f;
        s.phase_deg(120.0);
        s.p.DeadbusEnableSp = r.enabled ? TRUE : FALSE;
        s.pass();
        EXPECT_EQ(s.token, r.requests ? TRUE : FALSE) << r.enabled;
        EXPECT_EQ(s.close, FALSE);
        s.p.TokenStatus = r.granted ? TRUE : FALSE;
        s.pass();
        EXPECT_EQ(s.close, r.closes ? TRUE : FALSE) << r.enabled << r.granted;
    }
}

TEST(Synchro, ManualOpenPreventsTheCloseAndWithdrawsOneUnderWay) {
    sync_rig s;
    s.p.ManualOpen = TRUE;
    s.pass(5);
    EXPECT_EQ(s.close, FALSE);
    EXPECT_EQ(s.open, FALSE);  // the breaker is open already
    s.p.ManualOpen = FALSE;
    s.pass();
    ASSERT_EQ(s.close, TRUE);
    // Withdrawn by the operator: not a failed attempt, so no close fault even with
    // a single attempt allowed; the close follows once the request is gone.
    s.p.ManualOpen = TRUE;
    s.pass();
    EXPECT_EQ(s.close, FALSE);
    EXPECT_EQ(s.fault, FALSE);
    EXPECT_NE(s.state, SYNC_STATE_FAULT);
    s.p.ManualOpen = FALSE;
    s.pass();
    EXPECT_EQ(s.close, TRUE);
}

TEST(Synchro, BreakerOpeningAfterACloseResynchronizesOnlyWithAutoResync) {
    for (bool resync : {false, true}) {
        sync_rig s;
        s.p.AutoResyncSp = resync ? TRUE : FALSE;
        s.pass();
        s.p.CbAuxSw = TRUE;
        s.pass();
        s.p.CbAuxSw = FALSE;
        s.pass();
        EXPECT_EQ(s.state, resync ? SYNC_STATE_MATCHING : SYNC_STATE_OPENED);
        s.pass();
        EXPECT_EQ(s.close, resync ? TRUE : FALSE);
    }
}

// Speed bias: SyncGain times the error per second. Slip matching aims at the slip
// reference; phase matching weighs the slip against the phase.
TEST(Synchro, SpeedMatchingIntegratesTheError) {
    struct row {
        const char* what;
        int match;
        double slip, phase;
        double error;
    };
    const row rows[] = {
        {"slip matching, slip below its reference", 2, 0.0, 90.0, 0.05},
        {"slip matching, slip above its reference", 2, 0.3, 90.0, -0.25},
        {"phase matching, generator behind", 1, 0.0, -90.0, 0.25},
        {"phase matching, slipping ahead", 1, 0.2, 36.0, -0.3},
    };
    for (const row& r : rows) {
        sync_rig s;
        s.p.SvPhaseMatch = r.match;
        s.p.SyncGain = 10.0f;
        s.p.GenFreq = static_cast<REAL>(50.0 + r.slip);
        s.phase_deg(r.phase);
        s.pass(5);
        EXPECT_NEAR(s.speed_bias, 5 * 10.0 * r.error * 0.02, 1e-4) << r.what;
        EXPECT_EQ(s.raise_spd, r.error > 0 ? TRUE : FALSE) << r.what;
        EXPECT_EQ(s.lower_spd, r.error < 0 ? TRUE : FALSE) << r.what;
        EXPECT_EQ(s.close, FALSE) << r.what;
    }
    // Permissive mode does not match.
    sync_rig s;
    s.p.SMode = SYNC_MODE_PERMISSIVE;
    s.phase_deg(90.0);
    s.pass(5);
    EXPECT_EQ(s.speed_bias, 0.0f);
    EXPECT_EQ(s.raise_spd, FALSE);
}

// Voltage bias ramps by 100 % per VoltRampTm seconds while the difference is beyond
// half the window: 60 s gives 1/30 % per 20 ms pass.
TEST(Synchro, VoltageMatchingRampsTheBias) {
    struct row {
        double gen;
        bool match;
        double per_pass;
    };
    const row rows[] = {{95.0, true, 1.0 / 30.0}, {103.0, true, -1.0 / 30.0}, {99.6, true, 0.0}, {95.0, false, 0.0}};
    for (const row& r : rows) {
        sync_rig s;
        s.p.GenVolt = static_cast<REAL>(r.gen);
        s.p.VoltageMatchSp = r.match ? TRUE : FALSE;
        s.phase_deg(90.0);
        s.pass(6);
        EXPECT_NEAR(s.volt_bias, 6 * r.per_pass, 1e-5) << r.gen;
        EXPECT_EQ(s.raise_v, r.per_pass > 0 ? TRUE : FALSE) << r.gen;
        EXPECT_EQ(s.lower_v, r.per_pass < 0 ? TRUE : FALSE) << r.gen;
    }
}
}  // namespace
