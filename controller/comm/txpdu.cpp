// Frame output of the service protocol on a serial port (the frame format is
// described in QlSerial.h). A reply is built in the connection's own 256-byte
// buffer with a running CRC and an escape count, and escaped only while it is
// sent, one character at a time through the connection's character writer; a
// busy writer ends the call and the next call goes on at the same character.

#include "QlSerial.h"

namespace {

bool needs_escape(uint8 c) {
    return c == 0x01 || c == 0x03 || c == 0x0D || c == 0x10 || c == 0x11 || c == 0x13;
}

constexpr int kBusy = 0xFE;

int stored(const QlTxFrameState &s) { return static_cast<int>(s.write - s.start); }

}  // namespace

extern "C" {

uint16 Crc16RevNext(uint16 crc, uint8 byte) {
    crc = static_cast<uint16>(crc ^ byte);
    for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<uint16>((crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    return crc;
}

void TxPduOpen(QlCharWriter writer) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr) return;
    port->writer = writer;
    port->txState.start = port->outFrame;
    port->txState.write = port->outFrame;
}

void PduPrepare(uint8 channel, uint8 flags) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || port->txState.start == nullptr) return;
    QlTxFrameState &s = port->txState;
    const uint8 control = static_cast<uint8>(channel | 0x20 | flags);
    s.state = 1;
    s.write = s.start;
    s.crc = Crc16RevNext(0xFFFF, control);
    *s.write++ = control;
    s.escapes = 0;
    port->curTxFrame = &s;
}

QXBOOLEAN serialInsertWillOverflow(int n) {
    const QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || port->txState.start == nullptr) return TRUE;
    const QlTxFrameState &s = port->txState;
    return stored(s) + n + s.escapes + 5 > QL_SERIAL_FRAME_BYTES ? TRUE : FALSE;
}

void serialQlInsert(uint8 byte) {
    if (serialInsertWillOverflow(1)) return;
    QlTxFrameState &s = pCurQLSerialPort->txState;
    s.crc = Crc16RevNext(s.crc, byte);
    *s.write++ = byte;
    if (needs_escape(byte)) ++s.escapes;
}

int PduPutc(uint8 c) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || port->writer == nullptr) return kBusy;
    if (needs_escape(c)) {
        if (!port->escapePending) {
            if (port->writer(QL_FRAME_ESCAPE) == kBusy) return kBusy;
            port->escapePending = 1;
        }
        c = static_cast<uint8>(c | 0x20);
    }
    // A busy writer leaves the escape pending, so that 0x10 is not written twice.
    if (port->writer(c) == kBusy) return kBusy;
    port->escapePending = 0;
    return 0;
}

int PduSend(uint8 /*channel*/) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || port->writer == nullptr) return 1;
    QlTxFrameState &s = port->txState;
    switch (s.state) {
    case 0:
        return 1;
    case 1:
        port->escapePending = 0;
        s.state = 2;
        s.remaining = static_cast<uint16>(stored(s));
        s.write = s.start;
        [[fallthrough]];
    case 2:
        if (port->writer(QL_FRAME_START) == kBusy) return 0;
        s.state = 3;
        [[fallthrough]];
    case 3:
        while (s.remaining > 0) {
            if (PduPutc(*s.write) == kBusy) return 0;
            --s.remaining;
            ++s.write;
        }
        s.state = 4;
        [[fallthrough]];
    case 4:
        if (port->writer(QL_FRAME_END) == kBusy) return 0;
        s.state = 5;
        [[fallthrough]];
    case 5:
        if (PduPutc(static_cast<uint8>(s.crc >> 8)) == kBusy) return 0;
        s.state = 6;
        [[fallthrough]];
    case 6:
        if (PduPutc(static_cast<uint8>(s.crc)) == kBusy) return 0;
        s.state = 1;
        FlushMessage();
        return 1;
    default:
        FlushMessage();
        return 1;
    }
}

}  // extern "C"
