// The CPU board's supervision and start-up routines that the generated I/O code
// calls: supply monitor, power-fail and temperature status, fault LED, I/O lock
// output, analog output start state and the chassis CAN module's driver set-up,
// each over the board's simulated registers.
#include "BoardCan.h"
#include "BzAnalogOuts.h"
#include "BzDiscreteIns.h"
#include "BzHwDepend.h"
#include "BzPowerBus.h"
#include "BzTurbineSpeed.h"
#include "board_sim.h"
#include "hardware.h"

namespace {
// Read-back checks in a row that found an output's loop current off its demand.
int ao_misses[4] = {};
// The open-wire detector levels of the speed channels as last sampled.
bool speed_open[2] = {};
}  // namespace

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
    BzAo420MaDemand[channel - 1] = 0.0f;
    ao_misses[channel - 1] = 0;
}

REAL BzAo420MaDemand[4] = {};

void ReadOpenWireIn(int channel) {
    if (channel != 0 && channel != 1) return;
    speed_open[channel] = (QXIO_fpgaRdUint16(board::kSpeedOpenWire) & (1u << channel)) != 0;
}

QXBOOLEAN CheckOpenWire(QXBOOLEAN fault, REAL *monitor, QXBOOLEAN reset, int probe, int channel) {
    if (channel != 0 && channel != 1) return TRUE;
    const bool open = speed_open[channel];
    if (monitor != nullptr) *monitor = open ? 1.0f : 0.0f;
    if (open && probe == 1) return TRUE;
    return reset ? FALSE : fault;
}

void WriteDiscreteOut(int channel, QXBOOLEAN on) {
    if (channel < 1 || channel > 12) return;
    const uint16 bit = static_cast<uint16>(1u << (channel - 1));
    const uint16 word = QXIO_fpgaRdUint16(board::kRelayOut);
    QXIO_fpgaWrUint16(board::kRelayOut, static_cast<uint16>(on ? (word | bit) : (word & ~bit)));
}

void WriteAnalogOut(int channel, REAL raw) {
    if (channel < 1 || channel > 4) return;
    // The word saturates at its ends; a value that is no number drives nothing.
    const uint16 word = !(raw > 0.0f) ? 0 : raw >= 65535.0f ? 0xFFFF : static_cast<uint16>(raw);
    QXIO_fpgaWrUint16(board::kAnalogOutBase + 2u * static_cast<unsigned>(channel - 1), word);
}

int ReadAnalogOut(int channel) {
    if (channel < 1 || channel > 4) return 0;
    return QXIO_fpgaRdUint16(board::kAnalogOutReadback + 2u * static_cast<unsigned>(channel - 1));
}

QXBOOLEAN CheckReadback(int channel, int rb_raw, REAL *readback, QXBOOLEAN shutdown) {
    if (channel < 1 || channel > 4) return TRUE;
    const REAL ma = static_cast<REAL>(rb_raw) / 1706.68f;
    if (readback != nullptr) *readback = ma;
    int &m = ao_misses[channel - 1];
    const REAL diff = ma - BzAo420MaDemand[channel - 1];
    if (shutdown || (diff <= 0.5f && diff >= -0.5f))
        m = 0;
    else if (m < 3)
        ++m;
    return m >= 3 ? TRUE : FALSE;
}

}  // extern "C"
