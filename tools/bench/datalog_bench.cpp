// Benchmark of the DATA_LOG block, run by hand (never a timed test): for each
// number of logged values, an application that logs that many REAL values in the
// 5 ms rate group is built with coder and run on the host controller; the bench
// reads the 5 ms group's load from the status lines while the block collects, and
// times the print from the moment its working file appears until the log has its
// final name.
//
//   datalog_bench [--seconds S] [--dlm MB] [N ...]     (default 12 s; N: 250 1000 4000)
//
// With --dlm the values are logged by a DATA_LOG_M block of MB megabytes instead.
//
// Each run collects for 3 s (600 passes) and then prints; S must leave the print time.
//
// Figures: values a pass, the load of the 5 ms group while collecting (the group's
// own blocks included), the samples per second logged, the file's size, the print's
// time and its time per MB, and how much of the print the task's pauses take.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "../common/tool_options.h"

#ifndef BENCH_CODER
#define BENCH_CODER "coder"
#endif
#ifndef BENCH_HOST_CONTROLLER
#define BENCH_HOST_CONTROLLER "host-controller"
#endif

namespace {

using clock_type = std::chrono::steady_clock;

pid_t start(const std::vector<std::string>& argv, const std::string& dir, const std::string& out) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (!std::freopen(out.c_str(), "w", stdout)) ::_exit(126);
        ::dup2(1, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path, long long* size = nullptr) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (size) *size = st.st_size;
    return true;
}

// N REAL values of one counter in the 5 ms group, logged from the start until the
// counter passes `stop` passes, then printed.
std::string app(int n, int stop) {
    cdr_app a;
    a.sys_info();
    a.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    a.block("ADD", "CNT", 2, {{"RATEGRP", "\"5\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    a.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"5\""}, {"FEEDBACK", "CNT.ADD"}});
    a.block("A_COMPARE", "STOPC", 4, {{"RATEGRP", "\"5\""}, {"IN_1", "CNT.ADD"}, {"IN_2", std::to_string(stop) + ".0"}});
    cdr_group values{"RPTa", {}};
    for (int k = 0; k < n; ++k) values.instances.push_back({{"A_STR_", "\"v\""}, {"A_IN_", "CNT.ADD"}});
    a.block("DATA_LOG", "LOG", 5,
            {{"RATEGRP", "\"5\""}, {"START_LOG", "TRUE"}, {"STOP_LOG", "STOPC.A_COMPARE"}, {"PRINT", "STOPC.A_COMPARE"},
             {"MEM_SIZE", "\"8MEG\""}},
            {{"RPTb", {{}}}, values});
    return a.text();
}

// The same with the modifiable data logger: N REAL values of the counter in the 5 ms
// group, in REQ_MEM megabytes.
std::string app_m(int n, int stop, int megabytes) {
    cdr_app a;
    a.sys_info();
    a.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    a.block("ADD", "CNT", 2, {{"RATEGRP", "\"5\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    a.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"5\""}, {"FEEDBACK", "CNT.ADD"}});
    a.block("A_COMPARE", "STOPC", 4, {{"RATEGRP", "\"5\""}, {"IN_1", "CNT.ADD"}, {"IN_2", std::to_string(stop) + ".0"}});
    cdr_group values{"RPTa", {}};
    // Distinct tags: the same input under the same tag twice is refused.
    for (int k = 0; k < n; ++k)
        values.instances.push_back({{"A_STR_", "\"v" + std::to_string(k) + "\""}, {"A_IN_", "CNT.ADD"}});
    a.block("DATA_LOG_M", "LOG", 5,
            {{"START_LOG", "TRUE"}, {"STOP_LOG", "STOPC.A_COMPARE"}, {"PRINT", "STOPC.A_COMPARE"},
             {"REQ_MEM", std::to_string(megabytes)}},
            {{"RPTb", {{}}}, values, {"RPTi", {{}}}});
    return a.text();
}

}  // namespace

int main(int argc, char** argv) {
    static const char usage[] =
        "usage: datalog_bench [--seconds S] [--dlm MB] [N ...]\n"
        "Benchmark of the data logs, run by hand: for each N, an application that logs N\n"
        "REAL values in the 5 ms group is built with coder and run on the host\n"
        "controller; prints the group's load while collecting and the print's time.\n"
        "  --seconds S   seconds of each run (default 12; it must leave the print time)\n"
        "  --dlm MB      log with a DATA_LOG_M block of MB megabytes instead\n"
        "  N ...         values logged (default 250 1000 4000)\n"
        "  --help        this text\n";
    tool_options::check(argc, argv, usage, {{"--seconds", true}, {"--dlm", true}});
    int seconds = 12, megabytes = 0;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--dlm") == 0 && i + 1 < argc)
            megabytes = std::atoi(argv[++i]);
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {250, 1000, 4000};
    std::printf("%8s %10s %12s %10s %10s %10s %14s\n", "values", "load 5ms", "samples/s", "file MB", "print s",
                "s per MB", "of it pauses s");
    for (int n : counts) {
        char tmpl[] = "/tmp/datalog_bench.XXXXXX";
        if (!::mkdtemp(tmpl)) return 1;
        const std::string dir = tmpl;
        std::ofstream(dir + "/APP.CDR") << (megabytes > 0 ? app_m(n, 600, megabytes) : app(n, 600));
        if (finish(start({BENCH_CODER, "APP", "AUTORUN"}, dir, dir + "/coder.log")) != 0) {
            std::printf("%8d coder failed, see %s/coder.log\n", n, dir.c_str());
            continue;
        }
        const std::string fsroot = dir + "/fs", logs = fsroot + "/HD1/Brennick/Applications/";
        ::setenv("QX_FILE_ROOT", fsroot.c_str(), 1);
        const pid_t pid = start({BENCH_HOST_CONTROLLER, "--status", "--seconds", std::to_string(seconds), "APP.out"},
                                dir, dir + "/run.log");
        clock_type::time_point tmp_seen{}, log_seen{};
        long long size = 0;
        while (::waitpid(pid, nullptr, WNOHANG) == 0) {
            if (tmp_seen == clock_type::time_point{} && exists(logs + "LOG.tmp")) tmp_seen = clock_type::now();
            if (log_seen == clock_type::time_point{} && exists(logs + "LOG.log", &size)) log_seen = clock_type::now();
            ::usleep(500);
        }
        // The load of the 5 ms group in the status lines of the 2nd and 3rd second, while
        // the block collects (the first second holds the start-up).
        std::vector<int> loads;
        std::istringstream lines(slurp(dir + "/run.log"));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t at = line.find(" 5:");
            if (at != std::string::npos) loads.push_back(std::atoi(line.c_str() + at + 3));
        }
        const int load = loads.size() >= 3 ? (loads[1] + loads[2] + 1) / 2 : -1;
        const double print_s = tmp_seen != clock_type::time_point{} && log_seen != clock_type::time_point{}
                                   ? std::chrono::duration<double>(log_seen - tmp_seen).count()
                                   : -1;
        const double mb = static_cast<double>(size) / (1024.0 * 1024.0);
        const double rate = 200.0 * n;
        // The print pauses 5 ms at the first write check and at every tenth after it (one
        // check for the header and one a variable; DATA_LOG_M: the header and two a type).
        const double pauses = megabytes > 0 ? 0.005 : 0.005 * ((n + 1 + 9) / 10);
        std::printf("%8d %9d%% %12.0f %10.2f %10.3f %10.3f %14.3f\n", n, load, rate, mb, print_s,
                    mb > 0 && print_s >= 0 ? print_s / mb : -1.0, pauses);
        std::fflush(stdout);
        if (size == 0) {
            std::printf("%8d no log was printed; the run is kept in %s\n", n, dir.c_str());
            continue;
        }
        std::string rm = "rm -rf '" + dir + "'";
        if (std::system(rm.c_str()) != 0) std::printf("could not remove %s\n", dir.c_str());
    }
    return 0;
}
