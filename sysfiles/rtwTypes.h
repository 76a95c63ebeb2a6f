/* Types of generated model code. */
#ifndef RTWTYPES_H
#define RTWTYPES_H

#include "qxos.h"

#endif
