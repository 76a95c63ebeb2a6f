// Program download: the records of command 06 write the rung, preset and data
// sections (and on a redundant controller the redundancy table) into the NV
// image of the chosen bank, which becomes valid only once the whole program has
// arrived and passed the program checks. No write reaches the switch block or
// beyond; a download into the bank that runs stops the interpreter first.

#include <cstring>
#include <string>

#include "ll_internal.h"
#include "ll_reloc.h"

extern "C" {
int LLRedCountValue = 0;
}

namespace {

using ll::rd;
using ll::wr;

struct download {
    int dev;
    char *text;
    int kind;
    PgmInfo *p;
    uint32_t limit;   // the switch block: nothing is written at or above it
    uint32_t w = 0;

    bool read() { return rlread(dev, text, 0) == 0; }
    int type() const { return std::strlen(text) >= 2 ? str2toh(text) : -1; }
    void echo() const { llwrite(dev, text, 2, kind); }
    // The number of items of `digits` in a type-07 record, or -1 when its data
    // do not divide into whole items: such a record is refused as a record
    // that failed its checksum would be, before any of it is written.
    long items(size_t digits) const {
        const size_t data = std::strlen(text) - 2;
        return data % digits == 0 ? static_cast<long>(data / digits) : -1;
    }

    bool put(uint32_t value) {
        if (w + 4 > limit || w + 4 < w) return false;
        prog_ll(value, w, 0, 0);
        w += 4;
        return true;
    }

    // The type-07 records of a section, then its 40 record; items of `digits`.
    bool section(int digits, uint32_t *words) {
        if (!read()) return false;
        while (type() == 0x07) {
            const long n = items(static_cast<size_t>(digits));
            if (n < 0) return false;
            for (long k = 0; k < n; ++k) {
                const char *item = text + 2 + static_cast<size_t>(k) * static_cast<size_t>(digits);
                if (digits == 12) {
                    if (!put(static_cast<uint32_t>(str4toh(item))) || !put(str8toh(item + 4))) return false;
                } else if (!put(str8toh(item))) {
                    return false;
                }
                if (words) ++*words;
            }
            echo();
            if (!read()) return false;
        }
        return true;
    }
};

bool is_marker(const char *data) {
    for (int k = 0; k < 3; ++k)
        if (str8toh(data + 8 * k) != ll::k_red_marker[k]) return false;
    return std::strlen(data) == 24;
}

}  // namespace

extern "C" {

int prog_ll(uint32 value, uint32 address, int, int) {
    if (rd(address) != value) wr(address, value);
    if (!RedundantCpusExpected && TMRCpusExpected != 1) return 0;
    int area = 0;
    uint32_t offset = 0;
    if (lladdr::inside(lladdr::a_nv_a, address, 4)) {
        area = 2;
        offset = address - lladdr::area_base(lladdr::a_nv_a);
    } else if (lladdr::inside(lladdr::a_nv_b, address, 4)) {
        area = 3;
        offset = address - lladdr::area_base(lladdr::a_nv_b);
    } else {
        ++QXDB_LLError;
        return 0;
    }
    if (SendSysMessage(33877, area, static_cast<int>(offset), static_cast<int>(value)) == 1) wr(address, value);
    if (++LLRedCountValue >= 42) {
        LLRedCountValue = 0;
        QXOS_SleepMillisec(20);
    }
    return 0;
}

int ll_rec_prog(int dev, char *text, int kind) {
    PgmInfo *p = std::strlen(text) > 10 && str2toh(text + 10) == 0x42 ? PgmB : PgmA;
    CurLoadPgm = p;
    // The interpreter must never scan an image that is being written: a download
    // into the bank it runs, or is about to change over to, stops it. The other
    // bank is left running.
    if (interrupt_rli == 0 && (CurPgm == p || pgm_switch == static_cast<int>(p->bank))) {
        interrupt_rli = 1;
        restart_rli = 0;
        pgm_switch = 0;
    }
    ClearNvMemArea(p);
    wr(p->valid, 0);
    const uint32_t base = ll::nv_base(p);
    if (base == 0) return -1;
    const uint32_t start = base + ll::k_pgm_offset, avail = p->nv_size - ll::k_pgm_offset;
    char r[19];
    std::memcpy(r, "06", 2);
    h8tostr(start, r + 2);
    h8tostr(avail, r + 10);
    r[18] = '\0';
    llwrite(dev, r, 18, kind);

    download d{dev, text, kind, p, base + ll::k_switch_offset};
    d.w = start;
    if (!d.section(12, nullptr) || d.type() != 0x40) return -1;
    d.echo();
    prog_ll(d.w, p->rung_end, 0, 0);
    if (!d.section(12, nullptr) || d.type() != 0x40) return -1;
    d.echo();
    prog_ll(d.w, p->preset_end, 0, 0);
    uint32_t n = 0;
    for (int k = 0; k < 5; ++k) {
        if (!d.section(8, &n)) return -1;
        if (k < 4) {
            if (d.type() != 0x40) return -1;
            d.echo();
            prog_ll(d.w, p->data_end[k], 0, 0);
        }
    }
    const uint32_t work = rd(p->ram_work);
    if (n > 0) {
        if (d.w + 4 > d.limit) return -1;
        prog_ll(work + 4 * n, d.w, 0, 0);
    }
    prog_ll(n, p->sw_words, 0, 0);
    prog_ll(0, p->sw_switch_val, 0, 0);
    prog_ll(1, p->sw_complete, 0, 0);
    if (d.type() != 0x40) return -1;
    d.w += 4;
    d.echo();

    uint32_t ram_total = 4 * n;
    if (RedundantCpusExpected) {
        prog_ll(d.w, p->red_start, 0, 0);
        if (!d.read() || d.type() != 0x07 || !is_marker(text + 2)) {
            qxhost::console_printf("ERROR:  Ladder Logic download error.\n");
            qxhost::console_printf("        To download a LL program to a Redunant Controller,\n");
            qxhost::console_printf("        you must use Rundex2.exe or higher.\n");
            SendAppEvent(APP_EVENT_ERROR, "LL download, use Rundex2.exe or higher");
            return -1;
        }
        uint32_t entries = 0;
        while (d.type() == 0x07) {
            const long count = d.items(24);
            if (count < 0) return -1;
            for (long k = 0; k < count; ++k) {
                const char *item = text + 2 + 24 * static_cast<size_t>(k);
                if (!d.put(str8toh(item)) || !d.put(str8toh(item + 8)) || !d.put(str8toh(item + 16))) return -1;
                ++entries;
                ram_total += 12;
            }
            d.echo();
            if (!d.read()) return -1;
        }
        if (d.type() != 0x40) return -1;
        prog_ll(entries, p->red_count, 0, 0);
        d.echo();
    }
    prog_ll(work + ram_total, p->clear_start, 0, 0);
    // The final record: its type and exactly two words.
    if (!d.read() || std::strlen(text) != 18) return -1;
    prog_ll(str8toh(text + 2), p->clear_len, 0, 0);
    prog_ll(str8toh(text + 10), p->revision, 0, 0);
    prog_ll(str8toh(text + 10), p->sw_revision, 0, 0);
    d.echo();
    prog_ll(d.w & 0xFFFFFu, p->image_end, 0, 0);
    const uint32_t rung_end = rd(p->rung_end);
    prog_ll(1, start, 0, 0);
    prog_ll(1, start + 4, 0, 0);
    prog_ll(1, rung_end, 0, 0);
    prog_ll(1, rung_end + 4, 0, 0);
    prog_ll(start, p->pgm_start, 0, 0);
    prog_ll(avail, p->avail, 0, 0);
    for (uint32_t k = 0; k < 24; k += 4) prog_ll(rd(ram_nvLLDATE + k), p->stamp + k, 0, 0);
    // Only a program that passes the checks becomes valid.
    std::string why;
    if (ll::check_program(p, &why)) {
        prog_ll(1, p->valid, 0, 0);
    } else {
        const std::string event = std::string("LL Pgm ") + ll::bank_letter(p) + " refused: " + why;
        qxhost::console_printf("%s\n", event.c_str());
        SendAppEvent(APP_EVENT_NOTICE, event.substr(0, APP_EVENT_TEXT_LEN - 1).c_str());
    }
    const uint32_t sum = cal_nv_checksum(p->stamp, rd(p->preset_end));
    wr(p->ram_checksum, sum);
    prog_ll(rd(p->ram_checksum), p->checksum, 0, 0);
    if (TMRCpusExpected != 1) UpdateLLFileFromRam(p, 0);
    if (RedundantCpusExpected || TMRCpusExpected == 1) {
        uint32_t trailer[ll::k_trailer_words];
        ll::current_trailer(p, trailer);
        for (int k = 0; k < ll::k_trailer_words; ++k) SendSysMessage(33877, 4, k, static_cast<int>(trailer[k]));
        SendSysMessage(33877, ll::is_bank_b(p) ? 1 : 0, 0, 0);
    }
    return 0;
}

}  // extern "C"
