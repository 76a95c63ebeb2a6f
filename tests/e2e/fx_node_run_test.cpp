// CANopen I/O nodes on a CANopen network of the CPU board's first CAN port: an RTD
// node (FX_RTD_8C with FX_RTD points) and a binary input node (FX_BI_16C with FX_BIN
// points). coder writes the nodes' records, supervision and channel code; the host
// controller runs the module against simulated nodes on the simulated bus, which
// the controller configures, whose data reach the points in engineering units, one
// of which drops off the bus and is taken up again; tshark reads the recording.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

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
#include "cdr_builder.h"
#include "harness.h"
#include "../common/free_port.h"
#include "can_recording.h"

namespace {

using fields = std::map<std::string, std::string>;

std::vector<cdr_group> network_lists(const std::vector<std::string>& pdo) {
    cdr_group p{"RPTpdo", {}}, m{"RPTnmt", {{{"MSG_", ""}}}};
    for (const std::string& n : pdo) p.instances.push_back({{"PDO_", n}});
    return {p, m};
}

// The RTD points: sensor, units and the resistance the simulated node measures.
struct rtd_point {
    const char* name;
    int channel;
    const char *curve, *ohm, *units, *group;
    double ohms;
};
const rtd_point k_rtd[] = {
    {"T1", 1, "E", "100", "C", "20", 138.5055},  // 100 C on the IEC 60751 curve
    {"T2", 2, "A", "200", "F", "20", 150.0},     // below 0 C on the 0.00392 curve, in F
    {"T4", 4, "E", "100", "C", "20", 280.98},    // about 500 C
    {"T6", 6, "E", "100", "ohms", "40", 119.4},  // ohms, in the 40 ms group
};
// Binary points: the channel and its level.
struct bin_point {
    const char* name;
    int channel;
    const char* group;
    int level;
};
const bin_point k_bin[] = {{"B1", 1, "20", 1}, {"B2", 2, "20", 0}, {"B12", 12, "40", 1}, {"B16", 16, "20", 1}};

// The application: the network on port A lists the RTD node (id 10) and the
// binary node (id 11); each node takes itself up again through a unit delay of its
// own ID_FAULT (a node that announces itself once configured is reset and
// configured again).
cdr_app node_app(const fields& rtd_node = {}, const std::vector<std::string>& pdo = {"RT", "BI"},
                 const std::vector<std::string>& pdo_b = {}) {
    cdr_app app;
    fields cpu = {{"CAN_01", "PA"}};
    if (!pdo_b.empty()) cpu["CAN_02"] = "PB";
    app.sys_info().block("CPU_RZ5200", "CPU", 2, cpu, {{"RPT2", {{{"ETHER_", ""}}}}});
    if (!pdo_b.empty())
        app.block("CAN_PORT", "PB", 5, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NB"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
            .block("COPEN_NTW", "NB", 6,
                   {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"},
                    {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"}, {"RCV_BF_SZ", "32"}},
                   network_lists(pdo_b));
    app
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("COPEN_NTW", "NA", 4,
               {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"},
                {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"}, {"RCV_BF_SZ", "32"}},
               network_lists(pdo));
    fields rt = {{"NODE_ID", "10"}, {"INIT_PERM", "TRUE"}, {"NODE_INIT", "RTI.ZMINUS1_B"}};
    for (const rtd_point& p : k_rtd) rt["CH_" + std::to_string(p.channel)] = p.name;
    for (const auto& kv : rtd_node) rt[kv.first] = kv.second;
    app.block("FX_RTD_8C", "RT", 10, rt);
    app.block("ZMINUS1_B", "RTI", 11, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "RT.ID_FAULT"}});
    int id = 20;
    for (const rtd_point& p : k_rtd)
        app.block("FX_RTD", p.name, id++,
                  {{"RATEGRP", std::string("\"") + p.group + "\""}, {"CURVE", std::string("\"") + p.curve + "\""},
                   {"OHM_VAL", std::string("\"") + p.ohm + "\""}, {"UNITS", std::string("\"") + p.units + "\""},
                   {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}});
    fields bi = {{"NODE_ID", "11"}, {"INIT_PERM", "TRUE"}, {"NODE_INIT", "BII.ZMINUS1_B"}};
    for (const bin_point& p : k_bin) bi["CH_" + std::to_string(p.channel)] = p.name;
    app.block("FX_BI_16C", "BI", 30, bi);
    app.block("ZMINUS1_B", "BII", 31, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "BI.ID_FAULT"}});
    id = 40;
    for (const bin_point& p : k_bin)
        app.block("FX_BIN", p.name, id++, {{"RATEGRP", std::string("\"") + p.group + "\""}});
    // The CPU board in its chassis, which places its CAN ports.
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t a = text.find(from);
    if (a == std::string::npos) return "";
    const size_t b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// What coder writes for the two nodes: the PDO entries of the port, each node's
// SDO client and watch, the node records and channel tables.
TEST(FxNodeCode, Generated) {
    work_dir d;
    d.write("APP.CDR", node_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), ram = d.read("tmp_ram.c"),
                      blk = d.read("tmp_blk.c"), chk = d.read("tmp_qxsp.c");
    auto has = [](const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; };
    // The data messages' COB-ids: function code of the message, node id.
    for (const char* l : {"#define MSG_NMT_IDOUT_ID_RT_5 (0x0700 + 10)", "#define MSG2IDOUT_ID_RT_5 ((2<<8) + 0x0080 + 10)",
                          "#define MSG3IDOUT_ID_RT_5 ((3<<8) + 0x0080 + 10)", "#define MSG_NMT_IDOUT_ID_BI_11 (0x0700 + 11)",
                          "#define MSG1IDOUT_ID_BI_11 ((1<<8) + 0x0080 + 11)", "#define NmtErrCntrlSt2A (NmtErrCntrlArrayA[1])"})
        EXPECT_TRUE(has(hdr, l)) << l;
    // The reset routine: one SDO client and one watch per node, the receive entries
    // the nodes' messages take (0-2 the RTD node, 3 the binary node, whose 3-byte
    // message is mapped as such) and the id table with each client's answers.
    const std::string reset = between(init, "//    RT FX_RTD_8C NMTs", "can_sort(IDTABLEASIZE, IdTableA);");
    ASSERT_FALSE(reset.empty()) << init;
    for (const char* l : {"NmtErrCntrlSt1A.NodeId = MSG_NMT_IDOUT_ID_RT_5 & 0x7F;",
                          "NmtErrCntrlSt2A.NodeId = MSG_NMT_IDOUT_ID_BI_11 & 0x7F;",
                          "RxPdoCommunicationTableA1.CobId = MSG2IDOUT_ID_RT_5;",
                          "CanOpenChangeCobId(CANPORT_A,(uint16)5,(uint16)3,CAN_MSG_FLAG_RX,MSG3IDOUT_ID_RT_5);",
                          "RxPdoCommunicationTableA3.CobId = MSG1IDOUT_ID_BI_11;",
                          "RxPdoMappingParmsA3.NumMappedVariables = 3;", "cSdo2A.sCobId = ((cSdo2A.sCobId & 0x780) | (11 & 0x7F));",
                          "COImagesApp[0].NumNmtErrorControl = 2;", "IdTableA[2].CobId = cSdo2A.sCobId;",
                          "IdTableA[2].Index = 0x1281;", "for(ti1 = 3; ti1 < IDTABLEASIZE; ti1++){",
                          "COImagesApp[0].NumElementsInIdRefTable = 3;"})
        EXPECT_TRUE(has(reset, l)) << l << "\n" << reset;
    // No node piece touches an entry beyond those it counts (the port has four).
    for (const char* l : {"RxPdoCommunicationTableA0.CobId", "RxPdoCommunicationTableA4", "RxPdoMappingParmsA0",
                          "TxPdoCommunicationTable"})
        EXPECT_FALSE(has(reset, l)) << l << "\n" << reset;
    // The RTD node's channel set-up: sensor and units of each connected channel, a
    // zero row for each free one; the binary node has none.
    EXPECT_TRUE(has(ram, "[FX_RTD_8C_NUM_CHAN][CO_FX_RTD_CHAN_CONFIG_NUM_SDO] = \n{\n/* {DeviceType, Units} */\n"
                         "   {0x1,0x2D0000},\n   {0x2,0x2D0000},\n   {0,0},\n   {0x1,0x2D0000},\n   {0,0},\n"
                         "   {0x1,0x280000},\n   {0,0},\n   {0,0},\n"))
        << ram;
    // Each node's messages read in its rate group: the RTD node's two, the binary node's one.
    EXPECT_TRUE(has(ram, "int *CO_FX_PLUS_RT_5_Node_Msg_Info[3] = \n{\n(int*)&RT_5_scan_rate_0, (int*)&RT_5_scan_rate, "
                         "(int*)&RT_5_scan_rate\n};"))
        << ram;
    EXPECT_TRUE(has(ram, "int *CO_FX_PLUS_BI_11_Node_Msg_Info[3] = \n{\n(int*)&BI_11_scan_rate, (int*)&BI_11_scan_rate_0, "
                         "(int*)&BI_11_scan_rate_0\n};"))
        << ram;
    // The points: the top of each range as fail value (850 C; 1022 F; 390.48 ohms for
    // a 100 ohm IEC element) and each binary channel's bit of the 3-byte word.
    for (const char* l : {"= 850.000000;   //fail to value", "= 1022.000000;   //fail to value",
                          "= 390.480011;   //fail to value", " >> 8) & 0x80) ? TRUE: FALSE;",
                          " >> 8) & 0x8) ? TRUE: FALSE;", " & 0x2) ? TRUE: FALSE;"})
        EXPECT_TRUE(has(blk, l)) << l;
    // The CAN check task runs each node's SDO sequence.
    EXPECT_TRUE(has(chk, "Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_RT_5, NULL);"));
    EXPECT_TRUE(has(chk, "Process_CO_FX_PLUS_Sdo(CO_FX_PLUS_BI_11, NULL);"));
}

// What coder refuses (or warns of) for these nodes and points.
TEST(FxNodeCode, Refusals) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        int exit_code;
        std::string message;
        bool build = false;  // the run goes on to the build
    };
    auto rtd_point_block = [](cdr_app& a, const char* name, int id, const char* hi) {
        a.block("FX_RTD", name, id,
                {{"RATEGRP", "\"20\""}, {"CURVE", "\"E\""}, {"OHM_VAL", "\"100\""}, {"UNITS", "\"C\""},
                 {"HI_SP", hi}, {"LO_SP", "-1000.0"}});
    };
    const std::vector<row> rows = {
        {"a node no network lists", [] { return node_app({}, {"BI"}); }, 2, "ERROR 3:RT Not found in Parent.\n"},
        {"two nodes with one id on a network", [] { return node_app({{"NODE_ID", "11"}}); }, 2,
         "ERROR:  Duplicate Node ID's on the same network will cause a conflict.\n        Node ID 11 used in block \n"
         "        BI and \n        RT.\n"},
        {"a tunable id whose limit is above 127",
         [] {
             cdr_app a = node_app({{"NODE_ID", "*10"}});
             a.block("I_TUNE", "RT.NODE_ID", 90, {{"LO_LIM", "1"}, {"HI_LIM", "200"}});
             return a;
         },
         2, "WARNING:  Your Tunable Limit in RT\nWARNING:  for NODE_ID is above the 127 limit \n"},
        {"an id from another block: a warning only",
         [] {
             cdr_app a = node_app({{"NODE_ID", "IDS.ZMINUS1_I"}});
             a.block("ZMINUS1_I", "IDS", 90, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "10"}});
             return a;
         },
         0, "WARNING:  Your Limit in RT for NODE_ID may be above the 127 limit\n", true},
        {"a point no node names",
         [&] {
             cdr_app a = node_app();
             rtd_point_block(a, "T9", 90, "1000.0");
             return a;
         },
         2, "ERROR: T9 (FX_RTD) is named by no FX_RTD_8C node block.\n"},
        {"a point without a set point",
         [&] {
             cdr_app a = node_app({{"CH_8", "T8"}});
             rtd_point_block(a, "T8", 90, "");
             return a;
         },
         2, "Error:  Block T8: field HI_SP has no value.\n"},
        {"a node on two CANopen networks: two ports, accepted",
         [] { return node_app({}, {"RT", "BI"}, {"RT"}); },
         0, "", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app().text());
        const run_result gen = r.build ? run_coder({"APP", "AUTORUN"}, "", d)
                                       : run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(gen.exit_code, r.exit_code) << gen.output;
        EXPECT_NE(gen.output.find(r.message), std::string::npos) << gen.output;
    }
}

// The temperature of an RTD at resistance ratio w = R/R0 after the Callendar-Van
// Dusen equation, by Newton's method from 0 C (the node under test uses another method).
double cvd_celsius(double w, bool iec) {
    const double a = iec ? 3.9083e-3 : 3.9787e-3, b = iec ? -5.775e-7 : -5.8686e-7, cc = iec ? -4.183e-12 : -4.167e-12;
    double t = 0.0;
    for (int i = 0; i < 50; ++i) {
        double f = 1.0 + a * t + b * t * t - w, d = a + 2.0 * b * t;
        if (t < 0.0) {
            f += cc * (t - 100.0) * t * t * t;
            d += cc * (4.0 * t * t * t - 300.0 * t * t);
        }
        t -= f / d;
    }
    return t;
}

using can_recording::run_capture;

// The network's start-up and its opening ask for one start of each node: each node is
// reset once, configured over SDO once and started once, and stays so (a second
// request on the pass after the first would reset it again while it configures, and
// its supervision once more after that).
TEST(FxNodeRun, EachNodeIsResetAndConfiguredOnceWhenTheNetworkOpens) {
    work_dir d;
    d.write("APP.CDR", node_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    std::string hw = "fxnode 10 kind=rtd";
    for (const rtd_point& p : k_rtd) hw += " ch" + std::to_string(p.channel) + "=" + std::to_string(p.ohms);
    hw += "\nfxnode 11 kind=bi";
    for (const bin_point& p : k_bin) hw += " ch" + std::to_string(p.channel) + "=" + std::to_string(p.level);
    d.write("hardware.txt", hw + "\n");
    const std::string pcap = d.file("bus.pcap");
    controller_run run(d, shown_run_args({"RT.ACTIVE", "BI.ACTIVE", "RT.CFG_FAULT", "BI.CFG_FAULT"}),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    bool up = false;
    double up_after = 0;
    for (const auto until = t0 + std::chrono::seconds(60); !up && clock::now() < until;) {
        const std::string l = run.command("show", 5000);
        up = value_in(l, "RT.ACTIVE") == "1" && value_in(l, "BI.ACTIVE") == "1" && value_in(l, "RT.CFG_FAULT") == "0" &&
             value_in(l, "BI.CFG_FAULT") == "0";
        up_after = std::chrono::duration<double>(clock::now() - t0).count();
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Long enough for the supervision of a disturbed sequence to reset a node again.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const std::string last = run.command("show", 5000);
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    ASSERT_TRUE(up) << run.output();
    std::printf("both nodes configured and active %.2f s after the start\n", up_after);
    EXPECT_EQ(value_in(last, "RT.ACTIVE"), "1");
    EXPECT_EQ(value_in(last, "BI.ACTIVE"), "1");
    const std::string out = run_capture("tshark -r '" + pcap +
                                        "' -d can.subdissector,canopen -T fields -E separator='|' -e can.id"
                                        " -e canopen.nmt_ctrl.cd -e canopen.nmt_ctrl.node_id -e canopen.sdo.main_idx"
                                        " 2>/dev/null");
    std::map<std::string, int> seen;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) ++seen[line];
    auto count_of_line = [&](const std::string& l) { return seen.count(l) ? seen[l] : 0; };
    const struct {
        const char* node;
        const char* sdo_request;  // the node's SDO request COB-id
        int identity_reads;       // reads of 0x1018 in one configuration
    } nodes[] = {{"0x0a", "1546", 5}, {"0x0b", "1547", 5}};
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.node);
        EXPECT_EQ(count_of_line(std::string("0|0x81|") + n.node + "|"), 1) << out.substr(0, 4000);
        EXPECT_EQ(count_of_line(std::string("0|0x01|") + n.node + "|"), 1);
        EXPECT_EQ(count_of_line(std::string(n.sdo_request) + "|||0x1018"), n.identity_reads);
    }
}

// The two nodes on the simulated bus MSCAN0 under the host controller: both are
// reset, identified and configured over SDO by the controller and started; their
// data messages reach the points in engineering units. The RTD node drops off the
// bus for 4 s: its points fail to the top of their range with FAULT, its port fault
// and alarm rise and ACTIVE falls, while the binary node stays active; when it
// comes back its start-up announcement raises ID_FAULT, which takes it up again:
// configured a second time, its points are back.
TEST(FxNodeRun, LongNodesConfiguredReadAndTakenUpAgain) {
    work_dir d;
    d.write("APP.CDR", node_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string off_file = d.file("rtd_off");
    std::string hw = "fxnode 10 kind=rtd off_while=" + off_file;
    for (const rtd_point& p : k_rtd) hw += " ch" + std::to_string(p.channel) + "=" + std::to_string(p.ohms);
    hw += "\nfxnode 11 kind=bi";
    for (const bin_point& p : k_bin) hw += " ch" + std::to_string(p.channel) + "=" + std::to_string(p.level);
    d.write("hardware.txt", hw + "\n");

    std::vector<std::string> names;
    for (const char* f : {"ACTIVE", "CFG_FAULT", "ID_FAULT", "COMM_FLT_1", "COMM_ALM_1", "SERIAL_NUM", "VENDOR_ID",
                          "THIS_PORT", "DEVICE_NM"}) {
        names.push_back(std::string("RT.") + f);
        names.push_back(std::string("BI.") + f);
    }
    for (const rtd_point& p : k_rtd) {
        names.push_back(std::string(p.name) + ".FX_RTD");
        names.push_back(std::string(p.name) + ".FAULT");
    }
    for (const bin_point& p : k_bin) names.push_back(std::string(p.name) + ".FX_BIN");
    const std::string pcap = d.file("bus.pcap");
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    // Samples of the shown values every 100 ms, with their times, until `done` or
    // the time is up.
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    struct sample {
        double t;
        std::string line;
    };
    std::vector<sample> samples;
    auto sample_until = [&](const std::function<bool(const std::string&)>& done, int seconds) {
        const auto until = clock::now() + std::chrono::seconds(seconds);
        while (clock::now() < until) {
            const std::string line = run.command("show", 5000);
            samples.push_back({std::chrono::duration<double>(clock::now() - t0).count(), line});
            if (done(line)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    auto is = [](const std::string& line, const std::string& n, const char* want) { return value_in(line, n) == want; };
    // Configured and active, a second of data; then off the bus until its port fault
    // is up and a second more; then back, until it is active again and a second more.
    bool ok = sample_until([&](const std::string& l) {
        return is(l, "RT.ACTIVE", "1") && is(l, "BI.ACTIVE", "1") && is(l, "RT.CFG_FAULT", "0") &&
               is(l, "T6.FAULT", "0") && is(l, "B12.FX_BIN", "1");
    }, 60);
    sample_until([](const std::string&) { return false; }, 1);
    { FILE* f = std::fopen(off_file.c_str(), "w"); if (f != nullptr) std::fclose(f); }
    ok = ok && sample_until([&](const std::string& l) { return is(l, "RT.COMM_FLT_1", "1"); }, 30);
    sample_until([](const std::string&) { return false; }, 1);
    std::remove(off_file.c_str());
    bool back_seen = false;
    ok = ok && sample_until([&](const std::string& l) {
        if (is(l, "RT.CFG_FAULT", "1")) back_seen = true;
        return back_seen && is(l, "RT.ACTIVE", "1") && is(l, "T1.FAULT", "0");
    }, 60);
    sample_until([](const std::string&) { return false; }, 1);
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    ASSERT_TRUE(ok);
    auto v = [](const sample& s, const std::string& n) { return value_in(s.line, n); };
    auto first = [&](size_t from, const std::function<bool(const sample&)>& pred) {
        for (size_t i = from; i < samples.size(); ++i)
            if (pred(samples[i])) return i;
        return samples.size();
    };
    SCOPED_TRACE(run.output());
    std::string all;
    for (const sample& s : samples) all += std::to_string(s.t) + ": " + s.line + "\n";
    SCOPED_TRACE(all);

    // Both configured and active: identity read, port 1 reached over network 1.
    const size_t up = first(0, [&](const sample& s) {
        return v(s, "RT.ACTIVE") == "1" && v(s, "BI.ACTIVE") == "1" && v(s, "RT.CFG_FAULT") == "0";
    });
    ASSERT_LT(up, samples.size());
    const sample& a = samples[std::min(up + 3, samples.size() - 1)];
    for (const char* n : {"RT", "BI"}) {
        const std::string N = n;
        EXPECT_EQ(v(a, N + ".CFG_FAULT"), "0") << N;
        EXPECT_EQ(v(a, N + ".ID_FAULT"), "0") << N;
        EXPECT_EQ(v(a, N + ".COMM_FLT_1"), "0") << N;
        EXPECT_EQ(v(a, N + ".VENDOR_ID"), std::to_string(0x321)) << N;
        EXPECT_EQ(v(a, N + ".THIS_PORT"), std::to_string(0x11)) << N;
    }
    EXPECT_EQ(v(a, "RT.SERIAL_NUM"), std::to_string(0x00A00000 + 10));
    EXPECT_EQ(v(a, "BI.SERIAL_NUM"), std::to_string(0x00A00000 + 11));
    // The RTD points in their units, against the equation: a step of 1/16 C (1/32 ohm).
    for (const rtd_point& p : k_rtd) {
        const std::string n = std::string(p.name) + ".FX_RTD";
        const double r0 = std::string(p.ohm) == "100" ? 100.0 : 200.0;
        const double c = cvd_celsius(p.ohms / r0, std::string(p.curve) == "E");
        const std::string units = p.units;
        const double want = units == "ohms" ? p.ohms : units == "F" ? c * 1.8 + 32.0 : c;
        const double step = units == "ohms" ? 1.0 / 32 : units == "F" ? 1.8 / 16 : 1.0 / 16;
        ASSERT_FALSE(v(a, n).empty()) << n;
        EXPECT_NEAR(std::stod(v(a, n)), want, step / 2 + 1e-3) << n;
        EXPECT_EQ(v(a, std::string(p.name) + ".FAULT"), "0") << n;
    }
    for (const bin_point& p : k_bin) EXPECT_EQ(v(a, std::string(p.name) + ".FX_BIN"), std::to_string(p.level)) << p.name;

    // Off the bus: the RTD node's port fault, its points at their fail values.
    const size_t down = first(up, [&](const sample& s) { return v(s, "RT.COMM_FLT_1") == "1"; });
    ASSERT_LT(down, samples.size());
    const sample& b = samples[std::min(down + 1, samples.size() - 1)];
    EXPECT_EQ(v(b, "RT.ACTIVE"), "0");
    EXPECT_EQ(v(b, "RT.COMM_ALM_1"), "1");
    EXPECT_EQ(v(b, "BI.ACTIVE"), "1");
    EXPECT_EQ(v(b, "B1.FX_BIN"), "1");
    const std::map<std::string, double> fail = {{"T1", 850.0}, {"T2", 1022.0}, {"T4", 850.0}, {"T6", 390.48}};
    for (const auto& f : fail) {
        EXPECT_NEAR(std::stod(v(b, f.first + ".FX_RTD")), f.second, 1e-3) << f.first;
        EXPECT_EQ(v(b, f.first + ".FAULT"), "1") << f.first;
    }
    // Back: it announces itself, which raises ID_FAULT for a pass and so NODE_INIT:
    // the node is configured again (CFG_FAULT up until then) and its points are back.
    const size_t again = first(down, [&](const sample& s) { return v(s, "RT.CFG_FAULT") == "1"; });
    ASSERT_LT(again, samples.size());
    const size_t active = first(again, [&](const sample& s) {
        return v(s, "RT.ACTIVE") == "1" && v(s, "RT.ID_FAULT") == "0" && v(s, "T1.FAULT") == "0";
    });
    ASSERT_LT(active, samples.size());
    const sample& c = samples.back();
    EXPECT_EQ(v(c, "RT.ACTIVE"), "1");
    EXPECT_EQ(v(c, "RT.COMM_FLT_1"), "0");
    EXPECT_EQ(v(c, "RT.SERIAL_NUM"), std::to_string(0x00A00000 + 10));
    EXPECT_NEAR(std::stod(v(c, "T1.FX_RTD")), cvd_celsius(1.385055, true), 1.0 / 32 + 1e-3);
    EXPECT_NEAR(std::stod(v(c, "T6.FX_RTD")), 119.4, 1.0 / 64 + 1e-3);
    // The recording as tshark's CANopen dissector reads it.
    const std::string out = run_capture("tshark -r '" + pcap +
                                        "' -d can.subdissector,canopen -T fields -E separator='|' -e can.id"
                                        " -e canopen.nmt_ctrl.cd -e canopen.nmt_ctrl.node_id -e canopen.sdo.main_idx"
                                        " 2>/dev/null");
    std::map<std::string, int> seen;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) ++seen[line];
    auto count_of_line = [&](const std::string& l) { return seen.count(l) ? seen[l] : 0; };
    // The controller resets each node (NMT 0x81) once when the network opens, puts
    // the RTD node back into pre-operational (0x80) on its port fault and resets it
    // once more when it came back; it starts each configured node (0x01).
    const int resets_rtd = count_of_line("0|0x81|0x0a|"), resets_bin = count_of_line("0|0x81|0x0b|");
    EXPECT_EQ(resets_bin, 1) << out.substr(0, 4000);
    EXPECT_EQ(resets_rtd, 2);
    bool fault_seen = false, reset_after_fault = false;
    {
        std::istringstream in(out);
        std::string l;
        while (std::getline(in, l)) {
            if (l == "0|0x80|0x0a|") fault_seen = true;
            if (fault_seen && l == "0|0x81|0x0a|") reset_after_fault = true;
        }
    }
    EXPECT_TRUE(reset_after_fault) << "no reset of the RTD node after its port fault";
    EXPECT_EQ(count_of_line("0|0x01|0x0a|"), 2);
    EXPECT_EQ(count_of_line("0|0x01|0x0b|"), 1);
    EXPECT_EQ(count_of_line("0|0x80|0x0a|"), 1);
    EXPECT_EQ(count_of_line("0|0x80|0x0b|"), 0);
    // The RTD node configured twice over SDO (requests to 0x60A): serial number and
    // identity, and each connected channel's sensor (0x2269) and units (0x6430).
    EXPECT_EQ(count_of_line("1546|||0x1018"), 10);
    EXPECT_EQ(count_of_line("1546|||0x2269"), 8);
    EXPECT_EQ(count_of_line("1546|||0x6430"), 8);
    EXPECT_EQ(count_of_line("1547|||0x2269"), 0);
    // The data messages: RTD channels 1-4 (0x28A) and 5-8 (0x38A), the binary inputs (0x18B).
    EXPECT_GE(count_of_line("650|||"), 10);
    EXPECT_GE(count_of_line("906|||"), 10);
    EXPECT_GE(count_of_line("395|||"), 20);
}

}  // namespace
