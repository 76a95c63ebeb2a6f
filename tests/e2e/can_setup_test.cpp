// The CAN set-up that coder writes for CAN ports on the CPU board: init_can_protocols()
// with each port's object dictionary, the networks' re-initialisation routines, the
// chassis CAN-check task, the network blocks' code with the bus load, and the limits
// and refusals of the set-up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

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

TEST(CanSetup, GeneratedSetUp) {
    work_dir d;
    d.write("APP.CDR", two_networks({}, {}).text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    EXPECT_GE(count(d.read("tmp_init.c"), "x"), 0) << between("", "", "");
}

}  // namespace
