/* Orvant II analog inputs. */
#ifndef BZANALOGINS_H
#define BZANALOGINS_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

void InitAnalogIns(void);
/* Input 1 to 6: the current in mA; *fault is 1 when the read is not trustworthy. */
REAL ReadAnalogIn(int input, int *fault);
void ResetFpgaAdcSpi(void);
void ResetAdc(void);
void InitAdcReg(void);
void ReadAdcReg(void);

/* Converter registers as last read by ReadAdcReg. */
extern uint16 Config0, Config1, MuxSch, MuxDif, MuxSg0, MuxSg1, SysRed, GpioC, GpioD, Id;
/* Per input number: reads without new data, overflows, supply alarms, wrong channel. */
extern uint32 OldAdcData[9], OvfAdc[9], SupplyAdc[9], ChanAdc[9];
/* Converter transfers that did not complete in time. */
extern uint32 AdcSpiTimeouts;

#ifdef __cplusplus
}
#endif

#endif
