/* Orvant II calibration. */
#ifndef BZCALIBRATION_H
#define BZCALIBRATION_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Gain and offset of one calibrated path: value x M + B. */
typedef struct {
    REAL M;
    REAL B;
} BzCalPair;

/* The board's calibration record as kept in flash (212 bytes): 26 pairs, then
 * a checksum that makes the 53 words sum to 0 as 32-bit integers. */
#define BZ_CAL_PAIRS 26
typedef struct {
    BzCalPair CalMb[BZ_CAL_PAIRS];
    int32 Checksum;
} BzCalData;

extern BzCalData CalData;
/* Set to 1 when a pair was changed; the image then writes the record to flash. */
extern int32 WriteFlash;

int ReadCalValues(void);
int WriteCalValues(void);
int32 ValidateCalChecksum(void);
void SetCalDefaults(void);
/* Pair index 0 to 25; the first argument is passed back as the result. */
int put_cal_mb(int kind, int pair, REAL m, REAL b);
int get_cal_mb(int kind, int pair, REAL *m, REAL *b);

/* Calibration flash of the controller image: copy bytes, 0 on success. */
int QXReadCalibrationData(void *record, int bytes);
int QXWriteCalibrationData(const void *record, int bytes);

#ifdef __cplusplus
}
#endif

#endif
