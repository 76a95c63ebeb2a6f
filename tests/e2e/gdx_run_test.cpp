// Ethernet global data between two generated applications run as two processes on
// loopback: one with a GDX_PROD block, one with a GDX_CON block. The consumer's
// outputs follow the producer's inputs, fall to a link error and status 3 while
// the producer is stopped, and recover when it runs again.
//
// The consumer's run is bounded by what the producers did, not by a wall-clock
// guess: it ends once it has seen the recovery, or a few seconds after the test
// has marked the second producer's end (a loaded machine may stretch the
// producers' runs by any amount).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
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

std::string tasks_of(const work_dir& d) {
    std::string tasks;
    for (int n : task_functions(d, "20")) {
        tasks += "    _R20_TASK_";
        tasks += std::to_string(n);
        tasks += "();\n";
    }
    return tasks;
}

// The 20 ms group runs every 20 ms from the program's main task once the
// application has started.
const char* const k_common = R"(
#include <stdio.h>
#include <stdlib.h>
#include "Sys.h"
#include "serv.h"
#include "tmp_hdr.h"

static void start(void) {
   init_devs();
   init_blks();
)";

// The file that tells the consumer program the second producer has ended.
const char* const k_done = "second_producer_done";

work_dir* generate(cdr_app& app) {
    work_dir* d = new work_dir;
    d->write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", *d);
    EXPECT_EQ(gen.exit_code, 0) << gen.output;
    return d;
}

TEST(GdxRun, ConsumerFollowsTheProducerTimesOutAndRecovers) {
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

    // The producer program: inputs from its arguments, runs for a given time.
    std::ostringstream p;
    p << k_common << "}\nint main(int argc, char **argv) {\n   int pass, passes = argc > 3 ? atoi(argv[3]) : 0;\n"
      << "   start();\n   QXOS_SignalnSemaphore(app_inited, 10);\n"
      << "   for (pass = 0; pass < passes; ++pass) {\n"
      << "    " << field_ref(*pd, ain) << " = (REAL)atof(argv[1]);\n"
      << "    " << field_ref(*pd, iin) << " = atoi(argv[2]);\n"
      << tasks_of(*pd) << "    QXOS_SleepMillisec(20);\n   }\n"
      << "   printf(\"producer done %d\\n\", pass);\n   return 0;\n}\n";
    const app_build pb = build_app(*pd, p.str());
    ASSERT_TRUE(pb.ok) << pb.log;

    // The consumer program: prints every change of the exchange's outputs with the
    // milliseconds since its start, and ends once it has seen `argv[1]` with status 0
    // again after a time-out (a change seen half-way through its unpacking does not end
    // it). Otherwise it ends 5 s after the file k_done appears in its directory, which
    // the test writes when the second producer has ended; 180 s at most.
    const std::string ram = cd->read("tmp_ram.c"), init = cd->read("tmp_init.c");
    auto row_ref = [&ram](int k) {
        size_t at = ram.find("struct GDXConsumer ");
        for (int i = 0; i <= k && at != std::string::npos; ++i) at = ram.find('&', at + 1);
        return at == std::string::npos ? std::string() : ram.substr(at + 1, ram.find(',', at) - at - 1);
    };
    const std::string flow = row_ref(0), mode = row_ref(1);
    ASSERT_FALSE(flow.empty() || mode.empty()) << ram;
    const std::string lnk = field_ref(*cd, "CON.LNK_ERR_1"), status = field_ref(*cd, "CON.STATUS_1");
    const std::string update = field_ref(*cd, "CON.UPDATE_T_1.sec");
    // The master consumer is started by the generated start-up tail where it has it.
    const bool tail_starts_master = init.find("CreateConsumerMaster(") != std::string::npos;
    std::ostringstream c;
    c << k_common << (tail_starts_master ? "" : "   CreateConsumerMaster(1);\n") << "}\n"
      << "static long elapsed_ms(const struct timespec *t0) {\n   struct timespec t;\n"
      << "   clock_gettime(CLOCK_MONOTONIC, &t);\n"
      << "   return (long)(t.tv_sec - t0->tv_sec) * 1000 + (t.tv_nsec - t0->tv_nsec) / 1000000;\n}\n"
      << "int main(int argc, char **argv) {\n   int timed_out = 0;\n   long ms, stop_at = -1;\n"
      << "   char last[128] = \"\", now[128];\n   struct timespec t0;\n   FILE *done;\n"
      << "   REAL final = (REAL)atof(argv[1]);\n   (void)argc;\n"
      << "   clock_gettime(CLOCK_MONOTONIC, &t0);\n"
      << "   start();\n   QXOS_SignalnSemaphore(app_inited, 10);\n"
      << "   while ((ms = elapsed_ms(&t0)) < 180000 && (stop_at < 0 || ms < stop_at)) {\n"
      << "    if (stop_at < 0 && (done = fopen(\"" << k_done << "\", \"r\")) != NULL) {\n"
      << "     fclose(done);\n     stop_at = ms + 5000;\n"
      << "     printf(\"%ld second producer ended\\n\", ms);\n     fflush(stdout);\n    }\n"
      << tasks_of(*cd)
      << "    snprintf(now, sizeof now, \"flow %g mode %d link %d status %d stamp %d\", (double)" << flow
      << ", (int)" << mode << ", (int)" << lnk << ", (int)" << status << ", (int)" << update << ");\n"
      << "    if (strcmp(now, last) != 0) { printf(\"%ld %s\\n\", ms, now); fflush(stdout); strcpy(last, now); }\n"
      << "    if (" << status << " == 3) timed_out = 1;\n"
      << "    if (timed_out && " << lnk << " == 0 && " << status << " == 0 && " << flow << " == final) break;\n"
      << "    QXOS_SleepMillisec(20);\n   }\n   printf(\"consumer done\\n\");\n   return 0;\n}\n";
    std::string consumer_source = "#include <string.h>\n#include <time.h>\n";
    consumer_source += c.str();
    const app_build cb = build_app(*cd, consumer_source);
    ASSERT_TRUE(cb.ok) << cb.log;

    const std::vector<std::string> env = {"QX_NET_BIND=127.0.0.1", setting("QX_GDX_PORT", gdx_port)};
    run_result consumer, first, second;
    std::thread consumer_run([&] { consumer = run_program(cb.exe, {"-8.5"}, "", *cd, env); });
    // 400 passes of 20 ms; the producer task sends from 2 s after the start on.
    first = run_program(pb.exe, {"2.25", "1234", "400"}, "", *pd, env);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    second = run_program(pb.exe, {"-8.5", "4321", "400"}, "", *pd, env);
    cd->write(k_done, "");
    consumer_run.join();
    EXPECT_EQ(first.exit_code, 0) << first.output;
    EXPECT_EQ(second.exit_code, 0) << second.output;
    ASSERT_EQ(consumer.exit_code, 0) << consumer.output;

    // The changes the consumer saw, in order: the first producer's values with
    // their time stamp, the time-out while no producer runs, the second one's.
    std::istringstream lines(consumer.output);
    std::string line;
    int stage = 0;
    const char* const stages[] = {"flow 2.25 mode 1234 link 0 status 0 stamp 1234",
                                  "flow 2.25 mode 1234 link 1 status 3 stamp 1234",
                                  "flow -8.5 mode 4321 link 0 status 0 stamp 4321"};
    while (std::getline(lines, line) && stage < 3)
        if (line.find(stages[stage]) != std::string::npos) ++stage;
    EXPECT_EQ(stage, 3) << consumer.output << "\nfirst producer:\n" << first.output << "\nsecond producer:\n"
                        << second.output;
    EXPECT_NE(consumer.output.find("consumer done"), std::string::npos) << consumer.output;
}

}  // namespace
