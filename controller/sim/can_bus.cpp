// Simulated CAN buses (see can_bus.h): members in the process, peers over
// loopback UDP, pcap recording of link type 227, and the bus faults.
//
// Lock order: the interrupt lock first, then the buses' mutex (every entry
// takes both, so nothing waits for the CPU with the mutex held; the reader takes
// the mutex alone where it only queues datagrams, and never asks for the CPU
// while it holds it). Every delivery
// (from a member's send or from a peer's datagram) runs with both held, so a
// member's receive routine runs as an interrupt handler would and may send
// frames itself.

#include "can_bus.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host_wait.h"
#include "qxos.h"
#include "vxhost.h"

namespace canbus {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxPeers = 16;
// Frames a peer may have waiting for the bus (its transmit queue); more are lost.
constexpr size_t kPeerBacklog = 64;
// Datagrams taken from the socket in one call.
constexpr unsigned kReadBatch = 64;
// While frames wait for the bus, the reader hands them on at most once a window:
// the frames whose turn came meanwhile go together, under one interrupt lock.
constexpr auto kDeliveryWindow = std::chrono::microseconds(1000);
constexpr long kDefaultPeerTimeoutMs = 5000;
constexpr uint32_t kDefaultBitRate = 1000000;

struct Member {
    std::string bus;
    Receiver receiver = nullptr;
    void *context = nullptr;
    bool stopped = false;
};

struct Peer {
    sockaddr_in address{};
    Clock::time_point heard{};     // its last datagram
    std::deque<Frame> backlog;     // its frames that wait for the bus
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
    uint64_t peer_lost = 0;
    uint32_t bit_rate = kDefaultBitRate;
    Clock::time_point free_at{};   // when the frame on the bus has ended
    Clock::duration peer_timeout = std::chrono::milliseconds(kDefaultPeerTimeoutMs);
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

// The time a frame holds a bus of `bit_rate` bits per second: its bits with the
// most stuff bits the frame can need (one after every four bits from the start of
// frame to the end of the CRC), the delimiters, the end of frame and the
// intermission.
Clock::duration frame_time(const Frame &frame, uint32_t bit_rate) {
    const bool extended = (frame.can_id & kEffFlag) != 0;
    const unsigned data_bits = (frame.can_id & kRtrFlag) ? 0u : 8u * (frame.len > 8 ? 8u : frame.len);
    const unsigned stuffed = (extended ? 54u : 34u) + data_bits;   // start of frame to the CRC's end
    const unsigned bits = stuffed + (stuffed - 1u) / 4u + 13u;
    return std::chrono::nanoseconds(static_cast<int64_t>(bits) * 1000000000LL / (bit_rate != 0 ? bit_rate : 1u));
}

// A frame's rank in arbitration, lowest first: its bits in the order they go out
// (11 base identifier bits, RTR or SRR, IDE, 18 extension bits, RTR).
uint32_t arbitration_key(const Frame &f) {
    const bool rtr = (f.can_id & kRtrFlag) != 0;
    if (f.can_id & kEffFlag) {
        const uint32_t id = f.can_id & 0x1FFFFFFFu;
        return (id >> 18) << 21 | 1u << 20 | 1u << 19 | (id & 0x3FFFFu) << 1 | (rtr ? 1u : 0u);
    }
    return (f.can_id & 0x7FFu) << 21 | (rtr ? 1u << 20 : 0u);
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

// A datagram as the reader took it: its sender, and its frame when it has one.
struct Datagram {
    sockaddr_in from{};
    bool is_frame = false;
    Frame frame;
};

// Takes every datagram that waits on the bus's socket (none is waited for).
void read_waiting(Bus &b, std::vector<Datagram> &out) {
    uint8_t bytes[kReadBatch][32];
    sockaddr_in from[kReadBatch];
    iovec iov[kReadBatch];
    mmsghdr msgs[kReadBatch];
    for (;;) {
        for (unsigned i = 0; i < kReadBatch; ++i) {
            iov[i] = iovec{bytes[i], sizeof(bytes[i])};
            msgs[i] = mmsghdr{};
            msgs[i].msg_hdr.msg_name = &from[i];
            msgs[i].msg_hdr.msg_namelen = sizeof(from[i]);
            msgs[i].msg_hdr.msg_iov = &iov[i];
            msgs[i].msg_hdr.msg_iovlen = 1;
        }
        const int n = ::recvmmsg(b.sock, msgs, kReadBatch, MSG_DONTWAIT, nullptr);
        if (n <= 0) return;
        for (int i = 0; i < n; ++i) {
            const sockaddr_in &a = from[i];
            if (msgs[i].msg_hdr.msg_namelen != sizeof(a) || a.sin_family != AF_INET) continue;
            // Only peers on this host.
            if ((ntohl(a.sin_addr.s_addr) >> 24) != 127u) continue;
            if (msgs[i].msg_hdr.msg_flags & MSG_TRUNC) continue;
            const unsigned size = msgs[i].msg_len;
            Datagram d;
            d.from = a;
            d.is_frame = size == 16 && decode(bytes[i], 16, d.frame);
            if (size != 0 && !d.is_frame) continue;
            out.push_back(d);
        }
        if (static_cast<unsigned>(n) < kReadBatch) return;
    }
}

bool any_backlog(const Bus &b) {
    for (const Peer &p : b.peers) {
        if (!p.backlog.empty()) return true;
    }
    return false;
}

// Takes the datagrams into the peers' queues (a datagram from a new address joins
// it while there is room), forgets the peers silent for longer than the bus's
// time-out, and moves into `due` the frames whose turn on the bus has come by
// `now`: one at a time, the best in arbitration of the peers' first frames, each
// holding the bus for its frame time. With the buses' mutex held.
void schedule(Bus &b, const std::vector<Datagram> &in, Clock::time_point now,
              std::vector<std::pair<Frame, sockaddr_in>> &due) {
    if (!any_backlog(b)) b.free_at = std::max(b.free_at, now);   // an idle bus starts the next frame now
    for (const Datagram &d : in) {
        Peer *peer = nullptr;
        for (Peer &p : b.peers) {
            if (same_peer(p.address, d.from)) peer = &p;
        }
        if (peer == nullptr) {
            if (static_cast<int>(b.peers.size()) >= kMaxPeers) continue;
            b.peers.push_back(Peer{d.from, now, {}});
            peer = &b.peers.back();
        }
        peer->heard = now;
        if (!d.is_frame) continue;
        if (peer->backlog.size() >= kPeerBacklog) {
            ++b.peer_lost;
            continue;
        }
        peer->backlog.push_back(d.frame);
    }
    for (size_t i = 0; i < b.peers.size();) {
        if (now - b.peers[i].heard > b.peer_timeout) {
            b.peers.erase(b.peers.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    while (b.free_at <= now) {
        Peer *best = nullptr;
        for (Peer &p : b.peers) {
            if (p.backlog.empty()) continue;
            if (best == nullptr || arbitration_key(p.backlog.front()) < arbitration_key(best->backlog.front())) best = &p;
        }
        if (best == nullptr) break;
        b.free_at += frame_time(best->backlog.front(), b.bit_rate);
        due.emplace_back(best->backlog.front(), best->address);
        best->backlog.pop_front();
    }
}

// The bus's reader: frames of the peers reach the bus no faster than its bit rate
// carries them. Every wake-up takes all the datagrams that wait; the frames whose
// turn has come are carried together, under one interrupt lock. While frames wait
// for the bus, the next wake-up comes when the bus is free again, but no sooner than
// one delivery window after the last, so that a full bus costs the CPU one
// interrupt a window, not one a frame.
//
// The reader stands for the controller's receive interrupt, which does not starve
// the rate groups it feeds: under real-time scheduling it runs below every rate
// group (qxhost::realtime_device_priority), not at the priority of the task that
// opened the port (the start-up task's, above them all), and under the normal
// policy otherwise.
void reader_loop(Bus *b, std::promise<void> *ready) {
    (void)pthread_setname_np(pthread_self(), ("can-" + b->name).substr(0, 15).c_str());
    qxhost::device_thread_started();
    ready->set_value();
    struct Ending {
        ~Ending() { qxhost::device_thread_ending(); }
    } ending;
    std::vector<Datagram> in;
    std::vector<std::pair<Frame, sockaddr_in>> due;
    Clock::time_point last_delivery{};
    bool waiting = false;   // frames wait for the bus
    Clock::time_point next_turn{};
    while (!b->stop.load()) {
        if (waiting) {
            qxhost::sleep_until(std::max(next_turn, last_delivery + kDeliveryWindow));
        } else {
            pollfd p{b->sock, POLLIN, 0};
            // Wakes now and then when idle: the stop flag, and silent peers.
            if (qxhost::poll_for(&p, 1, 100) < 0) continue;
        }
        in.clear();
        due.clear();
        read_waiting(*b, in);
        const Clock::time_point now = Clock::now();
        {
            std::lock_guard<std::recursive_mutex> lk(g().mu);
            schedule(*b, in, now, due);
            waiting = any_backlog(*b);
            next_turn = b->free_at;
        }
        if (due.empty()) continue;
        IntLocked il;
        std::lock_guard<std::recursive_mutex> lk(g().mu);
        for (const auto &[frame, from] : due) carry(*b, frame, 0, &from);
        last_delivery = now;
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
    // Room for the datagrams of some milliseconds of a full bus while the reader waits.
    const int room = 1 << 20;
    (void)::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &room, sizeof(room));
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(s);
        return -1;
    }
    b.sock = s;
    b.port = ntohs(a.sin_port);
    b.stop.store(false);
    // The port is open once its reader is named and runs under its own policy, not
    // the one it was started with from the opener's thread.
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    b.reader = std::thread(reader_loop, &b, &ready);
    started.wait();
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
        if (const char *v = std::getenv("QX_CAN_PEER_TIMEOUT_MS")) {
            char *end = nullptr;
            const long ms = std::strtol(v, &end, 10);
            if (end != v && *end == '\0' && ms > 0) b.peer_timeout = std::chrono::milliseconds(ms);
        }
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
    // The frame holds the bus: the peers' frames wait for its end. While peers'
    // frames wait, it takes the next turn; on an idle bus it starts now.
    if (dropping == 0) {
        if (!any_backlog(b)) b.free_at = std::max(b.free_at, Clock::now());
        b.free_at += frame_time(frame, b.bit_rate);
    }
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

void set_bit_rate(const std::string &bus, uint32_t bits_per_second) {
    if (bits_per_second == 0) return;
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    bus_of(bus).bit_rate = bits_per_second;
}

uint32_t bit_rate(const std::string &bus) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    return bus_of(bus).bit_rate;
}

void set_peer_timeout(const std::string &bus, int ms) {
    if (ms <= 0) return;
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    bus_of(bus).peer_timeout = std::chrono::milliseconds(ms);
}

uint64_t peer_frames_lost(const std::string &bus) {
    IntLocked il;
    std::lock_guard<std::recursive_mutex> lk(g().mu);
    return bus_of(bus).peer_lost;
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
