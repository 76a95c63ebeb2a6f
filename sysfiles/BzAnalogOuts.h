/* Orvant II analog outputs. */
#ifndef BZANALOGOUTS_H
#define BZANALOGOUTS_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the CPU board's 4-20 mA output 1 to 4 to its start state (no current). */
void InitAnalogOut(int channel);
/* Output 1 to 4: drives the output word `raw` (1706.68 counts per mA). */
void WriteAnalogOut(int channel, REAL raw);
/* Output 1 to 4: the read-back word of the loop current. */
int ReadAnalogOut(int channel);
/* The demand of each output in mA as its block last computed it (index channel - 1). */
extern REAL BzAo420MaDemand[];
/* Compares the read-back word `rb_raw` of output 1 to 4 with the demand that was
   written; *readback gets the read-back in mA. TRUE (a read-back fault) once the
   two differ by more than 0.5 mA on three checks in a row, unless the output is
   shut down (`shutdown` TRUE). */
QXBOOLEAN CheckReadback(int channel, int rb_raw, REAL *readback, QXBOOLEAN shutdown);

#ifdef __cplusplus
}
#endif

#endif
