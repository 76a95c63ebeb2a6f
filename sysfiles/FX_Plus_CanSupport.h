/* CANopen I/O node support. */
#ifndef FX_PLUS_CANSUPPORT_H
#define FX_PLUS_CANSUPPORT_H

#include "qxos.h"

#endif
