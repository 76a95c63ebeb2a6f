// Scaling benchmark of coder, run by hand (never a test).
//
// Writes applications of N standard blocks over six rate groups with the records in three
// orders (file order: as an editor creates them; name order; shuffled), runs coder on
// each with the compile step replaced by a stand-in that only writes the objects, and
// prints coder's own CPU time and peak memory beside the host compiler's time (gcc -O2)
// on the C files that the build compiled, with the ratios; then, for every application,
// the compiler's time and peak memory on each of those files.
//
//   coder_bench [--coder PATH] [--keep DIR] [--no-cc] [--repeat K] [--cpu C] [--jobs J] [N ...]
//                                                   (default N: 1000 10000 100000; K: 5; J: 1)
//   coder_bench --hmi [--coder PATH] [--keep DIR] [--repeat K] [--cpu C] [N ...]
//                                                   (default N: 10000 100000)
//
// --hmi measures the operator-display pass instead: applications of N HMI points, each an
// HMI_PT block showing the output of a block of its own, in shuffled name order, beside a
// peer of the same value blocks without points; the difference of coder's time is the
// cost of the points (their records and every pass over them), and its growth is
// printed beside n log n.
//
// --coder takes another coder program (for a before/after comparison); --keep leaves each
// run's directory under DIR as DIR/<N>_<order> so the generated files can be compared.
// The times are ratios of runs made minutes apart on a machine that may be shared, so:
// coder runs K times on each application, in K rounds that each run every application
// once (a slow spell of the machine then slows every size alike), and the fastest run
// counts; every run is held on one CPU (C, default the last one the benchmark may use; -1 any),
// since a run that the scheduler moves between CPUs takes up to half as long again;
// written files are flushed to disk before each run. The compiler is measured the same
// way: K rounds over every file of every application, the fastest run of each file
// counting, the application's time the sum over its files; --jobs runs J compiles at
// a time (each on any CPU), which changes no file's own CPU time by much but shortens
// the wait. A file's peak memory is the largest resident set of the compiler on it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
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
#include "../common/tool_options.h"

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

int pinned_cpu = -1;  // the CPU every measured program runs on; -1: any

double now_s() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Starts argv in dir with standard input and output sent to the null device (output to
// log when given), on the pinned CPU when `pin`.
pid_t start(const std::vector<std::string>& argv, const std::string& dir, const std::string& log, bool pin) {
    pid_t pid = fork();
    if (pid == 0) {
        if (pin && pinned_cpu >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(pinned_cpu, &one);
            if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(127);
        }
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
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

usage usage_of(int status, const rusage& ru) {
    usage u;
    u.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    u.cpu_s = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
              static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    u.peak_kb = ru.ru_maxrss;  // the largest of the child and the children it waited for
    return u;
}

// Runs argv in dir on the pinned CPU and measures it.
usage run(const std::vector<std::string>& argv, const std::string& dir, const std::string& log = "") {
    sync();
    const double begin = now_s();
    const pid_t pid = start(argv, dir, log, true);
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return usage{};
    usage u = usage_of(status, ru);
    u.wall_s = now_s() - begin;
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
    // The compiler stand-in writes the object that each step expects (the -o file, or
    // <source>.o in the working directory for -c) and logs every C file it was given, so
    // that the host compiler later compiles what the build compiles and only that.
    write_file(cc + "/ccppc",
               "#!/bin/sh\n"
               "out=\n"
               "while [ $# -gt 0 ]; do\n"
               "  case \"$1\" in\n"
               "    -o) shift; out=\"$1\" ;;\n"
               "    *.c) echo \"$1\" >> compiled.list; b=${1##*/}; : > \"${b%.c}.o\" ;;\n"
               "  esac\n"
               "  shift\n"
               "done\n"
               "[ -z \"$out\" ] || : > \"$out\"\n");
    must(chmod((cc + "/ccppc").c_str(), 0755) == 0, "cannot make the compiler stand-in executable");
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

// The compiler on one file that the build compiled: the fastest of its runs and its
// largest peak memory.
struct compiled_file {
    std::string name;
    long bytes = 0;
    double cc_s = -1;
    long peak_kb = 0;
    bool failed = false;
};

// One application to measure: its directory, the fastest of its coder runs, and the
// compiler on each file the build compiled.
struct bench_case {
    std::string dir;
    int blocks = 0;
    usage coder;
    bool ran = false;
    std::vector<compiled_file> files;
    double cc_s() const {
        double sum = 0;
        for (const compiled_file& f : files) sum += f.cc_s;
        return sum;
    }
    const compiled_file* largest() const {  // by peak memory
        const compiled_file* top = nullptr;
        for (const compiled_file& f : files)
            if (top == nullptr || f.peak_kb > top->peak_kb) top = &f;
        return top;
    }
    const compiled_file* slowest() const {
        const compiled_file* top = nullptr;
        for (const compiled_file& f : files)
            if (top == nullptr || f.cc_s > top->cc_s) top = &f;
        return top;
    }
};

bench_case prepare(const std::string& dir, const std::vector<record>& recs) {
    bench_case c;
    c.dir = dir;
    c.blocks = static_cast<int>(recs.size()) + 1;
    write_file(dir + "/APP.CDR", app_text(recs));
    return c;
}

// K rounds, each running coder once on every case that has not failed; each case keeps
// its fastest run. False when coder failed on any case.
bool run_rounds(const std::string& coder, std::vector<bench_case*> cases, int repeat) {
    // A child's peak memory counts the pages it shares with this process until it starts
    // coder: the memory the applications' texts took goes back to the system first.
    malloc_trim(0);
    bool ok = true;
    for (int round = 0; round < repeat; ++round) {
        std::fprintf(stderr, "coder_bench: round %d of %d\n", round + 1, repeat);
        for (bench_case* c : cases) {
            if (c->ran && c->coder.exit_code != 0) continue;
            usage u = run({coder, "APP", "AUTORUN", "RMS_DATE=BENCH"}, c->dir, c->dir + "/coder.log");
            if (!c->ran || u.exit_code != 0 || u.cpu_s < c->coder.cpu_s) c->coder = u;
            c->ran = true;
            if (u.exit_code != 0) {
                std::fprintf(stderr, "coder_bench: coder ended with %d in %s (see coder.log)\n", u.exit_code,
                             c->dir.c_str());
                ok = false;
            }
        }
    }
    return ok;
}

// The files that the build compiled, as the compiler stand-in logged them, each once.
std::vector<compiled_file> files_compiled(const std::string& dir) {
    std::vector<compiled_file> files;
    std::ifstream in(dir + "/compiled.list");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        bool seen = false;
        for (const compiled_file& f : files) seen = seen || f.name == line;
        if (seen) continue;
        compiled_file f;
        f.name = line;
        struct stat st;
        if (stat((dir + "/" + line).c_str(), &st) == 0) f.bytes = static_cast<long>(st.st_size);
        files.push_back(f);
    }
    return files;
}

// K rounds, each compiling every file of every case once, `jobs` compiles at a time;
// each file keeps its fastest run.
void compile_rounds(std::vector<bench_case*> cases, int repeat, int jobs) {
    const std::string sys = BENCH_SYSDIR;
    for (bench_case* c : cases) c->files = files_compiled(c->dir);
    struct job {
        bench_case* c;
        size_t file;
    };
    std::map<pid_t, job> running;
    auto reap = [&running]() {
        int status = 0;
        rusage ru{};
        const pid_t pid = wait4(-1, &status, 0, &ru);
        auto it = running.find(pid);
        if (pid <= 0 || it == running.end()) return;
        compiled_file& f = it->second.c->files[it->second.file];
        const usage u = usage_of(status, ru);
        if (u.exit_code != 0) {
            if (!f.failed)
                std::fprintf(stderr, "coder_bench: %s did not compile in %s\n", f.name.c_str(), it->second.c->dir.c_str());
            f.failed = true;
        }
        if (f.cc_s < 0 || u.cpu_s < f.cc_s) f.cc_s = u.cpu_s;
        f.peak_kb = std::max(f.peak_kb, u.peak_kb);
        running.erase(it);
    };
    for (int round = 0; round < repeat; ++round) {
        std::fprintf(stderr, "coder_bench: compile round %d of %d\n", round + 1, repeat);
        for (bench_case* c : cases)
            for (size_t i = 0; i < c->files.size(); ++i) {
                while (static_cast<int>(running.size()) >= jobs) reap();
                const pid_t pid =
                    start({BENCH_HOST_CC, "-O2", "-w", "-c", "-DCODER_COMPILE", "-DCPU=PPC603", "-D_WRS_HARDWARE_FP",
                           "-DTOOL_FAMILY=gnu", "-DTOOL=gnu", "-D_WRS_KERNEL", "-I.", "-I" + sys, "-I" + sys + "/OrvantII",
                           "-I" + sys + "/h68", "-I" + sys + "/h68/wrn/coreip", c->files[i].name, "-o", "/dev/null"},
                          c->dir, "", jobs == 1);
                must(pid > 0, "cannot start the compiler");
                running[pid] = job{c, i};
            }
        while (!running.empty()) reap();
    }
}

// The last CPU that this process may run on, or -1.
int last_allowed_cpu() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &set)) return cpu;
    return -1;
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
    static const char usage[] =
        "usage: coder_bench [--coder PATH] [--keep DIR] [--no-cc] [--repeat K] [--cpu C] [--jobs J] [N ...]\n"
        "       coder_bench --hmi [--coder PATH] [--keep DIR] [--repeat K] [--cpu C] [N ...]\n"
        "Scaling benchmark of coder, run by hand: coder's CPU time and peak memory on\n"
        "applications of N blocks (default 1000 10000 100000; with --hmi N operator-\n"
        "display points, default 10000 100000) beside the host compiler's on their files.\n"
        "  --coder PATH   another coder program to measure\n"
        "  --keep DIR     keep each run's directory under DIR\n"
        "  --no-cc        leave out the host compiler\n"
        "  --repeat K     runs of each application, the fastest counting (default 5)\n"
        "  --cpu C        CPU every run is held on (default the last allowed; -1 any)\n"
        "  --jobs J       compiles at a time (default 1)\n"
        "  --hmi          measure the operator-display pass instead\n"
        "  --help         this text\n";
    tool_options::check(argc, argv, usage,
                        {{"--coder", true}, {"--keep", true}, {"--no-cc", false}, {"--hmi", false}, {"--repeat", true},
                         {"--cpu", true}, {"--jobs", true}});
    std::string coder = BENCH_CODER;
    std::string keep;
    bool with_cc = true;
    bool hmi = false;
    int repeat = 5;
    int jobs = 1;
    int cpu = last_allowed_cpu();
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
        else if (a == "--jobs" && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            jobs = std::atoi(argv[++i]);
        else if (a == "--cpu" && i + 1 < argc && std::atoi(argv[i + 1]) >= -1)
            cpu = std::atoi(argv[++i]);
        else if (std::atoi(a.c_str()) > 0)
            sizes.push_back(std::atoi(a.c_str()));
        else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (sizes.empty()) sizes = hmi ? std::vector<int>{10000, 100000} : std::vector<int>{1000, 10000, 100000};
    pinned_cpu = cpu;

    char tmpl[] = "/tmp/coder_bench_XXXXXX";
    must(mkdtemp(tmpl) != nullptr, "cannot make a temporary directory");
    const std::string base = tmpl;
    const std::string installed = make_tree(base, coder);
    if (!keep.empty()) make_dir(keep);
    const std::string runs = keep.empty() ? base : keep;
    std::printf("coder runs on CPU %d, fastest of %d rounds\n", pinned_cpu, repeat);

    if (hmi) {
        std::vector<bench_case> peers, shown;
        for (int n : sizes) {
            const std::string n_text = std::to_string(n);
            peers.push_back(prepare(make_dir(runs + "/" + n_text + "_peer"), hmi_application(n, false)));
            shown.push_back(prepare(make_dir(runs + "/" + n_text + "_hmi"), hmi_application(n, true)));
        }
        std::vector<bench_case*> all;
        for (size_t i = 0; i < sizes.size(); ++i) {
            all.push_back(&peers[i]);
            all.push_back(&shown[i]);
        }
        const bool ok = run_rounds(installed, all, repeat);
        std::printf("%-8s %-8s %10s %10s %10s %10s %10s\n", "points", "blocks", "peer_s", "hmi_s", "points_s", "x_prev",
                    "nlogn_x");
        double prev_cost = 0;
        int prev_n = 0;
        for (size_t i = 0; ok && i < sizes.size(); ++i) {
            const int n = sizes[i];
            const double cost = shown[i].coder.cpu_s - peers[i].coder.cpu_s;
            char growth[32] = "-", bound[32] = "-";
            if (prev_n > 0 && prev_cost > 0) {
                std::snprintf(growth, sizeof growth, "%.2f", cost / prev_cost);
                std::snprintf(bound, sizeof bound, "%.2f",
                              (n * std::log(static_cast<double>(n))) / (prev_n * std::log(static_cast<double>(prev_n))));
            }
            std::printf("%-8d %-8d %10.3f %10.3f %10.3f %10s %10s\n", n, 2 * n + 1, peers[i].coder.cpu_s,
                        shown[i].coder.cpu_s, cost, growth, bound);
            prev_cost = cost;
            prev_n = n;
        }
        remove_tree(base);
        return ok ? 0 : 1;
    }

    static const char* const k_orders[] = {"file", "name", "shuffled"};
    std::vector<bench_case> cases;  // by size, then order
    for (int n : sizes) {
        const std::vector<record> file_order = application(n);
        std::vector<record> name_order = file_order;
        std::stable_sort(name_order.begin(), name_order.end(),
                         [](const record& a, const record& b) { return a.name < b.name; });
        std::vector<record> shuffled = file_order;
        std::mt19937 rng(12345);
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        const std::vector<record>* recs[] = {&file_order, &name_order, &shuffled};
        for (int o = 0; o < 3; ++o)
            cases.push_back(prepare(make_dir(runs + "/" + std::to_string(n) + "_" + k_orders[o]), *recs[o]));
    }
    std::vector<bench_case*> all;
    for (bench_case& c : cases) all.push_back(&c);
    const bool ok = run_rounds(installed, all, repeat);
    if (ok && with_cc) compile_rounds(all, repeat, jobs);

    std::printf("%-8s %-8s %10s %8s %8s %9s %8s %9s %8s %9s %-12s %9s\n", "blocks", "order", "coder_s", "x_prev",
                "wall_s", "peak_MB", "KB/block", "gcc_s", "x_prev", "gcc_MB", "largest", "coder/cc");
    for (size_t i = 0; ok && i < cases.size(); ++i) {
        const bench_case& r = cases[i];
        const bench_case* prev = i >= 3 ? &cases[i - 3] : nullptr;
        char growth[32] = "-", cc_growth[32] = "-", ratio[32] = "-", cc[32] = "-", cc_mb[32] = "-";
        if (prev != nullptr && prev->coder.cpu_s > 0)
            std::snprintf(growth, sizeof growth, "%.2f", r.coder.cpu_s / prev->coder.cpu_s);
        const compiled_file* largest = r.largest();
        if (!r.files.empty()) {
            std::snprintf(cc, sizeof cc, "%.3f", r.cc_s());
            std::snprintf(cc_mb, sizeof cc_mb, "%.1f", static_cast<double>(largest->peak_kb) / 1024.0);
            if (r.cc_s() > 0) std::snprintf(ratio, sizeof ratio, "%.2f%%", 100.0 * r.coder.cpu_s / r.cc_s());
            if (prev != nullptr && prev->cc_s() > 0) std::snprintf(cc_growth, sizeof cc_growth, "%.2f", r.cc_s() / prev->cc_s());
        }
        std::printf("%-8d %-8s %10.3f %8s %8.3f %9.1f %8.2f %9s %8s %9s %-12s %9s\n", r.blocks, k_orders[i % 3],
                    r.coder.cpu_s, growth, r.coder.wall_s, static_cast<double>(r.coder.peak_kb) / 1024.0,
                    static_cast<double>(r.coder.peak_kb) / r.blocks, cc, cc_growth, cc_mb,
                    largest != nullptr ? largest->name.c_str() : "-", ratio);
    }
    // Each file the build compiled: its size, the compiler's fastest time and its peak.
    for (size_t i = 0; ok && with_cc && i < cases.size(); ++i) {
        const bench_case& r = cases[i];
        const compiled_file* slowest = r.slowest();
        std::printf("\n%d blocks, %s order: %zu files; slowest %s, largest peak %s\n", r.blocks, k_orders[i % 3],
                    r.files.size(), slowest != nullptr ? slowest->name.c_str() : "-",
                    r.largest() != nullptr ? r.largest()->name.c_str() : "-");
        std::printf("  %-14s %12s %10s %10s\n", "file", "bytes", "gcc_s", "peak_MB");
        for (const compiled_file& f : r.files)
            std::printf("  %-14s %12ld %10.3f %10.1f%s\n", f.name.c_str(), f.bytes, f.cc_s,
                        static_cast<double>(f.peak_kb) / 1024.0, f.failed ? "  (did not compile)" : "");
    }
    remove_tree(base);
    return ok ? 0 : 1;
}
