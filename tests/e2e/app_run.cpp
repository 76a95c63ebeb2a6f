#include "app_run.h"

#include <sstream>

namespace {
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What current C compilers refuse by default is refused here too: generated code
// and the test doubles name only what the controller headers declare, with its type.
const std::vector<std::string> k_strict_c = {"-Werror=implicit-function-declaration",
                                             "-Werror=incompatible-pointer-types", "-Werror=int-conversion"};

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

app_build build_app(const work_dir& dir, const std::string& driver_source) {
    app_build b;
    dir.write("test_driver.c", driver_source);
    std::vector<std::string> objects;
    std::vector<std::string> sources = {"test_driver.c"};
    for (const std::string& name : dir.list())
        if (name.compare(0, 4, "tmp_") == 0 && ends_with(name, ".c")) sources.push_back(name);
    const std::vector<std::string> extra = split_flags(APP_RUN_FLAGS);
    for (const std::string& src : sources) {
        const std::string obj = src.substr(0, src.size() - 2) + ".test.o";
        std::vector<std::string> args = {"-std=gnu99", "-c", "-I" + sysfiles_dir(), "-I.", src, "-o", obj};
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
    std::vector<std::string> link = extra;
    link.insert(link.end(), objects.begin(), objects.end());
    for (const std::string& a : {std::string(CONTROLLER_LIB), std::string("app_stubs.test.o"), std::string("-lpthread"), std::string("-lcrypt"), std::string("-lm"),
                                 std::string("-o"), std::string("app_test")})
        link.push_back(a);
    run_result r = run_program(HOST_CXX, link, "", dir);
    b.log += r.output;
    b.ok = r.exit_code == 0;
    b.exe = dir.file("app_test");
    return b;
}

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
