/* Board and bus hardware. */
#ifndef HARDWARE_H
#define HARDWARE_H

#include "qxos.h"

/* The processor status word saved while interrupts are masked. */
typedef int PSW;

/* Remote chassis: the main chassis and up to seven expansion chassis. */
#define MAXRMT 8

#ifdef __cplusplus
extern "C" {
#endif

/* Interrupt masking around short critical sections: disable(&ps) ... restore(ps). */
void disable(PSW *ps);
void restore(PSW ps);

/* FPGA registers of the CPU board. */
#define SR_SLOT_ADDR   0x0004
#define SR_SLOT_MASK   0x0007
#define SLOT_0         0x0000
#define START_MFT_CNT  0x0010
uint16 QXIO_fpgaRdUint16(unsigned int address);
void QXIO_fpgaWrUint16(unsigned int address, uint16 value);

/* I/O keys: the key of the rate group whose I/O may be touched in this tick. */
#define _NO_KEY     0
#define _R1_KEY     1
#define _R5_KEY     2
#define _R10_KEY    3
#define _R20_KEY    4
#define _R40_KEY    5
#define _R80_KEY    6
#define _R160_KEY   7
/* The key of the tick being scheduled; defined by the generated program on CPU kind 2. */
extern short sKey;
/* Number of chassis of the application (set by the generated start-up code). */
extern int num_chassis;

/* Time broadcast to the chassis, output broadcast, and the slip report of a group
 * (argument: the group's period in ms). */
void mft_broadcast(void);
void broadcast_io(void);
void _Slip_Error(int period_ms);
/* Time-stamp clock of the 5200 CPU and its millisecond counter. */
extern struct time_event TimeStampClockR5200;
extern int TimeStampMsCntrR5200;

#ifdef __cplusplus
}
#endif

#endif
