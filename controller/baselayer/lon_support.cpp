// The controller's LON support that the load-sharing modules build on: the
// three network-interface message templates, the flush-cancel local command,
// the authentication keys of the two load-sharing domains, and the 16.16
// fixed-point conversions.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pmn.h"
#include "vxhost.h"

namespace {

// Host-form command bytes: high nibble the interface command, low nibble the queue.
constexpr uint8 kAppNormalQueue = 0x12;      // application message, normal transmit queue
constexpr uint8 kNetMgmtNormalQueue = 0x22;  // network-management message, normal transmit queue
constexpr uint8 kFlushCancel = 0x60;         // local command
constexpr uint8 kNvMessage = 0x80;           // header: network-variable message
constexpr uint8 kServiceRequest = 0x60;      // header bits 6 and 5: request/response service

// Key of a domain: the setting QX_LON_KEY<domain> (twelve hexadecimal digits),
// else the network's default. Every node of one network must hold the same pair.
constexpr uint8 kDefaultKeys[2][6] = {{0x4C, 0x53, 0x4E, 0x45, 0x54, 0x30}, {0x4C, 0x53, 0x4E, 0x45, 0x54, 0x31}};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A setting that is there but no key is reported by its name (never its text),
// so that a node does not run on the default key unnoticed.
bool key_setting(int domain, uint8 key[6]) {
    const char *name = domain == 0 ? "QX_LON_KEY0" : "QX_LON_KEY1";
    const char *v = std::getenv(name);
    if (!v) return false;
    uint8 parsed[6];
    bool ok = std::strlen(v) == 12;
    for (int i = 0; ok && i < 6; ++i) {
        const int hi = hex_digit(v[2 * i]), lo = hex_digit(v[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        parsed[i] = static_cast<uint8>((hi << 4) | (lo & 0xF));
    }
    if (!ok) {
        qxhost::console_printf("LON: the setting %s is not twelve hexadecimal digits; the default key is used\n", name);
        return false;
    }
    std::memcpy(key, parsed, 6);
    return true;
}

}  // namespace

extern "C" {

LonExplicitMsg NetExpMsg_template;
LonExplicitMsg LocalNetMgmt_template;
LonExplicitMsg LocalNetMgmtRqst_template;

void bld_pmn_templates(void) {
    // A network-variable update of this node: the processor's binding of the
    // variable (selector, group, service) decides where it goes.
    std::memset(NetExpMsg_template, 0, sizeof NetExpMsg_template);
    NetExpMsg_template[0] = kAppNormalQueue;
    NetExpMsg_template[1] = 24;
    NetExpMsg_template[2] = kNvMessage;
    NetExpMsg_template[4] = 8;
    NetExpMsg_template[16] = 6;
    // Network-management requests to the own processor (local address).
    std::memset(LocalNetMgmt_template, 0, sizeof LocalNetMgmt_template);
    LocalNetMgmt_template[0] = kNetMgmtNormalQueue;
    LocalNetMgmt_template[1] = 15;
    LocalNetMgmt_template[4] = 1;
    std::memcpy(LocalNetMgmtRqst_template, LocalNetMgmt_template, sizeof LocalNetMgmtRqst_template);
    LocalNetMgmtRqst_template[2] = kServiceRequest;
}

void flush_cancel(int ch) {
    const uint8 command[2] = {kFlushCancel, 0};
    (void)lon_write(command, ch);
}

// The network's start installs each domain once: a domain on the built-in key
// says so then, since any node that knows the default may join it.
void pmn_domain_key(int domain, uint8 key[6]) {
    const int d = domain == 0 ? 0 : 1;
    if (key_setting(d, key)) return;
    std::memcpy(key, kDefaultKeys[d], 6);
    if (std::getenv(d == 0 ? "QX_LON_KEY0" : "QX_LON_KEY1") == nullptr)
        qxhost::console_printf("LON: domain %d runs on the built-in default key (QX_LON_KEY%d is not set); give "
                               "every controller of the network its own QX_LON_KEY0 and QX_LON_KEY1\n",
                               d, d);
}

// Signed 16.16 fixed point: rounded to the nearest step, saturated at the
// range's ends, NaN as 0; CONVERTFROM1616 (CONVERTTO1616 (x)) is x to the step.
INTEGER CONVERTTO1616(REAL value) {
    const double scaled = std::nearbyint(static_cast<double>(value) * 65536.0);
    if (!(scaled == scaled)) return 0;
    if (scaled >= 2147483647.0) return 2147483647;
    if (scaled <= -2147483648.0) return INT32_MIN;
    return static_cast<INTEGER>(scaled);
}

REAL CONVERTFROM1616(INTEGER value) { return static_cast<REAL>(static_cast<double>(value) / 65536.0); }

}  // extern "C"
