/* Service tables. */
#ifndef SERV_H
#define SERV_H

#include "qxos.h"

#endif
