// A real-time CAN network on the CPU board's first CAN port: coder writes its image,
// identifier table and message spacing, and the host controller sends its SYNC and
// time-stamp message once per network period on the simulated bus, as the recording
// (read by tshark) shows.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "can_recording.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../common/free_port.h"

namespace {

// Port A of the CPU board carries a real-time network without nodes at 500 kbit/s
// (code 2), port C (channel 1 of the CAN module's first board) one at 250 kbit/s;
// both run in the 20 ms group, the slowest a real-time network takes.
cdr_app rt_app(const std::string& node = "") {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}, {"SLOT_2", "CANM"}})
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("ORV_CAN", "CANM", 5, {{"MOD_ADDR", "2"}, {"CAN_MOD1", "CM1"}})
        .block("ORV_CANMOD", "CM1", 6, {{"CAN_02", "PC"}, {"FLT", "F2"}})
        .block("MODFLT_ORV", "F2", 7, {{"RATEGRP", "\"20\""}});
    const std::vector<cdr_group> no_xcp = {{"RPTxcp", {{{"XCP_DEF_", ""}}}}};
    app.block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, no_xcp[0]})
        .block("RT_CAN_NTW", "NA", 4, {{"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"INIT_PERM", "TRUE"}},
               {{"RPT_RT_DEV", {{{"RT_DEV_", node}}}}});
    app.block("CAN_PORT", "PC", 8, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NC"}}}}, no_xcp[0]})
        .block("RT_CAN_NTW", "NC", 9, {{"NODE_ID", "6"}, {"CAN_BAUD", "1"}, {"INIT_PERM", "TRUE"}},
               {{"RPT_RT_DEV", {{{"RT_DEV_", ""}}}}});
    return app;
}

// The SYNC (0x80) and time-stamp (0x200) times of a recording.
struct sync_times {
    std::vector<double> sync, ts;
    size_t frames = 0;
};
sync_times read_sync(const std::string& pcap) {
    sync_times s;
    const std::vector<can_recording::can_row> rows = can_recording::decode(pcap);
    s.frames = rows.size();
    for (const can_recording::can_row& r : rows) {
        if (r.id == 0x80) s.sync.push_back(r.t);
        if (r.id == 0x200) s.ts.push_back(r.t);
    }
    return s;
}

// One SYNC per 20 ms period, each followed at once by the time-stamp message once the
// port is operational (SYNCs before that go alone).
void expect_sync_every_20ms(const sync_times& s, const char* port, long long missed_ticks) {
    SCOPED_TRACE(port);
    ASSERT_GE(s.sync.size(), 40u) << s.frames << " frames";
    ASSERT_GE(s.ts.size(), 40u);
    // Each time stamp belongs to the SYNC before it: it comes in that SYNC's pass, so
    // before the next SYNC and never two after one SYNC. (How soon after the SYNC is the
    // host's business: a loaded host may hold the pass up between the two frames.)
    size_t k = 0;
    size_t last_k = 0;
    for (double t : s.ts) {
        while (k < s.sync.size() && s.sync[k] <= t) ++k;
        ASSERT_GT(k, 0u);
        EXPECT_LT(t - s.sync[k - 1], 0.020) << "time stamp at " << t;
        EXPECT_NE(k, last_k) << "two time stamps after the SYNC at " << s.sync[k - 1];
        last_k = k;
    }
    // The middle interval, and the mean one over the whole run (a late frame under
    // load is followed by an early one; a SYNC too many or too few per period moves
    // the mean by half a period and more). Under load the host's tick thread drops
    // ticks it could not serve in time, which stretches a period by a tick now and
    // then: the mean may grow by that much, never shrink. When the controller says it
    // dropped ticks, so many periods may be stretched that the middle one is too.
    std::vector<double> gaps;
    for (size_t i = 1; i < s.sync.size(); ++i) gaps.push_back(s.sync[i] - s.sync[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    EXPECT_GT(gaps[gaps.size() / 2], 0.018);
    EXPECT_LT(gaps[gaps.size() / 2], missed_ticks > 0 ? 0.027 : 0.022) << missed_ticks << " ticks missed";
    const double mean = (s.sync.back() - s.sync.front()) / static_cast<double>(gaps.size());
    EXPECT_GT(mean, 0.017);
    EXPECT_LT(mean, 0.032);
}

// Refused: a real-time network on a controller without a 5200-family CPU, and a
// device on it that is no I/O node of the family (none is dropped silently).
TEST(RtCanNtw, Refusals) {
    cdr_app plain;
    plain.sys_info().block("RT_CAN_NTW", "NA", 4, {{"NODE_ID", "5"}}, {{"RPT_RT_DEV", {{{"RT_DEV_", ""}}}}});
    cdr_app with_node = rt_app("RT");
    with_node.block("ZMINUS1_B", "RT", 10, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "RT.ZMINUS1_B"}});
    const struct {
        const char* what;
        std::string cdr;
        const char* message;
    } cases[] = {
        {"plain controller", plain.text(), "RT_CAN_NTW is only allowed with the Direz CPU (CPU_QV5200) or PELION chassis.\n"},
        {"device", with_node.text(), "ERROR:  ZMINUS1_B: undefined channel type.\n"},
    };
    for (const auto& k : cases) {
        work_dir d;
        d.write("APP.CDR", k.cdr);
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 2) << k.what << r.output;
        EXPECT_NE(r.output.find(k.message), std::string::npos) << k.what << r.output;
        EXPECT_FALSE(d.exists("APP.out")) << k.what;
    }
}

TEST(RtCanNtw, LongSyncAndTimeStampEveryPeriod) {
    work_dir d;
    d.write("APP.CDR", rt_app().text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string hdr = d.read("tmp_hdr.h");
    // No node messages: the whole 20 ms frame is spare, 20000 us / 250 us = 80 empty
    // slots, halved.
    EXPECT_NE(hdr.find("_MSG_GAP_DIV_2  40\n"), std::string::npos) << hdr;
    EXPECT_EQ(hdr.find("_MSG_OFFSET_"), std::string::npos);
    EXPECT_NE(hdr.find("(0x200)"), std::string::npos);
    // The identifier table: SYNC, the SDO server, four receive and four transmit PDOs
    // and the terminator, sorted as eleven entries.
    std::string reset;
    for (const char* f : {"tmp_init.c", "tmp_ram.c", "tmp_qxsp.c", "tmp_rt.c"}) reset += d.read(f);
    EXPECT_NE(reset.find("can_sort(11, IdTableA);"), std::string::npos);
    EXPECT_NE(reset.find("IdTableA[10].CobId = 0xFFFFFFFF;"), std::string::npos);
    EXPECT_NE(reset.find("IdTableA[6].CobId = TxPdoCommunicationTableA0.CobId;"), std::string::npos);
    EXPECT_NE(reset.find("SendCanOpenRtSyncObject(CANPORT_A);"), std::string::npos);

    // The module port's SYNC goes from the real-time write routine of the 20 ms group.
    const std::string rt = d.read("tmp_rt.c");
    const size_t ws = rt.find("void DoRg20RTNWs(void)");
    ASSERT_NE(ws, std::string::npos);
    EXPECT_NE(rt.find("SendCanOpenRtSyncObject(CANPORT_C);", ws), std::string::npos);
    EXPECT_NE(hdr.find("_MSG_GAP_DIV_2  20\n"), std::string::npos) << hdr;

    const std::string pcap_a = d.file("a.pcap"), pcap_c = d.file("c.pcap");
    d.write("hardware.txt", "can 2\n");
    controller_run run(d, {"--commands", "--show", "NA.NMT_STATUS", "--show", "NC.NMT_STATUS", "APP.out"},
                       {"QX_HARDWARE=" + d.file("hardware.txt"), "QX_CAN_MSCAN0_PCAP=" + pcap_a,
                        "QX_CAN_BOARDCAN1_PCAP=" + pcap_c, "QX_FILE_ROOT=" + d.file("fs"), "QX_NET_BIND=127.0.0.1",
                        "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())});
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    // Both operational, then two and a half seconds of periods.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string line;
    while (std::chrono::steady_clock::now() < until) {
        line = run.command("show", 5000);
        if (value_in(line, "NA.NMT_STATUS") == "5" && value_in(line, "NC.NMT_STATUS") == "5") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(value_in(line, "NA.NMT_STATUS"), "5") << line;
    EXPECT_EQ(value_in(line, "NC.NMT_STATUS"), "5") << line;
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    run.stop(SIGTERM);
    // The ticks the host controller dropped, as it counts them when it stops.
    tick_counts n;
    ASSERT_TRUE(tick_counts_in(run.output(), n)) << run.output();
    expect_sync_every_20ms(read_sync(pcap_a), "port A", n.missed);
    expect_sync_every_20ms(read_sync(pcap_c), "port C", n.missed);
}

}  // namespace
