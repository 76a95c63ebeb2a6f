// Scaling benchmark of coder, run by hand (never a test).
//
// Writes applications of N standard blocks over six rate groups with the records in three
// orders (file order: as an editor creates them; name order; shuffled), runs coder on
// each with the compile step replaced by a no-op compiler, and prints coder's own CPU
// time and peak memory beside the host compiler's time (gcc -O2, one file after
// another) on the C files coder wrote, with the ratios.
//
//   coder_bench [--coder PATH] [--keep DIR] [--no-cc] [--repeat K] [N ...]
//                                                   (default N: 1000 10000 100000; K: 3)
//   coder_bench --hmi [--coder PATH] [--keep DIR] [--repeat K] [N ...]   (default N: 10000 100000)
//
// --hmi measures the operator-display pass instead: applications of N HMI points, each an
// HMI_PT block showing the output of a block of its own, in shuffled name order, beside a
// peer of the same value blocks without points; the difference of coder's time is the
// cost of the points (their records and every pass over them), and its growth is
// printed beside n log n.
//
// --coder takes another coder program (for a before/after comparison); --keep leaves each
// run's directory under DIR as DIR/<N>_<order> so the generated files can be compared;
// coder runs K times on each application and the fastest run counts (the machine may
// be shared), the compiler once.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"

#ifndef BENCH_CODER
#define BENCH_CODER "coder"
#endif
#ifndef BENCH_SYSDIR
#define BENCH_SYSDIR "."
#endif
#ifndef BENCH_HOST_CC
#define BENCH_HOST_CC "gcc"
#endif

namespace {
struct record {
    std::string name;
    std::string text;  // the whole record, as cdr_app writes it
};

struct usage {
    int exit_code = -1;
    double cpu_s = 0;   // user + system time of the child and what it waited for
    double wall_s = 0;
    long peak_kb = 0;   // the child's largest resident set
};

double now_s() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs argv in dir with standard input and output sent to the null device (output to
// log when given), and measures it.
usage run(const std::vector<std::string>& argv, const std::string& dir, const std::string& log = "") {
    usage u;
    const double start = now_s();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int out = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return u;
    u.wall_s = now_s() - start;
    u.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    u.cpu_s = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
              static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    u.peak_kb = ru.ru_maxrss;
    return u;
}

void must(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "coder_bench: %s\n", what.c_str());
        std::exit(1);
    }
}

std::string make_dir(const std::string& path) {
    must(mkdir(path.c_str(), 0755) == 0 || errno == EEXIST, "cannot make " + path);
    return path;
}

std::vector<std::string> list_dir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    must(static_cast<bool>(out), "cannot write " + path);
}

// An installed tree of coder in which the compiler is a program that does nothing: the
// system-files directory holds a copy of coder (it finds its tree from its own path) and
// links to everything else of the real one.
std::string make_tree(const std::string& base, const std::string& coder) {
    const std::string root = make_dir(base + "/root");
    make_dir(root + "/System");
    const std::string sys = make_dir(root + "/System/100");
    make_dir(root + "/Compiler");
    const std::string cc = make_dir(root + "/Compiler/GNU4.1.2");
    for (const std::string& n : list_dir(BENCH_SYSDIR)) {
        if (n == "coder") continue;
        must(symlink((std::string(BENCH_SYSDIR) + "/" + n).c_str(), (sys + "/" + n).c_str()) == 0, "cannot link " + n);
    }
    must(symlink("/bin/true", (cc + "/ccppc").c_str()) == 0, "cannot link the no-op compiler");
    std::ifstream in(coder, std::ios::binary);
    must(static_cast<bool>(in), "cannot read " + coder);
    std::ostringstream body;
    body << in.rdbuf();
    write_file(sys + "/coder", body.str());
    must(chmod((sys + "/coder").c_str(), 0755) == 0, "cannot make coder executable");
    return sys + "/coder";
}

// The records of an application of about n blocks, in the order an editor creates them
// (Block IDs ascending). Blocks come in units of nine over the six rate groups: a PID_2
// loop closed over a rate limiter, with its delays, set point, integrator, compare and a scaled
// constant; each unit's set point reads the previous unit's integrator, so values cross
// rate groups. Unit names are spread over areas in turn, so that creation order is far
// from name order.
std::vector<record> application(int n) {
    static const char* const areas[] = {"FUEL", "SPEED", "TEMP", "PRESS", "FLOW", "VALVE", "BLEED", "LOAD"};
    static const char* const groups[] = {"\"5\"", "\"10\"", "\"20\"", "\"40\"", "\"80\"", "\"160\""};
    std::vector<record> out;
    int id = 2;
    auto add = [&](const std::string& type, const std::string& name, const std::map<std::string, std::string>& v) {
        cdr_app one("");
        one.block(type, name, id++, v);
        std::string t = one.text();
        t.pop_back();  // text() ends the application with a blank line
        out.push_back({name, t});
    };
    std::string prev_out = "0.5";
    for (int u = 0; static_cast<int>(out.size()) + 9 <= n; ++u) {
        const std::string unit = std::string(areas[u % 8]) + "_" + std::to_string(u / 8 + 1) + ".";
        const std::string g = groups[u % 6];
        const std::string k = std::to_string(u) + "." + std::to_string(u % 7) + "25";
        add("ZMINUS1", unit + "PV", {{"RATEGRP", g}, {"FEEDBACK", unit + "RL.RATE_LIMIT"}});
        add("ZMINUS1_B", unit + "EN", {{"RATEGRP", g}, {"FEEDBACK", unit + "EN.ZMINUS1_B"}});
        add("ZMINUS1", unit + "FB", {{"RATEGRP", g}, {"FEEDBACK", unit + "PID.PID_2"}});
        add("A_NAME", unit + "SP", {{"RATEGRP", g}, {"IN", prev_out}});
        add("PID_2", unit + "PID",
            {{"RATEGRP", g}, {"B_ENABLE", unit + "EN.ZMINUS1_B"}, {"PROP_GN", "2.0"}, {"INT_GN", "0.5"},
             {"S_D_R", "100.0"}, {"MIN_VAL", "0.0"}, {"MAX_VAL", "100.0"}, {"PROC", unit + "PV.ZMINUS1"},
             {"SP", unit + "SP.A_NAME"}, {"FEEDBACK", unit + "FB.ZMINUS1"}, {"FEEDBACK1", unit + "EN.ZMINUS1_B"}});
        add("RATE_LIMIT", unit + "RL",
            {{"RATEGRP", g}, {"IN", unit + "PID.PID_2"}, {"ENBL", "TRUE"}, {"RATE_UP", k}, {"RATE_DN", "4.0"}});
        add("INTEGRATE", unit + "INT",
            {{"RATEGRP", g}, {"IN", unit + "RL.RATE_LIMIT"}, {"OUT_LOW", "0.0"}, {"OUT_HI", "100.0"}});
        add("A_COMPARE", unit + "HI", {{"RATEGRP", g}, {"IN_1", unit + "INT.INTEGRATE"}, {"IN_2", k}, {"HYSTER", "2.0"}});
        add("A_NAME", unit + "K", {{"RATEGRP", g}, {"IN", k}});
        prev_out = unit + "INT.INTEGRATE";
    }
    return out;
}

// N value blocks, each shown by an HMI_PT block (`points`; the peer has none), the
// records in shuffled order of the values' numbers.
std::vector<record> hmi_application(int n, bool points) {
    static const char* const groups[] = {"\"5\"", "\"10\"", "\"20\"", "\"40\"", "\"80\"", "\"160\""};
    std::vector<int> numbers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) numbers[static_cast<size_t>(i)] = i;
    std::mt19937 rng(777);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    std::vector<record> out;
    int id = 2;
    auto add = [&](const std::string& type, const std::string& name, const std::map<std::string, std::string>& v,
                   const std::vector<cdr_group>& g) {
        cdr_app one("");
        one.block(type, name, id++, v, g);
        std::string t = one.text();
        t.pop_back();
        out.push_back({name, t});
    };
    for (int k : numbers) {
        const std::string value = "V_" + std::to_string(k);
        const char* g = groups[k % 6];
        add("A_NAME", value, {{"RATEGRP", g}, {"IN", "1.5"}}, {});
        if (points)
            add("HMI_PT", "H_" + std::to_string(k) + ".P", {{"VAR", value + ".A_NAME"}}, {{"RPTnmspace", {{}}}});
    }
    return out;
}

std::string app_text(const std::vector<record>& recs) {
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});  // 100,000 blocks fit the nineteen extra block files
    std::string text = app.text();
    text.pop_back();
    for (const record& r : recs) text += r.text;
    return text + "\n";
}

struct result {
    usage coder;
    double cc_s = 0;
    int files = 0;
};

result measure(const std::string& coder, const std::string& dir, const std::vector<record>& recs, bool with_cc,
               int repeat) {
    result res;
    write_file(dir + "/APP.CDR", app_text(recs));
    for (int i = 0; i < repeat; ++i) {
        usage u = run({coder, "APP", "AUTORUN", "RMS_DATE=BENCH"}, dir, dir + "/coder.log");
        if (i == 0 || u.exit_code != 0 || u.cpu_s < res.coder.cpu_s) res.coder = u;
        if (u.exit_code != 0) break;
    }
    if (res.coder.exit_code != 0) {
        std::fprintf(stderr, "coder_bench: coder ended with %d in %s (see coder.log)\n", res.coder.exit_code,
                     dir.c_str());
        return res;
    }
    if (!with_cc) return res;
    const std::string sys = BENCH_SYSDIR;
    for (const std::string& f : list_dir(dir)) {
        if (f.size() < 2 || f.compare(f.size() - 2, 2, ".c") != 0) continue;
        usage u = run({BENCH_HOST_CC, "-O2", "-w", "-c", "-DCODER_COMPILE", "-DCPU=PPC603", "-D_WRS_HARDWARE_FP",
                       "-DTOOL_FAMILY=gnu", "-DTOOL=gnu", "-D_WRS_KERNEL", "-I.", "-I" + sys, "-I" + sys + "/OrvantII",
                       "-I" + sys + "/h68", "-I" + sys + "/h68/wrn/coreip", f, "-o", "/dev/null"},
                      dir);
        if (u.exit_code != 0) std::fprintf(stderr, "coder_bench: %s did not compile in %s\n", f.c_str(), dir.c_str());
        res.cc_s += u.cpu_s;
        ++res.files;
    }
    return res;
}

void remove_tree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        for (const std::string& n : list_dir(path)) remove_tree(path + "/" + n);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}
}  // namespace

int main(int argc, char** argv) {
    std::string coder = BENCH_CODER;
    std::string keep;
    bool with_cc = true;
    bool hmi = false;
    int repeat = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--coder" && i + 1 < argc)
            coder = argv[++i];
        else if (a == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else if (a == "--no-cc")
            with_cc = false;
        else if (a == "--hmi")
            hmi = true;
        else if (a == "--repeat" && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            repeat = std::atoi(argv[++i]);
        else if (std::atoi(a.c_str()) > 0)
            sizes.push_back(std::atoi(a.c_str()));
        else {
            std::fprintf(stderr, "usage: coder_bench [--hmi] [--coder PATH] [--keep DIR] [--no-cc] [--repeat K] [N ...]\n");
            return 2;
        }
    }
    if (sizes.empty()) sizes = hmi ? std::vector<int>{10000, 100000} : std::vector<int>{1000, 10000, 100000};

    char tmpl[] = "/tmp/coder_bench_XXXXXX";
    must(mkdtemp(tmpl) != nullptr, "cannot make a temporary directory");
    const std::string base = tmpl;
    const std::string installed = make_tree(base, coder);
    if (!keep.empty()) make_dir(keep);

    if (hmi) {
        std::printf("%-8s %-8s %10s %10s %10s %10s %10s\n", "points", "blocks", "peer_s", "hmi_s", "points_s", "x_prev",
                    "nlogn_x");
        double prev_cost = 0;
        int prev_n = 0;
        for (int n : sizes) {
            const std::string n_text = std::to_string(n);
            const std::string peer_dir = make_dir(keep.empty() ? base + "/peer" : keep + "/" + n_text + "_peer");
            const std::string hmi_dir = make_dir(keep.empty() ? base + "/hmi" : keep + "/" + n_text + "_hmi");
            const result peer = measure(installed, peer_dir, hmi_application(n, false), false, repeat);
            const result shown = measure(installed, hmi_dir, hmi_application(n, true), false, repeat);
            if (keep.empty()) {
                remove_tree(peer_dir);
                remove_tree(hmi_dir);
            }
            const double cost = shown.coder.cpu_s - peer.coder.cpu_s;
            char growth[32] = "-", bound[32] = "-";
            if (prev_n > 0 && prev_cost > 0) {
                std::snprintf(growth, sizeof growth, "%.2f", cost / prev_cost);
                std::snprintf(bound, sizeof bound, "%.2f",
                              (n * std::log(static_cast<double>(n))) / (prev_n * std::log(static_cast<double>(prev_n))));
            }
            if (peer.coder.exit_code != 0 || shown.coder.exit_code != 0) {
                remove_tree(base);
                return 1;
            }
            std::printf("%-8d %-8d %10.3f %10.3f %10.3f %10s %10s\n", n, 2 * n + 1, peer.coder.cpu_s, shown.coder.cpu_s,
                        cost, growth, bound);
            std::fflush(stdout);
            prev_cost = cost;
            prev_n = n;
        }
        remove_tree(base);
        return 0;
    }

    std::printf("%-8s %-8s %10s %10s %10s %12s %10s %10s %9s\n", "blocks", "order", "coder_s", "x_prev", "wall_s",
                "peak_MB", "KB/block", "gcc_s", "coder/cc");
    std::map<std::string, double> prev;
    for (int n : sizes) {
        const std::vector<record> file_order = application(n);
        std::vector<record> name_order = file_order;
        std::stable_sort(name_order.begin(), name_order.end(),
                         [](const record& a, const record& b) { return a.name < b.name; });
        std::vector<record> shuffled = file_order;
        std::mt19937 rng(12345);
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        const std::pair<const char*, const std::vector<record>*> orders[] = {
            {"file", &file_order}, {"name", &name_order}, {"shuffled", &shuffled}};
        for (const auto& [order, recs] : orders) {
            const std::string dir =
                keep.empty() ? make_dir(base + "/run") : make_dir(keep + "/" + std::to_string(n) + "_" + order);
            result r = measure(installed, dir, *recs, with_cc, repeat);
            const int blocks = static_cast<int>(recs->size()) + 1;
            char growth[32] = "-";
            if (prev.count(order) && prev[order] > 0) std::snprintf(growth, sizeof growth, "%.2f", r.coder.cpu_s / prev[order]);
            char ratio[32] = "-";
            if (r.cc_s > 0) std::snprintf(ratio, sizeof ratio, "%.2f%%", 100.0 * r.coder.cpu_s / r.cc_s);
            std::printf("%-8d %-8s %10.3f %10s %10.3f %12.1f %10.2f %10.3f %9s\n", blocks, order, r.coder.cpu_s, growth,
                        r.coder.wall_s, static_cast<double>(r.coder.peak_kb) / 1024.0,
                        static_cast<double>(r.coder.peak_kb) / blocks, r.cc_s, ratio);
            std::fflush(stdout);
            prev[order] = r.coder.cpu_s;
            if (keep.empty()) remove_tree(dir);
        }
    }
    remove_tree(base);
    return 0;
}
