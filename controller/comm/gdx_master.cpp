// Ethernet global data master consumer: one task reads every datagram of the
// global data port and hands it to each consumer record whose producer ID and
// exchange ID it carries.
//
// Only datagrams that can be global data packets reach a consumer: at least a
// whole header, of type 13 and version 1, from an allowed sender (the setting
// QX_GDX_PRODUCERS; every sender when it is not set). The copy into a record's
// buffer is made with interrupts masked, as the consumer takes its copy.

#include <netinet/in.h>

#include <cstring>

#include "gdx_shared.h"
#include "vxhost.h"

extern "C" QXOS_PROCESSID _GDXConsumerID[];

namespace {

constexpr int kReceiveBytes = 1500;

bool is_packet(const unsigned char *data, int length) {
    return length >= GDX_HEADER_BYTES && data[0] == GDX_PACKET_TYPE && data[1] == GDX_PACKET_VERSION;
}

// Marks the records whose port row this CPU serves and gives the device to
// receive on: that of the last active record (record 0's when none is active).
// Done before every receive, so that a record whose consumer task fills in its
// port after the master started is served too.
int mark_active(int count) {
    int dev = count > 0 ? GDXConsumerMasterPtr[0].DevNum : 0;
    for (int r = 0; r < count; ++r) {
        struct GDXConsumerMaster &record = GDXConsumerMasterPtr[r];
        const int row = record.DevNum;
        record.Active = row >= 0 && row < ndevs && devtab[row].dvcpu == static_cast<unsigned>(CpuSlot) ? 1 : 0;
        if (record.Active) dev = row;
    }
    return dev;
}

void hand_over(int count, const unsigned char *data, int length) {
    uint32 producer = 0, exchange = 0;
    FindConsumerInfo(data, &producer, &exchange);
    for (int r = 0; r < count; ++r) {
        struct GDXConsumerMaster &record = GDXConsumerMasterPtr[r];
        if (!record.Active || record.ProducerID != producer || record.ExchangeID != exchange) continue;
        if (record.Buffer == nullptr || record.SignalID == nullptr) continue;
        const int n = length < record.BufSize ? length : record.BufSize;
        const int key = intLock();
        std::memcpy(record.Buffer, data, static_cast<size_t>(n > 0 ? n : 0));
        record.RxLength = n;
        intUnlock(key);
        QXOS_SignalSemaphore(record.SignalID);
    }
}

}  // namespace

void gdx::take_datagram(int count, const unsigned char *data, int length, uint32_t sender) {
    if (!is_packet(data, length) || !gdx::sender_allowed(sender)) return;
    hand_over(count, data, length);
}

extern "C" {

QXOS_PROCESS GDXMasterConsumer(void *param) {
    const int count = static_cast<int>(reinterpret_cast<intptr_t>(param));
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    QXOS_SleepMillisec(1000);
    gdx::load_allowed_senders();
    unsigned char data[kReceiveBytes];
    for (;;) {
        const int dev = mark_active(count);
        if (dev == 0) {
            QXOS_SleepMillisec(100);
            continue;
        }
        sockaddr_in sender;
        std::memset(&sender, 0, sizeof sender);
        int sender_length = sizeof sender;
        const int n = QXIO_devRecvfrom(dev, reinterpret_cast<char *>(data), kReceiveBytes, 0, &sender, &sender_length);
        if (n == QXIO_FAIL || n == QXIO_TIMEOUT || n < 0) {
            QXOS_SleepMillisec(100);
            continue;
        }
        gdx::take_datagram(count, data, n, sender.sin_addr.s_addr);
    }
    return nullptr;
}

void CreateConsumerMaster(int count) {
    _GDXConsumerID[count] = 0;
    const QXOS_PROCESSID id =
        gdx::start_task(reinterpret_cast<QXOS_PROCESS>(&GDXMasterConsumer), 4096, gdx::task_priority(39, 16),
                        "GDXMasterConsumer", reinterpret_cast<void *>(static_cast<intptr_t>(count)));
    _GDXConsumerID[count] = id;
}

}  // extern "C"
