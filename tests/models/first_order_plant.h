// Independent model of a first-order process for closed-loop tests of controllers:
// gain K, time constant tau, the input held over each pass (zero-order hold), so the
// exact discrete step is y' = a * y + (1 - a) * K * u with a = exp(-dt / tau).
#pragma once

#include <cmath>

namespace plant_model {

struct first_order {
    double gain = 1.0;
    double tau = 1.0;  // seconds
    double y = 0.0;

    double step(double u, double dt) {
        const double a = std::exp(-dt / tau);
        y = a * y + (1.0 - a) * gain * u;
        return y;
    }
};

}  // namespace plant_model
