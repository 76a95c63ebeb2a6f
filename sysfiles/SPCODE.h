/* Special-case service codes. */
#ifndef SPCODE_H
#define SPCODE_H

#include "qxos.h"

#endif
