// The simulated pressure module (see pressure_module.h).
#include "pressure_module.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "vxhost.h"

namespace pressure_module {
namespace {

// Answers 16-bit bus accesses for one simulated module whose state is shared by the whole process
// and guarded by its mutex. from_entry turns a settings line into a Setup, install loads that and
// restarts the module, and read16 and write16 then serve the accesses. Reads of the counter drive
// the module's progress: they advance the count and trigger the stall and the pull. The value and
// output_status functions look at the stored words directly.
constexpr uint32_t kCounter = 0x02u;
constexpr uint32_t kStatus = 0x04u;
constexpr uint32_t kBoardId = 0x08u;
constexpr uint32_t kStride = 0x40u;
constexpr uint32_t kOutputStatus = 0x20u;
constexpr uint16_t kReady = 0xAA;

struct Module {
    qxhost::HostMutex mu;
    Setup setup;
    // Parentheses matter here: braces would make a list of two elements instead of 512 zeroed
    // words.
    std::vector<uint16_t> cells = std::vector<uint16_t>(kWindow / 2, 0);
    uint16_t counter = 0;
    long counter_reads = 0;
    // Marks words written since install, so that the trace shows a first write even when it equals
    // the starting value.
    std::vector<bool> written = std::vector<bool>(kWindow / 2, false);
    bool pulled = false;
};

Module &state() {
    static Module m;
    return m;
}

// Turns a byte offset into a word index: 0x42 gives 33. The caller must hold the lock while it
// uses the reference.
uint16_t &cell(Module &m, uint32_t offset) { return m.cells[(offset & (kWindow - 1)) / 2]; }

// The channel whose word lies at `offset` and the word's place in it (0 value, 2
// status, 0x20 output status); 0 when the offset is no channel word.
int channel_at(uint32_t offset, uint32_t &word) {
    // Offset 0x60 gives channel 1 and word 0x20. Offsets below 0x40 give 0, which keeps the
    // module's own registers out.
    const uint32_t j = offset / kStride;
    word = offset % kStride;
    if (j < 1 || j > static_cast<uint32_t>(kChannels)) return 0;
    if (word != 0 && word != 2 && word != kOutputStatus) return 0;
    return static_cast<int>(j);
}

// Splits a name such as c12_value into 12 and "value". A leading zero is refused, and so is a
// third digit, because the underscore must follow at most two.
bool channel_key(const std::string &name, int &j, std::string &rest) {
    if (name.size() < 3 || name[0] != 'c' || name[1] < '1' || name[1] > '9') return false;
    size_t i = 1;
    int v = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i < 3) v = v * 10 + (name[i++] - '0');
    if (i >= name.size() || name[i] != '_' || v < 1 || v > kChannels) return false;
    j = v;
    rest = name.substr(i + 1);
    return true;
}

}  // namespace

bool from_entry(const hwsettings::Entry &e, Setup &setup, std::string &why) {
    if (e.id != kModuleAddress) {
        why = "the pressure module has module address 16";
        return false;
    }
    if (setup.listed) {
        why = "the pressure module is listed twice";
        return false;
    }
    // Built in a local copy, so a refused line leaves the caller's setup as it was.
    Setup s;
    s.listed = true;
    for (const auto &[name, value] : e.values) {
        long v = 0;
        int j = 0;
        std::string key;
        bool ok = false;
        if (name == "ready" || name == "trace") {
            ok = value == "0" || value == "1";
            (name == "ready" ? s.ready : s.trace) = value == "1";
        } else if (name == "board_id") {
            ok = hwsettings::number_value(value, 0, 0xFFFF, v);
            s.board_id = static_cast<int>(v);
        } else if (name == "counter" || name == "step") {
            ok = hwsettings::number_value(value, 0, 0xFFFF, v);
            (name == "counter" ? s.counter : s.step) = static_cast<uint16_t>(v);
        } else if (name == "stall_after" || name == "pull_after") {
            ok = hwsettings::number_value(value, 0, 1000000000L, v);
            (name == "stall_after" ? s.stall_after : s.pull_after) = v;
        } else if (channel_key(name, j, key) && (key == "value" || key == "status")) {
            ok = hwsettings::number_value(value, 0, 0xFFFF, v);
            ChannelSetup &c = s.channel[static_cast<size_t>(j)];
            (key == "value" ? c.value : c.status) = static_cast<uint16_t>(v);
        } else {
            why = "the pressure module has no starting value \"" + name + "\"";
            return false;
        }
        // Values are stored before this check, which is harmless because s is dropped on failure.
        if (!ok) {
            why = "bad value for " + name + " of the pressure module";
            return false;
        }
    }
    setup = s;
    return true;
}

// Replaces the whole state under one lock, so no access sees a mix of old and new. Output status
// words start at 0, and a pulled module is back.
void install(const Setup &setup) {
    Module &m = state();
    std::lock_guard<qxhost::HostMutex> lk(m.mu);
    m.setup = setup;
    m.cells.assign(kWindow / 2, 0);
    for (uint32_t j = 1; j <= static_cast<uint32_t>(kChannels); ++j) {
        cell(m, kStride * j) = setup.channel[j].value;
        cell(m, kStride * j + 2) = setup.channel[j].status;
    }
    m.written.assign(kWindow / 2, false);
    m.counter = setup.counter;
    m.counter_reads = 0;
    m.pulled = false;
}

// A default Setup is not listed, so afterwards reads give 0xFFFF and writes are dropped.
void reset() { install(Setup{}); }

uint16_t read16(uint32_t address) {
    Module &m = state();
    std::lock_guard<qxhost::HostMutex> lk(m.mu);
    if (!m.setup.listed || m.pulled || !claims(address) || (address & 1u) != 0) return 0xFFFFu;
    const uint32_t offset = address - kBase;
    if (offset == kStatus) return m.setup.ready ? kReady : 0;
    if (offset == kBoardId) return static_cast<uint16_t>(m.setup.board_id);
    if (offset != kCounter) return cell(m, offset);
    const uint16_t count = m.counter;
    ++m.counter_reads;
    // With counter=10, step=1 and stall_after=3 the reads give 10, 11, 12, 12: the third read no
    // longer advances. A negative limit means no stall.
    if (m.setup.stall_after < 0 || m.counter_reads < m.setup.stall_after)
        m.counter = static_cast<uint16_t>(m.counter + m.setup.step);
    // The read that reaches the limit still returns its count; later accesses find the module gone
    // until the next install.
    if (m.setup.pull_after >= 0 && m.counter_reads >= m.setup.pull_after) m.pulled = true;
    return count;
}

void write16(uint32_t address, uint16_t value) {
    Module &m = state();
    std::lock_guard<qxhost::HostMutex> lk(m.mu);
    if (!m.setup.listed || m.pulled || !claims(address) || (address & 1u) != 0) return;
    uint32_t word = 0;
    const int j = channel_at(address - kBase, word);
    // The module's own registers and a channel's status are not the controller's to write.
    if (j == 0 || word == 2) return;
    uint16_t &c = cell(m, address - kBase);
    const size_t at = ((address - kBase) & (kWindow - 1)) / 2;
    // Must run before the store below, as it compares the old word with the new one.
    if (m.setup.trace && (!m.written[at] || c != value)) {
        std::printf("pressure %d: %s 0x%04X\n", j, word == 0 ? "value" : "output status", static_cast<unsigned>(value));
        std::fflush(stdout);
    }
    c = value;
    m.written[at] = true;
}

// Ignores listed and pulled, so the last word can still be read after a pull. Before any write it
// is the starting value from install.
uint16_t value(int j) {
    Module &m = state();
    std::lock_guard<qxhost::HostMutex> lk(m.mu);
    return j >= 1 && j <= kChannels ? cell(m, kStride * static_cast<uint32_t>(j)) : 0;
}

uint16_t output_status(int j) {
    Module &m = state();
    std::lock_guard<qxhost::HostMutex> lk(m.mu);
    return j >= 1 && j <= kChannels ? cell(m, kStride * static_cast<uint32_t>(j) + kOutputStatus) : 0;
}

}  // namespace pressure_module
