// Request building and reply reading for the service protocol tests: a
// connection record for the request handler, and a client over real sockets.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Quillon.h"

namespace ql_test {

using Bytes = std::vector<uint8_t>;

// Appends fields most significant byte first.
struct Req {
    Bytes b;
    explicit Req(uint8_t code) { b.push_back(code); }
    Req &u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Req &u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Req &u32(uint32_t v) { return u16(v >> 16).u16(v); }
    Req &real(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    Req &str(const std::string &s) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    Req &raw(const Bytes &more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    operator const Bytes &() const { return b; }
};

inline uint32_t u32_at(const Bytes &b, size_t at) {
    return (uint32_t(b.at(at)) << 24) | (uint32_t(b.at(at + 1)) << 16) | (uint32_t(b.at(at + 2)) << 8) | b.at(at + 3);
}
inline float real_at(const Bytes &b, size_t at) {
    const uint32_t bits = u32_at(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A connection record as a transport keeps it.
struct Conn {
    uint8 level = 0;
    uint8 token = QL_TOKEN_ALLOWED;
    char account[QL_ACCOUNT_LEN] = {};
    QlSession session{&level, &token, account, nullptr, 0};
    // The request handler over exactly the request's bytes.
    Bytes call(const Bytes &request, int room = QL_REPLY_MAX - 3) {
        std::vector<uint8_t> in(request);   // its own buffer: reading past it is caught
        Bytes out(static_cast<size_t>(room));
        const int n = QlHandleRequest(&session, in.data(), static_cast<int>(in.size()), out.data(), room);
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

// A client of the TCP transport on 127.0.0.1.
class Client {
public:
    // `source`: the local address to connect from (another 127.x.y.z is another peer).
    explicit Client(int port, const char *source = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (source != nullptr) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, source, &local.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) return;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    bool ok() const { return ok_; }
    int fd() const { return fd_; }
    void send_bytes(const Bytes &b) const {
        size_t sent = 0;
        while (sent < b.size()) {
            const ssize_t n = ::send(fd_, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
    void frame(uint8_t channel, const Bytes &payload) const {
        Bytes f{channel, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
        f.insert(f.end(), payload.begin(), payload.end());
        send_bytes(f);
    }
    // Reads exactly n bytes within the time; fewer when the time ran out or the
    // connection closed.
    Bytes read_n(size_t n, int timeout_ms = 5000) const {
        Bytes out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (out.size() < n) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, left) != 1) break;
            uint8_t buf[8192];
            const size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
            const ssize_t got = ::recv(fd_, buf, want, 0);
            if (got <= 0) break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    // One whole reply frame: {channel, payload}; channel -1 when none came.
    std::pair<int, Bytes> reply(int timeout_ms = 5000) const {
        const Bytes h = read_n(3, timeout_ms);
        if (h.size() < 3) return {-1, {}};
        const size_t length = (size_t(h[1]) << 8) | h[2];
        return {h[0], read_n(length, timeout_ms)};
    }
    // True when the server closed the connection within the time.
    bool closed(int timeout_ms = 5000) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) != 1) return false;
        uint8_t c;
        const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n <= 0;
    }
    // Connects on the protocol's connect channel; true when answered as expected.
    bool handshake() const {
        frame(0, {0x00});
        auto [ch, body] = reply();
        return ch == 0 && body == Bytes({0x04, 0x00, 0x10, 0x00});
    }
    // One request and its reply payload.
    Bytes request(const Bytes &payload, int timeout_ms = 5000) const {
        frame(1, payload);
        auto [ch, body] = reply(timeout_ms);
        return ch == 1 ? body : Bytes{};
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};

}  // namespace ql_test
