// The host controller runs the second example (examples/LOOP.CDR, a PID loop over a
// plant model with the service protocol and a Modbus/TCP slave) from the download
// module coder built: a service tool reads values as the application computes them
// and tunes one, mbpoll reads the slave's registers, the tuned value survives an
// ordered stop and a second start, and the controller refuses what it cannot run.
// The module is built once, with the test programs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <crypt.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "harness.h"
#include "../common/free_port.h"
#include "../controller/ql_test_client.h"

namespace {

using ql_test::Bytes;
using ql_test::Client;
using ql_test::Req;
using Clock = std::chrono::steady_clock;

// The handle of an operator-display point from the point list coder wrote.
uint32_t point_handle(const std::string& list, const std::string& item) {
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string order, name, handle;
        if (w >> order >> name >> handle && name == item) return static_cast<uint32_t>(std::stoul(handle, nullptr, 16));
    }
    return 0;
}

std::string run_mbpoll(const std::vector<std::string>& args) {
    work_dir scratch;
    const run_result r = run_program(MBPOLL, args, "", scratch);
    return r.output;
}

// The second example's module, built with the test programs (LOOP_EXAMPLE_DIR); each
// test runs it from a directory of its own, with its own controller files.
class HostController : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::ifstream(module_).good()) << "no " << module_ << ": "
                                                    << std::ifstream(LOOP_EXAMPLE_DIR "/coder.log").rdbuf();
        struct crypt_data cd;
        std::memset(&cd, 0, sizeof cd);
        w_.write("accounts.settings", std::string("operator:7:") + crypt_r("pw", "$6$hostsalt$", &cd) + "\n");
    }

    // The settings of a run on free loopback ports, with the controller's files in
    // `fs` of the test's directory.
    std::vector<std::string> settings(int ql_port, int modbus_port) const {
        return {"QX_QL_TCP_PORT=" + std::to_string(ql_port), "QX_NET_BIND=127.0.0.1",
                "QX_MODBUS_TCP_PORT=" + std::to_string(modbus_port), "QX_MODBUS_TCP_BIND=127.0.0.1",
                "QX_ACCOUNTS_FILE=" + w_.file("accounts.settings"), "QX_FILE_ROOT=" + w_.file("fs")};
    }

    // A logged-in service tool, once the controller listens.
    static std::unique_ptr<Client> connect(int port) {
        std::unique_ptr<Client> c;
        for (int i = 0; i < 100; ++i) {
            c = std::make_unique<Client>(port);
            if (c->ok() && c->handshake()) break;
            c.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (c && c->request(Req(0x61).str("operator").str("pw")) != Bytes({0x00, 7})) c.reset();
        return c;
    }

    static float read_real(const Client& c, uint32_t handle) {
        const Bytes r = c.request(Req(0x23).u32(handle));
        return r.size() == 5 && r[0] == 0 ? ql_test::real_at(r, 1) : -1e30f;
    }

    const std::string module_ = LOOP_EXAMPLE_DIR "/LOOP.out";
    const std::string points_ = LOOP_EXAMPLE_DIR "/HMI_PT.xls";
    work_dir w_;
};

TEST_F(HostController, RunsTheExampleServesItAndKeepsATunedValueOverAStop) {
    const uint32_t sp = point_handle(points_, "LOOP.SP"), pv = point_handle(points_, "PV.ZMINUS1");
    const uint32_t uptime = point_handle(points_, "UPTIME.INTEGRATE");
    ASSERT_TRUE(sp != 0 && pv != 0 && uptime != 0) << points_;
    const int ql_port = testing_ports::free_tcp_port(), mb_port = testing_ports::free_tcp_port();
    const std::vector<std::string> args = {"--status", "--show", "LOOP.SP", "--show", "UPTIME.INTEGRATE", module_};
    {
        controller_run run(w_, args, settings(ql_port, mb_port));
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        std::unique_ptr<Client> c = connect(ql_port);
        ASSERT_TRUE(c) << run.output();
        // The application computes: its running time grows between two reads, and
        // the loop drives the plant's value up from 0 towards the set point.
        const float t1 = read_real(*c, uptime), pv1 = read_real(*c, pv);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const float t2 = read_real(*c, uptime), pv2 = read_real(*c, pv);
        EXPECT_GT(t1, -1e29f);
        EXPECT_GT(t2, t1 + 0.2f) << "the 20 ms group integrates 1.0 per second";
        EXPECT_LT(t2, t1 + 30.0f);
        EXPECT_GT(pv2, pv1) << pv1 << " then " << pv2;
        EXPECT_FLOAT_EQ(read_real(*c, sp), 60.0f);
        // The service tool of the README reads the same points by name.
        const run_result tool = run_program(QL_CLIENT,
                                            {"--port", std::to_string(ql_port), "--points", points_, "--user", "operator", "read",
                                             "LOOP.SP", "UPTIME.INTEGRATE"},
                                            "pw\n", w_);
        EXPECT_EQ(tool.exit_code, 0) << tool.output;
        EXPECT_NE(tool.output.find("LOOP.SP = 60\nUPTIME.INTEGRATE = "), std::string::npos) << tool.output;
        // mbpoll reads the slave's input registers 1 to 3: the plant's value times
        // 10, the set point times 10 and the running time in seconds.
        const std::vector<std::string> common = {"-m", "tcp", "-p", std::to_string(mb_port), "-a", "1", "-1"};
        std::string regs;
        for (int i = 0; i < 40 && regs.find("[2]: \t600") == std::string::npos; ++i) {
            std::vector<std::string> a = {"-t", "3", "-r", "1", "-c", "3"};
            a.insert(a.end(), common.begin(), common.end());
            a.push_back("127.0.0.1");
            regs = run_mbpoll(a);
            if (regs.find("[2]: \t600") == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        EXPECT_NE(regs.find("[2]: \t600"), std::string::npos) << regs << run.output();
        auto reg = [&regs](const char* ref) {
            const size_t at = regs.find(ref);
            return at == std::string::npos ? -1 : std::atoi(regs.c_str() + at + std::strlen(ref));
        };
        EXPECT_GT(reg("[1]: \t"), 0) << regs;
        EXPECT_LE(reg("[1]: \t"), 1000) << regs;
        EXPECT_GE(reg("[3]: \t"), 1) << regs;
        // A service tool tunes the set point (no save): the ordered stop writes it back.
        EXPECT_EQ(c->request(Req(0x25).u32(sp).u8(0x20).real(55.0f)), Bytes{0x00});
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (read_real(*c, sp) != 55.0f && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FLOAT_EQ(read_real(*c, sp), 55.0f);
        EXPECT_TRUE(run.await_output("status: ticks ", 5000)) << run.output();
        c.reset();
        run.stop(SIGTERM);
        EXPECT_EQ(run.exit_code, 0) << run.output();
        EXPECT_LT(run.ms_to_exit, 10000.0) << run.output();
        std::printf("SIGTERM to exit: %.0f ms\n", run.ms_to_exit);
        const std::string out = run.output();
        EXPECT_NE(out.find("host-controller: stopping (SIGTERM)"), std::string::npos) << out;
        EXPECT_NE(out.find("host-controller: stopped: ticks "), std::string::npos) << out;
        EXPECT_NE(out.find(" LOOP.SP=55 UPTIME.INTEGRATE="), std::string::npos) << out;
        EXPECT_NE(out.find(" load 5:0% 10:0% 20:"), std::string::npos) << out;
    }
    // The second start reads the tuned set point from the EE save file.
    {
        controller_run run(w_, {module_}, settings(ql_port, mb_port), "second.log");
        ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
        std::unique_ptr<Client> c = connect(ql_port);
        ASSERT_TRUE(c) << run.output();
        EXPECT_FLOAT_EQ(read_real(*c, sp), 55.0f);
        c.reset();
        run.stop(SIGINT);
        EXPECT_EQ(run.exit_code, 0) << run.output();
        EXPECT_NE(run.output().find("host-controller: stopping (SIGINT)"), std::string::npos) << run.output();
    }
}

// A stop signal while the stop of another one runs ends the process at once.
TEST_F(HostController, ASecondSignalEndsTheRunAtOnce) {
    const int ql_port = testing_ports::free_tcp_port(), mb_port = testing_ports::free_tcp_port();
    controller_run run(w_, {module_}, settings(ql_port, mb_port), "twice.log");
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    ::kill(run.pid, SIGINT);
    ::kill(run.pid, SIGTERM);
    ASSERT_TRUE(run.wait(30000));
    EXPECT_TRUE(run.exit_code == 128 + SIGINT || run.exit_code == 128 + SIGTERM) << run.exit_code << run.output();
    EXPECT_NE(run.output().find("host-controller: second signal, ending at once"), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("host-controller: stopped:"), std::string::npos) << run.output();
}

// A run for a number of ticks ends by itself; a service port that another program
// holds is reported, the application runs on without it, and a service that never came
// up during the run is named in the last line and ends the run with exit code 6.
TEST_F(HostController, ReportsAServicePortInUseAndStopsAfterItsTicks) {
    for (const bool modbus : {false, true}) {
        SCOPED_TRACE(modbus ? "Modbus/TCP" : "QL/TCP");
        const int held = testing_ports::socket_bound_to(SOCK_STREAM, "127.0.0.1");
        ASSERT_GE(held, 0);
        ASSERT_EQ(::listen(held, 1), 0);
        const int port = testing_ports::bound_port(held);
        const int free_port = testing_ports::free_tcp_port();
        controller_run run(w_, {"--ticks", "200", module_}, modbus ? settings(free_port, port) : settings(port, free_port),
                           "busy.log");
        ASSERT_TRUE(run.wait(60000)) << run.output();
        ::close(held);
        EXPECT_EQ(run.exit_code, 6) << run.output();
        const std::string out = run.output();
        const std::string p = std::to_string(port);
        EXPECT_NE(out.find(std::string(modbus ? "Modbus/TCP" : "QL/TCP") + ": cannot listen on 127.0.0.1:" + p +
                           ": Address already in use"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("host-controller: stopping (ticks)"), std::string::npos) << out;
        // The last line, after the stop line (whose values a reader takes as they are).
        const std::string never_up = std::string("host-controller: never up: ") +
                                     (modbus ? "Modbus/TCP" : "QL/TCP") + " 127.0.0.1:" + p + " (exit code 6)\n";
        ASSERT_GE(out.size(), never_up.size());
        EXPECT_EQ(out.substr(out.size() - never_up.size()), never_up) << out;
        EXPECT_NE(out.find("host-controller: stopped: "), std::string::npos) << out;
        // Every tick that came due was delivered or counted as missed.
        tick_counts n;
        ASSERT_TRUE(tick_counts_in(out, n)) << out;
        EXPECT_GE(n.ticks + n.missed, 200);
        EXPECT_LE(n.late, n.missed);
    }
}

// A port that another program holds: the control runs on without the service, the
// status line names it as not up, and once the port is free the service listens and
// serves.
TEST_F(HostController, ATakenServicePortIsTriedAgainAndShownAsNotUp) {
    const int held = testing_ports::socket_bound_to(SOCK_STREAM, "127.0.0.1");
    ASSERT_GE(held, 0);
    ASSERT_EQ(::listen(held, 1), 0);
    // The controller must not inherit it: closing it here frees the port.
    ASSERT_EQ(::fcntl(held, F_SETFD, FD_CLOEXEC), 0);
    const int port = testing_ports::bound_port(held);
    controller_run run(w_, {"--status", module_}, settings(port, testing_ports::free_tcp_port()), "retry.log");
    const std::string not_up = " not up: QL/TCP 127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(run.await_output(not_up + "\n", 60000)) << run.output();
    ::close(held);
    ASSERT_TRUE(run.await_output("QL/TCP: listening on 127.0.0.1:" + std::to_string(port) + "\n", 30000))
        << run.output();
    std::unique_ptr<Client> c = connect(port);
    ASSERT_TRUE(c) << run.output();
    EXPECT_FLOAT_EQ(read_real(*c, point_handle(points_, "LOOP.SP")), 60.0f);
    c.reset();
    // A status line after the service came up no longer names it.
    const size_t up = run.output().find("QL/TCP: listening on");
    const auto status_after = [&] { return run.output().find("status: ticks ", up); };
    for (int i = 0; i < 100 && status_after() == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string out = run.output();
    const size_t line = out.find("status: ticks ", up);
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_EQ(out.substr(line, out.find('\n', line) - line).find("not up"), std::string::npos) << out;
    run.stop(SIGTERM);
    // It came up during the run: an ordered stop as any other.
    EXPECT_EQ(run.exit_code, 0) << run.output();
    EXPECT_EQ(run.output().find("never up"), std::string::npos) << run.output();
}

// True when a TCP connection to address:port is taken at the first try.
bool connects(const char* address, int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = s >= 0 && ::inet_pton(AF_INET, address, &to.sin_addr) == 1 &&
                    ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    if (s >= 0) ::close(s);
    return ok;
}

// Each TCP server says when it listens, so that a script connects once it has read
// the line, and the one setting QX_NET_BIND keeps every server on its address: the
// Modbus/TCP server too, which has an address setting of its own.
TEST_F(HostController, EachServerSaysWhenItListensAndBindsTheNetworkAddress) {
    const int ql_port = testing_ports::free_tcp_port(), mb_port = testing_ports::free_tcp_port();
    controller_run run(w_, {module_},
                       {"QX_QL_TCP_PORT=" + std::to_string(ql_port), "QX_MODBUS_TCP_PORT=" + std::to_string(mb_port),
                        "QX_NET_BIND=127.0.0.1", "QX_ACCOUNTS_FILE=" + w_.file("accounts.settings"),
                        "QX_FILE_ROOT=" + w_.file("fs")},
                       "listening.log");
    const std::string ql_line = "QL/TCP: listening on 127.0.0.1:" + std::to_string(ql_port) + "\n";
    const std::string mb_line = "Modbus/TCP: listening on 127.0.0.1:" + std::to_string(mb_port) + "\n";
    ASSERT_TRUE(run.await_output(ql_line, 60000)) << run.output();
    EXPECT_TRUE(connects("127.0.0.1", ql_port)) << "listening once it says so";
    ASSERT_TRUE(run.await_output(mb_line, 60000)) << run.output();
    EXPECT_TRUE(connects("127.0.0.1", mb_port)) << "listening once it says so";
    // Another loopback address of this host reaches a server bound to every interface.
    EXPECT_FALSE(connects("127.0.0.2", ql_port));
    EXPECT_FALSE(connects("127.0.0.2", mb_port)) << "the Modbus/TCP server listens on QX_NET_BIND's address alone";
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
    const std::string out = run.output();
    for (const std::string& line : {ql_line, mb_line})
        EXPECT_EQ(out.find(line), out.rfind(line)) << "said once: " << line << out;
}

// One controller on a file root: a second one started on the same directory is
// refused at once, naming it, with exit code 5, and leaves the first one's files
// alone; the first one runs on and keeps its tuning; once it has stopped, the root
// is free again.
TEST_F(HostController, ASecondControllerOnTheSameFileRootIsRefused) {
    const uint32_t sp = point_handle(points_, "LOOP.SP");
    const int ql_port = testing_ports::free_tcp_port(), mb_port = testing_ports::free_tcp_port();
    {
        controller_run first(w_, {module_}, settings(ql_port, mb_port), "first.log");
        ASSERT_TRUE(first.await_output("host-controller: running", 60000)) << first.output();
        std::unique_ptr<Client> c = connect(ql_port);
        ASSERT_TRUE(c) << first.output();
        ASSERT_EQ(c->request(Req(0x25).u32(sp).u8(0x20).real(57.0f)), Bytes{0x00});
        controller_run second(w_, {module_}, settings(testing_ports::free_tcp_port(), testing_ports::free_tcp_port()),
                              "second.log");
        ASSERT_TRUE(second.wait(60000)) << second.output();
        EXPECT_EQ(second.exit_code, 5) << second.output();
        EXPECT_NE(second.output().find("host-controller: the controller's file root "), std::string::npos)
            << second.output();
        EXPECT_NE(second.output().find("/fs is in use by another controller"), std::string::npos) << second.output();
        EXPECT_EQ(second.output().find("host-controller: running"), std::string::npos) << second.output();
        // The first one serves on.
        EXPECT_FLOAT_EQ(read_real(*c, sp), 57.0f);
        c.reset();
        first.stop(SIGTERM);
        EXPECT_EQ(first.exit_code, 0) << first.output();
    }
    controller_run third(w_, {module_}, settings(ql_port, mb_port), "third.log");
    ASSERT_TRUE(third.await_output("host-controller: running", 60000)) << third.output();
    std::unique_ptr<Client> c = connect(ql_port);
    ASSERT_TRUE(c) << third.output();
    EXPECT_FLOAT_EQ(read_real(*c, sp), 57.0f) << "the first one's tuning, saved at its stop";
    c.reset();
    third.stop(SIGTERM);
    EXPECT_EQ(third.exit_code, 0) << third.output();
}

// What is not a module that this host runs is refused, with the reason.
TEST_F(HostController, RefusesFilesThatAreNoModuleOfThisGeneration) {
    work_dir& d = w_;
    d.write("text.out", "this is not an object\n");
    // A relocatable object that coder did not make, and one that has coder's entry
    // points but was built without the system files (no generation stamp).
    d.write("other.c", "int other(void) { return 1; }\n");
    d.write("bare.c", "int init_application(void) { return 0; }\nvoid MasterClockSched(void) {}\n"
                      "const char _uvMOEDATE[] = \"x\";\n");
    ASSERT_EQ(run_program(HOST_CC, {"-c", "other.c", "-o", "other.out"}, "", d).exit_code, 0);
    ASSERT_EQ(run_program(HOST_CC, {"-c", "bare.c", "-o", "bare.out"}, "", d).exit_code, 0);
    // The example's module, its stamps changed to another generation.
    std::ifstream in(module_, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string module = whole.str();
    const std::string stamp = "QXGEN:1";
    size_t changed = 0;
    for (size_t at = module.find(stamp + '\0'); at != std::string::npos; at = module.find(stamp + '\0', at + 1)) {
        module[at + 6] = '7';
        ++changed;
    }
    ASSERT_GT(changed, 0u);
    d.write("old.out", module);
    struct Case {
        std::string file, message;
    } cases[] = {
        {"text.out", "text.out: not a download module: not an object file"},
        {"/bin/true", "/bin/true: not a download module: not a relocatable object"},
        {"other.out", "other.out: not a download module made by coder: it defines no init_application"},
        {"bare.out", "bare.out: built against system files without a generation stamp"},
        {"old.out", "old.out: built against system files of generation 7, but this host controller runs generation 1"},
        {"missing.out", "missing.out: cannot read it as a file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const run_result r = run_program(HOST_CONTROLLER, {k.file}, "", d);
        EXPECT_EQ(r.exit_code, 3) << r.output;
        EXPECT_NE(r.output.find("host-controller: " + k.message), std::string::npos) << r.output;
    }
    const run_result usage = run_program(HOST_CONTROLLER, {"--ticks", "ten", module_}, "", d);
    EXPECT_EQ(usage.exit_code, 2) << usage.output;
    const run_result unknown = run_program(HOST_CONTROLLER, {"--show", "NO.SUCH", module_}, "", d);
    EXPECT_EQ(unknown.exit_code, 2) << unknown.output;
    EXPECT_NE(unknown.output.find("--show NO.SUCH: no REAL, INTEGER, boolean, text or time value of that name"), std::string::npos)
        << unknown.output;
}

// The module runs only as coder linked it: one byte changed in a constant of the
// module, a missing digest or one of another file is refused with exit code 3 and a
// line naming the module; the module restored runs. The digest file is sha256sum's.
TEST_F(HostController, RunsOnlyTheBytesCoderLinked) {
    work_dir& d = w_;
    const std::string good = file_text(module_);
    const std::string digest = file_text(module_ + ".sha256");
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(digest.empty()) << "coder writes the digest beside the module";
    d.write("LOOP.out", good);
    d.write("LOOP.out.sha256", digest);
    EXPECT_EQ(run_program(SHA256SUM, {"-c", "--status", "LOOP.out.sha256"}, "", d).exit_code, 0);

    // A constant of the module: the platform name the start-up code keeps (sys_control_name).
    std::string changed = good;
    size_t at = std::string::npos;
    for (const char* platform : {"Calvex", "Rasken", "Orvant II"})
        if (at == std::string::npos) at = changed.find(std::string(platform) + '\0');
    ASSERT_NE(at, std::string::npos);
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    d.write("LOOP.out", changed);
    EXPECT_NE(run_program(SHA256SUM, {"-c", "--status", "LOOP.out.sha256"}, "", d).exit_code, 0);
    const int ql_port = testing_ports::free_tcp_port(), mb_port = testing_ports::free_tcp_port();
    struct Case {
        const char* what;
        std::string module, digest, message;
    } cases[] = {
        {"one byte changed", changed, digest,
         "host-controller: LOOP.out: its SHA-256 digest is not the one coder recorded in LOOP.out.sha256: the module "
         "was changed after it was built; build it again\n"},
        {"no digest", good, "", "host-controller: LOOP.out: it has no digest LOOP.out.sha256 that coder writes beside "
                                "the module it linked; build it again with this coder\n"},
        {"the digest of another file", good, digest.substr(0, 64) + "  OTHER.out\n",
         "host-controller: LOOP.out: its digest file LOOP.out.sha256 is the digest of OTHER.out\n"},
        {"no digest line", good, "not a digest\n",
         "host-controller: LOOP.out: its digest file LOOP.out.sha256 holds no SHA-256 line as coder writes it\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        d.write("LOOP.out", k.module);
        std::filesystem::remove(d.file("LOOP.out.sha256"));
        if (!k.digest.empty()) d.write("LOOP.out.sha256", k.digest);
        const run_result r = run_program(HOST_CONTROLLER, {"--ticks", "10", "LOOP.out"}, "", d, settings(ql_port, mb_port));
        EXPECT_EQ(r.exit_code, 3) << r.output;
        EXPECT_NE(r.output.find(k.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("host-controller: starting"), std::string::npos) << r.output;
    }
    // Restored, it runs.
    d.write("LOOP.out", good);
    d.write("LOOP.out.sha256", digest);
    const run_result r = run_program(HOST_CONTROLLER, {"--ticks", "10", "LOOP.out"}, "", d, settings(ql_port, mb_port));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("host-controller: stopped: "), std::string::npos) << r.output;
}

// With six cores busy beside it for 10 s the run goes on, and every tick that came
// due is either delivered or counted as missed, each late tick counted once.
TEST_F(HostController, KeepsRunningUnderLoadAndCountsEveryLateTick) {
    const int ql_port = testing_ports::free_tcp_port(), mb_port = testing_ports::free_tcp_port();
    const int ticks = 2000;   // 10 s
    const auto start = Clock::now();
    const pid_t stress = ::fork();
    if (stress == 0) {
        const int fd = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl(STRESS_NG, STRESS_NG, "--cpu", "6", "--timeout", "15s", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    controller_run run(w_, {"--ticks", std::to_string(ticks), "--status", module_}, settings(ql_port, mb_port),
                       "load.log");
    const bool ended = run.wait(120000);
    ::kill(stress, SIGTERM);
    ::waitpid(stress, nullptr, 0);
    ASSERT_TRUE(ended) << run.output();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(run.exit_code, 0) << run.output();
    const std::string out = run.output();
    tick_counts n;
    ASSERT_TRUE(tick_counts_in(out, n)) << out;
    // Every due tick is accounted for; the last late tick may count a few beyond.
    EXPECT_GE(n.ticks + n.missed, ticks) << out;
    EXPECT_LE(n.ticks + n.missed, ticks + 1 + n.missed) << out;
    EXPECT_LE(n.late, n.missed) << out;
    EXPECT_GT(n.ticks, 0) << out;
    // The ticks that came due fit the time the run took (counts, not speed).
    EXPECT_LE(static_cast<double>(ticks) * 0.005, seconds + 1.0) << out;
    // The status lines went on through the run (one a second, at least every other one).
    size_t lines = 0;
    for (size_t p = out.find("status: ticks "); p != std::string::npos; p = out.find("status: ticks ", p + 1)) ++lines;
    EXPECT_GE(lines, 5u) << out;
    const size_t at = out.rfind("host-controller: stopped: ticks ");
    std::printf("under load: %s\n", out.substr(at, out.find('\n', at) - at).c_str());
}

}  // namespace

// QX_REALTIME=1: one line says how the host controller runs (under the real-time
// policy, or refused by the host and under the normal one), and the run goes on
// as without it: every tick delivered or counted, stopped in order.
TEST_F(HostController, RunsUnderRealtimeSchedulingWhenAsked) {
    std::vector<std::string> env = settings(testing_ports::free_tcp_port(), testing_ports::free_tcp_port());
    env.push_back("QX_REALTIME=1");
    controller_run run(w_, {"--ticks", "200", module_}, env, "realtime.log");
    ASSERT_TRUE(run.wait(60000)) << run.output();
    EXPECT_EQ(run.exit_code, 0) << run.output();
    const std::string out = run.output();
    const size_t granted = out.find("host-controller: real-time scheduling: tick at priority ");
    const size_t refused = out.find("host-controller: real-time scheduling refused by the host (");
    EXPECT_NE(granted == std::string::npos, refused == std::string::npos) << out;
    EXPECT_EQ(out.find("host-controller: real-time scheduling", std::min(granted, refused) + 1), std::string::npos)
        << out;
    tick_counts n;
    ASSERT_TRUE(tick_counts_in(out, n)) << out;
    EXPECT_GE(n.ticks + n.missed, 200);
    // Without the setting, no such line.
    controller_run plain(w_, {"--ticks", "20", module_},
                         settings(testing_ports::free_tcp_port(), testing_ports::free_tcp_port()), "plain.log");
    ASSERT_TRUE(plain.wait(60000)) << plain.output();
    EXPECT_EQ(plain.output().find("real-time scheduling"), std::string::npos) << plain.output();
}
