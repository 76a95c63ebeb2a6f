// Board calibration record: pairs, checksum, flash round trip.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "BzCalibration.h"
#include "board_sim.h"
#include "helpers.h"
#include "hw_settings.h"

namespace {

// The 53 words of the record summed as 32-bit integers, worked out from the
// bytes of the record rather than through the module.
uint32_t byte_sum(const BzCalData &record) {
    unsigned char bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    uint32_t sum = 0;
    // The step of 4 relies on the record size being a multiple of 4; any other size would make the
    // last copy read past the buffer. Unsigned addition wraps modulo 2^32, so a balanced record
    // comes to exactly 0.
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        uint32_t w;
        std::memcpy(&w, bytes + i, 4);
        sum += w;
    }
    return sum;
}

class Calibration : public ::testing::Test {
protected:
    // The record and the write request are globals that outlive a test, so both are cleared here.
    // A zeroed record also sums to 0, which is why a passing checksum means little until a test
    // has put something into it.
    void SetUp() override {
        board::reset();
        std::memset(&CalData, 0, sizeof CalData);
        WriteFlash = 0;
    }
    void TearDown() override { board::reset(); }
};

// 212 bytes are one 4-byte checksum word plus 26 pairs of two 4-byte floats: 4 + 26 x 8.
TEST_F(Calibration, RecordIs212Bytes) { EXPECT_EQ(sizeof(BzCalData), 212u); }

TEST_F(Calibration, ChecksumBalancesAfterEveryPut) {
    SetCalDefaults();
    const struct {
        int pair;
        float m;
        float b;
    } puts[] = {{0, 1.25f, -0.5f}, {13, 0.999f, 0.003f}, {14, 2.0f, 1.0f}, {25, -1.0e6f, 3.0e-7f}, {7, 1.0f, 0.0f}};
    for (const auto &p : puts) {
        SCOPED_TRACE(p.pair);
        // Cleared on each pass, so that the 1 expected below comes from this put and not from an
        // earlier one.
        WriteFlash = 0;
        // The first argument plays no part in the storage; put and get both hand it back as their
        // result.
        EXPECT_EQ(put_cal_mb(42, p.pair, p.m, p.b), 42);
        EXPECT_EQ(ValidateCalChecksum(), 0);
        EXPECT_EQ(byte_sum(CalData), 0u);
        EXPECT_EQ(WriteFlash, 1);
        REAL m = 0, b = 0;
        EXPECT_EQ(get_cal_mb(9, p.pair, &m, &b), 9);
        EXPECT_EQ(m, p.m);
        EXPECT_EQ(b, p.b);
    }
}

TEST_F(Calibration, DefaultsLeaveTheChecksumWordAsItWas) {
    put_cal_mb(0, 3, 1.5f, 2.5f);
    ASSERT_EQ(ValidateCalChecksum(), 0);
    const int32 checksum = CalData.Checksum;
    SetCalDefaults();
    EXPECT_EQ(CalData.Checksum, checksum);
    for (const BzCalPair &p : CalData.CalMb) {
        EXPECT_EQ(p.M, 1.0f);
        EXPECT_EQ(p.B, 0.0f);
    }
    // With the put above made on a zeroed record, the checksum is 0x80200000, the negative of
    // 0x3FC00000 + 0x40200000. The 26 unity gains add up to 0x73000000 modulo 2^32, so the total
    // is now 0xF3200000 until the next put balances it.
    EXPECT_NE(ValidateCalChecksum(), 0);
    EXPECT_EQ(static_cast<uint32_t>(ValidateCalChecksum()), byte_sum(CalData));
    put_cal_mb(0, 0, 1.0f, 0.0f);
    EXPECT_EQ(ValidateCalChecksum(), 0);
}

TEST_F(Calibration, PairIndicesOutsideTheTableAreRefused) {
    SetCalDefaults();
    put_cal_mb(0, 0, 1.0f, 0.0f);
    const BzCalData before = CalData;
    // 26 is the first index past the table, and the extremes would expose a range check that
    // overflows.
    for (int pair : {-1, 26, 27, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(pair);
        WriteFlash = 0;
        EXPECT_EQ(put_cal_mb(5, pair, 9.0f, 9.0f), 5);
        EXPECT_EQ(std::memcmp(&before, &CalData, sizeof CalData), 0);
        EXPECT_EQ(WriteFlash, 0);
        // Marker values show that a refused get leaves the caller's variables alone.
        REAL m = -7.0f, b = -8.0f;
        EXPECT_EQ(get_cal_mb(5, pair, &m, &b), 5);
        EXPECT_EQ(m, -7.0f);
        EXPECT_EQ(b, -8.0f);
    }
}

TEST_F(Calibration, FlashRoundTripAndFailures) {
    SetCalDefaults();
    put_cal_mb(0, 20, 1.1f, -0.2f);
    const BzCalData written = CalData;
    EXPECT_EQ(WriteCalValues(), 0);
    EXPECT_EQ(board::cal_flash_writes(), 1);

    // Wiping the RAM copy proves that the matching bytes come back from flash.
    std::memset(&CalData, 0, sizeof CalData);
    EXPECT_EQ(ReadCalValues(), 0);
    EXPECT_EQ(std::memcmp(&written, &CalData, sizeof CalData), 0);
    EXPECT_EQ(ValidateCalChecksum(), 0);

    testing_support::ConsoleCapture console;
    // The forced result applies to reads and writes alike, and each routine returns it unchanged
    // besides printing its message. The failed write is not counted.
    board::set_cal_flash_result(3);
    EXPECT_EQ(ReadCalValues(), 3);
    EXPECT_EQ(WriteCalValues(), 3);
    EXPECT_EQ(console.text(),
              "Reading calibration values from Flash to RAM has failed!\n"
              "Writing calibration values from RAM to Flash has failed!\n");
    EXPECT_EQ(board::cal_flash_writes(), 1);
}

// The hardware settings give the board a calibrated flash (a record of unity gains
// and zero offsets whose checksum holds) or an erased one, whose checksum does not:
// the start-up takes the record, or its defaults with a calibration fault.
TEST_F(Calibration, TheHardwareSettingsCalibrateTheBoardOrLeaveItsFlashErased) {
    const struct {
        const char *text;
        bool valid;
    } rows[] = {{"cpu 0 calibrated=1\n", true}, {"cpu 0 calibrated=0\n", false}, {"cpu 0\n", false}, {"", false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        // A file loaded before leaves nothing behind.
        std::string error;
        ASSERT_TRUE(hwsettings::load_text("cpu 0 calibrated=1\n", "before.txt", error)) << error;
        ASSERT_TRUE(hwsettings::load_text(r.text, "hw.txt", error)) << error;
        std::memset(&CalData, 0, sizeof CalData);
        // Reading an erased flash still succeeds; only the checksum tells the two cases apart.
        ASSERT_EQ(ReadCalValues(), 0);
        EXPECT_EQ(ValidateCalChecksum() == 0, r.valid);
        EXPECT_EQ(byte_sum(CalData) == 0, r.valid);
        if (r.valid) {
            for (const BzCalPair &p : CalData.CalMb) {
                EXPECT_EQ(p.M, 1.0f);
                EXPECT_EQ(p.B, 0.0f);
            }
        } else {
            // Erased flash reads as all ones: 53 words of -1 sum to -53, which is not 0, so the
            // checksum fails.
            unsigned char erased[sizeof CalData];
            std::memset(erased, 0xFF, sizeof erased);
            EXPECT_EQ(std::memcmp(&CalData, erased, sizeof erased), 0);
        }
    }
}

}  // namespace
