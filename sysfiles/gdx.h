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

#ifdef __cplusplus
}
#endif

#endif
