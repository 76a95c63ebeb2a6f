// Builds the generated program of a run into a host executable with a test driver,
// so end-to-end tests can run rate-group code for a number of passes.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

struct app_build {
    bool ok = false;
    std::string log;   // compiler and linker output
    std::string exe;   // path of the executable
};

// Compiles every generated C file of the run in `dir` (tmp_*.c, simulation sources
// excepted) and `driver_source`, a C translation unit with main() that includes
// "tmp_hdr.h", with the host C compiler against the system-files directory, and
// links them with the controller library.
app_build build_app(const work_dir& dir, const std::string& driver_source);

// Storage reference of a field ("mr_r[3]") as listed in <base>.SYM, or empty.
std::string sym_ref(const work_dir& dir, const std::string& base, const std::string& refname);

// The system-files directory of this build tree.
const std::string& sysfiles_dir();
// The simulation-files directory of this build tree: the headers that generated C of a
// simulation build includes besides the controller's.
const std::string& simfiles_dir();
