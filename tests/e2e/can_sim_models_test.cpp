// CAN messages in a simulation build: an application whose CPU board carries a
// CANopen network and a custom network, each with a received and a transmitted
// message whose data items echo the received ones. simhost feeds the received
// items by block name and reads the transmitted ones; the point tables list one
// row per item and one NEW_DATA row per received message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../common/free_port.h"

namespace {
using fields = std::map<std::string, std::string>;

const cdr_group k_no_xcp{"RPTxcp", {{{"XCP_DEF_", ""}}}};

cdr_group list(const char* group, const char* member, const std::vector<std::string>& names) {
    cdr_group g{group, {}};
    for (const std::string& n : names) g.instances.push_back({{member, n}});
    if (names.empty()) g.instances.push_back({{member, ""}});
    return g;
}
cdr_group chans(const std::vector<std::string>& names) {
    cdr_group g{"RPT", {}};
    for (const std::string& n : names) g.instances.push_back({{"DATA_C_", ""}, {"DATA_", n}});
    return g;
}

fields rg10(fields v) {
    v["RATEGRP"] = "\"10\"";
    return v;
}

// Port A: a CANopen network with R1 (node 32, message 1: 2 + 6 + 12 + 4 bits, a
// REAL, a byte of booleans, little-endian) and W1 carrying R1's outputs back in the
// same layout; R1 times out after 100 ms. Port B: a custom network with R3 (a big-
// endian REAL and a 16-bit field) and W3 sending them back.
cdr_app echo_app() {
    cdr_app app;
    int id = 20;
    auto add = [&](const std::string& type, const std::string& name, const fields& f,
                   const std::vector<cdr_group>& g = {}) { app.block(type, name, id++, f, g); };
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 4, rg10({}), {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 5,
               rg10({{"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "50"}, {"HB_PDCR_RT", "100"},
                     {"NMT_MSTR", "2"}, {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "16"}, {"VENDOR_ID", "368"}}),
               {list("RPTpdo", "PDO_", {"R1", "W1"}), list("RPTnmt", "MSG_", {})})
        .block("CAN_PORT", "PB", 6, rg10({}), {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
        .block("CUSTOM_NTW", "NC", 7,
               rg10({{"CAN_BAUD", "1"}, {"ID_SIZE", "0"}, {"CUSTOM_ID", "0"}, {"RCV_BF_SZ", "8"}}),
               {list("RPTtx", "Tx_", {"W3"}), list("RPTmsg", "MSG_", {}), list("RPTrcv", "Rcv_", {"R3"})});
    add("CAN_READ", "R1", rg10({{"NODE_ID", "32"}, {"MSG_NMBR", "1"}, {"TIMEOUT", "100"}}),
        {chans({"RB1", "RI1", "RI2", "RI3", "RA1", "RY1"})});
    add("READ_B", "RB1", {{"DEF_BOUT", "FALSE"}});
    add("READ_I", "RI1", {{"BITS", "6"}});
    add("READ_I", "RI2", {{"BITS", "12"}, {"DEF_IOUT", "77"}});
    add("READ_I", "RI3", {{"BITS", "4"}});
    add("READ_A", "RA1", {{"DEF_AOUT", "2.5"}});
    add("READ_BYTE", "RY1", {{"DEF_BIT_0", "TRUE"}});
    add("CAN_WRITE", "W1", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "1"}}),
        {chans({"WB1", "WI1", "WI2", "WI3", "WA1", "WY1"})});
    add("WRITE_B", "WB1", {{"BIN", "RB1.BOUT"}, {"ERROR", "RB1.ERROR"}, {"NOT_SUP", "RB1.NOT_SUP"}});
    add("WRITE_I", "WI1", {{"BITS", "6"}, {"IIN", "RI1.IOUT"}});
    add("WRITE_I", "WI2", {{"BITS", "12"}, {"IIN", "RI2.IOUT"}, {"ERROR", "RI2.ERROR"}, {"NOT_SUP", "RI2.NOT_SUP"}});
    add("WRITE_I", "WI3", {{"BITS", "4"}, {"IIN", "RI3.IOUT"}});
    add("WRITE_A", "WA1", {{"AIN", "RA1.AOUT"}});
    fields byte;
    for (int k = 0; k < 8; ++k) byte["BIT_" + std::to_string(k)] = "RY1.BIT_" + std::to_string(k);
    add("WR_BYTE", "WY1", byte);
    add("CAN_READ", "R3", rg10({{"ENDIAN", "TRUE"}, {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "769"}}), {chans({"RA3", "RI9"})});
    add("READ_A", "RA3", {});
    add("READ_I", "RI9", {{"BITS", "16"}});
    add("CAN_WRITE", "W3",
        rg10({{"MSG_TYPE", "\"CYCLIC\""}, {"ENDIAN", "TRUE"}, {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "768"}}),
        {chans({"WA3", "WI9"})});
    add("WRITE_A", "WA3", {{"AIN", "RA3.AOUT"}});
    add("WRITE_I", "WI9", {{"BITS", "16"}, {"IIN", "RI9.IOUT"}});
    return app;
}

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

std::map<std::string, double> simhost_values(const std::string& output) {
    std::map<std::string, double> v;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) v[line.substr(0, eq)] = std::atof(line.c_str() + eq + 3);
    }
    return v;
}

// A peer on a simulated CAN bus: a loopback UDP socket that sends frames in the
// bus's datagram form and collects the frames the bus sends it.
struct bus_peer {
    int s = -1;
    sockaddr_in bus{};
    explicit bus_peer(int port) {
        s = ::socket(AF_INET, SOCK_DGRAM, 0);
        bus.sin_family = AF_INET;
        bus.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &bus.sin_addr);
        timeval tv{0, 20000};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~bus_peer() { ::close(s); }
    void send(uint32_t id, const std::vector<uint8_t>& data) {
        uint8_t d[16] = {};
        d[0] = static_cast<uint8_t>(id >> 24);
        d[1] = static_cast<uint8_t>(id >> 16);
        d[2] = static_cast<uint8_t>(id >> 8);
        d[3] = static_cast<uint8_t>(id);
        d[4] = static_cast<uint8_t>(data.size());
        std::memcpy(d + 8, data.data(), data.size());
        ::sendto(s, d, sizeof d, 0, reinterpret_cast<const sockaddr*>(&bus), sizeof bus);
    }
    // The data of the last frame with identifier `id` received in this wait, or empty.
    std::vector<uint8_t> last(uint32_t id) {
        std::vector<uint8_t> found;
        uint8_t d[16];
        for (int i = 0; i < 64; ++i) {
            const ssize_t n = ::recv(s, d, sizeof d, 0);
            if (n != 16) break;
            const uint32_t got = (uint32_t{d[0]} << 24) | (uint32_t{d[1]} << 16) | (uint32_t{d[2]} << 8) | d[3];
            if (got == id) found.assign(d + 8, d + 8 + std::min<int>(d[4], 8));
        }
        return found;
    }
};

std::vector<uint8_t> real_bytes(float v, bool big) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    std::vector<uint8_t> b(4);
    for (int j = 0; j < 4; ++j) b[static_cast<size_t>(j)] = static_cast<uint8_t>(bits >> (big ? 24 - 8 * j : 8 * j));
    return b;
}

// The values simhost is fed: the items of R1 (READ_B code 1, fields of 6, 12 and 4
// bits, a REAL, the byte 0xA6) and of R3; and the frame that carries R3's on the
// host controller (most significant bit first: the REAL, then 4660).
const std::vector<std::pair<std::string, double>> k_fed = {{"RB1", 1},     {"RI1", 45},       {"RI2", 2748},
                                                           {"RI3", 9},     {"RA1", -1234.5},  {"RY1", 166},
                                                           {"RA3", -0.5},  {"RI9", 4660}};
std::vector<uint8_t> r3_frame() {
    std::vector<uint8_t> f = real_bytes(-0.5f, true);
    f.push_back(0x12);
    f.push_back(0x34);
    return f;
}

// A transmitted item under simhost and the host controller's output that it echoes.
struct echoed {
    const char* item;
    const char* output;
};
TEST(CanSimModels, LongMessagesRunTheSameOnTheHostControllerAndUnderSimhost) {
    // The simulation build: point tables and simhost.
    work_dir sim;
    sim.write("APP.CDR", echo_app().text());
    const run_result built = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", sim);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    const std::string itab = sim.read("tmp_itab.txt"), otab = sim.read("tmp_otab.txt");
    // One NEW_DATA row per received message before its items, one row per item; the
    // registers of each message and item are their own.
    // The CANopen network's nine status values first, on their registers 16 apart.
    const std::vector<std::string> in_rows = {
        "\"\",\"COPEN_NTW_CAN_LOAD\",\"1.5\",\"wxE0000000\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA CAN_LOAD\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_RXTXERRS\",\"0\",\"wxE0000010\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA RXTXERRS\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_BUS_OFF\",\"0\",\"wxE0000020\",\"\",\"NA\",\"xB\",\"AI_DEFAULT\",\"NA BUS_OFF\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_TX_Status\",\"0\",\"wxE0000030\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA TX Status (0=OK; 1=warn; 2=warn+error)\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_RX_Status\",\"0\",\"wxE0000040\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA RX Status (0=OK; 1=warn; 2=warn+error)\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_TXOVRFLOW\",\"0\",\"wxE0000050\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA TXOVRFLOW\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_RXOVRFLOW\",\"0\",\"wxE0000060\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA RXOVRFLOW\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_STATE\",\"2\",\"wxE0000070\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA STATE (0=pre-op; 1=init; 2=operational; 3=faulted)\",\"\",\"\",\"\"",
        "\"\",\"COPEN_NTW_NMT_STATUS\",\"5\",\"wxE0000080\",\"\",\"NA\",\"xA\",\"AI_DEFAULT\",\"NA NMT_STATUS (0=bootup; 4=stopped; 5=op; 127=pre-op)\",\"\",\"\",\"\"",
        "\"\",\"CAN_READ_NEW_DATA\",\"1\",\"wx9000000C\",\"\",\"R1\",\"xB\",\"AI_DEFAULT\",\"R1 NEW_DATA (1 = NEW)\",\"\",\"\",\"\"",
        "\"\",\"READ_B\",\"\",\"wx90000010\",\"\",\"RB1\",\"oB\",\"AI_DEFAULT\",\"RB1 \",\"\",\"\",\"\"",
        "\"\",\"READ_I\",\"\",\"wx90000014\",\"\",\"RI1\",\"oA\",\"AI_DEFAULT\",\"RI1 \",\"\",\"\",\"\"",
        "\"\",\"READ_I\",\"\",\"wx90000018\",\"\",\"RI2\",\"oA\",\"AI_DEFAULT\",\"RI2 \",\"\",\"\",\"\"",
        "\"\",\"READ_I\",\"\",\"wx9000001C\",\"\",\"RI3\",\"oA\",\"AI_DEFAULT\",\"RI3 \",\"\",\"\",\"\"",
        "\"\",\"READ_A\",\"\",\"wx90000020\",\"\",\"RA1\",\"oA\",\"AI_DEFAULT\",\"RA1 \",\"\",\"\",\"\"",
        "\"\",\"READ_BYTE\",\"\",\"wx90000024\",\"\",\"RY1\",\"oA\",\"AI_DEFAULT\",\"RY1 \",\"\",\"\",\"\"",
        "\"\",\"CAN_READ_NEW_DATA\",\"1\",\"wx90000000\",\"\",\"R3\",\"xB\",\"AI_DEFAULT\",\"R3 NEW_DATA (1 = NEW)\",\"\",\"\",\"\"",
        "\"\",\"READ_A\",\"\",\"wx90000004\",\"\",\"RA3\",\"oA\",\"AI_DEFAULT\",\"RA3 \",\"\",\"\",\"\"",
        "\"\",\"READ_I\",\"\",\"wx90000008\",\"\",\"RI9\",\"oA\",\"AI_DEFAULT\",\"RI9 \",\"\",\"\",\"\""};
    const std::vector<std::string> out_rows = {
        "\"\",\"WRITE_B\",\"\",\"wx9000002C\",\"\",\"WB1\",\"B\",\"AO_DEFAULT\",\"WB1 \",\"\",\"\",\"\"",
        "\"\",\"WRITE_I\",\"\",\"wx90000030\",\"\",\"WI1\",\"A\",\"AO_DEFAULT\",\"WI1 \",\"\",\"\",\"\"",
        "\"\",\"WRITE_I\",\"\",\"wx90000034\",\"\",\"WI2\",\"A\",\"AO_DEFAULT\",\"WI2 \",\"\",\"\",\"\"",
        "\"\",\"WRITE_I\",\"\",\"wx90000038\",\"\",\"WI3\",\"A\",\"AO_DEFAULT\",\"WI3 \",\"\",\"\",\"\"",
        "\"\",\"WRITE_A\",\"\",\"wx9000003C\",\"\",\"WA1\",\"A\",\"AO_DEFAULT\",\"WA1 \",\"\",\"\",\"\"",
        "\"\",\"WR_BYTE\",\"\",\"wx90000040\",\"\",\"WY1\",\"A\",\"AO_DEFAULT\",\"WY1 \",\"\",\"\",\"\"",
        "\"\",\"WRITE_A\",\"\",\"wx90000048\",\"\",\"WA3\",\"A\",\"AO_DEFAULT\",\"WA3 \",\"\",\"\",\"\"",
        "\"\",\"WRITE_I\",\"\",\"wx9000004C\",\"\",\"WI9\",\"A\",\"AO_DEFAULT\",\"WI9 \",\"\",\"\",\"\""};
    auto in_order = [](const std::vector<std::string>& rows) {
        std::string body;
        for (const std::string& r : rows) body += r + "\n";
        return "\"CONTROL START\"\n" + body + "\"END OF VARIABLES\"\n";
    };
    EXPECT_EQ(itab, in_order(in_rows));
    EXPECT_EQ(otab, in_order(out_rows));
    const std::string copy = sim.read("tmp_copy.cpp");
    for (const char* text : {"   *wx9000000C = (uint16)*in1;\n", "   *wx90000010 = (uint16)*in1;\n",
                             "   CanReadI(in1, (uint16 *)wx90000016, (uint16 *)wx90000014);\n",
                             "   CanReadA(in1, (uint16 *)wx90000022, (uint16 *)wx90000020);\n",
                             "   out1 = (float)*(uint16 *)wx9000002C;\n",
                             "   CanWriteI(&out1, (uint16 *)wx90000032, (uint16 *)wx90000030);\n",
                             "   CanWriteA(&out1, (uint16 *)wx9000003E, (uint16 *)wx9000003C);\n"})
        EXPECT_TRUE(has(copy, text)) << text;

    std::vector<std::string> args = {"--ticks", "40", "--set", "R1=1", "--set", "R3=1"};
    for (const auto& [name, v] : k_fed) {
        args.push_back("--set");
        args.push_back(name + "=" + std::to_string(v));
    }
    args.push_back("debug/APP.dll");
    const run_result sr = run_program(SIMHOST_EXE, args, "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(sr.exit_code, 0) << sr.output;
    std::map<std::string, double> sv = simhost_values(sr.output);
    // No new data: after R1's 100 ms the items take their defaults (the REAL's 2.5,
    // 77, bit 0 of the byte, FALSE); R3 has no time-out of its own within the run.
    const run_result quiet = run_program(SIMHOST_EXE, {"--ticks", "40", "--set", "R1=0", "--set", "RI2=5", "debug/APP.dll"},
                                         "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(quiet.exit_code, 0) << quiet.output;
    std::map<std::string, double> qv = simhost_values(quiet.output);
    EXPECT_EQ(qv["WI2"], 77);
    EXPECT_NEAR(qv["WA1"], 2.5, 1e-6);
    EXPECT_EQ(qv["WY1"], 1);
    EXPECT_EQ(qv["WB1"], 0);

    // The controller build on the host controller, the same values arriving as frames.
    work_dir host;
    host.write("APP.CDR", echo_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", host);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const int bus_a = testing_ports::free_udp_port(), bus_b = testing_ports::free_udp_port();
    controller_run run(host, {"--commands", "APP.out"},
                       {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus_a), "QX_CAN_MSCAN1_PORT=" + std::to_string(bus_b),
                        "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()), "QX_NET_BIND=127.0.0.1"});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    // Under simhost every transmitted item carries the value fed to its received one.
    const std::vector<echoed> items = {{"WB1", "RB1.BOUT"}, {"WI1", "RI1.IOUT"}, {"WI2", "RI2.IOUT"},
                                       {"WI3", "RI3.IOUT"}, {"WA1", "RA1.AOUT"}, {"WY1", ""},
                                       {"WA3", "RA3.AOUT"}, {"WI9", "RI9.IOUT"}};
    for (const echoed& e : items) {
        ASSERT_TRUE(sv.count(e.item)) << e.item << sr.output;
        const double want = [&] {
            for (const auto& [name, v] : k_fed)
                if (name.substr(1) == std::string(e.item).substr(1)) return v;
            return -1.0;
        }();
        EXPECT_NEAR(sv[e.item], want, 1e-4) << e.item;
    }
    // The custom network's frame on the host controller: its CAN_READ gives the
    // values simhost was fed, and its CAN_WRITE sends the frame back.
    bus_peer pb(bus_b);
    std::map<std::string, std::string> hv;
    std::vector<uint8_t> w3;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        pb.send(0x301, r3_frame());
        w3 = pb.last(0x300);
        const std::string line = run.command("show RA3.AOUT RI9.IOUT");
        for (const char* n : {"RA3.AOUT", "RI9.IOUT"}) hv[n] = value_in(line, n);
        if (hv["RI9.IOUT"] == "4660" && w3 == r3_frame()) break;
    } while (std::chrono::steady_clock::now() < end);
    run.stop(SIGTERM);
    EXPECT_EQ(w3, r3_frame());
    for (const echoed& e : {items[6], items[7]})
        EXPECT_NEAR(std::atof(hv[e.output].c_str()), sv[e.item], 1e-4) << e.item << run.output();
}

// Every block a CANopen network may list has a model now: a block of another kind
// named in its device list stops the simulation build by name, at the network.
TEST(CanSimModels, BlocksWithoutModelStopTheSimulationBuild) {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 4, rg10({}), {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 5, rg10({{"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"NMT_MSTR", "2"}, {"RCV_BF_SZ", "16"}}),
               {list("RPTpdo", "PDO_", {"V1"}), list("RPTnmt", "MSG_", {})})
        .block("BSIM_IN", "V1", 8, rg10({}));
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder_without_build({"APP", "AUTORUN", "SIMULATE"}, "", d);
    EXPECT_EQ(gen.exit_code, 2) << gen.output;
    EXPECT_TRUE(has(gen.output, "ERROR:  BSIM_IN: undefined channel type.\n"))
        << gen.output;
}

}  // namespace
