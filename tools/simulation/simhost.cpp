// simhost: runs an application's simulation library on this host without a
// controller. It loads the library that coder builds with SIMULATE, starts it with
// vosk_init and feeds input points by name from the point tables. By default it
// stands in for the controller's base tick: every 5 ms tick calls the library's
// master clock scheduler, which releases the rate-group tasks in their frame ratio
// and marks the copies between groups that the tasks then make; simhost waits for
// every released task to finish its pass before the next tick. A single rate group
// can instead be run for a number of passes. At the end the output points are
// printed; snapshots can be saved and restored.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "point_table.h"

namespace {
const char* const k_help =
    "usage: simhost [options] <library>\n"
    "Runs a simulation library built by coder with SIMULATE (debug/<app>.dll).\n"
    "  --tables <dir>       directory of tmp_itab.txt and tmp_otab.txt (default: .)\n"
    "  --ticks <n>          base ticks of 5 ms to run (default 34). On every tick the\n"
    "                       library's master clock releases each rate group that is\n"
    "                       due: a group of P ms every P/5 ticks, the first time at\n"
    "                       tick P/5 + 2 (the 1 ms group as the 5 ms group), as on the\n"
    "                       controller;\n"
    "                       values pass between groups through the copies that the\n"
    "                       groups' tasks make when they meet\n"
    "  --group <ms>         run one rate group alone instead: 1, 5, 10, 20, 40, 80 or 160\n"
    "  --passes <n>         passes of that group (default 1; implies --group 20 when no\n"
    "                       group is given); no scheduler runs and no values pass\n"
    "                       between groups\n"
    "  --set <point>=<v>    value of an input point, by block name (repeatable); a\n"
    "                       block's further points (a units selector) as\n"
    "                       <block>:<point type>, the type as tmp_itab.txt shows it,\n"
    "                       or <block>:<register> for one of two points of one type\n"
    "  --restore <file>     load a snapshot before the first tick or pass\n"
    "  --save <file>        save a snapshot after the last tick or pass\n"
    "  --help               this text\n"
    "Inputs are read into the library before every tick (or pass) and outputs taken\n"
    "after it. At the end every output point is printed as \"<block> = <value>\".\n";

// Base tick of the controller's master clock, in seconds.
constexpr double k_base_tick_s = 0.005;
// Priority of the fastest rate-group task; each slower group one below (0 is the
// highest priority), as the controller numbers them above its other tasks.
constexpr int k_rg_priority = 101;
// How long a released task may take for one pass before simhost gives up.
constexpr int k_pass_limit_s = 120;

// The rows of a point table, in the order of the exchanged floats.
std::vector<point_row> read_points(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return point_rows(text.str());
}

template <typename T>
T symbol(void* lib, const char* name) {
    return reinterpret_cast<T>(dlsym(lib, name));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "simhost: %s\n", message.c_str());
    return 2;
}

using task_fn = void* (*)(void*);

// The controller kernel inside the library: its tasks, suspension and interrupt lock.
struct kernel_calls {
    int (*create)(void*, int, int, const char*, void*) = nullptr;
    int (*suspend)(int) = nullptr;
    int (*current)() = nullptr;
    int (*is_suspended)(int) = nullptr;
    void (*disable)(int*) = nullptr;
    void (*restore)(int) = nullptr;
    bool complete() const { return create && suspend && current && is_suspended && disable && restore; }
};

// One rate group of the library and the task that runs it for the scheduler.
struct rate_group {
    std::string name;   // "_R20"
    task_fn task = nullptr;
    int* pid = nullptr;                    // <G>_pid, the task the scheduler releases
    const unsigned char* watchdog = nullptr;  // fx<G>_watchdog, counts the releases
    const int* slip_count = nullptr;       // <G>_slip_count, raised by a failed release
    std::atomic<long> passes{0};           // passes its task has finished
    long expected = 0;                     // passes it was released for
};

struct scheduler_state {
    kernel_calls k;
    std::mutex mu;
    std::condition_variable done;
};
scheduler_state g_sched;

// The body of a rate-group task: one pass of the group's task routine per release;
// between releases the task waits suspended, as on the controller.
void* group_task_body(void* param) {
    rate_group* g = static_cast<rate_group*>(param);
    for (;;) {
        g->task(nullptr);
        {
            std::lock_guard<std::mutex> lk(g_sched.mu);
            g->passes.fetch_add(1);
        }
        g_sched.done.notify_all();
        g_sched.k.suspend(g_sched.k.current());
    }
    return nullptr;
}

// Waits until every group has finished the passes it was released for and its task is
// suspended again (ready for its next release); false after the time limit.
bool wait_for_passes(std::vector<rate_group*>& groups) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(k_pass_limit_s);
    for (rate_group* g : groups) {
        {
            std::unique_lock<std::mutex> lk(g_sched.mu);
            if (!g_sched.done.wait_until(lk, limit, [&] { return g->passes.load() >= g->expected; })) return false;
        }
        while (g->expected > 0 && g_sched.k.is_suspended(*g->pid) == 0) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    return true;
}

bool parse_count(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0' && value >= 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::string library, tables = ".", save, restore;
    long group = 0, passes = -1, ticks = -1;
    std::vector<std::pair<std::string, float>> sets;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "simhost: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help") {
            std::fputs(k_help, stdout);
            return 0;
        } else if (a == "--tables") {
            tables = value("--tables");
        } else if (a == "--group") {
            group = std::atol(value("--group").c_str());
        } else if (a == "--passes") {
            if (!parse_count(value("--passes"), passes)) return fail("--passes needs a count of 0 or more");
        } else if (a == "--ticks") {
            if (!parse_count(value("--ticks"), ticks)) return fail("--ticks needs a count of 0 or more");
        } else if (a == "--save") {
            save = value("--save");
        } else if (a == "--restore") {
            restore = value("--restore");
        } else if (a == "--set") {
            const std::string s = value("--set");
            const size_t eq = s.find('=');
            if (eq == std::string::npos) return fail("--set needs <point>=<value>");
            sets.emplace_back(s.substr(0, eq), std::strtof(s.c_str() + eq + 1, nullptr));
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + a + " (see --help)");
        } else {
            library = a;
        }
    }
    if (library.empty()) return fail("no library given (see --help)");
    const bool one_group = group != 0 || passes >= 0;
    if (one_group && ticks >= 0) return fail("--ticks runs every rate group; it cannot go with --group or --passes");
    if (one_group && group == 0) group = 20;
    if (passes < 0) passes = 1;
    if (ticks < 0) ticks = 34;

    bool in_ok = false, out_ok = false;
    const std::vector<point_row> inputs = read_points(tables + "/tmp_itab.txt", in_ok);
    const std::vector<point_row> outputs = read_points(tables + "/tmp_otab.txt", out_ok);
    if (!in_ok || !out_ok) return fail("cannot read the point tables in " + tables);
    std::vector<float> in(inputs.size() + 1, 0.0f), out(outputs.size() + 1, 0.0f);
    for (const auto& s : sets) {
        bool found = false;
        for (size_t k = 0; k < inputs.size(); ++k)
            if (point_named(inputs, k, s.first)) {
                in[k] = s.second;
                found = true;
            }
        if (!found) return fail("no input point " + s.first);
    }

    std::string path = library;
    if (path.find('/') == std::string::npos) path = "./" + path;
    void* lib = dlopen(path.c_str(), RTLD_NOW);
    if (lib == nullptr) return fail(std::string("cannot load the library: ") + dlerror());
    using init_fn = int (*)(unsigned char, int, double*);
    using in_fn = unsigned (*)(void*, unsigned char*);
    using out_fn = unsigned (*)(void*, unsigned, unsigned char*);
    using save_fn = int (*)(unsigned char, double*);
    using file_fn = int (*)(char*, unsigned char);
    const auto vosk_init = symbol<init_fn>(lib, "vosk_init");
    const auto retrieve = symbol<in_fn>(lib, "RetrieveInputData");
    const auto send = symbol<out_fn>(lib, "SendOutputData");
    const auto freetime = symbol<int (*)()>(lib, "vosk_freetime");
    const auto save_restore = symbol<save_fn>(lib, "SaveRestoreData");
    const auto read_write = symbol<file_fn>(lib, "ReadWriteFile");
    const auto vosk_exit = symbol<int (*)()>(lib, "vosk_exit");
    const auto create_tasks = symbol<void (*)()>(lib, "CreateAllRgTasks");
    const auto master_clock = symbol<void (*)()>(lib, "MasterClockSched");
    const auto sysclock_ticks = symbol<volatile int*>(lib, "sysclock_ticks");
    if (!vosk_init || !retrieve || !send || !freetime || !save_restore || !read_write || !vosk_exit || !create_tasks ||
        !master_clock || !sysclock_ticks)
        return fail("the library lacks an entry point of the simulation library");
    kernel_calls& k = g_sched.k;
    k.create = symbol<decltype(k.create)>(lib, "QXOS_CreateProcess");
    k.suspend = symbol<decltype(k.suspend)>(lib, "QXOS_SuspendProcess");
    k.current = symbol<decltype(k.current)>(lib, "QXOS_GetCurrentProcessid");
    k.is_suspended = symbol<decltype(k.is_suspended)>(lib, "taskIsSuspended");
    k.disable = symbol<decltype(k.disable)>(lib, "disable");
    k.restore = symbol<decltype(k.restore)>(lib, "restore");
    if (!k.complete()) return fail("the library lacks the controller's task services");

    // The rate groups of the library, fastest first.
    std::vector<rate_group*> groups;
    std::vector<std::unique_ptr<rate_group>> owned;
    rate_group* chosen = nullptr;
    for (int ms : {1, 5, 10, 20, 40, 80, 160}) {
        const std::string name = "_R" + std::to_string(ms);
        const auto task = symbol<task_fn>(lib, ("Z" + name + "_TASK").c_str());
        if (task == nullptr) continue;
        owned.push_back(std::make_unique<rate_group>());
        rate_group* g = owned.back().get();
        g->name = name;
        g->task = task;
        g->pid = symbol<int*>(lib, (name + "_pid").c_str());
        g->watchdog = symbol<const unsigned char*>(lib, ("fx" + name + "_watchdog").c_str());
        g->slip_count = symbol<const int*>(lib, (name + "_slip_count").c_str());
        if (!one_group && (!g->pid || !g->watchdog || !g->slip_count))
            return fail("the library lacks the scheduler's data of the rate group " + name);
        groups.push_back(g);
        if (ms == group) chosen = g;
    }
    if (one_group && chosen == nullptr)
        return fail("the application has no rate group of " + std::to_string(group) + " ms");
    if (!one_group && groups.empty()) return fail("the application has no rate group");

    double now = 0.0;
    vosk_init(1, 0, &now);
    // The frame counters as the controller starts them (a snapshot holds its own).
    create_tasks();
    // The start-up is done: the tasks that wait for it (a data logger's) may run.
    if (const auto started = symbol<void (*)()>(lib, "qxhost_app_started")) started();
    if (!restore.empty()) {
        std::vector<char> name(restore.begin(), restore.end());
        name.push_back('\0');
        if (read_write(name.data(), 1) != 0) return fail("snapshot " + restore + " refused");
        save_restore(0, &now);
    }
    if (one_group) {
        for (long p = 0; p < passes; ++p) {
            retrieve(nullptr, reinterpret_cast<unsigned char*>(in.data()));
            chosen->task(nullptr);
            freetime();
            send(nullptr, 0, reinterpret_cast<unsigned char*>(out.data()));
            now += static_cast<double>(group) / 1000.0;
        }
    } else {
        int priority = k_rg_priority;
        for (rate_group* g : groups) {
            *g->pid = k.create(reinterpret_cast<void*>(&group_task_body), 16384, priority++, g->name.c_str(), g);
            if (*g->pid == 0) return fail("cannot start the task of the rate group " + g->name);
        }
        for (long t = 1; t <= ticks; ++t) {
            retrieve(nullptr, reinterpret_cast<unsigned char*>(in.data()));
            std::vector<unsigned char> watchdogs;
            std::vector<int> slips;
            for (rate_group* g : groups) {
                watchdogs.push_back(*g->watchdog);
                slips.push_back(*g->slip_count);
            }
            // The base tick: at interrupt level, as the controller's clock interrupt.
            int ps = 0;
            k.disable(&ps);
            *sysclock_ticks = *sysclock_ticks + 1;
            master_clock();
            k.restore(ps);
            // A release counts the group's watchdog up; it resumed the task unless
            // the slip counter went up instead.
            for (size_t n = 0; n < groups.size(); ++n)
                if (*groups[n]->watchdog != watchdogs[n] && *groups[n]->slip_count <= slips[n]) ++groups[n]->expected;
            if (!wait_for_passes(groups))
                return fail("a rate group did not finish its pass of tick " + std::to_string(t));
            freetime();
            send(nullptr, 0, reinterpret_cast<unsigned char*>(out.data()));
            now += k_base_tick_s;
        }
    }
    for (size_t n = 0; n < outputs.size(); ++n) {
        const point_row& r = outputs[n];
        const std::string name = point_named(outputs, n, r.block) ? r.block : r.block + ":" + r.type;
        std::printf("%s = %g\n", name.c_str(), out[n]);
    }
    std::fflush(stdout);
    if (!save.empty()) {
        std::vector<char> name(save.begin(), save.end());
        name.push_back('\0');
        save_restore(1, &now);
        read_write(name.data(), 0);
    }
    vosk_exit();
    return 0;
}
