// Simulated hardware of the CPU board (see board_sim.h): register files for
// the FPGA window and the PC/104 bus, the address layer that bounds every
// access, the board's device models, and the image's calls that reach them
// (PC/104 driver, reset line, calibration flash, I/O lock broadcast).

#include "board_sim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "BzCalibration.h"
#include "chassis_sim.h"
#include "BzDiscreteIns.h"
#include "hardware.h"
#include "driver_board.h"
#include "pressure_module.h"
#include "lon_board.h"
#include "vxhost.h"

namespace board {
namespace {

// FPGA registers the device models serve.
constexpr uint32_t kIntReset = 0x8080F030u;
constexpr uint32_t kIntPending = 0x8080F032u;
constexpr uint32_t kIntAck = 0x8080F036u;
constexpr uint32_t kDinLatch = 0x8080F120u;
constexpr uint32_t kDinLow = 0x8080F122u;
constexpr uint32_t kDinHigh = 0x8080F124u;
constexpr uint16_t kDinReady = 0x0002u;
constexpr uint32_t kAdcInterface = 0x8080F080u;
constexpr uint32_t kAdcReceive = 0x8080F092u;
constexpr uint32_t kAdcTransmit = 0x8080F096u;
constexpr uint32_t kAdcStart = 0x8080F098u;
constexpr uint16_t kAdcDone = 0x1000u;
constexpr uint32_t kAdcWords = 0x8080F060u;
constexpr std::array<uint32_t, 2> kSpeedPeriod = {0x8080F184u, 0x8080F1C4u};
constexpr std::array<uint32_t, 2> kSpeedSamples = {0x8080F188u, 0x8080F1C8u};

// Register values of the converter after a reset.
constexpr std::array<uint8_t, 10> kAdcDefaults = {0x0A, 0x83, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x8B};

// The callbacks of one register. A read hook gets the stored cell and its result is what the
// reader sees; a write hook runs after the cell is stored. Either may be null, which leaves plain
// memory behaviour for that direction.
struct Hooks {
    ReadHook read = nullptr;
    WriteHook write = nullptr;
    void *context = nullptr;
};

// One address range as 16-bit cells, one for every two bytes, so `cells` holds size / 2 entries.
// Hooks are keyed by the full bus address, not by the cell index.
struct Window {
    uint32_t base;
    uint32_t size;
    std::vector<uint16_t> cells;
    std::unordered_map<uint32_t, Hooks> hooks;
};

// The whole simulated state, guarded by `mu`. The mutex must be recursive: hooks and byte devices
// run with it held and may call the board functions again, and attach_byte_device() calls
// detach_byte_device() under it.
struct Board {
    qxhost::HostRecursiveMutex mu;
    Window fpga{kFpgaBase, kFpgaSize, {}, {}};
    Window bus{kBusBase, kBusSize, {}, {}};
    uint32_t refused = 0;
    std::vector<ByteDevice> byte_devices;

    // Not touched by install_models(); reset() clears it separately.
    InterruptHandler handler = nullptr;
    std::vector<uint16_t> acks;

    uint32_t inputs = 0;
    bool latch_stuck = false;
    std::array<int, 2> read_speed{};

    std::array<uint8_t, 10> adc{};
    // A value of 0 or more replaces the read-back of that converter register; a negative one means
    // no override. Zero is a valid override, so install_models() must fill this with -1.
    std::array<int, 10> adc_forced{};
    bool adc_stuck = false;
    int adc_reset_count = 0;
    uint16_t adc_iface = 0;

    std::array<uint8_t, kCalFlashBytes> flash{};
    int flash_result = 0;
    int flash_writes = 0;

    int bus_open_result = 0;
    bool bus_reset = false;

    std::array<bool, 4> ao_open{};
    std::array<bool, 2> act_open{};
    IoLockObserver observer = nullptr;
    void *observer_context = nullptr;
};

Board &state();

const ByteDevice *byte_device_at(const Board &b, uint32_t address) {
    // With overlapping devices the one attached first wins. The base is compared before the
    // subtraction because the unsigned difference would wrap for a lower address.
    for (const ByteDevice &d : b.byte_devices)
        if (address >= d.base && address - d.base < d.size) return &d;
    return nullptr;
}

Window &window_of(Board &b, Space space) { return space == Space::Fpga ? b.fpga : b.bus; }

// The one bound check: the cell of an even address inside the window.
uint16_t *cell(Window &w, uint32_t address) {
    // Null covers an address below, above or odd. The models below use the result unchecked, so
    // their register constants must be even and lie inside the FPGA window.
    if (address < w.base || address - w.base >= w.size || (address & 1u) != 0) return nullptr;
    return &w.cells[(address - w.base) / 2];
}

// ---- Device models -------------------------------------------------------
void on_int_reset(uint32_t, uint16_t value, void *) {
    // Only bit 0 counts, and it drops every pending source at once.
    if (value & 1u) *cell(state().fpga, kIntPending) = 0;
}

// Writing a one clears that source: with 0x0005 pending, an acknowledge of 0x0001 leaves 0x0004.
// The raw value is also recorded, even when it clears nothing.
void on_int_ack(uint32_t, uint16_t value, void *) {
    Board &b = state();
    *cell(b.fpga, kIntPending) &= static_cast<uint16_t>(~value);
    b.acks.push_back(value);
}

// Bit 0 takes a snapshot of the inputs, which then holds until the next latch. Levels 0x123456
// give 0x0056 in the low cell and 0x1234 in the high one. The register itself is overwritten with
// the ready bit, or with 0 when the latch is stuck or bit 0 is clear, so a caller waiting for
// ready never sees it on a stuck latch.
void on_din_latch(uint32_t, uint16_t value, void *) {
    Board &b = state();
    uint16_t &reg = *cell(b.fpga, kDinLatch);
    if (!(value & 1u) || b.latch_stuck) {
        reg = 0;
        return;
    }
    *cell(b.fpga, kDinLow) = static_cast<uint16_t>(b.inputs & 0xFFu);
    *cell(b.fpga, kDinHigh) = static_cast<uint16_t>((b.inputs >> 8) & 0xFFFFu);
    reg = kDinReady;
}

void on_adc_interface(uint32_t, uint16_t value, void *) { state().adc_iface = value; }

// Runs the command in the transmit register when the start register is written, so the transmit
// word must be written first. The transfer is finished before the write returns.
void on_adc_start(uint32_t, uint16_t value, void *) {
    Board &b = state();
    uint16_t &reg = *cell(b.fpga, kAdcStart);
    // A stuck converter carries out nothing and keeps the done bit clear, so a caller polling for
    // it reaches its own time limit.
    if (b.adc_stuck) {
        reg = static_cast<uint16_t>(value & ~kAdcDone);
        return;
    }
    const uint16_t tx = *cell(b.fpga, kAdcTransmit);
    if (value == 0x0508u) {
        if ((tx & 0xFFu) == 0xC0u) {
            b.adc = kAdcDefaults;
            ++b.adc_reset_count;
        }
    } else if (value == 0x0510u) {
        // The high byte holds the operation in its top three bits and the register number in the
        // low five; the low byte is the data. So 0x6183 stores 0x83 in register 1, and 0x4100 puts
        // register 1 in the receive cell. Register numbers of 10 and up are ignored.
        const unsigned command = tx >> 8;
        const unsigned reg_no = command & 0x1Fu;
        if (reg_no < b.adc.size()) {
            if ((command & 0xE0u) == 0x40u) {
                // An override changes only what is read back; the stored register stays as written
                // and adc_register() still shows it.
                const int forced = b.adc_forced[reg_no];
                *cell(b.fpga, kAdcReceive) = static_cast<uint16_t>(forced >= 0 ? forced : b.adc[reg_no]);
            } else if ((command & 0xE0u) == 0x60u) {
                b.adc[reg_no] = static_cast<uint8_t>(tx & 0xFFu);
            }
        }
    }
    // Done is set for every start word, also for one that matches no command.
    reg = static_cast<uint16_t>(value | kAdcDone);
}

// An output word written: its read-back follows unless the loop is open.
void on_analog_out(uint32_t address, uint16_t value, void *) {
    Board &b = state();
    // The hook is installed on four addresses two bytes apart, which keeps n within 0 to 3 for
    // `ao_open`.
    const uint32_t n = (address - kAnalogOutBase) / 2;
    if (uint16_t *rb = cell(b.fpga, kAnalogOutReadback + 2 * n)) *rb = b.ao_open[n] ? 0 : value;
}

constexpr uint32_t kActCount[2] = {0x8080F100u, 0x8080F110u};
constexpr uint32_t kActSource[2] = {0x8080F130u, 0x8080F132u};
constexpr uint32_t kActReturn[2] = {0x8080F138u, 0x8080F13Au};
constexpr uint32_t kActControl = 0x8080F150u;

// Rounds to the nearest step and holds the result within 0 to 4095 before the cast, since
// converting a double outside the target range is undefined. 10 mA at 0.06105 per step is 163.8,
// so 164.
uint16_t readback_steps(double ma, double step) {
    const double n = std::floor(ma / step + 0.5);
    return n <= 0.0 ? 0 : n >= 4095.0 ? 4095 : static_cast<uint16_t>(n);
}

// An actuator's output count written: the coil current follows at once.
void on_act_count(uint32_t address, uint16_t value, void *) {
    Board &b = state();
    const size_t i = address == kActCount[0] ? 0 : 1;
    // The control word is sampled here, so it must be set before the count; a later change shows
    // only at the next count write. Channel 0 uses bit 0 for enable and bit 1 for the high range,
    // channel 1 uses bits 2 and 3.
    const uint16_t control = *cell(b.fpga, kActControl);
    const bool enabled = (control & (1u << (2 * i))) != 0, high = (control & (2u << (2 * i))) != 0;
    // A disabled or open channel gives no current. In the high range a count of 3662 is about 20
    // mA, which reads back as 166 on the source side and 328 on the return side.
    const double ma = enabled && !b.act_open[i] ? value / (high ? 183.1202 : 1398.918) : 0.0;
    *cell(b.fpga, kActSource[i]) = readback_steps(ma, high ? 0.120528 : 0.015926);
    *cell(b.fpga, kActReturn[i]) = readback_steps(ma, 0.06105);
}

// Puts the board in its power-up state. It takes the board as a parameter because it also runs
// inside the first call of state(); calling state() from here would enter that initialisation
// again.
void install_models(Board &b) {
    b.fpga.cells.assign(kFpgaSize / 2, 0);
    b.bus.cells.assign(kBusSize / 2, 0);
    // Hooks set by set_hooks() are dropped too, so a test must install its own again after a
    // reset.
    b.fpga.hooks.clear();
    b.bus.hooks.clear();
    // The byte boards that the settings place on the bus.
    b.byte_devices.clear();
    // Devices attached by hand are gone after this; only the one that the settings ask for comes
    // back.
    ByteDevice lon{};
    if (lonsim::settings_device(&lon)) b.byte_devices.push_back(lon);
    b.refused = 0;
    b.acks.clear();
    b.inputs = 0;
    b.latch_stuck = false;
    b.read_speed.fill(0);
    b.adc = kAdcDefaults;
    // Minus one means no override; zero would force every register to read 0.
    b.adc_forced.fill(-1);
    b.adc_stuck = false;
    b.adc_reset_count = 0;
    b.adc_iface = 0;
    // An erased flash, as on a board never calibrated: its checksum does not
    // hold, so the start-up takes the calibration defaults.
    b.flash.fill(0xFF);
    b.flash_result = 0;
    b.flash_writes = 0;
    b.bus_open_result = 0;
    b.bus_reset = false;
    b.observer = nullptr;
    b.observer_context = nullptr;
    b.fpga.hooks[kIntReset] = {nullptr, on_int_reset, nullptr};
    b.fpga.hooks[kIntAck] = {nullptr, on_int_ack, nullptr};
    b.fpga.hooks[kDinLatch] = {nullptr, on_din_latch, nullptr};
    b.fpga.hooks[kAdcInterface] = {nullptr, on_adc_interface, nullptr};
    b.fpga.hooks[kAdcStart] = {nullptr, on_adc_start, nullptr};
    b.ao_open.fill(false);
    b.act_open.fill(false);
    for (uint32_t a : kActCount) b.fpga.hooks[a] = {nullptr, on_act_count, nullptr};
    for (uint32_t n = 0; n < 4; ++n) b.fpga.hooks[kAnalogOutBase + 2 * n] = {nullptr, on_analog_out, nullptr};
}

// Built on first use, which the language makes safe between threads, and never deleted, so it can
// still be used while other static objects are being destroyed.
Board &state() {
    static Board *b = [] {
        auto *fresh = new Board;
        install_models(*fresh);
        return fresh;
    }();
    return *b;
}

}  // namespace

// ---- Address layer -----------------------------------------------------------
bool read16(Space space, uint32_t address, uint16_t *value) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    Window &w = window_of(b, space);
    uint16_t *c = cell(w, address);
    if (!c) {
        ++b.refused;
        *value = 0;
        return false;
    }
    if (space == Space::Bus) {
        // Bytes are big-endian: the even address supplies the high byte. A device that ends on the
        // even address gives 0 for the low byte. The callback must not attach or detach devices,
        // because `d` points into the device list and is used again for the second byte.
        if (const ByteDevice *d = byte_device_at(b, address)) {
            const uint8_t high = d->read(address - d->base, d->context);
            const uint8_t low = (address + 1 - d->base < d->size) ? d->read(address + 1 - d->base, d->context) : 0;
            *value = static_cast<uint16_t>((high << 8) | low);
            return true;
        }
    }
    auto h = w.hooks.find(address);
    *value = (h != w.hooks.end() && h->second.read) ? h->second.read(address, *c, h->second.context) : *c;
    return true;
}

bool write16(Space space, uint32_t address, uint16_t value) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    Window &w = window_of(b, space);
    uint16_t *c = cell(w, address);
    if (!c) {
        ++b.refused;
        return false;
    }
    if (space == Space::Bus) {
        // A device takes the word as two byte writes, high byte first. The cell beneath is not
        // changed, so peek16() does not show the value.
        if (const ByteDevice *d = byte_device_at(b, address)) {
            d->write(address - d->base, static_cast<uint8_t>(value >> 8), d->context);
            if (address + 1 - d->base < d->size)
                d->write(address + 1 - d->base, static_cast<uint8_t>(value & 0xFFu), d->context);
            return true;
        }
    }
    *c = value;
    // The hook runs after the store, because the latch and converter models replace the written
    // value with their status in the same cell. Storing afterwards would wipe out the ready and
    // done bits.
    auto h = w.hooks.find(address);
    if (h != w.hooks.end() && h->second.write) h->second.write(address, value, h->second.context);
    return true;
}

uint32_t refused_accesses() {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return b.refused;
}

// Replaces both hooks of the address, including a built-in model, so passing null for one
// direction removes it. The address is not checked here; a hook on an odd or outside address is
// never reached, since the bound check comes first.
void set_hooks(Space space, uint32_t address, ReadHook read, WriteHook write, void *context) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    window_of(b, space).hooks[address] = {read, write, context};
}

// Looks at the stored cell only: no hook or byte device runs, and an address outside gives 0
// without being counted as refused.
uint16_t peek16(Space space, uint32_t address) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    uint16_t *c = cell(window_of(b, space), address);
    return c ? *c : 0;
}

// Stores behind the models' back, so poking a latch or start register triggers nothing. An address
// outside is ignored.
void poke16(Space space, uint32_t address, uint16_t value) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (uint16_t *c = cell(window_of(b, space), address)) *c = value;
}

// The high half is at the lower address. The halves are taken under separate locks, so another
// thread's write can fall between them.
uint32_t peek32(Space space, uint32_t address) {
    return (static_cast<uint32_t>(peek16(space, address)) << 16) | peek16(space, address + 2);
}

void poke32(Space space, uint32_t address, uint32_t value) {
    poke16(space, address, static_cast<uint16_t>(value >> 16));
    poke16(space, address + 2, static_cast<uint16_t>(value & 0xFFFFu));
}

// Returns the board and the chassis modules to their start state. The lock is held throughout, so
// no other thread can use the board functions halfway. Attached devices, hooks, flash contents and
// forced results must be set up again afterwards.
void reset() {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    install_models(b);
    b.handler = nullptr;
    chassis::reset();
    driver_board::reset();
    pressure_module::reset();
}

// A byte access that a byte device takes: true when one did.
bool device_read8(uint32_t address, uint8_t *value) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    const ByteDevice *d = byte_device_at(b, address);
    if (!d) return false;
    *value = d->read(address - d->base, d->context);
    return true;
}

bool device_write8(uint32_t address, uint8_t value) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    const ByteDevice *d = byte_device_at(b, address);
    if (!d) return false;
    d->write(address - d->base, value, d->context);
    return true;
}

void attach_byte_device(uint32_t base, uint32_t size, ByteRead read, ByteWrite write, void *context) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    // Keeps one device per base address, so attaching again replaces the old one. Only bases are
    // compared; a range that overlaps from another base stays in the list.
    detach_byte_device(base);
    b.byte_devices.push_back({base, size, read, write, context});
}

void detach_byte_device(uint32_t base) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    for (auto it = b.byte_devices.begin(); it != b.byte_devices.end(); ++it) {
        if (it->base == base) {
            b.byte_devices.erase(it);
            return;
        }
    }
}

// ---- Interrupt controller ----------------------------------------------------
void connect_interrupt(InterruptHandler handler) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.handler = handler;
}

// Runs the handler on the caller's thread and returns when it has finished. The sources become
// pending even when no handler is connected, and stay so until they are acknowledged or reset.
void raise_interrupt(uint16_t sources) {
    Board &b = state();
    InterruptHandler handler;
    {
        std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
        *cell(b.fpga, kIntPending) |= sources;
        // The handler is copied under the lock and called after its release, so other threads can
        // use the board while it runs.
        handler = b.handler;
    }
    if (!handler) return;
    const int key = intLock();
    handler();
    intUnlock(key);
}

uint16_t pending_interrupts() { return peek16(Space::Fpga, kIntPending); }

int acknowledge_count() {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return static_cast<int>(b.acks.size());
}

// Counts from 0, oldest first, since the last reset. Zero is also the answer outside the range, so
// compare with acknowledge_count() to tell it from a recorded 0.
uint16_t acknowledged(int n) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return n >= 0 && n < static_cast<int>(b.acks.size()) ? b.acks[static_cast<size_t>(n)] : 0;
}

// Inputs count from 1 here, as in ReadSpeed(), while set_speed_pulses() counts its channels from
// 0.
int read_speed_calls(int input) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return input == 1 || input == 2 ? b.read_speed[static_cast<size_t>(input - 1)] : 0;
}

// ---- Discrete inputs ---------------------------------------------------------
void set_discrete_inputs(uint32_t levels) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    // Keeps the 24 levels that the two input cells can show. They reach the cells only at the next
    // latch write.
    b.inputs = levels & 0xFFFFFFu;
}

void set_latch_stuck(bool stuck) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.latch_stuck = stuck;
}

// ---- Converter -----------------------------------------------------------------
uint8_t adc_register(int reg) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return reg >= 0 && reg < 10 ? b.adc[static_cast<size_t>(reg)] : 0;
}

// A negative value takes the override away; until then each read command returns the forced value,
// whatever was written.
void adc_force_readback(int reg, int value) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (reg >= 0 && reg < 10) b.adc_forced[static_cast<size_t>(reg)] = value;
}

void set_adc_stuck(bool stuck) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.adc_stuck = stuck;
}

int adc_resets() {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return b.adc_reset_count;
}

uint16_t adc_interface() {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return b.adc_iface;
}

// Inputs 1 to 6 have one 32-bit word each, four bytes apart; other numbers are ignored.
void set_adc_word(int input, uint32_t word) {
    if (input >= 1 && input <= 6) poke32(Space::Fpga, kAdcWords + 4u * static_cast<uint32_t>(input - 1), word);
}

void set_analog_out_open(int output, bool open) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (output < 1 || output > 4) return;
    b.ao_open[static_cast<size_t>(output - 1)] = open;
    // Opening the loop clears the read-back at once. Closing it leaves the cell alone until the
    // next output write.
    if (open) *cell(b.fpga, kAnalogOutReadback + 2u * static_cast<uint32_t>(output - 1)) = 0;
}

// Only notes the state; the read-back cells follow at the channel's next count write.
void set_actuator_open(int channel, bool open) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (channel == 1 || channel == 2) b.act_open[static_cast<size_t>(channel - 1)] = open;
}

// ---- Speed sampler -------------------------------------------------------------
void set_speed_pulses(int channel, uint32_t period_counts, uint32_t pulses) {
    if (channel < 0 || channel > 1) return;
    const auto ch = static_cast<size_t>(channel);
    poke32(Space::Fpga, kSpeedPeriod[ch], period_counts);
    // The top four bits hold the pulse count and the low 28 the time of all those pulses together.
    // A period of 1000 with 3 pulses gives 0x30000BB8, 3000 counts. No pulses gives a zero word.
    const uint32_t word =
        pulses == 0 ? 0u : ((pulses & 0xFu) << 28) | ((period_counts * (pulses & 0xFu)) & 0x0FFFFFFFu);
    // All ten samples get the same word, which stands for a steady speed.
    for (uint32_t i = 0; i < 10; ++i) poke32(Space::Fpga, kSpeedSamples[ch] + 4u * i, word);
}

// ---- Calibration flash -----------------------------------------------------------
void set_cal_flash(const void *bytes, int count) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (count > 0) std::memcpy(b.flash.data(), bytes, static_cast<size_t>(std::min(count, kCalFlashBytes)));
}

void get_cal_flash(void *bytes, int count) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (count > 0) std::memcpy(bytes, b.flash.data(), static_cast<size_t>(std::min(count, kCalFlashBytes)));
}

// A result other than 0 makes both calibration calls return it at once, without moving data or
// counting a write.
void set_cal_flash_result(int result) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.flash_result = result;
}

int cal_flash_writes() {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return b.flash_writes;
}

// ---- PC/104 driver results and reset line ------------------------------------------
void set_bus_open_result(int result) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.bus_open_result = result;
}

bool bus_reset_asserted() {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return b.bus_reset;
}

void set_iolock_observer(IoLockObserver observer, void *context) {
    Board &b = state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.observer = observer;
    b.observer_context = context;
}

}  // namespace board

// ---- Calls of the controller image that reach the simulated board -----------------
using board::Space;

namespace {

// Bus cells: the chassis modules answer in their address range, the bus memory
// everywhere else.
bool bus_get(unsigned int address, uint16_t *value) {
    if (driver_board::claims(address)) {
        *value = driver_board::read16(address);
        return true;
    }
    if (pressure_module::claims(address)) {
        *value = pressure_module::read16(address);
        return true;
    }
    if (chassis::claims(address)) {
        *value = chassis::read16(address);
        return true;
    }
    return board::read16(Space::Bus, address, value);
}

bool bus_put(unsigned int address, uint16_t value) {
    if (driver_board::claims(address)) {
        driver_board::write16(address, value);
        return true;
    }
    if (pressure_module::claims(address)) {
        pressure_module::write16(address, value);
        return true;
    }
    if (chassis::claims(address)) {
        chassis::write16(address, value);
        return true;
    }
    return board::write16(Space::Bus, address, value);
}

// A refused read gives 0 with no sign of the failure; PC104RdUint16() passes that on.
uint16_t bus_read16(unsigned int address) {
    uint16_t v = 0;
    bus_get(address, &v);
    return v;
}

uint32_t bus_read32(unsigned int address) {
    return (static_cast<uint32_t>(bus_read16(address)) << 16) | bus_read16(address + 2);
}

// Both halves are written even when the first is refused. Writing the calls straight into the &&
// would skip the second one.
bool bus_write32(unsigned int address, uint32_t value) {
    const bool high = bus_put(address, static_cast<uint16_t>(value >> 16));
    const bool low = bus_put(address + 2, static_cast<uint16_t>(value & 0xFFFFu));
    return high && low;
}

// Byte n of the bus: the high byte of its 16-bit cell at an even address.
uint8_t bus_read8(unsigned int address) {
    uint8_t byte = 0;
    if (board::device_read8(address, &byte)) return byte;
    const uint16_t v = bus_read16(address & ~1u);
    return static_cast<uint8_t>((address & 1u) ? (v & 0xFFu) : (v >> 8));
}

// Without a byte device this is a read, change and write of the whole cell, so its neighbour byte
// is kept: 0xAB to the odd address turns 0x1234 into 0x12AB. Read and write hooks of the cell both
// run.
bool bus_write8(unsigned int address, uint8_t value) {
    if (board::device_write8(address, value)) return true;
    uint16_t v = 0;
    // Stops after a refused read, so the access is counted as refused once and not twice.
    if (!bus_get(address & ~1u, &v)) return false;
    v = (address & 1u) ? static_cast<uint16_t>((v & 0xFF00u) | value)
                       : static_cast<uint16_t>((v & 0x00FFu) | (value << 8));
    return bus_put(address & ~1u, v);
}

}  // namespace

extern "C" {

uint8 IoLock = 0;

uint8 PC104RdUint8(unsigned int address) { return bus_read8(address); }
uint16 PC104RdUint16(unsigned int address) { return bus_read16(address); }
int PC104WrUint8(unsigned int address, uint8 value) { return bus_write8(address, value) ? 0 : -1; }
int PC104WrUint16(unsigned int address, uint16 value) { return bus_put(address, value) ? 0 : -1; }

REAL PC104RdReal(unsigned int address) {
    const uint32_t bits = bus_read32(address);
    REAL f;
    // Copies the bit pattern without converting the number. The word is put together by shifts, so
    // the result does not depend on the host's byte order; REAL must be four bytes wide.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

int PC104WrReal(unsigned int address, REAL value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bus_write32(address, bits) ? 0 : -1;
}

// Signed 16.16 fixed point on the bus.
REAL PC104RdReal1616(unsigned int address) {
    // The cast to signed keeps negative values: 0x00018000 is 1.5 and 0xFFFF8000 is -0.5. The
    // division is done in double, which holds all 32 bits exactly.
    return static_cast<REAL>(static_cast<double>(static_cast<int32_t>(bus_read32(address))) / 65536.0);
}

int PC104WrReal1616(unsigned int address, REAL value) {
    double scaled = static_cast<double>(value) * 65536.0;
    // Values outside the 16.16 range saturate; NaN gives 0.
    if (!(scaled == scaled)) scaled = 0.0;
    // The limits come before the cast because converting a double outside the int32 range is
    // undefined. 40000 scales to 2621440000 and is stored as 0x7FFFFFFF. Inside the range the cast
    // drops the fraction towards zero.
    if (scaled > 2147483647.0) scaled = 2147483647.0;
    if (scaled < -2147483648.0) scaled = -2147483648.0;
    return bus_write32(address, static_cast<uint32_t>(static_cast<int32_t>(scaled))) ? 0 : -1;
}

// Goes byte by byte, so any start address and length will do, and a count of 0 or less does
// nothing. The result is 0 even when bytes were refused; those read as 0.
int PC104Read(unsigned int address, void *buffer, int bytes, int /*access*/) {
    auto *out = static_cast<uint8_t *>(buffer);
    for (int i = 0; i < bytes; ++i) out[i] = bus_read8(address + static_cast<unsigned>(i));
    return 0;
}

int PC104Write(unsigned int address, const void *buffer, int bytes, int /*access*/) {
    const auto *in = static_cast<const uint8_t *>(buffer);
    // A refused byte is skipped and the rest still go out; the caller sees 0 either way.
    for (int i = 0; i < bytes; ++i) bus_write8(address + static_cast<unsigned>(i), in[i]);
    return 0;
}

int PC104Open(void) {
    board::Board &b = board::state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    return b.bus_open_result;
}

int PC104Close(void) { return 0; }

// Only sets the flag that bus_reset_asserted() reports; the bus cells and modules keep their
// contents.
void Pc104ResetOn(void) {
    board::Board &b = board::state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.bus_reset = true;
}

void Pc104ResetOff(void) {
    board::Board &b = board::state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    b.bus_reset = false;
}

// The pulse interrupt of a speed input; the speed records are filled from the
// sample words, so this only counts the pulses served.
void ReadSpeed(int input) {
    board::Board &b = board::state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (input == 1 || input == 2) ++b.read_speed[static_cast<size_t>(input - 1)];
}

// The board's own broadcast, for programs that bring none: it only tells the
// simulated I/O modules. A generated program's definition takes its place.
__attribute__((weak)) void iolock_broadcast(Uint8 release) {
    board::IoLockObserver observer;
    void *context;
    {
        // Observer and context are copied together under the lock, so they always belong to the
        // same registration. The call comes after the release, so the observer does not run with
        // the board locked.
        board::Board &b = board::state();
        std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
        observer = b.observer;
        context = b.observer_context;
    }
    if (observer) observer(release, context);
}

int QXReadCalibrationData(void *record, int bytes) {
    board::Board &b = board::state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    // The forced result comes before the argument check, so it is returned even for a bad record
    // or length.
    if (b.flash_result != 0) return b.flash_result;
    if (!record || bytes < 0 || bytes > board::kCalFlashBytes) return -1;
    std::memcpy(record, b.flash.data(), static_cast<size_t>(bytes));
    return 0;
}

int QXWriteCalibrationData(const void *record, int bytes) {
    board::Board &b = board::state();
    std::lock_guard<qxhost::HostRecursiveMutex> lk(b.mu);
    if (b.flash_result != 0) return b.flash_result;
    // An oversized record is refused whole, unlike set_cal_flash(), which cuts it. A shorter one
    // replaces only the first bytes of the flash.
    if (!record || bytes < 0 || bytes > board::kCalFlashBytes) return -1;
    std::memcpy(b.flash.data(), record, static_cast<size_t>(bytes));
    // Counts completed writes only; forced failures and refused arguments return earlier.
    ++b.flash_writes;
    return 0;
}

}  // extern "C"
