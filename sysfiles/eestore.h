/* Non-volatile storage of tunable values: the rows of the initialisation table
 * that the generated program defines and the EE store reads at start-up. */
#ifndef EESTORE_H
#define EESTORE_H

#include <string.h>
#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One row of _eeinittab: the value kind (0 REAL, 1 INTEGER, 2 QXBOOLEAN,
 * 3 QXTIMER, 4 STRNG, 5 the generation date, -1 the end row), the initial value
 * in the download image, the cell in non-volatile memory and the value in RAM.
 * The cell is volatile: a byte written to EE reads back only once the part has
 * programmed it, so the write-verify loops must read it again on every pass. */
struct _meminititem {
    int itemtype;
    char *uvinitaddr;
    volatile char *initaddr;
    char *ramaddr;
};

/* One row of AdaptCurPer, the persistent adaptive curves (NumPerAdaptCurve rows):
 * the working table, its persistent copy, the block's HMI value and the number of
 * values the EE store saves from the working table. */
struct AcurPersistant {
    REAL *table;
    REAL *persistent;
    QXBOOLEAN *hmi_val;
    int count;
};

/* Reports of a byte that does not read back after programming: a value, or the
 * application date. */
void ee_error(void);
void ee_init_error(void);
/* Recomputes the EE checksum after the start-up code has written EE cells; defined
 * by the generated program where it programs EE itself. */
void init_ee_checksum(void);
/* Loads the actuator correction tables of a new application. */
void set_act_corr(int count);
/* Ladder-logic memory expected in EE and its type, set by the EE checksum routine. */
extern int ll_expected;
extern int LLMemType;
/* Set by init_eeram when a new application was downloaded. */
extern QXBOOLEAN new_application_flag;

#ifdef __cplusplus
}
#endif

#endif
