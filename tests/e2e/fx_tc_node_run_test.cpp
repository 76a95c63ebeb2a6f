// A thermocouple node (FX_TC_8C with FX_TC points) on a CANopen network of the CPU
// board's first CAN port, against simulated nodes on the simulated bus: the node is
// configured from power-up (each channel's type, units and cold-junction source),
// its channels reach the points in degrees C, degrees F or mV against the ITS-90
// reference functions, its cold junctions are read one channel a second; a second
// node that answers on the wrong port is refused; the first drops off the bus and
// its supervision outputs and fail values follow. tshark reads the recording.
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
#include "cdr_builder.h"
#include "harness.h"
#include "its90_reference.h"
#include "../common/free_port.h"
#include "can_recording.h"

namespace {

using fields = std::map<std::string, std::string>;

// The thermocouple points: type, units, cold-junction source and the temperature of
// the hot junction (or an EMF at the terminals for a point in mV; NAN: open).
struct tc_point {
    const char* name;
    int channel;
    char type;
    const char* units;
    const char* cj;
    double value;
    fields extra;
};
const std::vector<tc_point>& tc_points() {
    static const std::vector<tc_point> p = {
        {"K1", 1, 'K', "C", "ON_DEVICE", 400.0, {{"HI_SP", "350.0"}}},
        {"J2", 2, 'J', "F", "REMOTE", 250.0, {{"REMOTE_CJ", "21.5"}, {"RST", "TRUE"}}},
        {"T3", 3, 'T', "mV", "ON_DEVICE", 5.0, {}},
        {"E6", 6, 'E', "C", "ON_DEVICE", 600.0, {{"OFFSET", "1.5"}}},
        {"K7", 7, 'K', "C", "ON_DEVICE", NAN, {}},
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

// The application: network NA on port A lists the thermocouple node TC (id 12,
// fail mode HIGH) and the node TW (id 13), which the hardware answers on the
// wrong port.
cdr_app tc_app(const fields& tc_node = {}, const std::vector<std::string>& pdo = {"TC", "TW"}) {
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
    fields tc = inputs;
    tc["NODE_ID"] = "12";
    tc["FAIL_MODE"] = "\"HIGH\"";
    for (const tc_point& p : tc_points()) tc["CH_" + std::to_string(p.channel)] = p.name;
    for (const auto& kv : tc_node) tc[kv.first] = kv.second;
    app.block("FX_TC_8C", "TC", 10, tc);
    int id = 20;
    for (const tc_point& p : tc_points()) {
        fields f = {{"RATEGRP", "\"20\""},   {"TC_TYPE", std::string("\"") + p.type + "\""},
                    {"UNITS", std::string("\"") + p.units + "\""}, {"CJ_SELECT", p.cj},
                    {"HI_SP", "1000.0"},     {"LO_SP", "-1000.0"}};
        for (const auto& kv : p.extra) f[kv.first] = kv.second;
        app.block("FX_TC", p.name, id++, f);
    }
    fields tw = inputs;
    tw["NODE_ID"] = "13";
    tw["CH_1"] = "W1";
    app.block("FX_TC_8C", "TW", 30, tw);
    app.block("FX_TC", "W1", 31,
              {{"RATEGRP", "\"20\""}, {"TC_TYPE", "\"K\""}, {"UNITS", "\"C\""}, {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}});
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

using can_recording::run_capture;

// What coder refuses for a thermocouple node and its points.
TEST(FxTcNodeCode, Refusals) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        std::string message;
    };
    const std::vector<row> rows = {
        {"a node no network lists", [] { return tc_app({}, {"TC"}); }, "ERROR 3:TW Not found in Parent.\n"},
        {"an input the node code tests left open", [] { return tc_app({{"COMM_RST", ""}}); },
         "Error:  Block TC: field COMM_RST has no value.\n"},
        {"a point no node names",
         [] {
             cdr_app a = tc_app();
             a.block("FX_TC", "W9", 91, {{"RATEGRP", "\"20\""}, {"TC_TYPE", "\"K\""}, {"HI_SP", "1.0"}, {"LO_SP", "0.0"}});
             return a;
         },
         "ERROR: W9 (FX_TC) is named by no FX_TC_8C node block.\n"},
        {"a point without a set point",
         [] {
             cdr_app a = tc_app({{"CH_8", "W8"}});
             a.block("FX_TC", "W8", 92, {{"RATEGRP", "\"20\""}, {"TC_TYPE", "\"K\""}, {"LO_SP", "0.0"}});
             return a;
         },
         "Error:  Block W8: field HI_SP has no value.\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app().text());
        const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(gen.exit_code, 2) << gen.output;
        EXPECT_NE(gen.output.find(r.message), std::string::npos) << gen.output;
    }
}

// The node's start-up code begins the channel configuration at its first channel
// with no configuration message counted, whatever a restart left in the record.
TEST(FxTcNodeCode, StartUpResetsTheChannelCounters) {
    work_dir d;
    d.write("APP.CDR", tc_app().text());
    const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d);
    std::string all;
    for (const std::string& name : d.list())
        if (name.rfind("tmp_", 0) == 0) all += d.read(name);
    // The node record's name, CO_FX_PLUS_<cn>.
    const size_t rec = all.find("*CO_FX_PLUS_");
    ASSERT_NE(rec, std::string::npos) << gen.output;
    const std::string cn = all.substr(rec + 12, all.find('.', rec) - rec - 12);
    const std::string start = "\n   " + cn + "_NODE_ID = 12;\n";
    const size_t at = all.find(start);
    ASSERT_NE(at, std::string::npos) << cn;
    const std::string resets =
        "   *CO_FX_PLUS_" + cn + ".Chan_Count_ = 1;\n   *CO_FX_PLUS_" + cn + ".Chan_Cnfg_Sdo_Count_ = 0;\n";
    EXPECT_EQ(all.substr(at + start.size(), resets.size()), resets) << all.substr(at, 400);
}

TEST(FxTcNodeRun, LongConfiguredReadRefusedAndDroppedOff) {
    work_dir d;
    d.write("APP.CDR", tc_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string ram = d.read("tmp_ram.c");
    // The channels' configuration: type, units (mV or degrees), cold junction on the node.
    EXPECT_NE(ram.find("// {DeviceType, Units, CJ} \n   {0x0,0x2D0000,0x1},\n   {0x1,0x2D0000,0x0},\n"
                       "   {0x2,0x260000,0x1},\n   {0,0,0},\n   {0,0,0},\n   {0x4,0x2D0000,0x1},\n"
                       "   {0x0,0x2D0000,0x1},\n   {0,0,0},\n"),
              std::string::npos)
        << ram;
    EXPECT_NE(ram.find("(3 << 12) + 1, // set Node Type"), std::string::npos);
    // The chassis CAN task counts a failed cold-junction read as an SDO slip, as it
    // does the diagnostic and temperature reads.
    std::string code;
    for (const std::string& f : d.list())
        if (f.size() > 2 && f.compare(f.size() - 2, 2, ".c") == 0) code += d.read(f);
    EXPECT_NE(code.find("== CO_FX_PLUS_NODE_TEMP_COMPLETE) ||\n       (*(uint8*)CO_FX_PLUS_TW_11.Current_SDO_ == "
                        "CO_FX_PLUS_NODE_CJ_COMPLETE  ))\n   {\n      if (((CO_FX_PLUS_Status*)CO_FX_PLUS_TW_11.Status_)->"
                        "Comm_Error)\n"),
              std::string::npos);

    const std::string off_file = d.file("tc_off");
    std::string hw = "fxnode 12 kind=tc_high off_while=" + off_file;
    for (const tc_point& p : tc_points()) {
        std::string v = "open";
        if (std::string(p.units) == "mV") v = num(p.value);
        else if (!std::isnan(p.value)) v = num(emf_mv(p.type, p.value) - emf_mv(p.type, cold_junction(p.channel)));
        hw += " ch" + std::to_string(p.channel) + "=" + v;
    }
    hw += "\nfxnode 13 kind=tc port=2 ch1=1.0\n";
    d.write("hardware.txt", hw);

    std::vector<std::string> names;
    for (const char* f : {"ACTIVE", "CFG_FAULT", "ID_FAULT", "COMM_FLT_1", "COMM_ALM_1"}) {
        names.push_back(std::string("TC.") + f);
        names.push_back(std::string("TW.") + f);
    }
    for (const tc_point& p : tc_points())
        for (const char* f : {".FX_TC", ".FAULT", ".FX_CJ", ".LATCH_OR"}) names.push_back(p.name + std::string(f));
    names.push_back("W1.FX_TC");
    names.push_back("W1.FAULT");
    const std::string pcap = d.file("bus.pcap");
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    std::vector<std::string> samples;
    auto sample_until = [&](const std::function<bool(const std::string&)>& done, int seconds) {
        return ::sample_until(run, samples, done, 1000 * seconds);
    };
    auto v = [](const std::string& line, const std::string& n) { return value_in(line, n); };
    auto real = [](const std::string& line, const std::string& n) { return real_in(line, n); };
    // Active with both cold junctions read (channels 1 and 2, a second apart).
    const bool up = sample_until([&](const std::string& l) {
        return v(l, "TC.ACTIVE") == "1" && v(l, "K1.FAULT") == "0" && real(l, "K1.FX_CJ") != 0.0 &&
               real(l, "J2.FX_CJ") != 0.0;
    }, 60);
    const std::string a = samples.back();
    { FILE* f = std::fopen(off_file.c_str(), "w"); if (f != nullptr) std::fclose(f); }
    const bool down = up && sample_until([&](const std::string& l) { return v(l, "TC.COMM_FLT_1") == "1"; }, 30);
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

    for (const char* f : {"CFG_FAULT", "ID_FAULT", "COMM_FLT_1"}) EXPECT_EQ(v(a, std::string("TC.") + f), "0") << f;
    // The points against the reference functions: the node's own linearisation is
    // within a tenth of a degree, its word within 1/16 or 1/8 degree.
    for (const tc_point& p : tc_points()) {
        SCOPED_TRACE(p.name);
        const std::string n = p.name, units = p.units;
        if (std::isnan(p.value)) {
            EXPECT_EQ(v(a, n + ".FAULT"), "1");
            EXPECT_EQ(v(a, n + ".LATCH_OR"), "1");
            continue;
        }
        EXPECT_EQ(v(a, n + ".FAULT"), "0");
        if (units == "mV") {
            EXPECT_NEAR(real(a, n + ".FX_TC"), p.value, 1000.0 / (1 << 19));
            continue;
        }
        const double emf = emf_mv(p.type, p.value) - emf_mv(p.type, cold_junction(p.channel));
        double want = its90_celsius(p.type, emf + emf_mv(p.type, cold_junction(p.channel)), 0.0, 1000.0);
        double tol = 0.1 + ((p.type == 'E' || p.type == 'T') ? 1.0 / 16 : 1.0 / 8);
        if (p.extra.count("OFFSET")) want += std::stod(p.extra.at("OFFSET"));
        if (units == "F") want = want * 1.8 + 32.0, tol *= 1.8;
        EXPECT_NEAR(real(a, n + ".FX_TC"), want, tol);
    }
    // Cold junctions: the node's in 1/128 degree, the remote one in F. The latches:
    // K1 holds its high latch (set at 400 C, and by the fail value at start-up), J2
    // with a constant reset follows its value back inside.
    EXPECT_NEAR(real(a, "K1.FX_CJ"), cold_junction(1), 1e-4);
    EXPECT_NEAR(real(a, "J2.FX_CJ"), 21.5 * 1.8 + 32.0, 1e-3);
    EXPECT_EQ(v(a, "K1.LATCH_OR"), "1");
    EXPECT_EQ(v(a, "J2.LATCH_OR"), "0");
    // The node on the wrong port is refused: identity fault, never active, its point failed low.
    EXPECT_EQ(v(a, "TW.ID_FAULT"), "1");
    EXPECT_EQ(v(a, "TW.ACTIVE"), "0");
    EXPECT_EQ(v(a, "W1.FAULT"), "1");
    EXPECT_NEAR(real(a, "W1.FX_TC"), -270.0, 1e-3);

    // Off the bus: port fault and alarm, not active, every point at the top of its range.
    EXPECT_EQ(v(b, "TC.ACTIVE"), "0");
    EXPECT_EQ(v(b, "TC.COMM_ALM_1"), "1");
    const std::map<std::string, double> fail = {{"K1", 1372.0}, {"J2", 1200.0 * 1.8 + 32.0}, {"T3", 20.872},
                                                {"E6", 1000.0}, {"K7", 1372.0}};
    for (const auto& f : fail) {
        EXPECT_NEAR(real(b, f.first + ".FX_TC"), f.second, 1e-3) << f.first;
        EXPECT_EQ(v(b, f.first + ".FAULT"), "1") << f.first;
    }

    // The recording: node 12 reset and started, configured over SDO (requests to
    // 0x60C): identity, then per connected channel type (0x2269), units (0x6430)
    // and cold-junction source (0x2266), later cold-junction reads (0x2268); node 13
    // is asked for its port (0x2264) and never configured nor started.
    const std::string out = run_capture("tshark -r '" + pcap +
                                        "' -d can.subdissector,canopen -T fields -E separator='|' -e can.id"
                                        " -e canopen.nmt_ctrl.cd -e canopen.nmt_ctrl.node_id -e canopen.sdo.main_idx"
                                        " 2>/dev/null");
    std::map<std::string, int> seen;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) ++seen[line];
    auto count = [&](const std::string& l) { return seen.count(l) ? seen[l] : 0; };
    SCOPED_TRACE(out.substr(0, 4000));
    EXPECT_EQ(count("0|0x81|0x0c|"), 1);
    EXPECT_EQ(count("0|0x01|0x0c|"), 1);
    EXPECT_EQ(count("0|0x01|0x0d|"), 0);
    EXPECT_EQ(count("1548|||0x1018"), 5);
    for (const char* idx : {"0x2269", "0x6430", "0x2266"}) EXPECT_EQ(count(std::string("1548|||") + idx), 5) << idx;
    EXPECT_GE(count("1548|||0x2268"), 2);
    EXPECT_GE(count("1549|||0x2264"), 1);
    EXPECT_EQ(count("1549|||0x2269"), 0);
    // Channels 1-4 (0x28C) and 5-8 (0x38C).
    EXPECT_GE(count("652|||"), 5);
    EXPECT_GE(count("908|||"), 5);
}

}  // namespace
