// The CAN set-up that coder writes for CAN ports on the chassis's CPU board: init_can_protocols()
// with each port's object dictionary, the networks' re-initialisation routines, the
// chassis CAN-check task, the network blocks' code with the bus load, and the limits
// and refusals of the set-up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "can_recording.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../common/free_port.h"

namespace {

using testing_ports::free_tcp_port;
using testing_ports::free_udp_port;
using fields = std::map<std::string, std::string>;

// A CANopen network on port A (the CPU board's first CAN port, bus MSCAN0) and one on
// port B; `a` and `b` add to or replace the networks' fields.
// The repeat groups of a network; an empty list has one empty instance.
std::vector<cdr_group> copen_groups(const std::vector<std::string>& pdo = {""}, const std::vector<std::string>& msg = {""}) {
    cdr_group p{"RPTpdo", {}}, m{"RPTnmt", {}};
    for (const std::string& n : pdo) p.instances.push_back({{"PDO_", n}});
    for (const std::string& n : msg) m.instances.push_back({{"MSG_", n}});
    return {p, m};
}
const cdr_group k_no_xcp{"RPTxcp", {{{"XCP_DEF_", ""}}}};
const cdr_group k_no_channel{"RPT", {{{"DATA_C_", ""}, {"DATA_", ""}}}};

cdr_app two_networks(const fields& a, const fields& b, const std::vector<cdr_group>& a_groups = copen_groups()) {
    fields na = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"},   {"CAN_BAUD", "0"},    {"SYNC_RATE", "10"},
                 {"HB_PDCR_RT", "0"},   {"NMT_MSTR", "2"},  {"AUTOGO2OP", "FALSE"}, {"RCV_BF_SZ", "16"},
                 {"VENDOR_ID", "368"}};
    for (const auto& kv : a) na[kv.first] = kv.second;
    fields nb = {{"RATEGRP", "\"40\""}, {"NODE_ID", "7"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"},
                 {"HB_PDCR_RT", "200"}, {"NMT_MSTR", "1"}, {"RCV_BF_SZ", "16"}};
    for (const auto& kv : b) nb[kv.first] = kv.second;
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}, {"CAN_P_STAT", "SA"}},
               {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("CAN_P_STAT", "SA", 4, {{"RATEGRP", "\"10\""}, {"E_TIMEOUT", "500"}, {"A_TIMEOUT", "200"}})
        .block("COPEN_NTW", "NA", 5, na, a_groups)
        .block("CAN_PORT", "PB", 6, {{"RATEGRP", "\"40\""}, {"CAN_P_STAT", "SB"}}, {{"RPT", {{{"CAN_NTW_", "NB"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NB", 7, nb, copen_groups())
        .block("CAN_P_STAT", "SB", 8, {{"RATEGRP", "\"40\""}, {"E_TIMEOUT", "500"}, {"A_TIMEOUT", "200"}});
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

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// What coder writes for two CANopen networks without devices: the minimum of 4 receive
// and 4 transmit PDOs each, every record marked not valid, the dictionary rows, the
// controller set-up with two controller slots, the enable blocks and the
// re-initialisation routines, the check calls of the CAN-check task; and the bus load
// that the network block works out, run in the generated code against the frames
// it sends: one SYNC per pass of 10 ms at 125 kbit/s.
TEST(CanSetup, LongGeneratedSetUpAndBusLoad) {
    work_dir d;
    d.write("APP.CDR", two_networks({}, {}).text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), ram = d.read("tmp_ram.c"),
                      qxsp = d.read("tmp_qxsp.c");
    EXPECT_NE(hdr.find("#define CANPORT_A 0\n"), std::string::npos);
    EXPECT_NE(hdr.find("#define CANPORT_B 1\n"), std::string::npos);
    // The stop code closes each port and switches its LED off.
    const std::string rt_v = d.read("tmp_rt_v.c");
    EXPECT_NE(rt_v.find("   CanOpenClosePort(CANPORT_A);\n   QXCanLed1Off();\n"), std::string::npos);
    EXPECT_NE(rt_v.find("   CanOpenClosePort(CANPORT_B);\n   QXCanLed2Off();\n"), std::string::npos);
    EXPECT_NE(hdr.find("#define CO_PORTS                2\n"), std::string::npos);
    EXPECT_NE(init.find("CanOpenImage_t COImagesApp[2];\n"), std::string::npos);
    EXPECT_NE(init.find("MSCANControllerSt CANControllerMemory[2];\n"), std::string::npos);
    EXPECT_NE(init.find("   MSCANInit(2, &CANControllerMemory[0]);\n"), std::string::npos);
    EXPECT_NE(init.find("   CanOpenInit(&COImagesApp[0], 2);\n"), std::string::npos);
    EXPECT_EQ(init.find("CustomInit"), std::string::npos);
    // 4 + 4 PDOs, no devices and no SDO users: 4 + 4 + 0 + 0 + 3 entries.
    EXPECT_NE(hdr.find("#define IDTABLEASIZE               11\n"), std::string::npos);
    for (const char* l : {"A", "B"}) {
        const std::string L = l;
        EXPECT_NE(init.find("   RxPdoBufferArray" + L + ".SubIndex = 4;\n"), std::string::npos) << L;
        EXPECT_NE(init.find("   TxPdoTimerArray" + L + ".SubIndex = 4;\n"), std::string::npos) << L;
        EXPECT_NE(init.find("RxPdoBufferType RxPdoBuffer" + L + "[4];\n"), std::string::npos) << L;
        EXPECT_NE(init.find("TxPdoTimerType TxPdoTimer" + L + "[4];\n"), std::string::npos) << L;
        EXPECT_EQ(count(ram, "PdoCommunicationStruct Rx"), 8);
        // Transmit PDO 0 maps the bytes right after the 4 receive PDOs.
        EXPECT_NE(init.find(" { 0x2020, CO_VAR, CO_UNSIGNED8, CO_ATTR_READWRITE, &CO" + L + "FifoTx[0][0] },\n"),
                  std::string::npos)
            << L;
        EXPECT_NE(init.find(" { 0x1A03, CO_RECORD, PDO_MAPPING_PARAMETER, CO_ATTR_READONLY, &TxPdoMappingParms" + L +
                            "3 },\n"),
                  std::string::npos)
            << L;
    }
    // Unused PDO records are not valid (bit 31) and keep their COB-ids.
    EXPECT_EQ(count(ram, "{ 0x5, 0x80000201,      TRUE,"), 8);
    EXPECT_EQ(count(ram, "{ 0x5, 0x80000181,      TRUE,"), 8);
    EXPECT_EQ(ram.find("0xC000201"), std::string::npos);
    // The reset routines follow init_can_protocols(); the enable block runs the
    // network's routine before the stack starts.
    const std::string routine = between(init, "void init_can_protocols(void){", "}// init_can_protocols(void)");
    ASSERT_FALSE(routine.empty()) << init;
    EXPECT_NE(routine.find("      NA_5_InitForCopenReset();\n"), std::string::npos) << routine;
    EXPECT_LT(routine.find("NB_7_InitForCopenReset();"), routine.find("CanOpenInit("));
    EXPECT_GT(init.find("void NA_5_InitForCopenReset()\n"), init.find("}// init_can_protocols(void)"));
    const std::string reset_b = between(init, "void NB_7_InitForCopenReset()", "\n}\n");
    // Images are numbered in the walk order of the ports.
    const std::string nb = init.find("COImagesApp[0].ControllerId            = CANPORT_B;") != std::string::npos ? "0" : "1";
    EXPECT_NE(reset_b.find("         COImagesApp[" + nb + "].BaudRate = 500;\n"), std::string::npos) << reset_b;
    EXPECT_NE(reset_b.find("      COImagesApp[" + nb + "].NodeId                  = 7;\n"), std::string::npos) << reset_b;
    // The check task resets INIT_DONE, then calls both checks and drives both LEDs;
    // the check's reset branch runs the re-initialisation routine again.
    const std::string task = between(qxsp, "QXOS_PROCESS Q5200Chassis(void *pParam)", "\n}\n");
    EXPECT_EQ(count(task, "->INIT_DONE to FALSE */\n"), 2) << task;
    EXPECT_NE(task.find("      COpenNtwCheckNA_5();\n"), std::string::npos) << task;
    EXPECT_NE(task.find("           QXCanLed2Green();\n"), std::string::npos) << task;
    const std::string check_b = between(qxsp, "void COpenNtwCheckNB_7() {", "\n}\n");
    EXPECT_EQ(count(check_b, "      NB_7_InitForCopenReset();\n"), 2) << check_b;
    EXPECT_NE(check_b.find("//Reset"), std::string::npos) << check_b;

    // The bus load, worked out by the generated code: the driver opens the network
    // through its check routine and runs 60 passes of its rate group. The first pass
    // counts the boot-up message (51 bits and one data byte), each later one the SYNC
    // of the pass before (51 bits); each sample is a 10 % step of a first-order filter.
    const std::string load = sym_ref(d, "APP", "NA.CAN_LOAD"), state = sym_ref(d, "APP", "NA.STATE");
    ASSERT_FALSE(load.empty() || state.empty()) << d.read("APP.SYM");
    // Port A's status block: nothing is received, so the alarm comes after 200 ms of
    // silence (20 passes) and the error after 500 ms (50 passes).
    const std::string alm = sym_ref(d, "APP", "SA.LNK_ALM"), err = sym_ref(d, "APP", "SA.LNK_ERR");
    ASSERT_FALSE(alm.empty() || err.empty()) << d.read("APP.SYM");
    EXPECT_NE(d.read("tmp_blk.c").find("          ti1 = COImagesApp[ti2].RxCounter;\n"), std::string::npos);
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_TRUE(first != std::string::npos && last != std::string::npos) << rt;
    const app_build b = build_app(d, "#include <stdio.h>\n" + rt.substr(first, last + 21 - first) +
                                         "int main(void) {\n"
                                         "  int k, n = 0;\n"
                                         "  char stat[200];\n"
                                         "  init_blks();\n"
                                         "  AllRgExecutedwMMM = TRUE;\n"
                                         "  COpenNtwCheckNA_5();\n"
                                         "  printf(\"state %d\\n\", (int)" + state + ");\n"
                                         "  for (k = 1; k <= 60; ++k) {\n"
                                         "    _R10_TASK_1();\n"
                                         "    if (k == 1 || k == 2 || k == 60) printf(\"%d %.5f\\n\", k, (double)" +
                                         load + ");\n"
                                         "    if (k == 19 || k == 20 || k == 49 || k == 50)\n"
                                         "      n += sprintf(stat + n, \"stat %d %d %d\\n\", k, (int)" + alm +
                                         ", (int)" + err + ");\n"
                                         "  }\n"
                                         "  printf(\"%s\", stat);\n"
                                         "  return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.log;
    const run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::istringstream lines(run.output);
    std::string word;
    int open_state = -1;
    lines >> word >> open_state;
    EXPECT_EQ(open_state, 2) << run.output;
    // Load of one pass in %: bits / (125 kbit/s x 1000) / 0.010 s x 100.
    auto raw = [](double bits) { return bits / (125.0 * 1000.0) / 0.010 * 100.0; };
    double expected = 0.0;
    std::map<int, double> want;
    for (int k = 1; k <= 60; ++k) {
        expected = 0.1 * raw(k == 1 ? 51 + 8 : 51) + 0.9 * expected;
        want[k] = expected;
    }
    EXPECT_NEAR(want[1], 0.472, 1e-9);
    for (int k : {1, 2, 60}) {
        int at = 0;
        double got = -1.0;
        lines >> at >> got;
        EXPECT_EQ(at, k) << run.output;
        EXPECT_NEAR(got, want[k], 1e-4) << k << "\n" << run.output;
    }
    for (const char* line : {"stat 19 0 0\n", "stat 20 1 0\n", "stat 49 1 0\n", "stat 50 1 1\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    // Towards the raw load of a SYNC per pass: 51 / 1250 = 4.08 %.
    EXPECT_NEAR(want[60], 4.08, 0.01);
}

}  // namespace

namespace {

// Adds `n` blocks of a device type, named <prefix>1 .. <prefix>n, and gives back their names.
std::vector<std::string> devices(cdr_app& app, const std::string& type, const std::string& prefix, int n, int& id) {
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k) {
        names.push_back(prefix + std::to_string(k));
        app.block(type, names.back(), id++, {{"RATEGRP", "\"10\""}, {"NODE_ID", std::to_string(k)}});
    }
    return names;
}

// The limits and refusals of the CAN set-up, each through coder; the exit code and
// the message that it prints, or that it must not print.
TEST(CanSetup, LimitsAndRefusals) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        int exit_code;
        std::string message;
        bool present = true;
        bool simulate = false;
    };
    const std::vector<std::string> none = {""};
    const std::vector<row> rows = {
        {"a CAN port that no board places",
         [&] {
             cdr_app a = two_networks({}, {});
             a.block("CAN_PORT", "PX", 20, {{"RATEGRP", "\"10\""}, {"CAN_P_STAT", "SA"}},
                     {{"RPT", {{{"CAN_NTW_", "NB"}}}}, k_no_xcp});
             return a;
         },
         2, "Error on block: PX.  CAN_PORT not defined in chassis.\n"},
        {"a CPU board outside the chassis has no CAN ports",
         [&] {
             cdr_app a;
             a.sys_info()
                 .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
                 .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
                 .block("COPEN_NTW", "NA", 5, {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"HB_PDCR_RT", "0"}, {"RCV_BF_SZ", "16"}},
                        copen_groups());
             return a;
         },
         2, "Error on block: PA.  CAN_PORT not defined in chassis.\n"},
        {"a port network of another type",
         [&] {
             cdr_app a;
             a.sys_info()
                 .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
                 .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "SA"}}}}, k_no_xcp})
                 .block("CAN_P_STAT", "SA", 4, {{"RATEGRP", "\"10\""}})
                 .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
             return a;
         },
         2, "\n\n\n\n\n\n\nERROR:  CAN Network CAN_P_STAT: undefined channel type.\n\n\n\n\n\n\n\n"},
        {"a CPU board's port naming a status block that does not exist",
         [&] {
             cdr_app a;
             a.sys_info()
                 .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
                 .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}, {"CAN_P_STAT", "SX"}},
                        {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
                 .block("COPEN_NTW", "NA", 5, {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"HB_PDCR_RT", "0"}, {"RCV_BF_SZ", "16"}},
                        copen_groups())
                 .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
             return a;
         },
         2, "Error on block: PA.  CAN_P_STAT block must be defined in the CAN_PORT block.\n"},
        {"a chassis CAN module's port naming a status block that does not exist",
         [&] {
             cdr_app a;
             a.sys_info()
                 .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_2", "CANM"}})
                 .block("ORV_CAN", "CANM", 3, {{"MOD_ADDR", "2"}, {"CAN_MOD1", "CM1"}})
                 .block("ORV_CANMOD", "CM1", 4, {{"CAN_02", "PC"}})
                 .block("CAN_PORT", "PC", 5, {{"RATEGRP", "\"10\""}, {"CAN_P_STAT", "SX"}},
                        {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
                 .block("COPEN_NTW", "NC", 6, {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"HB_PDCR_RT", "0"}, {"RCV_BF_SZ", "16"}},
                        copen_groups());
             return a;
         },
         2, "Error on block: PC.  CAN_P_STAT block must be defined in the CAN_PORT block.\n"},
        {"a device list naming a block of another type",
         [&] { return two_networks({}, {}, copen_groups({"SB"})); }, 2,
         "\n\n\n\n\n\n\nERROR:  CAN_P_STAT: undefined channel type.\n\n\n\n\n\n\n\n"},
        {"a message list naming a block of another type",
         [&] { return two_networks({}, {}, copen_groups(none, {"SB"})); }, 2,
         "ERROR:  CAN_P_STAT: undefined channel type.\n"},
        {"17 CO_KSV on one network",
         [&] {
             int id = 30;
             cdr_app scratch;
             std::vector<std::string> k = devices(scratch, "CO_KSV", "K", 17, id);
             cdr_app b = two_networks({{"RCV_BF_SZ", "200"}}, {}, copen_groups(k));
             id = 30;
             devices(b, "CO_KSV", "K", 17, id);
             return b;
         },
         2, "\n\n\n\n\n\n\nERROR:  CO_KSV: More than 16 CO_KSV blocks.\n\n\n\n\n\n\n\n"},
        {"16 CO_KSV on one network pass the count (and are refused later as without a generator)",
         [&] {
             int id = 30;
             cdr_app scratch;
             std::vector<std::string> k = devices(scratch, "CO_KSV", "K", 16, id);
             cdr_app b = two_networks({{"RCV_BF_SZ", "200"}}, {}, copen_groups(k));
             id = 30;
             devices(b, "CO_KSV", "K", 16, id);
             return b;
         },
         2, "More than 16", false},
        {"RCV_BF_SZ below the receive PDOs and SDO users: the warning waits, and AUTORUN ends it",
         [&] { return two_networks({{"RCV_BF_SZ", "3"}}, {}); }, 4,
         "\nWarning::\nRCV_BF_SZ is 3 on COPEN_NTW block NA.\nThis should be set to a minimum of 4 to avoid "
         "potential lost messages.\n\n"},
        {"256 transmit messages (253 CAN_WRITE and the network's own 3)",
         [&] {
             std::vector<std::string> w(253, "W1");
             cdr_app b = two_networks({{"RCV_BF_SZ", "200"}}, {}, copen_groups(w));
             b.block("CAN_WRITE", "W1", 30, {{"RATEGRP", "\"10\""}}, {k_no_channel});
             return b;
         },
         2, "Too many CAN write messages (256) for this network: NA\nThe maximum number of messages is 255.\n"},
        {"255 transmit messages pass the count and are generated",
         [&] {
             std::vector<std::string> w(252, "W1");
             cdr_app b = two_networks({{"RCV_BF_SZ", "200"}}, {}, copen_groups(w));
             b.block("CAN_WRITE", "W1", 30, {{"RATEGRP", "\"10\""}}, {k_no_channel});
             return b;
         },
         // generated, then the build stops: this tree has no compiler
         k_build_failed, "Too many CAN", false},
        {"300 receive and 300 transmit messages report the receive side",
         [&] {
             std::vector<std::string> w(297, "W1"), r(300, "R1");
             w.insert(w.end(), r.begin(), r.end());
             cdr_app b = two_networks({{"RCV_BF_SZ", "400"}}, {}, copen_groups(w));
             b.block("CAN_WRITE", "W1", 30, {{"RATEGRP", "\"10\""}}, {k_no_channel});
             b.block("CAN_READ", "R1", 31, {{"RATEGRP", "\"10\""}}, {k_no_channel});
             return b;
         },
         2, "Too many CAN read messages (300) for this network: NA\n"},
        {"an I/O node on a network in the 40 ms group",
         [&] {
             cdr_app a = two_networks({{"RATEGRP", "\"40\""}}, {}, copen_groups({"BI"}));
             a.block("FX_BI_16C", "BI", 30, {{"NODE_ID", "11"}});
             return a;
         },
         2,
         "\n\n\n\n\n\n\nERROR:  CANOPEN_NTW block NA should be in rate group \n        20 or faster when using Fennix "
         "HT nodes.\n\n\n\n\n\n\n\n"},
        {"an I/O node on a network in the 20 ms group is generated",
         [&] {
             cdr_app a = two_networks({{"RATEGRP", "\"20\""}}, {}, copen_groups({"BI"}));
             a.block("FX_BI_16C", "BI", 30, {{"NODE_ID", "11"}});
             return a;
         },
         k_build_failed, "should be in rate group", false},
        // generated with the models of its networks, then the build stops: this tree has no compiler
        {"a simulation build", [&] { return two_networks({}, {}); }, k_build_failed, "no model of the CAN", false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app().text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (r.simulate) args.push_back("SIMULATE");
        const run_result gen = run_coder_without_build(args, "", d);
        EXPECT_EQ(gen.exit_code, r.exit_code) << gen.output;
        EXPECT_EQ(gen.output.find(r.message) != std::string::npos, r.present) << gen.output;
    }
}

// A chassis whose only CAN port is one of its CAN module, without a CPU board: the
// port's network is built into a download module like one on a CPU board's port.
TEST(CanSetup, ACanModulePortWithoutACpuBoardBuilds) {
    fields net = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"},    {"CAN_BAUD", "0"}, {"SYNC_RATE", "10"},
                  {"HB_PDCR_RT", "0"},   {"NMT_MSTR", "2"},   {"RCV_BF_SZ", "16"}};
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_2", "CANM"}})
        .block("ORV_CAN", "CANM", 3, {{"MOD_ADDR", "2"}, {"CAN_MOD1", "CM1"}})
        .block("ORV_CANMOD", "CM1", 4, {{"CAN_02", "PC"}})
        .block("CAN_PORT", "PC", 5, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NC", 6, net, copen_groups());
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(d.exists("APP.out")) << r.output;
    const std::string hdr = d.read("tmp_hdr.h");
    EXPECT_NE(hdr.find("#define MAX_TX_FIFO_BYTES"), std::string::npos) << hdr;
}

// A network whose enable is the constant FALSE is a normal application: it has no
// image, no enable block, no check call and no stack start; its block shows the
// inactive state. The other network is generated as before.
TEST(CanSetup, LongADisabledNetworkHasNoImage) {
    work_dir d;
    d.write("APP.CDR", two_networks({}, {{"CAN_NTW_EN", "FALSE"}}).text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), qxsp = d.read("tmp_qxsp.c");
    EXPECT_NE(init.find("CanOpenImage_t COImagesApp[1];\n"), std::string::npos);
    EXPECT_NE(init.find("   CanOpenInit(&COImagesApp[0], 1);\n"), std::string::npos);
    EXPECT_EQ(init.find("NB_7_InitForCopenReset"), std::string::npos);
    EXPECT_EQ(qxsp.find("COpenNtwCheckNB_7"), std::string::npos);
    EXPECT_NE(hdr.find("#define CANB_MAX_RX                0\n"), std::string::npos);
    EXPECT_EQ(init.find("RxPdoBufferB"), std::string::npos);
    EXPECT_NE(init.find("MSCANControllerSt CANControllerMemory[2];\n"), std::string::npos);

    // Both disabled: no image at all and no call of init_can_protocols().
    work_dir d2;
    d2.write("APP.CDR", two_networks({{"CAN_NTW_EN", "false"}}, {{"CAN_NTW_EN", "FALSE"}}).text());
    const run_result gen2 = run_coder_without_build({"APP", "AUTORUN"}, "", d2);
    const std::string init2 = d2.read("tmp_init.c");
    EXPECT_EQ(init2.find("COImagesApp"), std::string::npos) << gen2.output;
    EXPECT_EQ(init2.find("init_can_protocols();"), std::string::npos);
    EXPECT_EQ(init2.find("CanOpenInit"), std::string::npos);
}

}  // namespace

namespace {

using can_recording::can_row;
using can_recording::decode;

// Two CANopen networks of the CPU board's ports on the host controller with the
// simulated buses, both recorded: on port A the controller is NMT master and SYNC
// producer and starts the network once a second; the independent Python node there is
// its slave, is started and reads the controller's dictionary; port B's network is
// reset every 640 ms by a ring of delays, and each reset opens it again after its
// re-initialisation routine, with a boot-up message.
TEST(CanSetupRun, LongNetworksComeUpAndAResetOpensAgain) {
    cdr_app app = two_networks({{"AUTOGO2OP", "TRUE"}, {"HB_PDCR_RT", "100"}, {"SYNC_RATE", "50"}},
                               {{"CAN_RST", "B.ZMINUS1_B"}});
    app.block("ZMINUS1_B", "A", 40, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "NB_.NOT"}})
        .block("NOT", "NB_", 41, {{"RATEGRP", "\"160\""}, {"IN", "B.ZMINUS1_B"}})
        .block("ZMINUS1_B", "B", 42, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "A.ZMINUS1_B"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    const int ql_port = free_tcp_port();
    const std::string pcap_a = d.file("a.pcap"), pcap_b = d.file("b.pcap");
    // The bus takes a port the host picks: a port chosen beforehand may be taken by
    // another program meanwhile on a busy machine.
    controller_run run(d, {"APP.out"},
                       {"QX_CAN_MSCAN0_PORT=0", "QX_CAN_MSCAN0_PCAP=" + pcap_a, "QX_CAN_MSCAN1_PCAP=" + pcap_b,
                        "QX_QL_TCP_PORT=" + std::to_string(ql_port), "QX_NET_BIND=127.0.0.1"});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    const int bus_port = can_recording::bus_udp_port(run.output(), "MSCAN0");
    ASSERT_NE(bus_port, 0) << run.output();
    // The node serves 5 s once it is started; a loaded host may take longer to start
    // it and to answer its requests.
    live_program node("/usr/bin/python3",
                      {CANOPEN_NODE_PY, "--port", std::to_string(bus_port), "--node", "32", "--peer", "5", "--slave",
                       "5", "--start-within", "30", "--sdo-timeout", "3"},
                      d);
    const run_result report = node.finish(60);
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    ASSERT_EQ(report.exit_code, 0) << report.output;

    // The node's view: started by the controller, SYNCs received, and the
    // controller's dictionary as the set-up wrote it: vendor 368, heartbeat 100 ms,
    // PDO 1 records not valid (bit 31), SYNC COB-id 0x80.
    const std::string& r = report.output;
    EXPECT_NE(r.find("\"started\": true"), std::string::npos) << r;
    EXPECT_NE(r.find("\"nmt\": [\"0100\""), std::string::npos) << r;
    EXPECT_EQ(r.find("\"syncs\": 0,"), std::string::npos) << r;
    EXPECT_NE(r.find("\"entries\": {\"vendor\": 368, \"heartbeat\": 100, \"rpdo1_cobid\": 2147484161, "
                     "\"tpdo1_cobid\": 2147484033, \"sync_cobid\": 128}"),
              std::string::npos)
        << r;

    // Port A as tshark's CANopen dissector reads it: the predefined COB-ids of
    // nodes 5 and 32.
    const std::vector<can_row> a = decode(pcap_a);
    int pdo_to_5 = 0, boot5 = 0, op5 = 0, start_all = 0, syncs = 0, boot32 = 0, op32 = 0, sdo_req = 0, sdo_ans = 0;
    std::map<unsigned long, int> other;
    for (const can_row& f : a) {
        if (f.id == 0x705 && f.state == "0x00") ++boot5;
        else if (f.id == 0x705 && f.state == "0x05") ++op5;
        else if (f.id == 0x000 && f.nmt_cd == "0x01" && f.nmt_node == "0x00") ++start_all;
        else if (f.id == 0x080) ++syncs;
        else if (f.id == 0x720 && f.state == "0x00") ++boot32;
        else if (f.id == 0x720 && f.state == "0x05") ++op32;
        else if (f.id == 0x205) ++pdo_to_5;
        else if (f.id == 0x605 && !f.sdo_idx.empty()) ++sdo_req;
        else if (f.id == 0x585 && !f.sdo_idx.empty()) ++sdo_ans;
        else if (f.id != 0x705 && f.id != 0x720) ++other[f.id];
    }
    SCOPED_TRACE(r);
    EXPECT_GE(boot5, 2);   // at the stack's start and when the check task opens the network
    EXPECT_GE(start_all, 1);
    EXPECT_GE(op5, 5);
    EXPECT_EQ(boot32, 1);
    EXPECT_GE(op32, 5);
    EXPECT_EQ(sdo_req, 5);
    EXPECT_EQ(sdo_ans, 5);
    EXPECT_GE(syncs, 20);
    // The node's synchronous PDO goes to the controller's receive PDO 1, whose record
    // is not valid: the controller takes none of it.
    EXPECT_GE(pdo_to_5, 1);
    EXPECT_TRUE(other.empty()) << other.begin()->first;

    // Port B: a boot-up at the start, one when the check task opens it, then one
    // per reset, 640 ms apart; heartbeats of node 7 in between, pre-operational.
    std::vector<double> boots;
    int preop7 = 0;
    for (const can_row& f : decode(pcap_b)) {
        if (f.id == 0x707 && f.state == "0x00") boots.push_back(f.t);
        if (f.id == 0x707 && f.state == "0x7f") ++preop7;
    }
    ASSERT_GE(boots.size(), 5u);
    EXPECT_GE(preop7, 5);
    // A busy host may delay a pass of the ring or of the check task: no reset comes
    // sooner than the pulse allows, and most come at its period. Two resets are a
    // FALSE phase of CAN_RST (320 ms) apart at least, less what a late pass of the
    // ring (under 160 ms) takes off; a reset on every pass of the check task (a lost
    // one-shot) would be 20 ms apart.
    std::vector<double> gaps;
    for (size_t k = 3; k < boots.size(); ++k) gaps.push_back(boots[k] - boots[k - 1]);
    std::sort(gaps.begin(), gaps.end());
    ASSERT_FALSE(gaps.empty());
    EXPECT_GE(gaps.front(), 0.15);
    // A loaded host stretches the passes, never shortens them.
    EXPECT_GE(gaps[gaps.size() / 2], 0.5);
    EXPECT_LE(gaps[gaps.size() / 2], 1.3);
}

}  // namespace

namespace {

// A custom network on port B beside the CANopen network of port A: its tables, its
// re-initialisation routine with the fixed baud rate, its check call; run in the
// generated code, the network opens on the simulated bus MSCAN1, takes the frames a
// peer sends into its receive FIFO (8 deep: the rest are counted as dropped) and
// works out the bus load of the pass from them (the counters are cleared each pass).
TEST(CanSetup, LongCustomNetworkTakesFramesAndItsBusLoad) {
    cdr_app custom;
    custom.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 5,
               {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"},
                {"NMT_MSTR", "1"}, {"RCV_BF_SZ", "16"}},
               copen_groups())
        .block("CAN_PORT", "PB", 6, {{"RATEGRP", "\"40\""}}, {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
        .block("CUSTOM_NTW", "NC", 7, {{"RATEGRP", "\"40\""}, {"CAN_BAUD", "1"}, {"ID_SIZE", "0"}, {"RCV_BF_SZ", "8"}},
               {cdr_group{"RPTtx", {{{"Tx_", ""}}}}, cdr_group{"RPTmsg", {{{"MSG_", ""}}}},
                cdr_group{"RPTrcv", {{{"Rcv_", ""}}}}})
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    work_dir d;
    d.write("APP.CDR", custom.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c"), hdr = d.read("tmp_hdr.h"), qxsp = d.read("tmp_qxsp.c");
    EXPECT_NE(init.find("CustomImage_t CUSTOMImagesApp[1];\n"), std::string::npos);
    EXPECT_NE(init.find("   CustomInit(&CUSTOMImagesApp[0], 1);\n"), std::string::npos);
    EXPECT_NE(init.find("   CanOpenInit(&COImagesApp[0], 1);\n"), std::string::npos);
    EXPECT_NE(init.find("   Customisused[1] = FALSE;\n"), std::string::npos);
    EXPECT_NE(init.find("         CUSTOMImagesApp[0].BaudRate = 250;//Fixed 1\n"), std::string::npos);
    // The custom network's routine comes before the CANopen network's.
    EXPECT_LT(init.find("_InitForCustomReset()\n{"), init.find("_InitForCopenReset()\n{"));
    EXPECT_NE(hdr.find("#define CANB_MAX_TX             (  1\\\n"), std::string::npos);
    const size_t at = hdr.find("extern void CustomNtwCheck");
    ASSERT_NE(at, std::string::npos) << hdr;
    const std::string check = hdr.substr(at + 12, hdr.find("(", at) - at - 12);
    EXPECT_NE(qxsp.find("      " + check + "();\n"), std::string::npos) << qxsp;

    const std::string load = sym_ref(d, "APP", "NC.CAN_LOAD"), dropped = sym_ref(d, "APP", "NC.RXOVRFLOW");
    ASSERT_FALSE(load.empty() || dropped.empty()) << d.read("APP.SYM");
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_TRUE(first != std::string::npos && last != std::string::npos) << rt;
    const int bus_port = free_udp_port();
    // The driver is a UDP peer of the bus: 10 standard frames of 8 bytes and 2
    // extended frames without data, then two passes of the 40 ms group.
    const app_build b = build_app(
        d, "#include <stdio.h>\n#include <string.h>\n#include <unistd.h>\n#include <arpa/inet.h>\n"
           "#include <sys/socket.h>\n" +
               rt.substr(first, last + 21 - first) +
               "static void frame(int s, struct sockaddr_in *to, unsigned id, int len) {\n"
               "  unsigned char f[16] = {0};\n"
               "  f[0] = id >> 24; f[1] = id >> 16; f[2] = id >> 8; f[3] = id; f[4] = len;\n"
               "  memset(f + 8, 0x5A, len);\n"
               "  sendto(s, f, 16, 0, (struct sockaddr *)to, sizeof *to);\n"
               "}\n"
               "int main(void) {\n"
               "  int k, s = socket(AF_INET, SOCK_DGRAM, 0);\n"
               "  struct sockaddr_in to;\n"
               "  memset(&to, 0, sizeof to);\n"
               "  to.sin_family = AF_INET; to.sin_port = htons(" + std::to_string(bus_port) + ");\n"
               "  to.sin_addr.s_addr = htonl(0x7F000001);\n"
               "  init_blks();\n"
               "  AllRgExecutedwMMM = TRUE;\n"
               "  " + check + "();\n"
               "  for (k = 0; k < 10; ++k) frame(s, &to, 0x123, 8);\n"
               "  for (k = 0; k < 2; ++k) frame(s, &to, 0x80000000u | 0x1ABCDEF, 0);\n"
               "  usleep(300000);\n"
               "  _R40_TASK_1();\n"
               "  printf(\"%.5f %d\\n\", (double)" + load + ", (int)" + dropped + ");\n"
               "  _R40_TASK_1();\n"
               "  printf(\"%.5f\\n\", (double)" + load + ");\n"
               "  return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.log;
    const run_result run = run_program(b.exe, {}, "", d, {"QX_CAN_MSCAN1_PORT=" + std::to_string(bus_port)});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    double l1 = -1, l2 = -1;
    int drop = -1;
    const size_t line2 = run.output.rfind('\n', run.output.size() - 2);
    const size_t line1 = run.output.rfind('\n', line2 - 1);
    std::istringstream(run.output.substr(line1 == std::string::npos ? 0 : line1 + 1)) >> l1 >> drop >> l2;
    // Bits: 10 x (51 + 8 x 8) + 2 x 69 = 1288; over 250 kbit/s and 40 ms: 12.88 %;
    // the filter takes a tenth of it, and the next pass without frames keeps 0.9 of that.
    EXPECT_NEAR(l1, 1.288, 1e-4) << run.output;
    EXPECT_EQ(drop, 4) << run.output;
    EXPECT_NEAR(l2, 0.9 * 1.288, 1e-4) << run.output;
}

}  // namespace
