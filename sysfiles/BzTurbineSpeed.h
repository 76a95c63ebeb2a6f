/* Orvant II turbine speed inputs. */
#ifndef BZTURBINESPEED_H
#define BZTURBINESPEED_H

#include "qxos.h"


#ifdef __cplusplus
extern "C" {
#endif

/* Turbine-speed-sensor channels of the on-board inputs. */
#define TSS_CHAN1 0
#define TSS_CHAN2 1
extern QXBOOLEAN TssUsed[2];
void GatherTssSamples(int channel);
void FilterTss(int channel);

#ifdef __cplusplus
}
#endif

#endif
