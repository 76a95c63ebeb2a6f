/* Board and bus hardware. */
#ifndef HARDWARE_H
#define HARDWARE_H

#include "qxos.h"

/* The processor status word saved while interrupts are masked. */
typedef int PSW;

/* Remote chassis: the main chassis and up to seven expansion chassis. */
#define MAXRMT 8

#endif
