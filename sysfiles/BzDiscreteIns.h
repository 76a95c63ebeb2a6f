/* Orvant II discrete inputs. */
#ifndef BZDISCRETEINS_H
#define BZDISCRETEINS_H

#include "qxos.h"

#endif
