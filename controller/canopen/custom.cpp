// Custom CAN networks: each port's image with its identifier tables, opened on one
// of the CPU's MSCAN controllers. Received frames fill the receive row of their
// identifier (the port's receive filter sees them first; a frame shorter than its
// row's data is refused and counted); frames no row takes go to
// the receive FIFO while it has room. Transmit rows go out at their interval.

#include <cstring>

#include "Custom.h"
#include "vxhost.h"

namespace {

CustomImage_t *g_images = nullptr;
uint8_t g_count = 0;

constexpr int kDataPos[8] = {8, 9, 12, 13, 16, 17, 20, 21};

bool taken(const CustomImage_t &m) { return m.ControllerId != 255; }

// The identifier of a buffer image: an extended frame has the IDE bit (0x08 of byte
// 1) and its 29 bits spread over bytes 0..3; a standard one its 11 bits in 0 and 1.
uint32_t id_of(const uint8_t *b, bool &extended) {
    extended = (b[1] & 0x08u) != 0;
    if (!extended) return (static_cast<uint32_t>(b[0]) << 3) | (b[1] >> 5);
    return (static_cast<uint32_t>(b[0]) << 21) | (static_cast<uint32_t>(b[1] >> 5) << 18) |
           (static_cast<uint32_t>(b[1] & 0x07u) << 15) | (static_cast<uint32_t>(b[4]) << 7) | (b[5] >> 1);
}

void to_buffer(uint32_t id, bool extended, const uint8_t *data, uint8_t length, uint8_t *b) {
    std::memset(b, 0, MSCAN_BUFFER_BYTES);
    if (!extended) {
        b[0] = static_cast<uint8_t>(id >> 3);
        b[1] = static_cast<uint8_t>((id & 7u) << 5);
    } else {
        b[0] = static_cast<uint8_t>(id >> 21);
        b[1] = static_cast<uint8_t>(((id >> 18) & 7u) << 5 | 0x18u | ((id >> 15) & 7u));
        b[4] = static_cast<uint8_t>(id >> 7);
        b[5] = static_cast<uint8_t>((id & 0x7Fu) << 1);
    }
    for (int i = 0; i < 8; ++i) b[kDataPos[i]] = data[i];
    b[24] = length > 8 ? 8 : length;
}

void count(CustomImage_t *m, bool extended, uint8_t length) {
    if (extended)
        ++m->NumIrqe;
    else
        ++m->NumIrq;
    m->NumBytes += length;
}

void error_handler(uint8 controller_id, uint8 flags) {
    CustomImage_t *m = CustomFindImage(controller_id);
    if (m == nullptr) return;
    ++m->Errors;
    m->RxStatusFlags = static_cast<uint8_t>((flags >> 4) & 3u);
    m->TxStatusFlags = static_cast<uint8_t>((flags >> 2) & 3u);
    m->BusOff = ((flags >> 2) & 3u) == 3u;
}

int tx_pop(uint8, uint8 *) { return 0; }
void tx_push(uint8, uint8 *) {}

int send(CustomImage_t *m, uint32_t id, const uint8_t *data, uint8_t length) {
    if (!m->Open) return -1;
    uint8_t b[MSCAN_BUFFER_BYTES];
    const bool extended = m->IdType == 1 || id > 0x7FFu;
    to_buffer(id, extended, data, length, b);
    if (MSCANTxRequest(m->ControllerId, b) != 0) {
        ++m->TxOverFlowCounter;
        return -1;
    }
    count(m, extended, b[24]);
    return 0;
}

}  // namespace

extern "C" {

CustomImage_t *CustomFindImage(uint8 controller_id) {
    for (int i = 0; g_images != nullptr && i < g_count; ++i)
        if (g_images[i].ControllerId == controller_id) return &g_images[i];
    return nullptr;
}

void CustomHandlerRx(uint8 controller_id, uint8 *buffer) {
    CustomImage_t *m = CustomFindImage(controller_id);
    if (m == nullptr || buffer == nullptr || !m->Open) return;
    bool extended = false;
    const uint32_t id = id_of(buffer, extended);
    uint8_t length = static_cast<uint8_t>(buffer[24] & 0x0Fu);
    if (length > 8) length = 8;
    count(m, extended, length);
    ++m->RxCounter;
    if (m->AppAltHandlerRx != nullptr && m->AppAltHandlerRx(buffer)) return;
    for (uint16_t r = 0; m->IdRxTable != nullptr && r < m->IdRxTableSize; ++r) {
        CustomIdRxTable_t &row = m->IdRxTable[r];
        if (row.Id != id || row.DataLength == 0) continue;
        // A frame shorter than the row's data does not carry the message: the row
        // keeps its last value and the frame is counted as refused.
        if (length < row.DataLength) {
            ++m->RxShortFrames;
            return;
        }
        for (int i = 0; i < 8; ++i) row.Data[i] = i < length ? buffer[kDataPos[i]] : 0;
        row.NewData = 1;
        return;
    }
    FifoParamsType &f = m->FifoParamsRx;
    if (!f.Open || f.ElementSize != sizeof(CanOpenRxFrameSt)) return;
    CanOpenRxFrameSt frame{};
    frame.Identifier = id;
    for (int i = 0; i < length; ++i) frame.DataByte[i] = buffer[kDataPos[i]];
    frame.DataLength = length;
    if (FifoWrite(&f, &frame) != 0) ++m->RxOverFlowCounter;
}

int CustomOpen(uint8 port) {
    CustomImage_t *m = CustomFindImage(port);
    if (m == nullptr || m->CANController == nullptr || port > 1) return -1;
    CustomClose(port);
    MSCANControllerSt *b = m->CANController;
    b->ControllerId = port;
    b->Control0 = 0x08;
    b->Control1 = 0xC0;
    b->BusTiming0 = m->BaudRate == 125 ? 0xAF : m->BaudRate == 250 ? 0x97 : m->BaudRate == 500 ? 0x8B : 0x85;
    b->BusTiming1 = 0x4F;
    b->InterruptEnable = 0x69;
    b->AcceptanceMode = 0;
    for (int i = 0; i < 8; ++i) {
        b->AcceptanceCode[i] = 0;
        b->AcceptanceMask[i] = 0xFF;
    }
    b->ErrorHandler = error_handler;
    b->RxHandler = CustomHandlerRx;
    b->TxPushHandler = tx_push;
    b->TxPopHandler = tx_pop;
    m->NumIrq = m->NumIrqe = m->NumBytes = m->RxCounter = 0;
    m->RxShortFrames = 0;
    m->Errors = 0;
    m->BusOff = 0;
    FifoParamsType &f = m->FifoParamsRx;
    f.Head = f.Tail = f.Count = 0;
    f.Open = f.pFifo != nullptr && f.FifoSize != 0 && f.ElementSize == sizeof(CanOpenRxFrameSt);
    for (uint16_t r = 0; m->IdTxTable != nullptr && r < m->IdTxTableSize; ++r)
        m->IdTxTable[r].IntervalDec = m->IdTxTable[r].Interval;
    m->Open = 1;
    if (MSCANOpenController(port, b) != port) {
        m->Open = 0;
        qxhost::console_printf("CustomOpen - port %d cannot be opened\n", port);
        return -1;
    }
    if (port == 0)
        MSCANAintEnable();
    else
        MSCANBintEnable();
    return 0;
}

void CustomClose(uint8 port) {
    CustomImage_t *m = CustomFindImage(port);
    if (m == nullptr || !m->Open) return;
    m->Open = 0;
    if (port == 0)
        MSCANAintDisable();
    else
        MSCANBintDisable();
    (void)MSCANCloseController(port);
}

int CustomInit(CustomImage_t *images, uint8 count) {
    g_images = images;
    g_count = images != nullptr ? count : 0;
    int result = 0;
    for (int i = 0; i < g_count; ++i)
        if (taken(images[i]) && CustomOpen(images[i].ControllerId) != 0) result = -1;
    return result;
}

int CustomTxIdNow(uint8 port, uint16 row) {
    CustomImage_t *m = CustomFindImage(port);
    if (m == nullptr || m->IdTxTable == nullptr || row >= m->IdTxTableSize) return -1;
    const CustomIdTxTable_t &t = m->IdTxTable[row];
    return send(m, t.Id, t.Data, t.DataLength);
}

int CustomSendMsgNow(uint8 port, uint32 id, CustomMessage_t *message, uint16 length) {
    CustomImage_t *m = CustomFindImage(port);
    if (m == nullptr || message == nullptr) return -1;
    return send(m, id, message->DataByte, static_cast<uint8_t>(length > 8 ? 8 : length));
}

void Custom(uint8 port, int ms) {
    CustomImage_t *m = CustomFindImage(port);
    if (m == nullptr || !m->Open || m->IdTxTable == nullptr) return;
    for (uint16_t r = 0; r < m->IdTxTableSize; ++r) {
        CustomIdTxTable_t &t = m->IdTxTable[r];
        if (!t.MessageEnable || t.Interval == 0 || t.DataLength == 0) continue;
        // A row belongs to the rate group of its period: the pass of another group leaves it.
        if (t.RateGroup != 0 && t.RateGroup != ms) continue;
        if (t.IntervalDec > ms) {
            t.IntervalDec = static_cast<uint16_t>(t.IntervalDec - ms);
            continue;
        }
        t.IntervalDec = t.Interval;
        (void)send(m, t.Id, t.Data, t.DataLength);
    }
}

}  // extern "C"
