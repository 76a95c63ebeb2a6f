// The analog I/O node FX_AIO_10C on a real-time CAN network (RT_CAN_NTW on the CPU
// board's first port, 250 kbit/s) against a simulated node that answers in its slots
// after each SYNC: an input in mA (channel 1, 20 ms group), an input in V (channel 5,
// 40 ms group) and a 4-20 mA output (channel 9, 20 ms group) with its read-back. The
// controller configures the node from power-up, reads the inputs in engineering
// units, sends the output with the 20 ms group's watchdog byte from the network's
// code, takes the read-back, and raises the supervision outputs and the points'
// fail values of a node that drops off. The generated code is checked first (its
// message table, slot times and the network's send of the outputs); tshark reads the
// recording, and the message times are checked against the slots worked out here by
// hand.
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
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

using fields = std::map<std::string, std::string>;
using can_recording::run_capture;

// The node's terminals: channel 1 at 12.5 mA (0..100 over 4..20 mA), channel 5 at
// 7.25 V (-50..50 over 0..10 V); the output's demand 50 of 0..100.
constexpr double k_a1_ma = 12.5, k_a5_v = 7.25, k_o1_in = 50.0;
const double k_a1_value = 0.0 + (k_a1_ma - 4.0) * (100.0 - 0.0) / 16.0;   // 53.125
const double k_a5_value = -50.0 + k_a5_v * (50.0 - -50.0) / 10.0;         // 22.5
const double k_o1_ma = 4.0 + 16.0 * (k_o1_in - 0.0) / (100.0 - 0.0);       // 12 mA
const long k_o1_raw = std::lround(k_o1_ma * 1024.0);                       // 0x3000

// Network NA (node id 5, 250 kbit/s) lists the analog node AIO (id 12), whose
// HT_SCAN_RT comes from another block (a scan rate of a CANopen network: not used).
cdr_app rt_aio_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    app.block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("RT_CAN_NTW", "NA", 4, {{"NODE_ID", "5"}, {"CAN_BAUD", "1"}, {"INIT_PERM", "TRUE"}, {"SDO_AVAIL", "1"}},
               {{"RPT_RT_DEV", {{{"RT_DEV_", "AIO"}}}}});
    fields n = {{"INIT_PERM", "TRUE"}, {"ENABLE", "TRUE"}, {"NODE_INIT", "FALSE"}, {"COMM_RST", "FALSE"},
                {"NODE_T_EN", "FALSE"}, {"NODE_ID", "12"}, {"RDBK_EN", "TRUE"}, {"AI_1", "A1"}, {"AI_5", "A5"},
                {"AO_1", "O1"}};
    n["HT_SCAN_RT"] = add_self_fed(app, "ZMINUS1_I", "SCAN", 80, "20");
    app.block("FX_AIO_10C", "AIO", 10, n);
    app.block("FX_AI", "A1", 20, {{"RATEGRP", "\"20\""}, {"VAL_MIN", "0.0"}, {"VAL_MAX", "100.0"}, {"HI_SP", "1000.0"},
                                  {"LO_SP", "-1000.0"}});
    app.block("FX_AI", "A5", 21, {{"RATEGRP", "\"40\""}, {"CONF", "\"VOLTAGE\""}, {"VAL_MIN", "-50.0"},
                                  {"VAL_MAX", "50.0"}, {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}});
    app.block("FX_AO_420", "O1", 22, {{"RATEGRP", "\"20\""}, {"IN", "50.0"}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}});
    return app;
}

// The hand-worked allocation (S = 1000 >> 1 = 500 us; ten per cent of 40 ms is 4000
// us, of 20 ms 2000 us). The 40 ms group first: inputs 5-8 (message 2, an analog
// message, response 400 + 50) take slot (4000 - 450) / 500 = 7. Then the 20 ms group,
// analog inputs before read-backs: inputs 1-4 (message 1) slot (2000 - 450) / 500 =
// 3, the read-back (message 3, response 200 + 50) (2000 - 250) / 500 = 3, taken, so 2.
// Compacted in slot order and timed (response + (q + 1) x 500, up to the next 500):
// read-back 250 + 500 -> 1000, inputs 1-4 450 + 1000 -> 1500, inputs 5-8 450 + 1500
// -> 2000. The frame left: 20000 - 1 x 500 (the output) - 3 x 500 = 18000 us, 36
// slots, halved 18.
struct slot {
    unsigned id;
    int offset_us;
    int period_ms;
};
const std::vector<slot> k_slots = {{0x48C, 1000, 20}, {0x28C, 1500, 20}, {0x38C, 2000, 40}};

// The node's generated C identifier, from its REAL_TIME definition.
std::string node_cname(const std::string& hdr) {
    const size_t end = hdr.find("_REAL_TIME 1\n");
    if (end == std::string::npos) return "";
    const size_t at = hdr.rfind("#define AIO_", end);
    return at == std::string::npos ? "" : hdr.substr(at + 8, end - at - 8);
}

// The frames of the recording: time, identifier, data bytes (hex).
struct frame_row {
    double t;
    unsigned id;
    std::string data;
};
std::vector<frame_row> read_frames(const std::string& pcap) {
    const std::string out = run_capture("tshark -r '" + pcap +
                                        "' -d can.subdissector,canopen -T fields -E separator='|' -e frame.time_epoch"
                                        " -e can.id 2>/dev/null");
    std::vector<frame_row> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos || bar + 1 >= line.size()) continue;
        rows.push_back({std::stod(line.substr(0, bar)), static_cast<unsigned>(std::stoul(line.substr(bar + 1), nullptr, 0)), ""});
    }
    // The data bytes as the plain CAN dissector shows them, frame by frame.
    std::istringstream raw(run_capture("tshark -r '" + pcap + "' -T fields -e data.data 2>/dev/null"));
    for (frame_row& r : rows)
        if (!std::getline(raw, r.data)) break;
    return rows;
}

TEST(RtAioNodeRun, LongValuesBothWaysInTheirSlotsAndDroppedOff) {
    work_dir d;
    d.write("APP.CDR", rt_aio_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    // The scan rate of a CANopen network is not used here, and the run goes on.
    EXPECT_NE(gen.output.find("\n\nWARNING: AIO.HT_SCAN_RT not used when used with RT_CAN_NTW.\n\n"), std::string::npos)
        << gen.output;
    const std::string hdr = d.read("tmp_hdr.h"), ram = d.read("tmp_ram.c");
    std::string all;
    for (const char* f : {"tmp_init.c", "tmp_ram.c", "tmp_qxsp.c", "tmp_rt.c", "tmp_blk.c"})
        if (d.exists(f)) all += d.read(f);
    const std::string I = node_cname(hdr);
    ASSERT_FALSE(I.empty()) << hdr;
    EXPECT_NE(hdr.find("#define " + I + "_REAL_TIME 1\n"), std::string::npos);
    for (const std::string& def :
         {I + "_MSG_OFFSET_3  1000\n", I + "_MSG_OFFSET_1  1500\n", I + "_MSG_OFFSET_2  2000\n"})
        EXPECT_NE(hdr.find("#define " + def), std::string::npos) << def << hdr;
    EXPECT_NE(hdr.find("_MSG_GAP_DIV_2  18\n"), std::string::npos);
    // Periods of inputs 1-4, inputs 5-8, read-back and outputs; then the times of the
    // three messages; the outputs' period a constant.
    EXPECT_NE(ram.find("CO_FX_PLUS_" + I + "_Node_Msg_Info[2][4] = \n{\n{0x14,0x28,0x14,0x14},\n{" + I +
                       "_MSG_OFFSET_1," + I + "_MSG_OFFSET_2," + I + "_MSG_OFFSET_3,0}\n};\n"),
              std::string::npos)
        << ram;
    EXPECT_NE(ram.find("const uint32 CO_FX_PLUS_" + I + "_Node_Tx_Msg_Info = 0x14;\n"), std::string::npos);
    EXPECT_NE(all.find(" = CO_FX_PLUS_" + I + "_Node_Tx_Msg_Info;\n"), std::string::npos);
    // The read-back's age limit is the table's third period; ACTIVE follows the
    // read-back (20 ms, tied with inputs 1-4: the read-back wins).
    EXPECT_NE(all.find(">= CO_FX_PLUS_" + I + "_Node_Msg_Info[0][2])"), std::string::npos);
    EXPECT_NE(all.find(" < 60))\n      "), std::string::npos);
    // No send of its own: the network's code sends the row with the 20 ms group's
    // watchdog byte.
    EXPECT_EQ(all.find("CanOpenSendPdoNow(CANPORT_A,2,0x5);\n"), std::string::npos);
    EXPECT_NE(all.find("COAFifoTx[1][4] =  fx_R20_watchdog;\n                  CanOpenSendPdoNow(CANPORT_A,2,0x5);//AIO AIO\n"),
              std::string::npos);
    EXPECT_NE(all.find("CanOpenNodeGoOperational(CANPORT_A, (uint8)" + I + "_NODE_ID);//AIO"), std::string::npos);
    EXPECT_NE(all.find("Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_" + I + ", &"), std::string::npos);


    const std::string off_file = d.file("aio_off");
    char hw[200];
    std::snprintf(hw, sizeof hw, "fxnode 12 kind=aio rt=1 off_while=%s ch1=%gmA ch5=%gV\n", off_file.c_str(), k_a1_ma,
                  k_a5_v);
    d.write("hardware.txt", hw);
    const std::vector<std::string> names = {"AIO.ACTIVE", "AIO.CFG_FAULT", "AIO.ID_FAULT", "AIO.COMM_FLT_1", "AIO.COMM_ALM_1",
                          "AIO.T_DATA_7", "NA.SDO_IN_USE", "A1.FX_AI", "A1.FAULT", "A5.FX_AI", "A5.FAULT", "O1.RAW",
                          "O1.RDBK_MA", "O1.FAULT"};
    const std::string pcap = d.file("bus.pcap");
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    std::vector<std::string> samples;
    auto sample_until = [&](const std::function<bool(const std::string&)>& done, int ms) {
        return ::sample_until(run, samples, done, ms);
    };
    auto v = [](const std::string& line, const std::string& n) { return value_in(line, n); };
    auto real = [](const std::string& line, const std::string& n) { return real_in(line, n); };
    // Active, both inputs in, the read-back of the output in.
    const bool up = sample_until([&](const std::string& l) {
        return v(l, "AIO.ACTIVE") == "1" && v(l, "A1.FAULT") == "0" && v(l, "A5.FAULT") == "0" &&
               real(l, "O1.RDBK_MA") > 1.0 && real(l, "A5.FX_AI") > 1.0;
    }, 60000);
    // A second more of messages in their slots, then off the bus.
    sample_until([](const std::string&) { return false; }, 1000);
    const std::string a = samples.back();
    { FILE* f = std::fopen(off_file.c_str(), "w"); if (f != nullptr) std::fclose(f); }
    const bool down = up && sample_until([&](const std::string& l) { return v(l, "AIO.COMM_FLT_1") == "1"; }, 30000);
    sample_until([](const std::string&) { return false; }, 300);
    const std::string b = samples.back();
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    std::string trail;
    for (size_t i = samples.size() > 3 ? samples.size() - 3 : 0; i < samples.size(); ++i) trail += samples[i] + "\n";
    trail += "when active: " + a + "\n";
    SCOPED_TRACE(trail);
    ASSERT_TRUE(up);
    ASSERT_TRUE(down);

    // Configured and active; the inputs in engineering units, the output's current
    // in 1/1024 mA and its read-back in mA.
    for (const char* f : {"AIO.CFG_FAULT", "AIO.ID_FAULT", "AIO.COMM_FLT_1", "AIO.COMM_ALM_1", "O1.FAULT"})
        EXPECT_EQ(v(a, f), "0") << f;
    EXPECT_EQ(v(a, "AIO.ACTIVE"), "1");
    // The node's periodic reads keep within the network's one transfer at a time.
    EXPECT_TRUE(v(a, "NA.SDO_IN_USE") == "0" || v(a, "NA.SDO_IN_USE") == "1") << v(a, "NA.SDO_IN_USE");
    EXPECT_NEAR(real(a, "A1.FX_AI"), k_a1_value, 1e-3);
    EXPECT_NEAR(real(a, "A5.FX_AI"), k_a5_value, 1e-3);
    EXPECT_EQ(v(a, "O1.RAW"), std::to_string(k_o1_raw));
    EXPECT_EQ(v(a, "AIO.T_DATA_7"), std::to_string(k_o1_raw));
    EXPECT_NEAR(real(a, "O1.RDBK_MA"), k_o1_ma, 1e-3);
    // Off the bus: alarm and fault, not active, the inputs failed to 0, the output's
    // read-back failed.
    EXPECT_EQ(v(b, "AIO.ACTIVE"), "0");
    EXPECT_EQ(v(b, "AIO.COMM_ALM_1"), "1");
    for (const char* p : {"A1", "A5"}) {
        EXPECT_EQ(v(b, p + std::string(".FAULT")), "1") << p;
        EXPECT_NEAR(real(b, p + std::string(".FX_AI")), 0.0, 1e-9) << p;
    }
    EXPECT_EQ(v(b, "O1.FAULT"), "1");
    EXPECT_NEAR(real(b, "O1.RDBK_MA"), 0.0, 1e-9);

    const std::vector<frame_row> rows = read_frames(pcap);
    ASSERT_FALSE(rows.empty());
    // The output at 0x50C: its current, channel 10's zero, then the 20 ms group's
    // watchdog byte, one on from frame to frame.
    char want[16];
    std::snprintf(want, sizeof want, "%02lx%02lx0000", k_o1_raw & 0xFF, (k_o1_raw >> 8) & 0xFF);
    int outputs = 0, counted = 0, last_wd = -1;
    for (const frame_row& r : rows) {
        if (r.id != 0x50C) continue;
        ASSERT_EQ(r.data.size(), 10u) << r.data;
        EXPECT_EQ(r.data.substr(0, 8), want);
        const int wd = static_cast<int>(std::stoul(r.data.substr(8), nullptr, 16));
        if (last_wd >= 0 && wd == ((last_wd + 1) & 0xFF)) ++counted;
        last_wd = wd;
        ++outputs;
    }
    EXPECT_GE(outputs, 40);
    EXPECT_GE(counted, (outputs - 1) * 9 / 10);
    // The node's words: channel 1 in 1/1024 mA, channel 5 in 1/2048 V, the read-back
    // of channel 9 in 1/1024 mA (once the output has arrived).
    auto hex16 = [](long w) {
        char s[8];
        std::snprintf(s, sizeof s, "%02lx%02lx", w & 0xFF, (w >> 8) & 0xFF);
        return std::string(s);
    };
    std::map<unsigned, std::string> last;
    for (const frame_row& r : rows)
        if (r.id == 0x28C || r.id == 0x38C || r.id == 0x48C) last[r.id] = r.data;
    EXPECT_EQ(last[0x28C].substr(0, 4), hex16(std::lround(k_a1_ma * 1024.0)));
    EXPECT_EQ(last[0x38C].substr(0, 4), hex16(std::lround(k_a5_v * 2048.0)));
    EXPECT_EQ(last[0x48C], hex16(k_o1_raw) + "0000");

    // Each node message in its slot: not before its time after the SYNC, and at best
    // less than a slot after it; the 40 ms message every second SYNC. The bus and the
    // node's thread may be late on a loaded machine, never early; a message held up
    // past the next SYNC would count from that one, so a few may look early.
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
        const size_t early = static_cast<size_t>(
            std::count_if(delays.begin(), delays.end(), [&](double t) { return t < s.offset_us - 100.0; }));
        EXPECT_LE(early, delays.size() / 10) << "first " << sorted.front();
        EXPECT_LT(sorted[early], s.offset_us + 400.0);
        if (s.period_ms == 40) {
            EXPECT_LT(delays.size(), static_cast<size_t>(syncs) * 6 / 10);
        }
    }
}

}  // namespace
