/* LON network configuration of the controller: the channel rows of
   LON_network_config (type and table pointers) and the dummy table type. */
#ifndef LON_H
#define LON_H

#include "pmn.h"

/* The tables a power-management channel row points at hold no data. */
typedef unsigned char BOOLEAN;

#endif
