// The simulated digital driver module (see driver_board.h).
#include "driver_board.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "vxhost.h"

namespace driver_board {
namespace {

// Models the whole board as one block of 16-bit words plus a little memory per driver, held in a
// single static Board behind one mutex. from_entry turns a settings line into a Setup, and install
// puts it in force and clears everything else. After that the controller's own writes drive the
// model: a write to the page register runs one complete frame inside write16, and reads just fetch
// what the last frames left. With no listed setup installed, reads give 0xFFFF and writes are
// dropped.
constexpr uint32_t kWindow = 0x10000u;
constexpr uint32_t kMailbox = 0x80u;
// With 15 drivers the last word used in a page is at 0x80 + 14 x 15 + 12 x 15 + 10 = 528, well
// below 1984, so the two pages cannot overlap.
constexpr uint32_t kPageSize = 0x7c0u;
constexpr uint32_t kPageRegister = 0x4Au;
constexpr uint16_t kReady = 0xAA;

// The driver's own messages in the order it sends them, four a frame; a message's
// high byte always comes right before its low byte.
constexpr int kOutMessages[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                25, 26, 27, 30, 31, 37, 38, 41, 42, 78, 79, 200};
// 24 messages at four a frame make a round of six frames. The pairs 24/25 and 30/31 straddle two
// frames, so the two halves of a read-back can stem from different demands.
constexpr int kOutCount = static_cast<int>(sizeof kOutMessages / sizeof kOutMessages[0]);

struct Driver {
    uint16_t command = 0, demand = 0;
    // Makes the first words taken count as a change for the trace, even a demand of 0 that equals
    // the initial value.
    bool command_seen = false, demand_seen = false;
    // Last data byte by message number; -1 marks none yet, since 0 is a valid data byte.
    std::array<int, 256> received{};
    // Index into kOutMessages, kept between frames so that each driver carries on its round.
    int next_out = 0;
    Driver() { received.fill(-1); }
};

// Everything here is guarded by mu; the helpers that take a Board expect the caller to hold it.
struct Board {
    qxhost::HostMutex mu;
    Setup setup;
    std::vector<uint16_t> cells = std::vector<uint16_t>(kWindow / 2, 0);
    std::array<Driver, kMaxDrivers + 1> drivers{};
    long frames = 0;
    // Once set it stays set until the next install.
    bool pulled = false;
};

Board &state() {
    static Board b;
    return b;
}

// Masks the offset into the window and halves it to a word index: 0x4A becomes word 37.
uint16_t &cell(Board &b, uint32_t offset) { return b.cells[(offset & (kWindow - 1)) / 2]; }

void trace(const Board &b, int d, const char *what, unsigned value) {
    if (!b.setup.trace) return;
    std::printf("driver %d: %s 0x%04X\n", d, what, value);
    std::fflush(stdout);
}

uint16_t readback_count(const DriverSetup &s, double percent) {
    const double count = ((percent + 25.0184801) * s.gain * 419.37 + s.offset) / 6283.1853;
    // Written as a negated comparison so that a NaN gives 0 too; negative counts would otherwise
    // wrap in the cast.
    if (!(count >= 0.0)) return 0;
    if (count > 65535.0) return 0xFFFF;
    return static_cast<uint16_t>(std::lround(count));
}

// The data byte of the driver's message k.
int out_byte(const Board &b, int d, int k) {
    const DriverSetup &s = b.setup.driver[static_cast<size_t>(d)];
    const Driver &dr = b.drivers[static_cast<size_t>(d)];
    // A byte from the settings wins over the model's own value.
    if (s.message_byte[static_cast<size_t>(k)] >= 0) return s.message_byte[static_cast<size_t>(k)];
    // The unsigned cast keeps the two's complement bits: -51534481 is 0xFCEDA56F, so messages 13
    // to 16 carry FC, ED, A5, 6F.
    const uint32_t offset = static_cast<uint32_t>(s.offset);
    const uint16_t gain = static_cast<uint16_t>(s.gain);
    // Demand word to percent: 0xCCCD is 52429, and (52429 - 10492) / 419.37 = 100.
    const double percent = (dr.demand - 10492.0) / 419.37;
    const uint16_t rb = readback_count(s, percent);
    // Goes through int16_t so that a negative current becomes two's complement: -1 A is -655
    // counts, 0xFD71. The 50 A limit in from_entry gives 32767, which still fits.
    const uint16_t current = static_cast<uint16_t>(static_cast<int16_t>(std::lround(s.current_a / 0.001525925)));
    const uint16_t span = static_cast<uint16_t>(std::lround(s.span_deg * 100.0));
    switch (k) {
        case 13: return static_cast<int>(offset >> 24);
        case 14: return static_cast<int>((offset >> 16) & 0xFF);
        case 15: return static_cast<int>((offset >> 8) & 0xFF);
        case 16: return static_cast<int>(offset & 0xFF);
        case 17: return gain >> 8;
        case 18: return gain & 0xFF;
        case 24: case 26: return rb >> 8;
        case 25: case 27: return rb & 0xFF;
        case 30: return current >> 8;
        case 31: return current & 0xFF;
        case 37: return dr.demand >> 8;
        case 38: return dr.demand & 0xFF;
        case 41: return 0x04;
        case 78: return span >> 8;
        case 79: return span & 0xFF;
        // Messages 19 to 23, 42 and 200 end here and report 0 unless the settings give a byte.
        default: return 0;
    }
}

// One frame: take what the controller wrote into the page it left, answer into the
// page it now uses.
void run_frame(Board &b, uint16_t page_value) {
    ++b.frames;
    // Only bit 0 picks the page: value 1 answers at 0x7c0 and takes from page 0, value 0 the
    // reverse.
    const uint32_t now = (page_value & 1u) != 0 ? kPageSize : 0u;
    const uint32_t left = kPageSize - now;
    const uint32_t n = static_cast<uint32_t>(b.setup.drivers);
    for (int d = 1; d <= b.setup.drivers; ++d) {
        Driver &dr = b.drivers[static_cast<size_t>(d)];
        const uint32_t ud = static_cast<uint32_t>(d);
        const uint16_t command = cell(b, left + kMailbox + 4 * ud);
        const uint16_t demand = cell(b, left + kMailbox + 4 * ud + 2);
        // A command is taken when it names this driver.
        if ((command >> 8) == d || (command >> 8) == 0x64) {
            if (!dr.command_seen || command != dr.command) trace(b, d, "command", command);
            if (!dr.demand_seen || demand != dr.demand) trace(b, d, "demand", demand);
            // Command and demand are taken as a pair; when the high byte does not match, the
            // driver keeps both old words.
            dr.command = command;
            dr.demand = demand;
            dr.command_seen = dr.demand_seen = true;
        }
        const uint32_t header = left + kMailbox + 4 * n + 10 * ud;
        // The slots are not cleared after being taken, so unchanged ones are taken again on this
        // page's next turn.
        if (cell(b, header) == d) {
            for (uint32_t k = 1; k <= 4; ++k) {
                const uint16_t w = cell(b, header + 2 * k);
                const int number = w >> 8, data = w & 0xFF;
                // An all-zero word is an empty slot; 0x1D01 is message 29 with data 1.
                if (w == 0) continue;
                if ((dr.received[static_cast<size_t>(number)] != data || b.setup.trace >= 2) && b.setup.trace > 0) {
                    std::printf("driver %d: message %d = 0x%02X\n", d, number, static_cast<unsigned>(data));
                    std::fflush(stdout);
                }
                dr.received[static_cast<size_t>(number)] = data;
            }
        }
        // For N = 15 and d = 1 this is 0x15E, just past the last message slot of driver 15 at
        // 0x15A.
        const uint32_t status = now + kMailbox + 14 * n + 12 * ud;
        const DriverSetup &s = b.setup.driver[static_cast<size_t>(d)];
        cell(b, status) = s.status;
        // Uses the demand taken a few lines above, so the read-back follows within the same frame.
        cell(b, status + 2) = readback_count(s, (dr.demand - 10492.0) / 419.37);
        for (uint32_t j = 0; j < 4; ++j) {
            int k = kOutMessages[dr.next_out];
            // Offset words lowest first: 16, 15, 14, 13 in the places of 13 to 16.
            if (s.offset_lowest_first && k >= 13 && k <= 16) k = 29 - k;
            // Advances the table index, not k, so swapping the offset numbers does not disturb the
            // round.
            dr.next_out = (dr.next_out + 1) % kOutCount;
            // Number and data both come from the swapped k, so they still belong together and just
            // the sending order changes.
            cell(b, status + 4 + 2 * j) = static_cast<uint16_t>((k & 0xFF) << 8 | out_byte(b, d, k));
        }
    }
    // Tested after the frame has run: with 3, the third frame still takes the controller's words,
    // but its answers are hidden because read16 returns 0xFFFF from then on.
    if (b.setup.pull_after_frames >= 0 && b.frames >= b.setup.pull_after_frames) b.pulled = true;
}

// Splits "d12_gain" into 12 and "gain". At most two digits are read, so "d123_x" fails at the
// missing underscore, and "d01_x" fails on its leading zero. The outputs are untouched on failure.
bool driver_key(const std::string &name, int &d, std::string &rest) {
    if (name.size() < 3 || name[0] != 'd' || name[1] < '1' || name[1] > '9') return false;
    size_t i = 1;
    int v = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i < 3) v = v * 10 + (name[i++] - '0');
    if (i >= name.size() || name[i] != '_' || v < 1 || v > kMaxDrivers) return false;
    d = v;
    rest = name.substr(i + 1);
    return true;
}

// The number must fill the whole text. The negated range test also refuses NaN, and out keeps its
// old value on failure.
bool real_value(const std::string &text, double lo, double hi, double &out) {
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0' || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

}  // namespace

bool from_entry(const hwsettings::Entry &e, Setup &setup, std::string &why) {
    if (e.id != kModuleAddress) {
        why = "the driver module has module address 15";
        return false;
    }
    // The caller passes the same setup for each line, so a set flag means an earlier line was
    // accepted.
    if (setup.listed) {
        why = "the driver module is listed twice";
        return false;
    }
    // Filled separately and copied at the end, so a refused line leaves setup as it was.
    Setup s;
    s.listed = true;
    for (const auto &[name, value] : e.values) {
        long v = 0;
        double r = 0.0;
        int d = 0;
        std::string key;
        bool ok = false;
        if (name == "ready") {
            ok = value == "0" || value == "1";
            s.ready = value == "1";
        } else if (name == "board_id") {
            ok = hwsettings::number_value(value, 0, 0xFFFF, v);
            s.board_id = static_cast<int>(v);
        } else if (name == "drivers") {
            ok = hwsettings::number_value(value, 1, kMaxDrivers, v);
            s.drivers = static_cast<int>(v);
        } else if (name == "pull_after_frames") {
            ok = hwsettings::number_value(value, 0, 1000000000L, v);
            s.pull_after_frames = v;
        } else if (name == "freeze_after_frames") {
            ok = hwsettings::number_value(value, 0, 1000000000L, v);
            s.freeze_after_frames = v;
        } else if (name == "trace") {
            ok = value == "0" || value == "1" || value == "2";
            s.trace = ok ? value[0] - '0' : 0;
        } else if (driver_key(name, d, key)) {
            DriverSetup &ds = s.driver[static_cast<size_t>(d)];
            if (key == "status") {
                ok = hwsettings::number_value(value, 0, 0xFFFF, v);
                ds.status = static_cast<uint16_t>(v);
            } else if (key == "offset") {
                // A double holds each 32-bit whole number exactly; the floor test refuses
                // fractions such as 0.5.
                ok = real_value(value, -2147483648.0, 2147483647.0, r) && r == std::floor(r);
                ds.offset = static_cast<int32_t>(r);
            } else if (key == "gain") {
                ok = real_value(value, -32768.0, 32767.0, r) && r == std::floor(r);
                ds.gain = static_cast<int16_t>(r);
            } else if (key == "offset_lowest_first") {
                ok = value == "0" || value == "1";
                ds.offset_lowest_first = value == "1";
            } else if (key == "span") {
                ok = real_value(value, 0.0, 327.67, r);
                ds.span_deg = r;
            } else if (key == "current") {
                ok = real_value(value, -50.0, 50.0, r);
                ds.current_a = r;
            } else if (key.size() > 1 && key[0] == 'm') {
                long k = 0;
                // The other message numbers are refused because out_byte derives them from the
                // demand or from other settings.
                const bool known = hwsettings::number_value(key.substr(1), 0, 255, k) &&
                                   ((k >= 19 && k <= 23) || k == 41 || k == 42 || k == 200);
                ok = known && hwsettings::number_value(value, 0, 0xFF, v);
                if (ok) ds.message_byte[static_cast<size_t>(k)] = static_cast<int>(v);
            } else {
                why = "the driver module has no starting value \"" + name + "\"";
                return false;
            }
        } else {
            why = "the driver module has no starting value \"" + name + "\"";
            return false;
        }
        if (!ok) {
            why = "bad value for " + name + " of the driver module";
            return false;
        }
    }
    setup = s;
    return true;
}

void install(const Setup &setup) {
    Board &b = state();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    b.setup = setup;
    b.cells.assign(kWindow / 2, 0);
    b.drivers = {};
    b.frames = 0;
    b.pulled = false;
}

void reset() { install(Setup{}); }

uint16_t read16(uint32_t address) {
    Board &b = state();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (!b.setup.listed || b.pulled || !claims(address) || (address & 1u) != 0) return 0xFFFFu;
    const uint32_t offset = address - kBase;
    // These two registers are answered from the setup and never from the cells, which is why
    // write16 drops writes to them.
    if (offset == 0x04) return b.setup.ready ? kReady : 0;
    if (offset == 0x08) return static_cast<uint16_t>(b.setup.board_id);
    return cell(b, offset);
}

void write16(uint32_t address, uint16_t value) {
    Board &b = state();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (!b.setup.listed || b.pulled || !claims(address) || (address & 1u) != 0) return;
    const uint32_t offset = address - kBase;
    if (offset == 0x04 || offset == 0x08) return;
    // Stored before the frame check, so the page register reads back its new value even when the
    // board is frozen.
    cell(b, offset) = value;
    if (offset == kPageRegister) {
        if (b.setup.freeze_after_frames >= 0 && b.frames >= b.setup.freeze_after_frames) return;
        // Runs with the mutex held, so another thread sees a frame either not begun or complete.
        run_frame(b, value);
    }
}

uint16_t command(int d) {
    Board &b = state();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return d >= 1 && d <= kMaxDrivers ? b.drivers[static_cast<size_t>(d)].command : 0;
}

uint16_t demand(int d) {
    Board &b = state();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return d >= 1 && d <= kMaxDrivers ? b.drivers[static_cast<size_t>(d)].demand : 0;
}

// -1 stands both for a message not yet taken and for a number out of range.
int message(int d, int k) {
    Board &b = state();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    if (d < 1 || d > kMaxDrivers || k < 0 || k > 255) return -1;
    return b.drivers[static_cast<size_t>(d)].received[static_cast<size_t>(k)];
}

long frames() {
    Board &b = state();
    std::lock_guard<qxhost::HostMutex> lk(b.mu);
    return b.frames;
}

}  // namespace driver_board
