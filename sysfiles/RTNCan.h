/* Real-time CAN network between chassis. */
#ifndef RTNCAN_H
#define RTNCAN_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One direction of a real-time network port: its open flag, baud rate and the
 * status the board driver reports into the receive side. */
typedef struct {
    uint8 Open;
    uint16 BaudRate;        /* kbit/s */
    uint32 BusOff;
    uint32 Errors;
    uint32 RxStatusFlags;
    uint32 TxStatusFlags;
    uint32 NumIrq;
    uint32 NumBytes;
    uint32 RxCounter;
    uint32 RxOverFlowCounter;
    uint32 TxOverFlowCounter;
} RTNCANDirection_t;

/* A real-time network image: images 0 and 1 stand for the controller's own CAN
 * ports, image c + 2 for channel c of the PC/104 CAN boards. */
typedef struct {
    uint16 PortNumber;
    RTNCANDirection_t RxImage;
    RTNCANDirection_t TxImage;
} RTNCANImage_t;

extern RTNCANImage_t *pRTNCANImages;
extern uint8 NumberOfRTNImages;

#ifdef __cplusplus
}
#endif

#endif
