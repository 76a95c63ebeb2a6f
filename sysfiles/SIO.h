/* Serial ports. */
#ifndef SIO_H
#define SIO_H

#include "qxos.h"

#endif
