/* What the test device table of the Modbus tests defines, for the C++ tests. */
#ifndef MB_DEVTAB_H
#define MB_DEVTAB_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { MB_SERIAL = 1, MB_TCP_CLIENT = 2, MB_UDP = 3, MB_TCP_SLAVE = 4, MB_TCP_SERVER = 5, MB_TCP_SLAVE_2 = 6 };
extern INTEGER tcp_client_state, tcp_slave_state, tcp_slave2_state;
extern QXBOOLEAN serial_fault;
extern int ModbusLooper[8];
extern INTEGER mr_i[8];

#ifdef __cplusplus
}
#endif

#endif
