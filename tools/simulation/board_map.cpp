// The CPU board's channel words in the simulation library: the contact-input banks
// are read from the registers that the contact-input models fill, the supply monitor
// from the register of the relay board's supply input model (0xF02800), the 4-20 mA
// outputs' read-backs from the registers their models fill (output n at
// 0xF00000 + 0x100 (n + 7), read-back at + 4); every write of the relay word is
// mirrored into the relay outputs' registers (relay n at 0xF02800 + 2n) and every
// write of an output word into its output's register, where the models take them. Every other board access goes to
// the simulated board as in the CPU library, except the actuator outputs' read-backs,
// which read no current on a side whose fault the host sets (actuator n at
// 0xF00000 + 0x100 (n + 11): return side at + 2, source side at + 4).
#include "board_sim.h"

extern "C" {
#include "BzDiscreteIns.h"
#include "hardware.h"
}

namespace {
constexpr unsigned kActSourceReadback[2] = {0x8080F130u, 0x8080F132u};
constexpr unsigned kActReturnReadback[2] = {0x8080F138u, 0x8080F13Au};

unsigned actuator_register(int index) { return 0xF00000u + 0x100u * static_cast<unsigned>(index + 12); }

// The model register of the 4-20 mA output whose word lies `offset` bytes into the
// board's output (or read-back) words.
unsigned analog_out_register(unsigned offset) { return 0xF00000u + 0x100u * (offset / 2u + 8u); }
}  // namespace

extern "C" uint16 QXIO_fpgaRdUint16(unsigned int address) {
    if (address == FPGA_BI_BANK1_ADDR) return QXIO_vmeRdUint16(0xF00E00u);
    if (address == FPGA_BI_BANK2_ADDR) return QXIO_vmeRdUint16(0xF01600u);
    if (address == board::kPowerMonitor) return QXIO_vmeRdUint16(0xF02800u);
    if (address >= board::kAnalogOutReadback && address < board::kAnalogOutReadback + 8u && address % 2u == 0u)
        return QXIO_vmeRdUint16(analog_out_register(address - board::kAnalogOutReadback) + 4u);
    uint16_t v = 0;
    board::read16(board::Space::Fpga, address, &v);
    for (int i = 0; i < 2; ++i) {
        if (address == kActSourceReadback[i] && QXIO_vmeRdUint16(actuator_register(i) + 4u) != 0) return 0;
        if (address == kActReturnReadback[i] && QXIO_vmeRdUint16(actuator_register(i) + 2u) != 0) return 0;
    }
    return v;
}

extern "C" void QXIO_fpgaWrUint16(unsigned int address, uint16 value) {
    board::write16(board::Space::Fpga, address, value);
    if (address == board::kRelayOut)
        for (unsigned n = 1; n <= 12; ++n)
            QXIO_vmeWrUint16(0xF02800u + 2u * n, static_cast<Uint16>((value >> (n - 1)) & 1u));
    if (address >= board::kAnalogOutBase && address < board::kAnalogOutBase + 8u && address % 2u == 0u)
        QXIO_vmeWrUint16(analog_out_register(address - board::kAnalogOutBase), value);
}
