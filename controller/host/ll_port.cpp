// What the ladder-logic modules take from the controller platform: the ladder
// tick counter, the redundancy brackets of a single controller, the command
// lock that serialises the two ports, and the record transport of the command
// ports. A UDP command port answers only the peers it is allowed: the setting
// QX_LL_PEERS (dotted IPv4 addresses separated by commas, or "*" for any), by
// default this host's loopback address 127.0.0.1 and the remote address that
// the port block configures.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Sys.h"
#include "ll_port.h"
#include "vxhost.h"

extern "C" {
volatile unsigned int ll_tick_count = 0;

// A single controller has no triple-redundant voting to suspend.
int disableTMR(int *state) {
    if (state) *state = 0;
    return 0;
}
void restoreTMR(int) {}
}

namespace {

constexpr int k_max_devs = 256;
sockaddr_in g_last_source[k_max_devs];
bool g_has_source[k_max_devs];
int g_port_kind[k_max_devs];
std::string g_peers_override;
bool g_peers_set = false;
QXOS_SEMAPHORE g_command_lock = nullptr;
const ll::transport *g_transport = nullptr;

std::vector<uint32_t> peers_setting(bool &any) {
    any = false;
    std::vector<uint32_t> out;
    std::string text;
    if (g_peers_set) {
        text = g_peers_override;
    } else if (const char *v = std::getenv("QX_LL_PEERS")) {
        text = v;
    } else {
        text = "127.0.0.1";
    }
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (item == "*") any = true;
        in_addr a;
        if (inet_pton(AF_INET, item.c_str(), &a) == 1) out.push_back(a.s_addr);
    }
    return out;
}

bool allowed(int dev, const sockaddr_in &from) {
    bool any = false;
    const std::vector<uint32_t> peers = peers_setting(any);
    if (any) return true;
    for (uint32_t a : peers)
        if (a == from.sin_addr.s_addr) return true;
    // The remote address that the port block configures for this row. The row's
    // pram holds the address of its socket block, which the driver made at start-up.
    if (dev >= 0 && dev < ndevs && devtab[dev].dvram != nullptr && devtab[dev].dvtype == 'c') {
        const sock_port_block *b = *static_cast<sock_port_block *const *>(devtab[dev].dvram);
        if (b == nullptr) return false;
        sockaddr_in configured;
        std::memcpy(&configured, b->configured_peer, sizeof configured);
        if (configured.sin_addr.s_addr != htonl(INADDR_ANY) && configured.sin_addr.s_addr == from.sin_addr.s_addr)
            return true;
    }
    return false;
}

}  // namespace

namespace ll {

void advance_ticks() {
    using clock = std::chrono::steady_clock;
    static clock::time_point last = clock::now();
    static double carry = 0.0;
    const clock::time_point now = clock::now();
    const double ticks = std::chrono::duration<double>(now - last).count() * k_ticks_per_second + carry;
    last = now;
    const unsigned whole = static_cast<unsigned>(ticks);
    carry = ticks - whole;
    ll_tick_count = ll_tick_count + whole;
}

void lock_commands() {
    if (g_command_lock == nullptr) g_command_lock = QXOS_CreateSemaphore("LLCommands", 1, 1);
    QXOS_WaitSemaphore(g_command_lock, QXOS_NOTIMELIMIT);
}

void unlock_commands() {
    if (g_command_lock != nullptr) QXOS_SignalSemaphore(g_command_lock);
}

void set_port_kind(int dev, int kind) {
    if (dev >= 0 && dev < k_max_devs) g_port_kind[dev] = kind;
}

int port_kind(int dev) { return dev >= 0 && dev < k_max_devs ? g_port_kind[dev] : 0; }

void set_allowed_peers(const char *list) {
    g_peers_set = list != nullptr;
    g_peers_override = list ? list : "";
}

void set_transport(const transport *t) { g_transport = t; }

int port_read(int dev, char *buffer, int most, int port_kind) {
    if (g_transport != nullptr) return g_transport->read(dev, buffer, most, g_transport->context);
    if (port_kind != 1) return QXIO_devRead(dev, buffer, most);
    for (;;) {
        sockaddr_in from;
        int length = sizeof from;
        std::memset(&from, 0, sizeof from);
        const int n = QXIO_devRecvfrom(dev, buffer, most, 0, &from, &length);
        if (n < 0) return n;
        if (!allowed(dev, from)) continue;   // not a peer of this port: no answer
        if (dev >= 0 && dev < k_max_devs) {
            g_last_source[dev] = from;
            g_has_source[dev] = true;
        }
        return n;
    }
}

}  // namespace ll

extern "C" int llwrite(int dev, const char *text, int length, int port_kind) {
    // One record: ':', the text, its checksum pair and a line end.
    std::string out = ":";
    out.append(text, static_cast<size_t>(length > 0 ? length : 0));
    unsigned sum = 0;
    for (int k = 0; k + 1 < length; k += 2) {
        auto digit = [](char c) { return c <= '9' ? c - '0' : (c <= 'F' ? c - 'A' + 10 : c - 'a' + 10); };
        sum += static_cast<unsigned>(digit(text[k]) * 16 + digit(text[k + 1]));
    }
    static const char hex[] = "0123456789ABCDEF";
    const unsigned check = (0x100u - (sum & 0xFFu)) & 0xFFu;
    out += hex[check >> 4];
    out += hex[check & 15];
    out += "\r\n";
    if (g_transport != nullptr) return g_transport->write(dev, out.data(), static_cast<int>(out.size()), g_transport->context);
    if (port_kind == 1) {
        if (dev < 0 || dev >= k_max_devs || !g_has_source[dev]) return QXIO_FAIL;
        sockaddr_in to = g_last_source[dev];
        return QXIO_devSendto(dev, out.data(), static_cast<int>(out.size()), 0, &to, sizeof to);
    }
    return QXIO_devWrite(dev, out.data(), static_cast<int>(out.size()));
}
