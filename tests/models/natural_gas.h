// Independent model of natural-gas compressibility for the tests of the NX-19 routine:
// the Hall-Yarborough equation of state with the pseudo-critical point of a natural gas
// from its specific gravity.
#pragma once

#include <cmath>

namespace gas_model {

// Compressibility from reduced pressure and temperature; the reduced-density root is
// found by bisection.
inline double hall_yarborough_z(double ppr, double tpr) {
    const double t = 1.0 / tpr;
    const double a = 0.06125 * t * std::exp(-1.2 * (1.0 - t) * (1.0 - t));
    auto f = [&](double y) {
        return -a * ppr + (y + y * y + y * y * y - y * y * y * y) / std::pow(1.0 - y, 3) -
               (14.76 * t - 9.76 * t * t + 4.58 * t * t * t) * y * y +
               (90.7 * t - 242.2 * t * t + 42.4 * t * t * t) * std::pow(y, 2.18 + 2.82 * t);
    };
    double lo = 1e-12, hi = 0.6;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) > 0.0 ? hi : lo) = mid;
    }
    return a * ppr / lo;
}

// Fpv = sqrt(Zbase / Zflowing), base 14.73 psia and 60 F.
inline double independent_fpv(double psig, double deg_f, double sg) {
    const double tpc = 168.0 + 325.0 * sg - 12.5 * sg * sg;  // degrees Rankine
    const double ppc = 677.0 + 15.0 * sg - 37.5 * sg * sg;   // psia
    const double zf = hall_yarborough_z((psig + 14.73) / ppc, (deg_f + 459.67) / tpc);
    const double zb = hall_yarborough_z(14.73 / ppc, 519.67 / tpc);
    return std::sqrt(zb / zf);
}

}  // namespace gas_model
