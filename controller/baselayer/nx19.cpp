// NX-19 supercompressibility of natural gas, specific-gravity method.
//
// The flowing pressure and temperature are adjusted to those of the standard gas of
// the method from the specific gravity G and the mol percents of carbon dioxide Mc
// and nitrogen Mn:
//   Fp = 156.47 / (160.8 - 7.22 G + Mc - 0.392 Mn)
//   Ft = 226.29 / (99.15 + 211.9 G - Mc - 1.681 Mn)
//   Padj = Pf Fp (psig),  Tadj = (Tf + 460) Ft - 460 (degrees F)
//   pi = (Padj + 14.7) / 1000,  tau = (Tadj + 460) / 500
// and the factor is the real root of the method's cubic:
//   m = 0.0330378 / tau^2 - 0.0221323 / tau^3 + 0.0161353 / tau^5
//   n = (0.265827 / tau^2 + 0.0457697 / tau^4 - 0.133185 / tau) / m
//   B = (3 - m n^2) / (9 m pi^2)
//   b = (9 n - 2 m n^3) / (54 m pi^3) - E / (2 m pi^2)
//   D = (b + sqrt(b^2 + B^3))^(1/3)
//   Fpv = sqrt(B / D - D + n / (3 pi)) / (1 + 0.00132 / tau^3.25)
// with the correction E of the method's range of pi and tau:
//   tau >= 1.09:            1 - 0.00075 pi^2.3 e^(-20 (tau - 1.09))
//                             - 0.0011 (tau - 1.09)^0.5 pi^2 (2.17 - pi + 1.4 (tau - 1.09)^0.5)^2
//   tau < 1.09, pi <= 1.3:  1 - 0.00075 pi^2.3 (2 - e^(-20 (1.09 - tau)))
//                             - 1.317 (1.09 - tau)^4 pi (1.69 - pi^2)
//   tau < 1.09, pi > 1.3:   1 - 0.00075 pi^2.3 (2 - e^(-20 (1.09 - tau)))
//                             + 0.455 (200 t^6 - 0.03249 t + 2.0167 t^2 - 18.028 t^3 + 42.844 t^4)
//                               (pi - 1.3) (1.69 2^1.25 - pi^2),  t = 1.09 - tau
// The last form also serves the cold, high-pressure corner (tau below 0.88 with pi
// above 1.3), where it joins the neighbouring ranges continuously.
//
// Inputs outside the ranges of the method are held at the nearest limit for the
// calculation and raise the alarm; so does a result that is not a real number, in
// which case the last factor is kept. tau is held within 0.84 to 1.40, the range of
// the method, and tau_lim tells when that happened.
#include <algorithm>
#include <cmath>

#include "nx19.h"

namespace {
// Holds `v` within lo..hi; sets `out_of_range` when it had to, or when v is not a number.
double within(double v, double lo, double hi, bool& out_of_range) {
    if (!(v >= lo && v <= hi)) {
        out_of_range = true;
        if (std::isnan(v)) return lo;
        return std::clamp(v, lo, hi);
    }
    return v;
}

double correction_e(double pi, double tau) {
    if (tau >= 1.09) {
        const double s = std::sqrt(tau - 1.09);
        const double q = 2.17 - pi + 1.4 * s;
        return 1.0 - 0.00075 * std::pow(pi, 2.3) * std::exp(-20.0 * (tau - 1.09)) - 0.0011 * s * pi * pi * q * q;
    }
    const double t = 1.09 - tau;
    const double base = 1.0 - 0.00075 * std::pow(pi, 2.3) * (2.0 - std::exp(-20.0 * t));
    if (pi <= 1.3) return base - 1.317 * std::pow(t, 4) * pi * (1.69 - pi * pi);
    const double poly = 200.0 * std::pow(t, 6) - 0.03249 * t + 2.0167 * t * t - 18.028 * std::pow(t, 3) +
                        42.844 * std::pow(t, 4);
    return base + 0.455 * poly * (pi - 1.3) * (1.69 * std::pow(2.0, 1.25) - pi * pi);
}
}  // namespace

extern "C" void _nx19(struct nx19_s* p) {
    if (p == nullptr) return;
    bool alarm = false;
    const double mc = within(p->mol_co2, 0.0, 15.0, alarm);
    const double mn = within(p->mol_n2, 0.0, 15.0, alarm);
    const double pf = within(p->pf, 0.0, 2000.0, alarm);
    const double tf = within(p->tf, -40.0, 240.0, alarm);
    const double g = within(p->sg, 0.554, 1.0, alarm);

    const double fp = 156.47 / (160.8 - 7.22 * g + mc - 0.392 * mn);
    const double ft = 226.29 / (99.15 + 211.9 * g - mc - 1.681 * mn);
    const double pi = (pf * fp + 14.7) / 1000.0;
    bool tau_limited = false;
    const double tau = within((tf + 460.0) * ft / 500.0, 0.84, 1.40, tau_limited);

    const double m = 0.0330378 / (tau * tau) - 0.0221323 / std::pow(tau, 3) + 0.0161353 / std::pow(tau, 5);
    const double n = (0.265827 / (tau * tau) + 0.0457697 / std::pow(tau, 4) - 0.133185 / tau) / m;
    const double e = correction_e(pi, tau);
    const double big_b = (3.0 - m * n * n) / (9.0 * m * pi * pi);
    const double b = (9.0 * n - 2.0 * m * n * n * n) / (54.0 * m * pi * pi * pi) - e / (2.0 * m * pi * pi);
    const double d = std::cbrt(b + std::sqrt(b * b + big_b * big_b * big_b));
    const double square = big_b / d - d + n / (3.0 * pi);
    const double fpv = std::sqrt(square) / (1.0 + 0.00132 / std::pow(tau, 3.25));

    if (std::isfinite(fpv) && fpv > 0.0) {
        if (p->output != nullptr) *p->output = static_cast<REAL>(fpv);
    } else {
        alarm = true;
    }
    if (p->alm != nullptr) *p->alm = alarm ? TRUE : FALSE;
    if (p->tau_lim != nullptr) *p->tau_lim = tau_limited ? TRUE : FALSE;
}
