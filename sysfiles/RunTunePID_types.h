/* The self-tuning PID block: the block's parameter record, the records of its
 * tuning core and the routines that generated code and the core call. */
#ifndef RUNTUNEPID_TYPES_H
#define RUNTUNEPID_TYPES_H

#include "qxos.h"
#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Entries of the relay half-cycle arrays. */
#define TUNE_MAX_HALF_CYCLES 40

/* The tuning core's state between passes. */
typedef struct {
    int alarm_bits;            /* TUNE_ALARM */
    int fault_code;            /* TUNE_FAULT; 0 none */
    double calc_p, calc_i, calc_sdr;   /* gains computed by the tuning */
    double gain_p, gain_i, gain_sdr;   /* gains the PID uses on this pass */
    unsigned char x1_not_empty;        /* 0 until the record has been initialised */
    int tune_state;
    double last_pv;            /* tuning variable of the previous pass */
    double last_out;           /* output of the previous pass */
    double out_avg;            /* filtered output (LASTOUTY1) */
    double pv_avg;             /* filtered tuning variable (LASTY1) */
    double pv_filter_k;        /* coefficient of the tuning-variable filter */
    double period_avg;         /* average oscillation period, seconds */
    double dead_ratio;         /* shape of the oscillation */
    double state_timer;        /* seconds in the present state */
    double total_time;         /* seconds since the tuning started */
    int half_cycles;           /* relay half-cycle counter, from 1 */
    double switch_time[TUNE_MAX_HALF_CYCLES];
    double monitor;            /* TUNE_MON */
    double hold_level;         /* output held after the analysis */
    double pv_min, pv_max;     /* extremes of the tuning variable in this phase */
    double band_high, band_low;        /* relay switching band */
    double cycle_max[TUNE_MAX_HALF_CYCLES];
    double cycle_min[TUNE_MAX_HALF_CYCLES];
    double cycle_high[TUNE_MAX_HALF_CYCLES];
    double cycle_low[TUNE_MAX_HALF_CYCLES];
    double cross_time[TUNE_MAX_HALF_CYCLES];
    double band_cross_time;    /* band crossing of this half-cycle; 0 while none */
    int window_start;          /* first half-cycle of the analysis window; 41 none */
    double bias;               /* the output before the tuning */
    double level_high, level_low;      /* relay output levels */
    double high_mark, low_mark;
    int relay_switched;
    int high_timed_out, low_timed_out;
    double gain_ratio;         /* output swing over variable swing */
    double step_base_pv;       /* filtered variable at the start of a step */
    double pass_count;         /* passes since the core last ran */
    double proc_min, proc_max; /* process extremes of this half-cycle (droop types) */
    double step_up, step_down; /* relay output steps, percent */
    double noise_proc_min, noise_proc_max;
    double pid_out;            /* output of this pass */
    /* The PID's own state (PID_2_TUNE): integral part, initialised flag,
     * previous error, derivative part, previous actual value. */
    double pid_x1;
    unsigned char pid_x_init;
    double pid_x2, pid_x3, pid_x5;
} RunTunePIDPersistentData;

/* Per-call data of the tuning core. */
typedef struct {
    RunTunePIDPersistentData *pd;
} RunTunePIDStackData;

/* Parameter record of one self-tuning PID block. */
struct pid_tune_st {
    REAL proc;            /* process input */
    REAL sp;              /* set point */
    REAL int_gn;          /* integral gain, repeats per second */
    REAL prop_gn;         /* proportional gain */
    REAL sdr;             /* speed derivative ratio */
    REAL droop;
    REAL *x1, *x2, *x3, *x5;   /* the PID's state for the partner CPU */
    REAL *pid_tune_output;
    REAL thresh;          /* how far the output may stand beyond the bus when not in control */
    REAL feedback;        /* output of the select bus the block feeds */
    QXBOOLEAN feedback1;  /* the bus selects this block */
    QXBOOLEAN clr_state;  /* clear the PID's states */
    int clr_state_last, clr_state_edge;
    QXBOOLEAN en_tune;    /* run a tuning */
    int en_tune_last, en_tune_edge;
    REAL prc_mv_lmt;      /* process movement limit; its sign gives the step direction */
    REAL out_mv_lmt;      /* output movement limit, percent */
    REAL drp_mv_lmt;      /* droop movement limit; its sign gives the droop step direction */
    REAL resp_tm_lmt;     /* response time limit, seconds */
    INTEGER p_pi_pid;     /* 1 P, 2 PI, 3 PID */
    REAL fast_slow;       /* desired response, 0 to 200 */
    INTEGER proc_type;    /* odd: tune on the process input; even: on the droop input */
    REAL act_fb;          /* actuator feedback */
    REAL *calc_p, *calc_i, *calc_sdr;
    INTEGER *tune_status, *tune_alarm, *tune_fault;
    int tune_fault_last;  /* first fault of the present tuning */
    REAL *proc_err;
    REAL time_inc;        /* seconds per pass */
    INTEGER lss_hss;      /* 0 no bus, 1 low select, 2 high select */
    QXBOOLEAN rate_ctrl;
    RunTunePIDStackData *SD;
    REAL snap_sdr, snap_sp, snap_prc_mv_lmt, snap_out_mv_lmt, snap_drp_mv_lmt, snap_resp_tm_lmt;
    int snap_p_pi_pid;
    REAL snap_fast_slow;
    int snap_proc_type;
    int fault_request;    /* fault code asked of the core; 0 none */
    REAL type_var_1, type_var_2, type_var_3;
    int tune_red_mode;    /* 1 master, 2 backup */
    int last_vme_master;
    int fail_over_fault;  /* this CPU became master while tuning */
    QXBOOLEAN *x_init;
    void *RunTunePID_UseRef;   /* a double: the reference the PID used */
    REAL *tune_mon;
    REAL *lasty1, *lastouty1;
    QXBOOLEAN drp_mvt_check;   /* the droop input is wired and its movement watched */
    QXBOOLEAN *last_clr_state, *last_en_tune;
    INTEGER *last_tune_fault;
    REAL drp_ref;
    REAL snap_drp_ref;
};

/* Redundancy modes of pid_tune. */
#define PID_TUNE_NOT_REDUNDANT 0
#define PID_TUNE_MASTER        1
#define PID_TUNE_BACKUP        2

/* One pass of the self-tuning PID block. */
void pid_tune(struct pid_tune_st *p, int red_mode);

/* One pass of the tuning core; the PID output and the calculated gains go to the
 * four doubles, the status words and the monitor through the pointers. */
void RunTunePID(RunTunePIDStackData *SD, int rate_ctrl, int feedback1, int en_tune, int p_pi_pid, int proc_type,
                int clr_state_edge, int lss_hss, REAL prop_gn, REAL int_gn, REAL sdr, REAL thresh, REAL proc,
                REAL sp, REAL feedback, REAL prc_mv_lmt, REAL out_mv_lmt, REAL resp_tm_lmt, REAL fast_slow,
                REAL act_fb, REAL time_inc, int fault_request, REAL droop, REAL drp_mv_lmt, REAL drp_ref,
                REAL type_var_1, REAL type_var_2, REAL type_var_3, int drp_mvt_check, double *output,
                double *calc_p, double *calc_i, double *calc_sdr, INTEGER *tune_status, INTEGER *tune_alarm,
                INTEGER *tune_fault, void *RunTunePID_UseRef, REAL *tune_mon);
/* Makes the next RunTunePID call initialise the record and restart the PID. */
void RunTunePID_initialize(RunTunePIDStackData *SD);

/* The platform's PID with tracking and initialisation, keeping its state in the
 * core's record (pid_x1 .. pid_x5, pid_x_init). */
double PID_2_TUNE(RunTunePIDStackData *SD, int p_pi_pid, int rate_ctrl, int lss_hss, int feedback1,
                  int pid_initialise, double reference, double actual, double track_value, double gain_p,
                  double gain_i, double gain_sdr, double thresh, double dt, double first_call);

#ifdef __cplusplus
}
#endif

#endif
