/* Orvant II analog outputs. */
#ifndef BZANALOGOUTS_H
#define BZANALOGOUTS_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the CPU board's 4-20 mA output 1 to 4 to its start state (no current). */
void InitAnalogOut(int channel);

#ifdef __cplusplus
}
#endif

#endif
