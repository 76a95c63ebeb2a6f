/*
 * Starts programs in child processes, collects their output and exit codes, and manages the
 * temporary directories they run in. Two of the runners and live_program go through spawn, which
 * makes the pipes and forks; exec_in then finishes the work in the child. The blocking runners
 * read until the output ends and only then reap the child, because a child with a full output pipe
 * would never end. live_program splits the same steps over several calls and keeps the process id,
 * the descriptor and the output gathered so far between them. Tests look at the results through
 * work_dir and the text helpers at the end.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {
// Removes the entry itself and, for a directory, its contents first, since rmdir takes only an
// empty one. A path that does not exist is ignored.
void remove_tree(const std::string& p) {
    struct stat st;
    // lstat does not follow links, so a link to a directory is unlinked and its target stays
    // whole. make_tree depends on this: its root/System/100 links to CODER_SYSDIR, which would
    // otherwise be emptied with the temporary tree.
    if (::lstat(p.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(p.c_str())) {
            while (dirent* e = ::readdir(d)) {
                // Without this the recursion would re-enter the same directory and climb into its
                // parent.
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
                remove_tree(p + "/" + e->d_name);
            }
            ::closedir(d);
        }
        ::rmdir(p.c_str());
    } else {
        ::unlink(p.c_str());
    }
}
}  // namespace

work_dir::work_dir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string templ = std::string(base != nullptr && *base ? base : "/tmp") + "/coder_e2e_XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy;
    // path_ takes the resulting name.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

work_dir::~work_dir() { remove_tree(path_); }

std::string work_dir::file(const std::string& name) const { return path_ + "/" + name; }

// Replaces a file of the same name. Parent directories are not created, so a nested name needs
// them made first, as make_tree does.
void work_dir::write(const std::string& name, const std::string& content) const {
    std::ofstream out(file(name), std::ios::binary);
    out << content;
}

// stat follows links: a link whose target is gone counts as absent.
bool work_dir::exists(const std::string& name) const {
    struct stat st;
    return ::stat(file(name).c_str(), &st) == 0;
}

// A missing file gives an empty string, the same as an empty file; exists() tells them apart.
std::string work_dir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> work_dir::list() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path_.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            names.emplace_back(e->d_name);
        }
        ::closedir(d);
    }
    // readdir gives no fixed order; sorting makes results repeatable and decides which folder
    // kept_folder finds first.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string& coder_path() {
    static const std::string path = CODER_EXE;
    return path;
}

void exec_in(const std::string& program, const std::vector<std::string>& args, const work_dir& dir,
             const std::vector<std::string>& env) {
    // The directory changes before execv, so a relative program path is resolved from `dir`.
    // Failures leave through _exit, which runs none of the exit handlers and flushes none of the
    // stdio buffers copied from the test process.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    // putenv stores the pointer, not a copy, so the strings must live until execv; the caller's
    // vector does. An entry replaces an inherited one of the same name, and the test process keeps
    // its own environment.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    // argv[0] is the program path itself, and execv needs the closing null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

namespace {
// Starts `program` in `dir` with its standard input on *in_fd and its standard
// output and error on *out_fd (the parent's ends of two pipes). The pipes are
// closed on exec: a program that another thread starts meanwhile holds no end
// of them (a second writer would keep this program's output open after its end).
// `input`, as much of it as the pipe holds, is in the child's standard input before the
// child starts: a program that takes only what its input already holds sees all of it,
// however late the host lets this process run again. Returns in *written how much.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const work_dir& dir,
            const std::vector<std::string>& env, int* in_fd, int* out_fd, const std::string& input = std::string(),
            size_t* written = nullptr) {
    int in_pipe[2];
    int out_pipe[2];
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    size_t off = 0;
    if (!input.empty()) {
        // Nothing reads the pipe before the fork, so a blocking write of a long input would wait
        // for ever. Non-blocking, it stops when the pipe is full. The old flags come back
        // afterwards because run_child needs its later writes to wait for the child.
        const int flags = ::fcntl(in_pipe[1], F_GETFL);
        ::fcntl(in_pipe[1], F_SETFL, flags | O_NONBLOCK);
        while (off < input.size()) {
            const ssize_t n = ::write(in_pipe[1], input.data() + off, input.size() - off);
            if (n <= 0) break;
            off += static_cast<size_t>(n);
        }
        ::fcntl(in_pipe[1], F_SETFL, flags);
    }
    // If the pipe takes 65536 bytes of a 100000-byte input, this is 65536 and run_child still has
    // 34464 to write.
    if (written != nullptr) *written = off;
    ::signal(SIGPIPE, SIG_IGN);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(out_pipe[1], 2);
        ::close(in_pipe[0]);
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        exec_in(program, args, dir, env);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    *in_fd = in_pipe[1];
    *out_fd = out_pipe[0];
    return pid;
}

// Follows the shell's convention: a child ended by SIGKILL (9) gives 137. A status that is neither
// an exit nor a signal gives -1.
int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// keep_open: standard input stays open until the child has ended; timeout_s > 0:
// the child is killed after that many seconds.
run_result run_child(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                     const work_dir& dir, const std::vector<std::string>& env, bool keep_open, int timeout_s,
                     bool* timed_out) {
    int in_fd = -1, out_fd = -1;
    size_t off = 0;
    const pid_t pid = spawn(program, args, dir, env, &in_fd, &out_fd, input, &off);
    // The rest of the input, then the end of it (unless it stays open).
    while (off < input.size()) {
        ssize_t n = ::write(in_fd, input.data() + off, input.size() - off);
        // A child that ended without reading its input makes write fail, since spawn has SIGPIPE
        // ignored; the rest is dropped and the output is still collected.
        if (n <= 0) break;
        off += static_cast<size_t>(n);
    }
    if (!keep_open) ::close(in_fd);
    run_result r;
    char buf[4096];
    const time_t deadline = ::time(nullptr) + timeout_s;
    for (;;) {
        if (timeout_s > 0) {
            const time_t now = ::time(nullptr);
            pollfd p = {out_fd, POLLIN, 0};
            // The wait is worked out anew from the fixed deadline on each pass, so a child that
            // keeps printing gains no time: with a deadline of 1000 and a clock at 997, poll waits
            // 3000 ms. Without a time limit this block is skipped and read simply blocks.
            if (now >= deadline || ::poll(&p, 1, static_cast<int>(deadline - now) * 1000) == 0) {
                ::kill(pid, SIGKILL);
                if (timed_out != nullptr) *timed_out = true;
                break;
            }
        }
        const ssize_t n = ::read(out_fd, buf, sizeof buf);
        // The end comes when the last copy of the write end is closed, so a process that the child
        // started and that still holds its output prolongs the loop.
        if (n <= 0) break;
        r.output.append(buf, static_cast<size_t>(n));
    }
    ::close(out_fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Closed only after the child is reaped, so it never sees an end of input while it runs.
    if (keep_open) ::close(in_fd);
    r.exit_code = exit_code_of(status);
    return r;
}
}  // namespace

split_result run_program_split(const std::string& program, const std::vector<std::string>& args,
                               const work_dir& dir, const std::vector<std::string>& env) {
    int out_pipe[2], err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The first read of standard input gives end of file.
        const int null_in = ::open("/dev/null", O_RDONLY);
        ::dup2(null_in, 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        exec_in(program, args, dir, env);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    split_result r;
    pollfd p[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open_ends = 2;
    char buf[4096];
    // Both pipes are watched together: reading one to its end first could leave the child blocked
    // on the other once that was full.
    while (open_ends > 0) {
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            // A closed write end may report POLLHUP without POLLIN; read must still be called
            // then, since its 0 is what retires the pipe.
            if (p[k].fd < 0 || (p[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = ::read(p[k].fd, buf, sizeof buf);
            if (n > 0) {
                into[k]->append(buf, static_cast<size_t>(n));
            } else {
                ::close(p[k].fd);
                // poll ignores negative descriptors, so the finished pipe no longer wakes the loop
                // while the other one is still open.
                p[k].fd = -1;
                --open_ends;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exit_code = exit_code_of(status);
    return r;
}

run_result run_program(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                       const work_dir& dir, const std::vector<std::string>& env) {
    return run_child(program, args, input, dir, env, false, 0, nullptr);
}

open_input_result run_coder_open_input(const std::vector<std::string>& args, const std::string& input,
                                       const work_dir& dir, const std::vector<std::string>& env, int timeout_s) {
    open_input_result r;
    r.run = run_child(coder_path(), args, input, dir, env, true, timeout_s, &r.timed_out);
    return r;
}

run_result run_coder(const std::vector<std::string>& args, const std::string& input, const work_dir& dir,
                     const std::vector<std::string>& env) {
    return run_program(coder_path(), args, input, dir, env);
}

std::string kept_folder(const work_dir& dir) {
    // With several kept folders the first by name is taken.
    for (const std::string& name : dir.list())
        if (name.rfind(".coder-run.", 0) == 0) return name;
    return std::string();
}

std::string run_file(const work_dir& dir, const std::string& name) {
    const std::string kept = kept_folder(dir);
    // When a folder was kept, only it is searched: a file missing there gives "" even if `dir` has
    // one of that name.
    return dir.read(kept.empty() ? name : kept + "/" + name);
}

void take_kept_files(const work_dir& dir) {
    namespace fs = std::filesystem;
    // Copies overwrite files of the same name in `dir`, and links are left out at each level.
    // Removing the folder afterwards makes run_file read from `dir` again.
    for (const fs::directory_entry& folder : fs::directory_iterator(dir.path())) {
        if (!folder.is_directory() || folder.path().filename().string().rfind(".coder-run.", 0) != 0) continue;
        for (const fs::directory_entry& e : fs::directory_iterator(folder.path())) {
            if (e.is_symlink()) continue;
            fs::copy(e.path(), fs::path(dir.path()) / e.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::skip_symlinks);
        }
        fs::remove_all(folder.path());
    }
}

run_result run_coder_without_build(const std::vector<std::string>& args, const std::string& input, const work_dir& dir,
                                   const std::vector<std::string>& env) {
    // coder finds its installed tree from the path it was started under: a link in
    // an otherwise empty tree.
    static const work_dir tree;
    // Built once, on the first call, and shared by later ones. `tree` is declared first because
    // the initializer uses it; parents come before their children in the list, as mkdir makes one
    // level at a time.
    static const std::string program = [] {
        const std::string sys = tree.file("root/System/100");
        for (const std::string& d : {tree.file("root"), tree.file("root/System"), sys, tree.file("root/Simulation"),
                                     tree.file("root/Simulation/100")})
            ::mkdir(d.c_str(), 0755);
        const std::string link = sys + "/coder";
        if (::symlink(coder_path().c_str(), link.c_str()) != 0) throw std::runtime_error("symlink failed");
        return link;
    }();
    // The build fails at once: the generated files stay in the run's folder, and are
    // taken from there as if the build had not been attempted.
    std::vector<std::string> kept_env = {"CODER_KEEP_FAILED_RUN=1"};
    // The caller's entries come last, so a CODER_KEEP_FAILED_RUN among them overrides this one.
    kept_env.insert(kept_env.end(), env.begin(), env.end());
    const run_result r = run_program(program, args, input, dir, kept_env);
    take_kept_files(dir);
    return r;
}

live_program::live_program(const std::string& program, const std::vector<std::string>& args, const work_dir& dir,
                           const std::vector<std::string>& env) {
    int in_fd = -1;
    pid_ = spawn(program, args, dir, env, &in_fd, &out_fd_);
    ::close(in_fd);
}

live_program::~live_program() {
    // finish() resets pid_ after reaping, so a number that the system may have given to another
    // process is not killed here.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
}

bool live_program::read_some(int timeout_ms) {
    if (out_fd_ < 0) return false;
    pollfd p = {out_fd_, POLLIN, 0};
    // A timeout also returns true: false is kept for the end of the output, and callers check
    // their own deadline.
    if (::poll(&p, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(out_fd_, buf, sizeof buf);
    if (n <= 0) {
        ::close(out_fd_);
        // Later calls then return false at once, and the loop in finish() ends.
        out_fd_ = -1;
        return false;
    }
    output_.append(buf, static_cast<size_t>(n));
    return true;
}

bool live_program::wait_for(const std::string& text, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The whole output so far is searched, so text that arrived during an earlier call is found
    // without waiting.
    while (output_.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !read_some(static_cast<int>(left))) return output_.find(text) != std::string::npos;
    }
    return true;
}

std::string live_program::line_after(const std::string& prefix, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The first occurrence counts, wherever it stands in a line. For "log\nport 8080\n" and
        // the prefix "port ", `at` is 4 and `end` is 13, so 13 - 4 - 5 = 4 characters are
        // returned: "8080". Until the newline arrives the loop keeps reading, so a half-printed
        // number is not returned.
        const size_t at = output_.find(prefix);
        const size_t end = at == std::string::npos ? at : output_.find('\n', at + prefix.size());
        if (end != std::string::npos) return output_.substr(at + prefix.size(), end - at - prefix.size());
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !read_some(static_cast<int>(left))) return "";
    }
}

run_result live_program::finish(int timeout_s) {
    run_result r;
    // After a first finish() the child is already reaped; another call gives exit code -1 and no
    // output.
    if (pid_ <= 0) return r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    while (out_fd_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            ::kill(pid_, SIGKILL);
            break;
        }
        // The result is not needed: at the end of the output read_some sets out_fd_ to -1, which
        // stops the loop.
        read_some(static_cast<int>(left));
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    r.exit_code = exit_code_of(status);
    r.output = output_;
    return r;
}

std::string real_ccppc() {
    const std::string sys = CODER_SYSDIR;
    // Drops the last two parts of the path: "/x/root/System/100" becomes "/x/root".
    const std::string root = sys.substr(0, sys.rfind('/', sys.rfind('/') - 1));
    return root + "/Compiler/GNU4.1.2/ccppc";
}

// `tree` must not have a "root" yet, or the first mkdir fails. A failed ASSERT only returns from
// this function, so a caller that must stop has to check for the failure itself.
void make_tree(const work_dir& tree, const std::string& ccppc) {
    ASSERT_EQ(::access(real_ccppc().c_str(), X_OK), 0) << real_ccppc();
    ASSERT_EQ(::mkdir(tree.file("root").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(tree.file("root/System").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(CODER_SYSDIR, tree.file("root/System/100").c_str()), 0);
    ASSERT_EQ(::mkdir(tree.file("root/Compiler").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(tree.file("root/Compiler/GNU4.1.2").c_str(), 0755), 0);
    tree.write("root/Compiler/GNU4.1.2/ccppc", ccppc);
    // A newly written file has no execute permission, which the script needs to be started.
    ASSERT_EQ(::chmod(tree.file("root/Compiler/GNU4.1.2/ccppc").c_str(), 0755), 0);
}

int count_of(const std::string& hay, const std::string& needle) {
    // An empty needle would match at the same position for ever.
    if (needle.empty()) return 0;
    int n = 0;
    // Matches do not overlap: "aa" occurs once in "aaa" and twice in "aaaa".
    for (size_t pos = hay.find(needle); pos != std::string::npos; pos = hay.find(needle, pos + needle.size())) ++n;
    return n;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Keys are paths relative to `dir`, such as "sub/a.txt". Directories get no entry of their own,
// and a `dir` that does not exist makes the iterator throw.
std::map<std::string, std::string> files_under(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[std::filesystem::relative(e.path(), dir).string()] = file_text(e.path().string());
    return out;
}
