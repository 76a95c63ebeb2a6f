/* Ladder-logic interpreter. */
#ifndef RLI_H
#define RLI_H

#include "qxos.h"

#endif
