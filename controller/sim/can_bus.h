// Simulated CAN buses. Every CAN controller of the simulated hardware (the
// CPU's two MSCAN controllers, the channels of the PC/104 CAN boards) sits on a
// bus of its own name; a bus carries frames in the layout of Linux's
// `struct can_frame`, delivers each frame that one member sends to every other
// member at once (at interrupt level: with the interrupt lock held), and can
// record its traffic as a pcap file.
//
// Bus names: "MSCAN0", "MSCAN1" for the CPU's controllers, "BOARDCAN0" to
// "BOARDCAN7" for the board channels.
//
// Peers outside the process join a bus over loopback UDP. The bus listens on
// 127.0.0.1 at the port of the setting QX_CAN_<bus>_PORT (for example
// QX_CAN_MSCAN0_PORT; 0: a free port, which the bus prints on the console as
// "CAN bus <bus> on UDP port <port>") or the port a test gives to listen_udp.
// Datagram form, both ways:
//   - 16 bytes: one frame, `struct can_frame` with the identifier word in
//     network byte order (most significant byte first), as in a pcap file of
//     link type 227: bytes 0..3 can_id (bits 0..10 a standard identifier or
//     bits 0..28 an extended one; 0x80000000 extended frame, 0x40000000 remote
//     request), byte 4 the data length 0..8, bytes 5..7 zero, bytes 8..15 the
//     data (bytes beyond the length zero);
//   - 0 bytes: join (or stay joined) without sending a frame.
// A datagram from a loopback address joins its sender; from then on every frame
// of the bus that the peer did not send itself is sent to it. Datagrams of any
// other size, from other addresses, or with a length above 8 are dropped. At
// most 16 peers; a peer that the host reports unreachable is forgotten, and so is
// one that has sent nothing for the peer time-out (the setting
// QX_CAN_PEER_TIMEOUT_MS, 5000 ms when not set): a peer that only listens sends
// an empty datagram now and then to keep its place.
//
// The bus carries no more than its bit rate allows (1 Mbit/s until a controller
// on it sets its bit timing): every frame holds the bus for its length in bits,
// with the most stuff bits it can need. A member's frame goes out at once and the
// bus is busy for its time; the peers' frames wait in a queue of each peer (64
// frames; more are lost, and counted) until the bus is free, the best in
// arbitration (the lowest identifier) first. Frames whose turn came together
// reach the members together, under one interrupt lock.
//
// The setting QX_CAN_<bus>_PCAP names a file into which the bus records every
// frame it carries from its first use on (or a test calls record): a pcap file,
// link type 227 (SocketCAN), one 16-byte record per frame in the form above.
//
// Faults a test can cause: a bus that drops the next n frames (or every frame),
// a member that stops sending (a node that stops); the controllers' own
// faults (bus-off) are made by their models.
#pragma once

#include <cstdint>
#include <string>

namespace canbus {

constexpr uint32_t kEffFlag = 0x80000000u;
constexpr uint32_t kRtrFlag = 0x40000000u;
constexpr uint32_t kErrFlag = 0x20000000u;

struct Frame {
    uint32_t can_id = 0;   // identifier with the flags above
    uint8_t len = 0;
    uint8_t data[8] = {};
};

// 16 bytes in the datagram and pcap form; false when `bytes` is no valid frame.
void encode(const Frame &frame, uint8_t out[16]);
bool decode(const uint8_t *bytes, int size, Frame &frame);

// A member's receive routine, called with the interrupt lock held.
typedef void (*Receiver)(const Frame &frame, void *context);

// Attaches a member to a bus (made at first use); the member's id.
int attach(const std::string &bus, Receiver receiver, void *context);
void detach(int member);
// Sends a frame from a member: every other member and every peer gets it, and
// the recording. False when the bus dropped it or the member is stopped.
bool send(int member, const Frame &frame);

// Starts the bus's UDP port on 127.0.0.1 (0: a free port); the port, or -1.
int listen_udp(const std::string &bus, int port);
int udp_port(const std::string &bus);
int peer_count(const std::string &bus);
// Starts (or moves) the bus's recording; false when the file cannot be made.
bool record(const std::string &bus, const std::string &path);
void stop_recording(const std::string &bus);

// Faults: the next `count` frames are dropped (-1: every frame until cleared with 0).
void drop_frames(const std::string &bus, int count);
// A stopped member sends nothing (its frames are lost) until it is started again.
void stop_member(int member, bool stopped);

// The bus's bit rate in bits per second (the controllers' models set it from
// their bit timing).
void set_bit_rate(const std::string &bus, uint32_t bits_per_second);
uint32_t bit_rate(const std::string &bus);
// The time after which a silent peer is forgotten, in ms (tests).
void set_peer_timeout(const std::string &bus, int ms);
// Frames of peers lost to a full queue, the peer sending faster than the bus carries.
uint64_t peer_frames_lost(const std::string &bus);

// Frames the bus has carried since it was made.
uint64_t frames_carried(const std::string &bus);
// Removes every bus, member, peer and recording (tests).
void reset();

}  // namespace canbus
