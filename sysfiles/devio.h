/* Device input and output. */
#ifndef DEVIO_H
#define DEVIO_H

#include "qxos.h"

#endif
