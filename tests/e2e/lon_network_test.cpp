// The load-sharing network of an application: a generator block on the LON board of a
// power-sensing module (ORV_OSTRL). coder writes the LON channel table and the chassis
// status tables of a 5200-family controller; the module is built by the stand-in tool
// chain and two host controllers, each with a simulated LON board, run it on one
// simulated LON channel. The faults of the configuration are refused with their
// messages.
#include <gtest/gtest.h>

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
// first integer output, and as its second the controller's node number, which each
// controller of the run takes from its environment (LS_NODE). Its single inputs are
// constant zeros, which the call leaves out.
const char* k_flag_source =
    "#include <stdlib.h>\n"
    "#include \"pmn.h\"\n"
    "void pmn_flag(REAL *a_out, int *flag, int *node, QXBOOLEAN *b_out) {\n"
    "    const char *n = getenv(\"LS_NODE\");\n"
    "    *a_out = 0.0f;\n"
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
        app.block("PMN_GEN", "GEN1", 6, v);
    }
    if (flag_reader)
        app.block("C_FUNCTION", "FLAG", 7,
                  {{"RATEGRP", "\"40\""}, {"FILE", "\"FLAG.C\""}, {"FUNCT", "\"pmn_flag\""}},
                  {{"RPTain", {{}}}, {"RPTiin", {{}}}, {"RPTbin", {{}}}, {"RPTaout", {{}}}, {"RPTiout", {{}, {}}},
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

// One module, run by two controllers, nodes 1 and 2 (the application takes its node
// number from the environment), each with its LON board at the module's base address
// 0xF20000 and one end of a simulated LON channel: the build carries the LON table, the
// chassis tables and the unit record; each controller starts the network executive
// from the generator block's Init call and brings the network up (the runtime's start
// flag is ready). One build of about 4 s (the build step waits 3 s) and two runs of 4 s
// side by side (the network executive waits 2 s before it configures the board).
TEST(LonNetwork, LongTwoControllersBringTheNetworkUp) {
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

    const int ports[2] = {testing_ports::free_udp_port(), testing_ports::free_udp_port()};
    auto end = [](int port) { return "127.0.0.1:" + std::to_string(port); };
    d.write("hardware.txt", "power 2\n");
    std::vector<std::unique_ptr<live_program>> nodes;
    for (int i = 0; i < 2; ++i)
        nodes.push_back(std::make_unique<live_program>(
            HOST_CONTROLLER,
            std::vector<std::string>{"--seconds", "4", "--show", "FLAG.I_OUT_1", "--show", "FLAG.I_OUT_2",
                                     "--show", "GEN1.NET_NODES", "APP.out"},
            d,
            std::vector<std::string>{"QX_HARDWARE=" + d.file("hardware.txt"),
                                     "QX_FILE_ROOT=" + d.file("fs" + std::to_string(i + 1)), "QX_LON_BOARD=0xF20000",
                                     "QX_LON_BIND=" + end(ports[i]), "QX_LON_PEERS=" + end(ports[1 - i]),
                                     "LS_NODE=" + std::to_string(i + 1), "QX_NET_BIND=127.0.0.1",
                                     "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())}));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const run_result r = nodes[static_cast<size_t>(i)]->finish(20);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        std::map<std::string, std::string> v = stopped_values(r.output);
        EXPECT_EQ(v["FLAG.I_OUT_1"], "1") << r.output;  // ready
        EXPECT_EQ(v["FLAG.I_OUT_2"], std::to_string(i + 1)) << r.output;
        EXPECT_EQ(v["GEN1.NET_NODES"], "2") << r.output;  // each sees the other
        EXPECT_FALSE(has(r.output, "LON board:")) << r.output;
    }
}

}  // namespace
