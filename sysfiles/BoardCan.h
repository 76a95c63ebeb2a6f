/* PC/104 CAN boards: up to two boards of four channels each (channels 0..7). */
#ifndef BOARDCAN_H
#define BOARDCAN_H

#include "qxos.h"
#include "CanOpen.h"
#include "RTNCan.h"

#ifdef __cplusplus
extern "C" {
#endif

/* LED codes of BoardCanLed. */
#define LED_RED 1
#define LED_GRN 2
#define LED_OFF 3

/* Board memory, offsets from the base address; the second board lies 0x2000 above. */
#define BOARDCAN_BOARD_STRIDE 0x2000u
#define BOARDCAN_CMD_OFFSET(k) (24u + 26u * (k))
#define BOARDCAN_TXQ_OFFSET(k) (256u + 986u * (k))
#define BOARDCAN_RXQ_OFFSET(k) (4200u + 986u * (k))
#define BOARDCAN_CHANNELS 8

/* Bus addresses of each channel's command block and queues (BoardCanInit). */
extern uint32 pCanCmdStatus[BOARDCAN_CHANNELS];
extern uint32 pDpTxQueue[BOARDCAN_CHANNELS];
extern uint32 pDpRxQueue[BOARDCAN_CHANNELS];
extern uint32 LastRxOverflowCnt[BOARDCAN_CHANNELS];
extern uint32 LastTxOverflowCnt[BOARDCAN_CHANNELS];

void BoardCanInit(uint32 base_address);
int BoardCanOpen(uint16 port_number, int channel);
int BoardCanClose(uint16 port_number);
void BoardCanLed(int channel, int led_code);
void BoardCanUpdateFlags(int channel);
int BoardCanTx(int channel, BoardCanFrameSt *frame);
int BoardCanRx(int channel, BoardCanFrameSt *frame);
int GetRemoteNetworkNumber(void);
int GetRemoteChassisNumber(void);
int LocalBoardCanOpen(uint8 controller_id, int channel);
int LocalBoardCanClose(uint8 controller_id);
void LocalBoardCanUpdateFlags(uint8 controller_id);
int LocalBoardCanTx(uint8 controller_id, BoardCanFrameSt *frame);
int LocalBoardCanRx(uint8 controller_id, BoardCanFrameSt *frame);

#ifdef __cplusplus
}
#endif

#endif
