// Modbus framing on the rows of the device table: RTU frames with their CRC and
// ASCII frames with their LRC on serial rows, Modbus over UDP and Modbus/TCP frames
// with their 6-byte header on socket rows (Modbus/TCP through the links that
// ModbusDescriptorPtr names), and the settings of the Modbus/TCP links.
//
// Every reader of received bytes checks the whole frame before the caller sees it:
// a frame that fails its check reads as no answer (status 23).

#include "modbus_frame.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vxhost.h"

namespace {

constexpr unsigned short crc_entry(unsigned i) {
    unsigned c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? (c >> 1) ^ 0xA001u : c >> 1;
    return static_cast<unsigned short>(c);
}

struct crc_table {
    unsigned short v[256];
    constexpr crc_table() : v() {
        for (unsigned i = 0; i < 256; ++i) v[i] = crc_entry(i);
    }
};
constexpr crc_table k_crc;
static_assert(k_crc.v[1] == 0xC0C1 && k_crc.v[255] == 0x4040, "CRC-16/MODBUS table");

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int no_answer(ModbusMessage *m) {
    m->status = MB_STATUS_NO_ANSWER;
    m->length = 0;
    return MB_STATUS_NO_ANSWER;
}

// The status of a failed device result.
int failed(ModbusMessage *m, int result) {
    int status = MB_STATUS_NO_ANSWER;
    QXSetModStatusValue(result, &status);
    m->status = status;
    m->length = 0;
    return status;
}

bool is_failure(int result) { return result == QXIO_FAIL || result == QXIO_TIMEOUT || result == QXIO_OTHERCPU; }

int setting_int(const char *name, int fallback, int low, int high) {
    const char *v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    char *end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end != v && *end == '\0' && n >= low && n <= high ? static_cast<int>(n) : fallback;
}

bool parse_ipv4(const std::string &text, std::uint32_t &out) {
    in_addr a;
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    out = ntohl(a.s_addr);
    return true;
}

}  // namespace

extern "C" {

const unsigned short crctab[256] = {
#define R8(i) k_crc.v[i], k_crc.v[i + 1], k_crc.v[i + 2], k_crc.v[i + 3], k_crc.v[i + 4], k_crc.v[i + 5], k_crc.v[i + 6], k_crc.v[i + 7]
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
};

unsigned short modbus_crc(const unsigned char *bytes, int count) {
    unsigned crc = 0xFFFF;
    for (int i = 0; i < count; ++i) crc = (crc >> 8) ^ crctab[(crc ^ bytes[i]) & 0xFFu];
    return static_cast<unsigned short>(crc);
}

int modbus_rtu_frame(const unsigned char *bytes, int count, ModbusMessage *m) {
    if (bytes == nullptr || count < 4 || count - 2 > static_cast<int>(sizeof m->frame)) return no_answer(m);
    const unsigned crc = modbus_crc(bytes, count - 2);
    if (bytes[count - 2] != (crc & 0xFFu) || bytes[count - 1] != (crc >> 8)) return no_answer(m);
    std::memcpy(m->frame, bytes, static_cast<size_t>(count - 2));
    m->length = count - 2;
    m->status = MB_STATUS_GOOD;
    return MB_STATUS_GOOD;
}

int modbus_ascii_frame(const char *text, int count, ModbusMessage *m) {
    if (text == nullptr) return no_answer(m);
    int i = 0;
    while (i < count && text[i] != ':') ++i;   // whatever precedes the start is noise
    if (i >= count) return no_answer(m);
    ++i;
    unsigned char bytes[sizeof m->frame + 1];
    int n = 0;
    for (; i < count; i += 2) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == '\0') break;
        if (i + 1 >= count) return no_answer(m);
        const int hi = hex_value(c), lo = hex_value(text[i + 1]);
        if (hi < 0 || lo < 0 || n >= static_cast<int>(sizeof bytes)) return no_answer(m);
        bytes[n++] = static_cast<unsigned char>(hi * 16 + lo);
    }
    if (n < 3) return no_answer(m);
    unsigned sum = 0;
    for (int k = 0; k < n - 1; ++k) sum += bytes[k];
    if (static_cast<unsigned char>(-static_cast<int>(sum)) != bytes[n - 1]) return no_answer(m);
    std::memcpy(m->frame, bytes, static_cast<size_t>(n - 1));
    m->length = n - 1;
    m->status = MB_STATUS_GOOD;
    return MB_STATUS_GOOD;
}

int modbus_mbap_frame(const unsigned char *bytes, int count, ModbusMessage *m) {
    if (bytes == nullptr || count < 8) return no_answer(m);
    const int protocol = bytes[2] * 256 + bytes[3];
    const int length = bytes[4] * 256 + bytes[5];
    if (protocol != 0 || length != count - 6 || length > static_cast<int>(sizeof m->frame)) return no_answer(m);
    std::memcpy(m->header, bytes, 6);
    std::memcpy(m->frame, bytes + 6, static_cast<size_t>(length));
    m->length = length;
    m->status = MB_STATUS_GOOD;
    return MB_STATUS_GOOD;
}

int modbus_rtu_bytes(const ModbusMessage *m, unsigned char *out, int room) {
    if (m->length < 1 || m->length + 2 > room || m->length > static_cast<int>(sizeof m->frame)) return 0;
    std::memcpy(out, m->frame, static_cast<size_t>(m->length));
    const unsigned crc = modbus_crc(m->frame, m->length);
    out[m->length] = static_cast<unsigned char>(crc & 0xFFu);
    out[m->length + 1] = static_cast<unsigned char>(crc >> 8);
    return m->length + 2;
}

int modbus_ascii_bytes(const ModbusMessage *m, char *out, int room) {
    if (m->length < 1 || m->length > static_cast<int>(sizeof m->frame) || 1 + 2 * (m->length + 1) + 2 > room) return 0;
    int n = 0, sum = 0;
    out[n++] = ':';
    for (int i = 0; i < m->length; ++i, n += 2) btoh(out + n, &sum, m->frame[i]);
    btoh(out + n, &sum, static_cast<unsigned char>(-sum));
    n += 2;
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

int modbus_mbap_bytes(const ModbusMessage *m, unsigned transaction, unsigned protocol, unsigned char *out, int room) {
    if (m->length < 1 || m->length > static_cast<int>(sizeof m->frame) || m->length + 6 > room) return 0;
    out[0] = static_cast<unsigned char>(transaction >> 8);
    out[1] = static_cast<unsigned char>(transaction);
    out[2] = static_cast<unsigned char>(protocol >> 8);
    out[3] = static_cast<unsigned char>(protocol);
    out[4] = static_cast<unsigned char>(m->length >> 8);
    out[5] = static_cast<unsigned char>(m->length);
    std::memcpy(out + 6, m->frame, static_cast<size_t>(m->length));
    return m->length + 6;
}

// ---- Serial rows ---------------------------------------------------------------

int rtu_modwrite(int port, ModbusMessage *m) {
    unsigned char out[sizeof m->frame + 2];
    const int n = modbus_rtu_bytes(m, out, sizeof out);
    if (n == 0) return QXIO_FAIL;
    return QXIO_devWrite(port, reinterpret_cast<const char *>(out), n);
}

// A frame ends at the line's silence (frame mode of the row).
int rtu_modread(int port, ModbusMessage *m, int, int) {
    unsigned char in[sizeof m->frame + 2];
    const int n = QXIO_devRead(port, reinterpret_cast<char *>(in), sizeof in);
    if (is_failure(n)) return failed(m, n);
    return modbus_rtu_frame(in, n, m);
}

int asc_modwrite(int port, ModbusMessage *m) {
    char out[1 + 2 * (sizeof m->frame + 1) + 2];
    const int n = modbus_ascii_bytes(m, out, sizeof out);
    if (n == 0) return QXIO_FAIL;
    // The row is in line mode: its end of line makes the last byte CR and adds LF.
    return QXIO_devWrite(port, out, n - 1);
}

// A frame ends at LF (line mode of the row, CR dropped).
int asc_modread(int port, ModbusMessage *m, int, int) {
    char in[1 + 2 * (sizeof m->frame + 1) + 2];
    const int n = QXIO_devRead(port, in, sizeof in);
    if (is_failure(n)) return failed(m, n);
    return modbus_ascii_frame(in, n, m);
}

// ---- Socket rows ---------------------------------------------------------------

int udp_modwrite(int port, ModbusMessage *m) {
    unsigned char out[sizeof m->frame + 6];
    const int n = modbus_mbap_bytes(m, 0, 0, out, sizeof out);
    if (n == 0) return QXIO_FAIL;
    return QXIO_devSendto(port, reinterpret_cast<char *>(out), n, 0, m->address, 16);
}

int udp_modread(int port, ModbusMessage *m, int, int) {
    unsigned char in[sizeof m->frame + 6];
    int address_length = 16;
    const int n = QXIO_devRecvfrom(port, reinterpret_cast<char *>(in), sizeof in, 0, m->address, &address_length);
    if (is_failure(n)) return failed(m, n);
    return modbus_mbap_frame(in, n, m);
}

int tcp_client_modwrite(int port, ModbusMessage *m) { return ModbusDescriptorPtr->client_write(port, m); }

int tcp_client_modread(int port, ModbusMessage *m, int, int) {
    ModbusDescriptorPtr->client_read(port, m);
    return m->status;
}

}  // extern "C"

namespace qxhost {

int modbus_tcp_port() { return setting_int("QX_MODBUS_TCP_PORT", 502, 1, 65535); }
int modbus_tcp_server_port() { return setting_int("QX_MODBUS_TCP_SERVER_PORT", 502, 1, 65535); }

// Without a Modbus/TCP address of its own the server binds where every other server
// of the controller binds (QX_NET_BIND), so that one setting keeps them all on one
// interface.
std::uint32_t modbus_tcp_bind() {
    const char *v = std::getenv("QX_MODBUS_TCP_BIND");
    std::uint32_t a = 0;
    if (v != nullptr && parse_ipv4(v, a)) return a;
    if (parse_ipv4(qxhost::net_bind_address(), a)) return a;
    return INADDR_ANY;
}

// Entries: IPv4 addresses, or "any". Without the setting only the loopback address
// may connect: the slave takes writes from whoever connects, so the plant's masters
// are named explicitly.
bool modbus_tcp_allowed(std::uint32_t address) {
    const char *v = std::getenv("QX_MODBUS_TCP_ALLOW");
    const std::string list = v != nullptr ? v : "127.0.0.1";
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        std::string item = list.substr(at, end - at);
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        std::uint32_t a = 0;
        if (item == "any") return true;
        if (parse_ipv4(item, a) && a == address) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace qxhost
