// The service protocol over the controller's serial ports: one connection record
// per service port, registered by the generated start-up code, and the poll that
// the slave task runs every 10 ms. The poll follows the application variable
// that names each port's device (0 releases the port), receives one request
// frame per port, hands it to the request handler and sends the reply frame; a
// reply that the port could not take at once is continued on the next poll.
//
// A port's session (its security level and change token) belongs to whoever is
// on the line: it is cleared when the port is released and when its device
// changes, so the next user starts at level 0.

#include <cstring>

#include "QlSerial.h"
#include "Quillon.h"
#include "ql_internal.h"
#include "vxhost.h"

namespace {

constexpr int kModule = 2200;

QlSession session_of(QLSerialPort &port) {
    return QlSession{&port.securityLevel, &port.changeToken, nullptr, &port.loginGate, 0};
}

constexpr uint32 kReplyIdle = 0;
constexpr uint32 kReplySending = 1;
constexpr uint32 kRequestHeld = 2;

// True when the request just received checks a password that may not be judged
// yet; its bytes stay in the receiver, which takes nothing new meanwhile.
bool login_must_wait(QLSerialPort &port) {
    const QlRxFrame &rx = port.receive;
    if (rx.position >= rx.length) return false;
    const QlSession s = session_of(port);
    return QlRequestWait(&s, rx.body + rx.position, rx.length - rx.position) > 0;
}

uint8 fresh_token_state() { return ChangeExcluded() != 0 ? QL_TOKEN_EXCLUDED : QL_TOKEN_ALLOWED; }

void serial_connect() {
    if (pCurQLSerialPort == nullptr) return;
    const QlSession s = session_of(*pCurQLSerialPort);
    QlSessionConnect(&s);
}

// Ends the session of a port: level 0, and the token given back when it held it.
void end_session(QLSerialPort &port) {
    port.securityLevel = 0;
    port.loginGate = QlLoginGate{};
    if (port.changeToken == QL_TOKEN_HOLDER) {
        port.changeToken = QL_TOKEN_FREE_SLOT;
        AllowChangeForAll(1);
    }
}

void process_request(QLSerialPort &port) {
    uint8 request[QL_SERIAL_RX_BYTES];
    int length = 0;
    while (CanExtract(1) && length < QL_SERIAL_RX_BYTES) request[length++] = serialQlExtract();
    uint8 reply[QL_SERIAL_REPLY_PAYLOAD];
    const QlSession s = session_of(port);
    const int n = QlHandleRequest(&s, request, length, reply, QL_SERIAL_REPLY_PAYLOAD);
    // Bytes that the frame cannot hold with their escapes are dropped; the frame's
    // CRC covers the bytes kept.
    for (int i = 0; i < n; ++i) serialQlInsert(reply[i]);
}

int registered_ports() { return QLSerialPorts != nullptr ? numSerialQLPorts : 0; }

}  // namespace

extern "C" {

int serialOutputBufferSpace(void) { return QL_SERIAL_REPLY_PAYLOAD; }

uint16 serialCurrentPortRef(void) { return pCurQLSerialPort != nullptr ? pCurQLSerialPort->deviceNumber : 0; }

QXBOOLEAN serialPortRefInUse(uint16 ref) {
    for (int i = 0; i < registered_ports(); ++i)
        if (QLSerialPorts[i].inUse && QLSerialPorts[i].deviceNumber == ref) return TRUE;
    return FALSE;
}

int serialMaxDataPacketBytes(uint32 handle) {
    const QlapiDescriptor *d = QlapiDescriptorPtr;
    if (d == nullptr || d->data_packet_bytes == nullptr) return 0;
    return static_cast<uint16>(2 * d->data_packet_bytes(handle));
}

void SerialSetTokenForAll(uint8 state) {
    for (int i = 0; i < registered_ports(); ++i)
        if (QLSerialPorts[i].inUse) QLSerialPorts[i].changeToken = state;
}

int SerialChangeExcluded(void) {
    for (int i = 0; i < registered_ports(); ++i)
        if (QLSerialPorts[i].inUse && QLSerialPorts[i].changeToken == QL_TOKEN_HOLDER) return 1;
    return 0;
}

int QuillonAllocSerialPorts(int count) {
    if (count <= 0) {
        numSerialQLPorts = 0;
        return 0;
    }
    const int bytes = count * static_cast<int>(sizeof(QLSerialPort));
    void *table = QXOS_GetMem(bytes);
    if (table == nullptr) {
        ExceptionResError(kModule, 1);
        return -1;
    }
    std::memset(table, 0, static_cast<size_t>(bytes));
    QLSerialPorts = static_cast<QLSerialPort *>(table);
    numSerialQLPorts = count;
    return 0;
}

void QuillonFreeSerialPorts(void) {
    if (numSerialQLPorts > 0 && QLSerialPorts != nullptr)
        QXOS_FreeMem(QLSerialPorts, numSerialQLPorts * static_cast<int>(sizeof(QLSerialPort)));
    QLSerialPorts = nullptr;
    numSerialQLPorts = 0;
    pCurQLSerialPort = nullptr;
}

void ConfigureSerialPortForQuillon(int device) {
    QXIO_devControl(device, TCPROTOCOL, 2, 0);
    QXIO_devControl(device, TCABORT, 0, 0);
}

int serialQuillonOpenChannel(void) {
    QLSerialPort *port = pCurQLSerialPort;
    if (port == nullptr || !port->initialised) {
        ExceptionResError(kModule, 5);
        return -1;
    }
    if (port->channelOpen) {
        ExceptionResError(kModule, 4);
        return -1;
    }
    port->replyPending = 0;
    port->channelOpen = 1;
    return 0;
}

namespace {

uint8 register_port(int *device_variable, int *address_variable) {
    QLSerialPort *port = nullptr;
    for (int i = 0; i < registered_ports() && port == nullptr; ++i)
        if (!QLSerialPorts[i].inUse) port = &QLSerialPorts[i];
    if (port == nullptr || device_variable == nullptr || address_variable == nullptr) {
        ExceptionResError(kModule, 2);
        return 0xFF;
    }
    pCurQLSerialPort = port;
    port->inUse = 1;
    port->changeToken = fresh_token_state();
    port->deviceNumber = static_cast<uint16>(*device_variable);
    port->deviceVariable = device_variable;
    if (!port->initialised) {
        ConfigureSerialPortForQuillon(port->deviceNumber);
        if (QlTransportInit(static_cast<uint16>(*address_variable)) != 0) {
            pCurQLSerialPort = nullptr;
            return 0xFF;
        }
        QlTransportOpen(&serial_connect);
        InPduOpen(&SciGetc);
        TxPduOpen(&SciPutc);
        port->initialised = 1;
    }
    serialQuillonOpenChannel();
    pSerialSetTokenForAll = &SerialSetTokenForAll;
    pSerialChangeExcluded = &SerialChangeExcluded;
    pCurQLSerialPort = nullptr;
    return 0;
}

}  // namespace

// The record is set up with the task lock held: the slave task's poll, which
// serves the current record, never runs in between.
uint8 QuillonInitSerialPort(int *device_variable, int *address_variable) {
    QXOS_TaskLock();
    const uint8 result = register_port(device_variable, address_variable);
    QXOS_TaskUnlock();
    return result;
}

// What the slave task waits for after a poll of the serial transport: the
// terminal of each port that waits for a request. A port that still sends or
// holds a reply, or whose device is no terminal of this CPU, is left to the
// poll period. The entries stored.
int serialQlWaitSet(qxhost::InputWait *into, int most) {
    int count = 0;
    for (int i = 0; i < registered_ports() && count < most; ++i) {
        const QLSerialPort &port = QLSerialPorts[i];
        if (!port.inUse || port.replyPending != kReplyIdle) continue;
        const int fd = qxhost::tty_input_fd(port.deviceNumber);
        if (fd >= 0) into[count++] = qxhost::InputWait{fd, 1};
    }
    return count;
}

void serialQlSlave(void) {
    if (_QL_SLAVEpid == 0) {
        qxhost::console_printf("ERROR:  Attempt to run Serial QL Slave process after it was closed!\n");
        return;
    }
    bool any = false;
    for (int i = 0; i < registered_ports(); ++i) {
        QLSerialPort &port = QLSerialPorts[i];
        if (port.deviceVariable == nullptr) continue;
        const int device = *port.deviceVariable;
        if (device == 0) {
            if (port.inUse) end_session(port);
            port.changeToken = QL_TOKEN_FREE_SLOT;
            port.deviceNumber = 0;
            port.inUse = 0;
        } else {
            port.inUse = 1;
            if (device != port.deviceNumber) {
                // Another device: another line, and whoever is on it starts afresh.
                end_session(port);
                port.deviceNumber = static_cast<uint16>(device);
                ConfigureSerialPortForQuillon(device);
                port.changeToken = fresh_token_state();
                port.replyPending = 0;
                port.txState.state = 0;
                std::memset(&port.receive, 0, sizeof port.receive);
            }
            any = true;
        }
    }
    if (!any) {
        pCurQLSerialPort = nullptr;
        return;
    }
    pSerialSetTokenForAll = &SerialSetTokenForAll;
    pSerialChangeExcluded = &SerialChangeExcluded;
    for (int i = 0; i < registered_ports(); ++i) {
        QLSerialPort &port = QLSerialPorts[i];
        if (!port.inUse) continue;
        pCurQLSerialPort = &port;
        if (port.replyPending == kReplyIdle && QlReceive() == 1) {
            port.replyPending = kReplySending;
            if (CanExtract(1)) port.replyPending = login_must_wait(port) ? kRequestHeld : kReplySending;
            if (port.replyPending == kReplySending && CanExtract(1)) process_request(port);
        } else if (port.replyPending == kRequestHeld && !login_must_wait(port)) {
            port.replyPending = kReplySending;
            process_request(port);
        }
        if (port.replyPending == kReplySending && QlSend() == 1) port.replyPending = kReplyIdle;
    }
    pCurQLSerialPort = nullptr;
}

}  // extern "C"
