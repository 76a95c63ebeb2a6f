// The simulated CAN bus under load and over time: peers that fall silent give their
// place up, peers' frames reach the bus no faster than its bit rate carries them and
// in the order of arbitration, and a peer that fills the bus with traffic between
// other nodes leaves the CANopen port every frame of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "can_bus.h"
#include "co_fixture.h"
#include "mscan_sim.h"
#include "vxhost.h"

namespace {

using Clock = std::chrono::steady_clock;

// A member of the test on a bus: the frames it received, read under the interrupt
// lock (deliveries run under it).
struct Tap {
    int member = 0;
    std::vector<canbus::Frame> frames;
    explicit Tap(const std::string &bus) { member = canbus::attach(bus, on_frame, this); }
    // The bus's reader may still carry frames of a peer: none reaches a Tap that is gone.
    ~Tap() { canbus::detach(member); }
    Tap(const Tap &) = delete;
    Tap &operator=(const Tap &) = delete;
    static void on_frame(const canbus::Frame &f, void *context) { static_cast<Tap *>(context)->frames.push_back(f); }
    std::vector<canbus::Frame> taken() const {
        const int key = intLock();
        std::vector<canbus::Frame> copy = frames;
        intUnlock(key);
        return copy;
    }
};

// A peer over loopback UDP.
struct Peer {
    int s = -1;
    sockaddr_in to{};
    explicit Peer(int port) {
        s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~Peer() { close(s); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;
    void join() const { sendto(s, "", 0, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to); }
    void send(uint32_t id, uint8_t len, uint32_t value = 0) const {
        canbus::Frame f;
        f.can_id = id;
        f.len = len;
        for (int i = 0; i < 4 && i < len; ++i) f.data[i] = static_cast<uint8_t>(value >> (8 * i));
        uint8_t bytes[16];
        canbus::encode(f, bytes);
        sendto(s, bytes, 16, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
    // Whether a frame from the bus reaches the peer within `ms`.
    bool hears(int ms) const {
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return false;
        uint8_t b[32];
        return recv(s, b, sizeof b, 0) == 16;
    }
    void drain() const {
        uint8_t b[32];
        while (recv(s, b, sizeof b, MSG_DONTWAIT) > 0) {
        }
    }
};

template <typename F>
bool wait_for(F done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() >= end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class CanBusLoad : public ::testing::Test {
protected:
    void SetUp() override {
        canbus::reset();
        mscan_sim::reset();
    }
    void TearDown() override { canbus::reset(); }
};

// Sixteen peers fill the bus's places; a seventeenth is not taken while they live.
// Those that fall silent lose their places after the peer time-out, one that keeps
// sending empty datagrams keeps its place, and the newcomer then joins and hears the
// bus.
TEST_F(CanBusLoad, SilentPeersLoseTheirPlace) {
    const std::string bus = "BOARDCAN2";
    const int port = canbus::listen_udp(bus, 0);
    ASSERT_GT(port, 0);
    canbus::set_peer_timeout(bus, 400);
    Tap member(bus);
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 16; ++i) {
        peers.push_back(std::make_unique<Peer>(port));
        peers.back()->join();
    }
    ASSERT_TRUE(wait_for([&] { return canbus::peer_count(bus) == 16; }, 5000));
    Peer late(port);
    late.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(canbus::peer_count(bus), 16);

    std::atomic<bool> stop{false};
    std::thread keep([&] {
        while (!stop.load()) {
            peers[0]->join();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool left = wait_for([&] { return canbus::peer_count(bus) == 1; }, 20000);
    late.join();
    const bool joined = wait_for([&] { return canbus::peer_count(bus) == 2; }, 5000);
    canbus::Frame f;
    f.can_id = 0x123;
    f.len = 1;
    peers[0]->drain();
    canbus::send(member.member, f);
    const bool kept_hears = peers[0]->hears(2000), late_hears = late.hears(2000);
    stop.store(true);
    keep.join();
    EXPECT_TRUE(left) << canbus::peer_count(bus) << " peers";
    EXPECT_TRUE(joined) << canbus::peer_count(bus) << " peers";
    EXPECT_TRUE(kept_hears);
    EXPECT_TRUE(late_hears);
}

// A peer that sends far faster than a 125 kbit/s bus carries: the bus carries no more
// frames than their bit lengths fit into the time (an 8-byte standard frame is at
// most 135 bits), the peer's frames beyond its queue are lost and counted, and a
// second peer's frames of a better identifier win the bus over the first peer's
// waiting frames.
TEST_F(CanBusLoad, PeersAtTheBitRateBestIdentifierFirst) {
    const std::string bus = "BOARDCAN3";
    const int port = canbus::listen_udp(bus, 0);
    ASSERT_GT(port, 0);
    canbus::set_bit_rate(bus, 125000);
    EXPECT_EQ(canbus::bit_rate(bus), 125000u);
    Tap member(bus);
    Peer flood(port), node(port);
    const auto t0 = Clock::now();
    for (uint32_t i = 0; i < 150; ++i) flood.send(0x300, 8, i);
    for (uint32_t i = 0; i < 5; ++i) node.send(0x100, 8, i);
    ASSERT_TRUE(wait_for(
        [&] {
            int n = 0;
            for (const auto &f : member.taken()) n += f.can_id == 0x100;
            return n == 5;
        },
        10000));
    const std::vector<canbus::Frame> got = member.taken();
    const double elapsed_s = std::chrono::duration<double>(Clock::now() - t0).count();
    const double frame_s = 135.0 / 125000.0;
    EXPECT_LE(static_cast<double>(got.size()), elapsed_s / frame_s + 2.0) << got.size() << " frames in " << elapsed_s << " s";
    size_t last_node = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].can_id == 0x100) last_node = i;
    }
    // The node's frames went out while most of the flood still waited (the flood's
    // queue alone holds 64 frames).
    EXPECT_LT(last_node, 40u);
    EXPECT_GT(canbus::peer_frames_lost(bus), 0u);
}

// The controller's port on a full 1 Mbit/s bus: one peer sends 8-byte frames between
// other nodes (a lower priority than the node's) faster than the bus carries them,
// the node sends the event-driven RPDO 2 of the port every 2 ms with a count, and a
// task empties the receive FIFO every 10 ms, as a rate group does. Every frame of the
// node reaches the port, and the receive FIFO never overflows.
TEST_F(CanBusLoad, FullBusLeavesThePortItsOwnFrames) {
    const int port = canbus::listen_udp("MSCAN0", 0);
    ASSERT_GT(port, 0);
    CoFixture fx(0);
    static std::atomic<int> rpdo2;
    rpdo2 = 0;
    fx.image.CallBackFunction = [](CallbackEventType *e) {
        if (e->EventType == RPDO_RECEIVED && e->EventInfo == 2) rpdo2.fetch_add(1);
    };
    ASSERT_EQ(CanOpenInit(&fx.image, 1), 0);
    canbus::set_bit_rate("MSCAN0", 1000000);
    Peer flood(port), node(port);
    node.send(0x000, 2, 0x0501);   // NMT: node 5 operational
    std::atomic<bool> stop{false};
    std::thread group([&] {
        while (!stop.load()) {
            (void)CanOpenProcessRx(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    ASSERT_TRUE(wait_for([&] { return fx.image.NmtState == OPERATIONAL; }, 5000));
    std::thread flooding([&] {
        // About 10,000 frames a second, in bursts of 10 a millisecond: above the
        // 7,400 that the bus carries.
        auto next = Clock::now();
        while (!stop.load()) {
            for (int i = 0; i < 10; ++i) flood.send(0x4B0, 8, 0xFFFFFFFFu);
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    });
    const int sent = 400;
    auto next = Clock::now();
    for (int i = 1; i <= sent; ++i) {
        node.send(0x305, 4, static_cast<uint32_t>(i));
        next += std::chrono::milliseconds(2);
        std::this_thread::sleep_until(next);
    }
    const bool all = wait_for([&] { return rpdo2.load() == sent; }, 5000);
    stop.store(true);
    flooding.join();
    group.join();
    (void)CanOpenProcessRx(0);
    EXPECT_TRUE(all) << rpdo2.load() << " of " << sent << " node frames";
    EXPECT_EQ(fx.v2012, static_cast<uint32_t>(sent));
    EXPECT_EQ(fx.image.RxOverFlowCounter, 0u);
    EXPECT_GT(canbus::peer_frames_lost("MSCAN0"), 0u);   // the bus was full
    CanOpenClose();
    CanOpenInit(nullptr, 0);
}

}  // namespace
