/* Service protocol of the controller: start-up, the transport-independent request
 * handler, sessions and the change token, and the generated tables it reads. */
#ifndef QUILLON_H
#define QUILLON_H

#include "qxos.h"
#include "hmi_data.h"
#include "QLStruct.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Sizes of the protocol ------------------------------------------------------- */
#define QL_REQUEST_MAX   1024   /* largest request payload (command byte included) */
#define QL_REPLY_MAX     4096   /* reply buffer of a TCP connection, frame header included */
#define QL_STRING_MAX    128    /* request string buffers, terminator included */
#define QL_STRING_SLOT   40     /* characters of a string value of the application */
#define QL_ACCOUNT_LEN   40     /* account name of a connection, terminator included */

/* Change-token states of a connection. */
#define QL_TOKEN_FREE_SLOT  0   /* connection slot not in use */
#define QL_TOKEN_EXCLUDED   1   /* another connection holds the token */
#define QL_TOKEN_ALLOWED    2   /* nobody holds the token */
#define QL_TOKEN_HOLDER     3   /* this connection holds the token */

/* Reply status bytes. */
#define QL_DONE          0x00
#define QL_FAILED        0x01
#define QL_OUT_OF_RANGE  0x02
#define QL_TOO_LARGE     0x03
#define QL_NOT_NOW       0x04
#define QL_WRONG_TYPE    0x05
#define QL_READ_ONLY     0x06
#define QL_SECURITY      0xFE
#define QL_UNSUPPORTED   0xFF

/* ---- Sessions and the request handler ---------------------------------------------
 * Failed password checks of a connection (or of a peer address): their count,
 * the time of the last, and the time before which the next check is not judged
 * (milliseconds of a monotonic clock). All zero: no failure. */
typedef struct QlLoginGate {
    uint32 failures;
    long long lastFailure;
    long long notBefore;
} QlLoginGate;

/* A transport keeps one record per connection; the session names the record's
 * security level, change-token state and login gate, its account name where the
 * transport keeps one (null on a serial connection), and the peer's IPv4
 * address where it has one (network byte order; 0 on a serial connection). */
typedef struct QlSession {
    uint8 *securityLevel;
    uint8 *changeToken;
    char *accountName;        /* QL_ACCOUNT_LEN bytes, or null */
    QlLoginGate *loginGate;   /* null: the connection's failures are not counted */
    uint32 peerAddress;
} QlSession;

/* Handles one request of `length` bytes (command byte first) for `session` and
 * writes the reply into `reply`, which has room for `room` bytes; returns the
 * reply's length. Never reads a byte past `length` nor writes past `room`: a
 * request shorter than its fields is answered with status 1, a reply that would
 * not fit is cut at a whole value. Runs in task "QL_SLAVE" only. */
int QlHandleRequest(const QlSession *session, const uint8 *request, int length, uint8 *reply, int room);
/* Milliseconds before `request` may be handled for `session`: a password check
 * waits after failed ones of the connection or of its peer address (0.25 s after
 * the first, doubling, at most 8 s; a good login clears the count). 0 for any
 * other request. A transport holds such a request, serving its other
 * connections meanwhile; handled early, it is refused with status 4. */
long long QlRequestWait(const QlSession *session, const uint8 *request, int length);
/* A client connected on `session`: the level drops to 0 and a deferred reset or
 * programming request runs. */
void QlSessionConnect(const QlSession *session);
/* Clears the state a connection leaves behind when its record is freed: level 0,
 * no account, and the token given back to everybody when it held it. */
void QlSessionRelease(const QlSession *session);

/* ---- Start-up and the change token -------------------------------------------------- */
/* Called once by the generated start-up code: TCP on or off, the number of serial
 * service ports, and the lowest session levels that may read control information,
 * write it and act as a service user (low byte of each). */
void InitializeQuillon(int tcpOn, int serialPorts, int readLevel, int writeLevel, int serviceLevel);
int QuillonClose(void);
extern uint8 SecurityReadControlInfo, SecurityWriteControlInfo, SecurityServiceUser;
extern QXOS_PROCESSID _QL_SLAVEpid, _TCP_LISTENERpid;
/* A boolean write to this handle takes (1) or gives back (0) the change token;
 * 0xFFFFFFFF until the start-up code sets it. */
extern uint32 ChangeTokenHandle;
/* allow > 0: every in-use connection of every transport may change (state 2);
 * otherwise all are excluded (state 1). */
void AllowChangeForAll(int allow);
/* 1 when a connection of either transport holds the token. */
int ChangeExcluded(void);
/* The change-token routines of the serial transport, installed by it. */
extern void (*pSerialSetTokenForAll)(uint8 state);
extern int (*pSerialChangeExcluded)(void);
/* Poll of the serial transport, called by "QL_SLAVE" every 10 ms when set. */
extern void (*pSerialQlSlave)(void);
/* The serial transport, when it is linked: its connection records (one per
 * service port; 0, or -1 when memory is short), their release at close, and its
 * poll. The slave task polls it once InitializeQuillon found ports to serve. */
int QuillonAllocSerialPorts(int count);
void QuillonFreeSerialPorts(void);
void serialQlSlave(void);
/* Reports an error of a module (module code, detail) on the console and as an
 * application event. */
void ExceptionResError(int module, int detail);
/* Version text of the protocol. */
const char *QuillonVersion(void);
/* The controller's target name into `text` (at most QL_STRING_MAX bytes with the
 * terminator), or `fallback` when it has none. */
void QXGetTargetName(char *text, const char *fallback);

/* ---- Control and run state -------------------------------------------------------- */
QXBOOLEAN IsIOLockSet(void);
void SetIOLock(void);
void RestartControl(void);

/* ---- Tables of the generated program that the service side reads ------------------ */

extern QLStructData StructData[];
extern int StructDataCount;
/* Identity of the application. */
extern const char _CdrDate[];
extern const char sys_control_name[];

#ifdef __cplusplus
}
#endif

#endif
