/* Orvant II power bus: the supply and battery monitor of the relay row, and the
 * 16.16 fixed-point values of the power-sensing module. */
#ifndef BZPOWERBUS_H
#define BZPOWERBUS_H

#include "qxos.h"

/* The bus routines QXIO_vmeRdReal1616 and QXIO_vmeWrReal1616 move the 16.16 word
 * and give or take its REAL value, so the conversions pass the value through. */
#ifndef CONVERTTO1616
#define CONVERTTO1616(x)   ((REAL)(x))
#endif
#ifndef CONVERTFROM1616
#define CONVERTFROM1616(x) ((REAL)(x))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The raw reading of the supply and battery monitor (volts = 1.3536 + 0.14881 x raw). */
uint16 ReadPowerMonitor(void);

#ifdef __cplusplus
}
#endif

#endif
