// The command task of a ladder-logic port: it reads one record at a time and
// answers identification, monitoring, word writes, revision, start, stop and
// download requests. Commands of the two ports are served one at a time.

#include <cstring>
#include <string>

#include "ll_command.h"
#include "ll_internal.h"
#include "ll_port.h"

namespace {

using ll::rd;
using ll::wr;

struct comm_block {
    int dev;
    QXBOOLEAN *running;
    INTEGER *error;
    int kind;
};

void reply(int dev, const std::string &text, int kind) { llwrite(dev, text.c_str(), static_cast<int>(text.size()), kind); }

std::string word(uint32_t v) {
    char t[9];
    h8tostr(v, t);
    t[8] = '\0';
    return t;
}

std::string byte(int v) {
    char t[3];
    h2tostr(v, t);
    t[2] = '\0';
    return t;
}

// The area of a word that command 03 may write: 1 bank A, 2 bank B, 3 ll_b.
int write_area(uint32_t address, uint32_t &offset) {
    if (lladdr::inside(lladdr::a_nv_a, address, 4)) {
        offset = address - lladdr::area_base(lladdr::a_nv_a);
        return 1;
    }
    if (lladdr::inside(lladdr::a_nv_b, address, 4)) {
        offset = address - lladdr::area_base(lladdr::a_nv_b);
        return 2;
    }
    if (lladdr::inside(lladdr::a_ll_b, address, 4)) {
        offset = address - lladdr::area_base(lladdr::a_ll_b);
        return 3;
    }
    return 0;
}

// Command 02 reads only the areas that the identification names.
uint32_t monitored_word(uint32_t address) {
    const int slot = lladdr::slot_of(address, 4);
    if (slot < 0) {
        ++QXDB_LLError;
        return 0;
    }
    return rd(address);
}

void identify(int dev, const char *text, size_t length, int kind) {
    char stamp[24] = {};
    for (size_t k = 0; k < 24 && 4 + 2 * k <= length; ++k) stamp[k] = static_cast<char>(str2toh(text + 2 + 2 * k));
    lladdr::write_bytes(ram_nvLLDATE, stamp, sizeof stamp);
    if (std::memcmp(stamp, _uvMOEDATE, sizeof stamp) != 0) {
        reply(dev, "85", kind);
        return;
    }
    using namespace lladdr;
    std::string r = "01" + word(rd(PgmA->sw_revision));
    for (int s : {a_ll_r, a_ll_i, a_ll_b, a_ll_t, a_ll_c, a_mr_r, a_mr_i, a_mr_b, a_mw_r, a_mw_i, a_mw_b})
        r += word(area_base(s));
    r += word(rd(PgmA->preset_end));
    for (int k = 0; k < 4; ++k) r += word(rd(PgmA->data_end[k]));
    r += byte(rd(PgmA->valid) == 1 ? 1 : 0);
    r += byte(TMRCpusExpected == 1 ? (Zel_LLSwitch == 1 ? 1 : 2) : RedundantCpusExpected ? 1 : 0);
    r += byte(1);
    r += byte(0);
    r += word(rd(PgmA->ram_work));
    reply(dev, r, kind);
}

void save_bank(PgmInfo *written) {
    UpdateLLFileFromRam(CurPgm, 0);
    // A word written into the other bank is kept in that bank's file too.
    if (written != nullptr && written != CurPgm) UpdateLLFileFromRam(written, 0);
}

}  // namespace

namespace ll {

void command(int dev, char *text, int kind, const QXBOOLEAN *running) {
    const size_t length = std::strlen(text);
    if (length < 2) {
        reply(dev, "86", kind);
        return;
    }
    const int code = str2toh(text);
    switch (code) {
    case 0x01: identify(dev, text, length, kind); break;
    case 0x02: {
        std::string r = "02";
        for (size_t at = 2; at + 8 <= length; at += 8) r += word(monitored_word(str8toh(text + at)));
        r += byte(running ? static_cast<int>(*running & 0xFF) : 0);
        reply(dev, r, kind);
        break;
    }
    case 0x03: {
        if (length < 18) {
            reply(dev, "86", kind);
            break;
        }
        reply(dev, "03", kind);
        const uint32_t address = str8toh(text + 2), value = str8toh(text + 10);
        uint32_t offset = 0;
        const int area = write_area(address, offset);
        PgmInfo *bank = area == 1 ? PgmA : area == 2 ? PgmB : nullptr;
        if (area == 0) {
            ++QXDB_LLError;
        } else {
            const bool partner = RedundantCpusExpected != 0 || TMRCpusExpected == 1;
            const int ok = partner ? SendSysMessage(33843, area, static_cast<int>(offset), static_cast<int>(value))
                                   : SendSysMessage(33843, 0, static_cast<int>(address), static_cast<int>(value));
            if (ok == 1) {
                wr(address, value);
                // A program word changed in place: the bank's checksum follows it.
                if (bank != nullptr && rd(bank->valid) == 1) reseal(bank);
            }
        }
        ++pgm_switch_val;
        if (SendSysMessage(33843, 4, pgm_switch_val, 0) == 1) wr(CurPgm->sw_switch_val, static_cast<uint32_t>(pgm_switch_val));
        save_bank(bank);
        break;
    }
    case 0x04: {
        if (length < 10) {
            reply(dev, "86", kind);
            break;
        }
        const uint32_t value = str8toh(text + 2);
        const int key = intLock();
        ++pgm_switch_val;
        intUnlock(key);
        reply(dev, "04", kind);
        if (SendSysMessage(33860, pgm_switch_val, static_cast<int>(value), 0) == 1) {
            wr(CurPgm->sw_switch_val, static_cast<uint32_t>(pgm_switch_val));
            wr(CurPgm->sw_revision, value);
        }
        UpdateLLFileFromRam(CurPgm, 0);
        break;
    }
    case 0x05: reply(dev, "80", kind); break;
    case 0x06: ll_rec_prog(dev, text, kind); break;
    case 0x08: {
        PgmInfo *bank = length >= 4 && str2toh(text + 2) == 0x42 ? PgmB : PgmA;
        ++pgm_switch_val;
        // A refused start leaves the bank that runs, or is to run, as it was.
        if (rd(bank->valid) != 1) {
            reply(dev, "86", kind);
            break;
        }
        reply(dev, "08", kind);
        const bool started = SendSysMessage(33809, ll::is_bank_b(bank) ? 2 : 1, pgm_switch_val, 0) == 1;
        if (started) {
            CurPgm = bank;
            if (interrupt_rli == 0) restart_rli = 1;
            interrupt_rli = 0;
        }
        ++pgm_switch_val;
        const bool selected = SendSysMessage(33843, 4, pgm_switch_val, 0) == 1;
        if (selected) wr(CurPgm->sw_switch_val, static_cast<uint32_t>(pgm_switch_val));
        // The file is saved once the bank carries its new switch value, so the
        // bank started last is the one that runs after a restart.
        if (started || selected) UpdateLLFileFromRam(CurPgm, 0);
        break;
    }
    case 0x09:
        reply(dev, "09", kind);
        // The running bank reads 0 once the stop is under way, not before.
        if (SendSysMessage(33826, 0, 0, 0) == 1) {
            pgm_switch = 0;
            interrupt_rli = 1;
        }
        break;
    case 0x0A: reply(dev, std::string("0A") + (AnyInstLocked() ? "01" : "00"), kind); break;
    case 0x0B: {
        std::string r = "0B" + word(rd(PgmB->sw_revision)) + word(rd(PgmB->preset_end));
        for (int k = 0; k < 4; ++k) r += word(rd(PgmB->data_end[k]));
        r += byte(rd(PgmB->valid) == 1 ? 1 : 0);
        r += word(rd(PgmB->ram_work));
        reply(dev, r, kind);
        break;
    }
    case 0x10: reply(dev, "10" + byte(pgm_switch), kind); break;
    default: reply(dev, "86", kind); break;
    }
}

}  // namespace ll

extern "C" QXOS_PROCESS rlcomm(void *param) {
    comm_block b{0, nullptr, nullptr, 0};
    if (param) {
        b = *static_cast<comm_block *>(param);
        QXOS_FreeMem(param, sizeof(comm_block));
    }
    ll_port_type = b.kind;
    ll::set_port_kind(b.dev, b.kind);
    if (pgm_switch == 2) {
        LLResyncCurPgm = 2;
        CurPgm = PgmB;
    } else {
        LLResyncCurPgm = 1;
        CurPgm = PgmA;
    }
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    QXOS_SleepMillisec(1000);
    char text[256];
    for (;;) {
        const int e = rlread(b.dev, text, 0);
        if (e != 0) {
            reply(b.dev, byte(e), b.kind);
            QXOS_SleepMillisec(100);
            continue;
        }
        ll::lock_commands();
        ll::command(b.dev, text, b.kind, b.running);
        ll::unlock_commands();
    }
    return nullptr;
}
