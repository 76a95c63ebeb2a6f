// The field-bus master block FBUS_M with its I/O blocks: the generated records,
// table rows and data-move routines, the refusals, and one run on the host
// controller against two libmodbus slave stations (tests/modbus/fbus_slave.c), one
// per port of the master: inputs read reach the points in engineering units worked
// out here, outputs reach the slaves' registers, a stopped slave raises its port's
// link error, both stopped load the input defaults, and their return is picked up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

using fields = std::map<std::string, std::string>;

cdr_group port_group(const std::vector<int>& tcp_ports) {
    cdr_group g{"RPTp", {}};
    for (int p : tcp_ports)
        g.instances.push_back({{"PORT_", std::to_string(p)}, {"SCANRATE_", "0.1"}, {"TIME_OUT_", "1"},
                               {"CONN_TO_", "2.0"}, {"IP_ADR_1_", "127"}, {"IP_ADR_2_", "0"}, {"IP_ADR_3_", "0"},
                               {"IP_ADR_4_", "1"}});
    return g;
}

cdr_group io_list(const std::vector<std::string>& names) {
    cdr_group g{"RPT", {}};
    for (const std::string& n : names) g.instances.push_back({{"IO_B_", "\"" + n + "\""}});
    return g;
}

cdr_group repeat(const std::string& name, const std::vector<fields>& points) { return cdr_group{name, points}; }

// A master on ports `tcp_ports` with one I/O block of each kind.
cdr_app fbus_app(const std::vector<int>& tcp_ports, const std::vector<std::string>& more = {}, bool with_cpu = true) {
    std::vector<std::string> names = {"BI1", "BI2", "AI1", "AIO", "AO1", "BO1", "IA", "IB", "ES", "BAD", "BI3", "", "NOBLOCK", "AOV"};
    names.insert(names.end(), more.begin(), more.end());
    cdr_app app;
    app.sys_info();
    if (with_cpu) app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", ""}}}}});
    app.block("ZMINUS1", "AOV", 3, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "32.1"}});
    app.block("FBUS_M", "FBM", 10, {{"RATEGRP", "\"20\""}},
              {port_group(tcp_ports),
               io_list(names)});
    // Discrete inputs 1 to 3.
    app.block("FBUS_BI", "BI1", 11, {{"BI_ADD", "\"1:1\""}},
              {repeat("RPT", {{{"BI_D_", "FALSE"}}, {{"BI_D_", "TRUE"}}, {{"BI_D_", "TRUE"}}})});
    // 17 bits of holding registers 301 and 302.
    std::vector<fields> bits(17, fields{{"BI_D_", "FALSE"}});
    app.block("FBUS_BI", "BI2", 12, {{"UNIT_ID", "5"}, {"BI_ADD", "\"4:301\""}}, {repeat("RPT", bits)});
    app.block("FBUS_AI", "AI1", 13, {{"AI_ADD", "\"3:1\""}, {"AI_TYPE", "\"SIGNED\""}},
              {repeat("RPT", {{{"AI_D_", "99.5"}, {"AI_BL_", "0"}, {"AI_BH_", "100"}, {"AI_RL_", "0"}, {"AI_RH_", "4000"},
                               {"AI_G_", "2.0"}, {"AI_O_", "1.0"}},
                              {{"AI_D_", "-1.0"}, {"AI_BL_", "-50"}, {"AI_BH_", "50"}, {"AI_RL_", "-1000"},
                               {"AI_RH_", "1000"}}})});
    app.block("FBUS_AIO", "AIO", 14, {{"AI_ADD", "\"4:101\""}, {"AI_TYPE", "\"UNSIGNED\""}, {"AO_ADD", "\"4:111\""}},
              {repeat("RPTi", {{{"AI_D_", "-7.0"}, {"AI_BL_", "0"}, {"AI_BH_", "10"}, {"AI_RL_", "0"}, {"AI_RH_", "1000"}},
                               {{"AI_BL_", "0"}, {"AI_BH_", "65535"}, {"AI_RL_", "0"}, {"AI_RH_", "65535"}}}),
               repeat("RPTo", {{{"AO_V_", "7.5"}, {"AO_BL_", "0"}, {"AO_BH_", "10"}, {"AO_RL_", "0"}, {"AO_RH_", "1000"}}})});
    app.block("FBUS_AO", "AO1", 15, {{"AO_ADD", "\"4:1\""}},
              {repeat("RPT", {{{"AO_V_", "AOV.ZMINUS1"}, {"AO_BL_", "0"}, {"AO_BH_", "100"}, {"AO_RL_", "0"},
                               {"AO_RH_", "10000"}},
                              {{"AO_V_", "-12.34"}, {"AO_BL_", "-100"}, {"AO_BH_", "100"}, {"AO_RL_", "-10000"},
                               {"AO_RH_", "10000"}}})});
    app.block("FBUS_BO", "BO1", 16, {{"BO_ADD", "\"0:2\""}}, {repeat("RPT", {{{"BO_V_", "TRUE"}}, {{"BO_V_", "TRUE"}}})});
    app.block("FBUS_INITA", "IA", 17, {{"AO_ADD", "\"4:201\""}}, {repeat("RPT", {{{"INIT_A_", "-5"}}})});
    app.block("FBUS_INITB", "IB", 18, {{"BO_ADD", "\"0:52\""}}, {repeat("RPT", {{{"INIT_B_", "TRUE"}}})});
    app.block("FBUS_ESTAT", "ES", 19);
    // Beyond the slave's registers: answered with an exception.
    app.block("FBUS_AI", "BAD", 20, {{"AI_ADD", "\"3:2001\""}},
              {repeat("RPT", {{{"AI_BL_", "0"}, {"AI_BH_", "1"}, {"AI_RL_", "0"}, {"AI_RH_", "1"}}})});
    // Coils 11 to 13.
    app.block("FBUS_BI", "BI3", 21, {{"BI_ADD", "\"0:11\""}},
              {repeat("RPT", {{{"BI_D_", "TRUE"}}, {{"BI_D_", "FALSE"}}, {{"BI_D_", "FALSE"}}})});
    return app;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- Generated text -----------------------------------------------------------------

// The application of the code tests: the master of the run on two ports, and blocks
// for single-point writes, the highest address and the shutdown input.
cdr_app code_app(bool with_cpu = true) {
    cdr_app app = fbus_app({5020, 0}, {"BW1", "BW2", "BW3", "AW"}, with_cpu);
    app.block("FBUS_BO", "BW1", 30, {{"BO_ADD", "\"4:65536\""}}, {repeat("RPT", {{{"BO_V_", "TRUE"}}})});
    app.block("FBUS_BO", "BW2", 31, {{"BO_ADD", "\"4:9\""}, {"SD", "TRUE"}},
              {repeat("RPT", {{{"BO_V_", "TRUE"}}, {{"BO_V_", "FALSE"}}})});
    app.block("ZMINUS1_B", "SDV", 32, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "TRUE"}});
    app.block("FBUS_BO", "BW3", 33, {{"BO_ADD", "\"0:9\""}, {"SD", "SDV.ZMINUS1_B"}},
              {repeat("RPT", {{{"BO_V_", "TRUE"}}})});
    app.block("FBUS_AO", "AW", 34, {{"AO_ADD", "\"4:20\""}},
              {repeat("RPT", {{{"AO_V_", "1.5"}, {"AO_BL_", "0"}, {"AO_BH_", "1"}, {"AO_RL_", "0"}, {"AO_RH_", "1"},
                               {"AO_G_", "AOV.ZMINUS1"}}})});
    return app;
}

// The routine `name` of tmp_qxsp.c, from its head to its end comment.
std::string routine(const std::string& qxsp, const std::string& name) {
    const size_t at = qxsp.find("void " + name + "(unsigned char * pData)\n");
    const size_t end = qxsp.find("} /*** End of " + name + "() ***/", at);
    return at == std::string::npos || end == std::string::npos ? std::string() : qxsp.substr(at, end - at);
}

std::string all_generated(const work_dir& d) {
    std::string all;
    for (const std::string& f : d.list())
        if (f.rfind("tmp_", 0) == 0) all += d.read(f);
    return all;
}

TEST(FbusMasterCode, RecordsTableAndRoutines) {
    work_dir d;
    d.write("APP.CDR", code_app().text());
    // Built: every routine compiles against the controller's headers.
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    EXPECT_FALSE(has(gen.output, "warning:")) << gen.output;
    const std::string ram = d.read("tmp_ram.c"), init = d.read("tmp_init.c"), qxsp = d.read("tmp_qxsp.c"),
                      hdr = d.read("tmp_hdr.h"), all = all_generated(d);
    EXPECT_FALSE(has(gen.output, "Unrecognized Block")) << gen.output;
    // One table; empty names, names of no block and blocks of other types passed over.
    const std::string table =
        "struct IORec FBM_4_iorec[] = {\n"
        "/* Type | Unit Idx | Func Code | Start Idx | Num Points | Move Data Routine */\n"
        "{     2,       1,       2,           0,           3,                   BI1_5},\n"
        "{     2,       5,       3,         300,           2,                   BI2_6},\n"
        "{     2,       1,       4,           0,           2,                   AI1_7},\n"
        "{     2,       1,      23,         100,           2,                   AIO_8_i},\n"
        "{     2,       1,      23,         110,           1,                   AIO_8_o},\n"
        "{     2,       1,      16,           0,           2,                   AO1_9},\n"
        "{     2,       1,      15,           1,           2,                  BO1_10},\n"
        "{     1,       1,       6,         200,           1,                   IA_11},\n"
        "{     1,       1,       5,          51,           1,                   IB_12},\n"
        "{     2,       1,       7,           0,           0,                   ES_13},\n"
        "{     2,       1,       4,        2000,           1,                  BAD_14},\n"
        "{     2,       1,       1,          10,           3,                  BI3_15},\n"
        "{     2,       1,       6,       65535,           1,                  BW1_16},\n"
        "{     2,       1,      16,           8,           1,                  BW2_17},\n"
        "{     2,       1,       5,           8,           1,                  BW3_19},\n"
        "{     2,       1,       6,          19,           1,                   AW_20},\n"
        "};\n";
    EXPECT_TRUE(has(ram, table)) << ram;
    // Two ports: two records, two tasks, two starts and stops.
    for (int k = 0; k < 2; ++k) {
        const std::string K = std::to_string(k);
        for (const std::string& line : {"struct FieldBusMstr FBM_4_fbm" + K + ";\n", "   QXOS_PROCESSID _FbusPIDFBM_4" + K + ";\n"})
            EXPECT_TRUE(has(ram, line)) << line;
        for (const std::string& line :
             {"   FBM_4_fbm" + K + ".NumRec = 16;\n", "   FBM_4_fbm" + K + ".NextScan = 0;\n",
              "   FBM_4_fbm" + K + ".pRecBase = FBM_4_iorec;\n", "   FBM_4_fbm" + K + ".pCheckLnkErr  = FBM_4_CheckLnkErr;\n",
              "   QXOS_ResumeProcess(_FbusPIDFBM_4" + K + "=QXOS_CreateProcess((QXOS_PROCESS)FBM_4_TASK" + K +
                  ",REGIONSIZE,prio_COMMUNICATIONS,\"FBM_4_TASK" + K + "\",&FBM_4_fbm" + K + "));\n\n"})
            EXPECT_TRUE(has(init, line)) << line;
        EXPECT_TRUE(has(all, "   if (_FbusPIDFBM_4" + K + " != 0)\n      {\n      FieldBusScanMasterOnExit(&FBM_4_fbm" + K +
                                 ");\n      QXOS_KillProcess(_FbusPIDFBM_4" + K + ");\n      }\n"));
        EXPECT_TRUE(has(hdr, "extern QXOS_PROCESS FBM_4_TASK" + K + "(void *);\n"));
    }
    EXPECT_TRUE(has(qxsp, "      FieldBusScanMstr((struct FieldBusMstr *)pParam, 5020, &zPort);\n      QXOS_SleepMillisec(20);\n"));
    EXPECT_TRUE(has(init, "TRUE;  /* LNK_ERR */\n"));
    // The boolean inputs are pointed at as booleans, the time-out through its REAL copy.
    EXPECT_TRUE(has(init, "   FBM_4_fbm0.pBlockEnable = &mr_b[")) << init;
    EXPECT_TRUE(has(init, "   FBM_4_fbm0.pErrorCntRst = &mr_b["));
    EXPECT_TRUE(has(init, "   FBM_4_fbm0.pTimeOut = &mr_r["));
    EXPECT_TRUE(has(init, "   FBM_4_fbm0.pProtoId = (int *)&mr_i["));
    EXPECT_TRUE(has(init, "   FBM_4_fbm0.pLinkError = (int *)&mr_b["));
    // Every port failed (&&) for the link check, any (||) for the defaults.
    EXPECT_TRUE(has(qxsp, "int FBM_4_CheckLnkErr(void)\n\n   {\n   if ((mr_b[")) << qxsp;
    const size_t check = qxsp.find("int FBM_4_CheckLnkErr(void)"), dflt = qxsp.find("void FBM_4_default(void)");
    ASSERT_NE(check, std::string::npos);
    ASSERT_NE(dflt, std::string::npos);
    EXPECT_TRUE(has(qxsp.substr(check, 120), " == TRUE) && (mr_b["));
    EXPECT_TRUE(has(qxsp.substr(dflt, 120), " == TRUE) || (mr_b["));

    // 17 bits of two words: the second word is read before point 17.
    const std::string bi2 = routine(qxsp, "BI2_6");
    EXPECT_TRUE(has(bi2, "   bp = ntohs(((unsigned short *)pData)[1]);\n   tb1 = (bp >> 0)&(unsigned int)0x01;\n")) << bi2;
    // A constant shutdown writes zeros; a connected one both alternatives.
    const std::string bw2 = routine(qxsp, "BW2_17"), bw3 = routine(qxsp, "BW3_19");
    EXPECT_TRUE(has(bw2, "   ((unsigned short*)pData)[0] = 0;\n")) << bw2;
    EXPECT_FALSE(has(bw2, "htons(bp)"));
    EXPECT_TRUE(has(bw3, " == TRUE)\n      pData[0] = 0;\n   else\n      pData[0] = bp;\n")) << bw3;
    // Gain 1 and offset 0: the value as it is; a connected gain multiplies.
    EXPECT_TRUE(has(routine(qxsp, "AIO_8_o"), "   Temp = RC_7_5;\n"));
    EXPECT_TRUE(has(routine(qxsp, "AW_20"), "   Temp = REAL_MUL(RC_1_5,mr_r["));
    const std::string ai1 = routine(qxsp, "AI1_7");
    EXPECT_TRUE(has(ai1, "   tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT((short)ntohs(((short *)pData)[0])),RC_0_025),RC_0_0);\n"
                         "   tr1 = REAL_ADD(REAL_MUL(tr1,RC_2_0),RC_1_0);\n"))
        << ai1;
    EXPECT_TRUE(has(routine(qxsp, "AIO_8_i"), "REAL_FLOAT((unsigned short)ntohs(((unsigned short *)pData)[0]))"));
    EXPECT_TRUE(has(routine(qxsp, "IA_11"), "   ((short *)pData)[0] = htons((short)LIMIT_WORD16(-5));\n"));
    EXPECT_TRUE(has(routine(qxsp, "IB_12"), "   pData[0] = 0;\n   pData[0] |= (TRUE == TRUE) << 0;\n"));
    EXPECT_TRUE(has(routine(qxsp, "ES_13"), " = (*pData >> 7)&(unsigned int)0x01;\n"));
}

// The values that simhost prints for the output points of `block`, in table order.
std::vector<double> outputs_of(const std::string& out, const std::string& block) {
    std::vector<double> v;
    const std::string head = block + " = ";
    for (size_t at = 0; (at = out.find(head, at)) != std::string::npos; at += head.size())
        if (at == 0 || out[at - 1] == '\n') v.push_back(std::strtod(out.c_str() + at + head.size(), nullptr));
    return v;
}

// In a simulation build no scan task is started and the links start good; the
// models' field-bus exchange moves the outputs through the data-move routines, and
// the host's link error points set the ports' LNK_ERR_ outputs: with every port
// failed the inputs take their defaults. Observed through output blocks fed by the
// link errors and by inputs with defaults, and analog outputs whose values the
// model gives back in engineering units.
TEST(FbusMasterSim, BuildsAndMovesOutputsThroughTheModels) {
    work_dir d;
    cdr_app app = fbus_app({5020, 5021}, {"OBS", "OBA", "AW"}, false);
    app.block("FBUS_BO", "OBS", 40, {{"BO_ADD", "\"0:100\""}},
              {repeat("RPT", {{{"BO_V_", "FBM.LNK_ERR_1"}}, {{"BO_V_", "FBM.LNK_ERR_2"}}, {{"BO_V_", "BI1.BI_V_2"}}})});
    app.block("FBUS_AO", "OBA", 41, {{"AO_ADD", "\"4:400\""}},
              {repeat("RPT", {{{"AO_V_", "AI1.AI_V_1"}, {"AO_BL_", "0"}, {"AO_BH_", "100"}, {"AO_RL_", "0"},
                               {"AO_RH_", "10000"}}})});
    // A connected gain of 32.1 and an offset: 1.5 * 32.1 + 2 = 50.15 goes out as 50.
    app.block("FBUS_AO", "AW", 42, {{"AO_ADD", "\"4:20\""}},
              {repeat("RPT", {{{"AO_V_", "1.5"}, {"AO_BL_", "0"}, {"AO_BH_", "1"}, {"AO_RL_", "0"}, {"AO_RH_", "1"},
                               {"AO_G_", "AOV.ZMINUS1"}, {"AO_O_", "2.0"}}})});
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c");
    EXPECT_TRUE(has(init, "FALSE;  /* LNK_ERR */\n"));
    EXPECT_TRUE(has(init, "   FBM_3_fbm0.NextScan = GetTickCount();\n")) << init;
    EXPECT_FALSE(has(all_generated(d), "QXOS_CreateProcess((QXOS_PROCESS)FBM_"));
    // The master takes the first range, one link point per port; its I/O blocks follow.
    const std::string itab = d.read("tmp_itab.txt");
    for (int k = 1; k <= 2; ++k) {
        const std::string row = "\"\",\"FBUS_M_LNK_ERR_" + std::to_string(k) + "\",\"0\",\"wx8005000" +
                                std::to_string(k - 1) + "\",\"\",\"FBM\",\"xB\",\"AI_DEFAULT\",\"FBM LNK_ERR_" +
                                std::to_string(k) + " (1=true)\",\"\",\"\",\"\"\n";
        EXPECT_TRUE(has(itab, row)) << row << itab;
    }
    EXPECT_TRUE(has(itab, "\"wx80050100\",\"\",\"BI1\"")) << itab;

    const auto run = [&](const std::vector<std::string>& sets) {
        std::vector<std::string> args = {"--ticks", "40"};
        for (const std::string& s : sets) args.insert(args.end(), {"--set", s});
        args.push_back("debug/APP.dll");
        const run_result sim = run_program(SIMHOST_EXE, args, "", d);
        EXPECT_EQ(sim.exit_code, 0) << sim.output;
        return sim.output;
    };
    const std::string good = run({});
    EXPECT_TRUE(has(good, "AIO = 7.5\n")) << good;
    EXPECT_TRUE(has(good, "BO1 = 1\n")) << good;
    // AO1: 32.1 goes out as 3210 of 0..10000 for 0..100; -12.34 as the signed word
    // -1234 of -10000..10000 for -100..100.
    const std::vector<double> ao1 = outputs_of(good, "AO1");
    ASSERT_EQ(ao1.size(), 2u) << good;
    EXPECT_NEAR(ao1[0], 32.1, 1e-4);
    EXPECT_NEAR(ao1[1], -12.34, 1e-4);
    // AW: the word 50 back through the scaling (1 to 1), the offset and the gain.
    const std::vector<double> aw = outputs_of(good, "AW");
    ASSERT_EQ(aw.size(), 1u) << good;
    EXPECT_NEAR(aw[0], (50.0 - 2.0) / 32.1, 1e-4);
    // Links good: no link errors, BI1's point 2 and AI1's point 1 as the host feeds them.
    EXPECT_EQ(outputs_of(good, "OBS"), (std::vector<double>{0, 0, 0})) << good;
    const std::vector<double> oba = outputs_of(good, "OBA");
    ASSERT_EQ(oba.size(), 1u) << good;
    EXPECT_NEAR(oba[0], 0.0, 1e-3);

    // One port failed: its output follows; the other port still scans: AI1's 3
    // goes in as the word 40 ((3 - 1) / 2 of 0..100 on 0..4000) and back out.
    const std::string one = run({"FBM:FBUS_M_LNK_ERR_2=1", "AI1=3"});
    EXPECT_EQ(outputs_of(one, "OBS"), (std::vector<double>{0, 1, 0})) << one;
    const std::vector<double> fed = outputs_of(one, "OBA");
    ASSERT_EQ(fed.size(), 1u) << one;
    EXPECT_NEAR(fed[0], 3.0, 1e-3);
    // Both failed: the inputs take their defaults (TRUE and 99.5).
    const std::string both = run({"FBM:FBUS_M_LNK_ERR_1=1", "FBM:FBUS_M_LNK_ERR_2=1"});
    EXPECT_EQ(outputs_of(both, "OBS"), (std::vector<double>{1, 1, 1})) << both;
    const std::vector<double> dflt = outputs_of(both, "OBA");
    ASSERT_EQ(dflt.size(), 1u) << both;
    EXPECT_NEAR(dflt[0], 99.5, 1e-3);
}

TEST(FbusMasterCode, Refusals) {
    struct row {
        const char* what;
        std::string from, to;  // a text of the application and what it becomes
        std::string message;
        bool with_cpu = true;
    };
    const std::vector<row> rows = {
        {"no CPU of the 5200 family", "", "", "Error: FBM can only be used with the Pentium CPU.\n", false},
        {"reference type 2", "\"1:1\"\n", "\"2:1\"\n", "Error in BI1.BI_ADD field.\n"},
        {"address 0", "\"3:1\"\n", "\"3:0\"\n", "Error in AI1.AI_ADD field.\n"},
        {"address 65537", "\"4:1\"\n", "\"4:65537\"\n", "Error in AO1.AO_ADD field.\n"},
        {"one number", "\"0:2\"\n", "\"2\"\n", "Error in BO1.BO_ADD field.\n"},
        {"input registers for outputs", "\"4:111\"\n", "\"3:111\"\n", "Error in AIO.AO_ADD field.\n"},
        {"registers for initial coils", "\"0:52\"\n", "\"4:52\"\n", "Error in IB.BO_ADD field.\n"},
        {"no TCP port", "\n5020\n", "\n\n", "Error:  Block FBM: field PORT_1 has no value.\n"},
        {"a raw span of 0", "\n4000\n", "\n0\n", "Error:  Block AI1: AI_RL_1 and AI_RH_1 are equal: the value cannot be scaled.\n"},
        {"an I/O block no master names", "\"BAD\"\n", "\"\"\n", "Error -- Unrecognized Block: BAD  Type: FBUS_AI\n"},
        {"an I/O block named twice", "\"BAD\"\n", "\"AI1\"\n",
         "Error: AI1 is named more than once in the I/O lists of the field-bus masters.\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string text = fbus_app({5020}, {}, r.with_cpu).text();
        if (!r.from.empty()) {
            const size_t at = text.find(r.from);
            ASSERT_NE(at, std::string::npos);
            ASSERT_EQ(text.find(r.from, at + 1), std::string::npos) << r.from;
            text.replace(at, r.from.size(), r.to);
        }
        work_dir d;
        d.write("APP.CDR", text);
        const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(gen.exit_code, 2) << gen.output;
        EXPECT_TRUE(has(gen.output, r.message)) << gen.output;
    }
}

// ---- The run -------------------------------------------------------------------------

// A slave station process; stopped (SIGSTOP), continued and killed by the test.
struct slave_station {
    pid_t pid = -1;
    std::string out_file;
    int port = 0;
    slave_station(const work_dir& d, const std::string& name, int on_port = 0) : out_file(d.file(name + ".out")) {
        const std::string p = std::to_string(on_port);
        pid = ::fork();
        if (pid == 0) {
            std::FILE* f = std::freopen(out_file.c_str(), "w", stdout);
            (void)f;
            ::execl(FBUS_SLAVE, FBUS_SLAVE, p.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 500 && port == 0; ++i) {
            const std::string o = output();
            if (o.rfind("ready ", 0) == 0 && o.find('\n') != std::string::npos) port = std::atoi(o.c_str() + 6);
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~slave_station() { stop(); }
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    std::string output() const {
        std::string s;
        if (std::FILE* f = std::fopen(out_file.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }
    // The last state line.
    std::string state() const {
        const std::string o = output();
        const size_t at = o.rfind("state ");
        return at == std::string::npos ? std::string() : o.substr(at, o.find('\n', at) - at);
    }
    void signal(int sig) const { ::kill(pid, sig); }
};

double num(const std::string& line, const std::string& name) {
    const std::string v = value_in(line, name);
    return v.empty() ? NAN : std::strtod(v.c_str(), nullptr);
}

TEST(FbusMasterRun, LongSlavesScannedStoppedAndBack) {
    work_dir d;
    slave_station a(d, "slave_a");
    auto b = std::make_unique<slave_station>(d, "slave_b");
    ASSERT_NE(a.port, 0) << a.output();
    ASSERT_NE(b->port, 0) << b->output();
    const int b_port = b->port;
    // Registers 3 and 4: a value that is not a number, and one beyond the register.
    cdr_app app = fbus_app({a.port, b_port}, {"AON"});
    const std::string nan = add_nan(app, "NAN", 40);
    app.block("FBUS_AO", "AON", 42, {{"AO_ADD", "\"4:3\""}},
              {repeat("RPT", {{{"AO_V_", nan}, {"AO_BL_", "0"}, {"AO_BH_", "1"}, {"AO_RL_", "0"}, {"AO_RH_", "1"}},
                              {{"AO_V_", "1000000.0"}, {"AO_BL_", "0"}, {"AO_BH_", "1"}, {"AO_RL_", "0"}, {"AO_RH_", "1"}}})});
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d, {k_module_sanitize});
    ASSERT_EQ(gen.exit_code, 0) << gen.output;

    std::vector<std::string> names;
    for (int k = 1; k <= 2; ++k)
        for (const char* f : {"LNK_ERR_", "EX_ERR_", "ERR_NUM_", "BLOCK_ST_", "SEND_CT_", "RECV_CT_", "TMOUT_CT_"})
            names.push_back("FBM." + std::string(f) + std::to_string(k));
    for (int i = 1; i <= 3; ++i) {
        names.push_back("BI1.BI_V_" + std::to_string(i));
        names.push_back("BI3.BI_V_" + std::to_string(i));
    }
    for (int i = 1; i <= 17; ++i) names.push_back("BI2.BI_V_" + std::to_string(i));
    for (const char* n : {"AI1.AI_V_1", "AI1.AI_V_2", "AIO.AI_V_1", "AIO.AI_V_2", "BAD.AI_V_1"}) names.push_back(n);
    for (int i = 1; i <= 8; ++i) names.push_back("ES.EX_STAT_" + std::to_string(i));
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {k_module_sanitize,
                                          "QX_MODBUS_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    std::string line;
    auto await = [&](const std::function<bool(const std::string&)>& done, int seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            line = run.command("show", 5000);
            if (done(line)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    auto v = [&](const std::string& n) { return value_in(line, n); };

    // Discrete inputs 1 to 3 and coils 11 to 13 as the slave holds them. Engineering
    // units: AI1 point 1 raw 1234 of 0..4000 for 0..100, gain 2, offset
    // 1; point 2 the signed raw -200 of -1000..1000 for -50..50; AIO's unsigned raw
    // 500 of 0..1000 for 0..10 and 65000 one to one.
    const double ai1 = (1234.0 * 100.0 / 4000.0) * 2.0 + 1.0, ai2 = -200.0 * 100.0 / 2000.0;
    const double aio1 = 500.0 * 10.0 / 1000.0, aio2 = 65000.0;
    auto near = [&](const std::string& n, double want) { return std::fabs(num(line, n) - want) < 1e-3 * (1 + std::fabs(want)); };
    auto inputs_live = [&] {
        return v("BI1.BI_V_1") == "1" && v("BI1.BI_V_2") == "0" && v("BI1.BI_V_3") == "1" && v("BI3.BI_V_1") == "0" &&
               v("BI3.BI_V_2") == "1" && v("BI3.BI_V_3") == "1" && near("AI1.AI_V_1", ai1) &&
               near("AI1.AI_V_2", ai2) && near("AIO.AI_V_1", aio1) && near("AIO.AI_V_2", aio2);
    };
    const bool up = await([&](const std::string&) {
        return v("FBM.LNK_ERR_1") == "0" && v("FBM.LNK_ERR_2") == "0" && inputs_live() && v("ES.EX_STAT_1") == "1";
    }, 40);
    ASSERT_TRUE(up) << line << "\n" << run.output();
    // Holding registers 301 and 302: the 17 bits.
    const unsigned words[2] = {0xA5C3u, 0x0001u};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(v("BI2.BI_V_" + std::to_string(i + 1)), std::to_string((words[i / 16] >> (i % 16)) & 1u)) << i << line;
    // The exception status byte 0xA5.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v("ES.EX_STAT_" + std::to_string(i + 1)), std::to_string((0xA5 >> i) & 1)) << line;
    // The read beyond the slave's registers: exception 2, the link up.
    EXPECT_EQ(v("FBM.EX_ERR_1"), "1") << line;
    EXPECT_EQ(v("FBM.ERR_NUM_1"), "2") << line;
    EXPECT_EQ(v("FBM.BLOCK_ST_1"), "3") << line;
    EXPECT_EQ(v("FBM.TMOUT_CT_1"), "0") << line;
    EXPECT_GT(num(line, "FBM.RECV_CT_2"), 8.0) << line;

    // Outputs: AO1 32.1 of 0..100 as 0..10000 and -12.34 of -100..100 as
    // -10000..10000 (a register of 16 bits), AON's 0 and 65535, AIO 7.5 of 0..10 as
    // 0..1000, the coils 2 and 3 of BO1, the initialisation values -5 (register 201)
    // and TRUE (coil 52).
    const std::string want = "state coils=01100100 regs=3210," + std::to_string(65536 - 1234) + ",0,65535 aio=750,0 init=" +
                             std::to_string(65536 - 5) + ",0";
    for (const slave_station* s : {&a, b.get()}) EXPECT_EQ(s->state(), want) << s->output();

    // RST clears the counters at the start of every scan while it is set.
    EXPECT_EQ(run.command("set FBM.RESET_1 TRUE").rfind("set FBM.RESET_1=1", 0), 0u);
    EXPECT_TRUE(await([&](const std::string&) { return num(line, "FBM.SEND_CT_1") <= 9 && num(line, "FBM.SEND_CT_2") > 20; }, 10))
        << line;
    EXPECT_EQ(run.command("set FBM.RESET_1 FALSE").rfind("set FBM.RESET_1=0", 0), 0u);

    // Slave B stops answering: port 2's link fails after its time-out, port 1 keeps
    // the inputs live.
    b->signal(SIGSTOP);
    EXPECT_TRUE(await([&](const std::string&) { return v("FBM.LNK_ERR_2") == "1"; }, 15)) << line;
    EXPECT_EQ(v("FBM.ERR_NUM_2"), "23") << line;
    EXPECT_GE(num(line, "FBM.TMOUT_CT_2"), 1.0) << line;
    EXPECT_EQ(v("FBM.LNK_ERR_1"), "0") << line;
    EXPECT_TRUE(inputs_live()) << line;
    // Both stopped: every port has a link error, the input points take their defaults.
    a.signal(SIGSTOP);
    EXPECT_TRUE(await([&](const std::string&) {
        return v("FBM.LNK_ERR_1") == "1" && v("BI1.BI_V_1") == "0" && v("BI1.BI_V_2") == "1" && v("BI3.BI_V_1") == "1" &&
               v("BI3.BI_V_3") == "0" && near("AI1.AI_V_1", 99.5) &&
               near("AI1.AI_V_2", -1.0) && near("AIO.AI_V_1", -7.0) && near("AIO.AI_V_2", 0.0) && v("BI2.BI_V_1") == "0";
    }, 15)) << line;
    // Between scans the port is in link error; during one it connects again.
    EXPECT_TRUE(v("FBM.BLOCK_ST_1") == "4" || v("FBM.BLOCK_ST_1") == "2") << line;
    // Back: the links and the live inputs return.
    a.signal(SIGCONT);
    b->signal(SIGCONT);
    EXPECT_TRUE(await([&](const std::string&) {
        return v("FBM.LNK_ERR_1") == "0" && v("FBM.LNK_ERR_2") == "0" && inputs_live();
    }, 20)) << line;

    // Slave B's process ends: its connection is refused at once; a new process on
    // the port gets a new connection and the initialisation writes again.
    b->stop();
    EXPECT_TRUE(await([&](const std::string&) { return v("FBM.LNK_ERR_2") == "1" && v("FBM.ERR_NUM_2") == "25"; }, 10))
        << line;
    b = std::make_unique<slave_station>(d, "slave_b2", b_port);
    ASSERT_EQ(b->port, b_port) << b->output();
    EXPECT_TRUE(await([&](const std::string&) { return v("FBM.LNK_ERR_2") == "0" && b->state() == want; }, 15))
        << line << "\n" << b->output();

    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
}

}  // namespace
