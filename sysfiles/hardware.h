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
/* Suspends and resumes the voting of a triple-redundant controller around a short
 * section (a single controller has none: 0). */
int disableTMR(PSW *ps);
void restoreTMR(PSW ps);

/* FPGA registers of the CPU board. */
#define SR_SLOT_ADDR   0x0004
#define SR_SLOT_MASK   0x0007
#define SLOT_0         0x0000
#define START_MFT_CNT  0x0010
uint16 QXIO_fpgaRdUint16(unsigned int address);
void QXIO_fpgaWrUint16(unsigned int address, uint16 value);
/* 32-bit register and block accesses (interrupts masked); block copies move
 * 32-bit words between consecutive registers and memory and return 0. */
uint32 QXIO_fpgaRdUint32(unsigned int address);
void QXIO_fpgaWrUint32(unsigned int address, uint32 value);
int QXIO_fpgaRead(unsigned int address, uint32 *destination, int words);
int QXIO_fpgaWrite(unsigned int address, const uint32 *source, int words);

/* Registers of the CPU's on-chip peripherals (the MSCAN controllers), bytes. */
uint8 QXIO_mbarRdUint8(unsigned int address);
void QXIO_mbarWrUint8(unsigned int address, uint8 value);

/* I/O bus (PC/104). */
uint8 QXIO_vmeRdUint8(unsigned int address);
uint16 QXIO_vmeRdUint16(unsigned int address);
int QXIO_vmeWrUint8(unsigned int address, uint8 value);
#ifdef SIMULATION
/* The simulation library's own word access to its simulated registers. */
typedef unsigned int VMEADDRESS;
void QXIO_vmeWrUint16(VMEADDRESS Addr, Uint16 Val);
#else
int QXIO_vmeWrUint16(unsigned int address, uint16 value);
#endif
uint32 QXIO_vmeRdUint32(unsigned int address);
void QXIO_vmeWrUint32(unsigned int address, uint32 value);
REAL QXIO_vmeRdReal(unsigned int address);
int QXIO_vmeWrReal(unsigned int address, REAL value);
REAL QXIO_vmeRdReal1616(unsigned int address);
int QXIO_vmeWrReal1616(unsigned int address, REAL value);
int QXIO_vmeRead(unsigned int address, void *buffer, int bytes, int access);
int QXIO_vmeWrite(unsigned int address, const void *buffer, int bytes, int access);
int QXIO_vmeOpen(void);
int QXIO_vmeClose(void);
int vmeReadCheck(void);
int QXIO_vmeBusErrorCheck(unsigned int address);

/* The PC/104 bus driver of the controller image. */
uint8 PC104RdUint8(unsigned int address);
uint16 PC104RdUint16(unsigned int address);
int PC104WrUint8(unsigned int address, uint8 value);
int PC104WrUint16(unsigned int address, uint16 value);
REAL PC104RdReal(unsigned int address);
int PC104WrReal(unsigned int address, REAL value);
REAL PC104RdReal1616(unsigned int address);
int PC104WrReal1616(unsigned int address, REAL value);
int PC104Read(unsigned int address, void *buffer, int bytes, int access);
int PC104Write(unsigned int address, const void *buffer, int bytes, int access);
int PC104Open(void);
int PC104Close(void);
void Pc104ResetOn(void);
void Pc104ResetOff(void);

/* I/O lock (outputs held in their safe state) and the I/O reset line. */
void QXIO_AssertIOLock(void);
void QXIO_UnAssertIOLock(void);
void QXIO_AssertIOReset(void);
void QXIO_UnAssertIOReset(void);
/* Tells the I/O modules to hold their outputs (0) or to release them (1);
 * the generated program of an Orvant II application defines it. */
void iolock_broadcast(Uint8 release);
/* The argument of iolock_broadcast that releases the outputs. */
#define ORVANT_IO_LOCK_OFF 1
/* The image's I/O lock flag: 1 while outputs are held in their safe state. */
extern uint8 IoLock;
/* 1 while the I/O lock or a configuration is in force. */
extern int bAcceptXfer;

/* Hardware configuration bracket and the application-level I/O lock. */
extern int InDontRunRGMode;
extern int HarvoQLEnabled;
int start_conf(int keep_reset);
int end_conf(void);
void Assert_IOLOCK(void);
void UnAssert_IOLOCK(void);
QXBOOLEAN Query_IOLOCK(void);
void DisableRGBlocks(void);
void EnableRGBlocks(void);
void HarvoEnableQL(int flag);
/* System block values of the generated code. */
extern QXBOOLEAN _SYS_INFO_C_PWD;
extern QXBOOLEAN _SYS_INFO_LOCK_PER;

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
/* The key of the tick that the chassis modules were last given (Orvant II chassis). */
extern short cur_key;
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
