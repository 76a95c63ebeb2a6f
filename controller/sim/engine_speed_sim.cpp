// The tooth timers of the on-board speed inputs (see engine_speed_sim.h).
#include "engine_speed_sim.h"

#include <cmath>
#include <mutex>

#include "board_sim.h"
#include "qxos.h"
#include "vxhost.h"

namespace engspeed {
namespace {

// Works out each register at the moment it is read, from the elapsed base ticks and the channel's
// pulse train, so nothing has to be stepped in between. install stores the trains and connects the
// hooks. A write of teeth per capture moves the base from which captures are counted, and the read
// hook derives count, duration and idle time from that base. The high half of a 32-bit value has
// to be read first, since that read computes both halves.
enum : uint32_t { kTeeth = 0x0, kCaptures = 0x2, kDuration = 0x4, kToothCount = 0x8, kIdle = 0xA };

struct Channel {
    Train train;
    // Teeth per capture, and where the present setting began: the tooth count then
    // and the captures closed before it.
    long per_capture = 1;
    long base_teeth = 0;
    long base_captures = 0;
    double configured_at = -1.0;  // time of the last setting; -1: never set
    uint16_t latched_duration_low = 0;
    uint16_t latched_idle_low = 0;
};

struct State {
    qxhost::HostMutex mu;
    std::array<Channel, 2> ch;
    long start_tick = 0;
};

// Allocated once and not deleted, so a hook that runs while the program exits still finds it.
State &st() {
    static State *s = new State;
    return *s;
}

double now_s(const State &s) { return static_cast<double>(sysclock_ticks - s.start_tick) * 0.005; }

// Infinity stands for no change, so the comparisons with it need no special case.
double change_s(const Train &t) { return t.later_at >= 0 ? static_cast<double>(t.later_at) * 0.005 : INFINITY; }

// Teeth passed by time t (a whole count).
long teeth_at(const Train &t, double time) {
    // With 1000 Hz, then 2000 Hz from tick 200 (1 s), time 1.5 s gives 1000 + 1000 = 2000 teeth.
    if (time <= 0.0) return 0;
    const double change = change_s(t);
    double teeth = t.now_hz * std::fmin(time, change);
    if (time > change) teeth += t.later_hz * (time - change);
    // The small addition keeps a product that falls just short of a whole number from losing a
    // tooth.
    return static_cast<long>(std::floor(teeth + 1e-9));
}

// The time of tooth n (n >= 1), or a negative value for n = 0.
double tooth_time(const Train &t, long n) {
    if (n <= 0) return -1.0;
    const double change = change_s(t);
    // Infinity is set directly because 0 Hz times infinity would be NaN.
    const double before = std::isinf(change) ? INFINITY : t.now_hz * change;
    if (static_cast<double>(n) <= before + 1e-9) return static_cast<double>(n) / t.now_hz;
    return change + (static_cast<double>(n) - before) / t.later_hz;
}

// Rounds to whole counts and holds the result within 32 bits; 0.25 s is 250000.
uint32_t counts(double seconds) {
    const double c = std::round(seconds * kCountsPerSecond);
    return c >= 4294967295.0 ? 0xFFFFFFFFu : c <= 0.0 ? 0u : static_cast<uint32_t>(c);
}

uint32_t duration(const Channel &c, double time) {
    const long teeth = teeth_at(c.train, time);
    // With base 100, 60 teeth per capture and 250 teeth passed, 2 captures are closed and the last
    // runs from tooth 160 to 220.
    const long closed = (teeth - c.base_teeth) / c.per_capture;
    if (closed < 1) return 0;
    const long end = c.base_teeth + closed * c.per_capture;
    const long start = end - c.per_capture;
    // Tooth 0 has no time of its own; a capture that starts there starts with the signal.
    const double begin = start == 0 ? 0.0 : tooth_time(c.train, start);
    return counts(tooth_time(c.train, end) - begin);
}

// Counted from the last tooth, or from the last setting when that came later.
uint32_t idle(const Channel &c, double time) {
    const long teeth = teeth_at(c.train, time);
    // Both values are -1 when there was no tooth and no setting, which leads to the saturated
    // result.
    const double since = std::fmax(teeth == 0 ? -1.0 : tooth_time(c.train, teeth), c.configured_at);
    return since < 0.0 ? 0xFFFFFFFFu : counts(time - since);
}

int channel_of(uint32_t address, uint32_t &offset) {
    // Offset 0x26 from kBase is channel 1, register 0x06.
    const uint32_t rel = address - kBase;
    offset = rel % kChannelStride;
    return static_cast<int>(rel / kChannelStride);
}

uint16_t on_read(uint32_t address, uint16_t stored, void *) {
    State &s = st();
    std::lock_guard<qxhost::HostMutex> lk(s.mu);
    uint32_t offset = 0;
    Channel &c = s.ch[static_cast<size_t>(channel_of(address, offset))];
    const double time = now_s(s);
    const long teeth = teeth_at(c.train, time);
    switch (offset) {
    case kCaptures: return static_cast<uint16_t>(c.base_captures + (teeth - c.base_teeth) / c.per_capture);
    case kToothCount: return static_cast<uint16_t>(teeth);
    case kDuration: {
        const uint32_t v = duration(c, time);
        c.latched_duration_low = static_cast<uint16_t>(v & 0xFFFFu);
        return static_cast<uint16_t>(v >> 16);
    }
    // Returns the half kept by the last high read, so a capture closing between the two reads
    // cannot mix old and new halves.
    case kDuration + 2: return c.latched_duration_low;
    case kIdle: {
        const uint32_t v = idle(c, time);
        c.latched_idle_low = static_cast<uint16_t>(v & 0xFFFFu);
        return static_cast<uint16_t>(v >> 16);
    }
    case kIdle + 2: return c.latched_idle_low;
    default: return stored;
    }
}

// A new setting of teeth per capture starts counting captures from the present tooth.
void on_teeth_write(uint32_t address, uint16_t value, void *) {
    State &s = st();
    std::lock_guard<qxhost::HostMutex> lk(s.mu);
    uint32_t offset = 0;
    Channel &c = s.ch[static_cast<size_t>(channel_of(address, offset))];
    const double time = now_s(s);
    const long teeth = teeth_at(c.train, time);
    // Must come before the base and the divisor change: 150 teeth at 60 per capture add 2, and the
    // 30 left over are dropped.
    c.base_captures += (teeth - c.base_teeth) / c.per_capture;
    c.base_teeth = teeth;
    c.configured_at = time;
    // A zero would divide by zero in each later read.
    c.per_capture = value == 0 ? 1 : value;
}

}  // namespace

void install(const std::array<Train, 2> &trains, long start_tick) {
    {
        State &s = st();
        std::lock_guard<qxhost::HostMutex> lk(s.mu);
        s.start_tick = start_tick;
        for (size_t i = 0; i < 2; ++i) {
            // A fresh Channel clears counts, setting and latches, so a second install starts from
            // nothing.
            s.ch[i] = Channel{};
            s.ch[i].train = trains[i];
        }
    }
    // The hooks are connected after s.mu is released; they take it themselves.
    for (uint32_t c = 0; c < 2; ++c) {
        const uint32_t base = kBase + kChannelStride * c;
        board::set_hooks(board::Space::Fpga, base + kTeeth, nullptr, on_teeth_write, nullptr);
        for (const uint32_t off : std::array<uint32_t, 6>{kCaptures, kDuration, kDuration + 2, kToothCount, kIdle, kIdle + 2})
            board::set_hooks(board::Space::Fpga, base + off, on_read, nullptr, nullptr);
    }
}

}  // namespace engspeed
