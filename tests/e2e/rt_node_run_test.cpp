// I/O nodes on a real-time CAN network (RT_CAN_NTW on the CPU board's first port, 500
// kbit/s): a thermocouple node, a binary-output node, an RTD node and a binary-input
// node against simulated nodes that answer in their message slots after each SYNC. The controller configures them from
// power-up (with their cycle and message timing), reads the thermocouples in
// engineering units, sends the outputs with the rate group's watchdog byte from the
// network's code, resets a node's communication once per rising COMM_RST, starts and
// stops the nodes by NMT, and raises the supervision outputs of a node that drops
// off. tshark reads the recording; the message times are checked against the slots
// worked out here by hand.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "can_recording.h"
#include "cdr_builder.h"
#include "harness.h"
#include "its90_reference.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

using fields = std::map<std::string, std::string>;
using can_recording::run_capture;

struct tc_point {
    const char* name;
    int channel;
    char type;
    const char* units;
    double value;  // hot junction in C, or the EMF in mV for a point in mV
    fields extra;
};
const std::vector<tc_point>& tc_points() {
    static const std::vector<tc_point> p = {
        {"K1", 1, 'K', "C", 400.0, {}},
        {"J2", 2, 'J', "F", 250.0, {}},
        {"T3", 3, 'T', "mV", 5.0, {}},
        {"E6", 6, 'E', "C", 600.0, {{"OFFSET", "1.5"}}},
    };
    return p;
}
// The simulated node's cold junction of channel c, in 1/128 degree C.
double cold_junction(int c) { return (2500.0 + c) / 128.0; }
std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

// Network NA (node id 5, 500 kbit/s) lists the thermocouple node TC (id 12, points in
// the 40 ms group) and the output node BO (id 14, points in the 20 ms group). ENABLE
// and COMM_RST of both come from unit delays the test sets.
cdr_app rt_node_app(const std::vector<std::string>& devs = {"TC", "BO", "RT", "BI"}, const fields& net = {}) {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    cdr_group list{"RPT_RT_DEV", {}};
    for (const std::string& n : devs) list.instances.push_back({{"RT_DEV_", n}});
    fields nf = {{"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"INIT_PERM", "TRUE"}, {"SDO_AVAIL", "1"}};
    for (const auto& kv : net) nf[kv.first] = kv.second;
    app.block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("RT_CAN_NTW", "NA", 4, nf, {list});
    const std::string en = add_self_fed(app, "ZMINUS1_B", "EN", 80, "20");
    const std::string rst = add_self_fed(app, "ZMINUS1_B", "RST", 81, "20");
    const fields inputs = {{"INIT_PERM", "TRUE"}, {"ENABLE", en}, {"NODE_INIT", "FALSE"}, {"COMM_RST", rst},
                           {"NODE_T_EN", "FALSE"}};
    fields tc = inputs;
    tc["NODE_ID"] = "12";
    tc["FAIL_MODE"] = "\"HIGH\"";
    for (const tc_point& p : tc_points()) tc["CH_" + std::to_string(p.channel)] = p.name;
    app.block("FX_TC_8C", "TC", 10, tc);
    int id = 20;
    for (const tc_point& p : tc_points()) {
        fields f = {{"RATEGRP", "\"40\""}, {"TC_TYPE", std::string("\"") + p.type + "\""},
                    {"UNITS", std::string("\"") + p.units + "\""}, {"CJ_SELECT", "ON_DEVICE"},
                    {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}};
        for (const auto& kv : p.extra) f[kv.first] = kv.second;
        app.block("FX_TC", p.name, id++, f);
    }
    fields bo = inputs;
    bo["NODE_ID"] = "14";
    bo["RDBK_EN"] = "TRUE";
    bo["CH_1"] = "O1";
    bo["CH_5"] = "O5";
    bo["CH_16"] = "O16";
    app.block("FX_BO_16C", "BO", 40, bo);
    for (const char* o : {"O1", "O5", "O16"}) app.block("FX_BOUT", o, id++, {{"RATEGRP", "\"20\""}, {"IN", "TRUE"}});
    // An RTD node (id 16) with one channel in ohms, a binary input node (id 18) with one.
    fields rt = inputs;
    rt["NODE_ID"] = "16";
    rt["CH_1"] = "R1";
    app.block("FX_RTD_8C", "RT", 50, rt);
    app.block("FX_RTD", "R1", 51,
              {{"RATEGRP", "\"40\""}, {"CURVE", "\"A\""}, {"OHM_VAL", "\"100\""}, {"UNITS", "\"ohms\""},
               {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}});
    fields bi = inputs;
    bi["NODE_ID"] = "18";
    bi["CH_3"] = "B3";
    app.block("FX_BI_16C", "BI", 60, bi);
    app.block("FX_BIN", "B3", 61, {{"RATEGRP", "\"20\""}});
    return app;
}

// The hand-worked allocation (S = 1000 >> 2 = 250 us; ten per cent of 40 ms is 4000
// us, of 20 ms 2000 us). The 40 ms group goes first, data messages in table order:
// TC message 1 (channels 1-4, response 1150 + 50) takes the latest slot (4000 - 1200)
// / 250 = 11, its message 2 slot 10, RT's (ohms only: 1000 + 50) (4000 - 1050) / 250
// = 11, taken down to 9; then the 20 ms read-back and inputs (250 + 50 each): BO
// slot (2000 - 300) / 250 = 6, BI 5.
// Compacted and timed (response + (q + 1) x 250, up to the next 500): BI 550 -> 1000,
// BO 800 -> 1000, RT 1800 -> 2000, TC 2: 2200 -> 2500, TC 1: 2450 -> 2500; TC's two
// coincide and the later moves on by 500 us until 1150 after the other: 4000. The
// frame left: 20000 - 1 x 250 (BO's outputs) - 5 x 250 = 18500 us, 74 slots, halved 37.
struct slot {
    unsigned id;
    int offset_us;
    int period_ms;
};
const std::vector<slot> k_slots = {
    {0x192, 1000, 20}, {0x18E, 1000, 20}, {0x290, 2000, 40}, {0x38C, 2500, 40}, {0x28C, 4000, 40}};

TEST(RtNodeCode, SlotsAndPieces) {
    work_dir d;
    d.write("APP.CDR", rt_node_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string hdr = d.read("tmp_hdr.h"), ram = d.read("tmp_ram.c");
    std::string all;
    for (const char* f : {"tmp_init.c", "tmp_ram.c", "tmp_qxsp.c", "tmp_rt.c", "tmp_blk.c"})
        if (d.exists(f)) all += d.read(f);
    for (const char* def : {"BI_19_MSG_OFFSET_1  1000\n", "BO_13_MSG_OFFSET_1  1000\n", "RT_17_MSG_OFFSET_1  2000\n",
                            "TC_8_MSG_OFFSET_2  2500\n", "TC_8_MSG_OFFSET_1  4000\n", "NA_5_MSG_GAP_DIV_2  37\n"})
        EXPECT_NE(hdr.find(std::string("#define ") + def), std::string::npos) << def << hdr;
    EXPECT_NE(hdr.find("#define TC_8_REAL_TIME 1\n"), std::string::npos);
    // The message tables: periods, then times in the cycle.
    EXPECT_NE(ram.find("CO_FX_PLUS_TC_8_Node_Msg_Info[2][4] = \n{\n{0x28,0x28,0x0,0},\n{TC_8_MSG_OFFSET_1,TC_8_MSG_OFFSET_2,0,0}\n"),
              std::string::npos)
        << ram;
    EXPECT_NE(ram.find("CO_FX_PLUS_BO_13_Node_Msg_Info[2][4] = \n{\n{0x14,0x14,0x0,0},\n{BO_13_MSG_OFFSET_1,0,0,0}\n"),
              std::string::npos);
    EXPECT_NE(ram.find("const uint32 CO_FX_PLUS_BO_13_Node_Tx_Msg_Info = 0x14;"), std::string::npos);
    // Two SDO clients answered through their dictionary rows; node 12 and 14's PDOs.
    EXPECT_NE(all.find("IdTableA[2].CobId = cSdo1A.sCobId;\n      IdTableA[2].Index = 4736;"), std::string::npos)
        << all.substr(0, 3000);
    EXPECT_NE(all.find("COImagesApp[0].NumNmtErrorControl = 4;"), std::string::npos);
    EXPECT_NE(ram.find("CO_FX_PLUS_RT_17_Node_Msg_Info[2][4] = \n{\n{0x28,0x0,0x0,0},\n{RT_17_MSG_OFFSET_1,0,0,0}\n"),
              std::string::npos);
    EXPECT_NE(ram.find("CO_FX_PLUS_BI_19_Node_Msg_Info[2][4] = \n{\n{0x14,0x0,0x0,0},\n{BI_19_MSG_OFFSET_1,0,0,0}\n"),
              std::string::npos);
    // The pieces: the SDO sequence within the network's budget, the reset command,
    // the start, and the watchdog send of the output node.
    EXPECT_NE(all.find("Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_TC_8, &"), std::string::npos);
    EXPECT_NE(all.find("NmtCanMessageBufferA.DataByte[0] = 0x83;"), std::string::npos);
    for (const char* node : {"TC_8", "BO_13", "RT_17", "BI_19"})
        EXPECT_NE(all.find(std::string("Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_") + node + ", &"), std::string::npos) << node;
    EXPECT_NE(all.find("CanOpenNodeGoOperational(CANPORT_A, (uint8)BO_13_NODE_ID);//BO"), std::string::npos);
    EXPECT_NE(all.find("CanOpenNodeGoOperational(CANPORT_A, (uint8)RT_17_NODE_ID);//RTD"), std::string::npos);
    EXPECT_NE(all.find("CanOpenNodeGoPreOperational(CANPORT_A, (uint8)BI_19_NODE_ID);//BI"), std::string::npos);
    EXPECT_NE(all.find("=  fx_R20_watchdog;\n                  CanOpenSendPdoNow(CANPORT_A,2,0x3);//BO BO"),
              std::string::npos);
}

// The frames of the recording: time, identifier, data bytes (hex) and the NMT fields.
struct frame_row {
    double t;
    unsigned id;
    std::string data, nmt_cd, nmt_node, sdo_idx;
};
std::vector<frame_row> read_frames(const std::string& pcap) {
    const std::string out = run_capture("tshark -r '" + pcap +
                                        "' -d can.subdissector,canopen -T fields -E separator='|' -e frame.time_epoch"
                                        " -e can.id -e data.data -e canopen.nmt_ctrl.cd -e canopen.nmt_ctrl.node_id"
                                        " -e canopen.sdo.main_idx 2>/dev/null");
    std::vector<frame_row> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::string cell;
        std::istringstream l(line);
        while (std::getline(l, cell, '|')) f.push_back(cell);
        f.resize(6);
        if (f[0].empty() || f[1].empty()) continue;
        rows.push_back({std::stod(f[0]), static_cast<unsigned>(std::stoul(f[1], nullptr, 0)), f[2], f[3], f[4], f[5]});
    }
    // The data bytes as the plain CAN dissector shows them (the CANopen one takes
    // the PDOs' bytes apart), frame by frame.
    std::istringstream raw(run_capture("tshark -r '" + pcap + "' -T fields -e data.data 2>/dev/null"));
    for (frame_row& r : rows)
        if (!std::getline(raw, r.data)) break;
    return rows;
}

TEST(RtNodeRun, LongConfiguredReadSentResetStartedAndDroppedOff) {
    work_dir d;
    d.write("APP.CDR", rt_node_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    const std::string off_file = d.file("tc_off");
    std::string hw = "fxnode 12 kind=tc_high rt=1 off_while=" + off_file;
    for (const tc_point& p : tc_points()) {
        const std::string v = std::string(p.units) == "mV"
                                  ? num(p.value)
                                  : num(emf_mv(p.type, p.value) - emf_mv(p.type, cold_junction(p.channel)));
        hw += " ch" + std::to_string(p.channel) + "=" + v;
    }
    hw += "\nfxnode 14 kind=bo rt=1\nfxnode 16 kind=rtd rt=1 ch1=138.5\nfxnode 18 kind=bi rt=1 ch3=1\n";
    d.write("hardware.txt", hw);

    const std::vector<std::string> names = {"TC.ACTIVE", "TC.CFG_FAULT", "TC.ID_FAULT", "TC.COMM_FLT_1", "TC.COMM_ALM_1", "BO.ACTIVE",
                          "BO.CFG_FAULT", "BO.COMM_FLT_1", "BO.T_DATA_1", "BO.T_DATA_2", "O1.RDBK", "O5.RDBK", "NA.SDO_IN_USE",
                          "K1.FX_TC", "K1.FAULT", "J2.FX_TC", "J2.FAULT", "T3.FX_TC", "T3.FAULT", "E6.FX_TC", "E6.FAULT",
                          "RT.ACTIVE", "R1.FX_RTD", "BI.ACTIVE", "B3.FX_BIN"};
    const std::string pcap = d.file("bus.pcap");
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    EXPECT_EQ(run.command("set EN.ZMINUS1_B 1"), "set EN.ZMINUS1_B=1");

    std::vector<std::string> samples;
    auto sample_until = [&](const std::function<bool(const std::string&)>& done, int ms) {
        return ::sample_until(run, samples, done, ms);
    };
    auto v = [](const std::string& line, const std::string& n) { return value_in(line, n); };
    auto real = [](const std::string& line, const std::string& n) { return real_in(line, n); };
    const bool up = sample_until([&](const std::string& l) {
        return v(l, "TC.ACTIVE") == "1" && v(l, "BO.ACTIVE") == "1" && v(l, "K1.FAULT") == "0" &&
               v(l, "O1.RDBK") == "1" && v(l, "RT.ACTIVE") == "1" && v(l, "BI.ACTIVE") == "1";
    }, 60000);
    const std::string a = samples.back();
    // Two rising edges of COMM_RST, each held for several passes; then ENABLE off
    // and on again.
    auto wall = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    for (int k = 0; k < 2; ++k) {
        run.command("set RST.ZMINUS1_B 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        run.command("set RST.ZMINUS1_B 0");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const double stop_at = wall();
    run.command("set EN.ZMINUS1_B 0");
    const bool stopped = sample_until([&](const std::string& l) { return v(l, "BO.ACTIVE") == "0"; }, 5000);
    const double start_at = wall();
    run.command("set EN.ZMINUS1_B 1");
    const bool again = sample_until([&](const std::string& l) { return v(l, "BO.ACTIVE") == "1"; }, 10000);
    { FILE* f = std::fopen(off_file.c_str(), "w"); if (f != nullptr) std::fclose(f); }
    const bool down = sample_until([&](const std::string& l) { return v(l, "TC.COMM_FLT_1") == "1"; }, 30000);
    const std::string b = samples.back();
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    std::string trail;
    for (size_t i = samples.size() > 3 ? samples.size() - 3 : 0; i < samples.size(); ++i) trail += samples[i] + "\n";
    trail += "when active: " + a + "\n";
    SCOPED_TRACE(trail);
    ASSERT_TRUE(up);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(again);
    ASSERT_TRUE(down);

    // Configured, active, the thermocouples against the reference functions.
    for (const char* f : {"TC.CFG_FAULT", "TC.ID_FAULT", "TC.COMM_FLT_1", "BO.CFG_FAULT", "BO.COMM_FLT_1"})
        EXPECT_EQ(v(a, f), "0") << f;
    EXPECT_EQ(v(a, "NA.SDO_IN_USE"), "0");
    for (const tc_point& p : tc_points()) {
        SCOPED_TRACE(p.name);
        const std::string n = p.name, units = p.units;
        EXPECT_EQ(v(a, n + ".FAULT"), "0");
        if (units == "mV") {
            EXPECT_NEAR(real(a, n + ".FX_TC"), p.value, 1000.0 / (1 << 19));
            continue;
        }
        double want = its90_celsius(p.type, emf_mv(p.type, p.value), 0.0, 1000.0);
        double tol = 0.1 + ((p.type == 'E' || p.type == 'T') ? 1.0 / 16 : 1.0 / 8);
        if (p.extra.count("OFFSET")) want += std::stod(p.extra.at("OFFSET"));
        if (units == "F") want = want * 1.8 + 32.0, tol *= 1.8;
        EXPECT_NEAR(real(a, n + ".FX_TC"), want, tol);
    }
    // The outputs of channels 1, 5 and 16 and their read-back (active low).
    EXPECT_EQ(v(a, "BO.T_DATA_2"), std::to_string(0x8011));
    EXPECT_EQ(v(a, "BO.T_DATA_1"), std::to_string(0x7FEE));
    EXPECT_EQ(v(a, "O5.RDBK"), "1");
    // The RTD channel in ohms (1/32 ohm), the binary input.
    EXPECT_NEAR(real(a, "R1.FX_RTD"), 138.5, 1.0 / 32);
    EXPECT_EQ(v(a, "B3.FX_BIN"), "1");
    // Off the bus: alarm, fault, inactive, every point at the top of its range.
    EXPECT_EQ(v(b, "TC.ACTIVE"), "0");
    EXPECT_EQ(v(b, "TC.COMM_ALM_1"), "1");
    const std::map<std::string, double> fail = {{"K1", 1372.0}, {"J2", 1200.0 * 1.8 + 32.0}, {"T3", 20.872}, {"E6", 1000.0}};
    for (const auto& f : fail) {
        EXPECT_NEAR(real(b, f.first + ".FX_TC"), f.second, 1e-3) << f.first;
        EXPECT_EQ(v(b, f.first + ".FAULT"), "1") << f.first;
    }

    const std::vector<frame_row> rows = read_frames(pcap);
    ASSERT_FALSE(rows.empty());
    std::map<std::string, int> nmt, sdo;
    for (const frame_row& r : rows) {
        if (r.id == 0 && !r.nmt_cd.empty()) ++nmt[r.nmt_cd + " " + r.nmt_node];
        if (r.id == 0x60C && !r.sdo_idx.empty()) ++sdo[r.sdo_idx];
    }
    auto count = [](const std::map<std::string, int>& m, const std::string& k) { return m.count(k) ? m.at(k) : 0; };
    std::string nmt_seen;
    for (const auto& kv : nmt) nmt_seen += kv.first + " x" + std::to_string(kv.second) + "; ";
    SCOPED_TRACE(nmt_seen);
    // Configuration of node 12: reset, identity, the number of ports, its cycle and the
    // timing of its two messages, each connected channel's type, units and cold junction.
    EXPECT_EQ(count(nmt, "0x81 0x0c"), 1);
    EXPECT_GE(count(sdo, "0x1006"), 1);
    EXPECT_GE(count(sdo, "0x226a"), 2);
    EXPECT_GE(count(sdo, "0x226b"), 2);
    EXPECT_GE(count(sdo, "0x2264"), 2);
    for (const char* idx : {"0x2269", "0x6430", "0x2266"}) EXPECT_EQ(count(sdo, idx), 4) << idx;
    // One communication reset per rising edge and node, started again after each, and
    // stopped and started by ENABLE.
    EXPECT_EQ(count(nmt, "0x83 0x0c"), 2);
    EXPECT_EQ(count(nmt, "0x83 0x0e"), 2);
    EXPECT_EQ(count(nmt, "0x83 0x10"), 2);
    EXPECT_EQ(count(nmt, "0x83 0x12"), 2);
    bool stop_seen = false, start_seen = false;
    for (const frame_row& r : rows) {
        if (r.id != 0 || r.nmt_node != "0x0e") continue;
        if (r.nmt_cd == "0x80" && r.t >= stop_at - 0.05 && r.t < start_at) stop_seen = true;
        if (r.nmt_cd == "0x01" && r.t >= start_at - 0.05) start_seen = true;
    }
    EXPECT_TRUE(stop_seen);
    EXPECT_TRUE(start_seen);

    // The outputs with the 20 ms group's watchdog byte, a new one each time.
    int outputs = 0, same_watchdog = 0;
    std::string last;
    for (const frame_row& r : rows) {
        if (r.id != 0x20E) continue;
        ++outputs;
        ASSERT_EQ(r.data.size(), 6u) << r.data;
        EXPECT_EQ(r.data.substr(0, 4), "1180");
        if (r.data.substr(4) == last) ++same_watchdog;
        last = r.data.substr(4);
    }
    EXPECT_GE(outputs, 50);
    EXPECT_LE(same_watchdog, outputs / 10);

    // Each node message in its slot: not before its time after the SYNC, and the
    // earliest within 450 us after it (the slots lie 500 us apart; how late the
    // simulated node's thread wakes depends on the machine's load, so only the
    // earliest is bounded from above; a message held up past the next SYNC counts
    // from that one and seems early: a tenth of them may); the 40 ms messages every
    // second SYNC.
    for (const slot& s : k_slots) {
        SCOPED_TRACE(s.id);
        std::vector<double> delays;
        double last_sync = -1.0;
        int syncs = 0;
        for (const frame_row& r : rows) {
            if (r.id == 0x80) {
                last_sync = r.t;
                ++syncs;
            }
            if (r.id == s.id && last_sync > 0) delays.push_back((r.t - last_sync) * 1e6);
        }
        ASSERT_GE(delays.size(), 20u);
        std::vector<double> sorted = delays;
        std::sort(sorted.begin(), sorted.end());
        const auto on_time = std::lower_bound(sorted.begin(), sorted.end(), s.offset_us - 100.0);
        EXPECT_LE(static_cast<size_t>(on_time - sorted.begin()) * 10, sorted.size());
        ASSERT_NE(on_time, sorted.end());
        EXPECT_LT(*on_time, s.offset_us + 450.0);
        if (s.period_ms == 40) {
            EXPECT_LT(delays.size(), static_cast<size_t>(syncs) * 6 / 10);
        }
    }
}

}  // namespace

namespace {

// A redundant thermocouple node (id 12) on two real-time networks: NA on port A and
// NB on port B of the CPU board, both at 500 kbit/s. One point, channel 1 in the
// 40 ms group: on each network its message takes slot (4000 - 1200) / 250 = 11,
// compacted to the first: 1200 + 250 = 1450 -> 1500 us after that network's SYNC.
cdr_app redundant_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    for (const char* k : {"A", "B"}) {
        const std::string port = std::string("P") + k, net = std::string("N") + k;
        app.block("CAN_PORT", port, k[0] == 'A' ? 3 : 5, {{"RATEGRP", "\"20\""}},
                  {{"RPT", {{{"CAN_NTW_", net}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
            .block("RT_CAN_NTW", net, k[0] == 'A' ? 4 : 6,
                   {{"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"INIT_PERM", "TRUE"}, {"SDO_AVAIL", "1"}},
                   {{"RPT_RT_DEV", {{{"RT_DEV_", "TC"}}}}});
    }
    const std::string en = add_self_fed(app, "ZMINUS1_B", "EN", 80, "20");
    app.block("FX_TC_8C", "TC", 10,
              {{"INIT_PERM", "TRUE"}, {"ENABLE", en}, {"NODE_INIT", "FALSE"}, {"COMM_RST", "FALSE"},
               {"NODE_T_EN", "FALSE"}, {"NODE_ID", "12"}, {"CH_1", "K1"}});
    app.block("FX_TC", "K1", 20,
              {{"RATEGRP", "\"40\""}, {"TC_TYPE", "\"K\""}, {"UNITS", "\"C\""}, {"CJ_SELECT", "ON_DEVICE"},
               {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}});
    return app;
}

// The thermocouple node TC (id 12, its point K1 at k1 degrees C) on two ports: it comes
// up (`up_field` 1), then port 1's bus loses it: port 1's alarm and fault, the node
// still good over port 2; ENABLE off and on again: the start goes over port 2. The
// recordings: the serial number read over each port; after the loss the node's SDO
// requests and its start over port 2 only; a node of a real-time network (rt) sends
// in its slot after port 2's SYNC.
void expect_node_follows_its_second_port(work_dir& d, bool rt, const char* up_field, double k1) {
    const std::string lost = d.file("link1_lost");
    d.write("hardware.txt", std::string("fxnode 12 kind=tc ") + (rt ? "rt=1 " : "") + "bus=MSCAN0 bus2=MSCAN1 link1_off_while=" + lost + " ch1=" +
                                num(emf_mv('K', k1) - emf_mv('K', cold_junction(1))) + "\n");
    const std::vector<std::string> names = {"TC.ACTIVE", "TC.CFG_FAULT", "TC.ID_FAULT", "TC.THIS_PORT", "TC.COMM_ALM_1", "TC.COMM_ALM_2",
                          "TC.COMM_FLT_1", "TC.COMM_FLT_2", "TC.ENABLED_OK", "K1.FX_TC", "K1.FAULT"};
    const std::string pcap_a = d.file("a.pcap"), pcap_b = d.file("b.pcap");
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap_a,
                                          "QX_CAN_MSCAN1_PCAP=" + pcap_b}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    EXPECT_EQ(run.command("set EN.ZMINUS1_B 1"), "set EN.ZMINUS1_B=1");
    std::vector<std::string> samples;
    auto sample_until = [&](const std::function<bool(const std::string&)>& done, int ms) {
        return ::sample_until(run, samples, done, ms);
    };
    auto v = [](const std::string& line, const std::string& n) { return value_in(line, n); };
    auto wall = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const bool up = sample_until(
        [&](const std::string& l) { return v(l, up_field) == "1" && v(l, "K1.FAULT") == "0"; }, 60000);
    const std::string a = samples.back();
    // Port 1's bus loses the node: port 1 in alarm, the node still active over port 2.
    const double lost_at = wall();
    { FILE* f = std::fopen(lost.c_str(), "w"); if (f != nullptr) std::fclose(f); }
    const bool faulted = up && sample_until([&](const std::string& l) { return v(l, "TC.COMM_FLT_1") == "1"; }, 20000);
    // A second and a half for the periodic reads to go over port 2, then ENABLE off and
    // on again: the start goes over port 2.
    sample_until([](const std::string&) { return false; }, 1500);
    const std::string b = samples.back();
    run.command("set EN.ZMINUS1_B 0");
    const bool stopped = sample_until([&](const std::string& l) { return v(l, "TC.ENABLED_OK") == "0"; }, 5000);
    const double start_at = wall();
    run.command("set EN.ZMINUS1_B 1");
    const bool again = sample_until(
        [&](const std::string& l) { return v(l, up_field) == "1" && v(l, "K1.FAULT") == "0"; }, 15000);
    const std::string c = samples.back();
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    SCOPED_TRACE("configured: " + a + "\nport 1 lost: " + b + "\nstarted again: " + c);
    ASSERT_TRUE(up);
    ASSERT_TRUE(faulted);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(again);

    // Configured over both ports, straight pairing (controller port 1 to node port 1).
    for (const char* f : {"TC.CFG_FAULT", "TC.ID_FAULT", "TC.COMM_ALM_1", "TC.COMM_ALM_2", "TC.COMM_FLT_1"})
        EXPECT_EQ(v(a, f), "0") << f;
    EXPECT_EQ(v(a, "TC.THIS_PORT"), std::to_string(0x11));
    const double want = its90_celsius('K', emf_mv('K', k1), 0.0, 1000.0);
    EXPECT_NEAR(std::stod(v(a, "K1.FX_TC")), want, 0.1 + 1.0 / 8);
    // Port 1 lost: its alarm and fault, port 2 free, the node active, the point good.
    EXPECT_EQ(v(b, "TC.COMM_ALM_1"), "1");
    EXPECT_EQ(v(b, "TC.COMM_ALM_2"), "0");
    EXPECT_EQ(v(b, "TC.COMM_FLT_2"), "0");
    EXPECT_EQ(v(b, "TC.ACTIVE"), "1");
    EXPECT_EQ(v(b, "K1.FAULT"), "0");
    EXPECT_NEAR(std::stod(v(b, "K1.FX_TC")), want, 0.1 + 1.0 / 8);
    EXPECT_EQ(v(c, "K1.FAULT"), "0");

    // The recordings: both ports carry the node's configuration dialogue in part (its
    // serial number is read over each); once port 1 is lost the node's SDO requests
    // and its start go over port 2 only.
    const std::vector<frame_row> ra = read_frames(pcap_a), rb = read_frames(pcap_b);
    auto count = [](const std::vector<frame_row>& rows, const std::function<bool(const frame_row&)>& p) {
        int n = 0;
        for (const frame_row& r : rows)
            if (p(r)) ++n;
        return n;
    };
    auto serial_read = [](const frame_row& r) { return r.id == 0x60C && r.sdo_idx == "0x1018"; };
    EXPECT_GE(count(ra, serial_read), 1);
    EXPECT_GE(count(rb, serial_read), 1);
    const double settled = lost_at + 0.5;
    EXPECT_EQ(count(ra, [&](const frame_row& r) { return r.id == 0x60C && r.t > settled; }), 0);
    EXPECT_GE(count(rb, [&](const frame_row& r) { return r.id == 0x60C && r.t > settled; }), 2);
    EXPECT_GE(count(rb, [&](const frame_row& r) {
        return r.id == 0 && r.nmt_cd == "0x01" && r.nmt_node == "0x0c" && r.t >= start_at - 0.05;
    }), 1);
    if (!rt) return;
    // Port 2's node messages in their slot after port 2's SYNC.
    std::vector<double> delays;
    double last_sync = -1.0;
    for (const frame_row& r : rb) {
        if (r.id == 0x80) last_sync = r.t;
        if (r.id == 0x28C && last_sync > 0) delays.push_back((r.t - last_sync) * 1e6);
    }
    ASSERT_GE(delays.size(), 20u);
    std::sort(delays.begin(), delays.end());
    // A message held up past the next SYNC counts from that one: a tenth may seem early.
    const auto on_time = std::lower_bound(delays.begin(), delays.end(), 1500.0 - 100.0);
    EXPECT_LE(static_cast<size_t>(on_time - delays.begin()) * 10, delays.size());
    ASSERT_NE(on_time, delays.end());
    EXPECT_LT(*on_time, 1500.0 + 450.0);
}

}  // namespace

TEST(RtNodeRun, LongRedundantNodeFollowsItsSecondPort) {
    work_dir d;
    d.write("APP.CDR", redundant_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    // Port 2's structures, counters and message time.
    const std::string hdr = d.read("tmp_hdr.h"), ram = d.read("tmp_ram.c");
    EXPECT_NE(hdr.find("_MSG_OFFSET_1  1500\n"), std::string::npos) << hdr;
    EXPECT_NE(hdr.find("_MSG_OFFSET_1_R  1500\n"), std::string::npos);
    EXPECT_NE(ram.find("int16 CoFXPlusSDOSlipCountTC_"), std::string::npos);
    EXPECT_NE(ram.find("_1_2;"), std::string::npos);
    std::string rt;
    for (const char* f : {"tmp_rt.c", "tmp_blk.c", "tmp_init.c"}) rt += d.read(f);
    EXPECT_NE(rt.find("->CanPort = CANPORT_B;"), std::string::npos);
    EXPECT_NE(rt.find("= &cSdo1B;"), std::string::npos);
    EXPECT_NE(rt.find("//comm alm 2 false, comm alm 1 true"), std::string::npos);

    expect_node_follows_its_second_port(d, true, "TC.ACTIVE", 400.0);
}

namespace {

// The same node on two CANopen networks: NA on port A and NB on port B.
cdr_app two_copen_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    for (const char* k : {"A", "B"}) {
        const std::string port = std::string("P") + k, net = std::string("N") + k;
        app.block("CAN_PORT", port, k[0] == 'A' ? 3 : 5, {{"RATEGRP", "\"20\""}},
                  {{"RPT", {{{"CAN_NTW_", net}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
            .block("COPEN_NTW", net, k[0] == 'A' ? 4 : 6,
                   {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"},
                    {"HB_PDCR_RT", "0"}, {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"},
                    {"RCV_BF_SZ", "32"}},
                   {{"RPTpdo", {{{"PDO_", "TC"}}}}, {"RPTnmt", {{{"MSG_", ""}}}}});
    }
    const std::string en = add_self_fed(app, "ZMINUS1_B", "EN", 80, "20");
    app.block("FX_TC_8C", "TC", 10,
              {{"INIT_PERM", "TRUE"}, {"ENABLE", en}, {"NODE_INIT", "FALSE"}, {"COMM_RST", "FALSE"},
               {"NODE_T_EN", "FALSE"}, {"NODE_ID", "12"}, {"CH_1", "K1"}});
    app.block("FX_TC", "K1", 20,
              {{"RATEGRP", "\"20\""}, {"TC_TYPE", "\"K\""}, {"UNITS", "\"C\""}, {"CJ_SELECT", "ON_DEVICE"},
               {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}});
    return app;
}

}  // namespace

TEST(RtNodeRun, LongNodeOnTwoCanopenNetworksFollowsItsSecondPort) {
    work_dir d;
    d.write("APP.CDR", two_copen_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    // The chassis CAN task drives the node over the port free of alarm.
    std::string all;
    for (const char* f : {"tmp_qxsp.c"}) all += d.read(f);
    EXPECT_NE(all.find("//comm alm 2 false, comm alm 1 true\n"), std::string::npos);
    EXPECT_NE(all.find("CanOpenNodeGoOperational((uint8)((CO_FX_PLUS_Status*)CO_FX_PLUS_TC_"), std::string::npos);

    expect_node_follows_its_second_port(d, false, "TC.ENABLED_OK", 300.0);
}
