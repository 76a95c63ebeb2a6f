/* Service protocol request handlers. */
#ifndef QLAPICLASSIC_H
#define QLAPICLASSIC_H

#include "qxos.h"

#endif
