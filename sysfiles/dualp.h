/* Dual-ported memory of the CPU. */
#ifndef DUALP_H
#define DUALP_H

#include "qxos.h"

/* The 5200-family CPU: actuator-correction tables are loaded at run time. */
#define ACT_CORR_RUNTIME_TABLES 1

#endif
