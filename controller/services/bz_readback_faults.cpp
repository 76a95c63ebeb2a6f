// Actuator read-back fault detection: each side's read-back current is
// compared with the current the output was asked to drive; a deviation must
// persist for six passes before its flag is raised, and one good pass clears
// it. The tolerated band is tight while the demand is steady and wide after
// a step. While the output is shut down only unexpected current is flagged.

#include <algorithm>
#include <cstdint>

#include "BzActuator.h"
#include "bz_act_thresholds.h"

namespace {

struct Checks {
    float last_ref = 0.0f;
    float src_band = 0.0f;
    float rtn_band = 0.0f;
    int16_t lo_src = 0, hi_src = 0, lo_rtn = 0, hi_rtn = 0;
    int16_t hi_src_sd = 0, hi_rtn_sd = 0;
    int16_t steady = 0;
    int32_t low_current = 1;
};
Checks checks[2];

constexpr int16_t kLowHeldOff = -32;

// Persistence counters count up without wrapping.
void bump(int16_t &count) {
    if (count < INT16_MAX) ++count;
}

// One side while shut down: only current above the band is looked for.
void shutdown_side(float rb, float ref, float band, int16_t &count, int32_t &high) {
    if (rb > ref + band) {
        bump(count);
        if (count > 2) high = 1;
    } else {
        count = 0;
        high = 0;
    }
}

// One side in normal operation: the low check, then the high check.
void check_side(float rb, float target, float band, float e5, int16_t &lo, int16_t &hi, int32_t &low_flag,
                int32_t &high_flag, int32_t &low_current) {
    if (rb < target - band && target > band) {
        bump(lo);
        if (lo > 5) {
            lo = 2;
            low_current = 1;
            low_flag = 1;
        }
    } else if (lo > 0 || rb >= 2.0f * e5 || lo == kLowHeldOff) {
        lo = 0;
        low_flag = 0;
        low_current = 0;
    }
    if (rb > target + band) {
        bump(hi);
        if (hi > 5) {
            hi = 2;
            high_flag = 1;
        }
    } else if (hi > 0 || rb >= 2.0f * e5) {
        hi = low_current == 1 ? -2 : 0;
        high_flag = 0;
    }
}

}  // namespace

extern "C" void CheckReadbackFaults(int index) {
    if (index != 0 && index != 1) return;
    BzActData &a = stBzActData[index];
    Checks &s = checks[index];
    const bzact::Thresholds e = bzact::thresholds[index];
    const float r = a.MaRef;

    if (r < e.e5) {
        s.lo_src = kLowHeldOff;
        s.lo_rtn = kLowHeldOff;
    }

    if (a.Shutdown == 1) {
        const float band = std::max(0.25f * s.last_ref, e.e5);
        s.src_band = band;
        s.rtn_band = band;
        shutdown_side(a.SrcRbMa, r, s.src_band, s.hi_src_sd, a.SrcRbHigh);
        shutdown_side(a.RtnRbMa, r, s.rtn_band, s.hi_rtn_sd, a.RtnRbHigh);
        s.last_ref = 0.0f;
        s.hi_src = -2;
        s.hi_rtn = -2;
        return;
    }

    s.hi_src_sd = 0;
    s.hi_rtn_sd = 0;
    float target = r;
    if (a.Rategroup == 5) {
        target = (13.0f * r + 3.0f * s.last_ref) / 16.0f;
    } else if (a.Rategroup != 10) {
        s.last_ref = r;
    }
    const float last = s.last_ref;

    const bool quiet = s.lo_src <= 0 && s.hi_src <= 0 && s.lo_rtn <= 0 && s.hi_rtn <= 0;
    bool bands_set = false;
    if (quiet && r - last < e.e1 && last - r < e.e1) {
        if (s.steady < 5) ++s.steady;
        if (s.steady >= 5) {
            s.src_band = e.e2;
            s.rtn_band = e.e2;
            bands_set = true;
        }
    } else {
        s.steady = 0;
    }
    if (!bands_set) {
        if (quiet && r - last < e.e5 && last - r < e.e5) {
            s.src_band = e.e10;
            s.rtn_band = e.e10;
        } else if (r > last + e.e5 || last > r + e.e5) {
            const float band = std::max(0.25f * std::max(r, last), e.e10);
            s.src_band = band;
            s.rtn_band = band;
        }
    }

    check_side(a.SrcRbMa, target, s.src_band, e.e5, s.lo_src, s.hi_src, a.SrcRbLow, a.SrcRbHigh, s.low_current);
    check_side(a.RtnRbMa, target, s.rtn_band, e.e5, s.lo_rtn, s.hi_rtn, a.RtnRbLow, a.RtnRbHigh, s.low_current);
    a.SourceRbErr = (a.SrcRbHigh || a.SrcRbLow) ? 1 : 0;
    a.ReturnRbErr = (a.RtnRbHigh || a.RtnRbLow) ? 1 : 0;
    s.last_ref = r;
}
