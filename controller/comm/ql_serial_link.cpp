// The serial link of the service protocol: the frame receiver, which mirrors the
// frame output (the format is described in QlSerial.h), the request bytes it
// offers to the extract hooks, the connect reply, and the character input and
// output of the current port through the device table.

#include <cstring>

#include "QlSerial.h"

extern "C" {
struct QLSerialPort *QLSerialPorts = nullptr;
int numSerialQLPorts = 0;
struct QLSerialPort *pCurQLSerialPort = nullptr;
}

namespace {

QlConnectCallback g_connect = nullptr;

// The staging buffer of the characters of one frame, shared by every serial port
// (one frame is written at a time). It never holds more than the longest frame:
// a character that would not fit first sends what is staged.
struct Staging {
    uint8 text[QL_SERIAL_LINE_MAX];
    int count;
};
Staging g_staging;

bool needs_escape(uint8 c) {
    return c == 0x01 || c == 0x03 || c == 0x0D || c == 0x10 || c == 0x11 || c == 0x13;
}

uint16 frame_crc(const QlRxFrame &rx) {
    uint16 crc = 0xFFFF;
    for (int i = 0; i < rx.length; ++i) crc = Crc16RevNext(crc, rx.body[i]);
    return crc;
}

void restart(QlRxFrame &rx, uint8 state) {
    rx.state = state;
    rx.length = 0;
    rx.position = 0;
    rx.escape = 0;
}

// Takes one character of the line into the receiver.
void take(QlRxFrame &rx, uint8 c) {
    if (c == QL_FRAME_START) {
        restart(rx, 1);
        return;
    }
    if (rx.state == 0 || rx.state == 4) return;
    if (rx.state == 1 && c == QL_FRAME_END) {
        if (rx.escape || rx.length == 0) {
            restart(rx, 0);
            return;
        }
        rx.state = 2;
        return;
    }
    if (c == QL_FRAME_ESCAPE) {
        if (rx.escape) {
            restart(rx, 0);
            return;
        }
        rx.escape = 1;
        return;
    }
    if (rx.escape) {
        const uint8 plain = static_cast<uint8>(c & ~0x20);
        if ((c & 0x20) == 0 || !needs_escape(plain)) {
            restart(rx, 0);
            return;
        }
        c = plain;
        rx.escape = 0;
    } else if (needs_escape(c)) {
        restart(rx, 0);
        return;
    }
    if (rx.state == 1) {
        if (rx.length >= QL_SERIAL_RX_BYTES) {
            restart(rx, 0);
            return;
        }
        rx.body[rx.length++] = c;
    } else if (rx.state == 2) {
        rx.crc_high = c;
        rx.state = 3;
    } else {
        const uint16 crc = static_cast<uint16>(rx.crc_high << 8 | c);
        if (crc != frame_crc(rx) || (rx.body[0] & 0x20) == 0) {
            restart(rx, 0);
            return;
        }
        rx.state = 4;
        rx.position = 1;
    }
}

}  // namespace

extern "C" {

int QlTransportInit(uint16 slave_address) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr) return -1;
    port->slaveAddress = slave_address;
    restart(port->receive, 0);
    return 0;
}

int QlTransportOpen(QlConnectCallback connect) {
    g_connect = connect;
    return 0;
}

void InPduOpen(QlCharReader reader) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port != nullptr) port->reader = reader;
}

int QlReceive(void) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || port->reader == nullptr) return 0;
    QlRxFrame &rx = port->receive;
    uint8 c = 0;
    while (rx.state != 4 && port->reader(&c) == 0) take(rx, c);
    if (rx.state != 4) return 0;
    const int channel = rx.body[0] & 0x1F;
    // The frame is taken: its bytes stay for the extract hooks until the next
    // start byte comes in.
    rx.state = 0;
    if (channel == QL_CHANNEL_CONNECT) {
        rx.position = rx.length;
        if (g_connect != nullptr) g_connect();
        PduPrepare(QL_CHANNEL_CONNECT, 0);
        const int request_max = QL_SERIAL_RX_BYTES - 1, reply_max = QL_SERIAL_REPLY_PAYLOAD;
        serialQlInsert(static_cast<uint8>(request_max >> 8));
        serialQlInsert(static_cast<uint8>(request_max));
        serialQlInsert(static_cast<uint8>(reply_max >> 8));
        serialQlInsert(static_cast<uint8>(reply_max));
        return 1;
    }
    if (channel != QL_CHANNEL_REQUEST) {
        rx.position = rx.length;
        return 0;
    }
    PduPrepare(QL_CHANNEL_REQUEST, 0);
    return 1;
}

int QlSend(void) { return PduSend(QL_CHANNEL_REQUEST); }

uint8 serialQlExtract(void) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr) return 0;
    QlRxFrame &rx = port->receive;
    return rx.position < rx.length ? rx.body[rx.position++] : 0;
}

QXBOOLEAN CanExtract(int n) {
    const QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || n < 0) return FALSE;
    const QlRxFrame &rx = port->receive;
    return rx.length - rx.position >= n ? TRUE : FALSE;
}

QXBOOLEAN serialCanQlExtractString(int max_length) {
    const QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || max_length <= 0) return FALSE;
    const QlRxFrame &rx = port->receive;
    const int end = rx.length - rx.position < max_length ? rx.length : rx.position + max_length;
    for (int i = rx.position; i < end; ++i)
        if (rx.body[i] == 0) return TRUE;
    return FALSE;
}

int SciPutc(uint8 c) {
    if (g_staging.count >= QL_SERIAL_LINE_MAX) FlushMessage();
    g_staging.text[g_staging.count++] = c;
    return 0;
}

int SciGetc(uint8 *c) {
    const QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || c == nullptr) return 0xFE;
    const int waiting = QXIO_devControl(port->deviceNumber, TCNREAD, 0, 0);
    if (waiting <= 0) return 0xFE;
    const int got = QXIO_devGetc(port->deviceNumber);
    if (got < 0) return 0xFE;
    *c = static_cast<uint8>(got);
    return 0;
}

void FlushMessage(void) {
    const QLSerialPort *port = pCurQLSerialPort;
    if (g_staging.count > 0 && port != nullptr)
        QXIO_devWrite(port->deviceNumber, reinterpret_cast<const char *>(g_staging.text), g_staging.count);
    g_staging.count = 0;
}

}  // extern "C"
