// The simulated chassis modules (see chassis_sim.h).
#include "chassis_sim.h"

#include <array>
#include <memory>
#include <mutex>

#include "vxhost.h"

namespace chassis {
namespace {

constexpr uint32_t kWindow = 0x10000u;
constexpr uint16_t kReady = 0xAA;

struct Module {
    ModuleSetup setup;
    std::vector<uint16_t> cells = std::vector<uint16_t>(kWindow / 2, 0);
    std::array<bool, 2> started{};
    std::array<uint16_t, 2> counter{};
    long ticks = 0;
    bool pulled = false;
};

struct Chassis {
    qxhost::HostMutex mu;
    std::array<std::unique_ptr<Module>, kPositions> modules;
};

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

// What a read of the cell at `offset` of a present module gives.
uint16_t module_read(const Module &m, uint32_t offset) {
    const Kind k = m.setup.kind;
    const uint16_t stored = m.cells[offset / 2];
    const int id = m.setup.board_id >= 0 ? m.setup.board_id : default_id(k);
    for (int s = 0; s < sub_modules(k); ++s) {
        const uint32_t o = sub_offset(s);
        if (offset == o + 0x04) {
            const uint16_t v = m.setup.ready ? kReady : 0;
            return wide(k) ? v : byte_reg(stored, v);
        }
        if (offset == o + 0x08) return wide(k) ? static_cast<uint16_t>(id) : byte_reg(stored, static_cast<uint16_t>(id & 0xFF));
        if (offset == o + 0x02) return wide(k) ? m.counter[s] : byte_reg(stored, static_cast<uint16_t>(m.counter[s] & 0xFF));
        if (offset == o + status_word_offset(k)) return m.setup.status_word;
    }
    return stored;
}

void module_write(Module &m, uint32_t offset, uint16_t value) {
    const Kind k = m.setup.kind;
    m.cells[offset / 2] = value;
    if (offset == tick_offset(k)) {
        ++m.ticks;
        for (int s = 0; s < sub_modules(k); ++s)
            if (m.started[s] && m.setup.watchdog_runs) ++m.counter[s];
        if (m.setup.pull_after_ticks >= 0 && m.ticks >= m.setup.pull_after_ticks) m.pulled = true;
        return;
    }
    for (int s = 0; s < sub_modules(k); ++s) {
        const uint32_t o = sub_offset(s);
        // Start register: 1 starts the module (an 8-bit module's byte is the high one).
        if (offset == o) {
            const uint16_t v = wide(k) ? value : static_cast<uint16_t>(value >> 8);
            if (v == 1) m.started[s] = true;
        }
        // Reset: 0xFF into the status register stops the module and clears its counter.
        if (offset == o + 0x04) {
            const uint16_t v = wide(k) ? value : static_cast<uint16_t>(value >> 8);
            if (v == 0xFF) {
                m.started[s] = false;
                m.counter[s] = 0;
            }
        }
    }
}

Module *module_at(Chassis &c, uint32_t address, uint32_t &offset) {
    const uint32_t n = (address - kBase) >> 16;
    offset = address & (kWindow - 1);
    if (n >= static_cast<uint32_t>(kPositions)) return nullptr;
    Module *m = c.modules[n].get();
    return m != nullptr && !m->pulled ? m : nullptr;
}

}  // namespace

bool is_module_kind(const std::string &kind) { return kind == "combo" || kind == "power" || kind == "can"; }

bool module_from_entry(const hwsettings::Entry &e, const std::vector<ModuleSetup> &taken, ModuleSetup &out,
                       std::string &why) {
    ModuleSetup m;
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
        } else if (name == "status" || name == "board_id" || name == "ready" || name == "watchdog" ||
                   name == "pull_after_ticks") {
            why = "bad value for " + name + " of a " + e.kind + " module";
            return false;
        } else {
            why = "a " + e.kind + " module has no starting value \"" + name + "\"";
            return false;
        }
    }
    out = m;
    return true;
}

void install(const std::vector<ModuleSetup> &modules) {
    Chassis &c = state();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    for (auto &m : c.modules) m.reset();
    for (const ModuleSetup &setup : modules) {
        auto m = std::make_unique<Module>();
        m->setup = setup;
        c.modules[static_cast<size_t>(setup.address)] = std::move(m);
    }
}

void reset() { install({}); }

uint16_t read16(uint32_t address) {
    Chassis &c = state();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    uint32_t offset = 0;
    Module *m = claims(address) && (address & 1u) == 0 ? module_at(c, address, offset) : nullptr;
    return m != nullptr ? module_read(*m, offset) : 0xFFFFu;
}

void write16(uint32_t address, uint16_t value) {
    Chassis &c = state();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    uint32_t offset = 0;
    Module *m = claims(address) && (address & 1u) == 0 ? module_at(c, address, offset) : nullptr;
    if (m != nullptr) module_write(*m, offset, value);
}

bool started(int address, int sub) {
    Chassis &c = state();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    if (address < 0 || address >= kPositions || sub < 0 || sub > 1) return false;
    const Module *m = c.modules[static_cast<size_t>(address)].get();
    return m != nullptr && m->started[static_cast<size_t>(sub)];
}

long ticks(int address) {
    Chassis &c = state();
    std::lock_guard<qxhost::HostMutex> lk(c.mu);
    if (address < 0 || address >= kPositions) return 0;
    const Module *m = c.modules[static_cast<size_t>(address)].get();
    return m != nullptr ? m->ticks : 0;
}

}  // namespace chassis
