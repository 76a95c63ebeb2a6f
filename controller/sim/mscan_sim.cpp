// Simulated MSCAN controllers (see mscan_sim.h). Their state is touched only
// with the interrupt lock held: register accesses take it, and bus deliveries
// run under it.

#include "mscan_sim.h"

#include <array>
#include <cstring>
#include <deque>
#include <string>

#include "can_bus.h"
#include "hardware.h"
#include "qxos.h"

namespace mscan_sim {
namespace {

// Request and acknowledge share the value 0x01 but sit in different registers: kInitRq in control
// 0, kInitAk in control 1, where kCane also lives.
constexpr uint8_t kInitRq = 0x01, kInitAk = 0x01, kCane = 0x80;
constexpr uint8_t kRxf = 0x01, kOvrif = 0x02, kCscif = 0x40, kWupif = 0x80;
constexpr uint8_t kRxfie = 0x01, kCscie = 0x40;
// Frames that wait behind the one in rx. If the host clears nothing, a controller holds six: the
// first moves straight into rx, five more queue, and the seventh is an overrun.
constexpr size_t kRxQueue = 5;

using Buffer = std::array<uint8_t, 32>;

struct Controller {
    std::array<uint8_t, 128> regs{};
    std::array<Buffer, 3> tx{};
    Buffer rx{};
    std::deque<Buffer> queue;
    // Zero means not attached to the bus; transmit and write_reg attach on demand.
    int member = 0;
    Isr isr = nullptr;
    bool enabled = false;
    bool bus_off = false;
    bool in_isr = false;
    bool pending = false;
    // Latched when a buffer has gone out with its interrupt enabled. It stays set until
    // take_transmit_interrupt reads it, even if interrupts were disabled at the time.
    bool tx_event = false;
    uint32_t sent = 0;
    uint32_t overrun_count = 0;
};

struct State {
    std::array<Controller, 2> c;
    uint32_t refused = 0;
};

State &st() {
    // Allocated on first use and never freed, so the state outlives the destruction of other
    // static objects at exit.
    static State *s = new State;
    return *s;
}

// Scopes nest: an interrupt routine runs inside a register access that already holds the lock, and
// its own accesses lock again. Each scope gives back the key it got.
struct IntLocked {
    int key;
    IntLocked() : key(intLock()) {}
    ~IntLocked() { intUnlock(key); }
};

void on_frame(const canbus::Frame &frame, void *context);

void reset_controller(int n) {
    Controller &c = st().c[n];
    // The member must be detached before the assignment below wipes its number. The interrupt
    // routine survives the wipe, but enabled does not, so nothing is raised until enable_interrupt
    // is called again.
    if (c.member != 0) canbus::detach(c.member);
    Isr isr = c.isr;
    c = Controller{};
    c.isr = isr;
    c.regs[kCtl0] = kInitRq;
    c.regs[kCtl1] = kInitAk;
    // All three transmit buffers start out empty.
    c.regs[kTflg] = 0x07;
}

// The bit rate of the bus timing registers: the 132 MHz clock divided by the
// prescaler (bus timing 0, bits 5..0, plus 1) and by the time quanta of a bit (the
// sync quantum, time segment 1 of bus timing 1 bits 3..0 plus 1, time segment 2 of
// bits 6..4 plus 1).
uint32_t bit_rate(const Controller &c) {
    const uint32_t prescaler = (c.regs[kBtr0] & 0x3Fu) + 1u;
    // With bus timing 0 = 0x05 and bus timing 1 = 0x7C, the prescaler is 6 and a bit has 1 + 13 +
    // 8 = 22 quanta, so the rate is 132000000 / 132 = 1000000 bit/s. The added ones keep the
    // divisor above zero.
    const uint32_t quanta = 1u + ((c.regs[kBtr1] & 0x0Fu) + 1u) + (((c.regs[kBtr1] >> 4) & 0x07u) + 1u);
    return 132000000u / (prescaler * quanta);
}

bool on_bus(const Controller &c) { return (c.regs[kCtl0] & kInitRq) == 0 && (c.regs[kCtl1] & kCane) != 0 && !c.bus_off; }

// Runs the controller's interrupt routine while something is there for it;
// a raise from inside the routine runs it again once it has returned.
void raise(int n) {
    Controller &c = st().c[n];
    if (c.isr == nullptr || !c.enabled) return;
    if (c.in_isr) {
        c.pending = true;
        return;
    }
    // The cap ends the loop when a routine raises again on every run, which would otherwise hang
    // the caller with the interrupt lock held.
    int rounds = 0;
    do {
        c.pending = false;
        c.in_isr = true;
        c.isr(n);
        c.in_isr = false;
    } while (c.pending && ++rounds < 1000);
}

// Only a full receive buffer or a status change counts here, each with its enable bit. An overrun
// sets its flag without raising; transmit raises for itself.
bool receive_pending(const Controller &c) {
    return ((c.regs[kRflg] & kRxf) && (c.regs[kRier] & kRxfie)) || ((c.regs[kRflg] & kCscif) && (c.regs[kRier] & kCscie));
}

// A frame into buffer form: identifier register bytes at 0, 1, 4, 5, data at
// 8, 9, 12, 13, ..., length at 24, time stamp at 28, 29.
constexpr int kDataPos[8] = {8, 9, 12, 13, 16, 17, 20, 21};

Buffer to_buffer(const canbus::Frame &f, uint16_t stamp) {
    Buffer b{};
    if (f.can_id & canbus::kEffFlag) {
        const uint32_t id = f.can_id & 0x1FFFFFFFu;
        // Extended identifier 0x12345678 becomes 0x91, 0xB8, 0xAC, 0xF0. The 0x18 put into the
        // second byte includes bit 0x08, by which from_buffer tells extended frames from standard
        // ones.
        b[0] = static_cast<uint8_t>(id >> 21);
        b[1] = static_cast<uint8_t>(((id >> 18) & 7u) << 5 | 0x18u | ((id >> 15) & 7u));
        b[4] = static_cast<uint8_t>(id >> 7);
        b[5] = static_cast<uint8_t>((id & 0x7Fu) << 1 | ((f.can_id & canbus::kRtrFlag) ? 1u : 0u));
    } else {
        const uint32_t id = f.can_id & 0x7FFu;
        // Standard identifier 0x123 becomes 0x24, 0x60; bytes 4 and 5 stay zero.
        b[0] = static_cast<uint8_t>(id >> 3);
        b[1] = static_cast<uint8_t>((id & 7u) << 5 | ((f.can_id & canbus::kRtrFlag) ? 0x10u : 0u));
    }
    for (int i = 0; i < 8; ++i) b[kDataPos[i]] = i < f.len ? f.data[i] : 0;
    b[24] = f.len;
    b[28] = static_cast<uint8_t>(stamp >> 8);
    b[29] = static_cast<uint8_t>(stamp);
    return b;
}

canbus::Frame from_buffer(const Buffer &b) {
    canbus::Frame f;
    if (b[1] & 0x08u) {
        const uint32_t id = static_cast<uint32_t>(b[0]) << 21 | static_cast<uint32_t>(b[1] >> 5) << 18 |
                            static_cast<uint32_t>(b[1] & 7u) << 15 | static_cast<uint32_t>(b[4]) << 7 |
                            static_cast<uint32_t>(b[5] >> 1);
        f.can_id = id | canbus::kEffFlag | ((b[5] & 1u) ? canbus::kRtrFlag : 0u);
    } else {
        f.can_id = (static_cast<uint32_t>(b[0]) << 3 | static_cast<uint32_t>(b[1] >> 5)) |
                   ((b[1] & 0x10u) ? canbus::kRtrFlag : 0u);
    }
    f.len = static_cast<uint8_t>(b[24] & 0x0Fu);
    // The length nibble can reach 15, but kDataPos has only eight entries.
    if (f.len > 8) f.len = 8;
    for (int i = 0; i < f.len; ++i) f.data[i] = b[kDataPos[i]];
    return f;
}

// The two 32-bit filters of acceptance mode 0: a mask bit of 1 passes the bit.
bool accepted(const Controller &c, const Buffer &b) {
    // The comparison covers the remote and extended bits as well as the identifier. Codes 0x24,
    // 0x60, 0, 0 with zero masks pass only the standard data frame 0x123. For a standard frame the
    // last two bytes are compared as zero, so they need matching codes or open masks.
    const uint8_t id[4] = {b[0], b[1], b[4], b[5]};
    constexpr uint32_t code_at[2][4] = {{0x20, 0x21, 0x24, 0x25}, {0x30, 0x31, 0x34, 0x35}};
    constexpr uint32_t mask_at[2][4] = {{0x28, 0x29, 0x2C, 0x2D}, {0x38, 0x39, 0x3C, 0x3D}};
    for (int f = 0; f < 2; ++f) {
        bool hit = true;
        for (int i = 0; i < 4; ++i) {
            const uint8_t care = static_cast<uint8_t>(~c.regs[mask_at[f][i]]);
            if (((id[i] ^ c.regs[code_at[f][i]]) & care) != 0) hit = false;
        }
        if (hit) return true;
    }
    return false;
}

// The cast keeps 16 bits, so stamps wrap around.
uint16_t time_stamp() { return static_cast<uint16_t>(QXGetTimer() / 132u); }

void load_next(Controller &c) {
    // While kRxf is set the host may still be reading rx, so the next frame waits until the flag
    // is cleared.
    if ((c.regs[kRflg] & kRxf) || c.queue.empty()) return;
    c.rx = c.queue.front();
    c.queue.pop_front();
    c.regs[kRflg] |= kRxf;
}

void on_frame(const canbus::Frame &frame, void *context) {
    // The context is the controller number itself, cast to a pointer; it must not be dereferenced.
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(context));
    Controller &c = st().c[n];
    if (!on_bus(c)) return;
    const Buffer b = to_buffer(frame, time_stamp());
    if (!accepted(c, b)) return;
    // When the queue is full the new frame is lost and the older ones are kept.
    if (c.queue.size() >= kRxQueue) {
        c.regs[kRflg] |= kOvrif;
        ++c.overrun_count;
        return;
    }
    c.queue.push_back(b);
    load_next(c);
    if (receive_pending(c)) raise(n);
}

void transmit(int n, int buffer) {
    Controller &c = st().c[n];
    // Needed when kCane was set only after initialisation mode was left, because write_reg
    // attaches only on a control 0 write.
    if (c.member == 0) c.member = canbus::attach("MSCAN" + std::to_string(n), on_frame, reinterpret_cast<void *>(static_cast<intptr_t>(n)));
    const canbus::Frame f = from_buffer(c.tx[buffer]);
    canbus::send(c.member, f);
    ++c.sent;
    // The buffer is marked empty before the interrupt is raised, so the routine can refill it at
    // once.
    c.regs[kTflg] |= static_cast<uint8_t>(1u << buffer);
    if (c.regs[kTier] & (1u << buffer)) {
        c.tx_event = true;
        raise(n);
    }
}

int selected(const Controller &c) {
    // The lowest set bit wins. With none set the result is -1, and the callers then drop writes
    // and read zero.
    const uint8_t s = c.regs[kTbsel];
    for (int i = 0; i < 3; ++i) {
        if (s & (1u << i)) return i;
    }
    return -1;
}

void write_reg(int n, uint32_t off, uint8_t v) {
    Controller &c = st().c[n];
    switch (off) {
    case kCtl0:
        c.regs[kCtl0] = v;
        if (v & kInitRq) {
            // The acknowledge follows the request at once, so a host polling for it never waits.
            // The controller stays attached in initialisation mode; on_bus keeps frames away from
            // it.
            c.regs[kCtl1] |= kInitAk;
        } else {
            c.regs[kCtl1] &= static_cast<uint8_t>(~kInitAk);
            if (c.member == 0 && (c.regs[kCtl1] & kCane)) {
                c.member = canbus::attach("MSCAN" + std::to_string(n), on_frame,
                                          reinterpret_cast<void *>(static_cast<intptr_t>(n)));
            }
            // The rate is handed over when initialisation mode is left, so later changes to the
            // timing registers take effect only at the next such control 0 write.
            if (c.regs[kCtl1] & kCane) canbus::set_bit_rate("MSCAN" + std::to_string(n), bit_rate(c));
        }
        return;
    case kCtl1:
        // The host cannot change the acknowledge bit; it keeps its current value.
        c.regs[kCtl1] = static_cast<uint8_t>((v & ~kInitAk) | (c.regs[kCtl1] & kInitAk));
        return;
    case kRflg: {
        // Writing a one clears a flag; the status bits 0x3C are not affected.
        c.regs[kRflg] &= static_cast<uint8_t>(~(v & (kRxf | kOvrif | kCscif | kWupif)));
        // Clearing kRxf brings up the next queued frame, which sets the flag again. Inside the
        // interrupt routine the raise below then only marks it pending, and the routine runs once
        // more for that frame.
        if (v & kRxf) load_next(c);
        if (receive_pending(c)) raise(n);
        return;
    }
    case kRier:
        c.regs[kRier] = v;
        if (receive_pending(c)) raise(n);
        return;
    case kTflg:
        for (int i = 0; i < 3; ++i) {
            const uint8_t bit = static_cast<uint8_t>(1u << i);
            // Writing a one to an empty buffer's flag hands the buffer over for sending. Off the
            // bus the flag stays clear and the contents wait; set_bus_off sends them when the
            // bus-off state ends.
            if ((v & bit) && (c.regs[kTflg] & bit)) {
                c.regs[kTflg] &= static_cast<uint8_t>(~bit);
                if (on_bus(c)) transmit(n, i);
            }
        }
        return;
    case kTbsel: {
        const uint8_t free = static_cast<uint8_t>(v & c.regs[kTflg] & 7u);
        // Keeps only the lowest free buffer asked for: writing 0x06 with all buffers empty gives 6
        // & -6 = 2, which is buffer 1. Reading back zero means none was free.
        c.regs[kTbsel] = static_cast<uint8_t>(free & -free);
        return;
    }
    default:
        break;
    }
    if (off >= kRxfg && off < kTxfg) return;   // the receive buffer is read-only
    if (off >= kTxfg) {
        const int s = selected(c);
        if (s >= 0) c.tx[s][off - kTxfg] = v;
        return;
    }
    // The error counters change only through set_bus_off.
    if (off == kRxerr || off == kTxerr) return;
    c.regs[off] = v;
}

// Reads have no side effects: reading rx does not advance the queue, only writing kRxf does.
uint8_t read_reg(int n, uint32_t off) {
    Controller &c = st().c[n];
    if (off >= kRxfg && off < kTxfg) return c.rx[off - kRxfg];
    if (off >= kTxfg) {
        const int s = selected(c);
        return s >= 0 ? c.tx[s][off - kTxfg] : 0;
    }
    return c.regs[off];
}

// The controller and offset of an address, or false.
bool locate(unsigned int address, int &n, uint32_t &off) {
    for (int i = 0; i < 2; ++i) {
        // The 0x80 span matches the size of regs, so the offset is always a valid index.
        if (address >= kBase[i] && address < kBase[i] + 0x80u) {
            n = i;
            off = address - kBase[i];
            return true;
        }
    }
    return false;
}

struct Init {
    Init() {
        for (int i = 0; i < 2; ++i) reset_controller(i);
    }
};
// Resets both controllers once, on first use. The entry points that change state call it first, so
// that this reset cannot later wipe a connected routine or written registers.
Init &initialised() {
    static Init i;
    return i;
}

}  // namespace

void connect_interrupt(int controller, Isr isr) {
    if (controller < 0 || controller > 1) return;
    IntLocked il;
    (void)initialised();
    st().c[controller].isr = isr;
}

void enable_interrupt(int controller, bool enabled) {
    if (controller < 0 || controller > 1) return;
    IntLocked il;
    (void)initialised();
    Controller &c = st().c[controller];
    c.enabled = enabled;
    // Delivers what arrived while the interrupt was disabled.
    if (enabled && (receive_pending(c) || c.tx_event)) raise(controller);
}

// Reads and clears the event. If it is left set, the next enable_interrupt raises again.
bool take_transmit_interrupt(int controller) {
    if (controller < 0 || controller > 1) return false;
    IntLocked il;
    Controller &c = st().c[controller];
    const bool event = c.tx_event;
    c.tx_event = false;
    return event;
}

void set_bus_off(int controller, bool bus_off) {
    if (controller < 0 || controller > 1) return;
    IntLocked il;
    (void)initialised();
    Controller &c = st().c[controller];
    c.bus_off = bus_off;
    // Replaces the status bits and sets the status-change flag on every call, even when the state
    // is the same as before.
    c.regs[kRflg] = static_cast<uint8_t>((c.regs[kRflg] & ~0x3Cu) | (bus_off ? 0x3Cu : 0u) | kCscif);
    c.regs[kRxerr] = bus_off ? 0xFF : 0;
    c.regs[kTxerr] = bus_off ? 0xFF : 0;
    if (!bus_off) {
        // Buffers that waited go out now.
        for (int i = 0; i < 3; ++i) {
            if (!(c.regs[kTflg] & (1u << i)) && on_bus(c)) transmit(controller, i);
        }
    }
    if (receive_pending(c)) raise(controller);
}

uint32_t frames_sent(int controller) {
    IntLocked il;
    return controller >= 0 && controller <= 1 ? st().c[controller].sent : 0;
}

uint32_t overruns(int controller) {
    IntLocked il;
    return controller >= 0 && controller <= 1 ? st().c[controller].overrun_count : 0;
}

uint32_t refused_accesses() {
    IntLocked il;
    return st().refused;
}

void reset() {
    IntLocked il;
    (void)initialised();
    for (int i = 0; i < 2; ++i) {
        reset_controller(i);
        // Unlike reset_controller alone, this also disconnects the interrupt routine, so it must
        // be connected and enabled again.
        st().c[i].isr = nullptr;
    }
    st().refused = 0;
}

}  // namespace mscan_sim

using namespace mscan_sim;

extern "C" uint8 QXIO_mbarRdUint8(unsigned int address) {
    IntLocked il;
    (void)initialised();
    int n = 0;
    uint32_t off = 0;
    if (!locate(address, n, off)) {
        // Addresses outside both register blocks are counted and read as zero.
        ++st().refused;
        return 0;
    }
    return read_reg(n, off);
}

extern "C" void QXIO_mbarWrUint8(unsigned int address, uint8 value) {
    IntLocked il;
    (void)initialised();
    int n = 0;
    uint32_t off = 0;
    if (!locate(address, n, off)) {
        ++st().refused;
        return;
    }
    // Sending and the interrupt routine run inside this call with the lock held, so registers may
    // already have changed again when it returns.
    write_reg(n, off, value);
}
