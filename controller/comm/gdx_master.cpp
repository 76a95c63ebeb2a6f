// Ethernet global data master consumer: one task reads every datagram of the
// global data port and hands it to each consumer record whose producer ID and
// exchange ID it carries.
//
// Only datagrams that can be global data packets reach a consumer: at least a
// whole header, of type 13 and version 1, from an allowed sender (the setting
// QX_GDX_PRODUCERS; every sender when it is not set). The copy into a record's
// buffer is made with interrupts masked, as the consumer takes its copy.
//
// The same rule, narrowed to the producer and exchange IDs of this CPU's
// records, is a socket filter in the kernel: a datagram of no exchange that a
// record waits for is dropped there and never wakes the task, so that a flood
// on the port costs the tasks nothing. The filter follows the records (looked
// at before every receive, and at least every 100 ms).

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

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

std::atomic<long> g_received{0}, g_handed{0};

// Offset of a datagram's first byte in what a UDP socket's filter sees: the
// UDP header comes first.
constexpr uint32_t kUdpHeader = 8;
constexpr uint32_t kAcceptAll = 0xFFFFFFFFu;
// Longest lists the filter holds; with more, the task alone sorts them out.
constexpr size_t kMostSenders = 200, kMostExchanges = 600;

struct Wanted {
    std::vector<uint32_t> exchanges;   // producer ID, exchange ID, ...
    std::vector<uint32_t> senders;     // network order; empty: every sender
    bool operator==(const Wanted &o) const { return exchanges == o.exchanges && senders == o.senders; }
};

// The exchanges that the active records wait for.
Wanted wanted(int count) {
    Wanted w;
    for (int r = 0; r < count; ++r) {
        const struct GDXConsumerMaster &record = GDXConsumerMasterPtr[r];
        if (!record.Active || record.Buffer == nullptr || record.SignalID == nullptr) continue;
        w.exchanges.push_back(record.ProducerID);
        w.exchanges.push_back(record.ExchangeID);
    }
    w.senders = gdx::allowed_senders();
    return w;
}

// A classic socket filter that keeps a datagram only when it holds a whole
// header of type 13 and version 1, comes from an allowed sender and carries
// the producer and exchange IDs of one of the records. Its words load most
// significant byte first; the packet's IDs travel least significant first.
std::vector<sock_filter> filter_for(const Wanted &w) {
    std::vector<sock_filter> f;
    auto stmt = [&f](uint16_t code, uint32_t k) { f.push_back(sock_filter{code, 0, 0, k}); };
    auto jump = [&f](uint16_t code, uint32_t k, uint8_t jt, uint8_t jf) { f.push_back(sock_filter{code, jt, jf, k}); };
    const uint16_t drop = BPF_RET | BPF_K;
    stmt(BPF_LD | BPF_W | BPF_LEN, 0);
    jump(BPF_JMP | BPF_JGE | BPF_K, kUdpHeader + GDX_HEADER_BYTES, 1, 0);
    stmt(drop, 0);
    stmt(BPF_LD | BPF_B | BPF_ABS, kUdpHeader + 0);
    jump(BPF_JMP | BPF_JEQ | BPF_K, GDX_PACKET_TYPE, 1, 0);
    stmt(drop, 0);
    stmt(BPF_LD | BPF_B | BPF_ABS, kUdpHeader + 1);
    jump(BPF_JMP | BPF_JEQ | BPF_K, GDX_PACKET_VERSION, 1, 0);
    stmt(drop, 0);
    if (!w.senders.empty()) {
        // The source address of the IPv4 header.
        stmt(BPF_LD | BPF_W | BPF_ABS, static_cast<uint32_t>(SKF_NET_OFF + 12));
        const size_t n = w.senders.size();
        for (size_t i = 0; i < n; ++i)
            jump(BPF_JMP | BPF_JEQ | BPF_K, ntohl(w.senders[i]), static_cast<uint8_t>(n - i), 0);
        stmt(drop, 0);
    }
    for (size_t i = 0; i + 1 < w.exchanges.size(); i += 2) {
        stmt(BPF_LD | BPF_W | BPF_ABS, kUdpHeader + 4);
        jump(BPF_JMP | BPF_JEQ | BPF_K, __builtin_bswap32(w.exchanges[i]), 0, 3);
        stmt(BPF_LD | BPF_W | BPF_ABS, kUdpHeader + 8);
        jump(BPF_JMP | BPF_JEQ | BPF_K, __builtin_bswap32(w.exchanges[i + 1]), 0, 1);
        stmt(BPF_RET | BPF_K, kAcceptAll);
    }
    stmt(drop, 0);
    return f;
}

// The filter of the socket the master receives on, made again when the
// socket or what the records wait for changed.
struct KernelFilter {
    int sock = -1;
    Wanted attached;
    bool reported = false;
};

void follow_records(KernelFilter &k, int sock, int count) {
    if (sock < 0) return;
    Wanted w = wanted(count);
    // Until a record waits for an exchange, the task looks at every datagram.
    if (w.exchanges.empty() && k.sock < 0) return;
    if (sock == k.sock && w == k.attached) return;
    k.sock = sock;
    k.attached = w;
    if (w.senders.size() > kMostSenders || w.exchanges.size() / 2 > kMostExchanges) {
        ::setsockopt(sock, SOL_SOCKET, SO_DETACH_FILTER, nullptr, 0);
        return;
    }
    std::vector<sock_filter> code = filter_for(w);
    sock_fprog program;
    program.len = static_cast<unsigned short>(code.size());
    program.filter = code.data();
    if (::setsockopt(sock, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0 && !k.reported) {
        k.reported = true;
        qxhost::console_printf("GDX: no socket filter (%s): every datagram on the port wakes the master task\n",
                               std::strerror(errno));
    }
}

void hand_over(int count, const unsigned char *data, int length) {
    uint32 producer = 0, exchange = 0;
    FindConsumerInfo(data, &producer, &exchange);
    bool handed = false;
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
        handed = true;
    }
    if (handed) g_handed.fetch_add(1);
}

}  // namespace

gdx::MasterCounts gdx::master_counts() { return {g_received.load(), g_handed.load()}; }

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
    if (gdx::allowed_senders().empty())
        qxhost::console_printf("GDX: QX_GDX_PRODUCERS is not set: global data is taken from every sender\n");
    unsigned char data[kReceiveBytes];
    KernelFilter filter;
    for (;;) {
        const int dev = mark_active(count);
        if (dev == 0) {
            QXOS_SleepMillisec(100);
            continue;
        }
        const int sock = gdx::row_socket(dev);
        follow_records(filter, sock, count);
        if (sock >= 0 && qxhost::wait_fd(sock, false, 100) == 0) continue;
        sockaddr_in sender;
        std::memset(&sender, 0, sizeof sender);
        int sender_length = sizeof sender;
        const int n = QXIO_devRecvfrom(dev, reinterpret_cast<char *>(data), kReceiveBytes, 0, &sender, &sender_length);
        if (n == QXIO_FAIL || n == QXIO_TIMEOUT || n < 0) {
            QXOS_SleepMillisec(100);
            continue;
        }
        g_received.fetch_add(1);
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
