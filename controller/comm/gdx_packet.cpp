// Ethernet global data: the packet fields both sides share, the destination
// address and multicast settings of a producer's socket, and what the exchange
// tasks share (rows, platform rules, mirrored writes, the allowed senders).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Conf.h"
#include "gdx_shared.h"
#include "vxhost.h"

// Generated globals that not every application defines: read only when present.
extern "C" {
// Translates between controller variables and packet bytes, and prepares the sending socket.
// WriteToPort goes through SetGdxIp and CheckMcastAddress before it sends, so the TTL and the
// multicast interface are settled first. BuildProducerHeader and the consumer functions must agree
// on the byte offsets, as neither side describes the layout in the packet. The functions for
// mirrored variables send a system message first and change the local variable only once it is
// accepted. The sender list sits behind a mutex and loads itself on first use.
extern int RedundantCpusExpected __attribute__((weak));
extern REAL mr_r[] __attribute__((weak));
extern INTEGER mr_i[] __attribute__((weak));
extern QXBOOLEAN mr_b[] __attribute__((weak));
extern struct time_event mr_t[] __attribute__((weak));
}

namespace gdx {

namespace {

// SetGdxIp copies a whole sockaddr_in into an untyped address, and WriteToPort provides exactly 16
// bytes for it.
static_assert(sizeof(sockaddr_in) == 16, "IPv4 socket addresses are 16 bytes");
static_assert(sizeof(REAL) == 4, "a REAL travels as a 4-byte single");

const struct devsw *row_of(int dev) {
    if (dev < 0 || dev >= ndevs) return nullptr;
    return &devtab[dev];
}

// Any other address, even another multicast one, takes the unicast path in CheckMcastAddress.
bool is_mcast_group(int a, int b, int c, int d) {
    return a == 224 && b == 0 && c == 7 && d >= 1 && d <= GDX_MCAST_GROUPS;
}

void set_mcast_ttl(int sock, int ttl) {
    // The option is passed as one byte, so only the low 8 bits of the TTL count.
    const unsigned char t = static_cast<unsigned char>(ttl);
    ::setsockopt(sock, IPPROTO_IP, IP_MULTICAST_TTL, &t, sizeof t);
}

bool mirrored() {
    // A weak variable that the application does not define has a null address, so the address is
    // tested before the value is read.
    const int redundant = &RedundantCpusExpected != nullptr ? RedundantCpusExpected : 0;
    return redundant == 1 || CpuInSync == 1;
}

template <typename T>
int index_in(const T *array, const T *element) {
    // The array is null when the application does not define it. Otherwise the result counts
    // elements, not bytes: &mr_r[3] gives 3.
    if (array == nullptr || element < array) return -1;
    return static_cast<int>(element - array);
}

// The system message carries integers, so a REAL goes as its bit pattern: 1.0 becomes 0x3F800000.
// Comparing patterns also tells 0.0 from -0.0 and finds a NaN equal to itself.
int real_bits(REAL v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

struct AllowedSenders {
    qxhost::HostMutex mu;
    // Tells a list not yet read from one that was read and is empty; the latter admits every
    // sender.
    bool loaded = false;
    std::vector<uint32_t> addresses;   // network order; empty: every sender
};

AllowedSenders &allowed() {
    // Created on first use and never destroyed, so a task still running at program exit does not
    // find the mutex gone.
    static AllowedSenders *a = new AllowedSenders;
    return *a;
}

// row_socket interprets dvram as socket data, which holds only for rows of type 'c'; other rows
// give null here.
const struct devsw *udp_row(int dev) {
    const struct devsw *row = row_of(dev);
    if (row == nullptr || row->dvtype != 'c') return nullptr;
    return row;
}

}  // namespace

bool row_on_this_cpu(int dev) {
    const struct devsw *row = row_of(dev);
    return row != nullptr && row->dvcpu == static_cast<unsigned>(CpuSlot);
}

int row_socket(int dev) {
    const struct devsw *row = udp_row(dev);
    if (row == nullptr || !row_on_this_cpu(dev) || row->dvram == nullptr) return -1;
    // dvram points to a slot that holds the block's address, hence the double step. The slot may
    // still be null, and it is read on each call, so a socket opened later is found.
    const sock_port_block *b = *static_cast<sock_port_block *const *>(row->dvram);
    return b != nullptr ? b->sock : -1;
}

// Highest multicast port that may be chosen, counted from 1. With 0, CheckMcastAddress leaves the
// interface alone.
int mcast_port_limit() {
    switch (platform_type) {
    case 5:
    case 9:
    case 10:
    case 11:
    case 12:
        return 2;
    case 6:
        return 3;
    case 8:
        return 4;
    default:
        return 0;
    }
}

int udp_port() { return qxhost::udp_bind_port(GDX_UDP_PORT); }

int task_priority(int normal, int type6) {
    // The host has no network task of the controller's own to raise above the
    // exchange tasks; the exchange tasks take their type 6 priority all the same.
    return platform_type == 6 ? type6 : normal;
}

// Returns 0 when no task was made, and the caller then still owns param; GDXCreateProducer frees
// its block on that result. After the resume the task may already run before the caller has stored
// the id.
QXOS_PROCESSID start_task(QXOS_PROCESS entry, int stack_bytes, int priority, const char *name, void *param) {
    const QXOS_PROCESSID id = QXOS_CreateProcess(entry, stack_bytes, priority, name, param);
    if (id == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "GDX: task %s could not be created", name);
        report_error(text);
        return 0;
    }
    QXOS_ResumeProcess(id);
    return id;
}

void report_error(const char *text) {
    qxhost::console_printf("%s\n", text);
    SendAppEvent(RA_SYSTEM_ERROR, text);
}

uint32_t get_le32(const unsigned char *p) {
    // Each byte is widened to unsigned before its shift, as a byte of 128 or more shifted by 24
    // would overflow an int. Reading bytewise also works at any alignment and on either byte
    // order.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put_le32(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The first part becomes the lowest byte: 10, 0, 0, 1 gives 0x0100000A, which put_le32 sends as
// 10, 0, 0, 1. Parts must lie in 0 to 255, since a larger one would spill into its neighbour.
uint32_t producer_id(const INTEGER *first, const INTEGER *second, const INTEGER *third, const INTEGER *fourth) {
    return static_cast<uint32_t>(*fourth) << 24 | static_cast<uint32_t>(*third) << 16 |
           static_cast<uint32_t>(*second) << 8 | static_cast<uint32_t>(*first);
}

bool write_value_real(REAL *variable, REAL value) {
    if (!mirrored()) {
        *variable = value;
        return true;
    }
    // An unchanged value costs no message.
    if (real_bits(*variable) == real_bits(value)) return true;
    // On refusal the variable keeps its old value, so a later call with the same value still sees
    // a difference and sends again.
    if (SendSysMessage(0x9001, index_in(mr_r, variable), real_bits(value), 0) != 1) return false;
    *variable = value;
    return true;
}

bool write_value_integer(INTEGER *variable, INTEGER value) {
    if (!mirrored()) {
        *variable = value;
        return true;
    }
    if (*variable == value) return true;
    if (SendSysMessage(0x9000, index_in(mr_i, variable), value, 0) != 1) return false;
    *variable = value;
    return true;
}

// Unlike write_value_integer, this sends its message on every call, whether or not the CPUs are
// mirrored or the value changed.
bool write_status(INTEGER *variable, INTEGER value) {
    if (SendSysMessage(0x9000, index_in(mr_i, variable), value, 0) != 1) return false;
    *variable = value;
    return true;
}

bool write_link_error(QXBOOLEAN *variable, QXBOOLEAN value) {
    if (SendSysMessage(0x9002, index_in(mr_b, variable), value != 0 ? 1 : 0, 0) != 1) return false;
    *variable = value;
    return true;
}

// Seconds and microseconds share one message, so the two halves are accepted or refused together.
bool write_update_time(struct time_event *variable, const struct time_event &value) {
    if (SendSysMessage(0x9005, index_in(mr_t, variable), value.sec, value.Usec) != 1) return false;
    *variable = value;
    return true;
}

void load_allowed_senders() {
    std::vector<uint32_t> list;
    const char *value = std::getenv("QX_GDX_PRODUCERS");
    std::string text = value != nullptr ? value : "";
    size_t from = 0;
    // The end position itself is still visited, which gives one empty item for an empty text or
    // after a trailing comma. The step to + 1 then goes past the end and stops the loop.
    while (from <= text.size()) {
        size_t to = text.find(',', from);
        if (to == std::string::npos) to = text.size();
        std::string item = text.substr(from, to - from);
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (!item.empty()) {
            in_addr a;
            if (::inet_pton(AF_INET, item.c_str(), &a) == 1) {
                // Kept in network order, so it compares directly with the s_addr of a received
                // datagram.
                list.push_back(a.s_addr);
            } else {
                // An address that cannot be read allows nobody rather than everybody.
                qxhost::console_printf("GDX: QX_GDX_PRODUCERS entry \"%s\" is no IPv4 address\n", item.c_str());
                list.push_back(htonl(INADDR_NONE));
            }
        }
        from = to + 1;
    }
    AllowedSenders &a = allowed();
    // Parsing is finished by now, so the lock is held only while the list is replaced.
    std::lock_guard<qxhost::HostMutex> lk(a.mu);
    a.addresses = list;
    a.loaded = true;
}

std::vector<uint32_t> allowed_senders() {
    AllowedSenders &a = allowed();
    {
        std::lock_guard<qxhost::HostMutex> lk(a.mu);
        if (a.loaded) return a.addresses;
    }
    // The lock is released first because loading takes the same mutex. Loading always sets the
    // flag, so the second call returns the list.
    load_allowed_senders();
    return allowed_senders();
}

bool sender_allowed(uint32_t sender) {
    AllowedSenders &a = allowed();
    {
        std::lock_guard<qxhost::HostMutex> lk(a.mu);
        if (a.loaded) {
            if (a.addresses.empty()) return true;
            for (uint32_t allowed_address : a.addresses)
                if (allowed_address == sender) return true;
            return false;
        }
    }
    load_allowed_senders();
    return sender_allowed(sender);
}

}  // namespace gdx

extern "C" {

void BuildProducerHeader(unsigned char *packet, struct GDXProducerHeader *work) {
    // Counted before it is written, so a zeroed work area sends 1 in its first packet.
    ++work->request;
    // Bytes that are not set below, such as 22 and 23, would otherwise keep what the buffer held
    // before.
    std::memset(packet, 0, GDX_HEADER_BYTES);
    packet[0] = work->type;
    packet[1] = work->version;
    // The request number goes most significant byte first, unlike the other fields.
    packet[2] = static_cast<unsigned char>(work->request >> 8);
    packet[3] = static_cast<unsigned char>(work->request);
    gdx::put_le32(packet + 4, work->producer_id);
    gdx::put_le32(packet + 8, work->exchange_id);
    gdx::put_le32(packet + 12, static_cast<uint32_t>(work->seconds));
    // The packet carries nanoseconds. 999999 microseconds become 999999000, which fits 32 bits.
    gdx::put_le32(packet + 16, static_cast<uint32_t>(work->microseconds) * 1000u);
    packet[20] = static_cast<unsigned char>(work->status);
    packet[21] = static_cast<unsigned char>(work->status >> 8);
    packet[24] = static_cast<unsigned char>(work->signature);
    packet[25] = static_cast<unsigned char>(work->signature >> 8);
}

void AddProducerAnalog(unsigned char *destination, const REAL *value) {
    uint32_t bits;
    std::memcpy(&bits, value, sizeof bits);
    gdx::put_le32(destination, bits);
}

// The consumer takes the two bytes as a signed 16-bit value: an INTEGER beyond it
// goes as the nearer end (-32768 or 32767).
void AddProducerInteger(unsigned char *destination, const INTEGER *value) {
    // The low two bytes of the limited value are its 16-bit two's complement form: -2 goes as FE
    // FF, and 40000 is limited to 32767 and goes as FF 7F.
    const uint32_t v = static_cast<uint32_t>(LIMIT_INT16(*value));
    destination[0] = static_cast<unsigned char>(v);
    destination[1] = static_cast<unsigned char>(v >> 8);
}

int EndProducerMessage(int value) { return value; }

void GDXFormMCASTAddress(int group, char *text) { std::snprintf(text, 16, "224.0.7.%d", group & 0xFF); }

// mcast_state and ttl_state remember what was last set for this destination, so socket calls are
// made only on a change.
void CheckMcastAddress(int ip1, int ip2, int ip3, int ip4, int dev, int mcast_port, INTEGER *mcast_state, int ttl,
                       INTEGER *ttl_state) {
    const int sock = gdx::row_socket(dev);
    // The states stay untouched, so the settings are applied once the socket exists.
    if (sock < 0) return;
    if (!gdx::is_mcast_group(ip1, ip2, ip3, ip4)) {
        if (*ttl_state != 64) {
            gdx::set_mcast_ttl(sock, 64);
            *ttl_state = 64;
        }
        return;
    }
    if (ttl != *ttl_state) {
        gdx::set_mcast_ttl(sock, ttl);
        *ttl_state = ttl;
    }
    // Group in the low half, port in the high half: group 5 on port 2 gives 0x00020005.
    const uint32_t state = static_cast<uint32_t>(ip4) | static_cast<uint32_t>(mcast_port) << 16;
    if (static_cast<uint32_t>(*mcast_state) == state) return;
    const int previous_port = static_cast<int>(static_cast<uint32_t>(*mcast_state) >> 16);
    *mcast_state = static_cast<INTEGER>(state);
    const int limit = gdx::mcast_port_limit();
    if (limit == 0) return;
    if (mcast_port >= 1 && mcast_port <= limit) {
        vxMCastSetIF(sock, mcast_port - 1);
        return;
    }
    // A port out of range keeps the previous valid one, or else the first interface. With a limit
    // of 2, going from port 2 to 7 stays on interface 1. The state already holds 7, so the message
    // is not repeated on the next send.
    const int fallback = previous_port >= 1 && previous_port <= limit ? previous_port - 1 : 0;
    vxMCastSetIF(sock, fallback);
    qxhost::console_printf("Multicast Port %d assignment out of range\n", mcast_port);
}

void SetGdxIp(void *address, int dev, int ip1, int ip2, int ip3, int ip4, int mcast_port, INTEGER *mcast_state,
              int ttl, INTEGER *ttl_state) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(gdx::udp_port()));
    const uint32_t host = static_cast<uint32_t>(ip1 & 0xFF) << 24 | static_cast<uint32_t>(ip2 & 0xFF) << 16 |
                          static_cast<uint32_t>(ip3 & 0xFF) << 8 | static_cast<uint32_t>(ip4 & 0xFF);
    a.sin_addr.s_addr = htonl(host);
    std::memcpy(address, &a, sizeof a);
    CheckMcastAddress(ip1, ip2, ip3, ip4, dev, mcast_port, mcast_state, ttl, ttl_state);
}

int WriteToPort(unsigned char *packet, int dev, int length, int ip1, int ip2, int ip3, int ip4, int mcast_port,
                INTEGER *mcast_state, int ttl, INTEGER *ttl_state) {
    unsigned char address[16];
    SetGdxIp(address, dev, ip1, ip2, ip3, ip4, mcast_port, mcast_state, ttl, ttl_state);
    return QXIO_devSendto(dev, reinterpret_cast<char *>(packet), length, 0, address, 16);
}

int ConsumerRead(QXOS_SEMAPHORE sem, int timeout_ms) {
    return QXOS_WaitSemaphore(sem, timeout_ms < 5 ? 5 : timeout_ms);
}

void FindConsumerInfo(const unsigned char *packet, uint32 *producer_id, uint32 *exchange_id) {
    *producer_id = gdx::get_le32(packet + 4);
    *exchange_id = gdx::get_le32(packet + 8);
}

void UnpackConsumerHeader(const unsigned char *packet, struct time_event *time, INTEGER *status) {
    time->sec = static_cast<int32_t>(gdx::get_le32(packet + 12));
    // Nanoseconds back to microseconds, rounded down.
    time->Usec = static_cast<int32_t>(gdx::get_le32(packet + 16) / 1000u);
    // Bit 1 wins over bit 0, so 3 gives 4. With neither set the status is left as it was, and the
    // caller must have given it a value.
    if ((packet[20] & 2) != 0)
        *status = 4;
    else if ((packet[20] & 1) != 0)
        *status = 5;
}

void UnpackConsumerAnalog(const unsigned char *position, REAL *variable) {
    const uint32_t bits = gdx::get_le32(position);
    std::memcpy(variable, &bits, sizeof bits);
}

void UnpackConsumerInteger(const unsigned char *position, INTEGER *variable) {
    // The cast to 16 signed bits restores the sign: FE FF gives -2.
    const uint16_t v = static_cast<uint16_t>(position[0] | position[1] << 8);
    *variable = static_cast<int16_t>(v);
}

// Lengths count from the packet's first byte, header included. RxLength is capped at the record's
// BufSize, so 2 is possible only when the buffer is larger than the expected length.
int UnpackConsumerEnd(int status, int expected_length, int index) {
    const int received = GDXConsumerMasterPtr[index].RxLength;
    if (received > expected_length) return 2;
    if (received < expected_length) return 1;
    return status;
}

}  // extern "C"

extern "C" void GDXRemoveMCastGroup(INTEGER udp_port, INTEGER group, INTEGER mcast_port) {
    // udp_port is a device table row here, not a port number.
    const int sock = gdx::row_socket(udp_port);
    if (sock < 0) return;
    char text[16];
    GDXFormMCASTAddress(group, text);
    // x
    vxMCastDropMembership(sock, text, mcast_port - 1);
}
