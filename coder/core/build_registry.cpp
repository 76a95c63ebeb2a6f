// The user files of a run's C_FUNCTION blocks, for its builds.
#include "core/build_registry.h"

#include <cctype>

std::vector<std::string> user_c_files;

bool is_user_c_source(const std::string& name) {
    // Stopping one short of the end keeps the look-ahead in range and skips an empty name. The
    // match may sit anywhere, so "a.c.o" also counts.
    for (size_t i = 0; i + 1 < name.size(); ++i)
        if (name[i] == '.' && (name[i + 1] == 'c' || name[i + 1] == 'C')) return true;
    return false;
}

bool same_user_file(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::vector<unsigned char> user_file_repeats() {
    std::vector<unsigned char> repeat(user_c_files.size(), 0);
    // Each entry marks only later ones, so the first of a set stays 0: "A.c", "b.c", "a.C" give 0,
    // 0, 1.
    for (size_t i = 0; i < user_c_files.size(); ++i)
        for (size_t j = i + 1; j < user_c_files.size(); ++j)
            if (same_user_file(user_c_files[i], user_c_files[j])) repeat[j] = 1;
    return repeat;
}
