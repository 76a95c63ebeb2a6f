// The first look at a tool's command line, before the tool reads its arguments:
// "--help" (or "-h") prints the tool's usage on standard output and ends it with
// exit code 0; an option the tool does not know, or one of its options without
// the value it takes, is refused on standard error, naming it, with exit code 2.
// Every argument that does not start with '-' (numbers, files, commands) and
// every value of an option is left to the tool's own reading.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace tool_options {

struct option {
    const char* name;   // "--rounds"
    bool takes_value;   // the argument after it is its value
};

inline const char* program_name(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return "tool";
    const char* slash = std::strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

// Ends the program for --help and for a command line it cannot take; returns
// otherwise. `commands` (null-terminated, may be null) are the tool's command
// words: the arguments from the first of them on are the command's own (a value
// such as "-5" included) and are not looked at.
inline void check(int argc, char** argv, const char* usage, std::initializer_list<option> known,
                  const char* const* commands = nullptr) {
    const char* name = program_name(argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (commands != nullptr) {
            bool command = false;
            for (const char* const* w = commands; *w != nullptr; ++w) command = command || std::strcmp(a, *w) == 0;
            if (command) return;
        }
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(usage, stdout);
            std::fflush(stdout);
            std::exit(0);
        }
        if (a[0] != '-' || a[1] == '\0') continue;
        const option* found = nullptr;
        for (const option& o : known)
            if (std::strcmp(a, o.name) == 0) found = &o;
        if (found == nullptr) {
            std::fprintf(stderr, "%s: unknown option %s (%s --help lists the options)\n", name, a, name);
            std::exit(2);
        }
        if (found->takes_value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: %s needs a value (%s --help lists the options)\n", name, a, name);
                std::exit(2);
            }
            ++i;
        }
    }
}

}  // namespace tool_options
