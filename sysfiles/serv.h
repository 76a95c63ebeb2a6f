/* Service tables. */
#ifndef SERV_H
#define SERV_H

#include "qxos.h"

/* One entry of the service message queue that the generated program defines
 * (mbuf, with its head and tail indexes mhead and mtail). */
struct mbuffer {
    int length;
    char text[80];
};

#endif
