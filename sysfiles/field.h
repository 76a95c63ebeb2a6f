/* Field-bus values. */
#ifndef FIELD_H
#define FIELD_H

#include "qxos.h"

#endif
