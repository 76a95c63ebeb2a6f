// Benchmark of the process-language compiler, run by hand (never a test).
//
// Writes process-language sources of N lines (default 10000 and 100000): global
// declarations, procedures with assignments, IF, LOOP and WRITE statements, and
// processes that activate each other; compiles each in this process into
// throw-away streams and prints the compiler's time beside the time of reading
// the same file line by line (the peer), with the time per line and how the time
// grows from one size to the next (1.0 per tenfold lines is linear).
//
//   qxspl_bench [--repeat K] [N ...]      (default N: 10000 100000; K: 3)
//
// Each size is compiled K times and the fastest run counts (the machine may be
// shared). The table goes to standard output, errors to standard error; the
// compiler's own console report goes nowhere.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "qxspl/qxspl.h"
#include "../common/tool_options.h"

namespace {

double now_s() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// About `lines` lines of source, every routine about 12 lines long.
std::string make_source(int lines) {
    std::string s = "(*$Q-*)\nVAR total : INTEGER; level : REAL; dev : DEVICENUM; t : TIMER; flag : BOOLEAN;\n";
    int n = 2;
    for (int k = 0; n < lines - 12; ++k) {
        char buf[1024];
        std::snprintf(buf, sizeof buf,
                      "VAR g%d : INTEGER; r%d : REAL; a%d : ARRAY [1..8] OF REAL;\n"
                      "PROCEDURE p%d(n : INTEGER; VAR x : REAL);\n"
                      "VAR i : INTEGER;\n"
                      "BEGIN\n"
                      "  i := 1;\n"
                      "  LOOP IF i > n THEN EXITLOOP; a%d[i] := x * i + level / 2.5; i := i + 1 ENDLOOP;\n"
                      "  IF (total > %d) AND NOT flag THEN total := total - g%d ELSE total := total + n * 3;\n"
                      "  x := a%d[1] + a%d[8] - r%d;\n"
                      "  WRITELN(dev, 'p%d ', n:4, x:8:2, flag)\n"
                      "END;\n"
                      "PROCESS q%d; BEGIN p%d(g%d, r%d); WAIT(TC 0:0:0.5) END;\n"
                      "PROCESS s%d; BEGIN ACTIVATE q%d; WAIT(flag OR (t > TC 0:1)) END;\n",
                      k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k);
        s += buf;
        n += 12;
    }
    return s;
}

struct result {
    double compile_s = 1e30;
    double read_s = 1e30;
    int lines = 0;
};

result measure(const std::string& path, int repeat) {
    result r;
    for (int k = 0; k < repeat; ++k) {
        FILE* code = std::tmpfile();
        FILE* hdr = std::tmpfile();
        FILE* stop = std::tmpfile();
        output_streams = output_streams_t{};
        output_streams.tmp_qxsp = code;
        output_streams.tmp_hdr = hdr;
        f_kill.f = stop;
        qxspl_compiled = 0;
        reset_real_constants();
        autorun_mode = 1;
        const double t0 = now_s();
        compile_qxspl_block(nullptr);
        compile_qxspl_file(path);
        const double t1 = now_s();
        r.compile_s = std::min(r.compile_s, t1 - t0);
        std::fclose(code);
        std::fclose(hdr);
        std::fclose(stop);
        output_streams = output_streams_t{};
        f_kill.f = nullptr;

        const double t2 = now_s();
        FILE* f = std::fopen(path.c_str(), "r");
        char line[512];
        int lines = 0;
        while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) ++lines;
        if (f != nullptr) std::fclose(f);
        r.read_s = std::min(r.read_s, now_s() - t2);
        r.lines = lines;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    static const char usage[] =
        "usage: qxspl_bench [--repeat K] [N ...]\n"
        "Benchmark of the process-language compiler, run by hand: compiles sources of N\n"
        "lines beside reading the same file line by line.\n"
        "  --repeat K   runs of each size, the fastest counting (default 3)\n"
        "  N ...        lines (default 10000 100000)\n"
        "  --help       this text\n";
    tool_options::check(argc, argv, usage, {{"--repeat", true}});
    int repeat = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::atoi(argv[++i]);
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {10000, 100000};
    if (repeat < 1) repeat = 1;
    // The compiler reports on standard output: the table keeps the program's
    // standard output for itself, and the compiler's report goes nowhere.
    std::fflush(stdout);
    const int table_fd = ::dup(STDOUT_FILENO);
    FILE* table = table_fd >= 0 ? ::fdopen(table_fd, "w") : nullptr;
    if (table == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "qxspl_bench: cannot set standard output aside: %s\n", std::strerror(errno));
        return 1;
    }
    std::fprintf(table, "%10s %12s %12s %10s %12s %10s\n", "lines", "compile_s", "read_s", "ratio", "us_per_line",
                 "growth");
    std::fflush(table);
    double prev_per_line = 0;
    for (int n : sizes) {
        // A name of its own, made with the file (never a name another user could
        // place a link at).
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qxspl_bench_XXXXXX.qxs";
        const int fd = ::mkstemps(path.data(), 4);
        FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
        if (f == nullptr) {
            std::fprintf(stderr, "qxspl_bench: cannot make a source file in %s: %s\n",
                         tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", std::strerror(errno));
            if (fd >= 0) {
                ::close(fd);
                std::remove(path.c_str());
            }
            return 1;
        }
        const std::string src = make_source(n);
        const bool written = std::fwrite(src.data(), 1, src.size(), f) == src.size();
        if (std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "qxspl_bench: cannot write the source file %s\n", path.c_str());
            std::remove(path.c_str());
            return 1;
        }
        const result r = measure(path, repeat);
        std::remove(path.c_str());
        const double per_line = r.compile_s / r.lines * 1e6;
        if (prev_per_line > 0) {
            std::fprintf(table, "%10d %12.4f %12.4f %10.1f %12.3f %10.2f\n", r.lines, r.compile_s, r.read_s,
                         r.compile_s / r.read_s, per_line, per_line / prev_per_line);
        } else {
            std::fprintf(table, "%10d %12.4f %12.4f %10.1f %12.3f %10s\n", r.lines, r.compile_s, r.read_s,
                         r.compile_s / r.read_s, per_line, "-");
        }
        std::fflush(table);
        prev_per_line = per_line;
    }
    return std::fclose(table) == 0 ? 0 : 1;
}
