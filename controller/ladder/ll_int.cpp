// The interpreter task: it checks the selected bank, prepares its RAM state and
// presets, then scans the rungs in passes of at most NUM_RUNGS rungs, keeping
// the ladder clock, and stops or changes over when the command task asks.

#include <cstdio>

#include "ll_internal.h"

extern "C" {
// 0 while a checked program runs, 100 when a resync goes straight to running, 1 when stopped. The
// codes 3 to 8 tell which start check failed.
int ll_not_ok_to_run = 1;
int llNstates = 0;
QXOS_SEMAPHORE RLi_ReleaseSem = nullptr;
}

namespace {

using ll::rd;
using ll::wr;

// The creator hands this over in allocated memory; the task copies it and frees the block.
// num_rungs limits the rungs of one pass.
struct start_block {
    QXBOOLEAN *running;
    int num_rungs;
};

// Sets the run state; the message is posted only when the state changes.
void set_state(int state, const char *message) {
    if (ll_not_ok_to_run == state) return;
    ll_not_ok_to_run = state;
    if (message) SendAppEvent(APP_EVENT_NOTICE, message);
}

// With TMR the task does not sleep: it asks for a reschedule and blocks until RLi_ReleaseSem is
// given, so the time in ms counts only on the other platforms.
void pause(int ms) {
    if (TMRCpusExpected == 1) {
        int s = 0;
        disableTMR(&s);
        ll_resched = 1;
        QXOS_WaitSemaphore(RLi_ReleaseSem, QXOS_NOTIMELIMIT);
        restoreTMR(s);
    } else {
        QXOS_SleepMillisec(ms);
    }
}

void copy_words(uint32_t to, uint32_t from, int32_t n) {
    for (int32_t k = 0; k < n; ++k) wr(to + 4u * static_cast<uint32_t>(k), rd(from + 4u * static_cast<uint32_t>(k)));
}

enum class step { evaluate, stopped, check, run };

}  // namespace

extern "C" {

void init_rung_vals(void) {
    // clear_len counts words, not bytes. Read as signed, a negative length clears nothing.
    const int32_t n = static_cast<int32_t>(rd(CurPgm->clear_len));
    const uint32_t at = rd(CurPgm->clear_start);
    for (int32_t k = 0; k < n; ++k) wr(at + 4u * static_cast<uint32_t>(k), 0);
}

void update_ll_ram(struct PgmInfo *to, struct PgmInfo *from) {
    const int32_t a = static_cast<int32_t>(rd(to->clear_len)), b = static_cast<int32_t>(rd(from->clear_len));
    // The longer of the two clear areas sets the length: 100 and 120 words copy 120.
    const int32_t n = a > b ? a : b;
    if (n > 0) copy_words(rd(to->clear_start), rd(from->clear_start), n);
}

int load_constants(uint32 preset_section) {
    // Without a bank to bound it, the walk stays inside the area of the section.
    const int slot = lladdr::slot_of(preset_section, 4);
    const uint32_t end = slot < 0 ? 0 : lladdr::area_base(slot) + lladdr::area_bytes(slot);
    return ll::load_constants_in(preset_section, end);
}

void update_const_vals(struct PgmInfo *p) {
    // The first switch word holds a byte count, and the values start after the four header words.
    // A count of 40 copies 10 words to the work area.
    const int32_t n = static_cast<int32_t>(rd(p->sw_words)) / 4;
    if (n > 0) copy_words(rd(p->ram_work), p->sw_words + 16, n);
}

QXOS_PROCESS run_ll_int(void *param) {
    RLi_ReleaseSem = QXOS_CreateSemaphore("RLi_ReleaseSem", 0, 500);
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    if (TMRCpusExpected == 1) {
        ll_resched = 1;
        QXOS_WaitSemaphore(RLi_ReleaseSem, QXOS_NOTIMELIMIT);
    }
    // The resync bank must be chosen before the first read through CurPgm below.
    if (LLResyncVal == 1) CurPgm = LLResyncCurPgm == 2 ? PgmB : PgmA;
    start_block sb{nullptr, 0};
    if (param) {
        sb = *static_cast<start_block *>(param);
        QXOS_FreeMem(param, sizeof(start_block));
    }
    QXBOOLEAN dummy = 0;
    // Without a caller's flag the writes go to a local one, so the loop needs no null test.
    QXBOOLEAN *running = sb.running ? sb.running : &dummy;
    // A resync keeps the rung results already in RAM, so they are cleared only on an ordinary
    // start.
    if (rd(CurPgm->valid) == 1 && LLResyncVal == 0) init_rung_vals();
    current_time = 0;

    step s = step::evaluate;
    uint32_t rung_start = 0, first = 0, cur = 0;
    for (;;) {
        switch (s) {
        case step::evaluate:
            if (rd(CurPgm->valid) != 1) {
                // An invalid bank raises the stop request itself, which leads to the stopped step
                // below.
                interrupt_rli = 1;
                LLResyncRunning = 0;
            } else {
                rung_start = rd(CurPgm->pgm_start);
            }
            // The start check judges this result, so it must be fetched before that step; the scan
            // later calls the same function with 0.
            llNstates = UpdateRedundantLL(1);
            if (LLResyncVal == 1) {
                if (LLResyncRunning != 0) {
                    set_state(100, nullptr);
                    s = step::run;
                    break;
                }
                LLResyncVal = 0;
            }
            s = interrupt_rli == 0 ? step::check : step::stopped;
            break;
        case step::stopped:
            // Nothing runs: the running-bank query answers 0.
            pgm_switch = 0;
            set_state(1, nullptr);
            if (LLResyncVal == 1) {
                s = step::run;
                break;
            }
            pause(1000);
            // A changeover request does not outlive a stop: the next start is a cold one that
            // clears the RAM state.
            restart_rli = 0;
            s = step::evaluate;
            break;
        case step::check: {
            bool ok = false;
            // This comes first because the tests after it read the program's own words through
            // rung_start.
            if (!ll::accept_program(CurPgm)) {
                set_state(8, nullptr);
            } else if (rd(rung_start) != 1) {
                set_state(3, "LL Progam not OK");
            } else if (rd(rung_start + 4) != 1) {
                set_state(5, "LL Progam not OK");
            } else if (llNstates == -1) {
                set_state(4, "LL Redundant Table corrupt");
            } else if (llNstates > ll::k_max_states) {
                char text[APP_EVENT_TEXT_LEN];
                std::snprintf(text, sizeof text, "LL states - %d- exceeds max -%d-", llNstates, ll::k_max_states);
                set_state(6, text);
            } else {
                // A cold start clears the RAM state. A changeover takes over the other bank's rung
                // results instead, so CurPgm must already name the new bank.
                if (restart_rli == 0) {
                    init_ll_ram();
                    init_rung_vals();
                } else {
                    FromPgm = ll::other_bank(CurPgm);
                    update_ll_ram(CurPgm, FromPgm);
                }
                if (ll::load_constants_in(rd(CurPgm->rung_end), rd(CurPgm->preset_end)) == 0) {
                    set_state(7, "LL Progam load constant fail");
                } else {
                    set_state(0, nullptr);
                    if (LLResyncVal == 0) update_const_vals(CurPgm);
                    ok = true;
                }
            }
            if (ok || LLResyncVal == 1) {
                s = step::run;
            } else {
                pause(1000);
                restart_rli = 0;
                s = step::evaluate;
            }
            break;
        }
        case step::run: {
            *running = 1;
            rung_start = rd(CurPgm->pgm_start);
            first = rung_start + 8;
            pgm_switch = static_cast<int>(CurPgm->bank);
            // Only a cold start counts as a first pass; after a changeover the program carries on.
            // The test must precede the clearing of restart_rli below.
            if (restart_rli == 0) bFirstPass = 1;
            LLResyncVal = 0;
            restart_rli = 0;
            cur = first;
            bool at_step_1 = true;
            for (;;) {
                // With a changeover pending, the running flag and RAM state are left alone on the
                // way out, since the next bank continues from them.
                if (at_step_1 && interrupt_rli == 1) {
                    if (restart_rli == 0) {
                        *running = 0;
                        init_ll_ram();
                    }
                    s = step::evaluate;
                    break;
                }
                ll::advance_ticks();
                // 200 ticks make one step of current_time and the rest is kept: 450 ticks add 2
                // and leave 50. Exactly 200 wait for the next pass.
                while (ll_tick_count > 200) {
                    ll_tick_count = ll_tick_count - 200;
                    ++current_time;
                }
                UpdateRedundantLL(0);
                if (sb.num_rungs > 0) {
                    for (int n = 0; n < sb.num_rungs; ++n) {
                        // The rungs form a ring: the word at offset 4 of the address calc_rung
                        // returns names the next rung. With 25 rungs and a limit of 10, passes
                        // take 10, 10 and 5, because a pass ends early on returning to the first
                        // rung.
                        cur = rd(calc_rung(cur) + 4);
                        if (cur == first) {
                            bFirstPass = 0;
                            break;
                        }
                    }
                }
                pause(10);
                if (restart_rli == 1) {
                    // A changeover waits until the scan is back at the first rung, so the old
                    // program finishes its round before the banks change.
                    if (cur == first) {
                        s = step::evaluate;
                        break;
                    }
                    // In mid-round only a stop request already seen here lets the next pass leave
                    // early; otherwise the round goes on.
                    at_step_1 = interrupt_rli != 0;
                } else {
                    at_step_1 = true;
                }
            }
            break;
        }
        }
    }
    return nullptr;
}

}  // extern "C"
