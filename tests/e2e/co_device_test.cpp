// CANopen device blocks: a valve position controller on the simulated bus, driven
// by a generated application on the host controller against the simulated valve of
// tests/controller/canopen/valve_node.py; the recorded bus as tshark decodes it; and
// the limits and refusals of the device blocks.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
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

// Port A: a CANopen network, node 5, NMT master, with the given device list.
cdr_app network_app(const std::vector<std::string>& devices, const fields& ntw = {}) {
    fields n = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"},    {"CAN_BAUD", "0"},     {"SYNC_RATE", "0"},
                {"HB_PDCR_RT", "0"},   {"NMT_MSTR", "2"},   {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "250"}};
    for (const auto& kv : ntw) n[kv.first] = kv.second;
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 4, n, {list("RPTpdo", "PDO_", devices), list("RPTnmt", "MSG_", {})});
    return app;
}

fields ksv_fields(int node, const std::string& demand) {
    return {{"RATEGRP", "\"10\""}, {"NODE_ID", std::to_string(node)}, {"DEMAND", demand},
            {"TRK_MX_DIF", "5.0"}, {"TRK_TIME", "250"},  {"RES_MX_DF1", "2.5"},
            {"RES_MX_DF2", "7.5"}, {"DIFF_ER_MD", "2"}};
}

std::string run_capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// The frames of a recording as tshark reads them: identifier and data bytes (hex),
// with the PDOs' bytes as the CANopen dissector gives them.
struct frame_row {
    unsigned long id;
    std::string data;
};
std::vector<frame_row> frames(const std::string& pcap, bool pdo) {
    const std::string out =
        run_capture("tshark -r '" + pcap + "'" + (pdo ? " -d can.subdissector,canopen" : "") +
                    " -T fields -E separator='|' -e can.id -e " +
                    (pdo ? "canopen.pdo.data.bytes" : "data.data") + " 2>/dev/null");
    std::vector<frame_row> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos || bar == 0) continue;
        std::string hex;
        for (char ch : line.substr(bar + 1))
            if (ch != ':') hex.push_back(ch);
        if (hex.empty()) continue;
        rows.push_back({std::stoul(line.substr(0, bar), nullptr, 0), hex});
    }
    return rows;
}

std::string le_hex(uint32_t v, int bytes) {
    std::string s;
    char b[3];
    for (int i = 0; i < bytes; ++i) {
        std::snprintf(b, sizeof b, "%02x", (v >> (8 * i)) & 0xFF);
        s += b;
    }
    return s;
}
std::string real_hex(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le_hex(bits, 4);
}

// The position word a demand is sent as: 2500 counts 0 %, 62500 counts 100 %, worked
// out in the controller's single precision; above 105 % all ones, below -4.16 % zero.
unsigned demand_word(float d) {
    if (d > 105.0f) return 65535;
    if (d < -4.16f) return 0;
    return static_cast<unsigned>((d + 4.1666667f) * 600.0f);
}
// What the valve then reports: its position within its stroke, as a word, and the
// block's feedback from it.
double feedback(unsigned word) {
    double pos = (static_cast<double>(word) - 2500.0) / 600.0;
    pos = std::min(100.0, std::max(0.0, pos));
    const long w = std::lround(2500.0 + pos * 600.0);
    return (static_cast<float>(w) - 2500.0f) * 0.0016667f;
}

// One CO_KSV, node 10, on the host controller against the simulated valve: demands of
// 0, 50 and 100 % and two out of range reach the valve in the position scaling, its
// position, status, values and error words come back into the outputs, its identity
// is read; a valve that stops answering raises MSG_TO1 and MSG_TO2 and drops the
// feedback, an identity read meanwhile reports the time-out, and once it answers again
// the block takes it up again. The recording, decoded by tshark, carries the same bytes.
TEST(CoDeviceRun, LongValvePositionControllerOnTheBus) {
    cdr_app app = network_app({"V1"});
    const std::string dm = add_self_fed(app, "ZMINUS1", "DM", 30, "10");
    const std::string trg = add_self_fed(app, "ZMINUS1_B", "RT", 31, "10");
    fields f = ksv_fields(10, dm);
    f["RD_ID_TRG"] = trg;
    f["TIMEOUT1"] = "100";
    f["RESET"] = "TRUE";
    f["ANALOG_PD"] = "TRUE";
    app.block("CO_KSV", "V1", 20, f);
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    const int bus = free_udp_port();
    const std::string pcap = d.file("a.pcap"), silent = d.file("silent"), stop = d.file("stop");
    controller_run run(d, {"--commands", "APP.out"},
                       {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus), "QX_CAN_MSCAN0_PCAP=" + pcap,
                        "QX_QL_TCP_PORT=" + std::to_string(free_tcp_port()), "QX_NET_BIND=127.0.0.1"});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    live_program valve("/usr/bin/python3",
                       {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "10", "--lag-ms", "60",
                        "--silent-file", silent, "--stop-file", stop, "--serial-after", "123457"},
                       d);
    SCOPED_TRACE(run.output());
    auto show = [&](const std::vector<std::string>& names) {
        std::string cmd = "show";
        for (const std::string& n : names) cmd += " V1." + n;
        const std::string line = run.command(cmd);
        std::map<std::string, double> v;
        for (const std::string& n : names) v[n] = std::atof(value_in(line, "V1." + n).c_str());
        return v;
    };
    auto await = [&](const std::vector<std::string>& names, const std::function<bool(std::map<std::string, double>&)>& ok,
                     int seconds) {
        std::map<std::string, double> v;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        do {
            v = show(names);
            if (ok(v)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        } while (std::chrono::steady_clock::now() < until);
        return v;
    };

    // The identity, read once the network is open.
    const std::vector<std::string> ident = {"RD_ID_STAT", "VENDOR_ID", "PRODUCT_ID", "REV_NUM", "SER_NUM"};
    std::map<std::string, double> v = await(ident, [](auto& x) { return x["RD_ID_STAT"] == 0x1111; }, 20);
    EXPECT_EQ(v["RD_ID_STAT"], 0x1111);
    EXPECT_EQ(v["VENDOR_ID"], 0x1A2);
    EXPECT_EQ(v["PRODUCT_ID"], 0x4B53);
    EXPECT_EQ(v["REV_NUM"], 0x20003);
    EXPECT_EQ(v["SER_NUM"], 123456);

    // Demands and the position that comes back.
    const std::vector<std::string> outs = {
        "POS_FDBK", "KSV",      "MSG_TO1",  "MSG_TO2",    "IN_VOLT",    "ELEC_TEMP",  "EFICIENCY",  "ANALOG_DMD",
        "CUR_FDBK", "CUR_FDBK_F", "POS_RDBK_1", "POS_RDBK_2", "KSV_AL",   "KSV_SD_SYS", "KSV_SD_POS", "KSV_SD",
        "M_R_T_I_P", "EE_W_FLT", "EE_R_FLT", "FAC_CAL_E", "POS_S_ERR2", "COMM_AN_E", "FB_DIF_1",   "FB_DIF_2",
        "MSG1IDOUT", "MSG6IDOUT", "MSG7IDOUT", "MSG9IDOUT"};
    const std::vector<float> demands = {50.0f, 0.0f, 100.0f, 106.0f, -5.0f, 105.0f};
    std::set<unsigned> words = {demand_word(0.0f)};
    for (float dmd : demands) {
        const std::string set = "DM.ZMINUS1 " + std::to_string(dmd);
        run.command("set " + set);
        const unsigned w = demand_word(dmd);
        words.insert(w);
        const double want = feedback(w);
        v = await(outs, [&](auto& x) { return x["KSV"] == dmd && std::fabs(x["POS_FDBK"] - want) < 0.01; }, 10);
        EXPECT_NEAR(v["POS_FDBK"], want, 0.01) << dmd;
        EXPECT_NEAR(v["KSV"], dmd, 1e-4) << dmd;
        EXPECT_NEAR(v["ANALOG_DMD"], want, 0.05) << dmd;
        EXPECT_NEAR(v["POS_RDBK_1"], want, 0.05) << dmd;
    }
    const std::map<std::string, double> want = {
        {"MSG_TO1", 0},    {"MSG_TO2", 0},      {"IN_VOLT", 24.0},   {"ELEC_TEMP", 310.5}, {"EFICIENCY", 0.875},
        {"CUR_FDBK", 1.25}, {"CUR_FDBK_F", 1.5}, {"KSV_AL", 1},      {"KSV_SD_SYS", 0},    {"KSV_SD_POS", 1},
        {"KSV_SD", 0},     {"M_R_T_I_P", 0},     {"EE_W_FLT", 1},     {"EE_R_FLT", 0},      {"FAC_CAL_E", 1},
        {"POS_S_ERR2", 1}, {"COMM_AN_E", 0},     {"FB_DIF_1", 0},     {"FB_DIF_2", 1},      {"MSG1IDOUT", 0x18A},
        {"MSG6IDOUT", 0x2EA}, {"MSG7IDOUT", 0x20A}, {"MSG9IDOUT", 0x40A}};
    for (const auto& kv : want) EXPECT_NEAR(v[kv.first], kv.second, 1e-4) << kv.first;
    const double last = feedback(demand_word(demands.back()));

    // The valve falls silent: the fast message times out at once, the slow ones after
    // a second; an identity read meanwhile finds no answer to its first request, and
    // the valve answers the next ones once it is back (with the serial number of the
    // valve that took its place).
    { FILE* s = std::fopen(silent.c_str(), "w"); ASSERT_NE(s, nullptr); std::fclose(s); }
    v = await(outs, [](auto& x) { return x["MSG_TO1"] == 1 && x["MSG_TO2"] == 1; }, 10);
    EXPECT_EQ(v["MSG_TO1"], 1);
    EXPECT_EQ(v["MSG_TO2"], 1);
    EXPECT_EQ(v["POS_FDBK"], 0);
    EXPECT_EQ(v["KSV_AL"], 0);
    EXPECT_EQ(v["KSV_SD_POS"], 0);
    run.command("set RT.ZMINUS1_B 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    std::remove(silent.c_str());
    v = await(ident, [](auto& x) { return x["SER_NUM"] == 123457; }, 20);
    EXPECT_EQ(v["RD_ID_STAT"], 0x3111);
    EXPECT_EQ(v["VENDOR_ID"], 0);
    EXPECT_EQ(v["PRODUCT_ID"], 0x4B53);
    EXPECT_EQ(v["SER_NUM"], 123457);
    run.command("set RT.ZMINUS1_B 0");
    v = await(outs, [&](auto& x) { return x["MSG_TO1"] == 0 && x["MSG_TO2"] == 0 && std::fabs(x["POS_FDBK"] - last) < 0.01; }, 10);
    EXPECT_EQ(v["MSG_TO1"], 0);
    EXPECT_EQ(v["MSG_TO2"], 0);
    EXPECT_NEAR(v["POS_FDBK"], last, 0.01);
    EXPECT_EQ(v["KSV_AL"], 1);

    // What the valve received.
    { FILE* s = std::fopen(stop.c_str(), "w"); ASSERT_NE(s, nullptr); std::fclose(s); }
    const run_result vr = valve.finish(30);
    ASSERT_EQ(vr.exit_code, 0) << vr.output;
    run.stop(SIGTERM);
    for (unsigned w : words) EXPECT_NE(vr.output.find(std::to_string(w)), std::string::npos) << w << vr.output;
    const std::string rpdo2 = real_hex(0.05f) + le_hex(250, 2) + le_hex(2, 2);
    const std::string rpdo3 = real_hex(0.025f) + real_hex(0.075f);
    EXPECT_NE(vr.output.find("\"commands\": [10]"), std::string::npos) << vr.output;
    EXPECT_NE(vr.output.find("\"0x30A\": \"" + rpdo2 + "\""), std::string::npos) << vr.output;
    EXPECT_NE(vr.output.find("\"0x40A\": \"" + rpdo3 + "\""), std::string::npos) << vr.output;

    // The recording: the demands as position words with the command byte, the slow
    // messages, the valve's position messages, and the identity requests and answers.
    std::set<unsigned> sent;
    std::map<unsigned long, int> seen;
    for (const frame_row& r : frames(pcap, true)) {
        ++seen[r.id];
        if (r.id == 0x20A) {
            ASSERT_EQ(r.data.size(), 6u) << r.data;
            EXPECT_EQ(r.data.substr(4), "0a");
            sent.insert(static_cast<unsigned>(std::stoul(r.data.substr(2, 2) + r.data.substr(0, 2), nullptr, 16)));
        }
        if (r.id == 0x30A) {
            EXPECT_EQ(r.data, rpdo2);
        }
        if (r.id == 0x40A) {
            EXPECT_EQ(r.data, rpdo3);
        }
    }
    EXPECT_EQ(sent, words);
    for (unsigned long id : {0x18Aul, 0x28Aul, 0x2EAul, 0x30Aul, 0x40Aul}) EXPECT_GE(seen[id], 3) << std::hex << id;
    std::vector<std::string> requests, answers;
    for (const frame_row& r : frames(pcap, false)) {
        if (r.id == 0x60A) requests.push_back(r.data);
        if (r.id == 0x58A) answers.push_back(r.data);
    }
    const std::vector<std::string> first = {"4018100100000000", "4018100200000000", "4018100300000000",
                                            "4018100400000000"};
    ASSERT_GE(requests.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 4), first);
    EXPECT_EQ(std::vector<std::string>(requests.begin() + 4, requests.begin() + 8), first);
    ASSERT_GE(answers.size(), 7u);
    EXPECT_EQ(answers[0], "43181001" + le_hex(0x1A2, 4));
    EXPECT_EQ(answers[3], "43181004" + le_hex(123456, 4));
    EXPECT_EQ(answers[4], "43181002" + le_hex(0x4B53, 4));
}

}  // namespace
