// Modbus/TCP links on the TCP rows of the device table (type 'f', with a state
// variable): as a client the link makes and keeps its own connection to the slave;
// as a server it is handed its connection by the scanner (scan_tcp.cpp).
//
// States: 12 no connection, 8 client socket made, 10 client connected, 16 server
// connection handed over (its first request waits in Tcp502Buf), 6 server connected.
//
// The scanner's hand-over of a connection to a server row wakes the task that waits
// for one at once: the task that serves the rows together waits on a descriptor that
// the hand-over makes readable, beside its connections; a row's own task waits on a
// semaphore of the row that the hand-over gives.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "modbus_frame.h"
#include "vxhost.h"

extern "C" {

unsigned char Tcp502Buf[262];
int Tcp502ct = 0;
// Time-out in ms for the first request on a new connection.
int TCP_scan_timeout = 5000;

const ModbusDescriptor ModbusClassicDescriptor = {QXtcp_server_modread, QXtcp_client_modread, QXtcp_server_modwrite,
                                                  QXtcp_client_modwrite};

}  // extern "C"

namespace {

enum { k_none = 12, k_made = 8, k_connected = 10, k_handed = 16, k_serving = 6 };

const struct devsw *row_of(int port) { return port >= 0 && port < ndevs ? &devtab[port] : nullptr; }

sock_port_block *block_of(const struct devsw *row) {
    if (row == nullptr || row->dvram == nullptr) return nullptr;
    return *static_cast<sock_port_block **>(row->dvram);
}

int state_of(const struct devsw *row) { return row->dvstatus != nullptr ? *row->dvstatus : k_none; }
void set_state(const struct devsw *row, int s) {
    if (row->dvstatus != nullptr) *row->dvstatus = s;
}

void close_socket(sock_port_block *b) {
    if (b->sock >= 0) {
        ::shutdown(b->sock, SHUT_RDWR);
        ::close(b->sock);
    }
    b->sock = -1;
}

bool other_cpu(const struct devsw *row) { return row->dvcpu != static_cast<unsigned>(CpuSlot); }

// On another CPU's row the link closes its socket and reports 14.
bool refused_here(const struct devsw *row, sock_port_block *b, ModbusMessage *m) {
    if (!other_cpu(row)) return false;
    if (b != nullptr) close_socket(b);
    m->status = MB_STATUS_OTHER_CPU;
    return true;
}

bool set_options(int sock) {
    const int flags = ::fcntl(sock, F_GETFL, 0);
    const int one = 1;
    return flags >= 0 && ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0 &&
           ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

// A received frame with its header, checked: protocol 0 and a length that matches.
int take_frame(const unsigned char *bytes, int n, ModbusMessage *m) { return modbus_mbap_frame(bytes, n, m); }

// ---- Hand-over ------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// The last hand-over, until its first request is answered.
struct HandOver {
    int dev = -1;
    Clock::time_point accepted{};
    bool woke = false;      // its wake reached a task that waited for it
    bool taken = false;     // its row took the first request
    bool on_wake = false;   // and did so after the wake
};
HandOver g_hand_over;

int g_wake[2] = {-1, -1};             // made readable by a hand-over
std::vector<QXOS_SEMAPHORE> g_row_wake;   // per row, given by its hand-over

struct FirstAnswers {
    std::atomic<long> answered{0}, on_wake{0}, us_total{0}, us_most{0};
};
FirstAnswers g_first;

// The row takes the first request of its hand-over.
void note_taken(int port) {
    const int key = intLock();
    if (g_hand_over.dev == port && !g_hand_over.taken) {
        g_hand_over.taken = true;
        g_hand_over.on_wake = g_hand_over.woke;
    }
    intUnlock(key);
}

// A reply went out on the row: the first answer of its hand-over is counted.
void note_answered(int port) {
    const int key = intLock();
    const HandOver h = g_hand_over;
    if (h.dev == port && h.taken) g_hand_over = HandOver{};
    intUnlock(key);
    if (h.dev != port || !h.taken) return;
    const long us =
        static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - h.accepted).count());
    g_first.answered.fetch_add(1);
    if (h.on_wake) g_first.on_wake.fetch_add(1);
    g_first.us_total.fetch_add(us);
    long most = g_first.us_most.load();
    while (us > most && !g_first.us_most.compare_exchange_weak(most, us)) {
    }
}

// The semaphore that a hand-over to the row gives, for the row's own task; 0 when
// none could be made.
QXOS_SEMAPHORE row_wake(int dev) {
    int key = intLock();
    if (g_row_wake.empty()) g_row_wake.assign(static_cast<size_t>(ndevs), 0);
    QXOS_SEMAPHORE sem = g_row_wake[static_cast<size_t>(dev)];
    intUnlock(key);
    if (sem != 0) return sem;
    const QXOS_SEMAPHORE made = QXOS_CreateSemaphore(nullptr, 0, 1);
    key = intLock();
    QXOS_SEMAPHORE &slot = g_row_wake[static_cast<size_t>(dev)];
    const bool mine = slot == 0;
    if (mine) slot = made;
    sem = slot;
    intUnlock(key);
    if (!mine && made != 0) QXOS_CloseSemaphore(made);
    return sem;
}

}  // namespace

extern "C" {

void modbus_tcp_handed_over(int dev, int waited_ms) {
    if (dev < 0 || dev >= ndevs || devtab[dev].dvstatus == nullptr) return;
    const int key = intLock();
    *devtab[dev].dvstatus = k_handed;
    g_hand_over = HandOver{};
    g_hand_over.dev = dev;
    g_hand_over.accepted = Clock::now() - std::chrono::milliseconds(waited_ms);
    const QXOS_SEMAPHORE own = static_cast<size_t>(dev) < g_row_wake.size() ? g_row_wake[static_cast<size_t>(dev)] : 0;
    intUnlock(key);
    if (g_wake[1] >= 0) (void)!::write(g_wake[1], "", 1);
    if (own != 0) QXOS_SignalSemaphore(own);
}

int modbus_tcp_hand_over_fd(void) {
    if (g_wake[0] < 0) {
        int made[2];
        if (::pipe2(made, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
        const int key = intLock();
        const bool mine = g_wake[0] < 0;
        if (mine) {
            g_wake[0] = made[0];
            g_wake[1] = made[1];
        }
        intUnlock(key);
        if (!mine) {
            ::close(made[0]);
            ::close(made[1]);
        }
    }
    return g_wake[0];
}

void modbus_tcp_hand_over_seen(void) {
    unsigned char drained[64];
    while (g_wake[0] >= 0 && ::read(g_wake[0], drained, sizeof drained) > 0) {
    }
    const int key = intLock();
    if (g_hand_over.dev >= 0 && *devtab[g_hand_over.dev].dvstatus == k_handed) g_hand_over.woke = true;
    intUnlock(key);
}

ModbusTcpFirstAnswers modbus_tcp_first_answers(void) {
    return {g_first.answered.load(), g_first.on_wake.load(), g_first.us_total.load(), g_first.us_most.load()};
}

int modbus_tcp_peer_closed(int sock) {
    if (sock < 0) return 1;
    // One look without waiting: a byte (or none yet) leaves it open; the end of
    // the stream or an error means the peer has gone.
    unsigned char c;
    const ssize_t n = ::recv(sock, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ? 1 : 0;
}

int modbus_socket_discard_input(int port) {
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr || other_cpu(row) || b->sock < 0) return 0;
    int dropped = 0;
    unsigned char junk[512];
    // Bounded: a peer that keeps sending cannot hold the master here.
    for (int pass = 0; pass < 64; ++pass) {
        const ssize_t n = ::recv(b->sock, junk, sizeof junk, MSG_DONTWAIT);
        if (n <= 0) break;
        dropped += static_cast<int>(n);
    }
    return dropped;
}

int QXtcp_client_modwrite(int port, ModbusMessage *m) {
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr) return QXIO_FAIL;
    if (refused_here(row, b, m)) return QXIO_OTHERCPU;
    if (state_of(row) == k_none) {
        close_socket(b);
        b->sock = ::socket(AF_INET, SOCK_STREAM, 0);
        if (b->sock < 0 || !set_options(b->sock)) {
            close_socket(b);
            return QXIO_FAIL;
        }
        set_state(row, k_made);
    }
    if (state_of(row) == k_made) {
        sockaddr_in to;
        std::memset(&to, 0, sizeof to);
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(qxhost::modbus_tcp_server_port()));
        to.sin_addr.s_addr = htonl(PentEthPortIP[port]);
        bool connected = false;
        for (int tries = 0; tries < 201 && !connected; ++tries) {
            if (::connect(b->sock, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0 || errno == EISCONN) {
                connected = true;
                break;
            }
            if (errno != EINPROGRESS && errno != EALREADY && errno != EINTR) {
                // A refused attempt leaves the socket unusable: a new one for the next try.
                close_socket(b);
                b->sock = ::socket(AF_INET, SOCK_STREAM, 0);
                if (b->sock < 0 || !set_options(b->sock)) break;
            }
            QXOS_SleepMillisec(100);
        }
        if (!connected) {
            set_state(row, k_none);
            close_socket(b);
            return QXIO_FAIL;
        }
        set_state(row, k_connected);
    }
    if (state_of(row) != k_connected) return QXIO_FAIL;
    unsigned char out[sizeof m->frame + 6];
    const int n = modbus_mbap_bytes(m, 0, 0, out, sizeof out);
    if (n == 0) return QXIO_FAIL;
    return QXIO_devSendto(port, reinterpret_cast<char *>(out), n, 0, m->address, 16);
}

int QXtcp_client_modread(int port, ModbusMessage *m) {
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr) {
        m->status = MB_STATUS_NO_ANSWER;
        return m->status;
    }
    if (refused_here(row, b, m)) return m->status;
    if (b->sock < 0) {
        m->status = MB_STATUS_NO_ANSWER;
        return m->status;
    }
    unsigned char in[sizeof m->frame + 6];
    int address_length = 16;
    const int n = QXIO_devRecvfrom(port, reinterpret_cast<char *>(in), sizeof in, 0, m->address, &address_length);
    if (n == QXIO_OTHERCPU) {
        m->status = MB_STATUS_OTHER_CPU;
    } else if (n == QXIO_FAIL) {
        m->status = MB_STATUS_LINK;
    } else if (n == QXIO_TIMEOUT || n < 0) {
        m->status = MB_STATUS_NO_ANSWER;
    } else {
        take_frame(in, n, m);
    }
    return m->status;
}

int QXtcp_server_modread(int port, ModbusMessage *m) {
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr) {
        m->status = MB_STATUS_NO_ANSWER;
        return m->status;
    }
    if (other_cpu(row)) {
        QXOS_SleepMillisec(200);
        refused_here(row, b, m);
        return m->status;
    }
    const QXOS_SEMAPHORE handed = row_wake(port);
    for (int pass = 0; pass < 201; ++pass) {
        const int state = state_of(row);
        if (state == k_none) {
            // A hand-over wakes the task at once; without one it looks again after
            // 200 ms (whether the row has gone to another CPU).
            if (handed == 0) {
                QXOS_SleepMillisec(200);
            } else if (QXOS_WaitSemaphore(handed, 200) == 0) {
                const int key = intLock();
                if (g_hand_over.dev == port) g_hand_over.woke = true;
                intUnlock(key);
            }
        } else if (state == k_handed) {
            set_state(row, k_serving);
            note_taken(port);
            if (take_frame(Tcp502Buf, Tcp502ct, m) == MB_STATUS_GOOD) return m->status;
        } else if (state == k_serving) {
            unsigned char in[sizeof m->frame + 6];
            int address_length = 16;
            // The row's time-out in short slices: a connection that its master closed
            // frees the slave port at once, not only after the time-out.
            const int timeout = b->timeout;
            int n = QXIO_TIMEOUT;
            for (int waited = 0; n == QXIO_TIMEOUT && (waited < timeout || waited == 0); waited += 50) {
                if (modbus_tcp_peer_closed(b->sock)) {
                    n = QXIO_FAIL;
                    break;
                }
                b->timeout = timeout < 50 ? timeout : 50;
                n = QXIO_devRecvfrom(port, reinterpret_cast<char *>(in), sizeof in, 0, m->address, &address_length);
                b->timeout = timeout;
            }
            if (n >= 0) {
                if (take_frame(in, n, m) == MB_STATUS_GOOD) return m->status;
                // A frame that is not Modbus/TCP ends the connection.
                close_socket(b);
                set_state(row, k_none);
                m->status = MB_STATUS_NO_ANSWER;
                return m->status;
            }
            close_socket(b);
            set_state(row, k_none);
            m->status = n == QXIO_OTHERCPU ? MB_STATUS_OTHER_CPU : n == QXIO_FAIL ? MB_STATUS_LINK : MB_STATUS_NO_ANSWER;
            return m->status;
        } else {
            close_socket(b);
            set_state(row, k_none);
        }
        if (state != k_none) QXOS_SleepMillisec(5);
        if (other_cpu(row)) {
            close_socket(b);
            QXOS_SleepMillisec(200);
            m->status = MB_STATUS_OTHER_CPU;
            return m->status;
        }
    }
    m->status = MB_STATUS_NO_ANSWER;
    return m->status;
}

int modbus_tcp_server_look(int port, ModbusMessage *m, int peer_ended, int *fd, int *needed) {
    *fd = -1;
    *needed = 1;
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr) return MB_TCP_WAIT;
    if (refused_here(row, b, m)) return MB_TCP_WAIT;
    const int state = state_of(row);
    if (state == k_none) return MB_TCP_WAIT;
    if (state == k_handed) {
        set_state(row, k_serving);
        note_taken(port);
        if (take_frame(Tcp502Buf, Tcp502ct, m) == MB_STATUS_GOOD) {
            *fd = b->sock;
            return MB_TCP_TAKEN;
        }
    } else if (state != k_serving) {
        close_socket(b);
        set_state(row, k_none);
        return MB_TCP_WAIT;
    }
    auto ended = [&](int status) {
        close_socket(b);
        set_state(row, k_none);
        m->status = status;
        return MB_TCP_ENDED;
    };
    if (b->sock < 0) return ended(MB_STATUS_LINK);
    // Empty frames (a header that counts no byte after it) are passed over.
    for (int empty = 0; empty < 64; ++empty) {
        // One look at the waiting bytes, as many as the longest frame.
        unsigned char look[6 + 255];
        const ssize_t peeked = ::recv(b->sock, look, sizeof look, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0) return ended(MB_STATUS_LINK);
        if (peeked < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return ended(MB_STATUS_LINK);
            if (peer_ended) return ended(MB_STATUS_LINK);
            *fd = b->sock;
            return MB_TCP_WAIT;
        }
        const int waiting = static_cast<int>(peeked);
        if (waiting > 6 && look[5] == 0) {
            if (::recv(b->sock, look, 6, MSG_DONTWAIT) != 6) return ended(MB_STATUS_LINK);
            continue;
        }
        const int whole = waiting > 6 ? 6 + look[5] : 7;
        if (waiting < whole) {
            // The frame is not whole and its peer sends no more.
            if (peer_ended) return ended(MB_STATUS_LINK);
            *fd = b->sock;
            *needed = whole;
            return MB_TCP_WAIT;
        }
        unsigned char in[sizeof m->frame + 6];
        if (whole > static_cast<int>(sizeof in)) return ended(MB_STATUS_LINK);
        if (::recv(b->sock, in, static_cast<size_t>(whole), MSG_DONTWAIT) != whole) return ended(MB_STATUS_LINK);
        std::memcpy(m->address, b->peer, sizeof b->peer < sizeof m->address ? sizeof b->peer : sizeof m->address);
        // A frame that is not Modbus/TCP ends the connection.
        if (take_frame(in, whole, m) != MB_STATUS_GOOD) return ended(MB_STATUS_NO_ANSWER);
        *fd = b->sock;
        return MB_TCP_TAKEN;
    }
    return ended(MB_STATUS_NO_ANSWER);
}

void modbus_tcp_server_end(int port) {
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr) return;
    close_socket(b);
    set_state(row, k_none);
}

// The reply goes out with the request's transaction and protocol identifiers and a
// length written whole from the reply's own length.
int QXtcp_server_modwrite(int port, ModbusMessage *m) {
    unsigned char out[sizeof m->frame + 6];
    const unsigned transaction = m->header[0] * 256u + m->header[1];
    const unsigned protocol = m->header[2] * 256u + m->header[3];
    const int n = modbus_mbap_bytes(m, transaction, protocol, out, sizeof out);
    if (n == 0) return QXIO_FAIL;
    const int sent = QXIO_devSendto(port, reinterpret_cast<char *>(out), n, 0, m->address, 16);
    if (sent >= 0) note_answered(port);
    return sent;
}

int modbus_tcp_server_reply(int port, ModbusMessage *m, int within_ms) {
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr || other_cpu(row) || b->sock < 0) return QXIO_FAIL;
    unsigned char out[sizeof m->frame + 6];
    const unsigned transaction = m->header[0] * 256u + m->header[1];
    const unsigned protocol = m->header[2] * 256u + m->header[3];
    const int n = modbus_mbap_bytes(m, transaction, protocol, out, sizeof out);
    if (n == 0) return QXIO_FAIL;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(within_ms);
    int sent = 0;
    while (sent < n) {
        const ssize_t k = ::send(b->sock, out + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k > 0) {
            sent += static_cast<int>(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return QXIO_FAIL;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || qxhost::wait_fd(b->sock, true, static_cast<int>(left.count())) < 0) return QXIO_FAIL;
    }
    note_answered(port);
    return 0;
}

void MOD_ShutdownTCPSocket(int port, int wait) {
    const struct devsw *row = row_of(port);
    sock_port_block *b = block_of(row);
    if (row == nullptr || b == nullptr || row->dvtype != 'f') return;
    close_socket(b);
    set_state(row, k_none);
    if (wait == 1) QXOS_SleepMillisec(200);
}

void ModPoll_SetIp(const struct modtable *row, ModbusMessage *m) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
#ifdef MODTABLE_HAS_ADDRESS
    // Each member is the address of an int pointer variable that points at the number.
    auto number = [](int *member) -> unsigned {
        if (member == nullptr) return 0;
        const int *target = *reinterpret_cast<int *const *>(member);
        return target != nullptr ? static_cast<unsigned>(*target) : 0u;
    };
    a.sin_port = htons(static_cast<uint16_t>(number(row->s_port) & 0xFFFFu));
    const unsigned ip = ((number(row->ip_1) & 0xFFu) << 24) | ((number(row->ip_2) & 0xFFu) << 16) |
                        ((number(row->ip_3) & 0xFFu) << 8) | (number(row->ip_4) & 0xFFu);
    a.sin_addr.s_addr = htonl(ip);
#else
    (void)row;
#endif
    std::memcpy(m->address, &a, sizeof a);
}

}  // extern "C"
