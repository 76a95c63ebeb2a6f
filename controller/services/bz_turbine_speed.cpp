// Speed sensor inputs: the FPGA times the pulses of each sensor with a
// 64 MHz counter; the sample words become a filtered pulse period, a
// frequency in Hz, its rate of change, and the minimum-speed status bits.

#include <cmath>

#include "BzTurbineSpeed.h"
#include "hardware.h"

extern "C" {
BzTssData stBzTssData[2];
QXBOOLEAN TssUsed[2];
uint32 FpgaSample[2][10];
}

namespace {

constexpr unsigned int kStartFirst[2] = {0x8080F182u, 0x8080F1C2u};
constexpr unsigned int kStartSecond[2] = {0x8080F180u, 0x8080F1C0u};
constexpr unsigned int kPeriodHigh[2] = {0x8080F184u, 0x8080F1C4u};
constexpr unsigned int kPeriodLow[2] = {0x8080F186u, 0x8080F1C6u};
constexpr unsigned int kSamples[2] = {0x8080F188u, 0x8080F1C8u};
constexpr unsigned int kControl = 0x8080F150u;
constexpr uint16 kProbeBit[2] = {0x0040u, 0x0080u};

constexpr float kCountsPerSecond = 64000000.0f;
constexpr float kStartPeriod = 268435456.0f;      // 2^28 counts
constexpr float kShortestPeriod = 2560.0f;        // 25 kHz
constexpr float kAbsMinPeriod = 128000000.0f;     // two seconds

struct Channel {
    float saved_ppwa = 0.0f;
    float filtered_period = 0.0f;
    float ts_tau = 0.0f;
    float raw_min_speed = 0.0f;
    float last_x1 = 0.0f;
    float y1 = 0.0f, y2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;
};
Channel channels[2];

bool channel_ok(int ch) { return ch == 0 || ch == 1; }

}  // namespace

extern "C" {

// Both filter stages start settled on the start period, so the first
// readings show a slow shaft (no division by a zero period, no spurious
// derivative) until pulses pull the period down. A filter setting of 0 is
// taken as 1, the lightest filter.
void InitTss(int channel) {
    if (!channel_ok(channel)) return;
    Channel &c = channels[channel];
    BzTssData &d = stBzTssData[channel];
    TssUsed[channel] = 1;
    QXIO_fpgaWrUint16(kStartFirst[channel], 1);
    QXIO_fpgaWrUint16(kStartSecond[channel], 1);
    d.Events |= TSS_BELOW_MIN | TSS_BELOW_ABS_MIN;
    c.saved_ppwa = kStartPeriod;
    c.filtered_period = kStartPeriod;
    d.Deriv = 0.0f;
    c.ts_tau = 0.5f / static_cast<float>(d.Filter == 0 ? 1u : d.Filter);
    c.last_x1 = kStartPeriod;
    c.y1 = 0.0f;
    c.y2 = kStartPeriod;
    c.z1 = 0.0f;
    c.z2 = kStartPeriod;
}

// A frequency range that is not a positive number leaves no minimum-speed
// period: every period then reads as below the minimum speed.
void ConfigTss(int channel) {
    if (!channel_ok(channel)) return;
    Channel &c = channels[channel];
    const BzTssData &d = stBzTssData[channel];
    c.raw_min_speed = (d.FreqRange > 0.0f && std::isfinite(d.FreqRange)) ? kCountsPerSecond / d.FreqRange * 50.0f : 0.0f;
    if (d.ProbeType == 1 || d.ProbeType == 2) {
        const int key = intLock();
        const uint16 v = QXIO_fpgaRdUint16(kControl);
        QXIO_fpgaWrUint16(kControl, d.ProbeType == 2 ? static_cast<uint16>(v | kProbeBit[channel])
                                                     : static_cast<uint16>(v & ~kProbeBit[channel]));
        intUnlock(key);
    }
}

void GatherTssSamples(int channel) {
    if (!channel_ok(channel)) return;
    QXIO_fpgaRead(kSamples[channel], FpgaSample[channel], 10);
}

void FilterTss(int channel) {
    if (!channel_ok(channel)) return;
    Channel &c = channels[channel];
    const float a = c.ts_tau;
    for (const uint32 w : FpgaSample[channel]) {
        float x = c.last_x1;
        if (w != 0) {
            const uint32 pulses = w >> 28;
            const uint32 counts = w & 0x0FFFFFFFu;
            x = pulses != 0 ? static_cast<float>(counts / pulses) : c.last_x1;
            if (x < kShortestPeriod) x = kShortestPeriod;
            c.saved_ppwa = x;
        }
        float y1 = c.y1 + a * (x - c.y2 - 2.0f * c.y1);
        if (!std::isfinite(y1)) y1 = 0.0f;
        const float y2 = c.y2 + a * c.y1;
        c.y1 = y1;
        c.y2 = y2;
        c.filtered_period = y2;
        const float z1 = c.z1 + (c.filtered_period - c.z2 - 2.0f * c.z1) / 16.0f;
        const float z2 = c.z2 + c.z1 / 16.0f;
        c.z1 = z1;
        c.z2 = z2;
        c.last_x1 = x;
    }
}

// Weak: in the simulation library the speed models fill the record themselves.
__attribute__((weak)) void RunTss(int channel) {
    if (!channel_ok(channel)) return;
    Channel &c = channels[channel];
    BzTssData &d = stBzTssData[channel];
    const float raw = static_cast<float>(static_cast<uint32>(QXIO_fpgaRdUint16(kPeriodHigh[channel])) * 65536u +
                                         QXIO_fpgaRdUint16(kPeriodLow[channel]));
    const float m = c.raw_min_speed;
    const float fp = c.filtered_period;
    if (raw > m || c.saved_ppwa > m || fp > m) {
        d.Events |= TSS_BELOW_MIN;
        if (raw > kAbsMinPeriod || c.saved_ppwa > kAbsMinPeriod || fp > kAbsMinPeriod) {
            d.Events |= TSS_BELOW_ABS_MIN;
        } else if (fp < kAbsMinPeriod) {
            d.Events &= ~static_cast<uint32>(TSS_BELOW_ABS_MIN);
        }
    } else if (fp < kAbsMinPeriod) {
        d.Events &= ~static_cast<uint32>(TSS_BELOW_ABS_MIN);
        if (fp < m) d.Events &= ~static_cast<uint32>(TSS_BELOW_MIN);
    }
    // A period that is not positive (a channel never initialised) reads as no speed.
    d.SpeedHz = fp > 0.0f ? kCountsPerSecond / fp : 0.0f;
    const float deriv = c.z2 > 0.0f ? -125.0f * kCountsPerSecond * c.z1 / (c.z2 * c.z2) : 0.0f;
    d.Deriv = std::isfinite(deriv) ? deriv : 0.0f;
}

}  // extern "C"
