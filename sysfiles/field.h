/* Field-bus values: the records of a field-bus master (FBUS_M) and its scanner.
 *
 * The field bus is Modbus/TCP. Each port of a master is one slave station: one
 * record struct FieldBusMstr, which the generated start-up code points at the
 * block's values, and one scan task that calls FieldBusScanMstr once a period.
 * Every port scans the master's whole table of I/O records (struct IORec) on its
 * own slave: two ports are two ways to the same data. */
#ifndef FIELD_H
#define FIELD_H

#include <arpa/inet.h>

#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One telegram of a master's I/O table. */
struct IORec {
    int Type;       /* FBUS_INIT_TELEGRAM: written once after every connection; FBUS_CYCLIC_TELEGRAM: every scan */
    int UnitIdx;    /* Modbus unit identifier */
    int FuncCode;   /* Modbus function code: 1 to 7, 15, 16 or 23 */
    int StartIdx;   /* first address, from 0 */
    int NumPoints;  /* coils, inputs or registers of the telegram (words for bits packed in registers) */
    /* Moves the telegram's data: a read's data (register words in network byte order,
     * bits packed from bit 0 of the first byte) into the block's outputs, or the
     * block's inputs into the data of a write. */
    void (*MoveData)(unsigned char *pData);
};
#define FBUS_INIT_TELEGRAM   1
#define FBUS_CYCLIC_TELEGRAM 2

/* One port of a master: the members up to NumRec are set by the generated start-up
 * code; those after it belong to the scanner (zero at start). */
struct FieldBusMstr {
    QXBOOLEAN *pBlockEnable;  /* B_ENABLE: the port scans while TRUE */
    REAL *pScanRate;          /* seconds from the start of one scan to the next (0: every period of the task) */
    REAL *pTimeOut;           /* seconds a reply may take */
    REAL *pConnectTO;         /* seconds a connection may take to be accepted */
    QXBOOLEAN *pErrorCntRst;  /* RST: clears the exception error, the error number and the counters */
    int *pProtoId;            /* protocol identifier of the Modbus/TCP header (0 for Modbus) */
    INTEGER *pIpAddr1;        /* the slave's IPv4 address, most significant number first */
    INTEGER *pIpAddr2;
    INTEGER *pIpAddr3;
    INTEGER *pIpAddr4;
    int *pLinkError;          /* LNK_ERR: TRUE while the slave cannot be reached */
    QXBOOLEAN *pScanTime;     /* A_SCAN: TRUE while a scan is under way */
    QXBOOLEAN *pIdleTime;     /* S_IDLE: TRUE while the port waits for its next scan */
    INTEGER *pErrorNum;       /* ERR_NUM: the last error (FBUS_ERR_...), kept until RST */
    int *pExceptError;        /* EX_ERR: TRUE once the slave answered with an exception, until RST */
    INTEGER *pMsgSendCnt;     /* SEND_CT: requests sent */
    INTEGER *pMsgRecvCnt;     /* RECV_CT: valid replies received */
    INTEGER *pTimeoutCnt;     /* TMOUT_CT: requests without a reply in time */
    INTEGER *BlockState;      /* BLOCK_ST: FBUS_STATE_... */
    unsigned int NextScan;    /* GetTickCount() time of the next scan (0: at once) */
    struct IORec *pRecBase;   /* the master's I/O table */
    void (*pLoadDefaults)(void);  /* loads the input defaults (when every port has a link error) */
    int (*pCheckLnkErr)(void);    /* TRUE when every port of the master has a link error */
    int NumRec;               /* rows of the I/O table */
    /* The scanner's own. */
    int Socket;               /* the connection to the slave, -1 none (0 at start: none either) */
    int Connected;            /* 1 while Socket is a connection with its initialisation written */
    unsigned int Transaction; /* transaction identifier of the last request */
    unsigned int TargetIp;    /* the address and TCP port that Socket is connected to */
    int TargetPort;
    int Started;              /* 1 once the first scan ran */
    int Exiting;              /* set by FieldBusScanMasterOnExit */
};

/* BLOCK_ST values. */
#define FBUS_STATE_STARTING   0  /* the scan task waits for the start-up */
#define FBUS_STATE_DISABLED   1  /* B_ENABLE is FALSE */
#define FBUS_STATE_CONNECTING 2  /* no connection yet: being made */
#define FBUS_STATE_SCANNING   3  /* connected; the scans run */
#define FBUS_STATE_LINK_ERROR 4  /* the last scan failed: the connection is made again at the next scan */

/* ERR_NUM values: a Modbus exception code (1 to 15), or one of the status values of
 * the controller's Modbus master. */
#define FBUS_ERR_NONE       0
#define FBUS_ERR_FUNCTION   21  /* a reply of another function */
#define FBUS_ERR_UNIT       22  /* a reply of another unit */
#define FBUS_ERR_NO_ANSWER  23  /* no reply in time, or a reply that is not valid */
#define FBUS_ERR_LINK       25  /* no connection: refused, not accepted in time, or closed by the slave */

/* One scan of a port, called by the port's scan task once a period: `port` is the
 * port's PORT_ value, the slave's TCP port (0 or outside 1..65535: the Modbus/TCP
 * port of the setting QX_MODBUS_TCP_SERVER_PORT, default 502); `work` an int of the
 * task that the scanner sets to the TCP port in use. The scan (connection,
 * initialisation writes, every cyclic telegram) waits in the kernel's blocking
 * calls, never longer than the port's time-outs. */
void FieldBusScanMstr(struct FieldBusMstr *master, int port, int *work);
/* Releases the port's connection; called before the scan task is killed. */
void FieldBusScanMasterOnExit(struct FieldBusMstr *master);
/* Milliseconds of a clock that starts with the controller. */
unsigned int GetTickCount(void);

#ifdef __cplusplus
}
#endif

#endif
