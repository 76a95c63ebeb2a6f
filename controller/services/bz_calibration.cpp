// Board calibration values: 26 gain/offset pairs and a checksum, kept in
// flash by the controller image and read into CalData at start-up.

#include <cstdint>
#include <cstring>

#include "BzCalibration.h"
#include "vxhost.h"

static_assert(sizeof(BzCalData) == 212, "the flash record is 212 bytes");

extern "C" {

BzCalData CalData;
int32 WriteFlash = 0;

}

namespace {

constexpr int kWords = 53;
constexpr int kPairWords = 52;

// Word n of the record as a 32-bit integer.
uint32_t word(int n) {
    uint32_t w;
    std::memcpy(&w, reinterpret_cast<const unsigned char *>(&CalData) + 4 * n, sizeof w);
    return w;
}

bool pair_ok(int pair) { return pair >= 0 && pair < BZ_CAL_PAIRS; }

}  // namespace

extern "C" {

int ReadCalValues(void) {
    const int result = QXReadCalibrationData(&CalData, static_cast<int>(sizeof CalData));
    if (result != 0) qxhost::console_printf("Reading calibration values from Flash to RAM has failed!\n");
    return result;
}

int WriteCalValues(void) {
    const int result = QXWriteCalibrationData(&CalData, static_cast<int>(sizeof CalData));
    if (result != 0) qxhost::console_printf("Writing calibration values from RAM to Flash has failed!\n");
    return result;
}

int32 ValidateCalChecksum(void) {
    uint32_t sum = 0;
    for (int n = 0; n < kWords; ++n) sum += word(n);
    return static_cast<int32>(sum);
}

void SetCalDefaults(void) {
    for (BzCalPair &p : CalData.CalMb) {
        p.M = 1.0f;
        p.B = 0.0f;
    }
}

// A pair index outside the table is refused: nothing is stored, the checksum
// and WriteFlash stay as they are.
int put_cal_mb(int kind, int pair, REAL m, REAL b) {
    if (!pair_ok(pair)) return kind;
    CalData.CalMb[pair].M = m;
    CalData.CalMb[pair].B = b;
    uint32_t sum = 0;
    for (int n = 0; n < kPairWords; ++n) sum += word(n);
    CalData.Checksum = static_cast<int32>(0u - sum);
    WriteFlash = 1;
    return kind;
}

// A pair index outside the table leaves *m and *b as they are.
int get_cal_mb(int kind, int pair, REAL *m, REAL *b) {
    if (!pair_ok(pair)) return kind;
    if (m) *m = CalData.CalMb[pair].M;
    if (b) *b = CalData.CalMb[pair].B;
    return kind;
}

}  // extern "C"
