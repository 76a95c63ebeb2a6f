/* J1939 networks. */
#ifndef J1939APP_H
#define J1939APP_H

#include "qxos.h"

#endif
