// The measurements of the simulated power-sensing module: two three-phase PT/CT
// channels (1 and 2), each measuring the voltages and currents at its terminals.
//
// Hardware-file values of a power module line, per channel c:
//   v<c>=<Va>,<Vb>,<Vc>     terminal voltages, volts RMS (phases at 0, -120, +120 degrees)
//   i<c>=<Ia>,<Ib>,<Ic>     terminal currents, amperes RMS
//   ang<c>=<a>,<b>,<c>      degrees by which each phase's current lags its voltage
//   hz<c>=<f>               frequency
//   vharm<c>=<p>, iharm<c>=<p>  harmonic content: harmonic h (2 to 7, 9, 11, 13) is
//                           p / h percent of the fundamental (0: a pure sine)
//
// The channel's registers lie 0x180 x (c - 1) above the module's. The module applies
// what the configuration writers put there (16.16 words): the PT ratio (0x50) and the
// gains of phases A, B, C (0x44, 0x48, 0x4C) to the voltages, the CT ratio (0x70) and
// gains (0x58, 0x60, 0x68) to the currents; a value never written is 0. Its
// measurement bank, 0x1000 above, holds 16.16 words:
//   0x10A4 frequency; 0x10A8..0x10B0 phase voltages, 0x10B4 their average; 0x10C4..
//   0x10CC phase currents, 0x10D0 their average; 0x10DC.. watts, 0x10E8.. volt-amperes,
//   0x10F4.. vars, 0x1100.. power factors of phases A, B, C; 0x110C, 0x1114, 0x111C,
//   0x1124 the three-phase watts, volt-amperes (sqrt(W^2 + VAR^2)), vars and power
//   factor (W / VA); 0x1128..0x1130 the phase angles (the current's lag, radians
//   0 to 2 pi); 0x1134, 0x1138 the negative-sequence voltage and current magnitudes;
//   0x113C, 0x1140 the current's and voltage's total harmonic distortion (percent);
//   0x1144 + 4 (h - 2) the current's and 0x1174 + 4 (h - 2) the voltage's harmonic h
//   (percent);
// and bytes: 0x11BA, 0x11BB, 0x11BC the units of the voltages, currents and powers
// (1 V, A, W; 2 kilo; 3 mega; 4 giga: the smallest in which every value of its kind
// stays below 32767), 0x11BD dead bus (1 while every terminal voltage is below 10 V),
// 0x11BE the data counter, which advances every 8 frame ticks (40 ms) and wraps.
// Phase powers are V I cos(angle), V I, V I sin(angle) of the primary values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace powermod {

struct Channel {
    std::array<double, 3> volts{}, amps{}, lag_deg{};
    double hz = 0.0;
    double vharm = 0.0, iharm = 0.0;
};

struct Setup {
    std::array<Channel, 2> ch{};
};

// Whether `name` is one of the starting values above; one of them into `out`, false
// when its value is bad.
bool is_setup_name(const std::string &name);
bool setup_value(const std::string &name, const std::string &value, Setup &out);

// The cell at `offset` of the module's window when it is a measurement register:
// true with its value (from the configuration cells and the frame ticks seen).
bool read(const Setup &setup, const std::vector<uint16_t> &cells, long ticks, uint32_t offset, uint16_t &out);

}  // namespace powermod
