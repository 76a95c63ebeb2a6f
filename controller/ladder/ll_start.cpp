// Start-up and shut-down of ladder logic: ll_task loads both banks from their
// files, moves them to this controller's addresses, checks them, selects the
// bank that runs and starts the command, interpreter and file tasks.

#include <cstdio>
#include <cstring>

#include "ll_internal.h"
#include "ll_port.h"

extern "C" {
// Brings up both banks and the tasks that serve them, and takes them down again. On the first call
// ll_task has start_banks open the memory, load and relocate the images, choose a bank and set the
// run flags, and only then creates tasks. A later call only maps the banks again, repeats the
// choice and adds a second communication task. CloseLLMemory goes the opposite way. A task id of 0
// means there is no such task.
QXOS_PROCESSID rliTask = 0, llFileTask = 0, rlComm1 = 0, rlComm2 = 0;
QXOS_PROCESS TMR_LLFile(void *param);
}

namespace {

using ll::rd;
using ll::wr;

struct comm_block {
    int dev;
    QXBOOLEAN *running;
    INTEGER *error;
    int kind;
};

// One block is passed to both the interpreter and the file task, so neither is its sole user.
struct int_block {
    QXBOOLEAN *running;
    int num_rungs;
};

bool complete(const PgmInfo *p) { return rd(p->valid) == 1 && rd(p->sw_complete) == 1; }

// Stops the interpreter flags before the bank loses its valid mark. The image itself stays in
// place, and the selection is dropped only if it named this bank.
void invalidate(PgmInfo *p) {
    interrupt_rli = 1;
    LLResyncRunning = 0;
    if (pgm_switch == static_cast<int>(p->bank)) pgm_switch = 0;
    wr(p->valid, 0);
}

bool stamp_matches(const PgmInfo *p) {
    char stamp[24];
    lladdr::read_bytes(p->stamp, stamp, sizeof stamp);
    return std::memcmp(stamp, _uvMOEDATE, sizeof stamp) == 0;
}

QXOS_PROCESSID start_comm(int dev, QXBOOLEAN *running, INTEGER *error, int kind) {
    auto *b = static_cast<comm_block *>(QXOS_GetMem(sizeof(comm_block)));
    if (b == nullptr) return 0;
    *b = comm_block{dev, running, error, kind};
    const QXOS_PROCESSID id = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&rlcomm), 4096, 40, "rlcomm", b);
    if (id == 0) {
        // The block belongs to the new task once that exists; it is freed here only if creation
        // failed.
        QXOS_FreeMem(b, sizeof(comm_block));
        return 0;
    }
    QXOS_ResumeProcess(id);
    return id;
}

}  // namespace

extern "C" {

// Needs both NV base pointers set beforehand. Returns 0 with no RAM area left allocated, or 1 with
// both banks mapped and their files read.
int OpenLLMemory(void) {
    if (LLNVBaseA == nullptr || LLNVBaseB == nullptr) return 0;
    LLRamBaseA = static_cast<char *>(QXOS_GetMem(LLRamSize));
    LLRamBaseB = static_cast<char *>(QXOS_GetMem(LLRamSize));
    if (LLRamBaseA == nullptr || LLRamBaseB == nullptr) {
        if (LLRamBaseA) QXOS_FreeMem(LLRamBaseA, LLRamSize);
        if (LLRamBaseB) QXOS_FreeMem(LLRamBaseB, LLRamSize);
        LLRamBaseA = LLRamBaseB = nullptr;
        return 0;
    }
    std::memset(LLRamBaseA, 0, static_cast<size_t>(LLRamSize));
    std::memset(LLRamBaseB, 0, static_cast<size_t>(LLRamSize));
    ll::map_value_tables();
    ll::map_bank(PgmA, LLNVBaseA, LLRamBaseA);
    ll::map_bank(PgmB, LLNVBaseB, LLRamBaseB);
    ClearNvMemArea(PgmA);
    ClearNvMemArea(PgmB);
    // How the load went is not looked at here; start_banks judges each bank by its valid and
    // sw_complete words.
    UpdateLLRamFromFile(PgmA, ll::file_name(PgmA).c_str(), ll::nv_base(PgmA));
    UpdateLLRamFromFile(PgmB, ll::file_name(PgmB).c_str(), ll::nv_base(PgmB));
    return 1;
}

void CloseLLMemory(void) {
    // Waits up to 100 times 50 ms, 5 seconds, for a running file update before the file task is
    // killed.
    for (int n = 0; n < 100 && LLFileUpdating; ++n) QXOS_SleepMillisec(50);
    if (rliTask != 0) QXOS_KillProcess(rliTask);
    if (llFileTask != 0) QXOS_KillProcess(llFileTask);
    if (RLi_ReleaseSem != nullptr) QXOS_CloseSemaphore(RLi_ReleaseSem);
    if (rlComm1 != 0) QXOS_KillProcess(rlComm1);
    if (rlComm2 != 0) QXOS_KillProcess(rlComm2);
    rliTask = llFileTask = rlComm1 = rlComm2 = 0;
    RLi_ReleaseSem = nullptr;
    // Nothing may reach the areas once they are freed.
    lladdr::unmap_all();
    if (LLRamBaseA != nullptr) QXOS_FreeMem(LLRamBaseA, LLRamSize);
    if (LLRamBaseB != nullptr) QXOS_FreeMem(LLRamBaseB, LLRamSize);
    LLRamBaseA = LLRamBaseB = nullptr;
    ll_created = 0;
}

}  // extern "C"

namespace ll {

// Returns false only when the memory cannot be opened. Having no usable program is not a failure:
// it returns true with pgm_switch 0.
bool start_banks(int first, int auto_start) {
    LLRamSize = static_cast<int>(ll::k_ram_size);
    LLNVSize = static_cast<int>(ll::k_nv_size);
    PgmAInfo.nv_size = PgmBInfo.nv_size = ll::k_nv_size;
    PgmA = &PgmAInfo;
    PgmB = &PgmBInfo;
    if (first) {
        if (!OpenLLMemory()) return false;
        ram_nvLLDATE = lladdr::area_base(lladdr::a_ram_a);
        ConvertRamToVirtual(PgmA, ll::nv_base(PgmA));
        ConvertRamToVirtual(PgmB, ll::nv_base(PgmB));
        // Moving the addresses changed the image words that the checksum covers.
        if (rd(PgmA->valid) == 1) ll::reseal(PgmA);
        if (rd(PgmB->valid) == 1) ll::reseal(PgmB);
        ll::accept_program(PgmA);
        ll::accept_program(PgmB);
    } else {
        ll::map_bank(PgmA, LLNVBaseA, LLRamBaseA);
        ll::map_bank(PgmB, LLNVBaseB, LLRamBaseB);
    }

    const bool a = complete(PgmA), b = complete(PgmB);
    if (a && b) {
        // The higher switch value wins, and a tie goes to B: 7 against 7 selects bank 2.
        const bool pick_b = static_cast<int32_t>(rd(PgmB->sw_switch_val)) >= static_cast<int32_t>(rd(PgmA->sw_switch_val));
        pgm_switch = pick_b ? 2 : 1;
        pgm_switch_val = static_cast<int>(rd(pick_b ? PgmB->sw_switch_val : PgmA->sw_switch_val));
    } else if (a) {
        ClearNvMemArea(PgmB);
        pgm_switch = 1;
        pgm_switch_val = static_cast<int>(rd(PgmA->sw_switch_val));
    } else if (b) {
        pgm_switch = 2;
        pgm_switch_val = static_cast<int>(rd(PgmB->sw_switch_val));
    } else {
        ClearNvMemArea(PgmA);
        ClearNvMemArea(PgmB);
        pgm_switch = 0;
        pgm_switch_val = 0;
    }
    // Holds the interpreter off while the banks are checked; only the last branch below releases
    // it.
    interrupt_rli = 1;
    LLResyncRunning = 0;

    int invalidated = 0;
    for (PgmInfo *p : {PgmA, PgmB}) {
        if (rd(p->valid) != 1) continue;
        if (!stamp_matches(p) || rd(p->sw_complete) != 1) {
            invalidate(p);
            ++invalidated;
        }
    }
    // Reached only if both banks were valid and both failed the check; a bank that was not valid
    // is not counted.
    if (invalidated == 2) {
        pgm_switch_val = 0;
    } else if (!auto_start) {
        // Without auto start nothing is selected, but the banks keep their valid marks and
        // pgm_switch_val.
        pgm_switch = 0;
        interrupt_rli = 1;
        LLResyncRunning = 0;
    } else {
        if (first) qxhost::console_printf(pgm_switch == 1 ? "LL Pgm A Running\n" : "LL Pgm B Running\n");
        // CurPgm has to point at the chosen bank before interrupt_rli is cleared.
        if (pgm_switch == 1) CurPgm = PgmA;
        if (pgm_switch == 2) CurPgm = PgmB;
        LLResyncRunning = 1;
        interrupt_rli = 0;
    }
    return true;
}

}  // namespace ll

extern "C" {

int ll_task(int port, unsigned int, int, INTEGER *error, int auto_start, QXBOOLEAN *running, int first,
            int num_rungs, int udp) {
    QXOS_SleepMillisec(2000);
    // Fails before any task exists, so there is nothing to undo here.
    if (!ll::start_banks(first, auto_start)) {
        if (error) *error = 1;
        return 0;
    }
    if (first) {
        rlComm1 = start_comm(port, running, error, udp);
        auto *ib = static_cast<int_block *>(QXOS_GetMem(sizeof(int_block)));
        if (ib != nullptr) *ib = int_block{running, num_rungs};
        rliTask = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&run_ll_int), 4096, 24, "run_ll_int", ib);
        llFileTask = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&TMR_LLFile), 4096, 40, "TMR_LLFile", ib);
        QXOS_ResumeProcess(rliTask);
    } else {
        rlComm2 = start_comm(port, running, error, udp);
    }
    ll_created = 1;
    return 1;
}

}  // extern "C"
