/* Gas flow through a valve or orifice: the parameter record of a gas-flow block and
 * the routine of the gas-flow module that generated block code calls once per pass. */
#ifndef GAS_RATE_EQ_H
#define GAS_RATE_EQ_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct gas_rate_eq {
    int calc_area;          /* 1: the area for the flow; 0: the flow through the area */
    REAL area_flow;         /* the area, or the flow with calc_area 1 */
    REAL min_out;           /* output limits */
    REAL max_out;
    REAL k;                 /* ratio of specific heats */
    REAL sg;                /* specific gravity */
    REAL z_factor;          /* compressibility */
    REAL temp_f;            /* gas temperature, degrees F */
    REAL cd;                /* discharge coefficient */
    REAL p1;                /* inlet pressure, psia */
    REAL p2;                /* outlet pressure, psia */
    int reset;              /* 1 clears the input-fault flag first */
    REAL *output;           /* flow, or area */
    REAL *area_1000;        /* area times 1000 */
    REAL *pres_ratio;       /* p2 / p1 */
    QXBOOLEAN *choked_flow; /* the flow is choked */
    QXBOOLEAN *output_lim;  /* the output was limited */
    QXBOOLEAN *input_flt;   /* an input was limited */
};

REAL gas_rate_eq(struct gas_rate_eq *p);

#ifdef __cplusplus
}
#endif

#endif
