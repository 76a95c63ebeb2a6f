// The controller's Modbus side of the network benchmark (started by
// tools/bench/net_bench.cpp, never by hand): eight Modbus/TCP slave ports of
// unit 7 behind the connection scanner on the port given, each answering out of
// 64 holding registers from address 0; on command, up to eight master poll
// tasks that read 10 holding registers from a Modbus/TCP server, one request
// after the other without a pause.
//
//   net_bench_mb <scanner port>
// Commands besides those of net_bench_side.h:
//   master <count> <server port>  -> "ok" once the poll tasks are started
//   stop                          -> "ok" once they are deleted and their connections closed
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modbus_frame.h"
#include "net_bench_side.h"
#include "../common/tool_options.h"

extern "C" {
extern INTEGER mr_i[10];
QXOS_PROCESS scan_tcp(void);
}

namespace {

constexpr int kSlaves = 8, kFirstClientRow = 10, kMasters = 8;

struct SlaveData {
    QXBOOLEAN coils[16] = {};
    QXBOOLEAN inputs[16] = {};
    short input_regs[64] = {};
    short holding[64] = {};
    QXBOOLEAN enable = TRUE;
    INTEGER format = 2, ecnt = 0, tcnt = 0, ernum = 0;
    REAL timeout = 2.0f;
    int flags[1] = {};
};
SlaveData g_slaves[kSlaves];

// One master port: a table of one row (read 10 holding registers of unit 1
// from 127.0.0.1) and the end row.
struct MasterData {
    INTEGER unit = 1, timeout = 1000, dev = 0, format = 2, elapsed = 0, pass_time = 0;
    int ip[5] = {127, 0, 0, 1, 0};
    int *ip_ptr[5] = {};
    unsigned int status[2] = {};
    QXBOOLEAN dout[1] = {}, din[1] = {};
    unsigned short ain[16] = {}, reg[16] = {};
    int flags[1] = {};
    struct modtable table[2];
};
MasterData g_masters[kMasters];
int g_running = 0;

void start_masters(int count, int server_port) {
    ::setenv("QX_MODBUS_TCP_SERVER_PORT", std::to_string(server_port).c_str(), 1);
    for (int k = 0; k < count; ++k) {
        MasterData &m = g_masters[k];
        m.dev = kFirstClientRow + k;
        for (int i = 0; i < 5; ++i) m.ip_ptr[i] = &m.ip[i];
        std::memset(m.table, 0, sizeof m.table);
        m.table[0] = {&m.unit, 3, m.status, 0, 0, 10, &m.timeout, reinterpret_cast<int *>(&m.ip_ptr[0]),
                      reinterpret_cast<int *>(&m.ip_ptr[1]), reinterpret_cast<int *>(&m.ip_ptr[2]),
                      reinterpret_cast<int *>(&m.ip_ptr[3]), reinterpret_cast<int *>(&m.ip_ptr[4]), 0};
        std::memset(&m.table[1], 0xFF, sizeof m.table[1]);
        m.table[1].unit = reinterpret_cast<INTEGER *>(static_cast<std::uintptr_t>(0xFFFFFFFFu));
        modpoll(&m.dev, &m.format, m.flags, m.dout, m.din, m.ain, m.reg, m.table, nullptr, &m.elapsed, &m.pass_time,
                TRUE, k, 0);
    }
    g_running = count;
}

void stop_masters() {
    for (int k = 0; k < g_running; ++k) {
        QXOS_KillProcess(_modMPid[k]);
        qxhost::task_join(_modMPid[k], 10000);
        _modMPid[k] = 0;
        MOD_ShutdownTCPSocket(kFirstClientRow + k, 0);
    }
    g_running = 0;
}

}  // namespace

int main(int argc, char **argv) {
    static const char usage[] =
        "usage: net_bench_mb <scanner port>\n"
        "Not for users: the controller's Modbus side of net_bench, which starts it and\n"
        "speaks to it on its standard input and output. Run net_bench instead.\n";
    tool_options::check(argc, argv, usage, {});
    if (argc < 2) {
        std::fprintf(stderr, "usage: net_bench_mb <scanner port>\n");
        return 2;
    }
    qxhost::console_set_sink(&net_bench_side::discard, nullptr);
    ::setenv("QX_MODBUS_TCP_PORT", argv[1], 1);
    ::unsetenv("QX_MODBUS_TCP_ALLOW");
    for (int dev = 1; dev < ndevs; ++dev) QXIO_devInit(dev);
    qxhost::app_started();
    ApplicationRunning = TRUE;
    TCP_scan_timeout = 2000;
    for (int k = 0; k < kSlaves; ++k) {
        SlaveData &s = g_slaves[k];
        for (int r = 0; r < 64; ++r) s.holding[r] = static_cast<short>(r);
        modbus(&mr_i[1 + k], &mr_i[9], &s.format, s.flags, s.coils, 0, 16, s.inputs, 0, 16, s.input_regs, 0, 64,
               s.holding, 0, 64, &s.ecnt, &s.tcnt, &s.ernum, k, 0, &s.timeout, &s.enable, &s.enable);
    }
    const QXOS_PROCESSID scanner = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(scan_tcp), 8192, 40, "scan_tcp", nullptr);
    QXOS_ResumeProcess(scanner);
    net_bench_side::start_paced_tasks();
    std::printf("ready\n");
    std::fflush(stdout);
    net_bench_side::serve_commands([](const std::string &command) {
        int count = 0, port = 0;
        if (std::sscanf(command.c_str(), "master %d %d", &count, &port) == 2) {
            if (g_running > 0) stop_masters();
            start_masters(count < 1 ? 1 : count > kMasters ? kMasters : count, port);
            std::printf("ok\n");
            return true;
        }
        if (command == "stop") {
            stop_masters();
            std::printf("ok\n");
            return true;
        }
        return false;
    });
    std::fflush(stdout);
    std::_Exit(0);
}
