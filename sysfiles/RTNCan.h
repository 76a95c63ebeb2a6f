/* Real-time CAN network between chassis. */
#ifndef RTNCAN_H
#define RTNCAN_H

#include "qxos.h"

#endif
