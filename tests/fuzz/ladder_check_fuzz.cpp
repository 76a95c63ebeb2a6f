// Fuzz target of the load-time program checks: the input is the start of a
// bank image (header, rung and preset sections), as a program file would load
// it. A program that passes is relocated, prepared and scanned.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ladder_fuzz_support.h"
#include "ll_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ladder_fuzz_reset();
    if (size > ll::k_switch_offset) size = ll::k_switch_offset;
    std::memcpy(LLNVBaseA, data, size);
    ll::wr(PgmA->valid, 1);
    if (ll::accept_program(PgmA)) {
        ll::wr(PgmA->sw_complete, 1);
        ladder_fuzz_scan_valid_banks();
        init_rung_vals();
        update_const_vals(PgmA);
        ConvertRamToVirtual(PgmA, ll::nv_base(PgmA));
    }
    return 0;
}
