/* Types of generated model code. */
#ifndef MATLAB_RTWTYPES_H
#define MATLAB_RTWTYPES_H

#include "qxos.h"

#endif
