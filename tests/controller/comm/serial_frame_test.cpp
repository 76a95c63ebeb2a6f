// Service protocol frames on a serial port: the output frame with its escapes,
// CRC and resumable sending, the receiver that mirrors it, and both over a
// pseudo-terminal through the device table.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QlSerial.h"
#include "helpers.h"
#include "serial_frames.h"
#include "vxhost.h"

void tty_delete_row(struct devsw *row);

using bytes = std::vector<uint8>;
using serial_test::hex;
using serial_test::unframe;

namespace {

constexpr int kSerialDev = 5;


// What the character writer of the tests took, and whether it refuses every
// second character.
bytes g_line;
bool g_busy_every_second = false;
int g_calls = 0;

int line_writer(uint8 c) {
    if (g_busy_every_second && (g_calls++ % 2) == 0) return 0xFE;
    g_line.push_back(c);
    return 0;
}

// What the character reader of the tests gives: the bytes of `g_input` from
// `g_at`, none past `g_stop`.
bytes g_input;
size_t g_at = 0, g_stop = 0;

int line_reader(uint8 *c) {
    if (g_at >= g_input.size() || g_at >= g_stop) return 0xFE;
    *c = g_input[g_at++];
    return 0;
}

// A serial connection record of its own as the current one.
class SerialFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&port, 0, sizeof port);
        pCurQLSerialPort = &port;
        TxPduOpen(&line_writer);
        InPduOpen(&line_reader);
        ASSERT_EQ(QlTransportInit(1), 0);
        g_line.clear();
        g_busy_every_second = false;
        g_calls = 0;
        g_input.clear();
        g_at = 0;
        g_stop = SIZE_MAX;
    }
    void TearDown() override { pCurQLSerialPort = nullptr; }

    // The line bytes of one frame on `channel` with `payload`.
    bytes frame(uint8 channel, const bytes &payload) {
        PduPrepare(channel, 0);
        for (uint8 b : payload) serialQlInsert(b);
        g_line.clear();
        EXPECT_EQ(PduSend(channel), 1);
        return g_line;
    }

    QLSerialPort port;
};

TEST_F(SerialFrame, OutputFrameBytesEscapesAndCrc) {
    // The catalogued check value of this CRC over "123456789".
    uint16 crc = 0xFFFF;
    for (const char *c = "123456789"; *c != '\0'; ++c) crc = Crc16RevNext(crc, static_cast<uint8>(*c));
    EXPECT_EQ(crc, 0x4B37);

    const struct {
        const char *what;
        uint8 channel;
        bytes payload;
        std::string line;
    } frames[] = {
        // CRC 0xE8C7 over 0x21 0x00 0x10 0x41.
        {"a payload with an escape", 1, {0x00, 0x10, 0x41}, "01" "21" "00" "1030" "41" "03" "e8c7"},
        // Every byte of the escape set, escaped; CRC 0xE731 over 0x20 and the set.
        {"the whole escape set", 0, {0x01, 0x03, 0x0D, 0x10, 0x11, 0x13}, "01" "20" "1021" "1023" "102d" "1030" "1031" "1033" "03" "e731"},
        // CRC 0xB4D5 over 0x20 0x00 0xEF 0x00 0xF7; CRC 0x587F over 0x21 alone.
        {"the connect reply", 0, {0x00, 0xEF, 0x00, 0xF7}, "01" "20" "00ef00f7" "03" "b4d5"},
        {"an empty payload", 1, {}, "01" "21" "03" "587f"},
    };
    for (const auto &f : frames) {
        EXPECT_EQ(hex(frame(f.channel, f.payload)), f.line) << f.what;
    }
}

TEST_F(SerialFrame, ABusyWriterGetsTheSameFrameAndASecondSendRepeatsIt) {
    const bytes payload = {0x10, 0x03, 0x41, 0x00, 0x13, 0xFF};
    const bytes plain = frame(1, payload);
    PduPrepare(1, 0);
    for (uint8 b : payload) serialQlInsert(b);
    g_line.clear();
    g_busy_every_second = true;
    int calls = 0;
    while (PduSend(1) == 0) ASSERT_LT(++calls, 100);
    EXPECT_GT(calls, 5);
    EXPECT_EQ(hex(g_line), hex(plain));
    // Sent once more, the same frame.
    g_busy_every_second = false;
    g_line.clear();
    EXPECT_EQ(PduSend(1), 1);
    EXPECT_EQ(hex(g_line), hex(plain));
}

TEST_F(SerialFrame, ThePayloadIsCutWhereTheFrameWouldPassItsBuffer) {
    const struct {
        uint8 byte;
        size_t kept;   // 256 bytes less control, end and an escaped CRC, less escapes
    } cases[] = {{0x41, 250}, {0x10, 125}};
    for (const auto &k : cases) {
        PduPrepare(1, 0);
        for (int i = 0; i < 300; ++i) serialQlInsert(k.byte);
        g_line.clear();
        ASSERT_EQ(PduSend(1), 1);
        const bytes body = unframe(g_line);
        ASSERT_EQ(body.size(), k.kept + 1) << static_cast<int>(k.byte);
        EXPECT_EQ(body[0], 0x21);
        for (size_t i = 1; i < body.size(); ++i) EXPECT_EQ(body[i], k.byte);
        EXPECT_LE(g_line.size(), static_cast<size_t>(QL_SERIAL_LINE_MAX));
    }
}

// A request frame on the line with `payload`: control 0x21.
bytes request_line(const bytes &payload) { return serial_test::frame_of(0x21, payload); }

TEST_F(SerialFrame, TheReceiverTakesGoodFramesAndDropsTheRest) {
    const bytes good = request_line({0x02, 0x10, 0x03, 0x55});
    auto with = [](bytes b, size_t at, uint8 v) {
        b[at] = v;
        return b;
    };
    auto joined = [](bytes a, const bytes &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    bytes long_payload(QL_SERIAL_RX_BYTES, 0x41);
    const struct {
        const char *what;
        bytes line;
        bool taken;
    } cases[] = {
        {"a good frame", good, true},
        {"noise before the start", joined({0x55, 0x03, 0x10}, good), true},
        {"a start inside a frame starts again", joined({0x01, 0x21, 0x41}, good), true},
        {"a CRC that does not match", with(good, good.size() - 1, static_cast<uint8>(good.back() ^ 1)), false},
        {"an escape of a byte that needs none", with(good, 4, 0x41), false},
        {"a raw CR inside the frame", with(good, 2, 0x0D), false},
        {"no control byte", {0x01, 0x03, 0xFF, 0xFF}, false},
        // Control byte 0x41 and its CRC 0x707F (worked out as above).
        {"a control byte without 0x20", {0x01, 0x41, 0x03, 0x70, 0x7F}, false},
        {"more bytes than the receive area holds", request_line(long_payload), false},
    };
    for (const auto &k : cases) {
        SetUp();
        g_input = k.line;
        EXPECT_EQ(QlReceive(), k.taken ? 1 : 0) << k.what;
        if (!k.taken) continue;
        bytes got;
        while (CanExtract(1)) got.push_back(serialQlExtract());
        EXPECT_EQ(hex(got), "02100355") << k.what;
        EXPECT_EQ(serialQlExtract(), 0) << "past the end: " << k.what;
    }
    // A frame that comes in pieces is taken when its last byte is there.
    SetUp();
    g_input = good;
    for (g_stop = 0; g_stop < good.size(); ++g_stop) EXPECT_EQ(QlReceive(), 0) << g_stop;
    g_stop = good.size();
    EXPECT_EQ(QlReceive(), 1);
    EXPECT_TRUE(CanExtract(4));
    EXPECT_FALSE(CanExtract(5));
}

TEST_F(SerialFrame, StringsAreOfferedOnlyWithTheirEndInsideTheFrame) {
    const struct {
        bytes payload;
        int max;
        bool ok;
    } cases[] = {{{'a', 'b', 0}, 128, true}, {{'a', 'b'}, 128, false}, {{'a', 'b', 'c', 0}, 3, false},
                 {{'a', 'b', 'c', 0}, 4, true}};
    for (const auto &k : cases) {
        SetUp();
        g_input = request_line(k.payload);
        ASSERT_EQ(QlReceive(), 1);
        EXPECT_EQ(serialCanQlExtractString(k.max), k.ok ? TRUE : FALSE) << k.payload.size() << " " << k.max;
    }
}

}  // namespace

namespace {

int g_connects = 0;
void count_connect() { ++g_connects; }

// Everything the master side receives until `until` bytes came or the time is up.
bytes read_master(int fd, size_t until, int timeout_ms = 3000) {
    bytes got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < until && std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        uint8 buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

// The serial row of the device table on a pseudo-terminal whose master side the
// test holds, served by a connection record of its own.
class SerialLine : public ::testing::Test {
protected:
    void SetUp() override {
        char name[128];
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        struct termios t;
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        qxhost::set_tty_path("/tyCo/0", name);
        ASSERT_EQ(QXIO_devInit(kSerialDev), 0);
        // The port is given to the protocol: frame mode, reads that do not wait.
        QXIO_devControl(kSerialDev, TCPROTOCOL, 2, 0);
        QXIO_devControl(kSerialDev, TCABORT, 0, 0);
        std::memset(&port, 0, sizeof port);
        port.deviceNumber = kSerialDev;
        pCurQLSerialPort = &port;
        ASSERT_EQ(QlTransportInit(1), 0);
        QlTransportOpen(&count_connect);
        InPduOpen(&SciGetc);
        TxPduOpen(&SciPutc);
        g_connects = 0;
    }
    void TearDown() override {
        pCurQLSerialPort = nullptr;
        QlTransportOpen(nullptr);
        tty_delete_row(const_cast<struct devsw *>(&devtab[kSerialDev]));
        ::close(master);
        ::close(slave);
        qxhost::set_tty_path("/tyCo/0", "");
    }
    bool receive(int timeout_ms = 3000) {
        return testing_support::eventually([] { return QlReceive() == 1; }, timeout_ms);
    }
    int master = -1, slave = -1;
    QLSerialPort port;
};

TEST_F(SerialLine, ConnectAndRequestFramesAreAnsweredOnTheLine) {
    // A connect frame: control 0x20 and its CRC 0x98BE, then the reply on channel 0.
    const bytes connect = {0x01, 0x20, 0x03, 0x98, 0xBE};
    ASSERT_EQ(::write(master, connect.data(), connect.size()), static_cast<ssize_t>(connect.size()));
    ASSERT_TRUE(receive());
    EXPECT_EQ(g_connects, 1);
    EXPECT_FALSE(CanExtract(1));
    EXPECT_EQ(QlSend(), 1);
    EXPECT_EQ(hex(read_master(master, 9)), "012000ef00f703b4d5");

    // A request: its payload is offered byte by byte, the reply goes back on channel 1.
    const bytes request = request_line({0x07, 0x10, 0x20});
    ASSERT_EQ(::write(master, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    ASSERT_TRUE(receive());
    EXPECT_EQ(serialQlExtract(), 0x07);
    EXPECT_EQ(serialQlExtract(), 0x10);
    EXPECT_EQ(serialQlExtract(), 0x20);
    EXPECT_FALSE(CanExtract(1));
    serialQlInsert(0x00);
    serialQlInsert(0x10);
    serialQlInsert(0x41);
    EXPECT_EQ(QlSend(), 1);
    EXPECT_EQ(hex(read_master(master, 9)), "012100103041" "03" "e8c7");
    EXPECT_EQ(g_connects, 1);
}

}  // namespace
