// Simulated LON network-interface board: the bus window of its dual-ported
// RAM (4 KB at base + 0x2000), its reset register (base + 0x3000), reset
// status (base + 0x4000) and four hardware semaphores (base + 0x7000 + k),
// and a model of its LON processor. The processor answers the host's
// network-interface buffers (network-management requests to the local node,
// local commands, network-variable updates) and carries updates to the boards
// of other controllers on a simulated LON channel.
//
// The processor acts whenever the host touches the board (no thread of its
// own): it takes the descriptors it owns, answers requests, fills free input
// buffers from what the channel brought, always behind the semaphores the host
// does not hold.
//
// Settings (environment):
//   QX_LON_BOARD  bus base address of the board (decimal or 0x hexadecimal);
//                 without it no board sits on the bus.
//   QX_LON_BIND   address:port of this board's end of the channel (UDP);
//                 without it the board reaches no other board.
//   QX_LON_PEERS  comma-separated address:port list of the other boards'
//                 ends; frames from any other sender are dropped.
//
// Channel frame (one UDP datagram per network-variable update, big-endian):
//   0..3   "LONF"
//   4..7   sender board identifier (random per board)
//   8      domain identifier length (0 to 6)
//   9..14  domain identifier
//   15     source subnet      16  source node (7 bits, 1 to 127; a frame
//          from node 0 is refused and counted)
//   17     destination group
//   18..19 network-variable selector (14 bits)
//   20     value length n (at most 31)
//   21..   value
// A board takes a frame when one of its domains has the same identifier, its
// address table holds the group in that domain, and an input network variable
// has the selector.
#pragma once

#include <cstdint>
#include <string>

#include "board_sim.h"

namespace lonsim {

constexpr uint32_t kDpRamOffset = 0x2000u;
constexpr uint32_t kResetWrOffset = 0x3000u;
constexpr uint32_t kResetRdOffset = 0x4000u;
constexpr uint32_t kSemaOffset = 0x7000u;
constexpr uint32_t kWindowSize = 0x6000u;   // base + 0x2000 .. base + 0x8000
constexpr int kDpRamBytes = 4096;
constexpr int kControlArea = 0xFE0;

// The settings' board for the bus (board_sim installs it at start and reset).
bool settings_device(board::ByteDevice *device);

// Places a fresh board (processor held in reset, empty tables) at a bus base
// address, with the channel ends given ("" for none; peers comma-separated).
// Replaces any board placed before.
bool attach(uint32_t base, const std::string &bind = "", const std::string &peers = "");
void detach();
// The local UDP port of the channel end (0: none).
int channel_port();

// ---- Faults ------------------------------------------------------------------
void set_semaphore_held(int k, bool held);   // the processor holds semaphore k
void set_reset_stuck(bool stuck);            // reset status never clears
void set_mute(bool mute);                    // no reset notification after reset
void set_downlink_busy(bool busy);          // local commands are left in the downlink byte
// Reply to a network-management request with this code refused (the
// failure code), -1 for none; `index` the table index refused (-1: any).
void set_refused_request(int code, int index);
// Capacity byte that free output buffers announce (default 66).
void set_output_capacity(int bytes);

// ---- Inspection and injection for tests -----------------------------------------
uint8_t dpram(int offset);
// Queues a host-form buffer (bytes 0 and 1 and what follows) as the next
// incoming message; the processor hands it to the host as it is, its length
// byte included (one past the host-form length), so a test can announce any
// length.
void inject_input(const uint8_t *buffer, int bytes);
// Hands the raw contents of an input buffer to the host: `bytes` go to the
// buffer as they are (length byte first).
void inject_raw_input(const uint8_t *raw, int bytes);
// Hands a datagram to the board as if a listed peer had sent it on the channel.
void take_channel_frame(const uint8_t *frame, int bytes);
int local_commands();          // local commands taken from the downlink byte
uint8_t last_local_command();
int frames_sent();
int frames_received();        // frames taken from the channel for this board
int frames_refused();         // channel frames refused for their source node 0
bool in_reset();
// The domain entry (15 bytes) and network-variable entry (3 bytes) stored.
void domain_entry(int index, uint8_t out[15]);
void nv_entry(int index, uint8_t out[3]);
void address_entry(int index, uint8_t out[5]);
// Stores a domain entry as a configured board already holds it.
void set_domain_entry(int index, const uint8_t entry[15]);

}  // namespace lonsim
