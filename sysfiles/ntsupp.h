/* Host support of the simulation build. */
#ifndef NTSUPP_H
#define NTSUPP_H

#include "qxos.h"

#endif
