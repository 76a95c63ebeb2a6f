// The field-bus scanner against an independent Modbus/TCP server (libmodbus, the
// tests' modbus_peer): telegrams longer than one PDU are cut and put together again,
// a read/write pair too long for one telegram is written and then read, the scan
// rate, the block enable, and a server that is gone (link error, defaults).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "field.h"

namespace {

// What the data-move routines of the table below saw and give.
std::vector<unsigned> g_input_regs, g_holding_back, g_rw_read, g_rw_back;
int g_defaults = 0;
int g_all_failed = TRUE;

std::vector<unsigned> words(const unsigned char* p, int n) {
    std::vector<unsigned> out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned>(p[2 * i] * 256 + p[2 * i + 1]));
    return out;
}
void put_words(unsigned char* p, int n, unsigned first) {
    for (int i = 0; i < n; ++i) {
        const unsigned v = first + static_cast<unsigned>(i);
        p[2 * i] = static_cast<unsigned char>(v >> 8);
        p[2 * i + 1] = static_cast<unsigned char>(v & 0xFF);
    }
}
void read_inputs(unsigned char* p) { g_input_regs = words(p, 200); }
void write_130(unsigned char* p) { put_words(p, 130, 5000); }
void read_back_130(unsigned char* p) { g_holding_back = words(p, 130); }
void rw_read(unsigned char* p) { g_rw_read = words(p, 130); }
void rw_write(unsigned char* p) { put_words(p, 5, 7000); }
void read_back_5(unsigned char* p) { g_rw_back = words(p, 5); }
void load_defaults() { ++g_defaults; }
int check_links() { return g_all_failed; }

// In order: input registers 0..199 (two telegrams), holding registers 100..229
// written (two) and read back (two), the pair reading 0..129 and writing 250..254
// (too long for function 23: written, then read in two), 250..254 read back.
IORec g_table[] = {
    {FBUS_CYCLIC_TELEGRAM, 1, 4, 0, 200, read_inputs},  {FBUS_CYCLIC_TELEGRAM, 1, 16, 100, 130, write_130},
    {FBUS_CYCLIC_TELEGRAM, 1, 3, 100, 130, read_back_130}, {FBUS_CYCLIC_TELEGRAM, 1, 23, 0, 130, rw_read},
    {FBUS_CYCLIC_TELEGRAM, 1, 23, 250, 5, rw_write},    {FBUS_CYCLIC_TELEGRAM, 1, 3, 250, 5, read_back_5},
};

struct port_values {
    QXBOOLEAN enable = TRUE, reset = FALSE, scanning = FALSE, idle = FALSE;
    REAL rate = 0.0f, timeout = 1.0f, connect_timeout = 2.0f;
    int proto = 0, link = TRUE, exception = FALSE;
    INTEGER ip[4] = {127, 0, 0, 1};
    INTEGER error = 0, sent = 0, received = 0, timeouts = 0, state = 0;
    FieldBusMstr m{};
    port_values() {
        m.pBlockEnable = &enable;
        m.pScanRate = &rate;
        m.pTimeOut = &timeout;
        m.pConnectTO = &connect_timeout;
        m.pErrorCntRst = &reset;
        m.pProtoId = &proto;
        m.pIpAddr1 = &ip[0];
        m.pIpAddr2 = &ip[1];
        m.pIpAddr3 = &ip[2];
        m.pIpAddr4 = &ip[3];
        m.pLinkError = &link;
        m.pScanTime = &scanning;
        m.pIdleTime = &idle;
        m.pErrorNum = &error;
        m.pExceptError = &exception;
        m.pMsgSendCnt = &sent;
        m.pMsgRecvCnt = &received;
        m.pTimeoutCnt = &timeouts;
        m.BlockState = &state;
        m.NextScan = 0;
        m.pRecBase = g_table;
        m.pLoadDefaults = load_defaults;
        m.pCheckLnkErr = check_links;
        m.NumRec = static_cast<int>(sizeof g_table / sizeof g_table[0]);
    }
};

struct peer {
    pid_t pid = -1;
    int port = 0;
    int out = -1;
    peer() {
        int p[2];
        if (::pipe(p) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(p[1], 1);
            ::close(p[0]);
            ::execl(MODBUS_PEER, MODBUS_PEER, "tcp", "0", "1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(p[1]);
        char line[64] = {};
        size_t n = 0;
        while (n + 1 < sizeof line && ::read(p[0], line + n, 1) == 1 && line[n] != '\n') ++n;
        if (std::strncmp(line, "ready ", 6) == 0) port = std::atoi(line + 6);
        out = p[0];  // its state lines stay in the pipe, a few KB
    }
    ~peer() {
        stop();
        if (out >= 0) ::close(out);
    }
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

std::vector<unsigned> range(unsigned first, int n) {
    std::vector<unsigned> v;
    for (int i = 0; i < n; ++i) v.push_back(first + static_cast<unsigned>(i));
    return v;
}

TEST(FieldBusScan, TelegramsCutRateEnableAndLostServer) {
    ::signal(SIGPIPE, SIG_IGN);
    peer server;
    ASSERT_NE(server.port, 0);
    port_values p;
    int work = 0;

    FieldBusScanMstr(&p.m, server.port, &work);
    EXPECT_EQ(work, server.port);
    EXPECT_EQ(p.link, FALSE) << "error " << p.error;
    EXPECT_EQ(p.state, FBUS_STATE_SCANNING);
    // 2 + 2 + 2 + (1 + 2) + 1 telegrams, each answered.
    EXPECT_EQ(p.sent, 10);
    EXPECT_EQ(p.received, 10);
    EXPECT_EQ(p.exception, FALSE);
    EXPECT_EQ(g_input_regs, range(1000, 200));
    EXPECT_EQ(g_holding_back, range(5000, 130));
    std::vector<unsigned> rw = range(2000, 100), written = range(5000, 30);
    rw.insert(rw.end(), written.begin(), written.end());
    EXPECT_EQ(g_rw_read, rw);
    EXPECT_EQ(g_rw_back, range(7000, 5));

    // Within the scan rate the port waits.
    p.rate = 60.0f;
    p.m.NextScan = 0;
    FieldBusScanMstr(&p.m, server.port, &work);
    FieldBusScanMstr(&p.m, server.port, &work);
    EXPECT_EQ(p.idle, TRUE);
    EXPECT_EQ(p.sent, 20);
    // Disabled: no telegram, the connection closed.
    p.rate = 0.0f;
    p.m.NextScan = 0;
    p.enable = FALSE;
    FieldBusScanMstr(&p.m, server.port, &work);
    EXPECT_EQ(p.state, FBUS_STATE_DISABLED);
    EXPECT_EQ(p.m.Socket, -1);
    EXPECT_EQ(p.sent, 20);
    // RST clears the counters.
    p.enable = TRUE;
    p.reset = TRUE;
    FieldBusScanMstr(&p.m, server.port, &work);
    EXPECT_EQ(p.sent, 10);
    p.reset = FALSE;

    // The server is gone: no connection, the link error, the defaults (the master's
    // link check says every port failed).
    server.stop();
    const auto before = std::chrono::steady_clock::now();
    FieldBusScanMstr(&p.m, server.port, &work);
    FieldBusScanMstr(&p.m, server.port, &work);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    EXPECT_EQ(p.link, TRUE);
    EXPECT_EQ(p.error, FBUS_ERR_LINK);
    EXPECT_EQ(p.state, FBUS_STATE_LINK_ERROR);
    EXPECT_GE(g_defaults, 1);
    // Not while another port still has its link.
    const int defaults = g_defaults;
    g_all_failed = FALSE;
    FieldBusScanMstr(&p.m, server.port, &work);
    EXPECT_EQ(g_defaults, defaults);
    FieldBusScanMasterOnExit(&p.m);
    EXPECT_EQ(p.m.Exiting, 1);
}

}  // namespace
