// Fuzz target of the load-time program checks: the input is the start of a
// bank image (header, rung and preset sections), as a program file would load
// it. A program that passes is relocated, prepared and scanned. The same bytes
// then begin a bank file (the rest of it zero) that the bank's load reads: its
// size, the file's own checksum and the bank's checksum, then the program checks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "controller_fuzz_support.h"
#include "ladder_fuzz_support.h"
#include "ll_internal.h"

namespace {

void run_accepted(PgmInfo *p) {
    if (!ll::accept_program(p)) return;
    ll::wr(p->sw_complete, 1);
    ladder_fuzz_scan_valid_banks();
    init_rung_vals();
    update_const_vals(p);
    ConvertRamToVirtual(p, ll::nv_base(p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ladder_fuzz_reset();
    const size_t image = std::min<size_t>(size, ll::k_switch_offset);
    std::memcpy(LLNVBaseA, data, image);
    ll::wr(PgmA->valid, 1);
    run_accepted(PgmA);

    ladder_fuzz_reset();
    std::vector<uint8_t> file(ll::k_file_bytes, 0);
    std::memcpy(file.data(), data, std::min(size, file.size()));
    const std::string name = ll::file_name(PgmA);
    controller_fuzz_file(name, file.data(), file.size());
    UpdateLLRamFromFile(PgmA, name.c_str(), ll::nv_base(PgmA));
    run_accepted(PgmA);
    return 0;
}
