// Fuzz target of the ladder command dispatcher: the input's lines are records
// as a port delivers them; the first is the command, the others are read by a
// download. Afterwards every valid bank must pass the program checks, and it is
// scanned.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ladder_fuzz_support.h"
#include "ll_command.h"
#include "ll_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ladder_fuzz_reset();
    std::vector<std::string> lines;
    std::string cur;
    for (size_t k = 0; k < size; ++k) {
        cur += static_cast<char>(data[k]);
        if (data[k] == '\n') {
            lines.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    if (lines.empty()) return 0;
    // The first line is the command's record text as rlread hands it over.
    char text[256] = {};
    const int r = ll::parse_record(lines[0].data(), static_cast<int>(lines[0].size() > 253 ? 253 : lines[0].size()), text);
    if (r != 0) return 0;
    lines.erase(lines.begin());
    ladder_fuzz_records(lines);
    ll::command(0, text, 0, nullptr);
    ladder_fuzz_scan_valid_banks();
    return 0;
}
