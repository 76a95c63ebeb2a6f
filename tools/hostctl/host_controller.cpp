// host-controller: runs a download module that coder built (<app>.out) on this
// host as the controller runs it. The module is read once and checked (a relocatable
// object of this host made by coder, built against this generation of the system
// files, its bytes those whose SHA-256 coder wrote beside it in <app>.out.sha256);
// the checked bytes are linked with the controller library of the installed tree into a program in a
// private temporary directory, and that program then takes this process's place:
// it boots the application, gives it the 5 ms base tick and stops it in order on
// SIGTERM or SIGINT. With the setting CODER_MODULE_SANITIZE=1 the link also takes the
// run time of the undefined-behaviour checks, which a module built with that setting
// needs (tools/common/module_sanitize.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/module_sanitize.h"
#include "QXImage.h"
#include "image_commands.h"
#include "module_check.h"

#ifndef HOSTCTL_CXX
// Passed to execvp as one word, so it can name only a program, found through PATH when it has no
// slash. Options belong in HOSTCTL_LINK_FLAGS.
#define HOSTCTL_CXX "c++"
#endif
#ifndef HOSTCTL_LINK_FLAGS
// Split at white space by words() and not by a shell: quotes do not group, so one option cannot
// contain a blank.
#define HOSTCTL_LINK_FLAGS ""
#endif

namespace {

// Printed by --help and appended to the command line errors of main. The code in this file returns
// only 0 to 4; the codes 5, 6 and 128 + signal can only come from the linked program, which by
// then is this process.
const char* const k_usage =
    "usage: host-controller [options] <app>.out\n"
    "Runs a download module made by coder on this host, as the controller runs it:\n"
    "start-up, the 5 ms base tick, the networks and devices the application\n"
    "configures (settings: docs/running-a-module.md), and an ordered stop on SIGTERM or\n"
    "SIGINT (a second signal ends it at once).\n"
    "  --ticks N            stop once N base ticks (5 ms each) have come due\n"
    "  --seconds S          stop S seconds after the start-up\n"
    "  --status             print a status line every second: ticks, late and missed\n"
    "                       ticks, slip errors, rate-group loads, and the network\n"
    "                       services that are not up (a port another program holds,\n"
    "                       tried again every second)\n"
    "  --show BLOCK.FIELD   add a value of the application to the status lines and the\n"
    "                       last line (REAL, INTEGER, boolean, text and time values, named\n"
    "                       as in <app>.SYM beside the module, or by a storage reference\n"
    "                       such as mr_r[3]); may be repeated\n"
    "  --commands           read commands from standard input while the application runs,\n"
    "                       one a line, each answered on standard output:\n"
    "                       (names as for --show)\n"
    "                         set BLOCK.FIELD VALUE      write a REAL, INTEGER, boolean (TRUE,\n"
    "                                                    FALSE, 1, 0) or text value\n"
    "                         show [BLOCK.FIELD ...]     print these values (or the --show\n"
    "                                                    ones) now\n"
    "  --system-files DIR   the system-files directory of the installed tree (default:\n"
    "                       root/System/100 beside this program's directory)\n"
    "  --help               this text\n"
    "A module built with the setting CODER_MODULE_SANITIZE=1 (undefined-behaviour checks)\n"
    "runs with the same setting, which links the checks' run time.\n"
    "Exit codes: 0 after an ordered stop; 1 when the start-up or the stop did not\n"
    "finish; 2 a bad command line; 3 a file that is not a module this host runs, or a\n"
    "module without its digest <app>.out.sha256 or changed since coder built it;\n"
    "4 the module does not link with the controller library; 5 another controller runs\n"
    "on the same file root (QX_FILE_ROOT, default ./controller_fs), whose save files and\n"
    "logs it keeps; 6 after an ordered stop, when a network service the module configures\n"
    "never came up during the run (its port held: the last line names it); 128 + the\n"
    "signal's number when a second signal ended the stop.\n";

// Hands the code back so that main can report and leave in one statement, "return fail(3, ...)".
int fail(int code, const std::string& text) {
    std::fprintf(stderr, "host-controller: %s\n", text.c_str());
    return code;
}

// Opens at the end so that tellg gives the size, then reads exactly that many bytes; a shorter
// read counts as failure. An empty file succeeds with empty text. If the file cannot be opened,
// `out` keeps its old content.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(out.data(), size));
}

// Gives -1 when stat fails, which passes an upper limit test, so a caller must still check that
// the file can be read.
std::streamoff file_size(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::streamoff>(st.st_size) : -1;
}

// A new file of the private directory with `bytes` (not readable by others).
bool write_file(const std::string& path, const std::string& bytes) {
    // O_EXCL refuses a name that already exists, a symbolic link included, so the bytes can only
    // land in a file created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        // One write may take only part of the data: if 4096 of 10000 bytes are taken, the next
        // round starts at offset 4096 with 5904 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted before anything was written: `done` has not moved, so the same range is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure too, otherwise the loop could go round without progress.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // close stands first so that it runs even after a failed write; an error it reports fails the
    // whole write.
    return ::close(fd) == 0 && ok;
}

// "out/app.out" gives "out", "app.out" gives "." and "/app.out" gives "/", so a slash and a file
// name can be added to each result.
std::string dir_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string self_dir() {
    std::vector<char> buf(4096);
    // readlink does not end the text with a null byte, so the string is built from the returned
    // length.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    return dir_of(std::string(buf.data(), static_cast<size_t>(n)));
}

std::string absolute(const std::string& path) {
    // With a null second argument realpath allocates the result, which has to be freed here. A
    // path it cannot resolve is returned as it was given.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string out = real;
    std::free(real);
    return out;
}

// stat follows symbolic links, so a link to a regular file passes, while a directory or a FIFO,
// whose opening could block, does not.
bool is_regular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Runs a program (no shell) with its output into `log`; its exit code, -1 when it
// could not run.
int run(const std::vector<std::string>& argv, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Done in the child, so the caller's own output is untouched. Standard error then joins
        // standard output, which puts the linker's messages into the log that main quotes.
        if (std::FILE* f = std::freopen(log.c_str(), "w", stdout)) {
            (void)f;
            ::dup2(1, 2);
        }
        std::vector<char*> args;
        // execvp wants pointers to non-const text but does not change it; the strings belong to
        // `argv`, which outlives the call.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        // Reached only when execvp failed. The text goes to the log, and _exit leaves without
        // flushing the stdio buffers copied from the parent, which would otherwise be written
        // twice.
        std::perror("cannot run the host compiler");
        ::_exit(127);
    }
    int status = 0;
    // A signal may interrupt the wait; without the retry `status` would be read before the child
    // had ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code and also gives -1, so a caller that tests for 0
    // sees a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where BLOCK.FIELD lives: "mr_r:3" from the line "mr_r[3]  BLOCK.FIELD" of the
// symbol file, or from the storage reference "mr_r[3]" itself; empty when it is not
// there or not a number, an integer, a boolean, a text or a time.
std::string symbol_place(const std::map<std::string, qximage::place>& symbols, const std::string& name) {
    // A name in the symbol file wins; only a name not found there is tried as a storage reference.
    qximage::place p;
    const auto at = symbols.find(name);
    if (at != symbols.end()) {
        p = at->second;
    } else if (!qximage::place_of_ref(name, name, p)) {
        return std::string();
    }
    return p.table + ":" + std::to_string(p.index);
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments handed on to the linked program. The --show names wait in `shown`, because their
    // places are known only after the symbol file has been read.
    std::vector<std::string> image_args;
    std::vector<std::string> shown;
    std::string module, sysdir;
    bool commands = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last fails its own test and ends in the unknown
        // option branch.
        const bool has_next = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::fputs(k_usage, stdout);
            return 0;
        } else if (a == "--status") {
            image_args.push_back(a);
        } else if (a == "--commands") {
            commands = true;
        } else if ((a == "--ticks" || a == "--seconds") && has_next) {
            const std::string v = argv[++i];
            char* end = nullptr;
            const double x = std::strtod(v.c_str(), &end);
            // Written as !(x >= 0) so that "nan", for which every comparison is false, is refused
            // along with "-1". "10x" fails because `end` stops at the x. "2.5" is good for
            // --seconds, but --ticks takes digits only.
            if (v.empty() || *end != '\0' || !(x >= 0) || (a == "--ticks" && v.find_first_not_of("0123456789") != std::string::npos))
                return fail(2, a + " needs a number, not \"" + v + "\"\n" + k_usage);
            image_args.push_back(a);
            image_args.push_back(v);
        } else if (a == "--show" && has_next) {
            shown.push_back(argv[++i]);
        } else if (a == "--system-files" && has_next) {
            sysdir = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return fail(2, "unknown option " + a + "\n" + k_usage);
        } else if (module.empty()) {
            module = a;
        } else {
            return fail(2, std::string("one module only\n") + k_usage);
        }
    }
    if (module.empty()) return fail(2, std::string("no module given\n") + k_usage);
    // Relative to this program's own directory, so the default does not depend on where the user
    // starts it.
    if (sysdir.empty()) sysdir = self_dir() + "/../root/System/100";

    // The module is read once: the bytes that are checked are the bytes that are linked.
    std::string bytes;
    if (!is_regular(module) || !read_file(module, bytes)) return fail(3, module + ": cannot read it as a file");
    // Comes before the digest check, so a file that is no module is reported as that even when it
    // has no digest.
    const module_check check = check_module(bytes, host_machine(), QX_SYSFILES_GENERATION);
    if (!check.ok) return fail(3, module + ": " + check.problem);
    const std::string module_name = module.substr(module.rfind('/') == std::string::npos ? 0 : module.rfind('/') + 1);
    {
        const std::string digest_path = module + ".sha256";
        std::string digest_text;
        // A digest line is 64 digits, two separators, the name and a line end, so 4096 bytes leave
        // 4029 for the name with LF; anything larger is refused without being read into memory.
        constexpr std::streamoff k_digest_max = 4096;
        if (!is_regular(digest_path) || file_size(digest_path) > k_digest_max || !read_file(digest_path, digest_text))
            return fail(3, module + ": it has no digest " + digest_path +
                               " that coder writes beside the module it linked; build it again with this coder");
        const module_check sum = check_digest(bytes, digest_text, module_name);
        if (!sum.ok) return fail(3, module + ": " + sum.problem);
    }

    // The values to show and the names of the commands, from the symbol file that
    // coder wrote beside the module.
    if (!shown.empty() || commands) {
        std::string base = module.substr(module.rfind('/') == std::string::npos ? 0 : module.rfind('/') + 1);
        // "plant.out" becomes "plant", and the symbol file is plant.SYM beside the module. A name
        // without that ending is kept whole.
        if (base.size() > 4 && base.compare(base.size() - 4, 4, ".out") == 0) base.resize(base.size() - 4);
        std::string sym;
        const std::string sym_path = dir_of(module) + "/" + base + ".SYM";
        if (!read_file(sym_path, sym))
            return fail(2, std::string(commands ? "--commands" : "--show") + " needs the symbol file " + sym_path);
        const std::map<std::string, qximage::place> symbols = qximage::symbols_of(sym);
        for (const std::string& name : shown) {
            // Resolved before the link, so a misspelt name is reported at once.
            const std::string place = symbol_place(symbols, name);
            if (place.empty())
                return fail(2, "--show " + name + ": no REAL, INTEGER, boolean, text or time value of that name in " +
                                   sym_path);
            image_args.push_back("--show");
            // The typed name travels with its place, for instance "TANK.LEVEL=mr_r:3".
            image_args.push_back(name + "=" + place);
        }
        if (commands) {
            image_args.push_back("--commands");
            image_args.push_back("--symbols");
            // An absolute path stays valid whatever working directory the linked program uses.
            image_args.push_back(absolute(sym_path));
        }
    }

    const std::string lib = sysdir + "/OrvantII5200.a", main_obj = sysdir + "/OrvantII/image_main.o",
                      stubs = sysdir + "/OrvantII/image_stubs.o";
    // Checked before the temporary directory exists, so a mistaken --system-files ends with code 2
    // and the name of the file, and leaves nothing to remove.
    for (const std::string& f : {lib, main_obj, stubs})
        if (!is_regular(f)) return fail(2, "the installed tree has no " + f + " (see --system-files)");

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/host-controller.XXXXXX";
    // mkdtemp replaces the XXXXXX inside `dir` itself and makes the directory for this user only.
    // The paths below copy `dir`, so they must be built after this call.
    if (!::mkdtemp(dir.data())) return fail(1, "cannot make a temporary directory: " + std::string(std::strerror(errno)));
    const std::string image = dir + "/image", log = dir + "/link.log", linked = dir + "/" + module_name;
    // The checked bytes, in the private directory: what the link takes is what was checked.
    if (!write_file(linked, bytes)) {
        ::unlink(linked.c_str());
        ::rmdir(dir.c_str());
        return fail(1, "cannot write the module into " + dir + ": " + std::string(std::strerror(errno)));
    }
    // The file now holds the module, so its memory is given up before the link; clear alone would
    // keep the capacity.
    bytes.clear();
    bytes.shrink_to_fit();
    std::vector<std::string> link = {HOSTCTL_CXX};
    for (const std::string& f : words(HOSTCTL_LINK_FLAGS)) link.push_back(f);
    if (module_sanitize::requested())
        for (const std::string& f : module_sanitize::link_flags()) link.push_back(f);
    // The archive follows the two objects because a linker that reads left to right takes from it
    // only members that settle names still undefined. -rdynamic puts the program's own symbols
    // into its dynamic symbol table, where dlsym can find them.
    for (const std::string& a : {std::string("-rdynamic"), std::string("-o"), image, main_obj, linked, lib, stubs,
                                 std::string("-lpthread"), std::string("-lcrypt"), std::string("-lm"), std::string("-ldl")})
        link.push_back(a);
    // The module copy is removed whatever the result, since a finished image no longer needs it.
    const int rc = run(link, log);
    ::unlink(linked.c_str());
    if (rc != 0) {
        // The log has to be read before it is deleted, and rmdir works only once the directory is
        // empty.
        std::string text;
        read_file(log, text);
        ::unlink(log.c_str());
        ::unlink(image.c_str());
        ::rmdir(dir.c_str());
        return fail(4, module + ": does not link with the controller library of " + sysdir + ":\n" + text);
    }
    ::unlink(log.c_str());

    // The image and its directory still exist when execv succeeds, and nothing here runs after
    // that; the program is told the directory through --image-dir.
    std::vector<std::string> args = {image, "--image-dir", dir};
    args.insert(args.end(), image_args.begin(), image_args.end());
    std::vector<char*> cargs;
    // These pointers lead into the strings of `args`, which must not change from here on.
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // execv discards whatever stdio still holds, so all output streams are flushed first.
    std::fflush(nullptr);
    ::execv(image.c_str(), cargs.data());
    // Reached only when execv failed. The reason is saved first because unlink and rmdir may
    // overwrite errno.
    const std::string why = std::strerror(errno);
    ::unlink(image.c_str());
    ::rmdir(dir.c_str());
    return fail(1, "cannot start the linked program: " + why);
}
