// What the fuzz programs that play a network peer share: the input cut into the
// pieces the peer sends, their sending, and loopback addresses. The peer's waits
// go on through signals (those of libFuzzer's -timeout among them): see host_wait.h.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host_wait.h"

// The bytes cut into pieces at every 0xFF byte (which no piece holds).
inline std::vector<std::string> fuzz_pieces(const uint8_t *data, size_t size) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF)
            out.emplace_back();
        else
            out.back().push_back(static_cast<char>(data[i]));
    }
    return out;
}

// Puts every byte of the piece through `put` (a send or a write of some bytes),
// going on after a signal and after a part: false when the descriptor fails.
template <typename Put>
bool fuzz_put_all(const std::string &piece, Put put) {
    size_t done = 0;
    while (done < piece.size()) {
        const ssize_t n = qxhost::restarting([&] { return put(piece.data() + done, piece.size() - done); });
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The piece on a stream socket (no SIGPIPE when the other side has gone).
inline bool fuzz_send_all(int fd, const std::string &piece) {
    return fuzz_put_all(piece, [&](const char *at, size_t n) { return ::send(fd, at, n, MSG_NOSIGNAL); });
}

// The piece into a descriptor that is no socket (a pseudo-terminal's master).
inline bool fuzz_write_all(int fd, const std::string &piece) {
    return fuzz_put_all(piece, [&](const char *at, size_t n) { return ::write(fd, at, n); });
}

// 127.0.0.1 at the port (0: any).
inline sockaddr_in fuzz_loopback(uint16_t port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
