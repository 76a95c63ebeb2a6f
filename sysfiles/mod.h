/* I/O modules. */
#ifndef MOD_H
#define MOD_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Start-up of the I/O modules, defined by the generated program. */
void init_io(void);

/* One row of the module start-up tables init_mods, init_modsB and init_modsC. */
struct init_modules {
    int kind;
    int address;
    int slot;
    int option;
};

/* One row of RedModTables: a redundant module and its A and B buffers. */
struct RedModPtrs {
    int ModNum;
    short *AW;
    short *AR;
    QXBOOLEAN *BW;
    QXBOOLEAN *BR;
};

/* One point of an actuator correction curve and the slope to the next point. */
struct act_corr {
    REAL x_input;
    REAL y_input;
    REAL m_input;
};

/* One row of act_corr_tabs, one per actuator correction block; the run-time form
 * in the simulation build and on the 5200-family CPU (dualp.h, included first). */
#if defined(SIMULATION) || defined(ACT_CORR_RUNTIME_TABLES)
/* Tables loaded at run time: the table and its number of rows. */
struct act_corr_pcmcia {
    struct act_corr *tab;
    INTEGER *num_rpts;
};
#else
/* Compiled tables with their EE copies. */
struct act_corr_pcmcia {
    QXBOOLEAN *fault;
    char *tab_name;
    int *ser_num;
    int *ee_snum;
    int *num_pts;
    int *num_rpts;
    REAL *res1_ofset;
    REAL *res1;
    REAL *res2_ofset;
    REAL *res2;
    char *cal_date;
    char *ee_date;
    struct act_corr *ee_tab;
    int ee_tab_size;
    struct act_corr *rtab;
};
#endif

#ifdef __cplusplus
}
#endif

#include "act_corr.h"
#include "QXModbus.h"

#endif
