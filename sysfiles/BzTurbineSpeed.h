/* Orvant II turbine speed inputs. */
#ifndef BZTURBINESPEED_H
#define BZTURBINESPEED_H

#include "qxos.h"

#endif
