// The device drivers against real peers: serial rows on pseudo-terminals whose
// master side the test holds, UDP rows on loopback, TCP rows on a connected
// loopback pair, and the housekeeping task.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "helpers.h"
#include "qxos.h"
#include "test_devices.h"
#include "vxhost.h"

// Teardown of one serial row, in the serial driver.
void tty_delete_row(struct devsw *row);

using testing_support::eventually;
using testing_support::Task;

namespace {

using Clock = std::chrono::steady_clock;

// Truncates to whole milliseconds, so a lower bound such as 50 passes when at least 50 full
// milliseconds have gone by. The steady clock does not step back when the system time is set.
long elapsed_ms(Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// What the peer side received within `ms`.
std::string drain(int fd, int ms = 300) {
    // Collects bytes until the line falls silent, the peer closes or a call fails. An empty string
    // therefore means nothing came, and a caller that expects silence pays the whole `ms` for it.
    std::string got;
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return got;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return got;
        got.append(buf, static_cast<size_t>(n));
        // The long wait covers just the first bytes. After them a gap of 50 ms counts as the end,
        // so a reply sent in several pieces is still gathered without waiting `ms` again.
        ms = 50;
    }
}

// Serves the pseudo-terminal master and the TCP peer alike. The assertion leaves this function and
// not the calling test, which goes on after a short write with the failure recorded.
void put(int fd, const std::string& text) { ASSERT_EQ(::write(fd, text.data(), text.size()), (ssize_t)text.size()); }

// Builds a row whose unnamed fields are zero, so a caller sets `dvchan` or `dvstatus` afterwards
// where its driver needs it. `pram` is the address of the caller's own pointer, which the driver's
// init fills in; that pointer must outlive the row. A `cpu` of 2 makes the row belong to the other
// CPU for the tests that check the refusals.
struct devsw row_of(char type, int dev, void* pram, int cpu = 1) {
    struct devsw r;
    std::memset(&r, 0, sizeof r);
    r.dvnum = static_cast<int16_t>(dev);
    r.dvtype = type;
    r.dvcpu = static_cast<uint8_t>(cpu);
    r.dvram = pram;
    return r;
}

// ---- Serial rows ---------------------------------------------------------------

class SerialRow : public ::testing::Test {
protected:
    void SetUp() override {
        char name[128];
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        slave_name = name;
        // Raw mode keeps the terminal's line discipline from echoing or translating bytes. Without
        // it a '\r' could turn into '\n' before the driver saw it, and the echo checks could not
        // tell the driver's echo from the terminal's.
        struct termios t;
        ::tcgetattr(master, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(master, TCSANOW, &t);
        // The path has to be mapped before the init below, which finds the host terminal through
        // it. Type '1' rows belong to "/tyCo/0" and type '2' rows to "/tyCo/2".
        qxhost::set_tty_path("/tyCo/0", slave_name);
        row = row_of('1', 1, &pram);
        ASSERT_EQ(xttyinit_VxCpu(&row), 0);
    }
    void TearDown() override {
        // The driver lets go of the row while both ends of the pair are still open; the
        // descriptors are closed after it.
        tty_delete_row(&row);
        ::close(master);
        ::close(slave);
        // An empty path counts as no setting, so a later test does not inherit the name of a
        // pseudo-terminal that has gone.
        qxhost::set_tty_path("/tyCo/0", "");
    }
    int control(int code, int argument) { return xttycntl_VxCpu(&row, code, argument, 0); }
    // One read into a buffer of `most` bytes followed by guard bytes.
    std::string read_line(int most, int* result) {
        // The driver is told `most` while the buffer holds 8 bytes more, all '#'. A write past the
        // size given shows up as a changed guard byte instead of silent memory damage.
        std::vector<char> buf(static_cast<size_t>(most) + 8, '#');
        *result = xttyread_VxCpu(&row, buf.data(), most);
        for (size_t i = static_cast<size_t>(most); i < buf.size(); ++i) EXPECT_EQ(buf[i], '#') << "written past " << most;
        // Error codes and zero give an empty string, so a negative result is not turned into a
        // huge length. The caller gets the raw code through `result`.
        return *result > 0 ? std::string(buf.data(), static_cast<size_t>(*result)) : std::string();
    }

    // The tests play the remote device on the master. The fixture's own slave handle keeps the
    // pair connected while the driver has no handle on it.
    int master = -1, slave = -1;
    std::string slave_name;
    char* pram = nullptr;
    struct devsw row;
};

TEST_F(SerialRow, LineModeTranslatesEndsAndKeepsWhatFollows) {
    // One exchange: the three settings, the bytes sent in one go, and what successive reads of
    // `most` bytes must return. Going by the cases, mode 1 ends a read at the line end and mode 2
    // gives one byte per read; igncr 1 turns '\r' into '\n' and igncr 2 drops it; echo 2 sends the
    // text back and echo 1 does not.
    struct step {
        int mode, igncr, echo;
        std::string sent;
        int most;
        std::vector<std::string> reads;  // the results of successive reads
        std::string echoed;
    };
    // The last case sends 17 bytes to reads of 6: two full reads of 6, then the remaining 5
    // including the line end. In the echo case "hi\r" comes back as "hi\n", so the echo carries
    // the translated byte.
    const step steps[] = {
        {1, 1, 1, "AB\rCD\n", 16, {"AB\n", "CD\n"}, ""},
        {1, 2, 1, "AB\r\nCD\r\n", 16, {"AB\n", "CD\n"}, ""},
        {2, 1, 1, "xyz", 16, {"x", "y", "z"}, ""},
        {1, 1, 2, "hi\r", 16, {"hi\n"}, "hi\n"},
        // A line longer than the buffer: each read fills it and no byte is lost.
        {1, 1, 1, "0123456789ABCDEF\n", 6, {"012345", "6789AB", "CDEF\n"}, ""},
    };
    // The steps share one open row, so the reads of a step must use up all it sent. Bytes left
    // over would turn up in the first read of the next step.
    for (const step& s : steps) {
        ASSERT_EQ(control(TCMODE, s.mode), 0);
        ASSERT_EQ(control(TCIGNCR, s.igncr), 0);
        ASSERT_EQ(control(TCECHO, s.echo), 0);
        // Everything is sent before the first read, so the second line is already there when the
        // first is returned. That is what shows the driver keeps the bytes behind a line end.
        put(master, s.sent);
        for (const std::string& want : s.reads) {
            int result = 0;
            EXPECT_EQ(read_line(s.most, &result), want) << s.sent;
            EXPECT_EQ(result, static_cast<int>(want.size()));
        }
        // Where no echo is due, 30 ms of silence is enough and keeps the test short; an expected
        // echo gets up to 300 ms to arrive.
        EXPECT_EQ(drain(master, s.echoed.empty() ? 30 : 300), s.echoed) << s.sent;
    }
}

TEST_F(SerialRow, LineEndsTerminateWithAZeroByteWhereItFits) {
    control(TCMODE, 1);
    put(master, "ok\n");
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    // "ok\n" takes 3 of the 4 bytes, so the zero byte goes into the fourth and is not counted in
    // the result. "abc\n" below takes all 4: no zero is stored, and the '#' behind them stays.
    EXPECT_EQ(xttyread_VxCpu(&row, buf, 4), 3);
    // The explicit length 4 is needed, since a string built from the literal alone would stop at
    // the zero byte this line checks.
    EXPECT_EQ(std::string(buf, 4), std::string("ok\n\0", 4));
    put(master, "abc\n");
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(xttyread_VxCpu(&row, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 5), "abc\n#");
}

// The line end replaces the last byte of the data instead of following it: "ABCD" goes out as
// "ABC\r" with setting 2 and as the five bytes "ABC\r\n" with setting 3. The write returns 0 for
// success, not a count.
TEST_F(SerialRow, WritesTranslateTheLineEndOnACopy) {
    struct want {
        int endline;
        std::string sent;
    };
    for (const want& w : {want{1, "ABCD"}, want{2, "ABC\r"}, want{3, "ABC\r\n"}}) {
        control(TCENDLINE, w.endline);
        char data[4] = {'A', 'B', 'C', 'D'};
        EXPECT_EQ(xttywrite_VxCpu(&row, data, 4), 0);
        EXPECT_EQ(std::string(data, 4), "ABCD") << "the caller's data stay as they are";
        EXPECT_EQ(drain(master), w.sent) << w.endline;
    }
    // The line-end setting is still 3 from the last round of the loop, so "xy" arriving unchanged
    // shows that frame mode passes over it.
    control(TCPROTOCOL, 2);
    char data[2] = {'x', 'y'};
    EXPECT_EQ(xttywrite_VxCpu(&row, data, 2), 0);
    EXPECT_EQ(drain(master), "xy") << "frame mode writes the bytes unchanged";
    // Just the low byte of the argument is sent: 0x141 goes out as 0x41, which is 'A'.
    EXPECT_EQ(xttyputc_VxCpu(&row, 0x141), 0);
    EXPECT_EQ(drain(master), "A");
}

TEST_F(SerialRow, FrameEndsAtTheSilenceOfItsBaudRate) {
    control(TCPROTOCOL, 2);
    control(TCBAUD, 4);  // 1200 baud: a frame ends after 30 ms of silence
    put(master, "abc");
    std::thread late([&] {
        // A gap of 5 ms is well under the 30 ms of silence that end a frame, so the two pieces
        // must come back as one read of 3 + 2 = 5 bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        put(master, "de");
    });
    char buf[16];
    EXPECT_EQ(xttyread_VxCpu(&row, buf, sizeof buf), 5);
    late.join();
    EXPECT_EQ(std::string(buf, 5), "abcde");
    // More than fits: the rest waits for the next read.
    put(master, "0123456789");
    // Lets the ten bytes arrive before the read, which then ends because its 4 bytes are full and
    // not because the line went silent. The next read must return the other 6.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    char small[4 + 4];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(xttyread_VxCpu(&row, small, 4), 4);
    EXPECT_EQ(std::string(small, 8), "0123####");
    EXPECT_EQ(xttyread_VxCpu(&row, buf, sizeof buf), 6);
    EXPECT_EQ(std::string(buf, 6), "456789");
}

TEST_F(SerialRow, ReadsGiveUpAfterTheirTimeOut) {
    ASSERT_EQ(control(TCTIMEOUT, 50), 0);  // 5 polls
    char buf[8];
    auto start = Clock::now();
    EXPECT_EQ(xttyread_VxCpu(&row, buf, sizeof buf), QXIO_TIMEOUT);
    EXPECT_GE(elapsed_ms(start), 50);
    // The time-out of 50 set above stays in force across the change of protocol, so this read and
    // the getc after it run under the same setting.
    control(TCPROTOCOL, 2);
    start = Clock::now();
    EXPECT_EQ(xttyread_VxCpu(&row, buf, sizeof buf), QXIO_TIMEOUT);
    EXPECT_GE(elapsed_ms(start), 50) << "a frame-mode read waits the whole time set";
    EXPECT_EQ(xttygetc_VxCpu(&row), QXIO_TIMEOUT);
    control(TCTIMEOUT, 0);
    // Without a time-out a getc with nothing to read still returns.
    start = Clock::now();
    EXPECT_EQ(xttygetc_VxCpu(&row), QXIO_TIMEOUT);
    // A loose upper bound: it tells a getc that returns from one that waits for good, and leaves
    // room for a busy host.
    EXPECT_LT(elapsed_ms(start), 1000);
    put(master, "Q");
    // The getc returns without waiting for long, so it may run before the byte has passed through
    // the pseudo-terminal. Repeating it is harmless, as a time-out takes no byte.
    EXPECT_TRUE(eventually([&] { return xttygetc_VxCpu(&row) == 'Q'; }, 2000));
}

// A reply that comes in the second half of the time set is still read.
TEST_F(SerialRow, FrameModeReadTakesAReplyLateInItsTimeOut) {
    control(TCPROTOCOL, 2);
    ASSERT_EQ(control(TCTIMEOUT, 2000), 0);
    std::thread late([&] {
        // 1200 ms lies past the middle of the 2000 ms set, so a read that gave up after half its
        // time would miss the reply.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        put(master, "late");
    });
    char buf[16];
    const int n = xttyread_VxCpu(&row, buf, sizeof buf);
    // Joined before the assertion below: a fatal assertion returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    late.join();
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::string(buf, 4), "late");
}

TEST_F(SerialRow, AbortEndsAWaitingRead) {
    std::thread abort([&] {
        // Gives the read time to begin waiting, so that the abort ends a wait in progress. The
        // aborted read returns 0, which a caller can tell from QXIO_TIMEOUT.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        control(TCABORT, 0);
    });
    char buf[8];
    EXPECT_EQ(xttyread_VxCpu(&row, buf, sizeof buf), 0);
    abort.join();
}

TEST_F(SerialRow, SettingsReachTheTerminalOrFail) {
    // A second handle on the same terminal. The settings belong to the terminal and not to a
    // handle, so what the driver sets through its own can be read here. O_NOCTTY keeps it from
    // becoming the controlling terminal of the test.
    const int fd = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    struct termios t;
    // Each setting either reaches the terminal and succeeds, or (where the device
    // cannot hold it, as pseudo-terminals cannot hold 7 bits or parity) fails and
    // leaves the terminal as it was: never success without the setting.
    struct want {
        // A case names the control call and the state it must lead to. A mask of 0 leaves its flag
        // word out of the comparison, since 0 equals 0 whatever the terminal holds.
        int code, argument;
        speed_t speed;
        tcflag_t cflag_mask, cflag;
        tcflag_t iflag_mask, iflag;
    };
    // The order matters: the third case sets 300 baud and the later ones expect B300 still, so
    // they also show that changing bits, stop bits, parity or flow control leaves the speed alone.
    const want cases[] = {
        {TCBAUD, 8, B9600, 0, 0, 0, 0},
        {TCBAUD, 12, B115200, 0, 0, 0, 0},
        {TCBAUD, 2, B300, 0, 0, 0, 0},
        {TCBITS, 2, B300, CSIZE, CS8, 0, 0},
        {TCBITS, 1, B300, CSIZE, CS7, 0, 0},
        {TCSTOP, 2, B300, CSTOPB, CSTOPB, 0, 0},
        {TCSTOP, 3, B300, CSTOPB, CSTOPB, 0, 0},
        {TCSTOP, 1, B300, CSTOPB, 0, 0, 0},
        {TCPARITY, 2, B300, PARENB | PARODD, PARENB | PARODD, 0, 0},
        {TCPARITY, 4, B300, PARENB | PARODD, PARENB, 0, 0},
        {TCPARITY, 1, B300, PARENB, 0, 0, 0},
        {TCFLOW, 2, B300, 0, 0, IXON | IXOFF, IXON | IXOFF},
        {TCFLOW, 3, B300, 0, 0, IXON | IXOFF, 0},
    };
    for (const want& w : cases) {
        struct termios before;
        ASSERT_EQ(::tcgetattr(fd, &before), 0);
        const int result = control(w.code, w.argument);
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        const bool applied = ::cfgetospeed(&t) == w.speed && (t.c_cflag & w.cflag_mask) == w.cflag &&
                             (t.c_iflag & w.iflag_mask) == w.iflag;
        if (result == 0) {
            EXPECT_TRUE(applied) << w.code << " " << w.argument << " succeeded without the setting";
        } else {
            EXPECT_EQ(result, QXIO_FAIL);
            // After a failure the state asked for may still be there because it was there before.
            // It is wrong only if the control bits differed before the call and match now, which
            // would mean the setting was applied and reported as failed.
            EXPECT_FALSE(applied && (before.c_cflag & w.cflag_mask) != w.cflag) << w.code << " " << w.argument;
        }
    }
    // Speed and stop bits are within every terminal's reach.
    for (const want& w : {cases[0], cases[5]}) EXPECT_EQ(control(w.code, w.argument), 0);
    // Out of range: index 13 gives 38400 baud and a failure.
    EXPECT_EQ(control(TCBAUD, 13), QXIO_FAIL);
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    // Unlike the refusals in the table, this failing call does change the terminal: the speed was
    // back at 9600 from the repeated first case and is 38400 now.
    EXPECT_EQ(::cfgetospeed(&t), B38400);
    ::close(fd);
    // The tests use 1 and 2 for these four settings, so 3 is the first value past them; for the
    // line end, which also takes 3, it is 4.
    for (int code : {TCMODE, TCECHO, TCIGNCR, TCPROTOCOL}) EXPECT_EQ(control(code, 3), QXIO_FAIL) << code;
    EXPECT_EQ(control(TCENDLINE, 4), QXIO_FAIL);
    EXPECT_EQ(control(TCPARITY, 6), QXIO_FAIL);
}

TEST(SerialRows, OtherCpuRowsAndPlaceholdersAnswerWithoutHanging) {
    char* pram = nullptr;
    struct devsw other = row_of('1', 1, &pram, 2);
    EXPECT_EQ(xttyinit_VxCpu(&other), QXIO_FAIL);
    char buf[4];
    auto start = Clock::now();
    EXPECT_EQ(xttyread_VxCpu(&other, buf, 4), QXIO_OTHERCPU);
    EXPECT_EQ(xttygetc_VxCpu(&other), QXIO_OTHERCPU);
    // The time covers the read and the getc together. A row of the other CPU answers after a
    // delay, which keeps a task that polls it in a loop from taking all the CPU time.
    EXPECT_GE(elapsed_ms(start), 2000);
    EXPECT_EQ(xttywrite_VxCpu(&other, buf, 4), QXIO_FAIL);
    EXPECT_EQ(xttycntl_VxCpu(&other, TCBAUD, 8, 0), QXIO_FAIL);

    // A placeholder sends nothing: a write of bytes is reported as failed.
    char* placeholder_pram = nullptr;
    struct devsw placeholder = row_of(' ', 2, &placeholder_pram);
    EXPECT_EQ(xttyinit_VxCpu(&placeholder), QXIO_FAIL);
    // The error counter is shared by the whole program, so the test compares it with its value
    // before the write and not with a fixed number.
    const int errors = ttyWriteError;
    char data[3] = {'a', 'b', 'c'};
    EXPECT_EQ(xttywrite_VxCpu(&placeholder, data, 3), QXIO_FAIL);
    EXPECT_EQ(ttyWriteError, errors + 1);
    // No port mapped for the row's device: init fails.
    qxhost::set_tty_path("/tyCo/2", "");
    char* unmapped_pram = nullptr;
    struct devsw unmapped = row_of('2', 3, &unmapped_pram);
    EXPECT_EQ(xttyinit_VxCpu(&unmapped), QXIO_FAIL);
    // Rows whose init failed are torn down as well; the teardown has to cope with a row that has
    // no open terminal.
    tty_delete_row(&placeholder);
    tty_delete_row(&unmapped);
}

// A serial row whose host device is not set, cannot be opened or is no terminal
// fails its init and says why on the console: the controller device, the
// setting that names the host device, the host path and the error.
TEST(SerialRows, AHostDeviceThatCannotServeIsReported) {
    // An ordinary file opens without trouble but is no terminal, so this case gets past the open
    // and fails at the check behind it. The nonexistent path fails at the open itself.
    const std::string plain = testing::TempDir() + "serial_row_plain_file";
    { std::ofstream(plain) << "not a terminal"; }
    struct row {
        char type;
        std::string path;
        // Fragments the message must contain, in whatever order. The wording around them may
        // change without breaking the test.
        std::vector<std::string> said;
    };
    const row rows[] = {
        {'2', "", {"/tyCo/2", "QX_TTYCO_2", "not set"}},
        {'1', "", {"/tyCo/0", "QX_TTYCO_0", "not set"}},
        {'2', "/nonexistent/tty9", {"/tyCo/2", "QX_TTYCO_2", "/nonexistent/tty9", std::strerror(ENOENT)}},
        {'1', plain, {"/tyCo/0", "QX_TTYCO_0", plain, "terminal"}},
    };
    for (const row& w : rows) {
        const char* device = w.type == '1' ? "/tyCo/0" : "/tyCo/2";
        qxhost::set_tty_path(device, w.path);
        // A fresh capture for each case, in place before the init: a message from an earlier case
        // cannot satisfy this one.
        testing_support::ConsoleCapture console;
        char* pram = nullptr;
        // The number 3 is the one the message must show as "device 3". It is the row's own number
        // and has nothing to do with the digit in "/tyCo/2".
        struct devsw r = row_of(w.type, 3, &pram);
        EXPECT_EQ(xttyinit_VxCpu(&r), QXIO_FAIL) << w.path;
        const std::string text = console.text();
        for (const std::string& part : w.said) EXPECT_NE(text.find(part), std::string::npos) << part << " in: " << text;
        EXPECT_NE(text.find("device 3"), std::string::npos) << text;
        tty_delete_row(&r);
        qxhost::set_tty_path(device, "");
    }
    std::remove(plain.c_str());
}

// ---- Socket rows -----------------------------------------------------------------

int udp_socket(uint16_t* port) {
    // Opens a loopback socket on a port of the host's choice: the port in the cleared address is
    // 0, and getsockname then tells which one was given. The caller owns the socket and must close
    // it.
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return s;
}

// Opens and closes a socket to learn a port that is free right now. Nothing holds the port
// afterwards, so callers bind it soon.
uint16_t free_udp_port() {
    uint16_t port = 0;
    ::close(udp_socket(&port));
    return port;
}

// Takes the port in host byte order and stores it in network order. Port 0 asks the host to choose
// one, as the TCP fixture does for its listener.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The datagram leaves from the port `s` is bound to, and that is the sender the row sees and may
// answer. The send result is not looked at; a lost datagram shows as a failed read in the test.
void send_to(int s, uint16_t port, const std::string& text) {
    const sockaddr_in a = loopback(port);
    ::sendto(s, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

class UdpRow : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before a row is initialised, so that the row binds on loopback, where the peers
        // are. The fixture leaves the init to the tests, because they need different peers and
        // ports.
        qxhost::set_net_bind_address("127.0.0.1");
        peer_a = udp_socket(&port_a);
        peer_b = udp_socket(&port_b);
    }
    void TearDown() override {
        // A null `pram` means there is no row to shut down: it was not started, or the test has
        // killed it and cleared the pointer.
        if (pram != nullptr) vxudpKill_WSock(&row);
        ::close(peer_a);
        ::close(peer_b);
        // The peer tables are global and indexed by device number. An entry left behind would give
        // the next test a configured peer it did not ask for.
        PentEthPortIP[dev] = 0;
        PentEthPortNum[dev] = 0;
    }
    // With `configured` the tables name peer A before the init runs, and replies go there. Without
    // it both entries are 0 and the row answers whoever sent last. Address and port are both in
    // host byte order.
    void start(bool configured) {
        PentEthPortIP[dev] = configured ? INADDR_LOOPBACK : 0;
        PentEthPortNum[dev] = configured ? port_a : 0;
        row = row_of('c', dev, &pram);
        row.dvchan = free_udp_port();
        ASSERT_EQ(vxudpinit_WSock(&row), 0);
        ASSERT_NE(pram, nullptr);
    }
    // The driver's block behind the row. Valid after a successful init and until the row is
    // killed.
    sock_port_block* block() { return reinterpret_cast<sock_port_block*>(pram); }

    static constexpr int dev = 3;
    int peer_a = -1, peer_b = -1;
    uint16_t port_a = 0, port_b = 0;
    char* pram = nullptr;
    struct devsw row;
};

TEST_F(UdpRow, DatagramRoundTripAnswersTheLastSender) {
    start(false);
    send_to(peer_b, row.dvchan, "hello");
    char buf[16 + 8];
    std::memset(buf, '#', sizeof buf);
    // The read takes 3 of 5 bytes and the rest of the datagram is dropped: the next receive
    // returns "from a" with 6 bytes, not the leftover "lo".
    EXPECT_EQ(vxudpread_WSock(&row, buf, 3), 3) << "a read stores no more than its size";
    EXPECT_EQ(std::string(buf, 8), "hel#####");
    char reply[] = "world";
    EXPECT_EQ(vxudpwrite_WSock(&row, reply, 5), 0);
    EXPECT_EQ(drain(peer_b), "world");
    EXPECT_EQ(vxudpputc_WSock(&row, '!'), 0);
    EXPECT_EQ(drain(peer_b), "!");
    // recvfrom gives the sender to the caller and leaves the reply address alone.
    send_to(peer_a, row.dvchan, "from a");
    sockaddr_in from;
    int len = sizeof from;
    EXPECT_EQ(vxudprecvfrom_WSock(&row, buf, 16, 0, &from, &len), 6);
    EXPECT_EQ(ntohs(from.sin_port), port_a);
    // Peer A sent the last datagram, but it was taken with recvfrom, so the plain write still goes
    // to peer B, whose datagram was the last one taken with read.
    EXPECT_EQ(vxudpwrite_WSock(&row, reply, 5), 0);
    EXPECT_EQ(drain(peer_b), "world");
    const sockaddr_in to = loopback(port_a);
    EXPECT_EQ(vxudpsendto_WSock(&row, reply, 2, 0, const_cast<sockaddr_in*>(&to), sizeof to), 0);
    EXPECT_EQ(drain(peer_a), "wo");
}

TEST_F(UdpRow, ConfiguredPeerKeepsGettingTheReplies) {
    start(true);
    send_to(peer_b, row.dvchan, "intruder");
    char buf[16];
    // A configured peer decides where replies go, not who may send: the 8 bytes from peer B are
    // delivered, and the answer still goes to peer A.
    EXPECT_EQ(vxudpread_WSock(&row, buf, sizeof buf), 8);
    char reply[] = "ack";
    EXPECT_EQ(vxudpwrite_WSock(&row, reply, 3), 0);
    EXPECT_EQ(drain(peer_a), "ack");
    EXPECT_EQ(drain(peer_b, 50), "");
    send_to(peer_b, row.dvchan, "x");
    EXPECT_EQ(vxudpgetc_WSock(&row), 'x');
    EXPECT_EQ(vxudpputc_WSock(&row, 'y'), 0);
    EXPECT_EQ(drain(peer_a), "y");
    // A new peer from the tables, and the time-out cleared.
    PentEthPortNum[dev] = port_b;
    // A value other than 0 is planted so that the check after the update can tell a cleared
    // time-out from one that was 0 all along.
    block()->timeout = 7;
    EXPECT_EQ(xudpupdate_WSock(&row), 0);
    EXPECT_EQ(block()->timeout, 0);
    EXPECT_EQ(vxudpwrite_WSock(&row, reply, 3), 0);
    EXPECT_EQ(drain(peer_b), "ack");
}

// The setting QX_UDP_PORT_<port> moves a row to another local port, or with 0 to
// one the host picks; the row says where it is bound, and receives there.
TEST_F(UdpRow, PortSettingMovesTheRowAndReportsWhereItIsBound) {
    const uint16_t block_port = free_udp_port(), other = free_udp_port();
    // The variable carries the port number from the block, not the device number, so the setting
    // applies to the row that would have bound that port.
    const std::string variable = "QX_UDP_PORT_" + std::to_string(block_port);
    struct want {
        std::string setting;
        bool reported;   // the row reports its port; otherwise it binds the block's
        uint16_t port;   // 0: any port but the block's
    };
    // "70000" is above 65535, the highest port, and "12ab" is not a number as a whole. Both are
    // passed over like an empty setting: the row binds the block's port and prints nothing.
    const want cases[] = {
        {"0", true, 0},
        {std::to_string(other), true, other},
        {"70000", false, block_port},
        {"12ab", false, block_port},
        {"", false, block_port},
    };
    for (const want& w : cases) {
        SCOPED_TRACE(w.setting);
        ::setenv(variable.c_str(), w.setting.c_str(), 1);
        testing_support::ConsoleCapture console;
        row = row_of('c', dev, &pram);
        row.dvchan = block_port;
        ASSERT_EQ(vxudpinit_WSock(&row), 0);
        sockaddr_in a;
        socklen_t len = sizeof a;
        // Asks the socket itself where it is bound, so the line on the console is checked against
        // the host's answer and not against the row's own idea.
        ASSERT_EQ(::getsockname(block()->sock, reinterpret_cast<sockaddr*>(&a), &len), 0);
        const uint16_t bound = ntohs(a.sin_port);
        if (w.port != 0) {
            EXPECT_EQ(bound, w.port);
        } else {
            EXPECT_NE(bound, 0);
            EXPECT_NE(bound, block_port);
        }
        const std::string line =
            "UDP port " + std::to_string(block_port) + " bound to 127.0.0.1:" + std::to_string(bound) + "\n";
        // Compares the whole console text, so an extra message fails the case just as a missing
        // one does.
        EXPECT_EQ(console.text(), w.reported ? line : "");
        send_to(peer_a, bound, "here");
        char buf[8];
        EXPECT_EQ(vxudpread_WSock(&row, buf, sizeof buf), 4);
        // Frees the port, which the next case may bind again. Clearing the pointer below tells the
        // teardown that this row is gone; if an assertion ends the loop early, the teardown still
        // finds the row and kills it.
        vxudpKill_WSock(&row);
        pram = nullptr;
    }
    ::unsetenv(variable.c_str());
}

TEST_F(UdpRow, TimeOutsFailuresAndOtherCpu) {
    start(false);
    struct want {
        int ms, stored;
    };
    // The stored value is not in milliseconds. Up to 10 ms it is 1, and beyond that the cases fit
    // a whole division by 5: 11 gives 2 and 1000 gives 200. Zero stays zero.
    for (const want& w : {want{0, 0}, want{3, 1}, want{10, 1}, want{11, 2}, want{1000, 200}}) {
        EXPECT_EQ(vxudpcntl_WSock(&row, TCTIMEOUT, w.ms, 0), 0);
        EXPECT_EQ(block()->timeout, w.stored) << w.ms;
    }
    vxudpcntl_WSock(&row, TCTIMEOUT, 50, 0);
    char buf[8];
    auto start_time = Clock::now();
    EXPECT_EQ(vxudpread_WSock(&row, buf, sizeof buf), QXIO_TIMEOUT);
    EXPECT_GE(elapsed_ms(start_time), 45);
    vxudpcntl_WSock(&row, TCTIMEOUT, 0, 0);
    EXPECT_EQ(vxudpgetc_WSock(&row), QXIO_TIMEOUT) << "a getc with nothing to read returns";
    // A datagram the socket cannot send is reported.
    std::vector<char> huge(70000, 'z');
    // The row has no configured peer, so it needs a sender before it can write. With a reply
    // address in place, the failure below comes from the size: 70000 bytes are more than a UDP
    // datagram over IPv4 can carry.
    send_to(peer_a, row.dvchan, "p");
    vxudpread_WSock(&row, buf, sizeof buf);
    EXPECT_EQ(vxudpwrite_WSock(&row, huge.data(), static_cast<int>(huge.size())), QXIO_FAIL);

    // A copy that differs in the CPU number alone. It shares the driver's block with `row`, so it
    // must not be killed separately.
    struct devsw other = row;
    other.dvcpu = 2;
    start_time = Clock::now();
    EXPECT_EQ(vxudpread_WSock(&other, buf, sizeof buf), QXIO_OTHERCPU);
    EXPECT_GE(elapsed_ms(start_time), 1000);
    EXPECT_EQ(vxudpwrite_WSock(&other, buf, 1), QXIO_FAIL);
    EXPECT_EQ(vxudpcntl_WSock(&other, TCTIMEOUT, 5, 0), QXIO_FAIL);
}

// What the hook answers next. The tests set it to play a firewall that refuses (-1) or accepts
// (0).
int firewall_result = 0;
int firewall_port = 0;
// Stands in for the optional firewall routine and notes the port, which proves that the argument
// of the control call gets through. The symbol table keeps a bare address, so its signature must
// match the one the driver calls with.
int firewall_hook(int port) {
    firewall_port = port;
    return firewall_result;
}

TEST_F(UdpRow, FirewallHooksAreOptional) {
    start(false);
    EXPECT_EQ(vxudpcntl_WSock(&row, TCFWADD, 5005, 0), 0) << "no hook: nothing to do";
    // The row is already initialised here, yet the hook takes effect: the driver looks the name up
    // at the control call and not at init.
    qxhost::symbol_add("QXFirewallAddUDPPortRule", reinterpret_cast<void*>(&firewall_hook));
    firewall_result = -1;
    EXPECT_EQ(vxudpcntl_WSock(&row, TCFWADD, 5005, 0), QXIO_FAIL);
    EXPECT_EQ(firewall_port, 5005);
    firewall_result = 0;
    EXPECT_EQ(vxudpcntl_WSock(&row, TCFWADD, 5006, 0), 0);
    // The symbol table outlives the test, and the first check above relies on there being no hook.
    qxhost::symbol_remove("QXFirewallAddUDPPortRule");
}

TEST_F(UdpRow, MulticastGroupReachesItsMember) {
    start(false);
    const char* group = "239.255.77.1";
    if (vxMCastAddMembership(block()->sock, group, 0) != 0)
        GTEST_SKIP() << "this host refuses multicast membership on 127.0.0.1";
    ASSERT_EQ(vxMCastSetIF(peer_a, 0), 0);
    // Sender and member are on the same host, so the sender's datagrams have to be looped back to
    // it for the row to receive them.
    const unsigned char loop = 1;
    ::setsockopt(peer_a, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(row.dvchan);
    ::inet_pton(AF_INET, group, &to.sin_addr);
    ::sendto(peer_a, "mc", 2, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Bounds the read at 500 ms. On a host that does not deliver the datagram, the test is then
    // skipped instead of waiting on.
    vxudpcntl_WSock(&row, TCTIMEOUT, 500, 0);
    char buf[8];
    const int n = vxudpread_WSock(&row, buf, sizeof buf);
    if (n == QXIO_TIMEOUT) GTEST_SKIP() << "this host does not deliver multicast on loopback";
    EXPECT_EQ(n, 2);
    EXPECT_EQ(vxMCastDropMembership(block()->sock, group, 0), 0);
    EXPECT_EQ(vxMCastAddMembership(block()->sock, "not an address", 0), QXIO_FAIL);
}

// A connected loopback pair: the row gets one end, the test keeps the other.
class TcpRow : public ::testing::Test {
protected:
    void SetUp() override {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(0);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        socklen_t len = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        peer = ::socket(AF_INET, SOCK_STREAM, 0);
        // Connecting before accepting works in a single thread, because the host completes the
        // connection in the listener's queue.
        ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        const int accepted = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        row = row_of('f', dev, &pram);
        row.dvstatus = &state;
        ASSERT_EQ(vxtcpinit_WSock(&row), 0);
        EXPECT_EQ(state, 12);
        // The test hands the accepted socket to the row by writing it into the block, in place of
        // a connection made by the driver. From here on the row owns it, and the fixture closes
        // just the peer end.
        block()->sock = accepted;
        // Init leaves 12, the state without a connection, and so does a close. Resetting it to 0
        // makes a later 12 proof that the close wrote it.
        state = 0;
    }
    void TearDown() override {
        if (pram != nullptr) vxtcpKill_WSock(&row);
        ::close(peer);
    }
    sock_port_block* block() { return reinterpret_cast<sock_port_block*>(pram); }
    // Receives one frame. The two null pointers stand for the sender's address, which a connected
    // stream has no need to report.
    int frame(char* buf, int most) { return vxtcprecv_WSock(&row, buf, most, 0, nullptr, nullptr); }

    static constexpr int dev = 4;
    int peer = -1;
    int state = 0;
    char* pram = nullptr;
    struct devsw row;
};

// A frame header of 6 bytes: five fixed ones and the length of what follows. The count 5 is needed
// because the literal begins with a zero byte. A frame of length 5 is thus 6 + 5 = 11 bytes long.
std::string header(int length) { return std::string("\x00\x01\x00\x00\x00", 5) + static_cast<char>(length); }

TEST_F(TcpRow, FramesCompleteOnlyWhenWholeAndFitting) {
    vxtcpcntl_WSock(&row, TCTIMEOUT, 100, 0);
    char buf[64];
    put(peer, header(5) + "HELLO");
    ASSERT_TRUE(eventually([&] { return true; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(frame(buf, sizeof buf), 11);
    EXPECT_EQ(std::string(buf, 11), header(5) + "HELLO");
    // A frame not yet whole times out and keeps its bytes for the next call.
    put(peer, header(4) + "ab");
    // 8 of the 10 bytes are there. The call leaves them in place, and after "cd" the next one
    // returns the frame from its first header byte, with "abcd" at offset 6.
    EXPECT_EQ(frame(buf, sizeof buf), QXIO_TIMEOUT);
    put(peer, "cd");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(frame(buf, sizeof buf), 10);
    EXPECT_EQ(std::string(buf + 6, 4), "abcd");
    // A frame larger than the caller's buffer is refused and left waiting.
    put(peer, header(20) + std::string(20, 'q'));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    char small[8 + 8];
    std::memset(small, '#', sizeof small);
    // The frame is 6 + 20 = 26 bytes and the buffer is given as 8. The guard bytes show that no
    // part of it was copied, and the next call with room for it gets the whole frame.
    EXPECT_EQ(frame(small, 8), QXIO_FAIL);
    EXPECT_EQ(std::string(small, 16), std::string(16, '#'));
    EXPECT_EQ(frame(buf, sizeof buf), 26);
    // An empty frame never completes.
    put(peer, header(0) + "z");
    EXPECT_EQ(frame(buf, sizeof buf), QXIO_TIMEOUT);
}

TEST_F(TcpRow, TimeOutCountsTenMillisecondPolls) {
    vxtcpcntl_WSock(&row, TCTIMEOUT, 100, 0);
    // Stored as given, unlike the UDP row, which keeps a reduced number for the same setting.
    EXPECT_EQ(block()->timeout, 100);
    char buf[16];
    const auto start = Clock::now();
    EXPECT_EQ(frame(buf, sizeof buf), QXIO_TIMEOUT);
    // 110 and not 100: the ten polls of 10 ms that make up the setting, and one more.
    EXPECT_GE(elapsed_ms(start), 110);
}

// One call puts together a frame whose pieces come while it waits; what is
// not a whole frame (a few bytes, part of a frame) still waits out the whole
// time-out, unless its peer has closed.
TEST_F(TcpRow, AFrameInPiecesCompletesInOneCallAndPartsWaitTheTimeOut) {
    vxtcpcntl_WSock(&row, TCTIMEOUT, 1000, 0);
    const std::string whole = header(5) + "HELLO";
    std::thread sender([&] {
        // The pieces are 2, 4, 1 and 4 bytes. The header is cut in two, is complete after the
        // second piece, and the text is cut as well. At 25 ms apart they take about 100 ms, far
        // inside the 1000 ms allowed.
        for (const std::string& piece : {whole.substr(0, 2), whole.substr(2, 4), whole.substr(6, 1), whole.substr(7)}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            put(peer, piece);
        }
    });
    char buf[32];
    EXPECT_EQ(frame(buf, sizeof buf), 11);
    sender.join();
    EXPECT_EQ(std::string(buf, 11), whole);
    vxtcpcntl_WSock(&row, TCTIMEOUT, 100, 0);
    // Each case adds its bytes to those of the one before. Parts wait the
    // time-out; part of a frame whose peer has closed its side never completes,
    // and the receive fails without waiting.
    struct Case {
        const char* what;
        // The frame is 9 bytes: a header of 6 and 3 of text. The cases bring the bytes waiting to
        // 4, then 7, then 8, so the frame stays incomplete to the end.
        std::string bytes;
        bool close_peer;
    } cases[] = {
        {"a short header", header(3).substr(0, 4), false},
        {"part of a frame", header(3).substr(4) + "a", false},
        {"part of a frame of a closed peer", "b", true},
    };
    for (const Case& c : cases) {
        put(peer, c.bytes);
        // Closes just the sending direction: the row sees the end of the stream after the bytes
        // already sent, while the socket itself stays open for the teardown.
        if (c.close_peer) ::shutdown(peer, SHUT_WR);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto start = Clock::now();
        EXPECT_EQ(frame(buf, sizeof buf), c.close_peer ? QXIO_FAIL : QXIO_TIMEOUT) << c.what;
        if (!c.close_peer) {
            EXPECT_GE(elapsed_ms(start), 110) << c.what;
        }
    }
}

TEST_F(TcpRow, StreamReadsWritesAndClose) {
    put(peer, "abcdef");
    char buf[4 + 4];
    std::memset(buf, '#', sizeof buf);
    // The stream has no frames at this level: the read takes the 4 bytes it has room for, and the
    // two getc calls pick up the rest in order.
    EXPECT_EQ(vxtcpread_WSock(&row, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 8), "abcd####");
    EXPECT_EQ(vxtcpgetc_WSock(&row), 'e');
    EXPECT_EQ(vxtcpgetc_WSock(&row), 'f');
    EXPECT_EQ(vxtcpgetc_WSock(&row), QXIO_TIMEOUT) << "a getc with nothing to read returns";
    char data[] = "reply";
    EXPECT_EQ(vxtcpwrite_WSock(&row, data, 5), 0);
    EXPECT_EQ(vxtcpputc_WSock(&row, '.'), 0);
    EXPECT_EQ(drain(peer), "reply.");
    // The peer goes away: a read reports it instead of waiting for good.
    ::shutdown(peer, SHUT_WR);
    EXPECT_EQ(vxtcpread_WSock(&row, buf, 4), QXIO_FAIL);
    EXPECT_EQ(vxtcpclose_WSock(&row), 0);
    EXPECT_EQ(state, 12);
    EXPECT_EQ(block()->sock, -1);
    // After the close the block holds no socket, so reads and writes must fail at once and not use
    // a descriptor number that may since belong to something else.
    EXPECT_EQ(vxtcpread_WSock(&row, buf, 4), QXIO_FAIL);
    EXPECT_EQ(vxtcpwrite_WSock(&row, data, 5), QXIO_FAIL);
}

// ---- Housekeeping task ---------------------------------------------------------------

}  // namespace

extern "C" {
// The housekeeping task reads these by name, so they are defined here with C linkage. The tests
// drive the first two; the lock and fault flags below keep their initial zero.
QXBOOLEAN _SYS_INFO_STOP_PER;
QXBOOLEAN _SYS_INFO_UPDATE_EE;
// Counted by the sleep hooks, which know a save by its 200 ms sleep.
int update_ee_calls;
QXBOOLEAN _SYS_INFO_LOCK_IO;
QXBOOLEAN _SYS_INFO_PS1_FLT;
QXBOOLEAN _SYS_INFO_PS2_FLT;
QXBOOLEAN _SYS_INFO_FAN_FLT;
int check_calls;
// Replaces the real routine with a counter. The task calls it once in a pass, so the count tells
// how many passes have run.
void CheckTTYControlPrams(void) { ++check_calls; }
}

namespace {

// Plays the system block's inputs pass by pass: the sleep before pass k sets the
// inputs of pass k; after the last pass the task parks.
struct Schedule {
    // One entry per pass in both lists. The length of `update_ee` decides when the schedule ends,
    // and `stop_per` is read at the same index, so it must be at least as long.
    std::vector<int> update_ee;
    std::vector<int> stop_per;
    size_t pass = 0;
    std::atomic<bool> done{false};
    // Starts at 0 and is not signalled by these tests, so a wait on it without a time limit holds
    // the task for good.
    QXOS_SEMAPHORE park = QXOS_CreateSemaphore("park", 0, 1);
};

// Runs in the housekeeping task at its sleeps. The 400 ms sleep marks the start of a pass; sleeps
// of other lengths leave the inputs alone.
void play(char unit, int amount, void* context) {
    Schedule& s = *static_cast<Schedule*>(context);
    // An EE save ends with its 200 ms settle time.
    if (unit == 'm' && amount == 200) ++update_ee_calls;
    if (unit != 'm' || amount != 400) return;
    // With 14 entries this is the fifteenth 400 ms sleep, when all 14 passes are complete. `done`
    // is set before the wait because the task does not come back from it, and the test reads the
    // counters while the task is parked.
    if (s.pass == s.update_ee.size()) {
        s.done = true;
        QXOS_WaitSemaphore(s.park, QXOS_NOTIMELIMIT);
        return;
    }
    _SYS_INFO_UPDATE_EE = static_cast<QXBOOLEAN>(s.update_ee[s.pass]);
    _SYS_INFO_STOP_PER = static_cast<QXBOOLEAN>(s.stop_per[s.pass]);
    ++s.pass;
}

TEST(TtyTask, EeUpdateRunsOncePerRisingEdgeAndThePermissiveFollows) {
    testing_support::TempRoot root;
    // Starts at a value the test does not expect, so the 1 at the end must have been written
    // through the registered address. The symbol is removed before this variable goes out of
    // scope.
    int permissive = -1;
    qxhost::symbol_add("ApplicationShutdownPermissive", &permissive);
    Schedule s;
    s.update_ee = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 2, 1};
    s.stop_per = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    update_ee_calls = check_calls = 0;
    ApplicationRunning = TRUE;
    // The hook is in place before the task exists, so its very first sleep is seen and the
    // schedule does not slip by a pass.
    qxhost::set_sleep_hook(&play, &s);
    qxhost::app_started();
    {
        // The inner block ends the task's object before the semaphore it is parked on is closed
        // and before the schedule is destroyed.
        Task task([] { ttytask(nullptr); }, 100, "ttytask");
        ASSERT_TRUE(eventually([&] { return s.done.load(); }));
        qxhost::set_sleep_hook(nullptr, nullptr);
        // Passes 1-10 hold the request: one save; pass 11 re-arms; pass 12 saves again;
        // 2 re-arms, and pass 14 saves once more.
        EXPECT_EQ(update_ee_calls, 3);
        EXPECT_EQ(check_calls, 14);
        EXPECT_EQ(ttyStatus, 8);
        EXPECT_EQ(permissive, 1);
    }
    ApplicationRunning = FALSE;
    QXOS_CloseSemaphore(s.park);
    qxhost::symbol_remove("ApplicationShutdownPermissive");
}

// The sleeps of the task on a clock of their own: the EE-update request is 1 from
// 1 s to 2 s after the start of the wait before the first pass, and 0 otherwise;
// the task parks at its second pass.
struct ShortRequest {
    // Sum of the sleeps so far, which serves as the clock of the test in place of real time.
    int ms = 0;
    int passes = 0;
    std::atomic<bool> done{false};
    QXOS_SEMAPHORE park = QXOS_CreateSemaphore("park", 0, 1);
};

void short_request(char unit, int amount, void* context) {
    ShortRequest& r = *static_cast<ShortRequest*>(context);
    if (unit != 'm') return;
    if (amount == 200) ++update_ee_calls;
    // `passes` grows at the 400 ms sleeps alone, since the comparison before it cuts the
    // expression short. The second such sleep comes after one full pass, and there the task is
    // parked.
    if (amount == 400 && ++r.passes == 2) {
        r.done = true;
        QXOS_WaitSemaphore(r.park, QXOS_NOTIMELIMIT);
        return;
    }
    r.ms += amount;
    // Set anew at each sleep from the summed time: going from 800 to 1200 raises the request, and
    // reaching 2000 drops it again.
    _SYS_INFO_UPDATE_EE = r.ms >= 1000 && r.ms < 2000 ? 1 : 0;
}

TEST(TtyTask, ARequestThatRisesBeforeTheFirstPassIsServedThere) {
    testing_support::TempRoot root;
    int permissive = -1;
    qxhost::symbol_add("ApplicationShutdownPermissive", &permissive);
    ShortRequest r;
    update_ee_calls = check_calls = 0;
    // The schedule of the test above ends with the request at 1. It has to be low at the start
    // here, or there would be no rising edge to serve.
    _SYS_INFO_UPDATE_EE = 0;
    ApplicationRunning = TRUE;
    qxhost::set_sleep_hook(&short_request, &r);
    qxhost::app_started();
    {
        Task task([] { ttytask(nullptr); }, 100, "ttytask");
        ASSERT_TRUE(eventually([&] { return r.done.load(); }));
        qxhost::set_sleep_hook(nullptr, nullptr);
        // One save by the end of the first pass: the short request was not lost during the wait,
        // and it was not served twice.
        EXPECT_EQ(update_ee_calls, 1);
        EXPECT_EQ(check_calls, 1) << "served at the first pass";
    }
    ApplicationRunning = FALSE;
    QXOS_CloseSemaphore(r.park);
    qxhost::symbol_remove("ApplicationShutdownPermissive");
}

// ---- Device table start-up --------------------------------------------------------

TEST(DeviceTable, InitRunsEveryRowAndNullEntriesAnswer) {
    capture_reset();
    EXPECT_EQ(init_devs(), 0);
    EXPECT_EQ(ionull(), 0);
    const auto start = Clock::now();
    EXPECT_EQ(ioerr(), QXIO_FAIL);
    // The error entry takes at least half a second to answer, so a caller that retries in a loop
    // is slowed down. The null entries simply return 0.
    EXPECT_GE(elapsed_ms(start), 500);
    EXPECT_EQ(ttygetc(), 0);
    EXPECT_EQ(ttyputc(), 0);
}

}  // namespace
