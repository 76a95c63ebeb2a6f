/* Custom CAN networks: plain CAN messages of the application's own design on a
 * port of the CPU's CAN controllers, kept in identifier tables. */
#ifndef CUSTOM_H
#define CUSTOM_H

#include "qxos.h"
#include "CanOpen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A transmitted message: identifier, the rate group that sends it, its interval in
 * ms (0: only when asked), data length, enable, the ms left to its next sending. */
typedef struct {
    uint32 Id;
    uint8 RateGroup;
    uint16 Interval;
    uint8 DataLength;
    uint8 MessageEnable;
    uint16 IntervalDec;
    uint8 Data[8];
} CustomIdTxTable_t;

/* A received message: identifier, data length, set when new data came, the data. */
typedef struct {
    uint32 Id;
    uint8 DataLength;
    uint8 NewData;
    uint8 Data[8];
} CustomIdRxTable_t;

typedef CanOpenMessageSt CustomMessage_t;

/* A receive filter: gets the controller's buffer image of a received frame first;
 * non-zero when it consumed the frame. */
typedef uint8 (*CustomAltHandlerRx)(uint8 *can_msg);

typedef struct CustomImage {
    uint8 ControllerId;     /* CANPORT_<L>; 255: no port */
    MSCANControllerSt *CANController;
    uint16 BaudRate;        /* kbit/s */
    uint8 IdType;           /* 0: 11-bit identifiers, 1: 29-bit */
    uint16 IdTxTableSize;   /* rows of IdTxTable that the port sends from */
    uint16 IdRxTableSize;   /* rows of IdRxTable that the port fills */
    CustomIdTxTable_t *IdTxTable;
    CustomIdRxTable_t *IdRxTable;
    FifoParamsType FifoParamsRx;   /* received frames no row took (CanOpenRxFrameSt) */
    FifoParamsType FifoParamsTx;   /* unused: frames go out at once */
    CustomAltHandlerRx AppAltHandlerRx;
    uint8 Open;
    /* Driver counters and status. */
    uint32 Errors;
    uint8 BusOff;
    uint32 NumIrq;
    uint32 NumIrqe;
    uint32 NumBytes;
    uint8 RxStatusFlags;
    uint8 TxStatusFlags;
    uint32 RxOverFlowCounter;
    uint32 TxOverFlowCounter;
    uint32 RxCounter;
    uint32 RxShortFrames;   /* frames shorter than their receive row's data, refused */
} CustomImage_t;

/* Takes the images and opens every configured port; 0, or -1 when one cannot be opened. */
int CustomInit(CustomImage_t *images, uint8 count);
/* Opens (again) one port; 0, or -1. Closes one port. */
int CustomOpen(uint8 port);
void CustomClose(uint8 port);
/* The rate-group task's pass of a port, `ms` after the previous one: every enabled
 * message of that rate group (RateGroup `ms`, or 0) whose interval has run out is sent. */
void Custom(uint8 port, int ms);
/* Sends one row of the port's transmit table now; 0, or -1. */
int CustomTxIdNow(uint8 port, uint16 row);
/* Sends one frame of identifier `id` with the first `length` (at most 8) bytes of
 * `message` now; 0, or -1. */
int CustomSendMsgNow(uint8 port, uint32 id, CustomMessage_t *message, uint16 length);
/* The receive side of the driver: one received frame in the controller's buffer
 * image (identifier bytes 0, 1, 4, 5; data 8, 9, 12, 13, 16, 17, 20, 21; length 24). */
void CustomHandlerRx(uint8 controller_id, uint8 *buffer);
CustomImage_t *CustomFindImage(uint8 controller_id);

#ifdef __cplusplus
}
#endif

#endif
