// Builds the generated program of a run into a host executable with a test driver,
// so end-to-end tests can run rate-group code for a number of passes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

struct app_build {
    bool ok = false;
    std::string log;   // compiler and linker output
    std::string exe;   // path of the executable
};

// Compiles every generated C file of the run in `dir` (tmp_*.c, simulation sources
// excepted) and `driver_source`, a C translation unit with main() that includes
// "tmp_hdr.h", with the host C compiler against the system-files directory, and
// links them with the controller library.
app_build build_app(const work_dir& dir, const std::string& driver_source);

// Storage reference of a field ("mr_r[3]") as listed in <base>.SYM, or empty.
std::string sym_ref(const work_dir& dir, const std::string& base, const std::string& refname);

// The system-files directory of this build tree.
const std::string& sysfiles_dir();
// The simulation-files directory of this build tree: the headers that generated C of a
// simulation build includes besides the controller's.
const std::string& simfiles_dir();

// The setting that builds a module or a simulation library with the
// undefined-behaviour checks and runs it with their run time (docs/settings.md): for
// coder and the host controller of the tests that drive values past their ranges.
inline const std::string k_module_sanitize = "CODER_MODULE_SANITIZE=1";

// The host controller (build/tools/host-controller) running a download module in
// the background, in `dir`, with extra environment entries; its standard output
// and error go to the file `log_name` there. Killed when it is still running at
// the end of the record's life. Its standard input is a pipe that command() writes
// to (for a run with --commands).
struct controller_run {
    pid_t pid = -1;
    int input = -1;            // the write end of its standard input
    std::string log;
    int exit_code = -1;        // exit code, or 128 + signal
    double ms_to_exit = -1.0;  // from the signal of stop() to the end

    controller_run(const work_dir& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& log_name = "controller.log");
    ~controller_run();
    controller_run(const controller_run&) = delete;
    controller_run& operator=(const controller_run&) = delete;
    std::string output() const;
    // Waits until the output holds `text`, at most `ms` and no longer than the run.
    bool await_output(const std::string& text, int ms) const;
    // Waits for the end, at most `ms`; true when the process ended.
    bool wait(int ms);
    // Sends the signal and waits for the end (at most 30 s).
    void stop(int sig);
    // Sends one command line and gives the controller's answer to it (its first
    // line beginning with "show:", "set " or "command: " after the command was
    // sent), or empty when none came within `ms`.
    std::string command(const std::string& line, int ms = 60000);
};

// The host controller's arguments for a run of APP.out that takes commands on its
// standard input and shows `names` at every "show".
std::vector<std::string> shown_run_args(const std::vector<std::string>& names);
// The environment of such a run in `dir`: its file root fs, the service port on a
// free port of 127.0.0.1, and `more` (the hardware file, bus recordings, ...).
std::vector<std::string> controller_env(const work_dir& dir, const std::vector<std::string>& more = {});
// The service protocol and Modbus/TCP on free loopback ports: a run that does not serve
// them to the test holds no fixed port that another run of the machine may hold (a
// service that never came up ends a run with exit code 6). controller_run and
// controller_env start from these; the test's own settings come after and win.
std::vector<std::string> service_ports_env();

// The value of NAME in an answer or status line (" NAME=VALUE"), or empty.
std::string value_in(const std::string& line, const std::string& name);
// The same as a real number, NaN when NAME is not in the line.
double real_in(const std::string& line, const std::string& name);

// Asks the run for its values ("show") every 100 ms, each answer appended to
// `samples`, until `done` holds for an answer (true) or `ms` have passed (false).
bool sample_until(controller_run& run, std::vector<std::string>& samples,
                  const std::function<bool(const std::string&)>& done, int ms);

// Every NAME=VALUE of the host controller's last line ("host-controller: stopped: ..."),
// empty when the output has no such line.
std::map<std::string, std::string> stopped_values(const std::string& output);

// The host controller's own tick counts from its last line ("host-controller:
// stopped: ticks N late N missed N ..."): delivered, late, and missed (due while it
// was late, and not made up).
struct tick_counts {
    long long ticks = -1, late = -1, missed = -1;
};
// False when the output has no such line.
bool tick_counts_in(const std::string& output, tick_counts& counts);
