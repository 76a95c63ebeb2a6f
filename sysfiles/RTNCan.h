/* Real-time CAN network between chassis. */
#ifndef RTNCAN_H
#define RTNCAN_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The generated images (their type, RTNCANImage_t, is in qxos.h): a pointer to the
 * first and their number, set up by the generated start-up code. */
extern RTNCANImage_t *pRTNCANImages;
extern uint8 NumberOfRTNImages;

#ifdef __cplusplus
}
#endif

#endif
