// Coefficients of the lag, lead and lead-lag filter blocks (filters.h).
#include "filters.h"

#include <algorithm>

namespace {
// The shortest time constant the pass period ts can show, and the lead time floor of
// a pure lead, as the blocks with time-constant inputs use them.
double lag_floor(double ts) { return 2.0 * ts / 3.14; }
double lead_floor(double ts) { return 6.0 * ts / 3.14; }

void store(double lead, double lag, double ts, REAL* k1, REAL* k3) {
    const double den = ts + 2.0 * lag;
    if (den <= 0.0) {
        *k1 = 0.0f;
        if (k3 != nullptr) *k3 = 0.0f;
        return;
    }
    *k1 = static_cast<REAL>(ts / den);
    if (k3 != nullptr) *k3 = static_cast<REAL>(2.0 * lead / den);
}
}  // namespace

extern "C" void tune_lag(REAL lag_tau, REAL* k1, REAL ts) {
    store(0.0, std::max<double>(lag_tau, lag_floor(ts)), ts, k1, nullptr);
}

extern "C" void tune_lead(REAL lead_tau, REAL* k1, REAL* k3, REAL ts, int /*mode*/) {
    const double lag = std::max<double>(0.1 * lead_tau, lag_floor(ts));
    const double lead = std::max<double>(lead_tau, lead_floor(ts));
    store(lead, lag, ts, k1, k3);
}

extern "C" void tune_lead_lag(REAL lead_tau, REAL lag_tau, REAL* k1, REAL* k3, REAL ts, int /*mode*/) {
    store(std::max<double>(lead_tau, lag_floor(ts)), std::max<double>(lag_tau, lag_floor(ts)), ts, k1, k3);
}
