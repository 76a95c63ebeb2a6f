// The hardware settings file and the simulated chassis modules behind the I/O bus.

#include <gtest/gtest.h>

#include <string>

#include "board_sim.h"
#include "chassis_sim.h"
#include "hardware.h"
#include "hw_settings.h"

namespace {

// Loads hardware settings text into the simulated chassis and checks the result from the
// controller's side, through bus addresses. The text installs modules at the addresses it lists; a
// test then sends start, frame tick and reset writes through the QXIO calls and reads back what
// the modules answer. Installed modules would outlive a test, so board::reset() runs before and
// after each one. Module address n is reached at 0xF00000 plus n times 0x10000, so combo 3 lies at
// 0xF30000.
class Chassis : public ::testing::Test {
protected:
    void SetUp() override { board::reset(); }
    void TearDown() override { board::reset(); }
    // ASSERT_TRUE needs a void function and returns only from this helper. A refused text is
    // recorded as a failure, yet the calling test carries on.
    static void load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(hwsettings::load_text(text, "hw.txt", error)) << error;
    }
};

TEST_F(Chassis, ABadLineIsRefusedNamingFileAndLineAndNothingIsInstalled) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"combo 3\nfrobnicator 1\n", "hw.txt:2: unknown device kind \"frobnicator\""},
        {"combo\n", "hw.txt:1: combo needs its slot, address or node id"},
        {"combo x3\n", "hw.txt:1: \"x3\" is no id from 0 to 65535"},
        {"combo 70000\n", "hw.txt:1: \"70000\" is no id from 0 to 65535"},
        {"combo 15\n", "hw.txt:1: combo module address 15 is not from 0 to 14"},
        {"\n# two modules\ncombo 3\npower 0x3\n", "hw.txt:4: module address 3 is listed twice"},
        {"combo 3 status\n", "hw.txt:1: \"status\" is not name=value"},
        {"combo 3 status=0x10000\n", "hw.txt:1: bad value for status of a combo module"},
        {"can 6 volume=11\n", "hw.txt:1: a can module has no starting value \"volume\""},
        {"combo 3 watchdog=slow\n", "hw.txt:1: bad value for watchdog of a combo module"},
        {"cpu 1\n", "hw.txt:1: the cpu board has id 0"},
        {"cpu 0 power_fault=2\n", "hw.txt:1: bad value for power_fault of the cpu board"},
        {"cpu 0 calibrated=yes\n", "hw.txt:1: bad value for calibrated of the cpu board"},
        {"combo 3\x01\n", "hw.txt:1: control or non-ASCII character in the line"},
        {"c\xc3\xa9 1\n", "hw.txt:1: control or non-ASCII character in the line"},
        {"ok-kind 1\n", "hw.txt:1: \"ok-kind\" is no device kind"},
        {"combo 3 ai1=12\n", "hw.txt:1: bad value for ai1 of a combo module"},
        {"combo 3 ai1=5V\n", "hw.txt:1: bad value for ai1 of a combo module"},
        {"combo 3 ai16=1mV\n", "hw.txt:1: bad value for ai16 of a combo module"},
        {"combo 3 ai2=25C\n", "hw.txt:1: bad value for ai2 of a combo module"},
        {"combo 3 ai16=open\n", "hw.txt:1: bad value for ai16 of a combo module"},
        {"combo 3 ai3=nanmA\n", "hw.txt:1: bad value for ai3 of a combo module"},
        {"combo 3 ai3=4mA ai3_later=12mA\n", "hw.txt:1: bad value for ai3_later of a combo module"},
        {"combo 3 ai3_later=12mA@5\n", "hw.txt:1: a combo module input changes later but has no signal"},
        {"combo 3 ai17=4mA\n", "hw.txt:1: a combo module has no starting value \"ai17\""},
        {"power 2 ai1=4mA\n", "hw.txt:1: a power module has no starting value \"ai1\""},
        {"cpu 0 ai1=30mA\n", "hw.txt:1: bad value for ai1 of the cpu board"},
        {"cpu 0 ai7=4mA\n", "hw.txt:1: the cpu board has no starting value \"ai7\""},
        {"cpu 0 ao1=closed\n", "hw.txt:1: bad value for ao1 of the cpu board"},
        {"cpu 0 ao5=open\n", "hw.txt:1: the cpu board has no starting value \"ao5\""},
        {"cpu 0 act1=1\n", "hw.txt:1: bad value for act1 of the cpu board"},
        {"cpu 0 inputs=0x1000000\n", "hw.txt:1: bad value for inputs of the cpu board"},
        {"power 2 v1=120,118\n", "hw.txt:1: bad value for v1 of a power module"},
        {"power 2 i2=1,1,1,1\n", "hw.txt:1: bad value for i2 of a power module"},
        {"power 2 hz1=-1\n", "hw.txt:1: bad value for hz1 of a power module"},
        {"power 2 ang3=1,2,3\n", "hw.txt:1: a power module has no starting value \"ang3\""},
        {"combo 3 v1=1,1,1\n", "hw.txt:1: a combo module has no starting value \"v1\""},
        {"cpu 0 dss1=-5\n", "hw.txt:1: bad value for dss1 of the cpu board"},
        {"cpu 0 dss2_later=0@5\n", "hw.txt:1: bad value for dss2_later of the cpu board"},
        {"cpu 0 dss1=10 dss1_later=0\n", "hw.txt:1: bad value for dss1_later of the cpu board"},
        {"cpu 0 dss3=10\n", "hw.txt:1: the cpu board has no starting value \"dss3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(hwsettings::load_text(c.text, "hw.txt", error));
        // A partial match, so the message may carry more detail than the row gives.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The bus shows no module of the refused file.
        EXPECT_EQ(QXIO_vmeRdUint8(0xF30004), 0xFF);
    }
    std::string error;
    // One character over the limit, not counting the line end. The check below compares only the
    // start of the message, so the limit itself is not repeated here.
    EXPECT_FALSE(hwsettings::load_text(std::string(hwsettings::kMaxLine + 1, 'a') + "\n", "hw.txt", error));
    EXPECT_NE(error.find("hw.txt:1: line longer than"), std::string::npos) << error;
    EXPECT_FALSE(hwsettings::load_file("/nonexistent/hw.txt", error));
    EXPECT_NE(error.find("/nonexistent/hw.txt: no such regular file"), std::string::npos) << error;
}

TEST_F(Chassis, ModulesAnswerWhereListedAndAnEmptyPositionReadsAsAnIdleBus) {
    // The trailing comment, the carriage return before a line end and the blank line must all load
    // without an error.
    load("combo 3   # analog\npower 2 status=0x0040\ncan 6 board_id=9\r\n\ncpu 0 power_monitor=0x1234 high_temp=1\n");
    // Ready and identified: combo (3), power-sensing (1), CAN (both sub-modules, as set).
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30004), 0xAA);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30008), 3);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF20008), 1);
    EXPECT_EQ(QXIO_vmeRdUint16(0xF60004), 0xAA);
    // The second CAN sub-module sits 0x2000 above the first and answers with the board_id of the
    // settings line.
    EXPECT_EQ(QXIO_vmeRdUint16(0xF62008), 9);
    // Status words: the power module's lies 0x1000 above.
    EXPECT_EQ(QXIO_vmeRdUint16(0xF21006), 0x0040);
    // No status was given for combo 3, so it reads 0.
    EXPECT_EQ(QXIO_vmeRdUint16(0xF30006), 0);
    // Nothing at address 4.
    EXPECT_EQ(QXIO_vmeRdUint8(0xF40004), 0xFF);
    EXPECT_EQ(QXIO_vmeRdUint16(0xF40006), 0xFFFF);
    // A write to an empty position must leave nothing behind: the 6 is not read back.
    QXIO_vmeWrUint8(0xF40010, 6);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF40010), 0xFF);
    // A configuration register keeps what the start-up code writes, byte by byte.
    QXIO_vmeWrUint8(0xF30041, 1);
    // Both bytes are written before either is read, so a 7 that spilled into 0x41 would show up
    // there.
    QXIO_vmeWrUint8(0xF30042, 7);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30041), 1);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30042), 7);
    // The CPU board's supply monitor and status bits.
    EXPECT_EQ(QXIO_fpgaRdUint16(board::kPowerMonitor), 0x1234);
    // Compared as a whole word, so a status bit that the settings did not ask for fails the test
    // as well.
    EXPECT_EQ(QXIO_fpgaRdUint16(board::kBoardStatus), board::kStatusHighTemp);
}

TEST_F(Chassis, WatchdogAdvancesPerFrameTickOnceStartedAndAPulledModuleGoesSilent) {
    load("combo 3 pull_after_ticks=5\ncombo 4 watchdog=stuck\ncan 6\n");
    // One frame tick for all three modules. The write itself is what counts, as the value is 0;
    // combo modules take it as a byte at offset 0xF000, the CAN module as a word at 0xE002.
    auto tick = [] {
        QXIO_vmeWrUint8(0xF3F000, 0);
        QXIO_vmeWrUint8(0xF4F000, 0);
        QXIO_vmeWrUint16(0xF6E002, 0);
    };
    // Sent before the start write, this tick leaves the watchdog at 0 but still counts toward
    // pull_after_ticks, so combo 3 needs only four more to fall silent.
    tick();
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30002), 0) << "not started: the counter stands";
    QXIO_vmeWrUint8(0xF30000, 1);
    QXIO_vmeWrUint8(0xF40000, 1);
    QXIO_vmeWrUint16(0xF62000, 1);  // CAN sub-module 2 only
    EXPECT_TRUE(chassis::started(3, 0));
    // The second argument counts sub-modules from 0, so 1 is the one at 0xF62000.
    EXPECT_TRUE(chassis::started(6, 1));
    EXPECT_FALSE(chassis::started(6, 0));
    tick();
    tick();
    // Three ticks have been sent, but the watchdog counted only the two after the start.
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30002), 2);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF40002), 0) << "a stuck watchdog";
    EXPECT_EQ(QXIO_vmeRdUint16(0xF62002), 2);
    // The same tick write that moved sub-module 2 leaves the unstarted one at 0.
    EXPECT_EQ(QXIO_vmeRdUint16(0xF60002), 0);
    // A reset stops the module again.
    QXIO_vmeWrUint8(0xF40004, 0xFF);
    EXPECT_FALSE(chassis::started(4, 0));
    // Combo 3 stops answering after its fifth tick.
    tick();
    // Four ticks so far, one short of the limit, so the module must still answer.
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30004), 0xAA);
    tick();
    EXPECT_EQ(chassis::ticks(3), 5);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF30004), 0xFF);
    EXPECT_EQ(QXIO_vmeRdUint16(0xF30006), 0xFFFF);
    EXPECT_EQ(QXIO_vmeRdUint16(0xF60004), 0xAA) << "the others answer on";
}

}  // namespace

namespace {

// Joins two bus words, the high one at the lower address. The cast comes before the shift because
// a 16-bit value would otherwise be shifted as a signed int. C++ does not fix which word is read
// first, so use this on values that hold still between the reads.
uint32_t read32(unsigned address) { return (static_cast<uint32_t>(QXIO_vmeRdUint16(address)) << 16) | QXIO_vmeRdUint16(address + 2); }

}  // namespace

// A speed channel reports how many counts of its clock fit into one signal period, with the
// fraction dropped. The range picks the clock, so it is written before the period is read.
TEST_F(Chassis, ComboSpeedChannelsCountThePeriodOfTheirRangesClock) {
    std::string error;
    // Asserted here instead of through load(), so a refused text ends this test at once.
    ASSERT_TRUE(hwsettings::load_text("combo 3 dss1=2500 dss2=10 dss2_later=0@2\n", "hw.txt", error)) << error;
    QXIO_vmeWrUint16(0xF30082, 3600);  // range of channel 1: a count clock of 754970720 Hz
    // At 10 Hz this clock gives 90596966.4 counts, read as 90596966. Here range / 50 is 20 Hz, so
    // 10 Hz is too slow, while channel 1 has 2500 Hz against a bound of 72.
    QXIO_vmeWrUint16(0xF30088, 1000);  // channel 2: 905969664 Hz
    // 754970720 / 2500 = 301988.288, read as 301988.
    EXPECT_EQ(read32(0xF3125E), 301988u);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF3126E), 0);
    EXPECT_EQ(read32(0xF31266), 301988u);
    EXPECT_EQ(read32(0xF31262), 0u);
    // 10 Hz is below range / 50: minimum speed; then the signal is lost.
    EXPECT_EQ(read32(0xF31272), 90596966u);
    EXPECT_EQ(QXIO_vmeRdUint8(0xF31282), 0x08);
    QXIO_vmeWrUint8(0xF30000, 1);
    // Two ticks reach the @2 of dss2_later, where the signal drops to 0 Hz.
    QXIO_vmeWrUint8(0xF3F000, 0);
    QXIO_vmeWrUint8(0xF3F000, 0);
    EXPECT_EQ(read32(0xF31272), 0x7fffffffu);
    // The earlier 0x08 stays set and 0x10 joins it.
    EXPECT_EQ(QXIO_vmeRdUint8(0xF31282), 0x18);
}
