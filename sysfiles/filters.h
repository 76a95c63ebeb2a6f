/* Coefficients of the lag, lead and lead-lag filter blocks. Each block runs the
 * bilinear (trapezoidal) form of its transfer function with the previous input x0 and
 * its output y as state:
 *   lag:            y = y + K1 * ((x + x0) - 2 y)
 *   lead, lead-lag: y = K3 * (x - x0) + y + K1 * ((x + x0) - 2 y)
 * with K1 = ts / (ts + 2 lag) and K3 = 2 lead / (ts + 2 lag), time constants in
 * seconds, ts the pass period. As the blocks with time-constant inputs do, the
 * routines keep the time constants above the shortest the pass period can show
 * (2 ts / 3.14; a pure lead takes a lag of a tenth of its lead time and a lead time
 * of at least 6 ts / 3.14), so the recurrence never rings. */
#ifndef FILTERS_H
#define FILTERS_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

void tune_lag(REAL lag_tau, REAL *k1, REAL ts);
/* The last argument is a mode word, not used. */
void tune_lead(REAL lead_tau, REAL *k1, REAL *k3, REAL ts, int mode);
void tune_lead_lag(REAL lead_tau, REAL lag_tau, REAL *k1, REAL *k3, REAL ts, int mode);

#ifdef __cplusplus
}
#endif

#endif
