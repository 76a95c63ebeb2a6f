// Ethernet global data on loopback: the producer task's datagrams decoded byte by
// byte by a test listener (and by tshark where capture is permitted), the
// consumer tasks fed by a test sender, the multicast settings of the sockets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gdx_shared.h"
#include "helpers.h"
#include "Sys.h"
#include "vxhost.h"
#include "../../common/free_port.h"

extern "C" int platform_type;
extern "C" QXOS_PROCESSID _GDXConsumerID[];
extern "C" QXOS_PROCESSID _GDXProducerID[];
extern char **environ;

using testing_support::ConsoleCapture;
using testing_support::eventually;
using testing_support::masked;
using bytes = std::vector<unsigned char>;

namespace {

constexpr int kConsumerDev = 1, kProducerDev = 2, kOtherCpuDev = 3, kNoSendDev = 4;

using testing_ports::free_udp_port;

// A UDP socket bound to `address` (dotted) and `port` (0: any).
int udp_socket(const char* address, uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

bytes receive(int fd, int ms = 3000) {
    struct pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return {};
    unsigned char buf[2048];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    return n > 0 ? bytes(buf, buf + n) : bytes{};
}

void send_to(int fd, uint16_t port, const bytes& data) {
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(data.size()));
}

void no_sleep(char, int, void*) {}

int occurrences(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

std::string hex(const bytes& b) {
    std::string s;
    char two[4];
    for (unsigned char c : b) {
        std::snprintf(two, sizeof two, "%02x", c);
        s += two;
    }
    return s;
}

// The global data port on a free port of loopback; the start-up sleeps of the
// exchange tasks pass at once. Every task and row is gone after the test.
class Gdx : public ::testing::Test {
protected:
    void SetUp() override {
        qxhost::set_net_bind_address("127.0.0.1");
        port = free_udp_port();
        ::setenv("QX_GDX_PORT", std::to_string(port).c_str(), 1);
        ::unsetenv("QX_GDX_PRODUCERS");
        platform_type = 5;
        qxhost::set_sleep_hook(&no_sleep, nullptr);
        qxhost::app_started();
        ASSERT_EQ(QXIO_devInit(kProducerDev), 0);
    }
    void TearDown() override {
        for (int i = 0; i < 5; ++i) {
            for (QXOS_PROCESSID* id : {&_GDXConsumerID[i], &_GDXProducerID[i]}) {
                if (*id == 0) continue;
                QXOS_KillProcess(*id);
                EXPECT_TRUE(qxhost::task_join(*id, 10000));
                *id = 0;
            }
        }
        for (int r = 0; r < 4; ++r) {
            if (GDXConsumerMasterPtr[r].SignalID != nullptr) QXOS_CloseSemaphore(GDXConsumerMasterPtr[r].SignalID);
            std::memset(&GDXConsumerMasterPtr[r], 0, sizeof GDXConsumerMasterPtr[r]);
        }
        for (int dev : {kConsumerDev, kProducerDev})
            if (*static_cast<void**>(devtab[dev].dvram) != nullptr)
                vxudpKill_WSock(const_cast<struct devsw*>(&devtab[dev]));
        qxhost::set_sleep_hook(nullptr, nullptr);
        ::unsetenv("QX_GDX_PORT");
        ::unsetenv("QX_GDX_PRODUCERS");
        platform_type = 5;
    }
    int row_socket(int dev) { return (*static_cast<sock_port_block**>(devtab[dev].dvram))->sock; }

    uint16_t port = 0;
};

// ---- Producer ------------------------------------------------------------------

// The settings of one destination group, as the generated code passes them.
struct destination {
    INTEGER exchange = 0, dev = kProducerDev, ttl = 1, ttl_state = 0;
    INTEGER ip[4] = {127, 0, 0, 1};
    INTEGER mcast_port = 1, mcast_state = 0;
    INTEGER id[4] = {0, 0, 0, 0};
};

// Starts producer 0 with up to five destinations (the first always used).
void create_producer(QXOS_SEMAPHORE* sem, struct time_event* time, char* buffer, struct GDXProducer* values,
                     destination* d, int used) {
    static INTEGER rate = 20;
    auto more = [used](int k) { return used > k ? 1 : 0; };
#define DEST(k)                                                                                                  \
    &d[k].exchange, &d[k].dev, &d[k].ttl, &d[k].ttl_state, &d[k].ip[0], &d[k].ip[1], &d[k].ip[2], &d[k].ip[3], \
        &d[k].mcast_port, &d[k].mcast_state, &d[k].id[0], &d[k].id[1], &d[k].id[2], &d[k].id[3]
    GDXCreateProducer(sem, &rate, time, buffer, values, 0, DEST(0), more(1), DEST(1), more(2), DEST(2), more(3),
                      DEST(3), more(4), DEST(4));
#undef DEST
}

struct producer_fixture {
    REAL r1 = 1.5f, r2 = -0.25f;
    INTEGER i1 = -2, i2 = 0x12345, i3 = 300;
    struct time_event time = {1000, 250};
    // Two REAL and three INTEGER values, and a row of another type that is skipped.
    struct GDXProducer values[7] = {{0, &r1, 0}, {1, &i1, 0}, {0, &r2, 0}, {1, &i2, 0},
                                    {1, &i3, 0}, {7, &i3, 0}, {-1, reinterpret_cast<void*>(-1), -1}};
    char buffer[40 + 14] = {};
    destination d[5];
    QXOS_SEMAPHORE sem = QXOS_CreateSemaphore("_GDXProdSem0", 0, 100);
    // The task goes before what it points at.
    ~producer_fixture() {
        if (_GDXProducerID[0] != 0) {
            QXOS_KillProcess(_GDXProducerID[0]);
            qxhost::task_join(_GDXProducerID[0], 10000);
            _GDXProducerID[0] = 0;
        }
        QXOS_CloseSemaphore(sem);
    }
};

TEST_F(Gdx, ProducerPacketsDecodeByteByByte) {
    const int listener = udp_socket("127.0.0.1", port);
    ASSERT_GE(listener, 0);
    producer_fixture f;
    f.d[0].exchange = 7;
    f.d[0].id[0] = 10, f.d[0].id[1] = 20, f.d[0].id[2] = 30, f.d[0].id[3] = 40;
    f.d[1].exchange = 0x01020304;
    f.d[1].id[0] = 1, f.d[1].id[1] = 2, f.d[1].id[2] = 3, f.d[1].id[3] = 4;
    create_producer(&f.sem, &f.time, f.buffer, f.values, f.d, 2);
    ASSERT_NE(_GDXProducerID[0], 0);

    QXOS_SignalSemaphore(f.sem);
    const bytes first = receive(listener), second = receive(listener);
    // Worked out by hand: 1.5 is 0x3FC00000, -0.25 is 0xBE800000, 0x12345 is beyond
    // the signed 16-bit word the consumer reads and goes as 32767 (0x7FFF), 300 is
    // 0x012C; 250 us are 250000 (0x0003D090) ns.
    const bytes expected_first = {
        0x0D, 0x01, 0x00, 0x01, 10,   20,   30,   40,   0x07, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00,
        0x90, 0xD0, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0xC0, 0x3F, 0xFE, 0xFF, 0x00, 0x00, 0x80, 0xBE, 0xFF, 0x7F, 0x2C, 0x01};
    EXPECT_EQ(hex(first), hex(expected_first));
    ASSERT_EQ(second.size(), 46u);
    // The second destination: the next request number, its own IDs, the same data.
    EXPECT_EQ(hex(bytes(second.begin(), second.begin() + 12)), "0d010002" "01020304" "04030201");
    EXPECT_EQ(hex(bytes(second.begin() + 12, second.end())), hex(bytes(first.begin() + 12, first.end())));

    QXOS_SignalSemaphore(f.sem);
    const bytes third = receive(listener), fourth = receive(listener);
    ASSERT_EQ(third.size(), 46u);
    ASSERT_EQ(fourth.size(), 46u);
    EXPECT_EQ(third[2], 0x00);
    EXPECT_EQ(third[3], 0x03);
    EXPECT_EQ(fourth[3], 0x04);
    // Unicast destinations get a multicast time-to-live of 64, set once.
    EXPECT_EQ(f.d[0].ttl_state, 64);
    ::close(listener);
}

TEST_F(Gdx, ProducerReportsAFailedSendOnceAndServesTheOtherDestinations) {
    const int listener = udp_socket("127.0.0.1", port);
    ASSERT_GE(listener, 0);
    ConsoleCapture console;
    producer_fixture f;
    f.d[0].dev = kNoSendDev;
    f.d[1].exchange = 5;
    create_producer(&f.sem, &f.time, f.buffer, f.values, f.d, 2);
    for (int k = 0; k < 3; ++k) {
        QXOS_SignalSemaphore(f.sem);
        const bytes got = receive(listener);
        ASSERT_EQ(got.size(), 46u) << k;
        EXPECT_EQ(got[8], 5);
    }
    const std::string text = console.text();
    EXPECT_EQ(occurrences(text, "GDX producer 0: send to 127.0.0.1 on device 4 failed"), 1) << text;
    ::close(listener);
}

// A produced INTEGER is the 16-bit value the consumer reads back signed: one beyond
// it goes as the nearer end of that range.
TEST(GdxWords, AProducedIntegerIsTheSignedWordTheConsumerReads) {
    struct Case {
        INTEGER value, consumed;
    } cases[] = {{0, 0},           {-2, -2},         {300, 300},         {32767, 32767},     {32768, 32767},
                 {40000, 32767},   {0x12345, 32767}, {MAXINT, 32767},    {-32768, -32768},   {-32769, -32768},
                 {-40000, -32768}, {MININT, -32768}};
    for (const Case& c : cases) {
        unsigned char word[2] = {0xAA, 0xAA};
        AddProducerInteger(word, &c.value);
        INTEGER back = 12345;
        UnpackConsumerInteger(word, &back);
        EXPECT_EQ(back, c.consumed) << c.value;
    }
}

// ---- The producer's datagrams as tshark decodes them ------------------------------

// Runs `argv` with its output in `log`; the process id, or -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

TEST_F(Gdx, TsharkDecodesTheProducersDatagramsAsTheyWereGiven) {
    ASSERT_TRUE(on_path("tshark")) << "tshark is not installed (the CI script installs it)";
    testing_support::TempRoot dir;
    const std::string capture = dir.base() + "/gdx.pcapng", log = dir.base() + "/tshark.log";
    // Texts are built by appending, as GCC 12 at -O3 asks.
    std::string filter = "udp dst port ", decode_as = "udp.port==";
    filter += std::to_string(port);
    decode_as += std::to_string(port);
    decode_as += ",egd";
    const pid_t pid = spawn({"tshark", "-i", "lo", "-f", filter, "-c", "4", "-a", "duration:30", "-w", capture}, log);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    // tshark says when it captures; when it ends first, it could not.
    ASSERT_TRUE(eventually(
        [&] {
            if (::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            return ended || file_text(log).find("Capturing on") != std::string::npos;
        },
        20000))
        << file_text(log);
    if (ended) GTEST_SKIP() << "packet capture on loopback is not permitted here: " << file_text(log);

    const int listener = udp_socket("127.0.0.1", port);
    ASSERT_GE(listener, 0);
    producer_fixture f;
    f.d[0].exchange = 7;
    f.d[0].id[0] = 10, f.d[0].id[1] = 20, f.d[0].id[2] = 30, f.d[0].id[3] = 40;
    create_producer(&f.sem, &f.time, f.buffer, f.values, f.d, 1);
    // Packets until tshark has its four (it may start listening a moment late).
    std::vector<bytes> received;
    for (int k = 0; k < 300 && !ended; ++k) {
        QXOS_SignalSemaphore(f.sem);
        received.push_back(receive(listener));
        if (::waitpid(pid, &status, WNOHANG) == pid) ended = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
    }
    ::close(listener);
    ASSERT_TRUE(ended) << file_text(log);

    const std::string fields = dir.base() + "/fields.txt";
    const pid_t reader = spawn({"env", "TZ=UTC", "tshark", "-r", capture, "-d", decode_as,
                                "-T", "fields", "-E", "separator=|", "-e", "egd.type", "-e", "egd.ver", "-e", "egd.rid",
                                "-e", "egd.pid", "-e", "egd.exid", "-e", "egd.time", "-e", "egd.stat", "-e", "egd.csig",
                                "-e", "data.data"},
                               fields);
    ASSERT_GT(reader, 0);
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    std::stringstream lines(file_text(fields));
    std::string line;
    int decoded = 0, previous = -1;
    while (std::getline(lines, line)) {
        if (line.find('|') == std::string::npos) continue;   // tshark's own notices
        std::vector<std::string> v;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '|')) v.push_back(cell);
        ASSERT_EQ(v.size(), 9u) << line;
        EXPECT_EQ(v[0], "13") << line;
        EXPECT_EQ(v[1], "1") << line;
        // The producer ID 10, 20, 30, 40 (first to fourth), which tshark shows as
        // an address of the bytes in their order on the wire.
        EXPECT_EQ(v[3], "10.20.30.40") << line;
        EXPECT_EQ(v[4], "0x00000007") << line;
        // 1000 s and 250 us after 1970.
        EXPECT_NE(v[5].find("Jan  1, 1970 00:16:40.000250000"), std::string::npos) << line;
        EXPECT_EQ(v[6], "0") << line;
        EXPECT_EQ(v[7], "0") << line;
        EXPECT_EQ(v[8], "0000c03ffeff000080beff7f2c01") << line;
        // tshark reads the request number least significant byte first; it travels
        // most significant byte first, so consecutive packets show n * 256.
        const int request = std::stoi(v[2]);
        EXPECT_EQ(request & 0xFF, 0) << line;
        if (previous >= 0) {
            EXPECT_EQ(request >> 8, (previous >> 8) + 1) << line;
        }
        previous = request;
        ++decoded;
    }
    EXPECT_EQ(decoded, 4) << file_text(fields);
    // The same datagrams reached the listener.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().size(), 46u);
}

// ---- Consumers -------------------------------------------------------------------

// A packet for consumer 0: producer ID 10.20.30.40, exchange 7, the time stamp
// and status byte given, then a REAL and an INTEGER, each little-endian.
bytes packet_of(float r, int16_t i, int32_t sec, int32_t usec, unsigned char status = 0) {
    bytes p(32, 0);
    p[0] = 13, p[1] = 1, p[3] = 1;
    p[4] = 10, p[5] = 20, p[6] = 30, p[7] = 40;
    p[8] = 7;
    auto le32 = [&p](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) p[at + k] = static_cast<unsigned char>(v >> (8 * k));
    };
    le32(12, static_cast<uint32_t>(sec));
    le32(16, static_cast<uint32_t>(usec) * 1000u);
    p[20] = status;
    uint32_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    p.resize(38);
    le32(32, bits);
    p[36] = static_cast<unsigned char>(i);
    p[37] = static_cast<unsigned char>(static_cast<uint16_t>(i) >> 8);
    return p;
}

// Consumer 0 of a REAL and an INTEGER on the consumers' port, and the master task.
struct consumer_fixture {
    INTEGER id[4] = {10, 20, 30, 40};
    INTEGER exchange = 7, group = 0, mcast_port = 1, mcast_state = 0, dev = kConsumerDev, timeout = 400;
    QXBOOLEAN link_error = TRUE, enable = TRUE;
    INTEGER status = 0;
    struct time_event update = {0, 0};
    REAL r = 0;
    INTEGER i = 0;
    char buffer[40 + 6] = {};
    struct GDXConsumer values[3] = {{0, &r, 0}, {1, &i, 0}, {-1, reinterpret_cast<void*>(-1), 0}};

    // The tasks go before what they point at.
    ~consumer_fixture() {
        for (QXOS_PROCESSID* id : {&_GDXConsumerID[1], &_GDXConsumerID[0]}) {
            if (*id == 0) continue;
            QXOS_KillProcess(*id);
            qxhost::task_join(*id, 10000);
            *id = 0;
        }
    }
    void start() {
        CreateConsumer(0, &id[0], &id[1], &id[2], &id[3], &exchange, &group, &mcast_port, &mcast_state, &dev,
                       &timeout, &link_error, &status, &update, buffer, sizeof buffer, values, &enable);
        CreateConsumerMaster(1);
    }
    // The outputs as the service side reads them.
    struct seen {
        REAL r;
        INTEGER i, status;
        QXBOOLEAN link_error;
        struct time_event update;
    };
    seen now() {
        return masked([this] { return seen{r, i, status, link_error, update}; });
    }
    bool updated_to(int32_t sec) {
        return eventually([&] { return now().update.sec == sec; }, 3000);
    }
};

class GdxConsumer : public Gdx {
protected:
    void SetUp() override {
        Gdx::SetUp();
        ASSERT_EQ(QXIO_devInit(kConsumerDev), 0);
        // The master's receive wakes up now and then, so that it can be deleted.
        QXIO_devControl(kConsumerDev, TCTIMEOUT, 100, 0);
        sender = udp_socket("127.0.0.1", 0);
        ASSERT_GE(sender, 0);
    }
    void TearDown() override {
        ::close(sender);
        Gdx::TearDown();
    }
    int sender = -1;
};

TEST_F(GdxConsumer, OutputsFollowThePacketsAndTheirLengths) {
    consumer_fixture c;
    c.start();
    ASSERT_NE(_GDXConsumerID[0], 0);
    ASSERT_NE(_GDXConsumerID[1], 0);
    const struct {
        const char* what;
        bytes packet;
        int status;
        float r;
        int i;
    } steps[] = {
        {"exact length", packet_of(2.5f, -3, 101, 5), 0, 2.5f, -3},
        {"4 bytes longer: unpacked all the same", [] { bytes p = packet_of(3.5f, 4, 102, 6); p.resize(42, 0xAA); return p; }(), 2, 3.5f, 4},
        {"the REAL only: the INTEGER stays", [] { bytes p = packet_of(4.5f, 99, 103, 7); p.resize(36); return p; }(), 1, 4.5f, 4},
        {"status bit 1", packet_of(5.5f, -32768, 104, 8, 2), 4, 5.5f, -32768},
        {"status bit 0", packet_of(6.5f, 32767, 105, 9, 1), 5, 6.5f, 32767},
        {"both bits: bit 1 wins", packet_of(7.5f, 1, 106, 10, 3), 4, 7.5f, 1},
    };
    for (const auto& s : steps) {
        send_to(sender, port, s.packet);
        ASSERT_TRUE(c.updated_to(s.packet[12])) << s.what;
        const auto seen = c.now();
        EXPECT_EQ(seen.status, s.status) << s.what;
        EXPECT_EQ(seen.r, s.r) << s.what;
        EXPECT_EQ(seen.i, s.i) << s.what;
        EXPECT_EQ(seen.link_error, 0u) << s.what;
        EXPECT_EQ(seen.update.Usec, s.packet[12] - 96) << s.what;
    }
}

TEST_F(GdxConsumer, DatagramsThatAreNoPacketOfTheExchangeAreDropped) {
    consumer_fixture c;
    c.start();
    send_to(sender, port, packet_of(1.0f, 1, 200, 0));
    ASSERT_TRUE(c.updated_to(200));
    auto changed = [](bytes p, size_t at, unsigned char v) {
        p[at] = v;
        return p;
    };
    const struct {
        const char* what;
        bytes datagram;
    } drops[] = {
        {"shorter than the header", [] { bytes p = packet_of(9.0f, 9, 901, 0); p.resize(20); return p; }()},
        {"another type", changed(packet_of(9.0f, 9, 902, 0), 0, 12)},
        {"another version", changed(packet_of(9.0f, 9, 903, 0), 1, 2)},
        {"another producer", changed(packet_of(9.0f, 9, 904, 0), 7, 41)},
        {"another exchange", changed(packet_of(9.0f, 9, 905, 0), 8, 8)},
    };
    // Each after a packet of its own, so that the consumer's 400 ms time-out stays
    // far away however slowly a loaded host runs the rows.
    int good = 300;
    for (const auto& d : drops) {
        send_to(sender, port, packet_of(1.0f, 1, ++good, 0));
        ASSERT_TRUE(c.updated_to(good)) << d.what;
        send_to(sender, port, d.datagram);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto seen = c.now();
        EXPECT_EQ(seen.update.sec, good) << d.what;
        EXPECT_EQ(seen.status, 0) << d.what;
        EXPECT_EQ(seen.r, 1.0f) << d.what;
    }
}

// A flood of datagrams that are no packet of the consumer's exchange, of every
// kind the master drops, is dropped before the master task wakes: the task
// receives the exchange's packets alone, and the consumer follows each of them.
// Every sender is allowed, and the start says so.
TEST_F(GdxConsumer, AFloodOfNoPacketOfTheExchangeNeverWakesTheMaster) {
    ConsoleCapture console;
    consumer_fixture c;
    c.start();
    send_to(sender, port, packet_of(1.0f, 1, 200, 0));
    ASSERT_TRUE(c.updated_to(200));
    EXPECT_NE(console.text().find("GDX: QX_GDX_PRODUCERS is not set: global data is taken from every sender"),
              std::string::npos)
        << console.text();
    auto changed = [](bytes p, size_t at, unsigned char v) {
        p[at] = v;
        return p;
    };
    const bytes junk[] = {
        [] { bytes p = packet_of(9.0f, 9, 1, 0); p.resize(31); return p; }(),   // shorter than the header
        changed(packet_of(9.0f, 9, 1, 0), 0, 12),                               // another type
        changed(packet_of(9.0f, 9, 1, 0), 1, 2),                                // another version
        changed(packet_of(9.0f, 9, 1, 0), 4, 11),                               // another producer
        changed(packet_of(9.0f, 9, 1, 0), 7, 41),
        changed(packet_of(9.0f, 9, 1, 0), 8, 8),                                // another exchange
        changed(packet_of(9.0f, 9, 1, 0), 11, 1),
        bytes(1400, 0xA5),                                                      // no packet at all
    };
    const gdx::MasterCounts before = gdx::master_counts();
    constexpr int kRounds = 4, kEach = 1500;
    for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < kEach; ++k)
            for (const bytes& d : junk) send_to(sender, port, d);
        const int32_t sec = 201 + round;
        send_to(sender, port, packet_of(2.0f + static_cast<float>(round), 2, sec, 0));
        ASSERT_TRUE(c.updated_to(sec)) << round;
        EXPECT_EQ(c.now().r, 2.0f + static_cast<float>(round)) << round;
        EXPECT_EQ(c.now().status, 0) << round;
    }
    const gdx::MasterCounts after = gdx::master_counts();
    EXPECT_EQ(after.received - before.received, kRounds) << "datagrams that woke the master task";
    EXPECT_EQ(after.handed - before.handed, kRounds);
}

TEST_F(GdxConsumer, DisabledWritesKeepTheValuesButNotTheStatus) {
    consumer_fixture c;
    c.start();
    send_to(sender, port, packet_of(1.25f, 12, 300, 0));
    ASSERT_TRUE(c.updated_to(300));
    masked([&c] { return c.enable = FALSE; });
    send_to(sender, port, packet_of(8.0f, 80, 301, 0, 2));
    ASSERT_TRUE(c.updated_to(301));
    const auto seen = c.now();
    EXPECT_EQ(seen.r, 1.25f);
    EXPECT_EQ(seen.i, 12);
    EXPECT_EQ(seen.status, 4);
}

TEST_F(GdxConsumer, SilenceGivesTheLinkErrorAndStatus3UntilPacketsReturn) {
    consumer_fixture c;
    c.timeout = 2;   // waits 5 ms at least
    c.start();
    // Before any packet the link error stands (as the start-up code sets it).
    ASSERT_TRUE(eventually([&] { return c.now().status == 3; }, 3000));
    EXPECT_EQ(c.now().link_error, 1u);
    masked([&c] { return c.timeout = 300; });
    for (int round = 0; round < 2; ++round) {
        const int32_t sec = 400 + round;
        const auto sent = std::chrono::steady_clock::now();
        send_to(sender, port, packet_of(2.0f, 2, sec, 0));
        ASSERT_TRUE(c.updated_to(sec)) << round;
        EXPECT_EQ(c.now().link_error, 0u) << round;
        EXPECT_EQ(c.now().status, 0) << round;
        ASSERT_TRUE(eventually([&] { return c.now().status == 3; }, 3000)) << round;
        EXPECT_EQ(c.now().link_error, 1u) << round;
        // Not before the time-out has passed.
        EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(300)) << round;
    }
}

// A producer task feeds the consumer, is deleted (the consumer times out) and a
// new one starts: it counts its request numbers from 1 again, and the consumer
// takes its values at once all the same.
TEST_F(GdxConsumer, AProducerStartedAgainAfterATimeOutIsTakenUpAtOnce) {
    consumer_fixture c;
    c.timeout = 300;
    c.start();
    auto request_taken = [] {
        return masked([] {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(GDXConsumerMasterPtr[0].Buffer);
            return p[2] << 8 | p[3];
        });
    };
    const struct {
        float r;
        INTEGER i;
        int32_t sec;
    } runs[] = {{2.25f, 1234, 600}, {-8.5f, 4321, 601}};
    int last_request = 0;
    for (const auto& run : runs) {
        producer_fixture f;
        f.r1 = run.r;
        f.i1 = run.i;
        f.time.sec = run.sec;
        f.values[2] = {-1, reinterpret_cast<void*>(-1), -1};   // the REAL and the INTEGER the consumer takes
        f.d[0].exchange = 7;
        f.d[0].id[0] = 10, f.d[0].id[1] = 20, f.d[0].id[2] = 30, f.d[0].id[3] = 40;
        create_producer(&f.sem, &f.time, f.buffer, f.values, f.d, 1);
        ASSERT_NE(_GDXProducerID[0], 0);
        // A pass about every 20 ms, as the generated rate group gives it.
        int polls = 0;
        const bool taken = eventually(
            [&] {
                if (polls++ % 20 == 0) QXOS_SignalSemaphore(f.sem);
                const auto seen = c.now();
                return seen.update.sec == run.sec && seen.r == run.r && seen.i == run.i && seen.status == 0 &&
                       seen.link_error == 0;
            },
            3000);
        ASSERT_TRUE(taken) << run.sec << ": status " << c.now().status << ", link error " << int(c.now().link_error)
                           << ", stamp " << c.now().update.sec;
        const int request = request_taken();
        if (last_request > 0) {
            EXPECT_LT(request, last_request) << "the new producer counts from 1 again";
        }
        // Several packets, so that the next producer's numbers start below these.
        for (int k = 0; k < 5; ++k) {
            QXOS_SignalSemaphore(f.sem);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(eventually([&] { return request_taken() >= 5; }, 3000));
        last_request = request_taken();
        // The producer task ends (the generated stop code deletes it): the time-out.
        QXOS_KillProcess(_GDXProducerID[0]);
        ASSERT_TRUE(qxhost::task_join(_GDXProducerID[0], 10000));
        _GDXProducerID[0] = 0;
        ASSERT_TRUE(eventually([&] { return c.now().status == 3 && c.now().link_error == 1; }, 3000)) << run.sec;
    }
}

TEST_F(GdxConsumer, OnlyAllowedSendersReachTheConsumers) {
    const int other = udp_socket("127.0.0.2", 0);
    if (other < 0) GTEST_SKIP() << "this host has no 127.0.0.2 to send from";
    ::setenv("QX_GDX_PRODUCERS", "127.0.0.2", 1);
    ConsoleCapture console;
    consumer_fixture c;
    c.start();
    send_to(other, port, packet_of(3.0f, 3, 500, 0));
    ASSERT_TRUE(c.updated_to(500));
    const gdx::MasterCounts before = gdx::master_counts();
    for (int k = 0; k < 1000; ++k) send_to(sender, port, packet_of(4.0f, 4, 501, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(c.now().update.sec, 500) << "a datagram from 127.0.0.1 was taken";
    EXPECT_EQ(c.now().r, 3.0f);
    send_to(other, port, packet_of(5.0f, 5, 502, 0));
    EXPECT_TRUE(c.updated_to(502));
    EXPECT_EQ(gdx::master_counts().received - before.received, 1) << "the datagrams from 127.0.0.1 woke the master";
    EXPECT_EQ(console.text().find("QX_GDX_PRODUCERS is not set"), std::string::npos);
    ::close(other);
}

TEST_F(GdxConsumer, InvalidMulticastSettingsAreReportedOnceAndMarkTheState) {
    const struct {
        int type, group, port;
        const char* message;
    } cases[] = {
        {5, 33, 1, "MCAST_P must be 1-2\n"},
        {5, 3, 3, "MCAST_P must be 1-2\n"},
        {6, 2, 4, "MCAST_P must be 1-3\n"},
        {8, 40, 1, "MCAST_P must be 1-3\n"},
    };
    for (const auto& k : cases) {
        platform_type = k.type;
        ConsoleCapture console;
        consumer_fixture c;
        c.timeout = 2;
        c.group = k.group;
        c.mcast_port = k.port;
        c.start();
        // Many passes (one per time-out), one message.
        ASSERT_TRUE(eventually([&] { return masked([&c] { return c.mcast_state; }) != 0; }, 3000));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string text = console.text();
        EXPECT_EQ(occurrences(text, "GDX:  MCAST Error MCAST_NUM must be from 0-32 and "), 1) << text;
        EXPECT_NE(text.find(k.message), std::string::npos) << text;
        EXPECT_EQ(static_cast<uint32_t>(c.mcast_state), 0x10000000u | static_cast<uint32_t>(k.group));
        // Group 0 leaves nothing (the join had failed) and clears the state.
        masked([&c] { return c.group = 0; });
        EXPECT_TRUE(eventually([&] { return masked([&c] { return c.mcast_state; }) == 0; }, 3000));
        EXPECT_EQ(console.text().find("vxMCastDropMembership"), std::string::npos);
        TearDown();
        SetUp();
    }
}

TEST_F(GdxConsumer, ATimeOutOnAnotherCpusRowFollowsThePartnerState) {
    const struct {
        const char* what;
        int backup, in_sync, good;
        QXBOOLEAN link_error;
        INTEGER status;
    } cases[] = {
        {"backup CPU out of step: set here", 1, 0, 0, 1, 3},
        {"master CPU out of step: left to the serving CPU", 0, 0, 0, 0, 0},
        {"in step, the serving CPU (slot 7) not good: link error only", 0, 1, 0, 1, 0},
        {"in step, the serving CPU good: nothing", 0, 1, 2, 0, 0},
    };
    for (const auto& k : cases) {
        // The master task waits in the row's own pauses here, which must not be skipped.
        qxhost::set_sleep_hook(nullptr, nullptr);
        BackupCpuStatus = k.backup;
        CpuInSync = k.in_sync;
        cpusgood = k.good;
        {
            consumer_fixture c;
            c.dev = kOtherCpuDev;
            c.timeout = 5;
            c.link_error = 0;
            c.start();
            // The start-up pause of the tasks, then time-outs.
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            const auto seen = c.now();
            EXPECT_EQ(seen.link_error, k.link_error) << k.what;
            EXPECT_EQ(seen.status, k.status) << k.what;
            // The record of another CPU's row is not served here.
            EXPECT_EQ(masked([] { return GDXConsumerMasterPtr[0].Active; }), 0) << k.what;
        }
        TearDown();
        SetUp();
    }
    BackupCpuStatus = 0;
    CpuInSync = 0;
    cpusgood = 0;
}

// ---- Multicast settings of a producer's socket ------------------------------------

int multicast_ttl(int sock) {
    unsigned char ttl = 0;
    socklen_t len = sizeof ttl;
    ::getsockopt(sock, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, &len);
    return ttl;
}

std::string multicast_interface(int sock) {
    in_addr a;
    std::memset(&a, 0, sizeof a);
    socklen_t len = sizeof a;
    ::getsockopt(sock, IPPROTO_IP, IP_MULTICAST_IF, &a, &len);
    char text[16];
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

TEST_F(Gdx, DestinationsSetTheMulticastTtlAndInterfaceWhenTheyChange) {
    const int sock = row_socket(kProducerDev);
    INTEGER mcast_state = 0, ttl_state = 0;
    ConsoleCapture console;
    const struct {
        int type, last_byte, port, ttl;
        uint32_t state;        // the multicast state afterwards
        int socket_ttl;        // the socket's time-to-live afterwards
        const char* interface; // the socket's interface afterwards
        int messages;          // out-of-range messages so far
    } steps[] = {
        // Port 3 is out of range on type 5, and no valid port came before: port 0.
        {5, 5, 3, 4, 5u | 3u << 16, 4, "127.0.0.1", 1},
        {5, 5, 3, 4, 5u | 3u << 16, 4, "127.0.0.1", 1},
        // A valid port, then an invalid one: the previous valid port stays.
        {5, 6, 2, 4, 6u | 2u << 16, 4, "127.0.0.2", 1},
        {5, 6, 9, 6, 6u | 9u << 16, 6, "127.0.0.2", 2},
        // Group 33 is no global data group: time-to-live 64, the rest unchanged.
        {5, 33, 1, 4, 6u | 9u << 16, 64, "127.0.0.2", 2},
        // Platform types without a multicast interface only keep the state.
        {7, 9, 1, 5, 9u | 1u << 16, 5, "127.0.0.2", 2},
    };
    ::setenv("QX_ETH1_IP", "127.0.0.2", 1);
    for (size_t k = 0; k < sizeof steps / sizeof steps[0]; ++k) {
        const auto& s = steps[k];
        platform_type = s.type;
        CheckMcastAddress(224, 0, 7, s.last_byte, kProducerDev, s.port, &mcast_state, s.ttl, &ttl_state);
        EXPECT_EQ(static_cast<uint32_t>(mcast_state), s.state) << k;
        EXPECT_EQ(multicast_ttl(sock), s.socket_ttl) << k;
        EXPECT_EQ(multicast_interface(sock), s.interface) << k;
        EXPECT_EQ(occurrences(console.text(), "assignment out of range\n"), s.messages) << k << console.text();
    }
    EXPECT_NE(console.text().find("Multicast Port 3 assignment out of range\n"), std::string::npos);
    // Rows served by another CPU and rows that are no UDP rows are left alone.
    INTEGER other_state = 0, other_ttl = 0;
    CheckMcastAddress(224, 0, 7, 1, kOtherCpuDev, 1, &other_state, 3, &other_ttl);
    CheckMcastAddress(224, 0, 7, 1, kNoSendDev, 1, &other_state, 3, &other_ttl);
    EXPECT_EQ(other_state, 0);
    EXPECT_EQ(other_ttl, 0);
    ::unsetenv("QX_ETH1_IP");
}

// ---- Packet fields ------------------------------------------------------------------

TEST(GdxFields, ConsumerSideDecodingAndLengthRule) {
    const struct {
        unsigned char lo, hi;
        INTEGER value;
    } integers[] = {{0xFE, 0xFF, -2}, {0x00, 0x80, -32768}, {0xFF, 0x7F, 32767}, {0x2C, 0x01, 300}};
    for (const auto& k : integers) {
        const unsigned char b[2] = {k.lo, k.hi};
        INTEGER v = 0;
        UnpackConsumerInteger(b, &v);
        EXPECT_EQ(v, k.value);
    }
    const unsigned char analog[4] = {0x00, 0x00, 0x80, 0xBE};
    REAL r = 0;
    UnpackConsumerAnalog(analog, &r);
    EXPECT_EQ(r, -0.25f);

    const struct {
        int received, expected, status, result;
    } ends[] = {{42, 38, 0, 2}, {36, 38, 4, 1}, {38, 38, 5, 5}, {38, 38, 0, 0}};
    for (const auto& k : ends) {
        GDXConsumerMasterPtr[2].RxLength = k.received;
        EXPECT_EQ(UnpackConsumerEnd(k.status, k.expected, 2), k.result) << k.received;
    }
    GDXConsumerMasterPtr[2].RxLength = 0;

    char text[16];
    GDXFormMCASTAddress(32, text);
    EXPECT_STREQ(text, "224.0.7.32");

    // A time-out below 5 ms waits 5 ms.
    QXOS_SEMAPHORE sem = QXOS_CreateSemaphore("t", 0, 10);
    const auto from = std::chrono::steady_clock::now();
    EXPECT_NE(ConsumerRead(sem, 2), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(5));
    QXOS_SignalSemaphore(sem);
    EXPECT_EQ(ConsumerRead(sem, 2), 0);
    QXOS_CloseSemaphore(sem);
}

}  // namespace
