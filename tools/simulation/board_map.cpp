// The CPU board's channel words in the simulation library: the contact-input banks
// are read from the registers that the contact-input models fill, the supply monitor
// from the register of the relay board's supply input model (0xF02800), and every write
// of the relay word is mirrored into the relay outputs' registers (relay n at
// 0xF02800 + 2n), where the relay models take them. Every other board access goes to
// the simulated board as in the CPU library.
#include "board_sim.h"

extern "C" {
#include "BzDiscreteIns.h"
#include "hardware.h"
}

extern "C" uint16 QXIO_fpgaRdUint16(unsigned int address) {
    if (address == FPGA_BI_BANK1_ADDR) return QXIO_vmeRdUint16(0xF00E00u);
    if (address == FPGA_BI_BANK2_ADDR) return QXIO_vmeRdUint16(0xF01600u);
    if (address == board::kPowerMonitor) return QXIO_vmeRdUint16(0xF02800u);
    uint16_t v = 0;
    board::read16(board::Space::Fpga, address, &v);
    return v;
}

extern "C" void QXIO_fpgaWrUint16(unsigned int address, uint16 value) {
    board::write16(board::Space::Fpga, address, value);
    if (address == board::kRelayOut)
        for (unsigned n = 1; n <= 12; ++n)
            QXIO_vmeWrUint16(0xF02800u + 2u * n, static_cast<Uint16>((value >> (n - 1)) & 1u));
}
