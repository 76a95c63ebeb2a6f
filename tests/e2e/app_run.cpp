/*
 * Turns the C that coder generated in a work directory into a host executable, and drives a host
 * controller as a child process whose text is read back by the tests. build_app() compiles each
 * source to its own object and links these with the controller library and the stubs.
 * controller_run forks the controller with a pipe as its input and a log file as its output, so
 * command() writes to the pipe and then polls the log for an answer. The record's pid is the
 * shared state: it is positive while a child is still to be collected, and wait() resets it to -1.
 * The remaining functions build arguments and environments, or pick values out of answer lines and
 * the final status line.
 */
#include "app_run.h"

#include "../common/free_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
// The size test comes first because s.size() - tail.size() is unsigned and would wrap for a
// shorter s.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What current C compilers refuse by default is refused here too: generated code
// and the test doubles name only what the controller headers declare, with its type.
const std::vector<std::string> k_strict_c = {"-Werror=implicit-function-declaration",
                                             "-Werror=incompatible-pointer-types", "-Werror=int-conversion"};

// Splits at white space only and knows no quoting, so a flag that holds a space would arrive as
// two arguments.
std::vector<std::string> split_flags(const std::string& flags) {
    std::vector<std::string> out;
    std::istringstream in(flags);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}
}  // namespace

const std::string& sysfiles_dir() {
    static const std::string dir = CODER_SYSDIR;
    return dir;
}

const std::string& simfiles_dir() {
    static const std::string dir = CODER_SIMDIR;
    return dir;
}

// On a failed compile it returns at once with ok false and exe empty, and log ends with the output
// of the compiler that failed. After a failed link exe is set all the same, so callers must test
// ok.
app_build build_app(const work_dir& dir, const std::string& driver_source) {
    app_build b;
    dir.write("test_driver.c", driver_source);
    std::vector<std::string> objects;
    std::vector<std::string> sources = {"test_driver.c"};
    for (const std::string& name : dir.list())
        if (name.compare(0, 4, "tmp_") == 0 && ends_with(name, ".c")) sources.push_back(name);
    const std::vector<std::string> extra = split_flags(APP_RUN_FLAGS);
    for (const std::string& src : sources) {
        // Dropping the two characters of ".c" turns tmp_rt.c into tmp_rt.test.o.
        const std::string obj = src.substr(0, src.size() - 2) + ".test.o";
        std::vector<std::string> args = {"-std=gnu99", "-c", "-I" + sysfiles_dir(), "-I.", src, "-o", obj};
        // Both inserts go to the front, so the command line reads extra flags, strict flags, then
        // the fixed ones.
        args.insert(args.begin(), k_strict_c.begin(), k_strict_c.end());
        args.insert(args.begin(), extra.begin(), extra.end());
        run_result r = run_program(HOST_CC, args, "", dir);
        b.log += r.output;
        if (r.exit_code != 0) {
            b.log += "compile of " + src + " failed\n";
            return b;
        }
        objects.push_back(obj);
    }
    // Test doubles for what the image has and this build does not yet: after the library.
    {
        std::vector<std::string> args = {"-std=gnu99", "-c", "-I" + sysfiles_dir(), APP_STUBS_C, "-o", "app_stubs.test.o"};
        args.insert(args.begin(), k_strict_c.begin(), k_strict_c.end());
        args.insert(args.begin(), extra.begin(), extra.end());
        run_result r = run_program(HOST_CC, args, "", dir);
        b.log += r.output;
        if (r.exit_code != 0) return b;
    }
    // The extra flags are repeated at the link, since options such as sanitizers must be given
    // there as well as at each compile.
    std::vector<std::string> link = extra;
    link.insert(link.end(), objects.begin(), objects.end());
    // Order matters here: were the stubs ahead of an archive, their weak definitions would already
    // satisfy the references and the linker would not pull in the real members.
    for (const std::string& a : {std::string(CONTROLLER_LIB), std::string("app_stubs.test.o"), std::string("-lpthread"), std::string("-lcrypt"), std::string("-lm"),
                                 std::string("-o"), std::string("app_test")})
        link.push_back(a);
    run_result r = run_program(HOST_CXX, link, "", dir);
    b.log += r.output;
    b.ok = r.exit_code == 0;
    b.exe = dir.file("app_test");
    return b;
}

// Takes the first line made of exactly two words whose second is refname: "mr_r[3] SPEED.ZMINUS1"
// gives "mr_r[3]" for SPEED.ZMINUS1. Lines with a third word are passed over.
std::string sym_ref(const work_dir& dir, const std::string& base, const std::string& refname) {
    std::istringstream in(dir.read(base + ".SYM"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string ref, name, more;
        if (words >> ref >> name && !(words >> more) && name == refname) return ref;
    }
    return std::string();
}

// Returns right after the fork without waiting for the controller to come up; await_output()
// serves for that. If the fork fails, pid stays -1 and the record behaves like a run that has
// ended, with exit_code still -1.
controller_run::controller_run(const work_dir& dir, const std::vector<std::string>& args,
                               const std::vector<std::string>& env, const std::string& log_name) {
    log = dir.file(log_name);
    const std::string cwd = dir.file("");
    std::vector<std::string> argv_text = {HOST_CONTROLLER};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into argv_text, which must not change between here and the exec.
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The services on free loopback ports unless the test names others (the later
    // entries win).
    std::vector<std::string> env_text = service_ports_env();
    env_text.insert(env_text.end(), env.begin(), env.end());
    int pipe_fds[2] = {-1, -1};
    // Close-on-exec keeps the write end out of children started later; one that held it would stop
    // this controller from seeing end of input when the pipe is closed. Without a pipe the run
    // still starts, but command() gives empty answers.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) pipe_fds[0] = pipe_fds[1] = -1;
    ::signal(SIGPIPE, SIG_IGN);   // a controller that has ended takes no more commands
    pid = ::fork();
    if (pid == 0) {
        // The duplicate on descriptor 0 does not carry the close-on-exec flag, so it survives the
        // exec.
        if (pipe_fds[0] >= 0) ::dup2(pipe_fds[0], 0);
        // _exit() leaves the stdio buffers copied from the parent unflushed. Code 126 means the
        // set-up failed, 127 that the exec did.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        // Standard output and error share this one open file and its offset, so neither overwrites
        // the other.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) ::_exit(126);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        // putenv() keeps the pointer instead of copying, so env_text has to live until the exec.
        for (std::string& e : env_text) ::putenv(e.data());
        ::execv(HOST_CONTROLLER, argv.data());
        ::_exit(127);
    }
    // With the parent's read end closed, a write after the controller's end fails instead of
    // filling a pipe that nobody reads.
    if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
    input = pipe_fds[1];
}

// A run collected by wait() has pid -1 and is not signalled here, since its number may belong to
// another process by then. The waitpid() after the kill leaves no zombie.
controller_run::~controller_run() {
    if (input >= 0) ::close(input);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

std::string controller_run::output() const {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks at the output at least once, even when ms is 0.
bool controller_run::await_output(const std::string& text, int ms) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        // Whether it has ended, asked before its output is read: an ended run
        // prints nothing more (it stays to be collected by wait()).
        siginfo_t info;
        // With WNOHANG and no ended child, waitid() also returns 0; the cleared si_pid tells that
        // case apart.
        std::memset(&info, 0, sizeof info);
        const bool ended = pid <= 0 || (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                                        info.si_pid == pid);
        if (output().find(text) != std::string::npos) return true;
        if (ended) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Polls at least once, and returns true at once when there is no child left to collect, keeping
// the earlier exit_code.
bool controller_run::wait(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (pid > 0) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // An exit with 6 gives 6; an end by SIGKILL (9) gives 137.
            exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid = -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The result of wait() is dropped: after a timeout pid is still positive and ms_to_exit holds
// about 30000.
void controller_run::stop(int sig) {
    const auto start = std::chrono::steady_clock::now();
    if (pid > 0) ::kill(pid, sig);
    wait(30000);
    ms_to_exit = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string controller_run::command(const std::string& line, int ms) {
    // Measured before the write, so that a quick answer cannot fall ahead of the search.
    const size_t from = output().size();
    const std::string text = line + "\n";
    if (input < 0 || ::write(input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return std::string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        const std::string out = output();
        // The lines that began after the command was sent; a line being written
        // then is not its answer.
        size_t at = from;
        // If the log was "abc\nsta" (size 7), out[6] is not a newline, so the search starts after
        // the line that "sta" belongs to.
        if (at > 0 && at <= out.size() && out[at - 1] != '\n') {
            const size_t end = out.find('\n', at);
            at = end == std::string::npos ? out.size() : end + 1;
        }
        while (at < out.size()) {
            const size_t end = out.find('\n', at);
            // An unfinished last line is left for the next poll, so an answer is not returned cut
            // short.
            if (end == std::string::npos) break;
            const std::string l = out.substr(at, end - at);
            if (l.rfind("show:", 0) == 0 || l.rfind("set ", 0) == 0 || l.rfind("command: ", 0) == 0) return l;
            at = end + 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::string();
}

// The leading space keeps "ate" from matching "late=". In "show: A=1 B=22", B is found at 9 and
// its value begins at 12; with no space after it the count is huge and substr() stops at the end
// of the line.
std::string value_in(const std::string& line, const std::string& name) {
    const std::string key = " " + name + "=";
    const size_t at = line.find(key);
    if (at == std::string::npos) return std::string();
    const size_t begin = at + key.size();
    return line.substr(begin, line.find(' ', begin) - begin);
}

// Words without "=" are skipped, the first "=" splits a word, and a repeated name keeps its last
// value.
std::map<std::string, std::string> stopped_values(const std::string& output) {
    std::map<std::string, std::string> v;
    const size_t at = output.rfind("host-controller: stopped:");
    if (at == std::string::npos) return v;
    std::istringstream words(output.substr(at, output.find('\n', at) - at));
    std::string w;
    while (words >> w) {
        const size_t eq = w.find('=');
        if (eq != std::string::npos) v[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return v;
}

// On a false return counts may be partly filled, since sscanf() stores each number before it meets
// a mismatch.
bool tick_counts_in(const std::string& output, tick_counts& counts) {
    const size_t at = output.rfind("host-controller: stopped: ticks ");
    if (at == std::string::npos) return false;
    return std::sscanf(output.c_str() + at, "host-controller: stopped: ticks %lld late %lld missed %lld", &counts.ticks,
                       &counts.late, &counts.missed) == 3;
}

// A value that does not start with a number makes std::stod throw.
double real_in(const std::string& line, const std::string& name) {
    const std::string s = value_in(line, name);
    return s.empty() ? NAN : std::stod(s);
}

std::vector<std::string> shown_run_args(const std::vector<std::string>& names) {
    std::vector<std::string> args = {"--commands"};
    for (const std::string& n : names) {
        args.push_back("--show");
        args.push_back(n);
    }
    args.push_back("APP.out");
    return args;
}

std::vector<std::string> service_ports_env() {
    return {"QX_NET_BIND=127.0.0.1", "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()),
            "QX_MODBUS_TCP_BIND=127.0.0.1", "QX_MODBUS_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())};
}

// controller_run puts its own port entries first, so the ports chosen here replace them and a test
// can read them from this list.
std::vector<std::string> controller_env(const work_dir& dir, const std::vector<std::string>& more) {
    std::vector<std::string> env = service_ports_env();
    env.push_back("QX_FILE_ROOT=" + dir.file("fs"));
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// The time limit is tested only before a round, and a round may wait 5 s for its answer, so the
// call can outlast ms. An answer that did not come is stored and passed to done as an empty
// string.
bool sample_until(controller_run& run, std::vector<std::string>& samples,
                  const std::function<bool(const std::string&)>& done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        samples.push_back(run.command("show", 5000));
        if (done(samples.back())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
