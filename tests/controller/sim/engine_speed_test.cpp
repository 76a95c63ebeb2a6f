// The engine speed routines over the on-board tooth timers: samples of a group of
// teeth give the tooth frequency, averaged over the last samples; a speed step shows
// in the average and its derivative; a train that stops is lost after the time-out,
// and the first tooth after that is reported as such; a new trigger count takes
// effect at once. The pulse trains come from hardware-file text, the time from the
// base tick count, which the test sets.
#include <gtest/gtest.h>

#include <string>

#include "BzEngineSpeed.h"
#include "board_sim.h"
#include "engine_speed_sim.h"
#include "hardware.h"
#include "hw_settings.h"

namespace {

class EngineSpeed : public ::testing::Test {
protected:
    void SetUp() override { board::reset(); }
    void TearDown() override {
        sysclock_ticks = 0;
        board::reset();
    }
    static void load(const std::string& text) {
        sysclock_ticks = 0;
        std::string error;
        ASSERT_TRUE(hwsettings::load_text(text, "hw.txt", error)) << error;
    }
    // The status at base tick `tick`.
    static int at(int tick, int channel = 0) {
        sysclock_ticks = tick;
        return IsSpeedNew(channel);
    }
};

TEST_F(EngineSpeed, SamplesAverageTheToothFrequencyAndFollowASpeedStep) {
    // 1000 teeth a second, 2000 from 0.5 s on; 60 teeth in 6 samples of 10 teeth,
    // averaged over the last two.
    load("cpu 0 dss1=1000 dss1_later=2000@100\n");
    InitSpeedInput(0, 60, 1, 1, 6, 2, 10, FALSE);
    EXPECT_EQ(at(0), SS_SPEED_OLD);    // no tooth yet, but none was due
    EXPECT_EQ(at(2), SS_SPEED_NEW);    // 10 teeth in 10 ms
    EXPECT_FLOAT_EQ(ReadSpeedInput(0), 1000.0f);
    EXPECT_EQ(ReadDerivativeInput(0), 0.0f);
    EXPECT_EQ(at(2), SS_SPEED_OLD);
    EXPECT_EQ(at(100), SS_SPEED_NEW);
    EXPECT_FLOAT_EQ(ReadSpeedInput(0), 1000.0f);
    EXPECT_EQ(ReadDerivativeInput(0), 0.0f);
    // The last capture took 5 ms, the one before 10 ms: 20 teeth in 15 ms.
    EXPECT_EQ(at(102), SS_SPEED_NEW);
    EXPECT_NEAR(ReadSpeedInput(0), 20.0 / 0.015, 0.01);
    EXPECT_GT(ReadDerivativeInput(0), 0.0f);
    EXPECT_EQ(at(104), SS_SPEED_NEW);
    EXPECT_FLOAT_EQ(ReadSpeedInput(0), 2000.0f);
    // Every tooth from now on: 1 ms samples at 2000 teeth a second are 0.5 ms.
    UpdateTPUCount(1, 0);
    EXPECT_EQ(QXIO_fpgaRdUint16(engspeed::kBase), 1);
    EXPECT_EQ(at(105), SS_SPEED_NEW);
    EXPECT_FLOAT_EQ(ReadSpeedInput(0), 2000.0f);
    // Channel 1 carries no train: lost once the time-out has passed since its
    // set-up; an unknown channel is an error.
    InitSpeedInput(1, 60, 1, 1, 6, 2, 10, FALSE);
    EXPECT_EQ(at(110, 1), SS_SPEED_OLD);
    EXPECT_EQ(at(170, 1), SS_SPEED_ERROR);
    EXPECT_EQ(at(110, 2), SS_SPEED_ERROR);
}

TEST_F(EngineSpeed, AStoppedTrainIsLostAfterTheTimeOutAndACreepingToothIsReported) {
    // Channel 0 stops at 0.1 s; channel 1 turns at 2 teeth a second (a tooth every 0.5 s).
    load("cpu 0 dss1=1000 dss1_later=0@20 dss2=2\n");
    InitSpeedInput(0, 60, 1, 1, 6, 2, 10, FALSE);
    InitSpeedInput(1, 60, 1, 1, 60, 2, 10, FALSE);
    EXPECT_EQ(at(10), SS_SPEED_NEW);
    EXPECT_EQ(at(20), SS_SPEED_NEW);
    EXPECT_EQ(at(60), SS_SPEED_OLD);    // 0.2 s without a tooth
    EXPECT_FLOAT_EQ(ReadSpeedInput(0), 1000.0f);
    EXPECT_EQ(at(80), SS_SPEED_ERROR);  // 0.3 s
    EXPECT_EQ(ReadSpeedInput(0), 0.0f);
    EXPECT_EQ(ReadDerivativeInput(0), 0.0f);

    const struct {
        int tick, status;
    } creep[] = {{90, SS_SPEED_ERROR}, {101, SS_SPEED_NEW_ERROR}, {102, SS_SPEED_OLD}, {150, SS_SPEED_OLD},
                 {160, SS_SPEED_ERROR}, {200, SS_SPEED_NEW_ERROR}, {201, SS_SPEED_OLD}};
    for (const auto& c : creep) EXPECT_EQ(at(c.tick, 1), c.status) << "tick " << c.tick;
    EXPECT_EQ(ReadSpeedInput(1), 0.0f);
}

}  // namespace
