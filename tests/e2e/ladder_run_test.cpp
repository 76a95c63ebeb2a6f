// Ladder logic end to end: an application with an LL_VALUES block on a UDP port
// and a serial line, generated and run by the host controller; the programming
// tool downloads programs over UDP and over the serial line (a pseudo-terminal
// pair made by socat), starts them, and the program's coils follow the
// application's values, which the test sets pass by pass through the controller's
// commands. A restart with AUTO_START resumes the program from its file; a
// download into bank B leaves bank A running and its file as it was; a program
// with an operand outside the tables is refused and never runs; a peer that is not
// allowed gets no answer.
//
// The controller binds its command port where the host has room (the setting
// QX_UDP_PORT_<port>=0) and says where; the test waits for that line and only
// then talks to it, so no other program can hold the port and no request is
// sent before the port exists. The program and the test meet through a sequence
// number that the program's last rung copies: the test waits for it instead of
// waiting a fixed time for the passes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

using Clock = std::chrono::steady_clock;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The port the UDP_P block names; the controller binds another one it reports.
constexpr int k_block_port = 20029;
// Upper bound for anything the controller does in a run, however loaded the host.
constexpr int k_patience_ms = 120000;

const std::string& llprog() {
    static const std::string path = std::string(LLPROG_EXE);
    return path;
}

struct ladder_app {
    work_dir d;
    std::string stamp;
    std::map<std::string, std::string> names;   // the values' names, as the controller's commands take them
    std::map<std::string, std::string> refs;    // their storage, as the program names it
    bool built = false;

    ladder_app() {
        cdr_app app;
        sources src(app);
        names["IN_B"] = src.add("IN_B", "ZMINUS1_B");
        names["IN_I"] = src.add("IN_I", "ZMINUS1_I");
        names["IN_R"] = src.add("IN_R", "ZMINUS1");
        names["IN_T"] = src.add("IN_T", "ZMINUS1_B");
        names["IN_C"] = src.add("IN_C", "ZMINUS1_B");
        names["IN_S"] = src.add("IN_S", "ZMINUS1_I");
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
        built = g.exit_code == 0 && d.exists("APP.out");
        const std::string rtv = d.read("tmp_rt_v.c");
        const size_t at = rtv.find("const char _uvMOEDATE[28] =");
        const size_t q = rtv.find('"', at);
        stamp = rtv.substr(q + 1, 24);
        names["RUN"] = "LL.RUNNING";
        names["COIL"] = "LL.MW_B_1";
        names["BRANCH"] = "LL.MW_B_2";
        names["GT"] = "LL.MW_B_3";
        names["TDONE"] = "LL.MW_B_4";
        names["CDONE"] = "LL.MW_B_5";
        names["REAL"] = "LL.MW_R_1";
        names["MUL"] = "LL.MW_I_1";
        names["SEQ"] = "LL.MW_I_2";
        for (const auto& [key, name] : names) refs[key] = field_ref(d, name);
    }

    // The settings of a run: the command port goes where the host has room, the
    // service protocol to a port that is free; the serial line, when given, is a
    // pseudo-terminal.
    std::vector<std::string> env(const std::string& peers = "", const std::string& line = "") const {
        std::vector<std::string> e = {"QX_NET_BIND=127.0.0.1", "QX_UDP_PORT_" + std::to_string(k_block_port) + "=0",
                                      "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())};
        if (!peers.empty()) e.push_back("QX_LL_PEERS=" + peers);
        if (!line.empty()) e.push_back("QX_TTYCO_0=" + line);
        return e;
    }

    // The test program in the tool's text form, with the application's storage.
    std::string program() const {
        const auto r = [&](const char* k) { return refs.at(k); };
        std::ostringstream p;
        p << "// coil follows IN_B; a branch; integer and REAL arithmetic; a comparison\n"
          << "rung\n xic " << r("IN_B") << "\n ote " << r("COIL") << "\n"
          << "rung\n xio " << r("IN_B") << "\n or_xic " << r("IN_T") << "\n ote " << r("BRANCH") << "\n"
          << "rung\n mul ll_i[0] " << r("IN_I") << " #3\n add " << r("MUL") << " ll_i[0] #1\n"
          << " fmul " << r("REAL") << " " << r("IN_R") << " #2.5\n"
          << " gt " << r("GT") << " " << r("IN_R") << " #10.0\n"
          << "rung\n xic " << r("IN_T") << "\n ton ll_t[0]\n"
          << "rung\n xic ll_t[0]\n ote " << r("TDONE") << "\n"
          << "rung\n xic " << r("IN_C") << "\n ctu ll_c[0]\n"
          << "rung\n xic ll_c[0]\n ote " << r("CDONE") << "\n"
          << "// the last rung: the pass is complete\n"
          << "rung\n add " << r("SEQ") << " " << r("IN_S") << " #0\n"
          << "preset ll_t[0] #3\npreset ll_c[0] #2\nrevision 7\n";
        return p.str();
    }

    std::string bank_file(char bank) const {
        return d.read(std::string("controller_fs/HD1/Brennick/Applications/APP.ll") + static_cast<char>(bank));
    }
};

// The application running on the host controller, driven as a test bench would:
// inputs set through the controller's commands, outputs read the same way, the
// programming tool on the command port.
class ladder_run {
public:
    ladder_run(ladder_app& a, const std::vector<std::string>& env, const std::string& log)
        : a_(a), run_(a.d, {"--commands", "APP.out"}, env, log) {}

    controller_run& controller() { return run_; }
    std::string output() const { return run_.output(); }

    // Waits until the running controller says where its command port is bound.
    bool connect() {
        const std::string said = "UDP port " + std::to_string(k_block_port) + " bound to 127.0.0.1:";
        if (!run_.await_output(said, k_patience_ms)) return false;
        const std::string out = run_.output();
        port_ = static_cast<uint16_t>(std::atoi(out.c_str() + out.find(said) + said.size()));
        return port_ != 0;
    }
    uint16_t port() const { return port_; }

    // The tool on the command port; the first answer comes once the command task
    // runs, requests sent before wait in the port.
    run_result tool(const std::vector<std::string>& args) const {
        std::vector<std::string> a = {"--udp", "127.0.0.1:" + std::to_string(port_), "--stamp", a_.stamp,
                                      "--timeout", std::to_string(k_patience_ms)};
        a.insert(a.end(), args.begin(), args.end());
        return run_program(llprog(), a, "", a_.d);
    }

    // One value of the application, as the controller shows it.
    std::string value(const char* key) {
        const std::string& name = a_.names.at(key);
        return value_in(run_.command("show " + name), name);
    }
    void set(const char* key, const std::string& v) {
        const std::string& name = a_.names.at(key);
        EXPECT_EQ(run_.command("set " + name + " " + v), "set " + name + "=" + v) << run_.output();
    }

    // Until ladder logic runs.
    bool wait_running() {
        const auto end = Clock::now() + std::chrono::milliseconds(k_patience_ms);
        while (value("RUN") != "1" && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return value("RUN") == "1";
    }

    // Until the program has made a whole pass over the values set so far: its last
    // rung copies the sequence number, so a pass that copies the second number
    // began after the first was copied, which was after the values were set.
    void settle() {
        for (int k = 0; k < 2; ++k) {
            const std::string seq = std::to_string(++seq_no_);
            set("IN_S", seq);
            const auto end = Clock::now() + std::chrono::milliseconds(60000);
            while (value("SEQ") != seq && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_EQ(value("SEQ"), seq) << "no pass within 60 s\n" << run_.output();
        }
    }

    // The program's coils and values after a pass, in one line.
    std::string show(int k) {
        const std::string line = run_.command("show " + a_.names.at("COIL") + " " + a_.names.at("BRANCH") + " " +
                                              a_.names.at("GT") + " " + a_.names.at("MUL") + " " + a_.names.at("REAL"));
        auto bit = [&](const char* key) { return std::atoi(value_in(line, a_.names.at(key)).c_str()) & 1; };
        char text[160];
        std::snprintf(text, sizeof text, "pass %d coil %d ne %d gt %d mul %d real %.3f", k, bit("COIL"), bit("BRANCH"),
                      bit("GT"), std::atoi(value_in(line, a_.names.at("MUL")).c_str()),
                      std::atof(value_in(line, a_.names.at("REAL")).c_str()));
        return text;
    }

    // Five passes with the inputs set before each; the lines of show().
    std::vector<std::string> passes() {
        static const char* const b[] = {"0", "1", "1", "0", "1"};
        static const char* const in_i[] = {"2", "7", "-4", "100", "0"};
        static const char* const in_r[] = {"1.5", "12", "9.75", "-3", "10.25"};
        std::vector<std::string> out;
        for (int k = 0; k < 5; ++k) {
            set("IN_B", b[k]);
            set("IN_I", in_i[k]);
            set("IN_R", in_r[k]);
            settle();
            out.push_back(show(k));
        }
        return out;
    }

    // The on-delay timer of 0.3 s ladder time: how long its done bit takes to come,
    // in ms, or -1; then the counter with preset 2, counting rising inputs: its count
    // (read by the programming tool at `count_address`) and done bit, per rise.
    int timer_ms() {
        set("IN_T", "0");
        settle();
        set("IN_T", "1");
        const auto t0 = Clock::now();
        while (value("TDONE") != "1" && Clock::now() - t0 < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (value("TDONE") != "1") return -1;
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
    }
    std::string counts(const std::string& count_address) {
        std::string out;
        for (int k = 0; k < 3; ++k) {
            set("IN_C", "1");
            settle();
            const run_result r = tool({"read", count_address});
            const size_t at = r.output.find(count_address + " ");
            const long count = at == std::string::npos ? -1 : std::strtol(r.output.c_str() + at + count_address.size() + 1, nullptr, 16);
            out += "count " + std::to_string(count) + " done " + std::to_string(std::atoi(value("CDONE").c_str()) & 1) + "\n";
            set("IN_C", "0");
            settle();
        }
        return out;
    }

private:
    ladder_app& a_;
    controller_run run_;
    uint16_t port_ = 0;
    int seq_no_ = 0;
};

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

// The number in a storage reference "mw_b[3]".
uint32_t index_of(const std::string& ref) { return static_cast<uint32_t>(std::atoi(ref.c_str() + ref.find('[') + 1)); }

// What the program computes from the inputs of the passes, worked out by hand.
const char* const k_expected_passes[] = {
    "pass 0 coil 0 ne 1 gt 0 mul 7 real 3.750",   "pass 1 coil 1 ne 0 gt 1 mul 22 real 30.000",
    "pass 2 coil 1 ne 0 gt 0 mul -11 real 24.375", "pass 3 coil 0 ne 1 gt 0 mul 301 real -7.500",
    "pass 4 coil 1 ne 0 gt 1 mul 1 real 25.625",
};

// The passes, the timer and the counter of the whole program.
void expect_program_runs(ladder_run& run) {
    const std::vector<std::string> lines = run.passes();
    ASSERT_EQ(lines.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(lines[k], k_expected_passes[k]);
    // The counter's count: the fourth word of its record.
    const run_result ident = run.tool({"ident"});
    const uint32_t ll_c = hex_after(ident.output, "ll_c");
    ASSERT_NE(ll_c, 0u) << ident.output;
    const int ms = run.timer_ms();
    // Three ladder time units of 0.1 s: at least 0.2 s (a unit may have begun), well below 3 s.
    EXPECT_GE(ms, 200);
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(run.counts(hex8(ll_c + 12)), "count 1 done 0\ncount 2 done 1\ncount 3 done 1\n");
}

TEST(LadderRun, LongDownloadStartRestartAndSecondBank) {
    ladder_app a;
    ASSERT_TRUE(a.built);
    a.d.write("prog.txt", a.program());

    {
        // First start: no program yet. The tool downloads bank A and starts it.
        ladder_run app(a, a.env(), "first.log");
        ASSERT_TRUE(app.connect()) << app.output();
        const run_result dl = app.tool({"download", "prog.txt"});
        EXPECT_EQ(dl.exit_code, 0) << dl.output << app.output();
        EXPECT_TRUE(has(dl.output, "downloaded 8 rungs into bank A")) << dl.output;
        const run_result start = app.tool({"start"});
        EXPECT_EQ(start.exit_code, 0) << start.output;
        EXPECT_TRUE(has(start.output, "reply 08")) << start.output;
        ASSERT_TRUE(app.wait_running()) << app.output();
        // Commands are served one at a time: this answer comes after the start has
        // saved bank A's file.
        const run_result running = app.tool({"running"});
        EXPECT_TRUE(has(running.output, "reply 1001")) << running.output;
        const std::string file_a = a.bank_file('a');
        EXPECT_EQ(file_a.size(), 0xA005Cu);

        // While A runs: a program with an operand outside the tables goes to bank B,
        // is refused, and bank A and its file stay as they were.
        a.d.write("bad.txt", "rung\n xic ll_b[0]\n ote @0x00001000\n");
        const run_result bad = app.tool({"download", "bad.txt", "B"});
        EXPECT_EQ(bad.exit_code, 0) << bad.output;   // the records were all taken
        const run_result start_b = app.tool({"start", "B"});
        EXPECT_EQ(start_b.exit_code, 1) << start_b.output;
        EXPECT_TRUE(has(start_b.output, "reply 86")) << start_b.output;
        const run_result still = app.tool({"running"});
        EXPECT_TRUE(has(still.output, "reply 1001")) << still.output;
        EXPECT_EQ(a.bank_file('a'), file_a);
        // Bank A runs the whole program, and goes on after the refused start.
        expect_program_runs(app);
        app.set("IN_B", "1");
        app.settle();
        EXPECT_EQ(app.show(9).substr(0, 13), "pass 9 coil 1");
        EXPECT_TRUE(has(app.tool({"running"}).output, "reply 1001"));
        app.controller().stop(SIGTERM);
        EXPECT_EQ(app.controller().exit_code, 0) << app.output();
        EXPECT_TRUE(has(app.output(), "LL Pgm B refused")) << app.output();
    }

    // Restart: AUTO_START resumes bank A from its file, without any command.
    ladder_run second(a, a.env(), "second.log");
    ASSERT_TRUE(second.connect()) << second.output();
    ASSERT_TRUE(second.wait_running()) << second.output();
    EXPECT_TRUE(has(second.output(), "LL Pgm A Running\n")) << second.output();
    EXPECT_TRUE(has(second.tool({"running"}).output, "reply 1001"));
    expect_program_runs(second);
    second.controller().stop(SIGTERM);
    EXPECT_EQ(second.controller().exit_code, 0) << second.output();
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

TEST(LadderRun, LongRefusedProgramNeverRunsSerialDownloadRunsStrangersGetNoAnswer) {
    ladder_app a;
    ASSERT_TRUE(a.built);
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
    auto serial_tool = [&](const std::vector<std::string>& args) {
        std::vector<std::string> t = {"--serial", tool_end, "--stamp", a.stamp, "--timeout", std::to_string(k_patience_ms)};
        t.insert(t.end(), args.begin(), args.end());
        return run_program(llprog(), t, "", a.d);
    };

    a.d.write("bad.txt", "rung\n ote ll_b[0]\nrung\n xic ll_b[0]\n add ll_i[0] mr_i[99999] #1\n");
    const auto r = [&](const char* k) { return a.refs.at(k); };
    a.d.write("small.txt", "rung\n xic " + r("IN_B") + "\n ote " + r("COIL") + "\nrung\n fmul " + r("REAL") + " " +
                               r("IN_R") + " #2.5\nrung\n add " + r("SEQ") + " " + r("IN_S") + " #0\n");
    {
        ladder_run app(a, a.env("", line), "serial.log");
        ASSERT_TRUE(app.connect()) << app.output();
        // Over UDP: a program with an operand outside the tables is refused;
        // no bank was started, nothing runs.
        const run_result dl = app.tool({"download", "bad.txt"});
        EXPECT_EQ(dl.exit_code, 0) << dl.output;
        const run_result start = app.tool({"start"});
        EXPECT_TRUE(has(start.output, "reply 86")) << start.output;
        const run_result running = app.tool({"running"});
        EXPECT_TRUE(has(running.output, "reply 1000")) << running.output;
        EXPECT_EQ(app.value("RUN"), "0");

        // Over the serial line: the tables' addresses, a small program into bank
        // A, started; the coil and the REAL value follow the passes.
        const run_result ident = serial_tool({"ident"});
        ASSERT_EQ(ident.exit_code, 0) << ident.output << app.output();
        const uint32_t mw_b = hex_after(ident.output, "mw_b"), mw_r = hex_after(ident.output, "mw_r");
        EXPECT_NE(mw_b, 0u) << ident.output;
        const std::string coil = hex8(mw_b + 4 * index_of(r("COIL"))), real = hex8(mw_r + 4 * index_of(r("REAL")));
        const run_result before = serial_tool({"read", coil});
        EXPECT_TRUE(has(before.output, "running 00")) << before.output;
        const run_result sdl = serial_tool({"download", "small.txt"});
        EXPECT_EQ(sdl.exit_code, 0) << sdl.output;
        EXPECT_TRUE(has(sdl.output, "downloaded 3 rungs into bank A")) << sdl.output;
        const run_result sstart = serial_tool({"start"});
        EXPECT_TRUE(has(sstart.output, "reply 08")) << sstart.output;
        ASSERT_TRUE(app.wait_running()) << app.output();
        const std::vector<std::string> lines = app.passes();
        const char* const expected[] = {"pass 0 coil 0 ne 0 gt 0 mul 0 real 3.750", "pass 1 coil 1 ne 0 gt 0 mul 0 real 30.000",
                                        "pass 2 coil 1 ne 0 gt 0 mul 0 real 24.375", "pass 3 coil 0 ne 0 gt 0 mul 0 real -7.500",
                                        "pass 4 coil 1 ne 0 gt 0 mul 0 real 25.625"};
        ASSERT_EQ(lines.size(), 5u);
        for (size_t k = 0; k < 5; ++k) EXPECT_EQ(lines[k], expected[k]);
        // The last pass: IN_B TRUE, IN_R 10.25, so REAL 25.625 (0x41CD0000).
        const run_result words = serial_tool({"read", coil, real});
        EXPECT_TRUE(has(words.output, coil + " 00000001\n" + real + " 41CD0000\nrunning 01\n")) << words.output;
        app.controller().stop(SIGTERM);
        EXPECT_EQ(app.controller().exit_code, 0) << app.output();
        EXPECT_TRUE(has(app.output(), "LL Pgm A refused: operand at")) << app.output();
    }
    ::close(held_line);
    ::close(held_tool);

    // A controller that allows 127.0.0.2 by its setting and 127.0.0.3 as the
    // block's remote address does not answer 127.0.0.1. The stranger asks first;
    // once the others have their answers, its request has been served too (one
    // port, in order), and got none. Bank A resumes at start-up: "10" answers 01.
    ladder_run quiet(a, a.env("127.0.0.2"), "quiet.log");
    ASSERT_TRUE(quiet.connect()) << quiet.output();
    const int stranger = bound_socket("127.0.0.1"), listed = bound_socket("127.0.0.2"),
              configured = bound_socket("127.0.0.3");
    // Command 10, the running bank: "10" and its check byte 0x100 - 0x10; the
    // reply "1001" and 0x100 - 0x11.
    for (int s : {stranger, listed, configured}) send_record(s, quiet.port(), ":10F0\r\n");
    EXPECT_EQ(reply_within(configured, k_patience_ms), ":1001EF\r\n") << quiet.output();
    EXPECT_EQ(reply_within(listed, 0), ":1001EF\r\n");
    EXPECT_EQ(reply_within(stranger, 0), "");
    ::close(configured);
    ::close(listed);
    ::close(stranger);
    quiet.controller().stop(SIGTERM);
    EXPECT_EQ(quiet.controller().exit_code, 0) << quiet.output();
}

}  // namespace
