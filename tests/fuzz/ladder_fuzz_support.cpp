/*
 * Gives each ladder fuzz input a cleared starting state, queues its records and scans the banks it
 * leaves valid. ladder_fuzz_reset must run first, as its first call allocates the bank images and
 * installs the transport. It also empties the queue, so records are handed over after it.
 */
#include "ladder_fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <deque>

#include "controller_fuzz_support.h"
#include "ll_internal.h"

// The device table a generated program would define: no rows.
extern "C" {
const struct devsw devtab[1] = {};
const INTEGER ndevs = 0;
}

namespace {

std::deque<std::string> g_records;
// LLNVBaseA and LLNVBaseB point into these buffers, so resizing them after the first reset would
// leave those pointers dangling.
std::vector<char> g_nv_a, g_nv_b;

// An empty queue gives QXIO_FAIL instead of waiting. A record longer than `most` is cut, and its
// tail is dropped with it.
int read_record(int, char *buffer, int most, void *) {
    if (g_records.empty()) return QXIO_FAIL;
    const std::string r = g_records.front();
    g_records.pop_front();
    const int n = static_cast<int>(r.size()) < most ? static_cast<int>(r.size()) : most;
    std::memcpy(buffer, r.data(), static_cast<size_t>(n));
    return n;
}

int write_record(int, const char *, int, void *) { return 0; }

ll::transport g_transport{&read_record, &write_record, nullptr};

}  // namespace

void ladder_fuzz_reset() {
    static const bool once = [] {
        controller_fuzz_file("ladder.probe", nullptr, 0);   // makes the private file root
        g_nv_a.assign(ll::k_nv_size, 0);
        g_nv_b.assign(ll::k_nv_size, 0);
        LLNVBaseA = g_nv_a.data();
        LLNVBaseB = g_nv_b.data();
        if (!OpenLLMemory()) std::abort();
        ram_nvLLDATE = lladdr::area_base(lladdr::a_ram_a);
        ll::set_transport(&g_transport);
        return true;
    }();
    (void)once;
    ClearNvMemArea(PgmA);
    ClearNvMemArea(PgmB);
    std::memset(LLRamBaseA, 0, static_cast<size_t>(LLRamSize));
    std::memset(LLRamBaseB, 0, static_cast<size_t>(LLRamSize));
    ll::map_bank(PgmA, LLNVBaseA, LLRamBaseA);
    ll::map_bank(PgmB, LLNVBaseB, LLRamBaseB);
    init_ll_ram();
    pgm_switch = pgm_switch_val = restart_rli = 0;
    interrupt_rli = 1;
    CurPgm = PgmA;
    // Records that an earlier input left unread must not reach this one.
    g_records.clear();
}

void ladder_fuzz_records(const std::vector<std::string> &records) { g_records.assign(records.begin(), records.end()); }

void ladder_fuzz_scan_valid_banks() {
    for (PgmInfo *p : {PgmA, PgmB}) {
        if (ll::rd(p->valid) != 1) continue;
        std::string why;
        // A bank is valid only when it passes the checks.
        if (!ll::check_program(p, &why)) std::abort();
        ll::load_constants_in(ll::rd(p->rung_end), ll::rd(p->preset_end));
        const uint32_t first = ll::rd(p->pgm_start) + 8;
        uint32_t r = first;
        // The links form a ring with no end, so a fixed 200 steps bound the walk; the clock moves
        // by one per rung.
        for (int n = 0; n < 200; ++n) {
            current_time += 1;
            r = ll::rd(calc_rung(r) + 4);
            // The checks make every rung link stay in the ring.
            if (!lladdr::inside(ll::is_bank_b(p) ? lladdr::a_nv_b : lladdr::a_nv_a, r, 32)) std::abort();
        }
    }
}
