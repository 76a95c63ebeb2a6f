// The analog three-input redundancy manager of the base layer.
#include "redundancy.h"

#include "redundancy_vote.h"

extern "C" int a_3_rm(struct a_3_rm* rm) {
    if (rm == nullptr) return -1;
    redundancy::vote_in<REAL> in{};
    const REAL values[3] = {rm->value1, rm->value2, rm->value3};
    const QXBOOLEAN dis[3] = {rm->disable1, rm->disable2, rm->disable3};
    const QXBOOLEAN hw[3] = {rm->hw_flt_1, rm->hw_flt_2, rm->hw_flt_3};
    // The record's separate fields become arrays so that the voter can loop over the inputs; any
    // nonzero flag counts as true.
    for (int i = 0; i < 3; ++i) {
        in.value[i] = values[i];
        in.disabled[i] = dis[i] != FALSE;
        in.hw_fault[i] = hw[i] != FALSE;
    }
    in.max_diff = rm->maxdiff_sp;
    in.alarm_delay_ms = rm->alm_dly;
    in.allgood_eq = rm->allgood_eq;
    in.maxdiff2eq = rm->maxdiff2eq;
    in.maxdiff3eq = rm->maxdiff3eq;
    in.twogood_eq = rm->twogood_eq;
    in.all_fail = rm->allfail_eq;
    in.reset = rm->reset != FALSE;
    // The period is added to the timers, which are compared with alm_dly, so both must be in
    // milliseconds.
    in.period_ms = rm->ts;

    // The latched state lives in the block's outputs; a record whose pointers were
    // never bound does nothing.
    QXBOOLEAN* flags[3] = {rm->maxdiff_1, rm->maxdiff_2, rm->maxdiff_3};
    REAL* timers[3] = {rm->temptime1, rm->temptime2, rm->temptime3};
    REAL* shown[3] = {rm->dis_value1, rm->dis_value2, rm->dis_value3};
    // All pointers are checked before the first one is read or written, so a refused call leaves
    // the outputs as they were.
    for (int i = 0; i < 3; ++i)
        if (flags[i] == nullptr || timers[i] == nullptr || shown[i] == nullptr) return -1;
    if (rm->output == nullptr || rm->spread == nullptr || rm->maxdiff_al == nullptr || rm->all_flt == nullptr ||
        rm->num_good == nullptr)
        return -1;

    // The outputs are also the memory between passes: the latches, timers and alarm are read back
    // here, changed by vote, and stored again below. Overwriting them elsewhere changes the next
    // vote.
    redundancy::vote_state<REAL> st{};
    for (int i = 0; i < 3; ++i) {
        st.maxdiff[i] = *flags[i] != FALSE;
        st.timer[i] = *timers[i];
    }
    st.alarm = *rm->maxdiff_al != FALSE;

    // Passing true allows equation 4, the average. A reset is handled inside vote before the
    // inputs are judged.
    const redundancy::vote_out<REAL> out = redundancy::vote(in, st, true);

    for (int i = 0; i < 3; ++i) {
        *flags[i] = st.maxdiff[i] ? TRUE : FALSE;
        *timers[i] = st.timer[i];
        *shown[i] = values[i];
    }
    *rm->maxdiff_al = st.alarm ? TRUE : FALSE;
    *rm->output = out.output;
    *rm->spread = out.spread;
    *rm->num_good = out.num_good;
    *rm->all_flt = out.all_failed ? TRUE : FALSE;
    return 0;
}
