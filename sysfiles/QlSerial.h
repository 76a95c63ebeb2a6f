/* Service protocol over serial lines. */
#ifndef QLSERIAL_H
#define QLSERIAL_H

#include "qxos.h"

#endif
