// The voting of the three-input redundancy managers, shared by the analog voter
// and the time voter: good inputs, difference timers and latches, the equation in
// use and the spread. Values are of any ordered arithmetic type V; T is the type
// of the timers (milliseconds). The rules are those described in redundancy.h.
#pragma once

#include <cstdint>

namespace redundancy {

template <typename V>
struct vote_in {
    V value[3];
    bool disabled[3];
    bool hw_fault[3];
    V max_diff;
    double alarm_delay_ms;
    int allgood_eq, maxdiff2eq, maxdiff3eq, twogood_eq;
    V all_fail;
    bool reset;
    double period_ms;
};

template <typename V>
struct vote_out {
    V output;
    V spread;
    int num_good;
    bool all_failed;
};

// Latched state kept by the caller between passes (in the block's outputs).
template <typename T>
struct vote_state {
    bool maxdiff[3];
    bool alarm;
    T timer[3];
};

template <typename V>
V abs_diff(V a, V b) { return a > b ? a - b : b - a; }

// Mean of two values; the caller's type decides the rounding.
template <typename V>
V mean2(V a, V b) { return a + (b - a) / 2; }

template <typename V>
V median3(V a, V b, V c) {
    if (a > b) { V t = a; a = b; b = t; }
    if (b > c) { b = c; }
    return a > b ? a : b;
}

// Equation `eq` over the n good values (n is 2 or 3); codes outside 1..4 (or 1..3
// where `with_average` is false) take the median.
template <typename V>
V apply_equation(int eq, const V* v, int n, bool with_average) {
    V hi = v[0], lo = v[0];
    for (int i = 1; i < n; ++i) {
        if (v[i] > hi) hi = v[i];
        if (v[i] < lo) lo = v[i];
    }
    switch (eq) {
    case 2: return hi;
    case 3: return lo;
    case 4:
        if (with_average) {
            V sum = v[0];
            for (int i = 1; i < n; ++i) sum = sum + v[i];
            return sum / static_cast<V>(n);
        }
        break;
    default: break;
    }
    return n == 3 ? median3(v[0], v[1], v[2]) : mean2(v[0], v[1]);
}

template <typename V, typename T>
vote_out<V> vote(const vote_in<V>& in, vote_state<T>& st, bool with_average) {
    if (in.reset) {
        for (int i = 0; i < 3; ++i) {
            st.maxdiff[i] = false;
            st.timer[i] = 0;
        }
        st.alarm = false;
    }
    bool good[3];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        good[i] = !in.hw_fault[i] && !in.disabled[i] && !st.maxdiff[i];
        if (good[i]) ++n;
    }
    // An input is apart when it differs by more than the set point from every other
    // good input.
    bool apart[3] = {false, false, false};
    int apart_count = 0;
    if (n >= 2) {
        for (int i = 0; i < 3; ++i) {
            if (!good[i]) continue;
            bool all_far = true;
            for (int j = 0; j < 3; ++j)
                if (j != i && good[j] && !(abs_diff(in.value[i], in.value[j]) > in.max_diff)) all_far = false;
            apart[i] = all_far;
            if (all_far) ++apart_count;
        }
    }
    // With three good inputs and one apart, that one is to blame.
    const bool isolate = n == 3 && apart_count == 1;
    for (int i = 0; i < 3; ++i) {
        if (!apart[i]) {
            st.timer[i] = 0;
            continue;
        }
        if (static_cast<double>(st.timer[i]) >= in.alarm_delay_ms) {
            st.alarm = true;
            if (isolate) st.maxdiff[i] = true;
        } else {
            st.timer[i] = static_cast<T>(static_cast<double>(st.timer[i]) + in.period_ms);
        }
    }
    V used[3];
    n = 0;
    for (int i = 0; i < 3; ++i)
        if (!in.hw_fault[i] && !in.disabled[i] && !st.maxdiff[i]) used[n++] = in.value[i];

    vote_out<V> out{};
    out.num_good = n;
    out.all_failed = n == 0;
    out.spread = V(0);
    if (n == 0) {
        out.output = in.all_fail;
    } else if (n == 1) {
        out.output = used[0];
    } else {
        V hi = used[0], lo = used[0];
        for (int i = 1; i < n; ++i) {
            if (used[i] > hi) hi = used[i];
            if (used[i] < lo) lo = used[i];
        }
        out.spread = hi - lo;
        int eq;
        if (n == 3)
            eq = st.alarm ? in.maxdiff3eq : in.allgood_eq;
        else
            eq = st.alarm ? in.maxdiff2eq : in.twogood_eq;
        out.output = apply_equation(eq, used, n, with_average);
    }
    return out;
}

}  // namespace redundancy
