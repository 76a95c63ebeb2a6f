/* Service tables. */
#ifndef SERV_H
#define SERV_H

#include "qxos.h"
#include "hmi_data.h"

/* One entry of the service message queue that the generated program defines
 * (mbuf, with its head and tail indexes mhead and mtail). */
struct mbuffer {
    int length;
    char text[80];
};

/* Debug tables: one _dbug_hdr row per category, one _dbug_var row per value a
 * service tool may read (and, for tunables, write). Rows are counted from 1 up to
 * the first row whose var_type is '\0'; the sizes are defined by the generated
 * program (_SIZE_DBUG_VARS, _SIZE_DBUG_HDRS, _LAST_DBUG_HDR_INDEX). */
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
extern struct s_dbug_var _dbug_var[];

/* Quick-service and quick-configure headers: a run of _dbug_var rows under a prompt,
 * shown while the enable is TRUE. */
struct s_quick_hdr {
    int first_var_index;
    int last_var_index;
    char *prompt_str;
    const QXBOOLEAN *hdr_enable;
};
extern const struct s_quick_hdr _quickserv_hdr[];
extern const struct s_quick_hdr _quickconf_hdr[];
extern short _FIRST_DBUG_HDR_INDEX;
extern short _FIRST_SERV_HDR_INDEX;
extern short _FIRST_CONF_HDR_INDEX;

/* Sampled tunables: the tuning row and the block's enter-enable output; the table
 * starts with the letter '[' and ends with ']'. */
struct s_samp_tune {
    char table;
    ADDRESS tune;
    ADDRESS enable;
};
extern const struct s_samp_tune _samp_tunes[];
extern const int num_samp_tunes;

/* Tuning and calibration rows: the value's address and its limits. Timer limits
 * are in seconds. */
struct s_tune_r_blk {
    ADDRESS RamOffset;
    REAL lo_lim;
    REAL hi_lim;
};
struct s_cal_r_blk {
    ADDRESS RamOffset;
    REAL lo_lim;
    REAL hi_lim;
};
struct s_tune_i_blk {
    ADDRESS RamOffset;
    int lo_lim;
    int hi_lim;
};
struct s_tune_t_blk {
    ADDRESS RamOffset;
    int lo_lim;
    int hi_lim;
};
extern const struct s_tune_r_blk _an_tune[];
extern const struct s_cal_r_blk _an_cal[];
extern const struct s_tune_i_blk _int_tune[];
extern const struct s_tune_i_blk _int_cal[];
extern const struct s_tune_t_blk _tmr_tune[];
extern int _numEEATUNE;
extern int _numEEITUNES;
extern int _numEETTUNES;

/* Programmable service, configure and hot-input tables: always written empty. */
struct s_serv_blk { int var_index; };
struct s_serv_hdr { int first_blk_index; int last_blk_index; };
struct s_conf_blk { int var_index; };
struct s_conf_hdr { int first_blk_index; int last_blk_index; };
struct s_hot_serv_blk { int var_index; };
struct hot_ptrs {
    QXBOOLEAN *enable;
    QXBOOLEAN *active;
    int port;
    int key_up;
    int key_down;
    QXBOOLEAN *select;
    int step_kind;
    QXBOOLEAN *raise;
    int rate_kind;
    REAL *value;
    REAL step;
    int limit_kind;
    REAL *limit;
    REAL rate;
    QXBOOLEAN *lower;
    QXBOOLEAN *fault;
    REAL *display;
    const char *prompt;
    QXBOOLEAN *done;
};
struct hot_ptrs_m {
    QXBOOLEAN *enable;
    QXBOOLEAN *active;
    int port;
    int key_up;
    int key_down;
    QXBOOLEAN *select;
    int step_kind;
    QXBOOLEAN held;
};
extern const struct s_serv_blk _serv_blk[1];
extern const struct s_serv_hdr _serv_hdr[1];
extern const struct s_conf_blk _conf_blk[1];
extern const struct s_conf_hdr _conf_hdr[1];
extern const struct s_hot_serv_blk _hot_serv_blk[1];
extern const struct hot_ptrs hot_pointers[];
extern const struct hot_ptrs_m hot_pointers_m[];
extern short _last_serv_index[1];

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
/* The category and prompt of the _dbug_var row that holds an address, as
 * "<category>.<prompt>" in bName; OK, or NOT_FOUND with an empty name. */
int get_block_name(ADDRESS xTuneVal, char *bName);
/* Called after a service write with the written value's address. */
void special_case_tune(ADDRESS tune_addr, int serv_num);
void init_first_dbug_service(void);
void _load_conf_values(void);
void init_ll_ram(void);
#ifdef __cplusplus
}
#endif


/* ---- Service tasks -----------------------------------------------------------
 * Per service port a service task (do_service, in the controller) and a display
 * task (do_update_values, generated) share one s_g record of the generated _g[]. */
struct s_g {
    int *serv_dev;                /* the port's device number */
    int l_c;                      /* display lines of the port */
    int sleep_scr_cnt;
    QXOS_SEMAPHORE scr_mutex;     /* held while the screen is written */
    QXOS_PROCESSID serv_pid;
    short service_pwd;
    short debug_pwd;
    short config_pwd;
    short fault_pwd;
    short act_corr_pwd;
    short ee_dnld_pwd;
    int service_number;
};
/* Device number of the built-in service port. */
#define SERVICE_DEVICE 0
/* Device control codes of the service screens. */
#define SCREEN_POSITION  0x101
#define SCREEN_POSITION2 0x102
#define SCREEN_CLEAR     0x103
#define LINE_CLEAR       0x104
/* TCPROTOCOL and TCFLUSH are the device control codes of qxos.h. */
#define ASCII            0
/* Stack sizes of the service and display tasks. */
#define SERV_STK2   16384
#define UPDATE_STK2 8192
extern int sleep_scr_val;         /* display updates before the screen sleeps */
extern int resynced_unit[];
extern int serv_ports_used[];
#ifdef __cplusplus
extern "C" {
#endif
QXOS_PROCESS do_service(void *pParam);
QXOS_PROCESS do_update_values(void *pParam);
void gotoxy(int p, int c, int r);
void clear_screen(int p);
void clear_line(int p, int r);
#ifdef __cplusplus
}
#endif
/* Service-port start-up values of the generated program: the first tuning port, and
 * the keypad, which is never used (_UseKeyPad FALSE). */
extern const int TunePortZeroPtr;
extern int _UseKeyPad;
extern const int keypad[];
/* Identity texts of the system, written by the generated start-up code. */
extern char OSReleaseDate[];
extern char OSVersionNumber[];
extern int num_kep_files;
extern char ram_ConfigID[], ram_ControlID[];
extern char ram_Custom1[], ram_Custom2[], ram_Custom3[], ram_Custom4[];

#endif
