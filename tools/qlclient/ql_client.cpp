// ql-client: a small service tool over the service protocol's TCP transport. It
// reads (and writes) the operator-display points of a running application by the
// names of the point list that coder wrote (HMI_PT.xls), and asks the controller to
// save its tuned values:
//
//   ql-client [--host A] [--port P] [--points HMI_PT.xls] [--user NAME] read NAME...
//   ql-client ... --user NAME write NAME VALUE
//   ql-client ... --user NAME save
//
// With --user the password is the first line of standard input (never an
// argument, which other users of the host could read). Every refusal names its
// status and what it means; a write says when it is done.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/tool_options.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads, writes and saves through one TCP connection, with a single request outstanding at a time.
// main loads the tab-separated point list, which maps names to handles and types, and encodes a
// value to be written before it connects, so that a mistyped name or value never reaches the
// controller. After the connect request on channel 0 and an optional login on channel 1, each
// operation is one exchange: a frame goes out over g_fd, and the first byte of the reply is its
// status. encode_value and value_text translate between text and the bytes of a point's type, and
// status_of words a refusal.
struct point {
    uint32_t handle = 0;
    std::string type;          // FLOAT, INT, BOOL, ...
    std::string min, max;      // the limits of the list, as written there
    std::string write_level;   // the level a write needs
};

// The points of the list: name -> handle, type, limits and write level.
std::map<std::string, point> read_points(const std::string& path) {
    std::map<std::string, point> out;
    std::ifstream in(path);
    std::string line;
    // A list that cannot be opened gives no lines and so an empty map, which main reports. When a
    // name occurs twice, the later line wins.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cols;
        std::stringstream s(line);
        std::string c;
        while (std::getline(s, c, '\t')) cols.push_back(c);
        // These tests also drop heading lines whose third column is no hex number, and they keep
        // stoul from throwing: the text is not empty, has only hex digits and at most 8 of them,
        // so it fits 32 bits. A line whose ninth column is empty and last splits into eight and is
        // skipped too.
        if (cols.size() < 9 || cols[2].empty() || cols[2].size() > 8 ||
            cols[2].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            continue;
        // The values follow the member order of point: handle, type, min, max, write_level. The
        // limits and the level stay text because they are only quoted in messages.
        out[cols[1]] = point{static_cast<uint32_t>(std::stoul(cols[2], nullptr, 16)), cols[8], cols[3], cols[4], cols[7]};
    }
    return out;
}

// What a reply's status byte means.
std::string status_text(int status) {
    switch (status) {
    case -1: return "no reply";
    case 0x00: return "done";
    case 0x01: return "failed: the controller could not carry the request out";
    case 0x02: return "out of range: the value lies outside the point's limits";
    case 0x03: return "too large a step for a running control";
    case 0x04: return "not now: a configuration value while the control runs, a change token that another connection "
                      "holds, or the wait after a failed login";
    case 0x05: return "wrong type: the point is of another type than the request";
    case 0x06: return "read only";
    case 0xFE: return "security: the session's level is below the point's";
    case 0xFF: return "unsupported request";
    default: return "a status this tool does not know";
    }
}

std::string status_of(const std::vector<uint8_t>& reply) {
    // An empty reply becomes -1, a value no status byte can have. Statuses are printed in decimal,
    // so 0xFE appears as 254.
    const int status = reply.empty() ? -1 : reply[0];
    return "status " + std::to_string(status) + ": " + status_text(status);
}

// The one connection, opened by main and shared by send_all and read_n; it must be connected
// before exchange is called.
int g_fd = -1;

bool send_all(const Bytes& b) {
    size_t sent = 0;
    while (sent < b.size()) {
        // send may take only part of the data, so the loop continues from what was accepted.
        // MSG_NOSIGNAL turns a closed connection into an error return; without it SIGPIPE would
        // end the tool before it could print a reason.
        const ssize_t n = ::send(g_fd, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool read_n(size_t n, Bytes& out) {
    out.clear();
    while (out.size() < n) {
        pollfd p{g_fd, POLLIN, 0};
        // The 5 seconds apply to each wait for more data, not to the whole read, so a slow reply
        // that keeps arriving is still taken.
        if (::poll(&p, 1, 5000) != 1) return false;
        uint8_t buf[4096];
        // Asking for no more than is still missing leaves the bytes of a following frame in the
        // socket. With n of 0 the loop is never entered and the call succeeds with an empty
        // result.
        const ssize_t got = ::recv(g_fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) return false;
        out.insert(out.end(), buf, buf + got);
    }
    return true;
}

// One frame on `channel` and the payload of its reply; empty when none came.
Bytes exchange(uint8_t channel, const Bytes& payload) {
    // A frame is the channel, a 16-bit payload length with the high byte first, and the payload.
    // Five bytes on channel 1 go out as 01 00 05 and then the data. The payload must stay below
    // 65536 bytes, or the length no longer matches it.
    Bytes f{channel, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
    f.insert(f.end(), payload.begin(), payload.end());
    Bytes head, body;
    // The order matters: the 3-byte head has to be in before its length bytes can size the second
    // read.
    if (!send_all(f) || !read_n(3, head) || !read_n((size_t(head[1]) << 8) | head[2], body)) return {};
    // The body has been read in full even when the channel is the wrong one, so the stream still
    // stands at the start of a frame. A reply without payload looks the same to callers as no
    // reply.
    return head[0] == channel ? body : Bytes{};
}

void put32(Bytes& b, uint32_t v) {
    // High byte first, as get32 expects it: 0x12345678 is appended as 12 34 56 78.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t get32(const Bytes& b, size_t at) {
    // There is no bounds check: the caller must know that at + 3 lies inside b. The callers here
    // test for a reply of 5 bytes before they read at 1.
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

const char* const k_usage =
    "usage: ql-client [--host A] [--port P] [--points FILE] [--user NAME] read NAME...\n"
    "       ql-client [--host A] [--port P] [--points FILE] --user NAME write NAME VALUE\n"
    "       ql-client [--host A] [--port P] --user NAME save\n"
    "Reads (or writes) operator-display points of a running application over the\n"
    "service protocol's TCP transport, by the names of the point list; save asks the\n"
    "controller to write its tuned values into its save file now.\n"
    "  --host A        the controller's IPv4 address (default 127.0.0.1)\n"
    "  --port P        its service-protocol port (default 666)\n"
    "  --points FILE   the point list coder wrote (default HMI_PT.xls)\n"
    "  --user NAME     log in to this account first; the password is the first line\n"
    "                  of standard input\n"
    "  --help          this text\n"
    "A read prints \"NAME = VALUE\" (booleans as TRUE or FALSE); a write of a FLOAT,\n"
    "INT or BOOL point (TRUE, FALSE, 1, 0) prints \"NAME = VALUE written\"; a save\n"
    "prints \"saved\" once the controller has written the save file. A refused\n"
    "request is reported with its status and what it means. Exit codes: 0 done, 1 a\n"
    "request refused or no connection, 2 a bad command line.\n";

int usage() {
    std::fputs(k_usage, stderr);
    return 2;
}


// The value of a write request for a point of `type`; false when the text is none.
bool encode_value(const std::string& type, const std::string& text, Bytes& req, std::string& shown) {
    // req already holds the request code and the handle; a type byte and the value are appended to
    // it. Every return of false comes before the first append, so a rejected text leaves req and
    // shown as they were.
    char* end = nullptr;
    if (type == "FLOAT") {
        const float f = std::strtof(text.c_str(), &end);
        // strtof stops at the first character it cannot use, so "1.5x" is caught by the end test.
        // An empty text needs its own test, since there end already points at the terminator.
        if (text.empty() || *end != '\0') return false;
        uint32_t bits;
        // The bits of the float are copied, not its value converted: 1.5 is sent as 20 3F C0 00
        // 00.
        std::memcpy(&bits, &f, sizeof bits);
        req.push_back(0x20);
        put32(req, bits);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
        shown = buf;
        return true;
    }
    if (type == "INT") {
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        // errno catches numbers too large for long long, and the comparison then narrows the range
        // to 32 bits. Without it the cast below would silently send another number.
        if (text.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
        req.push_back(0x04);
        // Negative values travel in two's complement: -1 is sent as 04 FF FF FF FF.
        put32(req, static_cast<uint32_t>(static_cast<int32_t>(v)));
        shown = std::to_string(v);
        return true;
    }
    if (type == "BOOL") {
        const bool on = text == "TRUE" || text == "1";
        if (!on && text != "FALSE" && text != "0") return false;
        req.push_back(0x01);
        req.push_back(on ? 1 : 0);
        shown = on ? "TRUE" : "FALSE";
        return true;
    }
    return false;
}

// The text of a read reply's value for a point of `type`.
std::string value_text(const std::string& type, const Bytes& r) {
    char buf[64];
    // Byte 0 of the reply is the status, so a 4-byte value makes 5 bytes and a boolean 2. A FLOAT
    // reply of 5 bytes must be caught here, because the integer case below takes every other reply
    // of that length.
    if (type == "FLOAT" && r.size() == 5) {
        const uint32_t bits = get32(r, 1);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
        return buf;
    }
    if (type == "BOOL" && r.size() == 2) return r[1] != 0 ? "TRUE" : "FALSE";
    if (r.size() == 5) return std::to_string(static_cast<int32_t>(get32(r, 1)));
    std::string out;
    // Values of any other length are shown as hex bytes without the status: the reply 00 01 A0
    // prints as "01 a0".
    for (size_t k = 1; k < r.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%s%02x", k > 1 ? " " : "", r[k]);
        out += buf;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    static const char* const commands[] = {"read", "write", "save", nullptr};
    tool_options::check(argc, argv, k_usage, {{"--host", true}, {"--port", true}, {"--points", true}, {"--user", true}},
                        commands);
    std::string host = "127.0.0.1", points_file = "HMI_PT.xls", user;
    int port = 666;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else if (a == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            // An empty argument passes the end test but converts to 0, so the range test rejects
            // it.
            if (*end != '\0' || p <= 0 || p > 65535) {
                std::fprintf(stderr, "ql-client: --port needs a port number from 1 to 65535\n");
                return 2;
            }
            port = static_cast<int>(p);
        } else if (a == "--points" && i + 1 < argc) {
            points_file = argv[++i];
        } else if (a == "--user" && i + 1 < argc) {
            user = argv[++i];
        } else {
            break;
        }
    }
    if (i >= argc) return usage();
    const std::string command = argv[i++];
    const std::vector<std::string> names(argv + i, argv + argc);
    const bool save = command == "save";
    // save takes no names, write exactly a name and a value, and read at least one name; anything
    // else gets the usage text.
    if (save ? !names.empty()
             : (command != "read" && command != "write") || names.empty() || (command == "write" && names.size() != 2))
        return usage();
    // A save names no point: it needs no point list.
    const std::map<std::string, point> points = save ? std::map<std::string, point>{} : read_points(points_file);
    if (points.empty() && !save) {
        std::fprintf(stderr, "ql-client: no points in %s (the point list coder wrote beside the module)\n",
                     points_file.c_str());
        return 1;
    }
    std::string written;
    // The write request is completed before the connection is opened: the code 0x25, the handle,
    // then what encode_value adds.
    Bytes write_req{0x25};
    if (command == "write") {
        auto it = points.find(names[0]);
        if (it == points.end()) {
            std::fprintf(stderr, "ql-client: %s is not in %s\n", names[0].c_str(), points_file.c_str());
            return 1;
        }
        put32(write_req, it->second.handle);
        if (!encode_value(it->second.type, names[1], write_req, written)) {
            std::fprintf(stderr, "ql-client: \"%s\" is no value of the %s point %s (FLOAT, INT or BOOL points take "
                                 "a number, an integer, TRUE, FALSE, 1 or 0)\n",
                         names[1].c_str(), it->second.type.c_str(), names[0].c_str());
            return 2;
        }
    }

    g_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton takes a numeric IPv4 address only, so a host name fails here. A socket that could
    // not be created ends here as well, because connect fails on descriptor -1.
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 ||
        ::connect(g_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::fprintf(stderr, "ql-client: cannot connect to %s:%d\n", host.c_str(), port);
        return 1;
    }
    // Only the presence of a reply payload is tested, not its contents.
    if (exchange(0, {0x00}).empty()) {
        std::fprintf(stderr, "ql-client: no answer to the connect request\n");
        return 1;
    }
    int level = 0;
    if (!user.empty()) {
        std::string password;
        std::getline(std::cin, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
        // The login is 0x61, the name and the password, each closed by a zero byte: name "ab" with
        // password "c" gives 61 61 62 00 63 00.
        Bytes login{0x61};
        login.insert(login.end(), user.begin(), user.end());
        login.push_back(0);
        login.insert(login.end(), password.begin(), password.end());
        login.push_back(0);
        std::fill(password.begin(), password.end(), '\0');
        const Bytes r = exchange(1, login);
        std::fill(login.begin(), login.end(), 0);
        // A good login answers with exactly two bytes, status 0 and the session's level. The level
        // is used here only to explain refusals and stays 0 without a login.
        if (r.size() != 2 || r[0] != 0) {
            // A login's security status is the account check's refusal.
            const std::string why = !r.empty() && r[0] == 0xFE
                                        ? "status 254: name or password not accepted; the controller's console "
                                          "names, at its start, each account line it cannot use"
                                        : status_of(r);
            std::fprintf(stderr, "ql-client: login of %s refused (%s)\n", user.c_str(), why.c_str());
            return 1;
        }
        level = r[1];
    }
    int rc = 0;
    if (save) {
        // The save request: the controller writes every tuned value into its save
        // file before it answers.
        const Bytes r = exchange(1, {0x26});
        // Only the single byte 00 counts as saved. An empty reply, also one from read_n's
        // time-out, is reported as status -1.
        if (r != Bytes{0x00}) {
            std::string why = status_of(r);
            if (!r.empty() && r[0] == 0xFE) {
                why = "status 254: security: a save needs the control write level, and no other connection "
                      "may hold the change token (this session has level " +
                      std::to_string(level) + ")";
            } else if (!r.empty() && r[0] == 0x01) {
                why = "status 1: failed: the controller could not write its save file (its console says why); the "
                      "values are not saved";
            }
            std::fprintf(stderr, "ql-client: save refused (%s)\n", why.c_str());
            return 1;
        }
        std::printf("saved\n");
        return 0;
    }
    if (command == "write") {
        // at cannot throw here: main has already looked the name up while it built the request.
        const point& pt = points.at(names[0]);
        const Bytes r = exchange(1, write_req);
        if (r != Bytes{0x00}) {
            std::string why = status_of(r);
            const int status = r.empty() ? -1 : r[0];
            if (status == 0x03) {
                // The step that a running control takes: 10.1 % of the present value,
                // at least 0.0101.
                Bytes rd{0x23};
                // The refusal does not carry the present value, so a second request reads it in
                // order to print the range that would be accepted.
                put32(rd, pt.handle);
                const Bytes now = exchange(1, rd);
                why += ": while the control runs, a write moves a REAL by 10.1 % of its present value at most "
                       "(at least 0.0101)";
                if (now.size() == 5 && now[0] == 0) {
                    const uint32_t bits = get32(now, 1);
                    float f;
                    std::memcpy(&f, &bits, sizeof f);
                    // At 50 the step is 5.05, giving 44.95 .. 55.05. Below 0.1 in size the fixed
                    // minimum takes over: at 0.05 a tenth or so would be 0.00505, so 0.0101 is
                    // used and the range is 0.0399 .. 0.0601.
                    const double step = std::max(std::fabs(static_cast<double>(f)) * 0.101, 0.0101);
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "; %s is %g now, so %g .. %g", names[0].c_str(),
                                  static_cast<double>(f), f - step, f + step);
                    why += buf;
                }
            } else if (status == 0x02 && !pt.min.empty()) {
                // The limits quoted come from the point list, not from the controller, so the
                // message names the file.
                why += " (" + pt.min + " .. " + pt.max + " in " + points_file + ")";
            } else if (status == 0xFE) {
                why += " (a write needs level " + (pt.write_level.empty() ? std::string("?") : pt.write_level) +
                       "; this session has level " + std::to_string(level) + ")";
            }
            std::fprintf(stderr, "ql-client: write of %s refused (%s)\n", names[0].c_str(), why.c_str());
            return 1;
        }
        // The value printed is the one that was encoded and sent; the point is not read back.
        std::printf("%s = %s written\n", names[0].c_str(), written.c_str());
        return 0;
    }
    // One failed name does not stop the others: its error goes to standard error, the remaining
    // points are still read, and the exit code becomes 1.
    for (const std::string& name : names) {
        auto it = points.find(name);
        if (it == points.end()) {
            std::fprintf(stderr, "ql-client: %s is not in %s\n", name.c_str(), points_file.c_str());
            rc = 1;
            continue;
        }
        Bytes req{0x23};
        put32(req, it->second.handle);
        const Bytes r = exchange(1, req);
        if (r.empty() || r[0] != 0) {
            std::fprintf(stderr, "ql-client: read of %s refused (%s)\n", name.c_str(), status_of(r).c_str());
            rc = 1;
            continue;
        }
        std::printf("%s = %s\n", name.c_str(), value_text(it->second.type, r).c_str());
    }
    return rc;
}
