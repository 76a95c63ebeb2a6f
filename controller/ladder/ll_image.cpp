// Ladder-logic program banks: the bank records, the shared state of the ladder
// modules, and the mapping of the value tables, images and RAM areas into the
// controller address space of the programs.

#include <cstring>

#include "ll_internal.h"

// A strong definition elsewhere in the link replaces a weak one; otherwise the defaults below
// hold.
#define LL_WEAK __attribute__((weak))

extern "C" {
struct PgmInfo PgmAInfo, PgmBInfo;
struct PgmInfo *PgmA = &PgmAInfo, *PgmB = &PgmBInfo;
struct PgmInfo *CurPgm = &PgmAInfo, *CurLoadPgm = &PgmAInfo, *FromPgm = &PgmBInfo;
int pgm_switch = 0, pgm_switch_val = 0, interrupt_rli = 1, restart_rli = 0;
char *LLNVBaseA = nullptr, *LLNVBaseB = nullptr;
int LLNVSize = 0xA0000, LLRamSize = 0x8000, ll_created = 0, LLFileUpdating = 0;
char *LLRamBaseA = nullptr, *LLRamBaseB = nullptr;
uint32 ram_nvLLDATE = 0;
int QXDB_LLError = 0, Zel_LLSwitch = 0, ll_port_type = 0;

// Variables that the generated start-up code defines only on some platforms.
LL_WEAK int RedundantCpusExpected = 0;
LL_WEAK int TMRCpusExpected = 0;
LL_WEAK QXBOOLEAN VmeMasterController = TRUE;
LL_WEAK int LLResyncVal = 0, LLResyncRunning = 0, LLResyncCurPgm = 0;
LL_WEAK QXBOOLEAN ll_resched = 0;
}

namespace ll {

uint32_t nv_base(const PgmInfo *p) { return lladdr::area_base(is_bank_b(p) ? lladdr::a_nv_b : lladdr::a_nv_a); }
uint32_t ram_base(const PgmInfo *p) { return lladdr::area_base(is_bank_b(p) ? lladdr::a_ram_b : lladdr::a_ram_a); }

void map_value_tables() {
    using namespace lladdr;
    // A count of zero or less maps an empty area instead of wrapping to a huge unsigned size.
    auto words = [](int n) { return n > 0 ? static_cast<uint32_t>(n) * 4u : 0u; };
    // Value tables are the application's own arrays, so their words stay in host order, unlike the
    // big-endian bank images and RAM areas.
    map_area(a_mr_r, mr_r, words(NUM_mr_r), order::host);
    map_area(a_mr_i, mr_i, words(NUM_mr_i), order::host);
    map_area(a_mr_b, mr_b, words(NUM_mr_b), order::host);
    map_area(a_mw_r, mw_r, words(NUM_mw_real), order::host);
    map_area(a_mw_i, mw_i, words(NUM_mw_int), order::host);
    map_area(a_mw_b, mw_b, words(NUM_mw_bool), order::host);
    map_area(a_ll_r, ll_r, words(num_ll_r), order::host);
    map_area(a_ll_i, ll_i, words(num_ll_i), order::host);
    map_area(a_ll_b, ll_b, words(num_ll_b), order::host);
    // Timers and counters are records of several words, so their areas are sized by the record and
    // not by 4 bytes an entry.
    map_area(a_ll_t, ll_t, num_ll_t > 0 ? static_cast<uint32_t>(num_ll_t) * sizeof(timer_rec) : 0, order::host);
    map_area(a_ll_c, ll_c, num_ll_c > 0 ? static_cast<uint32_t>(num_ll_c) * sizeof(counter_rec) : 0, order::host);
}

// Mapping comes first because SetupPgmAddr writes RAM words through the address layer, and nv_size
// must be set before it because the free space is worked out from it.
void map_bank(PgmInfo *p, char *nv, char *ram) {
    const bool b = is_bank_b(p);
    const uint32_t nvb = lladdr::map_area(b ? lladdr::a_nv_b : lladdr::a_nv_a, nv, k_nv_size, lladdr::order::big);
    const uint32_t rb = lladdr::map_area(b ? lladdr::a_ram_b : lladdr::a_ram_a, ram, k_ram_size, lladdr::order::big);
    p->nv_size = k_nv_size;
    p->bank = b ? 2 : 1;
    SetupPgmAddr(p, nvb, rb + 0x18, nvb, nvb + k_switch_offset);
}

}  // namespace ll

extern "C" {

// Fills the record with controller addresses, not values: users read a field with rd(p->field), so
// the record stays right when the image behind it is reloaded. Only the last three statements
// before the return write to the bank's RAM area. The record must be filled again if the bases
// move.
struct PgmInfo *SetupPgmAddr(struct PgmInfo *p, uint32 nv, uint32 ram_fields, uint32 nv2, uint32 sw) {
    p->checksum = nv;
    p->avail = nv + 0x004;
    p->stamp = nv + 0x010;
    p->valid = nv + 0x028;
    p->revision = nv + 0x008;
    p->hdr_0c = nv + 0x00C;
    p->pgm_start = nv + 0x02C;
    p->rung_end = nv + 0x030;
    p->preset_end = nv + 0x034;
    for (int k = 0; k < 4; ++k) p->data_end[k] = nv + 0x038 + 4 * static_cast<uint32>(k);
    p->clear_start = nv + 0x048;
    p->clear_len = nv + 0x04C;
    p->tmr_table = nv + 0x058;
    p->image_end = nv + 0x0A0;
    p->red_start = nv + 0x050;
    p->red_count = nv + 0x054;
    // The RAM field block starts at area + 0x18.
    p->ram_checksum = ram_fields;
    p->ram_pgm_start = ram_fields + 0x04;
    p->ram_avail = ram_fields + 0x08;
    p->ram_24 = ram_fields + 0x0C;
    p->ram_work = ram_fields + 0x10;
    p->sw_words = sw;
    p->sw_revision = sw + 4;
    p->sw_switch_val = sw + 8;
    p->sw_complete = sw + 12;
    ll::wr(p->ram_pgm_start, nv + ll::k_pgm_offset);
    // Space left for the program after the header. With nv equal to nv2, as map_bank passes them,
    // it is 0xA0000 - 0xA4 = 0x9FF5C bytes.
    ll::wr(p->ram_avail, p->nv_size - (nv + ll::k_pgm_offset - nv2));
    // Stepping back 0x18 gives the start of the RAM area. The work area then begins at 0x2C,
    // directly after the ram_work word at 0x28.
    ll::wr(p->ram_work, ram_fields - 0x18 + 0x2C);
    return p;
}

// Returns 1 when the address lies in the 0xA0000 bytes from the base; the end address itself is
// outside.
int isBase(uint32 address, int, uint32 base) { return base <= address && address < base + 0xA0000u ? 1 : 0; }

int AnyInstLocked(void) {
    // Bits 16 to 19 of an ll_b word are its lock bits here; one set bit in one word is enough, and
    // an empty table gives 0.
    for (int k = 0; k < num_ll_b; ++k)
        if (ll_b[k] & 0xF0000u) return 1;
    return 0;
}

}  // extern "C"
