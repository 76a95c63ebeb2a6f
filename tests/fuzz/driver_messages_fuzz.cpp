// Fuzz target of the controller's reader of a digital driver's words: the status word,
// the read-back and the four message words a driver leaves in the mailbox each frame,
// decoded by the code that coder writes for every driver channel type (the channels
// of driver_channels_gen). The input is the stream of words the bus returns: two
// bytes each, in the order the channel code reads them, frame after frame, for the
// channel type that the first byte selects. After every frame the channel's REAL
// outputs must be finite numbers. Each input starts from the channels' state at load.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hardware.h"

extern "C" {
extern const int fuzz_channel_count;
extern void (*const fuzz_channel_run[])(void);
extern REAL* const* const fuzz_channel_reals[];
void fuzz_channels_reset(void);
unsigned long long fuzz_channels_digest(void);
}

namespace {
const uint8_t* g_data = nullptr;
size_t g_size = 0;
}  // namespace

extern "C" {
uint16 QXIO_vmeRdUint16(unsigned int) {
    if (g_size < 2) return 0xFFFF;  // an idle bus
    const uint16 w = static_cast<uint16>(g_data[0] << 8 | g_data[1]);
    g_data += 2;
    g_size -= 2;
    return w;
}
int QXIO_vmeWrUint16(unsigned int, uint16) { return 0; }
void TavrelKindorFMess1(int, int) {}
uint64_t FuzzStateDigest() { return fuzz_channels_digest(); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_channels_reset();
    if (size < 1) return 0;
    const int k = data[0] % fuzz_channel_count;
    g_data = data + 1;
    g_size = size - 1;
    // Frames while words are left, at most a few hundred, each followed by the check.
    for (int frame = 0; frame < 400 && g_size >= 2; ++frame) {
        fuzz_channel_run[k]();
        for (REAL* const* r = fuzz_channel_reals[k]; *r != nullptr; ++r)
            if (!std::isfinite(**r)) std::abort();
    }
    return 0;
}
