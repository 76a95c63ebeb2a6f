// Recorded addresses of a bank's program file and the program relocation.
#pragma once

#include <cstdint>

#include "ll_internal.h"

namespace ll {

constexpr int k_trailer_words = 23;

// The addresses and counts of mr_r, mr_i, mr_b, mw_r, mw_i, mw_b, ll_r, ll_i,
// ll_b, ll_t, ll_c and the RAM area base that a bank's image was built for.
struct recorded_set {
    uint32_t address[11] = {};
    uint32_t count[11] = {};
    uint32_t ram_base = 0;
};

recorded_set &recorded(const PgmInfo *p);
// The trailer of a file saved now: the current tables and the bank's RAM base.
void current_trailer(const PgmInfo *p, uint32_t words[k_trailer_words]);
// Writes the bank's file with the given trailer, through a temporary file.
int save_file(PgmInfo *p, const uint32_t trailer[k_trailer_words]);

}  // namespace ll
