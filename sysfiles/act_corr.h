/* Actuator correction: the loader of correction tables, the start-up routines of
 * compiled tables and their EE copies, and the table of all correction blocks. */
#ifndef ACT_CORR_H
#define ACT_CORR_H

#include "qxtypes.h"
#include "mod.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One row per correction block, defined by the generated program. */
extern const struct act_corr_pcmcia act_corr_tabs[];

/* Loads table `table` of file `file` (or of the file that `ifile` names when
 * `use_ifile` is TRUE) into `tab`, at most `max_points` points, and fills the
 * serial number, calibration date, valve type, error code, number of rows, the
 * resolver offsets and the checksum. FALSE when the table was loaded, TRUE when
 * not; `tab` and the outputs other than the error code keep their values then. */
QXBOOLEAN ActCorrectionRead(const char *file, const char *table, struct act_corr *tab, int max_points,
                            INTEGER *serial, char *date, INTEGER *valve_type, INTEGER *error_code,
                            int *num_rows, REAL *res1, REAL *res2, int ifile, int use_ifile, int *checksum);

/* Error codes of ActCorrectionRead. */
#define ACT_CORR_LOADED        0
#define ACT_CORR_NO_FILE       1
#define ACT_CORR_NO_TABLE      2
#define ACT_CORR_BAD_FORMAT    3
#define ACT_CORR_TOO_MANY      4
#define ACT_CORR_BAD_X         5

/* First start of correction k: `tab` (npts points and the resolver row) becomes
 * the EE copy and the run-time table of row k of act_corr_tabs. */
void init_act_corr_ram_const(int k, const void *tab, int npts);
/* Later starts: the run-time table of correction k is rebuilt from its EE copy;
 * a closing row repeats the last point with slope 0 and counts as a row in use. */
void init_act_corr_ram(int k);
/* Writes one 32-bit word to EE storage. */
void pgm_long_ee(volatile void *dest, const volatile void *src);

#ifdef __cplusplus
}
#endif

#endif
