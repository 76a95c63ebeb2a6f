// Start-up and shut-down of the service protocol: the slave task that polls
// every transport every 10 ms, or as soon as a request comes in (with no serial
// port and no connection, it waits for the listener's next connection); the listener
// task of the TCP transport, the three security levels of the application, and
// the change token across transports.

#include <fcntl.h>
#include <unistd.h>

#include "ql_internal.h"
#include "ql_weak.h"
#include "vxhost.h"

// The serial transport, when it is linked: its port table and its poll.
extern "C" int QuillonAllocSerialPorts(int count) __attribute__((weak));
extern "C" void QuillonFreeSerialPorts(void) __attribute__((weak));
extern "C" void serialQlSlave(void) __attribute__((weak));
extern "C" int serialQlWaitSet(qxhost::InputWait *into, int most) __attribute__((weak));

namespace qlhost {
// Registers the base layer's account service (defined in controller/baselayer).
void register_account_service();
}

extern "C" {

uint8 SecurityReadControlInfo = 0;
uint8 SecurityWriteControlInfo = 0;
uint8 SecurityServiceUser = 0;
QXOS_PROCESSID _QL_SLAVEpid = 0;
QXOS_PROCESSID _TCP_LISTENERpid = 0;
uint32 ChangeTokenHandle = 0xFFFFFFFFu;

void (*pSerialSetTokenForAll)(uint8 state) = nullptr;
int (*pSerialChangeExcluded)(void) = nullptr;
void (*pSerialQlSlave)(void) = nullptr;

}  // extern "C"

namespace {

void (*pTcpQlSlave)() = nullptr;
void (*pTcpQlListener)() = nullptr;
void (*pTcpQlClose)() = nullptr;
void (*pTcpSetTokenForAll)(uint8_t) = nullptr;
int (*pTcpChangeExcluded)() = nullptr;

// All rate groups have run once (an image without the flag polls at once).
bool application_ran() { return &AllRgExecutedwMMM == nullptr || AllRgExecutedwMMM != 0; }

constexpr int kPollMs = 10;
// With nothing to poll: the longest wait, ended by a new connection.
constexpr int kIdleWaitMs = 1000;

// Written by the listener once it has added a connection; read by the slave.
int g_wake[2] = {-1, -1};

// Nothing to poll: no serial port, and the TCP transport (if any) without a
// connection.
bool nothing_to_poll() {
    return application_ran() && pSerialQlSlave == nullptr &&
           (pTcpQlSlave == nullptr || (pTcpQlSlave == &TcpQlSlave && !TcpQlConnected()));
}

// Between two polls: the poll period, ended early by a request that comes in on
// a connection or a serial port, at once when one is waiting already. With
// nothing to poll, until the listener adds a connection.
void wait_for_requests() {
    constexpr int kMostWaits = 32;
    qxhost::InputWait waits[kMostWaits];
    int count = 0;
    if (nothing_to_poll() && g_wake[0] >= 0) {
        waits[0] = qxhost::InputWait{g_wake[0], 1};
        // A connection added since the test above has written already.
        qxhost::wait_input(waits, 1, kIdleWaitMs);
        char drained[64];
        while (::read(g_wake[0], drained, sizeof drained) > 0) {
        }
        return;
    }
    if (application_ran()) {
        if (pSerialQlSlave != nullptr && serialQlWaitSet != nullptr) count += serialQlWaitSet(waits, kMostWaits);
        if (pTcpQlSlave == &TcpQlSlave) count += TcpQlWaitSet(waits + count, kMostWaits - count);
    }
    qxhost::wait_input(waits, count, kPollMs);
}

void *QL_SLAVE(void *) {
    for (;;) {
        if (application_ran()) {
            if (pSerialQlSlave != nullptr) pSerialQlSlave();
            if (pTcpQlSlave != nullptr) pTcpQlSlave();
        }
        wait_for_requests();
    }
    return nullptr;
}

void *TCP_LISTENER(void *) {
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    QXOS_SleepMillisec(1000);
    if (pTcpQlListener != nullptr) pTcpQlListener();
    return nullptr;
}

}  // namespace

void QlSlaveWake() {
    if (g_wake[1] >= 0) (void)!::write(g_wake[1], "", 1);
}

extern "C" {

void ExceptionResError(int module, int detail) {
    qxhost::console_printf("ERROR:  module %d, detail %d\n", module, detail);
    char text[64];
    QXIO_sprintf(text, "Module %d error %d", module, detail);
    SendAppEvent(RA_SYSTEM_ERROR, text);
}

void InitializeQuillon(int tcpOn, int serialPorts, int readLevel, int writeLevel, int serviceLevel) {
    QlapiDescriptorPtr = &QuillonClassicDescriptor;
    SecurityWriteControlInfo = static_cast<uint8>(writeLevel);
    SecurityReadControlInfo = static_cast<uint8>(readLevel);
    SecurityServiceUser = static_cast<uint8>(serviceLevel);
    qlhost::register_account_service();
    if (QuillonAllocSerialPorts != nullptr) (void)QuillonAllocSerialPorts(serialPorts);
    // The caller may be any task or a host thread: task switching stays locked
    // until every hook is set, so the slave task's first poll sees them all.
    if (g_wake[0] < 0 && ::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
    QXOS_TaskLock();
    _QL_SLAVEpid = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&QL_SLAVE), 8192, 41, "QL_SLAVE", nullptr);
    QXOS_ResumeProcess(_QL_SLAVEpid);
    if (serialPorts > 0 && serialQlSlave != nullptr) pSerialQlSlave = serialQlSlave;
    const QlapiDescriptor &d = *QlapiDescriptorPtr;
    if (tcpOn != 0 && d.tcp_slave != nullptr && d.tcp_listener != nullptr) {
        pTcpQlSlave = d.tcp_slave;
        pTcpQlListener = d.tcp_listener;
        pTcpQlClose = d.tcp_close;
        pTcpSetTokenForAll = TcpSetTokenForAll;
        pTcpChangeExcluded = TcpChangeExcluded;
        _TCP_LISTENERpid =
            QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&TCP_LISTENER), 8192, 36, "TCP_LISTENER", nullptr);
        QXOS_ResumeProcess(_TCP_LISTENERpid);
    }
    QXOS_TaskUnlock();
}

void AllowChangeForAll(int allow) {
    const uint8 state = allow > 0 ? QL_TOKEN_ALLOWED : QL_TOKEN_EXCLUDED;
    if (pSerialSetTokenForAll != nullptr) pSerialSetTokenForAll(state);
    if (pTcpSetTokenForAll != nullptr) pTcpSetTokenForAll(state);
}

int ChangeExcluded(void) {
    if (pSerialChangeExcluded != nullptr && pSerialChangeExcluded() != 0) return 1;
    if (pTcpChangeExcluded != nullptr) return pTcpChangeExcluded() > 0 ? 1 : 0;
    return 0;
}

int QuillonClose(void) {
    qxhost::console_printf("Closing Quillon ...\n");
    // The caller may be any task or a host thread: the connection records change
    // with every other task kept off the CPU.
    if (pTcpQlClose != nullptr) {
        const int key = intLock();
        pTcpQlClose();
        intUnlock(key);
    }
    QXOS_SleepMillisec(100);
    if (_QL_SLAVEpid != 0) {
        QXOS_KillProcess(_QL_SLAVEpid);
        qxhost::task_join(_QL_SLAVEpid, 5000);
        _QL_SLAVEpid = 0;
    }
    if (_TCP_LISTENERpid != 0) {
        QXOS_KillProcess(_TCP_LISTENERpid);
        qxhost::task_join(_TCP_LISTENERpid, 5000);
        _TCP_LISTENERpid = 0;
        QXOS_SleepMillisec(100);
    }
    QXOS_SleepMillisec(100);
    if (QuillonFreeSerialPorts != nullptr) QuillonFreeSerialPorts();
    pTcpQlSlave = pTcpQlListener = pTcpQlClose = nullptr;
    pSerialQlSlave = nullptr;
    qxhost::console_printf(" Closed.\n");
    return 0;
}

}  // extern "C"
