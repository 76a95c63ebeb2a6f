/* J1939 parameter groups. */
#ifndef J1939PGN_H
#define J1939PGN_H

#include "qxos.h"

#endif
