// Fuzz target of the simulated CAN bus's UDP port: datagrams of any size and content
// from three peers on loopback, into a bus with a member of the program and a bit
// rate of 1 Mbit/s. The input is cut into pieces at every 0xFF byte; a piece's first
// byte picks the peer (its value modulo 3) and the rest is the datagram. Checks: no
// crash, no more peers than the bus takes, the member receives no more frames than
// valid frame datagrams were sent, and each received frame is one of them.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "can_bus.h"
#include "fuzz_stream.h"
#include "vxhost.h"

namespace {

std::vector<canbus::Frame> g_received;
void on_frame(const canbus::Frame &f, void *) { g_received.push_back(f); }

std::string bytes_of(const canbus::Frame &f) {
    uint8_t b[16];
    canbus::encode(f, b);
    return std::string(reinterpret_cast<const char *>(b), 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    canbus::reset();
    g_received.clear();
    const int port = canbus::listen_udp("BOARDCAN7", 0);
    if (port <= 0) std::abort();
    canbus::set_bit_rate("BOARDCAN7", 1000000);
    (void)canbus::attach("BOARDCAN7", on_frame, nullptr);
    int peers[3];
    for (int &s : peers) {
        s = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in any = fuzz_loopback(0);
        bind(s, reinterpret_cast<const sockaddr *>(&any), sizeof any);
    }
    const sockaddr_in to = fuzz_loopback(static_cast<uint16_t>(port));
    std::set<std::string> valid;
    size_t frames = 0;
    for (const std::string &piece : fuzz_pieces(data, size)) {
        if (piece.empty()) continue;
        const int s = peers[static_cast<uint8_t>(piece[0]) % 3];
        const std::string datagram = piece.substr(1);
        canbus::Frame f;
        if (canbus::decode(reinterpret_cast<const uint8_t *>(datagram.data()), static_cast<int>(datagram.size()), f)) {
            valid.insert(bytes_of(f));
            ++frames;
        }
        (void)qxhost::restarting([&] {
            return sendto(s, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        });
    }
    // Every frame has had its time on the bus (each at most 160 bits, 160 us).
    std::this_thread::sleep_for(std::chrono::milliseconds(5) + std::chrono::microseconds(200) * frames);
    const int key = intLock();
    const std::vector<canbus::Frame> got = g_received;
    intUnlock(key);
    if (canbus::peer_count("BOARDCAN7") > 16) std::abort();
    if (got.size() > frames) std::abort();
    for (const canbus::Frame &f : got) {
        if (valid.count(bytes_of(f)) == 0) std::abort();
    }
    for (int s : peers) close(s);
    canbus::reset();
    return 0;
}
