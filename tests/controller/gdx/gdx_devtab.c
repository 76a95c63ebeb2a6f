/* The generated objects that global data uses, for the tests: a device table
 * with UDP rows, the exchange records and task ids, and the platform type.
 * Written in C, as generated code is, against the same include files.
 *   row 1: the consumers' port (port 18246, bound where QX_GDX_PORT says)
 *   row 2: the producers' port (a port of the host's choice)
 *   row 3: a UDP row served by another CPU
 *   row 4: a row without a send entry */
#include "Sys.h"

static char *Sockpram1, *Sockpram2, *Sockpram3;

#define UDP_ROW(n, cpu, port, pram)                                                                            \
    {n, 'c', cpu, vxudpinit_WSock, vxudpopen_WSock, vxudpclose_WSock, vxudpread_WSock, vxudpwrite_WSock,   \
     vxudpgetc_WSock, vxudpputc_WSock, vxudprecvfrom_WSock, vxudpsendto_WSock, vxudpcntl_WSock, 0, &pram, 0, 0, \
     0, port}

const struct devsw devtab[] = {
    {0, ' ', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    UDP_ROW(1, 1, 18246, Sockpram1),
    UDP_ROW(2, 1, 0, Sockpram2),
    UDP_ROW(3, 2, 0, Sockpram3),
    {4, ' ', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
const INTEGER ndevs = 5;

uint32 PentEthPortIP[5];
int PentEthPortNum[5];

int platform_type = 5;

QXOS_PROCESSID _GDXConsumerID[5];
QXOS_PROCESSID _GDXProducerID[5];
struct GDXConsumerMaster GDXConsumerMasterPtr[4];
