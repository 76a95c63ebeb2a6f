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
/* The latched input banks: inputs 1 to 8 (bits 0 to 7) and 9 to 24 (bits 0 to 15). */
#define FPGA_BI_BANK1_ADDR 0x8080F122u
#define FPGA_BI_BANK2_ADDR 0x8080F124u
/* Relay output 1 to 12 of the relay row: energised while `on` is TRUE. */
void WriteDiscreteOut(int channel, QXBOOLEAN on);
void UpdateDiscreteIns(void);
/* Pulse interrupt of speed input 1 or 2 (controller image). */
void ReadSpeed(int input);

#ifdef __cplusplus
}
#endif

#endif
