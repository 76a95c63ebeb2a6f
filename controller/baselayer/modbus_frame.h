// Modbus inside the controller library: the message record that the master task, the
// slave service and the framing routines pass around, the framing of Modbus RTU,
// Modbus ASCII, Modbus over UDP and Modbus/TCP on the rows of the device table, and
// the helpers of the master (data packing, delay queue, partner messages, links).
#pragma once

#include <cstdint>

// The library is built for the 5200-family CPU: its master tables carry addresses.
#ifndef MODTABLE_HAS_ADDRESS
#define MODTABLE_HAS_ADDRESS 1
#endif
#include "QXModbus.h"
#include "qxos.h"

extern "C" {

// One request or reply.
struct ModbusMessage {
    int status;                 // 0 a frame was received, else a status value below
    int length;                 // bytes of the frame from the unit byte on
    int spare;
    unsigned char address[16];  // IPv4 socket address: UDP destination, TCP peer
    unsigned char frame[256];   // unit, function code, data
    unsigned char header[6];    // Modbus/TCP header of the last request received
};

// Status values of a row and of a message.
enum {
    MB_STATUS_GOOD = 0,
    MB_STATUS_OTHER_CPU = 14,
    MB_STATUS_FUNCTION = 21,
    MB_STATUS_UNIT = 22,
    MB_STATUS_NO_ANSWER = 23,
    MB_STATUS_UNSUPPORTED = 24,
    MB_STATUS_LINK = 25,
};

// ---- Framing -----------------------------------------------------------------
// Writes the message's frame on the port; 0 or a device failure value.
int rtu_modwrite(int port, ModbusMessage *m);
int asc_modwrite(int port, ModbusMessage *m);
int udp_modwrite(int port, ModbusMessage *m);
int tcp_client_modwrite(int port, ModbusMessage *m);
// Receives the next frame into the message: its status, frame and length.
int rtu_modread(int port, ModbusMessage *m, int check_unit, int wait);
int asc_modread(int port, ModbusMessage *m, int check_unit, int wait);
int udp_modread(int port, ModbusMessage *m, int check_unit, int wait);
int tcp_client_modread(int port, ModbusMessage *m, int check_unit, int wait);

// Readers of received bytes (outside input): each checks the frame and fills the
// message's frame, length and status (0, or 23 for a frame that is not valid).
// RTU: unit, function, data, CRC (low byte first).
int modbus_rtu_frame(const unsigned char *bytes, int count, ModbusMessage *m);
// ASCII: ':' then hexadecimal digit pairs (unit, function, data, LRC), ended by CR, LF
// or the end of the text; any other character rejects the frame.
int modbus_ascii_frame(const char *text, int count, ModbusMessage *m);
// Modbus/TCP and Modbus over UDP: the 6-byte header (transaction, protocol 0, length
// of what follows) and at least unit and function; the length must match the bytes.
int modbus_mbap_frame(const unsigned char *bytes, int count, ModbusMessage *m);
// The bytes of a frame to send: RTU with its CRC, ASCII text with its LRC and CR LF,
// the Modbus/TCP header and frame; the count written.
int modbus_rtu_bytes(const ModbusMessage *m, unsigned char *out, int room);
int modbus_ascii_bytes(const ModbusMessage *m, char *out, int room);
int modbus_mbap_bytes(const ModbusMessage *m, unsigned transaction, unsigned protocol, unsigned char *out, int room);
unsigned short modbus_crc(const unsigned char *bytes, int count);
// 1 when the peer of a connected Modbus/TCP socket has closed it (or the socket
// failed, or there is none), so that a read would never give a byte; 0 otherwise.
// Nothing is taken from the socket.
int modbus_tcp_peer_closed(int sock);
// Drops whatever a socket row of this CPU has received and not yet read (replies
// that came after their request was given up), without waiting; the bytes dropped.
int modbus_socket_discard_input(int port);

// ---- Data packing and delay queue --------------------------------------------
extern const unsigned short crctab[256];
int packbits(const QXBOOLEAN *items, int count);
int packbits_short(const short *items, int count);
void btoh(char *out, int *sum, int byte);
int htob(const char *in, int *sum);
struct ModbusQueue {
    int put;
    int front;
    struct {
        int delay;
        intptr_t id;
    } entry[16];
};
int modqput(ModbusQueue *q, int delay, intptr_t id);
int modqon(const ModbusQueue *q, intptr_t id);
int modqrmv(ModbusQueue *q);
int fetchdig(const QXBOOLEAN *items, int count, unsigned char *out, int available);
int fetchdig_short(const short *items, int count, unsigned char *out, int available);
int fetchreg(const unsigned short *registers, int count, unsigned char *out, int available);
void storedig(QXBOOLEAN *items, int count, const unsigned char *bytes, int master, int index, int force);
void storereg(unsigned short *registers, int count, const unsigned char *bytes, int master, int index, int force);

// ---- Partner messages and status values --------------------------------------
int MOD_SendSysMessage_M_T_CMD(int master, int w2, int w3);
int MOD_SendSysMessage_M_M_CMD(int master, int value, int row);
int MOD_SendSysMessage_S6_CMD(int master, int value, int index);
int MOD_SendSysMessage_S_T_CMD(int word);
void MOD_SetErrorValue(unsigned int *status, int row, int port, int master, int value);
void set_error_exception(INTEGER *counter, INTEGER *exception, int value);
int QXSetModStatusValue(int result, int *status);
int Fetch_tCntIValAddress(const INTEGER *address);
void CheckRedundantCpusModbusSlave(int *last_status, int *force, int *countdown, int check);
void ModTaskEnable(void);
void QXIO_SendAppSysError(const char *text);

// ---- Modbus/TCP links --------------------------------------------------------
struct ModbusDescriptor {
    int (*server_read)(int port, ModbusMessage *m);
    int (*client_read)(int port, ModbusMessage *m);
    int (*server_write)(int port, ModbusMessage *m);
    int (*client_write)(int port, ModbusMessage *m);
};
extern const ModbusDescriptor ModbusClassicDescriptor;
extern const ModbusDescriptor *ModbusDescriptorPtr;
int QXtcp_client_modwrite(int port, ModbusMessage *m);
int QXtcp_client_modread(int port, ModbusMessage *m);
int QXtcp_server_modread(int port, ModbusMessage *m);
int QXtcp_server_modwrite(int port, ModbusMessage *m);
void MOD_ShutdownTCPSocket(int port, int wait);
// One look, without waiting, at a server row for a task that serves several rows
// at once. What it found:
enum ModbusTcpLook {
    MB_TCP_WAIT = 0,    // no request yet: wait on *fd (-1: no connection to wait on)
                        // until *needed bytes can be read (or its peer ends it)
    MB_TCP_TAKEN = 1,   // a request was taken into the message: a handed-over
                        // connection's first one, or a whole frame from the socket
                        // (*fd: the socket its next request comes on)
    MB_TCP_ENDED = 2    // the connection ended here (peer gone, an error, a frame that
                        // is not Modbus/TCP): the row is back without one (m->status)
};
// `peer_ended`: the last wait on the socket saw its peer end the stream, so a frame
// that is not whole now never will be. A row of another CPU has its socket closed.
int modbus_tcp_server_look(int port, ModbusMessage *m, int peer_ended, int *fd, int *needed);
// Ends the connection of a server row (its time-out ran out, or a reply could not go out).
void modbus_tcp_server_end(int port);
// The scanner hands a connection to a server row (its socket in the row, its first
// request in Tcp502Buf): the row goes to state 16 and the task that waits for a
// hand-over is woken. `waited_ms`: since the connection was accepted.
void modbus_tcp_handed_over(int dev, int waited_ms);
// A descriptor that a hand-over makes readable, for the one task that serves the
// server rows together and waits on it beside their connections (-1: none), and
// what that task calls once it was woken by it.
int modbus_tcp_hand_over_fd(void);
void modbus_tcp_hand_over_seen(void);
// The first answers of the handed-over connections, counted from the start of the
// program.
struct ModbusTcpFirstAnswers {
    long answered;   // first requests answered
    long on_wake;    // of them, taken by their row once the hand-over had woken its task
    long us_total;   // from the accept of the connection to its first answer, in microseconds, summed
    long us_most;    // and the longest
};
struct ModbusTcpFirstAnswers modbus_tcp_first_answers(void);
// Sends the reply of a server row as QXtcp_server_modwrite does, but gives up when
// the whole of it has not gone out within `within_ms` (a master that reads no
// replies): 0 sent, QXIO_FAIL otherwise.
int modbus_tcp_server_reply(int port, ModbusMessage *m, int within_ms);
void ModPoll_SetIp(const struct modtable *row, ModbusMessage *m);
extern unsigned char Tcp502Buf[262];
extern int Tcp502ct;
extern int TCP_scan_timeout;
// What the connection scanner did with the connections it accepted, counted from
// the start of the program.
struct ModbusTcpScanCounts {
    long accepted;      // connections accepted from allowed clients
    long handed;        // handed to a slave port with their first request
    long closed_early;  // closed (or broken) by their client before a whole first request
    long silent;        // closed after TCP_scan_timeout ms without a whole first request
    long refused;       // a first frame that is not Modbus/TCP, or no free port of its unit
    long displaced;     // closed to make room: the scanner held as many silent ones as it keeps
};
struct ModbusTcpScanCounts modbus_tcp_scan_counts(void);

// ---- Master ------------------------------------------------------------------
int ckmoderr(const ModbusMessage *reply, const ModbusMessage *request);
// The values of a read reply (function 1 or 2 into the coils, 3 or 4 into the
// registers): the smaller of the chunk and what the byte count holds, stored only
// when the byte count fits the bytes received; the count stored, or -1.
int modbus_store_read_reply(const ModbusMessage *reply, int code, int chunk, QXBOOLEAN *din, unsigned short *ain,
                            int master, int index, int force);

// ---- Slave -------------------------------------------------------------------
// The arrays of a slave port, each with its first Modbus address and its length,
// and the port's READ rows: a flag per coil and per holding register, non-zero
// for a row that the application writes and a master may only read (null: none).
struct modbus_slave_map {
    QXBOOLEAN *dout;
    int dout_offset, dout_length;
    QXBOOLEAN *din;
    int din_offset, din_length;
    short *ain;
    int ain_offset, ain_length;
    short *reg;
    int reg_offset, reg_length;
    QXBOOLEAN *coil_write_enable, *register_write_enable;
    const int *coil_read, *reg_read;
};
// The READ rows of a slave port from modbus()'s table (QXModbus.h) into the map;
// a table whose count is not that of the port's coils and holding registers
// together (the one word of _MODBUS_READ, 0, that older start-up code gives)
// marks none.
void modbus_slave_read_rows(modbus_slave_map *map, const int *table);
// The reply to one request (outside input): 0, or the exception code of the
// exception reply written.
int modbus_slave_answer(const modbus_slave_map *map, const ModbusMessage *request, ModbusMessage *reply);
extern QXOS_PROCESSID _modMPid[200];
}

namespace qxhost {
// Settings of the Modbus/TCP links: the scanner's listening port (QX_MODBUS_TCP_PORT,
// default 502) and address (QX_MODBUS_TCP_BIND, default the one of QX_NET_BIND, else
// every interface), the clients a connection is accepted from (QX_MODBUS_TCP_ALLOW,
// comma-separated IPv4 addresses; default the loopback address 127.0.0.1 only), and
// the server port a master connects to (QX_MODBUS_TCP_SERVER_PORT, default 502).
int modbus_tcp_port();
std::uint32_t modbus_tcp_bind();
bool modbus_tcp_allowed(std::uint32_t address);
int modbus_tcp_server_port();
}  // namespace qxhost
