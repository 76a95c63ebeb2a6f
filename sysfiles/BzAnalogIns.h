/* Orvant II analog inputs. */
#ifndef BZANALOGINS_H
#define BZANALOGINS_H

#include "qxos.h"

#endif
