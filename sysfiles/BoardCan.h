/* PC/104 CAN boards. */
#ifndef BOARDCAN_H
#define BOARDCAN_H

#include "qxos.h"

#endif
