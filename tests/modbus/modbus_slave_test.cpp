// The slave service: its answers to requests worked out by hand, and a slave port
// on Modbus/TCP that the connection scanner hands connections to, read and written
// by mbpoll as an outside master; clients outside the allow-list and first frames
// that are not Modbus/TCP get no slave port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "helpers.h"
#include "mb_devtab.h"
#include "mb_rows.h"
#include "modbus_frame.h"
#include "vxhost.h"
#include "../common/free_port.h"
#include "../common/signal_burst.h"

using testing_support::eventually;

namespace {

ModbusMessage request(std::initializer_list<int> frame) {
    ModbusMessage m;
    std::memset(&m, 0, sizeof m);
    for (int b : frame) m.frame[m.length++] = static_cast<unsigned char>(b);
    return m;
}

std::vector<int> frame_of(const ModbusMessage& m) { return std::vector<int>(m.frame, m.frame + m.length); }

struct slave_arrays {
    QXBOOLEAN coils[10] = {1, 0, 1, 1, 0, 0, 0, 0, 1, 0};
    QXBOOLEAN inputs[3] = {0, 1, 1};
    short input_regs[2] = {-2, 300};
    short holding[4] = {10, 20, 30, 40};
    QXBOOLEAN coil_enable = TRUE, register_enable = TRUE;
    // Coils from Modbus address 100, discrete inputs from 0, input registers from
    // 50, holding registers from 200.
    modbus_slave_map map() {
        return {coils, 100, 10, inputs, 0, 3, input_regs, 50, 2, holding, 200, 4, &coil_enable, &register_enable,
                nullptr, nullptr};
    }
};

// modbus()'s table of the READ rows: coil 103 and holding register 202.
const int read_rows[15] = {14, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};

// A request, the answer's code and frame, and what coils 100 to 104 and holding
// registers 200 to 203 hold afterwards (not looked at when empty).
struct answer_row {
    const char* what;
    ModbusMessage q;
    int code;
    std::vector<int> reply;
    std::vector<QXBOOLEAN> coils = {};
    std::vector<short> holding = {};
};

// Each request answered by a fresh slave port with the READ rows of `table`.
void check_answers(const std::vector<answer_row>& rows, const int* table) {
    for (const answer_row& r : rows) {
        slave_arrays s;
        modbus_slave_map map = s.map();
        modbus_slave_read_rows(&map, table);
        ModbusMessage reply{};
        EXPECT_EQ(modbus_slave_answer(&map, &r.q, &reply), r.code) << r.what;
        EXPECT_EQ(frame_of(reply), r.reply) << r.what;
        if (!r.coils.empty()) {
            EXPECT_EQ(std::vector<QXBOOLEAN>(s.coils, s.coils + 5), r.coils) << r.what;
        }
        if (!r.holding.empty()) {
            EXPECT_EQ(std::vector<short>(s.holding, s.holding + 4), r.holding) << r.what;
        }
    }
}

TEST(ModbusSlave, AnswersAndExceptions) {
    check_answers({
        {"coils", request({7, 1, 0, 100, 0, 10}), 0, {7, 1, 2, 0x0D, 0x01}},
        {"inputs", request({7, 2, 0, 1, 0, 2}), 0, {7, 2, 1, 0x03}},
        {"input registers", request({7, 4, 0, 50, 0, 2}), 0, {7, 4, 4, 0xFF, 0xFE, 0x01, 0x2C}},
        {"holding", request({7, 3, 0, 202, 0, 2}), 0, {7, 3, 4, 0, 30, 0, 40}},
        {"past the end", request({7, 3, 0, 203, 0, 2}), 2, {7, 0x83, 2}},
        {"before the start", request({7, 1, 0, 99, 0, 1}), 2, {7, 0x81, 2}},
        {"quantity 0", request({7, 3, 0, 200, 0, 0}), 3, {7, 0x83, 3}},
        {"short request", request({7, 3, 0, 200, 0}), 3, {7, 0x83, 3}},
        {"unknown function", request({7, 8, 0, 0, 0, 0}), 1, {7, 0x88, 1}},
        {"coil value", request({7, 5, 0, 101, 0x12, 0x34}), 3, {7, 0x85, 3}},
        {"byte count", request({7, 16, 0, 200, 0, 2, 3, 0, 1, 0, 2}), 3, {7, 0x90, 3}},
        {"bytes missing", request({7, 15, 0, 100, 0, 9, 2, 0xFF}), 3, {7, 0x8F, 3}},
    }, nullptr);

    // Writes change the arrays and echo the request; a disabled kind is refused.
    slave_arrays s;
    modbus_slave_map map = s.map();
    ModbusMessage reply{};
    const ModbusMessage coil = request({7, 5, 0, 101, 0xFF, 0});
    EXPECT_EQ(modbus_slave_answer(&map, &coil, &reply), 0);
    EXPECT_EQ(s.coils[1], 1u);
    EXPECT_EQ(frame_of(reply), frame_of(coil));
    const ModbusMessage coils = request({7, 15, 0, 102, 0, 3, 1, 0x02});
    EXPECT_EQ(modbus_slave_answer(&map, &coils, &reply), 0);
    EXPECT_EQ(std::vector<QXBOOLEAN>(s.coils + 2, s.coils + 5), (std::vector<QXBOOLEAN>{0, 1, 0}));
    const ModbusMessage regs = request({7, 16, 0, 201, 0, 2, 4, 0xFF, 0xFF, 0, 9});
    EXPECT_EQ(modbus_slave_answer(&map, &regs, &reply), 0);
    EXPECT_EQ(s.holding[1], -1);
    EXPECT_EQ(s.holding[2], 9);
    EXPECT_EQ(frame_of(reply), (std::vector<int>{7, 16, 0, 201, 0, 2}));
    s.register_enable = FALSE;
    const ModbusMessage one = request({7, 6, 0, 203, 0, 5});
    EXPECT_EQ(modbus_slave_answer(&map, &one, &reply), 1);
    EXPECT_EQ(s.holding[3], 40);
    s.coil_enable = FALSE;
    EXPECT_EQ(modbus_slave_answer(&map, &coil, &reply), 1);
}

// A write that touches a READ row (one the application writes) is refused with
// exception 2 and changes nothing, a write of several rows that covers one
// writes none of them; the other rows take writes and every row can be read.
TEST(ModbusSlave, WritesThatTouchReadRowsAreRefusedAndChangeNothing) {
    const std::vector<QXBOOLEAN> c0 = {1, 0, 1, 1, 0};
    const std::vector<short> h0 = {10, 20, 30, 40};
    check_answers({
        {"coil 103", request({7, 5, 0, 103, 0, 0}), 2, {7, 0x85, 2}, c0, h0},
        {"coil 102", request({7, 5, 0, 102, 0, 0}), 0, {7, 5, 0, 102, 0, 0}, {1, 0, 0, 1, 0}, h0},
        {"register 202", request({7, 6, 0, 202, 0, 99}), 2, {7, 0x86, 2}, c0, h0},
        {"register 203", request({7, 6, 0, 203, 0, 99}), 0, {7, 6, 0, 203, 0, 99}, c0, {10, 20, 30, 99}},
        {"coils 101 to 104", request({7, 15, 0, 101, 0, 4, 1, 0x0F}), 2, {7, 0x8F, 2}, c0, h0},
        {"coils 104 and 105", request({7, 15, 0, 104, 0, 2, 1, 0x01}), 0, {7, 15, 0, 104, 0, 2}, {1, 0, 1, 1, 1},
         h0},
        {"registers 201 and 202", request({7, 16, 0, 201, 0, 2, 4, 0, 5, 0, 6}), 2, {7, 0x90, 2}, c0, h0},
        {"registers 200 and 201", request({7, 16, 0, 200, 0, 2, 4, 0, 5, 0, 6}), 0, {7, 16, 0, 200, 0, 2}, c0,
         {5, 6, 30, 40}},
        {"read coil 103", request({7, 1, 0, 103, 0, 1}), 0, {7, 1, 1, 1}, c0, h0},
        {"read register 202", request({7, 3, 0, 202, 0, 1}), 0, {7, 3, 2, 0, 30}, c0, h0},
    }, read_rows);
    // A table that does not describe the port marks no row: the one word of
    // _MODBUS_READ that older start-up code gives, or a count of other arrays.
    const int old_flags[1] = {0};
    const int other[3] = {2, 1, 1};
    for (const int* table : {old_flags, other})
        check_answers({{"register 202", request({7, 6, 0, 202, 0, 99}), 0, {7, 6, 0, 202, 0, 99}, c0,
                        {10, 20, 99, 40}}},
                      table);
}

// Runs mbpoll with the arguments; its output.
std::string mbpoll(const std::vector<std::string>& args) {
    std::string command = MBPOLL;
    for (const std::string& a : args) command += " " + a;
    command += " 2>&1";
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
    return out;
}

using testing_ports::free_tcp_port;

// Connects from `source` to the scanner and sends `bytes`; true when an answer came.
bool answered_from(const char* source, int port, const std::vector<unsigned char>& bytes) {
    const int s = testing_ports::socket_bound_to(SOCK_STREAM, source);
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool got = false;
    if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::send(s, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())) {
        struct pollfd p = {s, POLLIN, 0};
        if (::poll(&p, 1, 3000) > 0) {
            unsigned char buf[64];
            got = ::recv(s, buf, sizeof buf, 0) > 0;
        }
    }
    ::close(s);
    return got;
}

// The slave service of unit 7 on a Modbus/TCP port and the connection scanner
// listening on `port`; the counters of the slave.
struct tcp_slave {
    slave_arrays s;
    INTEGER format = 2, ecnt = 0, tcnt = 0, ernum = 0;
    REAL timeout = 2.0f;
    int flags[1] = {};
    QXOS_PROCESSID scanner = 0;
};

tcp_slave& start_tcp_slave(int port) {
    ::setenv("QX_MODBUS_TCP_PORT", std::to_string(port).c_str(), 1);
    ::unsetenv("QX_MODBUS_TCP_ALLOW");
    start_socket_rows();
    TCP_scan_timeout = 2000;
    static tcp_slave t;
    slave_arrays& s = t.s;
    EXPECT_EQ(modbus(&mr_i[1], &mr_i[2], &t.format, t.flags, s.coils, 100, 10, s.inputs, 0, 3, s.input_regs, 50, 2,
                     s.holding, 200, 4, &t.ecnt, &t.tcnt, &t.ernum, 0, 0, &t.timeout, &s.coil_enable,
                     &s.register_enable),
              0);
    t.scanner = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(scan_tcp), 8192, 40, "scan_tcp", nullptr);
    QXOS_ResumeProcess(t.scanner);
    return t;
}

TEST(ModbusSlaveTcp, MbpollReadsAndWritesThroughTheScanner) {
    const int port = free_tcp_port();
    tcp_slave& slave = start_tcp_slave(port);
    slave_arrays& s = slave.s;
    INTEGER &ecnt = slave.ecnt, &tcnt = slave.tcnt, &ernum = slave.ernum;
    const QXOS_PROCESSID scanner = slave.scanner;

    // The scanner listens once a request is answered.
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    const std::string p = std::to_string(port);
    // mbpoll counts references from 1: holding register 201 is Modbus address 200.
    std::string out = mbpoll({"-m", "tcp", "-p", p, "-a", "7", "-t", "4", "-r", "201", "-c", "4", "-1", "-o", "3", "127.0.0.1"});
    EXPECT_NE(out.find("[201]: \t10\n[202]: \t20\n[203]: \t30\n[204]: \t40"), std::string::npos) << out;
    out = mbpoll({"-m", "tcp", "-p", p, "-a", "7", "-t", "3", "-r", "51", "-c", "2", "-1", "-o", "3", "127.0.0.1"});
    EXPECT_NE(out.find("[51]: \t65534 (-2)\n[52]: \t300"), std::string::npos) << out;
    out = mbpoll({"-m", "tcp", "-p", p, "-a", "7", "-t", "4", "-r", "202", "-o", "3", "127.0.0.1", "1234", "4321"});
    EXPECT_NE(out.find("Written 2 references"), std::string::npos) << out;
    EXPECT_EQ(s.holding[1], 1234);
    EXPECT_EQ(s.holding[2], 4321);
    out = mbpoll({"-m", "tcp", "-p", p, "-a", "7", "-t", "0", "-r", "105", "-o", "3", "127.0.0.1", "1", "1"});
    EXPECT_NE(out.find("Written 2 references"), std::string::npos) << out;
    EXPECT_EQ(s.coils[4], 1u);
    EXPECT_EQ(s.coils[5], 1u);
    EXPECT_GE(tcnt, 5);
    // An address the slave does not have: an exception, counted and kept.
    out = mbpoll({"-m", "tcp", "-p", p, "-a", "7", "-t", "4", "-r", "300", "-1", "-o", "3", "127.0.0.1"});
    EXPECT_EQ(ecnt, 1);
    EXPECT_EQ(ernum, 2);
    // A unit no slave port has gets no connection.
    out = mbpoll({"-m", "tcp", "-p", p, "-a", "9", "-t", "4", "-r", "201", "-1", "-o", "2", "127.0.0.1"});
    EXPECT_EQ(out.find("[201]:"), std::string::npos) << out;

    // The allow-list: only 127.0.0.1 by default; a first frame must be Modbus/TCP.
    EXPECT_FALSE(answered_from("127.0.0.2", port, read)) << "not on the allow-list";
    const std::vector<unsigned char> protocol_1 = {0, 1, 0, 1, 0, 6, 7, 3, 0, 200, 0, 1};
    const std::vector<unsigned char> long_length = {0, 1, 0, 0, 0, 9, 7, 3, 0, 200, 0, 1};
    EXPECT_FALSE(answered_from("127.0.0.1", port, protocol_1));
    EXPECT_FALSE(answered_from("127.0.0.1", port, long_length));
    ::setenv("QX_MODBUS_TCP_ALLOW", "127.0.0.2", 1);
    EXPECT_TRUE(eventually([&] { return answered_from("127.0.0.2", port, read); }, 10000));
    ::unsetenv("QX_MODBUS_TCP_ALLOW");
    QXOS_KillProcess(scanner);
    EXPECT_TRUE(qxhost::task_join(scanner, 10000)) << "the scanner is deleted within its wait";
}

// A connection to the scanner from 127.0.0.1, or -1.
int connect_to(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return s;
    if (s >= 0) ::close(s);
    return -1;
}

// True when a reply of the transaction comes on the connection.
bool replied(int s, unsigned char transaction) {
    struct pollfd p = {s, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return false;
    unsigned char reply[64];
    const ssize_t n = ::recv(s, reply, sizeof reply, 0);
    return n >= 8 && reply[1] == transaction && reply[7] == 3;
}

// Sends a request on the connection; true when a reply of its transaction came.
bool exchange(int s, unsigned char transaction) {
    const unsigned char q[] = {0, transaction, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    if (::send(s, q, sizeof q, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof q)) return false;
    return replied(s, transaction);
}

// A master that closes its connection and connects again at once is served on
// the new one, although its slave port still holds the old connection when the
// scanner reads the new one's first request.
TEST(ModbusSlaveTcp, AMasterThatReconnectsAtOnceIsServed) {
    const int port = free_tcp_port();
    tcp_slave& slave = start_tcp_slave(port);
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    int s = connect_to(port);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(exchange(s, 1));
    for (int round = 0; round < 5; ++round) {
        // The slave port is back at its socket and the scanner at its accept.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ASSERT_TRUE(exchange(s, 2)) << round;
        ::close(s);
        s = connect_to(port);
        ASSERT_GE(s, 0);
        EXPECT_TRUE(exchange(s, 3)) << "round " << round;
    }
    ::close(s);
    QXOS_KillProcess(slave.scanner);
    EXPECT_TRUE(qxhost::task_join(slave.scanner, 10000));
}

// A link time-out that is no time (not a number, infinite, beyond any wait) serves
// the connection with the default wait of a second.
TEST(ModbusSlaveTcp, ALinkTimeOutThatIsNoTimeServesWithTheDefaultWait) {
    const int port = free_tcp_port();
    tcp_slave& slave = start_tcp_slave(port);
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    for (const float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f,
                          -1e30f}) {
        slave.timeout = t;
        const int s = connect_to(port);
        ASSERT_GE(s, 0);
        EXPECT_TRUE(exchange(s, 1)) << t;
        EXPECT_TRUE(exchange(s, 2)) << t;
        ::close(s);
    }
    slave.timeout = 2.0f;
    QXOS_KillProcess(slave.scanner);
    EXPECT_TRUE(qxhost::task_join(slave.scanner, 10000));
}

// A request that comes in pieces is put together and answered, the first one of
// a connection (read by the scanner) as well as the later ones (read by the
// slave port, whose waits come in slices of 50 ms); a connection that then
// falls silent, even in the middle of a request, is ended after the slave's
// time-out and not before.
TEST(ModbusSlaveTcp, RequestsInPiecesAreAnsweredAndSilenceEndsTheConnection) {
    const int port = free_tcp_port();
    tcp_slave& slave = start_tcp_slave(port);
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    slave.timeout = 0.5f;
    const int s = connect_to(port);
    ASSERT_GE(s, 0);
    struct Case {
        unsigned char transaction;
        std::vector<size_t> pieces;   // sizes of the pieces of the 12-byte request
        int gap_ms;
    } cases[] = {
        {1, {3, 4, 5}, 30},       // the first request: header split, body apart
        {2, {1, 6, 5}, 30},
        {3, {7, 5}, 80},          // the gap spans one of the slave port's slices
        {4, {6, 1, 1, 1, 3}, 15},
    };
    // The slave's wait for the next request begins after the last request came.
    auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        const unsigned char q[] = {0, c.transaction, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
        size_t at = 0;
        for (size_t piece : c.pieces) {
            if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.gap_ms));
            ASSERT_EQ(::send(s, q + at, piece, MSG_NOSIGNAL), static_cast<ssize_t>(piece));
            at += piece;
        }
        start = std::chrono::steady_clock::now();
        ASSERT_EQ(at, sizeof q);
        EXPECT_TRUE(replied(s, c.transaction)) << "transaction " << int(c.transaction);
    }
    // Half a request, then silence.
    const unsigned char part[] = {0, 5, 0, 0, 0};
    ASSERT_EQ(::send(s, part, sizeof part, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof part));
    struct pollfd p = {s, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the connection is never ended";
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    unsigned char byte;
    EXPECT_LE(::recv(s, &byte, 1, 0), 0) << "the slave closes the connection";
    EXPECT_GE(waited, 500) << "not before the time-out";
    ::close(s);
    QXOS_KillProcess(slave.scanner);
    EXPECT_TRUE(qxhost::task_join(slave.scanner, 10000));
}

// A new master's first request is answered as soon as the scanner hands its
// connection over: the hand-over wakes the task that serves the slave ports,
// which takes the request at once rather than at its next look at the ports.
// The controller's counts of the first answers give the time from the accept to
// the answer (printed, not judged).
TEST(ModbusSlaveTcp, TheHandOverWakesTheSlavePortForTheFirstAnswer) {
    const int port = free_tcp_port();
    tcp_slave& slave = start_tcp_slave(port);
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    const long probed = modbus_tcp_first_answers().answered;
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    // The probe's answer is counted once it has gone out.
    ASSERT_TRUE(eventually([&] { return modbus_tcp_first_answers().answered > probed; }, 10000));
    const ModbusTcpFirstAnswers before = modbus_tcp_first_answers();
    const long handed_before = modbus_tcp_scan_counts().handed;
    constexpr int kMasters = 20;
    long most_us = 0;
    ModbusTcpFirstAnswers last = before;
    for (int k = 0; k < kMasters; ++k) {
        const int s = connect_to(port);
        ASSERT_GE(s, 0);
        EXPECT_TRUE(exchange(s, static_cast<unsigned char>(k + 1))) << k;
        ASSERT_TRUE(eventually([&] { return modbus_tcp_first_answers().answered > last.answered; }, 10000)) << k;
        const ModbusTcpFirstAnswers now = modbus_tcp_first_answers();
        most_us = std::max(most_us, now.us_total - last.us_total);
        last = now;
        ::close(s);
        // The port is free again before the next master comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(modbus_tcp_scan_counts().handed - handed_before, kMasters);
    EXPECT_EQ(last.answered - before.answered, kMasters);
    EXPECT_EQ(last.on_wake - before.on_wake, kMasters) << "taken at a later look of the ports";
    std::printf("accept to first answer: %.2f ms on average, %.2f ms at most (%d masters)\n",
                (last.us_total - before.us_total) / 1000.0 / kMasters, most_us / 1000.0, kMasters);
    QXOS_KillProcess(slave.scanner);
    EXPECT_TRUE(qxhost::task_join(slave.scanner, 10000));
}

// A slave port that its own task serves (when the task that serves the ports
// together has no room for it) is woken by the hand-over as well: its task waits
// for the hand-over rather than looking every 200 ms. The hand-over comes from a
// task of lower priority, so it can only come while the port's task waits.
struct own_task_run {
    int dev = MB_TCP_CLIENT;
    int sock = -1;
    ModbusMessage request{};
    std::atomic<bool> done{false};
};

QXOS_PROCESS own_port_task(void* param) {
    own_task_run& r = *static_cast<own_task_run*>(param);
    QXtcp_server_modread(r.dev, &r.request);
    if (r.request.status == MB_STATUS_GOOD) QXtcp_server_modwrite(r.dev, &r.request);
    r.done = true;
    return nullptr;
}

QXOS_PROCESS hand_over_task(void* param) {
    own_task_run& r = *static_cast<own_task_run*>(param);
    const unsigned char first[] = {0, 9, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    std::memcpy(Tcp502Buf, first, sizeof first);
    Tcp502ct = sizeof first;
    (*static_cast<sock_port_block* const*>(devtab[r.dev].dvram))->sock = r.sock;
    modbus_tcp_handed_over(r.dev, 0);
    return nullptr;
}

TEST(ModbusSlaveTcp, TheHandOverWakesASlavePortServedByItsOwnTask) {
    start_socket_rows();
    sock_port_block* row = *static_cast<sock_port_block* const*>(devtab[MB_TCP_CLIENT].dvram);
    ASSERT_NE(row, nullptr);
    const int kept_sock = row->sock;
    const INTEGER kept_state = tcp_client_state;
    tcp_client_state = 12;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    own_task_run run;
    run.sock = pair[0];
    const ModbusTcpFirstAnswers before = modbus_tcp_first_answers();
    const QXOS_PROCESSID port_task =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(own_port_task), 8192, 39, "own_port", &run);
    QXOS_ResumeProcess(port_task);
    const QXOS_PROCESSID handing =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(hand_over_task), 8192, 40, "hand_over", &run);
    QXOS_ResumeProcess(handing);
    ASSERT_TRUE(eventually([&] { return run.done.load(); }, 10000));
    EXPECT_EQ(run.request.status, MB_STATUS_GOOD);
    EXPECT_EQ(frame_of(run.request), (std::vector<int>{7, 3, 0, 200, 0, 1}));
    unsigned char reply[64];
    EXPECT_EQ(::recv(pair[1], reply, sizeof reply, MSG_DONTWAIT), 12) << "the answer went out";
    const ModbusTcpFirstAnswers after = modbus_tcp_first_answers();
    EXPECT_EQ(after.answered - before.answered, 1);
    EXPECT_EQ(after.on_wake - before.on_wake, 1) << "taken at a later look";
    EXPECT_TRUE(qxhost::task_join(port_task, 10000));
    EXPECT_TRUE(qxhost::task_join(handing, 10000));
    ::close(pair[0]);
    ::close(pair[1]);
    row->sock = kept_sock;
    tcp_client_state = kept_state;
}

// Milliseconds until the slave ends the connection (a read gives no byte), or -1
// when it has not within `most_ms`.
long ms_until_ended(int s, int most_ms) {
    const auto start = std::chrono::steady_clock::now();
    struct pollfd p = {s, POLLIN, 0};
    if (::poll(&p, 1, most_ms) != 1) return -1;
    unsigned char byte;
    if (::recv(s, &byte, 1, 0) > 0) return -1;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Two slave ports, each with its own master, are served at once: a master that
// leaves half a request holds the other one up in nothing, a master that closes
// its side with half a request sent loses its connection at once, each silent
// connection ends at its own port's time-out, and a port that the block moves
// away and back is served again.
// The second slave port, unit 8 on its own TCP row, whose holding register 200 holds 99.
struct second_slave {
    slave_arrays s;
    INTEGER format = 2, ecnt = 0, tcnt = 0, ernum = 0;
    REAL timeout = 0.5f;
    int flags[1] = {};
};

void start_second_slave(second_slave& t) {
    t.s.holding[0] = 99;
    ASSERT_EQ(modbus(&mr_i[3], &mr_i[4], &t.format, t.flags, t.s.coils, 100, 10, t.s.inputs, 0, 3, t.s.input_regs,
                     50, 2, t.s.holding, 200, 4, &t.ecnt, &t.tcnt, &t.ernum, 0, 0, &t.timeout, &t.s.coil_enable,
                     &t.s.register_enable),
              0);
}

// A read of holding register 200 of `unit`; the value, or -1 without an answer.
int read_200(int s, unsigned char unit, unsigned char transaction) {
    const unsigned char q[] = {0, transaction, 0, 0, 0, 6, unit, 3, 0, 200, 0, 1};
    if (::send(s, q, sizeof q, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof q)) return -1;
    struct pollfd p = {s, POLLIN, 0};
    unsigned char reply[64];
    if (::poll(&p, 1, 3000) != 1 || ::recv(s, reply, sizeof reply, 0) != 11 || reply[1] != transaction) return -1;
    return reply[9] * 256 + reply[10];
}

// A connection of a master of `unit` that got its first answer (the scanner
// waits after each connection it hands over), or -1.
int served_connection(int port, unsigned char unit) {
    int s = -1;
    eventually(
        [&] {
            if (s < 0) s = connect_to(port);
            if (s >= 0 && read_200(s, unit, 1) >= 0) return true;
            if (s >= 0) ::close(s);
            s = -1;
            return false;
        },
        10000);
    return s;
}

// Two slave ports, each with its own master, are served at once: a master that
// leaves half a request holds the other one up in nothing, a master that closes
// its side with half a request sent loses its connection at once, each silent
// connection ends at its own port's time-out, and a port that the block moves
// away and back is served again.
TEST(ModbusSlaveTcp, TwoPortsServedAtOnceEachWithItsOwnTimeOut) {
    const int port = free_tcp_port();
    tcp_slave& slave = start_tcp_slave(port);
    second_slave second;
    start_second_slave(second);
    INTEGER& tcnt = second.tcnt;
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    const int a = connect_to(port);
    ASSERT_GE(a, 0);
    ASSERT_EQ(read_200(a, 7, 1), 10);
    int b = served_connection(port, 8);
    ASSERT_GE(b, 0);

    const unsigned char half[] = {0, 2, 0, 0, 0, 6, 7};
    ASSERT_EQ(::send(a, half, sizeof half, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof half));
    for (int k = 2; k < 40; ++k) ASSERT_EQ(read_200(b, 8, static_cast<unsigned char>(k)), 99) << k;
    const auto b_last = std::chrono::steady_clock::now();
    EXPECT_EQ(tcnt, 39);
    // Closed with half a request: ended at once, not at the port's 2 s time-out.
    ASSERT_EQ(::shutdown(a, SHUT_WR), 0);
    const long a_ended = ms_until_ended(a, 5000);
    EXPECT_GE(a_ended, 0);
    EXPECT_LT(a_ended, 1500);
    ::close(a);
    // The second port's connection, silent now, ends at its own time-out.
    ASSERT_GE(ms_until_ended(b, 5000), 0);
    const auto b_silent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - b_last).count();
    EXPECT_GE(b_silent, 500);
    EXPECT_LT(b_silent, 1900);
    ::close(b);

    // The block takes the second port away and gives it back: a master is served on it again.
    const INTEGER second_row = mr_i[3];
    mr_i[3] = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mr_i[3] = second_row;
    b = served_connection(port, 8);
    ASSERT_GE(b, 0);
    EXPECT_EQ(read_200(b, 8, 2), 99);
    ::close(b);
    QXOS_KillProcess(slave.scanner);
    EXPECT_TRUE(qxhost::task_join(slave.scanner, 10000));
}

// The reply of a slave port whose master takes no replies gives up once it has
// not gone out whole in its time, so that the master holds the other ports up no
// longer; it goes out again once the master reads.
TEST(ModbusSlaveTcp, AReplyThatCannotGoOutGivesUpInItsTime) {
    start_socket_rows();
    sock_port_block* row = *static_cast<sock_port_block* const*>(devtab[MB_TCP_SLAVE_2].dvram);
    ASSERT_NE(row, nullptr);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int small = 4096;
    ASSERT_EQ(::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    ASSERT_EQ(::setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    const int kept = row->sock;
    row->sock = pair[0];
    ModbusMessage reply = request({8, 3, 2, 0, 99});
    reply.header[1] = 5;
    int sent = 0;
    long failed_after_ms = -1;
    while (sent < 100000 && failed_after_ms < 0) {
        const auto start = std::chrono::steady_clock::now();
        if (modbus_tcp_server_reply(MB_TCP_SLAVE_2, &reply, 200) == 0) {
            ++sent;
            continue;
        }
        failed_after_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
    }
    EXPECT_GT(sent, 10);
    EXPECT_GE(failed_after_ms, 190) << sent << " replies went out first";
    EXPECT_LT(failed_after_ms, 3000);
    // The master reads: replies go out again, each whole.
    unsigned char in[65536];
    while (::recv(pair[1], in, sizeof in, MSG_DONTWAIT) > 0) {
    }
    EXPECT_EQ(modbus_tcp_server_reply(MB_TCP_SLAVE_2, &reply, 200), 0);
    ::close(pair[0]);
    ::close(pair[1]);
    row->sock = kept;
}

// Connections that end or stay silent before their first request: the
// scanner closes each one that its client closed at once, keeps up to 16
// silent ones (a new connection then takes the place of the one that has
// waited longest), and meanwhile serves every master that sends its request.
// The time-out of a first request is ten minutes here, so that a scanner held
// by any of them would serve nobody within the test's patience.
TEST(ModbusSlaveTcp, ConnectionsThatCloseOrStaySilentHoldUpNoOtherMaster) {
    const int port = free_tcp_port();
    tcp_slave& slave = start_tcp_slave(port);
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    TCP_scan_timeout = 600000;
    std::vector<int> silent;
    struct Step {
        const char* what;
        int closed_at_once;     // connections closed by their client before any request
        int half_then_closed;   // connections that send half a request and close
        int stay_silent;        // connections that stay open and send nothing
        long closed_early;
        long displaced;   // silent ones closed to make room (for the master too); -1: any
    } steps[] = {
        {"six health checks", 6, 0, 0, 6, 0},
        {"half a request, then closed", 0, 3, 0, 3, 0},
        {"sixteen silent connections: the master takes the oldest one's place", 0, 0, 16, 0, 1},
        // A health check that the scanner has closed leaves its place free for the
        // next: how many silent ones make room depends on when each is looked at.
        {"health checks beside them", 4, 0, 0, 4, -1},
    };
    const long displaced_before = modbus_tcp_scan_counts().displaced;
    unsigned char transaction = 10;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        const ModbusTcpScanCounts before = modbus_tcp_scan_counts();
        for (int k = 0; k < st.closed_at_once; ++k) {
            const int s = connect_to(port);
            ASSERT_GE(s, 0);
            ::close(s);
        }
        for (int k = 0; k < st.half_then_closed; ++k) {
            const int s = connect_to(port);
            ASSERT_GE(s, 0);
            ASSERT_EQ(::send(s, read.data(), 5, MSG_NOSIGNAL), 5);
            ::close(s);
        }
        for (int k = 0; k < st.stay_silent; ++k) {
            silent.push_back(connect_to(port));
            ASSERT_GE(silent.back(), 0);
        }
        // The scanner has taken each of them up before the master comes.
        const long taken = st.closed_at_once + st.half_then_closed + st.stay_silent;
        ASSERT_TRUE(eventually([&] { return modbus_tcp_scan_counts().accepted - before.accepted >= taken; }, 10000));
        const int master = connect_to(port);
        ASSERT_GE(master, 0);
        EXPECT_TRUE(exchange(master, transaction++)) << "the master is served";
        EXPECT_TRUE(exchange(master, transaction++)) << "and served again on its connection";
        ::close(master);
        ASSERT_TRUE(eventually(
            [&] { return modbus_tcp_scan_counts().closed_early - before.closed_early >= st.closed_early; }, 10000));
        const ModbusTcpScanCounts after = modbus_tcp_scan_counts();
        EXPECT_EQ(after.closed_early - before.closed_early, st.closed_early);
        if (st.displaced >= 0) {
            EXPECT_EQ(after.displaced - before.displaced, st.displaced);
        }
        EXPECT_EQ(after.handed - before.handed, 1);
        EXPECT_EQ(after.silent - before.silent, 0);
    }
    // Those that waited longest made room, closed; the others are still open
    // until their time is up.
    const size_t displaced = static_cast<size_t>(modbus_tcp_scan_counts().displaced - displaced_before);
    EXPECT_GE(displaced, 2u);
    EXPECT_LE(displaced, 6u);
    for (size_t k = 0; k < silent.size(); ++k) {
        pollfd p = {silent[k], POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, k < displaced ? 10000 : 0), k < displaced ? 1 : 0) << k;
    }
    const long silent_before = modbus_tcp_scan_counts().silent;
    TCP_scan_timeout = 100;
    for (size_t k = displaced; k < silent.size(); ++k) {
        pollfd p = {silent[k], POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 10000), 1) << k;
    }
    const long timed_out = static_cast<long>(silent.size() - displaced);
    EXPECT_TRUE(eventually([&] { return modbus_tcp_scan_counts().silent - silent_before == timed_out; }, 10000));
    for (int s : silent) ::close(s);
    QXOS_KillProcess(slave.scanner);
    EXPECT_TRUE(qxhost::task_join(slave.scanner, 10000));
}

// Signals that reach the scanner's thread while it waits (a timer's SIGALRM
// without SA_RESTART, the kernel's own preemption signal) cut its host waits
// short, and each wait goes on: for a new connection, and for the first request
// of one it has taken up. It accepts and hands over as before, drops no
// connection, and says nothing on the console but that it listens.
TEST(ModbusSlaveTcp, SignalsToTheWaitingScannerEndNoWait) {
    const int port = free_tcp_port();
    testing_support::ConsoleCapture console;
    tcp_slave& slave = start_tcp_slave(port);
    const std::vector<unsigned char> read = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    ASSERT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    const std::vector<pid_t> scanner = testing_threads::threads_named("scan_tcp");
    ASSERT_EQ(scanner.size(), 1u);
    const testing_signals::AlarmCutsWaits alarm;
    const std::vector<int> signals = {SIGALRM, qxhost::preemption_signal()};
    const auto gap = std::chrono::microseconds(500);
    const ModbusTcpScanCounts before = modbus_tcp_scan_counts();
    // Waiting for a connection.
    EXPECT_EQ(testing_signals::burst(scanner[0], signals, 300, gap), 600);
    // Waiting for the first request of a connection it has taken up.
    const int s = connect_to(port);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(eventually([&] { return modbus_tcp_scan_counts().accepted > before.accepted; }, 10000));
    EXPECT_EQ(testing_signals::burst(scanner[0], signals, 300, gap), 600);
    EXPECT_TRUE(exchange(s, 1)) << "the first request, read by the scanner, is answered";
    EXPECT_TRUE(exchange(s, 2));
    ::close(s);
    // And the next connection is taken up as well.
    EXPECT_EQ(testing_signals::burst(scanner[0], signals, 100, gap), 200);
    EXPECT_TRUE(eventually([&] { return answered_from("127.0.0.1", port, read); }, 10000));
    const ModbusTcpScanCounts after = modbus_tcp_scan_counts();
    EXPECT_EQ(after.closed_early - before.closed_early, 0);
    EXPECT_EQ(after.silent - before.silent, 0);
    EXPECT_EQ(after.refused - before.refused, 0);
    EXPECT_GE(after.handed - before.handed, 2);
    EXPECT_EQ(console.text(), "Modbus/TCP: listening on 0.0.0.0:" + std::to_string(port) + "\n");
    QXOS_KillProcess(slave.scanner);
    EXPECT_TRUE(qxhost::task_join(slave.scanner, 10000));
}

// A frame receive on a connection whose peer has closed it fails at once,
// whatever part of a frame it left, rather than after the row's time-out; a
// whole frame sent before the close is received first.
TEST(ModbusTcpLink, AFrameReceiveFailsAtOnceWhenThePeerHasClosed) {
    start_socket_rows();
    sock_port_block* row = *static_cast<sock_port_block* const*>(devtab[MB_TCP_CLIENT].dvram);
    ASSERT_NE(row, nullptr);
    const int kept_sock = row->sock, kept_timeout = row->timeout;
    row->timeout = 20000;
    const std::vector<unsigned char> frame = {0, 1, 0, 0, 0, 6, 7, 3, 0, 200, 0, 1};
    struct Case {
        const char* what;
        size_t sent;   // bytes of the frame sent before the close
        int first;     // what the first receive gives
    } cases[] = {
        {"nothing", 0, QXIO_FAIL},
        {"half a header", 3, QXIO_FAIL},
        {"the header and part of the body", 8, QXIO_FAIL},
        {"the whole frame", 12, 12},
    };
    for (const Case& c : cases) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        if (c.sent > 0) {
            ASSERT_EQ(::send(pair[1], frame.data(), c.sent, MSG_NOSIGNAL), static_cast<ssize_t>(c.sent));
        }
        ::close(pair[1]);
        row->sock = pair[0];
        char in[300];
        unsigned char address[16];
        int address_length = 16;
        EXPECT_EQ(QXIO_devRecvfrom(MB_TCP_CLIENT, in, sizeof in, 0, address, &address_length), c.first) << c.what;
        if (c.first > 0) {
            EXPECT_EQ(QXIO_devRecvfrom(MB_TCP_CLIENT, in, sizeof in, 0, address, &address_length), QXIO_FAIL)
                << c.what;
        }
        ::close(pair[0]);
    }
    row->sock = kept_sock;
    row->timeout = kept_timeout;
}

}  // namespace
