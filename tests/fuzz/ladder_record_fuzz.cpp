// Fuzz target of the ladder command ports' record reader: the input is what
// one device read delivers (at most 253 bytes are read).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ll_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char in[253];
    const int n = static_cast<int>(size < sizeof in ? size : sizeof in);
    std::memcpy(in, data, static_cast<size_t>(n));
    char text[249 + 8];
    std::memset(text, 'X', sizeof text);
    const int r = ll::parse_record(in, n, text);
    if (r != 0 && r != 130 && r != 131) std::abort();
    // The text never runs past the caller's 249 characters.
    if (r != 130 && std::memchr(text, '\0', 249) == nullptr) std::abort();
    return 0;
}
