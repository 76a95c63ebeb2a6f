// CAN message channels: CAN_WRITE messages packed in the three bit orders, sent
// through the simulated buses, sent back by the independent CANopen test node and
// unpacked by CAN_READ; the recorded frames as tshark decodes them; and the
// refusals of the message set-up and packing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "../common/free_port.h"
#include "can_recording.h"

namespace {

using fields = std::map<std::string, std::string>;
using testing_ports::free_tcp_port;
using testing_ports::free_udp_port;

const cdr_group k_no_xcp{"RPTxcp", {{{"XCP_DEF_", ""}}}};

cdr_group list(const char* group, const char* member, const std::vector<std::string>& names) {
    cdr_group g{group, {}};
    for (const std::string& n : names) g.instances.push_back({{member, n}});
    if (names.empty()) g.instances.push_back({{member, ""}});
    return g;
}
cdr_group sdo_chans(const char* group, const char* comment, const char* member, const std::string& name) {
    return cdr_group{group, {{{comment, ""}, {member, name}}}};
}
cdr_group chans(const std::vector<std::string>& names) {
    cdr_group g{"RPT", {}};
    for (const std::string& n : names) g.instances.push_back({{"DATA_C_", ""}, {"DATA_", n}});
    if (names.empty()) g.instances.push_back({{"DATA_C_", ""}, {"DATA_", ""}});
    return g;
}

// The application: port A a CANopen network (node 5, NMT master and SYNC producer)
// with two write and two read messages; port B a custom network with one of each,
// in the most-significant-bit-first order. The write channels' values are constants.
struct msg_app {
    cdr_app app;
    int id = 20;
    msg_app& add(const std::string& type, const std::string& name, const fields& f = {},
                 const std::vector<cdr_group>& g = {}) {
        app.block(type, name, id++, f, g);
        return *this;
    }
};

msg_app round_trip_app(const fields& w1_extra = {}) {
    msg_app a;
    a.app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 4,
               {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "50"}, {"HB_PDCR_RT", "100"},
                {"NMT_MSTR", "2"}, {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "16"}, {"VENDOR_ID", "368"}},
               {list("RPTpdo", "PDO_", {"W1", "R1", "W2", "R2"}), list("RPTnmt", "MSG_", {"S1", "S2", "S3", "S4", "S5", "S6"})})
        .block("CAN_PORT", "PB", 6, {{"RATEGRP", "\"40\""}}, {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
        .block("CUSTOM_NTW", "NC", 7,
               {{"RATEGRP", "\"40\""}, {"CAN_BAUD", "1"}, {"ID_SIZE", "0"}, {"CUSTOM_ID", "0"}, {"RCV_BF_SZ", "8"}},
               {list("RPTtx", "Tx_", {"W3"}), list("RPTmsg", "MSG_", {}), list("RPTrcv", "Rcv_", {"R3"})});
    // Message 1 of node 5 (0x185), little-endian: 2 + 6 bits, 12 + 4 bits across a
    // byte boundary, a REAL, a byte of booleans.
    fields w1 = {{"RATEGRP", "\"40\""}, {"NODE_ID", "5"}, {"MSG_NMBR", "1"}};
    for (const auto& kv : w1_extra) w1[kv.first] = kv.second;
    a.add("CAN_WRITE", "W1", w1, {chans({"WB1", "WI1", "WI2", "WI3", "WA1", "WY1"})})
        .add("WRITE_B", "WB1", {{"BIN", "TRUE"}})
        .add("WRITE_I", "WI1", {{"BITS", "6"}, {"IIN", "45"}})
        .add("WRITE_I", "WI2", {{"BITS", "12"}, {"IIN", "2748"}})
        .add("WRITE_I", "WI3", {{"BITS", "4"}, {"IIN", "9"}})
        .add("WRITE_A", "WA1", {{"AIN", "-1234.5"}})
        .add("WR_BYTE", "WY1",
             {{"BIT_7", "TRUE"}, {"BIT_6", "FALSE"}, {"BIT_5", "TRUE"}, {"BIT_4", "FALSE"}, {"BIT_3", "FALSE"},
              {"BIT_2", "TRUE"}, {"BIT_1", "TRUE"}, {"BIT_0", "FALSE"}});
    // Message 2 (0x285), big-endian: 16 bits, then 3 + 13 bits across a byte boundary, a REAL.
    a.add("CAN_WRITE", "W2", {{"RATEGRP", "\"40\""}, {"NODE_ID", "5"}, {"MSG_NMBR", "2"}, {"ENDIAN", "TRUE"}},
          {chans({"WI4", "WI5", "WI6", "WA2"})})
        .add("WRITE_I", "WI4", {{"BITS", "16"}, {"IIN", "4660"}})
        .add("WRITE_I", "WI5", {{"BITS", "3"}, {"IIN", "5"}})
        .add("WRITE_I", "WI6", {{"BITS", "13"}, {"IIN", "2748"}})
        .add("WRITE_A", "WA2", {{"AIN", "3.25"}});
    // The node sends them back as messages 1 and 2 of node 32 (0x1A0, 0x2A0).
    a.add("CAN_READ", "R1", {{"RATEGRP", "\"40\""}, {"NODE_ID", "32"}, {"MSG_NMBR", "1"}, {"TIMEOUT", "600"}},
          {chans({"RB1", "RI1", "RI2", "RI3", "RA1", "RY1"})})
        .add("READ_B", "RB1", {{"DEF_BOUT", "FALSE"}})
        .add("READ_I", "RI1", {{"BITS", "6"}})
        .add("READ_I", "RI2", {{"BITS", "12"}, {"DEF_IOUT", "77"}})
        .add("READ_I", "RI3", {{"BITS", "4"}})
        .add("READ_A", "RA1", {{"DEF_AOUT", "2.5"}})
        .add("READ_BYTE", "RY1", {{"DEF_BIT_0", "TRUE"}});
    a.add("CAN_READ", "R2",
          {{"RATEGRP", "\"40\""}, {"NODE_ID", "32"}, {"MSG_NMBR", "2"}, {"ENDIAN", "TRUE"}},
          {chans({"RI4", "RI5", "RI6", "RA2"})})
        .add("READ_I", "RI4", {{"BITS", "16"}})
        .add("READ_I", "RI5", {{"BITS", "3"}})
        .add("READ_I", "RI6", {{"BITS", "13"}})
        .add("READ_A", "RA2");
    // Port B: identifier 0x300 sent every 2 passes of the 20 ms group, whose network
    // runs in the 40 ms group; read back as 0x301. MSB first: 2 + 12 + 10 bits.
    a.add("CAN_WRITE", "W3",
          {{"RATEGRP", "\"20\""}, {"MSG_TYPE", "\"CYCLIC\""}, {"SYNC_SKIP", "2"}, {"ENDIAN", "TRUE"},
           {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "768"}},
          {chans({"WB3", "WI7", "WI8", "WY3", "WA3"})})
        .add("WRITE_B", "WB3", {{"BIN", "TRUE"}})
        .add("WRITE_I", "WI7", {{"BITS", "12"}, {"IIN", "2748"}})
        .add("WRITE_I", "WI8", {{"BITS", "10"}, {"IIN", "757"}})
        .add("WR_BYTE", "WY3",
             {{"BIT_7", "TRUE"}, {"BIT_6", "FALSE"}, {"BIT_5", "TRUE"}, {"BIT_4", "FALSE"}, {"BIT_3", "FALSE"},
              {"BIT_2", "TRUE"}, {"BIT_1", "TRUE"}, {"BIT_0", "FALSE"}})
        .add("WRITE_A", "WA3", {{"AIN", "-0.5"}});
    a.add("CAN_READ", "R3",
          {{"RATEGRP", "\"40\""}, {"ENDIAN", "TRUE"}, {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "769"}},
          {chans({"RB3", "RI7", "RI8", "RY3", "RA3"})})
        .add("READ_B", "RB3")
        .add("READ_I", "RI7", {{"BITS", "12"}})
        .add("READ_I", "RI8", {{"BITS", "10"}})
        .add("READ_BYTE", "RY3")
        .add("READ_A", "RA3");
    // SDO transfers with node 32: S1 writes and reads back 4 bytes of 0x2100; S2 reads
    // the 11-byte 0x1008 (the node answers with a segmented transfer); S3 an object the
    // node does not have; S4 a node that is not there; S5 the 2-byte 0x1017, and S6,
    // on S5's trigger, 0x2100 in the same pass.
    const std::string down = add_self_fed(a.app, "ZMINUS1_B", "DT", a.id++, "40");
    auto sdo = [&](const char* name, int node, int index, const std::string& dn, const char* rd, int bits,
                   const std::string& given_up = "") {
        const std::string up = !given_up.empty() ? given_up
                                                 : add_self_fed(a.app, "ZMINUS1_B", std::string("U") + name, a.id++, "40");
        fields f = {{"RATEGRP", "\"40\""}, {"NODE_ID", std::to_string(node)}, {"INDEX", std::to_string(index)},
                    {"UP_TRIG", up}};
        if (!dn.empty()) f["DN_TRIG"] = dn;
        const std::string w = std::string(name) + "W", r = std::string(name) + "R";
        a.add("CO_SDO", name, f,
              {sdo_chans("RPTw", "DATATXC_", "DATA_TX_", w), sdo_chans("RPTr", "DATARXC_", "DATA_RX_", r)});
        a.add("WRITE_I", w, {{"BITS", "32"}, {"IIN", "305419896"}});
        a.add(rd, r, {{"BITS", std::to_string(bits)}});
    };
    sdo("S1", 32, 0x2100, down, "READ_I", 32);
    sdo("S2", 32, 0x1008, "", "READ_I", 32);
    sdo("S3", 32, 0x3000, "", "READ_I", 32);
    sdo("S4", 99, 0x1000, "", "READ_I", 32);
    sdo("S5", 32, 0x1017, "", "READ_I", 16);
    sdo("S6", 32, 0x2100, "", "READ_I", 32, "US5.ZMINUS1_B");
    a.app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return a;
}

using can_recording::run_capture;

// The frames of a recording as tshark reads them: identifier and data bytes (hex),
// through the CANopen dissector for port A.
struct frame_row {
    double t;
    unsigned long id;
    std::string data;
};
std::vector<frame_row> frames(const std::string& pcap, bool canopen) {
    const std::string out =
        run_capture("tshark -r '" + pcap + "'" + (canopen ? " -d can.subdissector,canopen" : "") +
                    " -T fields -E separator='|' -e frame.time_relative -e can.id -e " +
                    (canopen ? "canopen.pdo.data.bytes" : "data.data") + " 2>/dev/null");
    std::vector<frame_row> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::string cell;
        std::istringstream l(line);
        while (std::getline(l, cell, '|')) f.push_back(cell);
        f.resize(3);
        if (f[1].empty()) continue;
        std::string hex;
        for (char ch : f[2])
            if (ch != ':') hex.push_back(ch);
        rows.push_back({std::stod(f[0]), std::stoul(f[1], nullptr, 0), hex});
    }
    return rows;
}

// The bytes of a REAL as they go out: least significant first or most significant first.
std::string real_hex(float v, bool big) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    char s[9];
    if (big)
        std::snprintf(s, sizeof s, "%08x", bits);
    else
        std::snprintf(s, sizeof s, "%02x%02x%02x%02x", bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF, bits >> 24);
    return s;
}

// Both networks on the host controller, the independent node on each bus sending
// the controller's messages back: the payload bytes of every message as the layouts
// give them, the values that CAN_READ unpacks from the echoes equal the values sent;
// when the echoes stop, the read messages time out and take their defaults.
TEST(CanMsgRun, LongRoundTripThroughTheNode) {
    msg_app a = round_trip_app();
    work_dir d;
    d.write("APP.CDR", a.app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    const int bus_a = free_udp_port(), bus_b = free_udp_port();
    const std::string pcap_a = d.file("a.pcap"), pcap_b = d.file("b.pcap");
    controller_run run(d, {"--commands", "APP.out"},
                       {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus_a), "QX_CAN_MSCAN0_PCAP=" + pcap_a,
                        "QX_CAN_MSCAN1_PORT=" + std::to_string(bus_b), "QX_CAN_MSCAN1_PCAP=" + pcap_b,
                        "QX_QL_TCP_PORT=" + std::to_string(free_tcp_port()), "QX_NET_BIND=127.0.0.1"});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    live_program node_a("/usr/bin/python3",
                        {CANOPEN_NODE_PY, "--port", std::to_string(bus_a), "--node", "32", "--peer", "5", "--slave",
                         "120", "--stop-file", d.file("stop_a"), "--echo", "0x185=0x1A0,0x285=0x2A0"},
                        d);
    live_program node_b("/usr/bin/python3",
                        {CANOPEN_NODE_PY, "--port", std::to_string(bus_b), "--node", "33", "--peer", "5", "--slave",
                         "120", "--stop-file", d.file("stop_b"), "--echo", "0x300=0x301", "--echo-always"},
                        d);
    const std::vector<std::string> names = {
        "RB1.BOUT",  "RB1.ERROR", "RB1.NOT_SUP", "RI1.IOUT",  "RI2.IOUT",  "RI3.IOUT",  "RA1.AOUT",  "RY1.BIT_7",
        "RY1.BIT_6", "RY1.BIT_5", "RY1.BIT_4",   "RY1.BIT_3", "RY1.BIT_2", "RY1.BIT_1", "RY1.BIT_0", "RI4.IOUT",
        "RI5.IOUT",  "RI6.IOUT",  "RA2.AOUT",    "RB3.BOUT",  "RI7.IOUT",  "RI8.IOUT",  "RY3.BIT_7", "RY3.BIT_0",
        "RY3.BIT_2", "RA3.AOUT",  "R1.MSG_TO",   "R1.CAN_ID_OUT", "W1.CAN_ID_OUT", "R3.CAN_ID_OUT", "W3.CAN_ID_OUT"};
    std::string show = "show";
    for (const std::string& n : names) show += " " + n;
    auto values = [&]() {
        const std::string line = run.command(show);
        std::map<std::string, double> v;
        for (const std::string& n : names) v[n] = std::atof(value_in(line, n).c_str());
        return v;
    };
    std::map<std::string, double> v;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        v = values();
        if (v["RI2.IOUT"] == 2748 && v["RI6.IOUT"] == 2748 && v["RI8.IOUT"] == 757) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    SCOPED_TRACE(run.output());
    const std::map<std::string, double> want = {
        {"RB1.BOUT", 1},  {"RB1.ERROR", 0}, {"RB1.NOT_SUP", 0}, {"RI1.IOUT", 45},     {"RI2.IOUT", 2748},
        {"RI3.IOUT", 9},  {"RA1.AOUT", -1234.5}, {"RY1.BIT_7", 1}, {"RY1.BIT_6", 0}, {"RY1.BIT_5", 1},
        {"RY1.BIT_4", 0}, {"RY1.BIT_3", 0}, {"RY1.BIT_2", 1},   {"RY1.BIT_1", 1},     {"RY1.BIT_0", 0},
        {"RI4.IOUT", 4660}, {"RI5.IOUT", 5}, {"RI6.IOUT", 2748}, {"RA2.AOUT", 3.25},  {"RB3.BOUT", 1},
        {"RI7.IOUT", 2748}, {"RI8.IOUT", 757}, {"RY3.BIT_7", 1}, {"RY3.BIT_0", 0},    {"RY3.BIT_2", 1},
        {"RA3.AOUT", -0.5}, {"R1.MSG_TO", 0}, {"R1.CAN_ID_OUT", 0x1A0}, {"W1.CAN_ID_OUT", 0x185},
        {"R3.CAN_ID_OUT", 0x301}, {"W3.CAN_ID_OUT", 0x300}};
    for (const auto& kv : want) EXPECT_NEAR(v[kv.first], kv.second, 1e-4) << kv.first;

    // SDO: a download confirmed (STATUS 0 while the trigger is held), then the uploads:
    // the value written comes back; the segmented answer is a data error, the abort
    // status 3, and so is the missing node's silence once the transfer times out; two
    // uploads from one node in one pass both get their answers.
    auto await = [&](const std::function<bool()>& ok) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            if (ok()) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    // The trigger's latch is read first: once it is seen set, the status read after it
    // belongs to this transfer (the pass that sets the latch sets the status to 1).
    auto answered = [&](const std::string& b, const std::string& want) {
        const std::string line = run.command("show " + b + ".TRIG_T " + b + ".STATUS");
        return value_in(line, b + ".TRIG_T") == "1" && value_in(line, b + ".STATUS") == want;
    };
    EXPECT_EQ(run.command("set DT.ZMINUS1_B 1"), "set DT.ZMINUS1_B=1");
    EXPECT_TRUE(await([&] { return answered("S1", "0"); }));
    EXPECT_EQ(run.command("set DT.ZMINUS1_B 0"), "set DT.ZMINUS1_B=0");
    EXPECT_TRUE(await([&] { return value_in(run.command("show S1.TRIG_T"), "S1.TRIG_T") == "0"; }));
    for (const auto& [block, want_status] : std::vector<std::pair<std::string, std::string>>{
             {"S4", "3"}, {"S1", "0"}, {"S2", "2"}, {"S3", "3"}, {"S5", "0"}}) {
        const std::string trigger = "US" + block.substr(1) + ".ZMINUS1_B";
        EXPECT_EQ(run.command("set " + trigger + " 1"), "set " + trigger + "=1");
        // The lambda takes the binding's names through references: clang before 16
        // captures no structured binding.
        const std::string& name = block;
        const std::string& status = want_status;
        EXPECT_TRUE(await([&] { return answered(name, status); })) << block << ": " << run.command("show " + block + ".STATUS " + block + ".TRIG_T " + block + ".NEW_DATA");
    }
    EXPECT_TRUE(await([&] { return answered("S6", "0"); })) << run.command("show S6.STATUS S6.TRIG_T S6.NEW_DATA");
    const std::string sdo_line =
        run.command("show S1R.IOUT S5R.IOUT S6R.IOUT S4.STATUS S1.CAN_ID_OUT S4.CAN_ID_OUT");
    EXPECT_EQ(value_in(sdo_line, "S1R.IOUT"), "305419896") << sdo_line;
    EXPECT_EQ(value_in(sdo_line, "S5R.IOUT"), "50") << sdo_line;
    EXPECT_EQ(value_in(sdo_line, "S6R.IOUT"), "305419896") << sdo_line;
    EXPECT_EQ(value_in(sdo_line, "S4.STATUS"), "3") << sdo_line;
    EXPECT_EQ(value_in(sdo_line, "S1.CAN_ID_OUT"), "1568") << sdo_line;
    EXPECT_EQ(value_in(sdo_line, "S4.CAN_ID_OUT"), "1635") << sdo_line;

    // The echoes stop with the nodes: 600 ms later R1 times out and takes its defaults.
    d.write("stop_a", "");
    d.write("stop_b", "");
    const run_result ra = node_a.finish(30), rb = node_b.finish(30);
    ASSERT_EQ(ra.exit_code, 0) << ra.output;
    ASSERT_EQ(rb.exit_code, 0) << rb.output;
    const auto end2 = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        v = values();
        if (v["R1.MSG_TO"] == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end2);
    EXPECT_EQ(v["R1.MSG_TO"], 1);
    EXPECT_EQ(v["RI2.IOUT"], 77);
    EXPECT_NEAR(v["RA1.AOUT"], 2.5, 1e-6);
    EXPECT_EQ(v["RB1.BOUT"], 0);
    EXPECT_EQ(v["RY1.BIT_0"], 1);
    EXPECT_EQ(v["RY1.BIT_7"], 0);
    run.stop(SIGTERM);

    // The recordings: tshark's CANopen dissector reads the PDOs of port A with the
    // payloads the layouts give, each echo with the same bytes.
    const std::string p1 = "b5bc9a" + real_hex(-1234.5f, false) + "a6";
    const std::string p2 = "123455bc" + real_hex(3.25f, true);
    std::map<unsigned long, int> seen;
    std::vector<double> times_a;   // W1, sent by the 40 ms group
    for (const frame_row& f : frames(pcap_a, true)) {
        if (f.id == 0x185 || f.id == 0x1A0) {
            EXPECT_EQ(f.data, p1) << std::hex << f.id;
            ++seen[f.id];
            if (f.id == 0x185) times_a.push_back(f.t);
        } else if (f.id == 0x285 || f.id == 0x2A0) {
            EXPECT_EQ(f.data, p2) << std::hex << f.id;
            ++seen[f.id];
        }
    }
    for (unsigned long id : {0x185ul, 0x1A0ul, 0x285ul, 0x2A0ul}) EXPECT_GE(seen[id], 5) << std::hex << id;
    // The SDO requests to node 32 and its answers, in order: the download of 0x2100
    // with 4 data bytes, its confirmation; the upload requests (0x40), 0x2100 by S1 and
    // by S6.
    std::vector<std::string> requests, answers;
    for (const frame_row& f : frames(pcap_a, false)) {
        if (f.id == 0x620) requests.push_back(f.data);
        if (f.id == 0x5A0) answers.push_back(f.data.substr(0, 8));
    }
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(requests[0], "2300210078563412");
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "4000210000000000"), 2);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "4008100000000000"), 1);
    ASSERT_GE(answers.size(), 5u);
    EXPECT_EQ(answers[0], "60002100");
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "43002100"), 2);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "80003000"), 1);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "4b171000"), 1);
    // Port B: most significant bits first; sent every 40 ms by the 20 ms group alone,
    // measured against W1 of the 40 ms group (both slow down alike on a loaded machine).
    const std::string p3 = "6af2f5a6" + real_hex(-0.5f, true);
    std::vector<double> times;
    int echoes = 0;
    for (const frame_row& f : frames(pcap_b, false)) {
        if (f.id == 0x300) {
            EXPECT_EQ(f.data, p3);
            times.push_back(f.t);
        } else if (f.id == 0x301) {
            EXPECT_EQ(f.data, p3);
            ++echoes;
        }
    }
    ASSERT_GE(times.size(), 10u);
    EXPECT_GE(echoes, 5);
    auto median_gap = [](const std::vector<double>& t) {
        std::vector<double> gaps;
        for (size_t k = 1; k < t.size(); ++k) gaps.push_back(t[k] - t[k - 1]);
        std::sort(gaps.begin(), gaps.end());
        return gaps[gaps.size() / 2];
    };
    ASSERT_GE(times_a.size(), 10u);
    const double ratio = median_gap(times) / median_gap(times_a);
    EXPECT_GE(ratio, 0.75) << median_gap(times) << " s against " << median_gap(times_a) << " s";
    EXPECT_LE(ratio, 1.5) << median_gap(times) << " s against " << median_gap(times_a) << " s";
}

}  // namespace

namespace {

// One CANopen network on port A, node 5, with the given messages and blocks.
cdr_app one_network(const std::vector<std::string>& pdo, const std::function<void(cdr_app&)>& more,
                    const fields& ntw = {}, const std::vector<std::string>& msgs = {}) {
    fields n = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "0"},
                {"HB_PDCR_RT", "0"},   {"NMT_MSTR", "1"}, {"RCV_BF_SZ", "16"}};
    for (const auto& kv : ntw) n[kv.first] = kv.second;
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 4, n, {list("RPTpdo", "PDO_", pdo), list("RPTnmt", "MSG_", msgs)});
    more(app);
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

// The message number and identifier rules, run in the generated re-initialisation
// routine: a number below 1 (negative ones too) gives message 1, above 8 message 8;
// an explicit identifier; the boolean pack and unpack blocks over one pass; and the
// triggered messages over four passes, recorded on the bus: one frame per rising
// edge of the trigger. The message number, the integer sent and the trigger come
// from unit delays that the driver sets.
TEST(CanMsg, LongIdentifiersPackingAndTriggeredMessages) {
    cdr_app app = one_network({"W1", "R1", "R2"}, [](cdr_app& a) {
        int id = 30;
        const std::string number = add_self_fed(a, "ZMINUS1_I", "MN", id++, "10");
        const std::string value = add_self_fed(a, "ZMINUS1_I", "IV", id++, "10");
        const std::string trigger = add_self_fed(a, "ZMINUS1_B", "TR", id++, "10");
        // Identifier (0x7F0 + 0x20) & 0x7FF = 0x010, 16 bits big-endian; an explicit
        // identifier without data, triggered on every pass.
        a.block("CAN_MSG", "M1", id++,
                {{"RATEGRP", "\"10\""}, {"MSG_TRG", trigger}, {"MSG_NMBR", "2032"}, {"NODE_ID", "32"}, {"ENDIAN", "TRUE"}},
                {chans({"MI1"})})
            .block("WRITE_I", "MI1", id++, {{"BITS", "16"}, {"IIN", "4660"}})
            .block("CAN_MSG", "M2", id++, {{"RATEGRP", "\"10\""}, {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "291"}}, {chans({})});
        a.block("CAN_WRITE", "W1", id++, {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"MSG_NMBR", number}},
                {chans({"WI1"})})
            .block("WRITE_I", "WI1", id++, {{"BITS", "8"}, {"IIN", value}})
            .block("CAN_READ", "R1", id++, {{"RATEGRP", "\"10\""}, {"NODE_ID", "7"}, {"MSG_NMBR", "0"}}, {chans({})})
            .block("CAN_READ", "R2", id++,
                   {{"RATEGRP", "\"10\""}, {"CAN_ID_EN", "true"}, {"CAN_ID", "291"}, {"MSG_NMBR", "3"}}, {chans({})})
            .block("B_PACK8", "P8", id++, {{"RATEGRP", "\"10\""}, {"B_IN_2", "FALSE"}, {"B_IN_8", "FALSE"}})
            .block("B_UNPACK8", "U1", id++, {{"RATEGRP", "\"10\""}, {"INPUT", "P8.I_OUT"}})
            .block("B_UNPACK8", "U2", id++, {{"RATEGRP", "\"10\""}, {"INPUT", value}})
            .block("B_PACK8", "P0", id++, {{"RATEGRP", "\"10\""}, {"B_ENABLE", "FALSE"}});
    }, {}, {"M1", "M2"});
    work_dir d;
    d.write("APP.CDR", app.text());
    // The generated C only: the driver below builds and runs it (this tree has no compiler).
    const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, k_build_failed) << gen.output;
    ASSERT_NE(gen.output.find("Building the generated application"), std::string::npos) << gen.output;
    const std::string hdr = d.read("tmp_hdr.h"), blk = d.read("tmp_blk.c");
    const size_t at = hdr.find("_InitForCopenReset();");
    ASSERT_NE(at, std::string::npos) << hdr;
    const std::string reset = hdr.substr(hdr.rfind(' ', at) + 1, at - hdr.rfind(' ', at) - 1) + "_InitForCopenReset";
    // A constant FALSE enable writes no code for the block.
    const size_t p0 = blk.find("BLOCK: P0 ");
    ASSERT_NE(p0, std::string::npos) << blk;
    const std::string p0_code = blk.substr(p0, blk.find("/*** BLOCK", p0 + 1) - p0);
    EXPECT_EQ(p0_code.find('='), std::string::npos) << p0_code;
    auto r = [&](const std::string& n) { return field_ref(d, n); };
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_TRUE(first != std::string::npos && last != std::string::npos) << rt;
    std::ostringstream c;
    c << "#include <stdio.h>\n" << rt.substr(first, last + 21 - first) << "int main(void) {\n"
      << "  static const int numbers[] = {-1, 0, 1, 4, 5, 8, 9, 300};\n  int k;\n  init_blks();\n"
      << "  printf(\"R %d %d\\n\", (int)" << r("R1.CAN_ID_OUT") << ", (int)" << r("R2.CAN_ID_OUT") << ");\n"
      << "  for (k = 0; k < 8; ++k) {\n    " << r("MN.ZMINUS1_I") << " = numbers[k];\n    " << reset << "();\n"
      << "    printf(\"W %d %d\\n\", numbers[k], (int)" << r("W1.CAN_ID_OUT") << ");\n  }\n"
      << "  " << r("IV.ZMINUS1_I") << " = 256 + 0x5A;\n  _R10_TASK_1();\n"
      << "  printf(\"P %d\\n\", (int)" << r("P8.I_OUT") << ");\n  printf(\"U1";
    for (int k = 1; k <= 8; ++k) c << " %d";
    c << "\\n\"";
    for (int k = 1; k <= 8; ++k) c << ", (int)" << r("U1.B_OUT_" + std::to_string(k));
    c << ");\n  printf(\"U2";
    for (int k = 1; k <= 8; ++k) c << " %d";
    c << "\\n\"";
    for (int k = 1; k <= 8; ++k) c << ", (int)" << r("U2.B_OUT_" + std::to_string(k));
    c << ");\n  printf(\"B %d\\n\", (int)COAFifoTx[0][0]);\n";
    // Trigger TRUE, TRUE, FALSE, TRUE: M1 sends on passes 1 and 4, M2 on pass 1 only.
    for (int k : {1, 1, 0, 1})
        c << "  " << r("TR.ZMINUS1_B") << " = " << k << ";\n  _R10_TASK_1();\n  printf(\"M %d\\n\", (int)"
          << r("M1.CAN_ID_OUT") << ");\n";
    c << "  return 0;\n}\n";
    const app_build b = build_app(d, c.str());
    ASSERT_TRUE(b.ok) << b.log;
    const std::string pcap = d.file("a.pcap");
    const run_result run = run_program(b.exe, {}, "", d, {"QX_CAN_MSCAN0_PCAP=" + pcap});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string& o = run.output;
    // Message 1 of node 7; the explicit identifier 0x123 whatever the number.
    EXPECT_NE(o.find("R 391 291\n"), std::string::npos) << o;
    // Messages 1 to 4: 0x180 + 0x100 (n - 1) + node; 5 to 8: 0x200 + 0x100 (n - 5) + node.
    for (const char* line : {"W -1 389\n", "W 0 389\n", "W 1 389\n", "W 4 1157\n", "W 5 517\n", "W 8 1285\n",
                             "W 9 1285\n", "W 300 1285\n"})
        EXPECT_NE(o.find(line), std::string::npos) << line << o;
    // B_IN_2 and B_IN_8 FALSE: 0xFF - 0x02 - 0x80; unpacked again bit by bit.
    EXPECT_NE(o.find("P 125\nU1 1 0 1 1 1 1 1 0\n"), std::string::npos) << o;
    // Only the low 8 bits of 0x15A count: 0x5A. The 8-bit write channel masks the
    // connected value to its width.
    EXPECT_NE(o.find("U2 0 1 0 1 1 0 1 0\n"), std::string::npos) << o;
    EXPECT_NE(o.find("B 90\n"), std::string::npos) << o;
    EXPECT_NE(o.find("M 16\n"), std::string::npos) << o;
    std::vector<std::string> m1, m2;
    for (const frame_row& f : frames(pcap, false)) {
        if (f.id == 0x010) m1.push_back(f.data);
        if (f.id == 0x123) m2.push_back(f.data);
    }
    EXPECT_EQ(m1, (std::vector<std::string>{"1234", "1234"}));
    EXPECT_EQ(m2, (std::vector<std::string>{""}));
}

// The refusals of the message set-up and of packing and unpacking, each through
// coder: the exit code and the message it prints (or must not print).
TEST(CanMsg, LongRefusals) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        int exit_code;
        std::string message;
        bool present = true;
    };
    auto write = [](const std::vector<std::pair<std::string, fields>>& ch, const fields& w = {}) {
        std::vector<std::string> names;
        for (const auto& c : ch) names.push_back(c.first);
        return one_network({"W1"}, [=](cdr_app& a) {
            fields f = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}};
            for (const auto& kv : w) f[kv.first] = kv.second;
            a.block("CAN_WRITE", "W1", 30, f, {chans(names)});
            int id = 31;
            for (const auto& c : ch) {
                const std::string type = c.second.count("type") ? c.second.at("type") : "";
                fields v = c.second;
                v.erase("type");
                a.block(type, c.first, id++, v);
            }
        });
    };
    auto read = [](const std::vector<std::pair<std::string, std::string>>& ch) {
        std::vector<std::string> names;
        for (const auto& c : ch) names.push_back(c.first);
        return one_network({"R1"}, [=](cdr_app& a) {
            a.block("CAN_READ", "R1", 30, {{"RATEGRP", "\"10\""}}, {chans(names)});
            int id = 31;
            for (const auto& c : ch) {
                const size_t colon = c.second.find(':');
                a.block(c.second.substr(0, colon), c.first, id++,
                        colon == std::string::npos ? fields{} : fields{{"BITS", c.second.substr(colon + 1)}});
            }
        });
    };
    // A CO_SDO block with an upload trigger and the given write and read channels
    // ("TYPE:BITS"); an empty list leaves its group with one unnamed member.
    using chan_list = std::vector<std::pair<std::string, std::string>>;
    auto sdo_block = [](const chan_list& w, const chan_list& r) {
        return one_network({}, [=](cdr_app& a) {
            const std::string up = add_self_fed(a, "ZMINUS1_B", "UP", 29, "10");
            auto group = [](const char* g, const char* cm, const char* mm, const chan_list& l) {
                cdr_group out{g, {}};
                for (const auto& ch : l) out.instances.push_back({{cm, ""}, {mm, ch.first}});
                if (l.empty()) out.instances.push_back({{cm, ""}, {mm, ""}});
                return out;
            };
            a.block("CO_SDO", "S1", 30, {{"RATEGRP", "\"10\""}, {"NODE_ID", "32"}, {"INDEX", "8448"}, {"UP_TRIG", up}},
                    {group("RPTw", "DATATXC_", "DATA_TX_", w), group("RPTr", "DATARXC_", "DATA_RX_", r)});
            int id = 31;
            for (const chan_list* l : {&w, &r})
                for (const auto& ch : *l) {
                    const size_t colon = std::min(ch.second.find(':'), ch.second.size());
                    const std::string type(ch.second, 0, colon);
                    fields f;
                    if (colon < ch.second.size()) f.emplace("BITS", std::string(ch.second, colon + 1));
                    if (type == "WRITE_I") f.emplace("IIN", "7");
                    a.block(type, ch.first, id++, f);
                }
        }, {}, {"S1"});
    };
    const fields b = {{"type", "WRITE_B"}}, byte = {{"type", "WR_BYTE"}};
    const std::string frame = "\n\n\n\n\n\n\n";
    const std::vector<row> rows = {
        {"a REAL after a 2-bit field", [&] { return write({{"B1", b}, {"A1", {{"type", "WRITE_A"}, {"AIN", "1.0"}}}}); },
         2, frame + "ERROR:WRITE_A is out of its byte boundry in block A1.\n" + frame},
        {"a byte of booleans after a 2-bit field", [&] { return write({{"B1", b}, {"Y1", byte}}); }, 2,
         "ERROR:WR_BYTE is out of its byte boundry in block Y1.\n"},
        {"a constant that does not fit its 8 bits",
         [&] { return write({{"I1", {{"type", "WRITE_I"}, {"BITS", "8"}, {"IIN", "300"}}}}); }, 2,
         "ERROR:IIN is out of its bit range in block I1.\n"},
        {"a negative constant", [&] { return write({{"I1", {{"type", "WRITE_I"}, {"BITS", "8"}, {"IIN", "-1"}}}}); },
         2, "ERROR:IIN is out of its bit range in block I1.\n"},
        {"a write message that ends inside a byte",
         [&] { return write({{"I1", {{"type", "WRITE_I"}, {"BITS", "4"}, {"IIN", "3"}}}}); }, 2,
         "ERROR:invalid CAN_WRITE size in block W1.\n"},
        {"nine bytes to write",
         [&] {
             std::vector<std::pair<std::string, fields>> ch;
             for (char k = '1'; k <= '9'; ++k) ch.push_back({std::string{'Y', k}, byte});
             return write(ch);
         },
         2, "ERROR:invalid CAN_WRITE size in block W1.\n"},
        {"a read channel in a write message", [&] { return write({{"X1", {{"type", "READ_I"}}}}); }, 2,
         frame + "ERROR:  READ_I: undefined channel type.\n" + frame},
        {"a write message sent on request on CANopen", [&] { return write({{"Y1", byte}}, {{"MSG_TYPE", "\"ONREQUEST\""}}); },
         2, "ERROR:W1 Can not be defined as ONREQUEST in CanOpen\n"},
        {"a 2-bit field read at bit 7", [&] { return read({{"I1", "READ_I:7"}, {"B1", "READ_B"}}); }, 2,
         "ERROR:READ_B crosses byte boundary in block B1.\n"},
        {"a REAL read after a 2-bit field", [&] { return read({{"B1", "READ_B"}, {"A1", "READ_A"}}); }, 2,
         "ERROR:READ_A is out of its byte boundry in block A1.\n"},
        {"a byte of booleans read after 3 bits", [&] { return read({{"I1", "READ_I:3"}, {"Y1", "READ_BYTE"}}); }, 2,
         "ERROR:READ_BYTE is out of its byte boundry in block Y1.\n"},
        {"a read message of 4 bits", [&] { return read({{"I1", "READ_I:4"}}); }, 2,
         "ERROR:invalid CAN_READ size in block R1.\n"},
        {"nine bytes to read",
         [&] {
             std::vector<std::pair<std::string, std::string>> ch;
             for (char k = '1'; k <= '9'; ++k) ch.push_back({std::string{'Y', k}, "READ_BYTE"});
             return read(ch);
         },
         2, "ERROR:invalid CAN_READ size in block R1.\n"},
        {"a triggered message that ends inside a byte",
         [&] {
             return one_network({}, [](cdr_app& a) {
                 a.block("CAN_MSG", "M1", 30, {{"RATEGRP", "\"10\""}}, {chans({"I1"})})
                     .block("WRITE_I", "I1", 31, {{"BITS", "12"}, {"IIN", "3"}});
             }, {}, {"M1"});
         },
         2, "ERROR:invalid CAN_MSG size in block M1.\n"},
        {"a custom triggered message with CAN_ID_EN connected",
         [&] {
             cdr_app a;
             a.sys_info()
                 .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
                 .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
                 .block("CUSTOM_NTW", "NC", 4, {{"RATEGRP", "\"10\""}, {"CAN_BAUD", "1"}, {"RCV_BF_SZ", "8"}},
                        {list("RPTtx", "Tx_", {}), list("RPTmsg", "MSG_", {"M1"}), list("RPTrcv", "Rcv_", {})})
                 .block("CAN_MSG", "M1", 30, {{"RATEGRP", "\"10\""}, {"CAN_ID_EN", "EN.ZMINUS1_B"}}, {chans({})});
             add_self_fed(a, "ZMINUS1_B", "EN", 31, "10");
             a.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
             return a;
         },
         2, "\n\n\nWARNING:  When using CUSTOM_NTW block CAN_MSG - M1\nWARNING:  CAN_ID_EN must be constant TRUE. \n"
            "WARNING:  CUSTOM_NTW ignores MSG_NMBR and NODE_ID\n\n\n"},
        {"a read message that no network lists",
         [&] {
             cdr_app a = one_network({}, [](cdr_app& x) { x.block("CAN_READ", "R9", 40, {{"RATEGRP", "\"10\""}}, {chans({})}); });
             return a;
         },
         2, frame + "ERROR:R9 Not found in Parent.\nMake sure Image is defined in CAN_PORT\nand CAN_PORT is defined in CHASSIS\n"},
        {"a tunable node id bounded above 127",
         [&] {
             return one_network({"W1"}, [](cdr_app& a) {
                 a.block("CAN_WRITE", "W1", 30, {{"RATEGRP", "\"10\""}, {"NODE_ID", "*5"}}, {chans({})})
                     .block("I_TUNE", "W1.NODE_ID", 31, {{"LO_LIM", "0"}, {"HI_LIM", "128"}});
             });
         },
         2, "\n\n\nWARNING:  Your Tunable Limit in W1\nWARNING:  for NODE_ID is above the 127 limit \n"},
        {"a tunable node id bounded at 127 passes (the build then stops: this tree has no compiler)",
         [&] {
             return one_network({"W1"}, [](cdr_app& a) {
                 a.block("CAN_WRITE", "W1", 30, {{"RATEGRP", "\"10\""}, {"NODE_ID", "*5"}}, {chans({})})
                     .block("I_TUNE", "W1.NODE_ID", 31, {{"LO_LIM", "0"}, {"HI_LIM", "127"}});
             });
         },
         k_build_failed, "WARNING:", false},
        {"a constant node id above 127",
         [&] { return write({{"Y1", byte}}, {{"NODE_ID", "200"}}); }, 2,
         "\n\n\nWARNING:  Your NODE_ID in W1\nWARNING:  is above the 127 limit \n"},
        {"a constant node id above 127 with the identifier from CAN_ID passes (the build then stops: no compiler)",
         [&] { return write({{"Y1", byte}}, {{"NODE_ID", "200"}, {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "291"}}); }, k_build_failed,
         "NODE_ID", false},
        {"a read message keeps its default node id 255 (the build then stops: no compiler)",
         [&] { return read({{"Y1", "READ_BYTE"}}); }, k_build_failed, "NODE_ID", false},
        {"a node id from another block is only warned about",
         [&] {
             return one_network({"R1"}, [](cdr_app& a) {
                 add_self_fed(a, "ZMINUS1_I", "NI", 29, "10");
                 a.block("CAN_READ", "R1", 30, {{"RATEGRP", "\"10\""}, {"NODE_ID", "NI.ZMINUS1_I"}}, {chans({})});
             });
         },
         k_build_failed, "\n\n\nWARNING:  Your Limit in R1 for NODE_ID may be above the 127 limit\n"},
        {"an SDO block with a 4-byte write and a 2-byte read passes (the build then stops: no compiler)",
         [&] { return sdo_block({{"W", "WRITE_I:32"}}, {{"R", "READ_I:16"}}); }, k_build_failed, "CO_SDO", false},
        {"an SDO block without a read channel",
         [&] { return sdo_block({{"W", "WRITE_I:32"}}, {}); }, 2,
         "ERROR:  CO_SDO block -- S1 -- \n        There must be at lease one READ_x block defined in the \n"},
        {"an SDO block without a write channel",
         [&] { return sdo_block({}, {{"R", "READ_I:32"}}); }, 2,
         "ERROR:  CO_SDO block -- S1 -- \n        There must be at lease one WRITE_x block defined in the \n"},
        {"an SDO read of 12 bits", [&] { return sdo_block({{"W", "WRITE_I:32"}}, {{"R", "READ_I:12"}}); }, 2,
         "ERROR:READ_I is out of its byte boundry in block R.\n"},
        {"an SDO read of two REALs", [&] { return sdo_block({{"W", "WRITE_I:32"}}, {{"R", "READ_A"}, {"Q", "READ_A"}}); },
         2, "ERROR:  Invalid CO_SDO read size in block S1.\n"},
        {"an SDO read ending inside a byte",
         [&] { return sdo_block({{"W", "WRITE_I:32"}}, {{"R", "READ_B"}}); }, 2,
         "ERROR:  Invalid CO_SDO read size in block S1.\n"},
        {"a custom message without a constant TRUE CAN_ID_EN",
         [&] {
             cdr_app a;
             a.sys_info()
                 .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
                 .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
                 .block("CUSTOM_NTW", "NC", 4, {{"RATEGRP", "\"10\""}, {"CAN_BAUD", "1"}, {"RCV_BF_SZ", "8"}},
                        {list("RPTtx", "Tx_", {"W1"}), list("RPTmsg", "MSG_", {}), list("RPTrcv", "Rcv_", {})})
                 .block("CAN_WRITE", "W1", 30, {{"RATEGRP", "\"10\""}, {"CAN_ID", "5"}}, {chans({})});
             a.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
             return a;
         },
         2, "\n\n\nWARNING:  When using CUSTOM_NTW block CAN_WRITE - W1\nWARNING:  CAN_ID_EN must be constant TRUE. \n"
            "WARNING:  CUSTOM_NTW ignores MSG_NMBR and PRIORITY\n\n\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app().text());
        const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(gen.exit_code, r.exit_code) << gen.output;
        EXPECT_EQ(gen.output.find(r.message) != std::string::npos, r.present) << gen.output;
    }
}

}  // namespace
