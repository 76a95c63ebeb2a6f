/* Network configuration of the controller: the update requests that the generated
 * Ethernet configuration code raises. */
#ifndef QXNETWORK_H
#define QXNETWORK_H

#include "qxos.h"

#endif
