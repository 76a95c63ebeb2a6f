/* Orvant II engine speed inputs. */
#ifndef BZENGINESPEED_H
#define BZENGINESPEED_H

#include "qxos.h"

#endif
