// Simulated MSCAN controllers of the CPU (controller 0 at 0xF0000900, 1 at
// 0xF0000980), each on its CAN bus ("MSCAN0", "MSCAN1"; see can_bus.h). The
// registers are bytes at their controller's offsets (control 0x00, 0x01; bus
// timing 0x04, 0x05; receive flags 0x08 and enables 0x09; transmit-empty flags
// 0x0C and enables 0x0D; transmit buffer select 0x14; acceptance mode 0x15;
// error counters 0x1C, 0x1D; acceptance codes and masks 0x20..0x3D; receive
// buffer 0x40..0x5F; transmit buffer 0x60..0x7F, the one the select register
// chose), every access through QXIO_mbarRdUint8/QXIO_mbarWrUint8 (hardware.h),
// which refuse addresses outside the two controllers.
//
// What the model does:
//   - init mode while control 0 bit 0 is set (acknowledged in control 1 bit 0);
//     outside it, with control 1 bit 7 (enable), the controller is on the bus;
//   - three transmit buffers: writing 1 to a transmit-empty flag sends that
//     buffer's frame on the bus and sets the flag again; with its enable bit set
//     the transmit interrupt runs (each completion raises it once);
//   - received frames pass the two 32-bit acceptance filters, wait in a 5-frame
//     queue behind the receive buffer (flag bit 0; writing 1 releases it) and
//     raise the receive interrupt while the buffer is full and enabled; a full
//     queue sets the overrun flag (bit 1);
//   - bus-off (a test's fault): receiver and transmitter status both 3 (flag
//     bits 5..4 and 3..2), the status-change flag (bit 6) and its interrupt;
//     nothing is sent or received until the test ends it.
// The interrupt of a controller runs the routine connected to it, with the
// interrupt lock held, while that controller's interrupt is enabled.
#pragma once

#include <cstdint>

namespace mscan_sim {

constexpr uint32_t kBase[2] = {0xF0000900u, 0xF0000980u};

// Register offsets.
constexpr uint32_t kCtl0 = 0x00, kCtl1 = 0x01, kBtr0 = 0x04, kBtr1 = 0x05, kRflg = 0x08, kRier = 0x09,
                   kTflg = 0x0C, kTier = 0x0D, kTbsel = 0x14, kIdac = 0x15, kRxerr = 0x1C, kTxerr = 0x1D,
                   kIdar0 = 0x20, kRxfg = 0x40, kTxfg = 0x60;

typedef void (*Isr)(int controller);
void connect_interrupt(int controller, Isr isr);
void enable_interrupt(int controller, bool enabled);
// The transmit source of the interrupt: true once after a transmit buffer
// whose interrupt is enabled has emptied (the routine asks, which clears it).
bool take_transmit_interrupt(int controller);

// Faults.
void set_bus_off(int controller, bool bus_off);

// Frames the controller has put on its bus, and frames received but lost to a full queue.
uint32_t frames_sent(int controller);
uint32_t overruns(int controller);
// Register refusals of the address layer.
uint32_t refused_accesses();

// Both controllers to their reset state, off their buses.
void reset();

}  // namespace mscan_sim
