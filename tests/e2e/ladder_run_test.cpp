// Ladder logic end to end: an application with an LL_VALUES block on a UDP port,
// generated, built with the controller library and run; the programming tool
// downloads programs over UDP, starts them, and the program's coils follow the
// application's values. A restart with AUTO_START resumes the program from its
// file; a download into bank B leaves bank A running and its file as it was; a
// program with an operand outside the tables is refused and never runs; a peer
// that is not allowed gets no answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

uint16_t free_udp_port() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

const std::string& llprog() {
    static const std::string path = std::string(LLPROG_EXE);
    return path;
}

// The program: starts the blocks, waits until ladder logic runs, then sets the
// inputs pass by pass and prints what the program's coils and values are.
const char* const k_driver = R"(
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include "Sys.h"
#include "serv.h"
#include "tmp_hdr.h"

extern int pgm_switch;   /* the running bank, 1 A, 2 B */

static double now_ms(void) {
   struct timespec t;
   clock_gettime(CLOCK_MONOTONIC, &t);
   return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Until ladder logic runs, the time is up or the stop file appears. */
static int wait_running(int ms, const char *stop) {
   double end = now_ms() + ms;
   while (RUN_REF != 1 && now_ms() < end && (stop == NULL || access(stop, F_OK) != 0)) QXOS_SleepMillisec(10);
   return RUN_REF == 1;
}

static void show(int k) {
   printf("pass %d coil %u ne %u gt %u mul %d real %.3f\n", k, (unsigned)(COIL_REF & 1), (unsigned)(BRANCH_REF & 1),
          (unsigned)(GT_REF & 1), (int)MUL_REF, (double)REAL_REF);
   fflush(stdout);
}

int main(int argc, char **argv) {
   static const int b[] = {0, 1, 1, 0, 1};
   static const int in_i[] = {2, 7, -4, 100, 0};
   static const float in_r[] = {1.5f, 12.0f, 9.75f, -3.0f, 10.25f};
   int k;
   double t0;
   init_blk_ram();
   init_devs();
   init_blks();
   QXOS_SignalnSemaphore(app_inited, 10);
   if (!wait_running(argc > 1 ? atoi(argv[1]) : 40000, argc > 3 ? argv[3] : NULL)) {
      printf("never running\n");
      return 0;
   }
   printf("running bank %d\n", pgm_switch);
   for (k = 0; k < 5; ++k) {
      IN_B_REF = b[k] ? TRUE : FALSE;
      IN_I_REF = in_i[k];
      IN_R_REF = in_r[k];
      _R20_TASK_1();
      QXOS_SleepMillisec(120);
      show(k);
   }
   /* The on-delay timer of 0.3 s ladder time. */
   IN_T_REF = FALSE;
   QXOS_SleepMillisec(100);
   IN_T_REF = TRUE;
   t0 = now_ms();
   while (!(TDONE_REF & 1) && now_ms() - t0 < 5000) QXOS_SleepMillisec(5);
   printf("timer %s after %d ms\n", (TDONE_REF & 1) ? "done" : "never", (int)(now_ms() - t0));
   /* The counter with preset 2 counts rising inputs. */
   for (k = 0; k < 3; ++k) {
      IN_C_REF = TRUE;
      QXOS_SleepMillisec(80);
      printf("count %d done %u\n", (int)ll_c[0].count, (unsigned)(CDONE_REF & 1));
      IN_C_REF = FALSE;
      QXOS_SleepMillisec(80);
   }
   fflush(stdout);
   /* Held until the test has done its downloads. */
   if (argc > 2) {
      for (k = 0; k < 6000 && access(argv[2], F_OK) != 0; ++k) QXOS_SleepMillisec(10);
      IN_B_REF = TRUE;
      QXOS_SleepMillisec(150);
      printf("after hold bank %d ", pgm_switch);
      show(9);
   }
   return 0;
}
)";

struct ladder_app {
    work_dir d;
    uint16_t port = 0;
    std::string stamp;
    std::map<std::string, std::string> refs;
    app_build build;

    ladder_app() {
        port = free_udp_port();
        cdr_app app;
        sources src(app);
        const std::string in_b = src.add("IN_B", "ZMINUS1_B"), in_i = src.add("IN_I", "ZMINUS1_I"),
                          in_r = src.add("IN_R", "ZMINUS1"), in_t = src.add("IN_T", "ZMINUS1_B"),
                          in_c = src.add("IN_C", "ZMINUS1_B");
        std::string s_port = "\"";
        s_port.append(std::to_string(port)).append("\"");
        app.sys_info()
            .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "U1"}}}}})
            .block("UDP_P", "U1", 5,
                   {{"S_PORT", s_port}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"},
                    {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"}, {"RMT_PORT", "0"}})
            .block("LL_VALUES", "LL", 7, {{"PORT_1", "U1.UDP_P"}, {"AUTO_START", "TRUE"}, {"LL_C_CNT", "4"}},
                   {{"RPTb", {{{"B_C_", "coil"}}, {{"B_C_", "ne"}}, {{"B_C_", "gt"}}, {{"B_C_", "tdone"}}, {{"B_C_", "cdone"}}}},
                    {"RPTr", {{{"R_C_", "real"}}}},
                    {"RPTi", {{{"I_C_", "mul"}}}}});
        d.write("APP.CDR", app.text());
        const run_result g = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(g.exit_code, 0) << g.output;
        const std::string rtv = d.read("tmp_rt_v.c");
        const size_t at = rtv.find("const char _uvMOEDATE[28] =");
        const size_t q = rtv.find('"', at);
        stamp = rtv.substr(q + 1, 24);
        refs["IN_B_REF"] = field_ref(d, in_b);
        refs["IN_I_REF"] = field_ref(d, in_i);
        refs["IN_R_REF"] = field_ref(d, in_r);
        refs["IN_T_REF"] = field_ref(d, in_t);
        refs["IN_C_REF"] = field_ref(d, in_c);
        refs["RUN_REF"] = field_ref(d, "LL.RUNNING");
        refs["COIL_REF"] = field_ref(d, "LL.MW_B_1");
        refs["BRANCH_REF"] = field_ref(d, "LL.MW_B_2");
        refs["GT_REF"] = field_ref(d, "LL.MW_B_3");
        refs["TDONE_REF"] = field_ref(d, "LL.MW_B_4");
        refs["CDONE_REF"] = field_ref(d, "LL.MW_B_5");
        refs["REAL_REF"] = field_ref(d, "LL.MW_R_1");
        refs["MUL_REF"] = field_ref(d, "LL.MW_I_1");
        std::string driver = k_driver;
        for (const auto& [name, ref] : refs)
            for (size_t p = driver.find(name); p != std::string::npos; p = driver.find(name, p + ref.size()))
                driver.replace(p, name.size(), ref);
        build = build_app(d, driver);
        EXPECT_TRUE(build.ok) << build.log;
    }

    // The test program in the tool's text form, with the application's storage.
    std::string program() const {
        const auto r = [&](const char* k) { return refs.at(k); };
        std::ostringstream p;
        p << "// coil follows IN_B; a branch; integer and REAL arithmetic; a comparison\n"
          << "rung\n xic " << r("IN_B_REF") << "\n ote " << r("COIL_REF") << "\n"
          << "rung\n xio " << r("IN_B_REF") << "\n or_xic " << r("IN_T_REF") << "\n ote " << r("BRANCH_REF") << "\n"
          << "rung\n mul ll_i[0] " << r("IN_I_REF") << " #3\n add " << r("MUL_REF") << " ll_i[0] #1\n"
          << " fmul " << r("REAL_REF") << " " << r("IN_R_REF") << " #2.5\n"
          << " gt " << r("GT_REF") << " " << r("IN_R_REF") << " #10.0\n"
          << "rung\n xic " << r("IN_T_REF") << "\n ton ll_t[0]\n"
          << "rung\n xic ll_t[0]\n ote " << r("TDONE_REF") << "\n"
          << "rung\n xic " << r("IN_C_REF") << "\n ctu ll_c[0]\n"
          << "rung\n xic ll_c[0]\n ote " << r("CDONE_REF") << "\n"
          << "preset ll_t[0] #3\npreset ll_c[0] #2\nrevision 7\n";
        return p.str();
    }

    run_result tool(const std::vector<std::string>& args) const {
        std::vector<std::string> a = {"--udp", "127.0.0.1:" + std::to_string(port), "--stamp", stamp};
        a.insert(a.end(), args.begin(), args.end());
        return run_program(llprog(), a, "", d);
    }

    // Runs the tool (with retries while the controller starts) until it answers.
    run_result tool_when_up(const std::vector<std::string>& args) const {
        run_result r;
        std::vector<std::string> quick = {"--timeout", "1000"};
        quick.insert(quick.end(), args.begin(), args.end());
        for (int k = 0; k < 40; ++k) {
            r = tool(quick);
            if (!has(r.output, "no answer") && !has(r.output, "reply none")) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return r;
    }

    std::string bank_file(char bank) const {
        return d.read(std::string("controller_fs/HD1/Brennick/Applications/APP.ll") + static_cast<char>(bank));
    }
};

// What the program computes from the driver's inputs, worked out by hand.
const char* const k_expected_passes[] = {
    "pass 0 coil 0 ne 1 gt 0 mul 7 real 3.750\n",   "pass 1 coil 1 ne 0 gt 1 mul 22 real 30.000\n",
    "pass 2 coil 1 ne 0 gt 0 mul -11 real 24.375\n", "pass 3 coil 0 ne 1 gt 0 mul 301 real -7.500\n",
    "pass 4 coil 1 ne 0 gt 1 mul 1 real 25.625\n",
};

void expect_passes(const std::string& out) {
    for (const char* l : k_expected_passes) EXPECT_TRUE(has(out, l)) << l << out;
    EXPECT_TRUE(has(out, "count 1 done 0\n")) << out;
    EXPECT_TRUE(has(out, "count 2 done 1\n")) << out;
    EXPECT_TRUE(has(out, "count 3 done 1\n")) << out;
    const size_t t = out.find("timer done after ");
    ASSERT_NE(t, std::string::npos) << out;
    const int ms = std::atoi(out.c_str() + t + 17);
    // Three ladder time units of 0.1 s: at least 0.2 s (a unit may have begun), well below 3 s.
    EXPECT_GE(ms, 200) << out;
    EXPECT_LT(ms, 3000) << out;
}

TEST(LadderRun, DownloadStartRestartAndSecondBank) {
    ladder_app a;
    ASSERT_TRUE(a.build.ok);
    a.d.write("prog.txt", a.program());
    const std::string stop_file = a.d.file("stop");

    // First start: no program yet. The tool downloads bank A and starts it.
    run_result first;
    std::thread app([&] { first = run_program(a.build.exe, {"40000", stop_file}, "", a.d); });
    const run_result dl = a.tool_when_up({"download", "prog.txt"});
    EXPECT_EQ(dl.exit_code, 0) << dl.output;
    EXPECT_TRUE(has(dl.output, "downloaded 7 rungs into bank A")) << dl.output;
    const run_result start = a.tool({"start"});
    EXPECT_EQ(start.exit_code, 0) << start.output;
    EXPECT_TRUE(has(start.output, "reply 08")) << start.output;
    // While A runs: a program with an operand outside the tables goes to bank B,
    // is refused, and bank A and its file stay as they were.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string file_a = a.bank_file('a');
    EXPECT_EQ(file_a.size(), 0xA005Cu);
    a.d.write("bad.txt", "rung\n xic ll_b[0]\n ote @0x00001000\n");
    const run_result bad = a.tool({"download", "bad.txt", "B"});
    EXPECT_EQ(bad.exit_code, 0) << bad.output;   // the records were all taken
    const run_result start_b = a.tool({"start", "B"});
    EXPECT_EQ(start_b.exit_code, 1) << start_b.output;
    EXPECT_TRUE(has(start_b.output, "reply 86")) << start_b.output;
    const run_result running = a.tool({"running"});
    EXPECT_TRUE(has(running.output, "reply 1001")) << running.output;
    EXPECT_EQ(a.bank_file('a'), file_a);
    a.d.write("stop", "");
    app.join();
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_TRUE(has(first.output, "running bank 1\n")) << first.output;
    expect_passes(first.output);
    EXPECT_TRUE(has(first.output, "after hold bank 1 pass 9 coil 1")) << first.output;
    EXPECT_TRUE(has(first.output, "LL Pgm B refused")) << first.output;

    // Restart: AUTO_START resumes bank A from its file, without any command.
    const run_result second = run_program(a.build.exe, {"20000"}, "", a.d);
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_TRUE(has(second.output, "LL Pgm A Running\n")) << second.output;
    EXPECT_TRUE(has(second.output, "running bank 1\n")) << second.output;
    expect_passes(second.output);
}

TEST(LadderRun, ARefusedProgramNeverRunsAndStrangersGetNoAnswer) {
    ladder_app a;
    ASSERT_TRUE(a.build.ok);
    a.d.write("bad.txt", "rung\n ote ll_b[0]\nrung\n xic ll_b[0]\n add ll_i[0] mr_i[99999] #1\n");
    run_result app_run;
    const std::string stop_file = a.d.file("stop");
    std::thread app([&] { app_run = run_program(a.build.exe, {"60000", "-", stop_file}, "", a.d); });
    const run_result dl = a.tool_when_up({"download", "bad.txt"});
    EXPECT_EQ(dl.exit_code, 0) << dl.output;
    const run_result start = a.tool({"start"});
    EXPECT_TRUE(has(start.output, "reply 86")) << start.output;
    // Time enough for the interpreter to start, had the start been taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    a.d.write("stop", "");
    app.join();
    EXPECT_TRUE(has(app_run.output, "never running\n")) << app_run.output << "\n" << dl.output;
    EXPECT_TRUE(has(app_run.output, "LL Pgm A refused: operand at")) << app_run.output;

    // A controller that allows only another peer does not answer this one.
    run_result quiet;
    std::thread app2([&] { quiet = run_program(a.build.exe, {"5000"}, "", a.d, {"QX_LL_PEERS=10.9.8.7"}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const run_result r = a.tool({"--timeout", "500", "running"});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_TRUE(has(r.output, "reply none")) << r.output;
    app2.join();
}

}  // namespace
