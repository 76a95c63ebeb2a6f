// On-board analog inputs and speed sensor inputs on the simulated board.
// Expected values are worked out from the conversion constants by hand and,
// for the speed filter, from the closed-form response of a critically damped
// second-order filter to a step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "BzAnalogIns.h"
#include "BzTurbineSpeed.h"
#include "board_sim.h"
#include "hardware.h"
#include "helpers.h"

namespace {

using board::Space;

class BoardInputs : public ::testing::Test {
protected:
    void SetUp() override { board::reset(); }
    void TearDown() override { board::reset(); }
};

// ---- Analog inputs ---------------------------------------------------------------
TEST_F(BoardInputs, ConverterIsConfiguredCheckedAndStarted) {
    testing_support::ConsoleCapture console;
    InitAnalogIns();
    EXPECT_EQ(console.text(), "ADC register initialization succeeded\n");
    EXPECT_EQ(board::adc_resets(), 1);
    EXPECT_EQ(board::adc_register(0), 0x12);
    EXPECT_EQ(board::adc_register(1), 0x12);
    EXPECT_EQ(board::adc_register(3), 0xFF);
    EXPECT_EQ(board::adc_register(4), 0x00);
    EXPECT_EQ(board::adc_register(5), 0x00);
    EXPECT_EQ(board::adc_interface(), 1);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F09Au), 3);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F09Cu), 1);
    EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F096u), 0);

    ReadAdcReg();
    EXPECT_EQ(Config0, 0x12);
    EXPECT_EQ(MuxDif, 0xFF);
    EXPECT_EQ(MuxSg0, 0x00);
    EXPECT_EQ(GpioC, board::adc_register(7));
}

TEST_F(BoardInputs, ConverterThatReadsBackWrongOrNeverAnswersIsReportedAndStillStarted) {
    struct Case {
        bool stuck;
        int reg, forced;
    } cases[] = {{false, 0, 0x0A}, {false, 5, 0x01}, {true, -1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stuck << " " << c.reg);
        board::reset();
        board::set_adc_stuck(c.stuck);
        if (c.reg >= 0) board::adc_force_readback(c.reg, c.forced);
        const uint32 timeouts = AdcSpiTimeouts;
        testing_support::ConsoleCapture console;
        InitAnalogIns();
        EXPECT_EQ(console.text(), "ADC register initialization failed!!!\n");
        EXPECT_EQ(board::adc_interface(), 1);
        // reset + 5 writes + 5 reads + 10 reads
        EXPECT_EQ(AdcSpiTimeouts - timeouts, c.stuck ? 21u : 0u);
    }
}

TEST_F(BoardInputs, ConversionWordsBecomeMilliampsWithEveryFaultCounted) {
    // mA = ((d + 0x3C0000) / 64, truncated) x 0.000194
    struct Case {
        int input;
        uint32_t word;
        float ma;
        int fault;
        int old_data, overflow, supply, channel;
    } cases[] = {
        {3, 0x82000000u, 11.91936f, 0, 0, 0, 0, 0},              // 61440 x 0.000194
        {4, 0x82000000u, 11.91936f, 1, 0, 0, 0, 1},              // wrong channel
        {1, 0x80C40000u, 0.0f, 0, 0, 0, 0, 0},                   // -0x3C0000
        {1, 0x803C0000u, 23.83872f, 0, 0, 0, 0, 0},              // +0x3C0000
        {2, 0x01000000u | 0x3C0000u, 23.83872f, 1, 1, 0, 0, 0},  // no new data
        {5, 0xC4000000u, 11.91936f, 1, 0, 1, 0, 0},              // overflow
        {6, 0xA5000000u, 11.91936f, 1, 0, 0, 1, 0},              // supply alarm
        {6, 0x6000003Fu, 11.91936f, 1, 1, 1, 1, 1},              // all four; 0x3C003F / 64 = 61440
        {2, 0x81000040u, 11.919554f, 0, 0, 0, 0, 0},             // 61441 x 0.000194
        {1, 0x80C3FFC1u, 0.0f, 0, 0, 0, 0, 0},                   // -63 / 64 truncates to 0
        {2, 0x81FFFFC1u, 11.919166f, 0, 0, 0, 0, 0},             // d = -63: (0x3C0000 - 63) / 64 = 61439
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << c.input << " word 0x" << std::hex << c.word);
        const uint32 old_data = OldAdcData[c.input], ovf = OvfAdc[c.input], supply = SupplyAdc[c.input],
                     chan = ChanAdc[c.input];
        board::set_adc_word(c.input, c.word);
        int fault = -1;
        const REAL ma = ReadAnalogIn(c.input, &fault);
        EXPECT_NEAR(ma, c.ma, 2e-4);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(OldAdcData[c.input] - old_data, static_cast<uint32>(c.old_data));
        EXPECT_EQ(OvfAdc[c.input] - ovf, static_cast<uint32>(c.overflow));
        EXPECT_EQ(SupplyAdc[c.input] - supply, static_cast<uint32>(c.supply));
        EXPECT_EQ(ChanAdc[c.input] - chan, static_cast<uint32>(c.channel));
    }
    for (int input : {0, 7, -1}) {
        int fault = 0;
        EXPECT_EQ(ReadAnalogIn(input, &fault), 0.0f);
        EXPECT_EQ(fault, 1);
    }
}

// ---- Speed inputs ------------------------------------------------------------------
constexpr double kStart = 268435456.0;

// Period after n samples of a constant period x, from the start period, for
// a critically damped stage of gain a: x + (P0 - x)(1 - a)^(n-1)(1 - a + n a).
double step_response(double x, double a, int n) {
    return x + (kStart - x) * std::pow(1.0 - a, n - 1) * (1.0 - a + n * a);
}

void start_channel(int ch, uint32 filter, float range, int32 probe) {
    stBzTssData[ch] = BzTssData{};
    stBzTssData[ch].Filter = filter;
    stBzTssData[ch].FreqRange = range;
    stBzTssData[ch].ProbeType = probe;
    InitTss(ch);
    ConfigTss(ch);
}

void tick(int ch) {
    GatherTssSamples(ch);
    FilterTss(ch);
    RunTss(ch);
}

TEST_F(BoardInputs, SpeedStartsSlowAndConvergesOnTheProgrammedPulsePeriod) {
    for (int ch : {0, 1}) {
        SCOPED_TRACE(ch);
        start_channel(ch, 5, 10000.0f, 1);
        EXPECT_EQ(TssUsed[ch], 1u);
        EXPECT_EQ(board::peek16(Space::Fpga, ch == 0 ? 0x8080F180u : 0x8080F1C0u), 1);
        EXPECT_EQ(board::peek16(Space::Fpga, ch == 0 ? 0x8080F182u : 0x8080F1C2u), 1);
        EXPECT_EQ(stBzTssData[ch].Events, 0x18u);

        // Before any sample: the start period, 64e6 / 2^28 Hz, no derivative.
        RunTss(ch);
        EXPECT_NEAR(stBzTssData[ch].SpeedHz, 0.2384186, 1e-6);
        EXPECT_EQ(stBzTssData[ch].Deriv, 0.0f);

        // 4 pulses of 10000 counts a sample: 6400 Hz. Filter 5 gives a gain of 0.1.
        board::set_speed_pulses(ch, 10000, 4);
        float last_speed = 0.0f;
        for (int k = 1; k <= 60; ++k) {
            SCOPED_TRACE(k);
            tick(ch);
            const double expected = 64e6 / step_response(10000.0, 0.1, 10 * k);
            const float speed = stBzTssData[ch].SpeedHz;
            EXPECT_NEAR(speed, expected, expected * 2e-3);
            EXPECT_TRUE(std::isfinite(stBzTssData[ch].Deriv));
            EXPECT_GE(stBzTssData[ch].Deriv, 0.0f);   // the shaft speeds up
            EXPECT_GE(speed, last_speed);             // no overshoot
            EXPECT_LE(speed, 6400.0f * 1.0005f);
            last_speed = speed;
        }
        for (int k = 0; k < 400; ++k) tick(ch);
        EXPECT_NEAR(stBzTssData[ch].SpeedHz, 6400.0f, 0.5f);
        EXPECT_LT(std::fabs(stBzTssData[ch].Deriv), 1.0f);
        EXPECT_EQ(stBzTssData[ch].Events, 0u);
    }
}

TEST_F(BoardInputs, MinimumSpeedBitsFollowThePeriods) {
    struct Case {
        uint32_t period, pulses;
        float range;
        uint32 events;
        float speed;
    } cases[] = {
        {10000, 4, 10000.0f, 0x00, 6400.0f},       // M = 64e6 / 10000 x 50 = 320000
        {400000, 1, 10000.0f, 0x08, 160.0f},       // above M, below two seconds
        {1000, 1, 30000.0f, 0x00, 25000.0f},       // 1000 counts is limited to 2560
        {200000000, 0, 10000.0f, 0x18, 0.2384186f},  // no pulses since the start
        {10000, 4, 0.0f, 0x08, 6400.0f},           // no range: never above the minimum
        {10000, 4, -5.0f, 0x08, 6400.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " x " << c.pulses << " range " << c.range);
        start_channel(1, 5, c.range, 2);
        board::set_speed_pulses(1, c.period, c.pulses);
        for (int k = 0; k < 500; ++k) tick(1);
        EXPECT_EQ(stBzTssData[1].Events, c.events);
        EXPECT_NEAR(stBzTssData[1].SpeedHz, c.speed, c.speed * 1e-3);
    }
    // Pulses stop: the raw period grows past two seconds while the filter
    // holds the last period; both bits are set.
    start_channel(0, 5, 10000.0f, 1);
    board::set_speed_pulses(0, 10000, 4);
    for (int k = 0; k < 500; ++k) tick(0);
    ASSERT_EQ(stBzTssData[0].Events, 0u);
    board::set_speed_pulses(0, 130000000, 0);
    tick(0);
    EXPECT_EQ(stBzTssData[0].Events, 0x18u);
    EXPECT_NEAR(stBzTssData[0].SpeedHz, 6400.0f, 1.0f);
}

TEST_F(BoardInputs, FilterSettingSetsTheGainAndZeroIsTheLightestFilter) {
    struct Case {
        uint32 filter;
        double gain;
    } cases[] = {{5, 0.1}, {1, 0.5}, {0, 0.5}, {50, 0.01}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        start_channel(0, c.filter, 10000.0f, 1);
        board::set_speed_pulses(0, 20000, 2);
        for (int k = 1; k <= 5; ++k) {
            tick(0);
            const double expected = 64e6 / step_response(20000.0, c.gain, 10 * k);
            EXPECT_NEAR(stBzTssData[0].SpeedHz, expected, expected * 2e-3) << k;
        }
    }
}

TEST_F(BoardInputs, ProbeTypeBitsKeepTheActuatorBits) {
    struct Case {
        int ch;
        int32 probe;
        uint16 before, after;
    } cases[] = {
        {0, 2, 0x000F, 0x004F}, {0, 1, 0x00CF, 0x008F}, {0, 3, 0x0045, 0x0045},
        {1, 2, 0x0005, 0x0085}, {1, 1, 0x00FF, 0x007F}, {1, 0, 0x0080, 0x0080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ch << " " << c.probe);
        board::poke16(Space::Fpga, 0x8080F150u, c.before);
        stBzTssData[c.ch].ProbeType = c.probe;
        stBzTssData[c.ch].FreqRange = 1000.0f;
        ConfigTss(c.ch);
        EXPECT_EQ(board::peek16(Space::Fpga, 0x8080F150u), c.after);
    }
    // Channel numbers other than 0 and 1 do nothing.
    const uint32_t refused = board::refused_accesses();
    InitTss(2);
    ConfigTss(-1);
    GatherTssSamples(2);
    FilterTss(7);
    RunTss(2);
    EXPECT_EQ(board::refused_accesses(), refused);
}

}  // namespace
