/* Segment tables of the analog combo module's thermocouple, cold-junction and RTD
   inputs: 64 linear segments per type over the module's raw counts. */
#ifndef BZTEMPTABLES_H
#define BZTEMPTABLES_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Thermocouple types E, J, K, N, R, S, T: first index TC_TYPE - 1. */
extern const int TCindexOffset[];
extern const REAL TCindexGain[];
extern const REAL TCoffset[][64];
extern const REAL TCgain[][64];
extern const REAL CJoffset[][64];
extern const REAL CJgain[][64];
extern const Uint16 TCHighLimit[];
extern const Uint16 TCLowLimit[];
extern const Uint16 TCLowFail[];
/* RTD curves alpha 0.00392 and alpha 0.00385: first index CURVE - 1. */
extern const int RTDindexOffset[];
extern const REAL RTDindexGain[];
extern const REAL RTDoffset[][64];
extern const REAL RTDgain[][64];

#ifdef __cplusplus
}
#endif

#endif
