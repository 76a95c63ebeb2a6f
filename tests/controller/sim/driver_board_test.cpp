// The simulated digital driver module: its line of the hardware settings file and
// one frame of its mailbox.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board_sim.h"
#include "driver_board.h"
#include "hardware.h"
#include "hw_settings.h"

namespace {

class DriverBoard : public ::testing::Test {
protected:
    void SetUp() override { board::reset(); }
    void TearDown() override { board::reset(); }
    static void load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(hwsettings::load_text(text, "hw.txt", error)) << error;
    }
};

TEST_F(DriverBoard, ABadLineIsRefusedNamingFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"driver 3\n", "hw.txt:1: the driver module has module address 15"},
        {"driver 15\ndriver 15\n", "hw.txt:2: the driver module is listed twice"},
        {"driver 15 drivers=16\n", "hw.txt:1: bad value for drivers of the driver module"},
        {"driver 15 d0_status=1\n", "hw.txt:1: the driver module has no starting value \"d0_status\""},
        {"driver 15 d16_status=1\n", "hw.txt:1: the driver module has no starting value \"d16_status\""},
        {"driver 15 d1_gain=40000\n", "hw.txt:1: bad value for d1_gain of the driver module"},
        {"driver 15 d1_offset=1.5\n", "hw.txt:1: bad value for d1_offset of the driver module"},
        {"driver 15 d1_current=nan\n", "hw.txt:1: bad value for d1_current of the driver module"},
        {"driver 15 d1_m24=1\n", "hw.txt:1: bad value for d1_m24 of the driver module"},
        {"driver 15 d1_m20=0x100\n", "hw.txt:1: bad value for d1_m20 of the driver module"},
        {"driver 15 d1_colour=red\n", "hw.txt:1: the driver module has no starting value \"d1_colour\""},
        {"driver 15 trace=yes\n", "hw.txt:1: bad value for trace of the driver module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(hwsettings::load_text(c.text, "hw.txt", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(QXIO_vmeRdUint16(0xFF0004), 0xFFFF);  // nothing installed
    }
}

TEST_F(DriverBoard, AFrameTakesTheLeftPageAndAnswersIntoTheNewOne) {
    load("driver 15 drivers=2 board_id=9 pull_after_frames=2 d2_status=0x80 d2_offset=0 d2_gain=1000\n");
    EXPECT_EQ(QXIO_vmeRdUint16(0xFF0004), 0xAA);
    EXPECT_EQ(QXIO_vmeRdUint16(0xFF0008), 9);
    // The controller's first page: driver 2's command and 50 %, a message with the
    // right header, and driver 1's words under the wrong driver number.
    const unsigned b = 0xFF0080;
    QXIO_vmeWrUint16(b + 8, 0x0200);
    QXIO_vmeWrUint16(b + 10, static_cast<uint16>(10492 + 419.37 * 50));
    QXIO_vmeWrUint16(b + 8 + 20, 2);            // header of driver 2 (N = 2)
    QXIO_vmeWrUint16(b + 8 + 20 + 2, 0x1D04);   // message 29 = 4
    QXIO_vmeWrUint16(b + 4, 0x0700);
    QXIO_vmeWrUint16(b + 8 + 10, 5);            // header of driver 1 naming another
    QXIO_vmeWrUint16(b + 8 + 10 + 2, 0x1D09);
    QXIO_vmeWrUint16(0xFF004A, 1);              // the controller moves to the second page
    EXPECT_EQ(driver_board::command(2), 0x0200);
    EXPECT_EQ(driver_board::message(2, 29), 4);
    EXPECT_EQ(driver_board::command(1), 0);
    EXPECT_EQ(driver_board::message(1, 29), -1);
    // Driver 2 answers in the second page: status, the read-back of 50 % through its
    // offset and gain, and its first four messages (the offset's bytes).
    const unsigned in2 = b + 0x7c0 + 14 * 2 + 12 * 2;
    EXPECT_EQ(QXIO_vmeRdUint16(in2), 0x80);
    EXPECT_EQ(QXIO_vmeRdUint16(in2 + 2), static_cast<uint16>(std::lround(((int(10492 + 419.37 * 50) - 10492) / 419.37 +
                                                                           25.0184801) * 1000 * 419.37 / 6283.1853)));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(QXIO_vmeRdUint16(in2 + 4 + 2 * j), (13 + j) << 8);
    // After its second frame the module no longer answers: an idle bus.
    QXIO_vmeWrUint16(0xFF004A, 0);
    EXPECT_EQ(driver_board::frames(), 2);
    EXPECT_EQ(QXIO_vmeRdUint16(in2), 0xFFFF);
    EXPECT_EQ(QXIO_vmeRdUint16(0xFF0004), 0xFFFF);
}

}  // namespace
