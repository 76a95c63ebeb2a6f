// Ethernet global data between two generated applications, each run by the host
// controller on loopback: one with a GDX_PROD block, one with a GDX_CON block. The
// consumer's outputs follow the producer's inputs (fed through the controller's
// commands), fall to a link error and status 3 while the producer is stopped, and
// recover when it runs again with other values.
//
// Each step waits for what the consumer shows, not for a wall-clock guess: the
// producer's first run ends once the consumer has its values, the second one starts
// once the consumer has timed out.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

using testing_ports::free_udp_port;

// Texts are built by appending, as GCC 12 at -O3 asks.
std::string quoted(int port) {
    std::string text = "\"";
    text += std::to_string(port);
    text += "\"";
    return text;
}

std::string setting(const char* name, int value) {
    std::string text = name;
    text += "=";
    text += std::to_string(value);
    return text;
}

// Upper bound for anything a run does, however loaded the host.
constexpr int k_patience_ms = 60000;

work_dir* generate(cdr_app& app) {
    work_dir* d = new work_dir;
    d->write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", *d);
    EXPECT_EQ(gen.exit_code, 0) << gen.output;
    return d;
}

// What the consumer shows, asked every 20 ms until `want` is part of it, the time
// is up or the consumer ended; every change is added to `seen`.
std::string await_shown(controller_run& con, const std::string& want, std::string& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_patience_ms);
    std::string last, previous;
    do {
        last = con.command("show");
        if (last != previous) seen += last + "\n";
        previous = last;
        if (last.find(want) != std::string::npos) return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline && !con.wait(0));
    return last;
}

TEST(GdxRun, LongConsumerFollowsTheProducerTimesOutAndRecovers) {
    const int gdx_port = free_udp_port(), producer_port = free_udp_port();

    // The producer: a REAL and an INTEGER input, sent every 20 ms to 127.0.0.1;
    // its time stamp is the INTEGER in seconds.
    cdr_app prod;
    sources in(prod);
    const std::string ain = in.add("AIN", "ZMINUS1"), iin = in.add("IIN", "ZMINUS1_I");
    prod.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "UP"}}}}})
        .block("UDP_P", "UP", 3, {{"S_PORT", quoted(producer_port)}})
        .block("I_TO_T", "STAMP", 4, {{"RATEGRP", "\"20\""}, {"IN", iin}})
        .block("GDX_PROD", "PROD", 5, {{"RATEGRP", "\"20\""}, {"XFER_RATE", "20"}, {"REAL_TIME", "STAMP.I_TO_T"}},
               {{"RPTp",
                 {{{"PORT_", "UP.UDP_P"}, {"P_ID_1_", "10"}, {"P_ID_2_", "20"}, {"P_ID_3_", "30"}, {"P_ID_4_", "40"},
                   {"EXC_NUM_", "7"}, {"P_IP_1_", "127"}, {"P_IP_2_", "0"}, {"P_IP_3_", "0"}, {"P_IP_4_", "1"}}}},
                {"RPT", {{{"GDX_P_", ain}}, {{"GDX_P_", iin}}}}});
    std::unique_ptr<work_dir> pd(generate(prod));
    ASSERT_FALSE(HasFailure());

    // The consumer: the same exchange into a GDX_A and a GDX_I block, 300 ms time-out.
    cdr_app con;
    con.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "UC"}}}}})
        .block("UDP_P", "UC", 3, {{"S_PORT", "\"18246\""}})
        .block("GDX_A", "FLOW", 4)
        .block("GDX_I", "MODE", 5)
        .block("GDX_CON", "CON", 6, {{"RATEGRP", "\"20\""}, {"DLY_TIME", "100000.0"}},
               {{"RPTp",
                 {{{"PORT_", "UC.UDP_P"}, {"P_ID_1_", "10"}, {"P_ID_2_", "20"}, {"P_ID_3_", "30"}, {"P_ID_4_", "40"},
                   {"EXC_NUM_", "7"}, {"TIME_OUT_", "300"}}}},
                {"RPT", {{{"GDX_C_", "FLOW"}}, {{"GDX_C_", "MODE"}}}}});
    std::unique_ptr<work_dir> cd(generate(con));
    ASSERT_FALSE(HasFailure());

    // The exchange's outputs have no names in the symbol file: their storage, from
    // the consumer's rows.
    const std::string ram = cd->read("tmp_ram.c");
    auto row_ref = [&ram](int k) {
        size_t at = ram.find("struct GDXConsumer ");
        for (int i = 0; i <= k && at != std::string::npos; ++i) at = ram.find('&', at + 1);
        return at == std::string::npos ? std::string() : ram.substr(at + 1, ram.find(',', at) - at - 1);
    };
    const std::string flow = row_ref(0), mode = row_ref(1);
    ASSERT_FALSE(flow.empty() || mode.empty()) << ram;

    // Each run's service protocol on a port of its own, free when the run starts.
    auto env = [gdx_port] {
        return std::vector<std::string>{"QX_NET_BIND=127.0.0.1", setting("QX_GDX_PORT", gdx_port),
                                        setting("QX_QL_TCP_PORT", testing_ports::free_tcp_port())};
    };
    std::vector<std::string> shown;
    for (const std::string& name : {flow, mode, std::string("CON.LNK_ERR_1"), std::string("CON.STATUS_1"),
                                    std::string("CON.UPDATE_T_1")}) {
        shown.push_back("--show");
        shown.push_back(name);
    }
    std::vector<std::string> con_args = {"--commands"};
    con_args.insert(con_args.end(), shown.begin(), shown.end());
    con_args.push_back("APP.out");
    controller_run consumer(*cd, con_args, env());
    ASSERT_TRUE(consumer.await_output("host-controller: running", k_patience_ms)) << consumer.output();
    std::string seen;

    // A producer run with its inputs set once it runs; the producer task sends from
    // 2 s after the start on.
    auto producer = [&](const std::string& real, const std::string& integer, const std::string& log) {
        auto p = std::make_unique<controller_run>(*pd, std::vector<std::string>{"--commands", "APP.out"}, env(), log);
        EXPECT_TRUE(p->await_output("host-controller: running", k_patience_ms)) << p->output();
        EXPECT_EQ(p->command("set " + ain + " " + real), "set " + ain + "=" + real) << p->output();
        EXPECT_EQ(p->command("set " + iin + " " + integer), "set " + iin + "=" + integer) << p->output();
        return p;
    };
    // The changes the consumer must show, in order: the first producer's values with
    // their time stamp, the time-out while no producer runs, the second one's.
    auto stage = [&](const char* real, const char* integer, int link, int status, const char* stamp) {
        return " " + flow + "=" + real + " " + mode + "=" + integer + " CON.LNK_ERR_1=" + std::to_string(link) +
               " CON.STATUS_1=" + std::to_string(status) + " CON.UPDATE_T_1=" + stamp + ".000000";
    };
    const std::string stages[] = {stage("2.25", "1234", 0, 0, "1234"), stage("2.25", "1234", 1, 3, "1234"),
                                  stage("-8.5", "4321", 0, 0, "4321")};
    {
        std::unique_ptr<controller_run> first = producer("2.25", "1234", "first.log");
        EXPECT_NE(await_shown(consumer, stages[0], seen).find(stages[0]), std::string::npos) << seen << first->output();
        first->stop(SIGTERM);
        EXPECT_EQ(first->exit_code, 0) << first->output();
    }
    // No producer: the consumer times out and keeps the last values.
    EXPECT_NE(await_shown(consumer, stages[1], seen).find(stages[1]), std::string::npos) << seen;
    {
        std::unique_ptr<controller_run> second = producer("-8.5", "4321", "second.log");
        EXPECT_NE(await_shown(consumer, stages[2], seen).find(stages[2]), std::string::npos) << seen << second->output();
        second->stop(SIGTERM);
        EXPECT_EQ(second->exit_code, 0) << second->output();
    }
    consumer.stop(SIGTERM);
    EXPECT_EQ(consumer.exit_code, 0) << consumer.output();
}

// The consumer's port held by another program: the UDP row that should receive the
// exchange cannot bind, is named once, the control runs on without it, and the run ends
// with exit code 6, its last line naming the service that never came up.
TEST(GdxRun, AConsumerWhosePortIsHeldRunsOnAndEndsWithCode6) {
    cdr_app con;
    con.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "UC"}}}}})
        .block("UDP_P", "UC", 3, {{"S_PORT", "\"18246\""}})
        .block("GDX_A", "FLOW", 4)
        .block("GDX_CON", "CON", 6, {{"RATEGRP", "\"20\""}, {"DLY_TIME", "100000.0"}},
               {{"RPTp",
                 {{{"PORT_", "UC.UDP_P"}, {"P_ID_1_", "10"}, {"P_ID_2_", "20"}, {"P_ID_3_", "30"}, {"P_ID_4_", "40"},
                   {"EXC_NUM_", "7"}, {"TIME_OUT_", "300"}}}},
                {"RPT", {{{"GDX_C_", "FLOW"}}}}});
    std::unique_ptr<work_dir> cd(generate(con));
    ASSERT_FALSE(HasFailure());
    const int held = testing_ports::socket_bound_to(SOCK_DGRAM, "127.0.0.1");
    ASSERT_GE(held, 0);
    const int port = testing_ports::bound_port(held);
    controller_run run(*cd, {"--ticks", "100", "APP.out"},
                       {"QX_NET_BIND=127.0.0.1", setting("QX_GDX_PORT", port),
                        setting("QX_QL_TCP_PORT", testing_ports::free_tcp_port())});
    ASSERT_TRUE(run.wait(k_patience_ms)) << run.output();
    ::close(held);
    const std::string out = run.output();
    EXPECT_EQ(run.exit_code, 6) << out;
    const std::string where = "127.0.0.1:" + std::to_string(port);
    EXPECT_NE(out.find("UDP port 18246: cannot bind " + where + ": Address already in use\n"), std::string::npos) << out;
    EXPECT_NE(out.find("host-controller: never up: UDP port 18246 " + where + " (exit code 6)\n"), std::string::npos)
        << out;
}

}  // namespace
