/* Types of the PID optimiser. */
#ifndef RUNTUNEPID_TYPES_H
#define RUNTUNEPID_TYPES_H

#include "qxos.h"

#endif
