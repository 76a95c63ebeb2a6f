/* Boot parameters. */
#ifndef QXBOOTPARAMETERS_H
#define QXBOOTPARAMETERS_H

#include "qxos.h"

#endif
