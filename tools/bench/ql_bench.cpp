// Load benchmark of the service protocol over TCP, run by hand (never a test).
//
// Starts the protocol in this process over the service tables of the controller
// tests, then drives C connections on 127.0.0.1, each keeping W value reads in
// flight until it has sent N of them, and prints the requests per second, the
// median and 99th-percentile latency of a read, and the rate-group slips the load
// caused: a task of rate-group priority that sleeps 5 ms per pass counts the
// passes that came more than one period late, first alone (the peer, for as long
// as the load phase lasted) and then beside the load.
//
//   ql_bench [--clients C] [--requests N] [--window W]     (default 8 20000 16)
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
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Quillon.h"
#include "ql_fixture.h"
#include "ql_host.h"
#include "vxhost.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Slips {
    std::atomic<bool> run{true};
    std::atomic<long> passes{0}, late{0}, worst_us{0};
};

void *rate_group(void *arg) {
    Slips &s = *static_cast<Slips *>(arg);
    auto last = Clock::now();
    while (s.run) {
        QXOS_SleepMillisec(5);
        const auto now = Clock::now();
        const long us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;
        ++s.passes;
        if (us > 10000) ++s.late;
        if (us > s.worst_us) s.worst_us = us;
    }
    return nullptr;
}

long measure_alone(Slips &s, std::chrono::milliseconds how_long) {
    const long before = s.late;
    std::this_thread::sleep_for(how_long);
    return s.late - before;
}

int connect_to(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool read_n(int fd, uint8_t *into, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, into + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// One connection: connect frame, then N reads with W in flight; latencies in us.
void client(int port, int requests, int window, std::vector<long> &latencies, std::atomic<int> &failures) {
    const int fd = connect_to(port);
    if (fd < 0) {
        ++failures;
        return;
    }
    const uint8_t connect_frame[] = {0, 0, 1, 0};
    uint8_t reply[16];
    if (::send(fd, connect_frame, sizeof connect_frame, 0) != 4 || !read_n(fd, reply, 7)) {
        ++failures;
        ::close(fd);
        return;
    }
    const uint32_t h = ql_fixture::kIntHandle;
    const uint8_t read[] = {1, 0, 5, 0x23, uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
    std::deque<Clock::time_point> sent;
    int issued = 0, answered = 0;
    while (answered < requests) {
        while (issued < requests && static_cast<int>(sent.size()) < window) {
            if (::send(fd, read, sizeof read, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof read)) {
                ++failures;
                ::close(fd);
                return;
            }
            sent.push_back(Clock::now());
            ++issued;
        }
        // Reply: header {1, 0, 5}, status, four value bytes.
        if (!read_n(fd, reply, 8) || reply[0] != 1 || reply[3] != 0) {
            ++failures;
            ::close(fd);
            return;
        }
        latencies.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent.front()).count()));
        sent.pop_front();
        ++answered;
    }
    ::close(fd);
}

long percentile(std::vector<long> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void discard(const char *, std::size_t, void *) {}

}  // namespace

int main(int argc, char **argv) {
    int clients = 8, requests = 20000, window = 16;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--clients") == 0) clients = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--requests") == 0) requests = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--window") == 0) window = std::atoi(argv[i + 1]);
    }
    clients = std::clamp(clients, 1, QL_TCP_PORTS);
    qxhost::console_set_sink(&discard, nullptr);
    ql_fixture::reset();
    qlhost::set_tcp_port(0);
    qxhost::set_net_bind_address("127.0.0.1");
    InitializeQuillon(1, 0, 0, 0, 0);
    qxhost::app_started();
    while (qlhost::tcp_bound_port() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int port = qlhost::tcp_bound_port();

    Slips slips;
    const QXOS_PROCESSID rg =
        QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(&rate_group), 8192, 30, "tBenchRG", &slips);
    QXOS_ResumeProcess(rg);

    std::vector<std::vector<long>> lat(static_cast<size_t>(clients));
    std::atomic<int> failures{0};
    const long late_before = slips.late, passes_before = slips.passes;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(client, port, requests, window, std::ref(lat[static_cast<size_t>(c)]), std::ref(failures));
    for (std::thread &t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long late_load = slips.late - late_before, passes_load = slips.passes - passes_before;
    const long worst_load = slips.worst_us;
    slips.worst_us = 0;
    const long passes_alone_before = slips.passes;
    const long late_alone = measure_alone(slips, std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    const long passes_alone = slips.passes - passes_alone_before;

    std::vector<long> all;
    for (const auto &v : lat) all.insert(all.end(), v.begin(), v.end());
    const double total = static_cast<double>(all.size());
    std::printf("service protocol over TCP: %d connections, %d reads each, %d in flight\n", clients, requests, window);
    std::printf("  requests/s      %.0f  (%.0f requests in %.2f s, %d failed connections)\n", total / seconds, total,
                seconds, failures.load());
    std::printf("  latency         median %ld us, 99th percentile %ld us, worst %ld us\n", percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 1.0));
    std::printf("  rate group 5 ms passes late by more than a period: %ld of %ld beside the load (worst %ld us),"
                " %ld of %ld alone (worst %ld us)\n",
                late_load, passes_load, worst_load, late_alone, passes_alone, static_cast<long>(slips.worst_us));
    slips.run = false;
    qxhost::task_join(rg, 1000);
    QuillonClose();
    return failures.load() == 0 ? 0 : 1;
}
