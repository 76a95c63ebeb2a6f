// An application with a Modbus master block (two slaves, coils and registers read and
// written, a serial and a TCP port) and a Modbus slave block on a TCP port, generated
// by coder and built with the controller library.
#include <gtest/gtest.h>

#include <string>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

// The master's slave definitions: unit u, coils written from `coil`, coils read,
// holding registers read and one register written from `reg`.
cdr_group master_slaves(const std::string& coil, const std::string& reg) {
    cdr_group g{"RPT", {}, {}};
    for (int u = 1; u <= 2; ++u) {
        g.instances.push_back({{"S_ADD_", std::to_string(u)}, {"I_MOD_", "FALSE"}, {"E_RST_", "FALSE"},
                               {"TIMEOUT_", "0.5"}, {"BW_ADD_", "0"}, {"BR_F_CODE_", "1"}, {"BR_ADD_", "16"},
                               {"AR_F_CODE_", "3"}, {"AR_ADD_", "0"}, {"AW_ADD_", "10"}});
        g.nested.push_back({cdr_group{"RPTbw", {{{"BW_V_", coil}}, {{"BW_V_", "TRUE"}}}},
                            cdr_group{"RPTbr", {{{"BR_D_", "FALSE"}}, {{"BR_D_", "TRUE"}}}},
                            cdr_group{"RPTar", {{{"AR_M_", "1.0"}, {"AR_D_", "0.0"}}, {{"AR_M_", "0.5"}, {"AR_D_", "7.0"}}}},
                            cdr_group{"RPTaw", {{{"AW_V_", reg}, {"AW_M_", "1.0"}}}}});
    }
    return g;
}

// The include lines of a generated file, up to and with the generated header.
std::string generated_includes(const std::string& file) {
    std::string out;
    for (size_t at = 0; at < file.size();) {
        const size_t nl = file.find('\n', at);
        const std::string line = file.substr(at, nl - at);
        if (line.rfind("#", 0) == 0) out += line + "\n";
        if (line == "#include \"tmp_hdr.h\"" || nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

// The port blocks and the two Modbus blocks; the master writes the outputs of two
// delays the test drives.
void add_modbus_blocks(cdr_app& app, sources& src) {
    const std::string coil = src.add("COIL", "ZMINUS1_B");
    const std::string reg = src.add("REG", "ZMINUS1");
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"COMM_1", "M1"}}, {{"RPT2", {{{"ETHER_", "T1"}}, {{"ETHER_", "T2"}}}}})
        .block("MOD232PORT", "M1", 3, {{"BAUD", "8"}, {"STOP", "1"}, {"PARITY", "1"}})
        .block("TCP_P", "T1", 4, {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "127"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}})
        .block("TCP_P", "T2", 5, {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"}})
        .block("MODBUS_M", "MM", 6,
               {{"RATEGRP", "\"20\""}, {"SCAN_RATE", "0.1"}, {"USE_PORT_2", "TRUE"}, {"PORT_1", "M1.MOD232PORT"},
                {"PORT_2", "T1.TCP_P"}, {"ASCII_RTU", "2"}, {"M_RST", "FALSE"}},
               {master_slaves(coil, reg)})
        .block("MODBUS_S", "MS", 7, {{"RATEGRP", "\"20\""}, {"RST", "FALSE"}, {"INIT_MOD", "FALSE"}, {"BW_ADD", "0"},
                                     {"BR_ADD", "0"}, {"AR_ADD", "0"}, {"AW_ADD", "0"}},
               {cdr_group{"RPTp", {{{"PORT_", "T2.TCP_P"}, {"TIME_OUT_", "2.0"}, {"ASC_RTU_", "2"}, {"NET_ADDR_", "1"}}}},
                cdr_group{"RPTbw", {{{"BW_T_", "\"DEFAULT\""}, {"BW_DR_", "FALSE"}}, {{"BW_T_", "\"READ\""}, {"BW_DR_", coil}}}},
                cdr_group{"RPTbr", {{{"BR_V_", coil}}}},
                cdr_group{"RPTar", {{{"AR_M_", "10.0"}, {"AR_V_", reg}}}},
                cdr_group{"RPTaw", {{{"AW_M_", "1.0"}, {"AW_T_", "\"DEFAULT\""}, {"AW_DR_", "3.0"}},
                                    {{"AW_M_", "1.0"}, {"AW_T_", "\"READ\""}, {"AW_DR_", reg}}}}});
}

TEST(ModbusApp, MasterAndSlaveBlocksGenerateAndBuild) {
    cdr_app app;
    sources src(app);
    add_modbus_blocks(app, src);
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c");
    const std::string rt_v = d.read("tmp_rt_v.c");
    EXPECT_NE(init.find("const struct modtable _MOD_TAB_"), std::string::npos);
    EXPECT_NE(init.find("   modbus(&"), std::string::npos);
    EXPECT_NE(init.find("TRUE,2,4);\n"), std::string::npos) << "port 1: master number 2 (the second slave's), kind 4";
    EXPECT_NE(init.find("FALSE,3,0);\n"), std::string::npos) << "port 2: the next number, kind 0";
    EXPECT_NE(init.find("QXOS_CreateProcess((QXOS_PROCESS)scan_tcp,"), std::string::npos);
    EXPECT_NE(rt_v.find("struct TCPaccept TCPMods[] = {\n{1,"), std::string::npos) << rt_v;
    EXPECT_NE(rt_v.find("{-1,-1,-1}// dummy record to mark the end\n};\n"), std::string::npos);
    EXPECT_NE(rt_v.find("int  ModbusLooper[5];\n"), std::string::npos) << "3 ports and 4 slots";

    const app_build b = build_app(d, generated_includes(init) + "int main(void) { return 0; }\n");
    ASSERT_TRUE(b.ok) << b.log;
}

}  // namespace
