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
/* Samples the open-wire detector of on-board speed channel 0 or 1. */
void ReadOpenWireIn(int channel);
/* The speed-signal fault of channel 0 or 1 from its last value `fault`: set while
   the detector shows an open magnetic pickup (probe 1), held until `reset` once the
   wire is whole again; *monitor gets the detector level (1 open, 0 whole). */
QXBOOLEAN CheckOpenWire(QXBOOLEAN fault, REAL *monitor, QXBOOLEAN reset, int probe, int channel);

#ifdef __cplusplus
}
#endif

#endif
