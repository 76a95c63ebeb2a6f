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

/* Status bits of Events. */
#define TSS_BELOW_MIN     0x08
#define TSS_BELOW_ABS_MIN 0x10

typedef struct {
    REAL Deriv;       /* rate of change of the frequency, Hz/s */
    uint32 Events;
    REAL FreqRange;   /* Hz */
    uint32 Filter;    /* filter constant in ms */
    REAL SpeedHz;
    int32 ProbeType;  /* 1 magnetic pickup, 2 proximity */
} BzTssData;

extern BzTssData stBzTssData[2];
extern QXBOOLEAN TssUsed[2];
extern uint32 FpgaSample[2][10];
void InitTss(int channel);
void ConfigTss(int channel);
void GatherTssSamples(int channel);
void FilterTss(int channel);
void RunTss(int channel);

#ifdef __cplusplus
}
#endif

#endif
