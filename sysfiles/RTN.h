/* Real-time network between chassis. */
#ifndef RTN_H
#define RTN_H

#include "qxos.h"

#endif
