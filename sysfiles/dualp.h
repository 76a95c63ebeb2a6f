/* Dual-ported memory of the CPU. */
#ifndef DUALP_H
#define DUALP_H

#include "qxos.h"

#endif
