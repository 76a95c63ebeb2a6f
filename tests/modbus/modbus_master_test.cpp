// The master poll task against an independent Modbus server (libmodbus): over
// Modbus RTU on a pseudo-terminal pair made by socat and over Modbus/TCP on a free
// loopback port. The block's arrays must equal the server's values, the server must
// hold what the block wrote, and a stopped server must give status 23, then recover.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "helpers.h"
#include "mb_devtab.h"
#include "mb_rows.h"
#include "modbus_frame.h"
#include "vxhost.h"

using testing_support::eventually;

namespace {

// A child process whose standard output the test reads line by line.
struct child {
    pid_t pid = -1;
    int out = -1;
    std::string seen;
    child(const std::vector<std::string>& argv) {
        int p[2];
        if (::pipe(p) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(p[1], 1);
            ::close(p[0]);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(p[1]);
        out = p[0];
    }
    ~child() { stop(); }
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
        if (out >= 0) ::close(out);
        out = -1;
    }
    // Reads what the child printed until `want` appears or the time is up.
    bool wait_for(const std::string& want, int ms = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (seen.find(want) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            struct pollfd f = {out, POLLIN, 0};
            if (::poll(&f, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return false;
            seen.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    // Takes what the child printed so far, without waiting.
    void drain() {
        for (;;) {
            struct pollfd f = {out, POLLIN, 0};
            if (out < 0 || ::poll(&f, 1, 0) <= 0) return;
            char buf[4096];
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return;
            seen.append(buf, static_cast<size_t>(n));
        }
    }
    // The last complete "state" line printed so far.
    std::string last_state() {
        drain();
        const size_t at = seen.rfind("state ");
        if (at == std::string::npos) return "";
        const size_t end = seen.find('\n', at);
        return end == std::string::npos ? "" : seen.substr(at, end - at);
    }
};

// The rows of the master's table and what they point at.
struct table_fixture {
    INTEGER unit = 1, timeout = 300;
    // The slave's status pair, shared by its rows as in a generated table; 99 until
    // the task writes it.
    unsigned int status[2] = {99, 99};
    int ip[5] = {127, 0, 0, 1, 0};
    int* ip_ptr[5] = {&ip[0], &ip[1], &ip[2], &ip[3], &ip[4]};
    std::vector<struct modtable> rows;
    void add(int code, int s_address, int m_address, int count) {
        struct modtable r;
        std::memset(&r, 0, sizeof r);
        r.unit = &unit;
        r.code = static_cast<unsigned char>(code);
        r.status = status;
        r.s_address = s_address;
        r.m_address = m_address;
        r.count = count;
        r.timeout = &timeout;
        r.ip_1 = reinterpret_cast<int*>(&ip_ptr[0]);
        r.ip_2 = reinterpret_cast<int*>(&ip_ptr[1]);
        r.ip_3 = reinterpret_cast<int*>(&ip_ptr[2]);
        r.ip_4 = reinterpret_cast<int*>(&ip_ptr[3]);
        r.s_port = reinterpret_cast<int*>(&ip_ptr[4]);
        r.index = static_cast<int>(rows.size());
        rows.push_back(r);
    }
    struct modtable* finish() {
        struct modtable end;
        std::memset(&end, 0xFF, sizeof end);
        end.unit = reinterpret_cast<INTEGER*>(static_cast<std::uintptr_t>(0xFFFFFFFFu));
        rows.push_back(end);
        return rows.data();
    }
};

// The block's arrays and timing variables.
struct block_arrays {
    QXBOOLEAN dout[32] = {};
    QXBOOLEAN din[64] = {};
    unsigned short ain[400] = {};
    unsigned short reg[32] = {};
    INTEGER port = 0, format = 2, elapsed = 0, pass_time = 100;
    int flags[1] = {0};
};

class Master : public ::testing::Test {
protected:
    void TearDown() override {
        if (master_ >= 0 && _modMPid[master_] != 0) {
            QXOS_KillProcess(_modMPid[master_]);
            qxhost::task_join(_modMPid[master_], 10000);
            _modMPid[master_] = 0;
        }
        MOD_ShutdownTCPSocket(MB_TCP_CLIENT, 0);
    }
    void start(struct modtable* table, int master) {
        master_ = master;
        ModbusLooper[master] = 0;
        modpoll(&b.port, &b.format, b.flags, b.dout, b.din, b.ain, b.reg, table, nullptr, &b.elapsed, &b.pass_time,
                TRUE, master, 0);
        ASSERT_NE(_modMPid[master], 0);
    }
    // The elapsed-time variable advances as the block's rate group would advance it.
    bool poll_until(const std::function<bool()>& done, int ms) {
        return eventually([&] {
            b.elapsed += 1;
            return done();
        }, ms);
    }

    block_arrays b;
    // The master's rows live as long as the test: its task is deleted only in TearDown,
    // and until then it may run and read them.
    table_fixture t;
    int master_ = -1;
};

// A pseudo-terminal pair: the server opens one end, the row the other.
struct pty_link {
    std::string dir, a, b;
    std::unique_ptr<child> socat;
    pty_link() {
        char tmpl[] = "/tmp/mbptyXXXXXX";
        dir = ::mkdtemp(tmpl);
        a = dir + "/a";
        b = dir + "/b";
        socat = std::make_unique<child>(std::vector<std::string>{
            SOCAT, "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        eventually([&] { return std::filesystem::exists(a) && std::filesystem::exists(b); }, 5000);
    }
    ~pty_link() {
        socat.reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(Master, RtuRowsReadAndWriteAnIndependentServer) {
    pty_link line;
    ASSERT_TRUE(std::filesystem::exists(line.b)) << "socat made no pseudo-terminal pair";
    auto peer = std::make_unique<child>(std::vector<std::string>{MODBUS_PEER, "rtu", line.a, "1"});
    ASSERT_TRUE(peer->wait_for("ready")) << peer->seen;
    qxhost::set_tty_path("/tyCo/0", line.b);
    ASSERT_EQ(QXIO_devInit(MB_SERIAL), 0);
    start_socket_rows();
    QXIO_devControl(MB_SERIAL, TCBAUD, 8, 0);   // 9600 baud, as the server

    t.add(1, 0, 0, 10);      // coils 0..9
    t.add(2, 0, 10, 20);     // discrete inputs 0..19 into din[10..29]
    t.add(3, 0, 0, 250);     // holding registers: three requests of 100, 100 and 50
    t.add(4, 10, 250, 5);    // input registers 10..14
    t.add(15, 3, 0, 4);      // coils 3..6 from dout[0..3]
    t.add(16, 5, 0, 3);      // holding registers 5..7 from reg[0..2]
    t.add(16, 20, 3, 1);     // one register: function 6
    b.dout[0] = 1;
    b.dout[2] = 1;
    b.dout[3] = 2;           // not 1: written as 0
    b.reg[0] = 11;
    b.reg[1] = 0xFFFF;
    b.reg[2] = 13;
    b.reg[3] = 77;
    b.port = MB_SERIAL;
    b.format = 2;
    start(t.finish(), 1);

    // The server's discrete inputs are i % 3 == 0, its holding registers 2000 + i,
    // its input registers 1000 + i; after the writes its first coils and registers
    // are the block's.
    ASSERT_TRUE(poll_until([&] { return b.ain[251] == 1011 && peer->last_state().find("regs=2000") != std::string::npos && b.ain[249] == 2249; }, 60000))
        << peer->seen << " status " << t.status[0] << " looper " << ModbusLooper[1];
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b.din[10 + i], i % 3 == 0 ? 1u : 0u) << i;
    for (int i = 0; i < 250; ++i) ASSERT_EQ(b.ain[i], 2000 + i) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.ain[250 + i], 1010 + i);
    ASSERT_TRUE(peer->wait_for("regs=2000,2001,2002,2003,2004,11,65535,13,"));
    EXPECT_TRUE(poll_until([&] { return peer->last_state().find(",2019,77,2021") != std::string::npos; }, 20000))
        << "function 6 wrote register 20: " << peer->last_state();
    EXPECT_TRUE(poll_until([&] { return peer->last_state().find("coils=0001010000000000") != std::string::npos; }, 20000))
        << peer->last_state();
    EXPECT_TRUE(poll_until([&] { return t.status[0] == 0 && ModbusLooper[1] > 10; }, 20000));
    EXPECT_EQ(t.status[1], 99u) << "the second port's word is the other task's";

    // The server stops: after the retry the slave reads 23 and is put off; it
    // starts again and the slave recovers (no other slave answers, so the put-off
    // slave is tried again in the next pass), its registers read again.
    peer->stop();
    ASSERT_TRUE(poll_until([&] { return t.status[0] == 23; }, 30000)) << t.status[0];
    std::fill(std::begin(b.ain), std::end(b.ain), 0);
    peer = std::make_unique<child>(std::vector<std::string>{MODBUS_PEER, "rtu", line.a, "1"});
    ASSERT_TRUE(peer->wait_for("ready"));
    EXPECT_TRUE(poll_until([&] { return t.status[0] == 0 && b.ain[249] == 2249; }, 30000)) << t.status[0];
}

TEST_F(Master, TcpRowsReadAndWriteAnIndependentServer) {
    child peer({MODBUS_PEER, "tcp", "0", "1"});
    ASSERT_TRUE(peer.wait_for("\n")) << peer.seen;
    const int port = std::atoi(peer.seen.c_str() + 6);
    ASSERT_GT(port, 0) << peer.seen;
    ::setenv("QX_MODBUS_TCP_SERVER_PORT", std::to_string(port).c_str(), 1);
    start_socket_rows();

    t.add(3, 0, 0, 250);     // holding registers: 118, 118 and 14
    t.add(2, 0, 0, 30);
    t.add(16, 260, 0, 2);    // two registers written, then read back
    t.add(3, 260, 300, 2);
    b.reg[0] = 4242;
    b.reg[1] = 4343;
    b.port = MB_TCP_CLIENT;
    start(t.finish(), 2);
    ASSERT_TRUE(poll_until([&] { return b.ain[249] == 2249 && b.din[27] == 1 && t.status[0] == 0; }, 30000))
        << peer.seen;
    for (int i = 0; i < 250; ++i) ASSERT_EQ(b.ain[i], 2000 + i) << i;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(b.din[i], i % 3 == 0 ? 1u : 0u) << i;
    EXPECT_TRUE(poll_until([&] { return b.ain[300] == 4242 && b.ain[301] == 4343; }, 10000));
    EXPECT_EQ(tcp_client_state, 10) << "connected";
}

}  // namespace

namespace {

// A slave written in the test on a pseudo-terminal: it takes request frames (ended
// by a silence), answers reads of registers with 1000 + the register number, and
// does what the test's script says with each request in the order they come.
struct scripted_rtu_slave {
    int fd = -1;
    std::string path;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<int> requests{0};
    // For the n-th request (from 0): -1 none, 0 at once, else after that many ms
    // (the requests that come meanwhile wait).
    std::function<int(int n, int address)> delay_of;
    // A frame sent at once before the reply (none: empty), as a stray frame on the line.
    std::function<std::vector<unsigned char>(const unsigned char* request)> stray_before =
        [](const unsigned char*) { return std::vector<unsigned char>{}; };

    scripted_rtu_slave() {
        fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) return;
        path = ::ptsname(fd);
        struct termios t;
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    ~scripted_rtu_slave() {
        stop = true;
        if (worker.joinable()) worker.join();
        if (fd >= 0) ::close(fd);
    }
    static std::vector<unsigned char> with_crc(std::vector<unsigned char> r) {
        const unsigned short crc = modbus_crc(r.data(), static_cast<int>(r.size()));
        r.push_back(static_cast<unsigned char>(crc & 0xFF));
        r.push_back(static_cast<unsigned char>(crc >> 8));
        return r;
    }
    static std::vector<unsigned char> reply_to(const unsigned char* q) {
        const int address = q[2] * 256 + q[3], count = q[4] * 256 + q[5];
        std::vector<unsigned char> r = {q[0], q[1], static_cast<unsigned char>(2 * count)};
        for (int i = 0; i < count; ++i) {
            r.push_back(static_cast<unsigned char>((1000 + address + i) >> 8));
            r.push_back(static_cast<unsigned char>(1000 + address + i));
        }
        return with_crc(r);
    }
    void run() {
        worker = std::thread([this] {
            std::vector<unsigned char> frame;
            // Replies due: the time to send and the bytes.
            std::vector<std::pair<std::chrono::steady_clock::time_point, std::vector<unsigned char>>> due;
            while (!stop) {
                struct pollfd f = {fd, POLLIN, 0};
                const int ready = ::poll(&f, 1, 3);
                if (ready > 0) {
                    unsigned char buf[512];
                    const ssize_t n = ::read(fd, buf, sizeof buf);
                    if (n > 0) frame.insert(frame.end(), buf, buf + n);
                } else if (frame.size() >= 8) {   // a silence ends the request
                    const int n = requests++;
                    const int delay = delay_of(n, frame[2] * 256 + frame[3]);
                    const std::vector<unsigned char> stray = stray_before(frame.data());
                    if (!stray.empty()) (void)!::write(fd, stray.data(), stray.size());
                    if (delay >= 0 && frame[1] == 3)
                        due.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(delay),
                                         reply_to(frame.data()));
                    frame.clear();
                } else {
                    frame.clear();
                }
                const auto now = std::chrono::steady_clock::now();
                for (auto it = due.begin(); it != due.end();) {
                    if (it->first <= now) {
                        (void)!::write(fd, it->second.data(), it->second.size());
                        it = due.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
        });
    }
};

// A reply that comes after the master gave up on its request waits on the line; the
// master's next request must be answered by its own reply: the late one is neither
// taken as its answer nor run together with it into a frame that fails its check.
// A stray frame of another unit before the answer is passed over, and the answer taken.
TEST_F(Master, RtuLateReplyIsNotTakenForTheNextRequest) {
    scripted_rtu_slave slave;
    ASSERT_FALSE(slave.path.empty());
    // Row A reads registers 0, 1 of unit 1 into ain[0..1], row B registers 10, 11 of
    // unit 2 into ain[10..11]. Row A is answered 20 ms after each request (within its
    // time-out); row B's first request is not answered and its retry 250 ms late, when
    // the master has given up and sleeps to the pass's end. Unit 2 is then put off, and
    // row A is asked once a pass. Row C reads registers 20, 21 of unit 3 into
    // ain[20..21]; each of its requests is followed at once by an exception reply of
    // unit 4, then 30 ms later by its answer.
    using clock = std::chrono::steady_clock;
    std::atomic<int> b_requests{0};
    std::mutex lock;
    std::vector<clock::time_point> a_times;
    size_t a_after_late = 0;
    slave.delay_of = [&](int, int address) {
        if (address == 0) {
            std::lock_guard<std::mutex> hold(lock);
            a_times.push_back(clock::now());
            if (b_requests >= 2) ++a_after_late;
            return 20;
        }
        if (address == 20) return 30;
        return ++b_requests == 1 ? -1 : 250;
    };
    slave.stray_before = [](const unsigned char* q) {
        return q[0] == 3 ? scripted_rtu_slave::with_crc({4, 0x83, 2}) : std::vector<unsigned char>{};
    };
    slave.run();
    qxhost::set_tty_path("/tyCo/0", slave.path);
    ASSERT_EQ(QXIO_devInit(MB_SERIAL), 0);
    start_socket_rows();
    t.timeout = 100;
    INTEGER unit_b = 2;
    unsigned int status_b[2] = {99, 99};
    t.add(3, 0, 0, 2);
    t.add(3, 10, 10, 2);
    t.rows[1].unit = &unit_b;
    t.rows[1].status = status_b;
    INTEGER unit_c = 3;
    unsigned int status_c[2] = {99, 99};
    t.add(3, 20, 20, 2);
    t.rows[2].unit = &unit_c;
    t.rows[2].status = status_c;
    b.port = MB_SERIAL;
    b.format = 2;
    b.pass_time = 500;   // the block's time is left at 0: each pass ends with this sleep
    start(t.finish(), 3);

    // Every value the block holds in ain[0] until row A has been asked three times
    // after the late reply.
    std::vector<unsigned short> seen_a;
    const auto until = clock::now() + std::chrono::seconds(15);
    auto asked = [&] {
        std::lock_guard<std::mutex> hold(lock);
        return a_after_late;
    };
    while (clock::now() < until && asked() < 3) {
        if (seen_a.empty() || seen_a.back() != b.ain[0]) seen_a.push_back(b.ain[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the last answer is taken
    if (seen_a.back() != b.ain[0]) seen_a.push_back(b.ain[0]);
    ASSERT_GE(asked(), 3u) << "row A asked again after the late reply; row B asked " << b_requests;
    std::string history;
    for (unsigned short v : seen_a) history += std::to_string(v) + " ";
    EXPECT_EQ(std::count(seen_a.begin(), seen_a.end(), 1010), 0) << "row B's late reply taken for row A: " << history;
    EXPECT_EQ(b.ain[0], 1000);
    EXPECT_EQ(b.ain[1], 1001);
    EXPECT_EQ(t.status[0], 0u) << "unit 1 answered every request in time";
    // A retry follows its failed try at once; a new pass comes after the pass's sleep.
    // The first request after start-up is no exception.
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 1; i < a_times.size(); ++i)
        EXPECT_GT(a_times[i] - a_times[i - 1], std::chrono::milliseconds(250)) << "row A retried, request " << i;
    EXPECT_EQ(b.ain[10], 0) << "row B was never answered in time";
    EXPECT_EQ(status_b[0], 23u);
    EXPECT_EQ(b.ain[20], 1020);
    EXPECT_EQ(b.ain[21], 1021);
    EXPECT_EQ(status_c[0], 0u) << "unit 4's exception is not unit 3's answer";
}

}  // namespace
