// Values packed into the 16-bit words that peers read, seen from outside while the
// host controller runs the module, built and run with the undefined-behaviour checks
// (CODER_MODULE_SANITIZE=1): a value beyond a word goes as the nearer end of the
// word's range as its reader takes it, a value that is not a number as 0, and no
// conversion on the way is undefined.
//
// Modbus: mbpoll reads a slave block's input registers and READ holding registers,
// and an independent libmodbus server holds the registers a master block writes;
// both kinds of register take -32768..65535, which a reader taking the word signed
// or unsigned reads as it was meant where either reading can. Ethernet global data:
// the INTEGER of a produced exchange, read signed by every consumer, takes
// -32768..32767; tshark decodes the datagrams as they arrived.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

constexpr int k_patience_ms = 30000;

std::string hex4(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%04X", v & 0xFFFFu);
    return b;
}

// What mbpoll reads of `count` registers of `table` (3 input, 4 holding) from the
// first, in hexadecimal: "0x8000 0xFFFF ...", or empty when it read nothing.
std::string mbpoll_words(int port, int table, int count) {
    const std::string cmd = std::string(MBPOLL) + " -m tcp -p " + std::to_string(port) + " -a 1 -t " +
                            std::to_string(table) + ":hex -r 1 -c " + std::to_string(count) + " -1 127.0.0.1 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        ::pclose(p);
    }
    std::string words;
    for (int k = 1; k <= count; ++k) {
        const std::string tag = "[" + std::to_string(k) + "]: \t";
        const size_t at = out.find(tag);
        if (at == std::string::npos) return std::string();
        words += (k > 1 ? " " : "") + out.substr(at + tag.size(), 6);
    }
    return words;
}

// Holding registers 10 to 12 of the libmodbus server's last "state" line.
std::string peer_registers(const std::string& output) {
    const size_t line = output.rfind("state coils=");
    if (line == std::string::npos) return std::string();
    const size_t at = output.find(" regs=", line), end = output.find('\n', line);
    if (at == std::string::npos || end == std::string::npos) return std::string();
    std::vector<std::string> regs;
    std::stringstream cells(output.substr(at + 6, end - at - 6));
    for (std::string c; std::getline(cells, c, ',');) regs.push_back(c);
    if (regs.size() < 13) return std::string();
    std::string words;
    for (int k = 10; k <= 12; ++k) words += (k > 10 ? " " : "") + hex4(static_cast<unsigned>(std::stoul(regs[k])));
    return words;
}

// Waits until `now()` gives `want`; the last answer.
template <typename F>
std::string await_words(F now, const std::string& want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_patience_ms);
    std::string last;
    while ((last = now()) != want && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return last;
}

TEST(WordLimitsRun, ModbusRegistersHoldTheNearerEndOfTheirRange) {
    work_dir d;
    live_program peer(MODBUS_PEER, {"tcp", "0", "1"}, d);
    const std::string ready = peer.line_after("ready ", 10000);
    ASSERT_FALSE(ready.empty()) << peer.output();
    const int peer_port = std::stoi(ready), scan_port = testing_ports::free_tcp_port();

    // V, set from outside, times 10; N is NaN and E infinite while Q is set to 1000
    // (0 and 1 before).
    cdr_app app;
    const std::string v = add_self_fed(app, "ZMINUS1", "V", 50);
    const nan_switch q = add_nan_switch(app, "Q", 60);
    const std::string n = q.output, e = "QE.E_TO_X";
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "T1"}}, {{"ETHER_", "T2"}}}}})
        .block("TCP_P", "T1", 4,
               {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "127"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}})
        .block("TCP_P", "T2", 5,
               {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"}})
        .block("MODBUS_M", "MM", 6,
               {{"RATEGRP", "\"20\""}, {"SCAN_RATE", "0.1"}, {"USE_PORT_2", "FALSE"}, {"PORT_1", "T1.TCP_P"},
                {"ASCII_RTU", "2"}, {"M_RST", "FALSE"}},
               {cdr_group{"RPT",
                          {{{"S_ADD_", "1"}, {"I_MOD_", "FALSE"}, {"E_RST_", "FALSE"}, {"TIMEOUT_", "0.5"},
                            {"BW_ADD_", "0"}, {"BR_F_CODE_", "2"}, {"BR_ADD_", "18"}, {"S_IP_1_", "127"},
                            {"S_IP_2_", "0"}, {"S_IP_3_", "0"}, {"S_IP_4_", "1"}, {"AR_F_CODE_", "3"},
                            {"AR_ADD_", "0"}, {"AW_ADD_", "10"}}},
                          {{cdr_group{"RPTbw", {{{"BW_V_", "TRUE"}}}}, cdr_group{"RPTbr", {{{"BR_D_", "FALSE"}}}},
                            cdr_group{"RPTar", {{{"AR_M_", "1.0"}, {"AR_D_", "0.0"}}}},
                            cdr_group{"RPTaw", {{{"AW_V_", v}, {"AW_M_", "10.0"}},
                                                {{"AW_V_", n}, {"AW_M_", "1.0"}},
                                                {{"AW_V_", e}, {"AW_M_", "1.0"}}}}}}}})
        .block("MODBUS_S", "MS", 7,
               {{"RATEGRP", "\"20\""}, {"RST", "FALSE"}, {"INIT_MOD", "FALSE"}, {"BW_ADD", "0"}, {"BR_ADD", "0"},
                {"AR_ADD", "0"}, {"AW_ADD", "0"}},
               {cdr_group{"RPTp", {{{"PORT_", "T2.TCP_P"}, {"TIME_OUT_", "30.0"}, {"ASC_RTU_", "2"}, {"NET_ADDR_", "1"}}}},
                cdr_group{"RPTbw", {{{"BW_T_", "\"DEFAULT\""}, {"BW_DR_", "FALSE"}}}},
                cdr_group{"RPTbr", {{{"BR_V_", "TRUE"}}}},
                cdr_group{"RPTar", {{{"AR_M_", "10.0"}, {"AR_V_", v}}, {{"AR_M_", "1.0"}, {"AR_V_", n}},
                                    {{"AR_M_", "1.0"}, {"AR_V_", e}}}},
                cdr_group{"RPTaw", {{{"AW_M_", "10.0"}, {"AW_T_", "\"READ\""}, {"AW_DR_", v}},
                                    {{"AW_M_", "1.0"}, {"AW_T_", "\"READ\""}, {"AW_DR_", n}}}}});
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d, {k_module_sanitize});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    controller_run run(d, shown_run_args({v}),
                       controller_env(d, {k_module_sanitize, "QX_NET_BIND=127.0.0.1",
                                          "QX_MODBUS_TCP_SERVER_PORT=" + std::to_string(peer_port),
                                          "QX_MODBUS_TCP_PORT=" + std::to_string(scan_port)}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    auto slave_inputs = [&] { return mbpoll_words(scan_port, 3, 3); };
    auto slave_holding = [&] { return mbpoll_words(scan_port, 4, 2); };
    auto master_writes = [&] {
        peer.wait_for("\x01", 100);   // takes in what the server printed meanwhile
        return peer_registers(peer.output());
    };
    // V x 10 into the word; each step changes every word that V fills.
    const struct {
        const char* v;
        unsigned word;
    } steps[] = {
        {"12.3", 0x007B},       {"-5000", 0x8000},  {"1e+06", 0xFFFF},    {"4000", 0x9C40},
        {"3276.7", 0x7FFF},     {"-1e+30", 0x8000},  {"6553.5", 0xFFFF}, {"-3276.8", 0x8000},
        {"1e+30", 0xFFFF},       {"-0.1", 0xFFFF},   {"0", 0x0000},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string("V = ") + s.v);
        EXPECT_EQ(run.command("set " + v + " " + s.v), "set " + v + "=" + s.v) << run.output();
        const std::string w = hex4(s.word);
        EXPECT_EQ(await_words(slave_inputs, w + " 0x0000 0x0001"), w + " 0x0000 0x0001");
        EXPECT_EQ(await_words(slave_holding, w + " 0x0000"), w + " 0x0000");
        EXPECT_EQ(await_words(master_writes, w + " 0x0000 0x0001"), w + " 0x0000 0x0001");
    }
    // Not a number: 0; infinite: the word's upper end.
    EXPECT_EQ(run.command("set " + q.settable + " 1000"), "set " + q.settable + "=1000");
    EXPECT_EQ(await_words(slave_inputs, "0x0000 0x0000 0xFFFF"), "0x0000 0x0000 0xFFFF");
    EXPECT_EQ(await_words(slave_holding, "0x0000 0x0000"), "0x0000 0x0000");
    EXPECT_EQ(await_words(master_writes, "0x0000 0x0000 0xFFFF"), "0x0000 0x0000 0xFFFF");

    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    EXPECT_EQ(run.output().find("runtime error"), std::string::npos) << run.output();
}

// ---- Ethernet global data --------------------------------------------------------

// A capture file of IPv4 datagrams (link type 228) from 127.0.0.1 to 127.0.0.1:port,
// each with its IPv4 and UDP headers, for tshark to decode.
void write_capture(const std::string& path, int port, const std::vector<std::string>& payloads) {
    std::ofstream out(path, std::ios::binary);
    auto le32 = [&out](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.put(static_cast<char>(v >> (8 * k)));
    };
    auto le16 = [&out](uint16_t v) {
        out.put(static_cast<char>(v));
        out.put(static_cast<char>(v >> 8));
    };
    le32(0xA1B2C3D4u);
    le16(2);
    le16(4);
    le32(0);
    le32(0);
    le32(65535);
    le32(228);
    uint32_t second = 1;
    for (const std::string& p : payloads) {
        const uint16_t udp_length = static_cast<uint16_t>(8 + p.size()), total = static_cast<uint16_t>(20 + udp_length);
        unsigned char ip[20] = {0x45, 0, static_cast<unsigned char>(total >> 8), static_cast<unsigned char>(total),
                                0, 0, 0x40, 0, 64, 17, 0, 0, 127, 0, 0, 1, 127, 0, 0, 1};
        uint32_t sum = 0;
        for (int k = 0; k < 20; k += 2) sum += static_cast<uint32_t>(ip[k] << 8 | ip[k + 1]);
        while (sum >> 16) sum = (sum & 0xFFFFu) + (sum >> 16);
        ip[10] = static_cast<unsigned char>(~sum >> 8);
        ip[11] = static_cast<unsigned char>(~sum);
        const unsigned char udp[8] = {0x30, 0x39, static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port),
                                      static_cast<unsigned char>(udp_length >> 8), static_cast<unsigned char>(udp_length),
                                      0, 0};
        le32(second++);
        le32(0);
        le32(total);
        le32(total);
        out.write(reinterpret_cast<const char*>(ip), sizeof ip);
        out.write(reinterpret_cast<const char*>(udp), sizeof udp);
        out.write(p.data(), static_cast<std::streamsize>(p.size()));
    }
}

// The datagram that arrives on `s` within `ms`, or empty.
std::string receive(int s, int ms) {
    pollfd p = {s, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return std::string();
    char buf[2048];
    const ssize_t n = ::recv(s, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

TEST(WordLimitsRun, AProducedGlobalDataIntegerHoldsTheNearerEndOfTheSignedWord) {
    const int listener = testing_ports::socket_bound_to(SOCK_DGRAM, "127.0.0.1");
    ASSERT_GE(listener, 0);
    const int gdx_port = testing_ports::bound_port(listener), producer_port = testing_ports::free_udp_port();

    // One INTEGER, set from outside, sent every 20 ms to 127.0.0.1.
    cdr_app prod;
    const std::string i = add_self_fed(prod, "ZMINUS1_I", "I", 50);
    prod.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "UP"}}}}})
        .block("UDP_P", "UP", 3, {{"S_PORT", "\"" + std::to_string(producer_port) + "\""}})
        .block("I_TO_T", "STAMP", 4, {{"RATEGRP", "\"20\""}, {"IN", "0"}})
        .block("GDX_PROD", "PROD", 5, {{"RATEGRP", "\"20\""}, {"XFER_RATE", "20"}, {"REAL_TIME", "STAMP.I_TO_T"}},
               {{"RPTp",
                 {{{"PORT_", "UP.UDP_P"}, {"P_ID_1_", "10"}, {"P_ID_2_", "20"}, {"P_ID_3_", "30"}, {"P_ID_4_", "40"},
                   {"EXC_NUM_", "7"}, {"P_IP_1_", "127"}, {"P_IP_2_", "0"}, {"P_IP_3_", "0"}, {"P_IP_4_", "1"}}}},
                {"RPT", {{{"GDX_P_", i}}}}});
    work_dir d;
    d.write("APP.CDR", prod.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d, {k_module_sanitize});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    controller_run run(d, shown_run_args({i}),
                       controller_env(d, {k_module_sanitize, "QX_NET_BIND=127.0.0.1", "QX_GDX_PORT=" + std::to_string(gdx_port)}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    // Each value, and the word the consumer reads as a signed 16-bit value.
    const struct {
        const char* value;
        unsigned word;
    } steps[] = {{"1234", 0x04D2},        {"40000", 0x7FFF},       {"-1", 0xFFFF},   {"-40000", 0x8000},
                 {"32767", 0x7FFF},       {"-32768", 0x8000},      {"2147483647", 0x7FFF},
                 {"-2147483648", 0x8000}, {"65536", 0x7FFF},       {"0", 0x0000}};
    // The word as it travels, least significant byte first.
    auto wire = [](unsigned word) { return std::string{static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)}; };
    std::vector<std::string> datagrams;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(run.command(std::string("set ") + i + " " + s.value), "set " + i + "=" + s.value) << run.output();
        // The packets until one carries the value (the producer sends from 2 s after
        // the start on).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_patience_ms);
        std::string got;
        while (std::chrono::steady_clock::now() < deadline) {
            got = receive(listener, 1000);
            if (got.size() >= 34 && got.substr(32, 2) == wire(s.word)) break;
        }
        ASSERT_GE(got.size(), 34u) << run.output();
        EXPECT_EQ(got.substr(32, 2), wire(s.word)) << run.output();
        datagrams.push_back(got);
    }
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    EXPECT_EQ(run.output().find("runtime error"), std::string::npos) << run.output();
    ::close(listener);

    // tshark, an outside decoder of the exchange, reads the same datagrams.
    write_capture(d.file("gdx.pcap"), gdx_port, datagrams);
    const run_result fields =
        run_program("/usr/bin/tshark",
                    {"-r", "gdx.pcap", "-d", "udp.port==" + std::to_string(gdx_port) + ",egd", "-T", "fields", "-E",
                     "separator=|", "-e", "egd.pid", "-e", "egd.exid", "-e", "data.data"},
                    "", d);
    ASSERT_EQ(fields.exit_code, 0) << fields.output;
    std::string want;
    for (const auto& s : steps) {
        char bytes[16];
        std::snprintf(bytes, sizeof bytes, "%02x%02x", s.word & 0xFFu, (s.word >> 8) & 0xFFu);
        want += std::string("10.20.30.40|0x00000007|") + bytes + "\n";
    }
    std::string decoded;
    std::stringstream lines(fields.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find('|') != std::string::npos) decoded += line + "\n";
    EXPECT_EQ(decoded, want) << fields.output;
}

}  // namespace
