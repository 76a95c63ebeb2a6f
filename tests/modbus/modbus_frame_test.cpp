// The Modbus helpers without peers: data packing, the delay queue, the frame readers
// and writers against frames worked out by hand, the reply check and the partner
// rule for status words.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mb_devtab.h"
#include "modbus_frame.h"

namespace {

// Zeroing the whole message first leaves its status at 0, so a case that needs a failed receive
// sets the status afterwards. The length grows with each byte stored and nothing checks it against
// the room in the frame, so keep the lists short.
ModbusMessage message(std::initializer_list<int> frame) {
    ModbusMessage m;
    std::memset(&m, 0, sizeof m);
    for (int b : frame) m.frame[m.length++] = static_cast<unsigned char>(b);
    return m;
}

TEST(ModbusPacking, BitsAndRegisters) {
    // The first item goes to bit 0: items 0 and 2 are 1, which gives 1 + 4 = 0x05.
    const QXBOOLEAN items[3] = {1, 2, 1};
    EXPECT_EQ(packbits(items, 3), 0x05) << "an item of 2 does not set its bit";
    EXPECT_EQ(packbits(items, 0), 0);
    // Items 0 and 7 give 0x81 in the first byte, and items 8 and 9 start the second byte at bit 0,
    // giving 0x03.
    QXBOOLEAN ten[10] = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    // A filler that no expected result contains, so that a byte written too far shows up.
    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(fetchdig(ten, 10, out, 10), 2);
    EXPECT_EQ(out[0], 0x81);
    EXPECT_EQ(out[1], 0x03);
    EXPECT_EQ(out[2], 0xEE) << "nothing past the bytes of the request";
    // With 0 as the last argument the call still fills both bytes, but with zeros. They held 0x81
    // and 0x03 before, so the zeros must come from this call.
    EXPECT_EQ(fetchdig(ten, 10, out, 0), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    const unsigned short reg[2] = {0x1234, 0xABCD};
    EXPECT_EQ(fetchreg(reg, 2, out, 2), 4);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0x12, 0x34, 0xAB, 0xCD}));
    EXPECT_EQ(fetchreg(reg, 0, out, 0), 0);
    char hex[2];
    // Both conversions add the byte's value to the running sum, which is not reset between them:
    // 0x3A is 58, and the second call brings it to 116.
    int sum = 0;
    btoh(hex, &sum, 0x3A);
    EXPECT_EQ(std::string(hex, 2), "3A");
    EXPECT_EQ(sum, 58);
    EXPECT_EQ(htob("3a", &sum), 0x3A);
    EXPECT_EQ(sum, 116);
}

TEST(ModbusPacking, StoresChangeOnlyWhatDiffersUnlessForced) {
    // Item 1 starts at 1 while its bit in 0x05 is clear, so the store has to clear items as well
    // as set them. Bit 1 of the second byte, 0x02, is item 9.
    QXBOOLEAN items[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char bits[2] = {0x05, 0x02};
    storedig(items, 10, bits, 0, 0, 0);
    EXPECT_EQ(std::vector<QXBOOLEAN>(items, items + 10), (std::vector<QXBOOLEAN>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    unsigned short regs[2] = {0, 0};
    const unsigned char bytes[4] = {0x01, 0x02, 0xFF, 0xFE};
    storereg(regs, 2, bytes, 0, 0, 0);
    EXPECT_EQ(regs[0], 0x0102);
    EXPECT_EQ(regs[1], 0xFFFE);
}

TEST(ModbusQueue, DeltaListOfFifteenEntries) {
    ModbusQueue q{};
    EXPECT_EQ(modqrmv(&q), -1);
    EXPECT_EQ(modqon(&q, 7), 0);
    EXPECT_EQ(modqput(&q, 20000, 1), 1);
    EXPECT_EQ(q.entry[0].delay, 20000) << "an empty queue stores the delay unchanged";
    // A stored delay is relative to the sum of those ahead of it, so the second entry holds 20000
    // - 20000 = 0. The later 5000 becomes 5000 - 20000 = -15000, and adding up the list gives the
    // requested delay again.
    EXPECT_EQ(modqput(&q, 20000, 2), 1);
    EXPECT_EQ(q.entry[1].delay, 0) << "due together with the entry ahead";
    EXPECT_EQ(modqput(&q, 20000, 3), 1);
    EXPECT_EQ(q.entry[2].delay, 0);
    EXPECT_EQ(modqput(&q, 5000, 4), 1);
    EXPECT_EQ(q.entry[3].delay, -15000) << "a shorter delay is appended as the negative difference";
    ModbusQueue f{};
    // Fills the queue with the values 0 to 14. The refused 99 must not be found afterwards, and a
    // removal must take the oldest value, 0.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(modqput(&f, 0, i), 1);
    EXPECT_EQ(modqput(&f, 0, 99), -1) << "the sixteenth entry is refused";
    EXPECT_EQ(modqon(&f, 14), 1);
    EXPECT_EQ(modqon(&f, 99), 0);
    EXPECT_EQ(modqrmv(&f), 1);
    EXPECT_EQ(modqon(&f, 0), 0);
}

// Frames of the Modbus serial line standard: read holding registers of unit 17.
TEST(ModbusFrames, ReadersCheckEveryFrame) {
    // The last two bytes are the CRC, low byte first. The reader checks them and leaves them out
    // of the message, hence a length of 6 for 8 bytes.
    const unsigned char rtu[] = {0x11, 0x03, 0x00, 0x6B, 0x00, 0x03, 0x76, 0x87};
    ModbusMessage m{};
    EXPECT_EQ(modbus_rtu_frame(rtu, sizeof rtu, &m), 0);
    EXPECT_EQ(m.length, 6);
    EXPECT_EQ(m.frame[3], 0x6B);
    unsigned char bad[sizeof rtu];
    std::memcpy(bad, rtu, sizeof rtu);
    // One flipped bit in the CRC is enough for status 23.
    bad[7] ^= 1;
    EXPECT_EQ(modbus_rtu_frame(bad, sizeof bad, &m), 23);
    // Three bytes cannot hold a unit, a function and a two-byte CRC.
    EXPECT_EQ(modbus_rtu_frame(rtu, 3, &m), 23);

    struct text_case {
        const char* text;
        int status, length;
    };
    // The check byte makes the sum of all bytes zero modulo 256: 0x11 + 0x03 + 0x6B + 0x03 = 0x82,
    // and 0x82 + 0x7E = 0x100. Lower-case digits, a missing line end and noise before the colon
    // are accepted. A wrong check byte, a blank or a G among the digits, an odd digit count and a
    // missing colon each give 23.
    for (const text_case& c : {text_case{":1103006B00037E\r\n", 0, 6}, text_case{":1103006b00037e", 0, 6},
                               text_case{"noise:1103006B00037E\n", 0, 6}, text_case{":1103006B00037F\r\n", 23, 0},
                               text_case{":11 3006B00037E\r\n", 23, 0}, text_case{":1103006G00037E\r\n", 23, 0},
                               text_case{":1103006B00037\r\n", 23, 0}, text_case{"1103006B00037E\r\n", 23, 0}}) {
        // A new zeroed message for each text, so a length left from an accepted frame cannot hide
        // in a refused one.
        ModbusMessage a{};
        EXPECT_EQ(modbus_ascii_frame(c.text, static_cast<int>(std::strlen(c.text)), &a), c.status) << c.text;
        EXPECT_EQ(a.length, c.length) << c.text;
    }

    struct mbap_case {
        std::vector<unsigned char> bytes;
        int status;
    };
    // The header's length field counts the unit byte and all that follows it, so the accepted
    // frame carries 2 for 0x11 and 0x03. In the last case the field reads 256 + 2 = 258.
    for (const mbap_case& c : {mbap_case{{0, 1, 0, 0, 0, 2, 0x11, 0x03}, 0},
                               mbap_case{{0, 1, 0, 0, 0, 1, 0x11}, 23},            // no function byte
                               mbap_case{{0, 1, 0, 1, 0, 2, 0x11, 0x03}, 23},      // protocol 1
                               mbap_case{{0, 1, 0, 0, 0, 3, 0x11, 0x03}, 23},      // length disagrees
                               mbap_case{{0, 1, 0, 0, 1, 2, 0x11, 0x03}, 23}}) {   // high length byte
        ModbusMessage a{};
        EXPECT_EQ(modbus_mbap_frame(c.bytes.data(), static_cast<int>(c.bytes.size()), &a), c.status);
    }

    // Writers: the same frames back.
    ModbusMessage out = message({0x11, 0x03, 0x00, 0x6B, 0x00, 0x03});
    unsigned char bytes[16];
    // A fatal check, because the comparison after it reads all eight bytes.
    ASSERT_EQ(modbus_rtu_bytes(&out, bytes, sizeof bytes), 8);
    EXPECT_EQ(std::memcmp(bytes, rtu, 8), 0);
    char text[32];
    const int n = modbus_ascii_bytes(&out, text, sizeof text);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), ":1103006B00037E\r\n");
    // Six header bytes and the six of the message make 12. The header holds transaction 0x0102
    // high byte first, protocol 0 and the length 6.
    ASSERT_EQ(modbus_mbap_bytes(&out, 0x0102, 0, bytes, sizeof bytes), 12);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 6), (std::vector<int>{1, 2, 0, 0, 0, 6}));
}

TEST(ModbusReplies, CheckResults) {
    const ModbusMessage request = message({5, 3, 0, 0, 0, 1});
    struct row {
        ModbusMessage reply;
        int result;
    };
    // The frame itself would pass as a good answer, so the result 25 can only come from the
    // message's status.
    ModbusMessage failed = message({5, 3, 2, 0, 1});
    failed.status = 25;
    // Exception codes 2 and 15 are returned as they are, while 0 and 16 become 23. A wrong unit
    // gives 22, a wrong function 21, and a frame of a single byte 23.
    for (const row& r : {row{message({5, 3, 2, 0, 1}), 0}, row{message({5, 0x83, 2}), 2},
                         row{message({5, 0x83, 15}), 15}, row{message({5, 0x83, 16}), 23},
                         row{message({5, 0x83, 0}), 23}, row{message({6, 3, 2, 0, 1}), 22},
                         row{message({5, 4, 2, 0, 1}), 21}, row{message({5}), 23}, row{failed, 25},
                         // exceptions of another unit or another function are not this request's
                         row{message({6, 0x83, 2}), 22}, row{message({5, 0x84, 2}), 21}})
        EXPECT_EQ(ckmoderr(&r.reply, &request), r.result) << r.reply.frame[0] << " " << r.reply.frame[1];

    // A reply whose byte count is more than the bytes received stores nothing.
    unsigned short ain[4] = {9, 9, 9, 9};
    QXBOOLEAN din[4] = {};
    // The byte count claims 8, enough for the four registers asked for, but only two data bytes
    // follow.
    ModbusMessage short_reply = message({5, 3, 8, 0, 1});
    EXPECT_EQ(modbus_store_read_reply(&short_reply, 3, 4, din, ain, 0, 0, 0), -1);
    EXPECT_EQ(ain[0], 9);
    // One that carries fewer registers than asked stores those.
    ModbusMessage fewer = message({5, 3, 4, 0, 1, 0, 2});
    // A byte count of 4 is two registers, which is also the return value. The third array element
    // keeps its 9.
    EXPECT_EQ(modbus_store_read_reply(&fewer, 3, 4, din, ain, 0, 0, 0), 2);
    EXPECT_EQ(ain[1], 2);
    EXPECT_EQ(ain[2], 9);
}

TEST(ModbusStatus, DeviceResultsAndTheOtherCpuRule) {
    // Starts at a value no failure yields, so the check after a good device result shows that the
    // status was left alone.
    int status = 7;
    EXPECT_EQ(QXSetModStatusValue(5, &status), 0);
    EXPECT_EQ(status, 7);
    for (const auto& [result, value] : {std::pair{QXIO_FAIL, 25}, {QXIO_TIMEOUT, 23}, {QXIO_OTHERCPU, 14}}) {
        EXPECT_EQ(QXSetModStatusValue(result, &status), -1);
        EXPECT_EQ(status, value);
    }
    unsigned int word = 5;
    MOD_SetErrorValue(&word, 0, MB_TCP_CLIENT, 0, 23);
    EXPECT_EQ(word, 23u) << "this CPU's row";
    // Another slot number makes the client row belong to the other CPU. The error 25 is then
    // dropped and the word keeps 23, but a 0 still gets through.
    CpuSlot = 7;
    MOD_SetErrorValue(&word, 0, MB_TCP_CLIENT, 0, 25);
    EXPECT_EQ(word, 23u) << "the other CPU owns the row and reports its errors";
    MOD_SetErrorValue(&word, 0, MB_TCP_CLIENT, 0, 0);
    EXPECT_EQ(word, 0u) << "a good status is always written";
    // The slot is a global that outlives this test. Left at 7, it would make later error writes
    // for this row be dropped.
    CpuSlot = 1;
}

// The Modbus/TCP server's address: its own setting, else the one every server of the
// controller binds (QX_NET_BIND), else every interface; a setting that is no IPv4
// address counts as not given.
TEST(ModbusTcpSettings, TheServerBindsTheNetworkAddressUnlessGivenItsOwn) {
    const struct {
        const char* modbus_bind;   // nullptr: not set
        const char* net_bind;
        const char* bound;
    } cases[] = {
        {nullptr, nullptr, "0.0.0.0"},
        {nullptr, "127.0.0.1", "127.0.0.1"},
        {"127.0.0.2", "127.0.0.1", "127.0.0.2"},
        {"127.0.0.2", nullptr, "127.0.0.2"},
        {"0.0.0.0", "127.0.0.1", "0.0.0.0"},
        {"no address", "127.0.0.1", "127.0.0.1"},
        {"", "127.0.0.1", "127.0.0.1"},
        {nullptr, "no address", "0.0.0.0"},
    };
    for (const auto& c : cases) {
        // A null pointer removes the variable instead of setting it empty, so unset and empty stay
        // separate cases and no value carries over from the case before.
        const auto put = [](const char* name, const char* value) {
            if (value == nullptr)
                ::unsetenv(name);
            else
                ::setenv(name, value, 1);
        };
        put("QX_MODBUS_TCP_BIND", c.modbus_bind);
        put("QX_NET_BIND", c.net_bind);
        in_addr a;
        a.s_addr = htonl(qxhost::modbus_tcp_bind());
        char text[INET_ADDRSTRLEN];
        EXPECT_STREQ(::inet_ntop(AF_INET, &a, text, sizeof text), c.bound)
            << (c.modbus_bind ? c.modbus_bind : "(unset)") << " / " << (c.net_bind ? c.net_bind : "(unset)");
    }
    ::unsetenv("QX_MODBUS_TCP_BIND");
    ::unsetenv("QX_NET_BIND");
}

}  // namespace
