/* PID controllers of the base layer: the parameter records that generated block
 * code fills once per pass and the routines that run one pass of the control law. */
#ifndef PID_H
#define PID_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* PI(D) controller with output limits and low/high-select bus tracking. */
struct pid_2 {
    REAL actual;        /* process value */
    REAL ref;           /* setpoint */
    REAL fback;         /* output of the select bus the controller feeds */
    REAL p_gain;        /* proportional gain */
    REAL i_gain;        /* integral gain, repeats per second */
    REAL i_gain_min;    /* lower bound of the integral gain in use */
    REAL sdr;           /* speed derivative ratio, 0.01 to 100 */
    REAL thresh;        /* how far the output may stand beyond the bus when not in control */
    REAL minout;        /* output limits */
    REAL maxout;
    REAL time_inc;      /* pass period in seconds */
    QXBOOLEAN p_only;   /* proportional control only */
    QXBOOLEAN rate_cntl;/* control the rate of change of the process value */
    QXBOOLEAN in_cntl;  /* the bus selects this controller */
    int type;           /* bus of in_cntl: 1 low select, 2 high select, 0 none */
    REAL *output;
    REAL *x1;           /* integral part of the output */
    REAL *x2;           /* previous error */
    REAL *x3;           /* derivative part of the output */
    REAL *x5;           /* previous process value */
    int started;        /* set by pid2 after its first pass */
};

/* PI controller with derivative damping on the actuator feedback. */
struct pid_hyd {
    REAL actual;        /* process value */
    REAL ref;           /* reference */
    REAL fback;         /* actuator feedback */
    REAL p_gain;        /* proportional gain */
    REAL i_gain;        /* integral gain, repeats per second */
    REAL d_gain;        /* derivative term ratio, seconds */
    REAL time_inc;      /* pass period in seconds */
    REAL *output;
    REAL *x0;           /* integral part of the output */
    REAL *x1;           /* previous feedback */
    REAL *x2;           /* error of the last pass */
    REAL *x3;           /* derivative part of the output */
    int started;        /* set by pid_hyd after its first pass */
};

/* One pass of the controller; results go through the address members. */
int pid2(struct pid_2 *p);
int pid_hyd(struct pid_hyd *p);

#ifdef __cplusplus
}
#endif

#endif
