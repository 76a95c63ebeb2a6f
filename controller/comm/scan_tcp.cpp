// The Modbus/TCP connection scanner: listens on the Modbus/TCP port, reads the first
// request of each new connection from an allowed client, and hands the connection to
// the slave port whose unit number the request names.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
bool first_frame_valid(int n) {
    if (n < 8 || n > static_cast<int>(sizeof Tcp502Buf)) return false;
    const int protocol = Tcp502Buf[2] * 256 + Tcp502Buf[3];
    const int length = Tcp502Buf[4] * 256 + Tcp502Buf[5];
    return protocol == 0 && length == n - 6;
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

// Says once per failing streak that the Modbus/TCP port cannot be had.
void report_listen_failure(bool &reported) {
    if (reported) return;
    reported = true;
    qxhost::console_printf("Modbus/TCP: cannot listen on port %d: %s; trying again every second\n",
                           qxhost::modbus_tcp_port(), std::strerror(g_listen_error));
}

}  // namespace

extern "C" QXOS_PROCESS scan_tcp(void) {
    const int server = server_row();
    sock_port_block *sb = server >= 0 ? block_of(&devtab[server]) : nullptr;
    if (sb != nullptr) sb->sock = -1;
    int listener = -1;
    bool listen_reported = false;
    for (;;) {
        while (ApplicationRunning == 0) QXOS_SleepMillisec(100);
        close_fd(listener);
        listener = make_listener();
        if (listener < 0) {
            if (listener == -2) report_listen_failure(listen_reported);
            QXOS_SleepMillisec(1000);
            continue;
        }
        listen_reported = false;
        while (ApplicationRunning != 0) {
            sockaddr_in peer;
            socklen_t peer_length = sizeof peer;
            // Accept only once a connection waits: the wait ends when one comes,
            // at the latest after 100 ms, to see a stop of the application.
            const int waited = qxhost::wait_fd(listener, false, 100);
            if (waited < 0) QXOS_SleepMillisec(10);   // a failing listener: no busy loop
            if (waited != 1) continue;
            int fd = ::accept(listener, reinterpret_cast<sockaddr *>(&peer), &peer_length);
            if (fd < 0) {
                // Taken back before the accept (EAGAIN) or refused: the next wait.
                if (errno != EAGAIN && errno != EWOULDBLOCK) QXOS_SleepMillisec(10);
                continue;
            }
            // Only the clients of the allow-list get a slave port.
            if (peer.sin_family != AF_INET || !qxhost::modbus_tcp_allowed(ntohl(peer.sin_addr.s_addr)) ||
                !stream_options(fd, false) || sb == nullptr) {
                close_fd(fd);
                continue;
            }
            const int saved_listener = sb->sock, saved_timeout = sb->timeout;
            sb->sock = fd;
            sb->timeout = TCP_scan_timeout;
            std::memcpy(sb->peer, &peer, sizeof peer);
            int address_length = 16;
            unsigned char address[16];
            Tcp502ct = QXIO_devRecvfrom(server, reinterpret_cast<char *>(Tcp502Buf), 256, 0, address, &address_length);
            sb->sock = saved_listener;
            sb->timeout = saved_timeout;
            const bool valid = Tcp502ct >= 0 && first_frame_valid(Tcp502ct);
            int dev = valid ? slave_port_for(Tcp502Buf[6]) : -1;
            // A master that closed its connection and connected again at once:
            // the new connection waits for the old port to be freed, rather than
            // being refused because the old one is not noticed yet.
            for (int waited = 0; valid && dev < 0 && waited < TCP_scan_timeout && port_being_freed(Tcp502Buf[6]);
                 waited += 10) {
                QXOS_SleepMillisec(10);
                dev = slave_port_for(Tcp502Buf[6]);
            }
            if (dev < 0) {
                close_fd(fd);
            } else {
                sock_port_block *pb = block_of(&devtab[dev]);
                if (pb == nullptr) {
                    close_fd(fd);
                } else {
                    if (pb->sock > 0) ::close(pb->sock);
                    pb->sock = fd;
                    std::memcpy(pb->peer, &peer, sizeof peer);
                    *devtab[dev].dvstatus = 16;
                }
            }
            // The first request waits in Tcp502Buf until its port takes it: the
            // next connection is read only after that, or after 400 ms.
            for (int waited = 0; waited < 400; waited += 10) {
                if (dev >= 0 && *devtab[dev].dvstatus != 16) break;
                QXOS_SleepMillisec(10);
            }
        }
        QXOS_SleepMillisec(5);
        while (ApplicationRunning == 0) QXOS_SleepMillisec(100);
    }
    return nullptr;
}
