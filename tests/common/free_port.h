// Free ports on loopback for the tests that start servers and peers: a socket bound
// to port 0 gets an unused port from the kernel; the socket is closed and the port
// handed out.
#ifndef TESTS_COMMON_FREE_PORT_H
#define TESTS_COMMON_FREE_PORT_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace testing_ports {

// A socket of `type` bound to the IPv4 address `address` with a port the kernel picks.
inline int socket_bound_to(int type, const char* address) {
    const int s = ::socket(AF_INET, type, 0);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &a.sin_addr);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return s;
}

// The port a bound socket has.
inline uint16_t bound_port(int s) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

inline uint16_t free_loopback_port(int type) {
    const int s = socket_bound_to(type, "127.0.0.1");
    const uint16_t port = bound_port(s);
    ::close(s);
    return port;
}

inline uint16_t free_udp_port() { return free_loopback_port(SOCK_DGRAM); }
inline uint16_t free_tcp_port() { return free_loopback_port(SOCK_STREAM); }

}  // namespace testing_ports

#endif
