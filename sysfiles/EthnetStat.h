/* Ethernet port statistics of the CPU board: a monitor process reads the link state
 * (MII) and the packet counters (MIB) of every opened port. Port n is the host
 * interface that the setting QX_ETH<n>_IF names; a port without one reports read
 * errors. */
#ifndef ETHNETSTAT_H
#define ETHNETSTAT_H

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef ERROR
#define ERROR (-1)
#endif

struct QXEthnetStatPortsStruct {
    /* Set by the application. */
    int PortNumber;          /* 0 to 3 */
    int UpDateRate;          /* seconds between readings; 0 reads on every round */
    QXBOOLEAN BlockEnableFlag;
    QXBOOLEAN ClearMIBFlag;  /* counts start again from 0; the monitor clears the flag */
    /* Set by the monitor. */
    int MIIError;            /* 0, or ERROR when the link state could not be read */
    int mii_link;            /* 0 down, 1 up */
    int mii_spd;             /* 0 10 Mbps, 1 100 Mbps or more */
    int mii_hcd;             /* 0 undefined, 1 10BASE-T, 2 10BASE-T full duplex, 3 100BASE-TX,
                                4 100BASE-T4, 5 100BASE-TX full duplex */
    int mii_flt;             /* remote fault: 0 no, 1 yes */
    int MIBError;            /* 0, or ERROR when the counters could not be read */
    uint32_t mib_tx;         /* packets sent since the counts were cleared */
    uint32_t mib_rc;         /* packets received since the counts were cleared */
};

/* Starts the monitor process once; returns its id (the first one on later calls). */
QXOS_PROCESSID EthnetStatInit(int stacksize, int prio);
QXOS_PROCESS EthernetMonitorStatusTask(void *pParam);
/* Registers a port; returns its handle, 0 when the port cannot be monitored. */
unsigned short EthnetStatOpen(struct QXEthnetStatPortsStruct *p);
/* 1 when the port's record holds a reading not yet reported, else 0. */
int EthnetStatUpdateData(unsigned short EHandle);

#ifdef __cplusplus
}
#endif

#endif
