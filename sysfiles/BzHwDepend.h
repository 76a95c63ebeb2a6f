/* Orvant II hardware dependencies: the CPU board's watchdog, frame counter, fault
 * LED, I/O lock output and board status. */
#ifndef BZHWDEPEND_H
#define BZHWDEPEND_H

#include "qxos.h"

/* FPGA registers of the board's watchdog (two halves, each written high word
 * first) and its two reload values. */
#define WatchDogAddrLow  0x8080F0C0u
#define WatchDogAddrHi   0x8080F0C2u
#define WDOG_VAL1        0x5A5AA5A5u
#define WDOG_VAL2        0xC3C33C3Cu
/* FPGA register: base ticks counted since the last master frame tick. */
#define CNT_SINCE_MFT    0x8080F0C4u

#ifdef __cplusplus
extern "C" {
#endif

/* The board's fault LED: 1 on, 0 off. */
void QXFaultLed(int on);
/* The I/O lock output of the CPU board's own I/O: TRUE holds its outputs. */
void io_lock(int locked);
/* TRUE while the core supply reports a power fault, or the board is too hot. */
QXBOOLEAN IsPowerFaulted(void);
QXBOOLEAN IsBoardTempHigh(void);

#ifdef __cplusplus
}
#endif

#endif
