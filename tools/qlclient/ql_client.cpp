// ql-client: a small service tool over the service protocol's TCP transport. It
// reads (and writes) the operator-display points of a running application by the
// names of the point list that coder wrote (HMI_PT.xls):
//
//   ql-client [--host A] [--port P] [--points HMI_PT.xls] [--user NAME] read NAME...
//   ql-client ... --user NAME write NAME VALUE
//
// With --user the password is the first line of standard input (never an
// argument, which other users of the host could read).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

using Bytes = std::vector<uint8_t>;

struct point {
    uint32_t handle = 0;
    std::string type;   // FLOAT, INT, BOOL, ...
};

// The points of the list: name -> handle and type.
std::map<std::string, point> read_points(const std::string& path) {
    std::map<std::string, point> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream s(line);
        std::string c;
        while (std::getline(s, c, '\t')) cols.push_back(c);
        if (cols.size() < 9 || cols[2].empty() || cols[2].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            continue;
        out[cols[1]] = point{static_cast<uint32_t>(std::stoul(cols[2], nullptr, 16)), cols[8]};
    }
    return out;
}

int g_fd = -1;

bool send_all(const Bytes& b) {
    size_t sent = 0;
    while (sent < b.size()) {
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
        if (::poll(&p, 1, 5000) != 1) return false;
        uint8_t buf[4096];
        const ssize_t got = ::recv(g_fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) return false;
        out.insert(out.end(), buf, buf + got);
    }
    return true;
}

// One frame on `channel` and the payload of its reply; empty when none came.
Bytes exchange(uint8_t channel, const Bytes& payload) {
    Bytes f{channel, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
    f.insert(f.end(), payload.begin(), payload.end());
    Bytes head, body;
    if (!send_all(f) || !read_n(3, head) || !read_n((size_t(head[1]) << 8) | head[2], body)) return {};
    return head[0] == channel ? body : Bytes{};
}

void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t get32(const Bytes& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

int usage() {
    std::fprintf(stderr,
                 "usage: ql-client [--host A] [--port P] [--points FILE] [--user NAME] read NAME...\n"
                 "       ql-client [--host A] [--port P] [--points FILE] --user NAME write NAME VALUE\n"
                 "Names are the data items of the point list (default HMI_PT.xls); with --user the\n"
                 "password is read from the first line of standard input.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", points_file = "HMI_PT.xls", user;
    int port = 666;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--host" && i + 1 < argc) host = argv[++i];
        else if (a == "--port" && i + 1 < argc) port = std::atoi(argv[++i]);
        else if (a == "--points" && i + 1 < argc) points_file = argv[++i];
        else if (a == "--user" && i + 1 < argc) user = argv[++i];
        else break;
    }
    if (i >= argc) return usage();
    const std::string command = argv[i++];
    const std::vector<std::string> names(argv + i, argv + argc);
    if ((command != "read" && command != "write") || names.empty() || (command == "write" && names.size() != 2))
        return usage();
    const std::map<std::string, point> points = read_points(points_file);

    g_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 ||
        ::connect(g_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::fprintf(stderr, "ql-client: cannot connect to %s:%d\n", host.c_str(), port);
        return 1;
    }
    if (exchange(0, {0x00}).empty()) {
        std::fprintf(stderr, "ql-client: no answer to the connect request\n");
        return 1;
    }
    if (!user.empty()) {
        std::string password;
        std::getline(std::cin, password);
        Bytes login{0x61};
        login.insert(login.end(), user.begin(), user.end());
        login.push_back(0);
        login.insert(login.end(), password.begin(), password.end());
        login.push_back(0);
        const Bytes r = exchange(1, login);
        if (r.size() != 2 || r[0] != 0) {
            std::fprintf(stderr, "ql-client: login refused\n");
            return 1;
        }
    }
    int rc = 0;
    if (command == "write") {
        auto it = points.find(names[0]);
        if (it == points.end() || it->second.type != "FLOAT") {
            std::fprintf(stderr, "ql-client: %s is no FLOAT point of %s\n", names[0].c_str(), points_file.c_str());
            return 1;
        }
        const float f = std::strtof(names[1].c_str(), nullptr);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes req{0x25};
        put32(req, it->second.handle);
        req.push_back(0x20);
        put32(req, bits);
        const Bytes r = exchange(1, req);
        if (r != Bytes{0x00}) {
            std::fprintf(stderr, "ql-client: write of %s refused (status %d)\n", names[0].c_str(), r.empty() ? -1 : r[0]);
            return 1;
        }
        return 0;
    }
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
            std::fprintf(stderr, "ql-client: read of %s refused (status %d)\n", name.c_str(), r.empty() ? -1 : r[0]);
            rc = 1;
            continue;
        }
        if (it->second.type == "FLOAT" && r.size() == 5) {
            const uint32_t bits = get32(r, 1);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            std::printf("%s = %g\n", name.c_str(), static_cast<double>(f));
        } else if (r.size() == 5) {
            std::printf("%s = %d\n", name.c_str(), static_cast<int32_t>(get32(r, 1)));
        } else {
            std::printf("%s =", name.c_str());
            for (size_t k = 1; k < r.size(); ++k) std::printf(" %02x", r[k]);
            std::printf("\n");
        }
    }
    return rc;
}
