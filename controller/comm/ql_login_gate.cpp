// Failed logins of the service protocol: after a password check fails, the
// connection and the peer address it came from wait before their next check
// is judged: 250 ms after the first failure, twice as long after each further
// one, at most 8 s; a good login clears both. A transport holds a request that
// must wait (the peer gets its answer late, never a different one) and serves
// its other connections meanwhile: nothing here sleeps.
//
// A connection's count lives in its record; the counts of peer addresses live
// here, in a small table that keeps the addresses that failed last. A count
// that saw no failure for ten minutes is forgotten. Every failure is said on
// the console, with the peer's address and the wait, never with what was sent.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "ql_host.h"
#include "ql_internal.h"
#include "vxhost.h"

namespace {

constexpr long long kFirstWaitMs = 250;
constexpr long long kLongestWaitMs = 8000;
constexpr long long kForgetMs = 10 * 60 * 1000;
constexpr int kPeers = 16;

constexpr uint8_t kValidateSecurity = 0x60;
constexpr uint8_t kAccountLogin = 0x61;
constexpr uint8_t kQueryAccount = 0x62;

std::atomic<long long (*)()> g_clock{nullptr};

long long now_ms() {
    if (long long (*clock)() = g_clock.load()) return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct PeerGate {
    uint32_t address = 0;   // 0: the row is free
    QlLoginGate gate{};
};
PeerGate g_peers[kPeers];

long long wait_after(uint32_t failures) {
    long long wait = kFirstWaitMs;
    for (uint32_t i = 1; i < failures && wait < kLongestWaitMs; ++i) wait *= 2;
    return wait < kLongestWaitMs ? wait : kLongestWaitMs;
}

// A count without a failure for a long time starts again.
void forget_if_old(QlLoginGate &g, long long now) {
    if (g.failures != 0 && now - g.lastFailure > kForgetMs) g = QlLoginGate{};
}

PeerGate *peer_of(uint32_t address, bool make) {
    if (address == 0) return nullptr;
    PeerGate *oldest = &g_peers[0];
    for (PeerGate &p : g_peers) {
        if (p.address == address) return &p;
        if (p.address == 0 || (oldest->address != 0 && p.gate.lastFailure < oldest->gate.lastFailure)) oldest = &p;
    }
    if (!make) return nullptr;
    *oldest = PeerGate{};
    oldest->address = address;
    return oldest;
}

void fail(QlLoginGate &g, long long now) {
    ++g.failures;
    g.lastFailure = now;
    g.notBefore = now + wait_after(g.failures);
}

long long left(const QlLoginGate &g, long long now) { return g.notBefore > now ? g.notBefore - now : 0; }

}  // namespace

bool QlRequestChecksPassword(const QlSession *session, const uint8_t *request, int length) {
    if (session == nullptr || request == nullptr || length < 1) return false;
    switch (request[0]) {
    case kValidateSecurity: {
        // Level 0, and a level the session already has, need no password.
        if (length < 2 || request[1] == 0) return false;
        const uint8_t level = session->securityLevel != nullptr ? *session->securityLevel : 0;
        return request[1] > level;
    }
    case kAccountLogin:
        return true;
    case kQueryAccount:
        return length > 1;   // without a name it only reports the session's level
    default:
        return false;
    }
}

long long QlLoginWait(const QlSession *session) {
    if (session == nullptr) return 0;
    const long long now = now_ms();
    long long wait = 0;
    if (session->loginGate != nullptr) {
        forget_if_old(*session->loginGate, now);
        wait = left(*session->loginGate, now);
    }
    if (PeerGate *p = peer_of(session->peerAddress, false)) {
        forget_if_old(p->gate, now);
        const long long w = left(p->gate, now);
        if (w > wait) wait = w;
    }
    return wait;
}

void QlLoginJudged(const QlSession *session, uint8_t status) {
    if (session == nullptr) return;
    const long long now = now_ms();
    if (status == QL_DONE) {
        if (session->loginGate != nullptr) *session->loginGate = QlLoginGate{};
        if (PeerGate *p = peer_of(session->peerAddress, false)) *p = PeerGate{};
        return;
    }
    if (status != QL_SECURITY) return;   // no judgement on the password (no service, a malformed request)
    if (session->loginGate != nullptr) fail(*session->loginGate, now);
    if (PeerGate *p = peer_of(session->peerAddress, true)) {
        forget_if_old(p->gate, now);
        fail(p->gate, now);
    }
    char from[INET_ADDRSTRLEN + 8] = "a serial line";
    if (session->peerAddress != 0) {
        in_addr a{};
        a.s_addr = session->peerAddress;
        ::inet_ntop(AF_INET, &a, from, sizeof from);
    }
    qxhost::console_printf("QL: a password check from %s failed; the next one is judged after %.2f s\n", from,
                           static_cast<double>(QlLoginWait(session)) / 1000.0);
}

extern "C" long long QlRequestWait(const QlSession *session, const uint8 *request, int length) {
    return QlRequestChecksPassword(session, request, length) ? QlLoginWait(session) : 0;
}

namespace qlhost {

void set_login_clock(long long (*clock)()) { g_clock.store(clock); }

void forget_failed_logins() {
    for (PeerGate &p : g_peers) p = PeerGate{};
}

}  // namespace qlhost
