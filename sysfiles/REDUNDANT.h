/* Redundant CPUs. */
#ifndef REDUNDANT_H
#define REDUNDANT_H

#include "qxos.h"

#endif
