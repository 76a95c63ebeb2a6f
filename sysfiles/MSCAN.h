/* CAN controllers of the CPU: the two MSCAN controllers (ids 0 and 1). */
#ifndef MSCAN_H
#define MSCAN_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Register bases of the two controllers. */
#define MSCAN_A_BASE 0xF0000900u
#define MSCAN_B_BASE 0xF0000980u

/* A transmit or receive buffer as the controller holds it, 32 bytes: identifier
 * register bytes 0..3 at 0, 1, 4, 5; data bytes 0..7 at 8, 9, 12, 13, 16, 17, 20,
 * 21; length at 24; transmit priority at 25; time stamp at 28 (high) and 29. */
#define MSCAN_BUFFER_BYTES 32

/* Handlers that the controller's interrupt calls (set by the CANopen driver). */
typedef void (*MSCANErrorHandler)(uint8 controller_id, uint8 receive_flags);
typedef void (*MSCANRxHandler)(uint8 controller_id, uint8 *buffer);
typedef void (*MSCANTxPushHandler)(uint8 controller_id, uint8 *buffer);
typedef int (*MSCANTxPopHandler)(uint8 controller_id, uint8 *buffer);

/* Set-up block of one controller (one per port in the generated CANControllerMemory). */
typedef struct MSCANControllerSt {
    uint16 InUse;                  /* 0: non-zero while the controller is open */
    uint8 ControllerId;            /* 2: the port's controller number (set by the generated code) */
    uint8 Spare3;
    uint32 RegisterBase;           /* 4 */
    uint8 Control0;                /* 8: 0x08 */
    uint8 Control1;                /* 9: 0xC0 */
    uint8 BusTiming0;              /* 10: by the baud rate */
    uint8 BusTiming1;              /* 11: 0x4F */
    uint8 InterruptEnable;         /* 12: 0x69 */
    uint8 AcceptanceMode;          /* 13: 0x00 */
    uint8 AcceptanceCode[8];       /* 14..21 */
    uint8 AcceptanceMask[8];       /* 22..29 */
    uint8 Spare30[2];
    MSCANErrorHandler ErrorHandler;    /* the four handlers, in this order */
    MSCANRxHandler RxHandler;
    MSCANTxPushHandler TxPushHandler;
    MSCANTxPopHandler TxPopHandler;
} MSCANControllerSt;

/* The controller driver: open gives the controller id, or -1; close 0 or -1. */
int MSCANOpenController(int controller_id, MSCANControllerSt *setup);
int MSCANCloseController(int controller_id);
/* Hands a 32-byte buffer image to a free transmit buffer: 0, or -1 when none is free
 * (the controller is not open, is bus-off, or all three buffers are busy). */
int MSCANTxRequest(int controller_id, const uint8 *buffer);
/* The controllers' interrupt entries and their connection at start-up. */
void MSCANAInterrupt(void);
void MSCANBInterrupt(void);
void MSCANAConnect(void (*handler)(void));
void MSCANBConnect(void (*handler)(void));
void MSCANAintEnable(void);
void MSCANAintDisable(void);
void MSCANBintEnable(void);
void MSCANBintDisable(void);
/* Receive flag register, and the receive and transmit error counters (high, low byte). */
int MSCANGetErrorStatus(int controller_id);
int MSCANGetTxRxErrorCounters(int controller_id);

extern MSCANControllerSt CANControllerMemory[];

#ifdef __cplusplus
}
#endif

#endif
