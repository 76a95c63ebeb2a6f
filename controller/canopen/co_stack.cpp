// The CANopen stack's core: the network images, their opening, the dispatch
// of every received frame to the service it belongs to, the receive FIFOs'
// draining and the time-driven services.
//
// Frame dispatch by COB-ID (standard frames only; extended frames are not
// CANopen's and are dropped):
//   0x000            NMT command (to this node or to all)
//   0x080            SYNC
//   0x600 + node id  a request to the controller's SDO server (not while stopped)
//   0x580 .. 0x5FF   an SDO answer to one of the controller's SDO clients
//   0x700 + node     heartbeat or boot-up of another node; a remote request
//                    of the controller's own is node guarding
//   PDOs             every valid RPDO whose COB-ID matches, in operational
//                    state; a remote request of a TPDO's COB-ID
// Frame data beyond the frame's length reads as 0. A frame that none of these
// takes does not enter the receive FIFO.

#include <cstring>

#include "BoardCan.h"
#include "co_internal.h"
#include "vxhost.h"

extern "C" {
// Points to the caller's array, which CanOpenInit stores without copying, so the array must
// outlive every later call that looks up a port.
CanOpenImage *CanOpenImages = nullptr;
uint8 CanOpenNumImages = 0;
}

namespace {

// Bounds the work of one call under heavy traffic; frames beyond the 256th wait for the next call.
constexpr int kRxBatch = 256;   // frames handled per call of CanOpenProcessRx

// Controller number 255 marks a table entry without a port; opening, closing and the timer tick
// pass over it.
bool port_taken(const CanOpenImage &m) { return m.ControllerId != 255; }

// Empties a FIFO and marks it usable only if it has storage and its element size is the one the
// stack copies. A missing buffer is accepted silently as "no FIFO", while a wrong size is
// reported, because copying elements of another size would overrun or misalign the storage.
void check_fifo(CanOpenImage *image, FifoParamsType &f, size_t element, const char *which) {
    if (f.pFifo == nullptr || f.FifoSize == 0) {
        f.Open = 0;
        return;
    }
    if (f.ElementSize != element) {
        qxhost::console_printf("CanOpenInit - port %d %s FIFO element size %d, not %d: FIFO not used\n",
                               image->ControllerId, which, f.ElementSize, static_cast<int>(element));
        f.Open = 0;
        return;
    }
    f.Head = 0;
    f.Tail = 0;
    f.Count = 0;
    f.Open = 1;
}

}  // namespace

namespace co {

// The event lives on this function's stack, so a callback must copy what it wants to keep and not
// store the pointer.
void notify(CanOpenImage *image, uint32_t event, uint32_t info) {
    if (image->CallBackFunction == nullptr) return;
    CallbackEventType e{event, info};
    image->CallBackFunction(&e);
}

// The message starts out zeroed, so a null data pointer with a length sends that many zero bytes.
// Lengths above 8 are cut before the copy, which keeps it inside DataByte.
int send(CanOpenImage *image, uint16_t cobid, const uint8_t *data, uint16_t length) {
    CanOpenMessageSt m{};
    m.Identifier = CO_WORD_OF(cobid);
    if (length > 8) length = 8;
    if (data != nullptr) std::memcpy(m.DataByte, data, length);
    m.DataLength = length;
    return CanOpenDriverTxRequest(image->ControllerId, &m);
}

// Tells whether some service could want the frame, using the same COB-ID ranges as
// CanOpenGenRxProcessor. The two must be changed together: an identifier accepted only by the
// dispatcher would be turned away here.
bool listened(CanOpenImage *image, const CanOpenRxFrameSt &frame) {
    if (frame.Identifier & CO_IDE_BIT) return false;
    const uint16_t cobid = static_cast<uint16_t>(CO_COBID_OF(frame.Identifier));
    if (cobid == 0x000 || cobid == 0x080) return true;
    if (cobid >= 0x701 && cobid <= 0x77F) return true;
    if (cobid == 0x600 + image->NodeId) return true;
    if (cobid >= 0x581 && cobid <= 0x5FF) return true;
    if (image->ObjectDictionary == nullptr) return false;
    for (uint16_t i = 0; i < image->NumElementsInOd; ++i) {
        const GeneralODEntryStruct &r = image->ObjectDictionary[i];
        // Transmit and receive PDO rows are not told apart, so the COB-ID of a TPDO passes as
        // well, which its remote request needs.
        if (r.DataType != PDO_COMMUNICATION_PARAMETER || r.Object == nullptr) continue;
        const auto *c = static_cast<const PdoCommunicationStruct *>(r.Object);
        // Bit 31 set means the PDO is not valid. Only the low 11 bits are compared, so 0x40000185
        // matches COB-ID 0x185, while 0x80000185 matches nothing.
        if (!(c->CobId & 0x80000000u) && (c->CobId & 0x7FFu) == cobid) return true;
    }
    return false;
}

// Brings one port up in a fixed order: dictionary rows and FIFOs, then the CAN driver, then the
// board channel, and only then the protocol services. Returns 0, or -1 with Open still 0 when a
// channel cannot be opened.
int open_image(CanOpenImage *m) {
    m->TxPdoCommOdPosition = CanOpenOdRow(m->ObjectDictionary, 0x1800, m->NumElementsInOd);
    m->TxPdoMapOdPosition = CanOpenOdRow(m->ObjectDictionary, 0x1A00, m->NumElementsInOd);
    // The FIFOs are emptied before the driver opens, so nothing that arrives afterwards is wiped
    // by the reset.
    check_fifo(m, m->FifoParamsRx, sizeof(CanOpenRxFrameSt), "receive");
    check_fifo(m, m->FifoParamsTx, MSCAN_BUFFER_BYTES, "transmit");
    m->NmtState = INITIALIZING;
    m->HeartbeatElapsed = 0;
    m->SyncElapsed = 0;
    m->GuardToggle = 0;
    // While Open is 0 the dispatcher, CanOpenProcessRx and the timer tick ignore this port, so no
    // service runs on a half-prepared image.
    m->Open = 0;
    // The driver reports success by returning the port's own controller number; any other value is
    // a failure.
    if (CanOpenDriverOpen(m) != m->ControllerId) {
        qxhost::console_printf("CanOpenInit - port %d cannot be opened\n", m->ControllerId);
        return -1;
    }
    // Only a port of type 3 that is not remote has a channel on the local board, opened in
    // addition to the driver.
    if (m->PortType == 3 && !m->RemotePort && LocalBoardCanOpen(m->ControllerId, m->LocalPc104PortNum) != 0) {
        qxhost::console_printf("CanOpenInit - port %d: board channel %d cannot be opened\n", m->ControllerId,
                               m->LocalPc104PortNum);
        return -1;
    }
    // Set before the boot-up message and the state change, so the port already counts as open when
    // these start to use it.
    m->Open = 1;
    sdo_client_reset(m);
    InitializePdos(m);
    send_boot_up(m);
    // The node enters pre-operational by itself after its boot-up, as CANopen prescribes. PDOs are
    // dispatched only in operational state, so they wait for a later state change.
    nmt_enter(m, PRE_OPERATIONAL);
    return 0;
}

// Closes in the reverse order of opening, board channel first. Clearing Open makes a second call
// return at once, and the client reset drops SDO transfers whose answers can no longer arrive.
void close_image(CanOpenImage *m) {
    if (!port_taken(*m) || !m->Open) return;
    if (m->PortType == 3 && !m->RemotePort) (void)LocalBoardCanClose(m->ControllerId);
    (void)CanOpenDriverClose(m);
    m->Open = 0;
    sdo_client_reset(m);
}

}  // namespace co

extern "C" {

CanOpenImage *CanOpenFindImage(uint8 controller_id) {
    if (CanOpenImages == nullptr) return nullptr;
    for (int i = 0; i < CanOpenNumImages; ++i) {
        if (CanOpenImages[i].ControllerId == controller_id) return &CanOpenImages[i];
    }
    return nullptr;
}

// Opens every used port and goes on after a failure, so one bad port does not keep the others
// down; the result is then -1 although some ports may be running. A null array counts as zero
// ports.
int CanOpenInit(CanOpenImage *images, uint8 count) {
    CanOpenImages = images;
    CanOpenNumImages = images != nullptr ? count : 0;
    // Attached before the first port is opened, so the lookup from controller number to image is
    // in place when the driver starts.
    CanOpenDriverAttachGetCanOpenImageCallBack(CanOpenFindImage);
    int result = 0;
    for (int i = 0; i < CanOpenNumImages; ++i) {
        CanOpenImage *m = &images[i];
        if (!port_taken(*m)) continue;
        if (co::open_image(m) != 0) result = -1;
    }
    return result;
}

void CanOpenClose(void) {
    for (int i = 0; i < CanOpenNumImages && CanOpenImages != nullptr; ++i) co::close_image(&CanOpenImages[i]);
}

// Hands one frame to at most one service. The order of the tests matters: NMT, SYNC and error
// control come before the state check, so a stopped node still obeys NMT commands and follows
// heartbeats, whereas SDO and PDO traffic comes after it.
void CanOpenGenRxProcessor(uint8 controller_id, CanOpenRxFrameSt *received) {
    CanOpenImage *image = CanOpenFindImage(controller_id);
    if (image == nullptr || received == nullptr || !image->Open) return;
    if (received->Identifier & CO_IDE_BIT) return;
    // Works on a copy, so clamping the length and clearing bytes leaves the caller's frame
    // unchanged.
    CanOpenRxFrameSt f = *received;
    // The length is a 4-bit code in which 9 to 15 also mean 8 bytes. A frame with code 12 is
    // handled as 8; one of length 3 gets bytes 3 to 7 cleared, so services never read leftovers.
    f.DataLength = static_cast<uint16>(f.DataLength & 0x0Fu);
    if (f.DataLength > 8) f.DataLength = 8;
    for (int i = f.DataLength; i < 8; ++i) f.DataByte[i] = 0;
    const uint16_t cobid = static_cast<uint16_t>(CO_COBID_OF(f.Identifier));
    const bool remote = (f.Identifier & CO_STD_RTR_BIT) != 0;
    const uint8_t state = image->NmtState;

    if (cobid == 0x000) {
        // A command needs both bytes, the command and the addressed node, where node 0 addresses
        // all. Shorter frames and remote requests are dropped.
        if (!remote && f.DataLength >= 2 && (f.DataByte[1] == 0 || f.DataByte[1] == image->NodeId)) {
            co::nmt_command(image, f.DataByte[0]);
        }
        return;
    }
    if (cobid == 0x080) {
        if (!remote) co::sync_received(image);
        return;
    }
    if (cobid >= 0x701 && cobid <= 0x77F) {
        // The node number is the offset from 0x700, so COB-ID 0x705 concerns node 5.
        co::error_control_frame(image, static_cast<uint8_t>(cobid - 0x700), f, remote);
        return;
    }
    // Past this point only data frames in pre-operational or operational state go on. A remote
    // request is served solely in operational state, and only as a request for a PDO, so it can
    // never reach the SDO services.
    if (state == STOPPED || state == INITIALIZING || remote) {
        if (state == OPERATIONAL && remote) (void)co::pdo_frame(image, cobid, f, true);
        return;
    }
    if (cobid == 0x600 + image->NodeId) {
        (void)ProcessDefaultSdo(image, f.DataByte);
        return;
    }
    if (cobid >= 0x581 && cobid <= 0x5FF) {
        ProcessServerResponseSdo(image, f.DataByte, cobid);
        return;
    }
    if (state == OPERATIONAL) (void)co::pdo_frame(image, cobid, f, false);
}

// Handles the frames waiting on a port, from the task and not from the interrupt. A local board
// port is polled directly, while other ports drain the receive FIFO. Returns the number of frames
// taken, 0 for an unknown or closed port.
int CanOpenProcessRx(uint8 controller_id) {
    CanOpenImage *image = CanOpenFindImage(controller_id);
    if (image == nullptr || !image->Open) return 0;
    int handled = 0;
    if (image->PortType == 3 && !image->RemotePort) {
        // Rebuilds the MSCAN register layout from the board's frame, so that the usual receive
        // handler can take it. The identifier word is spread over bytes 0, 1, 4 and 5: 0x24600000
        // gives 0x24, 0x60, 0, 0, which is standard identifier 0x123.
        BoardCanFrameSt b{};
        while (handled < kRxBatch && LocalBoardCanRx(controller_id, &b) == 1) {
            uint8_t buffer[MSCAN_BUFFER_BYTES] = {};
            buffer[0] = static_cast<uint8_t>(b.Identifier >> 24);
            buffer[1] = static_cast<uint8_t>(b.Identifier >> 16);
            buffer[4] = static_cast<uint8_t>(b.Identifier >> 8);
            buffer[5] = static_cast<uint8_t>(b.Identifier);
            // Data bytes lie in pairs with two-byte gaps between them, as in the controller's
            // registers; the length follows at byte 24.
            static const int pos[8] = {8, 9, 12, 13, 16, 17, 20, 21};
            for (int i = 0; i < 8; ++i) buffer[pos[i]] = b.DataByte[i];
            buffer[24] = static_cast<uint8_t>(b.DataLength);
            // A handler installed in the controller block takes precedence, so a port with its own
            // receive routine gets board frames through it too.
            MSCANRxHandler rx = image->CANController && image->CANController->RxHandler ? image->CANController->RxHandler
                                                                                        : CanOpenHandlerRx;
            rx(controller_id, buffer);
            ++handled;
        }
        return handled;
    }
    CanOpenRxFrameSt f{};
    while (handled < kRxBatch) {
        // Interrupts are locked only for the FIFO read, so a writer in interrupt context cannot
        // change the indexes and count midway. The dispatch runs unlocked, because services may
        // take long or send.
        const int key = intLock();
        const int r = FifoRead(&image->FifoParamsRx, &f);
        intUnlock(key);
        if (r != 0) break;
        CanOpenGenRxProcessor(controller_id, &f);
        ++handled;
    }
    return handled;
}

// Must be called with the milliseconds passed since the last call, since heartbeat, SYNC and SDO
// client times are all measured by adding up this argument.
void CanOpenTimerTick(uint16 ms) {
    for (int i = 0; i < CanOpenNumImages && CanOpenImages != nullptr; ++i) {
        CanOpenImage *m = &CanOpenImages[i];
        if (!port_taken(*m) || !m->Open) continue;
        co::heartbeat_tick(m, ms);
        co::sync_tick(m, ms);
        co::sdo_client_tick(m, ms);
    }
}

// Despite its name it sends any COB-ID with up to 8 bytes, bypassing the node's NMT state. The
// caller's message supplies only the data; identifier and length come from the arguments.
int CanOpenSendNmtNow(uint8 port, uint32 cobid, CanOpenMessageSt *message, uint16 length) {
    if (message == nullptr) return -1;
    CanOpenMessageSt m{};
    if (length > 8) length = 8;
    m.Identifier = CO_WORD_OF(cobid);
    std::memcpy(m.DataByte, message->DataByte, length);
    m.DataLength = length;
    return CanOpenDriverTxRequest(port, &m);
}

// The two bytes are in the order the dispatcher above reads them: command first, then the node,
// with 0 for all nodes.
int CanOpenSendNmtCommand(uint8 port, uint8 command, uint8 node_id) {
    CanOpenMessageSt m{};
    m.DataByte[0] = command;
    m.DataByte[1] = node_id;
    return CanOpenSendNmtNow(port, 0x000, &m, 2);
}

int CanOpenSendSync(uint8 port) {
    CanOpenMessageSt m{};
    return CanOpenSendNmtNow(port, 0x080, &m, 0);
}

}  // extern "C"
