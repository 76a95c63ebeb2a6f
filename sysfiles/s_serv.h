/* Service table entries. */
#ifndef S_SERV_H
#define S_SERV_H

#include "qxos.h"

#endif
