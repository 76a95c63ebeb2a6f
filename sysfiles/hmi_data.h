/* Operator-display tables of the generated program: the value table through which
 * service tools and operator displays reach a value by its handle, the array table of
 * the curve tables, and the local security table. */
#ifndef HMI_DATA_H
#define HMI_DATA_H

#include "qxos.h"

/* One row per handle: the low 20 bits of an ordinary handle are the row number.
 * The table ends with the row {-1, -1, (void *)-1}. */
struct HmiData {
    short RdSec;
    short WrSec;
    void *mr_value;   /* address of the value (REAL, INTEGER, QXBOOLEAN, timer or string) */
};
extern const struct HmiData HmiDataVals[];
/* The reference text of each HmiDataVals row, in the same order, ending with "". */
extern const char *HmiDataName[];
/* The handle coder formed for each HmiDataVals row, in the same order, ending
 * with 0: the row's type (bits 28 to 24), table kind (bits 23 to 20) and access
 * class (bits 31 to 29). The controller serves a row only as this type and kind. */
extern const uint32 HmiDataHandles[];
/* Simulation builds: the rate-group index of each row's value. */
extern const int HmiDataValsRG[];
/* Number of handles formed, the real rows of HmiDataVals. */
extern const int sizeofHMIValueArray;

/* One row per curve table that an operator display may read or edit. The table ends
 * with the row {-1, -1, (REAL *)NULL, 0}. Array handles name the rows from 1. */
struct ArrayHMI {
    short RdSec;
    short WrSec;
    REAL *DataVal;
    INTEGER NumXPts;
    QXBOOLEAN zTable;  /* 1 for a result table read from a file */
    REAL min;
    REAL max;
};
extern const struct ArrayHMI ArrayValuesHMI0[];
extern const int numHMIblocks;

/* Security levels with their passwords; the table ends with {-1, -1}. */
struct SecurityInfo {
    INTEGER SecurityNum;
    INTEGER SecurityPwd;
};
extern struct SecurityInfo locSecurity[];

#endif
