// File names as the build tools take them: the application's file names are
// case-blind, this host's are not, so a name is looked up without regard to case.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <string>

inline std::string lower_case(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name as it exists on disk: the name itself, else the one entry of its
// directory that equals it without regard to case; unchanged when there is none.
inline std::string resolve_case(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) == 0) return name;
    const size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string found;
    if (DIR* d = ::opendir(dir.c_str())) {
        const std::string want = lower_case(base);
        while (dirent* e = ::readdir(d)) {
            if (lower_case(e->d_name) == want) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    if (found.empty()) return name;
    return slash == std::string::npos ? found : name.substr(0, slash + 1) + found;
}
