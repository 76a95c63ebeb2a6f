/* CANopen client, server and PDO handling: network images, the object
 * dictionary, FIFOs, the driver interface and the services of the stack. */
#ifndef CANOPEN_H
#define CANOPEN_H

#include "qxos.h"
#include "MSCAN.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Frames ---------------------------------------------------------------- */
/* A frame handed to the driver: a standard COB-ID sits in bits 31..21 of the
 * identifier word (COB-ID shifted left by 21). */
typedef struct {
    uint32 Identifier;
    uint8 DataByte[8];
    uint16 DataLength;
} CanOpenMessageSt;

/* A received frame as the stack and its receive FIFO take it: the identifier word
 * (the four identifier register bytes, the first most significant: a standard
 * COB-ID in bits 31..21, the extended-frame flag CO_IDE_BIT, the remote-request
 * flag CO_SRR_RTR_BIT of a standard frame), data, length, a zero byte, time stamp. */
typedef struct {
    uint32 Identifier;
    uint8 DataByte[8];
    uint16 DataLength;
    uint8 Zero;
    uint16 TimeStamp;
} CanOpenRxFrameSt;

#define CO_IDE_BIT 0x00080000u
#define CO_STD_RTR_BIT 0x00100000u
/* COB-ID of a standard identifier word, and the word of a COB-ID. */
#define CO_COBID_OF(word) (((uint32)(word) >> 21) & 0x7FFu)
#define CO_WORD_OF(cobid) (((uint32)(cobid) & 0x7FFu) << 21)

/* ---- NMT states -------------------------------------------------------------- */
#define INITIALIZING 0
#define STOPPED 4
#define OPERATIONAL 5
#define PRE_OPERATIONAL 127

/* ---- Object dictionary ------------------------------------------------------- */
/* Object codes. */
#define CO_DEFTYPE 5
#define CO_DEFSTRUCT 6
#define CO_VAR 7
#define CO_ARRAY 8
#define CO_RECORD 9
/* Data types. */
#define CO_NULL 0
#define CO_UNSIGNED8 5
#define CO_UNSIGNED16 6
#define CO_UNSIGNED32 7
#define PDO_COMMUNICATION_PARAMETER 32
#define PDO_MAPPING_PARAMETER 33
#define SDO_COMMUNICATION_PARAMETER 34
#define IDENTITY 35
/* Attributes. */
#define CO_RW 0
#define CO_WO 1
#define CO_RO 2
#define CO_CONST 3

/* One row of a dictionary. */
typedef struct {
    uint16 Index;
    uint8 ObjectCode;
    uint8 DataType;
    uint8 Attribute;
    void *Object;
} GeneralODEntryStruct;

/* What the dictionary calls give for an index that is absent. */
#define CO_OD_ABSENT 0xFFFFFFFFu

typedef struct {
    uint8 SubIndex;
    uint32 CobId;           /* bit 31 set: not valid */
    uint32 ChangeCobId;     /* 0: PDOs 1 to 4 get their predefined COB-ID */
    uint8 TransmissionType;
    uint16 InhibitTime;
    uint8 Reserved;
    uint16 EventTimer;
    uint8 SubIndexFF[2];
} PdoCommunicationStruct;

typedef struct {
    uint16 Index;
    uint8 SubIndex;
    uint8 DataType;
} MappedVariableType;

typedef struct {
    uint8 NumMappedVariables;
    MappedVariableType *MappedVariables;
    uint8 SubIndexFF[2];
} PdoMappingStruct;

/* The answers an SDO client channel receives. */
typedef struct {
    uint8 ReceiveFlag;      /* answers received since the client cleared it */
    uint8 ReceiveData[8];   /* the last answer */
} ClientSdoResponseStruct;

typedef struct {
    uint8 SubIndex;
    uint32 cCobId;          /* client to server */
    uint32 sCobId;          /* server to client */
    uint8 NodeID;
    uint8 SubIndexFF[2];
    ClientSdoResponseStruct *Response;   /* null for the server's own record */
} SdoCommunicationStruct;

typedef struct {
    uint8 SubIndex;
    uint32 VendorId;
    uint32 ProductCode;
    uint32 RevisionNumber;
    uint32 SerialNumber;
    uint8 SubIndexFF[2];
} IdentityRecordStruct;

/* Consumer heartbeat object (array 0x1016). */
typedef struct {
    uint16 HeartbeatTime;   /* ms; 0: not watched */
    uint8 NodeId;
    uint8 Reserved;
} ConsumerHeartbeatEntry;

typedef struct {
    uint8 NumEntries;
    ConsumerHeartbeatEntry *Entries;
} ConsumerHeartbeatStruct;

/* A row of the COB-ID reference table: which dictionary index a COB-ID belongs to. */
typedef struct {
    uint32 CobId;
    uint8 CobIdType;
    uint16 Index;
} PdoCobIdRefEntry;

/* ---- PDO counters and buffers ----------------------------------------------- */
typedef struct {
    uint8 SyncCountdown;
    uint8 Spare;
    uint16 Spare2;
} RxPdoTimerType;

typedef struct {
    uint16 InhibitCountdown;
    uint16 SyncCountdown;
    uint16 EventCountdown;
} TxPdoTimerType;

typedef struct {
    uint8 SubIndex;
    RxPdoTimerType *RxPdoTimer;
} RxPdoTimerArrayType;

typedef struct {
    uint8 SubIndex;
    TxPdoTimerType *TxPdoTimer;
} TxPdoTimerArrayType;

/* The stack's watch of the consumer heartbeat entries: ms since the last heartbeat. */
typedef struct {
    uint16 Elapsed;
    uint8 Running;      /* a heartbeat of the node has been seen */
    uint8 Expired;      /* the node's heartbeat is late */
} ConsumerHeartbeatTimerType;

typedef struct {
    uint8 SubIndex;
    ConsumerHeartbeatTimerType *Timer;
} ConsumerHeartbeatTimerArrayType;

typedef struct {
    RxPdoTimerArrayType *RxPdoTimerArray;
    TxPdoTimerArrayType *TxPdoTimerArray;
    ConsumerHeartbeatTimerArrayType *ConsumerHeartbeatTimerArray;
} TimersStructType;

typedef struct {
    uint8 PdoReceived;
    uint8 RxPdoBuffer[8];
} RxPdoBufferType;

typedef struct {
    uint16 SubIndex;
    RxPdoBufferType *RxPdoBuffers;
} RxPdoBufferArrayType;

/* ---- Application callback ---------------------------------------------------- */
#define RPDO_RECEIVED 3
#define NMT_STATE_CHANGED 4
#define HEARTBEAT_LOST 5
#define BUS_OFF 6

typedef struct {
    uint32 EventType;
    uint32 EventInfo;
} CallbackEventType;

typedef void (*CanOpenCallBack)(CallbackEventType *event);

/* ---- NMT error control of the nodes the controller watches -------------------- */
typedef struct {
    uint8 NodeId;
    uint8 InitFlag;         /* boot-up messages of the node seen since it was cleared */
    uint8 ReceiveFlag;      /* heartbeats (or guard answers) seen since it was cleared */
    uint8 NodeState;        /* the state the node reported last */
} NmtErrorControlStruct;

/* ---- FIFOs --------------------------------------------------------------------- */
typedef struct {
    uint8 *pFifo;           /* FifoSize elements of ElementSize bytes */
    uint8 **ppFifo;         /* unused by the stack; kept for the generated set-up */
    uint16 FifoSize;
    uint16 ElementSize;
    uint16 Head;            /* next element to write */
    uint16 Tail;            /* next element to read */
    uint8 Open;
    uint16 Count;
} FifoParamsType;

int FifoWrite(FifoParamsType *fifo, const void *element);   /* 0, or -1 when full */
int FifoRead(FifoParamsType *fifo, void *element);          /* 0 when one was copied out */
int FifoGetCount(FifoParamsType *fifo);

/* ---- Network image --------------------------------------------------------------- */
typedef struct CanOpenImage {
    uint8 ControllerId;     /* the port's CANPORT_<L> number; 255: no port */
    uint8 NodeId;           /* the controller's own node id; 255: no port */
    MSCANControllerSt *CANController;
    uint16 BaudRate;        /* kbit/s */
    uint16 RxFifoMark;      /* the receive FIFO's count when a remote frame was last pushed */
    uint8 NmtState;
    TimersStructType *Timers;
    RxPdoBufferArrayType *RxPdoBufferArray;
    GeneralODEntryStruct *ObjectDictionary;
    uint16 NumElementsInOd;
    PdoCobIdRefEntry *PdoCobIdRefTable;
    uint16 NumElementsInIdRefTable;
    CanOpenCallBack CallBackFunction;
    uint8 RemotePort;
    uint8 PortType;         /* 3: a port of the PC/104 CAN board in the local chassis */
    uint8 LocalPc104PortNum;
    FifoParamsType FifoParamsRx;
    FifoParamsType FifoParamsTx;
    NmtErrorControlStruct *NmtErrorControl;   /* the watched nodes, or null */
    uint8 NumNmtErrorControl;
    /* Kept by the stack. */
    uint16 TxPdoCommOdPosition;
    uint16 TxPdoMapOdPosition;
    uint16 HeartbeatElapsed;
    uint16 SyncElapsed;
    uint8 GuardToggle;      /* toggle bit of the next node-guarding answer */
    uint8 Open;
    /* Driver counters and status. */
    uint32 Errors;
    uint8 BusOff;
    uint32 NumIrq;
    uint32 NumIrqe;
    uint32 NumBytes;
    uint8 RxStatusFlags;
    uint8 TxStatusFlags;
    uint32 RxOverFlowCounter;
    uint32 TxOverFlowCounter;
    uint32 RxCounter;
    uint16 SyncTimeStamp;
} CanOpenImage;

/* The images handed to the stack, one after the other, each found by its ControllerId. */
extern CanOpenImage *CanOpenImages;
extern uint8 CanOpenNumImages;
extern CanOpenImage COImagesApp[];

/* ---- The stack ------------------------------------------------------------------ */
/* Takes the images, finds the TPDO rows, opens every port, sets up the PDOs and
 * sends the boot-up message; 0, or -1 when a port could not be opened. */
int CanOpenInit(CanOpenImage *images, uint8 count);
/* Closes every port. */
void CanOpenClose(void);
CanOpenImage *CanOpenFindImage(uint8 controller_id);
/* Handles one received frame at once. */
void CanOpenGenRxProcessor(uint8 controller_id, CanOpenRxFrameSt *frame);
/* Hands every frame waiting in the port's receive FIFO (or, for a board port, in
 * its receive queue) to the receive processing; the number handled. */
int CanOpenProcessRx(uint8 controller_id);
/* Runs the time-driven services of every open port for `ms` milliseconds gone:
 * the heartbeat producer (0x1017), the SYNC producer (0x1005, 0x1006) and the
 * consumer heartbeat watch (0x1016). */
void CanOpenTimerTick(uint16 ms);
/* Sends at once: COB-ID, the first `length` bytes of `message`. */
int CanOpenSendNmtNow(uint8 port, uint32 cobid, CanOpenMessageSt *message, uint16 length);
/* NMT master commands to a node (0: every node). */
int CanOpenSendNmtCommand(uint8 port, uint8 command, uint8 node_id);
int CanOpenSendSync(uint8 port);

/* Dictionary access. */
/* The entry's object as an address, or all ones when the index is absent. */
uintptr_t GetOdEntryObjectByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries);
uint32 GetOdEntryAttributeByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries);
uint32 GetOdEntryTypeByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries);
uint32 GetOdEntryObjectNameByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries);
uint32 DoesOdEntryExist(GeneralODEntryStruct *od, uint16 index, uint16 entries);
/* The object of an index, or null when it is absent (the pointer form of the first call). */
void *CanOpenOdObject(GeneralODEntryStruct *od, uint16 index, uint16 entries);
/* The row number of an index, or 0xFFFF. */
uint16 CanOpenOdRow(GeneralODEntryStruct *od, uint16 index, uint16 entries);
/* The Index of the next table row (from *cursor on) with that COB-ID, the cursor
 * moved past it; 0xFFFF when none is left. */
uint16 GetSameIndexFromPdoIdTable(uint16 *cursor, PdoCobIdRefEntry *table, uint32 cobid, uint16 unused,
                                  uint16 entries);

/* ---- PDO engine ------------------------------------------------------------------- */
void InitializePdos(CanOpenImage *image);
void EnablePdos(CanOpenImage *image);
void DisablePdos(CanOpenImage *image);
int SendPdo(CanOpenImage *image, uint16 tpdo);
int ProcessReadPdo(CanOpenImage *image, uint16 tpdo);
void ProcessSyncTransmitPdos(CanOpenImage *image);
void ProcessReceivedPdo(CanOpenImage *image, RxPdoBufferArrayType *buffers, uint16 rpdo, uint8 *data);
void UpdateReceivedSyncPdoData(CanOpenImage *image);
void DecrementSyncReceivePdoTimers(CanOpenImage *image);

/* ---- SDO server and the receive side of the SDO clients ------------------------- */
int ProcessDefaultSdo(CanOpenImage *image, uint8 *request);
void ProcessServerResponseSdo(CanOpenImage *image, uint8 *answer, uint32 cobid);

/* ---- SDO client transfers ---------------------------------------------------------- */
/* The time an SDO client transfer waits for the node's answer, in ms. */
#define CO_SDO_TIMEOUT_MS 1000
/* An SDO transfer with node `node` (1 to 127) of a port: the 8-byte request goes
 * to 0x600 + node once every transfer queued before it for that node has ended
 * (one transfer at a time per node, in the order they were asked for). Its answer,
 * the node's frame on 0x580 + node for the same index and sub-index (an abort
 * included), goes into `response` (ReceiveData, ReceiveFlag counted up), and only
 * there. With no answer within CO_SDO_TIMEOUT_MS (counted by the port's passes) the
 * client aborts the transfer with 0x05040000 (SDO protocol timed out): the abort
 * goes to the node and into `response` as the transfer's answer. 0, or -1 (no open
 * port, a node out of range, 16 transfers already queued for the node). */
int CanOpenSdoRequest(uint8 port, uint8 node, CanOpenMessageSt *request, ClientSdoResponseStruct *response);
/* Transfers queued or under way with a node of a port. */
int CanOpenSdoPending(uint8 port, uint8 node);

/* ---- Driver interface -------------------------------------------------------------- */
typedef CanOpenImage *(*GetCanOpenImageFn)(uint8 controller_id);
void CanOpenDriverAttachGetCanOpenImageCallBack(GetCanOpenImageFn lookup);
int CanOpenDriverOpen(CanOpenImage *image);
int CanOpenDriverClose(CanOpenImage *image);
int CanOpenDriverGetCanControllerStatus(CanOpenImage *image);
void CanOpenDriverUpdateFlags(CanOpenImage *image);
void CanOpenDriverRxRequest(uint8 controller_id);
void CanOpenDriverDisableInterrupts(int *key);
void CanOpenDriverRestoreInterrupts(int key);
int CanOpenDriverTxRequest(uint8 controller_id, CanOpenMessageSt *frame);
void CanOpenImageDump(uint8 controller_id);
uint32 QXGetCanOpenRevision(void);
uint32 QXGetCanOpenSerialNumber(void);
uint32 QXGetCanOpenPartNumber(void);
uint32 QXGetIdentityRevision(void);
uint32 QXGetIdentitySerialNumber(void);
uint32 QXGetIdentityPartNumber(void);
void CanOpenHandlerError(uint8 controller_id, uint8 receive_flags);
void CanOpenHandlerRx(uint8 controller_id, uint8 *buffer);
void CanOpenHandlerTxPush(uint8 controller_id, uint8 *buffer);
int CanOpenHandlerTxPop(uint8 controller_id, uint8 *buffer);

/* ---- Dual-ported queues of the PC/104 CAN board ------------------------------------ */
/* A board frame: identifier word most significant byte first, 8 data bytes, length. */
typedef struct {
    uint32 Identifier;
    uint8 DataByte[8];
    uint16 DataLength;
} BoardCanFrameSt;

int DpQueuePut(uint32 queue_address, const BoardCanFrameSt *frame);   /* 1 queued */
int DpQueueGet(uint32 queue_address, BoardCanFrameSt *frame);         /* 1 taken */

/* ---- What the generated CAN set-up code names ----------------------------------- */
typedef CanOpenImage CanOpenImage_t;
typedef PdoCobIdRefEntry PdoCobIdTableType;
typedef FifoParamsType FifoParams_t;
typedef uint8 ErrorRegisterType;
#define CO_ATTR_READONLY CO_RO
#define CO_ATTR_READWRITE CO_RW

/* One port: opens it (as CanOpenInit does for all) and gives its NMT state, or -1
 * when the port has no image or cannot be opened. */
int CanOpenOpen(uint8 port);
/* Closes one port's image. */
void CanOpenClosePort(uint8 port);
/* NMT master: starts every node of the port's network and the controller's own node. */
int CanOpenGoOperational(uint8 port);
/* Starts one node (the controller's own when node is its node id). */
int CanOpenNodeGoOperational(uint8 port, uint8 node);
/* Puts one node of the port's network back into pre-operational. */
int CanOpenNodeGoPreOperational(uint8 port, uint8 node);
/* The network block's pass: the frames the port has received since. */
void CanOpenProcessTimers(uint8 port);
/* The rate-group task's pass of a port's network, `ms` after the previous one: the
 * received frames, then the time-driven services (heartbeat producer and consumers,
 * SYNC producer of 0x1005/0x1006). */
void CanOpen(uint8 port, int ms);
/* Message channels of the generated code. CanOpenSendPdoNow sends transmit PDO `pdo`
 * (from 1) at once with the first `length` (0..8) mapped bytes; 0, or -1 when the
 * port is not open and operational, the PDO does not exist or is not valid.
 * CanOpenChangeCobId gives receive (CAN_MSG_FLAG_RX) or transmit (CAN_MSG_FLAG_TX)
 * PDO `pdo` the COB-ID `cobid` (bit 31: not valid); `node` is the port's own node
 * id. 0, or -1 when the port or the PDO does not exist. */
#define CAN_MSG_FLAG_RX 1
#define CAN_MSG_FLAG_TX 2
int CanOpenSendPdoNow(uint8 port, uint16 pdo, uint16 length);
int CanOpenChangeCobId(uint8 port, uint16 node, uint16 pdo, uint8 flag, uint32 cobid);
/* Real-time networks: sends the SYNC of one network period at once (the COB-ID of
 * 0x1005, 0x80 without it); 0, or -1 when the port is not open. The kinds of the
 * entries of a real-time network's identifier table. */
int SendCanOpenRtSyncObject(uint8 port);
#define OTHER_TYPE 1
#define RX_PDO_TYPE 2
#define TX_PDO_TYPE 3
/* Version of the CAN library. */
uint16 CanVersion(void);
/* Shuts down and starts the CPU's CAN controllers; `count` entries of `memory`. */
void MSCANShutdown(void);
void MSCANInit(int count, MSCANControllerSt *memory);
/* The CPU board's two CAN LEDs. */
void QXCanLed1Off(void);
void QXCanLed1Red(void);
void QXCanLed1Green(void);
void QXCanLed2Off(void);
void QXCanLed2Red(void);
void QXCanLed2Green(void);
/* What the LEDs show: 0 off, 1 red, 2 green (for the host's status and tests). */
extern int QXCanLedState[2];

/* The controller in charge of the I/O of a redundant pair (1); only it sends. */
extern QXBOOLEAN VmeMasterController;

#ifdef __cplusplus
}
#endif

#endif
