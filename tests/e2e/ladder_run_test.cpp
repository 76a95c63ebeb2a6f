// Ladder logic end to end: an application with an LL_VALUES block on a UDP port
// and a serial line, generated, built with the controller library and run; the
// programming tool downloads programs over UDP and over the serial line (a
// pseudo-terminal pair made by socat), starts them, and the program's coils
// follow the application's values. A restart with AUTO_START resumes the program
// from its file; a download into bank B leaves bank A running and its file as it
// was; a program with an operand outside the tables is refused and never runs; a
// peer that is not allowed gets no answer.
//
// The controller binds its command port where the host has room (the setting
// QX_UDP_PORT_<port>=0) and says where; the test waits for that line and only
// then talks to it, so no other program can hold the port and no request is
// sent before the port exists. The program and the application meet through a
// sequence number that the program's last rung copies: the application waits
// for it instead of waiting a fixed time for the passes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The port the UDP_P block names; the controller binds another one it reports.
constexpr int k_block_port = 20029;
// Upper bound for anything the controller does in a run, however loaded the host.
constexpr int k_patience_ms = 120000;

const std::string& llprog() {
    static const std::string path = std::string(LLPROG_EXE);
    return path;
}

// The program: starts the blocks, waits until ladder logic runs, then sets the
// inputs pass by pass and prints what the program's coils and values are.
// Arguments: how long to wait for ladder logic (ms), the file that ends the hold
// ("-": no hold), the file that ends the wait for ladder logic, and "passes" for
// the passes only (a program without timer and counter).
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

/* Until the program has made a whole pass over the values set so far: its last
   rung copies the sequence number, so a pass that copies the second number began
   after the first was copied, which was after the values were set. */
static int seq_no = 0;
static void settle(void) {
   int k;
   for (k = 0; k < 2; ++k) {
      double end = now_ms() + 60000;
      IN_S_REF = ++seq_no;
      while (SEQ_REF != seq_no && now_ms() < end) QXOS_SleepMillisec(2);
      if (SEQ_REF != seq_no) printf("no pass within 60 s\n");
   }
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
   InitEthPorts();
   printf("devices %d\n", init_devs());
   init_blks();
   QXOS_SignalnSemaphore(app_inited, 10);
   if (!wait_running(argc > 1 ? atoi(argv[1]) : 40000, argc > 3 ? argv[3] : NULL)) {
      printf("never running\n");
      return 0;
   }
   printf("running bank %d\n", pgm_switch);
   fflush(stdout);
   for (k = 0; k < 5; ++k) {
      IN_B_REF = b[k] ? TRUE : FALSE;
      IN_I_REF = in_i[k];
      IN_R_REF = in_r[k];
      _R20_TASK_1();
      settle();
      show(k);
   }
   if (argc > 4) goto hold;
   /* The on-delay timer of 0.3 s ladder time. */
   IN_T_REF = FALSE;
   settle();
   IN_T_REF = TRUE;
   t0 = now_ms();
   while (!(TDONE_REF & 1) && now_ms() - t0 < 5000) QXOS_SleepMillisec(5);
   printf("timer %s after %d ms\n", (TDONE_REF & 1) ? "done" : "never", (int)(now_ms() - t0));
   /* The counter with preset 2 counts rising inputs. */
   for (k = 0; k < 3; ++k) {
      IN_C_REF = TRUE;
      settle();
      printf("count %d done %u\n", (int)ll_c[0].count, (unsigned)(CDONE_REF & 1));
      IN_C_REF = FALSE;
      settle();
   }
hold:
   fflush(stdout);
   /* Held until the test has done its downloads. */
   if (argc > 2 && argv[2][0] != '-') {
      for (k = 0; k < 12000 && access(argv[2], F_OK) != 0; ++k) QXOS_SleepMillisec(10);
      IN_B_REF = TRUE;
      settle();
      printf("after hold bank %d ", pgm_switch);
      show(9);
   }
   return 0;
}
)";

struct ladder_app {
    work_dir d;
    std::string stamp;
    std::map<std::string, std::string> refs;
    app_build build;
    uint16_t port = 0;   // where the running controller's command port is bound

    ladder_app() {
        cdr_app app;
        sources src(app);
        const std::string in_b = src.add("IN_B", "ZMINUS1_B"), in_i = src.add("IN_I", "ZMINUS1_I"),
                          in_r = src.add("IN_R", "ZMINUS1"), in_t = src.add("IN_T", "ZMINUS1_B"),
                          in_c = src.add("IN_C", "ZMINUS1_B"), in_s = src.add("IN_S", "ZMINUS1_I");
        std::string s_port = "\"";
        s_port.append(std::to_string(k_block_port)).append("\"");
        app.sys_info()
            .block("CPU_RZ5200", "CPU", 2, {{"COMM_1", "S1"}}, {{"RPT2", {{{"ETHER_", "U1"}}}}})
            // Line mode, no echo, CR dropped, lines written as they are: a record a line.
            .block("SIO232PORT", "S1", 3,
                   {{"P_FLUSH", "FALSE"}, {"BAUD", "8"}, {"BITS", "2"}, {"STOP", "1"}, {"PARITY", "1"}, {"MODE", "1"},
                    {"FLOW", "1"}, {"ECHO", "1"}, {"ENDLINE", "1"}, {"IGNCR", "2"}})
            .block("UDP_P", "U1", 5,
                   {{"S_PORT", s_port}, {"RMT_IP_1", "127"}, {"RMT_IP_2", "0"},
                    {"RMT_IP_3", "0"}, {"RMT_IP_4", "3"}, {"RMT_PORT", "0"}})
            .block("LL_VALUES", "LL", 7,
                   {{"PORT_1", "U1.UDP_P"}, {"USE_PORT_2", "TRUE"}, {"PORT_2", "S1.SIO232PORT"}, {"AUTO_START", "TRUE"},
                    {"LL_C_CNT", "4"}},
                   {{"RPTb", {{{"B_C_", "coil"}}, {{"B_C_", "ne"}}, {{"B_C_", "gt"}}, {{"B_C_", "tdone"}}, {{"B_C_", "cdone"}}}},
                    {"RPTr", {{{"R_C_", "real"}}}},
                    {"RPTi", {{{"I_C_", "mul"}}, {{"I_C_", "seq"}}}}});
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
        refs["IN_S_REF"] = field_ref(d, in_s);
        refs["RUN_REF"] = field_ref(d, "LL.RUNNING");
        refs["COIL_REF"] = field_ref(d, "LL.MW_B_1");
        refs["BRANCH_REF"] = field_ref(d, "LL.MW_B_2");
        refs["GT_REF"] = field_ref(d, "LL.MW_B_3");
        refs["TDONE_REF"] = field_ref(d, "LL.MW_B_4");
        refs["CDONE_REF"] = field_ref(d, "LL.MW_B_5");
        refs["REAL_REF"] = field_ref(d, "LL.MW_R_1");
        refs["MUL_REF"] = field_ref(d, "LL.MW_I_1");
        refs["SEQ_REF"] = field_ref(d, "LL.MW_I_2");
        std::string driver = k_driver;
        for (const auto& [name, ref] : refs)
            for (size_t p = driver.find(name); p != std::string::npos; p = driver.find(name, p + ref.size()))
                driver.replace(p, name.size(), ref);
        build = build_app(d, driver);
        EXPECT_TRUE(build.ok) << build.log;
    }

    // The settings of a run: the command port goes where the host has room; the
    // serial line, when given, is a pseudo-terminal.
    std::vector<std::string> env(const std::string& peers = "", const std::string& line = "") const {
        std::vector<std::string> e = {"QX_NET_BIND=127.0.0.1", "QX_UDP_PORT_" + std::to_string(k_block_port) + "=0"};
        if (!peers.empty()) e.push_back("QX_LL_PEERS=" + peers);
        if (!line.empty()) e.push_back("QX_TTYCO_0=" + line);
        return e;
    }

    // Waits until the running controller says where its command port is bound.
    bool connect(live_program& app) {
        const std::string said = "UDP port " + std::to_string(k_block_port) + " bound to 127.0.0.1:";
        port = static_cast<uint16_t>(std::atoi(app.line_after(said, k_patience_ms).c_str()));
        return port != 0;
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
          << "// the last rung: the pass is complete\n"
          << "rung\n add " << r("SEQ_REF") << " " << r("IN_S_REF") << " #0\n"
          << "preset ll_t[0] #3\npreset ll_c[0] #2\nrevision 7\n";
        return p.str();
    }

    // The tool on the command port; the first answer comes once the command task
    // runs, requests sent before wait in the port.
    run_result tool(const std::vector<std::string>& args) const {
        std::vector<std::string> a = {"--udp", "127.0.0.1:" + std::to_string(port), "--stamp", stamp,
                                      "--timeout", std::to_string(k_patience_ms)};
        a.insert(a.end(), args.begin(), args.end());
        return run_program(llprog(), a, "", d);
    }

    // The tool on the serial line at `device`.
    run_result serial_tool(const std::string& device, const std::vector<std::string>& args) const {
        std::vector<std::string> a = {"--serial", device, "--stamp", stamp, "--timeout", std::to_string(k_patience_ms)};
        a.insert(a.end(), args.begin(), args.end());
        return run_program(llprog(), a, "", d);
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
    EXPECT_FALSE(has(out, "no pass within")) << out;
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
    const std::string hold_file = a.d.file("hold");

    // First start: no program yet. The tool downloads bank A and starts it.
    live_program app(a.build.exe, {"60000", hold_file}, a.d, a.env());
    ASSERT_TRUE(a.connect(app)) << app.output();
    const run_result dl = a.tool({"download", "prog.txt"});
    EXPECT_EQ(dl.exit_code, 0) << dl.output << app.output();
    EXPECT_TRUE(has(dl.output, "downloaded 8 rungs into bank A")) << dl.output;
    const run_result start = a.tool({"start"});
    EXPECT_EQ(start.exit_code, 0) << start.output;
    EXPECT_TRUE(has(start.output, "reply 08")) << start.output;
    EXPECT_TRUE(app.wait_for("running bank 1\n", k_patience_ms)) << app.output();
    // Commands are served one at a time: this answer comes after the start has
    // saved bank A's file.
    const run_result running = a.tool({"running"});
    EXPECT_TRUE(has(running.output, "reply 1001")) << running.output;
    const std::string file_a = a.bank_file('a');
    EXPECT_EQ(file_a.size(), 0xA005Cu);

    // While A runs: a program with an operand outside the tables goes to bank B,
    // is refused, and bank A and its file stay as they were.
    a.d.write("bad.txt", "rung\n xic ll_b[0]\n ote @0x00001000\n");
    const run_result bad = a.tool({"download", "bad.txt", "B"});
    EXPECT_EQ(bad.exit_code, 0) << bad.output;   // the records were all taken
    const run_result start_b = a.tool({"start", "B"});
    EXPECT_EQ(start_b.exit_code, 1) << start_b.output;
    EXPECT_TRUE(has(start_b.output, "reply 86")) << start_b.output;
    const run_result still = a.tool({"running"});
    EXPECT_TRUE(has(still.output, "reply 1001")) << still.output;
    EXPECT_EQ(a.bank_file('a'), file_a);
    a.d.write("hold", "");
    const run_result first = app.finish(k_patience_ms / 1000);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    expect_passes(first.output);
    EXPECT_TRUE(has(first.output, "after hold bank 1 pass 9 coil 1")) << first.output;
    EXPECT_TRUE(has(first.output, "LL Pgm B refused")) << first.output;

    // Restart: AUTO_START resumes bank A from its file, without any command.
    const run_result second = run_program(a.build.exe, {"60000"}, "", a.d, a.env());
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_TRUE(has(second.output, "LL Pgm A Running\n")) << second.output;
    EXPECT_TRUE(has(second.output, "running bank 1\n")) << second.output;
    expect_passes(second.output);
}

// A datagram socket bound to the loopback address `from`.
int bound_socket(const char* from) { return testing_ports::socket_bound_to(SOCK_DGRAM, from); }

void send_record(int s, uint16_t port, const std::string& record) {
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(s, record.data(), record.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// The next datagram within `ms`, or empty.
std::string reply_within(int s, int ms) {
    pollfd p = {s, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return "";
    char buf[256];
    const ssize_t n = ::recv(s, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

// The number in a storage reference "mw_b[3]".
uint32_t index_of(const std::string& ref) { return static_cast<uint32_t>(std::atoi(ref.c_str() + ref.find('[') + 1)); }

// The hex word after "name " in the tool's output.
uint32_t hex_after(const std::string& out, const std::string& name) {
    const size_t at = out.find(name + " ");
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::strtoul(out.c_str() + at + name.size() + 1, nullptr, 16));
}

std::string hex8(uint32_t v) {
    char t[9];
    std::snprintf(t, sizeof t, "%08X", v);
    return t;
}

TEST(LadderRun, RefusedProgramNeverRunsSerialDownloadRunsStrangersGetNoAnswer) {
    ladder_app a;
    ASSERT_TRUE(a.build.ok);
    // The serial line: a pseudo-terminal pair, one end the controller's line, the
    // other the tool's. The test holds both ends open, so that neither side sees
    // the line hang up while the tool is not running.
    const std::string line = a.d.file("ctl"), tool_end = a.d.file("tool");
    live_program socat(SOCAT, {"-d", "-d", "pty,raw,echo=0,link=" + line, "pty,raw,echo=0,link=" + tool_end}, a.d);
    ASSERT_TRUE(socat.wait_for("starting data transfer loop", k_patience_ms)) << socat.output();
    const int held_line = ::open(line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC),
              held_tool = ::open(tool_end.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held_line, 0);
    ASSERT_GE(held_tool, 0);

    a.d.write("bad.txt", "rung\n ote ll_b[0]\nrung\n xic ll_b[0]\n add ll_i[0] mr_i[99999] #1\n");
    const auto r = [&](const char* k) { return a.refs.at(k); };
    a.d.write("small.txt", "rung\n xic " + r("IN_B_REF") + "\n ote " + r("COIL_REF") + "\nrung\n fmul " + r("REAL_REF") +
                               " " + r("IN_R_REF") + " #2.5\nrung\n add " + r("SEQ_REF") + " " + r("IN_S_REF") + " #0\n");
    {
        live_program app(a.build.exe, {"60000", a.d.file("hold"), a.d.file("stop"), "passes"}, a.d, a.env("", line));
        ASSERT_TRUE(a.connect(app)) << app.output();
        // Over UDP: a program with an operand outside the tables is refused;
        // no bank was started, nothing runs.
        const run_result dl = a.tool({"download", "bad.txt"});
        EXPECT_EQ(dl.exit_code, 0) << dl.output;
        const run_result start = a.tool({"start"});
        EXPECT_TRUE(has(start.output, "reply 86")) << start.output;
        const run_result running = a.tool({"running"});
        EXPECT_TRUE(has(running.output, "reply 1000")) << running.output;

        // Over the serial line: the tables' addresses, a small program into bank
        // A, started; the coil and the REAL value follow the passes.
        const run_result ident = a.serial_tool(tool_end, {"ident"});
        ASSERT_EQ(ident.exit_code, 0) << ident.output << app.output();
        const uint32_t mw_b = hex_after(ident.output, "mw_b"), mw_r = hex_after(ident.output, "mw_r");
        EXPECT_NE(mw_b, 0u) << ident.output;
        const std::string coil = hex8(mw_b + 4 * index_of(r("COIL_REF"))), real = hex8(mw_r + 4 * index_of(r("REAL_REF")));
        const run_result before = a.serial_tool(tool_end, {"read", coil});
        EXPECT_TRUE(has(before.output, "running 00")) << before.output;
        const run_result sdl = a.serial_tool(tool_end, {"download", "small.txt"});
        EXPECT_EQ(sdl.exit_code, 0) << sdl.output;
        EXPECT_TRUE(has(sdl.output, "downloaded 3 rungs into bank A")) << sdl.output;
        const run_result sstart = a.serial_tool(tool_end, {"start"});
        EXPECT_TRUE(has(sstart.output, "reply 08")) << sstart.output;
        // The last pass: IN_B TRUE, IN_R 10.25, so REAL 25.625 (0x41CD0000).
        ASSERT_TRUE(app.wait_for("pass 4 ", k_patience_ms)) << app.output();
        const run_result words = a.serial_tool(tool_end, {"read", coil, real});
        EXPECT_TRUE(has(words.output, coil + " 00000001\n" + real + " 41CD0000\nrunning 01\n")) << words.output;
        a.d.write("hold", "");
        const run_result out = app.finish(k_patience_ms / 1000);
        EXPECT_EQ(out.exit_code, 0) << out.output;
        EXPECT_TRUE(has(out.output, "LL Pgm A refused: operand at")) << out.output;
        for (const char* l : {"pass 0 coil 0 ne 0 gt 0 mul 0 real 3.750\n", "pass 1 coil 1 ne 0 gt 0 mul 0 real 30.000\n",
                              "pass 2 coil 1 ne 0 gt 0 mul 0 real 24.375\n", "pass 3 coil 0 ne 0 gt 0 mul 0 real -7.500\n",
                              "pass 4 coil 1 ne 0 gt 0 mul 0 real 25.625\n"})
            EXPECT_TRUE(has(out.output, l)) << l << out.output;
        EXPECT_FALSE(has(out.output, "no pass within")) << out.output;
    }
    ::close(held_line);
    ::close(held_tool);

    // A controller that allows 127.0.0.2 by its setting and 127.0.0.3 as the
    // block's remote address does not answer 127.0.0.1. The stranger asks first;
    // once the others have their answers, its request has been served too (one
    // port, in order), and got none. Bank A resumes at start-up: "10" answers 01.
    live_program quiet(a.build.exe, {"60000", a.d.file("hold2"), a.d.file("stop2"), "passes"}, a.d, a.env("127.0.0.2"));
    ASSERT_TRUE(a.connect(quiet)) << quiet.output();
    const int stranger = bound_socket("127.0.0.1"), listed = bound_socket("127.0.0.2"),
              configured = bound_socket("127.0.0.3");
    // Command 10, the running bank: "10" and its check byte 0x100 - 0x10; the
    // reply "1001" and 0x100 - 0x11.
    for (int s : {stranger, listed, configured}) send_record(s, a.port, ":10F0\r\n");
    EXPECT_EQ(reply_within(configured, k_patience_ms), ":1001EF\r\n") << quiet.output();
    EXPECT_EQ(reply_within(listed, 0), ":1001EF\r\n");
    EXPECT_EQ(reply_within(stranger, 0), "");
    ::close(configured);
    ::close(listed);
    ::close(stranger);
    a.d.write("hold2", "");
    const run_result end = quiet.finish(k_patience_ms / 1000);
    EXPECT_EQ(end.exit_code, 0) << end.output;
}

}  // namespace
