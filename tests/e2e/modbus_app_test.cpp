// An application with a Modbus master block (two slaves, coils and registers read and
// written, a serial and a TCP port) and a Modbus slave block on a TCP port, generated
// by coder and run by the host controller: the master polls independent
// libmodbus servers (RTU on a pseudo-terminal pair made by socat, Modbus/TCP on a
// free loopback port), mbpoll reads and writes the slave block. A slave block's READ
// rows (the coils and holding registers that the application writes) seen from
// outside, written by libmodbus and mbpoll as a plant's master would: a write that
// touches one gets exception 2 (illegal data address) and changes nothing, a write of
// several rows that covers one writes none; the other rows still take writes.
#include <gtest/gtest.h>

#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"
#include "../common/free_port.h"

namespace {

// The master's slave definitions: unit u, coils written from `coil`, coils read,
// holding registers read and one register written from `reg`.
cdr_group master_slaves(const std::string& coil, const std::string& reg) {
    cdr_group g{"RPT", {}, {}};
    for (int u = 1; u <= 2; ++u) {
        g.instances.push_back({{"S_ADD_", std::to_string(u)}, {"I_MOD_", "FALSE"}, {"E_RST_", "FALSE"},
                               {"TIMEOUT_", "0.5"}, {"BW_ADD_", "0"}, {"BR_F_CODE_", "2"}, {"BR_ADD_", "18"},
                               {"S_IP_1_", "127"}, {"S_IP_2_", "0"}, {"S_IP_3_", "0"}, {"S_IP_4_", "1"},
                               {"AR_F_CODE_", "3"}, {"AR_ADD_", "0"}, {"AW_ADD_", "10"}});
        g.nested.push_back({cdr_group{"RPTbw", {{{"BW_V_", coil}}, {{"BW_V_", "TRUE"}}}},
                            cdr_group{"RPTbr", {{{"BR_D_", "FALSE"}}, {{"BR_D_", "TRUE"}}}},
                            cdr_group{"RPTar", {{{"AR_M_", "1.0"}, {"AR_D_", "0.0"}}, {{"AR_M_", "0.5"}, {"AR_D_", "7.0"}}}},
                            cdr_group{"RPTaw", {{{"AW_V_", reg}, {"AW_M_", "1.0"}}}}});
    }
    return g;
}

// The include lines of a generated file, up to and with the generated header.
std::string generated_includes(const std::string& file) {
    std::string out;
    for (size_t at = 0; at < file.size();) {
        const size_t nl = file.find('\n', at);
        const std::string line = file.substr(at, nl - at);
        if (line.rfind("#", 0) == 0) out += line + "\n";
        if (line == "#include \"tmp_hdr.h\"" || nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

// The port blocks and the two Modbus blocks; the master writes `coil` and `reg`.
void add_modbus_blocks(cdr_app& app, const std::string& coil, const std::string& reg) {
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"COMM_1", "M1"}}, {{"RPT2", {{{"ETHER_", "T1"}}, {{"ETHER_", "T2"}}}}})
        .block("MOD232PORT", "M1", 3, {{"BAUD", "8"}, {"STOP", "1"}, {"PARITY", "1"}})
        .block("TCP_P", "T1", 4, {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "127"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "1"}})
        .block("TCP_P", "T2", 5, {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"}})
        .block("MODBUS_M", "MM", 6,
               {{"RATEGRP", "\"20\""}, {"SCAN_RATE", "0.1"}, {"USE_PORT_2", "TRUE"}, {"PORT_1", "M1.MOD232PORT"},
                {"PORT_2", "T1.TCP_P"}, {"ASCII_RTU", "2"}, {"M_RST", "FALSE"}},
               {master_slaves(coil, reg)})
        .block("MODBUS_S", "MS", 7, {{"RATEGRP", "\"20\""}, {"RST", "FALSE"}, {"INIT_MOD", "FALSE"}, {"BW_ADD", "0"},
                                     {"BR_ADD", "0"}, {"AR_ADD", "0"}, {"AW_ADD", "0"}},
               {cdr_group{"RPTp", {{{"PORT_", "T2.TCP_P"}, {"TIME_OUT_", "2.0"}, {"ASC_RTU_", "2"}, {"NET_ADDR_", "1"}}}},
                cdr_group{"RPTbw", {{{"BW_T_", "\"DEFAULT\""}, {"BW_DR_", "FALSE"}}, {{"BW_T_", "\"READ\""}, {"BW_DR_", coil}}}},
                cdr_group{"RPTbr", {{{"BR_V_", coil}}}},
                cdr_group{"RPTar", {{{"AR_M_", "10.0"}, {"AR_V_", reg}}}},
                cdr_group{"RPTaw", {{{"AW_M_", "1.0"}, {"AW_T_", "\"DEFAULT\""}, {"AW_DR_", "3.0"}},
                                    {{"AW_M_", "1.0"}, {"AW_T_", "\"READ\""}, {"AW_DR_", reg}}}}});
}

TEST(ModbusApp, MasterAndSlaveBlocksGenerateAndBuild) {
    cdr_app app;
    sources src(app);
    add_modbus_blocks(app, src.add("COIL", "ZMINUS1_B"), src.add("REG", "ZMINUS1"));
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const std::string init = d.read("tmp_init.c");
    const std::string rt_v = d.read("tmp_rt_v.c");
    EXPECT_NE(init.find("const struct modtable _MOD_TAB_"), std::string::npos);
    EXPECT_NE(init.find("   modbus(&"), std::string::npos);
    EXPECT_NE(init.find("TRUE,2,4);\n"), std::string::npos) << "port 1: master number 2 (the second slave's), kind 4";
    EXPECT_NE(init.find("FALSE,3,0);\n"), std::string::npos) << "port 2: the next number, kind 0";
    EXPECT_NE(init.find("QXOS_CreateProcess((QXOS_PROCESS)scan_tcp,"), std::string::npos);
    EXPECT_NE(rt_v.find("struct TCPaccept TCPMods[] = {\n{1,"), std::string::npos) << rt_v;
    EXPECT_NE(rt_v.find("{-1,-1,-1}// dummy record to mark the end\n};\n"), std::string::npos);
    EXPECT_NE(rt_v.find("int  ModbusLooper[5];\n"), std::string::npos) << "3 ports and 4 slots";

    const app_build b = build_app(d, generated_includes(init) + "int main(void) { return 0; }\n");
    ASSERT_TRUE(b.ok) << b.log;
}

// A program of the test's own: an independent peer that runs until stopped.
struct peer_process {
    pid_t pid = -1;
    std::string out_file;
    peer_process(const std::vector<std::string>& argv, const std::string& out) : out_file(out) {
        pid = ::fork();
        if (pid == 0) {
            std::FILE* f = std::freopen(out.c_str(), "w", stdout);
            (void)f;
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~peer_process() { stop(); }
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    std::string output() const {
        std::string s;
        if (std::FILE* f = std::fopen(out_file.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }
    bool wait_for(const std::string& text, int ms) const {
        for (int i = 0; i < ms / 10; ++i) {
            if (output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

using testing_ports::free_tcp_port;

std::string run_mbpoll(const std::string& args) {
    std::string out;
    if (FILE* p = ::popen((std::string(MBPOLL) + " " + args + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        ::pclose(p);
    }
    return out;
}

TEST(ModbusApp, MasterPollsIndependentServersAndMbpollReachesTheSlave) {
    const std::string dir = std::filesystem::temp_directory_path() / ("mbapp" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pty_a = dir + "/a", pty_b = dir + "/b";
    peer_process socat({SOCAT, "pty,raw,echo=0,link=" + pty_a, "pty,raw,echo=0,link=" + pty_b}, dir + "/socat.out");
    for (int i = 0; i < 500 && !(std::filesystem::exists(pty_a) && std::filesystem::exists(pty_b)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(pty_b)) << "socat made no pseudo-terminal pair";
    auto rtu = std::make_unique<peer_process>(std::vector<std::string>{MODBUS_PEER, "rtu", pty_a, "1"}, dir + "/rtu1.out");
    ASSERT_TRUE(rtu->wait_for("ready", 5000));
    peer_process tcp({MODBUS_PEER, "tcp", "0", "1"}, dir + "/tcp.out");
    ASSERT_TRUE(tcp.wait_for("\n", 5000));
    const int tcp_port = std::atoi(tcp.output().c_str() + 6);
    const int scan_port = free_tcp_port();

    // The master writes the outputs of two delays fed with constants: TRUE and 32.1.
    cdr_app app;
    app.block("ZMINUS1_B", "COIL", 50, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "TRUE"}})
        .block("ZMINUS1", "REG", 51, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "32.1"}});
    add_modbus_blocks(app, "COIL.ZMINUS1_B", "REG.ZMINUS1");
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    // The host controller runs the module; its status lines show the blocks' outputs
    // every second.
    std::vector<std::string> args = {"--status"};
    for (const char* name : {"MM.AR_V_1_1", "MM.AR_V_1_2", "MM.AR_V_2_1", "MM.BR_V_1_1", "MM.BR_V_1_2", "MM.L_ERR_1_1",
                             "MM.L_ERR_2_1", "MM.L_ERR_1_2", "MM.L_ERR_2_2", "MS.AW_V_1", "MS.LNK_ERR_1"}) {
        args.push_back("--show");
        args.push_back(name);
    }
    args.push_back("APP.out");
    controller_run app_run(d, args,
                           {"QX_TTYCO_0=" + pty_b, "QX_NET_BIND=127.0.0.1",
                            "QX_MODBUS_TCP_SERVER_PORT=" + std::to_string(tcp_port),
                            "QX_MODBUS_TCP_PORT=" + std::to_string(scan_port)});
    ASSERT_TRUE(app_run.await_output("host-controller: running", 60000)) << app_run.output();

    // Where the controller's output from `from` on holds `text`, waiting for it at most
    // `ms`; npos when it did not come. The answer time-outs are the host's time: on a
    // busy host a late answer fails a link and the master puts the slave off for a
    // while, so the states are awaited rather than given a fixed time.
    auto await_from = [&](const std::string& text, size_t from, int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const std::string now = app_run.output();
            const size_t at = now.size() > from ? now.find(text, from) : std::string::npos;
            if (at != std::string::npos || std::chrono::steady_clock::now() > deadline) return at;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    const std::string all_links = " MM.L_ERR_1_1=0 MM.L_ERR_2_1=0 MM.L_ERR_1_2=1 MM.L_ERR_2_2=0";
    // mbpoll, an outside master, while the program runs: it writes the slave block's
    // first holding register and reads its input register and READ register.
    std::string written, read;
    size_t stopped = 0;   // the output's length when the RTU server stopped
    std::thread outside([&] {
        const std::string common = "-m tcp -p " + std::to_string(scan_port) + " -a 1 -o 3 127.0.0.1";
        for (int i = 0; i < 60 && written.find("Written 1 references") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            written = run_mbpoll("-t 4 -r 1 " + common + " 77");
        }
        read = run_mbpoll("-t 3 -r 1 -c 1 -1 " + common) + run_mbpoll("-t 4 -r 2 -c 1 -1 " + common);
        // Once every link is as it should be, the RTU server stops until its link
        // failed, then comes back until the link is up again. A slave that did not
        // answer waits 20 s in the master's queue, behind the other one that waits
        // there: a returning server may wait about twice that.
        await_from(all_links, 0, 45000);
        stopped = app_run.output().size();
        rtu->stop();
        const size_t lost = await_from(" MM.L_ERR_1_1=1", stopped, 30000);
        rtu = std::make_unique<peer_process>(std::vector<std::string>{MODBUS_PEER, "rtu", pty_a, "1"}, dir + "/rtu2.out");
        if (lost != std::string::npos) await_from(" MM.L_ERR_1_1=0", lost, 60000);
    });
    outside.join();
    app_run.stop(SIGTERM);
    ASSERT_EQ(app_run.exit_code, 0) << app_run.output();
    const std::string out = app_run.output();
    // Slave 1 answers on both ports: holding registers 0 and 1 (the second times 0.5),
    // discrete inputs 18 and 19; slave 2 only over Modbus/TCP.
    EXPECT_NE(out.find(" MM.AR_V_1_1=2000 MM.AR_V_1_2=1000.5 MM.AR_V_2_1=2000 MM.BR_V_1_1=1 MM.BR_V_1_2=0" + all_links),
              std::string::npos)
        << out;
    // The server holds what the master wrote: coils 0 and 1, register 10 (REG rounded).
    EXPECT_NE(tcp.output().find("state coils=11"), std::string::npos) << tcp.output();
    EXPECT_NE(tcp.output().find(",2009,32,2011,"), std::string::npos);
    // mbpoll's write reached the block's output; it read REG times 10 and REG.
    EXPECT_NE(written.find("Written 1 references"), std::string::npos) << written;
    EXPECT_NE(out.find(" MS.AW_V_1=77 MS.LNK_ERR_1=0"), std::string::npos) << out;
    EXPECT_NE(read.find("[1]: \t321"), std::string::npos) << read;
    EXPECT_NE(read.find("[2]: \t32"), std::string::npos) << read;
    // The stopped RTU server: slave 1's link on port 1 fails after the retries, and
    // recovers once it is back.
    ASSERT_GT(stopped, 0u);
    const size_t lost = out.find(" MM.L_ERR_1_1=1", stopped);
    ASSERT_NE(lost, std::string::npos) << out;
    EXPECT_NE(out.find(" MM.L_ERR_1_1=0", lost), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

// Coils 0 and 2 and holding registers 0 and 2 are written by the master; coil 1
// (TRUE) and holding register 1 (1234) by the application.
void add_slave_with_read_rows(cdr_app& app) {
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "T2"}}}}})
        .block("TCP_P", "T2", 5,
               {{"P_FLUSH", "FALSE"}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"}})
        .block("MODBUS_S", "MS", 7, {{"RATEGRP", "\"20\""}, {"RST", "FALSE"}, {"INIT_MOD", "FALSE"}, {"BW_ADD", "0"},
                                     {"BR_ADD", "0"}, {"AR_ADD", "0"}, {"AW_ADD", "0"}},
               {cdr_group{"RPTp", {{{"PORT_", "T2.TCP_P"}, {"TIME_OUT_", "30.0"}, {"ASC_RTU_", "2"}, {"NET_ADDR_", "1"}}}},
                cdr_group{"RPTbw", {{{"BW_T_", "\"DEFAULT\""}, {"BW_DR_", "FALSE"}},
                                    {{"BW_T_", "\"READ\""}, {"BW_DR_", "TRUE"}},
                                    {{"BW_T_", "\"DEFAULT\""}, {"BW_DR_", "FALSE"}}}},
                cdr_group{"RPTbr", {{{"BR_V_", "TRUE"}}}},
                cdr_group{"RPTar", {{{"AR_M_", "1.0"}, {"AR_V_", "7.0"}}}},
                cdr_group{"RPTaw", {{{"AW_M_", "1.0"}, {"AW_T_", "\"DEFAULT\""}, {"AW_DR_", "3.0"}},
                                    {{"AW_M_", "1.0"}, {"AW_T_", "\"READ\""}, {"AW_DR_", "1234.0"}},
                                    {{"AW_M_", "1.0"}, {"AW_T_", "\"DEFAULT\""}, {"AW_DR_", "5.0"}}}}});
}

std::vector<uint16_t> registers(modbus_t* ctx) {
    std::vector<uint16_t> r(3, 0xFFFF);
    if (modbus_read_registers(ctx, 0, 3, r.data()) != 3) r.clear();
    return r;
}

std::vector<uint8_t> coils(modbus_t* ctx) {
    std::vector<uint8_t> c(3, 0xFF);
    if (modbus_read_bits(ctx, 0, 3, c.data()) != 3) c.clear();
    return c;
}

TEST(ModbusApp, OutsideMastersCannotWriteTheRowsTheSlaveBlockWrites) {
    cdr_app app;
    add_slave_with_read_rows(app);
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result gen = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    const int scan_port = free_tcp_port();
    controller_run run(d, shown_run_args({"MS.AW_V_1", "MS.AW_V_3", "MS.BW_V_3", "MS.ERR_NUM_1"}),
                       controller_env(d, {"QX_NET_BIND=127.0.0.1", "QX_MODBUS_TCP_PORT=" + std::to_string(scan_port)}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();

    modbus_t* ctx = modbus_new_tcp("127.0.0.1", scan_port);
    ASSERT_NE(ctx, nullptr);
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 3, 0);
    // The scanner listens once the application runs; the first answer shows it.
    std::vector<uint16_t> before;
    for (int i = 0; i < 100 && before.empty(); ++i) {
        if (modbus_connect(ctx) == 0) before = registers(ctx);
        if (before.empty()) {
            modbus_close(ctx);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    ASSERT_EQ(before, (std::vector<uint16_t>{3, 1234, 5}));
    const std::vector<uint8_t> coils_before = coils(ctx);
    ASSERT_EQ(coils_before, (std::vector<uint8_t>{0, 1, 0}));

    // Writes that touch a READ row: exception 2, and nothing changed.
    const uint16_t three[3] = {7, 8, 9};
    const uint8_t bits[3] = {1, 0, 1};
    struct Refused {
        const char* what;
        std::function<int()> write;
    } refused[] = {
        {"function 6 to the READ register", [&] { return modbus_write_register(ctx, 1, 77); }},
        {"function 16 across the READ register", [&] { return modbus_write_registers(ctx, 0, 3, three); }},
        {"function 16 ending on the READ register", [&] { return modbus_write_registers(ctx, 0, 2, three); }},
        {"function 5 to the READ coil", [&] { return modbus_write_bit(ctx, 1, 0); }},
        {"function 15 across the READ coil", [&] { return modbus_write_bits(ctx, 0, 3, bits); }},
    };
    for (const Refused& r : refused) {
        errno = 0;
        EXPECT_EQ(r.write(), -1) << r.what;
        EXPECT_EQ(errno, EMBXILADD) << r.what << ": " << modbus_strerror(errno);
        EXPECT_EQ(registers(ctx), before) << r.what << ": the registers read back unchanged";
        EXPECT_EQ(coils(ctx), coils_before) << r.what << ": the coils read back unchanged";
    }

    // The master's rows still take writes, and the block reads them.
    EXPECT_EQ(modbus_write_register(ctx, 2, 55), 1) << modbus_strerror(errno);
    EXPECT_EQ(modbus_write_registers(ctx, 0, 1, three), 1) << modbus_strerror(errno);
    EXPECT_EQ(modbus_write_bit(ctx, 2, 1), 1) << modbus_strerror(errno);
    EXPECT_EQ(registers(ctx), (std::vector<uint16_t>{7, 1234, 55}));
    EXPECT_EQ(coils(ctx), (std::vector<uint8_t>{0, 1, 1}));
    std::vector<std::string> samples;
    EXPECT_TRUE(sample_until(
        run, samples,
        [](const std::string& s) {
            return value_in(s, "MS.AW_V_1") == "7" && value_in(s, "MS.AW_V_3") == "55" && value_in(s, "MS.BW_V_3") == "1";
        },
        20000))
        << (samples.empty() ? std::string() : samples.back());
    modbus_close(ctx);
    modbus_free(ctx);

    // mbpoll, another outside master: the same refusal, the same value read back.
    const std::string common = "-m tcp -p " + std::to_string(scan_port) + " -a 1 -o 3 127.0.0.1";
    const std::string written = run_mbpoll("-t 4 -r 2 " + common + " 4321");
    EXPECT_NE(written.find("Illegal data address"), std::string::npos) << written;
    const std::string read = run_mbpoll("-t 4 -r 2 -c 1 -1 " + common);
    EXPECT_NE(read.find("[2]: \t1234"), std::string::npos) << read;
    const std::string coil = run_mbpoll("-t 0 -r 2 " + common + " 0");
    EXPECT_NE(coil.find("Illegal data address"), std::string::npos) << coil;
    EXPECT_EQ(value_in(run.command("show"), "MS.ERR_NUM_1"), "2") << "the exception is counted and kept";

    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
}

}  // namespace
