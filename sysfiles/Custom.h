/* Custom CAN networks. */
#ifndef CUSTOM_H
#define CUSTOM_H

#include "qxos.h"

#endif
