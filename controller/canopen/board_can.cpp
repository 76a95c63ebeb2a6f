// The PC/104 CAN board driver: up to two boards of four channels each on the
// I/O bus, with a command and status block and two dual-ported frame rings
// per channel. Real-time network code uses the channels by number (status
// into the real-time network images); CANopen ports of port type 3 by their
// network image.
//
// Ring layout (shared with the board's firmware): word 0 the write index,
// word 1 the read index, word 2 the ring's size, then frames of seven words:
// the identifier word (high half first), the 8 data bytes two to a word (the
// first in the high byte), the length. Full when the write index is one
// behind the read index.

#include <cstring>

#include "BoardCan.h"
#include "hardware.h"

extern "C" {
// Defined by the generated start-up code of an application with real-time networks.
__attribute__((weak)) RTNCANImage_t *pRTNCANImages = nullptr;
// Weak defaults: without a definition from the application, the null table and zero count make
// every real-time lookup fail cleanly.
__attribute__((weak)) uint8 NumberOfRTNImages = 0;

// Bus addresses, not pointers. Zero means BoardCanInit has not filled them in, and the open, LED
// and queue functions refuse to work with it.
uint32 pCanCmdStatus[BOARDCAN_CHANNELS];
uint32 pDpTxQueue[BOARDCAN_CHANNELS];
uint32 pDpRxQueue[BOARDCAN_CHANNELS];
// Raw overflow counts at the last status update, kept so that the images can be given the increase
// alone.
uint32 LastRxOverflowCnt[BOARDCAN_CHANNELS];
uint32 LastTxOverflowCnt[BOARDCAN_CHANNELS];
}

namespace {

// Valid indexes are 0 to 69. One slot stays empty to tell full from empty, so a ring holds at most
// 69 frames.
constexpr uint16_t kRingFrames = 70;
constexpr uint32_t kRemoteSwitches = 0xF2F024u;

bool channel_ok(int c) { return c >= 0 && c < BOARDCAN_CHANNELS; }

RTNCANImage_t *rtn_by_port(uint16_t port) {
    if (pRTNCANImages == nullptr || NumberOfRTNImages == 0) return nullptr;
    for (int i = 0; i < NumberOfRTNImages; ++i) {
        if (pRTNCANImages[i].PortNumber == port) return &pRTNCANImages[i];
    }
    return nullptr;
}

// Channel c belongs to real-time image c + 2, so channel 0 needs at least three images.
// BoardCanOpen finds its image by port number instead, and the two must agree for an opened
// channel to pass traffic.
RTNCANImage_t *rtn_of_channel(int c) {
    if (pRTNCANImages == nullptr || !channel_ok(c) || c + 2 >= NumberOfRTNImages) return nullptr;
    return &pRTNCANImages[c + 2];
}

CanOpenImage *co_by_id(uint8_t id) {
    if (CanOpenImages == nullptr || CanOpenNumImages == 0) return nullptr;
    for (int i = 0; i < CanOpenNumImages; ++i) {
        if (CanOpenImages[i].ControllerId == id) return &CanOpenImages[i];
    }
    return nullptr;
}

uint16_t rd(uint32_t a) { return QXIO_vmeRdUint16(a); }
void wr(uint32_t a, uint16_t v) { (void)QXIO_vmeWrUint16(a, v); }

// A template because the real-time receive image and the CANopen image are different types with
// the same status field names.
template <typename Status>
void status_update(int c, Status &s) {
    const uint32_t b = pCanCmdStatus[c];
    s.BusOff = rd(b + 4);
    s.Errors = rd(b + 6);
    s.RxStatusFlags = static_cast<decltype(s.RxStatusFlags)>(rd(b + 8));
    s.TxStatusFlags = static_cast<decltype(s.TxStatusFlags)>(rd(b + 10));
    s.NumIrq = rd(b + 12);
    s.NumBytes = rd(b + 14);
    s.RxCounter = rd(b + 16);
    // The image gets the overflows since the previous update: raw counts of 10 and then 13 report
    // 3. Each update consumes the difference, so a second reader of the same channel would miss
    // it.
    const uint32_t rx = rd(b + 18), tx = rd(b + 20);
    s.RxOverFlowCounter = rx - LastRxOverflowCnt[c];
    LastRxOverflowCnt[c] = rx;
    s.TxOverFlowCounter = tx - LastTxOverflowCnt[c];
    LastTxOverflowCnt[c] = tx;
}

// Reading an index, copying the frame and moving the index must not be interleaved with another
// user of the ring on this processor, so interrupts stay locked throughout. The key restores the
// earlier lock state, which lets calls nest.
int locked_put(uint32_t q, BoardCanFrameSt *f) {
    const int key = intLock();
    const int r = DpQueuePut(q, f);
    intUnlock(key);
    return r;
}

int locked_get(uint32_t q, BoardCanFrameSt *f) {
    const int key = intLock();
    const int r = DpQueueGet(q, f);
    intUnlock(key);
    return r;
}

}  // namespace

extern "C" {

int DpQueuePut(uint32 queue_address, const BoardCanFrameSt *frame) {
    if (queue_address == 0 || frame == nullptr) return 0;
    const uint16_t w = rd(queue_address), r = rd(queue_address + 2);
    // The indexes come from shared memory; one out of range would address words outside the ring.
    if (w >= kRingFrames || r >= kRingFrames) return 0;
    const uint16_t next = static_cast<uint16_t>((w + 1) % kRingFrames);
    if (next == r) return 0;
    // Three header words take 6 bytes and each frame 14, so slot 2 starts at byte 34.
    const uint32_t e = queue_address + 6 + 14u * w;
    wr(e, static_cast<uint16_t>(frame->Identifier >> 16));
    wr(e + 2, static_cast<uint16_t>(frame->Identifier));
    for (int i = 0; i < 4; ++i) wr(e + 4 + 2u * i, static_cast<uint16_t>(frame->DataByte[2 * i] << 8 | frame->DataByte[2 * i + 1]));
    wr(e + 12, frame->DataLength);
    // Moving the write index publishes the frame, so it comes after all the frame's words;
    // earlier, the board could take a half-written frame.
    wr(queue_address, next);
    return 1;
}

int DpQueueGet(uint32 queue_address, BoardCanFrameSt *frame) {
    if (queue_address == 0 || frame == nullptr) return 0;
    const uint16_t w = rd(queue_address), r = rd(queue_address + 2);
    if (w >= kRingFrames || r >= kRingFrames || w == r) return 0;
    const uint32_t e = queue_address + 6 + 14u * r;
    frame->Identifier = static_cast<uint32_t>(rd(e)) << 16 | rd(e + 2);
    for (int i = 0; i < 4; ++i) {
        const uint16_t d = rd(e + 4 + 2u * i);
        frame->DataByte[2 * i] = static_cast<uint8_t>(d >> 8);
        frame->DataByte[2 * i + 1] = static_cast<uint8_t>(d);
    }
    // The length is capped at the 8 bytes that DataByte receives from a frame.
    frame->DataLength = static_cast<uint16>(rd(e + 12) > 8 ? 8 : rd(e + 12));
    // The slot is released only after the frame has been copied out, since the writer may reuse it
    // from then on.
    wr(queue_address + 2, static_cast<uint16_t>((r + 1) % kRingFrames));
    return 1;
}

// Must run before any channel is opened. It computes addresses and clears the overflow baselines
// without touching the boards.
void BoardCanInit(uint32 base) {
    for (int c = 0; c < BOARDCAN_CHANNELS; ++c) {
        // Channels 0 to 3 are on the first board and 4 to 7 on the second, so channel 5 is channel
        // 1 of the second board.
        const uint32_t board = base + (c < 4 ? 0u : BOARDCAN_BOARD_STRIDE);
        const uint32_t k = static_cast<uint32_t>(c % 4);
        pCanCmdStatus[c] = board + BOARDCAN_CMD_OFFSET(k);
        pDpTxQueue[c] = board + BOARDCAN_TXQ_OFFSET(k);
        pDpRxQueue[c] = board + BOARDCAN_RXQ_OFFSET(k);
        LastRxOverflowCnt[c] = 0;
        LastTxOverflowCnt[c] = 0;
    }
}

int BoardCanOpen(uint16 port_number, int channel) {
    RTNCANImage_t *m = rtn_by_port(port_number);
    if (m == nullptr || m->RxImage.Open || !channel_ok(channel) || pCanCmdStatus[channel] == 0) return -1;
    // The baud rate is written before the command word so that it is in place when the command is
    // seen.
    wr(pCanCmdStatus[channel] + 2, m->TxImage.BaudRate);
    wr(pCanCmdStatus[channel], 1);
    m->RxImage.Open = 1;
    return 0;
}

// Only marks the image closed; no command goes to the board, and frames already in the rings stay
// there.
int BoardCanClose(uint16 port_number) {
    RTNCANImage_t *m = rtn_by_port(port_number);
    if (m == nullptr || !m->RxImage.Open) return -1;
    m->RxImage.Open = 0;
    return 0;
}

// Green and red have a word each, and both are written so that one colour replaces the other. An
// unknown code changes nothing.
void BoardCanLed(int channel, int led_code) {
    if (!channel_ok(channel) || pCanCmdStatus[channel] == 0) return;
    const uint32_t b = pCanCmdStatus[channel];
    if (led_code == LED_GRN) {
        wr(b + 22, 1);
        wr(b + 24, 0);
    } else if (led_code == LED_RED) {
        wr(b + 22, 0);
        wr(b + 24, 1);
    } else if (led_code == LED_OFF) {
        wr(b + 22, 0);
        wr(b + 24, 0);
    }
}

void BoardCanUpdateFlags(int channel) {
    RTNCANImage_t *m = rtn_of_channel(channel);
    if (m == nullptr || !m->RxImage.Open || pCanCmdStatus[channel] == 0) return;
    status_update(channel, m->RxImage);
}

// Returns 0 for a channel that is not open as well as for a queued frame; -1 means that the ring
// did not take it.
int BoardCanTx(int channel, BoardCanFrameSt *frame) {
    RTNCANImage_t *m = rtn_of_channel(channel);
    if (m == nullptr || !m->RxImage.Open) return 0;
    return locked_put(pDpTxQueue[channel], frame) == 1 ? 0 : -1;
}

int BoardCanRx(int channel, BoardCanFrameSt *frame) {
    RTNCANImage_t *m = rtn_of_channel(channel);
    if (m == nullptr || !m->RxImage.Open) return 0;
    return locked_get(pDpRxQueue[channel], frame) == 1 ? 1 : 0;
}

// The switches read inverted. A reading of FFF2 hex becomes 000D: bit 3 gives network 1 and the
// low three bits give chassis 5.
int GetRemoteNetworkNumber(void) { return (static_cast<uint16_t>(~rd(kRemoteSwitches)) >> 3) & 1; }
int GetRemoteChassisNumber(void) { return static_cast<uint16_t>(~rd(kRemoteSwitches)) & 7; }

// Unlike BoardCanOpen, this leaves the image's Open mark alone, and the other LocalBoardCan
// functions refuse to work until it is set.
int LocalBoardCanOpen(uint8 controller_id, int channel) {
    CanOpenImage *m = co_by_id(controller_id);
    if (m == nullptr || !channel_ok(channel) || pCanCmdStatus[channel] == 0) return -1;
    wr(pCanCmdStatus[channel] + 2, m->BaudRate);
    wr(pCanCmdStatus[channel], 1);
    return 0;
}

int LocalBoardCanClose(uint8 controller_id) {
    CanOpenImage *m = co_by_id(controller_id);
    if (m == nullptr || !m->Open) return -1;
    m->Open = 0;
    return 0;
}

void LocalBoardCanUpdateFlags(uint8 controller_id) {
    CanOpenImage *m = co_by_id(controller_id);
    // The channel number comes from the image and is checked on each call before it indexes the
    // address tables.
    if (m == nullptr || !m->Open || !channel_ok(m->LocalPc104PortNum)) return;
    status_update(m->LocalPc104PortNum, *m);
}

// A port that is closed or unknown returns -1 here, the same result as a full ring.
int LocalBoardCanTx(uint8 controller_id, BoardCanFrameSt *frame) {
    CanOpenImage *m = co_by_id(controller_id);
    if (m == nullptr || !m->Open || !channel_ok(m->LocalPc104PortNum)) return -1;
    return locked_put(pDpTxQueue[m->LocalPc104PortNum], frame) == 1 ? 0 : -1;
}

// Returns 1 with a frame, 0 when none was taken and -1 when the port is not usable, whereas
// BoardCanRx reports a closed channel as 0.
int LocalBoardCanRx(uint8 controller_id, BoardCanFrameSt *frame) {
    CanOpenImage *m = co_by_id(controller_id);
    if (m == nullptr || !m->Open || !channel_ok(m->LocalPc104PortNum)) return -1;
    return locked_get(pDpRxQueue[m->LocalPc104PortNum], frame) == 1 ? 1 : 0;
}

}  // extern "C"
