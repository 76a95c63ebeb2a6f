// The simulated pressure module of the Orvant II chassis: up to 15 pressure channels
// in a 1 KB window of 16-bit words at 0xE00000 (module address 16).
//
// Registers: 0x02 the module's update counter, 0x04 reads 0xAA once the module is
// ready, 0x08 its board identifier (8). Channel j (1..15) lies at A = 0xE00000 + 0x40 j:
//   A         raw value (0..65535 counts for 0..1024); an output channel writes it
//   A + 2     status (0x8000 healthy; bits 0-2 communication error, bit 3 sensor
//             over-temperature; bit 15 clear: channel fault)
//   A + 0x20  output status that an output channel writes (0x8000, 0x0001, 0x0008)
// The update counter counts the module's conversions: each read of it gives the count
// and then advances it by `step` (it wraps at 16 bits), so a controller that reads it
// once a pass sees it move by `step` a pass.
//
// Settings of the line `pressure 16 ...`: ready=0|1, board_id=<n>, counter=<start>,
// step=<n> (0: the counter stands still), stall_after=<reads> (the counter stands
// still once it was read that often), pull_after=<reads> (after that many reads of the
// counter the window reads as an idle bus, as if the module were pulled), trace=1
// (prints what an output channel writes, first and on each change: "pressure 2: value 0x3E80",
// "pressure 2: output status 0x8000"), and per channel j: c<j>_value=<counts>,
// c<j>_status=<word>.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hw_settings.h"

namespace pressure_module {

constexpr uint32_t kBase = 0xE00000u;
constexpr uint32_t kWindow = 0x400u;
constexpr int kModuleAddress = 16;
constexpr int kChannels = 15;

struct ChannelSetup {
    uint16_t value = 0;
    uint16_t status = 0x8000;
};

struct Setup {
    bool listed = false;
    bool ready = true;
    int board_id = 8;
    uint16_t counter = 0;
    uint16_t step = 1;
    long stall_after = -1;
    long pull_after = -1;
    bool trace = false;
    std::array<ChannelSetup, kChannels + 1> channel{};  // by channel number
};

inline bool is_kind(const std::string &kind) { return kind == "pressure"; }
// Checks one line of the settings file; false with the reason otherwise.
bool from_entry(const hwsettings::Entry &e, Setup &setup, std::string &why);
void install(const Setup &setup);
void reset();

inline bool claims(uint32_t address) { return address >= kBase && address < kBase + kWindow; }
uint16_t read16(uint32_t address);
void write16(uint32_t address, uint16_t value);

// For tests: the value and output status channel j last took (0 before any).
uint16_t value(int j);
uint16_t output_status(int j);

}  // namespace pressure_module
