// The build tool of the simulation library on this host, in place of the Windows
// project build: compiles the generated sources with the host compilers and links
// them, with the model library of the simulation-files directory and the CPU library
// of the system-files directory, into a host shared library.
//
//   simbuild <output> <source>... [-l <library>]...
//
// Sources ending in ".cpp" are C++, all others C, whatever their extension says to
// the host compiler (a user's USER.C is C); a source that does not exist under its
// name is looked up without regard to case in its directory, as the Windows host
// finds it. The simulation-files directory is
// the directory of this program; the system-files directory lies at
// ../../System/100 from it. Objects go beside the output. Every tool runs as a child
// process with an argument vector; the exit code is the first failing tool's, or 0.
// A tool that ends with 0 without writing its object or the library, and a library
// that leaves symbols unresolved (which would load only to fail), end it with 2.
//
// C files are compiled as the Windows compiler treats them: uninitialised globals
// of several files are one object, and the uninitialised data that a file places in
// the section ".StateData" (the application's retained state: the definitions
// between "#pragma bss_seg(".StateData")" and "#pragma bss_seg()") goes into a
// section of that name, which the library finds in its own image to save and
// restore it. The rest of such a file's data stays where it is: a snapshot
// restores nothing else (no task ids, no pointers of the run that saved it).
//
// With the setting CODER_MODULE_SANITIZE=1 the sources are compiled with the
// undefined-behaviour checks and the library is linked with their run time
// (tools/common/module_sanitize.h).
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/case_names.h"
#include "../common/module_sanitize.h"

#ifndef SIMBUILD_CC
#define SIMBUILD_CC "cc"
#endif
#ifndef SIMBUILD_CXX
#define SIMBUILD_CXX "c++"
#endif
#ifndef SIMBUILD_OBJCOPY
#define SIMBUILD_OBJCOPY "objcopy"
#endif
#ifndef SIMBUILD_FLAGS
#define SIMBUILD_FLAGS ""
#endif

namespace {
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

int run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string own_directory() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    return directory_of(buf);
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Links a program against the library: the linker names every symbol of the
// library that neither the library nor the libraries it needs define.
int check_resolved(const std::string& library, const std::string& obj_dir, const std::vector<std::string>& flags) {
    const std::string probe = obj_dir + "/simbuild_probe";
    {
        std::ofstream out(probe + ".c");
        out << "int main(void) { return 0; }\n";
        if (!out) return 2;
    }
    std::vector<std::string> cmd = {SIMBUILD_CXX, "-x", "c", probe + ".c", "-x", "none"};
    cmd.insert(cmd.end(), flags.begin(), flags.end());
    cmd.insert(cmd.end(), {"-Wl,--no-as-needed", library, "-o", probe});
    const int rc = run(cmd);
    ::unlink((probe + ".c").c_str());
    ::unlink(probe.c_str());
    return rc;
}

const char* const k_state_pragma = "#pragma bss_seg(\".StateData\")";
const char* const k_state_end = "#pragma bss_seg()";

std::string trimmed(const std::string& line) {
    const size_t a = line.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    const size_t b = line.find_last_not_of(" \t\r");
    return line.substr(a, b - a + 1);
}

// The source with each uninitialised definition between the state pragmas placed in
// the section ".StateData" (one definition a line, as coder writes them; a line with
// an initialiser, a declaration, or no definition of its own is left as it is), its
// line numbers those of the original; empty when the source has no such pragma.
std::string with_state_section(const std::string& source) {
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    if (all.find(k_state_pragma) == std::string::npos) return std::string();
    std::string out = "#line 1 \"" + source + "\"\n";
    std::istringstream lines(all);
    std::string line;
    bool in_state = false;
    while (std::getline(lines, line)) {
        const std::string t = trimmed(line);
        if (t.rfind(k_state_pragma, 0) == 0) {
            in_state = true;
        } else if (t.rfind(k_state_end, 0) == 0) {
            in_state = false;
        } else if (in_state && !t.empty() && t.back() == ';' && t[0] != '#' && t[0] != '/' &&
                   t.find_first_of("=(") == std::string::npos && t.rfind("extern", 0) != 0 &&
                   t.rfind("typedef", 0) != 0) {
            out += "__attribute__((section(\".StateData\"))) ";
        }
        out += line;
        out += "\n";
    }
    return out;
}

std::string object_name(const std::string& dir, const std::string& source) {
    std::string base = source.substr(source.rfind('/') == std::string::npos ? 0 : source.rfind('/') + 1);
    return dir + "/" + base + ".o";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: simbuild <output> <source>... [-l <library>]...\n");
        return 2;
    }
    const std::string output = argv[1];
    std::vector<std::string> sources, libraries;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-l" && i + 1 < argc)
            libraries.push_back(argv[++i]);
        else
            sources.push_back(a);
    }
    const std::string sim_dir = own_directory();
    const std::string sys_dir = sim_dir + "/../../System/100";
    const std::string obj_dir = directory_of(output);
    std::vector<std::string> flags = split(SIMBUILD_FLAGS), link_flags = flags;
    if (module_sanitize::requested()) {
        for (const std::string& f : module_sanitize::compile_flags()) flags.push_back(f);
        for (const std::string& f : module_sanitize::link_flags()) link_flags.push_back(f);
    }
    // coder builds in a folder of its own that goes once the build is put in place:
    // the debug information names the place of the files instead.
    if (const char* place = std::getenv("CODER_BUILD_DIRECTORY")) {
        char here[4096];
        if (*place != '\0' && ::getcwd(here, sizeof here) != nullptr && std::string(here) != place)
            flags.push_back(std::string("-fdebug-prefix-map=") + here + "=" + place);
    }
    const std::vector<std::string> defines = {"-DWIN32",   "-D_DEBUG",     "-D_WINDOWS",
                                              "-D_USRDLL", "-DKELVAR",     "-DVS2017",
                                              "-DSIMULATION", "-DSIMULATION_HOST_BUILD"};

    std::vector<std::string> objects;
    for (const std::string& named : sources) {
        const std::string src = resolve_case(named);
        const bool cxx = ends_with(src, ".cpp");
        const std::string obj = object_name(obj_dir, src);
        ::unlink(obj.c_str());
        std::vector<std::string> cmd = {cxx ? SIMBUILD_CXX : SIMBUILD_CC, "-c", "-fPIC", "-w", "-g"};
        cmd.insert(cmd.end(), flags.begin(), flags.end());
        cmd.insert(cmd.end(), defines.begin(), defines.end());
        // C++ sources see the simulation headers first, C sources the controller headers.
        if (cxx) {
            cmd.insert(cmd.end(), {"-std=gnu++17", "-I.", "-I" + sim_dir, "-I" + sys_dir});
        } else {
            cmd.insert(cmd.end(), {"-std=gnu99", "-fcommon", "-fno-zero-initialized-in-bss", "-I.", "-I" + sys_dir,
                                   "-I" + sim_dir});
        }
        const std::string state_text = cxx ? std::string() : with_state_section(src);
        const bool state = !state_text.empty();
        // The compiled copy lies beside the source, so that its includes are found
        // as the source's are.
        const std::string compiled = state ? src + ".state.c" : src;
        if (state) {
            std::ofstream copy(compiled, std::ios::binary);
            copy << state_text;
            if (!copy) {
                std::fprintf(stderr, "simbuild: cannot write %s\n", compiled.c_str());
                return 2;
            }
            // Its own definitions, without guard zones between them: the section is
            // copied whole.
            cmd.insert(cmd.end(), {"-fno-common", "--param=asan-globals=0"});
        }
        if (cxx)
            cmd.push_back(src);
        else
            cmd.insert(cmd.end(), {"-x", "c", compiled, "-x", "none"});
        cmd.insert(cmd.end(), {"-o", obj});
        std::printf("%s\n", src.c_str());
        std::fflush(stdout);
        int rc = run(cmd);
        if (state) ::unlink(compiled.c_str());
        if (rc != 0) return rc;
        if (!exists(obj)) {
            std::fprintf(stderr, "simbuild: the compiler wrote no %s for %s\n", obj.c_str(), src.c_str());
            return 2;
        }
        if (state) {
            rc = run({SIMBUILD_OBJCOPY, "--weaken", obj});
            if (rc != 0) return rc;
        }
        objects.push_back(obj);
    }
    std::vector<std::string> link = {SIMBUILD_CXX, "-shared", "-fPIC"};
    link.insert(link.end(), link_flags.begin(), link_flags.end());
    link.insert(link.end(), objects.begin(), objects.end());
    // Every member of the model libraries: their routines take the place of the CPU
    // library's weak board and bus accesses even where only the CPU library calls them.
    for (const std::string& lib : libraries) {
        struct stat st;
        const std::string in_sim = sim_dir + "/" + lib;
        link.insert(link.end(), {"-Wl,--whole-archive", ::stat(lib.c_str(), &st) == 0 ? lib : in_sim,
                                 "-Wl,--no-whole-archive"});
    }
    link.insert(link.end(), {sys_dir + "/OrvantII5200.a", "-lpthread", "-lcrypt", "-lm", "-ldl", "-o", output});
    ::unlink(output.c_str());
    int rc = run(link);
    if (rc != 0) return rc;
    if (!exists(output)) {
        std::fprintf(stderr, "simbuild: the linker wrote no %s\n", output.c_str());
        return 2;
    }
    if (check_resolved(output, obj_dir, link_flags) != 0) {
        std::fprintf(stderr, "simbuild: %s leaves symbols unresolved (named above)\n", output.c_str());
        ::unlink(output.c_str());
        return 2;
    }
    return 0;
}
