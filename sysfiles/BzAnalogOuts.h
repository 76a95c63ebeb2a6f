/* Orvant II analog outputs. */
#ifndef BZANALOGOUTS_H
#define BZANALOGOUTS_H

#include "qxos.h"

#endif
