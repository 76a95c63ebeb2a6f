// The three-input voters called directly: equations, the unbound record and the reset.
#include <gtest/gtest.h>

#include "redundancy.h"

namespace {
// Storage behind the pointers of a voter record. Latches and timers live here between calls, so
// one instance has to serve every call of a sequence, and a new one starts with all inputs in use.
struct a3_outputs {
    REAL out = 0, spread = 0, shown[3] = {}, timers[3] = {};
    QXBOOLEAN alarm = FALSE, all_failed = FALSE, md[3] = {};
    INTEGER good = 0;
};

// Stores addresses, not values: the outputs must outlive each call made with the record.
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
    // The inputs give median 2.5, highest 4.0 and lowest 1.0. Code 4 averages them, 7.5 / 3 = 2.5,
    // which equals the median; codes 0 and 9 give 2.5 as well.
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
        // Above the spread of 3.0, so no input is voted out and all three count as good.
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
    // (1 + 4 + 4) / 3 = 3.0, where the median would be 4.0.
    EXPECT_FLOAT_EQ(o.out, 3.0f);
}

TEST(Redundancy, UnboundRecordsAreRefusedWithoutWriting) {
    struct a_3_rm rm = {};
    a3_outputs o;
    bind(rm, o);
    // One missing pointer is enough for the refusal; the 7.0 is a marker that a write would
    // replace.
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
    // Set by hand as the state a previous call would have left.
    o.md[1] = TRUE;
    o.alarm = TRUE;
    o.timers[0] = 30.0f;
    rm.value1 = 5.0f;
    rm.value2 = 9.0f;  // latched out: not used until the reset
    rm.value3 = 5.5f;
    rm.maxdiff_sp = 1.0f;
    // The two equations differ on purpose, so the output shows which one ran.
    rm.allgood_eq = 2;
    rm.maxdiff2eq = 3;
    rm.ts = 10.0f;
    // One pass of 10 stays far below this delay, so input 2 is still voted in after the reset.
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
}  // namespace
