// The simulated digital driver module of the Orvant II chassis: one serial driver
// board of up to 15 valve and actuator drivers behind a mailbox of 16-bit words, in
// the register window 0xFF0000..0xFFFFFF (module address 15).
//
// Registers: 0x04 reads 0xAA once the module is ready, 0x08 its board identifier (7);
// a write to the page register 0x4A starts a frame. The mailbox lies at 0x80 in two
// pages 0x7c0 apart; with N drivers (the board's `drivers=` value, default 15),
// driver d (1..N) has
//   command  0x80 + 4d            (high byte d, bit 0 shut down, bit 3 shutdown relay)
//   demand   0x80 + 4d + 2        (0x28FC .. 0xCCCD for 0 .. 100 %)
//   header   0x80 + 4N + 10d      (the driver number when the slots hold messages for d)
//   slots    header + 2 .. + 8    (message number in the high byte, data in the low)
//   status   0x80 + 14N + 12d     (bit 7 driver fault, bit 6 driver alarm)
//   readback status + 2
//   messages status + 4 .. + 10   (the driver's own messages, four a frame)
// The page register's value v says which page the controller uses in the frame that
// starts: the board takes what the controller wrote into the other page in the frame
// before, and answers into page v. The driver's position follows its demand at once;
// its read-back is the resolver count ((p + 25.0184801) x gain x 419.37 + offset) /
// 6283.1853 of position p %, with the offset and gain that it reports in its
// messages 13 to 18. Its messages, in turn: 13-16 offset, 17-18 gain, 19-23 fault
// and alarm bytes, 24-27 resolver read-backs, 30-31 motor current (0.001525925 A a
// count), 37-38 the demand it received, 41 calibration state (0x04: calibrated), 42
// calibration status, 78-79 calibrated span (0.01 degree a count), 200 (bit 0: link
// fault).
//
// Settings of the line `driver 15 ...`: ready=0|1, board_id=<n>, drivers=<N>,
// pull_after_frames=<n> (stops answering after n frames, as if pulled: the window then
// reads as an idle bus), freeze_after_frames=<n> (runs no frame after the n-th: the
// window stays readable and keeps what the board last answered), trace=1 (prints every change of what a driver received:
// "driver 1: command 0x0100", "driver 1: demand 0x6DA8", "driver 1: message 29 = 0x01";
// trace=2 prints every message a driver takes, changed or not),
// and per driver d: d<d>_status=<word>, d<d>_offset=<n>, d<d>_gain=<n>,
// d<d>_span=<degrees>, d<d>_current=<A>, d<d>_m<k>=<byte> for k 19..23, 41, 42, 200,
// d<d>_offset_lowest_first=1 (the offset's four messages go out in the order 16, 15,
// 14, 13).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hw_settings.h"

namespace driver_board {

constexpr uint32_t kBase = 0xFF0000u;
constexpr uint32_t kEnd = 0x1000000u;
constexpr int kModuleAddress = 15;
constexpr int kMaxDrivers = 15;

struct DriverSetup {
    uint16_t status = 0;
    int32_t offset = -51534481;
    int16_t gain = 8182;
    double span_deg = 90.0;
    double current_a = 0.0;
    std::array<int, 256> message_byte{};  // -1: the model's own value
    bool offset_lowest_first = false;
    DriverSetup() { message_byte.fill(-1); }
};

struct Setup {
    bool listed = false;
    bool ready = true;
    int board_id = 7;
    int drivers = kMaxDrivers;
    long pull_after_frames = -1;
    long freeze_after_frames = -1;
    int trace = 0;  // 1: changes of what a driver took; 2: every message as well
    std::array<DriverSetup, kMaxDrivers + 1> driver{};  // by driver number
};

inline bool is_kind(const std::string &kind) { return kind == "driver"; }
// Checks one line of the settings file; false with the reason otherwise.
bool from_entry(const hwsettings::Entry &e, Setup &setup, std::string &why);
void install(const Setup &setup);
void reset();

inline bool claims(uint32_t address) { return address >= kBase && address < kEnd; }
uint16_t read16(uint32_t address);
void write16(uint32_t address, uint16_t value);

// For tests: the last command and demand word driver d took, the last data byte of
// message k it took (-1 none) and the frames the board has seen.
uint16_t command(int d);
uint16_t demand(int d);
int message(int d, int k);
long frames();

}  // namespace driver_board
