/* Real-time network between chassis. */
#ifndef RTN_H
#define RTN_H

#include "qxos.h"

/* A consumer of the chassis network: one record per chassis, the main chassis
   alone on a controller without expansion chassis. */
struct NWConsumerMaster {
    int chassis;        /* chassis number */
    int status;         /* OK or FAIL */
    void *buffer;       /* the chassis' receive buffer */
};

#endif
