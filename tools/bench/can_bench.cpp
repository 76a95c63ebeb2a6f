// Benchmark of the CANopen runtime on a simulated bus, run by hand (never a test).
//
// The controller's port (MSCAN controller 0, node 5) runs in this program on its
// simulated bus; a peer joins the bus over loopback UDP, as an outside node
// does. Measured in the same run:
//   (a) the raw transport: UDP datagrams of 16 bytes to a local echo socket and
//       back, one at a time;
//   (b) frames through the port and back: SDO upload requests answered by the
//       controller's SDO server, one at a time (round trips per second), and
//       with up to 32 requests outstanding (frames per second each way);
//   (c) the PDO round trip: an event-driven RPDO from the peer, whose callback
//       sends a TPDO at once, until the TPDO reaches the peer (median, 99th
//       percentile, maximum).
// It prints each figure and the ratio of (b) and (c) to (a); while it measures, a
// line on standard error names each measurement as it starts.
//
//   can_bench [N]        (default N: 20000 round trips per measurement)
//
// With --full-bus it measures instead the port on a full 1 Mbit/s bus beside the
// same run on an idle bus: a node, a member of the bus in this program as a
// simulated node of the hardware is, sends the port's event-driven RPDO 2 every
// 2 ms with a count; on the full bus a peer in a process of its own sends over UDP
// 8-byte frames between other nodes, of a lower priority than the node's, each
// millisecond as many as the bus carries at its longest frame (about 7,400 a
// second, the whole bus); a third run has the peer send 135 % of that, more than
// any bus carries. The port's 10 ms rate group is a task of the host kernel
// released by a tick thread under the interrupt lock (at the host's highest
// real-time priority where the host grants it, as the host controller's tick); a
// release that finds the group's last pass unfinished is a slip. The port is
// opened by a start-up task of priority 0, as the application's start-up opens
// it. The three runs are made under the default policy and under QX_REALTIME=1
// (the tasks under SCHED_FIFO, memory locked, as the host controller runs with
// the setting), each in a process of its own. Printed per run: releases and
// slips, the 99th percentile of how late the group's passes started after their
// release was due, the frames the port received, its receive FIFO's overflows,
// the node's frames that reached the port, and the CPU time of this process (the
// port, the bus with its UDP port, the kernel and the node) per second, per
// received frame and per received frame beyond the idle run, the last also
// without the node's own thread (the node's frames reach the port through the bus
// in either case); then, per policy, the CPU of each thread of the process.
//
//   can_bench --full-bus [SECONDS]   (default 8 s a run)
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "can_bus.h"
#include "host_wait.h"
#include "co_fixture.h"
#include "mscan_sim.h"
#include "vxhost.h"
#include "../common/tool_options.h"

namespace {

using Clock = std::chrono::steady_clock;

int udp_socket() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    return s;
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int port_of(int s) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

void send_frame(int s, const sockaddr_in &to, uint32_t cob, const uint8_t *data, uint8_t len) {
    canbus::Frame f;
    f.can_id = cob;
    f.len = len;
    std::memcpy(f.data, data, len);
    uint8_t bytes[16];
    canbus::encode(f, bytes);
    sendto(s, bytes, 16, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
}

// Waits for a frame of a COB-ID (others are passed over); false after 1 s.
bool wait_frame(int s, uint32_t cob) {
    for (;;) {
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) return false;
        uint8_t bytes[64];
        const ssize_t n = recv(s, bytes, sizeof bytes, 0);
        canbus::Frame f;
        if (n == 16 && canbus::decode(bytes, 16, f) && f.can_id == cob) return true;
    }
}

CoFixture *g_fx = nullptr;
void on_event(CallbackEventType *e) {
    if (e->EventType == RPDO_RECEIVED && e->EventInfo == 2) SendPdo(&g_fx->image, 1);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// ---- The full bus ----------------------------------------------------------------

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The CPU time of each thread of this process by its name (threads of one name
// summed), from the scheduler's own account in /proc.
std::map<std::string, double> thread_cpu() {
    std::map<std::string, double> out;
    DIR *d = opendir("/proc/self/task");
    if (d == nullptr) return out;
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string dir = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(dir + "/comm"), stat(dir + "/schedstat");
        std::string name;
        double ns = 0;
        if (std::getline(comm, name) && (stat >> ns)) out[name] += ns / 1e9;
    }
    closedir(d);
    return out;
}

// The longest a standard 8-byte frame can be on the bus: 98 bits from the start of
// frame to the CRC's end, a stuff bit after every four of them, and 13 bits of
// delimiters, end of frame and intermission. At 1 Mbit/s, 135 us.
constexpr double kFullFrameSeconds = 135e-6;

// The flooding peer's process: every millisecond, as many frames as `load` (1 = the
// whole bus) of the bus's time carries, for `seconds`.
pid_t start_flood(int bus_port, double seconds, double load) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int other = udp_socket();
    const sockaddr_in bus = loopback(bus_port);
    const uint8_t bytes[8] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const double per_ms = load * 1e-3 / kFullFrameSeconds;
    double owed = 0;
    auto next = Clock::now();
    while (Clock::now() < end) {
        for (owed += per_ms; owed >= 1.0; owed -= 1.0) send_frame(other, bus, 0x4B0, bytes, 8);
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
    }
    _exit(0);
}

long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct RateGroup {
    SEM_ID release = nullptr;
    std::atomic<bool> busy{false};
    std::atomic<bool> stop{false};
    std::atomic<long long> passes{0};
    std::atomic<long long> due_ns{0};      // when the present release was due
    std::atomic<bool> measuring{true};
    std::vector<double> late_ms;           // how late each pass started after its release was due
};

void *rate_group_task(void *param) {
    auto *g = static_cast<RateGroup *>(param);
    while (!g->stop.load()) {
        if (semTake(g->release, WAIT_FOREVER) != 0) continue;
        if (g->stop.load()) break;
        if (g->measuring.load() && g->late_ms.size() < g->late_ms.capacity())
            g->late_ms.push_back(static_cast<double>(now_ns() - g->due_ns.load()) / 1e6);
        CanOpen(0, 10);
        g->passes.fetch_add(1);
        g->busy.store(false);
    }
    return nullptr;
}

// The measurement that starts now, on standard error (the figures go to standard
// output).
void starting(const char *what) {
    std::fprintf(stderr, "can_bench: %s ...\n", what);
    std::fflush(stderr);
}

std::atomic<uint32_t> g_rpdo2{0};
void count_rpdo2(CallbackEventType *e) {
    if (e->EventType == RPDO_RECEIVED && e->EventInfo == 2) g_rpdo2.fetch_add(1);
}

// The start-up task: opens the bus's UDP port and the CANopen port, as the
// application's start-up does in the host controller (a task of priority 0).
struct StartUp {
    CoFixture *fx = nullptr;
    int bus_port = -1;
    bool opened = false;
};

void *start_up_task(void *param) {
    auto *s = static_cast<StartUp *>(param);
    s->bus_port = canbus::listen_udp("MSCAN0", 0);
    s->opened = CanOpenInit(&s->fx->image, 1) == 0;
    return nullptr;
}

struct FullBusRun {
    long long releases = 0, slips = 0;
    double p99_late_ms = 0;
    uint32_t received = 0, overflows = 0, node_got = 0, node_sent = 0;
    double cpu_s = 0, seconds = 0;
    std::map<std::string, double> threads;   // CPU seconds of the run by thread
};

FullBusRun full_bus_run(double load, double seconds, const char *policy) {
    char what[200];
    if (load > 0)
        std::snprintf(what, sizeof what, "%s policy: the port on a bus with a peer at %.0f %% of its rate, for %.1f s",
                      policy, load * 100, seconds);
    else
        std::snprintf(what, sizeof what, "%s policy: the port on an idle bus, for %.1f s", policy, seconds);
    starting(what);
    FullBusRun out;
    canbus::reset();
    mscan_sim::reset();
    CoFixture fx(0);
    fx.image.BaudRate = 1000;
    fx.image.CallBackFunction = count_rpdo2;
    g_rpdo2 = 0;
    StartUp start;
    start.fx = &fx;
    const QXOS_PROCESSID starting =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(start_up_task), 65536, 0, "tAppStart", &start);
    QXOS_ResumeProcess(starting);
    if (!qxhost::task_join(starting, 10000) || !start.opened || start.bus_port < 0) {
        std::fprintf(stderr, "the port could not be opened\n");
        std::exit(1);
    }
    const int bus_port = start.bus_port;
    RateGroup g;
    g.release = semCCreate(0, 0);
    g.late_ms.reserve(static_cast<size_t>(seconds * 100) + 100);
    const QXOS_PROCESSID task =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(rate_group_task), 65536, 50, "tRg10", &g);
    QXOS_ResumeProcess(task);
    // The node: a member of the bus, as a simulated node of the hardware is.
    const int node = canbus::attach("MSCAN0", nullptr, nullptr);
    canbus::Frame start_frame;
    start_frame.len = 2;
    start_frame.data[0] = 0x01;
    start_frame.data[1] = 0x05;
    canbus::send(node, start_frame);   // NMT: node 5 operational
    std::atomic<bool> node_stop{false};
    std::thread node_thread([&] {
        (void)pthread_setname_np(pthread_self(), "node");
        auto next = Clock::now();
        while (!node_stop.load()) {
            canbus::Frame f;
            f.can_id = 0x305;
            f.len = 4;
            ++out.node_sent;
            std::memcpy(f.data, &out.node_sent, 4);
            canbus::send(node, f);
            next += std::chrono::milliseconds(2);
            std::this_thread::sleep_until(next);
        }
    });
    const pid_t flooding = load > 0 ? start_flood(bus_port, seconds, load) : -1;

    const double cpu0 = cpu_seconds();
    const auto threads0 = thread_cpu();
    const auto t0 = Clock::now();
    const uint32_t rx0 = fx.image.RxCounter;
    // The tick: releases the rate group every 10 ms under the interrupt lock, from
    // a thread at the host's highest real-time priority where the host grants it,
    // as the host controller's tick (under either policy).
    std::thread tick([&] {
        (void)pthread_setname_np(pthread_self(), "qx-tick");
        struct sched_param sp;
        std::memset(&sp, 0, sizeof sp);
        sp.sched_priority = qxhost::realtime_tick_priority();
        (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
        auto next = t0;
        const auto t_end = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < t_end) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            const int key = intLock();
            ++out.releases;
            if (g.busy.exchange(true)) ++out.slips;
            g.due_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count());
            semGive(g.release);
            intUnlock(key);
        }
        // Taken here, while the tick's own thread is still there to be counted.
        out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        out.cpu_s = cpu_seconds() - cpu0;
        out.threads = thread_cpu();
        for (auto &[name, s] : out.threads) {
            const auto was = threads0.find(name);
            if (was != threads0.end()) s -= was->second;
        }
    });
    tick.join();
    node_stop.store(true);
    node_thread.join();
    if (flooding > 0) waitpid(flooding, nullptr, 0);
    int key = intLock();
    out.received = fx.image.RxCounter - rx0;
    g.measuring.store(false);
    intUnlock(key);
    // The node's last frames: one more pass takes them.
    usleep(20000);
    key = intLock();
    g.busy.store(true);
    semGive(g.release);
    intUnlock(key);
    usleep(50000);
    g.stop.store(true);
    semGive(g.release);
    usleep(50000);
    if (!qxhost::task_join(task, 10000)) {
        std::fprintf(stderr, "the rate group did not end\n");
        std::exit(1);
    }
    if (!g.late_ms.empty()) out.p99_late_ms = percentile(g.late_ms, 0.99);
    out.overflows = fx.image.RxOverFlowCounter;
    out.node_got = g_rpdo2.load();
    CanOpenClose();
    CanOpenInit(nullptr, 0);
    canbus::reset();
    return out;
}

// The three runs under one policy, printed as rows of the table; in a process of
// its own (real-time scheduling, once on, holds for the rest of a process).
int full_bus_under(double seconds, bool realtime) {
    const char *policy = realtime ? "QX_REALTIME=1" : "default";
    if (realtime) {
        ::setenv("QX_REALTIME", "1", 1);
    } else {
        ::unsetenv("QX_REALTIME");
    }
    std::string report;
    qxhost::realtime_from_setting(report);
    if (!report.empty()) std::printf("%s: %s\n", policy, report.c_str());
    struct Row {
        const char *name;
        FullBusRun run;
    };
    const Row rows[] = {{"idle", full_bus_run(0.0, seconds, policy)},
                        {"full", full_bus_run(1.0, seconds, policy)},
                        {"over", full_bus_run(1.35, seconds, policy)}};
    const FullBusRun &idle = rows[0].run;
    // The CPU of a run per second, with or without the simulated node's own thread
    // (a device of its own on a real bus, which costs the controller nothing).
    const auto per_second = [](const FullBusRun &r, bool with_node) {
        const auto node = r.threads.find("node");
        const double node_s = with_node || node == r.threads.end() ? 0.0 : node->second;
        return (r.cpu_s - node_s) / r.seconds;
    };
    const auto beyond_idle = [&](const FullBusRun &r, bool with_node) {
        if (r.received <= idle.received) return 0.0;
        return 1e6 * (per_second(r, with_node) - per_second(idle, with_node)) /
               (r.received / r.seconds - idle.received / idle.seconds);
    };
    for (const Row &row : rows) {
        const FullBusRun &r = row.run;
        const double per_frame = r.received > 0 ? 1e6 * r.cpu_s / r.received : 0.0;
        std::printf("%-13s %-5s %9lld %6lld %8.2f %10u %9u %5u/%-5u %10.1f %12.2f %12.2f %16.2f\n", policy, row.name,
                    r.releases, r.slips, r.p99_late_ms, r.received, r.overflows, r.node_got, r.node_sent,
                    1e3 * r.cpu_s / r.seconds, per_frame, beyond_idle(r, true), beyond_idle(r, false));
    }
    std::printf("%s: CPU ms/s by thread (idle / full / over):", policy);
    for (const auto &[name, s] : rows[1].run.threads) {
        std::printf(" %s", name.c_str());
        for (const Row &row : rows) {
            const auto it = row.run.threads.find(name);
            std::printf("%s%.1f", &row == rows ? " " : "/", it != row.run.threads.end() ? 1e3 * it->second / row.run.seconds : 0.0);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

int full_bus(double seconds) {
    std::printf("%-13s %-5s %9s %6s %8s %10s %9s %11s %10s %12s %12s %16s\n", "policy", "bus", "releases", "slips",
                "p99 late", "received", "overflows", "node frames", "CPU ms/s", "CPU us/frame", "beyond idle",
                "without the node");
    std::fflush(stdout);
    for (const bool realtime : {false, true}) {
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) _exit(full_bus_under(seconds, realtime));
        int status = 0;
        (void)qxhost::restarting([&] { return waitpid(pid, &status, 0); });
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    static const char usage[] =
        "usage: can_bench [N]\n"
        "       can_bench --full-bus [S]\n"
        "Benchmark of the CANopen runtime on a simulated bus, run by hand: raw UDP round\n"
        "trips, SDO round trips and frames through the controller's port, and the PDO\n"
        "round trip, with their ratios to the raw transport.\n"
        "  N           round trips per measurement (default 20000)\n"
        "  --full-bus  a peer at the whole bit rate of a 1 Mbit/s bus into a CANopen port for\n"
        "              S seconds (default 8), beside the same run with an idle bus and one\n"
        "              with the peer at 135 % of what the bus carries, under the default\n"
        "              policy and under QX_REALTIME=1\n"
        "  --help      this text\n";
    tool_options::check(argc, argv, usage, {{"--full-bus", false}});
    if (argc > 1 && std::strcmp(argv[1], "--full-bus") == 0) return full_bus(argc > 2 ? std::atof(argv[2]) : 8.0);
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;

    const std::string count = std::to_string(n);
    starting(("raw UDP round trips, " + count).c_str());
    // (a) raw UDP round trips against an echo socket.
    const int echo = udp_socket(), client = udp_socket();
    std::atomic<bool> stop{false};
    std::thread echo_thread([&] {
        uint8_t b[64];
        while (!stop.load()) {
            pollfd p{echo, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t k = recvfrom(echo, b, sizeof b, 0, reinterpret_cast<sockaddr *>(&from), &len);
            if (k > 0) sendto(echo, b, static_cast<size_t>(k), 0, reinterpret_cast<sockaddr *>(&from), len);
        }
    });
    const sockaddr_in echo_to = loopback(port_of(echo));
    uint8_t zero[8] = {};
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        send_frame(client, echo_to, 0x123, zero, 8);
        uint8_t b[64];
        recv(client, b, sizeof b, 0);
    }
    const double raw_s = std::chrono::duration<double>(Clock::now() - t0).count();
    const double raw_rate = n / raw_s;

    // The controller's port and its processing loop.
    canbus::reset();
    mscan_sim::reset();
    const int bus_port = canbus::listen_udp("MSCAN0", 0);
    CoFixture fx(0);
    g_fx = &fx;
    fx.image.CallBackFunction = on_event;
    fx.v2002 = 0x11223344u;
    if (CanOpenInit(&fx.image, 1) != 0) {
        std::fprintf(stderr, "the port could not be opened\n");
        return 1;
    }
    std::thread controller([&] {
        while (!stop.load()) {
            if (CanOpenProcessRx(0) == 0) std::this_thread::yield();
        }
    });
    const int peer = udp_socket();
    const sockaddr_in bus = loopback(bus_port);
    send_frame(peer, bus, 0x000, zero, 0);   // any frame joins; an NMT frame of length 0 does nothing
    const uint8_t upload[8] = {0x40, 0x00, 0x10, 0, 0, 0, 0, 0};

    // (b) one at a time.
    starting(("SDO round trips through the controller's port, one at a time, " + count).c_str());
    int lost = 0;
    t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        send_frame(peer, bus, 0x605, upload, 8);
        if (!wait_frame(peer, 0x585)) ++lost;
    }
    const double sdo_s = std::chrono::duration<double>(Clock::now() - t0).count();
    const double sdo_rate = n / sdo_s;
    // ... and with up to 32 outstanding.
    starting(("SDO requests with 32 outstanding, " + count).c_str());
    int sent = 0, answered = 0;
    t0 = Clock::now();
    while (answered < n) {
        while (sent < n && sent - answered < 32) {
            send_frame(peer, bus, 0x605, upload, 8);
            ++sent;
        }
        if (!wait_frame(peer, 0x585)) {
            ++lost;
            sent = answered;   // give up on what was outstanding
            continue;
        }
        ++answered;
    }
    const double burst_s = std::chrono::duration<double>(Clock::now() - t0).count();
    const double burst_rate = n / burst_s;

    // (c) the PDO round trip, in operational state.
    starting(("PDO round trips, " + count).c_str());
    send_frame(peer, bus, 0x000, std::vector<uint8_t>{0x01, 0x05}.data(), 2);
    usleep(100000);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(n));
    const uint8_t pdo[4] = {1, 2, 3, 4};
    for (int i = 0; i < n; ++i) {
        const auto a = Clock::now();
        send_frame(peer, bus, 0x305, pdo, 4);
        if (!wait_frame(peer, 0x185)) {
            ++lost;
            continue;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
    }

    stop.store(true);
    controller.join();
    echo_thread.join();
    CanOpenClose();
    canbus::reset();

    const double raw_us = 1e6 / raw_rate;
    std::printf("raw UDP round trip (16-byte datagrams):   %9.0f /s  %7.1f us\n", raw_rate, raw_us);
    std::printf("SDO request and answer, one at a time:     %9.0f /s  %7.1f us  (%.2f x raw)\n", sdo_rate,
                1e6 / sdo_rate, (1e6 / sdo_rate) / raw_us);
    std::printf("SDO requests, 32 outstanding:              %9.0f frames/s each way\n", burst_rate);
    if (!us.empty()) {
        std::printf("PDO round trip (RPDO in, TPDO out):  median %7.1f us  p99 %7.1f us  max %7.1f us  (%.2f x raw)\n",
                    percentile(us, 0.5), percentile(us, 0.99), percentile(us, 1.0), percentile(us, 0.5) / raw_us);
    }
    std::printf("frames without an answer: %d\n", lost);
    return 0;
}
