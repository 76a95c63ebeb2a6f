// Benchmark of the Modbus master, run by hand (never a test).
//
// Starts a libmodbus Modbus/TCP server on a free loopback port inside this program,
// then measures, against that same server in the same run, (a) libmodbus's own
// client and (b) the controller's master poll task, each reading N times 10 holding
// registers, and prints the requests per second of both and their ratio.
//
//   modbus_bench [N]        (default N: 20000)
#include <arpa/inet.h>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "mb_devtab.h"
#include "modbus_frame.h"
#include "vxhost.h"

namespace {

std::atomic<long> g_served{0};

void serve(int port_out[1]) {
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", 0);
    modbus_mapping_t *m = modbus_mapping_new(16, 16, 64, 64);
    const int listener = modbus_tcp_listen(ctx, 2);
    sockaddr_in a;
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
    port_out[0] = ntohs(a.sin_port);
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        int s = listener;
        if (modbus_tcp_accept(ctx, &s) < 0) return;
        for (;;) {
            const int n = modbus_receive(ctx, query);
            if (n <= 0) break;
            modbus_reply(ctx, query, n, m);
            ++g_served;
        }
        modbus_close(ctx);
    }
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char **argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 20000;
    int port[1] = {0};
    std::thread server(serve, port);
    server.detach();
    while (port[0] == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // (a) libmodbus's client.
    modbus_t *client = modbus_new_tcp("127.0.0.1", port[0]);
    if (client == nullptr || modbus_connect(client) != 0) {
        std::fprintf(stderr, "libmodbus client cannot connect\n");
        return 1;
    }
    uint16_t regs[10];
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i)
        if (modbus_read_registers(client, 0, 10, regs) != 10) {
            std::fprintf(stderr, "libmodbus client read failed\n");
            return 1;
        }
    const double peer_s = seconds_since(t0);
    modbus_close(client);
    modbus_free(client);

    // (b) the master poll task: a table of one row, no pause between passes.
    char setting[16];
    std::snprintf(setting, sizeof setting, "%d", port[0]);
    ::setenv("QX_MODBUS_TCP_SERVER_PORT", setting, 1);
    QXIO_devInit(MB_TCP_CLIENT);
    qxhost::app_started();
    ApplicationRunning = TRUE;
    static INTEGER unit = 1, timeout = 1000, dev = MB_TCP_CLIENT, format = 2, elapsed = 0, pass_time = 0;
    static int ip[5] = {127, 0, 0, 1, 0};
    static int *ip_ptr[5] = {&ip[0], &ip[1], &ip[2], &ip[3], &ip[4]};
    static unsigned int status[2];
    static QXBOOLEAN dout[1], din[1];
    static unsigned short ain[16], reg[1];
    static int flags[1];
    static struct modtable table[2];
    std::memset(table, 0, sizeof table);
    table[0] = {&unit, 3, status, 0, 0, 10, &timeout, reinterpret_cast<int *>(&ip_ptr[0]),
                reinterpret_cast<int *>(&ip_ptr[1]), reinterpret_cast<int *>(&ip_ptr[2]),
                reinterpret_cast<int *>(&ip_ptr[3]), reinterpret_cast<int *>(&ip_ptr[4]), 0};
    std::memset(&table[1], 0xFF, sizeof table[1]);
    table[1].unit = reinterpret_cast<INTEGER *>(static_cast<std::uintptr_t>(0xFFFFFFFFu));
    modpoll(&dev, &format, flags, dout, din, ain, reg, table, nullptr, &elapsed, &pass_time, TRUE, 0, 0);
    // The task waits 2 s before its first row; the count starts with its first answer.
    while (g_served.load() == n) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const long start = g_served.load();
    t0 = std::chrono::steady_clock::now();
    while (g_served.load() - start < n) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double master_s = seconds_since(t0);
    QXOS_KillProcess(_modMPid[0]);

    const double peer_rate = n / peer_s, master_rate = n / master_s;
    std::printf("requests: %ld x read 10 holding registers over Modbus/TCP on loopback\n", n);
    std::printf("libmodbus client : %10.0f requests/s\n", peer_rate);
    std::printf("controller master: %10.0f requests/s\n", master_rate);
    std::printf("ratio master/libmodbus: %.2f\n", master_rate / peer_rate);
    std::fflush(stdout);
    std::_Exit(0);
}
