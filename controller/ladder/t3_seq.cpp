// The time three-input redundancy manager: votes three times like the analog
// voter, on whole microseconds.
#include "redundancy.h"

#include <cstdint>

#include "redundancy_vote.h"

namespace {
int64_t to_usec(const time_event& t) { return static_cast<int64_t>(t.sec) * 1000000 + t.Usec; }

time_event from_usec(int64_t us) {
    // Floor division keeps the microseconds in 0..999999 for negative times too.
    int64_t sec = us / 1000000;
    int64_t rem = us % 1000000;
    if (rem < 0) {
        rem += 1000000;
        --sec;
    }
    time_event t;
    t.sec = static_cast<int32_t>(sec);
    t.Usec = static_cast<int32_t>(rem);
    return t;
}
}  // namespace

extern "C" int t3_seq(struct t3_seq* seq) {
    if (seq == nullptr) return -1;
    struct time_event** shown_ptrs[3] = {&seq->dis_value1, &seq->dis_value2, &seq->dis_value3};
    QXBOOLEAN* flags[3] = {seq->maxdiff_1, seq->maxdiff_2, seq->maxdiff_3};
    REAL* timers[3] = {seq->temptime1, seq->temptime2, seq->temptime3};
    for (int i = 0; i < 3; ++i)
        if (flags[i] == nullptr || timers[i] == nullptr || *shown_ptrs[i] == nullptr) return -1;
    if (seq->output == nullptr || seq->spread == nullptr || seq->maxdiff_al == nullptr || seq->all_flt == nullptr ||
        seq->num_good == nullptr)
        return -1;

    redundancy::vote_in<int64_t> in{};
    const time_event values[3] = {seq->value1, seq->value2, seq->value3};
    const QXBOOLEAN dis[3] = {seq->disable1, seq->disable2, seq->disable3};
    const QXBOOLEAN hw[3] = {seq->hw_flt_1, seq->hw_flt_2, seq->hw_flt_3};
    for (int i = 0; i < 3; ++i) {
        in.value[i] = to_usec(values[i]);
        in.disabled[i] = dis[i] != FALSE;
        in.hw_fault[i] = hw[i] != FALSE;
    }
    in.max_diff = to_usec(seq->maxdiff_sp);
    in.alarm_delay_ms = seq->alm_dly;
    in.allgood_eq = seq->allgood_eq;
    in.maxdiff2eq = seq->maxdiff2eq;
    in.maxdiff3eq = seq->maxdiff3eq;
    in.twogood_eq = seq->twogood_eq;
    in.all_fail = to_usec(seq->allfail_eq);
    in.reset = seq->reset != FALSE;
    in.period_ms = seq->ts;

    redundancy::vote_state<REAL> st{};
    for (int i = 0; i < 3; ++i) {
        st.maxdiff[i] = *flags[i] != FALSE;
        st.timer[i] = *timers[i];
    }
    st.alarm = *seq->maxdiff_al != FALSE;

    // The time voter knows no average: code 4 takes the median.
    const redundancy::vote_out<int64_t> out = redundancy::vote(in, st, false);

    for (int i = 0; i < 3; ++i) {
        *flags[i] = st.maxdiff[i] ? TRUE : FALSE;
        *timers[i] = st.timer[i];
        **shown_ptrs[i] = values[i];
    }
    *seq->maxdiff_al = st.alarm ? TRUE : FALSE;
    *seq->output = from_usec(out.output);
    *seq->spread = from_usec(out.spread);
    *seq->num_good = out.num_good;
    *seq->all_flt = out.all_failed ? TRUE : FALSE;
    return 0;
}
