/* The actuator outputs' records, whose demand the actuator models of the simulation
 * library take by name (SendOutputData): the layout of BzActData in the
 * controller's BzActuator.h. The driver itself runs on the simulated board. */
#ifndef SIM_BZACTUATOR_H
#define SIM_BZACTUATOR_H

typedef struct {
    unsigned short RawSrcRb;
    unsigned short RawRtnRb;
    float SrcRbMa;
    float RtnRbMa;
    float FiltSrcRbMa;
    float FiltRtnRbMa;
    float MaDemand;
    float SlopeMaBits;
    float Dither;
    unsigned short Command;
    unsigned short Rategroup;
    float S_actout;
    float MaRef;
    int Shutdown;
    int SourceRbErr;
    int SrcRbHigh;
    int SrcRbLow;
    int ReturnRbErr;
    int RtnRbHigh;
    int RtnRbLow;
} BzActData;

extern BzActData stBzActData[2];

#endif
