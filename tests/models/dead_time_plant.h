// Independent model of a first-order process with dead time for closed-loop tests of
// controllers and tuners: the input reaches the first-order lag only after `delay`
// seconds (a whole number of passes), then y' = a * y + (1 - a) * K * u as in
// first_order_plant.h.
#pragma once

#include <cmath>
#include <deque>

#include "first_order_plant.h"

namespace plant_model {

struct dead_time_first_order {
    first_order lag;
    double delay = 0.0;  // seconds
    std::deque<double> line;
    double rest = 0.0;  // the input before the first pass

    // Starts at rest on the input u.
    void settle_on(double u) {
        lag.y = lag.gain * u;
        rest = u;
        line.clear();
    }
    double step(double u, double dt) {
        const auto passes = static_cast<size_t>(std::lround(delay / dt));
        line.push_back(u);
        double delayed = rest;
        if (line.size() > passes) {
            delayed = line.front();
            line.pop_front();
        }
        return lag.step(delayed, dt);
    }
};

}  // namespace plant_model
