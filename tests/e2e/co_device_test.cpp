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

// Port A: a CANopen network, node 5, NMT master, with the given device list.
// With `port_b` the CPU board names a second port PB, which the caller adds.
cdr_app network_app(const std::vector<std::string>& devices, const fields& ntw = {}, bool port_b = false) {
    fields n = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"},    {"CAN_BAUD", "0"},     {"SYNC_RATE", "0"},
                {"HB_PDCR_RT", "0"},   {"NMT_MSTR", "2"},   {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "250"}};
    for (const auto& kv : ntw) n[kv.first] = kv.second;
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, port_b ? fields{{"CAN_01", "PA"}, {"CAN_02", "PB"}} : fields{{"CAN_01", "PA"}},
               {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 4, n, {list("RPTpdo", "PDO_", devices), list("RPTnmt", "MSG_", {})});
    // The CPU board in its chassis, which places its CAN ports.
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

fields ksv_fields(int node, const std::string& demand) {
    return {{"RATEGRP", "\"10\""}, {"NODE_ID", std::to_string(node)}, {"DEMAND", demand},
            {"TRK_MX_DIF", "5.0"}, {"TRK_TIME", "250"},  {"RES_MX_DF1", "2.5"},
            {"RES_MX_DF2", "7.5"}, {"DIFF_ER_MD", "2"}};
}

using can_recording::run_capture;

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
    cdr_app app = network_app({"V1", "V2"});
    const std::string dm = add_self_fed(app, "ZMINUS1", "DM", 30, "10");
    const std::string trg = add_self_fed(app, "ZMINUS1_B", "RT", 31, "10");
    fields f = ksv_fields(10, dm);
    f["RD_ID_TRG"] = trg;
    f["TIMEOUT1"] = "100";
    f["RESET"] = "TRUE";
    f["ANALOG_PD"] = "TRUE";
    app.block("CO_KSV", "V1", 20, f);
    // A digital valve positioner, node 11, beside it: its delays in seconds go out as
    // milliseconds in 16 bits, a delay above 65.535 s as the longest one.
    app.block("CO_PXW", "V2", 21,
              {{"RATEGRP", "\"10\""}, {"NODE_ID", "11"}, {"DEMAND", dm}, {"TIMEOUT1", "100"}, {"SD_POS", "TRUE"},
               {"UPDATE_PE", "TRUE"}, {"AUTODET_RQ", "TRUE"}, {"TRK_ALM_LM", "2.5"}, {"TRK_ALM_TM", "70.0"},
               {"TRK_SD_LIM", "5.0"}, {"TRK_SD_TM", "0.25"}, {"RES_MX_DF1", "1.5"}, {"RES_MX_DF2", "3.0"},
               {"RES_ER_MD", "1"}, {"PE_M_ALLIM", "4.0"}, {"PE_M_ALTM", "0.5"}, {"PE_M_SDLIM", "8.0"},
               {"PE_M_SDTM", "1.0"}, {"PE_S_ALLIM", "6.0"}, {"PE_S_ALTM", "1.5"}, {"PE_S_SDLIM", "12.0"},
               {"PE_S_SDTM", "2.0"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d, {k_module_sanitize});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    const int bus = free_udp_port();
    const std::string pcap = d.file("a.pcap"), silent = d.file("silent"), stop = d.file("stop");
    controller_run run(d, {"--commands", "APP.out"},
                       {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus), "QX_CAN_MSCAN0_PCAP=" + pcap,
                        "QX_QL_TCP_PORT=" + std::to_string(free_tcp_port()), "QX_NET_BIND=127.0.0.1", k_module_sanitize});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    live_program valve("/usr/bin/python3",
                       {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "10", "--lag-ms", "60",
                        "--silent-file", silent, "--stop-file", stop, "--serial-after", "123457"},
                       d);
    live_program positioner("/usr/bin/python3",
                            {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "11", "--kind", "pxw",
                             "--status", "0x11", "--lag-ms", "60", "--stop-file", stop},
                            d);
    SCOPED_TRACE(run.output());
    // Names without a block are V1's.
    auto show = [&](const std::vector<std::string>& names) {
        auto full = [](const std::string& n) { return n.find('.') == std::string::npos ? "V1." + n : n; };
        std::string cmd = "show";
        for (const std::string& n : names) cmd.append(1, ' ').append(full(n));
        const std::string line = run.command(cmd);
        std::map<std::string, double> v;
        for (const std::string& n : names) v[n] = std::atof(value_in(line, full(n)).c_str());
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
    // The positioner's identity: sub-indexes 1 to 4 read, 5 to 7 answered with an abort
    // (the identity object has no such entries); the device is not lost for it.
    const std::vector<std::string> pident = {"V2.RD_ID_STAT", "V2.VENDOR_ID", "V2.PXW_SER", "V2.VLV_PRODCD",
                                             "V2.MSG_TO1"};
    v = await(pident, [](auto& x) { return x["V2.RD_ID_STAT"] == 0x1111222 && x["V2.MSG_TO1"] == 0; }, 30);
    EXPECT_EQ(v["V2.RD_ID_STAT"], 0x1111222);
    EXPECT_EQ(v["V2.VENDOR_ID"], 0x1A2);
    EXPECT_EQ(v["V2.PXW_SER"], 123456);
    EXPECT_EQ(v["V2.VLV_PRODCD"], 0);
    EXPECT_EQ(v["V2.MSG_TO1"], 0);

    // Demands and the position that comes back.
    const std::vector<std::string> outs = {
        "POS_FDBK", "KSV",      "MSG_TO1",  "MSG_TO2",    "IN_VOLT",    "ELEC_TEMP",  "EFICIENCY",  "ANALOG_DMD",
        "CUR_FDBK", "CUR_FDBK_F", "POS_RDBK_1", "POS_RDBK_2", "KSV_AL",   "KSV_SD_SYS", "KSV_SD_POS", "KSV_SD",
        "M_R_T_I_P", "EE_W_FLT", "EE_R_FLT", "FAC_CAL_E", "POS_S_ERR2", "COMM_AN_E", "FB_DIF_1",   "FB_DIF_2",
        "MSG1IDOUT", "MSG6IDOUT", "MSG7IDOUT", "MSG9IDOUT", "V2.POS_FDBK", "V2.CUR_FDBK", "V2.PXW", "V2.PXW_SD",
        "V2.PXW_SD_POS", "V2.PXW_AL", "V2.PWRUPRST", "V2.MSG_TO1", "V2.MSG_TO2", "V2.DRVR_TEMP", "V2.INPUT_CUR",
        "V2.INPT1_VOLT", "V2.INPT2_VOLT", "V2.POS_RDBK_1", "V2.CUR_FDBK_F", "V2.STERR0", "V2.STERR3", "V2.STERR4",
        "V2.STERR7", "V2.STERR8", "V2.STERR10", "V2.MSG5IDOUT", "V2.MSG8IDOUT", "V2.MSG9IDOUT", "V2.MSG16IDOUT"};
    const std::vector<float> demands = {50.0f, 0.0f, 100.0f, 106.0f, -5.0f, 105.0f};
    std::set<unsigned> words = {demand_word(0.0f)};
    for (float dmd : demands) {
        const std::string set = "DM.ZMINUS1 " + std::to_string(dmd);
        run.command("set " + set);
        const unsigned w = demand_word(dmd);
        words.insert(w);
        const double want = feedback(w);
        v = await(outs,
                  [&](auto& x) {
                      // The read-backs come in messages of their own, a pass or more after the
                      // feedback: every one of them is awaited.
                      return x["KSV"] == dmd && x["V2.PXW"] == dmd && std::fabs(x["POS_FDBK"] - want) < 0.01 &&
                             std::fabs(x["V2.POS_FDBK"] - want) < 0.01 && std::fabs(x["V2.POS_RDBK_1"] - want) < 0.05 &&
                             std::fabs(x["ANALOG_DMD"] - want) < 0.05 && std::fabs(x["POS_RDBK_1"] - want) < 0.05;
                  },
                  10);
        EXPECT_NEAR(v["V2.POS_FDBK"], want, 0.01) << dmd;
        EXPECT_NEAR(v["V2.POS_RDBK_1"], want, 0.05) << dmd;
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
        {"MSG6IDOUT", 0x2EA}, {"MSG7IDOUT", 0x20A}, {"MSG9IDOUT", 0x40A},
        {"V2.CUR_FDBK", (33438.0f * 0.0013333f) - 43.333332f}, {"V2.PXW_SD", 1}, {"V2.PXW_SD_POS", 0},
        {"V2.PXW_AL", 1}, {"V2.PWRUPRST", 0}, {"V2.MSG_TO1", 0}, {"V2.MSG_TO2", 0}, {"V2.DRVR_TEMP", 45.5},
        {"V2.INPUT_CUR", 0.75}, {"V2.INPT1_VOLT", 24.5}, {"V2.INPT2_VOLT", 23.5}, {"V2.CUR_FDBK_F", 1.5},
        {"V2.STERR0", 1}, {"V2.STERR3", 0x8004}, {"V2.STERR4", 0x105}, {"V2.STERR7", 0x108}, {"V2.STERR8", 0x209},
        {"V2.STERR10", 0x20B}, {"V2.MSG5IDOUT", 0x1EB}, {"V2.MSG8IDOUT", 0x4EB}, {"V2.MSG9IDOUT", 0x20B},
        {"V2.MSG16IDOUT", 0x56B}};
    for (const auto& kv : want) EXPECT_NEAR(v[kv.first], kv.second, 2e-3) << kv.first;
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
    const run_result vr = valve.finish(30), pr = positioner.finish(30);
    ASSERT_EQ(vr.exit_code, 0) << vr.output;
    ASSERT_EQ(pr.exit_code, 0) << pr.output;
    // The positioner: demand, command bits SD_POS and UPDATE_PE, the auto-detection
    // request; its seven parameter messages.
    EXPECT_NE(pr.output.find("\"commands\": [\"8201\"]"), std::string::npos) << pr.output;
    for (unsigned w : words) EXPECT_NE(pr.output.find(std::to_string(w)), std::string::npos) << w << pr.output;
    const std::map<std::string, std::string> params = {
        {"0x30B", real_hex(2.5f) + real_hex(5.0f)},   {"0x40B", real_hex(1.5f) + real_hex(3.0f)},
        {"0x50B", le_hex(65535, 2) + le_hex(250, 2)}, {"0x26B", le_hex(1, 2)},
        {"0x36B", real_hex(4.0f) + real_hex(8.0f)},   {"0x46B", real_hex(6.0f) + real_hex(12.0f)},
        {"0x56B", le_hex(500, 2) + le_hex(1000, 2) + le_hex(1500, 2) + le_hex(2000, 2)}};
    for (const auto& [cob, payload] : params)
        EXPECT_NE(pr.output.find("\"" + cob + "\": \"" + payload + "\""), std::string::npos) << cob << pr.output;
    run.stop(SIGTERM);
    for (unsigned w : words) EXPECT_NE(vr.output.find(std::to_string(w)), std::string::npos) << w << vr.output;
    const std::string rpdo2 = real_hex(0.05f) + le_hex(250, 2) + le_hex(2, 2);
    const std::string rpdo3 = real_hex(0.025f) + real_hex(0.075f);
    EXPECT_NE(vr.output.find("\"commands\": [\"0a\"]"), std::string::npos) << vr.output;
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
        if (r.id == 0x20B) {
            ASSERT_EQ(r.data.size(), 8u) << r.data;
            EXPECT_EQ(r.data.substr(4), "8201");
        }
        if (r.id == 0x50B) {
            EXPECT_EQ(r.data, params.at("0x50B"));
        }
        if (r.id == 0x40A) {
            EXPECT_EQ(r.data, rpdo3);
        }
    }
    EXPECT_EQ(sent, words);
    for (unsigned long id : {0x18Aul, 0x28Aul, 0x2EAul, 0x30Aul, 0x40Aul, 0x18Bul, 0x4EBul, 0x20Bul, 0x56Bul})
        EXPECT_GE(seen[id], 3) << std::hex << id;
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

// The limits and refusals of the device blocks, and the enable rules at the limit:
// 16 devices of one type on one network are taken (one of them disabled by its
// constant enable, which still closes the port's processes), a 17th is refused, a
// device that no network lists is refused, a network disabled by a constant gives its
// devices no code.
TEST(CoDevice, LimitsAndRefusals) {
    auto names = [](const char* prefix, int n) {
        std::vector<std::string> v;
        for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
        return v;
    };
    auto add = [](cdr_app& app, const char* type, const std::vector<std::string>& blocks, int id,
                  const fields& extra = {}) {
        int node = 1;
        for (const std::string& n : blocks) {
            fields f = std::strcmp(type, "CO_KSV") == 0
                           ? ksv_fields(node++, "50.0")
                           : fields{{"RATEGRP", "\"10\""}, {"NODE_ID", std::to_string(node++)}, {"DEMAND", "50.0"}};
            for (const auto& kv : extra) f[kv.first] = kv.second;
            app.block(type, n, id++, f);
        }
    };
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        std::vector<std::string> said;
        int exit_code = 2;
        const char* input = nullptr;  // without AUTORUN, this standard input
    };
    auto servo = [&] {
        cdr_app a = network_app({"M1"});
        a.block("CO_MZL", "M1", 20, {{"RATEGRP", "\"10\""}, {"NODE_ID", "3"}, {"DEMAND", "50.0"}});
        return a;
    };
    const std::vector<row> rows = {
        {"17 valve position controllers on one network",
         [&] {
             cdr_app a = network_app(names("V", 17));
             add(a, "CO_KSV", names("V", 17), 20);
             return a;
         },
         {"ERROR:  CO_KSV: More than 16 CO_KSV blocks."}},
        {"17 positioners on one network",
         [&] {
             cdr_app a = network_app(names("P", 17));
             add(a, "CO_PXW", names("P", 17), 20);
             return a;
         },
         {"ERROR:  CO_PXW: More than 16 CO_PXW blocks."}},
        {"a valve in no network's list",
         [&] {
             cdr_app a = network_app({"V1"});
             add(a, "CO_KSV", {"V1", "V2"}, 20);
             return a;
         },
         {"ERROR:V2 Not found in Parent.", "Make sure Image is defined in CAN_PORT"}},
        {"a constant node id above 31",
         [&] {
             cdr_app a = network_app({"V1"});
             a.block("CO_KSV", "V1", 20, ksv_fields(40, "50.0"));
             return a;
         },
         {"WARNING:  Your NODE_ID in V1\nWARNING:  is above the 31 limit"}},
        {"a servo under AUTORUN", servo,
         {"WARNING:  CO_MZL block has not been tested by Brennick\n          design assurance.", "Type Y to continue"},
         4},
        {"a servo, the warning declined", servo, {"Type Y to continue"}, 3, "n\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app().text());
        const run_result res = r.input != nullptr ? run_coder_without_build({"APP"}, r.input, d)
                                                  : run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(res.exit_code, r.exit_code) << res.output;
        for (const std::string& s : r.said) EXPECT_NE(res.output.find(s), std::string::npos) << s << res.output;
    }

    // Port A: 16 valves, the last disabled by its constant enable, and a positioner
    // enabled in lower case; port B's network is disabled by a constant.
    std::vector<std::string> list_a = names("V", 16);
    list_a.push_back("P1");
    cdr_app a = network_app(list_a, {}, true);
    a.block("CAN_PORT", "PB", 6, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NB"}}}}, k_no_xcp});
    a.block("COPEN_NTW", "NB", 7,
            {{"RATEGRP", "\"10\""}, {"CAN_NTW_EN", "FALSE"}, {"NODE_ID", "6"}, {"NMT_MSTR", "1"}, {"RCV_BF_SZ", "16"}},
            {list("RPTpdo", "PDO_", {"W1"}), list("RPTnmt", "MSG_", {})});
    add(a, "CO_KSV", names("V", 15), 20);
    add(a, "CO_KSV", {"V16"}, 40, {{"CO_KSV_EN", "false"}});
    add(a, "CO_KSV", {"W1"}, 41);
    add(a, "CO_PXW", {"P1"}, 42, {{"CO_PXW_EN", "true"}});
    work_dir d;
    d.write("APP.CDR", a.text());
    const run_result res = run_coder_without_build({"APP", "AUTORUN"}, "", d);
    ASSERT_TRUE(d.exists("tmp_qxsp.c")) << res.output;
    const std::string q = d.read("tmp_qxsp.c"), init = d.read("tmp_init.c");
    EXPECT_NE(res.output.find("KEP Vorev  program is completed."), std::string::npos) << res.output;
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(q, "QXOS_PROCESS CANOPEN_KSVSlowMsg0(void *pParam)"), 1u);
    EXPECT_EQ(count(q, "QXOS_PROCESS KSV_Tx_Rcv_Identity0(void *pParam)"), 1u);
    EXPECT_EQ(count(q, "QXOS_PROCESS CANOPEN_PXWSlowMsg0(void *pParam)"), 1u);
    EXPECT_EQ(count(q, "QXOS_PROCESS PXW_Tx_Rcv_Identity0(void *pParam)"), 1u);
    // 750 ms shared by 16 valves: 50 ms after each enabled one; 750 ms for the one positioner.
    EXPECT_EQ(count(q, "\n       QXOS_SleepMillisec(50);\n"), 15u);
    EXPECT_EQ(count(q, "\n       QXOS_SleepMillisec(750);\n"), 1u);
    EXPECT_EQ(count(q, "for block name V15\n"), 1u);
    EXPECT_EQ(count(q, "for block name P1\n"), 1u);
    EXPECT_EQ(count(q, "for block name V16\n"), 0u);
    EXPECT_EQ(count(q, "for block name W1\n"), 0u);
    EXPECT_EQ(count(q, "Identity1"), 0u);
    for (const char* p : {"_CANOPEN_KSVSlowMsgPid0", "_KSV_Tx_Rcv_IdentityPid0", "_CANOPEN_PXWSlowMsgPid0",
                          "_PXW_Tx_Rcv_IdentityPid0"})
        EXPECT_EQ(count(init, std::string("QXOS_ResumeProcess(") + p + "=QXOS_CreateProcess("), 1u) << p;
}

// A servo position controller (node 12) and a gas metering valve (node 13) on one
// network against their simulated devices: the servo's demand in its 16-bit scaling,
// position and current demand, status and error words, feedback voltages and the
// calibration request; the gas valve's command message with the gas properties and the
// flow in litres per hour (negative and too large flows bounded to the unsigned
// field), its position, pressures, flows and status bits; both
// identities. When the devices stop, every message times out on its own outputs.
// The servo's warning is answered with Y (under AUTORUN the run would end with exit 4).
TEST(CoDeviceRun, LongServoAndGasValveOnTheBus) {
    cdr_app app = network_app({"M1", "U1"});
    const std::string dm = add_self_fed(app, "ZMINUS1", "DM", 30, "10");
    app.block("CO_MZL", "M1", 20,
              {{"RATEGRP", "\"10\""}, {"NODE_ID", "12"}, {"DEMAND", dm}, {"TIMEOUT1", "100"}, {"ALM_RST", "TRUE"},
               {"CT_ENABLE", "TRUE"}, {"KP", "1.0"}, {"KI", "2.5"}, {"NULL_I", "0.5"}, {"NULL_I_OFF", "-0.25"},
               {"MA_MIN_POS", "4.0"}, {"MA_MAX_POS", "20.0"}, {"MANUAL_IN", "25.0"}, {"E_M_STROKE", "TRUE"}});
    app.block("CO_ULVAR", "U1", 21,
              {{"RATEGRP", "\"10\""}, {"NODE_ID", "13"}, {"DEMAND", dm}, {"SPEC_GRVTY", "0.5"}, {"SPEC_HEATS", "1.25"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP"}, "Y\n\n", d, {k_module_sanitize});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    EXPECT_NE(gen.output.find("WARNING:  CO_MZL block has not been tested by Brennick"), std::string::npos);

    const int bus = free_udp_port();
    const std::string stop = d.file("stop");
    controller_run run(d, {"--commands", "APP.out"},
                       {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus),
                        "QX_QL_TCP_PORT=" + std::to_string(free_tcp_port()), "QX_NET_BIND=127.0.0.1", k_module_sanitize});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    live_program servo("/usr/bin/python3",
                       {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "12", "--kind", "mzl", "--lag-ms",
                        "60", "--stop-file", stop},
                       d);
    live_program gas("/usr/bin/python3",
                     {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "13", "--kind", "ulvar", "--lag-ms",
                      "60", "--stop-file", stop},
                     d);
    SCOPED_TRACE(run.output());
    auto show = [&](const std::vector<std::string>& names) {
        std::string cmd = "show";
        for (const std::string& n : names) cmd.append(1, ' ').append(n);
        const std::string line = run.command(cmd);
        std::map<std::string, double> v;
        for (const std::string& n : names) v[n] = std::atof(value_in(line, n).c_str());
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
    run.command("set DM.ZMINUS1 50");
    // The servo's demand word (0 counts -10 %, 65535 counts 110 %, rounded) and what it
    // reports back: its position and its current demand in their own scalings.
    const unsigned word = static_cast<unsigned>(std::lround((50.0f + 10.0f) * 546.125f));
    const double target = word / 546.125 - 10.0;
    const double pos_rdbk = std::lround((target + 10.0) / 0.001831055) * 0.0018311f - 10.0f;
    const double cur = std::lround(262.5 / 0.00762951) * 0.0076295f - 250.0f;
    const std::vector<std::string> names = {
        "M1.RD_ID_STAT", "M1.VENDOR_ID", "M1.POS_RDBK", "M1.CURENT_DMD", "M1.MZL_SD",    "M1.MZL_AL",
        "M1.DEMAND_SD",  "M1.EXTERN_SD", "M1.POS_RNG_1", "M1.CO_SD",      "M1.FB_RNG_2",  "M1.DRV_OVRCT",
        "M1.FB_RNG_1",   "M1.ACT_OHMS",  "M1.OP_STATUS", "M1.ACTIVE_DMD", "M1.MZL_CAL_ST", "M1.MA_OUT",
        "M1.FDBK_V_1A",  "M1.FDBK_V_2B", "M1.COPEN_DMD", "M1.CAL_STAT_R", "M1.MSG_TO1",   "M1.MSG_TO2",
        "M1.MSG1IDOUT",  "M1.MSG5IDOUT", "M1.MSG9IDOUT", "M1.MSG13IDOUT", "M1.MZL",       "U1.RD_ID_STAT",
        "U1.SER_NUM",    "U1.ACTUAL_POS", "U1.DES_POS",  "U1.ABS_FGP_IN", "U1.DELTA_FGP", "U1.FUEL_TEMP",
        "U1.DES_FLOW",   "U1.CALC_FLOW", "U1.STATUS_OK", "U1.HOLD_POS",   "U1.NO_PRESS",  "U1.CT_SNR_FLT",
        "U1.GT_SNR_FLT", "U1.PS_SNR_FLT", "U1.AN_DMD_FLT", "U1.PWMDMD_FLT", "U1.BATT_LO", "U1.BATT_HI",
        "U1.FGT_LO_ERR", "U1.UV_INT_FLT", "U1.UV_SHUTDN", "U1.DEMAND_FLT", "U1.KEY_STATE", "U1.MSG_TO1",
        "U1.MSG_TO2",    "U1.MSG_TO3",   "U1.MSG1IDOUT", "U1.MSG3IDOUT",  "U1.MSG4IDOUT", "U1.CO_ULVAR"};
    std::map<std::string, double> v = await(
        names,
        [&](auto& x) {
            return x["M1.RD_ID_STAT"] == 0x1111 && x["U1.RD_ID_STAT"] == 0x1111 &&
                   std::fabs(x["M1.POS_RDBK"] - pos_rdbk) < 0.01 && std::fabs(x["U1.ACTUAL_POS"] - 50.0) < 0.01 &&
                   x["U1.HOLD_POS"] == 1 && x["M1.MSG_TO2"] == 0;
        },
        30);
    const std::map<std::string, double> want = {
        {"M1.RD_ID_STAT", 0x1111}, {"M1.VENDOR_ID", 0x1A2}, {"M1.POS_RDBK", pos_rdbk}, {"M1.CURENT_DMD", cur},
        {"M1.MZL_SD", 1},          {"M1.MZL_AL", 1},        {"M1.DEMAND_SD", 0},      {"M1.EXTERN_SD", 1},
        {"M1.POS_RNG_1", 1},       {"M1.CO_SD", 0},         {"M1.FB_RNG_2", 1},       {"M1.DRV_OVRCT", 1},
        {"M1.FB_RNG_1", 0},        {"M1.ACT_OHMS", 120},    {"M1.OP_STATUS", 3},      {"M1.ACTIVE_DMD", 1},
        {"M1.MZL_CAL_ST", 0},      {"M1.MA_OUT", 12.0},     {"M1.FDBK_V_1A", 3.5},    {"M1.FDBK_V_2B", 2.75},
        {"M1.COPEN_DMD", target},  {"M1.CAL_STAT_R", 5},    {"M1.MSG_TO1", 0},        {"M1.MSG_TO2", 0},
        {"M1.MSG1IDOUT", 0x18C},   {"M1.MSG5IDOUT", 0x1EC}, {"M1.MSG9IDOUT", 0x20C},  {"M1.MSG13IDOUT", 0x26C},
        {"M1.MZL", 50.0},          {"U1.RD_ID_STAT", 0x1111}, {"U1.SER_NUM", 123456}, {"U1.ACTUAL_POS", 50.0},
        {"U1.DES_POS", 50.0},      {"U1.ABS_FGP_IN", 101.3}, {"U1.DELTA_FGP", 5.5},   {"U1.FUEL_TEMP", 25.0},
        {"U1.DES_FLOW", 50.0},     {"U1.CALC_FLOW", 4294967296.0f / 3600.0f}, {"U1.STATUS_OK", 1}, {"U1.HOLD_POS", 1},
        {"U1.NO_PRESS", 0},        {"U1.CT_SNR_FLT", 1},    {"U1.GT_SNR_FLT", 0},     {"U1.PS_SNR_FLT", 1},
        {"U1.AN_DMD_FLT", 1},      {"U1.PWMDMD_FLT", 0},    {"U1.BATT_LO", 1},        {"U1.BATT_HI", 1},
        {"U1.FGT_LO_ERR", 0},      {"U1.UV_INT_FLT", 1},    {"U1.UV_SHUTDN", 0},      {"U1.DEMAND_FLT", 0},
        {"U1.KEY_STATE", 1},       {"U1.MSG_TO1", 0},       {"U1.MSG_TO2", 0},        {"U1.MSG_TO3", 0},
        {"U1.MSG1IDOUT", 0x18D},   {"U1.MSG3IDOUT", 0x38D}, {"U1.MSG4IDOUT", 0x20D},  {"U1.CO_ULVAR", 50.0}};
    // Values are shown with six significant digits.
    for (const auto& kv : want)
        EXPECT_NEAR(v[kv.first], kv.second, std::max(0.01, std::fabs(kv.second) * 1e-5)) << kv.first;

    // Flow demands outside the command's unsigned field: a negative one asks for no
    // flow, one beyond 2^32 l/h for the largest; the gas valve echoes the flow it got.
    const struct {
        const char* demand;
        double flow;  // l/s the valve reports back
    } flows[] = {{"-5", 0.0}, {"1000000", 3600000000.0f / 3600.0f}, {"2000000", 4294967295.0f / 3600.0f}};
    for (const auto& fl : flows) {
        run.command(std::string("set DM.ZMINUS1 ") + fl.demand);
        const double tol = std::max(0.01, fl.flow * 1e-5);  // six significant digits shown
        v = await({"U1.DES_FLOW"}, [&](auto& x) { return std::fabs(x["U1.DES_FLOW"] - fl.flow) < tol; }, 5);
        EXPECT_NEAR(v["U1.DES_FLOW"], fl.flow, tol) << fl.demand;
    }

    // The devices stop: each message times out on its own outputs.
    { FILE* s = std::fopen(stop.c_str(), "w"); ASSERT_NE(s, nullptr); std::fclose(s); }
    const run_result sr = servo.finish(30), gr = gas.finish(30);
    ASSERT_EQ(sr.exit_code, 0) << sr.output;
    ASSERT_EQ(gr.exit_code, 0) << gr.output;
    v = await(names,
              [](auto& x) {
                  return x["M1.MSG_TO1"] == 1 && x["M1.MSG_TO2"] == 1 && x["U1.MSG_TO1"] == 1 && x["U1.MSG_TO2"] == 1 &&
                         x["U1.MSG_TO3"] == 1;
              },
              10);
    for (const char* n : {"M1.MSG_TO1", "M1.MSG_TO2", "U1.MSG_TO1", "U1.MSG_TO2", "U1.MSG_TO3"}) EXPECT_EQ(v[n], 1) << n;
    for (const char* n : {"M1.POS_RDBK", "M1.CURENT_DMD", "M1.MZL_SD", "U1.ACTUAL_POS", "U1.FUEL_TEMP", "U1.DES_FLOW",
                          "U1.STATUS_OK", "U1.HOLD_POS", "U1.KEY_STATE"})
        EXPECT_EQ(v[n], 0) << n;
    EXPECT_EQ(v["M1.ACT_OHMS"], 120);  // the slow messages' outputs keep their values
    run.stop(SIGTERM);

    // What the devices received: the servo's demand word and command byte (alarm reset
    // and the current-trim enable), its gains, null currents, span and the manual
    // stroke request; the gas valve's gas properties and flow.
    const unsigned low = static_cast<unsigned>(std::lround((-5.0f + 10.0f) * 546.125f));
    EXPECT_NE(sr.output.find("\"demands\": [" + std::to_string(word) + ", " + std::to_string(low) + ", 65535]"),
              std::string::npos)
        << sr.output;
    EXPECT_NE(sr.output.find("\"commands\": [\"12\"]"), std::string::npos) << sr.output;
    const std::map<std::string, std::string> params = {{"0x30C", real_hex(1.0f) + real_hex(2.5f)},
                                                       {"0x40C", real_hex(0.5f) + real_hex(-0.25f)},
                                                       {"0x50C", real_hex(4.0f) + real_hex(20.0f)},
                                                       {"0x26C", real_hex(25.0f) + "05000100"}};
    for (const auto& [cob, payload] : params)
        EXPECT_NE(sr.output.find("\"" + cob + "\": \"" + payload + "\""), std::string::npos) << cob << sr.output;
    const std::string gas_props = le_hex(5000u | (12500u << 16), 4);
    std::string gas_cmds = "\"commands\": [";
    for (uint32_t flow : {180000u, 0u, 3600000000u, 0xFFFFFFFFu})
        gas_cmds += std::string(flow == 180000u ? "" : ", ") + "\"" + gas_props + le_hex(flow, 4) + "\"";
    gas_cmds += "]";
    EXPECT_NE(gr.output.find(gas_cmds), std::string::npos) << gr.output;
}

// The gas valve's command message carries the gas properties in two 16-bit fields,
// 10000 counts a unit: a specific gravity or ratio of specific heats beyond what its
// field holds goes out as the field's largest value, a negative one as 0, and neither
// reaches the other's bytes.
TEST(CoDeviceRun, LongGasPropertiesStayInTheirFields) {
    cdr_app app = network_app({"U1"});
    const std::string grav = add_self_fed(app, "ZMINUS1", "GR", 30, "10");
    const std::string heats = add_self_fed(app, "ZMINUS1", "HT", 31, "10");
    // A count of the group's passes: the test waits for passes, never for a time.
    app.block("ZMINUS1", "CNTZ", 32, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "CNT.ADD"}})
        .block("ADD", "CNT", 33, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", "CNTZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("CO_ULVAR", "U1", 21,
              {{"RATEGRP", "\"10\""}, {"NODE_ID", "13"}, {"DEMAND", "10.0"}, {"SPEC_GRVTY", grav}, {"SPEC_HEATS", heats}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d, {k_module_sanitize});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    const int bus = free_udp_port();
    const std::string stop = d.file("stop");
    controller_run run(d, {"--commands", "APP.out"},
                       {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus),
                        "QX_QL_TCP_PORT=" + std::to_string(free_tcp_port()), "QX_NET_BIND=127.0.0.1", k_module_sanitize});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    live_program gas("/usr/bin/python3",
                     {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "13", "--kind", "ulvar", "--stop-file", stop},
                     d);
    auto passes = [&] { return std::atof(value_in(run.command("show CNT.ADD"), "CNT.ADD").c_str()); };
    // The valve takes commands once it is operational: its status message then comes in.
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (value_in(run.command("show U1.STATUS_OK"), "U1.STATUS_OK") != "1" && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_EQ(value_in(run.command("show U1.STATUS_OK"), "U1.STATUS_OK"), "1") << run.output();
    }
    const struct {
        const char* gravity;
        const char* heats;
        uint32_t fields;  // the command's first four bytes
    } cases[] = {
        {"0.5", "1.25", 5000u | (12500u << 16)},
        {"7.0", "1.25", 65535u | (12500u << 16)},
        {"-1.0", "1.25", 0u | (12500u << 16)},
        {"0.5", "9.0", 5000u | (65535u << 16)},
        {"0.5", "-2.0", 5000u},
    };
    for (const auto& c : cases) {
        run.command(std::string("set ") + grav + " " + c.gravity);
        run.command(std::string("set ") + heats + " " + c.heats);
        // Twenty passes with these values: the valve takes the command of each.
        const double from = passes();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (passes() < from + 20 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    { FILE* f = std::fopen(stop.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    const run_result gr = gas.finish(30);
    run.stop(SIGTERM);
    ASSERT_EQ(gr.exit_code, 0) << gr.output;
    // 10 l/s is 36000 l/h in the last four bytes.
    for (const auto& c : cases)
        EXPECT_NE(gr.output.find("\"" + le_hex(c.fields, 4) + le_hex(36000u, 4) + "\""), std::string::npos)
            << c.gravity << " " << c.heats << "\n" << gr.output;
}

}  // namespace
