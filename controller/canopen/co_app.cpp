// The per-port entries that the generated network code calls: opening and closing
// one port, the NMT master commands, the per-pass processing of a port, the controllers' set-up
// and the CPU board's CAN LEDs.

#include "co_internal.h"

#include "BoardCan.h"

extern "C" {
// Index 0 belongs to LED 1 and index 1 to LED 2. The setters at the end of this file store 0 for
// off, 1 for red and 2 for green, so a later call simply replaces the colour.
int QXCanLedState[2] = {0, 0};
}


extern "C" {

// Closes the port before opening it, so the call also works as a restart: the driver refuses a
// controller whose InUse is still set. Returns the NMT state reached, or -1 for an unknown port or
// a failed open.
int CanOpenOpen(uint8 port) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr) return -1;
    co::close_image(m);
    if (co::open_image(m) != 0) return -1;
    return m->NmtState;
}

void CanOpenClosePort(uint8 port) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m != nullptr) co::close_image(m);
}

// Node 0 in an NMT command addresses all nodes. The own node is switched directly as well,
// whatever the send returned; nmt_enter does nothing if the state is already reached. The result
// tells only how the send went.
int CanOpenGoOperational(uint8 port) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr || !m->Open) return -1;
    const int r = CanOpenSendNmtCommand(port, 0x01, 0);
    co::nmt_enter(m, OPERATIONAL);
    return r;
}

int CanOpenNodeGoOperational(uint8 port, uint8 node) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr || !m->Open) return -1;
    // A command for the own node changes the state locally and puts no frame on the bus.
    if (node == m->NodeId) {
        co::nmt_enter(m, OPERATIONAL);
        return 0;
    }
    return CanOpenSendNmtCommand(port, 0x01, node);
}

int CanOpenNodeGoPreOperational(uint8 port, uint8 node) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr || !m->Open) return -1;
    if (node == m->NodeId) {
        co::nmt_enter(m, PRE_OPERATIONAL);
        return 0;
    }
    return CanOpenSendNmtCommand(port, 0x80, node);
}

void CanOpenProcessTimers(uint8 port) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr || !m->Open) return;
    (void)CanOpenProcessRx(port);
    // A PC/104 CAN board channel keeps its counters and error state on the board:
    // the network's image takes them once a pass, as the MSCAN driver keeps them.
    if (m->PortType == 3 && !m->RemotePort) LocalBoardCanUpdateFlags(port);
}

// Received frames are handled before time advances, so a heartbeat that has already arrived
// restarts its watch before heartbeat_tick can declare it lost. With ms of 0 or less only
// reception runs. The ticks take 16 bits, so ms has to stay within 65535.
void CanOpen(uint8 port, int ms) {
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr || !m->Open) return;
    (void)CanOpenProcessRx(port);
    if (ms <= 0) return;
    co::heartbeat_tick(m, static_cast<uint16_t>(ms));
    co::sync_tick(m, static_cast<uint16_t>(ms));
    co::sdo_client_tick(m, static_cast<uint16_t>(ms));
}

int CanOpenSendPdoNow(uint8 port, uint16 pdo, uint16 length) {
    CanOpenImage *m = CanOpenFindImage(port);
    // PDOs are exchanged only in the operational state.
    if (m == nullptr || !m->Open || m->NmtState != OPERATIONAL || pdo == 0 || pdo > 512) return -1;
    // PDO numbers count from 1: TPDO 1 has its communication record at 0x1800 and TPDO 512 at
    // 0x19FF. Bit 31 of the COB-ID marks a PDO as not valid, and such a PDO is not sent.
    const auto *c = co::object<PdoCommunicationStruct>(m, static_cast<uint16_t>(0x17FF + pdo));
    if (c == nullptr || (c->CobId & 0x80000000u)) return -1;
    return co::send_pdo(m, pdo, length > 8 ? 8 : length);
}

int CanOpenChangeCobId(uint8 port, uint16 node, uint16 pdo, uint8 flag, uint32 cobid) {
    (void)node;
    CanOpenImage *m = CanOpenFindImage(port);
    if (m == nullptr || pdo == 0 || pdo > 512 || (flag != CAN_MSG_FLAG_RX && flag != CAN_MSG_FLAG_TX)) return -1;
    // RPDO 1 maps to 0x1400 and TPDO 1 to 0x1800. The row's data type is checked before the cast,
    // because Object is untyped and another kind of object would be overwritten.
    const uint16_t base = flag == CAN_MSG_FLAG_RX ? 0x13FF : 0x17FF;
    const GeneralODEntryStruct *r = co::row(m, static_cast<uint16_t>(base + pdo));
    if (r == nullptr || r->DataType != PDO_COMMUNICATION_PARAMETER || r->Object == nullptr) return -1;
    auto *c = static_cast<PdoCommunicationStruct *>(r->Object);
    c->CobId = cobid;
    c->ChangeCobId = 1;
    return 0;
}

uint16 CanVersion(void) { return 0x0103; }

void MSCANShutdown(void) {
    for (int i = 0; i < CanOpenNumImages && CanOpenImages != nullptr; ++i) co::close_image(&CanOpenImages[i]);
}

// Marks each controller free, which CanOpenDriverOpen requires. Run it before ports are opened,
// since it clears InUse without closing anything.
void MSCANInit(int count, MSCANControllerSt *memory) {
    if (memory == nullptr) return;
    for (int i = 0; i < count; ++i) {
        memory[i].InUse = 0;
        memory[i].ControllerId = static_cast<uint8>(i);
    }
}

void QXCanLed1Off(void) { QXCanLedState[0] = 0; }
void QXCanLed1Red(void) { QXCanLedState[0] = 1; }
void QXCanLed1Green(void) { QXCanLedState[0] = 2; }
void QXCanLed2Off(void) { QXCanLedState[1] = 0; }
void QXCanLed2Red(void) { QXCanLedState[1] = 1; }
void QXCanLed2Green(void) { QXCanLedState[1] = 2; }

}  // extern "C"
