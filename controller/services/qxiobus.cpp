// The one door to I/O hardware: I/O bus calls forwarded to the PC/104
// driver, direct FPGA register accesses, and the I/O lock and reset line.
// Every address goes through the board's address layer, which refuses
// accesses outside the FPGA window and the bus.

#include "board_sim.h"
#include "hardware.h"

using board::Space;

// Block copies hold the interrupt mask but let it go for a moment after the
// first `first` words and after every `every` further words, so interrupt
// latency stays bounded.
namespace {

template <typename Step>
void masked_copy(int words, int first, int every, Step step) {
    int key = intLock();
    for (int i = 0; i < words; ++i) {
        step(i);
        const int done = i + 1;
        if (done < words && (done == first || (done > first && (done - first) % every == 0))) {
            intUnlock(key);
            key = intLock();
        }
    }
    intUnlock(key);
}

}  // namespace

extern "C" {

int bAcceptXfer = 0;

// ---- I/O bus ---------------------------------------------------------------
// The byte, word, REAL and 16.16 accesses are weak: the simulation library answers
// them from its own simulated registers.
__attribute__((weak)) uint8 QXIO_vmeRdUint8(unsigned int address) { return PC104RdUint8(address); }
__attribute__((weak)) uint16 QXIO_vmeRdUint16(unsigned int address) { return PC104RdUint16(address); }
__attribute__((weak)) int QXIO_vmeWrUint8(unsigned int address, uint8 value) { return PC104WrUint8(address, value); }
__attribute__((weak)) int QXIO_vmeWrUint16(unsigned int address, uint16 value) {
    return PC104WrUint16(address, value);
}
__attribute__((weak)) REAL QXIO_vmeRdReal(unsigned int address) { return PC104RdReal(address); }
__attribute__((weak)) int QXIO_vmeWrReal(unsigned int address, REAL value) { return PC104WrReal(address, value); }
__attribute__((weak)) REAL QXIO_vmeRdReal1616(unsigned int address) { return PC104RdReal1616(address); }
__attribute__((weak)) int QXIO_vmeWrReal1616(unsigned int address, REAL value) {
    return PC104WrReal1616(address, value);
}

int QXIO_vmeRead(unsigned int address, void *buffer, int bytes, int access) {
    (void)PC104Read(address, buffer, bytes, access);
    return 0;
}

int QXIO_vmeWrite(unsigned int address, const void *buffer, int bytes, int access) {
    (void)PC104Write(address, buffer, bytes, access);
    return 0;
}

int QXIO_vmeOpen(void) { return PC104Open() == 0 ? 0 : -1; }
int QXIO_vmeClose(void) { return PC104Close(); }

// 32-bit bus accesses are not supported.
uint32 QXIO_vmeRdUint32(unsigned int /*address*/) { return 0; }
void QXIO_vmeWrUint32(unsigned int /*address*/, uint32 /*value*/) {}

int vmeReadCheck(void) { return 0; }

int QXIO_vmeBusErrorCheck(unsigned int address) {
    (void)QXIO_vmeRdUint16(address);
    return 0;
}

// ---- FPGA registers ------------------------------------------------------------
// A single 16-bit access is atomic on the board; no lock. Weak: the simulation
// library answers the board's channel words from its simulated registers.
__attribute__((weak)) uint16 QXIO_fpgaRdUint16(unsigned int address) {
    uint16_t v = 0;
    board::read16(Space::Fpga, address, &v);
    return v;
}

__attribute__((weak)) void QXIO_fpgaWrUint16(unsigned int address, uint16 value) {
    board::write16(Space::Fpga, address, value);
}

uint32 QXIO_fpgaRdUint32(unsigned int address) {
    const int key = intLock();
    uint16_t high = 0, low = 0;
    board::read16(Space::Fpga, address, &high);
    board::read16(Space::Fpga, address + 2, &low);
    intUnlock(key);
    return (static_cast<uint32_t>(high) << 16) | low;
}

void QXIO_fpgaWrUint32(unsigned int address, uint32 value) {
    const int key = intLock();
    board::write16(Space::Fpga, address, static_cast<uint16_t>(value >> 16));
    board::write16(Space::Fpga, address + 2, static_cast<uint16_t>(value & 0xFFFFu));
    intUnlock(key);
}


int QXIO_fpgaRead(unsigned int address, uint32 *destination, int words) {
    masked_copy(words, 4, 5, [&](int i) {
        const unsigned int a = address + 4u * static_cast<unsigned int>(i);
        uint16_t high = 0, low = 0;
        board::read16(Space::Fpga, a, &high);
        board::read16(Space::Fpga, a + 2, &low);
        destination[i] = (static_cast<uint32_t>(high) << 16) | low;
    });
    return 0;
}

int QXIO_fpgaWrite(unsigned int address, const uint32 *source, int words) {
    masked_copy(words, 5, 6, [&](int i) {
        const unsigned int a = address + 4u * static_cast<unsigned int>(i);
        board::write16(Space::Fpga, a, static_cast<uint16_t>(source[i] >> 16));
        board::write16(Space::Fpga, a + 2, static_cast<uint16_t>(source[i] & 0xFFFFu));
    });
    return 0;
}

// ---- I/O lock and reset --------------------------------------------------------
// The lock output and the image's lock flag read 1 before the I/O modules
// are told to hold, and 0 only after they were told to release.
void QXIO_AssertIOLock(void) {
    _SYS_INFO_C_PWD = 1;
    IoLock = 1;
    iolock_broadcast(0);
}

void QXIO_UnAssertIOLock(void) {
    iolock_broadcast(1);
    IoLock = 0;
    _SYS_INFO_C_PWD = 0;
}

void QXIO_AssertIOReset(void) { Pc104ResetOn(); }
void QXIO_UnAssertIOReset(void) { Pc104ResetOff(); }

}  // extern "C"
