// The service protocol over TCP, with clients over real sockets on 127.0.0.1:
// frames and channel errors, the eight connection records, clean sessions,
// slow and silent clients and the 22-second expiry.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include <crypt.h>

#include "helpers.h"
#include "ql_fixture.h"
#include "ql_host.h"
#include "ql_test_client.h"
#include "vxhost.h"
#include "../common/signal_burst.h"

namespace {

using namespace ql_fixture;
using ql_test::Bytes;
using ql_test::Client;
using ql_test::Req;
using Clock = std::chrono::steady_clock;

// The clock of the waits after failed logins, as the tests move it.
std::atomic<long long> g_login_now{1000000};
long long login_now() { return g_login_now.load(); }

// No reply within a short look: the server holds the request. (A slow machine
// can only make this look longer.)
bool no_reply_yet(const Client &c) {
    pollfd p{c.fd(), POLLIN, 0};
    return ::poll(&p, 1, 150) == 0;
}

void write_account_file(const std::string &file, const char *name, int level, const char *password) {
    struct crypt_data d;
    std::memset(&d, 0, sizeof d);
    std::ofstream(file) << name << ":" << level << ":" << crypt_r(password, "$6$0123456789$", &d) << "\n";
}

// An account file with "operator" (level 9, password "pw"), and the waits after
// failed logins on the test's clock, for the life of the record.
struct OperatorAccount {
    testing_support::TempRoot root;
    std::string file = root.base() + "/accounts.settings";
    OperatorAccount() {
        write_account_file(file, "operator", 9, "pw");
        qlhost::set_account_file(file.c_str());
        qlhost::forget_failed_logins();
        qlhost::set_login_clock(&login_now);
    }
    ~OperatorAccount() {
        qlhost::set_login_clock(nullptr);
        qlhost::forget_failed_logins();
        qlhost::set_account_file(nullptr);
    }
    OperatorAccount(const OperatorAccount &) = delete;
    OperatorAccount &operator=(const OperatorAccount &) = delete;
};

// The lines of the platform log (the image's QXLogPMMsg) while it is alive.
class PlatformLog {
public:
    PlatformLog() {
        text().clear();
        qxhost::symbol_add("QXLogPMMsg", reinterpret_cast<void *>(&PlatformLog::line));
    }
    ~PlatformLog() { qxhost::symbol_remove("QXLogPMMsg"); }
    PlatformLog(const PlatformLog &) = delete;
    PlatformLog &operator=(const PlatformLog &) = delete;
    std::string lines() const {
        std::lock_guard<std::mutex> lk(mutex());
        return text();
    }

private:
    static std::mutex &mutex() {
        static std::mutex m;
        return m;
    }
    static std::string &text() {
        static std::string t;
        return t;
    }
    static void line(const char *l) {
        std::lock_guard<std::mutex> lk(mutex());
        text() += l;
    }
};

size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

QLTcpPort record_of_port(int index) {
    return testing_support::masked([&] { return QLTcpPorts[index]; });
}

int records_in_use() {
    return testing_support::masked([] {
        int n = 0;
        for (const QLTcpPort &r : QLTcpPorts) n += r.inUse;
        return n;
    });
}

class QlTcp : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        qlhost::set_tcp_port(0);
        qxhost::set_net_bind_address("127.0.0.1");
        InitializeQuillon(1, 0, 0, 0, 0);
        qxhost::app_started();
        ASSERT_TRUE(testing_support::eventually([] { return qlhost::tcp_bound_port() != 0; }));
        port_ = qlhost::tcp_bound_port();
    }
    void TearDown() override {
        QuillonClose();
        qlhost::set_tcp_port(-1);
        qxhost::set_net_bind_address("0.0.0.0");
    }
    int port_ = 0;
};

TEST_F(QlTcp, FramesConnectAndChannelErrors) {
    testing_support::ConsoleCapture console;
    Client c(port_);
    ASSERT_TRUE(c.ok());
    struct Step {
        Bytes send;
        int channel;
        Bytes payload;
    } steps[] = {
        {{1, 0x00, 0x01, 0x00}, 0xE1, {}},                            // a request before the connect
        {{0, 0x00, 0x01, 0xAA}, 0x00, {0x04, 0x00, 0x10, 0x00}},      // connect: 1024 and 4096
        {{0, 0x00, 0x01, 0x00}, 0xE0, {}},                            // a second connect
        {{1, 0x00, 0x01, 0x00}, 0x01, {0x00}},                        // ping
        {{1, 0x00, 0x00}, 0xD1, {}},                                  // length 0
        {{1, 0x04, 0x01}, 0xD1, {}},                                  // length 1025
        {{2, 0x00, 0x01}, 0xF2, {}},                                  // channel 2
        {{1, 0x00, 0x05, 0x23, 0x04, 0xF0, 0x00, 0x02}, 0x01, {0x00, 0, 0, 0, 0}},   // read an integer
    };
    for (const Step &s : steps) {
        c.send_bytes(s.send);
        const auto [channel, payload] = c.reply();
        EXPECT_EQ(channel, s.channel) << testing::PrintToString(s.send);
        EXPECT_EQ(payload, s.payload);
    }
    EXPECT_EQ(record_of_port(0).lastError, 0xF0);
    // The largest request: 1024 bytes of a ping and what follows it.
    Bytes big(1024, 0xEE);
    big[0] = 0x00;
    c.frame(1, big);
    EXPECT_EQ(c.reply(), std::make_pair(1, Bytes{0x00}));
    // A header alone, its body 30 ms later.
    c.send_bytes({1, 0x00, 0x05});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    c.send_bytes({0x23, 0x04, 0xF0, 0x00, 0x02});
    EXPECT_EQ(c.reply(), std::make_pair(1, Bytes{0x00, 0, 0, 0, 0}));
    EXPECT_NE(console.text().find("Accepted QL/TCP connection ("), std::string::npos);
}

// Signals that reach the listener's thread while it waits for a connection, and
// the service task's while it waits for requests (a timer's SIGALRM without
// SA_RESTART, the kernel's own preemption signal), cut their host waits short,
// and each wait goes on: the listener accepts the next client, which is answered,
// and nothing but the connection is logged.
TEST_F(QlTcp, SignalsToTheWaitingListenerEndNoWait) {
    testing_support::ConsoleCapture console;
    const std::vector<pid_t> listener = testing_threads::threads_named("TCP_LISTENER");
    const std::vector<pid_t> service = testing_threads::threads_named("QL_SLAVE");
    ASSERT_EQ(listener.size(), 1u);
    ASSERT_EQ(service.size(), 1u);
    const testing_signals::AlarmCutsWaits alarm;
    const std::vector<int> signals = {SIGALRM, qxhost::preemption_signal()};
    const auto gap = std::chrono::microseconds(500);
    EXPECT_EQ(testing_signals::burst(listener[0], signals, 300, gap), 600);
    EXPECT_EQ(testing_signals::burst(service[0], signals, 100, gap), 200);
    Client c(port_);
    ASSERT_TRUE(c.ok());
    c.send_bytes({0, 0x00, 0x01, 0xAA});
    EXPECT_EQ(c.reply(), std::make_pair(0, Bytes{0x04, 0x00, 0x10, 0x00})) << "connected";
    EXPECT_EQ(testing_signals::burst(service[0], signals, 300, gap), 600);
    EXPECT_EQ(testing_signals::burst(listener[0], signals, 100, gap), 200);
    c.frame(1, {0x00});
    EXPECT_EQ(c.reply(), std::make_pair(1, Bytes{0x00})) << "a ping answered";
    // From another address, so that the console names it too.
    Client d(port_, "127.0.0.4");
    ASSERT_TRUE(d.ok());
    d.send_bytes({0, 0x00, 0x01, 0xAA});
    EXPECT_EQ(d.reply().first, 0) << "the next client connects";
    std::istringstream lines(console.text());
    int accepted = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("Accepted QL/TCP connection (", 0), 0u) << line;
        ++accepted;
    }
    EXPECT_EQ(accepted, 2);
}

// Frames that come in pieces are put together: a connect frame byte by byte,
// requests split inside the header and the payload; a client that leaves half a
// request waiting holds up no other client, and is answered once the rest comes.
TEST_F(QlTcp, FramesInPiecesAreAnsweredWithoutHoldingUpTheOthers) {
    Client a(port_), b(port_);
    ASSERT_TRUE(a.ok());
    for (uint8_t byte : {0, 0x00, 0x01, 0x00}) {
        a.send_bytes({byte});
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    EXPECT_EQ(a.reply(), std::make_pair(0, Bytes{0x04, 0x00, 0x10, 0x00}));
    const Bytes read = {1, 0x00, 0x05, 0x23, 0x04, 0xF0, 0x00, 0x02};
    for (size_t split : {1, 2, 3, 5, 7}) {
        a.send_bytes(Bytes(read.begin(), read.begin() + static_cast<long>(split)));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        a.send_bytes(Bytes(read.begin() + static_cast<long>(split), read.end()));
        EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0x00, 0, 0, 0, 0})) << "split after " << split;
    }
    ASSERT_TRUE(b.handshake());
    a.send_bytes(Bytes(read.begin(), read.begin() + 4));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.request(Req(0x00)), Bytes{0x00}) << i;
    a.send_bytes(Bytes(read.begin() + 4, read.end()));
    EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0x00, 0, 0, 0, 0}));
}

// Frames of the largest size, frames with the next one's start behind them in
// the socket, and a request the peer sends just before it closes its side.
TEST_F(QlTcp, WholeFramesAreAnsweredWhateverFollowsThem) {
    Client c(port_);
    ASSERT_TRUE(c.handshake());
    Bytes big(1024 + 3, 0xEE);
    big[0] = 1;
    big[1] = 0x04;
    big[2] = 0x00;
    big[3] = 0x00;   // a ping, and what follows it
    const Bytes read = {1, 0x00, 0x05, 0x23, 0x04, 0xF0, 0x00, 0x02};
    const Bytes read_reply = {0x00, 0, 0, 0, 0};
    struct Step {
        std::vector<Bytes> pieces;   // sent 30 ms apart
        std::vector<Bytes> replies;
        const char *what;
    };
    const auto join = [](Bytes a, const Bytes &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Step steps[] = {
        {{join(big, read)}, {{0x00}, read_reply}, "the largest request and another in one piece"},
        {{Bytes(big.begin(), big.end() - 1), Bytes{big.back()}}, {{0x00}}, "the largest short of its last byte"},
        {{Bytes(big.begin(), big.begin() + 3), Bytes(big.begin() + 3, big.end())}, {{0x00}}, "its header alone"},
        {{join(big, Bytes(read.begin(), read.begin() + 2)), Bytes(read.begin() + 2, read.end())},
         {{0x00}, read_reply},
         "the largest and part of the next header"},
        {{join(read, Bytes(read.begin(), read.begin() + 5)), Bytes(read.begin() + 5, read.end())},
         {read_reply, read_reply},
         "a request and part of the next body"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        for (size_t i = 0; i < s.pieces.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
            c.send_bytes(s.pieces[i]);
        }
        for (const Bytes &r : s.replies) EXPECT_EQ(c.reply(), std::make_pair(1, r));
    }
    // A request sent just before the peer closes its side is answered; then the
    // record is freed.
    c.send_bytes(read);
    ASSERT_EQ(::shutdown(c.fd(), SHUT_WR), 0);
    EXPECT_EQ(c.reply(), std::make_pair(1, read_reply));
    EXPECT_TRUE(c.closed());
    EXPECT_TRUE(testing_support::eventually([] { return records_in_use() == 0; }));
}

// Eight logged-in sessions keep their records: a ninth client is closed, and the
// console says so, at most once a second (the platform log every time). The console
// names the eight clients of one address once.
TEST_F(QlTcp, ANinthClientIsClosedAndTheEightLoggedInGoOn) {
    testing_support::ConsoleCapture console;
    const PlatformLog log;
    testing_support::TempRoot root;
    const std::string file = root.base() + "/accounts.settings";
    write_account_file(file, "operator", 9, "pw");
    qlhost::set_account_file(file.c_str());
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<Client>(port_));
        ASSERT_TRUE(clients.back()->handshake()) << i;
        ASSERT_EQ(clients.back()->request(Req(0x61).str("operator").str("pw")), Bytes({0x00, 9})) << i;
    }
    Client ninth(port_);
    ASSERT_TRUE(ninth.ok());
    EXPECT_TRUE(ninth.closed());
    for (const auto &c : clients) EXPECT_EQ(c->request(Req(0x00)), Bytes{0x00});
    EXPECT_EQ(records_in_use(), 8);
    const auto first_refusal = Clock::now();
    const std::string refused =
        "QL/TCP connection from 127.0.0.1 refused: all 8 connections are in use and none may be closed for it";
    EXPECT_TRUE(testing_support::eventually([&] { return console.text().find(refused + "\n") != std::string::npos; }))
        << console.text();
    // Three more at once: the platform log has each, the console none of them
    // until a second has passed since its line, then one line that counts them.
    for (int i = 0; i < 3; ++i) {
        Client more(port_);
        ASSERT_TRUE(more.ok());
        EXPECT_TRUE(more.closed()) << i;
    }
    EXPECT_TRUE(testing_support::eventually([&] { return count_of(log.lines(), refused + "\n") == 4; }))
        << log.lines();
    // (A host too slow to refuse the three within the second shows one of them.)
    const bool within_the_second = Clock::now() - first_refusal < std::chrono::milliseconds(900);
    if (within_the_second) {
        EXPECT_EQ(count_of(console.text(), refused), 1u) << console.text();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Client later(port_);
    ASSERT_TRUE(later.ok());
    EXPECT_TRUE(later.closed());
    qlhost::set_account_file(nullptr);
    if (within_the_second) {
        EXPECT_TRUE(testing_support::eventually([&] {
            return console.text().find(refused + " (and 3 more since the last such line)\n") != std::string::npos;
        })) << console.text();
        EXPECT_EQ(count_of(console.text(), refused), 2u) << console.text();
    }
    EXPECT_EQ(count_of(console.text(), "Accepted QL/TCP connection ("), 1u) << console.text();
}

// With every record in use, each new client takes the record of the client
// silent longest among those not logged in: connections that sent nothing
// since their accept and connections whose last request is older; the
// operator's logged-in sessions keep theirs however long they are silent.
TEST_F(QlTcp, ANewClientTakesThePlaceOfTheLongestSilentOneNotLoggedIn) {
    testing_support::ConsoleCapture console;
    testing_support::TempRoot root;
    const std::string file = root.base() + "/accounts.settings";
    write_account_file(file, "operator", 9, "pw");
    qlhost::set_account_file(file.c_str());
    // In the order of their last activity: 0 and 1 log in first, 3 and 5 are
    // silent since their accept, the others sent a request later, 2 last.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<Client>(port_));
        ASSERT_TRUE(clients.back()->handshake()) << i;
        if (i < 2) {
            ASSERT_EQ(clients.back()->request(Req(0x61).str("operator").str("pw")), Bytes({0x00, 9})) << i;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i : {4, 6, 7, 2}) {
        EXPECT_EQ(clients[static_cast<size_t>(i)]->request(Req(0x00)), Bytes{0x00}) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Each newcomer, and whose record it takes.
    const int displaced[] = {3, 5, 4, 6, 7, 2};
    std::vector<std::unique_ptr<Client>> newcomers;
    for (int d : displaced) {
        newcomers.push_back(std::make_unique<Client>(port_));
        ASSERT_TRUE(newcomers.back()->handshake()) << "in the place of " << d;
        EXPECT_TRUE(clients[static_cast<size_t>(d)]->closed()) << d;
        EXPECT_EQ(newcomers.back()->request(Req(0x00)), Bytes{0x00}) << "in the place of " << d;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The logged-in sessions are served still, and no one else was closed.
    for (int i : {0, 1}) EXPECT_EQ(clients[static_cast<size_t>(i)]->request(Req(0x00)), Bytes{0x00}) << i;
    EXPECT_EQ(records_in_use(), 8);
    // The next newcomer takes the place of the first one that came.
    Client next(port_);
    ASSERT_TRUE(next.handshake());
    EXPECT_TRUE(newcomers.front()->closed());
    for (size_t k = 1; k < newcomers.size(); ++k) EXPECT_EQ(newcomers[k]->request(Req(0x00)), Bytes{0x00}) << k;
    qlhost::set_account_file(nullptr);
    EXPECT_EQ(count_of(console.text(), ") closed: a new connection takes its place\n"), 7u) << console.text();
}

// Connections are served one request each in turn: a client whose requests
// wait in a long queue has one of them answered before another client's
// request that waits beside them, not as many as fit in the poll's time. The
// order shows in the value that a's reads give: b's write changes it.
TEST_F(QlTcp, ConnectionsAreServedOneRequestEachInTurn) {
    Client a(port_), b(port_);
    ASSERT_TRUE(a.handshake());
    ASSERT_TRUE(b.handshake());
    ASSERT_EQ(b.request(Req(0x25).u32(kIntHandle).u8(0x04).u32(0)), Bytes{0x00});
    const Bytes read = Req(0x23).u32(kIntHandle);
    Bytes burst;
    constexpr int kReads = 200;
    for (int i = 0; i < kReads; ++i) {
        burst.insert(burst.end(), {1, 0x00, static_cast<uint8_t>(read.size())});
        burst.insert(burst.end(), read.begin(), read.end());
    }
    // Both wait in their sockets before the slave task looks at either.
    testing_support::masked([&] {
        a.send_bytes(burst);
        b.frame(1, Req(0x25).u32(kIntHandle).u8(0x04).u32(7));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 0;
    });
    EXPECT_EQ(b.reply(), std::make_pair(1, Bytes{0x00}));
    int before_the_write = 0;
    for (int i = 0; i < kReads; ++i) {
        const auto [channel, payload] = a.reply();
        ASSERT_EQ(channel, 1) << i;
        ASSERT_EQ(payload.size(), 5u) << i;
        if (ql_test::u32_at(payload, 1) == 0) ++before_the_write;
    }
    EXPECT_LE(before_the_write, 1);
    EXPECT_EQ(ql_i[0], 7);
}

TEST_F(QlTcp, PeersThatCloseInTheMiddleOfARequestAreFreedAtOnce) {
    // Eight peers take every record; each leaves part of a frame and closes.
    const Bytes parts[] = {
        {1, 0x00, 100, 0x23, 1, 2, 3, 4, 5, 6, 7, 8, 9},   // a header announcing 100 bytes, and 10 of them
        {1},                                              // a lone header byte
        {1, 0x00},                                        // two of the header's three bytes
        {0, 0x00, 0x05, 0x00},                            // a connect frame cut short
    };
    {
        std::vector<std::unique_ptr<Client>> peers;
        for (int i = 0; i < 8; ++i) {
            peers.push_back(std::make_unique<Client>(port_));
            ASSERT_TRUE(peers.back()->ok()) << i;
            if (i % 2 == 0) {
                ASSERT_TRUE(peers.back()->handshake()) << i;
            }
        }
        ASSERT_TRUE(testing_support::eventually([] { return records_in_use() == 8; }));
        for (int i = 0; i < 8; ++i) peers[static_cast<size_t>(i)]->send_bytes(parts[i % 4]);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the poll may hold a header meanwhile
    }
    // Well before the 22 s expiry every record is free and a client is served.
    ASSERT_TRUE(testing_support::eventually([] { return records_in_use() == 0; }, 10000));
    Client c(port_);
    ASSERT_TRUE(c.handshake());
    EXPECT_EQ(c.request(Req(0x00)), Bytes{0x00});
}

TEST_F(QlTcp, ANewConnectionStartsWithoutTheLastOnesSession) {
    testing_support::TempRoot root;
    const std::string file = root.base() + "/accounts.settings";
    {
        struct crypt_data d;
        std::memset(&d, 0, sizeof d);
        std::ofstream(file) << "operator:9:" << crypt_r("pw", "$6$0123456789$", &d) << "\n";
    }
    qlhost::set_account_file(file.c_str());
    {
        Client a(port_);
        ASSERT_TRUE(a.handshake());
        EXPECT_EQ(a.request(Req(0x61).str("operator").str("pw")), Bytes({0x00, 9}));
        EXPECT_EQ(a.request(Req(0x25).u32(kLockHandle).u8(0x01).u8(1)), Bytes{0x00});
        const QLTcpPort r = record_of_port(0);
        EXPECT_EQ(r.securityLevel, 9);
        EXPECT_STREQ(r.accountName, "operator");
        EXPECT_EQ(r.changeToken, QL_TOKEN_HOLDER);
    }
    // The closed connection frees its record and gives the token back.
    ASSERT_TRUE(testing_support::eventually([] { return records_in_use() == 0; }));
    Client b(port_);
    ASSERT_TRUE(b.handshake());
    const QLTcpPort r = record_of_port(0);
    EXPECT_EQ(r.inUse, 1);
    EXPECT_EQ(r.securityLevel, 0);
    EXPECT_STREQ(r.accountName, "");
    EXPECT_EQ(r.changeToken, QL_TOKEN_ALLOWED);
    EXPECT_EQ(b.request(Req(0x62)), Bytes({0x00, 0x00}));
    qlhost::set_account_file(nullptr);
}

TEST_F(QlTcp, FailedLoginsWaitLongerEachTimeForTheirConnectionAndAddressOnly) {
    testing_support::ConsoleCapture console;
    const OperatorAccount account;
    const Bytes wrong = Req(0x61).str("operator").str("guess");
    const Bytes good = Req(0x61).str("operator").str("pw");
    const Bytes wrong_number = Req(0x60).u8(2).u32(1234);
    Client a(port_);
    ASSERT_TRUE(a.handshake());
    // The first failure is answered at once; each next check waits twice as
    // long as the last, 0.25 s first, 8 s at most, whatever the kind of login.
    EXPECT_EQ(a.request(wrong), Bytes{0xFE});
    const long long waits[] = {250, 500, 1000, 2000, 4000, 8000, 8000};
    for (long long w : waits) {
        EXPECT_EQ(a.request(Req(0x00)), Bytes{0x00}) << "other requests do not wait";
        a.frame(1, w == 1000 ? wrong_number : wrong);
        g_login_now += w - 1;
        EXPECT_TRUE(no_reply_yet(a)) << w;
        g_login_now += 1;
        EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0xFE})) << w;
    }
    // While a's next check is held, a peer from another address is served at
    // once and starts its own count.
    a.frame(1, wrong);
    Client b(port_, "127.0.0.2");
    ASSERT_TRUE(b.handshake());
    EXPECT_EQ(b.request(wrong), Bytes{0xFE});
    b.frame(1, wrong);
    g_login_now += 249;
    EXPECT_TRUE(no_reply_yet(b));
    g_login_now += 1;
    EXPECT_EQ(b.reply(), std::make_pair(1, Bytes{0xFE}));
    EXPECT_TRUE(no_reply_yet(a)) << "still held: 8 s";
    {
        // A new connection from a's address waits with it; closing, it frees its record.
        Client same(port_);
        ASSERT_TRUE(same.handshake());
        same.frame(1, good);
        EXPECT_TRUE(no_reply_yet(same));
    }
    ASSERT_TRUE(testing_support::eventually([] { return records_in_use() == 2; }));
    g_login_now += 8000;
    EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0xFE}));
    // A good login, judged once its wait is over, clears the count.
    a.frame(1, good);
    EXPECT_TRUE(no_reply_yet(a));
    g_login_now += 8000;
    EXPECT_EQ(a.reply(), std::make_pair(1, Bytes({0x00, 9})));
    EXPECT_EQ(a.request(wrong), Bytes{0xFE});
    a.frame(1, wrong);
    g_login_now += 249;
    EXPECT_TRUE(no_reply_yet(a));
    g_login_now += 1;
    EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0xFE}));
    EXPECT_EQ(record_of_port(0).securityLevel, 9) << "a failed login leaves the level";
    // Every failure is said on the console with its address and wait, never with
    // the password that was tried.
    const std::string out = console.text();
    for (const char *line : {"QL: a password check from 127.0.0.1 failed; the next one is judged after 0.25 s\n",
                             "QL: a password check from 127.0.0.1 failed; the next one is judged after 8.00 s\n",
                             "QL: a password check from 127.0.0.2 failed; the next one is judged after 0.25 s\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(count_of(out, "QL: a password check from"), 13u) << out;
    EXPECT_EQ(out.find("guess"), std::string::npos) << out;
}

// Requests in flight: the reply of each goes out although the request behind it
// is a login held by the wait after a failed one (the wait does not end while
// the clock stands still).
TEST_F(QlTcp, RepliesInFlightAreNotHeldBehindALoginThatWaits) {
    const OperatorAccount account;
    const Bytes wrong = Req(0x61).str("operator").str("guess");
    Client a(port_);
    ASSERT_TRUE(a.handshake());
    EXPECT_EQ(a.request(wrong), Bytes{0xFE});
    const Bytes ping = Req(0x00);
    Bytes burst;
    for (const Bytes &payload : {ping, ping, wrong}) {
        burst.insert(burst.end(), {1, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())});
        burst.insert(burst.end(), payload.begin(), payload.end());
    }
    a.send_bytes(burst);
    EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0x00}));
    EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0x00}));
    EXPECT_TRUE(no_reply_yet(a));
    g_login_now += 250;
    EXPECT_EQ(a.reply(), std::make_pair(1, Bytes{0xFE}));
}

TEST_F(QlTcp, AClientThatDoesNotReadCannotStallTheOthers) {
    Client slow(port_);
    ASSERT_TRUE(slow.handshake());
    const int small = 4096;
    ::setsockopt(slow.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    Client fast(port_);
    ASSERT_TRUE(fast.handshake());
    // Thousands of 4 KiB replies that nobody reads.
    Bytes flood;
    for (int i = 0; i < 3000; ++i) {
        const Bytes read = Req(0x2B).u32(kSidHandle).u32(0).u32(4092);
        flood.insert(flood.end(), {1, 0x00, static_cast<uint8_t>(read.size())});
        flood.insert(flood.end(), read.begin(), read.end());
    }
    std::thread sender([&] { slow.send_bytes(flood); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        EXPECT_EQ(fast.request(Req(0x00), 10000), Bytes{0x00}) << i;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "bounded by one reply's 2 s of tries";
    }
    ::shutdown(slow.fd(), SHUT_RDWR);
    sender.join();
}

TEST_F(QlTcp, ASilentTokenHolderExpiresAfter22Seconds) {
    testing_support::ConsoleCapture console;
    const PlatformLog log;
    Client holder(port_);
    ASSERT_TRUE(holder.handshake());
    EXPECT_EQ(holder.request(Req(0x25).u32(kLockHandle).u8(0x01).u8(1)), Bytes{0x00});
    Client other(port_);
    ASSERT_TRUE(other.handshake());
    EXPECT_EQ(record_of_port(1).changeToken, QL_TOKEN_EXCLUDED) << "a new connection while the token is held";
    Client mute(port_);   // never even connects on the protocol
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(20)) {
        EXPECT_EQ(other.request(Req(0x00)), Bytes{0x00});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_FALSE(holder.closed(0)) << "still open after 20 s";
    while (Clock::now() - start < std::chrono::seconds(24)) {
        EXPECT_EQ(other.request(Req(0x00)), Bytes{0x00});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_TRUE(holder.closed(1000));
    EXPECT_TRUE(mute.closed(1000));
    EXPECT_EQ(record_of_port(1).changeToken, QL_TOKEN_ALLOWED) << "the token came back";
    EXPECT_EQ(other.request(Req(0x25).u32(kIntHandle).u8(0x04).u32(3)), Bytes{0x00});
    EXPECT_NE(log.lines().find("QL/TCP Socket Expired ("), std::string::npos) << log.lines();
    EXPECT_EQ(console.text().find("QL/TCP Socket Expired ("), std::string::npos) << "the platform log's alone";
}

// The console names the first connection from each peer address, with the address;
// the platform log gets every connection and every close. A refused connection is
// said on both.
TEST_F(QlTcp, TheConsoleNamesEachPeerOnceAndThePlatformLogEveryConnection) {
    testing_support::ConsoleCapture console;
    const PlatformLog log;
    for (const char *source : {"127.0.0.1", "127.0.0.1", "127.0.0.3", "127.0.0.1"}) {
        Client c(port_, source);
        ASSERT_TRUE(c.handshake()) << source;
        EXPECT_EQ(c.request(Req(0x00)), Bytes{0x00}) << source;
        ::shutdown(c.fd(), SHUT_RDWR);
        EXPECT_TRUE(testing_support::eventually([] { return records_in_use() == 0; })) << source;
    }
    const std::string out = console.text();
    EXPECT_EQ(count_of(out, "Accepted QL/TCP connection ("), 2u) << out;
    EXPECT_EQ(count_of(out, ", 127.0.0.1)\n"), 1u) << out;
    EXPECT_EQ(count_of(out, ", 127.0.0.3)\n"), 1u) << out;
    EXPECT_EQ(out.find("Socket Expired"), std::string::npos) << out;
    const std::string logged = log.lines();
    EXPECT_EQ(count_of(logged, "Accepted QL/TCP connection ("), 4u) << logged;
    EXPECT_EQ(count_of(logged, "QL/TCP Socket Expired ("), 4u) << logged;
}

}  // namespace
