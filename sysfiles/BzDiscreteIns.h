/* Orvant II discrete inputs. */
#ifndef BZDISCRETEINS_H
#define BZDISCRETEINS_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Time-stamping runs only while this is 1. */
extern int32 R5200TimeStampEn;
/* Bit i: input i has a latched falling (Lo) or rising (Hi) edge. */
extern uint32 LoEventLatch, HiEventLatch;
extern struct time_event DinTimeStampLo[24], DinTimeStampHi[24];
/* All interrupts, then sources 0, 1, 2, 4 and 3. */
extern uint32 CpuIntrCount[6];
/* Input samples skipped because the latch did not become ready in time. */
extern uint32 DinLatchTimeouts;

void CpuIntrHandlerInit(void);
void CpuIntrHandler(void);
void InitDiscreteIns(void);
void UpdateDiscreteIns(void);
/* Pulse interrupt of speed input 1 or 2 (controller image). */
void ReadSpeed(int input);

#ifdef __cplusplus
}
#endif

#endif
