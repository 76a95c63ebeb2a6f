// Socket rows of the device table: UDP rows ('c') bound to their own port, and
// TCP rows ('f', 'q') around a connected socket that a connection module places
// in the row's socket block; the multicast membership routines.
//
// Every wait gives up the CPU (descriptor waits and sleeps go through the
// platform). Receives never store more than the size the caller passed; a send
// that did not take every byte is reported as a failure.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_wait.h"
#include "qxos.h"
#include "vxhost.h"

namespace {

static_assert(sizeof(sockaddr_in) == 16, "IPv4 socket addresses are 16 bytes");

sock_port_block *block_of(const struct devsw *row) {
    if (row == nullptr || row->dvram == nullptr) return nullptr;
    return *static_cast<sock_port_block **>(row->dvram);
}

bool on_this_cpu(const struct devsw *row) { return row->dvcpu == static_cast<unsigned>(CpuSlot); }

sockaddr_in addr_of(const unsigned char *bytes) {
    sockaddr_in a;
    std::memcpy(&a, bytes, sizeof a);
    return a;
}

void store_addr(unsigned char *bytes, const sockaddr_in &a) { std::memcpy(bytes, &a, sizeof a); }

// The configured peer of a row from the generated port tables.
sockaddr_in table_peer(int dev) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(PentEthPortNum[dev]));
    a.sin_addr.s_addr = htonl(PentEthPortIP[dev]);
    return a;
}

void set_fault(const struct devsw *row) {
    if (row->dvfault != nullptr) *const_cast<QXBOOLEAN *>(row->dvfault) = TRUE;
}

void set_state(const struct devsw *row, int value) {
    if (row->dvstatus != nullptr) *row->dvstatus = value;
}

// Sends every byte on a stream socket, waiting while it is full; the bytes sent.
int send_all(int sock, const char *data, int length) {
    int sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(sock, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && qxhost::wait_fd(sock, true, 1000) == 1) continue;
        break;
    }
    return sent;
}

// True when the peer has closed its side (or the socket is in error): after
// the bytes waiting now, none will come.
bool peer_ended(int sock) {
    pollfd p = {sock, static_cast<short>(POLLIN | POLLRDHUP), 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int bytes_waiting(int sock) {
    int n = 0;
    if (::ioctl(sock, FIONREAD, &n) != 0) return -1;
    return n;
}

typedef int (*FirewallHook)(int port);

int firewall(const char *hook_name, int port) {
    void *hook = QXOS_FindSymbol(hook_name);
    if (hook == nullptr) return 0;
    return reinterpret_cast<FirewallHook>(hook)(port) == -1 ? QXIO_FAIL : 0;
}

// Control codes shared by UDP and TCP rows.
int socket_cntl(struct devsw *row, sock_port_block *b, bool udp, int code, int argument, int argument2) {
    const int dev = row->dvnum;
    switch (code) {
    case TCDISPLAY_POS:
        return QXIO_devPutc(dev, argument2 * 64 + argument + 128);
    case TCDISPLAY_HOME:
        return QXIO_devPutc(dev, 1);
    case TCDISPLAY_LINE:
        return QXIO_devPutc(dev, argument + 11);
    case TCDISPLAY_AT:
        if (argument2 < 50) {
            QXIO_devPutc(dev, argument2 + 128);
            return QXIO_devPutc(dev, argument + 128);
        }
        QXIO_devPutc(dev, argument2 + 142);
        return QXIO_devPutc(dev, argument + 192);
    case TCABORT: {
        if (b->sock < 0) return QXIO_FAIL;
        const int flags = ::fcntl(b->sock, F_GETFL, 0);
        return flags >= 0 && ::fcntl(b->sock, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : QXIO_FAIL;
    }
    case TCTIMEOUT:
        if (!udp) {
            b->timeout = argument;
            return 0;
        }
        if (b->sock >= 0) {
            struct timeval tv;
            tv.tv_sec = argument / 1000;
            tv.tv_usec = (argument % 1000) * 1000;
            ::setsockopt(b->sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        }
        b->timeout = argument <= 0 ? 0 : argument <= 10 ? 1 : argument / 5;
        return 0;
    case TCFWADD:
        return firewall(udp ? "QXFirewallAddUDPPortRule" : "QXFirewallAddTCPPortRule", argument);
    case TCFWREMOVE:
        return firewall(udp ? "QXFirewallRemoveUDPPortRule" : "QXFirewallRemoveTCPPortRule", argument);
    default:
        return 0;
    }
}

// ---- UDP -------------------------------------------------------------------

// Waits for a datagram for the row's time-out (5 ms units; 0 without limit, or
// `idle_ms` when given): 1 readable, 0 timed out, -1 error.
int udp_wait(const sock_port_block *b, int idle_ms) {
    int ms = b->timeout != 0 ? b->timeout * 5 : idle_ms;
    return qxhost::wait_fd(b->sock, false, ms);
}

bool udp_has_fixed_peer(const sock_port_block *b) {
    return addr_of(b->configured_peer).sin_addr.s_addr != htonl(INADDR_ANY);
}

// Receives one datagram of at most `most` bytes. A row whose configured peer has
// an address keeps answering that peer: a datagram from elsewhere is delivered but
// never becomes the reply address.
int udp_receive(sock_port_block *b, char *buffer, int most, sockaddr_in &from, int idle_ms) {
    for (;;) {
        const int ready = udp_wait(b, idle_ms);
        if (ready == 0) return QXIO_TIMEOUT;
        if (ready < 0) return QXIO_FAIL;
        socklen_t len = sizeof from;
        std::memset(&from, 0, sizeof from);
        const ssize_t n = ::recvfrom(b->sock, buffer, static_cast<size_t>(most), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &len);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return QXIO_FAIL;
        }
        return static_cast<int>(n);
    }
}

// Sends one datagram; a socket whose send buffer is full waits (in the host) for
// room, and a signal meanwhile does not lose the datagram.
int udp_send(sock_port_block *b, const char *data, int length, const sockaddr_in &to) {
    const ssize_t n = qxhost::restarting([&] {
        return ::sendto(b->sock, data, static_cast<size_t>(length), 0, reinterpret_cast<const sockaddr *>(&to),
                        sizeof to);
    });
    return n == length ? 0 : QXIO_FAIL;
}

sock_port_block *udp_ready(struct devsw *row) {
    sock_port_block *b = block_of(row);
    return b != nullptr && b->sock >= 0 ? b : nullptr;
}

// ---- TCP -------------------------------------------------------------------

sock_port_block *tcp_ready(struct devsw *row) {
    sock_port_block *b = block_of(row);
    return b != nullptr && b->sock >= 0 ? b : nullptr;
}

void tcp_drop_socket(struct devsw *row, sock_port_block *b) {
    if (b->sock >= 0) QXOS_CloseSocket(b->sock);
    b->sock = -1;
    set_state(row, 12);
}

}  // namespace

extern "C" {

// ---- UDP rows ----------------------------------------------------------------

int vxudpinit_WSock(struct devsw *row) {
    if (row == nullptr || row->dvram == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    sock_port_block *b = static_cast<sock_port_block *>(QXOS_GetMem(sizeof(sock_port_block)));
    if (b == nullptr) {
        set_fault(row);
        return QXIO_FAIL;
    }
    std::memset(b, 0, sizeof *b);
    b->sock = -1;
    b->timeout = 0;
    *static_cast<sock_port_block **>(row->dvram) = b;
    char name[32];
    std::snprintf(name, sizeof name, "devMutex%d", row->dvnum);
    b->dev_mutex = QXOS_CreateSemaphore(name, 1, 1);
    if (b->dev_mutex == nullptr) {
        set_fault(row);
        return QXIO_FAIL;
    }
    QXOS_WaitSemaphore(b->dev_mutex, QXOS_NOTIMELIMIT);
    b->sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1, rcv = 20000, snd = 1600;
    bool ok = b->sock >= 0;
    if (ok) {
        ::setsockopt(b->sock, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
        ::setsockopt(b->sock, SOL_SOCKET, SO_SNDBUF, &snd, sizeof snd);
        if (::setsockopt(b->sock, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            qxhost::console_printf("setsockopt failed \n");
            ok = false;
        }
    }
    if (ok) {
        const sockaddr_in peer = table_peer(row->dvnum);
        store_addr(b->configured_peer, peer);
        store_addr(b->peer, peer);
        sockaddr_in local;
        std::memset(&local, 0, sizeof local);
        local.sin_family = AF_INET;
        const int setting = qxhost::udp_port_setting(row->dvchan);
        const int port = setting >= 0 ? setting : qxhost::udp_bind_port(row->dvchan);
        local.sin_port = htons(static_cast<uint16_t>(port));
        ok = ::inet_pton(AF_INET, qxhost::net_bind_address().c_str(), &local.sin_addr) == 1 &&
             ::bind(b->sock, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0;
        // The row serves nothing for the rest of the run (global data, a ladder-logic
        // command port): said once, and named as a service that never came up.
        if (!ok) {
            const int error = errno;
            const std::string where = qxhost::net_bind_address() + ":" + std::to_string(port);
            qxhost::console_printf("UDP port %d: cannot bind %s: %s\n", row->dvchan, where.c_str(), std::strerror(error));
            qxhost::service_down("UDP port " + std::to_string(row->dvchan), where);
        }
        // A port given by the setting is reported once it is bound: peers learn
        // where to send, and that the row receives from now on.
        socklen_t len = sizeof local;
        if (ok && setting >= 0 && ::getsockname(b->sock, reinterpret_cast<sockaddr *>(&local), &len) == 0) {
            char dotted[INET_ADDRSTRLEN] = "?";
            ::inet_ntop(AF_INET, &local.sin_addr, dotted, sizeof dotted);
            qxhost::console_printf("UDP port %d bound to %s:%u\n", row->dvchan, dotted,
                                   static_cast<unsigned>(ntohs(local.sin_port)));
        }
    }
    if (!ok) {
        if (b->sock >= 0) ::close(b->sock);
        b->sock = -1;
        QXOS_SignalSemaphore(b->dev_mutex);
        set_fault(row);
        return QXIO_FAIL;
    }
    QXOS_SignalSemaphore(b->dev_mutex);
    QXIO_devControl(row->dvnum, TCFWADD, row->dvchan, 0);
    return 0;
}

int vxudpopen_WSock(struct devsw *row) {
    sock_port_block *b = block_of(row);
    if (b == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    if (b->dev_mutex != nullptr) QXOS_WaitSemaphore(b->dev_mutex, QXOS_NOTIMELIMIT);
    return 0;
}

int vxudpclose_WSock(struct devsw *row) {
    sock_port_block *b = block_of(row);
    if (b == nullptr) return QXIO_FAIL;
    if (b->dev_mutex != nullptr) QXOS_SignalSemaphore(b->dev_mutex);
    return 0;
}

int vxudpread_WSock(struct devsw *row, char *buffer, int most) {
    if (row != nullptr && !on_this_cpu(row)) {
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    sock_port_block *b = udp_ready(row);
    if (b == nullptr || buffer == nullptr || most < 0) return QXIO_FAIL;
    sockaddr_in from;
    const int n = udp_receive(b, buffer, most, from, -1);
    if (n >= 0 && !udp_has_fixed_peer(b)) store_addr(b->peer, from);
    return n;
}

int vxudprecvfrom_WSock(struct devsw *row, char *buffer, int most, int flags, void *address, int *address_length) {
    (void)flags;
    if (row != nullptr && !on_this_cpu(row)) {
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    sock_port_block *b = udp_ready(row);
    if (b == nullptr || buffer == nullptr || most < 0) return QXIO_FAIL;
    for (;;) {
        const int ready = udp_wait(b, -1);
        if (ready <= 0) return QXIO_FAIL;
        sockaddr_in from;
        socklen_t len = sizeof from;
        std::memset(&from, 0, sizeof from);
        const ssize_t n = ::recvfrom(b->sock, buffer, static_cast<size_t>(most), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &len);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n < 0) return QXIO_FAIL;
        if (address != nullptr && address_length != nullptr && *address_length > 0) {
            const int room = *address_length < static_cast<int>(sizeof from) ? *address_length
                                                                             : static_cast<int>(sizeof from);
            std::memcpy(address, &from, static_cast<size_t>(room));
            *address_length = room;
        }
        return static_cast<int>(n);
    }
}

int vxudpgetc_WSock(struct devsw *row) {
    if (row != nullptr && !on_this_cpu(row)) {
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    sock_port_block *b = udp_ready(row);
    if (b == nullptr) return QXIO_FAIL;
    // Without a time-out set, nothing to read gives up after one 5 ms wait.
    char c = 0;
    sockaddr_in from;
    const int n = udp_receive(b, &c, 1, from, 5);
    if (n < 0) return n;
    if (n == 0) return QXIO_TIMEOUT;
    if (!udp_has_fixed_peer(b)) store_addr(b->peer, from);
    return static_cast<unsigned char>(c);
}

int vxudpwrite_WSock(struct devsw *row, char *data, int length) {
    sock_port_block *b = udp_ready(row);
    if (b == nullptr || !on_this_cpu(row) || length < 0 || (length > 0 && data == nullptr)) return QXIO_FAIL;
    return udp_send(b, data, length, addr_of(b->peer));
}

int vxudpputc_WSock(struct devsw *row, int value) {
    sock_port_block *b = udp_ready(row);
    if (b == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    const char c = static_cast<char>(value);
    return udp_send(b, &c, 1, addr_of(b->peer));
}

int vxudpsendto_WSock(struct devsw *row, char *data, int length, int flags, void *address, int address_length) {
    (void)flags;
    sock_port_block *b = udp_ready(row);
    if (b == nullptr || !on_this_cpu(row) || address == nullptr || address_length < static_cast<int>(sizeof(sockaddr_in)) ||
        length < 0 || (length > 0 && data == nullptr))
        return QXIO_FAIL;
    sockaddr_in to;
    std::memcpy(&to, address, sizeof to);
    return udp_send(b, data, length, to);
}

int vxudpcntl_WSock(struct devsw *row, int code, int argument, int argument2) {
    sock_port_block *b = udp_ready(row);
    if (b == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    return socket_cntl(row, b, true, code, argument, argument2);
}

int xudpupdate_WSock(const struct devsw *row) {
    sock_port_block *b = block_of(row);
    if (b == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    const sockaddr_in peer = table_peer(row->dvnum);
    store_addr(b->configured_peer, peer);
    store_addr(b->peer, peer);
    b->timeout = 0;
    return 0;
}

int vxudpKill_WSock(struct devsw *row) {
    sock_port_block *b = block_of(row);
    if (b == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    if (b->sock >= 0) socket_cntl(row, b, true, TCFWREMOVE, row->dvchan, 0);
    if (b->sock >= 0) ::close(b->sock);
    if (b->dev_mutex != nullptr) QXOS_CloseSemaphore(b->dev_mutex);
    QXOS_FreeMem(b, sizeof *b);
    *static_cast<sock_port_block **>(row->dvram) = nullptr;
    return 0;
}

int vxionull_WSock(void) {
    QXOS_SleepSeconds(1);
    return 0;
}

int xionullblock_WSock(void) {
    for (;;) QXOS_SuspendProcess(QXOS_GetCurrentProcessid());
}

// ---- TCP rows ----------------------------------------------------------------

int vxtcpinit_WSock(struct devsw *row) {
    if (row == nullptr || row->dvram == nullptr) return QXIO_FAIL;
    sock_port_block *b = static_cast<sock_port_block *>(QXOS_GetMem(sizeof(sock_port_block)));
    if (b == nullptr) return QXIO_FAIL;
    std::memset(b, 0, sizeof *b);
    b->sock = -1;
    b->dev_mutex = nullptr;
    *static_cast<sock_port_block **>(row->dvram) = b;
    if (!on_this_cpu(row)) return QXIO_FAIL;
    const sockaddr_in peer = table_peer(row->dvnum);
    store_addr(b->configured_peer, peer);
    store_addr(b->peer, peer);
    if (row->dvtype == 'q') QXIO_devControl(row->dvnum, TCFWADD, 502, 0);
    if (row->dvtype == 'f') set_state(row, 12);
    return 0;
}

int vxtcpopen_WSock(struct devsw *row) {
    return block_of(row) != nullptr && on_this_cpu(row) ? 0 : QXIO_FAIL;
}

int vxtcpclose_WSock(struct devsw *row) {
    sock_port_block *b = block_of(row);
    if (b == nullptr) return QXIO_FAIL;
    tcp_drop_socket(row, b);
    return 0;
}

int vxtcpread_WSock(struct devsw *row, char *buffer, int most) {
    if (row != nullptr && !on_this_cpu(row)) {
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    sock_port_block *b = tcp_ready(row);
    if (b == nullptr || buffer == nullptr || most <= 0) return QXIO_FAIL;
    for (;;) {
        const int ready = qxhost::wait_fd(b->sock, false, -1);
        if (ready < 0) return QXIO_FAIL;
        const ssize_t n = ::recv(b->sock, buffer, static_cast<size_t>(most), MSG_DONTWAIT);
        if (n > 0) return static_cast<int>(n);
        // The peer closed the connection: no byte will come.
        if (n == 0) return QXIO_FAIL;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            QXOS_SleepMillisec(5);
            continue;
        }
        return QXIO_FAIL;
    }
}

int vxtcpgetc_WSock(struct devsw *row) {
    if (row != nullptr && !on_this_cpu(row)) {
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    sock_port_block *b = tcp_ready(row);
    if (b == nullptr) return QXIO_FAIL;
    // Nothing to read within the row's time-out (5 ms when none is set) ends the call.
    const int ready = qxhost::wait_fd(b->sock, false, b->timeout > 0 ? b->timeout : 5);
    if (ready < 0) return QXIO_FAIL;
    if (ready == 0) return QXIO_TIMEOUT;
    unsigned char c = 0;
    const ssize_t n = ::recv(b->sock, &c, 1, MSG_DONTWAIT);
    if (n == 1) return c;
    if (n == 0) return QXIO_FAIL;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? QXIO_TIMEOUT : QXIO_FAIL;
}

int vxtcpwrite_WSock(struct devsw *row, char *data, int length) {
    sock_port_block *b = tcp_ready(row);
    if (b == nullptr || !on_this_cpu(row) || length < 0 || (length > 0 && data == nullptr)) return QXIO_FAIL;
    return send_all(b->sock, data, length) == length ? 0 : QXIO_FAIL;
}

int vxtcpsend_WSock(struct devsw *row, char *data, int length, int flags, void *address, int address_length) {
    (void)flags;
    (void)address;
    (void)address_length;
    return vxtcpwrite_WSock(row, data, length);
}

int vxtcpputc_WSock(struct devsw *row, int value) {
    char c = static_cast<char>(value);
    return vxtcpwrite_WSock(row, &c, 1);
}

// One frame: a 6-byte header whose sixth byte counts the bytes after it. The
// frame is taken only when all of it waits and it fits the caller's buffer; until
// then every byte stays in the socket. The call waits as long as its polls of
// 10 ms would (one poll more than the time-out holds whole tens of
// milliseconds); each wait ends as soon as the whole frame is there.
int vxtcprecv_WSock(struct devsw *row, char *buffer, int most, int flags, void *address, int *address_length) {
    (void)flags;
    if (row != nullptr && !on_this_cpu(row)) {
        QXOS_SleepMillisec(1000);
        return QXIO_OTHERCPU;
    }
    sock_port_block *b = tcp_ready(row);
    if (b == nullptr || buffer == nullptr) return QXIO_FAIL;
    constexpr int kPollMs = 10;
    const int polls_allowed = b->timeout / kPollMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPollMs * (polls_allowed + 1));
    bool header_read = false;
    int length = 0;
    for (;;) {
        // One look at the waiting bytes, as many as the longest frame: all that
        // the choices below need, and the header with them.
        unsigned char look[6 + 255];
        const ssize_t peeked = ::recv(b->sock, look, sizeof look, MSG_PEEK | MSG_DONTWAIT);
        // The peer closed the connection: no frame will come.
        if (peeked == 0) return QXIO_FAIL;
        int waiting = 0;
        if (peeked > 0) {
            waiting = static_cast<int>(peeked);
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            waiting = bytes_waiting(b->sock);
        }
        if (waiting < 0) return QXIO_FAIL;
        // The bytes the next look needs: the first one, more than a header, then
        // the whole frame.
        int needed = waiting == 0 ? 1 : 7;
        if (!header_read && waiting > 6) {
            const unsigned char *header = look;
            length = header[5];
            if (length == 0) {
                // An empty frame never completes; it is taken and the call times out.
                if (::recv(b->sock, look, 6, MSG_DONTWAIT) != 6) return QXIO_TIMEOUT;
                header_read = true;
            } else if (waiting >= 6 + length) {
                if (6 + length > most) return QXIO_FAIL;
                const ssize_t n = ::recv(b->sock, buffer, static_cast<size_t>(6 + length), MSG_DONTWAIT);
                if (n != 6 + length) return QXIO_TIMEOUT;
                if (address != nullptr && address_length != nullptr && *address_length > 0) {
                    const int room = *address_length < 16 ? *address_length : 16;
                    std::memcpy(address, b->peer, static_cast<size_t>(room));
                    *address_length = room;
                }
                return 6 + length;
            } else {
                needed = 6 + length;
            }
        }
        // Part of a frame from a peer that has closed its side: the rest never comes.
        if (waiting > 0 && !header_read && peer_ended(b->sock)) return QXIO_FAIL;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return QXIO_TIMEOUT;
        const int wait_ms = static_cast<int>(std::min<long long>(left.count(), kPollMs));
        if (header_read) {
            // Nothing that comes now completes the empty frame: the time runs out.
            qxhost::wait_input(nullptr, 0, wait_ms);
        } else {
            const qxhost::InputWait w = {b->sock, needed};
            qxhost::wait_input(&w, 1, wait_ms);
        }
    }
}

int Zelvxtcprecv_WSock(struct devsw *row, char *buffer, int most, int flags, void *address, int *address_length) {
    (void)flags;
    (void)address;
    (void)address_length;
    sock_port_block *b = tcp_ready(row);
    if (b == nullptr || buffer == nullptr || most <= 0) return QXIO_TIMEOUT;
    if (qxhost::wait_fd(b->sock, false, b->timeout) != 1) return QXIO_TIMEOUT;
    const ssize_t n = ::recv(b->sock, buffer, static_cast<size_t>(most), MSG_DONTWAIT);
    return n > 0 ? static_cast<int>(n) : QXIO_TIMEOUT;
}

int vxtcpcntl_WSock(struct devsw *row, int code, int argument, int argument2) {
    sock_port_block *b = block_of(row);
    if (b == nullptr || !on_this_cpu(row)) return QXIO_FAIL;
    return socket_cntl(row, b, false, code, argument, argument2);
}

int vxtcpKill_WSock(struct devsw *row) {
    sock_port_block *b = block_of(row);
    if (b == nullptr) return QXIO_FAIL;
    if (row->dvtype == 'q') socket_cntl(row, b, false, TCFWREMOVE, 502, 0);
    tcp_drop_socket(row, b);
    if (b->dev_mutex != nullptr) QXOS_CloseSemaphore(b->dev_mutex);
    QXOS_FreeMem(b, sizeof *b);
    *static_cast<sock_port_block **>(row->dvram) = nullptr;
    return 0;
}

int vxtcpupdate_WSock(struct devsw *row) {
    sock_port_block *b = block_of(row);
    if (b != nullptr && row->dvtype == 'f') tcp_drop_socket(row, b);
    return 0;
}

// ---- Multicast -----------------------------------------------------------------

void QXIPGet(int port, char *text) {
    char variable[32];
    std::snprintf(variable, sizeof variable, "QX_ETH%d_IP", port);
    const char *value = std::getenv(variable);
    std::snprintf(text, 16, "%s", value != nullptr && *value != '\0' ? value : "127.0.0.1");
}

static int membership(int sock, const char *group, int port, int option) {
    char local[16];
    QXIPGet(port, local);
    ip_mreq m;
    std::memset(&m, 0, sizeof m);
    if (group == nullptr || ::inet_pton(AF_INET, group, &m.imr_multiaddr) != 1) return QXIO_FAIL;
    if (::inet_pton(AF_INET, local, &m.imr_interface) != 1) return QXIO_FAIL;
    return ::setsockopt(sock, IPPROTO_IP, option, &m, sizeof m) == 0 ? 0 : QXIO_FAIL;
}

int vxMCastAddMembership(int sock, const char *group, int port) {
    return membership(sock, group, port, IP_ADD_MEMBERSHIP);
}

int vxMCastDropMembership(int sock, const char *group, int port) {
    return membership(sock, group, port, IP_DROP_MEMBERSHIP);
}

int vxMCastSetIF(int sock, int port) {
    char local[16];
    QXIPGet(port, local);
    in_addr a;
    if (::inet_pton(AF_INET, local, &a) != 1 || ::setsockopt(sock, IPPROTO_IP, IP_MULTICAST_IF, &a, sizeof a) != 0) {
        qxhost::console_printf("setsockopt IP_MULTICAST_IF error %s\n", std::strerror(errno));
        return QXIO_FAIL;
    }
    return 0;
}

}  // extern "C"
