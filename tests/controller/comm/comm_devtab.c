/* The generated objects that global data uses, for the tests: a device table
 * with UDP rows and serial rows, and the exchange records and task ids (the
 * platform type and the EE tables come from the EE store's fixture).
 * Written in C, as generated code is, against the same include files.
 *   row 1: the consumers' port (port 18246, bound where QX_GDX_PORT says)
 *   row 2: the producers' port (a port of the host's choice)
 *   row 3: a UDP row served by another CPU (slot 7)
 *   row 4: a row without a send entry
 *   row 5: the first serial port of the CPU board ("/tyCo/0")
 *   row 6: its second serial port ("/tyCo/2") */
#include "Sys.h"

static char *Sockpram1, *Sockpram2, *Sockpram3, *ttypram5, *ttypram6;

#define UDP_ROW(n, cpu, port, pram)                                                                            \
    {n, 'c', cpu, vxudpinit_WSock, vxudpopen_WSock, vxudpclose_WSock, vxudpread_WSock, vxudpwrite_WSock,   \
     vxudpgetc_WSock, vxudpputc_WSock, vxudprecvfrom_WSock, vxudpsendto_WSock, vxudpcntl_WSock, 0, &pram, 0, 0, \
     0, port}

const struct devsw devtab[] = {
    {0, ' ', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    UDP_ROW(1, 1, 18246, Sockpram1),
    UDP_ROW(2, 1, 0, Sockpram2),
    UDP_ROW(3, 7, 0, Sockpram3),
    {4, ' ', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {5, '1', 1, xttyinit_VxCpu, xttyopen_VxCpu, xttyclose_VxCpu, xttyread_VxCpu, xttywrite_VxCpu, xttygetc_VxCpu,
     xttyputc_VxCpu, 0, 0, xttycntl_VxCpu, 0, &ttypram5, 0, 0, 0, 0},
    {6, '2', 1, xttyinit_VxCpu, xttyopen_VxCpu, xttyclose_VxCpu, xttyread_VxCpu, xttywrite_VxCpu, xttygetc_VxCpu,
     xttyputc_VxCpu, 0, 0, xttycntl_VxCpu, 0, &ttypram6, 0, 0, 0, 0},
};
const INTEGER ndevs = 7;

uint32 PentEthPortIP[7];
int PentEthPortNum[7];


QXOS_PROCESSID _GDXConsumerID[5];
QXOS_PROCESSID _GDXProducerID[5];
struct GDXConsumerMaster GDXConsumerMasterPtr[4];
