/* Orvant II power bus. */
#ifndef BZPOWERBUS_H
#define BZPOWERBUS_H

#include "qxos.h"

#endif
