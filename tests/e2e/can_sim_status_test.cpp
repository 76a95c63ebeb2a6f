// The status values of CAN ports and networks, SDO transfers, triggered messages and
// the CAN module in a simulation build. The CPU board's port A carries a CANopen
// network with a port status block, an SDO transfer and a triggered message; port B
// a real-time network without nodes. The chassis CAN module's first sub-module
// carries a CANopen network with a port status block on its first port, a custom
// network with a triggered message on its second, and its fault block. simhost
// feeds the status values and the SDO reply by block name; CAN_WRITE and CAN_MSG
// items carry the blocks' outputs back as output points.
// The CANopen devices: a valve position controller and a positioner on the host
// controller against the simulated valves and under simhost with their values; a positioner, a gas
// metering valve and a servo under simhost.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../common/free_port.h"

namespace {
using fields = std::map<std::string, std::string>;

const cdr_group k_no_xcp{"RPTxcp", {{{"XCP_DEF_", ""}}}};

cdr_group list(const char* group, const char* member, const std::vector<std::string>& names) {
    cdr_group g{group, {}};
    for (const std::string& n : names) g.instances.push_back({{member, n}});
    if (names.empty()) g.instances.push_back({{member, ""}});
    return g;
}
cdr_group items(const char* group, const char* first, const char* second, const std::vector<std::string>& names) {
    cdr_group g{group, {}};
    for (const std::string& n : names) g.instances.push_back({{first, ""}, {second, n}});
    return g;
}
cdr_group chans(const std::vector<std::string>& names) { return items("RPT", "DATA_C_", "DATA_", names); }

fields rg10(fields v) {
    v["RATEGRP"] = "\"10\"";
    return v;
}

fields copen(const char* node) {
    return rg10({{"NODE_ID", node}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "50"}, {"HB_PDCR_RT", "100"}, {"NMT_MSTR", "2"},
                 {"RCV_BF_SZ", "16"}, {"VENDOR_ID", "368"}});
}

cdr_app status_app() {
    cdr_app app;
    int id = 30;
    auto add = [&](const std::string& type, const std::string& name, const fields& f,
                   const std::vector<cdr_group>& g = {}) { app.block(type, name, id++, f, g); };
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}, {"SLOT_2", "CANM"}})
        .block("CPU_RZ5200", "CPU", 3, {{"CAN_01", "PA"}, {"CAN_02", "PB"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 4, rg10({{"CAN_P_STAT", "SA"}}), {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("CAN_P_STAT", "SA", 5, rg10({{"E_TIMEOUT", "500"}, {"A_TIMEOUT", "200"}}))
        .block("COPEN_NTW", "NA", 6, copen("5"),
               {list("RPTpdo", "PDO_", {"W1", "W2", "W3"}), list("RPTnmt", "MSG_", {"S1", "M1"})})
        .block("CAN_PORT", "PB", 7, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NB"}}}}, k_no_xcp})
        .block("RT_CAN_NTW", "NB", 8, {{"NODE_ID", "6"}, {"CAN_BAUD", "2"}, {"INIT_PERM", "TRUE"}},
               {{"RPT_RT_DEV", {{{"RT_DEV_", ""}}}}})
        .block("ORV_CAN", "CANM", 9, {{"MOD_ADDR", "2"}, {"CAN_MOD1", "CM1"}})
        .block("ORV_CANMOD", "CM1", 10, {{"CAN_01", "PC"}, {"CAN_02", "PD"}, {"FLT", "F2"}})
        .block("MODFLT_ORV", "F2", 11, rg10({}))
        .block("CAN_PORT", "PC", 12, rg10({{"CAN_P_STAT", "SC"}}), {{"RPT", {{{"CAN_NTW_", "NC"}}}}, k_no_xcp})
        .block("CAN_P_STAT", "SC", 13, rg10({{"E_TIMEOUT", "500"}, {"A_TIMEOUT", "200"}}))
        .block("COPEN_NTW", "NC", 14, copen("7"), {list("RPTpdo", "PDO_", {"W4"}), list("RPTnmt", "MSG_", {})})
        .block("CAN_PORT", "PD", 15, rg10({}), {{"RPT", {{{"CAN_NTW_", "ND"}}}}, k_no_xcp})
        .block("CUSTOM_NTW", "ND", 16, rg10({{"CAN_BAUD", "1"}, {"ID_SIZE", "0"}, {"CUSTOM_ID", "0"}, {"RCV_BF_SZ", "8"}}),
               {list("RPTtx", "Tx_", {}), list("RPTmsg", "MSG_", {"M3"}), list("RPTrcv", "Rcv_", {})});
    // A trigger that rises every second pass.
    add("ZMINUS1_B", "TZ", rg10({{"FEEDBACK", "TN.NOT"}}));
    add("NOT", "TN", rg10({{"IN", "TZ.ZMINUS1_B"}}));
    // Port A's network status and its port status.
    add("CAN_WRITE", "W1", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "1"}}), {chans({"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"})});
    add("WRITE_I", "A1", {{"BITS", "16"}, {"IIN", "NA.NMT_STATUS"}});
    add("WRITE_A", "A2", {{"AIN", "NA.CAN_LOAD"}});
    add("WRITE_B", "A3", {{"BIN", "NA.BUS_OFF"}});
    add("WRITE_B", "A4", {{"BIN", "SA.LNK_ERR"}});
    add("WRITE_B", "A5", {{"BIN", "SA.LNK_ALM"}});
    add("WRITE_B", "A6", {{"BIN", "SA.BKUP_ERR"}});
    add("WRITE_I", "A7", {{"BITS", "4"}, {"IIN", "NA.STATE"}});
    add("WRITE_I", "A8", {{"BITS", "4"}, {"IIN", "NA.RXTXERRS"}});
    add("CAN_WRITE", "W2", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "2"}}),
        {chans({"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "B10", "B11"})});
    add("WRITE_B", "B1", {{"BIN", "NA.TX_WARN"}});
    add("WRITE_B", "B2", {{"BIN", "NA.TX_ERR"}});
    add("WRITE_B", "B3", {{"BIN", "NA.RX_WARN"}});
    add("WRITE_B", "B4", {{"BIN", "NA.RX_ERR"}});
    add("WRITE_I", "B5", {{"BITS", "8"}, {"IIN", "NA.TXOVRFLOW"}});
    add("WRITE_I", "B6", {{"BITS", "8"}, {"IIN", "NA.RXOVRFLOW"}});
    add("WRITE_I", "B7", {{"BITS", "8"}, {"IIN", "NB.NMT_STATUS"}});
    add("WRITE_I", "B8", {{"BITS", "8"}, {"IIN", "NB.RXTXERRS"}});
    add("WRITE_I", "B9", {{"BITS", "8"}, {"IIN", "NB.TXOVRFLOW"}});
    add("WRITE_I", "B10", {{"BITS", "8"}, {"IIN", "NB.RXOVRFLOW"}});
    add("WRITE_I", "B11", {{"BITS", "8"}, {"IIN", "NB.STATE"}});
    add("CAN_WRITE", "W3", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "3"}}), {chans({"C1", "C2", "C3", "C4"})});
    add("WRITE_B", "C1", {{"BIN", "NB.BUS_OFF"}});
    add("WRITE_B", "C2", {{"BIN", "S1.NEW_MSG"}});
    add("WRITE_I", "C3", {{"BITS", "4"}, {"IIN", "S1.STATUS"}});
    add("WRITE_I", "C4", {{"BITS", "16"}, {"IIN", "S1.CAN_ID_OUT"}});
    // The SDO transfer: an upload on each rising trigger; its download items are
    // packed without a download trigger.
    add("CO_SDO", "S1", rg10({{"NODE_ID", "32"}, {"INDEX", "8448"}, {"SUB_INDEX", "3"}, {"UP_TRIG", "TZ.ZMINUS1_B"}}),
        {items("RPTw", "DATATXC_", "DATA_TX_", {"SW1", "SW2"}), items("RPTr", "DATARXC_", "DATA_RX_", {"SR1", "SR2"})});
    add("WRITE_I", "SW1", {{"BITS", "16"}, {"IIN", "1234"}});
    add("WR_BYTE", "SW2",
        {{"BIT_0", "FALSE"}, {"BIT_1", "TRUE"}, {"BIT_2", "FALSE"}, {"BIT_3", "FALSE"}, {"BIT_4", "FALSE"},
         {"BIT_5", "FALSE"}, {"BIT_6", "FALSE"}, {"BIT_7", "TRUE"}});
    add("READ_I", "SR1", {{"BITS", "16"}});
    add("READ_BYTE", "SR2", {});
    // The triggered message: the SDO reply's values, once per rising trigger.
    add("CAN_MSG", "M1", rg10({{"MSG_TRG", "TZ.ZMINUS1_B"}, {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "770"}}),
        {chans({"M1I", "M1A", "M1Y"})});
    add("WRITE_I", "M1I", {{"BITS", "16"}, {"IIN", "SR1.IOUT"}});
    add("WRITE_A", "M1A", {{"AIN", "NC.CAN_LOAD"}});
    fields byte;
    for (int k = 0; k < 8; ++k) byte["BIT_" + std::to_string(k)] = "SR2.BIT_" + std::to_string(k);
    add("WR_BYTE", "M1Y", byte);
    // The CAN module's networks.
    add("CAN_WRITE", "W4", rg10({{"NODE_ID", "7"}, {"MSG_NMBR", "1"}}), {chans({"D1", "D2", "D3", "D4"})});
    add("WRITE_I", "D1", {{"BITS", "16"}, {"IIN", "NC.NMT_STATUS"}});
    add("WRITE_B", "D2", {{"BIN", "SC.LNK_ALM"}});
    add("WRITE_B", "D3", {{"BIN", "F2.MODFLT_ORV"}});
    add("WRITE_I", "D4", {{"BITS", "4"}, {"IIN", "NC.STATE"}});
    add("CAN_MSG", "M3", rg10({{"MSG_TRG", "TZ.ZMINUS1_B"}, {"CAN_ID_EN", "TRUE"}, {"CAN_ID", "771"}}), {chans({"M3I"})});
    add("WRITE_I", "M3I", {{"BITS", "16"}, {"IIN", "NC.RXOVRFLOW"}});
    return app;
}

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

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

// The fields of a point-table row.
std::vector<std::string> row_fields(const std::string& row) {
    std::vector<std::string> f;
    size_t i = 0;
    while (i < row.size()) {
        const size_t close = row.find('"', i + 1);
        f.push_back(row.substr(i + 1, close - i - 1));
        i = close + 2;
    }
    return f;
}
std::vector<std::vector<std::string>> rows_of(const std::string& table) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 2 && line[0] == '"' && line[1] == '"') rows.push_back(row_fields(line));
    return rows;
}

struct status_row {
    const char* def;
    const char* text;
    const char* suffix;
    bool boolean;
};
const std::vector<status_row> k_copen = {
    {"1.5", "CAN_LOAD", "CAN_LOAD", false},
    {"0", "RXTXERRS", "RXTXERRS", false},
    {"0", "BUS_OFF", "BUS_OFF", true},
    {"0", "TX Status (0=OK; 1=warn; 2=warn+error)", "TX_Status", false},
    {"0", "RX Status (0=OK; 1=warn; 2=warn+error)", "RX_Status", false},
    {"0", "TXOVRFLOW", "TXOVRFLOW", false},
    {"0", "RXOVRFLOW", "RXOVRFLOW", false},
    {"2", "STATE (0=pre-op; 1=init; 2=operational; 3=faulted)", "STATE", false},
    {"5", "NMT_STATUS (0=bootup; 4=stopped; 5=op; 127=pre-op)", "NMT_STATUS", false}};
const std::vector<status_row> k_rt = {{"0", "RXTXERRS", "RXTXERRS", false},
                                      {"0", "BUS_OFF", "BUS_OFF", true},
                                      {"0", "TXOVRFLOW", "TXOVRFLOW", false},
                                      {"0", "RXOVRFLOW", "RXOVRFLOW", false},
                                      {"5", "RX NMT_STATUS (0=bootup; 4=stopped; 5=op; 127=pre-op)", "NMT_STATUS", false}};
const std::vector<status_row> k_pstat = {
    {"0", "LNK_ERR", "LNK_ERR", true}, {"0", "LNK_ALM", "LNK_ALM", true}, {"0", "BKUP_ERR", "BKUP_ERR", true}};

// The input rows expected in the model order: block, type, its rows (a status block's
// rows, or one row per item with an empty default), in the order the chassis walk
// meets them.
struct block_rows {
    const char* block;
    const char* type;
    const std::vector<status_row>* status;  // null: one item row
    bool boolean = false;
};

TEST(CanSimStatus, StatusSdoMessagesAndCanModuleFollowTheHostUnderSimhost) {
    work_dir sim;
    sim.write("APP.CDR", status_app().text());
    const run_result built = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", sim);
    ASSERT_EQ(built.exit_code, 0) << built.output;

    // Input rows: port A's network, its SDO reply items, port A's status block, port
    // B's real-time network; the CAN module's network, its port status and its fault
    // block.
    const std::vector<block_rows> in_expect = {
        {"NA", "COPEN_NTW", &k_copen}, {"SR1", "READ_I", nullptr}, {"SR2", "READ_BYTE", nullptr},
        {"SA", "CAN_P_STAT", &k_pstat}, {"NB", "RT_CAN_NTW", &k_rt},   {"NC", "COPEN_NTW", &k_copen},
        {"SC", "CAN_P_STAT", &k_pstat}};
    const auto in_rows = rows_of(sim.read("tmp_itab.txt"));
    size_t r = 0;
    std::map<std::string, unsigned long> first_reg;
    std::vector<unsigned long> status_regs;
    for (const block_rows& b : in_expect) {
        const size_t n = b.status != nullptr ? b.status->size() : 1;
        for (size_t k = 0; k < n; ++k, ++r) {
            ASSERT_LT(r, in_rows.size());
            const std::vector<std::string>& f = in_rows[r];
            ASSERT_EQ(f.size(), 12u);
            SCOPED_TRACE(std::string(b.block) + " row " + std::to_string(k));
            EXPECT_EQ(f[5], b.block);
            EXPECT_EQ(f[7], "AI_DEFAULT");
            const unsigned long reg = std::strtoul(f[3].c_str() + 2, nullptr, 16);
            if (b.status == nullptr) {
                EXPECT_EQ(f[1], b.type);
                EXPECT_EQ(f[2], "");
                EXPECT_EQ(f[6], "oA");
                EXPECT_EQ(f[8], std::string(b.block) + " ");
                continue;
            }
            const status_row& s = (*b.status)[k];
            EXPECT_EQ(f[1], std::string(b.type) + "_" + s.suffix);
            EXPECT_EQ(f[2], s.def);
            EXPECT_EQ(f[6], std::string("x") + (s.boolean ? "B" : "A"));
            EXPECT_EQ(f[8], std::string(b.block) + " " + s.text);
            // A block's status registers lie 16 apart in the status range.
            if (k == 0) first_reg[b.block] = reg;
            EXPECT_EQ(reg, first_reg[b.block] + 16 * k);
            EXPECT_EQ(reg & 0xFFF00000ul, 0xE0000000ul);
            status_regs.push_back(reg);
        }
    }
    // Then the CAN module's fault block, and nothing else.
    ASSERT_EQ(in_rows.size(), r + 1);
    EXPECT_EQ(in_rows[r][5], "F2");
    std::sort(status_regs.begin(), status_regs.end());
    EXPECT_EQ(std::adjacent_find(status_regs.begin(), status_regs.end()), status_regs.end()) << "a register twice";

    // Output rows: W1, W2, W3 items, S1's download items, M1's items; W4, M3.
    std::vector<std::string> out_blocks;
    for (const auto& f : rows_of(sim.read("tmp_otab.txt"))) out_blocks.push_back(f[5]);
    const std::vector<std::string> out_expect = {"A1", "A2", "A3", "A4", "A5",  "A6",  "A7",  "A8",  "B1",  "B2",
                                                 "B3", "B4", "B5", "B6", "B7",  "B8",  "B9",  "B10", "B11", "C1",
                                                 "C2", "C3", "C4", "SW1", "SW2", "M1I", "M1A", "M1Y", "D1",  "D2",
                                                 "D3", "D4", "M3I"};
    EXPECT_EQ(out_blocks, out_expect);
    const std::string blk = sim.read("tmp_blk.c") + sim.read("tmp_copy.cpp");
    char line[96];
    std::snprintf(line, sizeof line, "   *wx%lX = (uint16)*in1;\n", first_reg["NA"]);
    EXPECT_TRUE(has(blk, line)) << line;

    // simhost: the status values, the SDO reply and the module fault.
    const std::vector<std::pair<std::string, double>> fed = {
        {"NA:COPEN_NTW_CAN_LOAD", 37},    {"NA:COPEN_NTW_RXTXERRS", 12},  {"NA:COPEN_NTW_BUS_OFF", 1},
        {"NA:COPEN_NTW_TX_Status", 2},    {"NA:COPEN_NTW_RX_Status", 1},  {"NA:COPEN_NTW_TXOVRFLOW", 7},
        {"NA:COPEN_NTW_RXOVRFLOW", 9},    {"NA:COPEN_NTW_STATE", 3},      {"NA:COPEN_NTW_NMT_STATUS", 127},
        {"SA:CAN_P_STAT_LNK_ERR", 1},     {"SA:CAN_P_STAT_LNK_ALM", 0},   {"SA:CAN_P_STAT_BKUP_ERR", 1},
        {"NB:RT_CAN_NTW_RXTXERRS", 3},    {"NB:RT_CAN_NTW_BUS_OFF", 1},   {"NB:RT_CAN_NTW_TXOVRFLOW", 6},
        {"NB:RT_CAN_NTW_RXOVRFLOW", 5},   {"NB:RT_CAN_NTW_NMT_STATUS", 4}, {"NC:COPEN_NTW_CAN_LOAD", 81},
        {"NC:COPEN_NTW_RXOVRFLOW", 2748}, {"NC:COPEN_NTW_NMT_STATUS", 0}, {"SC:CAN_P_STAT_LNK_ALM", 1},
        {"SR1", 4660},                    {"SR2", 165},                   {"F2", 1}};
    std::vector<std::string> args = {"--ticks", "40"};
    for (const auto& [name, v] : fed) {
        args.push_back("--set");
        args.push_back(name + "=" + std::to_string(v));
    }
    args.push_back("debug/APP.dll");
    const run_result sr = run_program(SIMHOST_EXE, args, "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(sr.exit_code, 0) << sr.output;
    std::map<std::string, double> v = simhost_values(sr.output);
    const std::vector<std::pair<std::string, double>> want = {
        // Port A's network: NMT state, bus load, bus-off, STATE, error count; the
        // levels of TX status 2 (warning and error) and RX status 1 (warning).
        {"A1", 127}, {"A2", 37}, {"A3", 1}, {"A7", 3}, {"A8", 12}, {"B1", 1}, {"B2", 1}, {"B3", 1}, {"B4", 0},
        {"B5", 7}, {"B6", 9},
        // Port A's status block.
        {"A4", 1}, {"A5", 0}, {"A6", 1},
        // The real-time network; its STATE is always operational.
        {"B7", 4}, {"B8", 3}, {"B9", 6}, {"B10", 5}, {"B11", 2}, {"C1", 1},
        // The SDO transfer: the simulated reply matches every pass; the request's
        // identifier 0x600 + 32; the download items as packed.
        {"C2", 1}, {"C3", 0}, {"C4", 0x620}, {"SW1", 1234}, {"SW2", 0x82},
        // The triggered message carries the reply's items and the module network's load.
        {"M1I", 4660}, {"M1A", 81}, {"M1Y", 165},
        // The CAN module: its network, its port status, its fault block; the overflow
        // count.
        {"D1", 0}, {"D2", 1}, {"D3", 1}, {"D4", 0}, {"M3I", 2748}};
    for (const auto& [item, value] : want) {
        ASSERT_TRUE(v.count(item)) << item << "\n" << sr.output;
        EXPECT_NEAR(v[item], value, 1e-4) << item;
    }
}

}  // namespace

namespace {

// A valve position controller, node 10, on port A's CANopen network: demand 40 %,
// the analog-demand command; a positioner, node 11, at 40 %; CAN_WRITE items carry
// their outputs, so that simhost shows them. The same application runs on the host controller against the simulated valve
// and under simhost with the values the valve sends.
cdr_app valve_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 4, rg10({}), {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 5,
               rg10({{"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"}, {"NMT_MSTR", "2"},
                     {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "250"}}),
               {list("RPTpdo", "PDO_", {"V1", "V2", "W1", "W2", "W3", "W4", "W5"}), list("RPTnmt", "MSG_", {})})
        .block("CO_KSV", "V1", 6,
               rg10({{"NODE_ID", "10"}, {"DEMAND", "40.0"}, {"TRK_MX_DIF", "5.0"}, {"TRK_TIME", "250"},
                     {"RES_MX_DF1", "2.5"}, {"RES_MX_DF2", "7.5"}, {"DIFF_ER_MD", "2"}, {"ANALOG_PD", "TRUE"}}))
        // A positioner, node 11, beside it.
        .block("CO_PXW", "V2", 7, rg10({{"NODE_ID", "11"}, {"DEMAND", "40.0"}, {"TRK_ALM_LM", "2.5"}}));
    int id = 20;
    auto add = [&](const std::string& type, const std::string& name, const fields& f,
                   const std::vector<cdr_group>& g = {}) { app.block(type, name, id++, f, g); };
    add("CAN_WRITE", "W1", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "1"}}), {chans({"POS_FDBK", "ANALOG_DMD"})});
    add("WRITE_A", "POS_FDBK", {{"AIN", "V1.POS_FDBK"}});
    add("WRITE_A", "ANALOG_DMD", {{"AIN", "V1.ANALOG_DMD"}});
    add("CAN_WRITE", "W2", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "2"}}), {chans({"IN_VOLT", "POS_RDBK_2"})});
    add("WRITE_A", "IN_VOLT", {{"AIN", "V1.IN_VOLT"}});
    add("WRITE_A", "POS_RDBK_2", {{"AIN", "V1.POS_RDBK_2"}});
    add("CAN_WRITE", "W3", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "3"}}),
        {chans({"CUR_FDBK_F", "KSV_AL", "KSV_SD_SYS", "KSV_SD_POS", "KSV_SD", "EE_W_FLT", "FAC_CAL_E", "COMM_AN_E",
                "POS_S_ERR2", "FB_DIF_2", "FB_DIF_1", "EE_R_FLT", "ELEC_TEMP"})});
    add("WRITE_A", "CUR_FDBK_F", {{"AIN", "V1.CUR_FDBK_F"}});
    for (const char* bit : {"KSV_AL", "KSV_SD_SYS", "KSV_SD_POS", "KSV_SD", "EE_W_FLT", "FAC_CAL_E", "COMM_AN_E",
                            "POS_S_ERR2", "FB_DIF_2", "FB_DIF_1", "EE_R_FLT"})
        add("WRITE_B", bit, {{"BIN", std::string("V1.") + bit}});
    add("WRITE_I", "ELEC_TEMP", {{"BITS", "10"}, {"IIN", "V1.ELEC_TEMP"}});
    add("CAN_WRITE", "W4", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "4"}}), {chans({"P_POS", "P_CUR"})});
    add("WRITE_A", "P_POS", {{"AIN", "V2.POS_FDBK"}});
    add("WRITE_A", "P_CUR", {{"AIN", "V2.CUR_FDBK"}});
    add("CAN_WRITE", "W5", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "5"}}),
        {chans({"P_TEMP", "P_ST3", "P_AL", "P_SD", "P_TO2", "P_PAD"})});
    add("WRITE_A", "P_TEMP", {{"AIN", "V2.DRVR_TEMP"}});
    add("WRITE_I", "P_ST3", {{"BITS", "16"}, {"IIN", "V2.STERR3"}});
    add("WRITE_B", "P_AL", {{"BIN", "V2.PXW_AL"}});
    add("WRITE_B", "P_SD", {{"BIN", "V2.PXW_SD"}});
    add("WRITE_B", "P_TO2", {{"BIN", "V2.MSG_TO2"}});
    add("WRITE_B", "P_PAD", {{"BIN", "FALSE"}});
    return app;
}

std::string real_hex(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    char t[16];
    std::snprintf(t, sizeof t, "%02x%02x%02x%02x", bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF, bits >> 24);
    return t;
}

TEST(CanSimDevices, LongValvesRunTheSameOnTheHostControllerAndUnderSimhost) {
    // The simulation build: one row per item of the valve, received items first, on
    // the slots that count from the valve's base W (POS_FDBK at W - 0x8000150, the
    // last sent item at W).
    work_dir sim;
    sim.write("APP.CDR", valve_app().text());
    const run_result built = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", sim);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    struct item {
        const char* suffix;
        const char* text;
        char kind;  // A, B or I
    };
    const std::vector<item> rx = {{"POS_FDBK", "Position Feedback", 'A'},
                                  {"STS_BYTE", "Status Byte (TxPDO1)", 'B'},
                                  {"IN_VOLT", "Input Voltage", 'A'},
                                  {"ELEC_TEMP", "Electrical Temperature", 'A'},
                                  {"EFICIENCY", "Efficiency", 'A'},
                                  {"ANALOG_DMD", "Analog Demand", 'A'},
                                  {"CUR_FDBK", "Current Feedback", 'A'},
                                  {"CUR_FDBK_F", "Current Feedback Filtered", 'A'},
                                  {"POS_RDBK_1", "Position 1 Feedback", 'A'},
                                  {"POS_RDBK_2", "Position 2 Feedback", 'A'},
                                  {"STS_ERR1_L", "StErrStatus1 (Low Byte)", 'B'},
                                  {"STS_ERR1_H", "StErrStatus1 (Hi Byte)", 'B'},
                                  {"STS_ERR2_L", "StErrStatus2 (Low Byte)", 'B'},
                                  {"STS_ERR2_H", "StErrStatus2 (Hi Byte)", 'B'},
                                  {"STS_ERR3_L", "StErrStatus3 (Low Byte)", 'B'}};
    const std::vector<item> tx = {{"DEMAND", "Demand", 'A'},
                                  {"STS_BYTE_OUT", "Status Byte", 'B'},
                                  {"TRK_MX_DIF", "Maximum Tracking Difference", 'A'},
                                  {"TRK_TIME", "Tracking Time", 'I'},
                                  {"DIFF_ER_MD", "Dual Resolver Difference Mode", 'I'},
                                  {"RES_MX_DF1", "Dual Resolver Max Diff Alarm", 'A'},
                                  {"RES_MX_DF2", "Dual Resolver Max Diff ShutDown", 'A'}};
    const auto in_rows = rows_of(sim.read("tmp_itab.txt")), out_rows = rows_of(sim.read("tmp_otab.txt"));
    // The network's nine status rows, then the valve's.
    ASSERT_EQ(in_rows.size(), 9 + rx.size() + 21);
    ASSERT_GE(out_rows.size(), tx.size());
    const unsigned long w = std::strtoul(out_rows[tx.size() - 1][3].c_str() + 2, nullptr, 16);
    EXPECT_EQ(w & 0xFF000000ul, 0xF8000000ul);
    for (size_t k = 0; k < rx.size() + tx.size(); ++k) {
        const bool received = k < rx.size();
        const item& it = received ? rx[k] : tx[k - rx.size()];
        const std::vector<std::string>& f = received ? in_rows[9 + k] : out_rows[k - rx.size()];
        SCOPED_TRACE(it.suffix);
        EXPECT_EQ(f[1], std::string("CO_KSV_") + it.suffix);
        EXPECT_EQ(f[2], "");
        EXPECT_EQ(f[5], "V1");
        EXPECT_EQ(f[6], received ? "oA" : "A");
        EXPECT_EQ(f[8], std::string("V1 ") + it.text);
        const unsigned long slot = w - 16ul * (21 - k);
        EXPECT_EQ(std::strtoul(f[3].c_str() + 2, nullptr, 16), received ? slot - 0x8000000ul : slot);
    }
    const std::string copy = sim.read("tmp_copy.cpp");
    char text[128];
    std::snprintf(text, sizeof text, "   CanReadA(in1, (uint16 *)wx%lX, (uint16 *)wx%lX);\n", w - 0x800014Eul,
                  w - 0x8000150ul);
    EXPECT_TRUE(has(copy, text)) << text;
    std::snprintf(text, sizeof text, "   CanWriteA(&out1, (uint16 *)wx%lX, (uint16 *)wx%lX);\n   out1*=100.0;\n",
                  w + 2, w);
    EXPECT_TRUE(has(copy, text)) << text;

    // The host controller against the simulated valve (status byte 0x09: alarm and
    // shut-down).
    work_dir host;
    host.write("APP.CDR", valve_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", host);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const int bus = testing_ports::free_udp_port();
    const std::string stop = host.file("stop");
    controller_run run(host, {"--commands", "APP.out"},
                       {"QX_CAN_MSCAN0_PORT=" + std::to_string(bus),
                        "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()), "QX_NET_BIND=127.0.0.1"});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    live_program valve("/usr/bin/python3",
                       {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "10", "--lag-ms", "20", "--status",
                        "0x09", "--stop-file", stop},
                       host);
    live_program positioner("/usr/bin/python3",
                            {VALVE_NODE_PY, "--port", std::to_string(bus), "--node", "11", "--kind", "pxw", "--lag-ms",
                             "20", "--status", "0x11", "--stop-file", stop},
                            host);
    // The positioner's outputs by the items that carry them.
    const std::vector<std::pair<std::string, std::string>> pxw_outs = {
        {"P_POS", "V2.POS_FDBK"}, {"P_CUR", "V2.CUR_FDBK"}, {"P_TEMP", "V2.DRVR_TEMP"}, {"P_ST3", "V2.STERR3"},
        {"P_AL", "V2.PXW_AL"},    {"P_SD", "V2.PXW_SD"},    {"P_TO2", "V2.MSG_TO2"}};
    const std::vector<std::string> outs = {"POS_FDBK",   "ANALOG_DMD", "IN_VOLT",   "POS_RDBK_2", "CUR_FDBK_F",
                                           "KSV_AL",     "KSV_SD_SYS", "KSV_SD_POS", "KSV_SD",     "EE_W_FLT",
                                           "FAC_CAL_E",  "COMM_AN_E",  "POS_S_ERR2", "FB_DIF_2",   "FB_DIF_1",
                                           "EE_R_FLT",   "ELEC_TEMP"};
    std::map<std::string, double> hv;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::string cmd = "show";
        for (const std::string& n : outs) cmd += " V1." + n;
        const std::string line = run.command(cmd);
        for (const std::string& n : outs) hv[n] = std::atof(value_in(line, "V1." + n).c_str());
        std::string pcmd = "show";
        for (const auto& [item, out] : pxw_outs) pcmd += " " + out;
        const std::string pline = run.command(pcmd);
        for (const auto& [item, out] : pxw_outs) hv[item] = std::atof(value_in(pline, out).c_str());
        if (std::fabs(hv["POS_FDBK"] - 40.0) < 1e-3 && std::fabs(hv["POS_RDBK_2"] - 40.0) < 1e-3 &&
            hv["FB_DIF_2"] == 1 && hv["IN_VOLT"] == 24 && std::fabs(hv["P_POS"] - 40.0) < 1e-2 &&
            hv["P_ST3"] == 0x8004 && hv["P_TEMP"] == 45.5)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } while (std::chrono::steady_clock::now() < until);
    // The parameters go in the port's slow-message process, one round in 750 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    { FILE* s = std::fopen(stop.c_str(), "w"); ASSERT_NE(s, nullptr); std::fclose(s); }
    const run_result vr = valve.finish(30), pr = positioner.finish(30);
    run.stop(SIGTERM);
    ASSERT_EQ(vr.exit_code, 0) << vr.output;
    ASSERT_EQ(pr.exit_code, 0) << pr.output;

    // simhost with the values the valve sends: position 40 %, status 0x09, 24 V,
    // 310.5 K, efficiency 0.875, 1.25 A and 1.5 A, the read-backs at 40 %, and the
    // error words 0x0401, 0x8800, 0x0004.
    const std::vector<std::pair<std::string, double>> fed = {
        {"V1", 40},           {"V1:CO_KSV_STS_BYTE", 9},     {"V1:CO_KSV_IN_VOLT", 24},   {"V1:CO_KSV_ELEC_TEMP", 310.5},
        {"V1:CO_KSV_EFICIENCY", 0.875}, {"V1:CO_KSV_ANALOG_DMD", 40}, {"V1:CO_KSV_CUR_FDBK", 1.25},
        {"V1:CO_KSV_CUR_FDBK_F", 1.5},  {"V1:CO_KSV_POS_RDBK_1", 40}, {"V1:CO_KSV_POS_RDBK_2", 40},
        {"V1:CO_KSV_STS_ERR1_L", 0x01}, {"V1:CO_KSV_STS_ERR1_H", 0x04}, {"V1:CO_KSV_STS_ERR2_L", 0x00},
        {"V1:CO_KSV_STS_ERR2_H", 0x88}, {"V1:CO_KSV_STS_ERR3_L", 0x04},
        // The positioner: position 40 %, its current as the controller decoded the
        // positioner's word, status 0x11 (alarm, shut-down), 45.5 C, 0.75 A, 24.5 V and
        // 23.5 V, read-backs at 40 %, 1.5 A, and its eleven status words.
        {"V2", 40}, {"V2:CO_PXW_CUR_FDBK", hv["P_CUR"]}, {"V2:CO_PXW_STS_BYTE", 0x11}, {"V2:CO_PXW_DRVR_TEMP", 45.5},
        {"V2:CO_PXW_INPUT_CUR", 0.75}, {"V2:CO_PXW_INPT1_VOLT", 24.5}, {"V2:CO_PXW_INPT2_VOLT", 23.5},
        {"V2:CO_PXW_POS_RDBK_1", 40}, {"V2:CO_PXW_POS_RDBK_2", 40}, {"V2:CO_PXW_CUR_FDBK_F", 1.5},
        {"V2:CO_PXW_STERR0", 1}, {"V2:CO_PXW_STERR1", 2}, {"V2:CO_PXW_STERR2", 3}, {"V2:CO_PXW_STERR3", 0x8004},
        {"V2:CO_PXW_STERR4", 0x105}, {"V2:CO_PXW_STERR5", 0x106}, {"V2:CO_PXW_STERR6", 0x107},
        {"V2:CO_PXW_STERR7", 0x108}, {"V2:CO_PXW_STERR8", 0x209}, {"V2:CO_PXW_STERR9", 0x20A},
        {"V2:CO_PXW_STERR10", 0x20B}};
    std::vector<std::string> args = {"--ticks", "40"};
    for (const auto& [name, v] : fed) {
        args.push_back("--set");
        args.push_back(name + "=" + std::to_string(v));
    }
    args.push_back("debug/APP.dll");
    const run_result sr = run_program(SIMHOST_EXE, args, "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(sr.exit_code, 0) << sr.output;
    std::map<std::string, double> sv = simhost_values(sr.output);
    // The valve's outputs: the same both ways (the temperature as a 10-bit field).
    for (const std::string& n : outs) {
        ASSERT_TRUE(sv.count(n)) << n << sr.output;
        const double host_value = n == "ELEC_TEMP" ? std::floor(hv[n]) : hv[n];
        EXPECT_NEAR(sv[n], host_value, 1e-4) << n << run.output();
    }
    for (const auto& [item, out] : pxw_outs) {
        ASSERT_TRUE(sv.count(item)) << item << sr.output;
        EXPECT_NEAR(sv[item], hv[item], 1e-4) << item << " " << out;
    }
    EXPECT_EQ(sv["P_AL"], 1);
    EXPECT_EQ(sv["P_SD"], 1);
    EXPECT_NEAR(sv["POS_FDBK"], 40.0, 1e-2);
    EXPECT_EQ(sv["KSV_AL"], 1);
    EXPECT_EQ(sv["FB_DIF_2"], 1);
    // What the valve received, and what simhost takes from the sent items: the demand
    // as the position its word stands for, the command byte, the slow parameters.
    const size_t at = vr.output.find("\"demands\": [");
    ASSERT_NE(at, std::string::npos) << vr.output;
    const double word = std::atof(vr.output.c_str() + at + 12);
    EXPECT_NEAR(word, 26500, 1);
    EXPECT_NEAR(sv["V1"], word / 600.0 - 4.16666666666666, 1e-3);
    EXPECT_NE(vr.output.find("\"commands\": [\"08\"]"), std::string::npos) << vr.output;
    EXPECT_EQ(sv["V1:CO_KSV_STS_BYTE_OUT"], 8);
    EXPECT_NE(vr.output.find("\"0x30A\": \"" + real_hex(0.05f) + "fa000200\""), std::string::npos) << vr.output;
    EXPECT_NE(vr.output.find("\"0x40A\": \"" + real_hex(0.025f) + real_hex(0.075f) + "\""), std::string::npos)
        << vr.output;
    EXPECT_NEAR(sv["V1:CO_KSV_TRK_MX_DIF"], 5.0, 1e-5);
    EXPECT_EQ(sv["V1:CO_KSV_TRK_TIME"], 250);
    EXPECT_EQ(sv["V1:CO_KSV_DIFF_ER_MD"], 2);
    EXPECT_NEAR(sv["V1:CO_KSV_RES_MX_DF1"], 2.5, 1e-5);
    EXPECT_NEAR(sv["V1:CO_KSV_RES_MX_DF2"], 7.5, 1e-5);
}

}  // namespace

namespace {

// The suffixes of a device's items in the order of its model, received ones first.
struct device_rows {
    const char* block;
    const char* type;
    int n;
    std::vector<std::string> rx, tx;
};

// A positioner, node 11, on a CANopen network; CAN_WRITE items carry its outputs.
cdr_app devices_app() {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 4, rg10({}), {{"RPT", {{{"CAN_NTW_", "NA"}}}}, k_no_xcp})
        .block("COPEN_NTW", "NA", 5,
               rg10({{"NODE_ID", "5"}, {"CAN_BAUD", "0"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"}, {"NMT_MSTR", "2"},
                     {"AUTOGO2OP", "TRUE"}, {"RCV_BF_SZ", "250"}}),
               {list("RPTpdo", "PDO_", {"V2", "V3", "V4", "W1", "W2", "W3", "W4", "W5", "W6"}),
                list("RPTnmt", "MSG_", {})})
        .block("CO_PXW", "V2", 6,
               rg10({{"NODE_ID", "11"}, {"DEMAND", "30.0"}, {"SD_POS", "TRUE"}, {"TRK_ALM_LM", "2.5"},
                     {"TRK_ALM_TM", "70.0"}, {"TRK_SD_LIM", "5.0"}, {"TRK_SD_TM", "0.25"}, {"RES_MX_DF1", "1.5"},
                     {"RES_MX_DF2", "3.0"}, {"RES_ER_MD", "1"}, {"PE_M_ALLIM", "4.0"}, {"PE_M_ALTM", "0.5"},
                     {"PE_M_SDLIM", "8.0"}, {"PE_M_SDTM", "1.0"}, {"PE_S_ALLIM", "6.0"}, {"PE_S_ALTM", "1.5"},
                     {"PE_S_SDLIM", "12.0"}, {"PE_S_SDTM", "2.0"}}))
        .block("CO_ULVAR", "V3", 7,
               rg10({{"NODE_ID", "12"}, {"DEMAND", "10.0"}, {"SPEC_GRVTY", "0.6"}, {"SPEC_HEATS", "1.3"}}))
        .block("CO_MZL", "V4", 8,
               rg10({{"NODE_ID", "13"}, {"DEMAND", "25.0"}, {"KP", "1.5"}, {"KI", "0.25"}, {"ALM_RST", "TRUE"},
                     {"MANUAL_IN", "12.5"}}));
    int id = 20;
    auto add = [&](const std::string& type, const std::string& name, const fields& f,
                   const std::vector<cdr_group>& g = {}) { app.block(type, name, id++, f, g); };
    add("CAN_WRITE", "W1", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "1"}}), {chans({"X_POS", "X_CUR"})});
    add("WRITE_A", "X_POS", {{"AIN", "V2.POS_FDBK"}});
    add("WRITE_A", "X_CUR", {{"AIN", "V2.CUR_FDBK"}});
    add("CAN_WRITE", "W2", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "2"}}), {chans({"X_TEMP", "X_ST3", "X_AL", "X_SD", "X_PAD"})});
    add("WRITE_A", "X_TEMP", {{"AIN", "V2.DRVR_TEMP"}});
    add("WRITE_I", "X_ST3", {{"BITS", "16"}, {"IIN", "V2.STERR3"}});
    add("WRITE_B", "X_AL", {{"BIN", "V2.PXW_AL"}});
    add("WRITE_B", "X_SD", {{"BIN", "V2.PXW_SD"}});
    add("WRITE_I", "X_PAD", {{"BITS", "4"}, {"IIN", "0"}});
    // The gas valve's outputs.
    add("CAN_WRITE", "W3", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "3"}}), {chans({"G_FGP", "G_TEMP"})});
    add("WRITE_A", "G_FGP", {{"AIN", "V3.ABS_FGP_IN"}});
    add("WRITE_A", "G_TEMP", {{"AIN", "V3.FUEL_TEMP"}});
    add("CAN_WRITE", "W4", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "4"}}),
        {chans({"G_FLOW", "G_NOFLOW", "G_INT", "G_FGPHI", "G_HOLD", "G_POS"})});
    add("WRITE_A", "G_FLOW", {{"AIN", "V3.CALC_FLOW"}});
    add("WRITE_B", "G_NOFLOW", {{"BIN", "V3.NO_FLOW"}});
    add("WRITE_B", "G_INT", {{"BIN", "V3.UV_INT_FLT"}});
    add("WRITE_B", "G_FGPHI", {{"BIN", "V3.FGP_HI_ERR"}});
    add("WRITE_B", "G_HOLD", {{"BIN", "V3.HOLD_POS"}});
    add("WRITE_I", "G_POS", {{"BITS", "24"}, {"IIN", "V3.ACTUAL_POS"}});
    // The servo's outputs.
    add("CAN_WRITE", "W5", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "5"}}), {chans({"S_POS", "S_MA"})});
    add("WRITE_A", "S_POS", {{"AIN", "V4.POS_RDBK"}});
    add("WRITE_A", "S_MA", {{"AIN", "V4.MA_OUT"}});
    add("CAN_WRITE", "W6", rg10({{"NODE_ID", "5"}, {"MSG_NMBR", "6"}}),
        {chans({"S_OHMS", "S_ALM", "S_SD", "S_FBR1", "S_XSD", "S_PAD"})});
    add("WRITE_I", "S_OHMS", {{"BITS", "16"}, {"IIN", "V4.ACT_OHMS"}});
    add("WRITE_B", "S_ALM", {{"BIN", "V4.FB_DIF_ALM"}});
    add("WRITE_B", "S_SD", {{"BIN", "V4.MZL_SD"}});
    add("WRITE_B", "S_FBR1", {{"BIN", "V4.FB_RNG_1"}});
    add("WRITE_B", "S_XSD", {{"BIN", "V4.EXTERN_SD"}});
    add("WRITE_I", "S_PAD", {{"BITS", "32"}, {"IIN", "V4.OP_STATUS"}});
    return app;
}

TEST(CanSimDevices, LongPositionerGasValveAndServoPointsUnderSimhost) {
    work_dir sim;
    cdr_app app = devices_app();
    sim.write("APP.CDR", app.text());
    // The servo's block asks whether to go on (it ends a run under AUTORUN).
    const run_result built = run_coder({"APP", "SIMULATE"}, "Y\n", sim);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    std::vector<std::string> sterr;
    for (int i = 0; i <= 10; ++i) sterr.push_back("STERR" + std::to_string(i));
    std::vector<device_rows> devices = {
        {"V2", "CO_PXW", 38,
         {"POS_FDBK", "CUR_FDBK", "STS_BYTE", "DRVR_TEMP", "INPUT_CUR", "INPT1_VOLT", "INPT2_VOLT", "POS_RDBK_1",
          "POS_RDBK_2", "CUR_FDBK_F"},
         {"DEMAND", "STS_BYTE_OUT", "TRK_ALM_LM", "TRK_SD_LIM", "RES_MX_DF1", "RES_MX_DF2", "TRK_ALM_TM", "TRK_SD_TM",
          "RES_ER_MD", "PE_M_ALLIM", "PE_M_SDLIM", "PE_S_ALLIM", "PE_S_SDLIM", "PE_M_ALTM", "PE_M_SDTM", "PE_S_ALTM",
          "PE_S_SDTM"}}};
    devices[0].rx.insert(devices[0].rx.end(), sterr.begin(), sterr.end());
    devices.push_back({"V3", "CO_ULVAR", 35,
                       {"ACTUAL_POS", "DES_POS", "ABS_FGP_IN", "DELTA_FGP", "FUEL_TEMP", "DES_FLOW", "CALC_FLOW",
                        "STATUS_OK", "HOLD_POS", "NO_PRESS", "NO_FLOW", "FLOW_LMTD", "POS_ERR", "CPUTEMP_HI",
                        "CT_SNR_FLT", "GT_SNR_FLT", "DP_SNR_FLT", "GP_SNR_FLT", "CC_SNR_FLT", "PS_SNR_FLT",
                        "AN_DMD_FLT", "PWMDMD_FLT", "BATT_LO", "FGT_LO_ERR", "DP_LO_ERR", "FGP_LO_ERR", "BATT_HI",
                        "FGT_HI_ERR", "DP_HI_ERR", "FGP_HI_ERR", "DEMAND_FLT", "TJ_SHUTDN", "TJ_INT_FLT"},
                       {"SPEC_GRVTY", "SPEC_HEATS", "DEMAND"}});
    devices.push_back({"V4", "CO_MZL", 21,
                       {"POS_RDBK", "CURENT_DMD", "STS_BYTE", "ANALOG_DMD", "COPEN_DMD", "POSN_DMD", "MA_OUT",
                        "POS_RDBK_1", "POS_RDBK_2", "FDBK_V_1A", "FDBK_V_1B", "FDBK_V_2A", "FDBK_V_2B", "ACT_OHMS",
                        "SPC_CAL_ST", "OP_STATUS", "ACTIVE_DMD", "STS_BYTE_OUT", "STS_BYTE1_OUT", "STS_BYTE2_OUT",
                        "STS_BYTE3_OUT"},
                       {"DEMAND", "STS_BYTE_OUT", "KP", "KI", "NULL_I", "NULL_I_OFF", "MA_MIN_POS", "MA_MAX_POS",
                        "MANUAL_IN", "SPC_CAL_ST", "CAL_STAT_R", "FB_DIF_ALM", "FB_DIF_SD"}});
    const auto in_rows = rows_of(sim.read("tmp_itab.txt")), out_rows = rows_of(sim.read("tmp_otab.txt"));
    size_t ri = 9, ro = 0;  // after the network's status rows
    for (const device_rows& d : devices) {
        SCOPED_TRACE(d.block);
        ASSERT_GE(out_rows.size(), ro + d.tx.size());
        ASSERT_GE(in_rows.size(), ri + d.rx.size());
        // The base: the first sent item lies at W - 16 (N - received count).
        const unsigned long first_tx = std::strtoul(out_rows[ro][3].c_str() + 2, nullptr, 16);
        const unsigned long w = first_tx + 16ul * (d.n - d.rx.size());
        for (size_t k = 0; k < d.rx.size() + d.tx.size(); ++k) {
            const bool received = k < d.rx.size();
            const std::vector<std::string>& f = received ? in_rows[ri + k] : out_rows[ro + k - d.rx.size()];
            const std::string& suffix = received ? d.rx[k] : d.tx[k - d.rx.size()];
            EXPECT_EQ(f[1], std::string(d.type) + "_" + suffix);
            EXPECT_EQ(f[5], d.block);
            const unsigned long slot = w - 16ul * (d.n - k);
            EXPECT_EQ(std::strtoul(f[3].c_str() + 2, nullptr, 16), received ? slot - 0x8000000ul : slot) << suffix;
        }
        ri += d.rx.size();
        ro += d.tx.size();
    }
    // The positioner's values: position and current words as the positioner measures
    // them, its temperature, a status word, its status byte (alarm 0x10, shut-down 0x01).
    const std::vector<std::pair<std::string, double>> fed = {
        {"V2", 30.0}, {"V2:CO_PXW_CUR_FDBK", 1.25}, {"V2:CO_PXW_STS_BYTE", 0x11}, {"V2:CO_PXW_DRVR_TEMP", 45.5},
        {"V2:CO_PXW_STERR3", 0x8004},
        // The gas valve: position 40 % (bytes of 0.4 %), 101.3 kPa, 15 C, 36 l/s
        // calculated flow, no flow, an internal fault, a high pressure, holding.
        {"V3", 40.0}, {"V3:CO_ULVAR_ABS_FGP_IN", 101.3}, {"V3:CO_ULVAR_FUEL_TEMP", 15.0},
        {"V3:CO_ULVAR_CALC_FLOW", 36.0}, {"V3:CO_ULVAR_NO_FLOW", 1}, {"V3:CO_ULVAR_TJ_INT_FLT", 1},
        {"V3:CO_ULVAR_FGP_HI_ERR", 1}, {"V3:CO_ULVAR_HOLD_POS", 1},
        // The servo: position 25 %, 12 mA, 120 ohms, operational status 3, its status
        // word with the resolver difference alarm (0x0400) and its shut-down (0x0002),
        // error bytes with a feedback range error (byte 2, 0x02) and an external shut-down
        // (byte 0, 0x01).
        {"V4", 25.0}, {"V4:CO_MZL_MA_OUT", 12.0}, {"V4:CO_MZL_ACT_OHMS", 120}, {"V4:CO_MZL_OP_STATUS", 3},
        {"V4:CO_MZL_STS_BYTE", 0x0402}, {"V4:CO_MZL_STS_BYTE_OUT", 0x01}, {"V4:CO_MZL_STS_BYTE2_OUT", 0x02}};
    std::vector<std::string> args = {"--ticks", "40"};
    for (const auto& [name, v] : fed) {
        args.push_back("--set");
        args.push_back(name + "=" + std::to_string(v));
    }
    args.push_back("debug/APP.dll");
    const run_result sr = run_program(SIMHOST_EXE, args, "", sim, {"QX_FILE_ROOT=" + sim.file("fs")});
    ASSERT_EQ(sr.exit_code, 0) << sr.output;
    std::map<std::string, double> v = simhost_values(sr.output);
    const double pos_word = std::floor(30.0 * 600.0 + 2500.5), cur_word = std::floor((1.25 + 43.3333333333) / 0.001333333333333 + 0.5);
    const std::vector<std::pair<std::string, double>> want = {
        {"X_POS", (pos_word - 2500.0) * 0.001666666666666},
        {"X_CUR", cur_word * 0.001333333333333 - 43.3333333333},
        {"X_TEMP", 45.5},
        {"X_ST3", 0x8004},
        {"X_AL", 1},
        {"X_SD", 1},
        // What the block sends: the demand's word as a position, the command byte
        // (SD_POS), the limits, the delays in ms over 1000 (70 s as 65.535 s).
        {"V2", (std::floor((30.0 + 4.16666666666666) * 600.0) / 600.0) - 4.16666666666666},
        {"V2:CO_PXW_STS_BYTE_OUT", 2},
        {"V2:CO_PXW_TRK_ALM_LM", 2.5},
        {"V2:CO_PXW_TRK_ALM_TM", 65.535},
        {"V2:CO_PXW_TRK_SD_TM", 0.25},
        {"V2:CO_PXW_RES_ER_MD", 1},
        {"V2:CO_PXW_PE_S_SDLIM", 12.0},
        {"V2:CO_PXW_PE_S_SDTM", 2.0},
        {"G_FGP", 101.3},
        {"G_TEMP", 15.0},
        {"G_FLOW", 36.0},
        {"G_NOFLOW", 1},
        {"G_INT", 1},
        {"G_FGPHI", 1},
        {"G_HOLD", 1},
        {"G_POS", 40},
        // What the gas valve is sent: the gas properties, the flow demand (whole l/h).
        {"V3", 0.6},
        {"V3:CO_ULVAR_SPEC_HEATS", 1.3},
        {"V3:CO_ULVAR_DEMAND", 10.0},
        {"S_POS", std::floor((25.0 + 10.0) / 0.001831055 + 0.5) * 0.001831055 - 10.0},
        {"S_MA", 12.0},
        {"S_OHMS", 120},
        {"S_ALM", 1},
        {"S_SD", 1},
        {"S_FBR1", 1},
        {"S_XSD", 1},
        {"S_PAD", 3},
        // What the servo is sent: the demand's word (rounded, 546.125 a percent), the
        // alarm reset command, the gains, the manual demand; the resolver flags held.
        {"V4", std::floor((25.0 + 10.0) * 546.125 + 0.5) / 546.125 - 10.0},
        {"V4:CO_MZL_STS_BYTE_OUT", 2},
        {"V4:CO_MZL_KP", 1.5},
        {"V4:CO_MZL_KI", 0.25},
        {"V4:CO_MZL_MANUAL_IN", 12.5},
        {"V4:CO_MZL_FB_DIF_ALM", 1},
        {"V4:CO_MZL_FB_DIF_SD", 0}};
    for (const auto& [item, value] : want) {
        ASSERT_TRUE(v.count(item)) << item << "\n" << sr.output;
        EXPECT_NEAR(v[item], value, 2e-3) << item;
    }
}

}  // namespace
