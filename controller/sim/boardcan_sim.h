// Simulated PC/104 CAN boards: two boards of four channels in the I/O bus
// memory (the second 0x2000 above the first), channel c on the CAN bus
// "BOARDCAN<c>" (see can_bus.h). The board's firmware, as the model plays it:
//   - per channel a command and status block of 16-bit words at 24 + 26 k
//     (k the channel on its board): word 0 the command (1 opens the channel),
//     word 2 the baud rate in kbit/s (the bus's bit rate), then the status
//     words bus-off (4), error count (6), receive and transmit status (8, 10),
//     frames and bytes sent (12, 14),
//     frames received (16), receive and transmit overflows (18, 20), LED words
//     (22, 24);
//   - a transmit queue at 256 + 986 k and a receive queue at 4200 + 986 k, each
//     a ring: word 0 the write index, word 1 the read index, word 2 the ring's
//     size (70), then 70 frames of seven words: the identifier word (high half
//     first; a standard COB-ID in bits 31..21, 0x00080000 an extended frame,
//     0x00100000 a remote request), the 8 data bytes two to a word (the first
//     in the high byte) and the length. The writer moves the write index after
//     the frame, the reader the read index after it has taken the frame; the
//     ring is full when the write index is one behind the read index.
// An open command starts the frame and byte counts (words 12, 14, 16) from 0; the
// overflow counts run on. An open channel sends every frame written into its
// transmit queue at once (when the write index moves) and puts every frame of its
// bus into its receive queue, counting a full queue as a receive overflow. A bus-off
// channel (a test's fault) sets its bus-off word and neither sends nor receives.
#pragma once

#include <cstdint>

namespace boardcan_sim {

constexpr uint32_t kRingFrames = 70;

// Installs the boards' firmware at a bus base address (again after board::reset()).
void install(uint32_t base);
void set_bus_off(int channel, bool bus_off);
// Frames the channel has sent on its bus.
uint32_t frames_sent(int channel);

}  // namespace boardcan_sim
