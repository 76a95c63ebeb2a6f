// The simulated Orvant II chassis behind the I/O bus: 15 module positions, one per
// module address n, each a 64 KB register window at 0xF00000 + (n << 16). A module
// that the hardware settings file lists answers there; an empty position reads as
// an idle bus (all ones) and ignores writes, as does a module once it is pulled.
//
// Module models (what the generated start-up and supervision code expects):
// - every kind: status register reads 0xAA once the module is ready, the board
//   identifier register its kind's identifier, a start register that starts the
//   module, a software watchdog counter that advances by one on each frame tick of
//   the master clock once the module is started, and a status word (0: no fault);
// - combo (analog combo module, identifier 3) and power (power-sensing module,
//   identifier 1): 8-bit registers, the frame tick is the write to 0xF000, the
//   status word of a power module lies 0x1000 above the others';
// - can (CAN module, identifier 4): two sub-modules with 16-bit registers 0x2000
//   apart, the frame tick is the write to 0xE002.
//
// Starting values of a module line: status=<word>, board_id=<n>, ready=0|1,
// watchdog=run|stuck, pull_after_ticks=<n> (the module stops answering after
// n frame ticks, as if pulled from the running chassis).
//
// The combo module's analog inputs: ai<n>=<value> for AI_1..AI_15 puts a signal on
// the channel, a loop current ("12mA"), a thermocouple EMF at the module's
// terminals ("16.397mV") or an RTD's resistance ("138.51ohm"); "open" is an open
// input. ai16=<t>C is the temperature of the module's cold-junction sensor.
// ai<n>_later=<value>@<ticks> changes the signal once the module has seen that many
// frame ticks. The channel's data word is what the module's converter makes of it:
// - current: 2621.4 counts per mA (4 mA 10485.6, 20 mA 52428 counts);
// - EMF: 8192 + 500 counts per mV; an open input reads 0;
// - resistance: the bridge reading whose linearised value is 32767 + 40 x (R - 200)
//   for a 100 ohm sensor (type byte 10 or 11) and 32767 + 40 x (R - 400) otherwise;
// - cold junction: (t + 300.010377) / 0.00763 counts.
// The two analog outputs keep the counts that the channel code writes.
// dss<n>=<Hz> (n 1, 2) puts a pulse train on speed channel n; 0 is no signal.
// dss<n>_later=<Hz>@<ticks> changes it. The channel's period count is the count
// clock of its frequency range (the word the channel code writes at 0x82, 0x88)
// over the frequency; below range / 50 Hz its status shows minimum speed (0x08),
// without a signal also absolute minimum speed (0x10) with a period of 0x7fffffff.
// The power module's PT/CT channels measure what its line gives them (see
// power_module_sim.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hw_settings.h"
#include "power_module_sim.h"

namespace chassis {

constexpr uint32_t kBase = 0xF00000u;
constexpr uint32_t kEnd = 0x1000000u;
constexpr int kPositions = 15;

enum class Kind { Combo, Power, Can };

struct ModuleSetup {
    Kind kind = Kind::Combo;
    int address = 0;
    uint16_t status_word = 0;
    int board_id = -1;             // -1: the kind's identifier
    bool ready = true;
    bool watchdog_runs = true;
    long pull_after_ticks = -1;    // -1: never pulled
    struct Signal {
        enum Unit { None, MilliAmp, MilliVolt, Ohm, Celsius, Open } unit = None;
        double value = 0.0;
    };
    struct Input {
        Signal now, later;
        long later_at = -1;        // frame ticks; -1: no change
    };
    std::array<Input, 16> inputs{};
    struct Speed {
        double now_hz = -1.0, later_hz = -1.0;  // -1: not given
        long later_at = -1;
    };
    std::array<Speed, 2> speeds{};
    powermod::Setup power;
};

bool is_module_kind(const std::string &kind);
// Checks one line of the settings file against the module models and against the
// modules already taken (`taken`); false with the reason otherwise.
bool module_from_entry(const hwsettings::Entry &e, const std::vector<ModuleSetup> &taken, ModuleSetup &out,
                       std::string &why);
// Replaces the chassis with these modules, each in its start state.
void install(const std::vector<ModuleSetup> &modules);
// Empties the chassis.
void reset();

// A CAN module's sub-module s (0, 1) is a PC/104 CAN board of four channels (see
// boardcan_sim.h) in the 8 KB at 0x2000 x s of the module's window: its channel
// command blocks and frame rings, from kCanBoardFirst of the board up, are the board
// model's memory, which lies on the bus below the chassis range, at the module's
// window offset (the module at address n: 0x10000 x n).
constexpr uint32_t kCanBoardSize = 0x2000u;
constexpr uint32_t kCanBoardFirst = 0x18u;
inline uint32_t board_memory(uint32_t address) { return address - kBase; }

// The bus side: true when the address lies in the chassis's address range.
inline bool claims(uint32_t address) { return address >= kBase && address < kEnd; }
// 16-bit cell accesses at even addresses (odd ones are refused).
uint16_t read16(uint32_t address);
void write16(uint32_t address, uint16_t value);

// For tests: whether sub-module `sub` (0 for modules without) of the module at
// `address` was started, and the number of frame ticks it has seen.
bool started(int address, int sub);
long ticks(int address);

}  // namespace chassis
