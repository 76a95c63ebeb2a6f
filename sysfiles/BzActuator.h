/* Orvant II actuator drivers. */
#ifndef BZACTUATOR_H
#define BZACTUATOR_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One actuator current output channel: demand, output count, read-backs and
 * the read-back fault flags. */
typedef struct {
    uint16 RawSrcRb;
    uint16 RawRtnRb;
    REAL SrcRbMa;
    REAL RtnRbMa;
    REAL FiltSrcRbMa;
    REAL FiltRtnRbMa;
    REAL MaDemand;
    REAL SlopeMaBits;
    REAL Dither;
    uint16 Command;       /* 1: 200 mA range, otherwise 20 mA range */
    uint16 Rategroup;     /* period of the channel's rate group in ms */
    REAL S_actout;
    REAL MaRef;
    int32 Shutdown;
    int32 SourceRbErr;
    int32 SrcRbHigh;
    int32 SrcRbLow;
    int32 ReturnRbErr;
    int32 RtnRbHigh;
    int32 RtnRbLow;
} BzActData;

/* Index 0 channel 1, index 1 channel 2. */
extern BzActData stBzActData[2];

/* Channel number 1 or 2. */
void InitActOut(int channel);
void WriteActOut(int channel, REAL count);
/* Record index 0 or 1. */
void GatherActReadback(int index);
void CalcActReadback(int index);
void CalcActOutput(int index);
void CheckReadbackFaults(int index);
REAL GetMedianValue(int index, REAL a, REAL b, REAL c);

#ifdef __cplusplus
}
#endif

#endif
