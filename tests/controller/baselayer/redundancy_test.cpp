// The three-input voters called directly: equations, the unbound record and the reset.
#include <gtest/gtest.h>

#include "redundancy.h"

#include <cstdlib>
#include <vector>

namespace {
struct a3_outputs {
    REAL out = 0, spread = 0, shown[3] = {}, timers[3] = {};
    QXBOOLEAN alarm = FALSE, all_failed = FALSE, md[3] = {};
    INTEGER good = 0;
};

void bind(struct a_3_rm& rm, a3_outputs& o) {
    rm.output = &o.out;
    rm.spread = &o.spread;
    rm.dis_value1 = &o.shown[0];
    rm.dis_value2 = &o.shown[1];
    rm.dis_value3 = &o.shown[2];
    rm.temptime1 = &o.timers[0];
    rm.temptime2 = &o.timers[1];
    rm.temptime3 = &o.timers[2];
    rm.maxdiff_al = &o.alarm;
    rm.all_flt = &o.all_failed;
    rm.maxdiff_1 = &o.md[0];
    rm.maxdiff_2 = &o.md[1];
    rm.maxdiff_3 = &o.md[2];
    rm.num_good = &o.good;
}

TEST(Redundancy, EquationCodesWithThreeGoodInputs) {
    const struct {
        INTEGER code;
        float expected;  // inputs 1.0, 4.0, 2.5
    } rows[] = {{1, 2.5f}, {2, 4.0f}, {3, 1.0f}, {4, 2.5f}, {0, 2.5f}, {9, 2.5f}};
    for (const auto& r : rows) {
        struct a_3_rm rm = {};
        a3_outputs o;
        bind(rm, o);
        rm.value1 = 1.0f;
        rm.value2 = 4.0f;
        rm.value3 = 2.5f;
        rm.maxdiff_sp = 10.0f;
        rm.allgood_eq = r.code;
        rm.ts = 10.0f;
        EXPECT_EQ(a_3_rm(&rm), 0);
        EXPECT_FLOAT_EQ(o.out, r.expected) << r.code;
        EXPECT_FLOAT_EQ(o.spread, 3.0f);
        EXPECT_EQ(o.good, 3);
    }
    // Average of 1, 4 and 4: distinct from the median.
    struct a_3_rm rm = {};
    a3_outputs o;
    bind(rm, o);
    rm.value1 = 1.0f;
    rm.value2 = 4.0f;
    rm.value3 = 4.0f;
    rm.maxdiff_sp = 10.0f;
    rm.allgood_eq = 4;
    a_3_rm(&rm);
    EXPECT_FLOAT_EQ(o.out, 3.0f);
}

TEST(Redundancy, UnboundRecordsAreRefusedWithoutWriting) {
    struct a_3_rm rm = {};
    a3_outputs o;
    bind(rm, o);
    rm.temptime2 = nullptr;
    o.out = 7.0f;
    EXPECT_EQ(a_3_rm(&rm), -1);
    EXPECT_FLOAT_EQ(o.out, 7.0f);
    EXPECT_EQ(a_3_rm(nullptr), -1);
    struct t3_seq seq = {};
    EXPECT_EQ(t3_seq(&seq), -1);
    EXPECT_EQ(t3_seq(nullptr), -1);
}

TEST(Redundancy, ResetClearsLatchedDifferenceAndTimers) {
    struct a_3_rm rm = {};
    a3_outputs o;
    bind(rm, o);
    o.md[1] = TRUE;
    o.alarm = TRUE;
    o.timers[0] = 30.0f;
    rm.value1 = 5.0f;
    rm.value2 = 9.0f;  // latched out: not used until the reset
    rm.value3 = 5.5f;
    rm.maxdiff_sp = 1.0f;
    rm.allgood_eq = 2;
    rm.maxdiff2eq = 3;
    rm.ts = 10.0f;
    rm.alm_dly = 100.0f;
    a_3_rm(&rm);
    EXPECT_FLOAT_EQ(o.out, 5.0f);  // two left while the alarm stands: low select
    EXPECT_EQ(o.good, 2);
    rm.reset = TRUE;
    a_3_rm(&rm);
    EXPECT_EQ(o.md[1], static_cast<QXBOOLEAN>(FALSE));
    EXPECT_EQ(o.alarm, static_cast<QXBOOLEAN>(FALSE));
    EXPECT_EQ(o.good, 3);
    EXPECT_FLOAT_EQ(o.timers[0], 0.0f);
    EXPECT_FLOAT_EQ(o.timers[1], 10.0f);  // input 2 apart again: timed afresh
    EXPECT_FLOAT_EQ(o.out, 9.0f);         // three good, no alarm: high select
}

// The time voter: a record as the generated start-up code binds it, passes set up
// from tables.
struct t3_rig {
    time_event out{}, spread{}, shown[3] = {};
    REAL timers[3] = {};
    QXBOOLEAN alarm = 0, all_failed = 0, md[3] = {};
    INTEGER count = -1;
    struct t3_seq s = {};
    t3_rig() {
        s.output = &out, s.spread = &spread;
        s.dis_value1 = &shown[0], s.dis_value2 = &shown[1], s.dis_value3 = &shown[2];
        s.num_good = &count, s.maxdiff_al = &alarm, s.all_flt = &all_failed;
        s.maxdiff_1 = &md[0], s.maxdiff_2 = &md[1], s.maxdiff_3 = &md[2];
        s.temptime1 = &timers[0], s.temptime2 = &timers[1], s.temptime3 = &timers[2];
        s.allgood_eq = 1, s.maxdiff2eq = 1, s.maxdiff3eq = 1, s.twogood_eq = 1;
        s.maxdiff_sp = {1, 0};
        s.alm_dly = 100.0f;
        s.ts = 20.0f;
        s.allfail_eq = {99, 0};
    }
    void inputs(time_event a, time_event b, time_event c) { s.value1 = a, s.value2 = b, s.value3 = c; }
    void good(bool a, bool b, bool c) { s.disable1 = !a, s.disable2 = !b, s.disable3 = !c; }
    void run() { ASSERT_EQ(t3_seq(&s), 0); }
};

bool same(const time_event& a, const time_event& b) { return a.sec == b.sec && a.Usec == b.Usec; }

TEST(TimeVoter, ThreeGoodInputsByEquation) {
    const struct {
        INTEGER eq;
        time_event out;
    } rows[] = {{1, {10, 500000}}, {2, {12, 0}}, {3, {10, 0}}, {0, {10, 500000}}, {7, {10, 500000}}};
    for (const auto& r : rows) {
        t3_rig t;
        t.s.allgood_eq = r.eq;
        t.s.maxdiff_sp = {5, 0};
        t.inputs({10, 0}, {10, 500000}, {12, 0});
        t.run();
        EXPECT_TRUE(same(t.out, r.out)) << r.eq << ": " << t.out.sec << "." << t.out.Usec;
        EXPECT_TRUE(same(t.spread, {2, 0})) << t.spread.sec << "." << t.spread.Usec;
        EXPECT_EQ(t.count, 3);
        EXPECT_TRUE(same(t.shown[1], {10, 500000}));
        EXPECT_EQ(t.s.state, 7);
    }
}

TEST(TimeVoter, TwoGoodInputsByEquation) {
    const struct {
        const char* what;
        bool g1, g2, g3;
        INTEGER eq;
        time_event a, b, out;  // the two good inputs in input order
        int state;
    } rows[] = {
        {"1-2 high", true, true, false, 2, {5, 0}, {6, 0}, {6, 0}, 3},
        {"1-2 low", true, true, false, 3, {5, 0}, {6, 0}, {5, 0}, 3},
        {"1-3 high", true, false, true, 2, {7, 0}, {6, 999999}, {7, 0}, 5},
        {"2-3 low", false, true, true, 3, {7, 1}, {7, 0}, {7, 0}, 6},
        // the median of the two and allfail_eq: allfail_eq between them ...
        {"median between", true, true, false, 1, {90, 0}, {120, 0}, {99, 0}, 3},
        // ... or the nearer input when allfail_eq lies outside
        {"median above", true, false, true, 1, {10, 0}, {20, 0}, {20, 0}, 5},
        {"median below", false, true, true, 4, {150, 0}, {200, 0}, {150, 0}, 6},
    };
    for (const auto& r : rows) {
        t3_rig t;
        t.s.twogood_eq = r.eq;
        t.s.maxdiff_sp = {500, 0};
        t.good(r.g1, r.g2, r.g3);
        time_event v[3] = {{1, 0}, {1, 0}, {1, 0}};
        const bool g[3] = {r.g1, r.g2, r.g3};
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (g[i]) v[i] = n++ == 0 ? r.a : r.b;
        t.inputs(v[0], v[1], v[2]);
        t.run();
        EXPECT_TRUE(same(t.out, r.out)) << r.what << ": " << t.out.sec << "." << t.out.Usec;
        EXPECT_EQ(t.count, 2) << r.what;
        EXPECT_EQ(t.s.state, r.state) << r.what;
        EXPECT_TRUE(same(t.spread, {0, 0})) << r.what;  // the pass the pair became the good set
        t.run();
        const long long us = std::llabs((r.a.sec - r.b.sec) * 1000000LL + (r.a.Usec - r.b.Usec));
        const time_event d = {static_cast<int32_t>(us / 1000000), static_cast<int32_t>(us % 1000000)};
        EXPECT_TRUE(same(t.spread, d)) << r.what << ": " << t.spread.sec << "." << t.spread.Usec;
    }
    // Equal values: the second input of the pair.
    t3_rig t;
    t.s.twogood_eq = 2;
    t.good(true, true, false);
    t.inputs({5, 0}, {5, 0}, {0, 0});
    t.s.state = 3;
    t.s.maxdiff_sp = {0, 0};
    t.timers[0] = 500.0f;  // the alarm fires on this pass ...
    t.inputs({5, 0}, {6, 0}, {0, 0});
    t.s.twogood_eq = 3;
    t.s.maxdiff2eq = 3;
    t.run();
    EXPECT_EQ(t.alarm, 1u);
    EXPECT_TRUE(same(t.out, {5, 0}));
    EXPECT_EQ(t.md[1], 1u);  // ... and flags the input not selected
    EXPECT_EQ(t.md[0], 0u);
}

// A pair apart by more than maxdiff_sp: the timer grows by ts a pass and the alarm
// fires on the pass the timer has reached alm_dly.
TEST(TimeVoter, PairDifferenceAlarmAfterItsDelay) {
    t3_rig t;
    t.good(true, false, true);  // pair 1-3: temptime2
    t.inputs({10, 0}, {0, 0}, {12, 0});
    t.s.twogood_eq = 2;
    t.s.maxdiff2eq = 3;
    t.timers[0] = 33.0f;
    t.timers[2] = 44.0f;
    t.run();  // entering the pair: no difference on this pass
    EXPECT_FLOAT_EQ(t.timers[1], 0.0f);
    EXPECT_FLOAT_EQ(t.timers[0], 0.0f);  // the other two timers are cleared
    EXPECT_FLOAT_EQ(t.timers[2], 0.0f);
    std::vector<float> timer;
    std::vector<unsigned> alarm;
    std::vector<int> out;
    for (int pass = 0; pass < 7; ++pass) {
        t.run();
        timer.push_back(t.timers[1]);
        alarm.push_back(t.alarm);
        out.push_back(t.out.sec);
    }
    EXPECT_EQ(timer, (std::vector<float>{20, 40, 60, 80, 100, 100, 100}));
    EXPECT_EQ(alarm, (std::vector<unsigned>{0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(out, (std::vector<int>{12, 12, 12, 12, 12, 10, 10}));  // high select, then low select
    EXPECT_EQ(t.md[0], 0u);
    EXPECT_EQ(t.md[2], 1u);  // input 3 was not selected when the alarm fired
    // Back within the limit the timer restarts; the alarm stands until reset.
    t.inputs({10, 0}, {0, 0}, {10, 500000});
    t.run();
    EXPECT_EQ(t.alarm, 1u);
    t.s.reset = 1;
    t.run();
    EXPECT_EQ(t.alarm, 0u);
    EXPECT_EQ(t.md[2], 0u);
    EXPECT_FLOAT_EQ(t.timers[1], 0.0f);
    EXPECT_EQ(t.out.sec, 10);
    EXPECT_EQ(t.out.Usec, 500000);
}

TEST(TimeVoter, AlarmWithAllfailSelectedFlagsBothInputs) {
    t3_rig t;
    t.good(false, true, true);
    t.inputs({0, 0}, {50, 0}, {150, 0});  // allfail_eq 99 is the median
    t.s.state = 6;
    t.s.alm_dly = 0.0f;
    t.run();
    EXPECT_EQ(t.alarm, 1u);
    EXPECT_TRUE(same(t.out, {99, 0}));
    EXPECT_EQ(t.md[0], 0u);
    EXPECT_EQ(t.md[1], 1u);
    EXPECT_EQ(t.md[2], 1u);
}

// Three good inputs: an input is judged by how far its last value lay from the last
// output; its timer grows while it deviates and its flag latches after the delay.
TEST(TimeVoter, ThreeGoodDeviationTimersAndFlags) {
    t3_rig t;
    t.s.maxdiff3eq = 3;
    t.s.alm_dly = 40.0f;
    t.inputs({10, 0}, {10, 200000}, {15, 0});
    struct step {
        float t1, t2, t3;
        unsigned md3, alarm;
        int out_sec, out_usec;
    };
    const step steps[] = {
        {0, 0, 0, 0, 0, 10, 200000},   // entering the three: no deviation yet
        {0, 0, 20, 0, 0, 10, 200000},  // input 3 lay 4.8 s from the output
        {0, 0, 40, 0, 0, 10, 200000},
        {0, 0, 40, 1, 1, 10, 0},       // delay reached: flag and alarm, low select
        {0, 0, 40, 1, 1, 10, 0},       // a flagged input's timer is kept
    };
    int n = 0;
    for (const auto& e : steps) {
        t.run();
        EXPECT_FLOAT_EQ(t.timers[0], e.t1) << "pass " << n;
        EXPECT_FLOAT_EQ(t.timers[1], e.t2) << "pass " << n;
        EXPECT_FLOAT_EQ(t.timers[2], e.t3) << "pass " << n;
        EXPECT_EQ(t.md[2], e.md3) << "pass " << n;
        EXPECT_EQ(t.alarm, e.alarm) << "pass " << n;
        EXPECT_EQ(t.out.sec, e.out_sec) << "pass " << n;
        EXPECT_EQ(t.out.Usec, e.out_usec) << "pass " << n;
        EXPECT_TRUE(same(t.spread, {5, 0})) << "pass " << n;
        ++n;
    }
    // A reset clears the flags and the alarm but keeps the timers: input 3 still lay
    // 5 s from the last output and its timer has reached the delay, so both latch
    // again on the reset pass.
    t.s.reset = 1;
    t.inputs({10, 0}, {10, 200000}, {10, 100000});
    t.run();
    EXPECT_EQ(t.md[2], 1u);
    EXPECT_EQ(t.alarm, 1u);
    EXPECT_FLOAT_EQ(t.timers[2], 40.0f);
    // The next reset, with every input near the output: cleared, timers back to 0.
    t.run();
    EXPECT_EQ(t.md[2], 0u);
    EXPECT_EQ(t.alarm, 0u);
    EXPECT_FLOAT_EQ(t.timers[2], 0.0f);
    EXPECT_TRUE(same(t.out, {10, 100000}));  // the median again
}

TEST(TimeVoter, OneOrNoGoodInput) {
    const struct {
        const char* what;
        bool dis[3], hw[3];
        int good;
        time_event out;
        unsigned all_failed;
        int state;
    } rows[] = {
        {"only 2", {true, false, false}, {false, false, true}, 1, {20, 0}, 0, 2},
        {"only 3", {false, false, false}, {true, true, false}, 1, {30, 0}, 0, 4},
        {"two faulted, one disabled", {false, false, true}, {true, true, false}, 0, {99, 0}, 1, 0},
        {"all faulted", {false, false, false}, {true, true, true}, 0, {99, 0}, 1, 0},
        {"all disabled", {true, true, true}, {false, false, false}, 0, {99, 0}, 0, 0},
    };
    for (const auto& r : rows) {
        t3_rig t;
        t.inputs({10, 0}, {20, 0}, {30, 0});
        t.s.disable1 = r.dis[0], t.s.disable2 = r.dis[1], t.s.disable3 = r.dis[2];
        t.s.hw_flt_1 = r.hw[0], t.s.hw_flt_2 = r.hw[1], t.s.hw_flt_3 = r.hw[2];
        t.timers[0] = 5.0f;
        t.run();
        EXPECT_TRUE(same(t.out, r.out)) << r.what;
        EXPECT_EQ(t.count, r.good) << r.what;
        EXPECT_EQ(t.all_failed, r.all_failed) << r.what;
        EXPECT_EQ(t.s.state, r.state) << r.what;
        EXPECT_TRUE(same(t.spread, {0, 0})) << r.what;
        EXPECT_FLOAT_EQ(t.timers[0], 5.0f) << r.what;  // timers untouched
        EXPECT_TRUE(same(t.shown[2], {30, 0})) << r.what;
    }
}

TEST(TimeVoter, AllFailedLatchesUntilReset) {
    t3_rig t;
    t.inputs({10, 0}, {11, 0}, {12, 0});
    t.s.hw_flt_1 = 1, t.s.hw_flt_2 = 1, t.s.disable3 = 1;
    t.run();
    EXPECT_EQ(t.all_failed, 1u);
    t.s.hw_flt_1 = 0, t.s.hw_flt_2 = 0, t.s.disable3 = 0;  // the inputs recover
    for (int i = 0; i < 3; ++i) {
        t.run();
        EXPECT_EQ(t.all_failed, 1u);
        EXPECT_EQ(t.count, 0);
        EXPECT_TRUE(same(t.out, {99, 0}));
    }
    t.s.reset = 1;
    t.run();
    EXPECT_EQ(t.all_failed, 0u);
    EXPECT_EQ(t.count, 3);
    EXPECT_TRUE(same(t.out, {11, 0}));
}
}  // namespace
