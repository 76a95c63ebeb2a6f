// Actuator current outputs, read-backs and read-back fault detection, pass
// by pass, with expected values worked out by hand from the conversion
// constants and the dither and persistence rules.

#include <gtest/gtest.h>

#include <cstring>

#include "BzActuator.h"
#include "BzCalibration.h"
#include "board_sim.h"
#include "hardware.h"

namespace {

using board::Space;

constexpr unsigned int kControl = 0x8080F150u;

class Actuator : public ::testing::Test {
protected:
    void SetUp() override {
        board::reset();
        std::memset(stBzActData, 0, sizeof stBzActData);
        SetCalDefaults();
        IoLock = 0;
        // Both channels start afresh: no dither clock or filter history of an earlier test.
        InitActOut(1);
        InitActOut(2);
    }
    void TearDown() override {
        IoLock = 0;
        board::reset();
    }
};

TEST_F(Actuator, InitAndWriteTouchOnlyChannelsOneAndTwo) {
    board::poke16(Space::Fpga, 0x8080F100u, 77);
    InitActOut(1);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F100u), 0);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F102u), 42667);
    InitActOut(2);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F112u), 42667);

    WriteActOut(1, 1234.9f);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F100u), 1234);
    WriteActOut(2, 42667.0f);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F110u), 42667);
    const uint32_t refused = board::refused_accesses();
    for (int channel : {0, 3, -1}) {
        WriteActOut(channel, 555.0f);
        InitActOut(channel);
    }
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F100u), 1234);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F110u), 42667);
    EXPECT_EQ(board::refused_accesses(), refused);
    // Counts outside the register's range do not wrap.
    WriteActOut(1, -3.0f);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F100u), 0);
    WriteActOut(1, 1.0e9f);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F100u), 65535);
}

TEST_F(Actuator, ReadbackWordsBecomeMilliampsPerRangeAndPair) {
    struct Case {
        int index;
        uint16 command;
        uint16 raw_src, raw_rtn;
        int src_pair, rtn_pair;
        BzCalPair src_cal, rtn_cal;
        float src_ma, rtn_ma;
    } cases[] = {
        // 4095 x 0.015926 = 65.21697; 5000 is limited to 4095 first.
        {0, 0, 5000, 100, 15, 16, {1.0f, 0.0f}, {1.0f, 0.0f}, 65.21697f, 6.105f},
        // 1000 x 0.120528 = 120.528; 2000 x 0.06105 x 2 - 1 = 243.2.
        {0, 1, 1000, 2000, 18, 19, {1.0f, 0.0f}, {2.0f, -1.0f}, 120.528f, 243.2f},
        // 10 x 0.015926 - 5 is below 0.
        {1, 0, 10, 10, 21, 22, {1.0f, -5.0f}, {1.0f, -5.0f}, 0.0f, 0.0f},
        // 100 x 0.120528 x 0.5 + 1 = 7.0264; 4095 x 0.06105 = 250.0.
        {1, 1, 100, 9999, 24, 25, {0.5f, 1.0f}, {1.0f, 0.0f}, 7.0264f, 249.99975f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " command " << c.command);
        put_cal_mb(0, c.src_pair, c.src_cal.M, c.src_cal.B);
        put_cal_mb(0, c.rtn_pair, c.rtn_cal.M, c.rtn_cal.B);
        board::poke16(Space::Fpga, c.index == 0 ? 0x8080F130u : 0x8080F132u, c.raw_src);
        board::poke16(Space::Fpga, c.index == 0 ? 0x8080F138u : 0x8080F13Au, c.raw_rtn);
        BzActData &a = stBzActData[c.index];
        a.Command = c.command;
        GatherActReadback(c.index);
        EXPECT_EQ(a.RawSrcRb, c.raw_src);
        EXPECT_EQ(a.RawRtnRb, c.raw_rtn);
        CalcActReadback(c.index);
        EXPECT_NEAR(a.SrcRbMa, c.src_ma, 1e-3);
        EXPECT_NEAR(a.RtnRbMa, c.rtn_ma, 1e-3);
    }
}

TEST_F(Actuator, ReadbacksAreMedianFilteredOverThreePasses) {
    // Raw 0 and gain 1: the current is the pair's offset. Two passes at 0 mA
    // first, so both previous values are 0.
    put_cal_mb(0, 15, 1.0f, 0.0f);
    put_cal_mb(0, 16, 1.0f, 0.0f);
    CalcActReadback(0);
    CalcActReadback(0);
    const float currents[] = {1.0f, 9.0f, 5.0f, 5.0f, 0.0f, 7.0f};
    const float medians[] = {0.0f, 1.0f, 5.0f, 5.0f, 5.0f, 5.0f};
    for (int i = 0; i < 6; ++i) {
        put_cal_mb(0, 15, 1.0f, currents[i]);
        put_cal_mb(0, 16, 1.0f, currents[i] * 2);
        CalcActReadback(0);
        EXPECT_EQ(stBzActData[0].FiltSrcRbMa, medians[i]) << "pass " << i + 1;
        EXPECT_EQ(stBzActData[0].FiltRtnRbMa, medians[i] * 2) << "pass " << i + 1;
    }
    const float triples[][4] = {{1, 2, 3, 2}, {3, 2, 1, 2}, {2, 3, 1, 2}, {5, 5, 1, 5}, {-1, 10, 0, 0}, {3, 1, 2, 2}};
    for (const auto &t : triples) EXPECT_EQ(GetMedianValue(7, t[0], t[1], t[2]), t[3]);
    // Indices above 1 do nothing.
    CalcActReadback(2);
    CalcActOutput(5);
    CheckReadbackFaults(2);
}

TEST_F(Actuator, DitherRaisesAndLowersTheDemandTwentyMillisecondsApart) {
    BzActData &a = stBzActData[0];
    a.MaDemand = 10.0f;
    a.Dither = 0.5f;
    a.Rategroup = 5;
    a.SlopeMaBits = 1000.0f;
    // The clock advances 5 ms a pass: 20 is reached on pass 5, 40 on pass 9,
    // then it restarts and the pattern repeats every 8 passes.
    for (int pass = 1; pass <= 17; ++pass) {
        SCOPED_TRACE(pass);
        CalcActOutput(0);
        const float expected = (pass == 5 || pass == 13) ? 10.5f : (pass == 9 || pass == 17) ? 9.5f : 10.0f;
        EXPECT_FLOAT_EQ(a.MaRef, expected);
        EXPECT_FLOAT_EQ(a.S_actout, expected * 1000.0f);
        EXPECT_FLOAT_EQ(a.Dither, 0.5f);
    }
}

TEST_F(Actuator, DitherIsLimitedBelowTheDemandAndOffAtSlowRates) {
    struct Case {
        uint16 command;
        uint16 rategroup;
        float demand, dither, limited;
    } cases[] = {
        {0, 10, 3.0f, 2.0f, 1.475f},   // 3.0 - 1.525
        {0, 10, 1.0f, 2.0f, 0.0f},     // demand below the limit
        {0, 10, 3.0f, 1.0f, 1.0f},     // small enough
        {1, 20, 20.0f, 10.0f, 8.35f},  // 20 - 11.65
        {1, 5, 20.0f, 5.0f, 5.0f},
        {0, 40, 1.0f, 2.0f, 2.0f},     // no dither at 40 ms
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.demand << " " << c.dither << " rg " << c.rategroup);
        std::memset(stBzActData, 0, sizeof stBzActData);
        BzActData &a = stBzActData[1];
        a.Command = c.command;
        a.Rategroup = c.rategroup;
        a.MaDemand = c.demand;
        a.Dither = c.dither;
        a.SlopeMaBits = 1.0f;
        CalcActOutput(1);
        EXPECT_NEAR(a.Dither, c.limited, 1e-5);
    }
    // At 40 ms the demand is never moved.
    BzActData &a = stBzActData[0];
    a.Rategroup = 40;
    a.MaDemand = 10.0f;
    a.Dither = 5.0f;
    a.SlopeMaBits = 1.0f;
    for (int pass = 0; pass < 12; ++pass) {
        CalcActOutput(0);
        EXPECT_EQ(a.MaRef, 10.0f);
    }
}

TEST_F(Actuator, OutputCountAndReferenceAreLimited) {
    struct Case {
        uint16 command;
        float demand, slope;
        BzCalPair out;
        int pair;
        float count, ref;
    } cases[] = {
        {0, 25.0f, 2000.0f, {1.0f, 0.0f}, 14, 42667.0f, 25.0f},   // 50000 counts
        {0, 40.0f, 100.0f, {1.0f, 0.0f}, 14, 4000.0f, 30.5f},
        {1, 250.0f, 100.0f, {1.0f, 0.0f}, 17, 25000.0f, 233.0f},
        {1, 100.0f, 100.0f, {1.1f, -2.0f}, 17, 10800.0f, 100.0f},  // (100 x 1.1 - 2) x 100
        {0, 1.0f, 100.0f, {1.0f, -2.0f}, 14, 0.0f, 0.0f},          // calibrated below 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.demand);
        SetCalDefaults();
        put_cal_mb(0, c.pair, c.out.M, c.out.B);
        BzActData &a = stBzActData[0];
        a.Command = c.command;
        a.Rategroup = 10;
        a.MaDemand = c.demand;
        a.SlopeMaBits = c.slope;
        CalcActOutput(0);
        EXPECT_NEAR(a.S_actout, c.count, 1e-2);
        EXPECT_NEAR(a.MaRef, c.ref, 1e-4);
    }
}

TEST_F(Actuator, ControlBitsFollowRangeAndShutdownAndKeepTheOtherBits) {
    struct Case {
        int index;
        uint16 command;
        int32 shutdown;
        uint16 before, after;
    } cases[] = {
        {0, 0, 0, 0x00C2, 0x00C1},  // enable 1, 20 mA
        {0, 1, 0, 0x00C0, 0x00C3},  // enable 1, 200 mA
        {0, 1, 1, 0x00C1, 0x00C2},  // shut down
        {1, 0, 0, 0x00C3, 0x00C7},
        {1, 1, 0, 0x0040, 0x004C},
        {1, 0, 1, 0x008C, 0x0080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.command << " " << c.shutdown);
        board::poke16(Space::Fpga, kControl, c.before);
        BzActData &a = stBzActData[c.index];
        a.Command = c.command;
        a.Shutdown = c.shutdown;
        a.Rategroup = 10;
        a.MaDemand = 12.0f;
        a.SlopeMaBits = 100.0f;
        CalcActOutput(c.index);
        EXPECT_EQ(board::peek16(Space::Fpga, kControl), c.after);
        EXPECT_EQ(a.S_actout, c.shutdown ? 0.0f : 1200.0f);
        EXPECT_EQ(a.MaRef, c.shutdown ? 0.0f : 12.0f);
    }
}

TEST_F(Actuator, HeldOutputsDriveNothing) {
    BzActData &a = stBzActData[0];
    a.Rategroup = 10;
    a.MaDemand = 12.0f;
    a.SlopeMaBits = 100.0f;
    IoLock = 1;
    CalcActOutput(0);
    EXPECT_EQ(a.S_actout, 0.0f);
    EXPECT_EQ(a.MaRef, 0.0f);
    IoLock = 0;
    CalcActOutput(0);
    EXPECT_EQ(a.S_actout, 1200.0f);
}

// ---- Read-back fault detection ------------------------------------------------------
struct Flags {
    int32 src_high, src_low, rtn_high, rtn_low, src_err, rtn_err;
    bool operator==(const Flags &o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

Flags pass(int index, float ref, float src, float rtn, uint16 rategroup = 10, int32 shutdown = 0) {
    BzActData &a = stBzActData[index];
    a.MaRef = ref;
    a.SrcRbMa = src;
    a.RtnRbMa = rtn;
    a.Rategroup = rategroup;
    a.Shutdown = shutdown;
    CheckReadbackFaults(index);
    return {a.SrcRbHigh, a.SrcRbLow, a.RtnRbHigh, a.RtnRbLow, a.SourceRbErr, a.ReturnRbErr};
}

constexpr Flags kClear = {0, 0, 0, 0, 0, 0};
constexpr Flags kSrcHigh = {1, 0, 0, 0, 1, 0};

TEST_F(Actuator, SteadyDemandNarrowsTheBandAndAHighReadbackLatchesOnTheSixthPass) {
    // 10 mA in the 20 mA range: from the sixth pass the band is 0.55 mA.
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(pass(0, 10.0f, 10.0f, 10.0f), kClear) << p;
    // 10.6 mA lies outside 10 +- 0.55.
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(pass(0, 10.0f, 10.6f, 10.0f), kClear) << p;
    EXPECT_EQ(pass(0, 10.0f, 10.6f, 10.0f), kSrcHigh);
    EXPECT_EQ(pass(0, 10.0f, 10.6f, 10.0f), kSrcHigh);
    // One good pass clears it.
    EXPECT_EQ(pass(0, 10.0f, 10.0f, 10.0f), kClear);
}

TEST_F(Actuator, FiveFailingPassesDoNotLatchSixDoAndOneGoodPassClears) {
    for (int p = 1; p <= 6; ++p) pass(1, 10.0f, 10.0f, 10.0f);
    // 14 mA is outside every band the 20 mA range uses around 10 mA.
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(pass(1, 10.0f, 14.0f, 10.0f), kClear) << p;
    EXPECT_EQ(pass(1, 10.0f, 10.0f, 10.0f), kClear);
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(pass(1, 10.0f, 14.0f, 10.0f), kClear) << p;
    EXPECT_EQ(pass(1, 10.0f, 14.0f, 10.0f), kSrcHigh);
    // After a latch the counter restarts at 2: five more failing passes latch again.
    EXPECT_EQ(pass(1, 10.0f, 10.0f, 10.0f), kClear);
    // A low return read-back latches the return side.
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(pass(1, 10.0f, 10.0f, 5.0f), kClear) << p;
    EXPECT_EQ(pass(1, 10.0f, 10.0f, 5.0f), (Flags{0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(pass(1, 10.0f, 10.0f, 10.0f), kClear);
}

TEST_F(Actuator, LowFlagsNeverLatchWhileTheDemandIsSmall) {
    struct Case {
        float ref;
        bool latches;
    } cases[] = {{1.5f, false}, {1.0f, false}, {2.0f, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ref);
        int latched_at = 0;
        for (int p = 1; p <= 30 && latched_at == 0; ++p) {
            const Flags f = pass(c.ref == 2.0f ? 1 : 0, c.ref, 0.0f, c.ref);
            if (f.src_low) latched_at = p;
        }
        // 2 mA: the band is 3.05 mA until the sixth steady pass, then 0.55 mA;
        // counting starts on pass 6 and the sixth failing pass is pass 11.
        EXPECT_EQ(latched_at, c.latches ? 11 : 0);
    }
}

// After a step of the demand the band is a quarter of the larger reference
// (5 mA for a step from 5 to 20 mA, against 3.05 mA otherwise); at 5 ms the
// target lags the reference (13 mA on a step from 0 to 16 mA, band 4 mA).
// Each shows in the pass on which a low read-back latches.
TEST_F(Actuator, BandsWidenOnADemandStepAndTheTargetLagsAtFiveMilliseconds) {
    struct Case {
        uint16 rategroup;
        float before, after, readback;
        int latched_at;
    } cases[] = {
        {10, 5.0f, 20.0f, 14.9f, 6},   // below 20 - 5: counts on the step pass
        {10, 5.0f, 20.0f, 15.1f, 7},   // inside 20 - 5, outside 20 - 3.05 from the next pass
        {5, 0.0f, 16.0f, 8.9f, 6},     // below 13 - 4
        {5, 0.0f, 16.0f, 10.0f, 7},    // inside 13 - 4, outside 16 - 3.05 from the next pass
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rategroup << " ms, " << c.before << " -> " << c.after << ", "
                                        << c.readback);
        for (int p = 0; p < 6; ++p) ASSERT_EQ(pass(0, c.before, c.before, c.before, c.rategroup), kClear);
        int latched_at = 0;
        for (int p = 1; p <= 10 && latched_at == 0; ++p)
            if (pass(0, c.after, c.readback, c.after, c.rategroup).src_low) latched_at = p;
        EXPECT_EQ(latched_at, c.latched_at);
    }
}

TEST_F(Actuator, ShutDownLooksOnlyForCurrentThatShouldNotFlow) {
    for (int p = 1; p <= 3; ++p) pass(0, 10.0f, 10.0f, 10.0f);
    stBzActData[0].SrcRbLow = 1;   // a low flag from before the shutdown
    stBzActData[0].SourceRbErr = 1;
    // Bands: 0.25 x 10 = 2.5 on the first pass, then 1.53 (E5).
    EXPECT_EQ(pass(0, 0.0f, 3.0f, 0.0f, 10, 1).src_high, 0);
    EXPECT_EQ(pass(0, 0.0f, 3.0f, 0.0f, 10, 1).src_high, 0);
    const Flags f = pass(0, 0.0f, 3.0f, 0.0f, 10, 1);
    EXPECT_EQ(f, (Flags{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(pass(0, 0.0f, 1.0f, 1.0f, 10, 1).src_high, 0);
    // Return current inside the band never counts.
    for (int p = 0; p < 5; ++p) EXPECT_EQ(pass(0, 0.0f, 0.0f, 1.5f, 10, 1).rtn_high, 0);
}

}  // namespace
