/* Standard types of the Orvant II modules. */
#ifndef YQ_STDTYPES_H
#define YQ_STDTYPES_H

#include "qxos.h"

#endif
