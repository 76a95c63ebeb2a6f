// The controller image on the host: boots the program of a download module, gives
// its master clock scheduler the 5 ms base tick from the monotonic clock, and on
// SIGTERM or SIGINT (or after a given run) stops it in order.
//
// Start-up, as the image does it: init_application() and, on the 5200 family,
// CreateAllRgTasks() run in a start-up task; then ApplicationRunning is set and
// the start-up gate app_inited opens for every task that waits for it.
//
// The base tick: a host thread sleeps to each tick's due time on the monotonic
// clock (absolute times, so nothing drifts), takes the interrupt lock and calls
// MasterClockSched() once, then tells the kernel, which counts the idle tasks for
// that tick. A tick that the scheduler gets a whole period or more after it was
// due is late: it is counted, and so is every tick that came due meanwhile
// (missed); the missed ticks are not made up, so the generated scheduler sees
// what the controller sees when its tick interrupt is lost: its frame counters
// advance once, and a group still busy from its last release counts a slip.
//
// Stop, in this order: no more ticks; ApplicationRunning cleared; the rate groups
// suspended and deleted; the application's stop code (ShutdownApplicationMemory,
// which ends its service tasks); the service protocol's sockets closed; the EE
// values written back (update_ee); the devices of the device table closed; the
// file cache flushed. Exit code 0, or 6 when a network service that the module
// configures never came up during the run. A second signal ends the process at once.
//
// Commands (--commands): lines on standard input, read while the application
// runs. "set BLOCK.FIELD VALUE" writes a value of the application under the
// interrupt lock, as the service side writes, and answers with the value as it
// then is; "show [BLOCK.FIELD ...]" prints the named values (the shown ones when
// none are named) at once. Names are those of the symbol file (--symbols) or
// storage references such as mr_r[3].

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host_wait.h"
#include "hw_settings.h"
#include "Sys.h"
#include "eestore.h"
#include "hardware.h"
#include "image_commands.h"
#include "qxos.h"
#include "tune_limits.h"
#include "vxhost.h"

// Parts of the library that a module holds only when its application uses them:
// weak, so that the image pulls none of them in by itself.
// The service protocol's listener and sessions (controller/comm).
void TcpQlClose() __attribute__((weak));
extern "C" {
int GetLoadPercentageForRG(int row) __attribute__((weak));
void QXOS_FlushCache(void) __attribute__((weak));
int DeleteDevs(void) __attribute__((weak));
}

namespace {

constexpr long long kTickNs = 5000000;   // the base tick: 5 ms
constexpr int kLatenessBuckets = 50001;  // 1 us buckets up to 50 ms, the last one for the rest

// A value of the application that the status lines show.
using Shown = qximage::place;

struct Options {
    long long ticks = -1;      // stop once this many ticks came due
    double seconds = -1.0;     // stop after this time
    bool status = false;       // a status line every second
    std::vector<Shown> shown;
    bool commands = false;     // commands on standard input
    std::string symbols;       // the symbol file of the module, for the commands' names
    std::string image_dir;     // the linked program's private directory, removed at start
};

struct RunState {
    std::mutex mu;
    std::condition_variable cv;
    bool stop = false;
    std::string reason;
    // Tick counters, written by the tick thread only.
    std::atomic<long long> delivered{0}, late{0}, missed{0};
    std::atomic<long long> max_late_us{0};
    std::vector<unsigned> lateness = std::vector<unsigned>(kLatenessBuckets, 0);
    std::atomic<bool> tick_stop{false};
};

RunState &state() {
    static RunState *s = new RunState;
    return *s;
}

const qx_image_entries *g_entries = nullptr;
std::atomic<int> g_boot_status{OK};
std::atomic<int> g_signals{0};

void request_stop(const std::string &reason) {
    RunState &s = state();
    std::lock_guard<std::mutex> lk(s.mu);
    if (!s.stop) {
        s.stop = true;
        s.reason = reason;
    }
    s.cv.notify_all();
}

bool parse_long(const char *text, long long &out) {
    if (!text || !*text) return false;
    char *end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

bool parse_options(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--status") {
            o.status = true;
        } else if (a == "--ticks" && next) {
            if (!parse_long(next, o.ticks)) return false;
            ++i;
        } else if (a == "--seconds" && next) {
            char *end = nullptr;
            o.seconds = std::strtod(next, &end);
            if (*end != '\0' || !(o.seconds >= 0)) return false;
            ++i;
        } else if (a == "--show" && next) {
            Shown s;
            if (!qximage::parse_place(next, s)) return false;
            o.shown.push_back(s);
            ++i;
        } else if (a == "--commands") {
            o.commands = true;
        } else if (a == "--symbols" && next) {
            o.symbols = next;
            ++i;
        } else if (a == "--image-dir" && next) {
            o.image_dir = next;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// The table of a place, when the program has it and the index is inside it.
void *table_at(const Shown &s) {
    const char *count_name = qximage::table_count_name(s.table);
    if (count_name == nullptr || s.index < 0) return nullptr;
    const int *count = static_cast<const int *>(dlsym(RTLD_DEFAULT, count_name));
    if (count == nullptr || s.index >= *count) return nullptr;
    return dlsym(RTLD_DEFAULT, s.table.c_str());
}

// The text of a shown value, read while the caller holds the interrupt lock.
std::string shown_text(const Shown &s) {
    void *table = table_at(s);
    if (!table) return "?";
    char text[64];
    const char kind = s.table.back();
    if (kind == 'r') {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(static_cast<const REAL *>(table)[s.index]));
    } else if (kind == 'i') {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<const INTEGER *>(table)[s.index]));
    } else if (kind == 'b') {
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<const QXBOOLEAN *>(table)[s.index]));
    } else if (kind == 't') {
        const QXTIMER &t = static_cast<const QXTIMER *>(table)[s.index];
        std::snprintf(text, sizeof text, "%d.%06d", static_cast<int>(t.sec), static_cast<int>(t.Usec));
    } else if (kind == 'c') {
        const char *at = static_cast<const STRNG *>(table)[s.index];
        std::string quoted = "[";
        quoted.append(at, strnlen(at, STRNG_LEN));
        quoted += "]";
        return quoted;
    } else {
        return "?";
    }
    return text;
}

std::string shown_values(const std::vector<Shown> &shown) {
    if (shown.empty()) return std::string();
    std::string out;
    PSW ps;
    disable(&ps);
    for (const Shown &s : shown) {
        out += " ";
        out += s.name;
        out += "=";
        out += shown_text(s);
    }
    restore(ps);
    return out;
}

long long now_ns() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The tick thread: the host's stand-in for the tick interrupt.
void tick_loop(long long limit) {
    RunState &s = state();
    (void)pthread_setname_np(pthread_self(), "qx-tick");
    // As an interrupt would, the tick comes before every task: a real-time policy
    // where the host grants one, the normal one otherwise.
    struct sched_param sp;
    std::memset(&sp, 0, sizeof sp);
    sp.sched_priority = qxhost::realtime_tick_priority();
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
    long long due = now_ns() + kTickNs;
    while (!s.tick_stop.load()) {
        qxhost::sleep_until(qxhost::WaitClock::time_point(std::chrono::nanoseconds(due)));
        if (s.tick_stop.load()) break;
        PSW ps;
        disable(&ps);
        const long long late_ns = now_ns() - due;
        const long long behind = late_ns > 0 ? late_ns / kTickNs : 0;
        const long long us = late_ns > 0 ? late_ns / 1000 : 0;
        ++s.lateness[static_cast<size_t>(us < kLatenessBuckets - 1 ? us : kLatenessBuckets - 1)];
        if (us > s.max_late_us.load()) s.max_late_us.store(us);
        if (behind > 0) {
            s.late.fetch_add(1);
            s.missed.fetch_add(behind);
        }
        s.delivered.fetch_add(1);
        sysclock_ticks = sysclock_ticks + 1;
        g_entries->master_clock();
        qxhost::base_tick();
        restore(ps);
        due += (behind + 1) * kTickNs;
        if (limit >= 0 && s.delivered.load() + s.missed.load() >= limit) {
            request_stop("ticks");
            break;
        }
    }
}

// The lateness below which the given share of the delivered ticks came, in us.
long long lateness_quantile(const std::vector<unsigned> &h, double q) {
    unsigned long long total = 0;
    for (unsigned n : h) total += n;
    if (total == 0) return 0;
    const unsigned long long want = static_cast<unsigned long long>(q * static_cast<double>(total - 1)) + 1;
    unsigned long long seen = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        seen += h[i];
        if (seen >= want) return static_cast<long long>(i);
    }
    return static_cast<long long>(h.size() - 1);
}

std::string counters_text() {
    RunState &s = state();
    char text[160];
    std::snprintf(text, sizeof text, "ticks %lld late %lld missed %lld slips %lld", s.delivered.load(), s.late.load(),
                  s.missed.load(), qxhost::slip_errors());
    return text;
}

std::string loads_text() {
    static const int periods[] = {5, 10, 20, 40, 80, 160};
    std::string out = " load";
    for (int row = 1; row <= 6; ++row) {
        char text[32];
        std::snprintf(text, sizeof text, " %d:%d%%", periods[row - 1], GetLoadPercentageForRG ? GetLoadPercentageForRG(row) : 0);
        out += text;
    }
    return out;
}

void print_line(const std::string &line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

QXOS_PROCESS boot_task(void *) {
    const int status = g_entries->init_application();
    if (g_entries->create_rate_group_tasks) g_entries->create_rate_group_tasks();
    g_boot_status.store(status);
    ApplicationRunning = TRUE;
    qxhost::app_started();
    return nullptr;
}

// Set by the stop task once its work is done; it then holds the CPU until the end.
std::atomic<bool> g_stop_done{false};

QXOS_PROCESS stop_task(void *) {
    ApplicationRunning = FALSE;
    if (g_entries->suspend_rate_groups) g_entries->suspend_rate_groups();
    if (g_entries->delete_rate_groups) g_entries->delete_rate_groups();
    if (g_entries->shutdown_memory) g_entries->shutdown_memory();
    if (TcpQlClose) TcpQlClose();
    if (g_entries->update_ee) g_entries->update_ee();
    // The devices go only once no other task can reach them again: the others park
    // at the end of their next blocking call.
    qxhost::suspend_other_tasks();
    if (DeleteDevs) DeleteDevs();
    if (QXOS_FlushCache) QXOS_FlushCache();
    g_stop_done.store(true);
    return nullptr;
}

// Runs `entry` as a task of the highest priority and waits for its end, at most
// `timeout_ms`; true when it ended (or set `done`, for a task that never ends).
bool run_task(QXOS_PROCESS (*entry)(void *), const char *name, int timeout_ms,
              const std::atomic<bool> *done = nullptr) {
    const QXOS_PROCESSID id = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(entry), 65536, 0, name, nullptr);
    if (id == 0) return false;
    QXOS_ResumeProcess(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (qxhost::task_join(id, 100) || (done != nullptr && done->load())) return true;
    }
    return false;
}

// Waits for SIGTERM and SIGINT (blocked in every thread): the first one stops the
// run in order, the second one ends the process at once.
void signal_loop(sigset_t set) {
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        if (g_signals.fetch_add(1) > 0) {
            static const char text[] = "host-controller: second signal, ending at once\n";
            ssize_t n = ::write(2, text, sizeof text - 1);
            (void)n;
            _exit(128 + sig);
        }
        request_stop(sig == SIGINT ? "SIGINT" : "SIGTERM");
    }
}

// A value named in a command: BLOCK.FIELD of the symbol file or a storage reference.
bool find_value(const std::map<std::string, Shown> &symbols, const std::string &name, Shown &out) {
    const auto at = symbols.find(name);
    if (at != symbols.end()) {
        out = at->second;
        return true;
    }
    return qximage::place_of_ref(name, name, out);
}

// The words of the service protocol's refusal of a value outside a tunable's
// tune limits, with the limits.
std::string outside_limits(const std::string &limits) {
    return "out of range: the value lies outside the point's limits " + limits;
}

// Writes `value` into the place of `s`; false when it is no value of the place's
// type (`why` then empty) or lies outside the tune limits of a tunable (`why`
// says so, and nothing is written).
bool write_value(const Shown &s, const std::string &value, std::string &why) {
    why.clear();
    void *table = table_at(s);
    if (!table) return false;
    const char kind = s.table.back();
    PSW ps;
    if (kind == 'r') {
        float v = 0;
        if (!qximage::parse_real(value, v)) return false;
        tunelimits::real_row limits;
        if (tunelimits::real_limits(static_cast<REAL *>(table) + s.index, limits) &&
            !tunelimits::real_inside(limits, v)) {
            why = outside_limits(tunelimits::text_of(limits));
            return false;
        }
        disable(&ps);
        static_cast<REAL *>(table)[s.index] = v;
        restore(ps);
    } else if (kind == 'i') {
        int32_t v = 0;
        if (!qximage::parse_integer(value, v)) return false;
        tunelimits::integer_row limits;
        if (tunelimits::integer_limits(static_cast<INTEGER *>(table) + s.index, limits) &&
            !tunelimits::integer_inside(limits, v)) {
            why = outside_limits(tunelimits::text_of(limits));
            return false;
        }
        disable(&ps);
        static_cast<INTEGER *>(table)[s.index] = static_cast<INTEGER>(v);
        restore(ps);
    } else if (kind == 'b') {
        bool v = false;
        if (!qximage::parse_boolean(value, v)) return false;
        disable(&ps);
        static_cast<QXBOOLEAN *>(table)[s.index] = v ? TRUE : FALSE;
        restore(ps);
    } else if (kind == 'c') {
        if (value.size() >= STRNG_LEN) return false;
        disable(&ps);
        char *at = static_cast<STRNG *>(table)[s.index];
        std::memset(at, 0, STRNG_LEN);
        std::memcpy(at, value.data(), value.size());
        restore(ps);
    } else {
        return false;
    }
    return true;
}

// The next line of standard input, false at its end. Read without stdio: a
// reader waiting in a stdio stream holds its lock, which the flush of every stream
// at the end of the run would then wait for.
bool read_line(qximage::line_reader &reader, std::string &line) {
    while (!reader.next(line)) {
        char buf[512];
        const ssize_t n = qxhost::restarting([&] { return ::read(0, buf, sizeof buf); });
        if (n <= 0) {
            line = reader.rest();
            return !line.empty();
        }
        reader.add(buf, static_cast<size_t>(n));
    }
    return true;
}

// Reads commands from standard input until its end.
void command_loop(Options o) {
    std::string text;
    {
        std::ifstream in(o.symbols, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    const std::map<std::string, Shown> symbols = qximage::symbols_of(text);
    if (symbols.empty()) print_line("command: no values in the symbol file " + o.symbols);
    qximage::line_reader reader;
    std::string line;
    while (read_line(reader, line)) {
        const qximage::command c = qximage::parse_command(line);
        std::vector<Shown> named;
        bool known = true;
        for (const std::string &name : c.names) {
            Shown place;
            if (!find_value(symbols, name, place)) {
                print_line("command: no value " + name + " in the symbol file");
                known = false;
                break;
            }
            if (table_at(place) == nullptr) {
                print_line("command: " + name + " is outside the program's tables");
                known = false;
                break;
            }
            named.push_back(place);
        }
        if (c.what == qximage::command::empty || !known) continue;
        if (c.what == qximage::command::set) {
            std::string why;
            if (!write_value(named[0], c.value, why)) {
                print_line("command: " + named[0].name + " cannot take \"" + c.value + "\"" +
                           (why.empty() ? "" : ": " + why));
            } else {
                print_line("set" + shown_values(named));
            }
        } else if (c.what == qximage::command::show) {
            print_line("show:" + shown_values(named.empty() ? o.shown : named));
        } else {
            print_line("command: \"" + line + "\" is none of: set BLOCK.FIELD VALUE, show [BLOCK.FIELD ...]");
        }
    }
}

// The linked program lives in a private directory of its own: both go once it runs.
void remove_image(const std::string &dir) {
    if (dir.empty()) return;
    const std::string exe = dir + "/image";
    ::unlink(exe.c_str());
    ::rmdir(dir.c_str());
}

// The process's CPU time so far and its threads' switches (given up and taken).
struct Usage {
    double cpu_s = 0.0;
    long long switches = 0;
};

Usage usage() {
    Usage u;
    struct rusage ru;
    if (getrusage(RUSAGE_SELF, &ru) != 0) return u;
    u.cpu_s = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
              static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    u.switches = static_cast<long long>(ru.ru_nvcsw) + static_cast<long long>(ru.ru_nivcsw);
    return u;
}

void start_realtime() {
    std::string report;
    qxhost::realtime_from_setting(report);
    if (!report.empty()) print_line("host-controller: " + report);
}

}  // namespace

namespace qxhost {

// QX_REALTIME=1: the tasks and the kernel's helper threads under SCHED_FIFO (the
// tick above them all, as always) and the process's memory locked, so that no
// page of it is paged out under the controller. Pages are locked as they are
// first touched (a whole default thread stack per task would otherwise be
// pinned at once). Where the host refuses, the report says so and the run goes
// on as without the setting.
bool realtime_from_setting(std::string &report) {
    report.clear();
    const char *setting = std::getenv("QX_REALTIME");
    if (setting == nullptr || std::strcmp(setting, "1") != 0) return false;
    std::string why;
    if (!qxhost::set_realtime(why)) {
        report = "real-time scheduling refused by the host (" + why + "); running under the normal policy";
        return false;
    }
    std::string memory = "memory locked";
#ifdef MCL_ONFAULT
    if (mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) != 0) memory = std::string("memory not locked (") + std::strerror(errno) + ")";
#else
    memory = "memory not locked (no lock on first touch on this host)";
#endif
    report = "real-time scheduling: tick at priority " + std::to_string(qxhost::realtime_tick_priority()) +
             ", tasks at " + std::to_string(qxhost::realtime_task_priority(255)) + " to " +
             std::to_string(qxhost::realtime_task_priority(0)) + " (SCHED_FIFO); " + memory;
    return true;
}

}  // namespace qxhost

extern "C" {

// The image's stop permissive, which the device table's housekeeping task keeps
// from the system block (STOP_PER): 1 while the application permits a stop.
int ApplicationShutdownPermissive = 1;

int qx_image_main(int argc, char **argv, const struct qx_image_entries *entries) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // A write beyond the file-size limit fails and is reported by its writer; the
    // controller goes on running.
    ::signal(SIGXFSZ, SIG_IGN);
    std::thread(signal_loop, set).detach();

    Options o;
    if (!parse_options(argc, argv, o)) {
        std::fprintf(stderr, "host-controller: bad image arguments\n");
        return 2;
    }
    remove_image(o.image_dir);
    if (!entries || !entries->init_application || !entries->master_clock) {
        std::fprintf(stderr, "host-controller: the program has no init_application or MasterClockSched\n");
        return 3;
    }
    g_entries = entries;
    // One controller on a file root: a second one is refused before it reads or
    // writes any file there.
    {
        std::string why;
        if (!qxhost::lock_file_root(why)) {
            std::fprintf(stderr, "host-controller: %s\n", why.c_str());
            return 5;
        }
    }
    // The simulated hardware of this run, from the file that QX_HARDWARE names.
    {
        std::string why;
        if (!hwsettings::load_from_setting(why)) {
            std::fprintf(stderr, "host-controller: hardware settings: %s\n", why.c_str());
            return 2;
        }
    }
    qxhost::symbol_add("ApplicationShutdownPermissive", &ApplicationShutdownPermissive);
    RunState &s = state();
    const long long start_ns = now_ns();
    start_realtime();

    print_line("host-controller: starting the application");
    bool booted = false;
    {
        const QXOS_PROCESSID id =
            QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(boot_task), 65536, 0, "tAppStart", nullptr);
        if (id != 0) {
            QXOS_ResumeProcess(id);
            for (;;) {
                if (qxhost::task_join(id, 100)) {
                    booted = true;
                    break;
                }
                std::lock_guard<std::mutex> lk(s.mu);
                if (s.stop) break;
            }
        }
    }
    if (!booted) {
        print_line("host-controller: the start-up did not finish; ending");
        std::fflush(nullptr);
        _exit(1);
    }
    if (g_boot_status.load() != OK) print_line("host-controller: init_application reported FAIL; running on");
    const long long run_ns = now_ns();
    const Usage usage_start = usage();
    print_line("host-controller: running, base tick 5 ms (start-up took " +
               std::to_string((run_ns - start_ns) / 1000000LL) + " ms)");

    std::thread ticker(tick_loop, o.ticks);
    if (o.commands) std::thread(command_loop, o).detach();
    {
        std::unique_lock<std::mutex> lk(s.mu);
        long long next_status = run_ns + 1000000000LL;
        while (!s.stop) {
            const long long now = now_ns();
            if (o.seconds >= 0 && now - run_ns >= static_cast<long long>(o.seconds * 1e9)) {
                s.stop = true;
                s.reason = "time";
                break;
            }
            if (o.status && now >= next_status) {
                lk.unlock();
                const std::string down = qxhost::services_down();
                print_line("status: " + counters_text() + loads_text() + shown_values(o.shown) +
                           (down.empty() ? std::string() : " not up: " + down));
                lk.lock();
                next_status += 1000000000LL;
                continue;
            }
            // Asleep until the next status line or the end of the run; a stop
            // request wakes it at once.
            long long wake = now + 10000000000LL;
            if (o.seconds >= 0) wake = std::min(wake, run_ns + static_cast<long long>(o.seconds * 1e9));
            if (o.status && next_status < wake) wake = next_status;
            s.cv.wait_for(lk, std::chrono::nanoseconds(wake - now));
        }
    }
    const std::string reason = s.reason;
    s.tick_stop.store(true);
    ticker.join();
    const long long stop_ns = now_ns();
    const Usage usage_end = usage();
    const double cpu = usage_end.cpu_s - usage_start.cpu_s;
    const long long switches = usage_end.switches - usage_start.switches;
    print_line("host-controller: stopping (" + reason + ")");
    const bool stopped = run_task(stop_task, "tAppStop", 30000, &g_stop_done);
    const double elapsed = static_cast<double>(stop_ns - run_ns) / 1e9;
    const double ticks = static_cast<double>(s.delivered.load());
    char text[320];
    std::snprintf(text, sizeof text,
                  "; tick lateness p50 %lld us p99 %lld us max %lld us; cpu %.1f ms per second of run, %.1f us per "
                  "tick; %.2f thread switches per tick; stop %lld ms",
                  lateness_quantile(s.lateness, 0.5), lateness_quantile(s.lateness, 0.99), s.max_late_us.load(),
                  elapsed > 0 ? cpu * 1000.0 / elapsed : 0.0, ticks > 0 ? cpu * 1e6 / ticks : 0.0,
                  ticks > 0 ? static_cast<double>(switches) / ticks : 0.0, (now_ns() - stop_ns) / 1000000LL);
    // A service that never came up: the control ran on without it, as the controller
    // does, and the run ends with a code that says so.
    const std::string never_up = qxhost::services_never_up();
    const int code = !stopped ? 1 : !never_up.empty() ? 6 : 0;
    print_line("host-controller: stopped: " + counters_text() + text + shown_values(o.shown));
    if (!stopped) print_line("host-controller: the stop code did not finish within 30 s");
    if (!never_up.empty())
        print_line("host-controller: never up: " + never_up + (code == 6 ? " (exit code 6)" : ""));
    std::fflush(nullptr);
    _exit(code);
}

}  // extern "C"
