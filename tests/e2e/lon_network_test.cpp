// The load-sharing network of an application: a generator block on the LON board of a
// power-sensing module (ORV_OSTRL). coder writes the LON channel table and the chassis
// status tables of a 5200-family controller; the module is built by the stand-in tool
// chain and three host controllers, each with a simulated LON board, run it on one
// simulated LON channel. The faults of the configuration are refused with their
// messages.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../common/free_port.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::map<std::string, std::string> k_gen_values = {
    {"RATEGRP", "\"40\""}, {"PF", "0.9"},        {"LOAD", "40.0"},     {"CAPACITY", "100.0"},
    {"PWR_UNITS", "2"},    {"IN_S_BIAS", "0.0"}, {"RUN_HOURS", "10"},  {"SS_ARB_ALG", "5"}};

// The application's own code of the run: the load-sharing runtime's start flag as its
// first integer output, and as its second the controller's node number; its three real
// outputs are the set's load (%), power factor and rated capacity (kW). Each controller
// of the run takes these from its environment (LS_NODE, LS_LOAD, LS_PF, LS_CAP). Its
// single inputs are constant zeros, which the call leaves out.
const char* k_flag_source =
    "#include <stdlib.h>\n"
    "#include \"pmn.h\"\n"
    "static REAL env_real(const char *name) {\n"
    "    const char *v = getenv(name);\n"
    "    return v != NULL ? (REAL)atof(v) : 0.0f;\n"
    "}\n"
    "void pmn_flag(REAL *load, REAL *pf, REAL *cap, int *flag, int *node, QXBOOLEAN *b_out) {\n"
    "    const char *n = getenv(\"LS_NODE\");\n"
    "    *load = env_real(\"LS_LOAD\");\n"
    "    *pf = env_real(\"LS_PF\");\n"
    "    *cap = env_real(\"LS_CAP\");\n"
    "    *flag = PMNstartflag;\n"
    "    *node = n != NULL ? atoi(n) : 0;\n"
    "    *b_out = FALSE;\n"
    "}\n";

// CPU board and power-sensing module in the Orvant II chassis; the module's PMNGEN
// field holds `pmngen`; one PMN_GEN block GEN1 of node `node`, unless `gen` is false.
// With `flag_reader` a C_FUNCTION block FLAG shows the runtime's start flag and gives
// the node number instead.
cdr_app loadshare_app(int node, const std::string& pmngen = "GEN1", bool gen = true, bool flag_reader = false) {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_2", "PWR"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_OSTRL", "PWR", 4, {{"MOD_ADDR", "2"}, {"PMNGEN", pmngen}, {"FAULT", "F2"}})
        .block("MODFLT_ORV", "F2", 5, {{"RATEGRP", "\"10\""}});
    if (gen) {
        std::map<std::string, std::string> v = k_gen_values;
        v["NODE_NUM"] = flag_reader ? "FLAG.I_OUT_2" : std::to_string(node);
        if (flag_reader) {
            v["LOAD"] = "FLAG.A_OUT_1";
            v["PF"] = "FLAG.A_OUT_2";
            v["CAPACITY"] = "FLAG.A_OUT_3";
            v["PWR_UNITS"] = "1";
            // Every set shares load and power factor, its breaker closed, on segment A.
            v["LOAD_SHARE"] = "TRUE";
            v["PF_SHARE"] = "TRUE";
            v["BRK_CLOSED"] = "TRUE";
            v["BUS_SEG_A"] = "TRUE";
        }
        app.block("PMN_GEN", "GEN1", 6, v);
    }
    if (flag_reader)
        app.block("C_FUNCTION", "FLAG", 7,
                  {{"RATEGRP", "\"40\""}, {"FILE", "\"FLAG.C\""}, {"FUNCT", "\"pmn_flag\""}},
                  {{"RPTain", {{}}}, {"RPTiin", {{}}}, {"RPTbin", {{}}}, {"RPTaout", {{}, {}, {}}}, {"RPTiout", {{}, {}}},
                   {"RPTbout", {{}}}});
    return app;
}

const char* const k_lon_header =
    "#include \"lon.h\"\n\n"
    "#define NUM_LON_CHAN  1\n"
    "extern const int num_LON_chan;\n"
    "extern const _s_LON_netwk_config LON_network_config[];\n";

const char* const k_lon_table =
    "BOOLEAN LON_dummy;\n"
    "const int num_LON_chan = 1;\n\n"
    "\n"
    "const _s_LON_netwk_config LON_network_config[1] = {\n"
    "  /*LON Channel Number 1 */\n"
    "  { PMN,              /*LON Channel type */\n"
    "    &LON_dummy,          /*ptr to dummy table */\n"
    "    &LON_dummy,          /*ptr to dummy table */\n"
    "    &LON_dummy,          /*ptr to dummy table */\n"
    "    &LON_dummy           /*ptr to dummy table */\n"
    "  }\n"
    "}; /* end of LON_network_config declaration */\n\n";

// What every build for a 5200-family CPU board outside simulation carries, per file.
const std::vector<std::string> k_chassis_ram = {
    "int RmtChassis[1] = {FAIL};\n", "int RmtChassisStat[1] = {0};\n", "int NumExpectedRTNs=0;\n",
    "QXOS_SEMAPHORE _CMD_PFlag1;\n", "QXOS_SEMAPHORE _CMD_PFlag8;\n",
    "struct NWConsumerMaster NWConsumerMasterPtr[1];\n"};
const std::vector<std::string> k_chassis_rt_v = {"int TMR_RmtChassis[1];\n", "int LocCMDBuffer1[1];\n",
                                                 "int LocCMDBuffer8[1];\n", "int GlobReadRet=1,GlobReadVal=0;\n"};
const std::vector<std::string> k_chassis_hdr = {"extern int RmtChassis[];\n", "extern int RmtChassisStat[];\n",
                                                "extern int NumExpectedRTNs;\n", "extern int TMR_RmtChassis[];\n"};

std::string command_flags_block() {
    std::string s;
    for (int n = 1; n <= 8; ++n) s += "QXOS_SEMAPHORE _CMD_PFlag" + std::to_string(n) + ";\n";
    return s;
}

// The generated chassis tables, LON rows and LON exchange of one build: the chassis
// tables in the given order; the LON rows and the exchange (once a pass) only with a
// load-sharing block.
void check_texts(const work_dir& d, bool chassis_tables, bool lon) {
    const std::string ram = d.read("tmp_ram.c"), rt_v = d.read("tmp_rt_v.c"), hdr = d.read("tmp_hdr.h"),
                      rt = d.read("tmp_rt.c");
    for (const std::string& l : k_chassis_ram) EXPECT_EQ(has(ram, l), chassis_tables) << l;
    for (const std::string& l : k_chassis_rt_v) EXPECT_EQ(has(rt_v, l), chassis_tables) << l;
    for (const std::string& l : k_chassis_hdr) EXPECT_EQ(has(hdr, l), chassis_tables) << l;
    EXPECT_EQ(has(ram, command_flags_block()), chassis_tables);
    EXPECT_FALSE(has(hdr, "_CMD_PFlag") || has(hdr, "LocCMDBuffer") || has(hdr, "NWConsumerMasterPtr") ||
                 has(hdr, "GlobRead"));
    if (chassis_tables) {
        EXPECT_LT(ram.find("int RmtChassis[1]"), ram.find("int RmtChassisStat[1]"));
        EXPECT_LT(ram.find("int RmtChassisStat[1]"), ram.find("int NumExpectedRTNs=0;"));
        EXPECT_LT(ram.find("_CMD_PFlag8"), ram.find("struct NWConsumerMaster NWConsumerMasterPtr"));
        EXPECT_LT(rt_v.find("int TMR_RmtChassis[1];"), rt_v.find("int LocCMDBuffer1[1];"));
        EXPECT_LT(rt_v.find("int LocCMDBuffer8[1];"), rt_v.find("int GlobReadRet=1,GlobReadVal=0;"));
        EXPECT_EQ(count_of(ram, "int RmtChassis[1]"), 1);
    }
    EXPECT_EQ(has(hdr, k_lon_header), lon);
    EXPECT_EQ(has(rt_v, k_lon_table), lon);
    EXPECT_EQ(has(hdr, "\nextern void io_pmn_LON_messages(void);\n\n"), lon);
    EXPECT_EQ(count_of(rt, "   io_pmn_LON_messages();\n"), lon ? 1 : 0);
    EXPECT_EQ(has(hdr, "LON_network_config") || has(rt_v, "LON_dummy") || has(hdr, "lon.h"), lon);
}

// A CPU board without a load-sharing block: the chassis tables, no LON declaration.
// (The build with both is the run below; builds without a 5200-family board and
// simulation builds, which have no model of the power-sensing module, are checked for
// the absence of the chassis tables with the print blocks.)
TEST(LonNetwork, ChassisTablesWithoutALoadSharingBlock) {
    work_dir d;
    d.write("APP.CDR", loadshare_app(1, "", false).text());
    const run_result r = run_coder_without_build({"APP", "AUTORUN"}, "", d);
    ASSERT_TRUE(d.exists("tmp_rt.c")) << r.output;
    check_texts(d, true, false);
}

// Every fault of the configuration ends the run with exit code 2 and its message.
TEST(LonNetwork, ConfigurationFaultsAreRefused) {
    struct refusal {
        const char* what;
        cdr_app app;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> messages;
        std::vector<std::string> absent;
    };
    // A utility block of the application that no module names.
    cdr_app stray = loadshare_app(1);
    stray.block("PMN_UTIL", "UT9", 8,
                {{"RATEGRP", "\"40\""}, {"NODE_NUM", "7"}, {"PF_CMD", "1.0"}, {"LOAD_CMD", "2.0"},
                 {"SYNC_BIAS", "0.0"}, {"P_DEMAND", "5.0"}, {"P_DMD_UNIT", "2"}, {"Q_DEMAND", "1.0"},
                 {"Q_DMD_UNIT", "2"}});
    const std::string pause = "ERROR found. Hit ENTER to continue\n";
    const refusal refusals[] = {
        {"generator block that no module names", loadshare_app(1, ""), {"APP", "AUTORUN"}, "",
         {"Error: No parent block found for GEN1\n" + pause}, {"Coder Completed"}},
        {"the same, waiting for ENTER without AUTORUN", loadshare_app(1, ""), {"APP"}, "\n",
         {"Error: No parent block found for GEN1\n" + pause}, {"Coder Completed"}},
        {"utility block that no module names", stray, {"APP", "AUTORUN"}, "",
         {"Error: No parent block found for UT9\n" + pause}, {"GEN1\n"}},
        // The LON table finds the block by the text "<name> <type>", but the module's
        // generator reads the field as a block name and gives the block no board.
        {"module field holding name and type", loadshare_app(1, "gen1 pmn_gen"), {"APP", "AUTORUN"}, "",
         {"ERROR:  PMN_GEN block -GEN1- is named by no power-sensing module (ORV_OSTRL)"},
         {"No parent block found"}},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app.text());
        const run_result run = run_coder_without_build(r.args, r.input, d);
        EXPECT_EQ(run.exit_code, 2) << run.output;
        for (const std::string& m : r.messages) EXPECT_TRUE(has(run.output, m)) << m << "\n" << run.output;
        for (const std::string& m : r.absent) EXPECT_FALSE(has(run.output, m)) << m << "\n" << run.output;
    }
}

// What a controller's generator block shows of the network (" NAME=value" of a show).
struct net_view {
    int flag = 0, net = 0, capu = 0, demu = 0;
    double load = 0, pf = 0, cap = 0, dem = 0;
};
net_view view_of(const std::string& answer) {
    net_view v;
    auto num = [&](const char* name) {
        const std::string t = value_in(answer, name);
        return t.empty() ? -1.0 : std::atof(t.c_str());
    };
    v.flag = static_cast<int>(num("FLAG.I_OUT_1"));
    v.net = static_cast<int>(num("GEN1.NET_NODES"));
    v.load = num("GEN1.SYS_LOAD");
    v.pf = num("GEN1.SYS_PF");
    v.cap = num("GEN1.ONLINE_CAP");
    v.capu = static_cast<int>(num("GEN1.OL_C_UNITS"));
    v.dem = num("GEN1.ONLINE_DMD");
    v.demu = static_cast<int>(num("GEN1.OL_D_UNITS"));
    return v;
}
// The values worked out by hand from the sets' inputs.
struct net_expected {
    int net;
    double load, pf, cap, dem;
};
bool agrees(const net_view& v, const net_expected& e) {
    return v.flag == 1 && v.net == e.net && std::fabs(v.load - e.load) < 1e-3 && std::fabs(v.pf - e.pf) < 1e-4 &&
           std::fabs(v.cap - e.cap) < 1e-4 && v.capu == 2 && std::fabs(v.dem - e.dem) < 1e-3 && v.demu == 2;
}

// One module, run by three controllers, nodes 1 to 3 (the application takes its node
// number and its set's load, power factor and capacity from the environment), each
// with its LON board at the module's base address 0xF20000 and one end of a simulated
// LON channel: the build carries the LON table, the chassis tables and the unit record;
// each controller starts the network executive from the generator block's Init call and
// brings the network up; the generator blocks show the system values worked out by hand;
// a controller that stops is dropped by the others, and taken up again when it returns.
TEST(LonNetwork, LongThreeControllersShareLoadDropANodeAndTakeItBack) {
    work_dir d;
    d.write("APP.CDR", loadshare_app(0, "GEN1", true, true).text());
    d.write("FLAG.C", k_flag_source);
    const run_result built = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    ASSERT_TRUE(d.exists("APP.out")) << built.output;
    check_texts(d, true, true);
    const std::string rtx = d.read("tmp_rtx.c");
    EXPECT_TRUE(has(rtx, "\n/* PMN_GEN(chan1) BLOCK NAME - ")) << rtx;
    EXPECT_TRUE(has(rtx, "\n  InitPmnGenerator(prio_COMMUNICATIONS,0xF20000);\n\n")) << rtx;

    // Set 1: 40 % load, power factor 0.75, 1500 W; set 2: 60 %, 0.875, 2500 W; set 3:
    // 71.5 %, 0.5, 3000 W. On the network as load x 200 and power factor x 20000:
    // 8000, 12000, 14300 and 15000, 17500, 10000. Three sets: load 34300 / 3 = 11433
    // -> 57.165 %; power factor 42500 / 3 = 14166 -> 0.7083; capacity 7000 W = 7.0 kW
    // (units 2); demand 0.4 x 1500 + 0.6 x 2500 + 0.715 x 3000 = 4245 W -> 4.245 kW.
    // Sets 1 and 2: load 20000 / 2 -> 50 %; power factor 32500 / 2 -> 0.8125; capacity
    // 4.0 kW; demand 600 + 1500 = 2.1 kW.
    const net_expected three = {3, 11433 / 200.0, 14166 / 20000.0, 7.0, 4.245};
    const net_expected two = {2, 50.0, 0.8125, 4.0, 2.1};
    const char* loads[3] = {"40", "60", "71.5"};
    const char* pfs[3] = {"0.75", "0.875", "0.5"};
    const char* caps[3] = {"1500", "2500", "3000"};

    int ports[3];
    for (int& p : ports) p = testing_ports::free_udp_port();
    auto end = [](int port) { return "127.0.0.1:" + std::to_string(port); };
    d.write("hardware.txt", "power 2\n");
    const std::string shown_names = "show FLAG.I_OUT_1 GEN1.NET_NODES GEN1.SYS_LOAD GEN1.SYS_PF GEN1.ONLINE_CAP "
                                    "GEN1.OL_C_UNITS GEN1.ONLINE_DMD GEN1.OL_D_UNITS";
    auto start = [&](int i, int run) {
        std::string peers;
        for (int j = 0; j < 3; ++j)
            if (j != i) peers += (peers.empty() ? "" : ",") + end(ports[j]);
        return std::make_unique<controller_run>(
            d, std::vector<std::string>{"--seconds", "60", "--commands", "APP.out"},
            std::vector<std::string>{"QX_HARDWARE=" + d.file("hardware.txt"),
                                     "QX_FILE_ROOT=" + d.file("fs" + std::to_string(i + 1)), "QX_LON_BOARD=0xF20000",
                                     "QX_LON_BIND=" + end(ports[i]), "QX_LON_PEERS=" + peers,
                                     "LS_NODE=" + std::to_string(i + 1), std::string("LS_LOAD=") + loads[i],
                                     std::string("LS_PF=") + pfs[i], std::string("LS_CAP=") + caps[i],
                                     "QX_NET_BIND=127.0.0.1",
                                     "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())},
            "node" + std::to_string(i + 1) + "_" + std::to_string(run) + ".log");
    };
    std::unique_ptr<controller_run> nodes[3];
    for (int i = 0; i < 3; ++i) nodes[i] = start(i, 1);
    // Polls the given controllers until each agrees with `e`; the last answers stay in `seen`.
    std::string seen[3];
    auto settle = [&](const std::vector<int>& which, const net_expected& e, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            bool all = true;
            for (int i : which) {
                seen[i] = nodes[i]->command(shown_names, 5000);
                all = all && agrees(view_of(seen[i]), e);
            }
            if (all) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    const bool up = settle({0, 1, 2}, three, 30000);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(up) << i + 1 << ": " << seen[i] << "\n" << nodes[i]->output();
    if (up) {
        // Controller 3 stops: the others drop its set and share between the two of them.
        nodes[2]->stop(SIGTERM);
        EXPECT_EQ(nodes[2]->exit_code, 0) << nodes[2]->output();
        const bool dropped = settle({0, 1}, two, 15000);
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(dropped) << i + 1 << ": " << seen[i];
        // It starts again and is taken up again.
        nodes[2] = start(2, 2);
        const bool back = settle({0, 1, 2}, three, 30000);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(back) << i + 1 << ": " << seen[i] << "\n" << nodes[i]->output();
    }
    for (auto& n : nodes) n->stop(SIGTERM);
    for (auto& n : nodes) EXPECT_FALSE(has(n->output(), "LON board:")) << n->output();
}

}  // namespace
