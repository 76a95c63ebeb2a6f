// The wait for input of a poll in periods, over stream sockets on 127.0.0.1:
// a socket counts ready only once all the bytes it waits for are there, a part
// neither ends the wait nor keeps the CPU busy, a wait that ends without the
// bytes (nothing, a part, a peer that closed) lasts its whole time, and the
// sockets are left as they were found.

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "vxhost.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both ends of one TCP connection on the loopback address.
struct Connection {
    int client = -1;
    int server = -1;
    Connection() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listener, 1), 0);
        EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len), 0);
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
    }
    ~Connection() {
        ::close(client);
        ::close(server);
    }
    void put(int n) const { ASSERT_EQ(::send(client, "0123456789", static_cast<size_t>(n), 0), n); }
    int low_water() const {
        int v = -1;
        socklen_t len = sizeof v;
        ::getsockopt(server, SOL_SOCKET, SO_RCVLOWAT, &v, &len);
        return v;
    }
};

long long thread_cpu_us() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

}  // namespace

TEST(InputWait, ASocketIsReadyOnlyOnceItsWholeFrameWaits) {
    enum Then { kNothing, kRest, kPart, kClose };
    struct Case {
        int before;   // bytes of the 5 waited for already there
        Then then;    // what the peer does 40 ms into the wait
        bool other;   // a second socket, whose whole frame comes 40 ms into the wait
        int expected;
        const char *what;
    } cases[] = {
        {5, kNothing, false, 1, "the whole frame waits: ready at once"},
        {2, kRest, false, 1, "a part waits, the rest comes"},
        {0, kRest, false, 1, "the frame comes in one piece"},
        {2, kNothing, false, 0, "a part that stays a part"},
        {0, kPart, false, 0, "a part that comes during the wait"},
        {2, kClose, false, 0, "a peer that closes after a part"},
        {2, kNothing, true, 1, "a part on one socket, the whole frame on the other"},
    };
    constexpr int kDelayMs = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Connection a, b;
        if (c.before > 0) a.put(c.before);
        if (c.before > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));   // the part is there
        std::thread peer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kDelayMs));
            if (c.then == kRest) a.put(5 - c.before);
            if (c.then == kPart) a.put(2);
            if (c.then == kClose) ::shutdown(a.client, SHUT_WR);
            if (c.other) b.put(3);
        });
        const qxhost::InputWait waits[] = {{a.server, 5}, {c.other ? b.server : -1, 3}};
        // A wait that should end at the data gets much longer than it needs.
        const int timeout_ms = c.expected == 1 ? 5000 : 150;
        const long long cpu_before = thread_cpu_us();
        const Clock::time_point start = Clock::now();
        const int n = qxhost::wait_input(waits, 2, timeout_ms);
        const long long waited_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        const long long cpu_us = thread_cpu_us() - cpu_before;
        peer.join();
        EXPECT_EQ(n, c.expected);
        if (c.expected == 0) {
            EXPECT_GE(waited_ms, timeout_ms) << "the wait lasts its whole time";
        } else {
            EXPECT_LT(waited_ms, timeout_ms);
            if (c.before < 5) {
                EXPECT_GE(waited_ms, kDelayMs - 10) << "not ended by a part";
            }
        }
        EXPECT_LT(cpu_us, 30000) << "the wait keeps the CPU busy";
        EXPECT_EQ(a.low_water(), 1);
        EXPECT_EQ(b.low_water(), 1);
    }
}
