// The service protocol's request handler, called with the bytes of one request
// for a connection record: request table, bad input, reading, writing under the
// access rules and the change token, control, identity and security requests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <crypt.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QlApiClassic.h"
#include "hardware.h"
#include "helpers.h"
#include "ql_fixture.h"
#include "ql_host.h"
#include "ql_test_client.h"
#include "vxhost.h"

extern "C" QXBOOLEAN _SYS_INFO_STOP_PER;

namespace {

using namespace ql_fixture;
using ql_test::Bytes;
using ql_test::Conn;
using ql_test::Req;
using ql_test::real_at;
using ql_test::u32_at;

// The partner controller of a redundant pair, as the tests play it.
int g_partner_answer = 1;
// Codes in the order the partner received them. Tests compare the whole list, so an extra or
// missing message to the partner shows up as well as a wrong one.
std::vector<int> g_partner_codes;
// Records the code and gives the prepared answer: 1 agrees, 0 refuses. The other three arguments
// are ignored.
int partner(int code, int, int, int) {
    g_partner_codes.push_back(code);
    return g_partner_answer;
}

// Brings the tables, the run state and the partner back to a known start before each test. Tests
// build one or more Conn records, send request bytes through call() and check both the reply and
// the ql_ variables behind it. The control counts as running until a test calls stop_control() or
// sends the stop request.
class QlRequest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        _SYS_INFO_C_PWD = 0;   // the control runs
        _SYS_INFO_LOCK_PER = 1;
        _SYS_INFO_STOP_PER = 1;
        g_partner_answer = 1;
        g_partner_codes.clear();
        // Installed last, after g_partner_codes is cleared, so the list holds messages of the test
        // body alone.
        qxhost::set_sys_message_hook(&partner);
    }
    void TearDown() override {
        // The hook goes first, so nothing done during the clean-up is recorded as a message to the
        // partner.
        qxhost::set_sys_message_hook(nullptr);
        UnAssert_IOLOCK();
        _SYS_INFO_C_PWD = 0;
    }
    // Sets the run state directly instead of sending request 0x11, so a test needs neither the
    // service level nor the change token to get past the rules for a running control.
    static void stop_control() { _SYS_INFO_C_PWD = 1; }
    testing_support::TempRoot root_;   // the tune-change log and saves stay in it
    // A write is code 0x25, the handle, a type byte and the value: 0x20 for a REAL, 0x04 for an
    // integer, 0x01 for a boolean, 0x40 for a time. These helpers return the first reply byte, the
    // status, where 0x00 means written.
    static uint8_t write_real(Conn &c, uint32_t h, float v) { return c.call(Req(0x25).u32(h).u8(0x20).real(v))[0]; }
    static uint8_t write_int(Conn &c, uint32_t h, int32_t v) {
        return c.call(Req(0x25).u32(h).u8(0x04).u32(static_cast<uint32_t>(v)))[0];
    }
    static uint8_t write_bool(Conn &c, uint32_t h, int v) { return c.call(Req(0x25).u32(h).u8(0x01).u8(v))[0]; }
    static uint8_t c_write_clock(Conn &c) { return c.call(Req(0x25).u32(0xC9100000u).u8(0x40).u32(1).u32(0))[0]; }
};

// ---- Request table ---------------------------------------------------------------

TEST_F(QlRequest, SupportedFunctionsListTheTableInOrderAndUnknownCodesAnswerFF) {
    Conn c;
    // The first 0x00 is the status; the 29 codes follow in rising order, beginning with code 0x00
    // itself.
    const Bytes expected = {0x00, 0x00, 0x01, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22, 0x23, 0x24,
                            0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x44, 0x50, 0x51, 0x52,
                            0x53, 0x54, 0x55, 0x56, 0x57, 0x60, 0x61, 0x62};
    EXPECT_EQ(c.call(Req(0x01)), expected);
    EXPECT_EQ(c.call(Req(0x00)), Bytes{0x00});
    // 0x21, 0x22 and 0x2A stand in the list above and still answer 0xFF, the same as codes that
    // are not in it.
    for (uint8_t code : {0x30, 0x02, 0xFF, 0x21, 0x22, 0x2A}) EXPECT_EQ(c.call(Req(code)), Bytes{0xFF}) << int(code);
    EXPECT_EQ(c.call(Bytes{}), Bytes{0xFF}) << "an empty request";
    // A reply room of 10 bytes stops the list at 10.
    EXPECT_EQ(c.call(Req(0x01), 10), Bytes(expected.begin(), expected.begin() + 10));
}

// ---- Bad input ---------------------------------------------------------------------

// Every request shorter than its fields answers 1, even when the bytes that
// follow the request in the caller's buffer would complete it.
TEST_F(QlRequest, ShortRequestsAnswerOneAndReadNothingPastTheirLength) {
    // One request for each layout, with its fields present. The handles and passwords are valid
    // ones, so a refusal in the loop comes from the missing bytes and not from a bad handle or
    // login.
    const Bytes complete[] = {
        Req(0x23).u32(kIntHandle),
        Req(0x24).u32(kArrayHandle).u16(0).u16(2),
        Req(0x25).u32(kRealHandle).u8(0x20).real(1.0f),
        Req(0x25).u32(kTimeHandle).u8(0x40).u32(5).u32(0),
        Req(0x25).u32(kStructHandle).u8(0x44).raw({9, 9, 9, 9, 9, 9}),
        Req(0x27).u32(kArrayHandle).u16(0),
        Req(0x2B).u32(kSidHandle).u32(0).u32(0),
        Req(0x60).u8(2).u32(1111),
        Req(0x20).str("_CONTROL_TIME"),
        Req(0x53).str("X"),
        Req(0x61).str("op").str("pw"),
    };
    for (const Bytes &full : complete) {
        // Cuts start at 1 because an empty request answers 0xFF instead. A read request of 5 bytes
        // is thus tried with 1, 2, 3 and 4 bytes.
        for (size_t cut = 1; cut < full.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(full[0]) << " cut at " << std::dec << cut);
            // Runs for each cut, so a write that slipped through for one length cannot hide or
            // cause a failure at the next.
            reset();
            Conn c;
            c.level = 4;
            // The whole request lies in the buffer; only `cut` bytes are the request.
            Bytes buffer(full);
            Bytes out(64);
            // The handler is told `cut` bytes while the buffer holds the rest. Reading beyond the
            // given length would find a valid request and answer something other than 1.
            const int n = QlHandleRequest(&c.session, buffer.data(), static_cast<int>(cut), out.data(), 64);
            ASSERT_GE(n, 1);
            EXPECT_EQ(out[0], 0x01);
            EXPECT_EQ(n, 1);
            // 1.0 and 0.0 are the values reset() gives these two, so they also show that a cut
            // write changed nothing.
            EXPECT_EQ(ql_array[0], 1.0f);
            EXPECT_EQ(ql_r[0], 0.0f);
            EXPECT_EQ(c.level, 4) << "a cut login never changes the level";
        }
    }
}

TEST_F(QlRequest, StringsLongerThanTheirBuffersAreRefused) {
    Conn c;
    stop_control();
    // A string value of 127 characters fits the request buffer; 128 do not.
    EXPECT_EQ(c.call(Req(0x25).u32(kStringHandle).u8(0x50).str(std::string(127, 'a')))[0], 0x00);
    EXPECT_EQ(std::string(ql_c[0]), std::string(38, 'a')) << "a string value keeps 38 characters";
    EXPECT_EQ(c.call(Req(0x25).u32(kStringHandle).u8(0x50).str(std::string(128, 'b')))[0], 0x01);
    EXPECT_EQ(std::string(ql_c[0]), std::string(38, 'a'));
    // A string without its terminator inside the request is refused too.
    Bytes unterminated = Req(0x20);
    // Five characters and no zero byte: the request ends where the terminator would have to be.
    unterminated.insert(unterminated.end(), 5, 'x');
    EXPECT_EQ(c.call(unterminated), Bytes{0x01});
    EXPECT_EQ(c.call(Req(0x20).str(std::string(128, 'n'))), Bytes{0x01});
}

TEST_F(QlRequest, AStringWriteNeverLeavesOldCharactersBehind) {
    Conn c;
    // Fills positions 0 to 38; the last byte stays zero from reset(). If the write stored 38
    // characters without ending them, the 'o' at position 38 would read back as a 39th character.
    std::memset(ql_c[0], 'o', 39);
    EXPECT_EQ(c.call(Req(0x25).u32(kStringHandle).u8(0x50).str(std::string(60, 'n')))[0], 0x00);
    EXPECT_EQ(std::string(ql_c[0]), std::string(38, 'n'));
    // Now a short text goes over a long one. Without a terminator after "ab" the remaining 'n'
    // characters would show.
    EXPECT_EQ(c.call(Req(0x25).u32(kStringHandle).u8(0x50).str("ab"))[0], 0x00);
    EXPECT_EQ(std::string(ql_c[0]), "ab");
}

TEST_F(QlRequest, AStringReadSendsNoMoreThanItsSlot) {
    Conn c;
    std::memset(ql_c[0], 'x', sizeof ql_c[0]);   // no terminator inside the slot
    // The neighbouring slot gets another letter, so a read that ran past the first slot would put
    // 'y' into the reply or into the hash.
    std::memset(ql_c[1], 'y', sizeof ql_c[1]);
    // 42 bytes are the status, the 40 characters of the slot and a terminator that the reply adds,
    // since the slot holds none.
    Bytes expected(42, 'x');
    expected.front() = 0x00;
    expected.back() = 0x00;
    EXPECT_EQ(c.call(Req(0x23).u32(kStringHandle)), expected);
    // The hash stops at the slot too: 40 times h = h * 31 + 'x'.
    uint32_t h = 0;
    // Unsigned arithmetic wraps modulo 2^32, and the expected hash depends on that wrap.
    for (int i = 0; i < 40; ++i) h = h * 31u + 'x';
    const Bytes r = c.call(Req(0x23).u32(kHashHandle));
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(u32_at(r, 1), h);
}

TEST_F(QlRequest, BatchReadsStopAtAWholeValueWithinTheReplyRoom) {
    Conn c;
    std::strcpy(ql_c[0], "0123456789");   // 1 + 11 bytes a value
    Req r(0x28);
    // 400 values would need 1 + 400 * 12 = 4801 bytes, more than the room of 4093, so the reply
    // has to stop early.
    for (int i = 0; i < 400; ++i) r.u32(kStringHandle);
    const Bytes reply = c.call(r, 4093);
    ASSERT_LE(reply.size(), 4093u);
    EXPECT_EQ((reply.size() - 1) % 12, 0u) << "only whole values";
    // Each value takes a status byte, 10 characters and a terminator, 12 bytes in all. After the
    // leading status 4092 bytes remain, which is exactly 341 values.
    EXPECT_EQ((reply.size() - 1) / 12, 4092u / 12);
}

// ---- Reading -------------------------------------------------------------------------

TEST_F(QlRequest, ValuesReadInTheirWireForm) {
    Conn c;
    // Numbers travel high byte first. -2.5 has the single-precision pattern 0xC0200000, and
    // -123456 is 0xFFFE1DC0 in two's complement.
    ql_r[0] = -2.5f;
    ql_i[0] = -123456;
    ql_b[0] = 0x101;   // the low byte is the boolean
    // A time is sent as two 32-bit numbers, seconds and then microseconds: 0x3B9ACA00 and
    // 0x0003D090.
    ql_t[0] = {1000000000, 250000};
    std::strcpy(ql_c[0], "abc");
    // A good read gives status 0x00 and the value; a refusal is the status byte alone. Here 0x01
    // means that the handle names no readable row, and 0x05 that the row exists but has another
    // type. The hash of "abc" runs 97, 97 * 31 + 98 = 3105, 3105 * 31 + 99 = 96354, which is
    // 0x17862.
    struct Case {
        uint32_t handle;
        Bytes reply;
    } cases[] = {
        {kRealHandle, {0x00, 0xC0, 0x20, 0x00, 0x00}},
        {kIntHandle, {0x00, 0xFF, 0xFE, 0x1D, 0xC0}},
        {kBoolHandle, {0x00, 0x01}},
        {kTimeHandle, {0x00, 0x3B, 0x9A, 0xCA, 0x00, 0x00, 0x03, 0xD0, 0x90}},
        {kStringHandle, {0x00, 'a', 'b', 'c', 0x00}},
        {kHashHandle, {0x00, 0x00, 0x01, 0x78, 0x62}},   // 96354
        {kStructHandle, {0x00, 1, 2, 3, 4, 5, 6}},
        {0, {0x01}},
        {handle(0x02, kHmi, kRows), {0x01}},           // beyond the table
        {handle(0x02, 0x0, 0), {0x01}},                 // debug rows are not read
        {handle(0x02, 0x7, 0), {0x01}},                 // no such table
        {handle(0x0A, 0x4, 1), {0x01}},                 // beyond the structure rows
        {handle(0x1F, kHmi, kReal), {0x05}},            // no type: not the row's
    };
    for (const Case &k : cases) EXPECT_EQ(c.call(Req(0x23).u32(k.handle)), k.reply) << std::hex << k.handle;
}

TEST_F(QlRequest, ReadLevelsOfRowsAndOfTheControllerClock) {
    Conn c;
    ql_r[2] = 7.0f;
    // Built without access bits: the level that guards the read comes from the row in HmiDataVals,
    // not from the handle.
    const uint32_t level5 = handle(0x02, kHmi, kRealLevel5);
    c.level = 4;
    EXPECT_EQ(c.call(Req(0x23).u32(level5)), Bytes{0xFE});
    c.level = 5;
    EXPECT_EQ(c.call(Req(0x23).u32(level5)), Bytes({0x00, 0x40, 0xE0, 0x00, 0x00}));
    // The controller clock by name, then by handle.
    const Bytes h = c.call(Req(0x20).str("_CONTROL_TIME"));
    // A name lookup answers the status, the four-byte handle and two more bytes, the last of them
    // the 0x40 that time writes use as their type byte.
    EXPECT_EQ(h, Bytes({0x00, 0xC9, 0x10, 0x00, 0x00, 0x01, 0x40}));
    const Bytes t = c.call(Req(0x23).u32(0xC9100000u));
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[0], 0x00);
    // Two seconds of tolerance cover the time that passes between the handler's clock reading and
    // the test's.
    EXPECT_NEAR(static_cast<double>(u32_at(t, 1)), static_cast<double>(std::time(nullptr)), 2.0);
    EXPECT_LT(u32_at(t, 5), 1000000u);
    // The clock has no row with a level of its own. Its read level is SecurityReadControlInfo, so
    // level 2 is refused once that is 3.
    SecurityReadControlInfo = 3;
    c.level = 2;
    EXPECT_EQ(c.call(Req(0x23).u32(0xC9100000u)), Bytes{0xFE});
    EXPECT_EQ(c.call(Req(0x20).str("NO_SUCH_NAME")), Bytes{0x01});
}

TEST_F(QlRequest, ArraysAndEventLists) {
    Conn c;
    // Five elements 1..5: first 3 with count 10 gives elements 3 and 4.
    EXPECT_EQ(c.call(Req(0x24).u32(kArrayHandle).u16(3).u16(10)), Bytes({0x00, 0x40, 0x80, 0, 0, 0x40, 0xA0, 0, 0}));
    // The first index equals the element count, so nothing is left to send and the answer is 0x02.
    // An unknown handle, two checks below, answers 0x01.
    EXPECT_EQ(c.call(Req(0x24).u32(kArrayHandle).u16(5).u16(1)), Bytes{0x02});
    // A count of 0 asks for the whole array: the status and five REALs of four bytes, 21 bytes.
    EXPECT_EQ(c.call(Req(0x24).u32(kArrayHandle).u16(0).u16(0)).size(), 1u + 5 * 4);
    EXPECT_EQ(c.call(Req(0x24).u32(0).u16(0).u16(0)), Bytes{0x01});
    set_events({{1700000000, 5}, {1700000001, 6}});
    const Bytes e = c.call(Req(0x24).u32(kEventHandle).u16(0).u16(0));
    // Each event takes 10 bytes: a two-byte id, the seconds and the microseconds. Index 0 gives id
    // 100 = 0x0064, and 1700000000 is 0x6553F100.
    EXPECT_EQ(e, Bytes({0x00, 0x00, 0x64, 0x65, 0x53, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x65, 0x65, 0x53,
                        0xF1, 0x01, 0x00, 0x00, 0x00, 0x06}));
    EXPECT_EQ(c.call(Req(0x24).u32(kEventHandle).u16(2).u16(1)), Bytes{0x02}) << "no third event";
    // An event list of read level 3 (handle bits 19 to 16).
    EXPECT_EQ(c.call(Req(0x24).u32(kEventHandle | 0x30000).u16(0).u16(0)), Bytes{0xFE});
}

TEST_F(QlRequest, TheCompressedDescriptionDownloadsInPieces) {
    Conn c;
    EXPECT_EQ(c.call(Req(0x20).str("__SID")), Bytes({0x00, 0xD0, 0x10, 0x00, 0x01, 0x01, 0x02}));
    // Offset 0 with length 0 sends no data but the size, 0x1388 = 5000.
    EXPECT_EQ(c.call(Req(0x2B).u32(kSidHandle).u32(0).u32(0)), Bytes({0x00, 0, 0, 0x13, 0x88, 0, 0, 0, 1}));
    // Offset 5000 is just past the last byte and answers 0x02, as an array read from its end does.
    EXPECT_EQ(c.call(Req(0x2B).u32(kSidHandle).u32(5000).u32(1)), Bytes{0x02});
    EXPECT_EQ(c.call(Req(0x2B).u32(kIntHandle).u32(0).u32(1)), Bytes{0x01});
    Bytes all;
    while (all.size() < 5000) {
        // The bytes received so far are the next offset. 4092 bytes and the status make 4093, the
        // largest reply checked below.
        const Bytes piece = c.call(Req(0x2B).u32(kSidHandle).u32(static_cast<uint32_t>(all.size())).u32(4092));
        // Stops the test when a reply carries no data; otherwise the offset would stay the same
        // and the loop would not end.
        ASSERT_GE(piece.size(), 2u);
        ASSERT_EQ(piece[0], 0x00);
        EXPECT_LE(piece.size(), 4093u);
        all.insert(all.end(), piece.begin() + 1, piece.end());
    }
    EXPECT_EQ(all, kSid);
}

TEST_F(QlRequest, AHandleIsServedOnlyAsItsRowsTypeAndKind) {
    Conn c;
    // The highest level used in these tests, so no refusal below can come from a missing access
    // level.
    c.level = 15;
    ql_b[0] = 1;
    ql_r[0] = 2.0f;
    // Every request names a row by index; a handle whose type or table kind is
    // not the row's is refused whatever it asks, and nothing beside the row is read.
    const struct Case {
        // The text names the failing row in the test output, since many of the expected replies
        // are the same 0x05.
        const char *what;
        Bytes request;
        Bytes reply;
    } cases[] = {
        {"a boolean row as a string", Req(0x23).u32(handle(0x10, kHmi, kBool)), {0x05}},
        {"a boolean row as a REAL", Req(0x23).u32(handle(0x02, kHmi, kBool)), {0x05}},
        {"a boolean row as a structure", Req(0x23).u32(handle(0x0A, kHmi, kBool)), {0x05}},
        {"a REAL row as a time", Req(0x23).u32(handle(0x09, kHmi, kReal)), {0x05}},
        {"a REAL row through the ladder kind", Req(0x23).u32(handle(0x02, 0xB, kReal)), {0x05}},
        {"a REAL row through the read-only kind", Req(0x23).u32(handle(0x02, 0xD, kReal)), {0x00, 0x40, 0, 0, 0}},
        {"a string row as its hash", Req(0x23).u32(kHashHandle), {0x00, 0, 0, 0, 0}},
        {"a boolean row as a hash", Req(0x23).u32(handle(0x14, kHmi, kBool)), {0x05}},
        {"a structure row as a string", Req(0x23).u32(handle(0x10, 0x4, 0)), {0x05}},
        {"the clock as a boolean", Req(0x23).u32(0xC1100000u), {0x05}},
        {"a batch: boolean, boolean as string",
         Req(0x28).u32(kBoolHandle).u32(handle(0x10, kHmi, kBool)), {0x00, 0x00, 0x01, 0x05}},
        {"an array as integers", Req(0x24).u32(handle(0x04, 0x2, 1)).u16(0).u16(1), {0x05}},
        {"an array through the value kind", Req(0x24).u32(handle(0x02, kHmi, 1)).u16(0).u16(1), {0x05}},
        {"a string into a boolean row", Req(0x25).u32(handle(0x10, kHmi, kLockWrite)).u8(0x50).str("hello"), {0x05}},
        {"an integer into a boolean row", Req(0x25).u32(handle(0x04, kHmi, kBool)).u8(0x04).u32(7), {0x05}},
        {"a time into a REAL row", Req(0x25).u32(handle(0x09, kHmi, kReal)).u8(0x40).u32(1).u32(2), {0x05}},
        {"a string into a structure row", Req(0x25).u32(handle(0x10, 0x4, 0)).u8(0x50).str("hello"), {0x05}},
        {"integers into an array", Req(0x27).u32(handle(0x04, 0x2, 1)).u16(0).u32(7), {0x05}},
        {"an array through the value kind", Req(0x27).u32(handle(0x02, kHmi, 1)).u16(0).real(0.5f), {0x05}},
        {"a batch: string into a boolean row, boolean",
         Req(0x29).u32(handle(0x10, kHmi, kBool)).u8(0x50).str("x").u32(kBoolHandle).u8(0x01).u8(0),
         {0x00, 0x05, 0x00}},
    };
    // With the control stopped, the rules for a running control cannot be the reason for a refused
    // write.
    stop_control();
    for (const Case &k : cases) EXPECT_EQ(c.call(k.request), k.reply) << k.what;
    // ql_b[0] began as 1. Its turning 0 shows that the last batch went on after the refused string
    // and carried out the boolean write behind it.
    EXPECT_EQ(ql_b[0], 0u) << "only the boolean write of the last batch";
    // The string "hello" was aimed at ql_b[1]. Copied there it would change that boolean and could
    // run on into ql_b[2], so both must still be 0.
    EXPECT_EQ(ql_b[1], 0u);
    EXPECT_EQ(ql_b[2], 0u);
    EXPECT_EQ(ql_r[0], 2.0f);
    EXPECT_EQ(ql_array[0], 1.0f);
    EXPECT_EQ(ql_struct_bytes[0], 1);
}

TEST_F(QlRequest, ARowsReadOnlyClassHoldsWhateverTheHandleSays) {
    Conn c;
    stop_control();
    ql_r[4] = 3.0f;
    EXPECT_EQ(c.call(Req(0x23).u32(kOutputHandle)), Bytes({0x00, 0x40, 0x40, 0, 0}));
    // The value is 0.0 because ql_r[4] has no limit row and such a REAL takes nothing else. The
    // refusal is therefore due to the row's class and not to a limit.
    EXPECT_EQ(write_real(c, kOutputHandle, 0.0f), 0x06);
    EXPECT_EQ(write_real(c, kOutputHandle & ~0xC0000000u, 0.0f), 0x06) << "the access bits cleared";
    // 0x80000000 is the access class of the ordinary rows. Claiming it in the handle does not
    // help, because the class in the row's own entry still counts.
    EXPECT_EQ(write_real(c, (kOutputHandle & ~0xC0000000u) | 0x80000000u, 0.0f), 0x06);
    EXPECT_EQ(ql_r[4], 3.0f);
}

// ---- Writing -----------------------------------------------------------------------

TEST_F(QlRequest, RealWritesFollowTheRateRuleWhileRunningAndTheLimits) {
    Conn c;
    // Cases with `running` set test the rate rule. From 10.0 a step to 11.0 is 10 percent and
    // passes, while 11.1 is 11 percent and answers 0x03. From 0.0, where a percentage allows no
    // step, 0.01 still passes and 0.011 does not. The stopped cases test the limits 0 and 100: 50
    // to 99 is no longer too big a step, 100.0 itself is allowed, and 100.5 answers 0x02.
    struct Case {
        float present, next;
        bool running;
        uint8_t status;
    } cases[] = {
        {10.0f, 11.0f, true, 0x00},  {10.0f, 9.0f, true, 0x00},   {10.0f, 11.1f, true, 0x03},
        {10.0f, 8.9f, true, 0x03},   {0.0f, 0.01f, true, 0x00},   {0.0f, 0.011f, true, 0x03},
        {50.0f, 99.0f, false, 0x00}, {50.0f, 100.0f, false, 0x00}, {50.0f, 100.5f, false, 0x02},
        {0.5f, -0.1f, false, 0x02},
    };
    for (const Case &k : cases) {
        ql_r[0] = k.present;
        _SYS_INFO_C_PWD = k.running ? 0 : 1;
        EXPECT_EQ(write_real(c, kRealHandle, k.next), k.status) << k.present << " -> " << k.next;
        // Also checks the refused writes, which must leave the present value in place.
        EXPECT_EQ(ql_r[0], k.status == 0 ? k.next : k.present);
    }
    // Negative values: -10.0 to -11.0 is a step of 10.1 % at most.
    _SYS_INFO_C_PWD = 0;
    ql_r[3] = -10.0f;
    const uint32_t sampled = handle(0x02, kHmi, kSampled);
    EXPECT_EQ(write_real(c, sampled, -11.0f), 0x00);
    // Puts the start value back, because the write above was accepted and moved it to -11.0.
    ql_r[3] = -10.0f;
    EXPECT_EQ(write_real(c, sampled, -11.1f), 0x03);
    // A sampled tunable whose block enables entry skips the rate rule.
    ql_samp_enable = 1;
    // The step from -10.0 to 500.0 breaks the rate rule by far, but lies within the limits of
    // -1000 and 1000. The access bits in the handle and the enable flag are both needed to pass.
    EXPECT_EQ(write_real(c, sampled | 0xA0000000u, 500.0f), 0x00);
    EXPECT_EQ(write_real(c, sampled, -500.0f), 0x03) << "only a handle of a sampled tunable";
    // A REAL without a limit row takes 0.0 only.
    stop_control();
    // Starting from 3.0 makes the accepted write of 0.0 a real change.
    ql_r[1] = 3.0f;
    const uint32_t no_limit = handle(0x02, kHmi, kRealNoLimit);
    EXPECT_EQ(write_real(c, no_limit, 1.0f), 0x02);
    EXPECT_EQ(write_real(c, no_limit, 0.0f), 0x00);
}

TEST_F(QlRequest, IntegerTimeAndBooleanWrites) {
    Conn c;
    stop_control();
    // The cases share one set of variables and run in order, so the values checked after the loop
    // are those of the last accepted write to each. Limits include their ends: 50 and -5 pass, 51
    // and -6 do not. 3600 s and 7 microseconds passes a limit of 3600 s, so the microseconds do
    // not count against it. An integer sent to a read-only handle of a REAL row answers 0x06 and
    // not 0x05: access is judged before type.
    struct Case {
        Bytes request;
        uint8_t status;
    } cases[] = {
        {Req(0x25).u32(kIntHandle).u8(0x04).u32(50), 0x00},
        {Req(0x25).u32(kIntHandle).u8(0x04).u32(51), 0x02},
        {Req(0x25).u32(kIntHandle).u8(0x04).u32(static_cast<uint32_t>(-5)), 0x00},
        {Req(0x25).u32(kIntHandle).u8(0x04).u32(static_cast<uint32_t>(-6)), 0x02},
        {Req(0x25).u32(kTimeHandle).u8(0x40).u32(3600).u32(7), 0x00},
        {Req(0x25).u32(kTimeHandle).u8(0x40).u32(3601).u32(0), 0x02},
        {Req(0x25).u32(kTimeHandle).u8(0x40).u32(0).u32(0), 0x02},
        {Req(0x25).u32(kBoolHandle).u8(0x01).u8(7), 0x00},
        {Req(0x25).u32(kHashHandle).u8(0x54).u32(1), 0x06},
        {Req(0x25).u32(kBoolHandle).u8(0x20).real(1.0f), 0x05},
        {Req(0x25).u32(kRealHandle | 0xC0000000u).u8(0x04).u32(1), 0x06},
        {Req(0x25).u32(handle(0x02, 0xB, 0)).u8(0x20).real(1.0f), 0x06},
        {Req(0x25).u32(handle(0x02, 0xD, 0)).u8(0x20).real(1.0f), 0x01},
        {Req(0x25).u32(0xC9100000u).u8(0x40).u32(1).u32(0), 0x06},
        {Req(0x25).u32(0).u8(0x04).u32(1), 0x01},
        {Req(0x25).u32(kStructHandle).u8(0x44).raw({6, 5, 4, 3, 2, 1}), 0x00},
    };
    for (const Case &k : cases) EXPECT_EQ(c.call(k.request), Bytes{k.status}) << testing::PrintToString(k.request);
    EXPECT_EQ(ql_i[0], -5);
    EXPECT_EQ(ql_t[0].sec, 3600);
    EXPECT_EQ(ql_t[0].Usec, 7);
    // The request carried 7; a boolean is stored as 0 or 1.
    EXPECT_EQ(ql_b[0], 1u);
    EXPECT_EQ(ql_struct_bytes[0], 6);
    EXPECT_EQ(ql_struct_bytes[5], 1);
}

TEST_F(QlRequest, LevelsConfigurationValuesAndSpecialCases) {
    Conn c;
    const uint32_t level5 = handle(0x02, kHmi, kRealLevel5);
    c.level = 4;
    // Writes 0.0 because this row has no limits, so another value could be refused for that
    // reason. Level 4 against the row's level 5 gives 0xFE.
    EXPECT_EQ(write_real(c, level5, 0.0f), 0xFE);
    // A configuration value is written only while the control is stopped.
    const uint32_t config = kIntHandle | 0x40000000u;
    // The same request answers 0x04 here and 0x00 after the stop, so bit 30 of the handle and the
    // run state decide, not the value 3.
    EXPECT_EQ(write_int(c, config, 3), 0x04);
    stop_control();
    EXPECT_EQ(write_int(c, config, 3), 0x00);
    EXPECT_EQ(ql_i[0], 3);
    // Bit 29: the special-case routine runs after the write.
    EXPECT_EQ(write_int(c, handle(0x04, kHmi, kSpecial, 0x20000000u), 9), 0x00);
    // Exactly one call, although other integer writes came before: those handles lack bit 29.
    EXPECT_EQ(ql_special_case_calls, 1);
    EXPECT_EQ(ql_i[1], 9);
}

// The tune-change log's hook is looked up once per process, so the log is
// watched in a fresh process of this test program.
std::vector<std::string> g_logged;
void watch_log(const char *line) { g_logged.push_back(line); }

// Runs to its end in the child process and reports by exit code: 0 is good, 1 means that a refused
// write was logged, 2 that the accepted write gave no line or a different one.
void refused_writes_are_not_logged() {
    // Must come before the first write, since a failed lookup would be remembered for the rest of
    // the process.
    qxhost::symbol_add("QXLogTuneChangeMsg", reinterpret_cast<void *>(&watch_log));
    LogTuneValue = 1;
    reset();
    // With the control stopped, 0.0 to 5.0 is not held back by the rate rule, so the partner's
    // answer alone decides.
    _SYS_INFO_C_PWD = 1;
    Conn c;
    g_partner_answer = 0;
    c.call(Req(0x25).u32(kRealHandle).u8(0x20).real(5.0f));
    c.call(Req(0x25).u32(kIntHandle).u8(0x04).u32(5));
    c.call(Req(0x25).u32(kStringHandle).u8(0x50).str("no"));
    if (!g_logged.empty()) std::exit(1);
    g_partner_answer = 1;
    c.call(Req(0x25).u32(kRealHandle).u8(0x20).real(5.0f));
    // The line holds the row's name, the old value and the new one. The old value is still
    // 0.000000, which also shows that the refused write of 5.0 left nothing behind.
    std::exit(g_logged == std::vector<std::string>{"TUNE.R0, 0.000000, (new)5.000000, \n"} ? 0 : 2);
}

TEST_F(QlRequest, ThePartnerRefusingAWriteFailsItUnlogged) {
    // In this style the child starts the test program anew instead of continuing a copy of the
    // running one. Earlier tests thus cannot have used up the single lookup of the hook. SetUp()
    // runs again in the child and installs the partner there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(refused_writes_are_not_logged(), ::testing::ExitedWithCode(0), "");
    Conn c;
    stop_control();
    g_partner_answer = 0;
    EXPECT_EQ(write_real(c, kRealHandle, 5.0f), 0x01);
    EXPECT_EQ(write_int(c, kIntHandle, 5), 0x01);
    EXPECT_EQ(write_bool(c, kBoolHandle, 1), 0x01);
    EXPECT_EQ(c.call(Req(0x25).u32(kTimeHandle).u8(0x40).u32(5).u32(0))[0], 0x01);
    EXPECT_EQ(c.call(Req(0x25).u32(kStringHandle).u8(0x50).str("no")), Bytes{0x01});
    EXPECT_EQ(c.call(Req(0x27).u32(kArrayHandle).u16(0).real(0.5f)), Bytes{0x01});
    EXPECT_EQ(ql_r[0], 0.0f);
    EXPECT_EQ(ql_i[0], 0);
    EXPECT_EQ(ql_b[0], 0u);
    EXPECT_EQ(ql_t[0].sec, 0);
    EXPECT_EQ(ql_c[0][0], 0);
    EXPECT_EQ(ql_array[0], 1.0f);
    // Six writes give ten codes. The string accounts for the five from 0x9007 to 0x900B, which are
    // all sent although the first is refused. The child process has its own copy of the list, so
    // its messages do not appear here.
    EXPECT_EQ(g_partner_codes, std::vector<int>({0x9001, 0x9000, 0x9002, 0x9005, 0x9007, 0x9008, 0x9009, 0x900A,
                                                 0x900B, 0x9006}));
    g_partner_answer = 1;
    // The same request as the first one above, so the partner's answer is what made the
    // difference.
    EXPECT_EQ(write_real(c, kRealHandle, 5.0f), 0x00);
    EXPECT_EQ(ql_r[0], 5.0f);
}

TEST_F(QlRequest, TheChangeTokenMovesBetweenConnections) {
    Conn a, b;
    // AllowChangeForAll reaches the connections through their transport; these two
    // stand for records of a transport whose token routines the test plays.
    static Conn *both[2];
    // Static, because the routines below are plain function pointers and their lambdas can capture
    // nothing.
    both[0] = &a;
    both[1] = &b;
    pSerialSetTokenForAll = [](uint8 state) {
        for (Conn *k : both) k->token = state;
    };
    pSerialChangeExcluded = [] { return (both[0]->token == 3 || both[1]->token == 3) ? 1 : 0; };
    // Writing 1 to the lock value takes the token: the writer becomes its holder and the other
    // connection is excluded.
    EXPECT_EQ(write_bool(a, kLockHandle, 1), 0x00);
    EXPECT_EQ(a.token, QL_TOKEN_HOLDER);
    EXPECT_EQ(b.token, QL_TOKEN_EXCLUDED);
    EXPECT_EQ(ChangeExcluded(), 1);
    EXPECT_EQ(write_int(b, kIntHandle, 1), 0x04);
    // The holder writes the same row that was just refused to the excluded connection with 0x04.
    EXPECT_EQ(write_int(a, kIntHandle, 2), 0x00);
    EXPECT_EQ(write_bool(b, kLockHandle, 0), 0x04) << "below level 15";
    // At level 15 an excluded connection may clear the lock, which sets both connections back to
    // allowed.
    b.level = 15;
    EXPECT_EQ(write_bool(b, kLockHandle, 0), 0x00);
    EXPECT_EQ(a.token, QL_TOKEN_ALLOWED);
    EXPECT_EQ(b.token, QL_TOKEN_ALLOWED);
    EXPECT_EQ(ChangeExcluded(), 0);
    // A holder that goes away gives the token back to everybody.
    EXPECT_EQ(write_bool(a, kLockHandle, 1), 0x00);
    // Releasing the session frees its own slot and, because it held the token, allows the other
    // connection again. Without that nobody could write after a holder disconnects.
    QlSessionRelease(&a.session);
    EXPECT_EQ(a.token, QL_TOKEN_FREE_SLOT);
    EXPECT_EQ(b.token, QL_TOKEN_ALLOWED);
    // Both routines reach `a` and `b` through the static array. They must be removed before these
    // records end, or a later test would write through dangling pointers.
    pSerialSetTokenForAll = nullptr;
    pSerialChangeExcluded = nullptr;
}

TEST_F(QlRequest, TheChangeTokenMovesThroughTheSystemHandleOfAnApplicationWithoutALockValue) {
    // The start-up code of an application without a lock-write value publishes
    // this handle; it names no value row.
    ChangeTokenHandle = kSystemTokenHandle;
    SecurityWriteControlInfo = 3;
    Conn a, b;
    static Conn *both[2];
    both[0] = &a;
    both[1] = &b;
    pSerialSetTokenForAll = [](uint8 state) {
        for (Conn *k : both) k->token = state;
    };
    pSerialChangeExcluded = [] { return (both[0]->token == 3 || both[1]->token == 3) ? 1 : 0; };
    // A copy from before the token requests. The token's handle has the boolean type, so the
    // comparison at the end shows that no write landed in a boolean row.
    const uint32_t before[4] = {ql_b[0], ql_b[1], ql_b[2], ql_b[3]};
    a.level = 2;
    EXPECT_EQ(write_bool(a, kSystemTokenHandle, 1), 0xFE) << "below the write level of control information";
    a.level = 3;
    b.level = 3;
    // The type byte says integer, so the request is refused with 0x05 and the token stays where it
    // is, although the level is now high enough.
    EXPECT_EQ(a.call(Req(0x25).u32(kSystemTokenHandle).u8(0x04).u32(1)), Bytes{0x05}) << "a boolean only";
    EXPECT_EQ(write_bool(a, kSystemTokenHandle, 1), 0x00);
    EXPECT_EQ(a.token, QL_TOKEN_HOLDER);
    EXPECT_EQ(b.token, QL_TOKEN_EXCLUDED);
    // The token's rules: only its holder changes values, saves and stops.
    EXPECT_EQ(write_int(b, kIntHandle, 1), 0x04);
    // Saving answers an excluded connection with 0xFE, where a value write answers 0x04.
    EXPECT_EQ(b.call(Req(0x26)), Bytes{0xFE});
    EXPECT_EQ(write_int(a, kIntHandle, 2), 0x00);
    // Level 3 meets the write level, but taking the token from its holder needs level 15.
    EXPECT_EQ(write_bool(b, kSystemTokenHandle, 1), 0x04) << "below level 15";
    // The holder gives it back; an excluded connection takes it over at level 15.
    EXPECT_EQ(write_bool(a, kSystemTokenHandle, 0), 0x00);
    EXPECT_EQ(a.token, QL_TOKEN_ALLOWED);
    EXPECT_EQ(b.token, QL_TOKEN_ALLOWED);
    EXPECT_EQ(write_bool(a, kSystemTokenHandle, 1), 0x00);
    b.level = 15;
    // Takes the token over in one step: b becomes the holder and a is excluded, without a having
    // given it back first.
    EXPECT_EQ(write_bool(b, kSystemTokenHandle, 1), 0x00);
    EXPECT_EQ(b.token, QL_TOKEN_HOLDER);
    EXPECT_EQ(a.token, QL_TOKEN_EXCLUDED);
    EXPECT_EQ(write_bool(b, kSystemTokenHandle, 0), 0x00);
    EXPECT_EQ(ChangeExcluded(), 0);
    // The other system values keep their rules; no value row was written.
    EXPECT_EQ(c_write_clock(a), 0x06);
    // The next number after the token's handle answers 0x01, so the neighbouring handle is not
    // accepted as a token as well.
    EXPECT_EQ(write_bool(a, 0x81100003u, 1), 0x01);
    EXPECT_EQ(std::vector<uint32_t>(ql_b, ql_b + 4), std::vector<uint32_t>(before, before + 4));
    pSerialSetTokenForAll = nullptr;
    pSerialChangeExcluded = nullptr;
}

TEST_F(QlRequest, ArrayWritesKeepOrderLimitsAndAccessFlags) {
    Conn c;
    const REAL three[5] = {1, 2, 3, 4, 5};
    // e0, e1 and e2 are the first three elements after the request. The elements must rise
    // strictly: 3.0 at index 1 equals its right neighbour and is refused with 0x02. The control
    // runs here, and 2.0 to 2.5 is still accepted, so the rate rule for single REALs does not hold
    // for arrays. A write at index 5 answers 0x01, where a read there answers 0x02.
    struct Case {
        Bytes request;
        uint8_t status;
        float e0, e1, e2;
    } cases[] = {
        {Req(0x27).u32(kArrayHandle).u16(1).real(2.5f), 0x00, 1, 2.5f, 3},
        {Req(0x27).u32(kArrayHandle).u16(1).real(3.0f), 0x02, 1, 2, 3},
        {Req(0x27).u32(kArrayHandle).u16(0).real(2.0f), 0x02, 1, 2, 3},
        {Req(0x27).u32(kArrayHandle).u16(0).real(11.0f), 0x02, 1, 2, 3},
        // Three values, the second breaks the order: the first is written, the third is not.
        {Req(0x27).u32(kArrayHandle).u16(0).real(0.5f).real(0.2f).real(3.5f), 0x02, 0.5f, 2, 3},
        {Req(0x27).u32(kArrayHandle).u16(5).real(6.0f), 0x01, 1, 2, 3},
        {Req(0x27).u32(kArrayHandle | 0xC0000000u).u16(0).real(0.5f), 0x06, 1, 2, 3},
        {Req(0x27).u32(kArrayHandle | 0x40000000u).u16(0).real(0.5f), 0x04, 1, 2, 3},
        {Req(0x27).u32(0).u16(0).real(0.5f), 0x01, 1, 2, 3},
    };
    for (const Case &k : cases) {
        // An accepted case changes the array, and in the three-value case even a refused one does,
        // so each case starts from 1 to 5 again.
        std::memcpy(ql_array, three, sizeof three);
        EXPECT_EQ(c.call(k.request), Bytes{k.status}) << testing::PrintToString(k.request);
        EXPECT_EQ(ql_array[0], k.e0);
        EXPECT_EQ(ql_array[1], k.e1);
        EXPECT_EQ(ql_array[2], k.e2);
    }
    Conn excluded;
    excluded.token = QL_TOKEN_EXCLUDED;
    // An array write answers an excluded connection with 0xFE, not with the 0x04 of a single
    // value.
    EXPECT_EQ(excluded.call(Req(0x27).u32(kArrayHandle).u16(0).real(0.5f)), Bytes{0xFE});
}

TEST_F(QlRequest, BatchesAnswerPerItem) {
    Conn c;
    ql_i[0] = 5;
    ql_i[1] = 6;
    const uint32_t special = handle(0x04, kHmi, kSpecial);
    const Bytes r = c.call(Req(0x28).u32(kIntHandle).u32(special).u32(handle(0x02, kHmi, kRealLevel5)));
    // After the overall status each item has its own: two integers with 0x00 and four bytes, then
    // 0xFE for the level-5 row. One refused item does not fail the batch.
    EXPECT_EQ(r, Bytes({0x00, 0x00, 0, 0, 0, 5, 0x00, 0, 0, 0, 6, 0xFE}));
    stop_control();
    const Bytes w = c.call(
        Req(0x29).u32(kIntHandle).u8(0x04).u32(7).u32(kBoolHandle).u8(0x20).real(1.0f).u32(kRealHandle).u8(0x20).real(
            4.0f));
    // The boolean row is sent with a REAL's type byte and answers 0x05. The third item still
    // arrives intact, which shows that the refused item's four value bytes were stepped over.
    EXPECT_EQ(w, Bytes({0x00, 0x00, 0x05, 0x00}));
    EXPECT_EQ(ql_i[0], 7);
    EXPECT_EQ(ql_r[0], 4.0f);
}

// ---- Control ---------------------------------------------------------------------

TEST_F(QlRequest, StopResetAndRunState) {
    Conn c;
    // The second byte is the run state: 0 while the control runs, 1 after the stop further down.
    EXPECT_EQ(c.call(Req(0x12)), Bytes({0x00, 0x00}));
    EXPECT_EQ(c.call(Req(0x10)), Bytes{0x01}) << "no reset while running";
    Conn excluded;
    excluded.token = QL_TOKEN_EXCLUDED;
    // An excluded connection is refused with 0x01 here, unlike the 0xFE that the level check gives
    // below.
    EXPECT_EQ(excluded.call(Req(0x11)), Bytes{0x01});
    SecurityServiceUser = 3;
    EXPECT_EQ(c.call(Req(0x11)), Bytes{0xFE});
    c.level = 3;
    EXPECT_EQ(c.call(Req(0x11)), Bytes{0x00});
    EXPECT_EQ(c.call(Req(0x12)), Bytes({0x00, 0x01}));
    EXPECT_EQ(c.call(Req(0x44).u32(1).u32(2)), Bytes{0x04});
    // The reset waits for the next connect.
    testing_support::ConsoleCapture console;
    // Receives each pause as unit and amount. It has to outlive the hook, which holds its address
    // until the last line of the test removes it.
    std::vector<std::pair<char, int>> sleeps;
    qxhost::set_sleep_hook([](char u, int a, void *ctx) { static_cast<decltype(sleeps) *>(ctx)->push_back({u, a}); },
                           &sleeps);
    EXPECT_EQ(c.call(Req(0x10)), Bytes{0x00});
    // The request is only noted. A pause here would mean that the restart ran before its reply was
    // sent.
    EXPECT_TRUE(sleeps.empty());
    Conn next;
    // A level left over from an earlier user; connecting must bring it back to 0.
    next.level = 9;
    QlSessionConnect(&next.session);
    EXPECT_EQ(next.level, 0);
    EXPECT_EQ(sleeps, (std::vector<std::pair<char, int>>{{'m', 1000}})) << "the restart's pause";
    sleeps.clear();
    // A second connect shows that the pending reset was cleared when it was carried out.
    QlSessionConnect(&next.session);
    EXPECT_TRUE(sleeps.empty()) << "one reset per request";
    qxhost::set_sleep_hook(nullptr, nullptr);
}

TEST_F(QlRequest, SaveValuesNeedsLevelAndTokenAndThePartner) {
    Conn c;
    SecurityWriteControlInfo = 2;
    EXPECT_EQ(c.call(Req(0x26)), Bytes{0xFE});
    c.level = 2;
    // The level is now sufficient, so this refusal comes from the token alone.
    c.token = QL_TOKEN_EXCLUDED;
    EXPECT_EQ(c.call(Req(0x26)), Bytes{0xFE});
    c.token = QL_TOKEN_ALLOWED;
    g_partner_answer = 0;
    // The save answers 0x00 although the partner refuses, whereas a refused value write fails with
    // 0x01.
    EXPECT_EQ(c.call(Req(0x26)), Bytes{0x00});
    // A single code: the two refused requests above did not reach the partner.
    EXPECT_EQ(g_partner_codes, std::vector<int>{0x7710});
}

// ---- Identity ------------------------------------------------------------------------

TEST_F(QlRequest, IdentityRequests) {
    Conn c;
    // Builds the expected reply: a zero status, the text and a zero terminator. The buffer starts
    // as zeros and the text is copied in from index 1.
    auto text = [](const std::string &s) {
        Bytes b(s.size() + 2, 0);
        std::copy(s.begin(), s.end(), b.begin() + 1);
        return b;
    };
    // Clears both identifiers, which a test run earlier in the same process may have set, so that
    // the default text appears.
    std::memset(ee_ControlID, 0, EE_ID_LEN);
    std::memset(ee_ConfigID, 0, EE_ID_LEN);
    EXPECT_EQ(c.call(Req(0x50)), text("QL Classic 1.00"));
    EXPECT_EQ(c.call(Req(0x51)), text("RTOS 6.9.4"));
    EXPECT_EQ(c.call(Req(0x52)), text("Dflt Control ID")) << "no target name set";
    EXPECT_EQ(c.call(Req(0x54)), text("EEAPP 06/03/15 16:34:08"));
    EXPECT_EQ(c.call(Req(0x57)), text("Calvex"));
    EXPECT_EQ(c.call(Req(0x53).str("Unit 7")), Bytes{0x00});
    EXPECT_EQ(c.call(Req(0x52)), text("Unit 7"));
    // This text is a command and not an identifier: it puts the default back.
    EXPECT_EQ(c.call(Req(0x53).str("!Delete Identifier")), Bytes{0x00});
    EXPECT_EQ(std::string(ee_ControlID), "Dflt Control ID");
    // The target name takes effect because the stored identifier is the default one again.
    setenv("QX_TARGET_NAME", "turbine-7", 1);
    EXPECT_EQ(c.call(Req(0x52)), text("turbine-7")) << "the target name again";
    // The environment belongs to the whole process, so a name left set would change what later
    // tests read.
    unsetenv("QX_TARGET_NAME");
    EXPECT_EQ(c.call(Req(0x53).str(std::string(32, 'k'))), Bytes{0x02}) << "longer than the identifier";
    EXPECT_EQ(c.call(Req(0x56).str("cfg-1")), Bytes{0x00});
    EXPECT_EQ(c.call(Req(0x55)), text("cfg-1"));
    Conn excluded;
    excluded.token = QL_TOKEN_EXCLUDED;
    EXPECT_EQ(excluded.call(Req(0x56).str("cfg-2")), Bytes{0xFE});
    EXPECT_EQ(std::string(ee_ConfigID), "cfg-1");
    // From here the connection's level 0 is below the read level. Requests 0x51, 0x55 and 0x57 are
    // refused, and 0x54 still answers.
    SecurityReadControlInfo = 1;
    EXPECT_EQ(c.call(Req(0x51)), Bytes{0xFE});
    EXPECT_EQ(c.call(Req(0x55)), Bytes{0xFE});
    EXPECT_EQ(c.call(Req(0x57)), Bytes{0xFE});
    EXPECT_EQ(c.call(Req(0x54)), text("EEAPP 06/03/15 16:34:08")) << "at any level";
}

TEST_F(QlRequest, WriteNVStringFillsWithZerosAndEndsTheText) {
    char dest[8];
    std::memset(dest, 'x', sizeof dest);
    EXPECT_EQ(WriteNVString(dest, "AB", 4), 1);
    // Built with an explicit length, so the comparison covers the zeros and what follows them.
    // Length 4 touches five bytes: "AB", two zeros of filling and the terminator; the last three
    // stay 'x'.
    EXPECT_EQ(std::string(dest, 8), std::string("AB\0\0\0xxx", 8));
    EXPECT_EQ(WriteNVString(dest, "ABCDEFG", 3), 1);
    // Length 3 keeps "ABC" and ends it at index 3. The zero at index 4 is left from the call
    // before.
    EXPECT_EQ(std::string(dest, 8), std::string("ABC\0\0xxx", 8));
    // A length beyond the identifier text is cut to it.
    char id[MAX_NV_ID_LEN + 2];
    std::memset(id, 'x', sizeof id);
    EXPECT_EQ(WriteNVString(id, std::string(60, 'k').c_str(), 91), 1);
    EXPECT_EQ(std::string(id, MAX_NV_ID_LEN), std::string(MAX_NV_ID_LEN, 'k'));
    EXPECT_EQ(id[MAX_NV_ID_LEN], '\0');
    // The last byte is a guard: although length 91 was asked for, nothing is written after the
    // terminator.
    EXPECT_EQ(id[MAX_NV_ID_LEN + 1], 'x');
}

// ---- Security --------------------------------------------------------------------

TEST_F(QlRequest, LoginByLevelAndPasswordNumber) {
    Conn c;
    // The steps build on each other, each starting at the level the one before left; `after` is
    // the level expected then. Going down from 4 to 2 or 0 works with a password that is in no
    // row. Password 2222 of the level 4 row also opens level 2 from 0, but not level 3. A refused
    // login keeps the present level.
    struct Step {
        uint8_t level;
        uint32_t password;
        uint8_t status;
        uint8_t after;
    } steps[] = {
        {4, 2222, 0x00, 4}, {2, 0, 0x00, 2},    {0, 77, 0x00, 0}, {2, 2222, 0x00, 2},
        {3, 2222, 0xFE, 2}, {4, 1111, 0xFE, 2}, {15, 9999, 0x00, 15}, {0, 0, 0x00, 0},
        {2, 1234, 0xFE, 0},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(c.call(Req(0x60).u8(s.level).u32(s.password)), Bytes{s.status}) << int(s.level) << "/" << s.password;
        EXPECT_EQ(c.level, s.after);
    }
    // Only 16 rows are consulted.
    for (int i = 0; i < 16; ++i) locSecurity[i] = {1, 100 + i};
    locSecurity[16] = {6, 606};
    EXPECT_EQ(c.call(Req(0x60).u8(6).u32(606)), Bytes{0xFE});
    EXPECT_EQ(c.call(Req(0x60).u8(1).u32(115)), Bytes{0x00});
    c.level = 3;
    // Without a name the request answers the connection's present level and leaves it alone.
    EXPECT_EQ(c.call(Req(0x62)), Bytes({0x00, 0x03}));
    EXPECT_EQ(c.level, 3);
}

// Adds an account file with two usable accounts and a locked one, and starts the service with it.
// Set-up begins with the base class and tear-down ends with it, so the service is closed while the
// base state is still in place.
class QlAccounts : public QlRequest {
protected:
    void SetUp() override {
        QlRequest::SetUp();
        file_ = root_.base() + "/accounts.settings";
        std::ofstream out(file_);
        out << "# name:level:hash\n";
        // The setting's prefix picks the crypt method, $6$ for SHA-512 and $5$ for SHA-256, so the
        // two accounts cover both.
        out << "operator:5:" << hash("s3cret", "$6$abcdefgh$") << "\n";
        out << "chief:12:" << hash("top", "$5$saltsalt$") << "\n";
        // No crypt hash has the form "!", so no password matches this account.
        out << "locked:9:!" << "\n";
        qlhost::set_account_file(file_.c_str());
        InitializeQuillon(0, 0, 0, 0, 0);
    }
    void TearDown() override {
        QuillonClose();
        qlhost::set_account_file(nullptr);
        QlRequest::TearDown();
    }
    static std::string hash(const char *password, const char *setting) {
        struct crypt_data d;
        // crypt_r needs its state cleared before the first use. The result points into `d`, so it
        // is copied into the returned string before `d` ends.
        std::memset(&d, 0, sizeof d);
        return crypt_r(password, setting, &d);
    }
    testing_support::TempRoot root_;
    std::string file_;
};

TEST_F(QlAccounts, AccountLoginChecksTheSaltedHash) {
    testing_support::ConsoleCapture console;
    Conn c;
    struct Case {
        const char *name, *password;
        Bytes reply;
    } cases[] = {
        {"operator", "s3cret", {0x00, 5}}, {"chief", "top", {0x00, 12}}, {"operator", "wrong", {0xFE}},
        {"nobody", "s3cret", {0xFE}},      {"locked", "", {0xFE}},       {"operato", "s3cret", {0xFE}},
    };
    for (const Case &k : cases) {
        // Level 1 and an empty account name differ from what a login would leave, so both a
        // missing change and an unwanted one are visible.
        c.level = 1;
        std::memset(c.account, 0, sizeof c.account);
        EXPECT_EQ(c.call(Req(0x61).str(k.name).str(k.password)), k.reply) << k.name;
        EXPECT_EQ(c.level, k.reply[0] == 0 ? k.reply[1] : 1);
        EXPECT_EQ(std::string(c.account), k.reply[0] == 0 ? k.name : "");
        EXPECT_EQ(c.call(Req(0x62).str(k.name).str(k.password)), k.reply) << "query only";
    }
    c.level = 1;
    EXPECT_EQ(c.call(Req(0x62).str("operator")), Bytes{0x01}) << "a name without a password";
    EXPECT_EQ(c.call(Req(0x61).str("operator")), Bytes{0x01});
    EXPECT_EQ(c.level, 1);
    // A serial connection keeps no account name.
    Conn serial;
    // A null pointer means that there is nowhere to store the name; the login must still set the
    // level.
    serial.session.accountName = nullptr;
    EXPECT_EQ(serial.call(Req(0x61).str("chief").str("top")), Bytes({0x00, 12}));
    EXPECT_EQ(serial.level, 12);
    // No account file: the service cannot answer.
    qlhost::set_account_file((root_.base() + "/missing").c_str());
    EXPECT_EQ(c.call(Req(0x61).str("operator").str("s3cret")), Bytes{0x01});
    // The capture covers the whole test, so the password may not appear in a message of any login
    // above, including the one without an account file.
    EXPECT_EQ(console.text().find("s3cret"), std::string::npos);
}


// An account file that group or others may write, or that another user owns, is
// refused: no login from it, and a console line names it and its mode.
TEST_F(QlAccounts, AFileOthersMayWriteOrAnotherUserOwnsIsRefused) {
    // Reading by others does not matter, as 0644 shows. A write bit for the group (0620), for
    // others (0602) or for both (0666) makes the file refused.
    struct Case {
        mode_t mode;
        bool used;
    } cases[] = {{0600, true}, {0644, true}, {0640, true}, {0666, false}, {0620, false}, {0602, false}};
    for (const Case &k : cases) {
        ASSERT_EQ(::chmod(file_.c_str(), k.mode), 0);
        testing_support::ConsoleCapture console;
        Conn c;
        c.level = 1;
        // A refused file answers 0x01, as a missing one does, and not the 0xFE of a wrong
        // password.
        EXPECT_EQ(c.call(Req(0x61).str("operator").str("s3cret")), k.used ? Bytes({0x00, 5}) : Bytes{0x01})
            << std::oct << k.mode;
        char mode[8];
        // Four octal digits with a leading zero, as the message prints them: 0620 and not 620.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(k.mode));
        const std::string line = "accounts: " + file_ + " has mode " + mode +
                                 ": group or others may write it, so it is refused and no account logs in";
        // Checks both directions: the line must appear for a refused file and must be absent for
        // one that is used.
        EXPECT_EQ(console.text().find(line) != std::string::npos, !k.used) << console.text();
    }
    // Back to an accepted mode, so that ownership is the sole reason for the refusal below.
    ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
    // Another user's file (only root may give a file away).
    if (::chown(file_.c_str(), 4242, static_cast<gid_t>(-1)) == 0) {
        testing_support::ConsoleCapture console;
        Conn c;
        c.level = 1;
        // The password is right and the mode is accepted. Where the change of owner is not
        // permitted, this part is skipped and the test still passes.
        EXPECT_EQ(c.call(Req(0x61).str("operator").str("s3cret")), Bytes{0x01});
        EXPECT_NE(console.text().find("accounts: " + file_ + " (mode 0600) belongs to user 4242, not to the "
                                      "controller's user " + std::to_string(::geteuid())),
                  std::string::npos)
            << console.text();
    }
}

}  // namespace
