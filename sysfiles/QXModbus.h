/* Modbus: the slave service, the master poll task and its transaction table, the
 * Modbus/TCP connection scanner, and the lock held around the Modbus arrays. */
#ifndef QXMODBUS_H
#define QXMODBUS_H

#include "qxos.h"
#include "hardware.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The rows of the 5200-family CPU carry the slave's address and UDP port: dualp.h,
 * which marks that CPU, defines MODTABLE_HAS_ADDRESS, and so does the controller
 * library; the simulation and the CPU-less controller keep the short rows. */

/* One transaction of a master's table; the table ends with a row whose unit is
 * (int *)0xFFFFFFFF. */
struct modtable {
    INTEGER *unit;          /* the slave's unit number (low 8 bits sent) */
    unsigned char code;     /* function code 1, 2, 3, 4, 15 or 16 */
    unsigned int *status;   /* the row's status words: [0] first port, [1] second */
    int s_address;          /* first Modbus address at the slave */
    int m_address;          /* first index in the block's local array */
    int count;              /* number of coils or registers */
    INTEGER *timeout;       /* reply time-out in ms */
#ifdef MODTABLE_HAS_ADDRESS
    /* Each is the address of an int pointer variable that points at the number:
     * the four parts of the slave's IPv4 address, first part first, and its port. */
    int *ip_1;
    int *ip_2;
    int *ip_3;
    int *ip_4;
    int *s_port;
    int index;              /* the slave definition's number, from 0 */
#endif
};

/* Registers one slave port with the Modbus slave service. The service answers the
 * masters' requests out of the four arrays (coils, discrete inputs, input registers,
 * holding registers, each with its first Modbus address and length), counts
 * transactions into *tcnt and exceptions into *ecnt, keeps the last exception code
 * in *ernum, and reads the unit number, the protocol (1 ASCII, 2 RTU) and the two
 * write enables through their addresses on every request.
 * `flags` is the table of the port's READ rows, the coils and holding registers that
 * the application writes: flags[0] is the number of flags that follow, then one
 * flag per coil and one per holding register in the order of the two arrays, 1
 * for a READ row. */
int modbus(INTEGER *port, INTEGER *unit, INTEGER *format, int *flags,
           QXBOOLEAN *dout, int dout_offset, int dout_length,
           QXBOOLEAN *din, int din_offset, int din_length,
           short *ain, int ain_offset, int ain_length,
           short *reg, int reg_offset, int reg_length,
           INTEGER *ecnt, INTEGER *tcnt, INTEGER *ernum, int modnum, int kind,
           REAL *timeout, QXBOOLEAN *coil_write_enable, QXBOOLEAN *register_write_enable);

/* Starts the poll task of one master port: port and protocol variables, the mode
 * flags, the four arrays, the table, [the first status word], the elapsed-time and
 * pass-time variables (ms), TRUE for the block's first port, the master number and
 * the port kind. */
#ifdef MODTABLE_HAS_ADDRESS
int modpoll(INTEGER *port, INTEGER *format, int *flags, QXBOOLEAN *dout, QXBOOLEAN *din,
            unsigned short *ain, unsigned short *reg, struct modtable *table, int *status,
            INTEGER *elapsed, INTEGER *pass_time, int first_port, int master, int kind);
#else
int modpoll(INTEGER *port, INTEGER *format, int *flags, QXBOOLEAN *dout, QXBOOLEAN *din,
            unsigned short *ain, unsigned short *reg, struct modtable *table,
            INTEGER *elapsed, INTEGER *pass_time, int first_port, int master, int kind);
#endif

/* The Modbus/TCP connection scanner task. */
QXOS_PROCESS scan_tcp(void);

/* The lock between the cores around an exchange with the Modbus arrays. */
void disableComm(PSW *ps);
void restoreComm(PSW ps);

/* Liveness counter per master number, advanced by the poll task; generated. */
extern int ModbusLooper[];

#ifdef __cplusplus
}
#endif

#endif
