/* Service protocol over TCP. */
#ifndef QLTCP_H
#define QLTCP_H

#include "qxos.h"

#endif
