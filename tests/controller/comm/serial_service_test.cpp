// The service protocol over a serial port: a test client speaking the serial
// framing on the master side of a pseudo-terminal connects, pings the controller,
// reads a value and logs in; the session ends with the port's release and with a
// change of its device.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QlSerial.h"
#include "helpers.h"
#include "ql_fixture.h"
#include "ql_host.h"
#include "ql_test_client.h"
#include "serial_frames.h"
#include "vxhost.h"

void tty_delete_row(struct devsw *row);

using ql_test::Req;
using testing_support::masked;

namespace {

constexpr int kFirstSerialDev = 5, kSecondSerialDev = 6;

struct pty {
    int master = -1, slave = -1;
    std::string name;
    pty() {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
        if (const char* n = ::ptsname(master)) name.assign(n);
        struct termios t;
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ~pty() {
        ::close(master);
        ::close(slave);
    }
};

// Sends one frame on `line` and gives the control byte and payload of the frame
// that comes back (empty when none comes or it is not a whole frame).
serial_test::bytes exchange(int line, uint8 control, const serial_test::bytes &payload) {
    const serial_test::bytes out = serial_test::frame_of(control, payload);
    if (::write(line, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return {};
    return serial_test::unframe(serial_test::read_frame(line, 5000));
}

class SerialService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(first.master, 0);
        ASSERT_GE(second.master, 0);
        qxhost::set_tty_path("/tyCo/0", first.name);
        qxhost::set_tty_path("/tyCo/2", second.name);
        ASSERT_EQ(QXIO_devInit(kFirstSerialDev), 0);
        ASSERT_EQ(QXIO_devInit(kSecondSerialDev), 0);
        ql_fixture::reset();
        InitializeQuillon(0, 2, 0, 0, 0);
        ASSERT_EQ(QuillonInitSerialPort(&device, &address), 0);
        ASSERT_EQ(QuillonInitSerialPort(&second_device, &address), 0);
        EXPECT_EQ(QuillonInitSerialPort(&device, &address), 0xFF) << "two records only";
    }
    void TearDown() override {
        QuillonClose();
        tty_delete_row(const_cast<struct devsw *>(&devtab[kFirstSerialDev]));
        tty_delete_row(const_cast<struct devsw *>(&devtab[kSecondSerialDev]));
        qxhost::set_tty_path("/tyCo/0", "");
        qxhost::set_tty_path("/tyCo/2", "");
    }
    uint8 level() {
        return masked([] { return QLSerialPorts[0].securityLevel; });
    }
    void set_device(int dev) {
        masked([this, dev] { return device = dev; });
    }
    uint8 token(int port) {
        return masked([port] { return QLSerialPorts[port].changeToken; });
    }

    pty first, second;
    int device = kFirstSerialDev, second_device = kSecondSerialDev, address = 1;
};

TEST_F(SerialService, ClientPingsReadsAValueAndLogsIn) {
    using serial_test::hex;
    ql_r[0] = 12.5f;   // 0x41480000
    EXPECT_EQ(hex(exchange(first.master, 0x20, {})), "2000ef00f7") << "connect";
    EXPECT_EQ(hex(exchange(first.master, 0x21, Req(0x00))), "2100") << "ping";
    // Status 0 and the REAL's bits, most significant byte first.
    EXPECT_EQ(hex(exchange(first.master, 0x21, Req(0x23).u32(ql_fixture::kRealHandle))), "210041480000");
    // A value of level 5 is refused until the session has logged in at level 15.
    const serial_test::bytes level5 = Req(0x23).u32(ql_fixture::handle(0x02, ql_fixture::kHmi, ql_fixture::kRealLevel5));
    EXPECT_EQ(hex(exchange(first.master, 0x21, level5)), "21fe");
    EXPECT_EQ(hex(exchange(first.master, 0x21, Req(0x60).u8(15).u32(9998))).substr(0, 2), "21");
    EXPECT_EQ(level(), 0) << "a wrong password";
    EXPECT_EQ(hex(exchange(first.master, 0x21, Req(0x60).u8(15).u32(9999))).substr(0, 4), "2100");
    EXPECT_EQ(level(), 15);
    ql_r[2] = -2.0f;   // 0xC0000000
    EXPECT_EQ(hex(exchange(first.master, 0x21, level5)), "2100c0000000");
    // A frame with a broken CRC gets no answer; the next one does.
    serial_test::bytes broken = serial_test::frame_of(0x21, Req(0x00));
    broken[broken.size() - 1] ^= 0x01;
    ASSERT_EQ(::write(first.master, broken.data(), broken.size()), static_cast<ssize_t>(broken.size()));
    EXPECT_TRUE(serial_test::read_frame(first.master, 300).empty());
    EXPECT_EQ(hex(exchange(first.master, 0x21, Req(0x00))), "2100");
}

// A frame that comes in pieces is answered once whole; the other port is
// served meanwhile.
TEST_F(SerialService, AFrameInPiecesIsAnsweredWhileTheOtherPortGoesOn) {
    using serial_test::hex;
    EXPECT_EQ(hex(exchange(first.master, 0x20, {})), "2000ef00f7");
    EXPECT_EQ(hex(exchange(second.master, 0x20, {})), "2000ef00f7");
    const serial_test::bytes ping = serial_test::frame_of(0x21, Req(0x00));
    ASSERT_GE(ping.size(), 2u);
    const size_t half = ping.size() / 2;
    ASSERT_EQ(::write(first.master, ping.data(), half), static_cast<ssize_t>(half));
    EXPECT_EQ(hex(exchange(second.master, 0x21, Req(0x00))), "2100");
    EXPECT_EQ(hex(exchange(second.master, 0x21, Req(0x00))), "2100");
    ASSERT_EQ(::write(first.master, ping.data() + half, ping.size() - half), static_cast<ssize_t>(ping.size() - half));
    EXPECT_EQ(hex(serial_test::unframe(serial_test::read_frame(first.master, 5000))), "2100");
}

std::atomic<long long> g_login_now{5000000};
long long login_now() { return g_login_now.load(); }

TEST_F(SerialService, ALoginAfterAFailedOneIsHeldWhileThePortsGoOn) {
    using serial_test::hex;
    qlhost::set_login_clock(&login_now);
    const serial_test::bytes wrong = Req(0x60).u8(15).u32(9998), good = Req(0x60).u8(15).u32(9999);
    EXPECT_EQ(hex(exchange(first.master, 0x21, wrong)), "21fe");
    // The next check on this port is held for 0.25 s; the other port is served meanwhile.
    const serial_test::bytes again = serial_test::frame_of(0x21, wrong);
    ASSERT_EQ(::write(first.master, again.data(), again.size()), static_cast<ssize_t>(again.size()));
    EXPECT_TRUE(serial_test::read_frame(first.master, 200).empty());
    EXPECT_EQ(hex(exchange(second.master, 0x21, good)), "2100");
    g_login_now += 250;
    EXPECT_EQ(hex(serial_test::unframe(serial_test::read_frame(first.master, 5000))), "21fe");
    // The good password after two failures waits 0.5 s, then clears the count.
    const serial_test::bytes right = serial_test::frame_of(0x21, good);
    ASSERT_EQ(::write(first.master, right.data(), right.size()), static_cast<ssize_t>(right.size()));
    g_login_now += 499;
    EXPECT_TRUE(serial_test::read_frame(first.master, 200).empty());
    EXPECT_EQ(level(), 0);
    g_login_now += 1;
    EXPECT_EQ(hex(serial_test::unframe(serial_test::read_frame(first.master, 5000))), "2100");
    EXPECT_EQ(level(), 15);
    masked([] { return QLSerialPorts[0].securityLevel = 0; });
    EXPECT_EQ(hex(exchange(first.master, 0x21, wrong)), "21fe") << "answered at once";
    qlhost::set_login_clock(nullptr);
}

TEST_F(SerialService, TheSessionEndsWithTheReleaseOfThePortAndWithAnotherDevice) {
    using serial_test::hex;
    const serial_test::bytes level5 = Req(0x23).u32(ql_fixture::handle(0x02, ql_fixture::kHmi, ql_fixture::kRealLevel5));
    const serial_test::bytes login = Req(0x60).u8(15).u32(9999);
    const struct {
        const char *what;
        int away;       // the device variable between the two sessions
        int back;       // and after
        int line_back;  // the line the second session is on
    } cases[] = {
        {"the port released and served again", 0, kFirstSerialDev, 0},
        {"the port moved to another device", kSecondSerialDev, kSecondSerialDev, 1},
    };
    // The second port is not served here, so that the first may move to its device.
    masked([this] { return second_device = 0; });
    for (const auto &k : cases) {
        set_device(kFirstSerialDev);
        EXPECT_EQ(hex(exchange(first.master, 0x21, login)).substr(0, 4), "2100") << k.what;
        ASSERT_EQ(level(), 15) << k.what;
        set_device(k.away);
        ASSERT_TRUE(testing_support::eventually([&] { return level() == 0; }, 3000)) << k.what;
        set_device(k.back);
        const int line = k.line_back == 0 ? first.master : second.master;
        EXPECT_EQ(hex(exchange(line, 0x21, level5)), "21fe") << k.what;
        EXPECT_EQ(level(), 0) << k.what;
    }
}

TEST_F(SerialService, AReleasedPortGivesTheChangeTokenBack) {
    using serial_test::hex;
    // The first port takes the token by writing 1 to the lock-write value.
    EXPECT_EQ(hex(exchange(first.master, 0x21, Req(0x25).u32(ql_fixture::kLockHandle).u8(0x01).u8(1))), "2100");
    EXPECT_EQ(token(0), QL_TOKEN_HOLDER);
    EXPECT_EQ(token(1), QL_TOKEN_EXCLUDED);
    set_device(0);
    EXPECT_TRUE(testing_support::eventually([&] { return token(1) == QL_TOKEN_ALLOWED; }, 3000));
    EXPECT_EQ(token(0), QL_TOKEN_FREE_SLOT);
    // Back in service, the port starts without the token.
    set_device(kFirstSerialDev);
    EXPECT_TRUE(testing_support::eventually([&] { return token(0) == QL_TOKEN_ALLOWED; }, 3000));
}

}  // namespace
