/* Service tables. */
#ifndef SERV_H
#define SERV_H

#include "qxos.h"

/* One entry of the service message queue that the generated program defines
 * (mbuf, with its head and tail indexes mhead and mtail). */
struct mbuffer {
    int length;
    char text[80];
};

/* Debug tables: one _dbug_hdr row per category, one _dbug_var row per value a
 * service tool may read (and, for tunables, write). Rows are counted from 1. */
struct s_dbug_hdr {
    int first_var_index;
    int last_var_index;
    char *prompt_str;
};
struct s_dbug_var {
    unsigned char var_type;       /* value kind letter: b_real, b_bool, b_int, b_tmr, b_char */
    unsigned char serv_code;      /* mon_serv, tune_serv, '#' calibration, 'S' */
    unsigned char mpAccessCode;   /* MP_ALLOWED_BIT: writable through the service port */
    unsigned char *value_ptr;
    char *prompt_str;
    char *rg_name;
};
extern const struct s_dbug_hdr _dbug_hdr[];
extern const struct s_dbug_var _dbug_var[];
extern const int _SIZE_DBUG_HDRS;

/* Value kinds and service codes of the rows. */
#define b_real 'A'
#define b_bool 'B'
#define b_int  'I'
#define b_tmr  'T'
#define b_char 'C'
#define mon_serv  ' '
#define tune_serv '*'
#define MP_ALLOWED_BIT 0x01

/* Results of the debug-table lookup. */
#define FOUND         0
#define NOT_FOUND    (-1)
#define NOT_WRITABLE (-2)
#define WRONG_TYPE   (-3)

#ifdef __cplusplus
extern "C" {
#endif
/* Start-up of the service ports, defined by the generated program: the tasks and
 * state of every port (restart TRUE when the ports are started again), and the
 * ports' access codes (set to their defaults for a new application). */
void init_service(int restart);
void set_service_pwds(void);
#ifdef __cplusplus
}
#endif

/* Tune records of tunable values: where the value lives in RAM. */
struct s_tune_r_blk { REAL *RamOffset; };
struct s_tune_i_blk { INTEGER *RamOffset; };
struct s_tune_t_blk { struct time_event *RamOffset; };

#endif
