// The simulated chassis modules (see chassis_sim.h).
#include "chassis_sim.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "board_sim.h"
#include "boardcan_sim.h"
#include "vxhost.h"

namespace chassis {
namespace {

// Each module's window is 64 KB, and its cells are 16 bits wide, so byte offsets are halved to
// index the 0x8000 entries of `cells`.
constexpr uint32_t kWindow = 0x10000u;
constexpr uint16_t kReady = 0xAA;

// `cells` keeps the last word written to each offset. module_read puts the modelled registers over
// it, so a cell's content and what a read of it gives can differ. `ticks` counts from
// installation, `counter` only while the sub-module is started.
struct Module {
    ModuleSetup setup;
    std::vector<uint16_t> cells = std::vector<uint16_t>(kWindow / 2, 0);
    std::array<bool, 2> started{};
    std::array<uint16_t, 2> counter{};
    long ticks = 0;
    bool pulled = false;
};

// `mu` guards the whole table and the modules in it. A pointer taken from `modules` is good only
// while the lock is held, because install destroys the old modules.
struct Chassis {
    qxhost::HostMutex mu;
    std::array<std::unique_ptr<Module>, kPositions> modules;
};

// The object is made at first use and never deleted, so a late access during process exit still
// finds it alive.
Chassis &state() {
    static Chassis *c = new Chassis;
    return *c;
}

int default_id(Kind k) { return k == Kind::Combo ? 3 : k == Kind::Power ? 1 : 4; }
int sub_modules(Kind k) { return k == Kind::Can ? 2 : 1; }
bool wide(Kind k) { return k == Kind::Can; }
uint32_t sub_offset(int s) { return 0x2000u * static_cast<uint32_t>(s); }
uint32_t status_word_offset(Kind k) { return k == Kind::Power ? 0x1006u : 0x0006u; }
uint32_t tick_offset(Kind k) { return k == Kind::Can ? 0xE002u : 0xF000u; }

// A register value in the cell of an 8-bit module's even address: the byte at the
// even address is the cell's high byte.
uint16_t byte_reg(uint16_t cell, uint16_t value) { return static_cast<uint16_t>((cell & 0x00FFu) | (value << 8)); }

// Rounds to the nearest count and saturates at both ends. The negated test also sends NaN to 0,
// and the upper test comes before the rounding so that the cast stays in range.
uint16_t counts(double v) {
    if (!(v > 0.0)) return 0;
    return v >= 65535.0 ? 0xFFFFu : static_cast<uint16_t>(std::lround(v));
}

// The data word of combo input `n` with the signal on it.
uint16_t input_word(const Module &m, int n) {
    const ModuleSetup::Input &in = m.setup.inputs[static_cast<size_t>(n)];
    // The later signal takes over on the tick numbered `later_at` itself; with -1 the first signal
    // stays for good.
    const ModuleSetup::Signal &s = in.later_at >= 0 && m.ticks >= in.later_at ? in.later : in.now;
    using S = ModuleSetup::Signal;
    switch (s.unit) {
    case S::MilliAmp: return counts(s.value * 2621.4);
    // Zero EMF sits at 8192, so small negative voltages can be shown: -10 mV gives 3192 counts,
    // while -20 mV would be below zero and is held at 0.
    case S::MilliVolt: return counts(8192.0 + 500.0 * s.value);
    case S::Celsius: return counts((s.value + 300.010377) / 0.00763);
    case S::Ohm: {
        // Type byte of the channel: the low byte of its cell (odd address).
        const unsigned type = m.cells[(0x40u + 4u * static_cast<unsigned>(n)) / 2] & 0xFFu;
        // `lin` is the value that must come out after linearisation. With type 10 and 138.51 ohm
        // it is 32767 + 40 x (138.51 - 200) = 30307.4; the return line then works back to the raw
        // reading.
        const double mid = type == 10 || type == 11 ? 200.0 : 400.0;
        const double lin = 32767.0 + 40.0 * (s.value - mid);
        // The inverse of the channel code's bridge linearisation.
        return counts((122814.469 * lin - 81977629.0) / (117814.508 + 0.0762951095 * lin));
    }
    case S::Open:
    case S::None: break;
    }
    return 0;
}

// The count clock of a speed channel's frequency range.
double count_clock(double range) {
    static const double rows[][2] = {{23218, 1056964608}, {21432, 981467136}, {19646, 1056964608}, {17860, 830472192},
                                     {16074, 754974720},  {14288, 905969664}, {12502, 905969664},  {10716, 1056964608},
                                     {8930, 905969664},   {7144, 754970720},  {5358, 905969664},   {3572, 754970720}};
    // The rows run from the highest limit down and the first one below `range` wins, so their
    // order matters. A range of 10000 passes 8930 and gives 905969664; exactly 8930 falls through
    // to the 7144 row. At 3572 or less the value after the loop applies.
    for (const auto &r : rows)
        if (range > r[0]) return r[1];
    return 905969664.0;
}

// A register of combo speed channel `c` at `reg` (0 period, 2 low half, 0x10 status,
// 4/6 derivative, 8/10 derivative speed), or false when the offset is none.
bool speed_read(const Module &m, uint32_t offset, uint16_t &out) {
    for (int c = 0; c < 2; ++c) {
        // The two channels' blocks start at 0x125E and 0x1272. The first ends at 0x126E, so the
        // inclusive upper bound does not reach into the second.
        const uint32_t base = 0x125E + 0x14u * static_cast<uint32_t>(c);
        if (offset < base || offset > base + 0x10) continue;
        const ModuleSetup::Speed &sp = m.setup.speeds[static_cast<size_t>(c)];
        // A channel without a dss value is not modelled; false makes module_read return the stored
        // cell.
        if (sp.now_hz < 0.0) return false;
        const double hz = sp.later_at >= 0 && m.ticks >= sp.later_at ? sp.later_hz : sp.now_hz;
        const double range = m.cells[(c == 0 ? 0x82u : 0x88u) / 2];
        // With a range of 10000 and 1000 Hz, 905969664 / 1000 rounds to 905970 (0x000DD2F2), read
        // as 0x000D in the high half and 0xD2F2 in the low one. The cap is the same period that a
        // missing signal gives.
        const uint32_t period = hz > 0.0 ? static_cast<uint32_t>(std::fmin(std::lround(count_clock(range) / hz), 0x7fffffffL))
                                          : 0x7fffffffu;
        // No signal sets both bits, 0x10 and 0x08. With a range of 10000 the minimum speed bit
        // alone appears below 200 Hz.
        const uint16_t status = hz <= 0.0 ? 0x18 : hz < range / 50.0 ? 0x08 : 0;
        switch (offset - base) {
        case 0x0: case 0x8: out = static_cast<uint16_t>(period >> 16); return true;
        case 0x2: case 0xA: out = static_cast<uint16_t>(period & 0xFFFFu); return true;
        case 0x4: case 0x6: out = 0; return true;  // steady speed: no change of the count
        // The status is an 8-bit register at an even address, so it goes into the high byte of the
        // cell.
        case 0x10: out = static_cast<uint16_t>(status << 8); return true;
        default: return false;
        }
    }
    return false;
}

// What a read of the cell at `offset` of a present module gives.
uint16_t module_read(const Module &m, uint32_t offset) {
    const Kind k = m.setup.kind;
    // The modelled values are tried before the stored cell, and the first match returns. The data
    // words of the 16 inputs lie 14 bytes apart, from 0x117E for input 0 to 0x1250 for input 15;
    // offsets between them fall through.
    if (k == Kind::Combo && offset >= 0x117E && offset <= 0x117E + 14 * 15 && (offset - 0x117E) % 14 == 0) {
        const int n = static_cast<int>((offset - 0x117E) / 14);
        // An input with no signal on it is left to the stored cell, so what was written there
        // reads back. An open input is a signal and reads 0.
        if (m.setup.inputs[static_cast<size_t>(n)].now.unit != ModuleSetup::Signal::None) return input_word(m, n);
    }
    if (uint16_t v = 0; k == Kind::Combo && speed_read(m, offset, v)) return v;
    if (uint16_t v = 0; k == Kind::Power && powermod::read(m.setup.power, m.cells, m.ticks, offset, v)) return v;
    const uint16_t stored = m.cells[offset / 2];
    // Any identifier from 0 up replaces the kind's own, which lets a settings line put a wrong
    // board into a position.
    const int id = m.setup.board_id >= 0 ? m.setup.board_id : default_id(k);
    for (int s = 0; s < sub_modules(k); ++s) {
        const uint32_t o = sub_offset(s);
        if (offset == o + 0x04) {
            // On 8-bit modules only the high byte is modelled and the low byte stays as stored: a
            // cell of 0x1234 reads 0xAA34 when ready. A module set not ready reads 0 here at all
            // times.
            const uint16_t v = m.setup.ready ? kReady : 0;
            return wide(k) ? v : byte_reg(stored, v);
        }
        if (offset == o + 0x08) return wide(k) ? static_cast<uint16_t>(id) : byte_reg(stored, static_cast<uint16_t>(id & 0xFF));
        // An 8-bit module shows only the low byte of the counter, so it wraps after 255 ticks; a
        // CAN sub-module shows all 16 bits.
        if (offset == o + 0x02) return wide(k) ? m.counter[s] : byte_reg(stored, static_cast<uint16_t>(m.counter[s] & 0xFF));
        if (offset == o + status_word_offset(k)) return m.setup.status_word;
    }
    return stored;
}

void module_write(Module &m, uint32_t offset, uint16_t value) {
    const Kind k = m.setup.kind;
    // The value is stored before any register is acted on, so configuration that other reads
    // depend on, such as the type byte of an input or the range of a speed channel, needs no
    // handling of its own.
    m.cells[offset / 2] = value;
    if (offset == tick_offset(k)) {
        ++m.ticks;
        // A tick reaches all sub-modules at once, but a counter moves only if its own sub-module
        // is started and the watchdog is not set to stuck.
        for (int s = 0; s < sub_modules(k); ++s)
            if (m.started[s] && m.setup.watchdog_runs) ++m.counter[s];
        // The module still takes the tick that pulls it and is gone from the next access on. The
        // test follows the increment, so 0 and 1 both pull it at the first tick.
        if (m.setup.pull_after_ticks >= 0 && m.ticks >= m.setup.pull_after_ticks) m.pulled = true;
        return;
    }
    for (int s = 0; s < sub_modules(k); ++s) {
        const uint32_t o = sub_offset(s);
        // Start register: 1 starts the module (an 8-bit module's byte is the high one).
        if (offset == o) {
            const uint16_t v = wide(k) ? value : static_cast<uint16_t>(value >> 8);
            // Only the value 1 has an effect; writing 0 does not stop the module, which takes the
            // reset below.
            if (v == 1) m.started[s] = true;
        }
        // Reset: 0xFF into the status register stops the module and clears its counter.
        if (offset == o + 0x04) {
            const uint16_t v = wide(k) ? value : static_cast<uint16_t>(value >> 8);
            if (v == 0xFF) {
                // The reset leaves `ticks` alone, so changes timed by `later_at` and the pulling
                // go on counting from installation.
                m.started[s] = false;
                m.counter[s] = 0;
            }
        }
    }
}

// The caller must hold the chassis lock for as long as it uses the result. The range has room for
// 16 windows but only 15 positions, so 0xFF0000 and above give null, as do empty positions and
// pulled modules.
Module *module_at(Chassis &c, uint32_t address, uint32_t &offset) {
    const uint32_t n = (address - kBase) >> 16;
    offset = address & (kWindow - 1);
    if (n >= static_cast<uint32_t>(kPositions)) return nullptr;
    Module *m = c.modules[n].get();
    return m != nullptr && !m->pulled ? m : nullptr;
}

}  // namespace

namespace {

// "12mA", "16.4mV", "138.5ohm", "25C" or "open"; the cold-junction input (15) takes
// only a temperature, the others no temperature.
bool signal_value(const std::string &text, int n, ModuleSetup::Signal &out) {
    using S = ModuleSetup::Signal;
    if (text == "open" && n < 15) {
        out = {S::Open, 0.0};
        return true;
    }
    const char *begin = text.c_str();
    char *end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod also accepts "inf" and "nan", which the finite check refuses. `out` is not touched on
    // any failure.
    if (end == begin || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    const std::string unit(end);
    S::Unit u = S::None;
    if (unit == "mA") u = S::MilliAmp;
    else if (unit == "mV") u = S::MilliVolt;
    else if (unit == "ohm") u = S::Ohm;
    else if (unit == "C") u = S::Celsius;
    // The unit must match exactly, so "12" and "12 mA" both fail. The second test ties the two
    // sides together: input 15 needs C, and no other input may have it.
    if (u == S::None || (n == 15) != (u == S::Celsius)) return false;
    out = {u, v};
    return true;
}

// ai<n> or ai<n>_later for n 1..16: the channel index 0..15, or -1.
int input_index(const std::string &name, bool &later) {
    later = false;
    if (name.size() < 3 || name.compare(0, 2, "ai") != 0) return -1;
    std::string rest = name.substr(2);
    const std::string suffix = "_later";
    // "ai3_later" leaves "3" and gives index 2 with `later` set. The size test needs at least one
    // character before the suffix, so "ai_later" keeps its text and fails the digit check.
    if (rest.size() > suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0) {
        later = true;
        rest.resize(rest.size() - suffix.size());
    }
    // At most two digits reach stoi, so it can neither throw nor overflow.
    if (rest.empty() || rest.size() > 2 || rest.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int n = std::stoi(rest);
    return n >= 1 && n <= 16 ? n - 1 : -1;
}

}  // namespace

bool is_module_kind(const std::string &kind) { return kind == "combo" || kind == "power" || kind == "can"; }

// The module is built in a local copy and handed over only when the whole line has passed, so
// `out` is unchanged on failure and `why` then holds the reason.
bool module_from_entry(const hwsettings::Entry &e, const std::vector<ModuleSetup> &taken, ModuleSetup &out,
                       std::string &why) {
    ModuleSetup m;
    // Anything other than combo or power becomes a CAN module here, so the caller must have
    // checked the kind with is_module_kind.
    m.kind = e.kind == "combo" ? Kind::Combo : e.kind == "power" ? Kind::Power : Kind::Can;
    if (e.id < 0 || e.id >= kPositions) {
        why = e.kind + " module address " + std::to_string(e.id) + " is not from 0 to " + std::to_string(kPositions - 1);
        return false;
    }
    m.address = static_cast<int>(e.id);
    for (const ModuleSetup &t : taken)
        if (t.address == m.address) {
            why = "module address " + std::to_string(m.address) + " is listed twice";
            return false;
        }
    // Each branch for a common name matches only if its value is valid too. A known name with a
    // bad value therefore falls down the chain to the "bad value" branch near the end, and an
    // unknown name to the last one; that order keeps the two messages apart.
    for (const auto &[name, value] : e.values) {
        long v = 0;
        if (name == "status" && hwsettings::number_value(value, 0, 0xFFFF, v)) {
            m.status_word = static_cast<uint16_t>(v);
        } else if (name == "board_id" && hwsettings::number_value(value, 0, 0xFFFF, v)) {
            m.board_id = static_cast<int>(v);
        } else if (name == "ready" && (value == "0" || value == "1")) {
            m.ready = value == "1";
        } else if (name == "watchdog" && (value == "run" || value == "stuck")) {
            m.watchdog_runs = value == "run";
        } else if (name == "pull_after_ticks" && hwsettings::number_value(value, 0, 1000000000L, v)) {
            m.pull_after_ticks = v;
        } else if (bool later = false; m.kind == Kind::Combo && input_index(name, later) >= 0) {
            const int n = input_index(name, later);
            ModuleSetup::Input &in = m.inputs[static_cast<size_t>(n)];
            // "12mA@500" splits into the signal "12mA" and tick 500. Without the _later suffix the
            // whole text is parsed, so an "@" there makes the unit unknown and the value is
            // refused.
            const size_t at = value.rfind('@');
            bool ok = false;
            if (!later) {
                ok = signal_value(value, n, in.now);
            } else if (at != std::string::npos && hwsettings::number_value(value.substr(at + 1), 0, 1000000000L, v)) {
                ok = signal_value(value.substr(0, at), n, in.later);
                in.later_at = v;
            }
            if (!ok) {
                why = "bad value for " + name + " of a combo module";
                return false;
            }
        } else if (m.kind == Kind::Combo && (name.rfind("dss1", 0) == 0 || name.rfind("dss2", 0) == 0) &&
                   (name.size() == 4 || name.substr(4) == "_later")) {
            ModuleSetup::Speed &sp = m.speeds[name[3] == '1' ? 0 : 1];
            const bool later = name.size() > 4;
            const size_t at = value.rfind('@');
            const std::string hz_text = later && at != std::string::npos ? value.substr(0, at) : value;
            char *end = nullptr;
            const double hz = std::strtod(hz_text.c_str(), &end);
            // The empty check is needed because strtod leaves `end` on the terminator of an empty
            // text, which would pass as 0 Hz. Text after the number, such as "Hz", is refused, and
            // NaN fails the range test.
            bool ok = !hz_text.empty() && *end == '\0' && hz >= 0.0 && hz <= 100000.0;
            if (later) ok = ok && at != std::string::npos && hwsettings::number_value(value.substr(at + 1), 0, 1000000000L, v);
            // A later speed needs the starting speed to be set already, so dss1 must come before
            // dss1_later in `e.values`.
            if (!ok || (later && sp.now_hz < 0.0)) {
                why = "bad value for " + name + " of a combo module";
                return false;
            }
            if (later) {
                sp.later_hz = hz;
                sp.later_at = v;
            } else {
                sp.now_hz = hz;
            }
        } else if (m.kind == Kind::Power && powermod::is_setup_name(name)) {
            if (!powermod::setup_value(name, value, m.power)) {
                why = "bad value for " + name + " of a power module";
                return false;
            }
        } else if (name == "status" || name == "board_id" || name == "ready" || name == "watchdog" ||
                   name == "pull_after_ticks") {
            why = "bad value for " + name + " of a " + e.kind + " module";
            return false;
        } else {
            why = "a " + e.kind + " module has no starting value \"" + name + "\"";
            return false;
        }
    }
    // This waits until all values are read, so ai<n> and ai<n>_later may come in either order.
    for (const ModuleSetup::Input &in : m.inputs)
        if (in.later_at >= 0 && in.now.unit == ModuleSetup::Signal::None) {
            why = "a combo module input changes later but has no signal to start with";
            return false;
        }
    out = m;
    return true;
}

// Each address must be from 0 to 14, as module_from_entry ensures, since it is used as an index
// unchecked. Every module is made new, so cells, ticks and counters start at zero.
void install(const std::vector<ModuleSetup> &modules) {
    Chassis &c = state();
    std::unique_lock<qxhost::HostMutex> lk(c.mu);
    for (auto &m : c.modules) m.reset();
    for (const ModuleSetup &setup : modules) {
        auto m = std::make_unique<Module>();
        m->setup = setup;
        c.modules[static_cast<size_t>(setup.address)] = std::move(m);
    }
    // The board model is called without the chassis lock, as in read16 and write16. For the module
    // at address 2 the boards' memory starts at 0x20000 on the bus.
    lk.unlock();
    // A CAN module's two sub-modules are the two PC/104 CAN boards of its channels.
    for (const ModuleSetup &setup : modules)
        if (setup.kind == Kind::Can) boardcan_sim::install(board_memory(kBase + (static_cast<uint32_t>(setup.address) << 16)));
}

void reset() { install({}); }

namespace {

// Whether the cell at `offset` of module `m` lies in a CAN sub-module's PC/104 CAN
// board memory (see board_memory).
bool in_board_memory(const Module &m, uint32_t offset) {
    // In a CAN window 0x2018 belongs to the second board's memory, while 0x2004 is that
    // sub-module's status register and stays with module_read and module_write. Offsets from
    // 0x4000 up, the frame tick at 0xE002 among them, are not board memory.
    return m.setup.kind == Kind::Can && offset < 2 * kCanBoardSize && offset % kCanBoardSize >= kCanBoardFirst;
}

}  // namespace

uint16_t read16(uint32_t address) {
    Chassis &c = state();
    std::unique_lock<qxhost::HostMutex> lk(c.mu);
    uint32_t offset = 0;
    // The range and evenness tests come first, so module_at sees only chassis addresses; a refused
    // address reads like an empty position.
    Module *m = claims(address) && (address & 1u) == 0 ? module_at(c, address, offset) : nullptr;
    if (m == nullptr) return 0xFFFFu;
    if (!in_board_memory(*m, offset)) return module_read(*m, offset);
    // The board model runs its hooks on bus memory, without the chassis lock.
    lk.unlock();
    uint16_t v = 0;
    board::read16(board::Space::Bus, board_memory(address), &v);
    return v;
}

void write16(uint32_t address, uint16_t value) {
    Chassis &c = state();
    std::unique_lock<qxhost::HostMutex> lk(c.mu);
    uint32_t offset = 0;
    Module *m = claims(address) && (address & 1u) == 0 ? module_at(c, address, offset) : nullptr;
    if (m == nullptr) return;
    if (!in_board_memory(*m, offset)) {
        module_write(*m, offset, value);
        return;
    }
    // `m` must not be used after this point, since another thread may now replace the modules. The
    // value goes to the board's memory alone and is not kept in `cells`.
    lk.unlock();
    board::write16(board::Space::Bus, board_memory(address), value);
}

// Looks the module up directly instead of through module_at, so a pulled module still reports its
// last state. Sub-module 1 of a combo or power module is accepted and is false.
bool started(int address, int sub) {
    Chassis &c = state();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    if (address < 0 || address >= kPositions || sub < 0 || sub > 1) return false;
    const Module *m = c.modules[static_cast<size_t>(address)].get();
    return m != nullptr && m->started[static_cast<size_t>(sub)];
}

// Gives 0 for an empty or invalid position as well as for a module that has seen no tick; a pulled
// module keeps its final count.
long ticks(int address) {
    Chassis &c = state();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    if (address < 0 || address >= kPositions) return 0;
    const Module *m = c.modules[static_cast<size_t>(address)].get();
    return m != nullptr ? m->ticks : 0;
}

}  // namespace chassis
