// Ethernet global data producer: one task per producer block sends the block's
// values to up to five destinations each time the block's pass code gives its
// semaphore. Every packet gets the next request number of the producer.

#include <cstdio>
#include <cstring>

#include "gdx_shared.h"
#include "vxhost.h"

// Waits for a producer's semaphore, packs its current values once and sends them to each
// destination in use, with a new header for each. GDXCreateProducer gathers the parameters in an
// allocated block and hands it to GDXProducerTask, which copies and frees it; if the task cannot
// be started, the creator frees it. The parameters are mostly pointers to the application's
// variables, so a changed address, ID or TTL takes effect at the next send. Those variables and
// the send buffer must therefore last as long as the task, which never ends.
extern "C" QXOS_PROCESSID _GDXProducerID[];

namespace {

constexpr int kDestinations = 5;

struct Destination {
    INTEGER *exchange_id, *udp_port, *ttl, *ttl_state;
    INTEGER *ip[4];
    INTEGER *mcast_port, *mcast_state;
    INTEGER *producer_id[4];
    int used;          // groups 2 to 5: the presence word before the group
    bool failing;      // the last send to this destination failed
};

// Holds only plain data, since it is cleared with memset and copied with memcpy.
struct ProducerParams {
    QXOS_SEMAPHORE *sem;
    INTEGER *xfer_rate;   // not read by the task
    struct time_event *time;
    unsigned char *send_buffer;
    struct GDXProducer *values;
    int index;
    Destination destination[kDestinations];
};

static_assert(sizeof(ProducerParams) <= 1024, "the producer's parameters fit the controller's 1024-byte block");

void fill(Destination &d, INTEGER *exchange_id, INTEGER *udp_port, INTEGER *ttl, INTEGER *ttl_state, INTEGER *ip_1,
          INTEGER *ip_2, INTEGER *ip_3, INTEGER *ip_4, INTEGER *mcast_port, INTEGER *mcast_state, INTEGER *id_1,
          INTEGER *id_2, INTEGER *id_3, INTEGER *id_4, int used) {
    d.exchange_id = exchange_id;
    d.udp_port = udp_port;
    d.ttl = ttl;
    d.ttl_state = ttl_state;
    d.ip[0] = ip_1;
    d.ip[1] = ip_2;
    d.ip[2] = ip_3;
    d.ip[3] = ip_4;
    d.mcast_port = mcast_port;
    d.mcast_state = mcast_state;
    d.producer_id[0] = id_1;
    d.producer_id[1] = id_2;
    d.producer_id[2] = id_3;
    d.producer_id[3] = id_4;
    d.used = used;
    d.failing = false;
}

// Packs the value list after the header; the data bytes. The data never pass
// the packet's 1400 bytes.
int pack_values(unsigned char *data, const struct GDXProducer *values) {
    int at = 0;
    // The list must end with a row of type -1. A row of a type other than 0 or 1 adds no bytes.
    for (const struct GDXProducer *row = values; row->type != -1; ++row) {
        if (row->type == 0) {
            // Checked before writing, so the buffer is never overrun. The first value that does
            // not fit ends the packing: with 2 bytes left a REAL stops it, and an INTEGER after
            // that REAL is not sent either, so no value moves to another's position.
            if (at + 4 > GDX_MAX_DATA_BYTES) break;
            AddProducerAnalog(data + at, static_cast<const REAL *>(row->address));
            at += 4;
        } else if (row->type == 1) {
            if (at + 2 > GDX_MAX_DATA_BYTES) break;
            AddProducerInteger(data + at, static_cast<const INTEGER *>(row->address));
            at += 2;
        }
    }
    return EndProducerMessage(at);
}

// Sets only what depends on the destination and the time. Type, version and the running request
// number stay in work from one packet to the next.
void header_for(struct GDXProducerHeader &work, const Destination &d, const struct time_event *time) {
    work.producer_id = gdx::producer_id(d.producer_id[0], d.producer_id[1], d.producer_id[2], d.producer_id[3]);
    work.exchange_id = static_cast<uint32_t>(*d.exchange_id);
    work.seconds = time->sec;
    work.microseconds = time->Usec;
}

// Sends the packet to one destination. A failed send is reported once, when a
// destination that was reached stops being reached, and again after a success.
void send_to(unsigned char *packet, int length, Destination &d, int producer) {
    const int result = WriteToPort(packet, *d.udp_port, length, *d.ip[0], *d.ip[1], *d.ip[2], *d.ip[3],
                                   *d.mcast_port, d.mcast_state, *d.ttl, d.ttl_state);
    if (result == 0) {
        d.failing = false;
        return;
    }
    // Already reported. The flag is cleared only by a successful send, so a lasting failure does
    // not raise an event at every signal.
    if (d.failing) return;
    d.failing = true;
    char text[96];
    std::snprintf(text, sizeof text, "GDX producer %d: send to %d.%d.%d.%d on device %d failed", producer,
                  *d.ip[0] & 0xFF, *d.ip[1] & 0xFF, *d.ip[2] & 0xFF, *d.ip[3] & 0xFF, *d.udp_port);
    gdx::report_error(text);
}

}  // namespace

extern "C" {

QXOS_PROCESS GDXProducerTask(void *param) {
    ProducerParams p;
    // The copy on the task's own stack is what makes it possible to free the block below; nothing
    // after that may use param.
    std::memcpy(&p, param, sizeof p);
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    QXOS_SleepMillisec(2000);
    QXOS_FreeMem(param, sizeof p);

    struct GDXProducerHeader work;
    // The request number starts from 0. Status and signature are not set later in this task, so
    // they go out as 0.
    std::memset(&work, 0, sizeof work);
    work.type = GDX_PACKET_TYPE;
    work.version = GDX_PACKET_VERSION;
    unsigned char *packet = p.send_buffer;
    for (;;) {
        QXOS_WaitSemaphore(*p.sem, QXOS_NOTIMELIMIT);
        header_for(work, p.destination[0], p.time);
        BuildProducerHeader(packet, &work);
        // Packed once per signal, so all destinations of the round get the same data and length.
        const int length = GDX_HEADER_BYTES + pack_values(packet + GDX_HEADER_BYTES, p.values);
        send_to(packet, length, p.destination[0], p.index);
        for (int k = 1; k < kDestinations; ++k) {
            Destination &d = p.destination[k];
            if (d.used == 0) continue;
            header_for(work, d, p.time);
            // Overwrites only the header in the shared buffer; the data behind it stay. Each
            // packet takes a request number, so with all five destinations in use the first one
            // sees 1, 6, 11 and so on.
            BuildProducerHeader(packet, &work);
            send_to(packet, length, d, p.index);
        }
    }
    return nullptr;
}

void GDXCreateProducer(QXOS_SEMAPHORE *sem, INTEGER *xfer_rate, struct time_event *time, char *send_buffer,
                       struct GDXProducer *values, int index, GDX_DESTINATION(1), int more_2, GDX_DESTINATION(2),
                       int more_3, GDX_DESTINATION(3), int more_4, GDX_DESTINATION(4), int more_5,
                       GDX_DESTINATION(5)) {
    // Stays 0 when either the memory or the task cannot be had.
    _GDXProducerID[index] = 0;
    ProducerParams *p = static_cast<ProducerParams *>(QXOS_GetMem(sizeof(ProducerParams)));
    if (p == nullptr) {
        gdx::report_error("GDX: no memory for a producer task");
        return;
    }
    std::memset(p, 0, sizeof *p);
    p->sem = sem;
    p->xfer_rate = xfer_rate;
    p->time = time;
    p->send_buffer = reinterpret_cast<unsigned char *>(send_buffer);
    p->values = values;
    p->index = index;
    // The closing 1 marks the first destination as used; the task sends to it without looking at
    // the mark. The other groups pass their presence word here.
    fill(p->destination[0], exchange_id_1, udp_port_1, ttl_1, ttl_state_1, ip_1_1, ip_2_1, ip_3_1, ip_4_1,
         mcast_port_1, mcast_state_1, producer_id_1_1, producer_id_2_1, producer_id_3_1, producer_id_4_1, 1);
    fill(p->destination[1], exchange_id_2, udp_port_2, ttl_2, ttl_state_2, ip_1_2, ip_2_2, ip_3_2, ip_4_2,
         mcast_port_2, mcast_state_2, producer_id_1_2, producer_id_2_2, producer_id_3_2, producer_id_4_2, more_2);
    fill(p->destination[2], exchange_id_3, udp_port_3, ttl_3, ttl_state_3, ip_1_3, ip_2_3, ip_3_3, ip_4_3,
         mcast_port_3, mcast_state_3, producer_id_1_3, producer_id_2_3, producer_id_3_3, producer_id_4_3, more_3);
    fill(p->destination[3], exchange_id_4, udp_port_4, ttl_4, ttl_state_4, ip_1_4, ip_2_4, ip_3_4, ip_4_4,
         mcast_port_4, mcast_state_4, producer_id_1_4, producer_id_2_4, producer_id_3_4, producer_id_4_4, more_4);
    fill(p->destination[4], exchange_id_5, udp_port_5, ttl_5, ttl_state_5, ip_1_5, ip_2_5, ip_3_5, ip_4_5,
         mcast_port_5, mcast_state_5, producer_id_1_5, producer_id_2_5, producer_id_3_5, producer_id_4_5, more_5);
    const QXOS_PROCESSID id = gdx::start_task(reinterpret_cast<QXOS_PROCESS>(&GDXProducerTask), 8192,
                                              gdx::task_priority(39, 17), "GDXProducer", p);
    // No task exists to free the block, so it is released here. On success it belongs to the task
    // and must not be touched any more.
    if (id == 0) {
        QXOS_FreeMem(p, sizeof *p);
        return;
    }
    _GDXProducerID[index] = id;
}

}  // extern "C"
