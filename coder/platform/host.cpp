/*
 * Wraps the POSIX and Linux calls for console, processes, files, environment and time, mostly
 * reporting failure through a return value. Standard input goes through one shared buffer, so
 * blocking and non-blocking line reads can be mixed without losing text. Programs are either run
 * and waited for, with the process id kept where a stop request can find it, or started and
 * collected later. Tree removal works on open directory descriptors with direct system calls.
 */
#include "host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to every spawned program, so changes made through host_set_env() and host_unset_env()
// reach the children.
extern char** environ;

void host_write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Standard output is flushed first, so that both streams appear in the order they were written
// when they share a terminal.
void host_write_error(const std::string& text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

namespace {
// Standard input is read through this buffer with read(2), so that what it holds
// can be told apart from what has not arrived yet (host_read_line_now). The buffer
// belongs to the file that standard input was when it was filled; when standard
// input is made another file, what is left of the old one is dropped.
struct input_buffer {
    // Text read but not yet handed out, possibly ending in an incomplete line.
    std::string pending;
    dev_t dev = 0;
    ino_t ino = 0;
};
// A function-local static is built at its first use, so it does not depend on the order in which
// other files' statics are initialised.
input_buffer& input() {
    static input_buffer b;
    return b;
}

void check_input_file() {
    input_buffer& b = input();
    struct stat st;
    // A closed standard input counts as device 0, inode 0, so text left from an earlier file is
    // dropped in that case too.
    if (::fstat(0, &st) != 0) st.st_dev = 0, st.st_ino = 0;
    if (st.st_dev != b.dev || st.st_ino != b.ino) {
        b.pending.clear();
        b.dev = st.st_dev;
        b.ino = st.st_ino;
    }
}

// Reads once more from standard input into the buffer; false at end of input
// (or when it cannot be read).
bool fill_input() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n > 0) {
            input().pending.append(buf, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// Takes the first line out of the buffer when it holds a line end.
bool take_line(std::string& line) {
    std::string& p = input().pending;
    const size_t nl = p.find('\n');
    if (nl == std::string::npos) return false;
    // The line is handed out without its line end; the erase below removes both from the buffer.
    line.assign(p, 0, nl);
    p.erase(0, nl + 1);
    return true;
}

// At end of input the rest of the buffer is the last line.
bool take_rest(std::string& line) {
    std::string& p = input().pending;
    // Noted before the carriage return is stripped: a rest holding just that character still
    // counts as a line, an empty one, and not as end of input.
    const bool any = !p.empty();
    line.swap(p);
    p.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}
}  // namespace

// Waits until a whole line or the end of input arrives. An unterminated last line is returned as a
// normal line, and the call after it gives false.
bool host_read_line(std::string& line) {
    line.clear();
    check_input_file();
    for (;;) {
        if (take_line(line)) return true;
        if (!fill_input()) return take_rest(line);
    }
}

// Does not wait: a partial line stays buffered and the result is input_would_wait. If "ab" has
// arrived, a later "c" with a line end makes the next call return "abc".
input_now host_read_line_now(std::string& line) {
    line.clear();
    check_input_file();
    for (;;) {
        // The buffer comes before the poll, since a line already read would not make the
        // descriptor readable.
        if (take_line(line)) return input_line;
        pollfd p = {0, POLLIN, 0};
        int r;
        do {
            r = ::poll(&p, 1, 0);
        } while (r < 0 && errno == EINTR);
        if (r == 0) return input_would_wait;
        // Readable, at its end, hung up or not open: the read does not block.
        if (!fill_input()) return take_rest(line) ? input_line : input_end;
    }
}

namespace {
void (*g_exit_trap)(int) = nullptr;
}

void host_set_exit_trap(void (*trap)(int code)) { g_exit_trap = trap; }

// The trap runs before std::exit(), so the static objects still exist while it works.
void host_exit(int code) {
    std::fflush(stdout);
    if (g_exit_trap != nullptr) g_exit_trap(code);
    std::exit(code);
}

namespace {
// The program host_run waits for (0: none), for host_stop_running_program.
volatile sig_atomic_t g_running_program = 0;
}  // namespace

// Returns the program's exit status, 128 plus the signal number if a signal ended it (signal 9
// gives 137), or -1 if it could not be started or waited for.
int host_run(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The array points into the caller's strings, which outlive the call; execution needs the null
    // pointer added after them.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Pending output goes out first, so that it appears ahead of what the program prints.
    std::fflush(stdout);
    pid_t pid = 0;
    // The name is looked up in PATH when it holds no slash. The error comes back as the result and
    // not through errno.
    int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return -1;
    g_running_program = static_cast<sig_atomic_t>(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            g_running_program = 0;
            return -1;
        }
    }
    // Cleared once the program is reaped, because its process id may then be given to another
    // process that a stop request must not hit.
    g_running_program = 0;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Sends the signal, gives the program about two seconds to end, then kills it. It also reaps the
// program, so a host_run() interrupted in its wait may find no child left and return -1.
void host_stop_running_program(int sig) {
    const pid_t pid = static_cast<pid_t>(g_running_program);
    if (pid <= 0) return;
    ::kill(pid, sig);
    // Twenty waits of 100 ms, then it is killed.
    for (int i = 0; i < 20; ++i) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        // Done when the program was reaped here or is no longer a child to wait for; an
        // interrupted call just uses up one of the twenty rounds.
        if (r == pid || (r < 0 && errno != EINTR)) return;
        struct timespec ts = {0, 100000000L};
        ::nanosleep(&ts, nullptr);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool host_process_exists(long pid) {
    // Zero and negative numbers would address process groups, and the cast back and forth refuses
    // numbers that do not fit pid_t.
    if (pid <= 0 || pid != static_cast<long>(static_cast<pid_t>(pid))) return false;
    // Signal 0 only tests for the process. EPERM means that it exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

namespace {
// Children of host_start that have not been reaped yet.
std::vector<pid_t>& started_children() {
    static std::vector<pid_t> pids;
    return pids;
}

// Collects the children that have ended without waiting for the others. ECHILD also drops an
// entry, since there is nothing left to collect for it.
void reap_started_children() {
    auto& pids = started_children();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}
}  // namespace

// Returns 0 as soon as the program is started; how it ends is not reported. Each call first reaps
// earlier children, so that ended ones do not pile up as zombies.
int host_start(const std::vector<std::string>& argv) {
    reap_started_children();
    if (argv.empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    started_children().push_back(pid);
    return 0;
}

char host_path_separator() { return '/'; }

// An empty directory leaves the name alone, and an existing separator is not doubled: "/" and "a"
// give "/a".
std::string host_path_join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == host_path_separator()) return dir + name;
    return dir + host_path_separator() + name;
}

bool host_file_exists(const std::string& path) {
    struct stat st;
    // stat() follows links, so a link whose target is missing counts as not existing.
    return ::stat(path.c_str(), &st) == 0;
}

bool host_is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool host_make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // An existing directory, or a link to one, counts as success; an existing file does not.
    // Missing parent directories are not created.
    return errno == EEXIST && host_is_directory(path);
}

bool host_remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool host_rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool host_make_symlink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool host_is_symlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Unlike host_is_directory(), this refuses a symbolic link that leads to a directory.
bool host_is_real_directory(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool host_change_directory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

// A file's own sync does not cover its entry in the directory; this makes created, renamed or
// removed names lasting.
bool host_sync_directory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The file is truncated and rewritten in place, so a failure part way leaves it incomplete. True
// means that contents and directory entry were both synced.
bool host_write_file_synced(const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < content.size();) {
        // write() may take only part of the data, so the loop goes on from what has been written.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The call stands before ok so that it runs even after a failed write; the same order below
    // makes sure the descriptor is closed.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && host_sync_directory(host_dirname(path));
}

bool host_read_file(const std::string& path, std::string& content) {
    content.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
    // A read error ends the loop just as the end of the file does, so it is told apart here,
    // before the stream is closed. On an error, content keeps the part already read.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

FILE* host_open_regular_file(const std::string& path, bool& not_regular) {
    not_regular = false;
    // Without O_NONBLOCK the open itself would wait on a pipe that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Reported only when the type could be determined; a failed fstat() leaves the flag false.
        not_regular = ::fstat(fd, &st) == 0;
        ::close(fd);
        return nullptr;
    }
    // The flag was needed only for the open, so it is taken off again before the stream is used.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "r");
    // From a successful fdopen() on, closing the stream closes the descriptor; after a failure
    // that is still to be done here.
    if (f == nullptr) ::close(fd);
    return f;
}

// An unreadable or missing directory gives the same empty list as one without entries.
std::vector<std::string> host_list_directory(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return names;
    while (struct dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir() gives no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// Removes every entry of the open directory `fd` (and below it), with system calls
// only. The directory is listed again until a listing finds nothing it can remove, so
// that entries a removal moved within the listing are not missed.
void remove_entries_now(int fd, int depth) {
    // The records of getdents64: inode (8 bytes), offset (8), record length (2), type
    // (1), then the name.
    constexpr size_t k_length_at = 16, k_name_at = 19;
    char buf[4096];
    for (;;) {
        bool removed = false;
        // Each pass lists from the start again, because the last one left the directory position
        // at its end.
        if (::lseek(fd, 0, SEEK_SET) != 0) return;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                unsigned short length = 0;
                std::memcpy(&length, buf + at + k_length_at, sizeof length);
                const char* name = buf + at + k_name_at;
                // Moved on before the tests below, so that each continue goes to the next record.
                at += length;
                // A record of length zero would keep the loop at the same place for ever.
                if (length == 0) break;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                if (::unlinkat(fd, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                // These two errors are how unlinkat() refuses a directory. Other failures leave
                // the entry in place, and nesting deeper than 64 levels is not entered.
                if ((errno != EISDIR && errno != EPERM) || depth >= 64) continue;
                // O_NOFOLLOW keeps the removal inside the tree: if the name is a symbolic link by
                // now, the open fails.
                const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0) continue;
                remove_entries_now(sub, depth + 1);
                ::close(sub);
                if (::unlinkat(fd, name, AT_REMOVEDIR) == 0) removed = true;
            }
        }
        // A pass that removed nothing ends the work, so entries that cannot be removed do not
        // cause an endless loop.
        if (!removed) return;
    }
}
}  // namespace

void host_remove_tree_now(const char* path) {
    // A file or symbolic link is finished here, the link itself going and not its target. A
    // directory makes unlink() fail and goes on below.
    if (::unlink(path) == 0) return;
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    remove_entries_now(fd, 0);
    ::close(fd);
    ::rmdir(path);
}

void host_remove_tree(const std::string& dir) { host_remove_tree_now(dir.c_str()); }

std::string host_program_path() {
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    // readlink() adds no terminating zero, so the string is built from the returned length.
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string host_current_directory() {
    std::vector<char> buf(4096);
    if (::getcwd(buf.data(), buf.size()) == nullptr) return std::string();
    return std::string(buf.data());
}

// "a/b" gives "a", "/a" gives "/" and a bare "a" gives ".", so the result can be opened as a
// directory.
std::string host_dirname(const std::string& path) {
    size_t pos = path.find_last_of(host_path_separator());
    if (pos == std::string::npos) return ".";
    if (pos == 0) return path.substr(0, 1);
    return path.substr(0, pos);
}

// False means the variable is not set; one set to an empty text gives true and an empty value.
bool host_get_env(const std::string& name, std::string& value) {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) {
        value.clear();
        return false;
    }
    value = v;
    return true;
}

bool host_set_env(const std::string& name, const std::string& value) {
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool host_unset_env(const std::string& name) { return ::unsetenv(name.c_str()) == 0; }

std::string host_make_private_dir(const std::string& prefix) {
    std::string base;
    // TMPDIR is used only when it names an existing directory; otherwise the directory is made
    // under /tmp.
    if (!host_get_env("TMPDIR", base) || base.empty() || !host_is_directory(base)) base = "/tmp";
    return host_make_private_dir_in(base, prefix);
}

std::string host_make_private_dir_in(const std::string& dir, const std::string& prefix) {
    std::string templ = host_path_join(dir, prefix + "XXXXXX");
    // mkdtemp() replaces the six X in place, so it needs a writable copy ending in a zero. It
    // creates the directory with access for the owner alone.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) return std::string();
    return std::string(buf.data());
}

long long host_time_now() { return static_cast<long long>(std::time(nullptr)); }

void host_sleep_ms(int milliseconds) {
    if (milliseconds <= 0) return;
    struct timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // The time left is written back into ts, so a signal does not restart the full wait. For 1500
    // ms the first call gets 1 s and 500000000 ns.
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// There is no Windows version to report on this platform, so the result is false with both numbers
// zero.
bool host_windows_version(int& major, int& minor) {
    major = 0;
    minor = 0;
    return false;
}
