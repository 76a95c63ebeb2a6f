// The simulated power-sensing module's measurements (see power_module_sim.h).
#include "power_module_sim.h"

#include <cmath>
#include <complex>
#include <cstdlib>

namespace powermod {
namespace {

// Computes what a two-channel power meter would show from configured terminal voltages and
// currents. setup_value parses the starting values into a Setup; read later finds the channel a
// register offset belongs to, has measure work out that channel's whole bank from the Setup and
// the ratio and gain cells, and returns one 16-bit cell of it. Nothing is kept between calls, so a
// changed ratio or gain cell shows at the next read.
constexpr uint32_t kChannelStride = 0x180;
constexpr uint32_t kBank = 0x1000;
constexpr int kHarmonics[9] = {2, 3, 4, 5, 6, 7, 9, 11, 13};
constexpr double kPi = 3.14159265358979323846;

// Three numbers separated by commas.
bool triple(const std::string &text, std::array<double, 3> &out, double lo, double hi) {
    const char *p = text.c_str();
    for (size_t k = 0; k < 3; ++k) {
        char *end = nullptr;
        const double v = std::strtod(p, &end);
        // strtod leaves end at p when it finds no number. The negated range test also turns away
        // NaN, which fails both comparisons.
        if (end == p || !(v >= lo && v <= hi)) return false;
        out[k] = v;
        if (k < 2 && *end != ',') return false;
        // Steps over the comma after the first two numbers only, so text after the third makes the
        // final test false.
        p = end + (k < 2 ? 1 : 0);
    }
    return *p == '\0';
}

bool number(const std::string &text, double &out, double lo, double hi) {
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

// Joins two cells, high half first, into a signed 16.16 number: 0x0001, 0x8000 gives 98304 / 65536
// = 1.5. The offset is in bytes, and both cells must exist.
double word1616(const std::vector<uint16_t> &cells, uint32_t offset) {
    const uint32_t bits = (static_cast<uint32_t>(cells[offset / 2]) << 16) | cells[offset / 2 + 1];
    return static_cast<double>(static_cast<int32_t>(bits)) / 65536.0;
}

// Divides by 1000 until the value fits the signed 16-bit whole part of a word: 40000 gives code 2,
// since 40 fits. Code 4 is the ceiling, and fixed clamps what is still too large.
uint8_t unit_code(double largest) {
    uint8_t code = 1;
    for (double scale = 1.0; code < 4 && largest / scale >= 32767.0; scale *= 1000.0) ++code;
    return code;
}

double unit_scale(uint8_t code) { return std::pow(1000.0, code - 1); }

struct Measured {
    double values[0x180 / 4] = {};  // 16.16 words by (offset - 0x40) / 4 of the bank
    uint8_t pt_units = 1, ct_units = 1, pwr_units = 1, dead = 0;
};

// Takes channel 1's register numbers for either channel: 0x10A4 lands in slot 0x64 / 4 = 25.
// Offsets below 0x1040 would wrap around.
void put(Measured &m, uint32_t offset, double v) { m.values[(offset - kBank - 0x40) / 4] = v; }

Measured measure(const Channel &c, const std::vector<uint16_t> &cells, uint32_t w) {
    Measured m;
    const double pt_ratio = word1616(cells, w + 0x50), ct_ratio = word1616(cells, w + 0x70);
    const uint32_t pt_gain[3] = {0x44, 0x48, 0x4C}, ct_gain[3] = {0x58, 0x60, 0x68};
    const std::complex<double> a = std::polar(1.0, 2.0 * kPi / 3.0);
    std::complex<double> v2, i2;
    double v[3], i[3], watts[3], vars[3], largest_v = 0.0, largest_i = 0.0, largest_p = 0.0;
    bool dead = true;
    for (int k = 0; k < 3; ++k) {
        // A ratio or gain still at 0 makes the primary value 0, and the powers with it.
        v[k] = c.volts[k] * pt_ratio * word1616(cells, w + pt_gain[k]);
        i[k] = c.amps[k] * ct_ratio * word1616(cells, w + ct_gain[k]);
        const double lag = c.lag_deg[k] * kPi / 180.0;
        watts[k] = v[k] * i[k] * std::cos(lag);
        vars[k] = v[k] * i[k] * std::sin(lag);
        // Tests the terminal voltage before ratio and gain, so the flag does not depend on the
        // configuration cells.
        if (c.volts[k] >= 10.0) dead = false;
        // Phase voltage angles 0, -120, +120 degrees; each current lags its voltage.
        const double angle = -2.0 * kPi / 3.0 * (k == 2 ? -1 : k);
        // Negative-sequence rotation: B turns by 240 degrees and C by 120, so balanced phases end
        // up 120 degrees apart and cancel. The division by 3 follows when the magnitude is stored.
        const std::complex<double> rot = k == 0 ? 1.0 : k == 1 ? a * a : a;
        v2 += rot * std::polar(v[k], angle);
        i2 += rot * std::polar(i[k], angle - lag);
        largest_v = std::fmax(largest_v, v[k]);
        largest_i = std::fmax(largest_i, i[k]);
        largest_p = std::fmax(largest_p, std::fmax(v[k] * i[k], std::fabs(watts[k])));
    }
    const double w_total = watts[0] + watts[1] + watts[2], var_total = vars[0] + vars[1] + vars[2];
    // Not the sum of the phase volt-amperes: 100 W in one phase and 100 var in another give 141.4
    // VA, not 200.
    const double va_total = std::hypot(w_total, var_total);
    // The totals share the phases' unit, so they must take part in choosing it: three phases of
    // 20000 W fit alone, but their 60000 W total moves every power to kilo.
    largest_p = std::fmax(largest_p, std::fmax(std::fabs(w_total), std::fmax(std::fabs(var_total), va_total)));
    m.pt_units = unit_code(largest_v);
    m.ct_units = unit_code(largest_i);
    m.pwr_units = unit_code(largest_p);
    m.dead = dead ? 1 : 0;
    const double vs = unit_scale(m.pt_units), is = unit_scale(m.ct_units), ps = unit_scale(m.pwr_units);
    put(m, 0x10A4, c.hz);
    for (uint32_t k = 0; k < 3; ++k) {
        const double lag = c.lag_deg[k] * kPi / 180.0;
        put(m, 0x10A8 + 4 * k, v[k] / vs);
        put(m, 0x10C4 + 4 * k, i[k] / is);
        put(m, 0x10DC + 4 * k, watts[k] / ps);
        put(m, 0x10E8 + 4 * k, v[k] * i[k] / ps);
        put(m, 0x10F4 + 4 * k, vars[k] / ps);
        put(m, 0x1100 + 4 * k, std::cos(lag));
        // fmod keeps the sign, so a lead needs one turn added: -30 degrees becomes 5.76 rad.
        double phase = std::fmod(lag, 2.0 * kPi);
        if (phase < 0.0) phase += 2.0 * kPi;
        put(m, 0x1128 + 4 * k, phase);
    }
    put(m, 0x10B4, (v[0] + v[1] + v[2]) / 3.0 / vs);
    put(m, 0x10D0, (i[0] + i[1] + i[2]) / 3.0 / is);
    put(m, 0x110C, w_total / ps);
    put(m, 0x1114, va_total / ps);
    put(m, 0x111C, var_total / ps);
    put(m, 0x1124, va_total > 0.0 ? w_total / va_total : 0.0);
    put(m, 0x1134, std::abs(v2) / 3.0 / vs);
    put(m, 0x1138, std::abs(i2) / 3.0 / is);
    double thd_v = 0.0, thd_i = 0.0;
    for (uint32_t k = 0; k < 9; ++k) {
        const double h = kHarmonics[k];
        // Slots are spaced by harmonic number, so those of 8, 10 and 12 stay 0. Harmonic 13 of the
        // current ends at 0x1170, just below the voltage's bank.
        put(m, 0x1144 + 4 * (kHarmonics[k] - 2), c.iharm / h);
        put(m, 0x1174 + 4 * (kHarmonics[k] - 2), c.vharm / h);
        thd_i += (c.iharm / h) * (c.iharm / h);
        thd_v += (c.vharm / h) * (c.vharm / h);
    }
    put(m, 0x113C, std::sqrt(thd_i));
    put(m, 0x1140, std::sqrt(thd_v));
    return m;
}

uint32_t fixed(double v) {
    double scaled = std::round(v * 65536.0);
    if (scaled > 2147483647.0) scaled = 2147483647.0;
    if (scaled < -2147483648.0) scaled = -2147483648.0;
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

}  // namespace

bool is_setup_name(const std::string &name) {
    if (name.size() < 2 || (name.back() != '1' && name.back() != '2')) return false;
    const std::string base = name.substr(0, name.size() - 1);
    return base == "v" || base == "i" || base == "ang" || base == "hz" || base == "vharm" || base == "iharm";
}

bool setup_value(const std::string &name, const std::string &value, Setup &out) {
    if (!is_setup_name(name)) return false;
    // is_setup_name has already proved that the last character is 1 or 2, so the index is 0 or 1.
    Channel &c = out.ch[static_cast<size_t>(name.back() - '1')];
    const std::string base = name.substr(0, name.size() - 1);
    if (base == "v") return triple(value, c.volts, 0.0, 1000.0);
    if (base == "i") return triple(value, c.amps, 0.0, 100.0);
    if (base == "ang") return triple(value, c.lag_deg, -360.0, 360.0);
    if (base == "hz") return number(value, c.hz, 0.0, 1000.0);
    if (base == "vharm") return number(value, c.vharm, 0.0, 100.0);
    return number(value, c.iharm, 0.0, 100.0);
}

bool read(const Setup &setup, const std::vector<uint16_t> &cells, long ticks, uint32_t offset, uint16_t &out) {
    for (uint32_t c = 0; c < 2; ++c) {
        const uint32_t w = kChannelStride * c;
        // The ranges do not overlap: channel 1 answers 0x1040 to 0x11BE, channel 2 0x11C0 to
        // 0x133E.
        if (offset < w + kBank + 0x40 || offset > w + kBank + 0x1BE) continue;
        const uint32_t rel = offset - w - kBank;
        const Measured m = measure(setup.ch[c], cells, w);
        if (rel >= 0x1BA) {
            // Bytes, the even one in the cell's high half.
            const uint8_t counter = static_cast<uint8_t>((ticks / 8) & 0xFF);
            switch (rel) {
            case 0x1BA: out = static_cast<uint16_t>((m.pt_units << 8) | m.ct_units); return true;
            case 0x1BC: out = static_cast<uint16_t>((m.pwr_units << 8) | m.dead); return true;
            case 0x1BE: out = static_cast<uint16_t>(counter << 8); return true;
            default: return false;
            }
        }
        // Offsets outside the word area are no measurement and return false; a word inside it that
        // measure does not fill reads as 0.
        if (rel < 0xA4 || rel >= 0x1B4) return false;
        const uint32_t word = fixed(m.values[((rel & ~3u) - 0x40) / 4]);
        // Bit 1 of the offset picks the half: 60.5 Hz is 0x003C8000, so 0x10A4 gives 0x003C and
        // 0x10A6 gives 0x8000.
        out = (rel & 2u) ? static_cast<uint16_t>(word & 0xFFFFu) : static_cast<uint16_t>(word >> 16);
        return true;
    }
    return false;
}

}  // namespace powermod
