/* Orvant II actuator drivers. */
#ifndef BZACTUATOR_H
#define BZACTUATOR_H

#include "qxos.h"

#endif
