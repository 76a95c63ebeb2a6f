/* CAN controllers of the CPU. */
#ifndef MSCAN_H
#define MSCAN_H

#include "qxos.h"

#endif
