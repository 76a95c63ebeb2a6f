// The service protocol over TCP: a listener that keeps up to eight clients
// (with all eight records in use, a new connection takes the record of the
// connection silent longest of those not logged in), and a poll, run by the slave task at least every 10 ms and as soon as a
// connection's next header or the rest of its request has come, that
// reassembles the frames of every connection, answers connect frames itself and
// hands each request frame to the request handler.
//
// Frame: channel byte (0 connect, 1 request; in an error reply the error code
// OR the channel), 16-bit payload length (most significant byte first; 1 to
// 1024 from a client), payload.
//
// Every wait goes through the platform. A client that does not read its
// replies holds the poll for at most 2 s per reply, and the connections are
// served one request each in turn; a silent
// client is closed 22 s after its last complete request, and the record of a
// client that closed its side is freed at the next poll, even when it left a
// request unfinished.
//
// What the console says: the first connection from each peer address (with the
// address), a connection closed to make room for a new one, a connection refused
// because all eight records hold sessions that keep their place, and the
// listener's faults; a failed password check is said by the login gate.
// Every other connection and close goes to the platform log alone (the image's
// QXLogPMMsg, when it has one), so that a service tool that connects for every
// command does not fill the console.
//
// Replies go out without waiting for the acknowledgement of the last one
// (TCP_NODELAY). A reply whose connection has its next request waiting already
// is held for that request's reply (MSG_MORE), at most four in a row, so that a
// client with many requests in flight gets its replies in few segments; what is
// held still at the end of a poll goes out then.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QlTcp.h"
#include "ql_host.h"
#include "ql_internal.h"
#include "vxhost.h"

extern "C" {
struct QLTcpPort QLTcpPorts[QL_TCP_PORTS];
}

namespace {

constexpr uint8_t CHANNEL_QL_CONNECT = 0;
constexpr uint8_t CHANNEL_QL_REQUEST = 1;
constexpr uint8_t E_CHANNEL_NOT_SUPPORTED = 0xF0;
constexpr uint8_t E_CHANNEL_MSG_TOO_LARGE = 0xD0;
constexpr uint8_t E_CHANNEL_MSG_INCOMPLETE = 0xC0;
constexpr uint8_t E_CHANNEL_STATE = 0xE0;
constexpr int kHeaderBytes = 3;
constexpr int kExpiryMs = 22000;
constexpr int kWriteAttempts = 200;
constexpr long kPollBudgetUs = 1699;

struct TcpBuffers {
    uint8_t input[QL_REQUEST_MAX];
    uint8_t output[QL_REPLY_MAX];
    uint16_t position;
    uint16_t output_length;
    uint16_t input_length;
};
TcpBuffers TheTcpBuffers;
TcpBuffers *pTcpBuffers = &TheTcpBuffers;

QLTcpPort *pCurQLTcpPort = nullptr;
int listenerSocket = -1;
volatile int QLRun = 1;
int g_port_setting = -1;
// Set by the listener task, read by host threads outside the task scheme.
std::atomic<int> g_bound_port{0};
int g_record_index = 0;
// Connections whose complete request waits in the socket for a login wait.
bool g_held[QL_TCP_PORTS] = {};
// Replies of a connection that went out with more to follow (MSG_MORE), one after
// the other: the next reply sends them with it, and the end of the poll sends what
// is still held. At most kMostHeld, so that the first waits a few rounds at most.
int g_held_replies[QL_TCP_PORTS] = {};
constexpr int kMostHeld = 4;
// Set by QLtcpRead: another whole frame of the current record already waits
// behind the request it read.
bool g_next_waiting = false;

typedef int (*ClientListLength)(void);
typedef int (*ClientInfo)(int index, int socket, int count, char *text);
typedef int (*CheckSecurityState)(void);
typedef void (*LogPMMsg)(const char *text);

// Milliseconds of a monotonic clock: the host's tick counter does not advance
// by itself, so connection ages are measured on the host clock.
int GetTickCount() {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

long GetTime_uS() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// A line for the platform log alone.
void log_only(const char *text) {
    if (LogPMMsg hook = reinterpret_cast<LogPMMsg>(QXOS_FindSymbol("QXLogPMMsg"))) hook(text);
}

// A line for the console and the platform log.
void log_line(const char *text) {
    qxhost::console_printf("%s", text);
    log_only(text);
}

// The peer addresses whose connection the console has named, the last kPeersNamed
// of them: a peer forgotten is named again at its next connection. Used by the
// listener task alone.
constexpr int kPeersNamed = 64;
uint32_t g_peers_named[kPeersNamed] = {};
int g_peers_named_count = 0;
int g_peers_named_next = 0;

// True the first time (in the memory above) a connection comes from `address`.
bool first_from(uint32_t address) {
    for (int i = 0; i < g_peers_named_count; ++i)
        if (g_peers_named[i] == address) return false;
    g_peers_named[g_peers_named_next] = address;
    g_peers_named_next = (g_peers_named_next + 1) % kPeersNamed;
    if (g_peers_named_count < kPeersNamed) ++g_peers_named_count;
    return true;
}

std::string dotted(const sockaddr_in &from) {
    char text[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    return text;
}

// A connection refused for want of a record: on the console at most once a
// second (a peer that keeps connecting cannot fill it), with the count of those
// not said since; every one in the platform log.
int g_refusal_said_at = 0;
bool g_refusal_said = false;
int g_refusals_unsaid = 0;

void say_refused(const sockaddr_in &from) {
    char what[140];
    std::snprintf(what, sizeof what,
                  "QL/TCP connection from %s refused: all %d connections are in use and none may be closed for it",
                  dotted(from).c_str(), QL_TCP_PORTS);
    char text[150];
    std::snprintf(text, sizeof text, "%s\n", what);
    log_only(text);
    const int now = GetTickCount();
    if (g_refusal_said && std::abs(now - g_refusal_said_at) < 1000) {
        ++g_refusals_unsaid;
        return;
    }
    if (g_refusals_unsaid > 0)
        qxhost::console_printf("%s (and %d more since the last such line)\n", what, g_refusals_unsaid);
    else
        qxhost::console_printf("%s", text);
    g_refusal_said = true;
    g_refusal_said_at = now;
    g_refusals_unsaid = 0;
}

QlSession session_of(QLTcpPort &r) {
    return QlSession{&r.securityLevel, &r.changeToken, r.accountName, &r.loginGate, r.socketAddr};
}

void tcpInsertReplyHeader(uint8_t channel) {
    const uint16_t length = static_cast<uint16_t>(pTcpBuffers->output_length - kHeaderBytes);
    pTcpBuffers->output[0] = channel;
    pTcpBuffers->output[1] = static_cast<uint8_t>(length >> 8);
    pTcpBuffers->output[2] = static_cast<uint8_t>(length);
}

// Sends the reply of the current record. With `more`, the kernel holds it for
// the record's next reply (the request of which waits already), so that a client
// with requests in flight gets its replies in few segments.
void QLtcpWrite(bool more = false) {
    TcpBuffers &b = *pTcpBuffers;
    int sent = 0;
    int attempts = 0;
    const long record = pCurQLTcpPort - QLTcpPorts;
    more = more && g_held_replies[record] < kMostHeld;
    g_held_replies[record] = more ? g_held_replies[record] + 1 : 0;
    while (sent < b.output_length) {
        const ssize_t n = ::send(pCurQLTcpPort->socket, b.output + sent, static_cast<size_t>(b.output_length - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT | (more ? MSG_MORE : 0));
        if (n > 0) sent += static_cast<int>(n);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        if (sent >= b.output_length) break;
        if (++attempts >= kWriteAttempts) {
            b.output_length = 0;
            return;
        }
        QXOS_SleepMillisec(10);
    }
}

void tcpClearCurrentSocket() {
    pCurQLTcpPort->pendingLength = 0;
    pTcpBuffers->input_length = 0;
    pTcpBuffers->output_length = 0;
}

void tcpReplyChannelError(uint8_t code) {
    pCurQLTcpPort->lastError = code;
    pTcpBuffers->output_length = kHeaderBytes;
    tcpInsertReplyHeader(static_cast<uint8_t>(code | pCurQLTcpPort->channel));
    QLtcpWrite();
}

void tcpReplyToConnectRequest() {
    QLTcpPort &r = *pCurQLTcpPort;
    const QlSession s = session_of(r);
    QlSessionConnect(&s);
    r.connected = 1;
    TcpBuffers &b = *pTcpBuffers;
    b.output_length = kHeaderBytes;
    const uint8_t sizes[4] = {QL_REQUEST_MAX >> 8, QL_REQUEST_MAX & 0xFF, QL_REPLY_MAX >> 8, QL_REPLY_MAX & 0xFF};
    std::memcpy(b.output + kHeaderBytes, sizes, sizeof sizes);
    b.output_length = kHeaderBytes + sizeof sizes;
    tcpInsertReplyHeader(CHANNEL_QL_CONNECT);
    QLtcpWrite();
}

bool CurTcpPortExpired() {
    const QLTcpPort &r = *pCurQLTcpPort;
    return r.inUse != 0 && std::abs(GetTickCount() - r.lastActivity) > kExpiryMs;
}

// Closes the connection of a record and frees it, with the line logged: it
// expired or its peer closed (the platform log alone), or (`displaced`, also on
// the console) a new connection takes its place.
void free_record(QLTcpPort &r, bool displaced) {
    if (r.inUse == 0) return;
    char text[96];
    if (displaced) {
        std::snprintf(text, sizeof text, "QL/TCP connection (%d) closed: a new connection takes its place\n", r.socket);
        log_line(text);
    } else {
        std::snprintf(text, sizeof text, "QL/TCP Socket Expired (%d)\n", r.socket);
        log_only(text);
    }
    ShutdownSocket(r.socket);
    r.connected = 0;
    r.lastActivity = 0;
    r.pendingLength = 0;
    const QlSession s = session_of(r);
    QlSessionRelease(&s);
    r.inUse = 0;
    r.socket = 0;
    g_held[&r - QLTcpPorts] = false;
    g_held_replies[&r - QLTcpPorts] = 0;
}

void FreeCurTcpSocket() { free_record(*pCurQLTcpPort, false); }

// A session that has logged in (a security level or an account).
bool logged_in(const QLTcpPort &r) { return r.securityLevel != 0 || r.accountName[0] != '\0'; }

// With every record in use, a new connection takes the record of the
// connection that has been silent longest of those that have not logged in
// (not the one being served); a logged-in session keeps its record. False when
// every record holds a logged-in session.
bool make_room() {
    QLTcpPort *longest = nullptr;
    const int now = GetTickCount();
    for (QLTcpPort &r : QLTcpPorts) {
        if (r.inUse == 0) return true;
        if (logged_in(r) || &r == pCurQLTcpPort) continue;
        if (longest == nullptr || std::abs(now - r.lastActivity) > std::abs(now - longest->lastActivity)) longest = &r;
    }
    if (longest == nullptr) return false;
    free_record(*longest, true);
    return true;
}

// What a connection's socket holds, as far as the current record needs it: one
// look (a peek of up to the rest of a frame) tells at once that nothing waits,
// that the peer closed, or how many of the bytes wanted wait. Only when part of
// a frame waits does a second look tell whether any more can come: a peer that
// closed its side sends nothing after what is waiting, so a request it left
// unfinished never completes.
struct Waiting {
    int bytes = 0;
    bool broken = false;   // an error on the socket, or the peer reset it
    bool ended = false;    // the peer closed: nothing comes after these bytes
};

// The record's header, when it is still in the socket, and the largest body.
uint8_t g_look[kHeaderBytes + QL_REQUEST_MAX];

Waiting look_at(int socket, int most) {
    Waiting w;
    const ssize_t got = ::recv(socket, g_look, static_cast<size_t>(most), MSG_PEEK | MSG_DONTWAIT);
    if (got > 0)
        w.bytes = static_cast<int>(got);
    else if (got == 0)
        w.ended = true;
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        w.broken = true;
    return w;
}

// Whether more can come after the bytes that wait.
void look_for_end(int socket, Waiting *w) {
    pollfd p = {socket, static_cast<short>(POLLIN | POLLRDHUP), 0};
    if (::poll(&p, 1, 0) != 1) return;
    if ((p.revents & (POLLERR | POLLNVAL)) != 0) w->broken = true;
    if ((p.revents & (POLLHUP | POLLRDHUP)) != 0) w->ended = true;
}

// True when the connection can never deliver `needed` bytes: the socket is
// broken, or the peer closed with fewer waiting.
bool never_completes(const Waiting &w, int needed) { return w.broken || (w.ended && w.bytes < needed); }

int read_some(int socket, uint8_t *into, int n) {
    const ssize_t got = ::recv(socket, into, static_cast<size_t>(n), MSG_DONTWAIT);
    return got > 0 ? static_cast<int>(got) : 0;
}

// Takes the header of the current record out of the socket (it is waiting):
// false when the socket gave less, and the record is freed.
bool take_header() {
    QLTcpPort &r = *pCurQLTcpPort;
    uint8_t header[kHeaderBytes];
    int got = read_some(r.socket, header, kHeaderBytes);
    if (got < kHeaderBytes) got += read_some(r.socket, header + got, kHeaderBytes - got);
    if (got < kHeaderBytes) {
        FreeCurTcpSocket();
        return false;
    }
    return true;
}

// True when the request `body` of the record checks a password that may not be
// judged yet. The request stays in the socket; it counts as activity, so the
// wait never lets the record expire.
bool login_must_wait(QLTcpPort &r, const uint8_t *body, int length) {
    const QlSession s = session_of(r);
    if (QlRequestWait(&s, body, length) <= 0) return false;
    r.lastActivity = GetTickCount();
    return true;
}

// The length of a complete request of the current record, else 0. A header
// whose body has not all come is taken out of the socket on its own
// (pendingLength); a complete frame is read with one receive.
int QLtcpRead() {
    QLTcpPort &r = *pCurQLTcpPort;
    TcpBuffers &b = *pTcpBuffers;
    // Header bytes still in the socket before the body.
    const int head = r.pendingLength != 0 ? 0 : kHeaderBytes;
    Waiting w = look_at(r.socket, head + (head != 0 ? QL_REQUEST_MAX : r.pendingLength));
    if (head != 0) {
        if (w.bytes > 0 && w.bytes < kHeaderBytes) look_for_end(r.socket, &w);
        if (never_completes(w, kHeaderBytes)) {
            FreeCurTcpSocket();
            return 0;
        }
        if (w.bytes < kHeaderBytes) return 0;
        r.channel = g_look[0];
        const uint16_t length = static_cast<uint16_t>((g_look[1] << 8) | g_look[2]);
        uint8_t error = 0;
        if (r.channel > CHANNEL_QL_REQUEST)
            error = E_CHANNEL_NOT_SUPPORTED;
        else if (static_cast<uint16_t>(length - 1) > QL_REQUEST_MAX - 1)
            error = E_CHANNEL_MSG_TOO_LARGE;
        if (error != 0) {
            if (!take_header()) return 0;
            r.pendingLength = length;
            tcpReplyChannelError(error);
            tcpClearCurrentSocket();
            return 0;
        }
        if (w.bytes < kHeaderBytes + length) {
            // The body has not all come: the header is taken alone.
            look_for_end(r.socket, &w);
            if (never_completes(w, kHeaderBytes + length)) {
                FreeCurTcpSocket();
                return 0;
            }
            if (take_header()) r.pendingLength = length;
            return 0;
        }
        r.pendingLength = length;
    } else {
        if (w.bytes > 0 && w.bytes < r.pendingLength) look_for_end(r.socket, &w);
        if (never_completes(w, r.pendingLength)) {
            FreeCurTcpSocket();
            return 0;
        }
        if (w.bytes < r.pendingLength) return 0;
    }
    const int length = r.pendingLength;
    if (r.channel == CHANNEL_QL_REQUEST && r.connected != 0 && login_must_wait(r, g_look + head, length)) {
        // Held in the socket until the wait after failed logins is over; a peer
        // that closes meanwhile gets no answer.
        if (head != 0 && !take_header()) return 0;
        g_held[pCurQLTcpPort - QLTcpPorts] = true;
        look_for_end(r.socket, &w);
        if (w.ended) FreeCurTcpSocket();
        return 0;
    }
    // The whole frame (what of it is still in the socket) in one receive.
    uint8_t header[kHeaderBytes];
    iovec parts[2] = {{header, static_cast<size_t>(head)}, {b.input, static_cast<size_t>(length)}};
    msghdr m;
    std::memset(&m, 0, sizeof m);
    m.msg_iov = head != 0 ? parts : parts + 1;
    m.msg_iovlen = head != 0 ? 2 : 1;
    const ssize_t taken = ::recvmsg(r.socket, &m, MSG_DONTWAIT);
    int got = taken > 0 ? static_cast<int>(taken) : 0;
    if (got < head) {
        // Less than the header: what is left of it, as a header is read alone.
        got += read_some(r.socket, header + got, head - got);
        if (got < head) {
            FreeCurTcpSocket();
            return 0;
        }
    }
    got -= head;
    if (got < length) got += read_some(r.socket, b.input + got, length - got);
    b.input_length = static_cast<uint16_t>(got);
    if (got < length) {
        tcpReplyChannelError(E_CHANNEL_MSG_INCOMPLETE);
        tcpClearCurrentSocket();
        return 0;
    }
    r.pendingLength = 0;
    // Another whole frame behind this one, as far as the look saw.
    if (head != 0 && w.bytes >= 2 * kHeaderBytes + length) {
        const uint8_t *next = g_look + kHeaderBytes + length;
        g_next_waiting = w.bytes >= 2 * kHeaderBytes + length + ((next[1] << 8) | next[2]);
    }
    b.output_length = kHeaderBytes;
    if (r.channel == CHANNEL_QL_CONNECT) {
        if (r.connected == 0)
            tcpReplyToConnectRequest();
        else
            tcpReplyChannelError(E_CHANNEL_STATE);
        return 0;
    }
    if (r.connected == 0) {
        tcpReplyChannelError(E_CHANNEL_STATE);
        return 0;
    }
    b.position = 0;
    r.lastActivity = GetTickCount();
    return b.input_length;
}

int AddSocketToPortList(int socket, uint32_t address) {
    for (QLTcpPort &r : QLTcpPorts) {
        if (r.inUse != 0) continue;
        r.socket = socket;
        r.connected = 0;
        r.lastActivity = GetTickCount();
        // A new connection starts without level, account or token of the last one.
        r.securityLevel = 0;
        std::memset(r.accountName, 0, sizeof r.accountName);
        r.inUse = 1;
        r.pendingLength = 0;
        r.socketAddr = address;
        r.lastError = 0;
        r.loginGate = QlLoginGate{};
        r.changeToken = ChangeExcluded() != 0 ? QL_TOKEN_EXCLUDED : QL_TOKEN_ALLOWED;
        return 1;
    }
    return 0;
}

// The log line of an accepted connection (or of an accept that failed); true
// when it names the client.
bool accepted_text(char *text, size_t size, bool ok, int s, const sockaddr_in &from, ClientInfo info,
                   CheckSecurityState check, int count) {
    const char *what = ok ? "Accepted QL/TCP connection" : "Closed QL/TCP connection";
    if (check == nullptr) {
        if (ok)
            std::snprintf(text, size, "%s (%d)\n", what, s);
        else
            std::snprintf(text, size, "%s\n", what);
        return false;
    }
    if (check() != 1) {
        if (ok)
            std::snprintf(text, size, "%s (%d, %s)\n", what, s, dotted(from).c_str());
        else
            std::snprintf(text, size, "%s (%s)\n", what, dotted(from).c_str());
        return true;
    }
    char client[84] = "";
    if (info != nullptr && info(-1, s, count, client) == 0) {
        client[sizeof client - 1] = '\0';
        if (ok)
            std::snprintf(text, size, "%s (%d, %s)\n", what, s, client);
        else
            std::snprintf(text, size, "%s (%s)\n", what, client);
        return true;
    }
    if (ok)
        std::snprintf(text, size, "%s (%d)\n", what, s);
    else
        std::snprintf(text, size, "%s\n", what);
    return false;
}

}  // namespace

namespace qlhost {

int tcp_port() {
    if (g_port_setting >= 0) return g_port_setting;
    if (const char *v = std::getenv("QX_QL_TCP_PORT")) {
        char *end = nullptr;
        const long p = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && p >= 0 && p <= 65535) return static_cast<int>(p);
    }
    return 666;
}

void set_tcp_port(int port) { g_port_setting = port; }
int tcp_bound_port() { return g_bound_port.load(); }

}  // namespace qlhost

void TcpSetTokenForAll(uint8_t state) {
    for (QLTcpPort &r : QLTcpPorts)
        if (r.inUse != 0) r.changeToken = state;
}

int TcpChangeExcluded() {
    for (const QLTcpPort &r : QLTcpPorts)
        if (r.inUse != 0 && r.changeToken == QL_TOKEN_HOLDER) return 1;
    return 0;
}

// One request of a record (at most): its reply is sent. True when the record
// gave a request.
bool serve_one(QLTcpPort &r) {
    pCurQLTcpPort = &r;
    g_held[&r - QLTcpPorts] = false;
    g_next_waiting = false;
    const int n = QLtcpRead();
    if (n <= 0) {
        if (r.inUse != 0 && CurTcpPortExpired()) FreeCurTcpSocket();
        return false;
    }
    TcpBuffers &b = *pTcpBuffers;
    const QlSession s = session_of(r);
    const int reply = QlHandleRequest(&s, b.input, b.input_length, b.output + kHeaderBytes, QL_REPLY_MAX - kHeaderBytes);
    b.output_length = static_cast<uint16_t>(kHeaderBytes + reply);
    tcpInsertReplyHeader(CHANNEL_QL_REQUEST);
    QLtcpWrite(g_next_waiting);
    return r.inUse != 0;
}

// A poll serves the records in rounds, one request of each record a round,
// from the record after the last one served: a client whose requests keep
// coming gets no more turns than the others. A record without a complete
// request leaves the poll (what comes for it later ends the wait for the next
// poll at once); the poll ends when no record is left or its time is up.
void TcpQlSlave() {
    if (_QL_SLAVEpid == 0 || pTcpBuffers == nullptr) return;
    const long pass_start = GetTime_uS();
    bool left[QL_TCP_PORTS];
    int count = 0;
    for (int i = 0; i < QL_TCP_PORTS; ++i) count += (left[i] = QLTcpPorts[i].inUse != 0) ? 1 : 0;
    while (count > 0 && GetTime_uS() - pass_start <= kPollBudgetUs) {
        if (g_record_index > QL_TCP_PORTS - 1) g_record_index = 0;
        const int i = g_record_index++;
        if (!left[i]) continue;
        QLTcpPort &r = QLTcpPorts[i];
        if (r.inUse == 0 || !serve_one(r)) {
            left[i] = false;
            --count;
        }
    }
    // What the poll still holds goes out now (setting TCP_NODELAY sends it).
    for (int i = 0; i < QL_TCP_PORTS; ++i) {
        const bool held = g_held_replies[i] != 0;
        g_held_replies[i] = 0;
        if (!held || QLTcpPorts[i].inUse == 0) continue;
        const int one = 1;
        (void)::setsockopt(QLTcpPorts[i].socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    pCurQLTcpPort = nullptr;
}

int TcpQlWaitSet(qxhost::InputWait *into, int most) {
    // A connection whose frame waits already ends the wait at once.
    int count = 0;
    for (int i = 0; i < QL_TCP_PORTS && count < most; ++i) {
        const QLTcpPort &r = QLTcpPorts[i];
        if (r.inUse == 0 || g_held[i]) continue;
        into[count++] = qxhost::InputWait{r.socket, r.pendingLength != 0 ? r.pendingLength : kHeaderBytes};
    }
    return count;
}

bool TcpQlConnected() {
    for (const QLTcpPort &r : QLTcpPorts)
        if (r.inUse != 0) return true;
    return false;
}

void TcpQlListener() {
    ClientListLength list_length = reinterpret_cast<ClientListLength>(QXOS_FindSymbol("QXReturnClientListLength"));
    ClientInfo info = reinterpret_cast<ClientInfo>(QXOS_FindSymbol("QXReturnClientInfo"));
    CheckSecurityState check = reinterpret_cast<CheckSecurityState>(QXOS_FindSymbol("QXCheckSecurityState"));
    QLRun = 1;
    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(qlhost::tcp_port()));
    if (::inet_pton(AF_INET, qxhost::net_bind_address().c_str(), &local.sin_addr) != 1) {
        log_line("QL/TCP: the bind address is no IPv4 address\n");
        return;
    }
    const std::string where = qxhost::net_bind_address() + ":" + std::to_string(qlhost::tcp_port());
    // A port that another program holds: said once, then tried again every second
    // while the control runs on without the service protocol.
    bool reported = false;
    for (;;) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return;
        const int on = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(s, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0 && ::listen(s, 8) == 0) {
            listenerSocket = s;
            break;
        }
        const int error = errno;
        QXOS_CloseSocket(s);
        if (!reported) {
            char text[200];
            std::snprintf(text, sizeof text, "QL/TCP: cannot listen on %s: %s; trying again every second\n",
                          where.c_str(), std::strerror(error));
            log_line(text);
            qxhost::service_down("QL/TCP", where);
            reported = true;
        }
        QXOS_SleepMillisec(1000);
        if (QLRun == 0) return;
    }
    qxhost::service_up("QL/TCP");
    // Said once the port takes connections: a script that starts the controller
    // connects once it has read this line.
    socklen_t len = sizeof local;
    int bound = qlhost::tcp_port();
    if (::getsockname(listenerSocket, reinterpret_cast<sockaddr *>(&local), &len) == 0) bound = ntohs(local.sin_port);
    log_line(("QL/TCP: listening on " + qxhost::net_bind_address() + ":" + std::to_string(bound) + "\n").c_str());
    g_bound_port.store(bound);
    for (;;) {
        while (QLRun == 0) QXOS_SleepMillisec(10);
        const int count = list_length != nullptr ? list_length() : 0;
        const int listening = listenerSocket;
        // A connection ends the wait, and so does the close of the listener
        // (TcpQlClose shuts it down); the time limit only lets a deletion of
        // this task take effect.
        if (listening < 0) {
            QXOS_SleepMillisec(100);
            continue;
        }
        if (qxhost::wait_fd(listening, false, 1000) != 1 || QLRun == 0) continue;
        sockaddr_in from;
        socklen_t from_len = sizeof from;
        std::memset(&from, 0, sizeof from);
        const int s = ::accept4(listening, reinterpret_cast<sockaddr *>(&from), &from_len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (s < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)) continue;
        if (s >= 0 && (!make_room() || AddSocketToPortList(s, from.sin_addr.s_addr) == 0)) {
            ShutdownSocket(s);
            say_refused(from);
            continue;
        }
        if (s >= 0) {
            // Each reply goes out as it is written: a client with requests in
            // flight never waits for an acknowledgement to get the next one.
            const int one = 1;
            (void)::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            QlSlaveWake();
        }
        char text[160];
        const bool names_client = accepted_text(text, sizeof text, s >= 0, s, from, info, check, count);
        if (s < 0) {
            log_line(text);
        } else if (first_from(from.sin_addr.s_addr)) {
            // The console's line names the peer, which the log's line may not.
            log_only(text);
            if (names_client)
                qxhost::console_printf("%s", text);
            else
                qxhost::console_printf("Accepted QL/TCP connection (%d, %s)\n", s, dotted(from).c_str());
        } else {
            log_only(text);
        }
    }
}

void TcpQlClose() {
    QLRun = 0;
    // A listener opened again names its peers again.
    g_peers_named_count = 0;
    g_peers_named_next = 0;
    if (listenerSocket >= 0) ShutdownSocket(listenerSocket);
    listenerSocket = -1;
    g_bound_port.store(0);
    for (QLTcpPort &r : QLTcpPorts) {
        if (r.inUse == 0) continue;
        ShutdownSocket(r.socket);
        r.inUse = 0;
        r.securityLevel = 0;
        r.changeToken = 0;
        r.connected = 0;
        r.pendingLength = 0;
        r.socket = 0;
        std::memset(r.accountName, 0, sizeof r.accountName);
    }
}

extern "C" {

void ShutdownSocket(int socket) {
    linger l = {1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::shutdown(socket, SHUT_RDWR);
    QXOS_CloseSocket(socket);
}

int AdjustsockaddrforsshCons(const char *text) {
    (void)text;
    return -1;
}

}  // extern "C"
