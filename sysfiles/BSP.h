/* Board support. */
#ifndef BSP_H
#define BSP_H

#include "qxos.h"

#endif
