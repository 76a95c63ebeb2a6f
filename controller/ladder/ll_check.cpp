// The checks that a downloaded or loaded ladder program passes before it may
// run. A program names its operands by absolute address; each one must lie in
// an area that the program may touch, with room for the element that its
// instruction reads or writes (what it writes only in its data area, never in
// its own header, rungs or presets), and the rungs must form one ring inside
// the rung section. A program that fails is refused and never scanned.

#include <cstdio>

#include "ll_internal.h"

namespace ll {

namespace {

constexpr uint32_t k_word = 4, k_timer = sizeof(timer_rec), k_counter = sizeof(counter_rec);

struct checker {
    const PgmInfo *p = nullptr;
    uint32_t start = 0, rung_end = 0, preset_end = 0;
    std::string why;

    bool fail(const char *what, uint32_t address) {
        char text[96];
        std::snprintf(text, sizeof text, "%s at 0x%08X", what, address);
        why = text;
        return false;
    }

    // An operand that the program reads or writes: inside the value tables, the
    // bank's own image or its own RAM area.
    bool operand(uint32_t address, uint32_t bytes, const char *what) {
        using namespace lladdr;
        for (int s = a_mr_r; s <= a_ll_c; ++s)
            if (inside(s, address, bytes)) return true;
        const bool b = is_bank_b(p);
        if (inside(b ? a_nv_b : a_nv_a, address, bytes) || inside(b ? a_ram_b : a_ram_a, address, bytes))
            return true;
        return fail(what, address);
    }

    // An operand that the program writes: inside the value tables, its own RAM
    // area or the data sections of its own image (from the end of the preset
    // section up to the switch block). The header, the rung section and the
    // preset section are never written while the program runs: a program that
    // could write its own rung links or presets would leave its rung ring.
    bool written(uint32_t address, uint32_t bytes, const char *what) {
        using namespace lladdr;
        for (int s = a_mr_r; s <= a_ll_c; ++s)
            if (inside(s, address, bytes)) return true;
        if (inside_ram(address, bytes)) return true;
        const uint32_t sw = nv_base(p) + k_switch_offset;
        if (address >= preset_end && address < sw && bytes <= sw - address &&
            inside(is_bank_b(p) ? a_nv_b : a_nv_a, address, bytes))
            return true;
        return fail(what, address);
    }

    bool in_rungs(uint32_t pair) const { return pair >= start + 8 && pair <= rung_end - 8 && (pair - start) % 4 == 0; }

    bool header() {
        const uint32_t base = nv_base(p);
        if (base == 0) return fail("bank not mapped", 0);
        start = rd(p->pgm_start);
        rung_end = rd(p->rung_end);
        preset_end = rd(p->preset_end);
        const uint32_t sw = base + k_switch_offset;
        if (start != base + k_pgm_offset) return fail("program start", start);
        if (rung_end < start + 8 || rung_end > sw || (rung_end - start) % 8 != 0) return fail("rung section end", rung_end);
        if (preset_end < rung_end || preset_end > sw || (preset_end - rung_end) % 8 != 0)
            return fail("preset section end", preset_end);
        uint32_t prev = preset_end;
        for (int k = 0; k < 4; ++k) {
            const uint32_t e = rd(p->data_end[k]);
            if (e < prev || e > sw) return fail("data section end", e);
            prev = e;
        }
        const uint32_t len = rd(p->clear_len);
        if (len != 0 && (len > k_ram_size / 4 || !inside_ram(rd(p->clear_start), len * 4)))
            return fail("RAM clear area", rd(p->clear_start));
        const int32_t words = static_cast<int32_t>(rd(p->sw_words)) / 4;
        if (words > 0) {
            const uint32_t bytes = static_cast<uint32_t>(words) * 4;
            if (bytes > k_ram_size || !lladdr::inside(is_bank_b(p) ? lladdr::a_nv_b : lladdr::a_nv_a, sw + 16, bytes) ||
                !inside_ram(rd(p->ram_work), bytes))
                return fail("constant words", rd(p->ram_work));
        }
        if (RedundantCpusExpected) {
            const uint32_t n = rd(p->red_count), t = rd(p->red_start);
            if (n > (sw - base) / 12 || (n != 0 && !lladdr::inside(is_bank_b(p) ? lladdr::a_nv_b : lladdr::a_nv_a, t, n * 12)))
                return fail("redundancy table", t);
        }
        return true;
    }

    bool inside_ram(uint32_t address, uint32_t bytes) const {
        return lladdr::inside(is_bank_b(p) ? lladdr::a_ram_b : lladdr::a_ram_a, address, bytes);
    }

    bool contacts(uint32_t q) {
        for (;; q += 8) {
            if (!in_rungs(q)) return fail("contact list leaves the rung section", q);
            const uint32_t code = rd(q);
            if (code == 16) continue;
            if (code < 7 || code > 10) return true;
            if (!operand(rd(q + 4), k_word, "contact operand")) return false;
        }
    }

    bool outputs(uint32_t q) {
        for (;;) {
            if (!in_rungs(q)) return fail("output list leaves the rung section", q);
            const uint32_t code = rd(q), v = rd(q + 4);
            if (code == 0 || code == 2) return true;
            if (code == 4 && (v < 1 || v > 5)) return fail("chain slot", q);
            uint32_t element = 0;
            const int pairs = instruction_shape(code, element);
            // Every instruction with an element writes it.
            if (element != 0 && !written(v, element, "instruction operand written")) return false;
            for (int k = 1; k <= pairs; ++k) {
                const uint32_t pair = q + 8u * static_cast<uint32_t>(k);
                if (!in_rungs(pair)) return fail("operand pair leaves the rung section", pair);
                // The pair of a bit instruction names a word only for the codes
                // that write it; the other pairs are read.
                if (code == 16) {
                    if (rd(pair) < 17 || rd(pair) > 20) continue;
                    if (!written(rd(pair + 4), k_word, "bit operand written")) return false;
                    continue;
                }
                if (!operand(rd(pair + 4), k_word, "operand")) return false;
            }
            q += 8u * static_cast<uint32_t>(1 + pairs);
        }
    }

    bool rungs() {
        const uint32_t first = start + 8;
        const uint32_t most = (rung_end - start) / 32 + 1;
        uint32_t r = first;
        for (uint32_t n = 0;; ++n) {
            if (n >= most) return fail("rung ring does not return to the first rung", r);
            if (!in_rungs(r) || r + 32 > rung_end) return fail("rung outside the rung section", r);
            if (!written(rd(r + 20), k_word, "rung result word")) return false;
            if (rd(r + 28) > 5) return fail("chain slot", r + 28);
            if (!contacts(r + 32) || !outputs(rd(r + 12))) return false;
            r = rd(r + 4);
            if (r == first) return true;
        }
    }

    bool presets() {
        if (preset_end == rung_end) return true;
        for (uint32_t q = rung_end + 8; q + 8 <= preset_end; q += 8) {
            const uint32_t code = rd(q);
            if (code == 0) return true;
            if (code != 5 && code != 6) continue;
            if (!written(rd(q + 4), code == 5 ? k_timer : k_counter, "preset record")) return false;
            q += 8;
            if (q + 8 > preset_end) return fail("preset pair leaves the preset section", q);
            if (!operand(rd(q + 4), k_word, "preset value")) return false;
        }
        return true;
    }
};

}  // namespace

int instruction_shape(uint32_t code, uint32_t &element) {
    element = 0;
    switch (code) {
    case 16: return 1;
    case 17: case 18: case 19: case 20: case 28: case 35: element = k_word; return 0;
    case 21: case 22: case 23: case 26: element = k_timer; return 0;
    case 24: case 25: case 27: element = k_counter; return 0;
    case 33: case 34: case 40: case 41: case 45: case 53: case 54: element = k_word; return 1;
    case 52: case 57: element = k_word; return 3;
    default:
        if ((code >= 29 && code <= 32) || (code >= 36 && code <= 39) || (code >= 42 && code <= 44) ||
            (code >= 46 && code <= 51) || code == 56 || (code >= 58 && code <= 63)) {
            element = k_word;
            return 2;
        }
        return 0;
    }
}

bool check_program(const PgmInfo *p, std::string *why) {
    checker c;
    c.p = p;
    const bool ok = c.header() && c.rungs() && c.presets();
    if (why) *why = ok ? std::string() : c.why;
    return ok;
}

bool accept_program(PgmInfo *p) {
    if (rd(p->valid) != 1) return false;
    std::string why;
    if (check_program(p, &why)) return true;
    wr(p->valid, 0);
    char text[APP_EVENT_TEXT_LEN];
    std::snprintf(text, sizeof text, "LL Pgm %c refused: %s", bank_letter(p), why.c_str());
    qxhost::console_printf("%s\n", text);
    SendAppEvent(APP_EVENT_NOTICE, text);
    return false;
}

int load_constants_in(uint32_t section, uint32_t end) {
    if (section == 0 || rd(section) != 1 || rd(section + 4) != 1) return 0;
    for (uint32_t q = section + 8; q + 8 <= end; q += 8) {
        const uint32_t code = rd(q);
        if (code == 0) break;
        if (code == 5 || code == 6) {
            if (q + 16 > end) break;
            // Timers and counters both keep the preset address in their fifth word.
            wr(rd(q + 4) + 16u, rd(q + 12));
            q += 8;
        }
    }
    return 1;
}

}  // namespace ll
