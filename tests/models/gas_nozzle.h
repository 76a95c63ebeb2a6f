// Independent model of gas flow through a nozzle for the tests of the gas-flow
// routine: isentropic flow of an ideal gas, choked at the critical pressure ratio,
// in double precision.
#pragma once

#include <algorithm>
#include <cmath>

namespace gas_model {

// Flow through `area` for inlet pressure p1 and outlet p2 (psia), ratio of specific
// heats k, specific gravity sg, compressibility z, temperature temp_f (degrees F)
// and discharge coefficient cd.
inline double nozzle_flow(double area, double p1, double p2, double k, double sg, double z, double temp_f,
                          double cd) {
    const double critical = std::pow(2.0 / (k + 1.0), k / (k - 1.0));
    const double ratio = std::max(std::min(p2, p1) / p1, critical);
    const double t_abs = temp_f + 459.7;
    const double shape = std::pow(ratio, 2.0 / k) - std::pow(ratio, (k + 1.0) / k);
    return area * 3955.289 * p1 * cd / std::sqrt(z) * std::sqrt(k * sg / ((k - 1.0) * t_abs) * shape);
}

}  // namespace gas_model
