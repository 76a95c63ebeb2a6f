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

/* PID controller of the PID block: its coefficients come from tune_pid (or
 * tune_pid824), which the start-up code and the tune hook call. */
struct pid_s {
    REAL actual;        /* process value */
    REAL ref;           /* setpoint */
    REAL thresh;        /* how far the output may stand beyond the bus when not in control */
    REAL minout;        /* output limits */
    REAL maxout;
    REAL fback;         /* output of the select bus the controller feeds */
    QXBOOLEAN in_cntl;  /* the bus selects this controller */
    QXBOOLEAN rate_cntl;/* control the rate of change of the process value */
    int type;           /* bus of in_cntl: 1 low select, 2 high select, 0 none */
    REAL k1;            /* proportional gain */
    REAL k2;            /* integral charge per unit error per pass */
    REAL k3;            /* derivative part per unit change of the error per pass */
    REAL k4;            /* weight of the last derivative part (derivative filter); under
                           rate control the pass period in seconds */
    QXBOOLEAN cp_only;  /* proportional part only */
    REAL *output;
    REAL *x1;           /* integral part of the output */
    REAL *x2;           /* previous error */
    REAL *x3;           /* derivative part of the output */
    REAL *x5;           /* previous process value */
    int started;        /* set by pid after its first pass */
};

/* The same controller with a deadband on the error. */
struct pid_db_s {
    REAL actual;
    REAL ref;
    REAL thresh;
    REAL minout;
    REAL maxout;
    REAL fback;
    QXBOOLEAN in_cntl;
    QXBOOLEAN rate_cntl;
    int type;
    REAL deadband;      /* errors within +-deadband count as 0; beyond it the band is taken off */
    REAL k1, k2, k3, k4;
    QXBOOLEAN cp_only;
    REAL *output;
    REAL *x1, *x2, *x3, *x5;
    REAL *x6;           /* error before the deadband (x2 holds the error after it) */
    int started;        /* set by pid_db after its first pass */
};

/* One pass of the controller; results go through the address members. */
int pid2(struct pid_2 *p);
int pid_hyd(struct pid_hyd *p);
int pid(struct pid_s *p);
int pid_db(struct pid_db_s *p);

/* Coefficients of a PID or PID_DB block from its settings: proportional gain, integral
 * gain (repeats per second), the addresses of k1 to k4, the pass period ts, the
 * derivative filter time constant tf (0: none), the derivative and integral terms
 * (not used by this control law), the lowest integral gain in use, the speed
 * derivative ratio, proportional only, the address of cp_only, rate control and a
 * mode word (not used). tune_pid824 is the same routine for the CPUs that call it. */
void tune_pid(REAL prop_gn, REAL int_gn, REAL *k1, REAL *k2, REAL *k3, REAL *k4, REAL ts, REAL tf,
              REAL d_term, REAL i_term, REAL int_gn_min, REAL sdr, QXBOOLEAN prop_only,
              QXBOOLEAN *cp_only, QXBOOLEAN rate_ctrl, int mode);
void tune_pid824(REAL prop_gn, REAL int_gn, REAL *k1, REAL *k2, REAL *k3, REAL *k4, REAL ts, REAL tf,
                 REAL d_term, REAL i_term, REAL int_gn_min, REAL sdr, QXBOOLEAN prop_only,
                 QXBOOLEAN *cp_only, QXBOOLEAN rate_ctrl, int mode);

#ifdef __cplusplus
}
#endif

#endif
