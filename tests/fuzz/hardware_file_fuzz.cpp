// Fuzz target of the hardware settings file reader: the input is the file's text.
// A text the reader takes installs its devices, which are then read back over the
// I/O bus; a refused one must come with a message naming the file and a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board_sim.h"
#include "fx_node_sim.h"
#include "hardware.h"
#include "hw_settings.h"

// What a generated program defines.
extern "C" {
const struct devsw devtab[1] = {};
const INTEGER ndevs = 0;
uint32 PentEthPortIP[1];
int PentEthPortNum[1];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (hwsettings::load_text(text, "fuzz.txt", error)) {
        for (unsigned n = 0; n < 15; ++n) {
            const unsigned base = 0xF00000u | (n << 16);
            (void)PC104RdUint8(base + 0x04);
            (void)PC104RdUint16(base + 0x1006);
            (void)PC104WrUint8(base + 0xF000, 0);
        }
        // The driver module: its ready register, a frame of its mailbox, an answer.
        (void)PC104RdUint16(0xFF0004);
        (void)PC104WrUint16(0xFF004A, 1);
        (void)PC104RdUint16(0xFF0080 + 0x7c0 + 14 * 15 + 12);
        // The pressure module: its counter, a channel's words, an output channel's writes.
        (void)PC104RdUint16(0xE00002);
        (void)PC104RdUint16(0xE00042);
        (void)PC104WrUint16(0xE00080, 0x4000);
        (void)PC104WrUint16(0xE000A0, 0x8000);
    } else if (error.rfind("fuzz.txt:", 0) != 0) {
        std::abort();
    }
    fxnode::install({});  // the simulated I/O nodes of a taken text stop here
    board::reset();
    return 0;
}
