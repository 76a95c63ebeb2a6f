// Program files of the two banks, "<uvAppName>.lla" and ".llb": the bank's
// image followed by the addresses and counts of the eleven value tables and the
// bank's RAM area base, 0xA005C bytes in all, big-endian words. A save writes a
// temporary file and renames it over the old one; a load takes only a file of
// exactly that size whose checksum matches.
//
// The bank's checksum (image word 0) covers the header from the stamp on, the
// rungs and the presets. The file's own checksum covers every other word of the
// file as well (the data sections with the program's constants, the switch block,
// the table addresses): a save stores it in image word 3 of the file, with the top
// bit set, as the sum of all the file's words (word 3 taken as 0) in its low 31
// bits. Word 3 is 0 in every bank saved before the file had its own checksum, and
// such a file is judged by the bank's checksum alone. The word lives only in the
// file: a load clears it in the image again.

#include <cstdio>
#include <cstring>
#include <vector>

#include "ll_internal.h"
#include "ll_reloc.h"

namespace ll {

namespace {

recorded_set g_recorded[2];

void put_be(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

uint32_t get_be(const unsigned char *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int nv_slot(const PgmInfo *p) { return is_bank_b(p) ? lladdr::a_nv_b : lladdr::a_nv_a; }

constexpr size_t k_file_sum_offset = 0x0C;
constexpr uint32_t k_file_sum_flag = 0x80000000u;

// The file's checksum of an image and its trailer, word 3 of the image taken as 0.
uint32_t file_sum(const unsigned char *image, const unsigned char *tail, size_t tail_bytes) {
    uint32_t sum = 0;
    for (size_t k = 0; k + 4 <= static_cast<size_t>(LLNVSize); k += 4)
        if (k != k_file_sum_offset) sum += get_be(image + k);
    for (size_t k = 0; k + 4 <= tail_bytes; k += 4) sum += get_be(tail + k);
    return k_file_sum_flag | (sum & ~k_file_sum_flag);
}

}  // namespace

recorded_set &recorded(const PgmInfo *p) { return g_recorded[is_bank_b(p) ? 1 : 0]; }

void current_trailer(const PgmInfo *p, uint32_t words[k_trailer_words]) {
    static const int *const counts[11] = {&NUM_mr_r, &NUM_mr_i, &NUM_mr_b, &NUM_mw_real, &NUM_mw_int, &NUM_mw_bool,
                                          &num_ll_r, &num_ll_i, &num_ll_b, &num_ll_t, &num_ll_c};
    for (int k = 0; k < 11; ++k) {
        words[2 * k] = lladdr::area_base(lladdr::a_mr_r + k);
        words[2 * k + 1] = static_cast<uint32_t>(*counts[k]);
    }
    words[22] = ram_base(p);
}

std::string file_name(const PgmInfo *p) { return std::string(uvAppName) + (is_bank_b(p) ? ".llb" : ".lla"); }

void reseal(PgmInfo *p) {
    const uint32_t sum = cal_nv_checksum(p->stamp, rd(p->preset_end));
    wr(p->ram_checksum, sum);
    wr(p->checksum, sum);
}

int save_file(PgmInfo *p, const uint32_t trailer[k_trailer_words]) {
    LLFileUpdating = 1;
    const std::string name = file_name(p);
    const std::string temp = name + ".tmp";
    int result = 0;
    const int h = QXOS_CreateFileWrite(temp.c_str());
    if (h == 0) {
        qxhost::console_printf("Error opening LL FileName %s\n", name.c_str());
        LLFileUpdating = 0;
        return 0;
    }
    unsigned char tail[4 * k_trailer_words];
    for (int k = 0; k < k_trailer_words; ++k) put_be(tail + 4 * k, trailer[k]);
    const unsigned char *image = lladdr::area_host(nv_slot(p));
    bool written = false;
    if (image != nullptr) {
        // The file as one piece: a copy of the image that takes the file's checksum
        // (the bank's own image never holds it), then the tables.
        std::vector<unsigned char> bytes(image, image + LLNVSize);
        bytes.insert(bytes.end(), tail, tail + sizeof tail);
        put_be(bytes.data() + k_file_sum_offset, file_sum(image, tail, sizeof tail));
        written = QXOS_WriteFile(h, bytes.data(), static_cast<int>(bytes.size())) == 1;
    }
    bool saved = false;
    if (written) {
        saved = qxhost::replace_file(h, temp.c_str(), name.c_str()) == 1;
    } else {
        QXOS_CloseFile(h);
        QXOS_DeleteFile(temp.c_str());
    }
    if (!saved) {
        qxhost::console_printf("Error flushing LL file %s\n", name.c_str());
        const std::string event = "Error flushing file " + name;
        SendAppEvent(APP_EVENT_ERROR, event.c_str());
    }
    LLFileUpdating = 0;
    return result;
}

}  // namespace ll

extern "C" {

int UpdateLLFileFromRam(struct PgmInfo *p, int) {
    uint32_t trailer[ll::k_trailer_words];
    ll::current_trailer(p, trailer);
    return ll::save_file(p, trailer);
}

int UpdateLLRamFromFile(struct PgmInfo *p, const char *name, uint32) {
    const int h = QXOS_OpenFileRead(name);
    if (h == 0) {
        ll::wr(p->valid, 0);
        return 0;
    }
    long size = 0;
    unsigned char *image = lladdr::area_host(ll::is_bank_b(p) ? lladdr::a_nv_b : lladdr::a_nv_a);
    unsigned char tail[4 * ll::k_trailer_words];
    bool ok = QXOS_GetFileSize(h, &size) == 1 && size == static_cast<long>(ll::k_file_bytes) && image != nullptr &&
              QXOS_ReadFile(h, image, LLNVSize) == 1 && QXOS_ReadFile(h, tail, sizeof tail) == 1;
    QXOS_CloseFile(h);
    if (!ok) {
        qxhost::console_printf("Error in RLReadFile()  %s\n", name);
        if (image != nullptr) std::memset(image, 0, static_cast<size_t>(LLNVSize));
        ll::wr(p->valid, 0);
        return 0;
    }
    ll::recorded_set &r = ll::recorded(p);
    for (int k = 0; k < 11; ++k) {
        r.address[k] = ll::get_be(tail + 8 * k);
        r.count[k] = ll::get_be(tail + 8 * k + 4);
    }
    r.ram_base = ll::get_be(tail + 88);
    const uint32_t stored_sum = ll::get_be(image + ll::k_file_sum_offset);
    const bool file_sum_ok = (stored_sum & ll::k_file_sum_flag) == 0 ||
                             ll::file_sum(image, tail, sizeof tail) == stored_sum;
    std::memset(image + ll::k_file_sum_offset, 0, 4);
    // The bank's checksum covers the image from its stamp to the end of the
    // preset section, an address of the base that the image was saved at.
    if (ll::rd(p->valid) == 1) {
        const uint32_t base = ll::nv_base(p);
        const uint32_t old_base = ll::rd(p->pgm_start) - ll::k_pgm_offset;
        const uint32_t end_offset = ll::rd(p->preset_end) - old_base;
        if (!file_sum_ok || end_offset < 0x10 || end_offset > ll::k_switch_offset ||
            !verify_nv_checksum(base + 0x10, base + end_offset, ll::rd(p->checksum))) {
            qxhost::console_printf("LL Pgm %c checksum does not match, bank invalidated\n", ll::bank_letter(p));
            SendAppEvent(APP_EVENT_NOTICE, ll::is_bank_b(p) ? "LL Pgm B checksum error" : "LL Pgm A checksum error");
            ll::wr(p->valid, 0);
        }
    }
    return 0;
}

void ClearNvMemArea(struct PgmInfo *p) {
    if (LLNVSize < 1) return;
    unsigned char *image = lladdr::area_host(ll::is_bank_b(p) ? lladdr::a_nv_b : lladdr::a_nv_a);
    if (image != nullptr) std::memset(image, 0, static_cast<size_t>(LLNVSize));
}

uint32 cal_nv_checksum(uint32 start, uint32 end) {
    uint32_t sum = 0;
    for (uint32_t a = start; a < end && a + 4 > a; a += 4) {
        uint32_t w;
        if (!lladdr::read_word(a, w)) break;
        sum += w;
    }
    return sum;
}

int verify_nv_checksum(uint32 start, uint32 end, uint32 expected) {
    return cal_nv_checksum(start, end) == expected ? 1 : 0;
}

}  // extern "C"
