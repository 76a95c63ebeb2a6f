// The analog I/O node (FX_AIO_10C with FX_AI and FX_AO_420 points) on a CANopen
// network of the CPU board's first CAN port, against simulated nodes on the simulated
// bus: the inputs' words in engineering units, the outputs' demands reaching the node
// as currents with the rate group's watchdog byte, the node's read-back back in the
// points (one of them short by 2 mA: a read-back fault); a second node with its
// read-back disabled is active on its inputs alone; the first drops off the bus and
// its supervision outputs and the points' fail values follow. tshark reads the
// recording: the node's configuration after power-up and the messages both ways.
#include <gtest/gtest.h>

#include <signal.h>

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
#include "../common/free_port.h"

namespace {

using fields = std::map<std::string, std::string>;
using can_recording::run_capture;

// An input point: its channel, range, scaling and the value at the node's terminals
// (mA or V; NAN: open).
struct ai_point {
    const char* name;
    int channel;
    bool volts;
    double val_min, val_max, offset, gain;
    double terminal;
};
const std::vector<ai_point>& ai_points() {
    static const std::vector<ai_point> p = {
        {"A1", 1, false, 0.0, 100.0, 0.0, 1.0, 12.5},
        {"A2", 2, true, -50.0, 50.0, 0.0, 1.0, 7.25},
        {"A3", 3, false, 0.0, 10.0, 0.0, 1.0, NAN},
        {"A6", 6, false, 100.0, 500.0, 2.0, 0.5, 18.0},
    };
    return p;
}
// An output point: its range and demand, and the node's read-back offset in mA.
struct ao_point {
    const char* name;
    int channel;
    double val_4, val_20, in, rb_offset;
};
const std::vector<ao_point>& ao_points() {
    static const std::vector<ao_point> p = {{"O1", 9, 0.0, 100.0, 50.0, 0.0}, {"O2", 10, 0.0, 200.0, 25.0, -2.0}};
    return p;
}

// The input in engineering units from the terminal value, as the point's range and
// scaling ask: VAL_MIN at 4 mA (0 V), VAL_MAX at 20 mA (10 V), then offset and gain.
double engineering(const ai_point& p) {
    const double x = p.volts ? p.val_min + p.terminal * (p.val_max - p.val_min) / 10.0
                             : p.val_min + (p.terminal - 4.0) * (p.val_max - p.val_min) / 16.0;
    return p.offset + p.gain * x;
}
// The output current: VAL_4 at 4 mA, VAL_20 at 20 mA, held within 4..20 mA.
double current_ma(const ao_point& p) {
    const double ma = 4.0 + 16.0 * (p.in - p.val_4) / (p.val_20 - p.val_4);
    return ma < 4.0 ? 4.0 : ma > 20.0 ? 20.0 : ma;
}

std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Network NA on port A lists AIO (id 12) and AN (id 14, read-back "false", an input on
// channel 5 and an output on channel 9, whose demand is A1's value).
cdr_app aio_app(const fields& aio_node = {}, const std::vector<std::string>& pdo = {"AIO", "AN"}, bool outputs = true) {
    cdr_app app;
    app.sys_info().block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    cdr_group list{"RPTpdo", {}};
    for (const std::string& n : pdo) list.instances.push_back({{"PDO_", n}});
    app.block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("COPEN_NTW", "NA", 4,
               {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"},
                {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"}, {"RCV_BF_SZ", "32"}},
               {list, {"RPTnmt", {{{"MSG_", ""}}}}});
    const fields inputs = {{"INIT_PERM", "TRUE"}, {"ENABLE", "TRUE"}, {"NODE_INIT", "FALSE"}, {"COMM_RST", "FALSE"},
                           {"NODE_T_EN", "FALSE"}};
    fields n = inputs;
    n["NODE_ID"] = "12";
    for (const ai_point& p : ai_points()) n["AI_" + std::to_string(p.channel)] = p.name;
    if (outputs)
        for (const ao_point& p : ao_points()) n["AO_" + std::to_string(p.channel - 8)] = p.name;
    for (const auto& kv : aio_node) n[kv.first] = kv.second;
    app.block("FX_AIO_10C", "AIO", 10, n);
    int id = 20;
    for (const ai_point& p : ai_points()) {
        fields f = {{"RATEGRP", "\"20\""}, {"VAL_MIN", num(p.val_min)}, {"VAL_MAX", num(p.val_max)},
                    {"OFFSET", num(p.offset)}, {"GAIN", num(p.gain)}, {"HI_SP", "40.0"}, {"LO_SP", "-1000.0"}};
        if (p.volts) f["CONF"] = "\"VOLTAGE\"";
        app.block("FX_AI", p.name, id++, f);
    }
    for (const ao_point& p : ao_points())
        if (outputs)
            app.block("FX_AO_420", p.name, id++,
                  {{"RATEGRP", "\"20\""}, {"IN", num(p.in)}, {"VAL_4", num(p.val_4)}, {"VAL_20", num(p.val_20)}});
    fields an = inputs;
    an["NODE_ID"] = "14";
    an["RDBK_EN"] = "false";
    an["AI_5"] = "N5";
    an["AO_1"] = "M1";
    app.block("FX_AIO_10C", "AN", 40, an);
    app.block("FX_AI", "N5", 41, {{"RATEGRP", "\"20\""}, {"VAL_MIN", "0.0"}, {"VAL_MAX", "16.0"}, {"HI_SP", "100.0"},
                                  {"LO_SP", "-100.0"}});
    app.block("FX_AO_420", "M1", 42, {{"RATEGRP", "\"20\""}, {"IN", "A1.FX_AI"}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}});
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

TEST(FxAioNodeCode, RefusalsAndMessagesInUse) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        std::string message;
    };
    const std::vector<row> rows = {
        {"a node no network lists", [] { return aio_app({}, {"AIO"}); }, "ERROR 3:AN Not found in Parent.\n"},
        {"an input point no node names",
         [] {
             cdr_app a = aio_app();
             a.block("FX_AI", "W9", 91, {{"RATEGRP", "\"20\""}, {"VAL_MIN", "0.0"}, {"VAL_MAX", "1.0"},
                                         {"HI_SP", "1.0"}, {"LO_SP", "0.0"}});
             return a;
         },
         "ERROR: W9 (FX_AI) is named by no FX_AIO_10C node block.\n"},
        {"an output point no node names",
         [] {
             cdr_app a = aio_app();
             a.block("FX_AO_420", "W8", 92, {{"RATEGRP", "\"20\""}, {"IN", "1.0"}, {"VAL_4", "0.0"}, {"VAL_20", "1.0"}});
             return a;
         },
         "ERROR: W8 (FX_AO_420) is named by no FX_AIO_10C node block.\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app().text());
        const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(gen.exit_code, 2) << gen.output;
        EXPECT_NE(gen.output.find(r.message), std::string::npos) << gen.output;
    }

    // Without output points: no read-back, no transmit message; the read-back's
    // receive entry is neither counted nor configured, so the next node's entries
    // follow at once.
    work_dir d;
    d.write("APP.CDR", aio_app({}, {"AIO", "AN"}, false).text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string ram = d.read("tmp_ram.c"), hdr = d.read("tmp_hdr.h");
    // C identifiers: the block name and its number in the application.
    EXPECT_NE(ram.find("int *CO_FX_PLUS_AIO_5_Node_Msg_Info[3] = \n{\n(int*)&AIO_5_scan_rate_0, (int*)&AIO_5_scan_rate, "
                       "(int*)&AIO_5_scan_rate\n};"),
              std::string::npos)
        << ram;
    EXPECT_NE(ram.find("int *CO_FX_PLUS_AIO_5_Node_Tx_Msg_Info = (int*)&AIO_5_scan_rate_0;"), std::string::npos);
    EXPECT_NE(ram.find("int *CO_FX_PLUS_AN_10_Node_Msg_Info[3] = \n{\n(int*)&AN_10_scan_rate_0, (int*)&AN_10_scan_rate_0, "
                       "(int*)&AN_10_scan_rate\n};"),
              std::string::npos)
        << ram;
    EXPECT_NE(ram.find("int *CO_FX_PLUS_AN_10_Node_Tx_Msg_Info = (int*)&AN_10_scan_rate;"), std::string::npos);
    EXPECT_EQ(hdr.find("MSG1IDOUT_ID_AIO_5"), std::string::npos);
    EXPECT_EQ(hdr.find("MSG4IDOUT_ID_AIO_5"), std::string::npos);
    EXPECT_NE(hdr.find("#define MSG4IDOUT_ID_AN_10 ((4<<8) + 0x0100 + 14) "), std::string::npos) << hdr;
    EXPECT_NE(hdr.find("#define MSG1IDOUT_ID_AN_10 ((4<<8) + 0x0080 + 14) "), std::string::npos) << hdr;
    // AIO's receive entries are 0..2 of the port, AN's follow from 3 (its read-back at 6).
    std::string rst;
    for (const std::string& f : d.list())
        if (f.size() > 2 && f.compare(f.size() - 2, 2, ".c") == 0) rst += d.read(f);
    EXPECT_NE(rst.find("RxPdoCommunicationTableA4.CobId = MSG2IDOUT_ID_AN_10;"), std::string::npos);
    EXPECT_NE(rst.find("RxPdoCommunicationTableA6.CobId = MSG1IDOUT_ID_AN_10;"), std::string::npos);
    EXPECT_EQ(rst.find("RxPdoCommunicationTableA3.CobId = MSG1IDOUT_ID_AIO_5;"), std::string::npos);
}

TEST(FxAioNodeRun, LongValuesBothWaysReadBackAndDroppedOff) {
    work_dir d;
    d.write("APP.CDR", aio_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d, {k_module_sanitize});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string ram = d.read("tmp_ram.c");
    EXPECT_NE(ram.find("(6 << 12) + 1, // set Node Type"), std::string::npos);

    const std::string off_file = d.file("aio_off");
    std::string hw = "fxnode 12 kind=aio off_while=" + off_file;
    for (const ai_point& p : ai_points())
        hw += " ch" + std::to_string(p.channel) + "=" +
              (std::isnan(p.terminal) ? std::string("open") : num(p.terminal) + (p.volts ? "V" : "mA"));
    for (const ao_point& p : ao_points())
        if (p.rb_offset != 0.0) hw += " rb" + std::to_string(p.channel) + "=" + num(p.rb_offset);
    hw += "\nfxnode 14 kind=aio ch5=6mA\n";
    d.write("hardware.txt", hw);

    std::vector<std::string> names;
    for (const char* f : {"ACTIVE", "CFG_FAULT", "ID_FAULT", "COMM_FLT_1", "COMM_ALM_1", "T_DATA_1", "T_DATA_7"}) {
        names.push_back(std::string("AIO.") + f);
        names.push_back(std::string("AN.") + f);
    }
    for (const ai_point& p : ai_points())
        for (const char* f : {".FX_AI", ".FAULT", ".HI_LATCH", ".LATCH_OR"}) names.push_back(p.name + std::string(f));
    for (const ao_point& p : ao_points())
        for (const char* f : {".RAW", ".DISPLAY", ".RDBK_MA", ".FAULT"}) names.push_back(p.name + std::string(f));
    for (const char* n : {"N5.FX_AI", "N5.FAULT", "M1.RAW", "M1.RDBK_MA", "M1.FAULT"}) names.push_back(n);
    const std::string pcap = d.file("bus.pcap");
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap,
                                          k_module_sanitize}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    std::vector<std::string> samples;
    auto sample_until = [&](const std::function<bool(const std::string&)>& done, int seconds) {
        return ::sample_until(run, samples, done, 1000 * seconds);
    };
    auto v = [](const std::string& line, const std::string& n) { return value_in(line, n); };
    auto real = [](const std::string& line, const std::string& n) { return real_in(line, n); };
    // Active, with the read-back of both outputs in and the short one's fault set.
    const bool up = sample_until([&](const std::string& l) {
        return v(l, "AIO.ACTIVE") == "1" && v(l, "AN.ACTIVE") == "1" && real(l, "O1.RDBK_MA") > 1.0 &&
               v(l, "O2.FAULT") == "1" && real(l, "N5.FX_AI") > 1.0;
    }, 60);
    const std::string a = samples.back();
    { FILE* f = std::fopen(off_file.c_str(), "w"); if (f != nullptr) std::fclose(f); }
    const bool down = up && sample_until([&](const std::string& l) { return v(l, "AIO.COMM_FLT_1") == "1"; }, 30);
    sample_until([](const std::string&) { return false; }, 1);
    const std::string b = samples.back();
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    std::string all;
    for (size_t i = samples.size() > 4 ? samples.size() - 4 : 0; i < samples.size(); ++i) all += samples[i] + "\n";
    all += "when active: " + a + "\n";
    SCOPED_TRACE(all);
    ASSERT_TRUE(up);
    ASSERT_TRUE(down);

    for (const char* f : {"CFG_FAULT", "ID_FAULT", "COMM_FLT_1"}) {
        EXPECT_EQ(v(a, std::string("AIO.") + f), "0") << f;
        EXPECT_EQ(v(a, std::string("AN.") + f), "0") << f;
    }
    // The inputs: the node's word (1/1024 mA or 1/2048 V) exact for these values.
    for (const ai_point& p : ai_points()) {
        SCOPED_TRACE(p.name);
        const std::string n = p.name;
        if (std::isnan(p.terminal)) {
            EXPECT_EQ(v(a, n + ".FAULT"), "1");
            EXPECT_EQ(v(a, n + ".LATCH_OR"), "1");
            continue;
        }
        EXPECT_EQ(v(a, n + ".FAULT"), "0");
        const double want = engineering(p);
        EXPECT_NEAR(real(a, n + ".FX_AI"), want, 1e-3);
        EXPECT_EQ(v(a, n + ".HI_LATCH"), want >= 40.0 ? "1" : "0");
    }
    EXPECT_NEAR(real(a, "N5.FX_AI"), 2.0, 1e-4);
    // The outputs: the current in 1/1024 mA, packed channel 9 low, channel 10 high;
    // the read-back in mA (channel 10 2 mA short: more than the 5 % allowed, so its
    // fault is set); node 14's read-back is never asked for.
    unsigned packed = 0;
    for (const ao_point& p : ao_points()) {
        SCOPED_TRACE(p.name);
        const std::string n = p.name;
        const long raw = static_cast<long>(current_ma(p) * 1024.0);
        EXPECT_EQ(v(a, n + ".RAW"), std::to_string(raw));
        EXPECT_NEAR(real(a, n + ".DISPLAY"), p.in, 1e-3);
        EXPECT_NEAR(real(a, n + ".RDBK_MA"), current_ma(p) + p.rb_offset, 1e-3);
        EXPECT_EQ(v(a, n + ".FAULT"), p.rb_offset != 0.0 ? "1" : "0");
        packed |= static_cast<unsigned>(raw) << (p.channel == 9 ? 0 : 16);
    }
    EXPECT_EQ(v(a, "AIO.T_DATA_7"), std::to_string(static_cast<int>(packed)));
    // M1 carries A1's value to node 14.
    const ao_point m1 = {"M1", 9, 0.0, 100.0, engineering(ai_points()[0]), 0.0};
    EXPECT_EQ(v(a, "M1.RAW"), std::to_string(static_cast<long>(current_ma(m1) * 1024.0)));
    EXPECT_EQ(v(a, "M1.FAULT"), "0");
    EXPECT_EQ(v(a, "AN.T_DATA_1"), "0");

    // Off the bus: port fault and alarm, not active, every point failed.
    EXPECT_EQ(v(b, "AIO.ACTIVE"), "0");
    EXPECT_EQ(v(b, "AIO.COMM_ALM_1"), "1");
    for (const ai_point& p : ai_points()) {
        EXPECT_EQ(v(b, p.name + std::string(".FAULT")), "1") << p.name;
        EXPECT_NEAR(real(b, p.name + std::string(".FX_AI")), 0.0, 1e-9) << p.name;
    }
    for (const ao_point& p : ao_points()) {
        EXPECT_EQ(v(b, p.name + std::string(".FAULT")), "1") << p.name;
        EXPECT_NEAR(real(b, p.name + std::string(".RDBK_MA")), 0.0, 1e-9) << p.name;
    }
    EXPECT_EQ(v(b, "AN.ACTIVE"), "1");
    EXPECT_EQ(v(b, "M1.FAULT"), "0");

    // The recording: node 12 configured after power-up (its data messages' event
    // timers at the scan rate, the deadline of its outputs' receive PDO 100 ms more),
    // its outputs at 0x50C (four bytes, then the watchdog byte, which counts on),
    // inputs at 0x28C and 0x38C, read-back at 0x48C; node 14 sends no read-back.
    const std::string sdo = run_capture("tshark -r '" + pcap +
                                        "' -d can.subdissector,canopen -Y 'can.id == 0x60c' -T fields -E separator='|'"
                                        " -e canopen.sdo.main_idx -e canopen.sdo.sub_idx -e canopen.sdo.data.bytes 2>/dev/null");
    SCOPED_TRACE(sdo.substr(0, 3000));
    for (const char* w : {"0x1801|0x05|6400", "0x1802|0x05|6400", "0x1803|0x05|6400", "0x1403|0x05|c800"})
        EXPECT_NE(sdo.find(w), std::string::npos) << w;
    const std::string out =
        run_capture("tshark -r '" + pcap + "' -T fields -E separator='|' -e can.id -e data.data 2>/dev/null");
    std::map<std::string, std::vector<std::string>> by_id;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t bar = line.find('|');
        if (bar != std::string::npos) by_id[line.substr(0, bar)].push_back(line.substr(bar + 1));
    }
    SCOPED_TRACE(out.substr(0, 3000));
    char want[16];
    std::snprintf(want, sizeof want, "%02x%02x%02x%02x", packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF,
                  packed >> 24);
    const std::vector<std::string>& tx = by_id["1292"];
    ASSERT_GE(tx.size(), 3u);
    std::map<std::string, int> watchdogs;
    for (const std::string& data : tx) {
        ASSERT_EQ(data.size(), 10u) << data;
        EXPECT_EQ(data.substr(0, 8), want);
        ++watchdogs[data.substr(8)];
    }
    EXPECT_GE(watchdogs.size(), tx.size() - 1);
    EXPECT_FALSE(by_id["1294"].empty());
    for (const char* id : {"652", "908", "1164", "910"}) EXPECT_FALSE(by_id[id].empty()) << id;
    EXPECT_TRUE(by_id["1166"].empty());
    EXPECT_TRUE(by_id["654"].empty());
}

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

// The registers a block's code reads or writes, in the order of the code.
std::vector<std::string> registers_in(const std::string& code, const std::string& from, const std::string& to) {
    std::vector<std::string> regs;
    const size_t end = code.find(to, code.find(from));
    for (size_t at = code.find("QXIO_vme", code.find(from)); at < end; at = code.find("QXIO_vme", at + 1)) {
        const size_t x = code.find("(0x", at);
        if (x != std::string::npos) regs.push_back("wx" + code.substr(x + 3, 8));
    }
    return regs;
}

// An analog node on two CANopen networks, one a port: the application builds, and
// the node's output message goes out on both ports, the second with its own
// watchdog byte.
TEST(FxAioNodeCode, OnTwoCanopenNetworksBuilds) {
    cdr_app app;
    app.sys_info().block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}});
    const fields net = {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"},
                        {"HB_PDCR_RT", "0"}, {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"},
                        {"RCV_BF_SZ", "32"}};
    for (const char* port : {"A", "B"}) {
        const std::string p = std::string("P") + port, n = std::string("N") + port;
        app.block("CAN_PORT", p, port[0] == 'A' ? 3 : 5, {{"RATEGRP", "\"20\""}},
                  {{"RPT", {{{"CAN_NTW_", n}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
            .block("COPEN_NTW", n, port[0] == 'A' ? 4 : 6, net,
                   {{"RPTpdo", {{{"PDO_", "AIO"}}}}, {"RPTnmt", {{{"MSG_", ""}}}}});
    }
    app.block("FX_AIO_10C", "AIO", 10,
              {{"INIT_PERM", "TRUE"}, {"ENABLE", "TRUE"}, {"NODE_INIT", "FALSE"}, {"COMM_RST", "FALSE"},
               {"NODE_T_EN", "FALSE"}, {"NODE_ID", "12"}, {"AI_1", "A1"}, {"AO_1", "O1"}});
    app.block("FX_AI", "A1", 20, {{"RATEGRP", "\"20\""}, {"VAL_MIN", "0.0"}, {"VAL_MAX", "100.0"}, {"HI_SP", "100.0"},
                                  {"LO_SP", "-100.0"}});
    app.block("FX_AO_420", "O1", 21, {{"RATEGRP", "\"20\""}, {"IN", "A1.FX_AI"}, {"VAL_4", "0.0"}, {"VAL_20", "100.0"}});
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    std::string code;
    for (const std::string& f : d.list())
        if (f.size() > 2 && f.compare(f.size() - 2, 2, ".c") == 0) code += d.read(f);
    EXPECT_NE(code.find("//no comm fault (redundant)"), std::string::npos);
    EXPECT_NE(code.find("CanOpenSendPdoNow(CANPORT_A,"), std::string::npos);
    EXPECT_NE(code.find("CanOpenSendPdoNow(CANPORT_B,"), std::string::npos);
    EXPECT_NE(code.find(" > 255)  //watchdog"), std::string::npos);
}

// The simulation build of the same application: the point-table rows of the node,
// its points and its status values take the registers the generated code uses, in
// its order; simhost, fed A1's value and the nodes' status, gives the outputs the
// host controller gave for the same inputs, and a node fed inactive fails its inputs.
TEST(FxAioNodeSim, PointTableAndValuesUnderSimhost) {
    work_dir sim;
    sim.write("APP.CDR", aio_app().text());
    const run_result built = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", sim);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    const std::string itab = sim.read("tmp_itab.txt"), otab = sim.read("tmp_otab.txt");
    std::string code;
    for (const std::string& f : sim.list())
        if (f.size() > 2 && f.compare(f.size() - 2, 2, ".c") == 0) code += sim.read(f);
    SCOPED_TRACE(itab + otab);

    // The rows of one block, in table order, and their registers.
    auto rows_of = [](const std::string& table, const std::string& block) {
        std::vector<std::string> rows;
        std::istringstream in(table);
        std::string line;
        while (std::getline(in, line))
            if (line.find("\",\"" + block + "\",\"") != std::string::npos) rows.push_back(line);
        return rows;
    };
    auto reg_of = [](const std::string& row) {
        const size_t at = row.find("\"wx");
        return row.substr(at + 1, row.find('"', at + 1) - at - 1);
    };
    // A1: its word and its fault flag, the two registers its code reads first.
    const std::vector<std::string> a1 = rows_of(itab, "A1");
    ASSERT_EQ(a1.size(), 2u);
    const std::vector<std::string> a1_regs = registers_in(code, "   // FX_AI\n", "tus1 = ");
    ASSERT_GE(a1_regs.size(), 2u);
    EXPECT_EQ(a1[0], "\"\",\"FX_AI\",\"\",\"" + a1_regs[0] + "\",\"\",\"A1\",\"oA\",\"AI_DEFAULT\",\"1 - A1 \",\"\",\"\",\"\"");
    EXPECT_EQ(a1[1], "\"\",\"FX_AI_FAULT\",\"0\",\"" + a1_regs[1] +
                         "\",\"\",\"A1\",\"xB\",\"AI_DEFAULT\",\"A1 FAULT (0=no fault)\",\"\",\"\",\"\"");
    // A6 on channel 6; O2, the node's second output, shows channel 2.
    EXPECT_EQ(rows_of(itab, "A6").front().find("\"6 - A6 \""), rows_of(itab, "A6").front().find("\"6 - A6"));
    ASSERT_EQ(rows_of(itab, "O2").size(), 1u);
    EXPECT_NE(rows_of(itab, "O2")[0].find(",\"xB\",\"AI_DEFAULT\",\"2 - O2 fault (1=true)\""), std::string::npos);
    ASSERT_EQ(rows_of(otab, "O2").size(), 1u);
    EXPECT_NE(rows_of(otab, "O2")[0].find("\"FX_AO_420\",\"\",\"wxE8"), std::string::npos) << rows_of(otab, "O2")[0];
    EXPECT_NE(rows_of(otab, "O2")[0].find(",\"A\",\"AO_DEFAULT\",\"2 - O2 \""), std::string::npos);
    // The node's 28 status values on the 28 registers its code reads, in order.
    const std::vector<std::string> status = rows_of(itab, "AIO");
    ASSERT_EQ(status.size(), 28u);
    const size_t node_reads = code.find("   ((CO_FX_PLUS_Status*)CO_FX_PLUS_AIO_5.Status_)->Sdo_Config_Complete = TRUE;\n");
    ASSERT_NE(node_reads, std::string::npos);
    const std::vector<std::string> node_regs = registers_in(code.substr(node_reads), "Sdo_Config_Complete", "\n}\n");
    ASSERT_GE(node_regs.size(), 28u);
    const char* names[] = {"ACTIVE", "COMM_FLT_1", "COMM_FLT_2", "NODE_FLT", "NODE_T_ALM", "NODE_TEMP",
                           "NEW_MSG_1", "MSG_1_RATE", "LAST_MSG_1", "NEW_MSG_2", "MSG_2_RATE", "LAST_MSG_2",
                           "NEW_MSG_3", "MSG_3_RATE", "LAST_MSG_3", "CFG_FAULT", "ID_FAULT", "VENDOR_ID",
                           "PART_NUM", "REV_NUM", "SERIAL_NUM", "NODE_FUNC", "DBS_M1_P1", "DBS_M2_P1",
                           "DBS_M3_P1", "DBS_M1_P2", "DBS_M2_P2", "DBS_M3_P2"};
    for (size_t k = 0; k < 28; ++k) {
        EXPECT_NE(status[k].find("\"FX_AIO_10C_" + std::string(names[k]) + "\""), std::string::npos) << k << status[k];
        EXPECT_EQ(reg_of(status[k]), node_regs[k]) << names[k];
    }
    EXPECT_EQ(status[0], "\"\",\"FX_AIO_10C_ACTIVE\",\"1\",\"" + node_regs[0] +
                             "\",\"\",\"AIO\",\"xB\",\"AI_DEFAULT\",\"AIO ACTIVE (1=true)\",\"\",\"\",\"\"");
    EXPECT_EQ(status[7], "\"\",\"FX_AIO_10C_MSG_1_RATE\",\"0\",\"" + node_regs[7] +
                             "\",\"\",\"AIO\",\"xA\",\"AI_DEFAULT\",\"AIO MSG_1_RATE (mS)\",\"\",\"\",\"\"");
    // The whole tables: the registers numbered in the order of the block code (A1, A2,
    // A3, A6, AN's M1 and N5, the network's status, O1, O2, then each node's status).
    auto row = [](const std::string& type, const std::string& def, unsigned reg, const std::string& block,
                  const std::string& kind, const std::string& text) {
        char r[16];
        std::snprintf(r, sizeof r, "wx%X", reg);
        return "\"\",\"" + type + "\",\"" + def + "\",\"" + r + "\",\"\",\"" + block + "\",\"" + kind +
               "\",\"" + (kind.size() == 2 ? "AI_DEFAULT" : "AO_DEFAULT") + "\",\"" + text + "\",\"\",\"\",\"\"\n";
    };
    auto status_rows = [&](const std::string& node, unsigned first) {
        std::string t;
        for (size_t k = 0; k < 28; ++k) {
            const std::string n = names[k];
            const bool flag = k <= 4 || n.rfind("NEW_MSG", 0) == 0 || n == "CFG_FAULT" || n == "ID_FAULT";
            const std::string def = n == "ACTIVE" || n.rfind("NEW_MSG", 0) == 0 ? "1" : n == "NODE_TEMP" ? "25" : "0";
            std::string text = node + " " + n;
            if (flag) text += " (1=true)";
            else if (n == "NODE_TEMP") text += " (Degree C)";
            else if (n.find("MSG_") != std::string::npos) text += " (mS)";
            t += row("FX_AIO_10C_" + n, def, first + 16u * static_cast<unsigned>(k), node, flag ? "xB" : "xA", text);
        }
        return t;
    };
    auto ai_rows = [&](const std::string& p, int ch, unsigned raw) {
        return row("FX_AI", "", raw, p, "oA", std::to_string(ch) + " - " + p + " ") +
               row("FX_AI_FAULT", "0", raw + 16u, p, "xB", p + " FAULT (0=no fault)");
    };
    // The network's nine status values, on the registers its block code took after
    // the first node's inputs.
    auto network_rows = [&](unsigned first) {
        const char* rows[][4] = {{"CAN_LOAD", "1.5", "xA", "CAN_LOAD"},
                                 {"RXTXERRS", "0", "xA", "RXTXERRS"},
                                 {"BUS_OFF", "0", "xB", "BUS_OFF"},
                                 {"TX_Status", "0", "xA", "TX Status (0=OK; 1=warn; 2=warn+error)"},
                                 {"RX_Status", "0", "xA", "RX Status (0=OK; 1=warn; 2=warn+error)"},
                                 {"TXOVRFLOW", "0", "xA", "TXOVRFLOW"},
                                 {"RXOVRFLOW", "0", "xA", "RXOVRFLOW"},
                                 {"STATE", "2", "xA", "STATE (0=pre-op; 1=init; 2=operational; 3=faulted)"},
                                 {"NMT_STATUS", "5", "xA", "NMT_STATUS (0=bootup; 4=stopped; 5=op; 127=pre-op)"}};
        std::string t;
        for (unsigned k = 0; k < 9; ++k)
            t += row(std::string("COPEN_NTW_") + rows[k][0], rows[k][1], first + 16u * k, "NA", rows[k][2],
                     std::string("NA ") + rows[k][3]);
        return t;
    };
    const std::string want_itab =
        "\"CONTROL START\"\n" + network_rows(0xE00000D0u) + ai_rows("A1", 1, 0xE0000000u) + ai_rows("A2", 2, 0xE0000020u) +
        ai_rows("A3", 3, 0xE0000040u) + ai_rows("A6", 6, 0xE0000060u) +
        row("FX_AO_420", "0", 0xE0000180u, "O1", "xB", "1 - O1 fault (1=true)") +
        row("FX_AO_420", "0", 0xE00001B0u, "O2", "xB", "2 - O2 fault (1=true)") + status_rows("AIO", 0xE00001C0u) +
        ai_rows("N5", 5, 0xE00000B0u) + row("FX_AO_420", "0", 0xE00000A0u, "M1", "xB", "1 - M1 fault (1=true)") +
        status_rows("AN", 0xE0000380u) + "\"END OF VARIABLES\"\n";
    EXPECT_EQ(itab, want_itab);
    EXPECT_EQ(otab, "\"CONTROL START\"\n" + row("FX_AO_420", "", 0xE8000160u, "O1", "A", "1 - O1 ") +
                        row("FX_AO_420", "", 0xE8000190u, "O2", "A", "2 - O2 ") +
                        row("FX_AO_420", "", 0xE8000080u, "M1", "A", "1 - M1 ") + "\"END OF VARIABLES\"\n");
    // O1's output register is the one its code writes.
    EXPECT_NE(code.find("     QXIO_vmeWrUint16(0xE8000160,"), std::string::npos);

    const std::string copy = sim.read("tmp_copy.cpp");
    EXPECT_NE(copy.find("   FX_AI(in1, in2, 1, 0, 1,0,100,(uint16 *)" + a1_regs[0] + ", (uint16 *)" + a1_regs[1] + ");\n"),
              std::string::npos)
        << copy;

    // simhost: A1 at the value the host controller's node gave it; M1 carries it out.
    const ai_point& p1 = ai_points()[0];
    auto simhost = [&](const char* aio_active) {
        std::vector<std::string> args = {"--ticks", "40", "--set", "A1=" + num(engineering(p1)), "--set",
                                         std::string("AIO:FX_AIO_10C_ACTIVE=") + aio_active, "--set",
                                         "AN:FX_AIO_10C_ACTIVE=1", "debug/APP.dll"};
        const run_result r = run_program(SIMHOST_EXE, args, "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return simhost_values(r.output);
    };
    std::map<std::string, double> up = simhost("1");
    SCOPED_TRACE(copy.substr(0, 2000));
    EXPECT_NEAR(up["M1"], engineering(p1), 1e-3);
    for (const ao_point& p : ao_points()) EXPECT_NEAR(up[p.name], p.in, 1e-3) << p.name;
    // The node inactive: A1 fails to 0.0, which M1 carries.
    std::map<std::string, double> down = simhost("0");
    EXPECT_NEAR(down["M1"], 0.0, 1e-3);
}

}  // namespace
