/* CAN support routines. */
#ifndef CANSUPPORT_H
#define CANSUPPORT_H

#include "qxos.h"

#endif
