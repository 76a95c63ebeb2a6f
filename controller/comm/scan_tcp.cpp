// The Modbus/TCP connection scanner: listens on the Modbus/TCP port, reads the first
// request of each new connection from an allowed client, and hands the connection to
// the slave port whose unit number the request names. It keeps up to 16 new
// connections at once while their first requests come.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "QlTcp.h"
#include "modbus_frame.h"
#include "vxhost.h"

extern "C" {
extern struct TCPaccept TCPMods[];
extern int TCPModPort, TCPModPortB, TCPModPortC;
// The arrays that hold the slave ports' device numbers; an application without one
// of them leaves it unresolved, and no row names it.
extern INTEGER mr_i[] __attribute__((weak));
extern INTEGER dn_i[] __attribute__((weak));
extern INTEGER up_i[] __attribute__((weak));
extern INTEGER mw_i[] __attribute__((weak));
}

namespace {

sock_port_block *block_of(const struct devsw *row) {
    if (row == nullptr || row->dvram == nullptr) return nullptr;
    return *static_cast<sock_port_block **>(row->dvram);
}

void close_fd(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool stream_options(int sock, bool reuse) {
    const int flags = ::fcntl(sock, F_GETFL, 0);
    const int one = 1;
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    if (::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) return false;
    return !reuse || ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

int server_row() {
    const int dev = CpuSlot == 1 ? TCPModPort : CpuSlot == 7 || CpuSlot == 14 ? TCPModPortB : TCPModPortC;
    return dev > 0 && dev < ndevs ? dev : -1;
}

INTEGER *kind_array(int kind) {
    switch (kind) {
    case 1: return mr_i;
    case 2: return dn_i;
    case 3: return up_i;
    case 4: return mw_i;
    default: return nullptr;
    }
}

// The device row of the first free slave port whose unit number is `unit`, or -1.
int slave_port_for(int unit) {
    for (const TCPaccept *r = TCPMods; r->index >= 0; ++r) {
        INTEGER *ports = kind_array(r->kind);
        if (ports == nullptr || mr_i == nullptr || r->unit_index < 0) continue;
        if ((mr_i[r->unit_index] & 0xFF) != unit) continue;
        const int dev = ports[r->index];
        if (dev <= 0 || dev >= ndevs) continue;
        const struct devsw &row = devtab[dev];
        if (row.dvtype != 'f' || row.dvstatus == nullptr || *row.dvstatus != 12) continue;
        return dev;
    }
    return -1;
}

// True while a slave port of the unit still holds a connection whose master has
// closed it: its task frees the port (state 12) at its next look at the socket.
bool port_being_freed(int unit) {
    for (const TCPaccept *r = TCPMods; r->index >= 0; ++r) {
        INTEGER *ports = kind_array(r->kind);
        if (ports == nullptr || mr_i == nullptr || r->unit_index < 0) continue;
        if ((mr_i[r->unit_index] & 0xFF) != unit) continue;
        const int dev = ports[r->index];
        if (dev <= 0 || dev >= ndevs) continue;
        const struct devsw &row = devtab[dev];
        if (row.dvtype != 'f' || row.dvstatus == nullptr || (*row.dvstatus != 6 && *row.dvstatus != 16)) continue;
        const sock_port_block *b = block_of(&row);
        if (b != nullptr && b->sock >= 0 && modbus_tcp_peer_closed(b->sock)) return true;
    }
    return false;
}

// A first frame that can be a Modbus/TCP request: the header, unit and function,
// protocol 0, and a length that matches the bytes read.
bool first_frame_valid(const unsigned char *frame, int n) {
    if (n < 8 || n > 256) return false;
    const int protocol = frame[2] * 256 + frame[3];
    const int length = frame[4] * 256 + frame[5];
    return protocol == 0 && length == n - 6;
}

using Clock = std::chrono::steady_clock;

// The scanner keeps this many new connections at once while their first
// requests come; one more takes the place of the longest-waiting silent one.
constexpr int kPending = 16;

// A new connection until its first request is handed to a slave port.
struct Pending {
    int fd = -1;
    sockaddr_in peer{};
    Clock::time_point since{};   // accepted
    int needed = 1;              // bytes that the next look needs
    bool framed = false;         // its first request was read (into frame)
    Clock::time_point framed_at{};
    unsigned char frame[256];
    int count = 0;
};

struct Counts {
    std::atomic<long> accepted{0}, handed{0}, closed_early{0}, silent{0}, refused{0}, displaced{0};
};
Counts g_counts;

void drop(Pending &p, std::atomic<long> &counter) {
    close_fd(p.fd);
    p = Pending{};
    counter.fetch_add(1);
}

long ms_since(Clock::time_point t, Clock::time_point now) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count());
}

// One look, without waiting, at a connection whose first request has not come
// whole: it is read once it is, and the connection closed when its client has
// ended it, when the frame cannot be a request, or when its time is up.
void look_at(Pending &p, Clock::time_point now) {
    unsigned char look[256];
    const ssize_t peeked = ::recv(p.fd, look, sizeof look, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0) return drop(p, g_counts.closed_early);
    if (peeked < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return drop(p, g_counts.closed_early);
    } else {
        const int waiting = static_cast<int>(peeked);
        const int whole = waiting >= 6 ? 6 + look[5] : 6;
        if (waiting >= 6 && (whole < 8 || whole > static_cast<int>(sizeof p.frame) || look[4] != 0))
            return drop(p, g_counts.refused);
        if (waiting >= whole && waiting >= 6) {
            if (::recv(p.fd, p.frame, static_cast<size_t>(whole), MSG_DONTWAIT) != whole)
                return drop(p, g_counts.closed_early);
            p.count = whole;
            if (!first_frame_valid(p.frame, p.count)) return drop(p, g_counts.refused);
            p.framed = true;
            p.framed_at = now;
            return;
        }
        // Part of the frame: a client that has closed its side sends no more.
        pollfd f = {p.fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
        if (::poll(&f, 1, 0) == 1 && (f.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0)
            return drop(p, g_counts.closed_early);
        p.needed = whole;
    }
    if (ms_since(p.since, now) >= TCP_scan_timeout) drop(p, g_counts.silent);
}

// The place for a new connection: a free one, else that of the connection that
// has waited longest without sending its first request (closed).
Pending *place_for_new(Pending *pending) {
    Pending *oldest = nullptr;
    for (int i = 0; i < kPending; ++i) {
        Pending &p = pending[i];
        if (p.fd < 0) return &p;
        if (!p.framed && (oldest == nullptr || p.since < oldest->since)) oldest = &p;
    }
    if (oldest == nullptr) return nullptr;
    drop(*oldest, g_counts.displaced);
    return oldest;
}

// Takes every connection that waits at the listener (closed at once without a
// server row).
void accept_waiting(int listener, Pending *pending, bool served) {
    for (int taken = 0; taken < kPending; ++taken) {
        sockaddr_in peer;
        socklen_t peer_length = sizeof peer;
        int fd = ::accept(listener, reinterpret_cast<sockaddr *>(&peer), &peer_length);
        if (fd < 0) return;
        // Only the clients of the allow-list are read.
        if (peer.sin_family != AF_INET || !qxhost::modbus_tcp_allowed(ntohl(peer.sin_addr.s_addr)) ||
            !stream_options(fd, false) || !served) {
            close_fd(fd);
            continue;
        }
        Pending *p = place_for_new(pending);
        if (p == nullptr) {
            close_fd(fd);
            g_counts.displaced.fetch_add(1);
            continue;
        }
        g_counts.accepted.fetch_add(1);
        *p = Pending{};
        p->fd = fd;
        p->peer = peer;
        p->since = Clock::now();
    }
}

// The first request of the last hand-over waits in Tcp502Buf until its port
// takes it: the next hand-over waits for that, or for 400 ms.
struct LastHandOver {
    int dev = -1;
    Clock::time_point at{};
};

bool buffer_free(const LastHandOver &last, Clock::time_point now) {
    return last.dev < 0 || *devtab[last.dev].dvstatus != 16 || ms_since(last.at, now) >= 400;
}

// Hands the connection whose first request came first to a free slave port of
// its unit. A master that closed its connection and connected again at once:
// the new connection waits (within TCP_scan_timeout) for the old port to be
// freed, rather than being refused because the old one is not noticed yet.
void hand_over(Pending *pending, LastHandOver &last, Clock::time_point now) {
    if (!buffer_free(last, now)) return;
    for (;;) {
        Pending *first = nullptr;
        for (int i = 0; i < kPending; ++i) {
            Pending &p = pending[i];
            if (p.fd >= 0 && p.framed && (first == nullptr || p.framed_at < first->framed_at)) first = &p;
        }
        if (first == nullptr) return;
        const int unit = first->frame[6];
        const int dev = slave_port_for(unit);
        sock_port_block *pb = dev >= 0 ? block_of(&devtab[dev]) : nullptr;
        if (pb == nullptr) {
            if (dev < 0 && port_being_freed(unit) && ms_since(first->framed_at, now) < TCP_scan_timeout) return;
            drop(*first, g_counts.refused);
            continue;
        }
        std::memcpy(Tcp502Buf, first->frame, static_cast<size_t>(first->count));
        Tcp502ct = first->count;
        if (pb->sock > 0) ::close(pb->sock);
        pb->sock = first->fd;
        std::memcpy(pb->peer, &first->peer, sizeof first->peer);
        modbus_tcp_handed_over(dev, static_cast<int>(ms_since(first->since, now)));
        *first = Pending{};
        g_counts.handed.fetch_add(1);
        last.dev = dev;
        last.at = now;
        return;
    }
}

int g_listen_error = 0;

int make_listener() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(qxhost::modbus_tcp_port()));
    a.sin_addr.s_addr = htonl(qxhost::modbus_tcp_bind());
    if (!stream_options(s, true) || ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(s, 5) != 0) {
        g_listen_error = errno;
        ::close(s);
        return -2;
    }
    return s;
}

// Where the server listens, as "address:port".
std::string listen_address() {
    in_addr a;
    a.s_addr = htonl(qxhost::modbus_tcp_bind());
    char text[INET_ADDRSTRLEN] = "?";
    (void)::inet_ntop(AF_INET, &a, text, sizeof text);
    return std::string(text) + ":" + std::to_string(qxhost::modbus_tcp_port());
}

// Says once per failing streak that the Modbus/TCP port cannot be had.
void report_listen_failure(bool &reported) {
    if (reported) return;
    reported = true;
    const std::string where = listen_address();
    qxhost::console_printf("Modbus/TCP: cannot listen on %s: %s; trying again every second\n", where.c_str(),
                           std::strerror(g_listen_error));
    qxhost::service_down("Modbus/TCP", where);
}

}  // namespace

extern "C" ModbusTcpScanCounts modbus_tcp_scan_counts(void) {
    return {g_counts.accepted.load(),     g_counts.handed.load(),  g_counts.closed_early.load(),
            g_counts.silent.load(),       g_counts.refused.load(), g_counts.displaced.load()};
}

// The scanner waits for new connections and for the first requests of those
// it has accepted, all at once: a connection that stays silent holds up no
// other, and one whose client closes it is closed at once.
extern "C" QXOS_PROCESS scan_tcp(void) {
    const int server = server_row();
    sock_port_block *sb = server >= 0 ? block_of(&devtab[server]) : nullptr;
    if (sb != nullptr) sb->sock = -1;
    int listener = -1;
    bool listen_reported = false;
    Pending pending[kPending];
    LastHandOver last;
    for (;;) {
        while (ApplicationRunning == 0) QXOS_SleepMillisec(100);
        close_fd(listener);
        listener = make_listener();
        if (listener < 0) {
            if (listener == -2) report_listen_failure(listen_reported);
            QXOS_SleepMillisec(1000);
            continue;
        }
        if (listen_reported) qxhost::service_up("Modbus/TCP");
        listen_reported = false;
        // Said once the port takes connections: a script that starts the controller
        // connects once it has read this line.
        qxhost::console_printf("Modbus/TCP: listening on %s\n", listen_address().c_str());
        while (ApplicationRunning != 0) {
            qxhost::InputWait waits[1 + kPending];
            int count = 0;
            bool any_pending = false;
            waits[count++] = {listener, 1};
            for (const Pending &p : pending) {
                if (p.fd >= 0) any_pending = true;
                if (p.fd >= 0 && !p.framed) waits[count++] = {p.fd, p.needed};
            }
            // A connection whose first request waits for its port is looked at
            // again within 10 ms, as are the time-outs. Without one, only a new
            // connection or a stop of the application (or a deletion of this
            // task) is waited for, the latter two seen within a second.
            if (any_pending)
                qxhost::wait_input(waits, count, 10);
            else
                (void)qxhost::wait_fd(listener, false, 1000);
            accept_waiting(listener, pending, sb != nullptr);
            const Clock::time_point now = Clock::now();
            for (Pending &p : pending)
                if (p.fd >= 0 && !p.framed) look_at(p, now);
            hand_over(pending, last, now);
        }
        for (Pending &p : pending)
            if (p.fd >= 0) drop(p, g_counts.refused);
        QXOS_SleepMillisec(5);
        while (ApplicationRunning == 0) QXOS_SleepMillisec(100);
    }
    return nullptr;
}
