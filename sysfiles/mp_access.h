/* Service access levels. */
#ifndef MP_ACCESS_H
#define MP_ACCESS_H

#include "qxos.h"

#endif
