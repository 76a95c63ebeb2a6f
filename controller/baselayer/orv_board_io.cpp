// The CPU board's supervision and start-up routines that the generated I/O code
// calls: supply monitor, power-fail and temperature status, fault LED, I/O lock
// output, analog output start state and the chassis CAN module's driver set-up,
// each over the board's simulated registers.
#include "BoardCan.h"
#include "BzAnalogOuts.h"
#include "BzHwDepend.h"
#include "BzPowerBus.h"
#include "board_sim.h"
#include "hardware.h"

extern "C" {

short cur_key = 0;

uint16 ReadPowerMonitor(void) { return QXIO_fpgaRdUint16(board::kPowerMonitor); }

QXBOOLEAN IsPowerFaulted(void) {
    return (QXIO_fpgaRdUint16(board::kBoardStatus) & board::kStatusPowerFault) != 0 ? TRUE : FALSE;
}

QXBOOLEAN IsBoardTempHigh(void) {
    return (QXIO_fpgaRdUint16(board::kBoardStatus) & board::kStatusHighTemp) != 0 ? TRUE : FALSE;
}

void QXFaultLed(int on) { QXIO_fpgaWrUint16(board::kFaultLed, on ? 1 : 0); }

void io_lock(int locked) { QXIO_fpgaWrUint16(board::kIoLockOut, locked ? 1 : 0); }

// Outputs 1 to 4; another number does nothing.
void InitAnalogOut(int channel) {
    if (channel < 1 || channel > 4) return;
    QXIO_fpgaWrUint16(board::kAnalogOutBase + 2u * static_cast<unsigned>(channel - 1), 0);
}

// The chassis CAN module needs no set-up of its own on this board; the CAN driver
// of the controller takes its place where it has one.
__attribute__((weak)) void BoardCanInit(unsigned int address) { (void)address; }

}  // extern "C"
