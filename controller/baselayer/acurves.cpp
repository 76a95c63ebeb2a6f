// Lookup and adaptation of the calibration and adaptive curve blocks (curves.h).
#include "curves.h"

#include <cmath>

namespace {
// The segment [k, k+1] of the rising breakpoints b[0..n-1] that holds v (0 <= k <= n-2),
// searched from the hint, and v's place in it held to 0..1: the curve keeps its end
// values beyond the outer breakpoints.
int place(const float* b, int n, double v, INTEGER* hint, double& f) {
    int k = hint != nullptr ? *hint : 0;
    if (k < 0 || k > n - 2) k = 0;
    while (k > 0 && v < b[k]) --k;
    while (k < n - 2 && v > b[k + 1]) ++k;
    const double w = static_cast<double>(b[k + 1]) - b[k];
    f = w > 0.0 ? (v - b[k]) / w : 0.0;
    if (!(f > 0.0)) f = 0.0;  // also a NaN input
    if (f > 1.0) f = 1.0;
    if (hint != nullptr) *hint = k;
    return k;
}

bool is_finite(double v) { return std::isfinite(v); }

// The change of the curve's value at one place, spread over the points that make the
// value there by their weights, so that the value moves by the whole change; each
// point held to [lo, hi].
void spread(float* z, const int* at, const double* w, int count, double delta, double lo, double hi) {
    double sum = 0.0;
    for (int k = 0; k < count; ++k) sum += w[k] * w[k];
    if (!(sum > 0.0)) return;
    for (int k = 0; k < count; ++k) {
        double v = z[at[k]] + delta * w[k] / sum;
        if (v > hi) v = hi;
        if (v < lo) v = lo;
        z[at[k]] = static_cast<float>(v);
    }
}

// The step toward the target: gain (held to 0..1) times the difference, at most slew
// percent (of `pct`) of the range [lo, hi].
double step_to(double current, double target, double lo, double hi, double pct, double slew, double gain) {
    if (target > hi) target = hi;
    if (target < lo) target = lo;
    if (gain < 0.0) gain = 0.0;
    if (gain > 1.0) gain = 1.0;
    double d = gain * (target - current);
    const double limit = pct > 0.0 ? std::fabs(slew) * (hi - lo) / pct : 0.0;
    if (d > limit) d = limit;
    if (d < -limit) d = -limit;
    return d;
}
}  // namespace

extern "C" REAL Acurves_2(REAL x, int n, INTEGER* last, float* xt, float* zt) {
    if (xt == nullptr || zt == nullptr || n < 1) return 0.0f;
    if (n == 1) return zt[0];
    double f = 0.0;
    const int k = place(xt, n, x, last, f);
    return static_cast<REAL>(zt[k] + f * (static_cast<double>(zt[k + 1]) - zt[k]));
}

extern "C" REAL Acurves_3(REAL x, REAL y, int nx1, int ny1, INTEGER* last_x, INTEGER* last_y, float* xt, float* yt,
                          float* zt) {
    const int nx = nx1 - 1, ny = ny1 - 1;
    if (xt == nullptr || yt == nullptr || zt == nullptr || nx < 2 || ny < 2) return 0.0f;
    double fx = 0.0, fy = 0.0;
    const int i = place(xt, nx, x, last_x, fx);
    const int j = place(yt, ny, y, last_y, fy);
    auto z = [&](int a, int b) { return static_cast<double>(zt[a * ny + b]); };
    const double lo = z(i, j) + fy * (z(i, j + 1) - z(i, j));
    const double hi = z(i + 1, j) + fy * (z(i + 1, j + 1) - z(i + 1, j));
    return static_cast<REAL>(lo + fx * (hi - lo));
}

extern "C" void SetNewCur2AdaptPoint(float* xt, float* zt, int n, float sel_x, float new_z, float pct, float slew,
                                     float gain, float hi, float lo, QXBOOLEAN* fault) {
    const bool bad = xt == nullptr || zt == nullptr || n < 1 || !is_finite(sel_x) || !is_finite(new_z) || !is_finite(slew) ||
                     !is_finite(gain) || !is_finite(hi) || !is_finite(lo) || !(lo <= hi) ||
                     (n >= 2 && (sel_x < xt[0] || sel_x > xt[n - 1]));
    if (fault != nullptr) *fault = bad ? TRUE : FALSE;
    if (bad) return;
    if (n == 1) {
        const int at[1] = {0};
        const double w[1] = {1.0};
        spread(zt, at, w, 1, step_to(zt[0], new_z, lo, hi, pct, slew, gain), lo, hi);
        return;
    }
    double f = 0.0;
    const int k = place(xt, n, sel_x, nullptr, f);
    const double now = zt[k] + f * (static_cast<double>(zt[k + 1]) - zt[k]);
    const int at[2] = {k, k + 1};
    const double w[2] = {1.0 - f, f};
    spread(zt, at, w, 2, step_to(now, new_z, lo, hi, pct, slew, gain), lo, hi);
}

extern "C" void SetA3AdaptPoint(float* xt, float* yt, float* zt, int nx1, int ny1, float sel_y, float sel_x,
                                float new_z, float pct, float slew, float gain, float hi, float lo, QXBOOLEAN* fault) {
    const int nx = nx1 - 1, ny = ny1 - 1;
    const bool bad = xt == nullptr || yt == nullptr || zt == nullptr || nx < 2 || ny < 2 || !is_finite(sel_x) ||
                     !is_finite(sel_y) || !is_finite(new_z) || !is_finite(slew) || !is_finite(gain) || !is_finite(hi) || !is_finite(lo) ||
                     !(lo <= hi) || sel_x < xt[0] || sel_x > xt[nx - 1] || sel_y < yt[0] || sel_y > yt[ny - 1];
    if (fault != nullptr) *fault = bad ? TRUE : FALSE;
    if (bad) return;
    double fx = 0.0, fy = 0.0;
    const int i = place(xt, nx, sel_x, nullptr, fx);
    const int j = place(yt, ny, sel_y, nullptr, fy);
    const int at[4] = {i * ny + j, i * ny + j + 1, (i + 1) * ny + j, (i + 1) * ny + j + 1};
    const double w[4] = {(1 - fx) * (1 - fy), (1 - fx) * fy, fx * (1 - fy), fx * fy};
    double now = 0.0;
    for (int k = 0; k < 4; ++k) now += w[k] * zt[at[k]];
    spread(zt, at, w, 4, step_to(now, new_z, lo, hi, pct, slew, gain), lo, hi);
}
