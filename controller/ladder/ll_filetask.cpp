// The file task: on a redundant controller it saves a bank's file, or converts
// the image that the partner CPU sent to this CPU's addresses, when the
// platform's handling of partner messages asks for it.

#include "ll_internal.h"
#include "ll_reloc.h"

extern "C" {
int UpdateLLFileA = 0, UpdateLLFileB = 0, VConvertLLFileA = 0, VConvertLLFileB = 0;
uint32 LL_MOffsets[23];

int UpdateLLFileFromRamRed(struct PgmInfo *p, const uint32 *offsets) { return ll::save_file(p, offsets); }

void CheckForLLFileUpdate(void) {
    if (UpdateLLFileA == 1) {
        UpdateLLFileA = 0;
        UpdateLLFileFromRam(PgmA, 0);
    }
    if (UpdateLLFileB == 1) {
        UpdateLLFileB = 0;
        UpdateLLFileFromRam(PgmB, 0);
    }
    for (PgmInfo *p : {PgmA, PgmB}) {
        int &flag = ll::is_bank_b(p) ? VConvertLLFileB : VConvertLLFileA;
        if (flag != 1) continue;
        UpdateLLFileFromRamRed(p, LL_MOffsets);
        UpdateLLRamFromFile(p, ll::file_name(p).c_str(), ll::nv_base(p));
        ConvertRamToVirtual(p, ll::nv_base(p));
        if (ll::rd(p->valid) == 1) ll::reseal(p);
        ll::accept_program(p);
        UpdateLLFileFromRam(p, 0);
        flag = 0;
    }
}

QXOS_PROCESS TMR_LLFile(void *) {
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    for (;;) {
        QXOS_SleepMillisec(100);
        while (CpuInSync) {
            CheckForLLFileUpdate();
            QXOS_SleepMillisec(100);
        }
    }
    return nullptr;
}
}
