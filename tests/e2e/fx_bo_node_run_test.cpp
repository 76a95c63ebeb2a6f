// A binary-output node (FX_BO_16C with FX_BOUT points) on a CANopen network of the
// CPU board's first CAN port, against simulated nodes on the simulated bus: the
// points' commands reach the node in its receive PDO with the rate group's watchdog
// byte, the node's read-back comes back to the points; a second node with its
// read-back disabled is active without one; the first drops off the bus and its
// supervision outputs and read-back follow. tshark reads the recording.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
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

namespace {

using fields = std::map<std::string, std::string>;

struct bo_point {
    const char* name;
    int channel;
    bool on;
};
// Node BO's points; channel 16 is the top bit of the outputs word.
const std::vector<bo_point>& bo_points() {
    static const std::vector<bo_point> p = {{"O1", 1, true}, {"O5", 5, true}, {"O9", 9, false}, {"O16", 16, true}};
    return p;
}
unsigned outputs_word() {
    unsigned w = 0;
    for (const bo_point& p : bo_points())
        if (p.on) w |= 1u << (p.channel - 1);
    return w;
}

// Network NA on port A lists BO (id 12) and BN (id 14, read-back disabled).
cdr_app bo_app(const fields& bo_node = {}, const std::vector<std::string>& pdo = {"BO", "BN"}, bool bo_points_used = true) {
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
    fields bo = inputs;
    bo["NODE_ID"] = "12";
    if (bo_points_used)
        for (const bo_point& p : bo_points()) bo["CH_" + std::to_string(p.channel)] = p.name;
    for (const auto& kv : bo_node) bo[kv.first] = kv.second;
    app.block("FX_BO_16C", "BO", 10, bo);
    int id = 20;
    for (const bo_point& p : bo_points())
        if (bo_points_used) app.block("FX_BOUT", p.name, id++, {{"RATEGRP", "\"20\""}, {"IN", p.on ? "TRUE" : "FALSE"}});
    fields bn = inputs;
    bn["NODE_ID"] = "14";
    bn["RDBK_EN"] = "false";
    bn["CH_2"] = "N2";
    app.block("FX_BO_16C", "BN", 30, bn);
    app.block("FX_BOUT", "N2", 31, {{"RATEGRP", "\"20\""}, {"IN", "TRUE"}});
    app.block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    return app;
}

std::string run_capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

TEST(FxBoNodeCode, Refusals) {
    struct row {
        const char* what;
        std::function<cdr_app()> app;
        std::string message;
    };
    const std::vector<row> rows = {
        {"a node no network lists", [] { return bo_app({}, {"BO"}); }, "ERROR 3:BN Not found in Parent.\n"},
        {"an input the node code tests left open", [] { return bo_app({{"COMM_RST", ""}}); },
         "Error:  Block BO: field COMM_RST has no value.\n"},
        {"a point no node names",
         [] {
             cdr_app a = bo_app();
             a.block("FX_BOUT", "W9", 91, {{"RATEGRP", "\"20\""}, {"IN", "TRUE"}});
             return a;
         },
         "ERROR: W9 (FX_BOUT) is named by no FX_BO_16C node block.\n"},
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

// What a node sends follows its slots and its read-back enable: BN (read-back "false")
// has no read-back message, a node whose slots name nothing no transmit message.
TEST(FxBoNodeCode, MessagesInUse) {
    work_dir d;
    d.write("APP.CDR", bo_app({}, {"BO", "BN"}, false).text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string ram = d.read("tmp_ram.c"), blk = d.read("tmp_blk.c");
    auto msg_info = [&](const std::string& node) {
        const size_t at = ram.find("int *CO_FX_PLUS_" + node);
        const size_t open = ram.find("{\n", at), close = ram.find("};", at);
        return at == std::string::npos ? std::string() : ram.substr(open + 2, close - open - 2);
    };
    const std::string bo = msg_info("BO"), bn = msg_info("BN");
    // Message 1 the read-back, message 2 the outputs.
    EXPECT_NE(bo.find("_scan_rate, (int*)&"), std::string::npos) << bo;
    EXPECT_NE(bo.find("_scan_rate_0, (int*)&"), std::string::npos) << bo;
    EXPECT_NE(bn.find("_scan_rate_0, (int*)&BN"), std::string::npos) << bn;
    EXPECT_NE(bn.find("_scan_rate, (int*)&BN"), std::string::npos) << bn;
    size_t sends = 0;
    for (size_t at = blk.find("CanOpenSendPdoNow("); at != std::string::npos; at = blk.find("CanOpenSendPdoNow(", at + 1))
        ++sends;
    EXPECT_EQ(sends, 1u) << "only BN, whose slot 2 names a point, sends";
    EXPECT_EQ(blk.find("// FX_BO_16C Process TX Messages"), blk.rfind("// FX_BO_16C Process TX Messages"));
    EXPECT_NE(ram.find("_Node_Tx_Msg_Info = (int*)&BO"), std::string::npos);
    EXPECT_NE(ram.find("_scan_rate_0;\n", ram.find("_Node_Tx_Msg_Info = (int*)&BO")), std::string::npos);
}

TEST(FxBoNodeRun, LongOutputsReadBackAndDroppedOff) {
    work_dir d;
    d.write("APP.CDR", bo_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string ram = d.read("tmp_ram.c");
    EXPECT_NE(ram.find("(4 << 12) + 1, // set Node Type"), std::string::npos);

    const std::string off_file = d.file("bo_off");
    d.write("hardware.txt", "fxnode 12 kind=bo off_while=" + off_file + "\nfxnode 14 kind=bo\n");

    std::vector<std::string> names;
    for (const char* f : {"ACTIVE", "CFG_FAULT", "ID_FAULT", "COMM_FLT_1", "COMM_ALM_1", "T_DATA_1", "T_DATA_2"}) {
        names.push_back(std::string("BO.") + f);
        names.push_back(std::string("BN.") + f);
    }
    for (const bo_point& p : bo_points())
        for (const char* f : {".DISPLAY", ".RDBK"}) names.push_back(p.name + std::string(f));
    names.push_back("N2.DISPLAY");
    const std::string pcap = d.file("bus.pcap");
    controller_run run(d, shown_run_args(names),
                       controller_env(d, {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    std::vector<std::string> samples;
    auto sample_until = [&](const std::function<bool(const std::string&)>& done, int seconds) {
        return ::sample_until(run, samples, done, 1000 * seconds);
    };
    auto v = [](const std::string& line, const std::string& n) { return value_in(line, n); };
    const std::string readback = std::to_string(~outputs_word() & 0xFFFFu);
    const bool up = sample_until([&](const std::string& l) {
        return v(l, "BO.ACTIVE") == "1" && v(l, "BN.ACTIVE") == "1" && v(l, "BO.T_DATA_1") == readback;
    }, 60);
    const std::string a = samples.back();
    { FILE* f = std::fopen(off_file.c_str(), "w"); if (f != nullptr) std::fclose(f); }
    const bool down = up && sample_until([&](const std::string& l) { return v(l, "BO.COMM_FLT_1") == "1"; }, 30);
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

    // Active: the commands packed by channel, the read-back (active low on the bus)
    // back in every point.
    for (const char* f : {"CFG_FAULT", "ID_FAULT", "COMM_FLT_1"}) EXPECT_EQ(v(a, std::string("BO.") + f), "0") << f;
    EXPECT_EQ(v(a, "BO.T_DATA_2"), std::to_string(outputs_word()));
    for (const bo_point& p : bo_points()) {
        EXPECT_EQ(v(a, p.name + std::string(".DISPLAY")), p.on ? "1" : "0") << p.name;
        EXPECT_EQ(v(a, p.name + std::string(".RDBK")), p.on ? "1" : "0") << p.name;
    }
    EXPECT_EQ(v(a, "BN.T_DATA_2"), "2");
    // Off the bus: port fault, not active, the read-back word marked not valid.
    EXPECT_EQ(v(b, "BO.ACTIVE"), "0");
    EXPECT_EQ(v(b, "BO.COMM_ALM_1"), "1");
    EXPECT_EQ(v(b, "BO.T_DATA_1"), "65535");
    for (const bo_point& p : bo_points()) EXPECT_EQ(v(b, p.name + std::string(".RDBK")), "0") << p.name;
    EXPECT_EQ(v(b, "BN.ACTIVE"), "1");

    // The recording: the outputs at 0x20C (two bytes, then the watchdog byte, which
    // counts on), those of node 14 at 0x20E; node 12's read-back at 0x18C, none from
    // node 14, whose read-back is never asked for.
    const std::string out =
        run_capture("tshark -r '" + pcap + "' -T fields -E separator='|' -e can.id -e data.data 2>/dev/null");
    std::map<std::string, std::vector<std::string>> by_id;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t bar = line.find('|');
        if (bar != std::string::npos) by_id[line.substr(0, bar)].push_back(line.substr(bar + 1));
    }
    SCOPED_TRACE(out.substr(0, 4000));
    char want[16];
    std::snprintf(want, sizeof want, "%02x%02x", outputs_word() & 0xFF, outputs_word() >> 8);
    const std::vector<std::string>& tx = by_id["524"];
    ASSERT_GE(tx.size(), 3u);
    std::map<std::string, int> watchdogs;
    for (const std::string& data : tx) {
        ASSERT_EQ(data.size(), 6u) << data;
        EXPECT_EQ(data.substr(0, 4), want);
        ++watchdogs[data.substr(4)];
    }
    EXPECT_GE(watchdogs.size(), tx.size() - 1);
    ASSERT_FALSE(by_id["526"].empty());
    EXPECT_EQ(by_id["526"].front(), std::string("0200") + by_id["526"].front().substr(4));
    EXPECT_FALSE(by_id["396"].empty());
    EXPECT_TRUE(by_id["398"].empty());
}

}  // namespace
