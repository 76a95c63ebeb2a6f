// The ladder-program assembler of the programming tool: a readable text form
// becomes the rung, preset and data sections of a download, for the addresses
// that a controller reports (command 01 and the reply to command 06).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace llasm {

// Controller addresses a program is built for.
struct targets {
    // ll_r, ll_i, ll_b, ll_t, ll_c, mr_r, mr_i, mr_b, mw_r, mw_i, mw_b, in the
    // order of the identification reply.
    uint32_t table[11] = {};
    uint32_t program_start = 0;   // bank base + 0xA4 (reply to 06)
    uint32_t ram_work = 0;        // the bank's RAM work area (its RAM word +0x28)
};

struct pair_item {
    uint16_t code;
    uint32_t value;
};

struct program {
    std::vector<pair_item> rungs;     // rung section, from the marker pair on
    std::vector<pair_item> presets;   // preset section, from the marker pair on
    std::vector<uint32_t> data;       // data section 1 (the constants)
    uint32_t clear_words = 0;         // rung result words in the RAM clear area
    uint32_t revision = 0;
    int rung_count = 0;
};

// Assembles `text`; on an error returns false with the line and the reason in `error`.
bool assemble(const std::string &text, const targets &t, program &out, std::string &error);

// The download records of a program (record texts without ':' and checksum):
// rung section, preset section, data sections 1 to 5, and the final record.
std::vector<std::string> download_records(const program &p);

// Hex text of a record's data; the framed record ":<text><checksum>\r\n".
std::string frame(const std::string &text);
// The text of a framed record, or empty when it is not a good record.
std::string unframe(const std::string &record);

}  // namespace llasm
