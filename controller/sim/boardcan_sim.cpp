// Simulated PC/104 CAN boards (see boardcan_sim.h): the firmware's side of the
// command blocks and the dual-ported rings, over the I/O bus memory of the
// board model. Runs with the interrupt lock held (bus deliveries, and the
// driver's queue accesses, which lock interrupts).

#include "boardcan_sim.h"

#include <array>
#include <string>

#include "board_sim.h"
#include "can_bus.h"
#include "qxos.h"

namespace boardcan_sim {
namespace {

using board::Space;

struct Channel {
    uint32_t cmd = 0, txq = 0, rxq = 0;
    int member = 0;
    bool bus_off = false;
    uint32_t sent = 0;
};

struct State {
    std::array<Channel, 8> ch;
    bool installed = false;
};

State &st() {
    static State *s = new State;
    return *s;
}

struct IntLocked {
    int key;
    IntLocked() : key(intLock()) {}
    ~IntLocked() { intUnlock(key); }
};

uint16_t peek(uint32_t a) { return board::peek16(Space::Bus, a); }
void poke(uint32_t a, uint16_t v) { board::poke16(Space::Bus, a, v); }
void bump(uint32_t a, uint32_t by = 1) { poke(a, static_cast<uint16_t>(peek(a) + by)); }

bool open(const Channel &c) { return peek(c.cmd) == 1 && !c.bus_off; }

void on_frame(const canbus::Frame &f, void *context) {
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(context));
    Channel &c = st().ch[n];
    if (!open(c)) return;
    bump(c.cmd + 16);
    const uint16_t w = peek(c.rxq), r = peek(c.rxq + 2);
    if (w >= kRingFrames || r >= kRingFrames) return;
    const uint16_t next = static_cast<uint16_t>((w + 1) % kRingFrames);
    if (next == r) {
        bump(c.cmd + 18);
        return;
    }
    uint32_t id;
    if (f.can_id & canbus::kEffFlag) {
        const uint32_t x = f.can_id & 0x1FFFFFFFu;
        id = (x >> 18) << 21 | 0x00180000u | (x & 0x3FFFFu) << 1 | ((f.can_id & canbus::kRtrFlag) ? 1u : 0u);
    } else {
        id = (f.can_id & 0x7FFu) << 21 | ((f.can_id & canbus::kRtrFlag) ? 0x00100000u : 0u);
    }
    const uint32_t e = c.rxq + 6 + 14u * w;
    poke(e, static_cast<uint16_t>(id >> 16));
    poke(e + 2, static_cast<uint16_t>(id));
    for (int i = 0; i < 4; ++i) {
        const uint8_t hi = 2 * i < f.len ? f.data[2 * i] : 0, lo = 2 * i + 1 < f.len ? f.data[2 * i + 1] : 0;
        poke(e + 4 + 2u * i, static_cast<uint16_t>(hi << 8 | lo));
    }
    poke(e + 12, f.len);
    poke(c.rxq, next);
}

// The write index of a transmit ring moved: every frame in it goes on the bus.
void on_tx_write(uint32_t, uint16_t, void *context) {
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(context));
    Channel &c = st().ch[n];
    if (!open(c)) return;
    if (c.member == 0) c.member = canbus::attach("BOARDCAN" + std::to_string(n), on_frame, context);
    uint16_t r = peek(c.txq + 2);
    const uint16_t w = peek(c.txq);
    if (w >= kRingFrames || r >= kRingFrames) return;
    while (r != w) {
        const uint32_t e = c.txq + 6 + 14u * r;
        const uint32_t id = static_cast<uint32_t>(peek(e)) << 16 | peek(e + 2);
        canbus::Frame f;
        if (id & 0x00080000u) {
            f.can_id = canbus::kEffFlag | (id >> 21) << 18 | ((id >> 1) & 0x3FFFFu) | ((id & 1u) ? canbus::kRtrFlag : 0u);
        } else {
            f.can_id = (id >> 21) | ((id & 0x00100000u) ? canbus::kRtrFlag : 0u);
        }
        f.len = static_cast<uint8_t>(peek(e + 12) & 0x0Fu);
        if (f.len > 8) f.len = 8;
        for (int i = 0; i < 4; ++i) {
            const uint16_t d = peek(e + 4 + 2u * i);
            f.data[2 * i] = static_cast<uint8_t>(d >> 8);
            f.data[2 * i + 1] = static_cast<uint8_t>(d);
        }
        for (int i = f.len; i < 8; ++i) f.data[i] = 0;
        r = static_cast<uint16_t>((r + 1) % kRingFrames);
        poke(c.txq + 2, r);
        canbus::send(c.member, f);
        ++c.sent;
        bump(c.cmd + 12);
        bump(c.cmd + 14, f.len);
    }
}

// A write of 1 to the command word opens the channel onto its bus and starts its
// frame and byte counts again, as the driver starts the image's counts at an open.
void on_command(uint32_t, uint16_t value, void *context) {
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(context));
    Channel &c = st().ch[n];
    if (value != 1) return;
    for (uint32_t w : {12u, 14u, 16u}) poke(c.cmd + w, 0);
    if (c.member == 0) c.member = canbus::attach("BOARDCAN" + std::to_string(n), on_frame, context);
    // Word 2: the channel's bit rate in kbit/s, which the bus carries from now on
    // (a word that is none of the CAN rates leaves the bus's rate as it was).
    const uint16_t kbit = peek(c.cmd + 2);
    for (uint16_t rate : {10, 20, 50, 125, 250, 500, 800, 1000}) {
        if (kbit == rate) canbus::set_bit_rate("BOARDCAN" + std::to_string(n), 1000u * kbit);
    }
}

}  // namespace

void install(uint32_t base) {
    IntLocked il;
    State &s = st();
    for (int n = 0; n < 8; ++n) {
        Channel &c = s.ch[n];
        if (c.member != 0) canbus::detach(c.member);
        c = Channel{};
        const uint32_t board_base = base + (n < 4 ? 0u : 0x2000u);
        const uint32_t k = static_cast<uint32_t>(n % 4);
        c.cmd = board_base + 24 + 26 * k;
        c.txq = board_base + 256 + 986 * k;
        c.rxq = board_base + 4200 + 986 * k;
        for (uint32_t q : {c.txq, c.rxq}) {
            poke(q, 0);
            poke(q + 2, 0);
            poke(q + 4, static_cast<uint16_t>(kRingFrames));
        }
        void *context = reinterpret_cast<void *>(static_cast<intptr_t>(n));
        board::set_hooks(Space::Bus, c.cmd, nullptr, on_command, context);
        board::set_hooks(Space::Bus, c.txq, nullptr, on_tx_write, context);
    }
    s.installed = true;
}

void set_bus_off(int channel, bool bus_off) {
    if (channel < 0 || channel > 7) return;
    IntLocked il;
    Channel &c = st().ch[channel];
    c.bus_off = bus_off;
    poke(c.cmd + 4, bus_off ? 1 : 0);
    if (bus_off) bump(c.cmd + 6);
}

uint32_t frames_sent(int channel) {
    IntLocked il;
    return channel >= 0 && channel <= 7 ? st().ch[channel].sent : 0;
}

}  // namespace boardcan_sim
