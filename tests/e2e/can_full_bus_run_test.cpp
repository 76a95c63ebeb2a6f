// A CANopen network on a full 1 Mbit/s bus, on the host controller: one peer sends
// 8-byte frames between other nodes faster than the bus carries them, while node 32
// sends its message 1 with a count every 5 ms. The frames cost the controller no
// thread switch each (its rate groups' slips are printed), the port's receive FIFO
// never overflows, the message never times out, and its last value arrives.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/free_port.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

using Clock = std::chrono::steady_clock;

cdr_app full_bus_app() {
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("COPEN_NTW", "NA", 4,
               {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "3"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"},
                {"NMT_MSTR", "2"}, {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "16"}},
               {{"RPTpdo", {{{"PDO_", "R1"}}}}, {"RPTnmt", {{{"MSG_", ""}}}}})
        .block("CAN_READ", "R1", 5, {{"RATEGRP", "\"10\""}, {"NODE_ID", "32"}, {"MSG_NMBR", "1"}, {"TIMEOUT", "200"}},
               {{"RPT", {{{"DATA_C_", ""}, {"DATA_", "RI1"}}}}})
        .block("READ_I", "RI1", 6, {{"BITS", "16"}})
        .block("A_NAME", "FAST", 7, {{"RATEGRP", "\"5\""}, {"IN", "1.5"}})
        .block("A_NAME", "SLOW", 8, {{"RATEGRP", "\"40\""}, {"IN", "2.5"}})
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

struct peer_socket {
    int s = -1;
    sockaddr_in to{};
    explicit peer_socket(int port) {
        s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~peer_socket() { ::close(s); }
    peer_socket(const peer_socket&) = delete;
    peer_socket& operator=(const peer_socket&) = delete;
    void join() const { ::sendto(s, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to); }
    // One standard frame: the identifier word most significant byte first.
    void send(uint32_t id, const std::vector<uint8_t>& data) const {
        uint8_t b[16] = {};
        b[0] = static_cast<uint8_t>(id >> 24);
        b[1] = static_cast<uint8_t>(id >> 16);
        b[2] = static_cast<uint8_t>(id >> 8);
        b[3] = static_cast<uint8_t>(id);
        b[4] = static_cast<uint8_t>(data.size());
        std::memcpy(b + 8, data.data(), data.size());
        ::sendto(s, b, 16, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
};

// The counters of the host controller's last line: "ticks N late N missed N slips N".
std::map<std::string, long long> tick_counters(const std::string& output) {
    std::map<std::string, long long> v;
    const size_t at = output.rfind("host-controller: stopped:");
    if (at == std::string::npos) return v;
    std::istringstream words(output.substr(at + 25, output.find('\n', at) - at - 25));
    std::string name, value;
    while (words >> name >> value) {
        if (name != "ticks" && name != "late" && name != "missed" && name != "slips") break;
        v[name] = std::atoll(value.c_str());
    }
    return v;
}

// The controller's own counts of its ticks and thread switches, which other programs on
// the host's CPUs add to: ctest runs this test alone (CanFullBusRun.Alone, which sets
// QX_TEST_ALONE), never beside the rest of the suite.
TEST(CanFullBusRun, RateGroupsAndTheNodesFramesUnderAFullBus) {
    if (std::getenv("QX_TEST_ALONE") == nullptr) GTEST_SKIP() << "runs alone, as CanFullBusRun.Alone";
    work_dir d;
    d.write("APP.CDR", full_bus_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const int bus_port = testing_ports::free_udp_port();
    controller_run run(d, shown_run_args({"RI1.IOUT", "R1.MSG_TO", "NA.RXOVRFLOW"}),
                       controller_env(d, {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus_port)}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    peer_socket flood(bus_port), node(bus_port);
    node.join();

    std::atomic<bool> stop{false};
    std::atomic<int> count{0};
    std::thread node_thread([&] {
        auto next = Clock::now();
        while (!stop.load()) {
            const int n = count.fetch_add(1) + 1;
            node.send(0x1A0, {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
            next += std::chrono::milliseconds(5);
            std::this_thread::sleep_until(next);
        }
    });
    // The network is operational once the node's message comes through.
    bool operational = false;
    for (int i = 0; i < 600 && !operational; ++i) {
        const std::string line = run.command("show");
        operational = value_in(line, "RI1.IOUT") != "0" && value_in(line, "R1.MSG_TO") == "0";
        if (!operational) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!operational) {
        stop.store(true);
        node_thread.join();
        FAIL() << "the node's message never came through\n" << run.output();
    }
    // The flood: about 10,000 frames a second in bursts of 10 a millisecond, where
    // the bus carries about 7,400 of them.
    std::thread flood_thread([&] {
        auto next = Clock::now();
        const std::vector<uint8_t> bytes(8, 0xA5);
        while (!stop.load()) {
            for (int i = 0; i < 10; ++i) flood.send(0x4B0, bytes);
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    });
    std::vector<std::string> samples;
    const auto end = Clock::now() + std::chrono::seconds(4);
    while (Clock::now() < end) {
        samples.push_back(run.command("show"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    stop.store(true);
    node_thread.join();
    flood_thread.join();
    // The last count arrives once the flood is over.
    const std::string last_count = std::to_string(count.load() & 0xFFFF);
    std::string last;
    for (int i = 0; i < 100; ++i) {
        last = run.command("show");
        if (value_in(last, "RI1.IOUT") == last_count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.stop(SIGTERM);
    SCOPED_TRACE(run.output());
    EXPECT_EQ(value_in(last, "RI1.IOUT"), last_count) << last;
    EXPECT_EQ(value_in(last, "NA.RXOVRFLOW"), "0") << last;
    int timed_out = 0;
    for (const std::string& s : samples) timed_out += value_in(s, "R1.MSG_TO") == "1";
    EXPECT_EQ(timed_out, 0);
    const std::map<std::string, long long> c = tick_counters(run.output());
    ASSERT_EQ(c.size(), 4u) << run.output();
    std::printf("%s\n", run.output().substr(run.output().rfind("host-controller: stopped:")).c_str());
    EXPECT_GT(c.at("ticks"), 0);
    // The groups' slips are printed, not judged: the host's other work holds the
    // controller's threads up however cheap the frames are (a slow host passes). What
    // a full bus must not cost is a thread switch per frame, which held the groups up
    // on a machine of any speed: about 37 frames a 5 ms tick arrive here, and the
    // controller's threads switch 8 to 10 times a tick with the bus full.
    const size_t at = run.output().rfind(" thread switches per tick");
    ASSERT_NE(at, std::string::npos) << run.output();
    const size_t from = run.output().rfind(' ', at - 1) + 1;
    const double switches = std::atof(run.output().substr(from, at - from).c_str());
    EXPECT_LT(switches, 20.0) << "slips " << c.at("slips") << " of " << c.at("ticks") << " ticks";
}

}  // namespace
