/* Service protocol over serial lines.
 *
 * Frames on the line, in both directions:
 *
 *   0x01 | control | payload ... | 0x03 | CRC high | CRC low
 *
 *   - control: channel OR 0x20 OR flags; channel 0 connect, 1 request. A request
 *     frame's control byte must have bit 0x20 set; its channel is bits 0 to 4.
 *   - Control, payload and both CRC bytes are escaped: a byte of the set 0x01,
 *     0x03, 0x0D, 0x10, 0x11, 0x13 is sent as 0x10 followed by the byte OR 0x20
 *     (0x21, 0x23, 0x2D, 0x30, 0x31, 0x33). Start (0x01) and end (0x03) never are.
 *   - CRC: CRC-16 with the reflected polynomial 0xA001 (0x8005 reversed), start
 *     value 0xFFFF, no final inversion (the CRC-16 that Modbus RTU uses; its
 *     check value over the ASCII bytes "123456789" is 0x4B37), over the control
 *     byte and the payload as they are before escaping, sent high byte first.
 *
 * The receiver hunts for 0x01; a 0x01 inside a frame starts the frame again. A
 * frame is dropped without reply when its CRC does not match, when an escape is
 * followed by a byte that is no escaped form, when a byte of the escape set
 * appears unescaped, when it has no control byte, or when control and payload
 * exceed QL_SERIAL_RX_BYTES. A connect frame is answered on channel 0 with the
 * largest request payload and the largest reply payload (16 bits each, most
 * significant byte first); a request frame is answered on channel 1 with the
 * reply of the request.
 */
#ifndef QLSERIAL_H
#define QLSERIAL_H

#include "qxos.h"
#include "Quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QL_FRAME_START 0x01
#define QL_FRAME_END 0x03
#define QL_FRAME_ESCAPE 0x10
#define QL_CHANNEL_CONNECT 0
#define QL_CHANNEL_REQUEST 1
/* Bytes of one output frame before escaping: control, payload, room for the end
 * byte and an escaped CRC. */
#define QL_SERIAL_FRAME_BYTES 256
/* The longest frame on the line: start, escaped control and payload, end, four CRC characters. */
#define QL_SERIAL_LINE_MAX 259
/* Control byte and payload of one received frame. */
#define QL_SERIAL_RX_BYTES 240
/* Payload bytes one reply can carry. */
#define QL_SERIAL_REPLY_PAYLOAD 247

/* A character writer: 0, or 0xFE when it is busy and the character was not taken. */
typedef int (*QlCharWriter)(uint8 c);
/* A character reader: 0 with the character, or 0xFE when none is waiting. */
typedef int (*QlCharReader)(uint8 *c);
typedef void (*QlConnectCallback)(void);

/* The reflected CRC-16 step described above. */
uint16 Crc16RevNext(uint16 crc, uint8 byte);

/* Output frame state of one serial connection. */
struct QlTxFrameState {
    uint32 state;       /* 0 no frame; 1 ready; 2 start; 3 body; 4 end; 5 CRC high; 6 CRC low */
    uint16 crc;
    uint16 remaining;   /* body bytes still to send */
    uint16 escapes;     /* body bytes added so far that need an escape */
    uint8 *write;       /* next free byte while building, next byte to send while sending */
    uint8 *start;       /* the connection's output frame buffer */
};

/* Frame receiver of one serial connection (its 256-byte receive area). */
struct QlRxFrame {
    uint8 body[QL_SERIAL_RX_BYTES];   /* control byte and payload, unescaped */
    uint16 length;                    /* bytes in body */
    uint16 position;                  /* next payload byte to extract */
    uint8 state;                      /* 0 hunting for a start, 1 body, 2 CRC high, 3 CRC low, 4 frame ready */
    uint8 escape;                     /* an escape byte came last */
    uint8 crc_high;
    uint8 spare[9];
};

/* One serial connection. */
struct QLSerialPort {
    struct QlRxFrame receive;
    uint8 outFrame[QL_SERIAL_FRAME_BYTES];
    uint8 inUse;              /* 1 while the port serves the protocol */
    uint8 securityLevel;      /* session security level */
    uint8 changeToken;        /* change-token state */
    int *deviceVariable;      /* the application variable holding the port's device number */
    uint16 deviceNumber;      /* device number in use; the connection's reference */
    uint8 channelOpen;
    uint8 initialised;
    uint32 replyPending;      /* 0 waiting for a request, 1 a reply is being sent, 2 a
                                 login is held until its wait after failed ones ends */
    struct QlTxFrameState txState;
    struct QlTxFrameState *curTxFrame;
    uint8 escapePending;
    QlCharWriter writer;
    QlCharReader reader;      /* the frame receiver's character reader */
    uint16 slaveAddress;
    QlLoginGate loginGate;    /* failed logins of whoever is on the line */
};

extern struct QLSerialPort *QLSerialPorts;
extern int numSerialQLPorts;
/* The connection being served; null outside the serial poll. */
extern struct QLSerialPort *pCurQLSerialPort;

/* ---- Service ports ------------------------------------------------------------- */
/* Registers a service port (called by the generated start-up code after
 * InitializeQuillon): the application variables of its device number (0: the
 * port is not served) and of the link's slave address. 0, or 0xFF when no record
 * is free or the link cannot be set up. */
uint8 QuillonInitSerialPort(int *device_variable, int *address_variable);
/* The poll of every registered port, run by the service slave task. */
void serialQlSlave(void);
void ConfigureSerialPortForQuillon(int device);
int serialQuillonOpenChannel(void);
int serialOutputBufferSpace(void);
uint16 serialCurrentPortRef(void);
QXBOOLEAN serialPortRefInUse(uint16 ref);
int serialMaxDataPacketBytes(uint32 handle);
void SerialSetTokenForAll(uint8 state);
int SerialChangeExcluded(void);

/* ---- Frame output ------------------------------------------------------------- */
void TxPduOpen(QlCharWriter writer);
void PduPrepare(uint8 channel, uint8 flags);
/* 1 when the frame has gone out (or there is none), 0 when the writer was busy;
 * called again, it goes on where it stopped. */
int PduSend(uint8 channel);
void serialQlInsert(uint8 byte);
QXBOOLEAN serialInsertWillOverflow(int n);
int PduPutc(uint8 c);

/* ---- Frame input and the link (the serial transport) ---------------------------- */
int QlTransportInit(uint16 slave_address);
int QlTransportOpen(QlConnectCallback connect);
void InPduOpen(QlCharReader reader);
/* 1 when a whole frame has come in: a request ready for the extract hooks, or a
 * connect frame whose reply is ready to send. */
int QlReceive(void);
/* 1 when the reply has gone out completely. */
int QlSend(void);
uint8 serialQlExtract(void);
QXBOOLEAN CanExtract(int n);
QXBOOLEAN serialCanQlExtractString(int max_length);

/* ---- Characters of the current port ---------------------------------------------- */
/* Appends to the staging buffer; 0. */
int SciPutc(uint8 c);
/* 0 with a waiting character, 0xFE when none waits. */
int SciGetc(uint8 *c);
/* Writes the staged characters to the current port's device. */
void FlushMessage(void);

#ifdef __cplusplus
}
#endif

#endif
