/* I/O modules. */
#ifndef MOD_H
#define MOD_H

#include "qxos.h"

#endif
