// simhost: runs an application's simulation library on this host without a
// controller. It loads the library that coder builds with SIMULATE, starts it with
// vosk_init, feeds input points by name from the point tables, runs a rate group for a
// number of passes and prints the output points; it can save and restore snapshots.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "point_table.h"

namespace {
const char* const k_help =
    "usage: simhost [options] <library>\n"
    "Runs a simulation library built by coder with SIMULATE (debug/<app>.dll).\n"
    "  --tables <dir>       directory of tmp_itab.txt and tmp_otab.txt (default: .)\n"
    "  --group <ms>         rate group to run: 5, 10, 20, 40, 80 or 160 (default 20)\n"
    "  --passes <n>         passes of the rate group (default 1)\n"
    "  --set <point>=<v>    value of an input point, by block name (repeatable)\n"
    "  --restore <file>     load a snapshot before the passes\n"
    "  --save <file>        save a snapshot after the passes\n"
    "  --help               this text\n"
    "After the passes every output point is printed as \"<block> = <value>\".\n";

// The block names of a point table's rows, in the order of the exchanged floats.
std::vector<std::string> read_points(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return point_names(text.str());
}

template <typename T>
T symbol(void* lib, const char* name) {
    return reinterpret_cast<T>(dlsym(lib, name));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "simhost: %s\n", message.c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string library, tables = ".", save, restore;
    int group = 20, passes = 1;
    std::vector<std::pair<std::string, float>> sets;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "simhost: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help") {
            std::fputs(k_help, stdout);
            return 0;
        } else if (a == "--tables") {
            tables = value("--tables");
        } else if (a == "--group") {
            group = std::atoi(value("--group").c_str());
        } else if (a == "--passes") {
            passes = std::atoi(value("--passes").c_str());
        } else if (a == "--save") {
            save = value("--save");
        } else if (a == "--restore") {
            restore = value("--restore");
        } else if (a == "--set") {
            const std::string s = value("--set");
            const size_t eq = s.find('=');
            if (eq == std::string::npos) return fail("--set needs <point>=<value>");
            sets.emplace_back(s.substr(0, eq), std::strtof(s.c_str() + eq + 1, nullptr));
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + a + " (see --help)");
        } else {
            library = a;
        }
    }
    if (library.empty()) return fail("no library given (see --help)");
    if (passes < 0) return fail("--passes must not be negative");

    bool in_ok = false, out_ok = false;
    const std::vector<std::string> inputs = read_points(tables + "/tmp_itab.txt", in_ok);
    const std::vector<std::string> outputs = read_points(tables + "/tmp_otab.txt", out_ok);
    if (!in_ok || !out_ok) return fail("cannot read the point tables in " + tables);
    std::vector<float> in(inputs.size() + 1, 0.0f), out(outputs.size() + 1, 0.0f);
    for (const auto& s : sets) {
        bool found = false;
        for (size_t k = 0; k < inputs.size(); ++k)
            if (inputs[k] == s.first) {
                in[k] = s.second;
                found = true;
            }
        if (!found) return fail("no input point " + s.first);
    }

    std::string path = library;
    if (path.find('/') == std::string::npos) path = "./" + path;
    void* lib = dlopen(path.c_str(), RTLD_NOW);
    if (lib == nullptr) return fail(std::string("cannot load the library: ") + dlerror());
    using init_fn = int (*)(unsigned char, int, double*);
    using in_fn = unsigned (*)(void*, unsigned char*);
    using out_fn = unsigned (*)(void*, unsigned, unsigned char*);
    using task_fn = unsigned (*)(void*);
    using save_fn = int (*)(unsigned char, double*);
    using file_fn = int (*)(char*, unsigned char);
    const auto vosk_init = symbol<init_fn>(lib, "vosk_init");
    const auto retrieve = symbol<in_fn>(lib, "RetrieveInputData");
    const auto send = symbol<out_fn>(lib, "SendOutputData");
    const auto freetime = symbol<int (*)()>(lib, "vosk_freetime");
    const auto save_restore = symbol<save_fn>(lib, "SaveRestoreData");
    const auto read_write = symbol<file_fn>(lib, "ReadWriteFile");
    const auto vosk_exit = symbol<int (*)()>(lib, "vosk_exit");
    const std::string task_name = "Z_R" + std::to_string(group) + "_TASK";
    const auto task = symbol<task_fn>(lib, task_name.c_str());
    if (!vosk_init || !retrieve || !send || !freetime || !save_restore || !read_write || !vosk_exit)
        return fail("the library lacks an entry point of the simulation library");
    if (!task) return fail("the application has no rate group of " + std::to_string(group) + " ms");

    double now = 0.0;
    vosk_init(1, 0, &now);
    if (!restore.empty()) {
        std::vector<char> name(restore.begin(), restore.end());
        name.push_back('\0');
        if (read_write(name.data(), 1) != 0) return fail("snapshot " + restore + " refused");
        save_restore(0, &now);
    }
    for (int p = 0; p < passes; ++p) {
        retrieve(nullptr, reinterpret_cast<unsigned char*>(in.data()));
        task(nullptr);
        freetime();
        send(nullptr, 0, reinterpret_cast<unsigned char*>(out.data()));
        now += group / 1000.0;
    }
    for (size_t k = 0; k < outputs.size(); ++k) std::printf("%s = %g\n", outputs[k].c_str(), out[k]);
    if (!save.empty()) {
        std::vector<char> name(save.begin(), save.end());
        name.push_back('\0');
        save_restore(1, &now);
        read_write(name.data(), 0);
    }
    vosk_exit();
    return 0;
}
