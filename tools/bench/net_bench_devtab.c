/* The device table of the network benchmark's controller side, as a generated
 * program defines it: eight Modbus/TCP slave rows (devices 1 to 8) that the
 * connection scanner hands connections to through the port-502 server row
 * (device 9), and eight Modbus/TCP client rows (devices 10 to 17) for masters.
 * Written in C against the same include files as generated code. */
#include "dualp.h"
#include "qxos.h"
#include "QlTcp.h"
#include "mod.h"

#define ROW_TCP(n, type, pram, state)                                                                          \
    {n, type, 1, vxtcpinit_WSock, vxtcpopen_WSock, vxtcpclose_WSock, vxtcpread_WSock, vxtcpwrite_WSock,       \
     vxtcpgetc_WSock, vxtcpputc_WSock, vxtcprecv_WSock, vxtcpsend_WSock, vxtcpcntl_WSock, 0, &pram, state, 0, 0, 0}

char *SockPram[18];
INTEGER bench_row_state[18] = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12};

const struct devsw devtab[] = {
    {0, 'x', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    ROW_TCP(1, 'f', SockPram[1], &bench_row_state[1]),
    ROW_TCP(2, 'f', SockPram[2], &bench_row_state[2]),
    ROW_TCP(3, 'f', SockPram[3], &bench_row_state[3]),
    ROW_TCP(4, 'f', SockPram[4], &bench_row_state[4]),
    ROW_TCP(5, 'f', SockPram[5], &bench_row_state[5]),
    ROW_TCP(6, 'f', SockPram[6], &bench_row_state[6]),
    ROW_TCP(7, 'f', SockPram[7], &bench_row_state[7]),
    ROW_TCP(8, 'f', SockPram[8], &bench_row_state[8]),
    ROW_TCP(9, 'q', SockPram[9], 0),
    ROW_TCP(10, 'f', SockPram[10], &bench_row_state[10]),
    ROW_TCP(11, 'f', SockPram[11], &bench_row_state[11]),
    ROW_TCP(12, 'f', SockPram[12], &bench_row_state[12]),
    ROW_TCP(13, 'f', SockPram[13], &bench_row_state[13]),
    ROW_TCP(14, 'f', SockPram[14], &bench_row_state[14]),
    ROW_TCP(15, 'f', SockPram[15], &bench_row_state[15]),
    ROW_TCP(16, 'f', SockPram[16], &bench_row_state[16]),
    ROW_TCP(17, 'f', SockPram[17], &bench_row_state[17]),
};
const INTEGER ndevs = 18;

uint32 PentEthPortIP[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F000001, 0x7F000001, 0x7F000001, 0x7F000001,
                            0x7F000001, 0x7F000001, 0x7F000001, 0x7F000001};
int PentEthPortNum[18];
int ModbusLooper[8];
int RedundantCpusExpected = 0;
int TCPModPort = 9;
int TCPModPortB = 0;
int TCPModPortC = 0;

/* Integer values: mr_i[1] to mr_i[8] hold the slave ports' device numbers, mr_i[9]
 * their unit. */
INTEGER mr_i[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 7};
struct TCPaccept TCPMods[] = {{1, 1, 9}, {1, 2, 9}, {1, 3, 9}, {1, 4, 9}, {1, 5, 9},
                              {1, 6, 9}, {1, 7, 9}, {1, 8, 9}, {-1, -1, -1}};
