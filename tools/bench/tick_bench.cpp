// Benchmark of the host controller's base tick, run by hand (never a timed test):
// how late the master clock scheduler gets each 5 ms tick (p50, p99, max over the
// run), idle and with six cores busy (stress-ng), side by side in the same run
// with cyclictest -i 5000 (rt-tests), the limit of this machine for a 5 ms timer,
// once at its default policy and once at priority 99; how many wake-ups of each came
// a whole period or more late (for the host controller its late and its missed
// ticks); and what each costs: CPU time per second and per tick, and thread
// switches (given up and taken) per tick.
//
//   tick_bench [--seconds S] [--cores N] <app>.out
//
// Each load runs the host controller twice: first as it runs by default, then
// with QX_REALTIME=1 (its tasks under SCHED_FIFO, memory locked), each with its own
// pair of cyclictest runs beside it. cyclictest runs with --laptop: by default it
// asks every CPU of the host to poll instead of halting while it runs (it writes 0
// to /dev/cpu_dma_latency), which changes what a wake-up costs the controller
// beside it and, on a virtual machine, makes the host take its time back as stolen
// time. The module is a coder build of examples/LOOP.CDR
// (scripts/run-example.sh leaves it in build/example/). Each run prints the host's
// load averages before and after it and the time the hypervisor took from this
// machine's CPUs meanwhile (steal in /proc/stat): other work on the machine and
// under it shows in the figures.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/tool_options.h"

#ifndef BENCH_HOST_CONTROLLER
#define BENCH_HOST_CONTROLLER "host-controller"
#endif

namespace {

struct figures {
    long long p50 = -1, p99 = -1, max = -1;
    double cpu_ms_per_s = -1, cpu_us_per_tick = -1, switches_per_tick = -1;
    long long late = -1, missed = -1;
};

pid_t start(const std::vector<std::string>& argv, const std::string& out,
            const std::vector<std::string>& env = {}) {
    std::fflush(stdout);   // the child's freopen would write what is buffered once more
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        if (!std::freopen(out.c_str(), "w", stdout)) ::_exit(126);
        ::dup2(1, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::perror(args[0]);
        ::_exit(127);
    }
    return pid;
}

int finish(pid_t pid, struct rusage* ru = nullptr) {
    int status = 0;
    struct rusage own;
    ::wait4(pid, &status, 0, ru ? ru : &own);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double cpu_seconds(const struct rusage& ru) {
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The host's load averages (1, 5 and 15 minutes): other work on the machine
// shows in the figures, so each run reports what it ran beside.
std::string load_average() {
    std::string text = slurp("/proc/loadavg");
    std::istringstream in(text);
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The host controller's last line: "host-controller: stopped: ticks T late L missed M
// ...; tick lateness p50 A us p99 B us max C us; cpu D ms per second of run, E us per
// tick; F thread switches per tick; ...".
figures controller_figures(const std::string& out) {
    figures f;
    const size_t stopped = out.find("host-controller: stopped: ticks ");
    if (stopped != std::string::npos) {
        long long ticks = 0;
        std::sscanf(out.c_str() + stopped, "host-controller: stopped: ticks %lld late %lld missed %lld", &ticks, &f.late,
                    &f.missed);
    }
    const size_t at = out.find("tick lateness p50 ");
    if (at == std::string::npos) return f;
    std::sscanf(out.c_str() + at,
                "tick lateness p50 %lld us p99 %lld us max %lld us; cpu %lf ms per second of run, %lf us per tick; %lf "
                "thread switches per tick",
                &f.p50, &f.p99, &f.max, &f.cpu_ms_per_s, &f.cpu_us_per_tick, &f.switches_per_tick);
    return f;
}

// cyclictest's histogram (-h): lines "<us> <count>", then "# Max Latencies: <us>".
// Its cost from the rusage of its process, per second of the run and per loop.
figures cyclictest_figures(const std::string& out, const struct rusage& ru, int seconds) {
    figures f;
    std::vector<unsigned long long> hist;
    long long overflows = 0;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# Max Latencies:", 0) == 0) f.max = std::atoll(line.c_str() + 16);
        if (line.rfind("# Histogram Overflows:", 0) == 0) overflows = std::atoll(line.c_str() + 22);
        if (line.empty() || line[0] == '#') continue;
        unsigned long long us = 0, n = 0;
        if (std::sscanf(line.c_str(), "%llu %llu", &us, &n) != 2) continue;
        if (hist.size() <= us) hist.resize(us + 1, 0);
        hist[us] += n;
    }
    unsigned long long total = 0;
    for (unsigned long long n : hist) total += n;
    if (total == 0) return f;
    // Its wake-ups a whole period or more late. It wakes for every period, however
    // late, where the host controller drops the ticks it was late for: this count
    // compares with the controller's late and missed ticks together.
    f.late = overflows;
    for (size_t us = 5000; us < hist.size(); ++us) f.late += static_cast<long long>(hist[us]);
    f.cpu_ms_per_s = cpu_seconds(ru) * 1000.0 / seconds;
    f.cpu_us_per_tick = cpu_seconds(ru) * 1e6 / static_cast<double>(total);
    f.switches_per_tick = static_cast<double>(ru.ru_nvcsw + ru.ru_nivcsw) / static_cast<double>(total);
    auto quantile = [&](double q) {
        const unsigned long long want = static_cast<unsigned long long>(q * static_cast<double>(total - 1)) + 1;
        unsigned long long seen = 0;
        for (size_t i = 0; i < hist.size(); ++i) {
            seen += hist[i];
            if (seen >= want) return static_cast<long long>(i);
        }
        return static_cast<long long>(hist.size() - 1);
    };
    f.p50 = quantile(0.5);
    f.p99 = quantile(0.99);
    return f;
}

void row(const char* name, const figures& f) {
    std::printf("  %-30s %8lld %8lld %8lld %10.1f %10.1f %10.2f", name, f.p50, f.p99, f.max, f.cpu_ms_per_s,
                f.cpu_us_per_tick, f.switches_per_tick);
    if (f.late >= 0) std::printf("   late %lld", f.late);
    if (f.missed >= 0) std::printf(" missed %lld", f.missed);
    std::printf("\n");
}

void report(const char* what, const figures& hc, const figures& ct, const figures& ct_rt) {
    std::printf("%-32s %8s %8s %8s %10s %10s %10s\n", what, "p50 us", "p99 us", "max us", "cpu ms/s", "cpu us/tick",
                "sw/tick");
    row("host-controller", hc);
    row("cyclictest -i 5000", ct);
    row("cyclictest -i 5000 -p 99", ct_rt);
    if (ct.p99 > 0)
        std::printf("  p99 ratio host-controller / cyclictest: %.2f (against -p 99: %.2f)\n",
                    static_cast<double>(hc.p99) / static_cast<double>(ct.p99),
                    ct_rt.p99 > 0 ? static_cast<double>(hc.p99) / static_cast<double>(ct_rt.p99) : 0.0);
}

// The time the hypervisor has taken from this machine's CPUs (all of them
// together), in milliseconds, or -1 where /proc/stat does not say.
double stolen_ms() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    unsigned long long user, nice, system, idle, iowait, irq, softirq, steal;
    if (!(in >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal) || cpu != "cpu") return -1;
    return static_cast<double>(steal) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// One run of the host controller, with the two cyclictest runs beside it.
void run(const std::string& dir, const std::string& module, int seconds, const char* title, bool realtime) {
    const std::string load_before = load_average();
    const double stolen_before = stolen_ms();
    const std::string hc_out = dir + "/hc.out", ct_out = dir + "/ct.out", ct_rt_out = dir + "/ct_rt.out";
    std::vector<std::string> env;
    if (realtime) env.push_back("QX_REALTIME=1");
    // cyclictest starts once the controller runs its tick, so both measure the same time.
    const pid_t hc = start({BENCH_HOST_CONTROLLER, "--seconds", std::to_string(seconds), module}, hc_out, env);
    for (int i = 0; i < 1200 && slurp(hc_out).find("host-controller: running") == std::string::npos; ++i)
        ::usleep(100000);
    const pid_t ct = start(
        {"cyclictest", "--laptop", "-i", "5000", "-D", std::to_string(seconds), "-q", "-t", "1", "-h", "50000"},
        ct_out);
    const pid_t ct_rt = start({"cyclictest", "--laptop", "-i", "5000", "-p", "99", "-D", std::to_string(seconds),
                               "-q", "-t", "1", "-h", "50000"},
                              ct_rt_out);
    const int hc_rc = finish(hc);
    struct rusage ct_ru, ct_rt_ru;
    std::memset(&ct_ru, 0, sizeof ct_ru);
    std::memset(&ct_rt_ru, 0, sizeof ct_rt_ru);
    finish(ct, &ct_ru);
    finish(ct_rt, &ct_rt_ru);
    const std::string load_after = load_average();
    const double stolen_after = stolen_ms();
    const std::string hc_text = slurp(hc_out);
    if (hc_rc != 0) std::fprintf(stderr, "host-controller ended with %d:\n%s\n", hc_rc, hc_text.c_str());
    report(title, controller_figures(hc_text), cyclictest_figures(slurp(ct_out), ct_ru, seconds),
           cyclictest_figures(slurp(ct_rt_out), ct_rt_ru, seconds));
    for (const char* line : {"host-controller: real-time scheduling", "host-controller: stopped: "}) {
        const size_t at = hc_text.find(line);
        if (at != std::string::npos) std::printf("  %s\n", hc_text.substr(at, hc_text.find('\n', at) - at).c_str());
    }
    std::printf("  load average before %s, after %s", load_before.c_str(), load_after.c_str());
    if (stolen_before >= 0 && stolen_after >= 0) {
        std::printf("; time stolen by the hypervisor %.0f ms (all CPUs)", stolen_after - stolen_before);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    static const char usage[] =
        "usage: tick_bench [--seconds S] [--cores N] <app>.out\n"
        "Benchmark of the host controller's base tick, run by hand: the tick's lateness\n"
        "beside cyclictest -i 5000 in the same run, idle and with N cores busy, each\n"
        "once as by default and once with QX_REALTIME=1; CPU time per second and per\n"
        "tick and thread switches per tick of each side.\n"
        "  --seconds S   seconds of each run (default 60)\n"
        "  --cores N     cores kept busy by stress-ng in the loaded run (default 6)\n"
        "  <app>.out     a coder build of examples/LOOP.CDR\n"
        "  --help        this text\n";
    tool_options::check(argc, argv, usage, {{"--seconds", true}, {"--cores", true}});
    int seconds = 60, cores = 6;
    std::string module;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (a == "--cores" && i + 1 < argc) {
            cores = std::atoi(argv[++i]);
        } else {
            module = a;
        }
    }
    if (module.empty() || seconds <= 0) {
        std::fprintf(stderr, "usage: tick_bench [--seconds S] [--cores N] <app>.out\n");
        return 2;
    }
    char dir_template[] = "/tmp/tick_bench.XXXXXX";
    const std::string dir = ::mkdtemp(dir_template) ? dir_template : "/tmp";
    for (int loaded = 0; loaded < 2; ++loaded) {
        pid_t stress = -1;
        if (loaded) {
            stress = start(
                {"stress-ng", "--cpu", std::to_string(cores), "--timeout", std::to_string(2 * seconds + 60) + "s"},
                dir + "/stress.out");
            ::sleep(2);
        }
        for (int realtime = 0; realtime < 2; ++realtime) {
            char title[80];
            std::snprintf(title, sizeof title, "%d s, %s%s", seconds,
                          loaded ? (std::to_string(cores) + " cores busy").c_str() : "idle",
                          realtime ? ", QX_REALTIME=1" : "");
            run(dir, module, seconds, title, realtime != 0);
        }
        if (stress > 0) {
            ::kill(stress, SIGTERM);
            finish(stress);
        }
    }
    return 0;
}
