// Engine speed inputs over the tooth timers of the on-board speed channels: each
// closed capture (a group of teeth timed by the board's 1 MHz counter) is one
// sample; the speed is the tooth frequency of the average of the last samples,
// each sample optionally corrected by a bias of its own for an uneven wheel.
#include <cmath>

#include "BzEngineSpeed.h"
#include "hardware.h"

namespace {

constexpr unsigned int kTimerBase = 0x8080F300u;
constexpr unsigned int kTimerStride = 0x20u;
enum : unsigned int { kTeeth = 0x0, kCaptures = 0x2, kDuration = 0x4, kToothCount = 0x8, kIdle = 0xA };
constexpr unsigned int kControl = 0x8080F150u;
constexpr uint16 kProbeBit[2] = {0x0040u, 0x0080u};
constexpr double kCountsPerSecond = 1000000.0;
// No tooth for this long: the signal is lost.
constexpr uint32 kTimeoutCounts = 250000u;

struct Channel {
    bool configured = false;
    bool adaptive = false;
    int samples = 1;          // samples per engine cycle
    int depth = 1;            // samples averaged
    int teeth_per_sample = 1;
    uint16 captures = 0;      // capture count at the last sample taken
    uint16 teeth = 0;         // tooth count at the last call
    bool lost = false;
    double window[NUM_SMPL_MAX] = {};  // corrected durations, seconds
    double raw[NUM_SMPL_MAX] = {};     // the same without the bias
    int filled = 0, next = 0;
    int index = 0;            // position of the last sample in the cycle
    double bias[NUM_SMPL_MAX] = {};
    double speed = 0.0, deriv = 0.0;
    bool have_speed = false;
};
Channel channels[2];

bool channel_ok(int ch) { return ch == 0 || ch == 1; }
unsigned int reg(int ch, unsigned int offset) { return kTimerBase + kTimerStride * static_cast<unsigned int>(ch) + offset; }

uint32 read32(int ch, unsigned int offset) {
    const uint32 high = QXIO_fpgaRdUint16(reg(ch, offset));
    return (high << 16) | QXIO_fpgaRdUint16(reg(ch, offset + 2));
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// A fresh average: the next samples fill the window again.
void restart(Channel &c) {
    c.filled = 0;
    c.next = 0;
    c.have_speed = false;
    c.speed = 0.0;
    c.deriv = 0.0;
}

}  // namespace

extern "C" {

// The sample and its readings are weak: the simulation library answers them from
// the engine speed input's model registers.
void InitSpeedInput(short channel, int teeth, int revs, int probe, int samples, int depth, int /*period_ms*/,
                    int adaptive) {
    if (!channel_ok(channel)) return;
    Channel &c = channels[channel];
    c = Channel{};
    const int per_cycle = teeth > 0 && revs > 0 ? teeth * revs : 1;
    c.samples = clamp(samples, 1, NUM_SMPL_MAX);
    c.depth = clamp(depth, 1, NUM_SMPL_MAX);
    c.teeth_per_sample = per_cycle / c.samples > 0 ? per_cycle / c.samples : 1;
    c.adaptive = adaptive != 0;
    for (double &b : c.bias) b = 1.0;
    if (probe == 1 || probe == 2) {
        const int key = intLock();
        const uint16 v = QXIO_fpgaRdUint16(kControl);
        QXIO_fpgaWrUint16(kControl, probe == 2 ? static_cast<uint16>(v | kProbeBit[channel])
                                               : static_cast<uint16>(v & ~kProbeBit[channel]));
        intUnlock(key);
    }
    QXIO_fpgaWrUint16(reg(channel, kTeeth), static_cast<uint16>(c.teeth_per_sample));
    c.captures = QXIO_fpgaRdUint16(reg(channel, kCaptures));
    c.teeth = QXIO_fpgaRdUint16(reg(channel, kToothCount));
    c.configured = true;
}

__attribute__((weak)) int IsSpeedNew(int channel) {
    if (!channel_ok(channel) || !channels[channel].configured) return SS_SPEED_ERROR;
    Channel &c = channels[channel];
    const uint16 captures = QXIO_fpgaRdUint16(reg(channel, kCaptures));
    const uint16 teeth = QXIO_fpgaRdUint16(reg(channel, kToothCount));
    const bool moved = teeth != c.teeth;
    c.teeth = teeth;
    if (c.lost) {
        if (!moved) return SS_SPEED_ERROR;
        // A tooth after the time-out: the wheel turns, too slowly to be timed.
        c.lost = false;
        c.captures = captures;
        return SS_SPEED_NEW_ERROR;
    }
    if (read32(channel, kIdle) > kTimeoutCounts) {
        c.lost = true;
        c.captures = captures;
        restart(c);
        return SS_SPEED_ERROR;
    }
    const int closed = static_cast<uint16>(captures - c.captures);
    if (closed == 0) return SS_SPEED_OLD;
    c.captures = captures;
    // A sample longer than the time-out spans a stop of the wheel: no speed of it.
    const uint32 counts = read32(channel, kDuration);
    if (counts == 0 || counts > kTimeoutCounts) return SS_SPEED_OLD;
    c.index = (c.index + closed) % c.samples;
    const double raw = static_cast<double>(counts) / kCountsPerSecond;
    c.raw[c.next] = raw;
    c.window[c.next] = raw * (c.adaptive ? c.bias[c.index] : 1.0);
    c.next = (c.next + 1) % c.depth;
    if (c.filled < c.depth) ++c.filled;
    double sum = 0.0;
    for (int i = 0; i < c.filled; ++i) sum += c.window[i];
    const double speed = static_cast<double>(c.teeth_per_sample) * c.filled / sum;
    // The time between this sample and the one before it: the captures it closed.
    c.deriv = c.have_speed ? (speed - c.speed) / (raw * closed) : 0.0;
    c.speed = speed;
    c.have_speed = true;
    return SS_SPEED_NEW;
}

__attribute__((weak)) REAL ReadSpeedInput(int channel) {
    if (!channel_ok(channel)) return 0.0f;
    const Channel &c = channels[channel];
    return c.have_speed && !c.lost ? static_cast<REAL>(c.speed) : 0.0f;
}

__attribute__((weak)) REAL ReadDerivativeInput(int channel) {
    if (!channel_ok(channel)) return 0.0f;
    const Channel &c = channels[channel];
    return c.have_speed && !c.lost && std::isfinite(c.deriv) ? static_cast<REAL>(c.deriv) : 0.0f;
}

void UpdateTPUCount(int teeth, int channel) {
    if (!channel_ok(channel) || !channels[channel].configured) return;
    Channel &c = channels[channel];
    c.teeth_per_sample = clamp(teeth, 1, 0xFFFF);
    QXIO_fpgaWrUint16(reg(channel, kTeeth), static_cast<uint16>(c.teeth_per_sample));
    c.captures = QXIO_fpgaRdUint16(reg(channel, kCaptures));
    restart(c);
}

void AdaptiveAlgorythmUpdate(int channel, REAL gain) {
    if (!channel_ok(channel)) return;
    Channel &c = channels[channel];
    if (!c.configured || !c.adaptive || c.filled == 0) return;
    const double g = !(gain > 0.0f) ? 0.0 : gain > 1.0f ? 1.0 : static_cast<double>(gain);
    double sum = 0.0;
    for (int i = 0; i < c.filled; ++i) sum += c.raw[i];
    const double last = c.raw[(c.next + c.depth - 1) % c.depth];
    if (!(last > 0.0)) return;
    // The bias that would make the last sample's duration the average one.
    const double target = sum / c.filled / last;
    double &b = c.bias[c.index];
    b += g * (target - b);
}

}  // extern "C"
