/* Controller configuration. */
#ifndef CONF_H
#define CONF_H

#include "qxos.h"

#endif
