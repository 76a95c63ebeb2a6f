// The time three-input redundancy manager. Each pass:
//  - reset clears the latched alarms (maxdiff_al, all_flt, maxdiff_1..3); the alarm
//    timers are kept;
//  - an input is good while neither disabled nor faulted; the good set is a mask
//    (1 input 1, 2 input 2, 4 input 3), kept in `state` for the next pass;
//  - no good input (unless all three are disabled), or all_flt already latched:
//    all_flt latches and the output is allfail_eq. All three disabled: allfail_eq,
//    all_flt left as it is. One good input: that input;
//  - two good inputs: their difference is the spread (0 on the pass the pair
//    becomes the good set). Above maxdiff_sp the pair's timer (temptime1 for 1-2,
//    temptime2 for 1-3, temptime3 for 2-3) grows by ts a pass until it has reached
//    alm_dly; then the difference alarm latches and the input not selected is
//    flagged (both when allfail_eq is selected). Rule twogood_eq, maxdiff2eq once
//    the alarm stands: 2 the larger, 3 the smaller (the second input of the pair
//    on equal values), any other the median of the two and allfail_eq;
//  - three good inputs: input i deviates when its previous value lay more than
//    maxdiff_sp from the previous output (not on the pass all three become good).
//    A deviating input's timer grows by ts a pass until it has reached alm_dly;
//    then its flag and the alarm latch. Rule allgood_eq, maxdiff3eq once the alarm
//    stands: 2 the largest, 3 the smallest, any other the median; the spread is
//    the largest minus the smallest.
// Differences are always larger minus smaller; times compare seconds first.
#include "redundancy.h"

#include <initializer_list>

#include "Sys.h"

namespace {
const time_event zero_time = {0, 0};

bool later(const time_event& a, const time_event& b) { return TIMER_GTR(a, b) != FALSE; }

time_event difference(const time_event& a, const time_event& b) {
    return later(a, b) ? timer_sub(&a, &b) : timer_sub(&b, &a);
}

// Index (0..2) of the median of three times; on equal values the later index.
int median_index(const time_event v[3]) {
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j + 1 < 3 - i; ++j)
            if (later(v[order[j]], v[order[j + 1]])) {
                const int t = order[j];
                order[j] = order[j + 1];
                order[j + 1] = t;
            }
    return order[1];
}

// Two good inputs a and b (indices 0..2 of the inputs), with the timer of the pair.
time_event vote_pair(struct t3_seq* s, int a, int b, REAL* timer, bool entered, time_event& spread) {
    const time_event* in[3] = {&s->value1, &s->value2, &s->value3};
    QXBOOLEAN* flag[3] = {s->maxdiff_1, s->maxdiff_2, s->maxdiff_3};
    spread = entered ? zero_time : difference(*in[a], *in[b]);

    int rule;
    bool fired = false;
    if (*s->maxdiff_al == 1) {
        rule = s->maxdiff2eq;
    } else if (later(spread, s->maxdiff_sp)) {
        if (*timer >= s->alm_dly) {
            *s->maxdiff_al = 1;
            rule = s->maxdiff2eq;
            fired = true;
        } else {
            *timer += s->ts;
            rule = s->twogood_eq;
        }
    } else {
        *timer = 0.0f;
        rule = s->twogood_eq;
    }

    // selected: 0 input a, 1 input b, 2 allfail_eq
    int selected;
    if (rule == 2) {
        selected = later(*in[a], *in[b]) ? 0 : 1;
    } else if (rule == 3) {
        selected = later(*in[b], *in[a]) ? 0 : 1;
    } else {
        const time_event three[3] = {*in[a], *in[b], s->allfail_eq};
        selected = median_index(three);
    }
    if (fired) {
        if (selected != 0) *flag[a] = 1;
        if (selected != 1) *flag[b] = 1;
    }
    return selected == 0 ? *in[a] : selected == 1 ? *in[b] : s->allfail_eq;
}

time_event vote_three(struct t3_seq* s, bool entered, time_event& spread) {
    const time_event in[3] = {s->value1, s->value2, s->value3};
    const time_event* seen[3] = {s->dis_value1, s->dis_value2, s->dis_value3};
    QXBOOLEAN* flag[3] = {s->maxdiff_1, s->maxdiff_2, s->maxdiff_3};
    REAL* timer[3] = {s->temptime1, s->temptime2, s->temptime3};

    bool deviates[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        deviates[i] = !entered && later(difference(*seen[i], *s->output), s->maxdiff_sp);
        any = any || deviates[i];
    }
    int rule;
    if (*s->maxdiff_al == 0 && !any) {
        for (REAL* t : timer) *t = 0.0f;
        rule = s->allgood_eq;
    } else {
        for (int i = 0; i < 3; ++i) {
            if (deviates[i]) {
                if (*timer[i] >= s->alm_dly) {
                    *s->maxdiff_al = 1;
                    *flag[i] = 1;
                } else {
                    *timer[i] += s->ts;
                }
            } else if (*flag[i] == 0) {
                *timer[i] = 0.0f;
            }
        }
        rule = *s->maxdiff_al == 1 ? s->maxdiff3eq : s->allgood_eq;
    }

    int hi = 0, lo = 0;
    for (int i = 1; i < 3; ++i) {
        if (later(in[i], in[hi])) hi = i;
        if (later(in[lo], in[i])) lo = i;
    }
    spread = timer_sub(&in[hi], &in[lo]);
    if (rule == 2) return in[hi];
    if (rule == 3) return in[lo];
    return in[median_index(in)];
}
}  // namespace

extern "C" int t3_seq(struct t3_seq* s) {
    if (s == nullptr) return -1;
    if (s->output == nullptr || s->dis_value1 == nullptr || s->dis_value2 == nullptr || s->dis_value3 == nullptr ||
        s->spread == nullptr || s->num_good == nullptr || s->maxdiff_al == nullptr || s->all_flt == nullptr ||
        s->maxdiff_1 == nullptr || s->maxdiff_2 == nullptr || s->maxdiff_3 == nullptr || s->temptime1 == nullptr ||
        s->temptime2 == nullptr || s->temptime3 == nullptr)
        return -1;

    if (s->reset == 1) {
        *s->maxdiff_al = 0;
        *s->all_flt = 0;
        *s->maxdiff_1 = *s->maxdiff_2 = *s->maxdiff_3 = 0;
    }
    const bool disabled[3] = {s->disable1 != 0, s->disable2 != 0, s->disable3 != 0};
    const bool faulted[3] = {s->hw_flt_1 != 0, s->hw_flt_2 != 0, s->hw_flt_3 != 0};
    int mask = 0, good = 0;
    for (int i = 0; i < 3; ++i)
        if (!disabled[i] && !faulted[i]) {
            mask |= 1 << i;
            ++good;
        }
    *s->num_good = good;
    const bool all_disabled = disabled[0] && disabled[1] && disabled[2];
    const bool entered = s->state != mask;

    time_event out, spread = zero_time;
    if ((good == 0 && !all_disabled) || *s->all_flt == 1) {
        *s->all_flt = 1;
        *s->num_good = 0;
        out = s->allfail_eq;
        s->state = 0;
    } else if (good == 0) {
        out = s->allfail_eq;
        s->state = 0;
    } else if (good == 1) {
        out = mask == 1 ? s->value1 : mask == 2 ? s->value2 : s->value3;
        s->state = mask;
    } else if (good == 2) {
        REAL* pair_timer = mask == 3 ? s->temptime1 : mask == 5 ? s->temptime2 : s->temptime3;
        for (REAL* t : {s->temptime1, s->temptime2, s->temptime3})
            if (t != pair_timer) *t = 0.0f;
        const int a = mask == 6 ? 1 : 0;
        const int b = mask == 3 ? 1 : 2;
        out = vote_pair(s, a, b, pair_timer, entered, spread);
        s->state = mask;
    } else {
        out = vote_three(s, entered, spread);
        s->state = mask;
    }
    *s->output = out;
    *s->spread = spread;
    *s->dis_value1 = s->value1;
    *s->dis_value2 = s->value2;
    *s->dis_value3 = s->value3;
    return 0;
}
