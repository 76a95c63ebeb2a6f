// Relocation of a bank image to this controller's addresses. The image records
// the addresses it was built for (its file's trailer); the words that the
// program structure says are addresses (rung links, operand addresses, preset
// records) are moved by the offset of the area they point into. Constants are
// never moved, whatever their value.

#include <vector>

#include "ll_internal.h"
#include "ll_reloc.h"

namespace ll {

namespace {

// Rewrites the address words of a bank image by walking the program's own structure, never by
// scanning for values that look like addresses. ConvertRamToVirtual sets up the offsets, moves the
// bank's control words first, then uses them to find the rungs, presets and redundancy entries.
// The relocator reads each link only after moving it, so the walk runs on new addresses
// throughout. This table gives the element sizes in bytes, in the order of recorded_set.
const uint32_t k_elem[11] = {4, 4, 4, 4, 4, 4, 4, 4, 4, sizeof(timer_rec), sizeof(counter_rec)};

struct relocator {
    // Offsets are old minus new and are subtracted modulo 2^32, so a move in either direction
    // works: old base 0x5000 and new base 0x2000 give 0x3000, and 0x5010 becomes 0x2010.
    uint32_t base = 0, old_base = 0, nv_off = 0, ram_off = 0;
    const recorded_set *rec = nullptr;
    uint32_t table_off[11] = {};
    // One flag per image word, set once that word has been moved.
    std::vector<bool> done;

    bool in_image(uint32_t a, uint32_t bytes) const {
        // Added in 64 bits so that an address near the top of the range cannot wrap round and
        // pass.
        return a >= base && uint64_t(a) - base + bytes <= k_nv_size;
    }

    uint32_t moved(uint32_t w) const {
        // The unsigned difference rejects words below old_base too, since they wrap to large
        // values.
        if (w - old_base < k_nv_size) return w - nv_off;
        for (int k = 0; k < 11; ++k) {
            const int64_t lo = static_cast<int32_t>(rec->address[k]);
            const int64_t hi = lo + int64_t(static_cast<int32_t>(rec->count[k])) * k_elem[k];
            // A recorded address of 0 means the area is absent. The end is exclusive: 10 words at
            // 0x1000 cover up to 0x1027, and 0x1028 is not moved with this area.
            if (rec->address[k] != 0 && lo <= static_cast<int32_t>(w) && static_cast<int32_t>(w) < hi)
                return w - table_off[k];
        }
        if (rec->ram_base != 0 && w - rec->ram_base < k_nv_size) return w - ram_off;
        return w;
    }

    // Moves the address word at `at` once.
    void fix(uint32_t at) {
        if (!in_image(at, 4)) return;
        const uint32_t index = (at - base) / 4;
        // Rungs can lead to the same word more than once; a second move would subtract the offset
        // twice.
        if (done[index]) return;
        done[index] = true;
        wr(at, moved(rd(at)));
    }

    void operands(uint32_t q, uint32_t end) {
        for (unsigned n = 0; n < k_nv_size / 8 && q >= base && q + 8 <= end; ++n) {
            const uint32_t code = rd(q);
            if (code == 0 || code == 2) return;
            uint32_t element = 0;
            const int pairs = instruction_shape(code, element);
            // Without a destination element the word at q + 4 is a plain number, such as the bit
            // number of instruction 16, and must stay as it is.
            if (element != 0) fix(q + 4);
            for (int k = 1; k <= pairs; ++k) {
                const uint32_t pair = q + 8u * static_cast<uint32_t>(k);
                if (code == 16 && (rd(pair) < 17 || rd(pair) > 20)) continue;
                fix(pair + 4);
            }
            q += 8u * static_cast<uint32_t>(1 + pairs);
        }
    }

    void rungs(uint32_t start, uint32_t end) {
        const uint32_t first = start + 8;
        uint32_t r = first;
        // The count bounds the walk if the links form a loop that does not pass through the first
        // rung.
        for (uint32_t n = 0; n <= (end - start) / 32 && r >= first && r + 32 <= end; ++n) {
            fix(r + 4);
            fix(r + 12);
            fix(r + 20);
            for (uint32_t q = r + 32; q + 8 <= end; q += 8) {
                const uint32_t code = rd(q);
                // Instruction 16 in a contact list carries a bit number, not an address.
                if (code == 16) continue;
                if (code < 7 || code > 10) break;
                fix(q + 4);
            }
            // Both links have to be fixed before they are followed here; the recorded values point
            // into the old image.
            operands(rd(r + 12), end);
            r = rd(r + 4);
            if (r == first) break;
        }
    }

    void presets(uint32_t start, uint32_t end) {
        for (uint32_t q = start + 8; q + 8 <= end; q += 8) {
            const uint32_t code = rd(q);
            if (code == 0) break;
            // These records take 16 bytes with two address words, hence the extra step of 8.
            if (code == 5 || code == 6) {
                fix(q + 4);
                fix(q + 12);
                q += 8;
            }
        }
    }
};

}  // namespace

}  // namespace ll

extern "C" void ConvertRamToVirtual(struct PgmInfo *p, uint32 nv) {
    using ll::rd;
    using ll::wr;
    const uint32_t start_old = rd(p->pgm_start);
    if (start_old == 0) return;   // an empty bank holds nothing to move
    ll::relocator r;
    r.base = nv;
    r.rec = &ll::recorded(p);
    r.old_base = start_old - ll::k_pgm_offset;
    r.nv_off = r.old_base - nv;
    r.ram_off = r.rec->ram_base - ll::ram_base(p);
    for (int k = 0; k < 11; ++k) r.table_off[k] = r.rec->address[k] - lladdr::area_base(lladdr::a_mr_r + k);
    r.done.assign(ll::k_nv_size / 4, false);

    // These words are moved directly, without the done flags, so running the conversion twice on
    // one image would shift them twice.
    for (uint32_t w : {p->pgm_start, p->rung_end, p->preset_end, p->data_end[0], p->data_end[1], p->data_end[2],
                       p->data_end[3]})
        wr(w, rd(w) - r.nv_off);
    wr(p->clear_start, rd(p->clear_start) - r.ram_off);
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t e = p->tmr_table + 12 * k;
        // Zero marks an unused entry and has to stay zero.
        if (rd(e) != 0) wr(e, rd(e) - r.nv_off);
        if (rd(e + 4) != 0) wr(e + 4, rd(e + 4) - r.ram_off);
    }
    const uint32_t start = rd(p->pgm_start), rung_end = rd(p->rung_end), preset_end = rd(p->preset_end);
    const uint32_t limit = nv + ll::k_switch_offset;
    // The walks trust these bounds, so they run only when the ends are in order and below the
    // switch area.
    if (start == nv + ll::k_pgm_offset && rung_end <= limit && preset_end <= limit && rung_end <= preset_end) {
        r.rungs(start, rung_end);
        r.presets(rung_end, preset_end);
    }
    if (RedundantCpusExpected) {
        wr(p->red_start, rd(p->red_start) - r.nv_off);
        const uint32_t t = rd(p->red_start), n = rd(p->red_count);
        for (uint32_t k = 1; k < n && r.in_image(t + 12 * k, 12); ++k) r.fix(t + 12 * k + 4);
    }
}
