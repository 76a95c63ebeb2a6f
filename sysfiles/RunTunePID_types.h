/* Types of the PID optimiser. */
#ifndef RUNTUNEPID_TYPES_H
#define RUNTUNEPID_TYPES_H

#include "qxos.h"
#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The tuner's state between passes. */
typedef struct {
    QXBOOLEAN x1_not_empty;  /* FALSE: the state below is not set up yet */
    double x1;               /* integral part of the output */
    double x2;               /* previous error */
    double x3;               /* derivative part of the output */
    double x5;               /* previous process value */
    double lasty1;           /* tuner monitor: seconds since the tuner was enabled */
    double lastouty1;        /* last output */
    double tune_start_proc;  /* process value and output when the tuner was enabled */
    double tune_start_out;
    int tune_fault;          /* latched fault of the tuner */
    QXBOOLEAN proc_moved;    /* the process moved by the movement limit while tuning */
} RunTunePIDPersistentData;

/* Per-call data of the optimiser. */
typedef struct {
    RunTunePIDPersistentData *pd;
} RunTunePIDStackData;

/* Parameter record of one self-tuning PID block. */
struct pid_tune_st {
    REAL proc;            /* process value */
    REAL sp;              /* setpoint */
    REAL droop;           /* droop, subtracted from the setpoint */
    QXBOOLEAN drp_mvt_check; /* the droop input is wired */
    REAL int_gn;          /* integral gain, repeats per second */
    REAL prop_gn;         /* proportional gain */
    REAL sdr;             /* speed derivative ratio */
    REAL type_var_1, type_var_2, type_var_3;
    REAL thresh;          /* how far the output may stand beyond the bus when not in control */
    REAL feedback;        /* output of the select bus */
    REAL time_inc;        /* pass period in seconds */
    QXBOOLEAN rate_ctrl;  /* control the rate of change of the process value */
    QXBOOLEAN feedback1;  /* the bus selects this controller */
    QXBOOLEAN clr_state;  /* clear the internal states */
    QXBOOLEAN en_tune;    /* run the tuner */
    REAL prc_mv_lmt;      /* process movement the tuner waits for */
    REAL out_mv_lmt;      /* output movement allowed while tuning, percent */
    REAL drp_mv_lmt;
    REAL drp_ref;
    REAL resp_tm_lmt;     /* seconds the tuner waits for the process to move */
    INTEGER p_pi_pid;     /* 1 P, 2 PI, 3 PID */
    REAL fast_slow;
    INTEGER proc_type;
    INTEGER lss_hss;      /* 1 low select, 2 high select, 0 none */
    REAL act_fb;
    REAL *x1, *x2, *x3, *x5, *lasty1, *lastouty1;
    QXBOOLEAN *last_clr_state, *last_en_tune;
    INTEGER *last_tune_fault;
    REAL *pid_tune_output, *calc_p, *calc_i, *calc_sdr;
    INTEGER *tune_status, *tune_alarm, *tune_fault;
    REAL *proc_err, *tune_mon;
    QXBOOLEAN *x_init;
    RunTunePIDStackData *SD;
    int tune_fault_last, clr_state_last, en_tune_last;
    void *RunTunePID_UseRef;
};

/* Tuner status and fault values. */
#define TUNE_STATUS_IDLE    0
#define TUNE_STATUS_RUNNING 1
#define TUNE_STATUS_FAULT   2
#define TUNE_FAULT_NONE     0
#define TUNE_FAULT_RESPONSE 1   /* the process did not move within the response time */
#define TUNE_FAULT_OUTPUT   2   /* the output moved beyond its movement limit */

/* Redundancy modes of pid_tune. */
#define PID_TUNE_NOT_REDUNDANT 0
#define PID_TUNE_MASTER        1
#define PID_TUNE_BACKUP        2

/* One pass of the self-tuning PID block. */
void pid_tune(struct pid_tune_st *p, int mode);
/* One pass of the controller and the tuner on the block's parameters. */
void RunTunePID(RunTunePIDStackData *SD, struct pid_tune_st *p);

#ifdef __cplusplus
}
#endif

#endif
