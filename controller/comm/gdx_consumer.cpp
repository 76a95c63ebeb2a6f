// Ethernet global data consumers: one task per consumer exchange waits for the
// packets that the master consumer task hands to its record, unpacks them into
// the application's variables and reports the status, the link error and the
// time stamp of the last packet; it joins and leaves the multicast group that its
// block names.
//
// Each pass works on a copy of the record's buffer taken with interrupts masked,
// as the master task writes the buffer with interrupts masked: a packet that
// arrives while the consumer unpacks the previous one is used whole on the next
// pass, never mixed with the one being unpacked.

#include <cstdio>
#include <cstring>
#include <vector>

#include "gdx_shared.h"
#include "vxhost.h"

extern "C" QXOS_PROCESSID _GDXConsumerID[];

namespace {

using gdx::ConsumerParams;

static_assert(sizeof(ConsumerParams) <= 320, "the consumer's parameters fit the controller's 320-byte block");

constexpr uint32_t kJoinFailed = 0x10000000u;

// The outputs as last written by this task; `known` false forces the next write.
struct LastWritten {
    bool known = false;
    QXBOOLEAN link_error = 0;
    INTEGER status = 0;
    struct time_event update_time = {0, 0};
};

// Multicast membership of one consumer: the group and port last set, and the
// Ethernet port that a joined group was joined on.
struct Membership {
    int group = 0;
    int port = 0;
    int joined_on = 0;
};

void leave_group(const ConsumerParams &p, Membership &m) {
    const uint32_t state = static_cast<uint32_t>(*p.mcast_state);
    const int joined = static_cast<int>(state & 0xFFFF);
    if (joined != 0 && (state & kJoinFailed) == 0 && gdx::row_on_this_cpu(*p.udp_port)) {
        const int sock = gdx::row_socket(*p.udp_port);
        char group[16];
        GDXFormMCASTAddress(joined, group);
        if (sock < 0 || vxMCastDropMembership(sock, group, m.joined_on) != 0)
            qxhost::console_printf("GDX vxMCastDropMembership error\n");
    }
    *p.mcast_state = 0;
}

void follow_group(const ConsumerParams &p, Membership &m) {
    const int n = *p.mcast_group, port = *p.mcast_port;
    if (n == 0) {
        leave_group(p, m);
        m.group = 0;
        m.port = port;
        return;
    }
    if (n == m.group && port == m.port) return;
    m.group = n;
    m.port = port;
    if (!gdx::row_on_this_cpu(*p.udp_port)) {
        *p.mcast_state = n & 0xFFFF;
        return;
    }
    leave_group(p, m);
    *p.mcast_state = n & 0xFFFF;
    const int limit = gdx::mcast_port_limit();
    if (limit == 0) return;
    if (n < 1 || n > GDX_MCAST_GROUPS || port < 1 || port > limit) {
        qxhost::console_printf(limit == 2 ? "GDX:  MCAST Error MCAST_NUM must be from 0-32 and MCAST_P must be 1-2\n"
                                          : "GDX:  MCAST Error MCAST_NUM must be from 0-32 and MCAST_P must be 1-3\n");
        *p.mcast_state = static_cast<INTEGER>(static_cast<uint32_t>(*p.mcast_state) | kJoinFailed);
        return;
    }
    const int sock = gdx::row_socket(*p.udp_port);
    char group[16];
    GDXFormMCASTAddress(n, group);
    if (sock < 0 || vxMCastAddMembership(sock, group, port - 1) != 0) {
        qxhost::console_printf("GDX vxMCastAddMembership error\n");
        *p.mcast_state = static_cast<INTEGER>(static_cast<uint32_t>(*p.mcast_state) | kJoinFailed);
        return;
    }
    m.joined_on = port - 1;
}

void set_link_error(const ConsumerParams &p, LastWritten &last, QXBOOLEAN value) {
    if (last.known && last.link_error == value) return;
    if (gdx::write_link_error(p.link_error, value)) last.link_error = value;
}

void set_status(const ConsumerParams &p, LastWritten &last, INTEGER value) {
    if (last.known && last.status == value) return;
    if (gdx::write_status(p.status, value)) last.status = value;
}

void set_update_time(const ConsumerParams &p, LastWritten &last, const struct time_event &value) {
    if (last.known && last.update_time.sec == value.sec && last.update_time.Usec == value.Usec) return;
    if (gdx::write_update_time(p.update_time, value)) last.update_time = value;
}

// Bit of `cpusgood` that marks the CPU of slot 1, 7 or 13 good; 0 for other slots.
int good_bit_of_slot(int slot) {
    return slot == 1 ? 1 : slot == 7 ? 2 : slot == 13 ? 4 : 0;
}

void timed_out(const ConsumerParams &p, LastWritten &last) {
    const int dev = *p.udp_port;
    if (gdx::row_on_this_cpu(dev)) {
        set_link_error(p, last, 1);
        set_status(p, last, 3);
        return;
    }
    if (BackupCpuStatus != 0 && CpuInSync == 0) {
        *p.link_error = 1;
        *p.status = 3;
        last.link_error = 1;
        last.status = 3;
        return;
    }
    if (CpuInSync == 1 && dev >= 0 && dev < ndevs) {
        const int bit = good_bit_of_slot(devtab[dev].dvcpu);
        if (bit != 0 && (cpusgood & bit) == 0) set_link_error(p, last, 1);
    }
}

// Unpacks one packet of `length` bytes.
void unpack(const ConsumerParams &p, LastWritten &last, const unsigned char *packet, int length) {
    if (*p.link_error != 0) set_link_error(p, last, 0);
    struct time_event stamp = {0, 0};
    INTEGER status = 0;
    UnpackConsumerHeader(packet, &stamp, &status);
    int at = GDX_HEADER_BYTES;
    for (const struct GDXConsumer *row = p.values; row->type != -1; ++row) {
        if (row->type == 0) {
            if (*p.enable == 1 && at + 4 <= length) {
                REAL v;
                UnpackConsumerAnalog(packet + at, &v);
                gdx::write_value_real(static_cast<REAL *>(row->address), v);
            }
            at += 4;
        } else if (row->type == 1) {
            if (*p.enable == 1 && at + 2 <= length) {
                INTEGER v;
                UnpackConsumerInteger(packet + at, &v);
                gdx::write_value_integer(static_cast<INTEGER *>(row->address), v);
            }
            at += 2;
        }
    }
    status = length > at ? 2 : length < at ? 1 : status;
    set_status(p, last, status);
    set_update_time(p, last, stamp);
}

}  // namespace

void gdx::consume(const ConsumerParams &p, const unsigned char *packet, int length) {
    LastWritten last;
    last.known = true;
    last.link_error = *p.link_error;
    last.status = *p.status;
    last.update_time = *p.update_time;
    if (length >= GDX_HEADER_BYTES) unpack(p, last, packet, length);
}

extern "C" {

QXOS_PROCESS GDXConsumer(void *param) {
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    QXOS_SleepMillisec(1000);
    ConsumerParams p;
    std::memcpy(&p, param, sizeof p);
    QXOS_FreeMem(param, sizeof p);
    *p.mcast_state = 0;

    char name[32];
    std::snprintf(name, sizeof name, "GDXConSem%d", p.index);
    const QXOS_SEMAPHORE sem = QXOS_CreateSemaphore(name, 0, 10);
    if (sem == nullptr) {
        gdx::report_error("GDX: consumer semaphore could not be created");
        return nullptr;
    }
    struct GDXConsumerMaster &record = GDXConsumerMasterPtr[p.index];
    record.ConsumerIndex = p.index;
    record.Buffer = p.buffer;
    record.BufSize = p.size;
    record.SignalID = sem;

    std::vector<unsigned char> packet(static_cast<size_t>(p.size > 0 ? p.size : 0));
    LastWritten last;
    Membership membership;
    int backup_status = BackupCpuStatus;
    for (;;) {
        record.ProducerID = gdx::producer_id(p.producer_id[0], p.producer_id[1], p.producer_id[2], p.producer_id[3]);
        record.ExchangeID = static_cast<uint32_t>(*p.exchange_id);
        record.DevNum = *p.udp_port;
        if (BackupCpuStatus != backup_status) {
            backup_status = BackupCpuStatus;
            last.known = false;
        } else {
            last.known = true;
            last.link_error = *p.link_error;
            last.status = *p.status;
            last.update_time = *p.update_time;
        }
        follow_group(p, membership);
        if (ConsumerRead(sem, *p.timeout_ms) != 0) {
            timed_out(p, last);
            continue;
        }
        const int key = intLock();
        int length = record.RxLength;
        if (length < 0) length = 0;
        if (length > static_cast<int>(packet.size())) length = static_cast<int>(packet.size());
        if (length > 0) std::memcpy(packet.data(), record.Buffer, static_cast<size_t>(length));
        intUnlock(key);
        // The master hands over only whole headers; a buffer too small for one
        // leaves nothing to unpack.
        if (length < GDX_HEADER_BYTES) continue;
        unpack(p, last, packet.data(), length);
    }
    return nullptr;
}

void CreateConsumer(int n, INTEGER *producer_id_1, INTEGER *producer_id_2, INTEGER *producer_id_3,
                    INTEGER *producer_id_4, INTEGER *exchange_id, INTEGER *mcast_group, INTEGER *mcast_port,
                    INTEGER *mcast_state, INTEGER *udp_port, INTEGER *timeout_ms, QXBOOLEAN *link_error,
                    INTEGER *status, struct time_event *update_time, char *buffer, int size,
                    struct GDXConsumer *values, QXBOOLEAN *enable) {
    _GDXConsumerID[n] = 0;
    ConsumerParams *p = static_cast<ConsumerParams *>(QXOS_GetMem(sizeof(ConsumerParams)));
    if (p == nullptr) {
        gdx::report_error("GDX: no memory for a consumer task");
        return;
    }
    p->index = n;
    p->producer_id[0] = producer_id_1;
    p->producer_id[1] = producer_id_2;
    p->producer_id[2] = producer_id_3;
    p->producer_id[3] = producer_id_4;
    p->exchange_id = exchange_id;
    p->mcast_group = mcast_group;
    p->mcast_port = mcast_port;
    p->mcast_state = mcast_state;
    p->udp_port = udp_port;
    p->timeout_ms = timeout_ms;
    p->link_error = link_error;
    p->status = status;
    p->update_time = update_time;
    p->buffer = buffer;
    p->size = size;
    p->values = values;
    p->enable = enable;
    const QXOS_PROCESSID id = gdx::start_task(reinterpret_cast<QXOS_PROCESS>(&GDXConsumer), 4096,
                                              gdx::task_priority(39, 16), "GDXConsumer", p);
    if (id == 0) {
        QXOS_FreeMem(p, sizeof *p);
        return;
    }
    _GDXConsumerID[n] = id;
}

}  // extern "C"
