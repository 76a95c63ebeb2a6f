/* Orvant II calibration. */
#ifndef BZCALIBRATION_H
#define BZCALIBRATION_H

#include "qxos.h"

#endif
