// The MSCAN controller driver: sets a controller up from its set-up block,
// hands buffer images to its transmit buffers, and serves its interrupt by
// calling the four handlers of the set-up block (error, receive, transmit pop).
// Every register access goes through QXIO_mbarRdUint8/QXIO_mbarWrUint8.
//
// Registers, as offsets from the controller's base: control 0x00, 0x01; bus
// timing 0x04, 0x05; receive flags 0x08, receive interrupt enables 0x09;
// transmit-empty flags 0x0C, transmit interrupt enables 0x0D; transmit buffer
// select 0x14; acceptance mode 0x15; error counters 0x1C, 0x1D; acceptance
// codes and masks 0x20..0x3D; receive buffer 0x40; transmit buffer 0x60.

#include <cstdlib>
#include <cstring>

#include "MSCAN.h"
#include "hardware.h"
#include "mscan_sim.h"

namespace {

constexpr uint8_t kInitRq = 0x01, kInitAk = 0x01;
constexpr uint8_t kRxf = 0x01, kCscif = 0x40;
// Identifier, data, length and priority positions of a buffer image.
constexpr int kCopied[] = {0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 21, 24, 25};
constexpr uint32_t kCodeAt[8] = {0x20, 0x21, 0x24, 0x25, 0x30, 0x31, 0x34, 0x35};
constexpr uint32_t kMaskAt[8] = {0x28, 0x29, 0x2C, 0x2D, 0x38, 0x39, 0x3C, 0x3D};

MSCANControllerSt *g_setup[2] = {nullptr, nullptr};

uint32_t base_of(int id) { return id == 0 ? MSCAN_A_BASE : MSCAN_B_BASE; }
uint8_t rd(int id, uint32_t off) { return QXIO_mbarRdUint8(base_of(id) + off); }
void wr(int id, uint32_t off, uint8_t v) { QXIO_mbarWrUint8(base_of(id) + off, v); }

// Puts a buffer image into a free transmit buffer and starts it: 0, or -1.
int load_and_send(int id, const uint8_t *buffer) {
    const uint8_t empty = rd(id, 0x0C) & 7u;
    if (empty == 0) return -1;
    wr(id, 0x14, empty);
    const uint8_t chosen = rd(id, 0x14);
    if (chosen == 0) return -1;
    for (int pos : kCopied) wr(id, 0x60 + static_cast<uint32_t>(pos), buffer[pos]);
    wr(id, 0x0C, chosen);
    return 0;
}

// The controller's interrupt: status change, received frames, a free transmit buffer.
void isr(int id) {
    MSCANControllerSt *b = g_setup[id];
    if (b == nullptr || b->InUse == 0) return;
    uint8_t flags = rd(id, 0x08);
    if (flags & kCscif) {
        if (b->ErrorHandler) b->ErrorHandler(static_cast<uint8>(id), flags);
        wr(id, 0x08, kCscif);
    }
    for (int guard = 0; guard < 8 && (rd(id, 0x08) & kRxf); ++guard) {
        uint8_t image[MSCAN_BUFFER_BYTES];
        for (int i = 0; i < MSCAN_BUFFER_BYTES; ++i) image[i] = rd(id, 0x40 + static_cast<uint32_t>(i));
        if (b->RxHandler) b->RxHandler(static_cast<uint8>(id), image);
        wr(id, 0x08, kRxf);
    }
    if (mscan_sim::take_transmit_interrupt(id) && (rd(id, 0x0C) & 7u) != 0 && b->TxPopHandler) {
        uint8_t out[MSCAN_BUFFER_BYTES] = {};
        if (b->TxPopHandler(static_cast<uint8>(id), out) == 1) (void)load_and_send(id, out);
    }
}

}  // namespace

extern "C" {

int MSCANOpenController(int controller_id, MSCANControllerSt *setup) {
    if ((controller_id != 0 && controller_id != 1) || setup == nullptr) return -1;
    const int id = controller_id;
    wr(id, 0x00, kInitRq);
    if (!(rd(id, 0x01) & kInitAk)) return -1;
    wr(id, 0x01, setup->Control1);
    wr(id, 0x04, setup->BusTiming0);
    wr(id, 0x05, setup->BusTiming1);
    wr(id, 0x15, setup->AcceptanceMode);
    for (int i = 0; i < 8; ++i) {
        wr(id, kCodeAt[i], setup->AcceptanceCode[i]);
        wr(id, kMaskAt[i], setup->AcceptanceMask[i]);
    }
    g_setup[id] = setup;
    setup->InUse = 1;
    mscan_sim::connect_interrupt(id, isr);
    // Leaving init mode puts the controller on its bus.
    wr(id, 0x00, static_cast<uint8_t>(setup->Control0 & ~kInitRq));
    wr(id, 0x09, setup->InterruptEnable);
    wr(id, 0x0D, 0x07);
    return id;
}

int MSCANCloseController(int controller_id) {
    if (controller_id != 0 && controller_id != 1) return -1;
    MSCANControllerSt *b = g_setup[controller_id];
    if (b == nullptr || b->InUse == 0) return -1;
    wr(controller_id, 0x09, 0);
    wr(controller_id, 0x0D, 0);
    wr(controller_id, 0x00, kInitRq);
    b->InUse = 0;
    g_setup[controller_id] = nullptr;
    return 0;
}

int MSCANTxRequest(int controller_id, const uint8 *buffer) {
    if ((controller_id != 0 && controller_id != 1) || buffer == nullptr) return -1;
    if (g_setup[controller_id] == nullptr) return -1;
    const int key = intLock();
    const int r = load_and_send(controller_id, buffer);
    intUnlock(key);
    return r;
}

// The interrupt entries of the two controllers, and their connection at start-up (the
// CPU board's I/O start-up connects each port the application uses). Opening a
// controller connects its entry too, so a port opened without it still interrupts.
void MSCANAInterrupt(void) { isr(0); }
void MSCANBInterrupt(void) { isr(1); }
namespace {
void (*g_connected[2])(void) = {nullptr, nullptr};
void run_connected(int id) {
    if (g_connected[id] != nullptr) g_connected[id]();
}
}  // namespace
void MSCANAConnect(void (*handler)(void)) {
    g_connected[0] = handler;
    mscan_sim::connect_interrupt(0, run_connected);
}
void MSCANBConnect(void (*handler)(void)) {
    g_connected[1] = handler;
    mscan_sim::connect_interrupt(1, run_connected);
}

void MSCANAintEnable(void) { mscan_sim::enable_interrupt(0, true); }
void MSCANAintDisable(void) { mscan_sim::enable_interrupt(0, false); }
void MSCANBintEnable(void) { mscan_sim::enable_interrupt(1, true); }
void MSCANBintDisable(void) { mscan_sim::enable_interrupt(1, false); }

int MSCANGetErrorStatus(int controller_id) {
    if (controller_id != 0 && controller_id != 1) return -1;
    return rd(controller_id, 0x08);
}

int MSCANGetTxRxErrorCounters(int controller_id) {
    if (controller_id != 0 && controller_id != 1) return -1;
    return rd(controller_id, 0x1D) << 8 | rd(controller_id, 0x1C);
}

// The controller board's identity, as its settings give it (0 when not set).
static uint32 identity_setting(const char *name) {
    const char *v = std::getenv(name);
    return v != nullptr ? static_cast<uint32>(std::strtoul(v, nullptr, 0)) : 0u;
}

uint32 QXGetIdentityRevision(void) { return identity_setting("QX_BOARD_REVISION"); }
uint32 QXGetIdentitySerialNumber(void) { return identity_setting("QX_BOARD_SERIAL_NUMBER"); }
uint32 QXGetIdentityPartNumber(void) { return identity_setting("QX_BOARD_PART_NUMBER"); }

}  // extern "C"
