// State transfer of a redundant pair: once per interpreter pass the CPU that
// drives the I/O copies the run-time state that the program's redundancy table
// lists to its partner, which applies it.

#include "ll_internal.h"

extern "C" {
// Packs the words listed in the redundancy table into one buffer on the master and spreads them
// back on the backup. The buffer carries no addresses or lengths: both sides walk the table in the
// same order, so a word's position is its only identity. UpdateRedundantLL with mode 1 only checks
// and sizes the table; otherwise VmeMasterController picks the sending or the applying branch.
uint32 RedLLStateBuffer[8065];
int LLBackupCpuStatus = 0;
int QXDB_LLRedBufferError = 0;
// Weak, so a strong definition elsewhere in the link replaces this one.
__attribute__((weak)) unsigned int VmeBase = 0;
}

namespace {

using ll::rd;
using ll::wr;

// The slot of a table entry kind 1 to 8, or -1.
int kind_slot(uint32_t kind) {
    switch (kind) {
    case 1: return lladdr::a_ll_b;
    case 2: return lladdr::a_ll_i;
    case 3: return lladdr::a_ll_r;
    case 4: return lladdr::a_ll_t;
    case 5: return lladdr::a_ll_c;
    case 6: return lladdr::a_mw_b;
    case 7: return lladdr::a_mw_i;
    case 8: return lladdr::a_mw_r;
    default: return -1;
    }
}

bool has_marker(uint32_t table) {
    for (int k = 0; k < 3; ++k)
        if (rd(table + 4u * static_cast<uint32_t>(k)) != ll::k_red_marker[k]) return false;
    return true;
}

}  // namespace

extern "C" int UpdateRedundantLL(int mode) {
    if (!RedundantCpusExpected) return 0;
    const uint32_t table = rd(CurPgm->red_start);
    const uint32_t entries = rd(CurPgm->red_count);
    if (mode == 1) {
        if (table == 0 || !has_marker(table)) return -1;
        if (entries < 2) return 0;
        uint64_t words = 0;
        // Entry 0 is the marker, so data starts at entry 1. An entry is 12 bytes: kind, address,
        // byte count. Counts of 64 and 10 bytes add 16 and 2 words.
        for (uint32_t k = 1; k < entries && words <= 0x7FFFFFFF; ++k) words += rd(table + 12 * k + 8) / 4;
        return words > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(words);
    }
    if (table == 0 || entries < 2) return 0;
    uint32_t pos = 0;
    if (VmeMasterController == 1) {
        for (uint32_t k = 1; k < entries; ++k) {
            const uint32_t at = rd(table + 12 * k + 4), n = rd(table + 12 * k + 8) / 4;
            for (uint32_t w = 0; w < n && pos < ll::k_max_states; ++w) RedLLStateBuffer[pos++] = rd(at + 4 * w);
        }
        if (BackupCpuStatus == 0) {
            // -1 records that BackupCpuStatus was nonzero on an earlier pass, so the message goes
            // out once on its return to 0, not on every pass.
            if (LLBackupCpuStatus == -1) {
                LLBackupCpuStatus = 0;
                SendSysMessage(33809, CurPgm != PgmB ? 1 : 2, 0, 0);
            }
            QXIO_vmeWrite(VmeBase + 0x1000, RedLLStateBuffer, static_cast<int>(4 * pos), 11);
        } else {
            LLBackupCpuStatus = -1;
        }
        return static_cast<int>(pos);
    }
    bool refused = false;
    for (uint32_t k = 1; k < entries; ++k) {
        const uint32_t kind = rd(table + 12 * k), at = rd(table + 12 * k + 4), bytes = rd(table + 12 * k + 8);
        const int slot = kind_slot(kind);
        // A refusal holds for the rest of the table, because the buffer position of each later
        // entry depends on the sizes before it.
        if (!refused && (slot < 0 || !lladdr::inside(slot, at, bytes) || pos + bytes / 4 > ll::k_max_states))
            refused = true;
        if (refused) {
            ++QXDB_LLRedBufferError;
            continue;
        }
        const uint32_t record = kind == 4 ? 8 : kind == 5 ? 5 : 0;
        // Word 4 of a timer or counter record is the address of its preset, which is this
        // controller's own, so it is not overwritten. pos still advances past it: in a 16-word
        // timer entry words 4 and 12 are skipped.
        for (uint32_t w = 0; w < bytes / 4; ++w, ++pos)
            if (record == 0 || w % record != 4) wr(at + 4 * w, RedLLStateBuffer[pos]);
    }
    return static_cast<int>(pos);
}
