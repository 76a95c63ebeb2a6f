// The tooth timers of the CPU board's two on-board speed inputs (DSS_1, DSS_2), as
// the engine speed routines read them. Each channel counts the teeth of its pulse
// train and closes a capture every `teeth per capture` teeth, timing it with a
// 1 MHz counter. Registers of channel c at kBase + 0x20 x c (FPGA window):
//   +0x00 teeth per capture (written by the routines; 0 is taken as 1)
//   +0x02 capture count, 16 bits, wraps
//   +0x04 duration of the last capture in 1 MHz counts, 32 bits (high half first;
//         reading the high half latches the low one)
//   +0x08 tooth count, 16 bits, wraps
//   +0x0A time since the last tooth, or since the last write of +0x00 when that
//         came later, in 1 MHz counts, 32 bits, saturating; 0xFFFFFFFF before
//         either; latched like the duration
// The time is the controller's base tick (5 ms per tick). The pulse train comes from
// the hardware file: `cpu 0 dss<n>=<Hz>` teeth per second from the start,
// `dss<n>_later=<Hz>@<ticks>` from that base tick on (0: no signal).
#pragma once

#include <array>
#include <cstdint>

namespace engspeed {

constexpr uint32_t kBase = 0x8080F300u;
constexpr uint32_t kChannelStride = 0x20u;
constexpr double kCountsPerSecond = 1000000.0;

struct Train {
    double now_hz = 0.0;
    double later_hz = 0.0;
    long later_at = -1;  // base ticks; -1: no change
};

// Puts the pulse trains on the two channels from base tick `start_tick` on and
// connects the registers (again after a board reset).
void install(const std::array<Train, 2> &trains, long start_tick);

}  // namespace engspeed
