/* Orvant II hardware dependencies. */
#ifndef BZHWDEPEND_H
#define BZHWDEPEND_H

#include "qxos.h"

#endif
