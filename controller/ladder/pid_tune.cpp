// The self-tuning PID block: first-pass and clear handling, the redundancy modes and
// one pass of the controller and tuner.
#include "RunTunePID_types.h"

namespace {
// The working state as the block's state variables hold it, for a backup that takes
// over from its master (mode 2) or a master that hands it on (mode 1).
void load_state(struct pid_tune_st& p, RunTunePIDPersistentData& pd) {
    pd.x1 = *p.x1;
    pd.x2 = *p.x2;
    pd.x3 = *p.x3;
    pd.x5 = *p.x5;
    pd.lasty1 = *p.lasty1;
    pd.lastouty1 = *p.lastouty1;
    pd.tune_fault = *p.last_tune_fault;
    p.clr_state_last = *p.last_clr_state ? 1 : 0;
    p.en_tune_last = *p.last_en_tune ? 1 : 0;
    pd.x1_not_empty = TRUE;
}

void store_state(const struct pid_tune_st& p, const RunTunePIDPersistentData& pd) {
    *p.x1 = static_cast<REAL>(pd.x1);
    *p.x2 = static_cast<REAL>(pd.x2);
    *p.x3 = static_cast<REAL>(pd.x3);
    *p.x5 = static_cast<REAL>(pd.x5);
    *p.lasty1 = static_cast<REAL>(pd.lasty1);
    *p.lastouty1 = static_cast<REAL>(pd.lastouty1);
    *p.last_tune_fault = pd.tune_fault;
    *p.last_clr_state = p.clr_state_last ? TRUE : FALSE;
    *p.last_en_tune = p.en_tune_last ? TRUE : FALSE;
}
}  // namespace

extern "C" void pid_tune(struct pid_tune_st* p, int mode) {
    if (p == nullptr || p->SD == nullptr || p->SD->pd == nullptr) return;
    RunTunePIDPersistentData& pd = *p->SD->pd;
    if (mode == PID_TUNE_BACKUP) load_state(*p, pd);
    // The first pass and every pass with clr_state start from cleared states.
    if (p->x_init != nullptr && !*p->x_init) pd.x1_not_empty = FALSE;
    if (p->clr_state) {
        pd.x1_not_empty = FALSE;
        p->en_tune_last = 0;
    }
    RunTunePID(p->SD, p);
    p->clr_state_last = p->clr_state ? 1 : 0;
    if (p->x_init != nullptr) *p->x_init = TRUE;
    if (mode == PID_TUNE_MASTER) store_state(*p, pd);
}
