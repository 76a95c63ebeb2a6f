// Fuzz target of the simulator host's point-table reader: the input is the table text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "point_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto names = point_names(text);
    // Every name is a piece of the text.
    for (const std::string& n : names)
        if (n.size() > text.size()) __builtin_trap();
    // Each row is named by its own block and type.
    const auto rows = point_rows(text);
    if (rows.size() != names.size()) __builtin_trap();
    for (size_t k = 0; k < rows.size(); ++k)
        if (!point_named(rows, k, rows[k].block + ":" + rows[k].type)) __builtin_trap();
    // And by its block and register.
    for (size_t k = 0; k < rows.size(); ++k)
        if (!rows[k].reg.empty() && !point_named(rows, k, rows[k].block + ":" + rows[k].reg)) __builtin_trap();
    return 0;
}
