// The setting CODER_MODULE_SANITIZE=1 (environment): the stand-in tool chain builds
// what coder generates with the undefined-behaviour checks. ccppc compiles each
// generated file with them, simbuild compiles the sources of a simulation library
// with them, and host-controller and simbuild link the checks' run time. A check
// that finds undefined behaviour (a REAL converted to an integer that cannot hold
// it, an overflowing INTEGER sum, a shift past the word...) names the file and line
// on standard error and ends the program, so that a test sees it.
#pragma once

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The checks, as the build gives them for its compiler (CMakeLists.txt).
#ifndef MODULE_SANITIZE_FLAGS
#define MODULE_SANITIZE_FLAGS "-fsanitize=undefined,float-cast-overflow"
#endif

namespace module_sanitize {

inline bool requested() {
    const char* v = std::getenv("CODER_MODULE_SANITIZE");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

// The options of a link: the checks' run time.
inline std::vector<std::string> link_flags() {
    std::vector<std::string> out;
    std::istringstream in(MODULE_SANITIZE_FLAGS);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The options of a compile: the checks, each ending the program at its first finding.
inline std::vector<std::string> compile_flags() {
    std::vector<std::string> out = link_flags();
    out.emplace_back("-fno-sanitize-recover=all");
    return out;
}

}  // namespace module_sanitize
