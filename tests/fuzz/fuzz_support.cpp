/*
 * Runs file-reading code in-process for one fuzz input after another. Each input overwrites the
 * same file in a private directory, and a trapped exit routine throws, so control unwinds back to
 * fuzz_run_reader. The directory and the stdout redirection are set up once, on first use.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/settings.h"
#include "platform/host.h"

namespace {
struct run_ended {
    int code;
};

[[noreturn]] void throw_exit(int code) { throw run_ended{code}; }

const std::string& private_dir() {
    static const std::string dir = [] {
        std::string d = host_make_private_dir("coder_fuzz");
        if (d.empty()) std::abort();
        return d;
    }();
    return dir;
}

void silence_console() {
    static const bool done = [] {
        std::fflush(stdout);
        const int null_fd = ::open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            ::dup2(null_fd, 1);
            ::close(null_fd);
        }
        return true;
    }();
    (void)done;
}

struct dir_remover {
    ~dir_remover() {
        if (!path.empty()) host_remove_tree(path);
    }
    std::string path;
};
dir_remover g_remover;
}  // namespace

std::string fuzz_input_file(const uint8_t* data, size_t size) {
    // The remover needs its own copy of the path: the static string in private_dir() is
    // constructed after g_remover, so it is destroyed before the remover runs at process exit.
    g_remover.path = private_dir();
    const std::string path = host_path_join(private_dir(), "input.txt");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

void fuzz_run_reader(const std::function<void()>& read) {
    silence_console();
    autorun_mode = 1;  // no prompt waits, and the exit routine reads nothing
    // The trap must throw, since a noreturn function cannot come back to the exit routine.
    host_set_exit_trap(throw_exit);
    try {
        read();
    } catch (const run_ended&) {
        // A refusal is a correct end of a run; the sanitizers judge the rest.
    }
    host_set_exit_trap(nullptr);
}
