/* Service protocol over TCP. */
#ifndef QLTCP_H
#define QLTCP_H

#include "qxos.h"

/* One row of TCPMods, one per Modbus slave port, ended by a row whose index is -1:
 * the array that holds the port's device-number variable (1 mr_i, 2 dn_i, 3 up_i,
 * 4 mw_i), that variable's index in it, and the index in mr_i of the unit number. */
struct TCPaccept {
    int kind;
    int index;
    int unit_index;
};

#endif
