/* The device table and the generated tables the Modbus modules read, as a generated
 * program defines them: a serial row on /tyCo/0, a Modbus/TCP client row, a UDP row,
 * a Modbus/TCP slave row, the port-502 server row and a second Modbus/TCP slave row. Written in C against the same
 * include files as generated code. */
#include "dualp.h"
#include "qxos.h"
#include "QlTcp.h"
#include "mod.h"
#include "mb_devtab.h"

char *VXpram1;
char *Sockpram2;
char *Sockpram3;
char *Sockpram4;
char *Sockpram5;
char *Sockpram6;
INTEGER tcp_client_state = 12;
INTEGER tcp_slave_state = 12;
INTEGER tcp_slave2_state = 12;
QXBOOLEAN serial_fault;

const struct devsw devtab[] = {
    {0, 'x', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, '1', 1, xttyinit_VxCpu, xttyopen_VxCpu, xttyclose_VxCpu, xttyread_VxCpu, xttywrite_VxCpu, xttygetc_VxCpu,
     xttyputc_VxCpu, 0, 0, xttycntl_VxCpu, 0, &VXpram1, 0, &serial_fault, 0, 0},
    {2, 'f', 1, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock, vxtcpwrite_WSock,
     vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock, vxtcpcntl_WSock, 0, &Sockpram2,
     &tcp_client_state, 0, 0, 0},
    {3, 'c', 1, vxudpinit_WSock, vxudpopen_WSock, vxudpclose_WSock, vxudpread_WSock, vxudpwrite_WSock,
     vxudpgetc_WSock, vxudpputc_WSock, vxudprecvfrom_WSock, vxudpsendto_WSock, vxudpcntl_WSock, 0, &Sockpram3, 0,
     0, 0, 0},
    {4, 'f', 1, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock, vxtcpwrite_WSock,
     vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock, vxtcpcntl_WSock, 0, &Sockpram4,
     &tcp_slave_state, 0, 0, 0},
    {5, 'q', 1, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock, vxtcpwrite_WSock,
     vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock, vxtcpcntl_WSock, 0, &Sockpram5, 0, 0, 0,
     0},
    {6, 'f', 1, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock, vxtcpwrite_WSock,
     vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock, vxtcpcntl_WSock, 0, &Sockpram6,
     &tcp_slave2_state, 0, 0, 0},
};
const INTEGER ndevs = 7;

uint32 PentEthPortIP[7];
int PentEthPortNum[7];
int ModbusLooper[8];
int RedundantCpusExpected = 0;
int TCPModPort = 5;
int TCPModPortB = 0;
int TCPModPortC = 0;

/* Integer values: mr_i[1] holds the slave port's device number, mr_i[2] its unit;
 * mr_i[3] and mr_i[4] those of the second slave port. */
INTEGER mr_i[8] = {0, 4, 7, 6, 8, 0, 0, 0};
struct TCPaccept TCPMods[] = {{1, 1, 2}, {1, 3, 4}, {-1, -1, -1}};
