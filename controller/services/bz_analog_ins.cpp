// On-board analog current inputs: a 24-bit converter reached through the
// FPGA's SPI bridge is configured and checked at start-up; the FPGA then
// publishes one conversion word per input, turned here into milliamps with a
// fault indication per read.

#include "BzAnalogIns.h"
#include "hardware.h"
#include "vxhost.h"

extern "C" {
uint16 Config0, Config1, MuxSch, MuxDif, MuxSg0, MuxSg1, SysRed, GpioC, GpioD, Id;
uint32 OldAdcData[9], OvfAdc[9], SupplyAdc[9], ChanAdc[9];
uint32 AdcSpiTimeouts = 0;
}

namespace {

constexpr unsigned int kInterface = 0x8080F080u;
constexpr unsigned int kSetupA = 0x8080F09Au;
constexpr unsigned int kSetupB = 0x8080F09Cu;
constexpr unsigned int kSequence = 0x8080F094u;
constexpr unsigned int kTransmit = 0x8080F096u;
constexpr unsigned int kStart = 0x8080F098u;
constexpr unsigned int kReceive = 0x8080F092u;
constexpr unsigned int kWords = 0x8080F060u;
constexpr uint16 kStart16 = 0x0510u;
constexpr uint16 kStart8 = 0x0508u;
constexpr uint16 kDone = 0x1000u;
// A transfer takes microseconds; a bridge that shows no completion after this
// many polls has failed.
constexpr int kDonePolls = 10000;

enum Reg { CONFIG0 = 0, CONFIG1, MUXSCH, MUXDIF, MUXSG0, MUXSG1, SYSRED, GPIOC, GPIOD, ID };

uint16 init_values[10];

// One SPI transfer; false when the bridge never reported it done.
bool transfer(uint16 word, uint16 start) {
    QXIO_fpgaWrUint16(kTransmit, word);
    QXIO_fpgaWrUint16(kStart, start);
    for (int i = 0; i < kDonePolls; ++i) {
        if (QXIO_fpgaRdUint16(kStart) & kDone) return true;
    }
    ++AdcSpiTimeouts;
    return false;
}

bool write_reg(int reg, uint8 value) {
    return transfer(static_cast<uint16>(0x6000u + static_cast<unsigned>(reg) * 256u + value), kStart16);
}

// The register's value, or false when the transfer failed.
bool read_reg(int reg, uint16 *value) {
    if (!transfer(static_cast<uint16>(0x4000u + static_cast<unsigned>(reg) * 256u), kStart16)) return false;
    *value = QXIO_fpgaRdUint16(kReceive);
    return true;
}

void begin_sequence() {
    QXIO_fpgaWrUint16(kInterface, 0);
    QXIO_fpgaWrUint16(kSetupA, 3);
    QXIO_fpgaWrUint16(kSetupB, 1);
    QXIO_fpgaWrUint16(kSequence, 0);
    QXIO_fpgaWrUint16(kTransmit, 0);
}

void end_sequence() {
    QXIO_fpgaWrUint16(kSequence, 0);
    QXIO_fpgaWrUint16(kTransmit, 0);
}

bool reset_adc() { return transfer(0x00C0u, kStart8); }

bool write_config() {
    static const struct {
        int reg;
        uint8 value;
    } config[] = {{CONFIG0, 0x12}, {CONFIG1, 0x12}, {MUXDIF, 0xFF}, {MUXSG0, 0x00}, {MUXSG1, 0x00}};
    bool ok = true;
    for (const auto &c : config) {
        uint16 ignored = 0;
        ok = write_reg(c.reg, c.value) && ok;
        ok = read_reg(c.reg, &ignored) && ok;
    }
    return ok;
}

bool read_all(uint16 out[10]) {
    bool ok = true;
    for (int reg = 0; reg < 10; ++reg) {
        out[reg] = 0;
        ok = read_reg(reg, &out[reg]) && ok;
    }
    return ok;
}

}  // namespace

extern "C" {

void InitAnalogIns(void) {
    begin_sequence();
    bool ok = reset_adc();
    ok = write_config() && ok;
    ok = read_all(init_values) && ok;
    ok = ok && init_values[CONFIG0] == 0x12 && init_values[CONFIG1] == 0x12 && init_values[MUXDIF] == 0xFF &&
         init_values[MUXSG0] == 0x00 && init_values[MUXSG1] == 0x00;
    qxhost::console_printf(ok ? "ADC register initialization succeeded\n" : "ADC register initialization failed!!!\n");
    end_sequence();
    QXIO_fpgaWrUint16(kInterface, 1);
}

// Weak: the simulation library reads its simulated input registers instead.
__attribute__((weak)) REAL ReadAnalogIn(int input, int *fault) {
    int dummy = 0;
    if (!fault) fault = &dummy;
    if (input < 1 || input > 6) {
        *fault = 1;
        return 0.0f;
    }
    const uint32 w = QXIO_fpgaRdUint32(kWords + 4u * static_cast<unsigned>(input - 1));
    *fault = 0;
    if (!(w & 0x80000000u)) {
        ++OldAdcData[input];
        *fault = 1;
    }
    if (w & 0x40000000u) {
        ++OvfAdc[input];
        *fault = 1;
    }
    if (w & 0x20000000u) {
        ++SupplyAdc[input];
        *fault = 1;
    }
    if (((w >> 24) & 0x1Fu) != static_cast<uint32>(input - 1)) {
        ++ChanAdc[input];
        *fault = 1;
    }
    // Two's complement 24-bit result.
    int32 d = static_cast<int32>(w & 0x00FFFFFFu);
    if (d & 0x00800000) d -= 0x01000000;
    const int32 counts = (d + 0x3C0000) / 64;
    return static_cast<REAL>(counts) * 0.000194f;
}

void ResetFpgaAdcSpi(void) { QXIO_fpgaWrUint16(kInterface, 0); }

void ResetAdc(void) {
    begin_sequence();
    reset_adc();
    end_sequence();
}

void InitAdcReg(void) {
    begin_sequence();
    write_config();
    end_sequence();
}

void ReadAdcReg(void) {
    uint16 v[10];
    begin_sequence();
    read_all(v);
    end_sequence();
    Config0 = v[CONFIG0];
    Config1 = v[CONFIG1];
    MuxSch = v[MUXSCH];
    MuxDif = v[MUXDIF];
    MuxSg0 = v[MUXSG0];
    MuxSg1 = v[MUXSG1];
    SysRed = v[SYSRED];
    GpioC = v[GPIOC];
    GpioD = v[GPIOD];
    Id = v[ID];
}

}  // extern "C"
