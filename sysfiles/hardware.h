/* Board and bus hardware. */
#ifndef HARDWARE_H
#define HARDWARE_H

#include "qxos.h"

#endif
