// Benchmark of a flood on the global data port, run by hand (never a test): one
// consumer exchange and its master task, a task of rate-group priority and one of
// the lowest that each sleep 5 ms per pass (as in net_bench), and a producer of the
// exchange sending every 20 ms from a host thread; first a quiet phase, then a
// phase in which another process, pinned to another CPU, sends datagrams of no
// exchange of the controller at the given rate (a line on standard error names
// each phase as it starts). Printed per phase: the passes of
// the two tasks that came more than a period late and the worst pass, the
// datagrams that woke the master task, the packets handed to the consumer, and the
// CPU time of the controller program per second.
//
//   gdx_flood_bench [--seconds S] [--rate DATAGRAMS_PER_SECOND] [--server-cpu A] [--flood-cpu B]
//   (defaults: 5 s per phase, 40000 a second, CPUs 0 and 1)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Sys.h"
#include "gdx_shared.h"
#include "net_bench_side.h"
#include "vxhost.h"
#include "../common/tool_options.h"

extern "C" int platform_type;
extern "C" QXOS_PROCESSID _GDXConsumerID[];

namespace {

using Clock = std::chrono::steady_clock;

void pin(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

double cpu_seconds() {
    rusage u;
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A packet of the exchange (producer 10.20.30.40, exchange 7) with a REAL and an INTEGER.
std::vector<unsigned char> packet(int32_t sec) {
    std::vector<unsigned char> p(38, 0);
    p[0] = 13, p[1] = 1, p[3] = 1;
    p[4] = 10, p[5] = 20, p[6] = 30, p[7] = 40;
    p[8] = 7;
    for (int k = 0; k < 4; ++k) p[12 + static_cast<size_t>(k)] = static_cast<unsigned char>(sec >> (8 * k));
    return p;
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The flood: datagrams of other producers and exchanges, other types and junk, at
// `rate` a second, until killed.
[[noreturn]] void flood(int port, int rate, int cpu) {
    pin(cpu);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = loopback(port);
    std::vector<std::vector<unsigned char>> junk;
    for (int k = 0; k < 4; ++k) {
        std::vector<unsigned char> p = packet(1);
        p[static_cast<size_t>(4 + k)] ^= 0x5A;   // another producer
        junk.push_back(p);
    }
    std::vector<unsigned char> other_exchange = packet(1);
    other_exchange[8] = 8;
    junk.push_back(other_exchange);
    junk.push_back(std::vector<unsigned char>(200, 0xA5));
    const auto period = std::chrono::nanoseconds(1000000000LL / (rate > 0 ? rate : 1));
    auto next = Clock::now();
    for (size_t n = 0;; ++n) {
        const std::vector<unsigned char> &d = junk[n % junk.size()];
        ::sendto(s, d.data(), d.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        next += period;
        if (next > Clock::now()) std::this_thread::sleep_until(next);
    }
}

struct Phase {
    long late = 0, passes = 0, worst_us = 0, low_late = 0, low_passes = 0, low_worst_us = 0;
    long woke = 0, handed = 0;
    double cpu_per_second = 0;
};

Phase run_phase(double seconds) {
    net_bench_side::Slips *s[2] = {&net_bench_side::g_slips, &net_bench_side::g_low_slips};
    for (auto *x : s) x->late = 0, x->passes = 0, x->worst_us = 0;
    const gdx::MasterCounts before = gdx::master_counts();
    const double cpu0 = cpu_seconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    Phase p;
    p.late = s[0]->late, p.passes = s[0]->passes, p.worst_us = s[0]->worst_us;
    p.low_late = s[1]->late, p.low_passes = s[1]->passes, p.low_worst_us = s[1]->worst_us;
    const gdx::MasterCounts after = gdx::master_counts();
    p.woke = after.received - before.received;
    p.handed = after.handed - before.handed;
    p.cpu_per_second = (cpu_seconds() - cpu0) / seconds;
    return p;
}

// The phase that starts now, on standard error (the figures go to standard output
// once both phases are done).
void starting(const std::string &what) {
    std::fprintf(stderr, "gdx_flood_bench: %s ...\n", what.c_str());
    std::fflush(stderr);
}

void print(const char *name, const Phase &p) {
    std::printf("%-6s rate group %ld of %ld passes late (worst %ld us); low priority %ld of %ld late (worst %ld us);"
                " master woke %ld times, %ld packets to the consumer; CPU %.1f ms a second\n",
                name, p.late, p.passes, p.worst_us, p.low_late, p.low_passes, p.low_worst_us, p.woke, p.handed,
                p.cpu_per_second * 1000.0);
}

}  // namespace

int main(int argc, char **argv) {
    static const char usage[] =
        "usage: gdx_flood_bench [--seconds S] [--rate DATAGRAMS_PER_SECOND] [--server-cpu A] [--flood-cpu B]\n"
        "Benchmark of a flood on the global data port, run by hand: a quiet phase, then one\n"
        "in which another process sends datagrams of no exchange; per phase the late passes of\n"
        "two tasks, the master task's wake-ups, the packets consumed and the CPU per second.\n"
        "  --seconds S     length of a phase (default 5)\n"
        "  --rate R        datagrams a second of the flood (default 40000)\n"
        "  --server-cpu A  CPU of the controller (default 0)\n"
        "  --flood-cpu B   CPU of the flooding process (default 1)\n"
        "  --help          this text\n";
    tool_options::check(argc, argv, usage,
                        {{"--seconds", true}, {"--rate", true}, {"--server-cpu", true}, {"--flood-cpu", true}});
    double seconds = 5;
    int rate = 40000, server_cpu = 0, flood_cpu = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string o = argv[i];
        if (o == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (o == "--rate") rate = std::atoi(argv[i + 1]);
        else if (o == "--server-cpu") server_cpu = std::atoi(argv[i + 1]);
        else if (o == "--flood-cpu") flood_cpu = std::atoi(argv[i + 1]);
    }
    pin(server_cpu);
    qxhost::console_set_sink(&net_bench_side::discard, nullptr);
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(0);
    ::bind(probe, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(probe);
    const int port = ntohs(a.sin_port);
    ::setenv("QX_GDX_PORT", std::to_string(port).c_str(), 1);
    qxhost::set_net_bind_address("127.0.0.1");
    platform_type = 5;
    qxhost::app_started();
    if (QXIO_devInit(1) != 0) {
        std::fprintf(stderr, "the consumers' port did not open\n");
        return 1;
    }
    static INTEGER id[4] = {10, 20, 30, 40};
    static INTEGER exchange = 7, group = 0, mcast_port = 1, mcast_state = 0, dev = 1, timeout = 400;
    static QXBOOLEAN link_error = TRUE, enable = TRUE;
    static INTEGER status = 0;
    static struct time_event update = {0, 0};
    static REAL r = 0;
    static INTEGER i = 0;
    static char buffer[46] = {};
    static struct GDXConsumer values[3] = {{0, &r, 0}, {1, &i, 0}, {-1, reinterpret_cast<void *>(-1), 0}};
    CreateConsumer(0, &id[0], &id[1], &id[2], &id[3], &exchange, &group, &mcast_port, &mcast_state, &dev, &timeout,
                   &link_error, &status, &update, buffer, sizeof buffer, values, &enable);
    CreateConsumerMaster(1);
    net_bench_side::start_paced_tasks();
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in to = loopback(port);
        for (int32_t sec = 1; producing; ++sec) {
            const std::vector<unsigned char> p = packet(sec);
            ::sendto(s, p.data(), p.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(s);
    });
    starting("starting the controller's tasks and the exchange's producer, 2 s");
    std::this_thread::sleep_for(std::chrono::seconds(2));   // the tasks' start-up
    std::printf("gdx_flood_bench: %.1f s a phase, flood of %d datagrams a second; controller on CPU %d, flood on CPU %d\n",
                seconds, rate, server_cpu, flood_cpu);
    std::fflush(stdout);
    char what[160];
    std::snprintf(what, sizeof what, "measuring the quiet port for %.1f s", seconds);
    starting(what);
    const Phase quiet = run_phase(seconds);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) flood(port, rate, flood_cpu);
    std::snprintf(what, sizeof what, "measuring the port under a flood of %d datagrams a second for %.1f s", rate,
                  seconds);
    starting(what);
    const Phase flooded = run_phase(seconds);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    print("quiet", quiet);
    print("flood", flooded);
    std::fflush(stdout);
    producing = false;
    producer.join();
    std::_Exit(0);
}
