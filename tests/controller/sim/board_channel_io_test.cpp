// The CPU board's channel routines that the generated channel code calls: the
// 4-20 mA output words and their read-back check, and the relay outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BzAnalogOuts.h"
#include "BzDiscreteIns.h"
#include "board_sim.h"
#include "hardware.h"

namespace {

using board::Space;

class ChannelIo : public ::testing::Test {
protected:
    void SetUp() override { board::reset(); }
    void TearDown() override { board::reset(); }
    static uint16_t fpga(uint32_t address) {
        uint16_t v = 0;
        board::read16(Space::Fpga, address, &v);
        return v;
    }
};

TEST_F(ChannelIo, OutputWordsSaturateAndReadBackUnlessTheLoopIsOpen) {
    const struct {
        float raw;
        // Fractions are dropped, and values beyond 16 bits are held at 0 or 0xFFFF. NaN has to be
        // caught before the conversion, because converting it to an integer is undefined in C++.
        uint16_t word;
    } cases[] = {{13653.44f, 13653}, {-5.0f, 0}, {70000.0f, 0xFFFF}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        WriteAnalogOut(3, c.raw);
        // Outputs are numbered from 1 with one 16-bit word each, so output 3 lies (3 - 1) x 2 = 4
        // bytes above the base.
        EXPECT_EQ(fpga(board::kAnalogOutBase + 4), c.word) << c.raw;
        EXPECT_EQ(ReadAnalogOut(3), c.word) << c.raw;
    }
    // An open loop leaves the commanded word in place but makes the read-back 0, which is how the
    // two are told apart.
    board::set_analog_out_open(3, true);
    WriteAnalogOut(3, 1000.0f);
    EXPECT_EQ(fpga(board::kAnalogOutBase + 4), 1000);
    EXPECT_EQ(ReadAnalogOut(3), 0);
    // Outputs outside 1..4 are not touched.
    WriteAnalogOut(5, 1000.0f);
    EXPECT_EQ(ReadAnalogOut(0), 0);
}

TEST_F(ChannelIo, ReadbackFaultAfterThreeMissesInARowAndNeverInShutdown) {
    InitAnalogOut(2);
    // The demand array counts from 0, so index 1 belongs to output 2.
    BzAo420MaDemand[1] = 8.0f;
    REAL ma = -1.0f;
    // At 1706.68 counts per mA these are 13994 and 14677 counts, 0.2 and 0.6 mA above the demand;
    // the first is inside the tolerance and the second outside.
    const int good = static_cast<int>(8.2f * 1706.68f), bad = static_cast<int>(8.6f * 1706.68f);
    EXPECT_EQ(CheckReadback(2, good, &ma, FALSE), FALSE);
    EXPECT_NEAR(ma, 8.2f, 0.001f);
    EXPECT_EQ(CheckReadback(2, bad, &ma, FALSE), FALSE);
    EXPECT_EQ(CheckReadback(2, bad, &ma, FALSE), FALSE);
    EXPECT_EQ(CheckReadback(2, bad, &ma, FALSE), TRUE);
    EXPECT_EQ(CheckReadback(2, bad, &ma, FALSE), TRUE);
    // Back in band clears at once; shut down, a miss is no fault.
    EXPECT_EQ(CheckReadback(2, good, &ma, FALSE), FALSE);
    // Four misses in a row, one more than would raise the fault with the last argument FALSE.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CheckReadback(2, 0, &ma, TRUE), FALSE);
    EXPECT_EQ(CheckReadback(9, good, &ma, FALSE), TRUE) << "no such output";
}

TEST_F(ChannelIo, RelaysSetAndClearTheirOwnBitOnly) {
    WriteDiscreteOut(1, TRUE);
    WriteDiscreteOut(12, TRUE);
    // Relay n drives bit n - 1, so relays 1 and 12 give 0x0001 + 0x0800.
    EXPECT_EQ(fpga(board::kRelayOut), 0x0801);
    WriteDiscreteOut(12, FALSE);
    // Relays 13 and 0 lie outside 1..12 and must leave the word as it is.
    WriteDiscreteOut(13, TRUE);
    WriteDiscreteOut(0, TRUE);
    EXPECT_EQ(fpga(board::kRelayOut), 0x0001);
}

}  // namespace
