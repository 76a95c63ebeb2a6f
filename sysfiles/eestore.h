/* Non-volatile storage of tunable values: the rows of the initialisation table
 * that the generated program defines and the EE store reads at start-up. */
#ifndef EESTORE_H
#define EESTORE_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One row of _eeinittab: the value kind (0 REAL, 1 INTEGER, 2 QXBOOLEAN,
 * 3 QXTIMER, 4 STRNG, 5 the generation date, -1 the end row), the initial value
 * in the download image, the cell in non-volatile memory and the value in RAM. */
struct _meminititem {
    int itemtype;
    char *uvinitaddr;
    char *initaddr;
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

#ifdef __cplusplus
}
#endif

#endif
