/* Serial devices. */
#ifndef TTY_H
#define TTY_H

#include "qxos.h"

#endif
