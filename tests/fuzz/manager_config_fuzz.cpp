// Fuzz target of the packing of a manager block's CONFIGURATION text: the first byte
// chooses RULEKEEP (even) or DIALCRAFT (odd), the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "blocks/blk_tolvane_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    uint8_t bytes[16] = {};
    pack_manager_configuration((data[0] & 1) != 0, text, bytes);
    return 0;
}
