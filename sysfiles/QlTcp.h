/* Service protocol over TCP. */
#ifndef QLTCP_H
#define QLTCP_H

#include "qxos.h"
#include "Quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Service protocol connections over TCP: eight records, all zero at start. The
 * generated status code of the QUILLON block reads inUse, changeToken,
 * securityLevel, socketAddr and lastError. */
#define QL_TCP_PORTS 8
struct QLTcpPort {
    int socket;               /* 0 when the record is free */
    int lastActivity;         /* ms of the last complete request (or of the accept) */
    uint32 socketAddr;        /* client IPv4 address, network byte order */
    uint16 pendingLength;     /* body length of the header being served; 0: a header is next */
    uint8 channel;            /* channel byte of that header */
    uint8 inUse;
    uint8 connected;          /* 1 once a connect frame was answered */
    uint8 securityLevel;
    uint8 changeToken;
    uint8 lastError;          /* last channel error code sent */
    char accountName[QL_ACCOUNT_LEN];
    QlLoginGate loginGate;    /* failed logins of this connection */
};
extern struct QLTcpPort QLTcpPorts[QL_TCP_PORTS];
#ifdef SIMULATION
/* The simulation build shows a client's address in the host's byte order. */
static inline uint32 _byteswap_ulong(uint32 value) { return __builtin_bswap32(value); }
#endif
/* Abortive close of a socket (linger 0, shutdown, close). */
void ShutdownSocket(int socket);

#ifdef __cplusplus
}
#endif

/* One row of TCPMods, one per Modbus slave port, ended by a row whose index is -1:
 * the array that holds the port's device-number variable (1 mr_i, 2 dn_i, 3 up_i,
 * 4 mw_i), that variable's index in it, and the index in mr_i of the unit number. */
struct TCPaccept {
    int kind;
    int index;
    int unit_index;
};

#endif
