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

inline uint16_t free_loopback_port(int type) {
    const int s = ::socket(AF_INET, type, 0);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

inline uint16_t free_udp_port() { return free_loopback_port(SOCK_DGRAM); }
inline uint16_t free_tcp_port() { return free_loopback_port(SOCK_STREAM); }

}  // namespace testing_ports

#endif
