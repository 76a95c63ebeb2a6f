// Benchmark of the controller's network services, run by hand (never a test).
//
// Each server runs beside its libmodbus counterpart on loopback, and the load
// comes from another process on another CPU:
//   - the Modbus/TCP slave (eight slave ports behind the connection scanner,
//     net_bench_mb) beside a libmodbus server, read by libmodbus clients (10
//     holding registers a request), with 1 and 8 clients;
//   - the service protocol over TCP (net_bench_ql) beside the same libmodbus
//     server, both read one value a request (one integer; one holding register)
//     by clients that keep 1 or 16 requests in flight, with 1 and 8 clients;
//   - the controller's Modbus master (net_bench_mb's poll tasks) beside
//     libmodbus's client, both reading 10 holding registers from a libmodbus
//     server on the client CPU, with 1 and 8 masters; here the server counts the
//     requests and the latency is the time between two requests of a connection.
// Servers run pinned to one CPU, loads to another, each in its own process. The
// rounds interleave the two sides of every case (the side that goes first
// alternates). Printed per case and side: the median of the rounds' requests per
// second, the median and 99th-percentile latency over all rounds, and the
// 5 ms passes of the controller program that came more than a period late
// during the runs of that side (the libmodbus side's runs are the controller
// program's idle time), of a task of rate-group priority and of one of the
// lowest priority; the CPU time the side under test used per request (the
// server process; in the master cases the master's process, a figure that the
// other programs of the machine disturb far less than rates) and the thread
// switches of that process per request (from /proc; the libmodbus client's
// own count in the master cases); in the server cases, how busy the load's CPUs
// were while it ran (a load CPU busy all the time puts its own waits into the
// latencies), and for the clients that keep requests in flight the latency up to
// the time the client's kernel took in the reply (its receive time stamp), which
// leaves out the client's own wait for its CPU; then the controller's figures
// over libmodbus's.
//
//   net_bench [--rounds R] [--seconds S] [--server-cpu A] [--client-cpu B | --client-cpus B,C,..] [--only TEXT]
//   (defaults: 5 rounds of 1 s per case and side; the two CPUs that were idle
//   the longest in a look of one second before the start; every case; --only
//   runs the cases whose name contains TEXT; --client-cpus spreads the loads over
//   the CPUs listed, for cases where one load CPU is the bottleneck)
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../common/tool_options.h"

namespace {

using Clock = std::chrono::steady_clock;

long micros(Clock::duration d) { return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count()); }

// The CPUs of --client-cpus; a load pinned to kClientCpus runs on all of them.
std::vector<int> g_client_cpus;
constexpr int kClientCpus = -3;

void pin(int cpu) {
    if (cpu < 0 && cpu != kClientCpus) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu == kClientCpus)
        for (int c : g_client_cpus) CPU_SET(c, &set);
    else
        CPU_SET(cpu, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

int free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Idle and total jiffies of each CPU so far, from /proc/stat.
std::vector<std::pair<long long, long long>> cpu_times() {
    std::vector<std::pair<long long, long long>> out;
    FILE *f = std::fopen("/proc/stat", "r");
    if (f == nullptr) return out;
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "cpu", 3) != 0 || line[3] < '0' || line[3] > '9') continue;
        int cpu = 0;
        long long v[8] = {};
        if (std::sscanf(line, "cpu%d %lld %lld %lld %lld %lld %lld %lld %lld", &cpu, &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &v[6], &v[7]) < 5)
            continue;
        long long total = 0;
        for (long long x : v) total += x;
        if (cpu >= static_cast<int>(out.size())) out.resize(static_cast<size_t>(cpu) + 1);
        out[static_cast<size_t>(cpu)] = {v[3] + v[4], total};
    }
    std::fclose(f);
    return out;
}

// The two CPUs that were idle the longest during a look of one second, the
// idlest first; {-1, -1} when they cannot be told.
std::pair<int, int> idlest_cpus() {
    const auto before = cpu_times();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto after = cpu_times();
    std::vector<std::pair<double, int>> idle;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const long long total = after[i].second - before[i].second;
        if (total > 0) idle.push_back({static_cast<double>(after[i].first - before[i].first) / total, static_cast<int>(i)});
    }
    if (idle.size() < 2) return {-1, -1};
    std::sort(idle.begin(), idle.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    return {idle[0].second, idle[1].second};
}

std::string load_average() {
    char text[128] = "?";
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fgets(text, sizeof text, f) == nullptr) std::strcpy(text, "?");
        std::fclose(f);
    }
    std::string s(text);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

long percentile(std::vector<long> &v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---- Child processes ----------------------------------------------------------

// A child process whose standard input and output are pipes of this program.
struct Child {
    pid_t pid = -1;
    FILE *to = nullptr, *from = nullptr;

    std::string line() {
        char buf[512];
        if (from == nullptr || std::fgets(buf, sizeof buf, from) == nullptr) return "";
        std::string s(buf);
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    std::string ask(const std::string &command) {
        std::fprintf(to, "%s\n", command.c_str());
        std::fflush(to);
        return line();
    }
    void end() {
        if (to != nullptr) {
            std::fprintf(to, "quit\n");
            std::fclose(to);
            to = nullptr;
        }
        if (pid > 0) {
            int status = 0;
            for (int i = 0; i < 50 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (::waitpid(pid, &status, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
            pid = -1;
        }
        if (from != nullptr) std::fclose(from);
        from = nullptr;
    }
};

// Runs `body` in a child pinned to `cpu`, its standard input and output on pipes.
Child spawn(int cpu, const std::function<void()> &body) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(down[0], 0);
        ::dup2(up[1], 1);
        ::close(down[0]);
        ::close(down[1]);
        ::close(up[0]);
        ::close(up[1]);
        pin(cpu);
        body();
        std::fflush(stdout);
        std::_Exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    Child c;
    c.pid = pid;
    c.to = ::fdopen(down[1], "w");
    c.from = ::fdopen(up[0], "r");
    return c;
}

Child spawn_program(int cpu, const std::vector<std::string> &argv) {
    return spawn(cpu, [&] {
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        std::perror("execv");
        std::_Exit(127);
    });
}

// ---- libmodbus's server ----------------------------------------------------------

// A libmodbus Modbus/TCP server for any number of connections, 64 holding
// registers from address 0. Commands on standard input: "reset" starts a
// count, "conns" tells how many connections sent a request since the reset,
// "stats" prints "<requests> <seconds>" since the reset, "gaps" the count of
// the times between two requests of a connection since the reset, then each
// time (us) on a line of its own.
void libmodbus_server(int port) {
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    modbus_mapping_t *map = modbus_mapping_new(16, 16, 64, 64);
    for (int r = 0; r < 64; ++r) map->tab_registers[r] = static_cast<uint16_t>(r);
    const int listener = modbus_tcp_listen(ctx, 16);
    if (listener < 0) {
        std::printf("error listen\n");
        return;
    }
    std::mutex mu;
    long requests = 0;
    std::vector<long> gaps;
    std::map<int, Clock::time_point> last;
    Clock::time_point since = Clock::now();
    std::thread commands([&] {
        char buf[64];
        while (std::fgets(buf, sizeof buf, stdin) != nullptr) {
            std::lock_guard<std::mutex> lk(mu);
            if (std::strncmp(buf, "reset", 5) == 0) {
                requests = 0;
                gaps.clear();
                last.clear();
                since = Clock::now();
                std::printf("ok\n");
            } else if (std::strncmp(buf, "conns", 5) == 0) {
                std::printf("%zu\n", last.size());
            } else if (std::strncmp(buf, "stats", 5) == 0) {
                const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
                std::printf("%ld %.6f\n", requests, seconds);
            } else if (std::strncmp(buf, "gaps", 4) == 0) {
                std::printf("%zu\n", gaps.size());
                for (long g : gaps) std::printf("%ld\n", g);
            } else if (std::strncmp(buf, "quit", 4) == 0) {
                std::fflush(stdout);
                std::_Exit(0);
            }
            std::fflush(stdout);
        }
        std::_Exit(0);
    });
    commands.detach();
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<int> clients;
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({listener, POLLIN, 0});
        for (int c : clients) fds.push_back({c, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) <= 0) continue;
        if (fds[0].revents != 0) {
            const int c = ::accept(listener, nullptr, nullptr);
            if (c >= 0) {
                const int one = 1;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                clients.push_back(c);
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            const int c = fds[i].fd;
            modbus_set_socket(ctx, c);
            const int n = modbus_receive(ctx, query);
            if (n < 0) {
                ::close(c);
                clients.erase(std::find(clients.begin(), clients.end(), c));
                std::lock_guard<std::mutex> lk(mu);
                last.erase(c);
                continue;
            }
            if (n == 0) continue;
            {
                std::lock_guard<std::mutex> lk(mu);
                const Clock::time_point now = Clock::now();
                ++requests;
                auto at = last.find(c);
                if (at != last.end()) gaps.push_back(micros(now - at->second));
                last[c] = now;
            }
            modbus_reply(ctx, query, n, map);
        }
    }
}

// ---- Loads -------------------------------------------------------------------------

enum class Kind {
    LibmodbusRead10,   // libmodbus client, 10 holding registers, one at a time
    ModbusRaw1,        // Modbus/TCP frames of one holding register, `window` in flight
    ServiceRead,       // service-protocol reads of one integer, `window` in flight
};

struct Load {
    Kind kind;
    int port;
    int clients;
    int window;
    double seconds;
};

struct LoadResult {
    long answered = 0;
    double seconds = 0;
    int failures = 0;
    std::vector<long> latencies;
    // Raw connections: from the request's send to the time the kernel took in the
    // segment of its reply (SO_TIMESTAMPNS), without the client's own wait to run.
    std::vector<long> arrivals;
};

int connect_loopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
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

bool send_all(int fd, const uint8_t *data, size_t n) {
    return ::send(fd, data, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

// One raw connection: sends a request, reads one reply; false on failure.
struct RawConnection {
    Kind kind;
    int fd = -1;
    uint16_t transaction = 0;

    bool open(int port) {
        fd = connect_loopback(port);
        if (fd < 0) return false;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
        if (kind == Kind::ServiceRead) {
            const uint8_t connect_frame[] = {0, 0, 1, 0};
            uint8_t reply[7];
            return send_all(fd, connect_frame, sizeof connect_frame) && read_n(fd, reply, sizeof reply) && reply[0] == 0;
        }
        return true;
    }
    bool send_request() {
        if (kind == Kind::ServiceRead) {
            // Read the integer row 2 of the operator display (handle 0x04F00002).
            const uint8_t read[] = {1, 0, 5, 0x23, 0x04, 0xF0, 0x00, 0x02};
            return send_all(fd, read, sizeof read);
        }
        ++transaction;
        const uint8_t read[] = {uint8_t(transaction >> 8), uint8_t(transaction), 0, 0, 0, 6, 7, 3, 0, 0, 0, 1};
        return send_all(fd, read, sizeof read);
    }
    // Reads one reply; `arrived`, when given, is the time (CLOCK_REALTIME, ns) that
    // the kernel took in the segment that ended it.
    bool read_reply(long long *arrived = nullptr) {
        uint8_t reply[16];
        const size_t n = kind == Kind::ServiceRead ? 8 : 11;
        size_t got = 0;
        while (got < n) {
            iovec iov{reply + got, n - got};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            msghdr m{};
            m.msg_iov = &iov;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            const ssize_t r = ::recvmsg(fd, &m, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
            for (cmsghdr *c = CMSG_FIRSTHDR(&m); c != nullptr && arrived != nullptr; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
                timespec t;
                std::memcpy(&t, CMSG_DATA(c), sizeof t);
                *arrived = static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
            }
        }
        if (kind == Kind::ServiceRead) return reply[0] == 1 && reply[3] == 0;
        return reply[7] == 3 && reply[8] == 2;
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Runs the load; what one client thread answers and how long each took.
LoadResult run_load(const Load &load) {
    std::atomic<int> ready{0}, failures{0};
    std::atomic<bool> go{false};
    std::atomic<long> deadline_us{0};
    const Clock::time_point epoch = Clock::now();
    std::vector<std::vector<long>> lat(static_cast<size_t>(load.clients));
    std::vector<std::vector<long>> arrival(static_cast<size_t>(load.clients));
    std::vector<long> answered(static_cast<size_t>(load.clients), 0);
    auto until_deadline = [&] { return micros(Clock::now() - epoch) < deadline_us.load(); };
    auto wait_go = [&] {
        ++ready;
        while (!go) std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    std::vector<std::thread> threads;
    for (int c = 0; c < load.clients; ++c) {
        threads.emplace_back([&, c] {
            std::vector<long> &mine = lat[static_cast<size_t>(c)];
            if (load.kind == Kind::LibmodbusRead10) {
                modbus_t *ctx = modbus_new_tcp("127.0.0.1", load.port);
                uint16_t regs[10];
                modbus_set_slave(ctx, 7);
                modbus_set_response_timeout(ctx, 5, 0);
                const bool ok = ctx != nullptr && modbus_connect(ctx) == 0 && modbus_read_registers(ctx, 0, 10, regs) == 10;
                if (!ok) ++failures;
                wait_go();
                while (ok && until_deadline()) {
                    const Clock::time_point t0 = Clock::now();
                    if (modbus_read_registers(ctx, 0, 10, regs) != 10) {
                        ++failures;
                        break;
                    }
                    mine.push_back(micros(Clock::now() - t0));
                    ++answered[static_cast<size_t>(c)];
                }
                if (ctx != nullptr) {
                    modbus_close(ctx);
                    modbus_free(ctx);
                }
                return;
            }
            RawConnection conn{load.kind};
            const bool ok = conn.open(load.port) && conn.send_request() && conn.read_reply();
            if (!ok) ++failures;
            wait_go();
            std::deque<Clock::time_point> sent;
            std::deque<long long> sent_real;   // the same times on CLOCK_REALTIME, ns
            std::vector<long> &arrived_mine = arrival[static_cast<size_t>(c)];
            bool broken = !ok;
            while (!broken && until_deadline()) {
                while (static_cast<int>(sent.size()) < load.window) {
                    if (!conn.send_request()) {
                        broken = true;
                        break;
                    }
                    sent.push_back(Clock::now());
                    timespec t;
                    clock_gettime(CLOCK_REALTIME, &t);
                    sent_real.push_back(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
                }
                long long arrived = -1;
                if (broken || !conn.read_reply(&arrived)) {
                    broken = true;
                    break;
                }
                mine.push_back(micros(Clock::now() - sent.front()));
                if (arrived >= 0) arrived_mine.push_back(std::max(0L, static_cast<long>((arrived - sent_real.front()) / 1000)));
                sent.pop_front();
                sent_real.pop_front();
                ++answered[static_cast<size_t>(c)];
            }
            // The replies still in flight are read, not counted.
            while (!broken && !sent.empty() && conn.read_reply()) sent.pop_front();
            if (ok && broken) ++failures;
            conn.close();
        });
    }
    while (ready.load() < load.clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Clock::time_point start = Clock::now();
    deadline_us = micros(start - epoch) + static_cast<long>(load.seconds * 1e6);
    go = true;
    for (std::thread &t : threads) t.join();
    LoadResult r;
    r.seconds = std::min(std::chrono::duration<double>(Clock::now() - start).count(), load.seconds);
    r.failures = failures.load();
    for (int c = 0; c < load.clients; ++c) {
        r.answered += answered[static_cast<size_t>(c)];
        r.latencies.insert(r.latencies.end(), lat[static_cast<size_t>(c)].begin(), lat[static_cast<size_t>(c)].end());
        r.arrivals.insert(r.arrivals.end(), arrival[static_cast<size_t>(c)].begin(), arrival[static_cast<size_t>(c)].end());
    }
    return r;
}

// Runs the load in a child pinned to `cpu`; its result comes back over the pipe.
LoadResult run_load_in_child(int cpu, const Load &load) {
    Child c = spawn(cpu, [&] {
        const LoadResult r = run_load(load);
        std::printf("%ld %.6f %d %zu %zu\n", r.answered, r.seconds, r.failures, r.latencies.size(), r.arrivals.size());
        for (long v : r.latencies) std::printf("%ld\n", v);
        for (long v : r.arrivals) std::printf("%ld\n", v);
    });
    LoadResult r;
    size_t n = 0, arrivals = 0;
    const std::string head = c.line();
    if (std::sscanf(head.c_str(), "%ld %lf %d %zu %zu", &r.answered, &r.seconds, &r.failures, &n, &arrivals) != 5)
        r.failures = 1;
    r.latencies.reserve(n);
    for (size_t i = 0; i < n; ++i) r.latencies.push_back(std::atol(c.line().c_str()));
    r.arrivals.reserve(arrivals);
    for (size_t i = 0; i < arrivals; ++i) r.arrivals.push_back(std::atol(c.line().c_str()));
    c.end();
    return r;
}

// ---- Cases --------------------------------------------------------------------------

struct Slips {
    long late = 0, passes = 0, worst = 0;
};

struct Side {
    std::vector<double> rates;
    std::vector<long> latencies;
    std::vector<long> arrivals;   // see LoadResult
    Slips rate_group, low;
    int failures = 0;
    double cpu_seconds = 0;   // of the side under test, over `cpu_requests` requests
    long cpu_requests = 0;
    long long switches = 0;   // thread switches of the side under test, over `cpu_requests` requests
    long long load_busy = 0, load_total = 0;   // jiffies of the load's CPUs while it ran
};

// User and system CPU seconds a process has used so far.
double cpu_seconds_of(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE *f = std::fopen(path, "r");
    if (f == nullptr) return 0;
    char text[1024] = "";
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    const char *p = std::strrchr(text, ')');
    if (p == nullptr) return 0;
    unsigned long long utime = 0, stime = 0;
    // After the name: state, then fields 4 to 13, then utime and stime.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Thread switches (voluntary and not) of the threads a process has now.
long long switches_of(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
    DIR *d = ::opendir(path);
    if (d == nullptr) return 0;
    long long sum = 0;
    while (const struct dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string file = std::string(path) + "/" + e->d_name + "/status";
        FILE *f = std::fopen(file.c_str(), "r");
        if (f == nullptr) continue;
        char line[256];
        long long n = 0;
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1 ||
                std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1)
                sum += n;
        }
        std::fclose(f);
    }
    ::closedir(d);
    return sum;
}

long long own_switches() {
    struct rusage u;
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<long long>(u.ru_nvcsw + u.ru_nivcsw);
}

double own_cpu_seconds() {
    struct rusage u;
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Case {
    std::string name;
    std::function<void(bool controller, Side &)> run;
    Side controller, libmodbus;
};

struct SlipPair {
    Slips rate_group, low;
};

SlipPair read_slips(Child &side) {
    SlipPair s;
    std::sscanf(side.ask("slips").c_str(), "slips %ld %ld %ld %ld %ld %ld", &s.rate_group.late, &s.rate_group.passes,
                &s.rate_group.worst, &s.low.late, &s.low.passes, &s.low.worst);
    return s;
}

void add(Side &side, const LoadResult &r) {
    side.rates.push_back(r.seconds > 0 ? static_cast<double>(r.answered) / r.seconds : 0);
    side.latencies.insert(side.latencies.end(), r.latencies.begin(), r.latencies.end());
    side.arrivals.insert(side.arrivals.end(), r.arrivals.begin(), r.arrivals.end());
    side.failures += r.failures;
}

void add(Slips &sum, const Slips &s) {
    sum.late += s.late;
    sum.passes += s.passes;
    sum.worst = std::max(sum.worst, s.worst);
}

void add(Side &side, const SlipPair &s) {
    add(side.rate_group, s.rate_group);
    add(side.low, s.low);
}

std::string slips_text(const Slips &s) {
    char text[128];
    std::snprintf(text, sizeof text, "%ld of %ld late (%.1f %%, worst %ld us)", s.late, s.passes,
                  s.passes > 0 ? 100.0 * static_cast<double>(s.late) / static_cast<double>(s.passes) : 0.0, s.worst);
    return text;
}

double cpu_per_request(const Side &s) {
    return s.cpu_requests > 0 ? s.cpu_seconds * 1e6 / static_cast<double>(s.cpu_requests) : 0;
}

double switches_per_request(const Side &s) {
    return s.cpu_requests > 0 ? static_cast<double>(s.switches) / static_cast<double>(s.cpu_requests) : 0;
}

void print_case(Case &c) {
    std::printf("\n%s\n", c.name.c_str());
    auto line = [](const char *who, Side &s) {
        const double rate = median(s.rates);
        std::printf("  %-11s %9.0f req/s   p50 %7ld us   p99 %7ld us   CPU %6.1f us a request   %.2f switches a request%s\n",
                    who, rate, percentile(s.latencies, 0.5), percentile(s.latencies, 0.99), cpu_per_request(s),
                    switches_per_request(s), s.failures != 0 ? "   FAILURES" : "");
        std::printf("  %-11s 5 ms passes of the controller program: rate group %s; low priority %s\n", "",
                    slips_text(s.rate_group).c_str(), slips_text(s.low).c_str());
        if (s.load_total > 0)
            std::printf("  %-11s the load's CPUs busy %.0f %% of its runs\n", "",
                        100.0 * static_cast<double>(s.load_busy) / static_cast<double>(s.load_total));
        if (!s.arrivals.empty())
            std::printf("  %-11s until the reply reached the client's socket: p50 %7ld us   p99 %7ld us\n", "",
                        percentile(s.arrivals, 0.5), percentile(s.arrivals, 0.99));
    };
    line("controller", c.controller);
    line("libmodbus", c.libmodbus);
    const double a = median(c.controller.rates), b = median(c.libmodbus.rates);
    const double p50a = static_cast<double>(percentile(c.controller.latencies, 0.5)),
                 p50b = static_cast<double>(percentile(c.libmodbus.latencies, 0.5)),
                 p99a = static_cast<double>(percentile(c.controller.latencies, 0.99)),
                 p99b = static_cast<double>(percentile(c.libmodbus.latencies, 0.99));
    const double cpu_a = cpu_per_request(c.controller), cpu_b = cpu_per_request(c.libmodbus);
    const double sw_a = switches_per_request(c.controller), sw_b = switches_per_request(c.libmodbus);
    std::printf("  controller/libmodbus: rate %.4f   p50 %.4f   p99 %.4f   CPU a request %.4f   switches a request %.4f",
                b > 0 ? a / b : 0, p50b > 0 ? p50a / p50b : 0, p99b > 0 ? p99a / p99b : 0, cpu_b > 0 ? cpu_a / cpu_b : 0,
                sw_b > 0 ? sw_a / sw_b : 0);
    if (!c.controller.arrivals.empty() && !c.libmodbus.arrivals.empty()) {
        const double at_a = static_cast<double>(percentile(c.controller.arrivals, 0.99)),
                     at_b = static_cast<double>(percentile(c.libmodbus.arrivals, 0.99));
        std::printf("   p99 at the client's socket %.4f", at_b > 0 ? at_a / at_b : 0);
    }
    std::printf("\n");
    std::fflush(stdout);
}

std::string side_program(const char *argv0, const char *name) {
    std::string dir(argv0);
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    return dir + "/" + name;
}

}  // namespace

int main(int argc, char **argv) {
    static const char usage[] =
        "usage: net_bench [--rounds R] [--seconds S] [--server-cpu A] [--client-cpu B | --client-cpus B,C,..]\n"
        "                 [--only TEXT]\n"
        "Benchmark of the controller's network services, run by hand: the Modbus/TCP\n"
        "slave, the service protocol over TCP and the Modbus master, each beside a\n"
        "libmodbus counterpart on loopback, in interleaved rounds.\n"
        "  --rounds R       rounds per case and side (default 5)\n"
        "  --seconds S      seconds of a round (default 1)\n"
        "  --server-cpu A   CPU of the servers (default: the idlest CPU)\n"
        "  --client-cpu B   CPU of the loads (default: the next idlest CPU)\n"
        "  --client-cpus B,C,..  the loads spread over these CPUs\n"
        "  --only TEXT      run only the cases whose name contains TEXT\n"
        "  --help           this text\n";
    tool_options::check(argc, argv, usage,
                        {{"--rounds", true},
                         {"--seconds", true},
                         {"--server-cpu", true},
                         {"--client-cpu", true},
                         {"--client-cpus", true},
                         {"--only", true}});
    int rounds = 5;
    double seconds = 1.0;
    int server_cpu = -2, client_cpu = -2;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string o = argv[i];
        if (o == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (o == "--seconds") seconds = std::max(0.1, std::atof(argv[i + 1]));
        else if (o == "--server-cpu") server_cpu = std::atoi(argv[i + 1]);
        else if (o == "--client-cpu") client_cpu = std::atoi(argv[i + 1]);
        else if (o == "--only") only = argv[i + 1];
        else if (o == "--client-cpus") {
            for (const char *p = argv[i + 1]; *p != '\0';) {
                char *end = nullptr;
                const long c = std::strtol(p, &end, 10);
                if (end == p) break;
                g_client_cpus.push_back(static_cast<int>(c));
                p = *end == ',' ? end + 1 : end;
            }
            if (!g_client_cpus.empty()) client_cpu = kClientCpus;
        }
    }
    if (server_cpu == -2 || client_cpu == -2) {
        const std::pair<int, int> idlest = idlest_cpus();
        if (server_cpu == -2) server_cpu = idlest.first != client_cpu ? idlest.first : idlest.second;
        if (client_cpu == -2) client_cpu = idlest.second != server_cpu ? idlest.second : idlest.first;
    }
    ::signal(SIGPIPE, SIG_IGN);
    char loads[256];
    std::snprintf(loads, sizeof loads, " %d", client_cpu);
    if (client_cpu == kClientCpus) {
        size_t at = 0;
        loads[0] = 's';
        loads[1] = '\0';
        at = 1;
        for (int c : g_client_cpus)
            if (at < sizeof loads) at += static_cast<size_t>(std::snprintf(loads + at, sizeof loads - at, " %d", c));
    }
    std::printf("net_bench: %d rounds of %.1f s per case and side; servers on CPU %d, loads on CPU%s\n", rounds,
                seconds, server_cpu, loads);
    std::printf("load average at the start: %s\n", load_average().c_str());
    std::fflush(stdout);

    const int mb_port = free_port(), lm_port = free_port(), lm_slave_port = free_port();
    Child mb = spawn_program(server_cpu, {side_program(argv[0], "net_bench_mb"), std::to_string(mb_port)});
    Child ql = spawn_program(server_cpu, {side_program(argv[0], "net_bench_ql")});
    Child lm = spawn(server_cpu, [&] { libmodbus_server(lm_port); });
    // The server of the master cases runs on the load CPU: the masters are the
    // side under test there.
    Child lm_slave = spawn(client_cpu, [&] { libmodbus_server(lm_slave_port); });
    if (mb.line() != "ready" || lm.line() != "ready" || lm_slave.line() != "ready") {
        std::fprintf(stderr, "a server did not start\n");
        return 1;
    }
    int ql_port = 0;
    if (std::sscanf(ql.line().c_str(), "port %d", &ql_port) != 1) {
        std::fprintf(stderr, "the service protocol did not start\n");
        return 1;
    }

    auto server_case = [&](Kind kind, int clients, int window, Child &side, int side_port) {
        return [=, &side, &lm](bool controller, Side &out) {
            read_slips(side);
            const Load load{kind == Kind::ServiceRead && !controller ? Kind::ModbusRaw1 : kind,
                            controller ? side_port : lm_port, clients, window, seconds};
            const pid_t server = controller ? side.pid : lm.pid;
            const double cpu_before = cpu_seconds_of(server);
            const long long switches_before = switches_of(server);
            const auto load_before = cpu_times();
            const LoadResult r = run_load_in_child(client_cpu, load);
            const auto load_after = cpu_times();
            for (size_t i = 0; i < load_before.size() && i < load_after.size(); ++i) {
                const bool loaded = client_cpu == kClientCpus
                                        ? std::find(g_client_cpus.begin(), g_client_cpus.end(), static_cast<int>(i)) !=
                                              g_client_cpus.end()
                                        : static_cast<int>(i) == client_cpu;
                if (!loaded) continue;
                const long long total = load_after[i].second - load_before[i].second;
                out.load_total += total;
                out.load_busy += total - (load_after[i].first - load_before[i].first);
            }
            out.cpu_seconds += cpu_seconds_of(server) - cpu_before;
            out.switches += switches_of(server) - switches_before;
            out.cpu_requests += r.answered;
            add(out, r);
            add(out, read_slips(side));
        };
    };
    // The master cases: the load CPU's server counts the requests of either side.
    auto master_case = [&](int masters) {
        return [=, &mb, &lm_slave](bool controller, Side &out) {
            Child client;
            read_slips(mb);
            lm_slave.ask("reset");
            if (controller) {
                mb.ask("master " + std::to_string(masters) + " " + std::to_string(lm_slave_port));
            } else {
                const Load load{Kind::LibmodbusRead10, lm_slave_port, masters, 1, seconds + 1.5};
                client = spawn(server_cpu, [load] {
                    const LoadResult r = run_load(load);
                    std::printf("%d %ld %.6f %lld\n", r.failures, r.answered, own_cpu_seconds(), own_switches());
                });
            }
            const Clock::time_point give_up = Clock::now() + std::chrono::seconds(15);
            while (std::atoi(lm_slave.ask("conns").c_str()) < masters && Clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            lm_slave.ask("reset");
            const double cpu_before = cpu_seconds_of(mb.pid);
            const long long switches_before = switches_of(mb.pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
            long requests = 0;
            double s = 0;
            std::sscanf(lm_slave.ask("stats").c_str(), "%ld %lf", &requests, &s);
            const long gaps = std::atol(lm_slave.ask("gaps").c_str());
            for (long i = 0; i < gaps; ++i) out.latencies.push_back(std::atol(lm_slave.line().c_str()));
            if (controller) {
                out.cpu_seconds += cpu_seconds_of(mb.pid) - cpu_before;
                out.switches += switches_of(mb.pid) - switches_before;
                out.cpu_requests += requests;
                mb.ask("stop");
            } else {
                int failures = 0;
                long answered = 0;
                double cpu = 0;
                long long switches = 0;
                if (std::sscanf(client.line().c_str(), "%d %ld %lf %lld", &failures, &answered, &cpu, &switches) != 4 ||
                    failures != 0)
                    ++out.failures;
                out.cpu_seconds += cpu;
                out.switches += switches;
                out.cpu_requests += answered;
                client.end();
            }
            add(out, read_slips(mb));
            out.rates.push_back(s > 0 ? static_cast<double>(requests) / s : 0);
        };
    };

    std::vector<Case> cases;
    cases.push_back({"Modbus/TCP slave, 1 client, 1 in flight (libmodbus client, read 10 holding registers)",
                     server_case(Kind::LibmodbusRead10, 1, 1, mb, mb_port), {}, {}});
    cases.push_back({"Modbus/TCP slave, 8 clients, 1 in flight each (libmodbus clients, read 10 holding registers)",
                     server_case(Kind::LibmodbusRead10, 8, 1, mb, mb_port), {}, {}});
    cases.push_back({"service protocol, 1 client, 1 in flight (read one value; libmodbus: one holding register)",
                     server_case(Kind::ServiceRead, 1, 1, ql, ql_port), {}, {}});
    cases.push_back({"service protocol, 1 client, 16 in flight (read one value; libmodbus: one holding register)",
                     server_case(Kind::ServiceRead, 1, 16, ql, ql_port), {}, {}});
    cases.push_back({"service protocol, 8 clients, 1 in flight each (read one value; libmodbus: one holding register)",
                     server_case(Kind::ServiceRead, 8, 1, ql, ql_port), {}, {}});
    cases.push_back({"service protocol, 8 clients, 16 in flight each (read one value; libmodbus: one holding register)",
                     server_case(Kind::ServiceRead, 8, 16, ql, ql_port), {}, {}});
    cases.push_back({"Modbus master, 1 master against a libmodbus server (read 10 holding registers; latency: time "
                     "between two requests of a connection)",
                     master_case(1), {}, {}});
    cases.push_back({"Modbus master, 8 masters against a libmodbus server (read 10 holding registers; latency: time "
                     "between two requests of a connection)",
                     master_case(8), {}, {}});
    if (!only.empty())
        cases.erase(std::remove_if(cases.begin(), cases.end(),
                                   [&](const Case &c) { return c.name.find(only) == std::string::npos; }),
                    cases.end());

    for (int round = 0; round < rounds; ++round) {
        for (Case &c : cases) {
            const bool controller_first = round % 2 == 0;
            c.run(controller_first, controller_first ? c.controller : c.libmodbus);
            c.run(!controller_first, controller_first ? c.libmodbus : c.controller);
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
    for (Case &c : cases) print_case(c);
    std::printf("\nload average at the end: %s\n", load_average().c_str());
    mb.end();
    ql.end();
    lm.end();
    lm_slave.end();
    return 0;
}
