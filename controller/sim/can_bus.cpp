// Simulated CAN buses (see can_bus.h): members in the process, peers over
// loopback UDP, pcap recording of link type 227, and the bus faults.
//
// Lock order: the interrupt lock first, then the buses' mutex (every entry
// takes both, so nothing waits for the CPU with the mutex held). Every delivery
// (from a member's send or from a peer's datagram) runs with both held, so a
// member's receive routine runs as an interrupt handler would and may send
// frames itself.

#include "can_bus.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "qxos.h"
#include "vxhost.h"

namespace canbus {
namespace {

constexpr int kMaxPeers = 16;

struct Member {
    std::string bus;
    Receiver receiver = nullptr;
    void *context = nullptr;
    bool stopped = false;
};

struct Peer {
    sockaddr_in address{};
};

struct Bus {
    std::string name;
    int sock = -1;
    int port = -1;
    std::thread reader;
    std::atomic<bool> stop{false};
    std::vector<Peer> peers;
    FILE *pcap = nullptr;
    int drop = 0;
    uint64_t carried = 0;
    bool settings_read = false;
};

struct Buses {
    std::recursive_mutex mu;
    std::map<std::string, std::unique_ptr<Bus>> buses;
    std::map<int, Member> members;
    int next_member = 1;
};

Buses &g() {
    static Buses *b = new Buses;   // lives to the end of the process
    return *b;
}

// The interrupt lock around a delivery.
struct IntLocked {
    int key;
    IntLocked() : key(intLock()) {}
    ~IntLocked() { intUnlock(key); }
};

void put32be(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The pcap file header in host order (readers tell the order by the magic):
// magic, version 2.4, zone 0, accuracy 0, snap length, link type 227.
void write_pcap_header(FILE *f) {
    const uint32_t magic = 0xA1B2C3D4u;
    const uint16_t version[2] = {2, 4};
    const uint32_t rest[4] = {0, 0, 65535u, 227u};
    std::fwrite(&magic, 4, 1, f);
    std::fwrite(version, 2, 2, f);
    std::fwrite(rest, 4, 4, f);
    std::fflush(f);
}

void record_frame(Bus &b, const Frame &frame) {
    if (b.pcap == nullptr) return;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    uint32_t header[4] = {static_cast<uint32_t>(tv.tv_sec), static_cast<uint32_t>(tv.tv_usec), 16, 16};
    uint8_t bytes[16];
    encode(frame, bytes);
    std::fwrite(header, 4, 4, b.pcap);
    std::fwrite(bytes, 1, 16, b.pcap);
    std::fflush(b.pcap);
}

bool open_recording(Bus &b, const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    if (b.pcap != nullptr) std::fclose(b.pcap);
    b.pcap = f;
    write_pcap_header(f);
    return true;
}

bool same_peer(const sockaddr_in &a, const sockaddr_in &b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// Carries one frame: members other than `from_member`, peers other than `from_peer`.
void carry(Bus &b, const Frame &frame, int from_member, const sockaddr_in *from_peer) {
    if (b.drop != 0) {
        if (b.drop > 0) --b.drop;
        return;
    }
    ++b.carried;
    record_frame(b, frame);
    if (b.sock >= 0 && !b.peers.empty()) {
        uint8_t bytes[16];
        encode(frame, bytes);
        for (size_t i = 0; i < b.peers.size();) {
            if (from_peer != nullptr && same_peer(*from_peer, b.peers[i].address)) {
                ++i;
                continue;
            }
            const ssize_t n = ::sendto(b.sock, bytes, 16, MSG_DONTWAIT,
                                       reinterpret_cast<const sockaddr *>(&b.peers[i].address),
                                       sizeof(sockaddr_in));
            if (n < 0 && (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH)) {
                b.peers.erase(b.peers.begin() + static_cast<long>(i));
                continue;
            }
            ++i;
        }
    }
    // A copy of the member list: a receive routine may attach or detach.
    std::vector<std::pair<Receiver, void *>> targets;
    for (auto &[id, m] : g().members) {
        if (id != from_member && m.bus == b.name && m.receiver != nullptr) targets.emplace_back(m.receiver, m.context);
    }
    for (auto &[receiver, context] : targets) receiver(frame, context);
}

void reader_loop(Bus *b) {
    while (!b->stop.load()) {
        pollfd p{b->sock, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r <= 0) continue;
        uint8_t bytes[64];
        sockaddr_in from{};
        socklen_t from_len = sizeof(from);
        const ssize_t n = ::recvfrom(b->sock, bytes, sizeof(bytes), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &from_len);
        if (n < 0 || from_len != sizeof(from) || from.sin_family != AF_INET) continue;
        // Only peers on this host.
        if ((ntohl(from.sin_addr.s_addr) >> 24) != 127u) continue;
        Frame frame;
        const bool is_frame = n == 16 && decode(bytes, 16, frame);
        if (n != 0 && !is_frame) continue;
        IntLocked il;
        std::lock_guard<std::recursive_mutex> lk(g().mu);
        bool known = false;
        for (const Peer &peer : b->peers) known = known || same_peer(peer.address, from);
        if (!known && static_cast<int>(b->peers.size()) < kMaxPeers) b->peers.push_back(Peer{from});
        if (is_frame) carry(*b, frame, 0, &from);
    }
}

int start_udp(Bus &b, int port) {
    if (b.sock >= 0) return b.port;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(s);
        return -1;
    }
    b.sock = s;
    b.port = ntohs(a.sin_port);
    b.stop.store(false);
    b.reader = std::thread(reader_loop, &b);
    return b.port;
}

// The bus of a name, made at first use with its settings.
Bus &bus_of(const std::string &name) {
    auto &slot = g().buses[name];
    if (!slot) {
        slot = std::make_unique<Bus>();
        slot->name = name;
    }
    Bus &b = *slot;
    if (!b.settings_read) {
        b.settings_read = true;
        const std::string port_setting = "QX_CAN_" + name + "_PORT";
        if (const char *v = std::getenv(port_setting.c_str())) {
            char *end = nullptr;
            const long port = std::strtol(v, &end, 10);
            if (end != v && *end == '\0' && port >= 0 && port <= 65535) {
                if (start_udp(b, static_cast<int>(port)) >= 0) {
                    qxhost::console_printf("CAN bus %s on UDP port %d\n", name.c_str(), b.port);
                } else {
                    qxhost::console_printf("CAN bus %s: UDP port %ld cannot be had\n", name.c_str(), port);
                }
            }
        }
        const std::string pcap_setting = "QX_CAN_" + name + "_PCAP";
        if (const char *v = std::getenv(pcap_setting.c_str())) {
            if (*v != '\0' && !open_recording(b, v)) {
                qxhost::console_printf("CAN bus %s: cannot record into %s\n", name.c_str(), v);
            }
        }
    }
    return b;
}

void close_bus(Bus &b) {
    if (b.sock >= 0) {
        b.stop.store(true);
        if (b.reader.joinable()) b.reader.join();
        ::close(b.sock);
        b.sock = -1;
        b.port = -1;
    }
    if (b.pcap != nullptr) {
        std::fclose(b.pcap);
        b.pcap = nullptr;
    }
    b.peers.clear();
}

}  // namespace

void encode(const Frame &frame, uint8_t out[16]) {
    std::memset(out, 0, 16);
    put32be(out, frame.can_id);
    const uint8_t len = frame.len > 8 ? 8 : frame.len;
    out[4] = len;
    std::memcpy(out + 8, frame.data, len);
}

bool decode(const uint8_t *bytes, int size, Frame &frame) {
    if (size != 16 || bytes[4] > 8) return false;
    frame.can_id = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                   static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    if (frame.can_id & kErrFlag) return false;
    frame.len = bytes[4];
    std::memset(frame.data, 0, 8);
    std::memcpy(frame.data, bytes + 8, frame.len);
    return true;
}

int attach(const std::string &bus, Receiver receiver, void *context) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    (void)bus_of(bus);
    const int id = g().next_member++;
    g().members[id] = Member{bus, receiver, context, false};
    return id;
}

void detach(int member) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    g().members.erase(member);
}

bool send(int member, const Frame &frame) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    auto it = g().members.find(member);
    if (it == g().members.end() || it->second.stopped) return false;
    Bus &b = bus_of(it->second.bus);
    const int dropping = b.drop;
    carry(b, frame, member, nullptr);
    return dropping == 0;
}

int listen_udp(const std::string &bus, int port) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    return start_udp(bus_of(bus), port);
}

int udp_port(const std::string &bus) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    return bus_of(bus).port;
}

int peer_count(const std::string &bus) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    return static_cast<int>(bus_of(bus).peers.size());
}

bool record(const std::string &bus, const std::string &path) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    return open_recording(bus_of(bus), path);
}

void stop_recording(const std::string &bus) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    Bus &b = bus_of(bus);
    if (b.pcap != nullptr) std::fclose(b.pcap);
    b.pcap = nullptr;
}

void drop_frames(const std::string &bus, int count) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    bus_of(bus).drop = count;
}

void stop_member(int member, bool stopped) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    auto it = g().members.find(member);
    if (it != g().members.end()) it->second.stopped = stopped;
}

uint64_t frames_carried(const std::string &bus) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    return bus_of(bus).carried;
}

void reset() {
    std::map<std::string, std::unique_ptr<Bus>> old;
    {
        IntLocked il;
        std::lock_guard<std::recursive_mutex> lk(g().mu);
        old.swap(g().buses);
        g().members.clear();
    }
    // The readers stop outside the locks: a reader may be waiting for them.
    for (auto &[name, b] : old) close_bus(*b);
}

}  // namespace canbus
