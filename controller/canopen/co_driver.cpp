// The CANopen driver interface: the one edge between the stack and the CAN
// hardware. Behind it sit the CPU's MSCAN controllers (ids 0 and 1, through
// the MSCAN controller driver), a channel of the PC/104 CAN board in the local
// chassis (port type 3, through the board driver), or a remote port whose
// frames travel over the real-time network (through the image's transmit FIFO).
// Nothing above this file reaches a controller.
//
// The 32-byte buffer image is the MSCAN controller's buffer layout: identifier
// register bytes at 0, 1, 4, 5; data bytes at 8, 9, 12, 13, 16, 17, 20, 21;
// length at 24; transmit priority at 25; time stamp at 28 (high), 29 (low).

#include <cstring>

#include "BoardCan.h"
#include "MSCAN.h"
#include "co_internal.h"
#include "hardware.h"
#include "vxhost.h"

extern "C" {
// The generated system start-up code defines it on a redundant pair.
__attribute__((weak)) QXBOOLEAN VmeMasterController = TRUE;
}

namespace {

// Position in the buffer image of each of the eight data bytes, used in both directions by
// to_buffer and from_buffer and by the time stamp patch in CanOpenHandlerTxPop.
constexpr int kDataPos[8] = {8, 9, 12, 13, 16, 17, 20, 21};
constexpr uint32_t kFpgaTimeCounter = 0x8080F05Au;

// Transmit state of one on-chip controller, kept between calls of CanOpenHandlerTxPop.
// MSCANMessage holds a frame already taken from the FIFO while MsgOnDeck is 1, and FifoStatus is
// the result of that read, 0 meaning a frame was there.
struct ControllerState {
    uint8_t CanMsgPriority = 0;
    uint8_t MsgOnDeck = 0;
    uint16_t FifoStatus = 0;
    uint8_t MSCANMessage[MSCAN_BUFFER_BYTES] = {};
};

ControllerState g_ctrl[2];
GetCanOpenImageFn GetCanOpenImageCallBack = nullptr;

// The identifier is stored left-aligned, as the registers hold it, so a standard COB-ID sits in
// the top 11 bits. COB-ID 0x181 is 0x30200000, giving 0x30 at byte 0 and 0x20 at byte 1. Clearing
// the buffer first leaves priority and time stamp at 0.
void to_buffer(const CanOpenMessageSt &f, uint8_t *b) {
    std::memset(b, 0, MSCAN_BUFFER_BYTES);
    b[0] = static_cast<uint8_t>(f.Identifier >> 24);
    b[1] = static_cast<uint8_t>(f.Identifier >> 16);
    b[4] = static_cast<uint8_t>(f.Identifier >> 8);
    b[5] = static_cast<uint8_t>(f.Identifier);
    for (int i = 0; i < 8; ++i) b[kDataPos[i]] = f.DataByte[i];
    b[24] = static_cast<uint8_t>(f.DataLength);
}

CanOpenRxFrameSt from_buffer(const uint8_t *b) {
    CanOpenRxFrameSt f{};
    f.Identifier = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                   static_cast<uint32_t>(b[4]) << 8 | b[5];
    for (int i = 0; i < 8; ++i) f.DataByte[i] = b[kDataPos[i]];
    f.DataLength = b[24];
    f.Zero = 0;
    f.TimeStamp = static_cast<uint16_t>(b[28] << 8 | b[29]);
    return f;
}

uint32_t register_base(int id) { return id == 0 ? MSCAN_A_BASE : MSCAN_B_BASE; }

// Gives null until a callback is attached, so the interrupt handlers below then return without
// touching an image.
CanOpenImage *lookup(uint8_t id) { return GetCanOpenImageCallBack ? GetCanOpenImageCallBack(id) : nullptr; }

}  // namespace

extern "C" {

void CanOpenDriverAttachGetCanOpenImageCallBack(GetCanOpenImageFn fn) { GetCanOpenImageCallBack = fn; }

// Prepares the image's counters and, for an on-chip controller, its registers and handlers.
// Returns the controller id or -1. The counters are cleared even if the open then fails.
int CanOpenDriverOpen(CanOpenImage *image) {
    if (image == nullptr) return -1;
    image->Errors = 0;
    image->BusOff = 0;
    image->NumIrq = 0;
    image->NumIrqe = 0;
    image->NumBytes = 0;
    image->RxCounter = 0;
    image->RxOverFlowCounter = 0;
    image->TxOverFlowCounter = 0;
    // A remote port has no controller to set up, and a board channel only needs its receive
    // handler. Both return before the InUse and id checks, which apply to the on-chip controllers
    // alone.
    if (image->RemotePort) return image->ControllerId;
    MSCANControllerSt *b = image->CANController;
    if (image->PortType == 3) {
        if (b != nullptr) b->RxHandler = CanOpenHandlerRx;
        return image->ControllerId;
    }
    if (b == nullptr) return -1;
    if (b->InUse != 0) return -1;
    const int id = image->ControllerId;
    if (id != 0 && id != 1) {
        qxhost::console_printf("CanOpenDriverOpen - ControllerId invalid\n");
        return -1;
    }
    b->RegisterBase = register_base(id);
    // A restart must not continue an old priority sequence or send a frame left on deck from
    // before the port was closed.
    g_ctrl[id].CanMsgPriority = 0;
    g_ctrl[id].MsgOnDeck = 0;
    b->Control0 = 0x08;
    b->Control1 = 0xC0;
    // Rates of 125, 250 and 500 have their own timing value; any other rate takes the last one.
    b->BusTiming0 = image->BaudRate == 125 ? 0xAF : image->BaudRate == 250 ? 0x97 : image->BaudRate == 500 ? 0x8B : 0x85;
    b->BusTiming1 = 0x4F;
    b->InterruptEnable = 0x69;
    b->AcceptanceMode = 0x00;
    static const uint8_t masks[8] = {0xFF, 0xE7, 0xFF, 0xFE, 0xFF, 0xE7, 0xFF, 0xFE};
    for (int i = 0; i < 8; ++i) {
        b->AcceptanceCode[i] = 0x00;
        b->AcceptanceMask[i] = masks[i];
    }
    // The handlers have to be in place before the controller is opened and its interrupt enabled,
    // as an interrupt may call them at once.
    b->ErrorHandler = CanOpenHandlerError;
    b->RxHandler = CanOpenHandlerRx;
    b->TxPushHandler = CanOpenHandlerTxPush;
    b->TxPopHandler = CanOpenHandlerTxPop;
    if (MSCANOpenController(id, b) != id) return -1;
    if (id == 0) {
        MSCANAintEnable();
    } else {
        MSCANBintEnable();
    }
    return id;
}

// Remote and board ports have nothing on-chip to release and succeed at once. For the others, -1
// means the controller was not in use or would not close; its interrupt is then left as it was.
int CanOpenDriverClose(CanOpenImage *image) {
    if (image == nullptr) return -1;
    image->BusOff = 0;
    image->Errors = 0;
    if (image->RemotePort || image->PortType == 3) return 0;
    MSCANControllerSt *b = image->CANController;
    if (b == nullptr || b->InUse == 0) return -1;
    if (MSCANCloseController(image->ControllerId) == -1) return -1;
    if (image->ControllerId == 0) {
        MSCANAintDisable();
    } else {
        MSCANBintDisable();
    }
    return 0;
}

int CanOpenDriverGetCanControllerStatus(CanOpenImage *image) {
    return image != nullptr && image->CANController != nullptr && image->CANController->InUse != 0 ? 0 : -1;
}

void CanOpenDriverUpdateFlags(CanOpenImage *image) {
    if (image == nullptr || image->RemotePort || image->PortType == 3 || image->CANController == nullptr) return;
    // The status register holds two bits per direction: bits 5 and 4 for receive, bits 3 and 2 for
    // transmit. A value of 0x34 gives RxStatusFlags 3 and TxStatusFlags 1.
    const uint8_t flags = QXIO_mbarRdUint8(image->CANController->RegisterBase + 8);
    image->RxStatusFlags = static_cast<uint8_t>((flags >> 4) & 3u);
    image->TxStatusFlags = static_cast<uint8_t>((flags >> 2) & 3u);
}

void CanOpenDriverRxRequest(uint8 /*controller_id*/) {}

// The key stored here has to go back to CanOpenDriverRestoreInterrupts, which restores the earlier
// lock level; that lets such sections nest.
void CanOpenDriverDisableInterrupts(int *key) {
    const int k = intLock();
    if (key != nullptr) *key = k;
}

void CanOpenDriverRestoreInterrupts(int key) { intUnlock(key); }

// Sends one frame by the route that the image's port type selects. A CPU that is not the master
// sends nothing and still returns 0, so its callers see no error.
int CanOpenDriverTxRequest(uint8 controller_id, CanOpenMessageSt *frame) {
    if (VmeMasterController != 1 || frame == nullptr) return 0;
    CanOpenImage *image = lookup(controller_id);
    if (GetCanOpenImageCallBack == nullptr) {
        qxhost::console_printf("CallBack == 0 ERROR\n");
        return -1;
    }
    if (image == nullptr) return -1;
    uint8_t buffer[MSCAN_BUFFER_BYTES];
    BoardCanFrameSt board{};
    int result = 0;
    if (image->PortType == 3) {
        board.Identifier = frame->Identifier;
        std::memcpy(board.DataByte, frame->DataByte, 8);
        board.DataLength = frame->DataLength;
    } else {
        to_buffer(*frame, buffer);
    }
    // The transmit FIFO, counters and controller are shared with interrupt code, so the hand-over
    // runs locked. The frame was converted beforehand to keep the locked stretch short.
    int key = intLock();
    if (image->PortType == 3) {
        if (LocalBoardCanTx(controller_id, &board) == -1) {
            ++image->TxOverFlowCounter;
            result = -1;
        }
    } else if (image->RemotePort) {
        image->RxFifoMark = image->FifoParamsRx.Count;
        // The frame waits in FifoParamsTx. If that FIFO is full, the loss shows in
        // TxOverFlowCounter while the result stays 0.
        CanOpenHandlerTxPush(controller_id, buffer);
    } else {
        result = MSCANTxRequest(controller_id, buffer);
    }
    intUnlock(key);
    const uint32_t cobid = CO_COBID_OF(frame->Identifier);
    if (cobid == 0x000 || cobid == 0x080) {
        // NMT and SYNC reach this node too, as a frame from the bus would.
        if (image->PortType == 3) to_buffer(*frame, buffer);
        // CanOpenHandlerRx raises RxCounter, so lowering it first keeps the looped-back frame out
        // of the count. The handler also adds to the interrupt and byte counters where they apply,
        // which is why this path returns before the transmit accounting below.
        key = intLock();
        --image->RxCounter;
        CanOpenHandlerRx(controller_id, buffer);
        intUnlock(key);
        return result;
    }
    if (!image->RemotePort && image->PortType != 3) {
        ++image->NumIrq;
        image->NumBytes += frame->DataLength;
    }
    return result;
}

void CanOpenImageDump(uint8 controller_id) {
    if (CanOpenImages == nullptr || CanOpenNumImages == 0) {
        qxhost::console_printf("ControllerId not found\n");
        return;
    }
    // Searches the image table itself rather than using lookup, so the dump works even with no
    // callback attached.
    int idx = -1;
    for (int i = 0; i < CanOpenNumImages; ++i) {
        if (CanOpenImages[i].ControllerId == controller_id) {
            idx = i;
            break;
        }
    }
    if (idx < 0) {
        qxhost::console_printf("ControllerId not found\n");
        return;
    }
    CanOpenImage *m = &CanOpenImages[idx];
    qxhost::console_printf("ImageIdx - %d\n", idx);
    qxhost::console_printf("CanOpenImage->RemotePort - %d\n", m->RemotePort);
    qxhost::console_printf("CanOpenImage->Open - %d\n", m->Open);
    qxhost::console_printf("CanOpenImage->ControllerId - %d\n", m->ControllerId);
    qxhost::console_printf("CanOpenImage->BaudRate - %d\n", m->BaudRate);
    qxhost::console_printf("CanOpenImage->NmtState - %d\n", m->NmtState);
    qxhost::console_printf("CanOpenImage->Errors - %d\n", static_cast<int>(m->Errors));
    qxhost::console_printf("CanOpenImage->BusOff - %d\n", m->BusOff);
    qxhost::console_printf("CanOpenImage->NumIrq - %d\n", static_cast<int>(m->NumIrq));
    qxhost::console_printf("CanOpenImage->NumIrqe - %d\n", static_cast<int>(m->NumIrqe));
    qxhost::console_printf("CanOpenImage->NumBytes - %d\n", static_cast<int>(m->NumBytes));
    qxhost::console_printf("CanOpenImage->RxOverFlowCounter - %d\n", static_cast<int>(m->RxOverFlowCounter));
    qxhost::console_printf("CanOpenImage->TxOverFlowCounter - %d\n", static_cast<int>(m->TxOverFlowCounter));
    qxhost::console_printf("CanOpenImage->RxStatusFlags - %d\n", m->RxStatusFlags);
    qxhost::console_printf("CanOpenImage->TxStatusFlags - %d\n", m->TxStatusFlags);
    qxhost::console_printf("CanOpenImage->FifoParamsRx Count - %d\n", FifoGetCount(&m->FifoParamsRx));
    qxhost::console_printf("CanOpenImage->FifoParamsTx Count - %d\n", FifoGetCount(&m->FifoParamsTx));
}

uint32 QXGetCanOpenRevision(void) { return QXGetIdentityRevision(); }
uint32 QXGetCanOpenSerialNumber(void) { return QXGetIdentitySerialNumber(); }
uint32 QXGetCanOpenPartNumber(void) { return QXGetIdentityPartNumber(); }

// Both bits set in either status pair mean bus-off. BUS_OFF is notified only on the change from 0
// to 1; CanOpenHandlerTxPop, an open or a close clears BusOff and so arms the notification again.
void CanOpenHandlerError(uint8 controller_id, uint8 receive_flags) {
    CanOpenImage *image = lookup(controller_id);
    if (image == nullptr) return;
    ++image->Errors;
    if ((receive_flags & 0x30u) == 0x30u || (receive_flags & 0x0Cu) == 0x0Cu) {
        if (!image->BusOff) co::notify(image, BUS_OFF, controller_id);
        image->BusOff = 1;
    }
}

void CanOpenHandlerRx(uint8 controller_id, uint8 *buffer) {
    CanOpenImage *image = lookup(controller_id);
    if (image == nullptr || buffer == nullptr) return;
    CanOpenRxFrameSt f = from_buffer(buffer);
    if (image->PortType == 3) {
        // Board frames are dispatched immediately in the caller's context and bypass the receive
        // FIFO and the listened filter. NumIrq and NumBytes are not touched here for these ports.
        CanOpenGenRxProcessor(controller_id, &f);
        ++image->RxCounter;
        return;
    }
    if (f.Identifier & CO_IDE_BIT) {
        ++image->NumIrqe;
    } else {
        ++image->NumIrq;
    }
    ++image->RxCounter;
    image->NumBytes += f.DataLength & 0x0Fu;
    // Frames that no service of the image takes stay out of the receive FIFO, so
    // that traffic between other nodes cannot crowd out the image's own frames.
    if (!co::listened(image, f)) return;
    if (FifoWrite(&image->FifoParamsRx, &f) == -1) ++image->RxOverFlowCounter;
}

void CanOpenHandlerTxPush(uint8 controller_id, uint8 *buffer) {
    CanOpenImage *image = lookup(controller_id);
    if (image == nullptr || buffer == nullptr) return;
    if (FifoWrite(&image->FifoParamsTx, buffer) == -1) ++image->TxOverFlowCounter;
}

// Supplies the controller's next frame: 1 with buffer filled, or 0 when nothing may be sent now.
// It works only for controller ids 0 and 1, which also bounds the index into g_ctrl.
int CanOpenHandlerTxPop(uint8 controller_id, uint8 *buffer) {
    if (GetCanOpenImageCallBack == nullptr || controller_id > 1 || buffer == nullptr) return 0;
    CanOpenImage *image = lookup(controller_id);
    if (image == nullptr || image->CANController == nullptr) return 0;
    ControllerState &s = g_ctrl[controller_id];
    const uint32_t base = image->CANController->RegisterBase;
    // The low three bits tell which of the three transmit buffers are empty. MSCAN sends the
    // lowest priority number first, so rising numbers keep FIFO order. Numbering restarts only
    // when all three are empty; after 250 has been given out, no frame is released until then, as
    // a restart would let new frames overtake waiting ones.
    const uint8_t empty = QXIO_mbarRdUint8(base + 12) & 7u;
    if (empty == 7) {
        s.CanMsgPriority = 0;
    } else if (s.CanMsgPriority > 249) {
        return 0;
    }
    // A frame held back on an earlier call is still on deck and must not be replaced by another
    // read, or it would be lost.
    if (s.MsgOnDeck == 0) {
        s.FifoStatus = static_cast<uint16_t>(FifoRead(&image->FifoParamsTx, s.MSCANMessage));
        s.MsgOnDeck = 1;
    }
    image->BusOff = 0;
    const int key = intLock();
    // A failed read, normally an empty FIFO, leaves nothing on deck, so the next call reads again.
    if (s.FifoStatus != 0) {
        s.MsgOnDeck = 0;
        buffer[0] = 0;
        intUnlock(key);
        return 0;
    }
    uint8_t *m = s.MSCANMessage;
    // These identifier bytes are COB-ID 0x080, SYNC, since 0x080 shifted left by 21 is 0x10000000.
    // SYNC waits on deck until all three buffers are empty, so that the time recorded here is not
    // followed by a wait behind older frames.
    if (m[0] == 0x10 && m[1] == 0 && m[4] == 0 && m[5] == 0) {
        if ((QXIO_mbarRdUint8(base + 12) & 7u) != 7u) {
            intUnlock(key);
            return 0;
        }
        image->SyncTimeStamp = static_cast<uint16_t>(QXIO_fpgaRdUint16(kFpgaTimeCounter) / 2);
    }
    // Identifier byte 0x40 is COB-ID 0x200. Its first four data bytes are overwritten with the
    // last SYNC time plus a rate-dependent offset, low byte first. At a rate of 500 the offset is
    // 51 * 2 = 102, at 125 it is 51 * 8 = 408. A rate of 0 counts as 125, which avoids a division
    // by zero. The sum wraps at 16 bits.
    if (m[0] == 0x40 && m[1] == 0 && m[4] == 0 && m[5] == 0) {
        const unsigned rate = image->BaudRate != 0 ? image->BaudRate : 125;
        const uint16_t stamp = static_cast<uint16_t>(image->SyncTimeStamp + 51u * (1000u / rate));
        m[kDataPos[0]] = static_cast<uint8_t>(stamp);
        m[kDataPos[1]] = static_cast<uint8_t>(stamp >> 8);
        m[kDataPos[2]] = 0;
        m[kDataPos[3]] = 0;
    }
    ++s.CanMsgPriority;
    m[25] = s.CanMsgPriority;
    std::memcpy(buffer, m, MSCAN_BUFFER_BYTES);
    s.MsgOnDeck = 0;
    intUnlock(key);
    return 1;
}

}  // extern "C"
