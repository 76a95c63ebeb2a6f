// End to end: a generated CPU_RZ5200 application with a QUILLON block starts the
// service protocol from its start-up code; its download module run by the host
// controller serves a client over loopback, which connects, lists the
// supported functions, reads the identity and the controller clock, logs in by
// account, writes and saves values, downloads the description and, driving an
// alarm block's inputs by value writes, reads its event list, while the QUILLON
// block's status outputs follow the connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <signal.h>
#include <crypt.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <thread>

#include <zlib.h>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../controller/ql_test_client.h"
#include "../common/free_port.h"

namespace {

using ql_test::Bytes;
using ql_test::Client;
using ql_test::Req;

using testing_ports::free_tcp_port;

Bytes text_reply(const std::string &s) {
    Bytes b(s.size() + 2, 0);
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

// The handle of an operator-display point, from the point list coder wrote.
uint32_t point_handle(const work_dir &d, const std::string &ref) {
    const std::string list = d.read("HMI_PT.xls");
    size_t at = 0;
    while (at < list.size()) {
        const size_t end = list.find('\n', at);
        const std::string line = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? list.size() : end + 1;
        const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
        if (t3 == std::string::npos || line.substr(t1 + 1, t2 - t1 - 1) != ref) continue;
        return static_cast<uint32_t>(std::stoul(line.substr(t2 + 1, t3 - t2 - 1), nullptr, 16));
    }
    return 0;
}

// One entry of an event list as the wire carries it: event number, seconds and
// microseconds of its time.
struct event_entry {
    unsigned id;
    uint32_t sec, usec;
    bool operator==(const event_entry &) const = default;
};
std::ostream &operator<<(std::ostream &o, const event_entry &e) {
    return o << "{" << e.id << " " << e.sec << "." << e.usec << "}";
}
using event_list = std::vector<event_entry>;

// Reads an event list from `first` on (count 0: all): the status and the entries.
std::pair<int, event_list> read_events(const Client &c, uint32_t handle, uint16_t first = 0, uint16_t count = 0) {
    const Bytes r = c.request(Req(0x24).u32(handle).u16(first).u16(count));
    if (r.empty()) return {-1, {}};
    if (r[0] != 0) return {r[0], {}};
    if ((r.size() - 1) % 10 != 0) return {-2, {}};  // not whole 10-byte entries
    event_list out;
    for (size_t at = 1; at < r.size(); at += 10)
        out.push_back({(unsigned(r[at]) << 8) | r[at + 1], ql_test::u32_at(r, at + 2), ql_test::u32_at(r, at + 6)});
    return {0, out};
}

// Reads the list until it is `want` (the 20 ms group sees a write within a pass or
// two) or 5 s have passed; the list last read.
event_list await_events(const Client &c, uint32_t handle, const event_list &want) {
    event_list got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        got = read_events(c, handle).second;
        if (got == want) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return got;
}

// The text of a gzip stream.
std::string gunzip(const Bytes &gz) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
    std::string out;
    z.next_in = const_cast<Bytef *>(gz.data());
    z.avail_in = static_cast<uInt>(gz.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        unsigned char buf[16384];
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(reinterpret_cast<char *>(buf), sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

// The text between `open` and the next `close`; empty when either is missing.
std::string between(const std::string &s, const std::string &open, const std::string &close) {
    const size_t a = s.find(open);
    if (a == std::string::npos) return {};
    const size_t b = s.find(close, a + open.size());
    return b == std::string::npos ? std::string() : s.substr(a + open.size(), b - a - open.size());
}

// The handle of data item `item` in namespace `ns` of the description; 0 when none.
uint32_t described_handle(const std::string &sid, const std::string &ns, const std::string &item) {
    const std::string body = between(sid, "<Namespace Name=\"" + ns + "\">", "</Namespace>");
    const std::string h = between(between(body, "<DataItem Name=\"" + item + "\">", "</DataItem>"), "Handle=\"", "\"");
    return h.empty() ? 0 : static_cast<uint32_t>(std::stoul(h));
}

// Reads a value until it is `want` or 5 s have passed; true when it was.
bool await_value(const Client &c, uint32_t handle, const Bytes &want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        if (c.request(Req(0x23).u32(handle)) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// What a service tool learns about one event status of the description: its list
// handle, its state-counter handle and the text of each event number.
struct event_status {
    uint32_t handle = 0, state_handle = 0;
    std::map<unsigned, std::string> texts;
};
event_status described_events(const std::string &sid, const std::string &name) {
    event_status es;
    const std::string body = between(sid, "<EventStatus Name=\"" + name + "\">", "</EventStatus>");
    const std::string h = between(between(body, "<CommunicationProperties>", "</"), "Handle=\"", "\"");
    const std::string sh = between(between(body, "<StateCommunicationProperties>", "</"), "Handle=\"", "\"");
    if (h.empty() || sh.empty()) return es;
    es.handle = static_cast<uint32_t>(std::stoul(h));
    es.state_handle = static_cast<uint32_t>(std::stoul(sh));
    for (size_t at = body.find("<Event Identifier=\""); at != std::string::npos;
         at = body.find("<Event Identifier=\"", at + 1)) {
        const std::string rest = body.substr(at);
        es.texts[static_cast<unsigned>(std::stoul(between(rest, "Identifier=\"", "\"")))] =
            between(rest, "<Constant>", "</Constant>");
    }
    return es;
}

// The application: a CPU_RZ5200 control with a QUILLON block, a REAL, an INTEGER
// and a boolean tunable with limits, each shown by an operator-display point and
// echoed by a unit delay of the 20 ms group.
class QlServiceApp : public ::testing::Test {
protected:
    void SetUp() override {
        d_.write("APP.CDR",
                 cdr_app()
                     .sys_info()
                     .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}})
                     .block("QUILLON", "QL", 3, {{"RATEGRP", "\"20\""}}, {{"RPTser", {{}}}, {"RPTip", {{}, {}}}})
                     .block("ZMINUS1", "ER", 4, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*1.0"}})
                     .block("A_TUNE", "ER.FEEDBACK", 5, {{"LO_LIM", "0.0"}, {"HI_LIM", "100.0"}})
                     .block("ZMINUS1_I", "EI", 6, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*3"}})
                     .block("I_TUNE", "EI.FEEDBACK", 7, {{"LO_LIM", "-5"}, {"HI_LIM", "50"}})
                     .block("HMI_PT", "P.GAIN", 8, {{"VAR", "ER.FEEDBACK"}}, {{"RPTnmspace", {{}}}})
                     .block("HMI_PT", "P.COUNT", 9, {{"VAR", "EI.FEEDBACK"}}, {{"RPTnmspace", {{}}}})
                     .block("HMI_PT", "P.ECHO", 10, {{"VAR", "ER.ZMINUS1"}}, {{"RPTnmspace", {{}}}})
                     // The alarms: two inputs, a reset and an acknowledge, each a tunable
                     // boolean echoed by a unit delay, and the time the block stamps with,
                     // a tunable time passed through a time switch.
                     .block("ZMINUS1_B", "I1", 11, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*FALSE"}})
                     .block("ZMINUS1_B", "I2", 12, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*FALSE"}})
                     .block("ZMINUS1_B", "RS", 13, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*FALSE"}})
                     .block("ZMINUS1_B", "AK", 14, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*FALSE"}})
                     .block("T_SW", "CLK", 15, {{"RATEGRP", "\"20\""}, {"CTRL", "FALSE"}, {"NC", "*0:00.00"},
                                                {"NO", "0:00.00"}})
                     .block("LATCH_AE", "ALM.ANN", 16,
                            {{"RATEGRP", "\"20\""}, {"REAL_TIME", "CLK.T_SW"}, {"RST", "RS.ZMINUS1_B"},
                             {"ACKN", "AK.ZMINUS1_B"}},
                            {{"RPT", {{{"IN_", "I1.ZMINUS1_B"}, {"COM_1_", "\"Lube oil\""}, {"COM_2_", "\"pressure low\""}},
                                      {{"IN_", "I2.ZMINUS1_B"}, {"COM_1_", "\"Overspeed\""}}}}})
                     .block("B_TUNE", "I1.FEEDBACK", 17, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
                     .block("B_TUNE", "I2.FEEDBACK", 18, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
                     .block("B_TUNE", "RS.FEEDBACK", 19, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
                     .block("B_TUNE", "AK.FEEDBACK", 20, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
                     .block("T_TUNE", "CLK.NC", 21, {{"LO_LIM", "0"}, {"HI_LIM", "500:00:00"}})
                     .block("HMI_PT", "P.IN1", 22, {{"VAR", "I1.FEEDBACK"}}, {{"RPTnmspace", {{}}}})
                     .block("HMI_PT", "P.IN2", 23, {{"VAR", "I2.FEEDBACK"}}, {{"RPTnmspace", {{}}}})
                     .block("HMI_PT", "P.RST", 24, {{"VAR", "RS.FEEDBACK"}}, {{"RPTnmspace", {{}}}})
                     .block("HMI_PT", "P.ACK", 25, {{"VAR", "AK.FEEDBACK"}}, {{"RPTnmspace", {{}}}})
                     .block("HMI_PT", "P.CLK", 26, {{"VAR", "CLK.NC"}}, {{"RPTnmspace", {{}}}})
                     .text());
        run_result r = run_coder({"APP", "AUTORUN", "RMS_DATE=06/03/15 16:34:08"}, "", d_);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        for (const char *name : {"QL.IP_STS_1", "QL.IP_LEV_1", "QL.IP_ADDR_1", "QL.APP_ID", "ER.ZMINUS1", "EI.ZMINUS1_I"})
            ASSERT_FALSE(sym_ref(d_, "APP", name).empty()) << name << "\n" << d_.read("APP.SYM");
        struct crypt_data cd;
        std::memset(&cd, 0, sizeof cd);
        std::ofstream(d_.file("accounts.settings")) << "operator:7:" << crypt_r("pw", "$6$e2esalt$", &cd) << "\n";
    }

    // Runs the application with the host controller while `client` talks to it,
    // and stops it; what the controller printed, with the values the rate groups
    // last saw on its last line.
    template <typename F>
    run_result run_with_client(F client) {
        const int port = free_tcp_port();
        controller_run app(d_,
                           {"--show", "QL.IP_STS_1", "--show", "QL.IP_LEV_1", "--show", "QL.IP_ADDR_1", "--show",
                            "QL.APP_ID", "--show", "ER.ZMINUS1", "--show", "EI.ZMINUS1_I", "APP.out"},
                           {"QX_QL_TCP_PORT=" + std::to_string(port), "QX_NET_BIND=127.0.0.1",
                            "QX_ACCOUNTS_FILE=" + d_.file("accounts.settings"), "QX_FILE_ROOT=" + d_.file("fs")});
        EXPECT_TRUE(app.await_output("host-controller: running", 60000)) << app.output();
        std::unique_ptr<Client> c;
        for (int i = 0; i < 100 && !(c && c->ok()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            c = std::make_unique<Client>(port);
        }
        EXPECT_TRUE(c && c->ok() && c->handshake());
        if (c && c->ok()) client(*c);
        // A few passes of the 20 ms group see what the client did.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        app.stop(SIGTERM);
        return run_result{app.exit_code, app.output()};
    }

    // The alarm block's event list as a service tool reads it: the list and state
    // handles and the event texts from the description `sid` as downloaded, the
    // block's inputs and clock driven by value writes.
    void drive_and_read_alarms(const Client &c, const Bytes &sid) {
        const std::string xml = gunzip(sid);
        const event_status es = described_events(xml, "ANN");
        // Read-only (bits 31 and 30), table kind 0xC, read level 4 (bits 19 to 16),
        // the list flag 0x8000 and the block's event number 1.
        EXPECT_EQ(es.handle, 0xC0C48001u);
        const std::map<unsigned, std::string> texts = {{1, "Lube oil pressure low"},
                                                       {2, "Overspeed"},
                                                       {3, "Reset command activated"},
                                                       {4, "All events cleared"},
                                                       {5, "Acknowledge command activated"}};
        EXPECT_EQ(es.texts, texts);
        const uint32_t in1 = point_handle(d_, "I1.FEEDBACK"), in2 = point_handle(d_, "I2.FEEDBACK");
        const uint32_t rst = point_handle(d_, "RS.FEEDBACK"), ack = point_handle(d_, "AK.FEEDBACK");
        const uint32_t clk = point_handle(d_, "CLK.NC");
        ASSERT_TRUE(es.state_handle != 0 && in1 != 0 && in2 != 0 && rst != 0 && ack != 0 && clk != 0)
            << d_.read("HMI_PT.xls");
        auto set = [&](uint32_t h, bool on) {
            EXPECT_EQ(c.request(Req(0x25).u32(h).u8(0x01).u8(on ? 1 : 0)), Bytes{0x00});
        };
        auto clock = [&](uint32_t sec, uint32_t usec) {
            EXPECT_EQ(c.request(Req(0x25).u32(clk).u8(0x40).u32(sec).u32(usec)), Bytes{0x00});
        };
        // The block's state counter: one more for every change of its events.
        auto changes = [&] {
            const Bytes r = c.request(Req(0x23).u32(es.state_handle));
            return r.size() == 5 && r[0] == 0 ? static_cast<long>(ql_test::u32_at(r, 1)) : -1L;
        };
        EXPECT_EQ(read_events(c, es.handle), std::make_pair(2, event_list{})) << "no event yet";
        EXPECT_EQ(changes(), 0);
        // Alarms 2 and then 1 come in, each stamped with the time the block saw.
        clock(100000, 250000);
        set(in2, true);
        const event_list two = {{2, 100000, 250000}};
        EXPECT_EQ(await_events(c, es.handle, two), two);
        EXPECT_EQ(changes(), 1);
        clock(100100, 500000);
        set(in1, true);
        const event_list both = {two[0], {1, 100100, 500000}};
        EXPECT_EQ(await_events(c, es.handle, both), both);
        EXPECT_EQ(changes(), 2);
        // Below the list's read level its events are refused.
        EXPECT_EQ(c.request(Req(0x60).u8(0).u32(0)), Bytes{0x00});
        EXPECT_EQ(read_events(c, es.handle).first, 0xFE);
        EXPECT_EQ(c.request(Req(0x61).str("operator").str("pw")), Bytes({0x00, 7}));
        // Part of the list: one element from element 1 on; past its end, status 2.
        EXPECT_EQ(read_events(c, es.handle, 1, 1), std::make_pair(0, event_list{both[1]}));
        EXPECT_EQ(read_events(c, es.handle, 2), std::make_pair(2, event_list{}));
        // The acknowledge event (number 2 + 3) comes before the alarms, which stay.
        clock(100200, 750000);
        set(ack, true);
        const event_list acked = {{5, 100200, 750000}, both[0], both[1]};
        EXPECT_EQ(await_events(c, es.handle, acked), acked);
        EXPECT_EQ(changes(), 3);
        // A reset while input 2 is gone: its alarm leaves, alarm 1 stays, and the
        // reset event (2 + 1) comes first.
        set(ack, false);
        clock(100300, 0);
        set(in2, false);
        set(rst, true);
        const event_list reset = {{3, 100300, 0}, acked[0], both[1]};
        EXPECT_EQ(await_events(c, es.handle, reset), reset);
        EXPECT_EQ(changes(), 4);
        // Input 1 goes while the reset holds: no alarm is left, and the all-cleared
        // event (2 + 2) is stamped one microsecond after the time the block saw.
        clock(100400, 125000);
        set(in1, false);
        const event_list cleared = {reset[0], {4, 100400, 125001}, acked[0]};
        EXPECT_EQ(await_events(c, es.handle, cleared), cleared);
        EXPECT_EQ(changes(), 5);
        EXPECT_EQ(read_events(c, es.handle, 3), std::make_pair(2, event_list{}));
        // A reset while the clock reads 0 s leaves no reset event (a time of 0 s is
        // none): the all-cleared event is then the first system event and the
        // acknowledge event the second.
        const uint32_t rst_seen = described_handle(xml, "RS", "ZMINUS1_B");
        ASSERT_NE(rst_seen, 0u);
        set(rst, false);
        EXPECT_TRUE(await_value(c, rst_seen, Bytes({0x00, 0x00}))) << "the block sees the reset end";
        clock(0, 0);
        set(rst, true);
        const event_list no_reset = {cleared[1], cleared[2]};
        EXPECT_EQ(await_events(c, es.handle, no_reset), no_reset);
        EXPECT_EQ(changes(), 6);
        set(rst, false);
    }

    work_dir d_;
};

TEST_F(QlServiceApp, AClientReadsWritesLogsInSavesAndReadsTheEventListOverLoopback) {
    const uint32_t gain = point_handle(d_, "ER.FEEDBACK"), count = point_handle(d_, "EI.FEEDBACK");
    const uint32_t echo = point_handle(d_, "ER.ZMINUS1");
    ASSERT_TRUE(gain != 0 && count != 0 && echo != 0) << d_.read("HMI_PT.xls");
    const std::string init = d_.read("tmp_init.c");
    EXPECT_NE(init.find("   ChangeTokenHandle = 0x81100002;\n"), std::string::npos) << init;
    EXPECT_NE(init.find("   InitializeQuillon(1, 0, 1, 7, 11);\n"), std::string::npos) << init;
    const run_result first = run_with_client([&](const Client &c) {
        EXPECT_EQ(c.request(Req(0x01)).size(), 30u);
        EXPECT_EQ(c.request(Req(0x54)), text_reply("APP 06/03/15 16:34:08"));
        EXPECT_EQ(c.request(Req(0x20).str("_CONTROL_TIME")), Bytes({0x00, 0xC9, 0x10, 0x00, 0x00, 0x01, 0x40}));
        // The CPU's default levels: values read at 4, control read at 1, writes and
        // saves at 7.
        EXPECT_EQ(c.request(Req(0x23).u32(0xC9100000u)), Bytes{0xFE});
        EXPECT_EQ(c.request(Req(0x23).u32(gain)), Bytes{0xFE});
        EXPECT_EQ(c.request(Req(0x26)), Bytes{0xFE});
        EXPECT_EQ(c.request(Req(0x61).str("operator").str("wrong")), Bytes{0xFE});
        EXPECT_EQ(c.request(Req(0x61).str("operator").str("pw")), Bytes({0x00, 7}));
        const Bytes clock = c.request(Req(0x23).u32(0xC9100000u));
        EXPECT_EQ(clock.size(), 9u);
        if (clock.size() == 9u) {
            EXPECT_NEAR(double(ql_test::u32_at(clock, 1)), double(std::time(nullptr)), 5.0);
        }
        EXPECT_EQ(c.request(Req(0x23).u32(gain)), Bytes({0x00, 0x3F, 0x80, 0x00, 0x00})) << "1.0";
        EXPECT_EQ(c.request(Req(0x23).u32(count)), Bytes({0x00, 0, 0, 0, 3}));
        // While the control runs a REAL moves by 10.1 % at most; limits hold.
        EXPECT_EQ(c.request(Req(0x25).u32(gain).u8(0x20).real(5.0f)), Bytes{0x03});
        EXPECT_EQ(c.request(Req(0x25).u32(gain).u8(0x20).real(1.05f)), Bytes{0x00});
        EXPECT_EQ(c.request(Req(0x25).u32(count).u8(0x04).u32(51)), Bytes{0x02});
        EXPECT_EQ(c.request(Req(0x25).u32(count).u8(0x04).u32(12)), Bytes{0x00});
        {
            // The change token through the handle the start-up code published (the
            // application has no lock-write value): while this connection holds it,
            // another one changes nothing.
            sockaddr_in server{};
            socklen_t length = sizeof server;
            ASSERT_EQ(::getpeername(c.fd(), reinterpret_cast<sockaddr *>(&server), &length), 0);
            Client other(ntohs(server.sin_port));
            ASSERT_TRUE(other.handshake());
            EXPECT_EQ(other.request(Req(0x61).str("operator").str("pw")), Bytes({0x00, 7}));
            EXPECT_EQ(c.request(Req(0x25).u32(0x81100002u).u8(0x01).u8(1)), Bytes{0x00});
            EXPECT_EQ(other.request(Req(0x25).u32(count).u8(0x04).u32(12)), Bytes{0x04});
            EXPECT_EQ(c.request(Req(0x25).u32(count).u8(0x04).u32(12)), Bytes{0x00});
            EXPECT_EQ(c.request(Req(0x25).u32(0x81100002u).u8(0x01).u8(0)), Bytes{0x00});
            EXPECT_EQ(other.request(Req(0x25).u32(count).u8(0x04).u32(12)), Bytes{0x00});
        }
        EXPECT_EQ(c.request(Req(0x25).u32(echo).u8(0x20).real(1.0f)), Bytes{0x06}) << "a block output";
        EXPECT_EQ(c.request(Req(0x26)), Bytes{0x00});
        // The compressed description, in reply-sized pieces: the gzip data of the .sid
        // file that coder wrote (behind its 10-byte signature).
        EXPECT_EQ(c.request(Req(0x20).str("__SID")), Bytes({0x00, 0xD0, 0x10, 0x00, 0x01, 0x01, 0x02}));
        const Bytes size = c.request(Req(0x2B).u32(0xD0100001u).u32(0).u32(0));
        ASSERT_EQ(size.size(), 9u);
        const uint32_t bytes = ql_test::u32_at(size, 1);
        Bytes sid;
        while (sid.size() < bytes) {
            const Bytes piece = c.request(Req(0x2B).u32(0xD0100001u).u32(static_cast<uint32_t>(sid.size())).u32(4092));
            ASSERT_GE(piece.size(), 2u);
            ASSERT_EQ(piece[0], 0x00);
            sid.insert(sid.end(), piece.begin() + 1, piece.end());
        }
        const std::string file = d_.read("APP 06-03-15 16:34:08.sid");
        ASSERT_GT(file.size(), 10u);
        EXPECT_EQ(sid, Bytes(file.begin() + 10, file.end()));
        EXPECT_EQ(sid.size(), bytes);
        drive_and_read_alarms(c, sid);
    });
    EXPECT_EQ(first.exit_code, 0) << first.output;
    // The block's status outputs while the client was connected at level 7 from
    // 127.0.0.1 (0x0100007f), its application text, and the tuned values echoed.
    EXPECT_NE(first.output.find(" QL.IP_STS_1=2 QL.IP_LEV_1=7 QL.IP_ADDR_1=16777343 QL.APP_ID=[APP 06/03/15 16:34:08]"
                                " ER.ZMINUS1=1.05 EI.ZMINUS1_I=12\n"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("Accepted QL/TCP connection ("), std::string::npos) << first.output;
    // The saved values come back at the next start.
    const run_result second = run_with_client([&](const Client &c) {
        EXPECT_EQ(c.request(Req(0x61).str("operator").str("pw")), Bytes({0x00, 7}));
        EXPECT_EQ(c.request(Req(0x23).u32(count)), Bytes({0x00, 0, 0, 0, 12}));
        const Bytes g = c.request(Req(0x23).u32(gain));
        EXPECT_EQ(g.size(), 5u);
        if (g.size() == 5u) {
            EXPECT_FLOAT_EQ(ql_test::real_at(g, 1), 1.05f);
        }
        EXPECT_EQ(c.request(Req(0x60).u8(0).u32(0)), Bytes{0x00}) << "back to level 0";
    });
    EXPECT_EQ(second.exit_code, 0) << second.output;
    EXPECT_NE(second.output.find(" QL.IP_STS_1=2 QL.IP_LEV_1=0 "), std::string::npos) << second.output;
}

}  // namespace

namespace {

// The start-up code of the service protocol by platform: where it runs, the call
// that starts it (with the system block's control levels) and the block's lines.
TEST(QlStartUp, ItsLinesFollowThePlatform) {
    struct Case {
        const char *what;
        bool cpu, quillon, simulate;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"CPU_RZ5200 with a QUILLON block", true, true, false,
         {"#ifdef QUILLON_LOCK_WRITE_HANDLE\n   ChangeTokenHandle = QUILLON_LOCK_WRITE_HANDLE;\n#else\n"
          "   ChangeTokenHandle = 0x81100002;\n#endif\n",
          "   InitializeQuillon(1, 0, 3, 4, 5);\n", "OSVersionNumber, STRINGLENGTH);\n",
          "strncpy(ram_ControlID,ee_ControlID,MAX_NV_ID_LEN);\n"},
         {"QuillonInitSerialPort"}},
        {"CPU_RZ5200 without one", true, false, false, {"   InitializeQuillon(1, 0, 3, 4, 5);\n"}, {}},
        {"no platform block", false, true, false, {"\"6.9\", STRINGLENGTH);\n"},
         {"InitializeQuillon", "ChangeTokenHandle"}},
        {"simulation", true, true, true, {"   ChangeTokenHandle = 0x81100002;\n"}, {"InitializeQuillon("}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        work_dir d;
        cdr_app app;
        app.sys_info({{"CTL_RD_SEC", "3"}, {"CTL_WR_SEC", "4"}, {"CTL_SS_SEC", "5"}});
        if (k.cpu) app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
        if (k.quillon)
            app.block("QUILLON", "QL", 3, {{"RATEGRP", "\"20\""}}, {{"RPTser", {{}}}, {"RPTip", {{}}}});
        d.write("APP.CDR", app.text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (k.simulate) args.push_back("SIMULATE");
        run_result r = run_coder(args, "", d);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        const std::string init = d.read("tmp_init.c");
        for (const std::string &p : k.present) EXPECT_NE(init.find(p), std::string::npos) << p << "\n" << init;
        for (const std::string &a : k.absent) EXPECT_EQ(init.find(a), std::string::npos) << a;
        if (!k.quillon) continue;
        std::string blocks;
        for (const std::string &f : d.list())
            if (f.rfind("tmp_blk", 0) == 0) blocks += d.read(f);
        // The TCP status only where the protocol runs.
        EXPECT_EQ(blocks.find("    if (!QLTcpPorts[0].inUse)\n") != std::string::npos, k.cpu || k.simulate);
        EXPECT_EQ(blocks.find("_byteswap_ulong(QLTcpPorts[0].socketAddr)") != std::string::npos, k.simulate);
        EXPECT_NE(blocks.find(", ram_ControlID, 40);\n"), std::string::npos);
    }
}

TEST(QlStartUp, ASerialEntryFedByANetworkPortIsRefused) {
    work_dir d;
    d.write("APP.CDR", cdr_app()
                           .sys_info()
                           .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}})
                           .block("UDP_P", "UDP", 3, {{"S_PORT", "\"5050\""}})
                           .block("QUILLON", "QL", 4, {{"RATEGRP", "\"20\""}},
                                  {{"RPTser", {{{"SER_PORT_", "UDP.UDP_P"}}}}, {"RPTip", {{}}}})
                           .text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find("Error:  Error in -QL- SER_PORT connection must be Serial.\n"), std::string::npos)
        << r.output;
}

// A tunable LOCK_WRITE ("*FALSE" with its limits block) is the application's own
// lock-write handle: the application builds, the handle is defined once, also with an
// operator-display point on the field, and it is the writable boolean handle of the
// field's own row.
TEST(QlStartUp, ATunableLockWriteGivesTheApplicationItsOwnHandle) {
    work_dir d;
    d.write("APP.CDR", cdr_app()
                           .sys_info()
                           .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}})
                           .block("QUILLON", "QL", 3, {{"RATEGRP", "\"20\""}, {"LOCK_WRITE", "*FALSE"}},
                                  {{"RPTser", {{}}}, {"RPTip", {{}}}})
                           .block("B_TUNE", "QL.LOCK_WRITE", 4, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
                           .block("HMI_PT", "P1.LOCK", 5, {{"VAR", "QL.LOCK_WRITE"}}, {{"RPTnmspace", {{}}}})
                           .text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(d.exists("APP.out"));
    const std::string hdr = d.read("tmp_hdr.h");
    const std::string define = "#define QUILLON_LOCK_WRITE_HANDLE 0x";
    const size_t at = hdr.find(define);
    ASSERT_NE(at, std::string::npos) << hdr;
    EXPECT_EQ(hdr.find(define, at + 1), std::string::npos) << "defined twice";
    const unsigned handle = static_cast<unsigned>(std::stoul(hdr.substr(at + define.size(), 8), nullptr, 16));
    EXPECT_EQ(handle & 0xFFF00000u, 0x81F00000u);  // writable, BOOLEAN, ordinary value
    // Its row holds the tunable's storage and names the field.
    const std::string init = d.read("tmp_init.c");
    const std::string row_end = "},//QL.LOCK_WRITE(" + std::to_string(handle & 0xFFFFFu) + ")\n";
    const size_t row = init.find(row_end);
    ASSERT_NE(row, std::string::npos) << init;
    const std::string line = init.substr(init.rfind('\n', row) + 1, row - init.rfind('\n', row) - 1);
    EXPECT_NE(line.find("&mr_"), std::string::npos) << line;
    EXPECT_EQ(init.find("&*"), std::string::npos);
    EXPECT_NE(init.find("   ChangeTokenHandle = QUILLON_LOCK_WRITE_HANDLE;\n"), std::string::npos);
}

}  // namespace
