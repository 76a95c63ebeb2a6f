// The threads of this process by name (what ps and the host's scheduler show), for
// the tests that look at a thread the library starts: its scheduling, its signals.
#ifndef TESTS_COMMON_THREADS_NAMED_H
#define TESTS_COMMON_THREADS_NAMED_H

#include <dirent.h>
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

namespace testing_threads {

// The host's ids of the threads of this process that have the name (cut, as the
// host keeps it, at 15 characters).
inline std::vector<pid_t> threads_named(const std::string& name) {
    std::vector<pid_t> out;
    DIR* d = ::opendir("/proc/self/task");
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string seen;
        if (std::getline(comm, seen) && seen == name.substr(0, 15)) out.push_back(static_cast<pid_t>(std::stol(e->d_name)));
    }
    ::closedir(d);
    return out;
}

}  // namespace testing_threads

#endif
