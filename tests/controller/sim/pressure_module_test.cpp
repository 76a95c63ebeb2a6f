// The simulated pressure module: its line of the hardware settings file, its update
// counter, and what the controller may and may not write.
#include <gtest/gtest.h>

#include <string>

#include "board_sim.h"
#include "hardware.h"
#include "hw_settings.h"
#include "pressure_module.h"

namespace {

class PressureModule : public ::testing::Test {
protected:
    void SetUp() override { board::reset(); }
    void TearDown() override { board::reset(); }
    static void load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(hwsettings::load_text(text, "hw.txt", error)) << error;
    }
};

TEST_F(PressureModule, ABadLineIsRefusedNamingFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"pressure 15\n", "hw.txt:1: the pressure module has module address 16"},
        {"pressure 16\npressure 16\n", "hw.txt:2: the pressure module is listed twice"},
        {"pressure 16 step=65536\n", "hw.txt:1: bad value for step of the pressure module"},
        {"pressure 16 c0_value=1\n", "hw.txt:1: the pressure module has no starting value \"c0_value\""},
        {"pressure 16 c16_value=1\n", "hw.txt:1: the pressure module has no starting value \"c16_value\""},
        {"pressure 16 c1_status=-1\n", "hw.txt:1: bad value for c1_status of the pressure module"},
        {"pressure 16 c1_colour=red\n", "hw.txt:1: the pressure module has no starting value \"c1_colour\""},
        {"pressure 16 ready=yes\n", "hw.txt:1: bad value for ready of the pressure module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(hwsettings::load_text(c.text, "hw.txt", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(QXIO_vmeRdUint16(0xE00004), 0xFFFF);  // nothing installed
    }
}

TEST_F(PressureModule, CounterChannelsAndPull) {
    load("pressure 16 board_id=5 counter=65534 step=3 stall_after=3 pull_after=5 c2_value=1234 c2_status=0x8008\n");
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00004), 0xAA);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00008), 5);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00080), 1234);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00082), 0x8008);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00042), 0x8000);  // a channel not listed is healthy
    // The counter moves by the step at each read and wraps; from the third read on it
    // stands still.
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00002), 65534);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00002), 1);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00002), 4);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00002), 4);
    // An output channel writes its value and output status; the module's own
    // registers and a channel's status stay the module's.
    QXIO_vmeWrUint16(0xE00040, 0x1900);
    QXIO_vmeWrUint16(0xE00060, 0x0008);
    QXIO_vmeWrUint16(0xE00042, 0x0000);
    QXIO_vmeWrUint16(0xE00002, 0x0000);
    QXIO_vmeWrUint16(0xE00004, 0x0000);
    EXPECT_EQ(pressure_module::value(1), 0x1900);
    EXPECT_EQ(pressure_module::output_status(1), 0x0008);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00042), 0x8000);
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00004), 0xAA);
    // The fifth read of the counter pulls the module: an idle bus from then on.
    EXPECT_EQ(QXIO_vmeRdUint16(0xE00002), 4);
    for (unsigned a : {0xE00002u, 0xE00004u, 0xE00040u, 0xE00082u}) EXPECT_EQ(QXIO_vmeRdUint16(a), 0xFFFF) << a;
}

}  // namespace
