// Actuator current outputs: the demand in mA becomes the FPGA output count
// (calibration, dither, limits), and the raw source and return read-backs
// become calibrated, median-filtered currents.

#include <utility>

#include "BzActuator.h"
#include "BzCalibration.h"
#include "bz_act_thresholds.h"
#include "hardware.h"

extern "C" {
// One record per channel, index 0 for channel 1, carrying the values between the steps below.
// GatherActReadback fills the raw counts, CalcActReadback turns them into currents, and
// CalcActOutput turns MaDemand into S_actout and MaRef. CalcActOutput writes only the control
// register; a count reaches the output register through WriteActOut.
BzActData stBzActData[2];
}

namespace bzact {
Thresholds thresholds[2] = {k20maThresholds, k20maThresholds};
}

namespace {

// These tables take the 0-based index, while InitActOut and WriteActOut take channel 1 or 2 and
// subtract one.
constexpr unsigned int kOutCount[2] = {0x8080F100u, 0x8080F110u};
constexpr unsigned int kFullScale[2] = {0x8080F102u, 0x8080F112u};
constexpr unsigned int kRawSource[2] = {0x8080F130u, 0x8080F132u};
constexpr unsigned int kRawReturn[2] = {0x8080F138u, 0x8080F13Au};
constexpr unsigned int kControl = 0x8080F150u;
constexpr uint16 kFullScaleCount = 42667;
constexpr uint16 kRawLimit = 4095;

struct Channel {
    // Sum of the Rategroup values since the last dither reset, not a count of passes.
    uint16 time_count = 0;
    float src_prev[2] = {0.0f, 0.0f};   // newer, older
    float rtn_prev[2] = {0.0f, 0.0f};
};
Channel channels[2];

bool index_ok(int index) { return index == 0 || index == 1; }
bool range_200(const BzActData &a) { return a.Command == 1; }

// Calibration pairs: output, source read-back, return read-back, per channel
// and range.
int pair_base(int index, const BzActData &a) { return 14 + 6 * index + (range_200(a) ? 3 : 0); }

// Starts as gain 1, offset 0, which get_cal_mb leaves in place if it refuses the index. The
// highest index asked for is 14 + 6 + 3 + 2 = 25, the last of the table.
BzCalPair pair(int n) {
    BzCalPair p{1.0f, 0.0f};
    get_cal_mb(0, n, &p.M, &p.B);
    return p;
}

// Read-modify-write of the control register shared by both channels and the
// speed inputs, with interrupts masked so no other user's update is lost.
void update_control(uint16 set, uint16 clear) {
    const int key = intLock();
    const uint16 v = QXIO_fpgaRdUint16(kControl);
    // A bit in both masks ends up cleared, since clear is applied last.
    QXIO_fpgaWrUint16(kControl, static_cast<uint16>((v | set) & ~clear));
    intUnlock(key);
}

// The history keeps unfiltered samples, so a single spike is dropped. After InitActOut it holds
// zeros: readings 12.0 then 12.1 give 0, then 12.0.
float filtered(float now, float prev[2]) {
    const float median = GetMedianValue(0, now, prev[0], prev[1]);
    prev[1] = prev[0];
    prev[0] = now;
    return median;
}

}  // namespace

extern "C" {

// The channel starts afresh: its dither clock and read-back filter history too.
void InitActOut(int channel) {
    if (channel != 1 && channel != 2) return;
    channels[channel - 1] = Channel{};
    QXIO_fpgaWrUint16(kOutCount[channel - 1], 0);
    QXIO_fpgaWrUint16(kFullScale[channel - 1], kFullScaleCount);
}

// The count is truncated to an integer; counts outside 0 to 65535 (and NaN)
// are brought into the register's range instead of wrapping.
void WriteActOut(int channel, REAL count) {
    if (channel != 1 && channel != 2) return;
    uint16 bits = 0;
    if (count >= 65535.0f) {
        bits = 65535;
    } else if (count > 0.0f) {
        bits = static_cast<uint16>(count);
    }
    QXIO_fpgaWrUint16(kOutCount[channel - 1], bits);
}

void GatherActReadback(int index) {
    if (!index_ok(index)) return;
    stBzActData[index].RawSrcRb = QXIO_fpgaRdUint16(kRawSource[index]);
    stBzActData[index].RawRtnRb = QXIO_fpgaRdUint16(kRawReturn[index]);
}

REAL GetMedianValue(int /*index*/, REAL a, REAL b, REAL c) {
    REAL v[3] = {a, b, c};
    // The first pass moves the largest value to the end, the second orders the other two: 3, 2, 1
    // becomes 2, 1, 3, then 1, 2, 3.
    for (int pass = 0; pass < 2; ++pass) {
        if (v[0] > v[1]) std::swap(v[0], v[1]);
        if (v[1] > v[2]) std::swap(v[1], v[2]);
    }
    return v[1];
}

// Call once per gathered sample, because each call shifts the filter history.
void CalcActReadback(int index) {
    if (!index_ok(index)) return;
    BzActData &a = stBzActData[index];
    const int base = pair_base(index, a);
    const float raw_src = static_cast<float>(a.RawSrcRb > kRawLimit ? kRawLimit : a.RawSrcRb);
    const float raw_rtn = static_cast<float>(a.RawRtnRb > kRawLimit ? kRawLimit : a.RawRtnRb);

    const BzCalPair src = pair(base + 1);
    // Only the source scale depends on the range: 4095 counts are about 493.6 mA or 65.2 mA before
    // calibration. The return scale gives about 250 mA in both.
    const float scale = range_200(a) ? 0.120528f : 0.015926f;
    a.SrcRbMa = raw_src * scale * src.M + src.B;
    if (a.SrcRbMa < 0.0f) a.SrcRbMa = 0.0f;

    const BzCalPair rtn = pair(base + 2);
    a.RtnRbMa = raw_rtn * 0.06105f * rtn.M + rtn.B;
    if (a.RtnRbMa < 0.0f) a.RtnRbMa = 0.0f;

    a.FiltSrcRbMa = filtered(a.SrcRbMa, channels[index].src_prev);
    a.FiltRtnRbMa = filtered(a.RtnRbMa, channels[index].rtn_prev);
}

void CalcActOutput(int index) {
    if (!index_ok(index)) return;
    BzActData &a = stBzActData[index];
    Channel &ch = channels[index];
    const bool high = range_200(a);
    float d = a.MaDemand;

    if (a.Rategroup <= 20) {
        const float limit = high ? 11.65f : 1.525f;
        // Keeps demand minus dither at or above the limit: at 12 mA in the high range dither is
        // cut to 0.35. The cut value stays in the record until dither is set again.
        if (a.Dither > d - limit) a.Dither = d > limit ? d - limit : 0.0f;
        if (a.Dither > 0.0f) {
            // With Rategroup 10, dither is added on the pass at 20 and subtracted on the pass at
            // 40, which restarts the clock; the passes between use the plain demand.
            if (ch.time_count == 20) {
                d += a.Dither;
            } else if (ch.time_count == 40) {
                d -= a.Dither;
                ch.time_count = 0;
            }
            ch.time_count = static_cast<uint16>(ch.time_count + a.Rategroup);
            if (d < 0.0f) d = 0.0f;
        }
    }

    bzact::thresholds[index] = high ? bzact::k200maThresholds : bzact::k20maThresholds;

    // Two bits per channel: enable 1 and range 2 for index 0, enable 4 and range 8 for index 1.
    const uint16 enable_bit = static_cast<uint16>(1u << (2 * index));
    const uint16 range_bit = static_cast<uint16>(2u << (2 * index));
    update_control(high ? range_bit : 0, high ? 0 : range_bit);
    if (a.Shutdown == 1) {
        update_control(0, enable_bit);
        d = 0.0f;
    } else {
        update_control(enable_bit, 0);
    }

    const BzCalPair out = pair(pair_base(index, a));
    const float c = d * out.M + out.B;
    // IoLock zeroes the count and the reference but leaves the enable bit set; Shutdown clears
    // that too. Range bit and thresholds are already updated by then.
    if (c < 0.0f || IoLock == 1 || a.Shutdown == 1) {
        a.S_actout = 0.0f;
        a.MaRef = 0.0f;
        return;
    }
    a.S_actout = c * a.SlopeMaBits;
    if (a.S_actout > static_cast<float>(kFullScaleCount)) a.S_actout = kFullScaleCount;
    const float ref_limit = high ? 233.0f : 30.5f;
    // The reference includes this pass's dither but not the output calibration.
    a.MaRef = d > ref_limit ? ref_limit : d;
}

}  // extern "C"
