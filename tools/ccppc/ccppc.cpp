// Stand-in for the PowerPC cross compiler driver: runs the host C compiler with
// the options it shares with the cross compiler and drops the PowerPC-only ones,
// so that generated files are really compiled and linked on this host.
//
// Handled specially:
//   -m<anything>        machine options of the PowerPC target: dropped
//   -fno-gcse, -fstrength-reduce   GCC optimisation switches: dropped when the host
//                       compiler is clang, which has neither (and warns of them)
//   -B<dir>, -B <dir>   the cross compiler's own program directory: dropped
//   -Wl,@<file>         an object list, one name a line: its names are passed as
//                       inputs; a name that does not exist is looked up without
//                       regard to case in its directory (the lists are written
//                       for a host whose file names ignore case)
//   <file>              an input file that does not exist is looked up in the same
//                       way; a name typed with the extension ".c" stays a C source
//                       when the file on disk is spelled ".C"
// Everything else goes to the host compiler unchanged. The exit code is the host
// compiler's.
//
// A call of an undeclared routine, a pointer passed for another pointer type, and
// an integer passed for a pointer (or the reverse) are errors, as current C
// compilers make them: every routine, table and type that generated code names
// must come from a controller header with the right type, and a generated file
// that breaks this fails to build instead of linking against a guess.
//
// With the setting CODER_MODULE_SANITIZE=1 a compile (-c) also gets the
// undefined-behaviour checks (tools/common/module_sanitize.h); host-controller links
// such a module with their run time.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../common/case_names.h"
#include "../common/module_sanitize.h"

#ifndef CCPPC_HOST_CC
#define CCPPC_HOST_CC "cc"
#endif
#ifndef CCPPC_HOST_CLANG
#define CCPPC_HOST_CLANG 0
#endif

namespace {
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Inputs listed in an object-list file; false when it cannot be read.
bool read_object_list(const std::string& file, std::vector<std::string>& out) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty()) continue;
        std::string name = resolve_case(line);
        if (name[0] == '-') name = "./" + name;
        out.push_back(name);
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    args.emplace_back(CCPPC_HOST_CC);
    for (const char* strict : {"-Werror=implicit-function-declaration", "-Werror=incompatible-pointer-types",
                               "-Werror=int-conversion"})
        args.emplace_back(strict);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("-m", 0) == 0) continue;
        if (CCPPC_HOST_CLANG && (a == "-fno-gcse" || a == "-fstrength-reduce")) continue;
        if (a == "-B") {
            ++i;
            continue;
        }
        if (a.rfind("-B", 0) == 0) continue;
        if (a.rfind("-Wl,@", 0) == 0) {
            std::string list = a.substr(5);
            if (!read_object_list(list, args)) {
                std::fprintf(stderr, "ccppc: cannot read the object list %s\n", list.c_str());
                return 1;
            }
            continue;
        }
        if (a == "-o" && i + 1 < argc) {
            args.push_back(a);
            args.emplace_back(argv[++i]);
            continue;
        }
        if (!a.empty() && a[0] != '-' && !exists(a)) {
            const std::string found = resolve_case(a);
            const bool c_source = a.size() > 2 && a.compare(a.size() - 2, 2, ".c") == 0;
            if (found != a && c_source) {
                for (const char* x : {"-x", "c"}) args.emplace_back(x);
                args.push_back(found);
                for (const char* x : {"-x", "none"}) args.emplace_back(x);
                continue;
            }
            a = found;
        }
        args.push_back(a);
    }
    bool compile = false;
    for (int i = 1; i < argc; ++i) compile = compile || std::string(argv[i]) == "-c";
    if (compile && module_sanitize::requested())
        for (const std::string& f : module_sanitize::compile_flags()) args.push_back(f);
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::fflush(stdout);
    ::execvp(cargs[0], cargs.data());
    std::perror("ccppc: cannot run the host C compiler");
    return 127;
}
