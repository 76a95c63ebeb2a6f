/* Ethernet global data: the value tables and exchange records that generated
 * consumer and producer code defines, and the exchange routines it calls. */
#ifndef GDX_H
#define GDX_H

#include "qxtypes.h"
#include "qxos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Value table of one consumer block: one row per received value, ended by a row
 * of type -1. Type 0 REAL, 1 INTEGER; `spare` is 0. */
struct GDXConsumer {
    int type;
    void *address;
    int spare;
};

/* Value table of one producer block: one row per sent value, ended by a row of
 * type -1. Type 0 REAL, 1 INTEGER; `kind` tells where the value lies: 0 the rate
 * group's own storage, 1 a copy from a faster group, 2 a copy from a slower one. */
struct GDXProducer {
    int type;
    void *address;
    int kind;
};

/* One record per consumer exchange; SignalID is the semaphore that hands the
 * consumer task its packets. */
struct GDXConsumerMaster {
    int ConsumerIndex;
    uint32 ProducerID;
    uint32 ExchangeID;
    int DevNum;
    int Active;
    char *Buffer;
    QXOS_SEMAPHORE SignalID;
    int BufSize;
    int RxLength;
};

extern struct GDXConsumerMaster GDXConsumerMasterPtr[];

/* UDP port numbers of a simulation build, in place of the port outputs. */
extern int *m_pGdxConPorts;
extern int *m_pGdxProdPorts[];
/* Consumer tasks with their master (0 without consumers) and producer tasks, set at start-up. */
extern int TotalNumGDXConsumers;
extern int TotalNumGDXProducers;

/* Starts the task of consumer exchange `n`; its id goes to _GDXConsumerID[n].
 * `size` is the size of `buffer` in bytes, the 40-byte header included. */
void CreateConsumer(int n, INTEGER *producer_id_1, INTEGER *producer_id_2, INTEGER *producer_id_3,
                    INTEGER *producer_id_4, INTEGER *exchange_id, INTEGER *mcast_group, INTEGER *mcast_port,
                    INTEGER *mcast_state, INTEGER *udp_port, INTEGER *timeout_ms, QXBOOLEAN *link_error,
                    INTEGER *status, struct time_event *update_time, char *buffer, int size,
                    struct GDXConsumer *values, QXBOOLEAN *enable);

/* One destination of a producer: fourteen addresses, then the presence word of
 * the next destination (non-zero: used); the last destination has none. */
#define GDX_DESTINATION(n)                                                                         \
    INTEGER *exchange_id_##n, INTEGER *udp_port_##n, INTEGER *ttl_##n, INTEGER *ttl_state_##n,     \
        INTEGER *ip_1_##n, INTEGER *ip_2_##n, INTEGER *ip_3_##n, INTEGER *ip_4_##n,                \
        INTEGER *mcast_port_##n, INTEGER *mcast_state_##n, INTEGER *producer_id_1_##n,             \
        INTEGER *producer_id_2_##n, INTEGER *producer_id_3_##n, INTEGER *producer_id_4_##n

/* Starts the task of producer `index` (its id goes to _GDXProducerID[index]),
 * which sends `values` to up to five destinations each time `sem` is given. */
void GDXCreateProducer(QXOS_SEMAPHORE *sem, INTEGER *xfer_rate, struct time_event *time, char *send_buffer,
                       struct GDXProducer *values, int index, GDX_DESTINATION(1), int more_2, GDX_DESTINATION(2),
                       int more_3, GDX_DESTINATION(3), int more_4, GDX_DESTINATION(4), int more_5,
                       GDX_DESTINATION(5));

/* Leaves multicast group 224.0.7.<group> on Ethernet port <mcast_port> - 1 when
 * the port's row is served by this CPU. */
void GDXRemoveMCastGroup(INTEGER udp_port, INTEGER group, INTEGER mcast_port);

/* Starts the task that reads every datagram of the global data port and hands
 * it to the consumer records 0 to count - 1; its id goes to _GDXConsumerID[count]. */
void CreateConsumerMaster(int count);

/* ---- The packet: a 32-byte header, then at most 1400 bytes of values ----------
 * Every multi-byte field is little-endian except the request number:
 *   0 type 13 | 1 version 1 | 2-3 request number, most significant byte first
 *   4-7 producer ID | 8-11 exchange ID | 12-15 time stamp, seconds
 *   16-19 time stamp, nanoseconds | 20-21 status (bit 1 of byte 20 gives consumer
 *   status 4, bit 0 status 5) | 22-23 reserved | 24-25 configuration signature
 *   26-31 reserved | 32- the values in list order: a REAL as a 4-byte IEEE single,
 *   an INTEGER as its low 16 bits.
 * Datagrams go to UDP port 18246 (the setting QX_GDX_PORT on this host), unicast
 * or to the multicast groups 224.0.7.1 to 224.0.7.32. */
#define GDX_UDP_PORT 18246
#define GDX_HEADER_BYTES 32
#define GDX_MAX_DATA_BYTES 1400
#define GDX_PACKET_TYPE 13
#define GDX_PACKET_VERSION 1
#define GDX_MCAST_GROUPS 32

/* Header work record of a producer task. */
struct GDXProducerHeader {
    uint8 type;
    uint8 version;
    uint16 request;
    uint32 producer_id;
    uint32 exchange_id;
    int32 seconds;
    int32 microseconds;
    uint16 status;
    uint16 signature;
};

/* Counts the request number on and writes bytes 0 to 31 of `packet`. */
void BuildProducerHeader(unsigned char *packet, struct GDXProducerHeader *work);
/* Store a value little-endian: 4 bytes of a REAL, the low 2 bytes of an INTEGER. */
void AddProducerAnalog(unsigned char *destination, const REAL *value);
void AddProducerInteger(unsigned char *destination, const INTEGER *value);
int EndProducerMessage(int value);
/* Sends `length` bytes of `packet` to a.b.c.d, port 18246, on the UDP row `dev`,
 * after the multicast settings of the row's socket; the device result. */
int WriteToPort(unsigned char *packet, int dev, int length, int ip1, int ip2, int ip3, int ip4, int mcast_port,
                INTEGER *mcast_state, int ttl, INTEGER *ttl_state);
/* Fills the 16-byte IPv4 socket address `address`, then CheckMcastAddress. */
void SetGdxIp(void *address, int dev, int ip1, int ip2, int ip3, int ip4, int mcast_port, INTEGER *mcast_state,
              int ttl, INTEGER *ttl_state);
/* Multicast time-to-live and outgoing interface of the row's socket for a
 * destination: groups 224.0.7.1 to 224.0.7.32 get `ttl` and the Ethernet port
 * `mcast_port` - 1; other destinations a time-to-live of 64. The state words
 * keep what was set, so a socket option is set only when it changes. */
void CheckMcastAddress(int ip1, int ip2, int ip3, int ip4, int dev, int mcast_port, INTEGER *mcast_state, int ttl,
                       INTEGER *ttl_state);
/* Writes the dotted text of 224.0.7.<group> (at most 16 characters with the end). */
void GDXFormMCASTAddress(int group, char *text);

/* Waits for the next packet for at least 5 ms: 0 a packet, -1 time-out. */
int ConsumerRead(QXOS_SEMAPHORE sem, int timeout_ms);
void FindConsumerInfo(const unsigned char *packet, uint32 *producer_id, uint32 *exchange_id);
/* Time stamp of the packet, and the producer's status bits (0, 4 or 5). */
void UnpackConsumerHeader(const unsigned char *packet, struct time_event *time, INTEGER *status);
void UnpackConsumerAnalog(const unsigned char *position, REAL *variable);
/* A 16-bit value sign-extended. */
void UnpackConsumerInteger(const unsigned char *position, INTEGER *variable);
/* The status after comparing the received length of record `index` with the
 * expected one: longer 2, shorter 1, equal `status`. */
int UnpackConsumerEnd(int status, int expected_length, int index);

/* Task entries. */
QXOS_PROCESS GDXProducerTask(void *param);
QXOS_PROCESS GDXConsumer(void *param);
QXOS_PROCESS GDXMasterConsumer(void *param);

#ifdef __cplusplus
}
#endif

#endif
