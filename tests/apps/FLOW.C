#include <math.h>
#include "qxtypes.h"

/* The flow through an orifice, k * sqrt(dp) (0 while dp is not positive), whether
   it exceeds the limit, and the number of calls so far. */
void orifice_flow(double k, double dp, int limit, REAL *flow, int *passes, QXBOOLEAN *high)
{
    *flow = dp > 0.0 ? (REAL)(k * sqrt(dp)) : 0.0f;
    *passes = *passes + 1;
    *high = *flow > limit ? TRUE : FALSE;
}
