// CANopen networks on the ports of the Orvant II chassis CAN module: each sub-module
// is a PC/104 CAN board, each port one of its channels. coder places the ports, sets
// the networks up on the board channels and writes their checks with the board LEDs;
// the host controller runs the module against a simulated chassis whose CAN module
// carries the boards, with an independent CANopen node on one channel's bus and
// every frame recorded. The ports that cannot be generated are refused.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app_run.h"
#include "can_recording.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../common/free_port.h"

namespace {

using testing_ports::free_tcp_port;
using fields = std::map<std::string, std::string>;

const cdr_group k_no_xcp{"RPTxcp", {{{"XCP_DEF_", ""}}}};
const std::vector<cdr_group> k_no_devices = {{"RPTpdo", {{{"PDO_", ""}}}}, {"RPTnmt", {{{"MSG_", ""}}}}};

// The bus address of a word of the CAN module at MOD_ADDR 2 (board offset), as the
// decimal text a PC104_ORV block reads.
std::string module2(unsigned offset) { return std::to_string((2u << 16) + offset); }

// The CAN module at MOD_ADDR 2 in SLOT_2: sub-module 1 (board 1, channels 0 to 3) has
// port PC on its CAN_02 (port C, channel 1), sub-module 2 (board 2, channels 4 to 7)
// port PD on its CAN_02 (port D, channel 5). PD's network ND is the NMT master and
// SYNC producer at 125 kbit/s; PC's network NC is a slave at 500 kbit/s. Four raw bus
// reads show what the board driver wrote into the channels' command blocks.
// `with_reads` adds the reads (restricted blocks: coder asks for their access code),
// `extra_port` a port PX on sub-module 1's CAN_03 whose network list is empty.
cdr_app module_app(const std::string& nc_type = "COPEN_NTW", bool with_reads = true, bool extra_port = false) {
    fields nd = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"},     {"CAN_BAUD", "0"},     {"SYNC_RATE", "50"},
                 {"HB_PDCR_RT", "100"}, {"NMT_MSTR", "2"},    {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "16"},
                 {"VENDOR_ID", "368"}};
    fields nc = {{"RATEGRP", "\"40\""}, {"NODE_ID", "7"},  {"CAN_BAUD", "2"},   {"SYNC_RATE", "0"},
                 {"HB_PDCR_RT", "200"}, {"NMT_MSTR", "1"}, {"RCV_BF_SZ", "16"}};
    std::vector<cdr_group> nc_groups = k_no_devices;
    if (nc_type == "CUSTOM_NTW") {
        nc = {{"RATEGRP", "\"40\""}, {"CAN_BAUD", "1"}, {"ID_SIZE", "0"}, {"RCV_BF_SZ", "8"}};
        nc_groups = {{"RPTtx", {{{"Tx_", ""}}}}, {"RPTmsg", {{{"MSG_", ""}}}}, {"RPTrcv", {{{"Rcv_", ""}}}}};
    }
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_2", "CANM"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_CAN", "CANM", 4, {{"MOD_ADDR", "2"}, {"CAN_MOD1", "CM1"}, {"CAN_MOD2", "CM2"}})
        .block("ORV_CANMOD", "CM1", 5,
               extra_port ? fields{{"CAN_02", "PC"}, {"CAN_03", "PX"}, {"FLT", "F2"}} : fields{{"CAN_02", "PC"}, {"FLT", "F2"}})
        .block("ORV_CANMOD", "CM2", 6, {{"CAN_02", "PD"}, {"FLT", "F3"}})
        .block("MODFLT_ORV", "F2", 7, {{"RATEGRP", "\"10\""}})
        .block("MODFLT_ORV", "F3", 8, {{"RATEGRP", "\"10\""}})
        .block("CAN_PORT", "PC", 9, {{"RATEGRP", "\"40\""}, {"CAN_P_STAT", "SC"}}, {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
        .block("CAN_P_STAT", "SC", 10, {{"RATEGRP", "\"40\""}, {"E_TIMEOUT", "500"}, {"A_TIMEOUT", "200"}})
        .block(nc_type, "NC", 11, nc, nc_groups)
        .block("CAN_PORT", "PD", 12, {{"RATEGRP", "\"10\""}, {"CAN_P_STAT", "SD"}}, {{"RPT", {{{"CAN_NTW_", "ND"}}}}, k_no_xcp})
        // Channel 5's link has a peer, a program that a loaded host may hold up for a
        // while and that ends before the controller stops: its status block waits 1000
        // passes for the alarm and 2000 for the error (SC, without a peer, 20 and 50).
        .block("CAN_P_STAT", "SD", 13, {{"RATEGRP", "\"10\""}, {"E_TIMEOUT", "20000"}, {"A_TIMEOUT", "10000"}})
        .block("COPEN_NTW", "ND", 14, nd, k_no_devices);
    if (extra_port) app.block("CAN_PORT", "PX", 15, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", ""}}}}, k_no_xcp});
    if (!with_reads) return app;
    // Command block of channel k of a board: 0x18 + 26 k; word 2 the baud rate, words
    // 22 and 24 the green and red LED.
    const struct {
        const char* name;
        unsigned offset;
    } reads[] = {{"BAUD1", 0x18 + 26 + 2}, {"BAUD5", 0x2000 + 0x18 + 26 + 2}, {"GRN5", 0x2000 + 0x18 + 26 + 22},
                 {"RED5", 0x2000 + 0x18 + 26 + 24}};
    // A read is made on each rising READ: a delay and an inverter make one every
    // second pass.
    app.block("ZMINUS1_B", "TA", 19, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "TN.NOT"}})
        .block("NOT", "TN", 20, {{"RATEGRP", "\"20\""}, {"IN", "TA.ZMINUS1_B"}});
    int id = 21;
    for (const auto& r : reads)
        app.block("PC104_ORV", r.name, id++,
                  {{"RATEGRP", "\"20\""}, {"READ", "TA.ZMINUS1_B"}, {"ADDR_READ", module2(r.offset)}, {"DATA_SIZE", "2"},
                   {"ADDR_WRITE", "0"}, {"DATA_WRITE", "0"}});
    return app;
}

const char* const k_bus_code = "bus-code-46";
std::string bus_codes() {
    std::string s;
    for (int i = 0; i < 4; ++i) s += std::string(k_bus_code) + "\n";
    return s;
}

// The generated set-up of the two module ports, then the run: the controller opens
// both board channels at the check task's start with the networks' baud rates,
// masters the network of channel 5, where the independent Python node is its slave
// (started, SYNCs, the controller's dictionary read over SDO, everything decoded by
// tshark from the recording of bus BOARDCAN5), and shows the network's state on the
// channel's LEDs. Channel 1's network has no peer: its port status block reports the
// silent link, channel 5's does not.
TEST(CanModuleRun, LongNetworksOnBoardChannels) {
    work_dir d;
    d.write("APP.CDR", module_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, bus_codes(), d, {std::string("CODER_LOCK_PC104_ORV=") + k_bus_code});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), qxsp = d.read("tmp_qxsp.c");
    for (const char* line : {"#define CANPORT_C 2\n", "#define CANPORT_D 3\n"}) EXPECT_NE(hdr.find(line), std::string::npos) << line;
    for (const char* line :
         {"   BoardCanInit(0xF20000);\n", "].PortType = 3;\n      COImagesApp[", "].LocalPc104PortNum = 1;\n",
          "].LocalPc104PortNum = 5;\n", "   MSCANInit(4, &CANControllerMemory[0]);\n"})
        EXPECT_NE(init.find(line), std::string::npos) << line;
    // The checks: a module that failed its start-up is not opened; the board channel
    // opens before the stack; the LEDs are the channel's.
    for (const char* line : {"   if (_A3_fail_flag != OK)\n      return;\n", "   if (_A2_fail_flag != OK)\n      return;\n",
                             " = LocalBoardCanOpen(CANPORT_D, 5);\n", " |= CanOpenOpen(CANPORT_D);\n",
                             "           BoardCanLed(5, LED_GRN);\n", "           BoardCanLed(1, LED_RED);\n",
                             "      COpenNtwCheckND_14();\n"})
        EXPECT_NE(qxsp.find(line), std::string::npos) << line;
    EXPECT_EQ(qxsp.find("QXCanLed"), std::string::npos) << "no CPU board LED for a module port";
    // The stop code closes each port and switches its channel's LED off.
    const std::string rt_v = d.read("tmp_rt_v.c");
    for (const char* line : {"   CanOpenClosePort(CANPORT_D);\n   BoardCanLed(5, LED_OFF);\n",
                             "   CanOpenClosePort(CANPORT_C);\n   BoardCanLed(1, LED_OFF);\n"})
        EXPECT_NE(rt_v.find(line), std::string::npos) << line;

    const int ql_port = free_tcp_port();
    const std::string pcap5 = d.file("ch5.pcap"), pcap1 = d.file("ch1.pcap");
    d.write("hardware.txt", "can 2\n");
    std::vector<std::string> args;
    for (const char* s : {"ND.STATE", "ND.NMT_STATUS", "ND.GRN_LED", "ND.RED_LED", "ND.BUS_OFF", "ND.CAN_LOAD", "NC.STATE",
                          "NC.NMT_STATUS", "SC.LNK_ERR", "SD.LNK_ERR", "SD.LNK_ALM", "F2.MODFLT_ORV", "F3.MODFLT_ORV",
                          "BAUD1.DATA_READ", "BAUD5.DATA_READ", "GRN5.DATA_READ", "RED5.DATA_READ"}) {
        args.push_back("--show");
        args.push_back(s);
    }
    args.push_back("APP.out");
    controller_run run(d, args,
                       {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_FILE_ROOT=" + d.file("fs"),
                        "QX_CAN_BOARDCAN5_PORT=0", "QX_CAN_BOARDCAN5_PCAP=" + pcap5,
                        "QX_CAN_BOARDCAN1_PCAP=" + pcap1, "QX_QL_TCP_PORT=" + std::to_string(ql_port),
                        "QX_NET_BIND=127.0.0.1"});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    const int bus_port = can_recording::bus_udp_port(run.output(), "BOARDCAN5");
    ASSERT_NE(bus_port, 0) << run.output();
    live_program node("/usr/bin/python3",
                      {CANOPEN_NODE_PY, "--port", std::to_string(bus_port), "--node", "32", "--peer", "5", "--slave", "4",
                       "--start-within", "30", "--sdo-timeout", "3"},
                      d);
    const run_result report = node.finish(60);
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    ASSERT_EQ(report.exit_code, 0) << report.output;

    const std::string& r = report.output;
    EXPECT_NE(r.find("\"started\": true"), std::string::npos) << r;
    EXPECT_NE(r.find("\"nmt\": [\"0100\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"entries\": {\"vendor\": 368, \"heartbeat\": 100, \"rpdo1_cobid\": 2147484161, "
                     "\"tpdo1_cobid\": 2147484033, \"sync_cobid\": 128}"),
              std::string::npos)
        << r;

    // Channel 5's bus: the predefined COB-ids of nodes 5 and 32, nothing else.
    int boot5 = 0, op5 = 0, start_all = 0, syncs = 0, boot32 = 0, sdo_req = 0, sdo_ans = 0;
    std::map<unsigned long, int> other;
    for (const can_recording::can_row& f : can_recording::decode(pcap5)) {
        if (f.id == 0x705 && f.state == "0x00") ++boot5;
        else if (f.id == 0x705 && f.state == "0x05") ++op5;
        else if (f.id == 0x000 && f.nmt_cd == "0x01" && f.nmt_node == "0x00") ++start_all;
        else if (f.id == 0x080) ++syncs;
        else if (f.id == 0x720 && f.state == "0x00") ++boot32;
        else if (f.id == 0x605 && !f.sdo_idx.empty()) ++sdo_req;
        else if (f.id == 0x585 && !f.sdo_idx.empty()) ++sdo_ans;
        else if (f.id != 0x205 && f.id != 0x705 && f.id != 0x720) ++other[f.id];
    }
    SCOPED_TRACE(r);
    EXPECT_GE(boot5, 2);   // at the stack's start and when the check task opens the channel
    EXPECT_GE(start_all, 1);
    EXPECT_GE(op5, 5);
    EXPECT_EQ(boot32, 1);
    EXPECT_EQ(sdo_req, 5);
    EXPECT_EQ(sdo_ans, 5);
    EXPECT_GE(syncs, 10);
    EXPECT_TRUE(other.empty()) << other.begin()->first;
    // Channel 1's bus carries only node 7: its boot-ups and pre-operational heartbeats.
    int boot7 = 0, preop7 = 0, rest1 = 0;
    for (const can_recording::can_row& f : can_recording::decode(pcap1)) {
        if (f.id == 0x707 && f.state == "0x00") ++boot7;
        else if (f.id == 0x707 && f.state == "0x7f") ++preop7;
        else ++rest1;
    }
    EXPECT_GE(boot7, 2);
    EXPECT_GE(preop7, 5);
    EXPECT_EQ(rest1, 0);

    std::map<std::string, std::string> v = stopped_values(run.output());
    ASSERT_FALSE(v.empty()) << run.output();
    const std::map<std::string, std::string> expected = {
        {"ND.STATE", "2"},         {"ND.NMT_STATUS", "5"},    {"ND.GRN_LED", "1"},       {"ND.RED_LED", "0"},
        {"ND.BUS_OFF", "0"},       {"NC.STATE", "2"},         {"NC.NMT_STATUS", "127"},  {"F2.MODFLT_ORV", "0"},
        {"F3.MODFLT_ORV", "0"},    {"SC.LNK_ERR", "1"},       {"SD.LNK_ERR", "0"},       {"SD.LNK_ALM", "0"},
        // the baud rates the board driver wrote at the open, and channel 5's LEDs: green
        {"BAUD1.DATA_READ", "500"}, {"BAUD5.DATA_READ", "125"}, {"GRN5.DATA_READ", "1"}, {"RED5.DATA_READ", "0"}};
    for (const auto& [name, value] : expected) EXPECT_EQ(v[name], value) << name << "\n" << run.output();
    // The board counts the frames the channel sends: heartbeats every 100 ms, SYNCs
    // every 50 ms and a start every second make about 1.3 % of 125 kbit/s; one pass
    // sees a few frames at most, and the filter keeps the load near that.
    const double load = std::stod(v["ND.CAN_LOAD"]);
    EXPECT_GT(load, 0.0) << run.output();
    EXPECT_LT(load, 5.0) << run.output();
}

// Ports of the chassis CAN module that cannot be generated, each through coder: its
// exit code and message.
TEST(CanModule, InvalidPortsAreRefused) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        std::string message;
    };
    const std::vector<row> rows = {
        {"a custom network on a module port", [] { return module_app("CUSTOM_NTW", false); },
         "Must be RTN CAN Port in Application C\nCustomNtwDcl() - Invalid CAN Port in Application C\n"},
        {"a module port that names no network", [] { return module_app("COPEN_NTW", false, true); },
         "Error: in PX:\nThe CAN port names no network.\n"},
        {"ports numbered past Z (four CAN modules of eight ports)",
         [] {
             cdr_app a;
             a.sys_info().block("ORVANT_II", "CHASSIS", 2,
                                {{"SLOT_1", "CPU"}, {"SLOT_2", "M0"}, {"SLOT_3", "M1"}, {"SLOT_4", "M2"}, {"SLOT_5", "M3"}});
             a.block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}});
             int id = 10;
             for (int m = 0; m < 4; ++m) {
                 const std::string mn = std::to_string(m);
                 a.block("ORV_CAN", "M" + mn, id++,
                         {{"MOD_ADDR", std::to_string(2 * m + 2)}, {"CAN_MOD1", "S" + mn + "A"}, {"CAN_MOD2", "S" + mn + "B"}});
                 for (const char* sub : {"A", "B"}) {
                     fields ports;
                     for (int p = 1; p <= 4; ++p) ports["CAN_0" + std::to_string(p)] = "P" + mn + sub + std::to_string(p);
                     a.block("ORV_CANMOD", "S" + mn + sub, id++, ports);
                     for (int p = 1; p <= 4; ++p) {
                         const std::string pn = "P" + mn + sub + std::to_string(p);
                         a.block("CAN_PORT", pn, id++, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "N" + pn}}}}, k_no_xcp});
                         a.block("COPEN_NTW", "N" + pn, id++,
                                 {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"RCV_BF_SZ", "16"}},
                                 k_no_devices);
                     }
                 }
             }
             return a;
         },
         "\n\n\n\nERROR:  Invalid channel number in CAN_PORT.\n\n"
         "        If this is a Calvex R, only one LEFT CPU can have CAN_PORT blocks\n"
         "        defined.  When redundant CPUS are defined, the CAN network is always\n"
         "        redundant so the RIGHT CPU will have the same configration\n"
         "        as the LEFT CPU.  Please delete the CAN_PORT blocks from the RIGHT CPU.\n"},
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

}  // namespace
