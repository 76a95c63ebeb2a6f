// Host side of the LON board: the host message rings, the dual-ported RAM
// buffer handshake with the board's processor, board reset and open, and the
// pump steps that move buffers between the rings and the board. Every board
// access is one byte through the bus accessors.

#include <cstring>

#include "hardware.h"
#include "pmn.h"
#include "qxos.h"

namespace {

// Fields from here are offsets into a control area that starts 0xFE0 bytes into the board's RAM
// window.
constexpr unsigned kControlOffset = 0xFE0;
// Control-area fields (offsets from the control area).
constexpr unsigned kPrioA = 0, kPrioB = 3, kPrioToggle = 6;
// Each buffer descriptor takes three bytes: an owner byte, then the high and low bytes of the
// buffer's offset. The A descriptor here covers 8 to 10, B covers 11 to 13, and the toggle at 14
// tells which of the two is next.
constexpr unsigned kNormA = 8, kNormB = 11, kNormToggle = 14;
constexpr unsigned kInA = 16, kInB = 19, kInToggle = 22;
constexpr unsigned kDownlink = 24, kUplink = 25;
constexpr uint8 kHostOwns = 1, kBoardOwns = 2;
constexpr int kSemaOut = 0, kSemaIn = 1, kSemaDown = 2, kSemaUp = 3;
constexpr int kSemaAttempts = 200;
constexpr int kMaxInput = 66;
constexpr uint8 kResetNotification = 0x50;

// chan_control words.
constexpr int kCtlCmdQueue = 3, kCtlInQueue = 4, kCtlOutQueue = 5, kCtlDpRam = 6, kCtlSema = 7, kCtlArea = 8;

uint8 rd(unsigned address) { return QXIO_vmeRdUint8(address); }
void wr(unsigned address, uint8 value) { (void)QXIO_vmeWrUint8(address, value); }

unsigned control_area() { return static_cast<unsigned>(chan_control[0][kCtlArea]); }

// Joins the two offset bytes behind the owner byte, high byte first, and keeps 12 bits so the
// result stays within 4 KB of the RAM base. Bytes 0x12 and 0x34 give 0x1234, which is cut to
// 0x234.
unsigned buffer_address(unsigned descriptor) {
    const unsigned offset = (static_cast<unsigned>(rd(descriptor + 1)) << 8) | rd(descriptor + 2);
    return dpRamBase[0] + (offset & 0xFFFu);
}

}  // namespace

extern "C" {

unsigned int dpRamBase[LON_CHANNELS], lonResetWr[LON_CHANNELS], lonResetRd[LON_CHANNELS], dpSemaBase[LON_CHANNELS];
uintptr_t chan_control[LON_CHANNELS][16];
LonQueueSlot inqueues[LON_CHANNELS * LON_IN_SLOTS];
LonQueueSlot outqueues[LON_CHANNELS * LON_OUT_SLOTS];
LonCmdSlot cmdqueues[LON_CHANNELS * LON_CMD_SLOTS];
// Producers advance the head and consumers the tail. For the input ring these are get_input and
// lon_read or release_msg, for the output ring lon_write and send_output.
LonQueueSlot *in_head[LON_CHANNELS], *in_tail[LON_CHANNELS];
LonQueueSlot *out_head[LON_CHANNELS], *out_tail[LON_CHANNELS];
LonCmdSlot *cmd_head[LON_CHANNELS], *cmd_tail[LON_CHANNELS];
// ni_running lets the message pump run. dp_running makes get_input take the input semaphore.
// cmd_in holds the last byte lon_read_cmd took.
uint8 ni_running[LON_CHANNELS], dp_running[LON_CHANNELS], cmd_in[LON_CHANNELS];
INTEGER lon_in_cnt[LON_CHANNELS];
// Set when lon_open gives up waiting for the reset notification: 160 for no byte in time, 161 for
// a different byte.
INTEGER rats;
INTEGER dbg_sema_hits, dbg_sema_misses, dbg_sema_failed, cmd_tries, cmd_ok, cmd_none, in_tries, in_grab, in_none,
    in_ok;
uint8 msg_out[LON_CHANNELS][LON_MSG_OUT_BYTES];

// ---- Host rings ------------------------------------------------------------------
// Single producer, single consumer: the full flag is written last by the
// producer and cleared last by the consumer, so ownership passes with it.
void init_in_queue(int count, LonQueueSlot *first) {
    for (int i = 0; i < count; ++i) {
        first[i].next = &first[(i + 1) % count];
        first[i].full = 0;
    }
}

void init_out_queue(int count, LonQueueSlot *first) { init_in_queue(count, first); }

void init_cmd_queue(int count, LonCmdSlot *first) {
    for (int i = 0; i < count; ++i) {
        first[i].next = &first[(i + 1) % count];
        first[i].full = 0;
    }
}

// Clearing the full flags drops whatever was still queued, so neither side may be using the rings
// while this runs.
void lon_buffers_init(int ch) {
    if (ch < 0 || ch >= LON_CHANNELS) return;
    LonCmdSlot *cmd = &cmdqueues[ch * LON_CMD_SLOTS];
    LonQueueSlot *in = &inqueues[ch * LON_IN_SLOTS];
    LonQueueSlot *out = &outqueues[ch * LON_OUT_SLOTS];
    cmd_head[ch] = cmd_tail[ch] = cmd;
    in_head[ch] = in_tail[ch] = in;
    out_head[ch] = out_tail[ch] = out;
    init_cmd_queue(LON_CMD_SLOTS, cmd);
    init_in_queue(LON_IN_SLOTS, in);
    init_out_queue(LON_OUT_SLOTS, out);
}

// A message longer than a slot is refused (1) rather than written past it.
int lon_write(const uint8 *buf, int ch) {
    if (ch < 0 || ch >= LON_CHANNELS || !out_head[ch]) return 2;
    LonQueueSlot *slot = out_head[ch];
    if (__atomic_load_n(&slot->full, __ATOMIC_ACQUIRE)) return 2;
    // Byte 1 counts the bytes after the two-byte header, so a count of 31 makes a 33-byte message.
    const int bytes = buf[1] + 2;
    if (bytes > LON_SLOT_BYTES) return 1;
    std::memcpy(slot->msg, buf, static_cast<size_t>(bytes));
    out_head[ch] = slot->next;
    __atomic_store_n(&slot->full, 1u, __ATOMIC_RELEASE);
    return 0;
}

// Turns the board's layout (count, command, data) into the host's (command, count, data). The
// board's count includes the command byte, so 16 becomes 15, while the data stays at byte 2. The
// caller's buffer needs room for 67 bytes at the longest message.
int lon_read(uint8 *buf, int ch) {
    if (ch < 0 || ch >= LON_CHANNELS || !in_tail[ch]) return 1;
    LonQueueSlot *slot = in_tail[ch];
    if (!__atomic_load_n(&slot->full, __ATOMIC_ACQUIRE)) return 1;
    const int length = slot->msg[0];   // at most 66, cut by get_input
    std::memcpy(buf, slot->msg, static_cast<size_t>(length) + 1);
    buf[0] = slot->msg[1];
    buf[1] = static_cast<uint8>(length > 0 ? length - 1 : 0);
    in_tail[ch] = slot->next;
    __atomic_store_n(&slot->full, 0u, __ATOMIC_RELEASE);
    return 0;
}

// Returns a pointer into the ring itself without copying. The slot stays with the reader until
// release_msg, and the bytes are still in board layout with the count first.
uint8 *grab_msg(int ch) {
    if (ch < 0 || ch >= LON_CHANNELS || !in_tail[ch]) return nullptr;
    LonQueueSlot *slot = in_tail[ch];
    return __atomic_load_n(&slot->full, __ATOMIC_ACQUIRE) ? slot->msg : nullptr;
}

// Call this after grab_msg has returned a message. The full flag is not tested here, so releasing
// an empty slot would move the tail past the place where get_input fills next.
void release_msg(int ch) {
    if (ch < 0 || ch >= LON_CHANNELS || !in_tail[ch]) return;
    LonQueueSlot *slot = in_tail[ch];
    in_tail[ch] = slot->next;
    __atomic_store_n(&slot->full, 0u, __ATOMIC_RELEASE);
}

int lon_eat(int ch) {
    if (!grab_msg(ch)) return 1;
    release_msg(ch);
    return 0;
}

int lon_read_cmd(int ch) {
    if (ch < 0 || ch >= LON_CHANNELS || !cmd_tail[ch]) return 1;
    LonCmdSlot *slot = cmd_tail[ch];
    if (!__atomic_load_n(&slot->full, __ATOMIC_ACQUIRE)) return 1;
    cmd_in[ch] = slot->msg[0];
    cmd_tail[ch] = slot->next;
    __atomic_store_n(&slot->full, 0u, __ATOMIC_RELEASE);
    return 0;
}

// ---- Board access ------------------------------------------------------------------
void copy32(const uint8 *src, uint8 *dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

void copytoDPR(const uint8 *src, unsigned int addr, int n) {
    for (int i = 0; i < n; ++i) wr(addr + static_cast<unsigned>(i), src[i]);
}

void copyfromDPR(unsigned int addr, uint8 *dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = rd(addr + static_cast<unsigned>(i));
}

// Writing 0 requests the semaphore, and reading 0 back means it was granted. After 200 refusals a
// 1 is written to withdraw the request. dbg_sema_misses counts grants that took more than one
// attempt, and dbg_sema_failed counts the refusals.
int grab_sema(int k, int ch) {
    const unsigned address = dpSemaBase[ch] + static_cast<unsigned>(k);
    for (int attempt = 0; attempt < kSemaAttempts; ++attempt) {
        wr(address, 0);
        if (rd(address) == 0) {
            if (attempt == 0)
                ++dbg_sema_hits;
            else
                ++dbg_sema_misses;
            return 1;
        }
    }
    wr(address, 1);
    ++dbg_sema_failed;
    return 0;
}

void lose_sema(int k, int ch) { wr(dpSemaBase[ch] + static_cast<unsigned>(k), 1); }

// The board stays in reset until pmn_hw_on writes 0, which lon_open does once the rings and
// toggles are ready.
void pmn_hw_reset(int ch) {
    if (ch == 0) wr(lonResetWr[0], 1);
}

void pmn_hw_on(int ch) {
    if (ch == 0) wr(lonResetWr[0], 0);
}

int is_lon_in_reset_state(int ch) { return ch == 0 ? (rd(lonResetRd[0]) & 1) : 0; }

// A local command into the downlink byte: 0 written, 1 board busy, 2 no semaphore.
int downlink_command_local(uint8 command, int /*ch*/) {
    if (!grab_sema(kSemaDown, 0)) return 2;
    const unsigned field = control_area() + kDownlink;
    int result = 1;
    // A nonzero byte is a command the board has not yet taken, so it must not be overwritten.
    if (rd(field) == 0) {
        wr(field, command);
        result = 0;
    }
    lose_sema(kSemaDown, 0);
    return result;
}

// Moves at most one message from the output ring to the board. Returns 0 when the slot was
// consumed, 3 when the ring is empty, and 1 or 4 when the message stays queued for a later call.
int send_output(void) {
    LonQueueSlot *slot = out_tail[0];
    if (!slot || !__atomic_load_n(&slot->full, __ATOMIC_ACQUIRE)) return 3;
    const uint8 command = slot->msg[0];
    // The high four bits choose the path: 1 and 2 go through a RAM buffer, anything else is a
    // single command byte. So 0x22 uses a buffer, and its clear lowest bit selects the normal
    // pair.
    const int kind = command >> 4;
    if (kind != 1 && kind != 2) {
        if (downlink_command_local(command, 0) == 1) return 4;
    } else {
        const unsigned ca = control_area();
        const bool priority = (command & 1) != 0;
        const unsigned toggle = ca + (priority ? kPrioToggle : kNormToggle);
        const unsigned descriptor = ca + ((rd(toggle) != 0) ? (priority ? kPrioB : kNormB) : (priority ? kPrioA : kNormA));
        if (!grab_sema(kSemaOut, 0)) return 4;
        const uint8 state = rd(descriptor);
        lose_sema(kSemaOut, 0);
        if (state != kHostOwns) return 1;
        const unsigned buffer = buffer_address(descriptor);
        const int length = slot->msg[1];
        // Until it is filled, the first byte of a host-owned buffer is compared as its capacity.
        if (length > rd(buffer)) return 4;
        // The copy puts the data at byte 2. The two header bytes are then replaced by the board's
        // order, so a host count of 15 is stored as 16, followed by the command.
        copytoDPR(slot->msg, buffer, length + 2);
        wr(buffer, static_cast<uint8>(length + 1));
        wr(buffer + 1, command);
        if (!grab_sema(kSemaOut, 0)) return 4;
        // Ownership passes after the buffer is complete, so the board does not take a half-written
        // message. If the semaphore just above is refused, the toggle is unchanged and the next
        // call fills the same buffer again.
        wr(descriptor, kBoardOwns);
        lose_sema(kSemaOut, 0);
        wr(toggle, static_cast<uint8>(rd(toggle) ^ 1));
    }
    out_tail[0] = slot->next;
    __atomic_store_n(&slot->full, 0u, __ATOMIC_RELEASE);
    return 0;
}

// Moves one message from the board to the input ring: 0 moved, 1 nothing waiting, 2 ring full, 3
// no semaphore. With the ring full the board's buffer is left untouched, so the message waits
// there.
int get_input(int /*ch*/) {
    ++in_tries;
    LonQueueSlot *slot = in_head[0];
    if (!slot || __atomic_load_n(&slot->full, __ATOMIC_ACQUIRE)) return 2;
    const unsigned ca = control_area();
    const unsigned toggle = ca + kInToggle;
    const unsigned descriptor = ca + (rd(toggle) != 0 ? kInB : kInA);
    const bool guarded = dp_running[0] != 0;
    if (guarded && !grab_sema(kSemaIn, 0)) {
        ++in_grab;
        return 3;
    }
    if (rd(descriptor) != kHostOwns) {
        if (guarded) lose_sema(kSemaIn, 0);
        ++in_none;
        return 1;
    }
    const unsigned buffer = buffer_address(descriptor);
    // A count over 66 is cut in the board's buffer and read again: 80 becomes 66, and 68 bytes are
    // copied.
    if (rd(buffer) > kMaxInput) wr(buffer, kMaxInput);
    const int length = rd(buffer);
    copyfromDPR(buffer, slot->msg, length + 2);
    slot->msg[0] = static_cast<uint8>(length);   // as checked, whatever the board wrote meanwhile
    wr(descriptor, kBoardOwns);
    if (guarded) lose_sema(kSemaIn, 0);
    in_head[0] = slot->next;
    __atomic_store_n(&slot->full, 1u, __ATOMIC_RELEASE);
    wr(toggle, static_cast<uint8>(rd(toggle) ^ 1));
    ++in_ok;
    return 0;
}

// Takes one byte from the uplink field, where 0 means empty. The field is cleared after the byte
// is stored, and a full command ring leaves it on the board for a later call.
int get_command(int ch) {
    ++cmd_tries;
    if (ch < 0 || ch >= LON_CHANNELS || !cmd_head[ch]) return 2;
    LonCmdSlot *slot = cmd_head[ch];
    if (__atomic_load_n(&slot->full, __ATOMIC_ACQUIRE)) return 2;
    if (!grab_sema(kSemaUp, ch)) return 3;
    const unsigned field = control_area() + kUplink;
    const uint8 response = rd(field);
    if (response == 0) {
        lose_sema(kSemaUp, ch);
        ++cmd_none;
        return 1;
    }
    slot->msg[0] = response;
    cmd_head[ch] = slot->next;
    __atomic_store_n(&slot->full, 1u, __ATOMIC_RELEASE);
    wr(field, 0);
    lose_sema(kSemaUp, ch);
    ++cmd_ok;
    return 0;
}

// Drains input until get_input reports a nonzero code, which is returned, so a result of 1 means
// the board had nothing more.
int net_interface(int ch) {
    for (;;) {
        const int result = get_input(ch);
        if (result != 0) return result;
        if (ch >= 0 && ch < LON_CHANNELS && lon_in_cnt[ch] > 0) --lon_in_cnt[ch];
    }
}

// Returns 1 when the first command byte after reset is the reset notification, otherwise 0. The
// base addresses must be set beforehand, and init_pmn_interface puts the board into reset first.
int lon_open(int ch) {
    if (ch < 0 || ch >= LON_CHANNELS) return 0;
    // While this is 0, io_pmn_LON_messages returns at once, so the pump stays off the rings while
    // they are rebuilt.
    ni_running[ch] = 0;
    dp_running[ch] = 0;
    chan_control[ch][2] = 0;
    if (ch == 0) {
        chan_control[0][kCtlDpRam] = dpRamBase[0];
        chan_control[0][kCtlSema] = dpSemaBase[0];
        chan_control[0][kCtlArea] = dpRamBase[0] + kControlOffset;
    }
    chan_control[ch][kCtlCmdQueue] = reinterpret_cast<uintptr_t>(&cmdqueues[ch * LON_CMD_SLOTS]);
    chan_control[ch][kCtlInQueue] = reinterpret_cast<uintptr_t>(&inqueues[ch * LON_IN_SLOTS]);
    chan_control[ch][kCtlOutQueue] = reinterpret_cast<uintptr_t>(&outqueues[ch * LON_OUT_SLOTS]);
    lon_buffers_init(ch);
    for (int k = 0; k < 4; ++k) lose_sema(k, ch);
    const unsigned ca = dpRamBase[ch] + kControlOffset;
    // With the toggles at 0, both directions start from the A descriptors.
    wr(ca + kPrioToggle, 0);
    wr(ca + kNormToggle, 0);
    wr(ca + kInToggle, 0);
    if (ch == 0) pmn_hw_on(0);
    int polls = 0;
    while (is_lon_in_reset_state(ch)) {
        // Gives up after 301 sleeps of 10 ms, about 3 seconds.
        if (++polls >= 302) return 0;
        QXOS_SleepMillisec(10);
    }
    QXOS_SleepMillisec(1000);
    // This must be set before the wait below, because the pump calls get_command, which fills the
    // command ring, only while the interface is marked running.
    ni_running[ch] = 1;
    int empty = 0;
    while (lon_read_cmd(ch) != 0) {
        // The 301st empty read ends the wait, after 300 sleeps of 5 ms or about 1.5 seconds.
        if (++empty >= 301) {
            ni_running[ch] = 0;
            rats = 160;
            return 0;
        }
        QXOS_SleepMillisec(5);
    }
    if (cmd_in[ch] == kResetNotification) return 1;
    ni_running[ch] = 0;
    rats = 161;
    return 0;
}

}  // extern "C"
