// Gas flow through an orifice or valve of given area (isentropic nozzle flow with
// choking), or in area mode the area needed for a given flow.
//
//   c = A * 3955.289 * p1 * cd / sqrt(z)           (flow mode; area mode leaves out A)
//   x = min(p1, p2) / p1, raised to the critical ratio r = (2 / (k + 1))^(k / (k - 1))
//       when the flow is choked (x <= r)
//   v = c * sqrt(k * sg / ((k - 1) * T) * (x^(2/k) - x^((k+1)/k))),  T = temp_f + 459.7
//   area mode: v = flow / v
// The result is limited to min_out..max_out. Every input that had to be forced into
// its range latches input_flt until a pass with reset. Arithmetic is single
// precision; sqrt and pow run in double and their results are rounded to single.
//
// A value that is not a number counts as out of range and is forced like one, so no
// NaN reaches the formula. In area mode without a pressure drop (x = 1) the divisor
// is zero: no flow needs no area (0), any flow needs an unbounded area, which the
// upper limit then cuts to max_out (output_lim 1). A result too large for single
// precision is limited the same way, so no output is ever NaN or infinite.
#include <cfloat>
#include <cmath>

#include "gas_rate_eq.h"

namespace {
const float flow_constant = 3955.289f;  // single-precision image 0x457734A0

float sqrt_f(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float pow_f(float b, float e) { return static_cast<float>(std::pow(static_cast<double>(b), static_cast<double>(e))); }

// Forces v up to lo, or into lo..hi; a NaN goes to lo. Returns true when v was
// forced.
bool force_low(float& v, float lo) {
    if (v >= lo) return false;
    v = lo;
    return true;
}
bool force_range(float& v, float lo, float hi) {
    if (force_low(v, lo)) return true;
    if (v <= hi) return false;
    v = hi;
    return true;
}

float finite_real(float v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return v;
}
}  // namespace

extern "C" REAL gas_rate_eq(struct gas_rate_eq* p) {
    const bool area_mode = p->calc_area == 1;
    if (p->reset == 1) *p->input_flt = 0;
    bool forced = false;

    float z = p->z_factor, p1 = p->p1, cd = p->cd, area_flow = p->area_flow;
    forced |= force_range(z, 0.1f, 1.0f);
    forced |= force_low(p1, 1.0f);
    forced |= force_range(cd, 0.1f, 2.0f);
    forced |= force_low(area_flow, 0.0f);

    const float c = area_mode ? p1 * flow_constant * cd / sqrt_f(z) : area_flow * flow_constant * p1 * cd / sqrt_f(z);

    float p2 = p->p2;
    forced |= force_low(p2, 1.0f);
    float x = (p2 < p1 ? p2 : p1) / p1;
    *p->pres_ratio = x;

    float k = p->k, m, base, e_crit, e1, e2;
    if (!(k >= 1.001f)) {
        forced = true;
        k = 1.001f;
        m = 0.001000047f, base = 0.9995003f, e_crit = 1000.9532f, e1 = 1.9980019f, e2 = 1.9990008f;
    } else if (k > 2.0f) {
        forced = true;
        k = 2.0f;
        m = 1.0f, base = 0.6666667f, e_crit = 2.0f, e1 = 1.0f, e2 = 1.5f;
    } else {
        m = k - 1.0f;
        base = 2.0f / (k + 1.0f);
        e_crit = k / (k - 1.0f);
        e1 = 2.0f / k;
        e2 = (k + 1.0f) / k;
    }

    const float r = pow_f(base, e_crit);
    if (x <= r) {
        *p->choked_flow = 1;
        x = r;
    } else {
        *p->choked_flow = 0;
    }

    float t;
    if (p->temp_f > -459.7f) {
        t = p->temp_f + 459.7f;
    } else {
        forced = true;
        t = 0.70001220703125f;
    }
    float sg = p->sg;
    forced |= force_range(sg, 0.4f, 1.5f);
    if (forced) *p->input_flt = 1;

    const float f = sqrt_f(k * sg / (m * t) * (pow_f(x, e1) - pow_f(x, e2)));
    // No pressure drop, no flow: f = 0 gives 0 even when c overflowed.
    float v = f == 0.0f ? 0.0f : c * f;
    if (area_mode) {
        if (v > 0.0f)
            v = area_flow / v;
        else
            v = area_flow > 0.0f ? INFINITY : 0.0f;
    }

    float out;
    if (v > p->max_out) {
        out = p->max_out;
        *p->output_lim = 1;
    } else if (v < p->min_out) {
        out = p->min_out;
        *p->output_lim = 1;
    } else {
        out = v;
        *p->output_lim = 0;
    }
    out = finite_real(out);
    *p->area_1000 = finite_real(area_mode ? out * 1000.0f : area_flow * 1000.0f);
    *p->output = out;
    return out;
}
