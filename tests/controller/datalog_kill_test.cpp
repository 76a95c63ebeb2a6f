// A data-log print killed at any moment leaves under the log's final name the
// previous log or the new one, whole: a program printing logs in a loop the way a
// print task does is killed with SIGKILL at random delays, and the log is read back
// each time by the independent reader.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../common/cdf_reader.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(DataLogKill, PrintKilledAtAnyMomentLeavesThePreviousOrTheNewLogWhole) {
    const fs::path root = fs::temp_directory_path() / ("datalog_kill_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string log = (root / "HD1/Brennick/Applications/KILL.log").string();
    const int samples = 40000;   // 160 KB a log: the cache is written out twice
    const std::string tmp = log.substr(0, log.size() - 4) + ".tmp";
    std::mt19937 random(20261217);
    // Kills come at a random moment up to `span` after the child is ready. The span
    // starts at 8 ms and doubles after every ten kills that found no new log, so that a
    // slow host, whose prints take longer, sees prints completed as well.
    int span_us = 8000;
    // As many kills as it takes to see enough of them in the middle of a print and
    // both outcomes, however long that takes on this host (the test's time-out bounds it).
    const int wanted_mid_print = 50, most_kills = 20000;
    int kills = 0, kept = 0, replaced = 0, mid_print = 0, last = 0, next = 1, kills_without_new = 0;
    while (mid_print < wanted_mid_print || replaced == 0 || kept == 0) {
        ASSERT_LT(kills, most_kills) << mid_print << " kills in the middle of a print, " << kept << " kept, " << replaced
                                     << " replaced";
        // A working file left by an earlier kill is removed, so that one after this kill
        // shows that this child was in the middle of a print.
        fs::remove(tmp);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string first = std::to_string(next), count = std::to_string(samples), r = root.string();
        std::vector<char *> argv = {const_cast<char *>(DATALOG_PRINT_CHILD), const_cast<char *>(r.c_str()),
                                    const_cast<char *>(first.c_str()), const_cast<char *>(count.c_str()), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, DATALOG_PRINT_CHILD, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char line[16] = {};
        ASSERT_GT(::read(fds[0], line, 6), 0);   // "ready\n"
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, span_us)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: a print failed";
        ++kills;
        if (fs::exists(tmp)) ++mid_print;
        if (replaced == 0 && ++kills_without_new % 10 == 0 && span_us < 4000000) span_us *= 2;
        if (!fs::exists(log)) {
            ASSERT_EQ(last, 0) << "kill " << kills << ": a log that existed is gone";
            continue;
        }
        const cdf::log_file f = cdf::read_log(slurp(log));
        ASSERT_TRUE(f.ok) << "kill " << kills << ": " << f.error;
        ASSERT_EQ(f.vars.size(), 1u);
        ASSERT_EQ(f.vars[0].reals.size(), static_cast<size_t>(samples));
        const int g = f.start_sec;
        for (float v : f.vars[0].reals) ASSERT_EQ(v, static_cast<float>(g)) << "kill " << kills << ": mixed logs";
        ASSERT_GE(g, last) << "kill " << kills << ": an older log came back";
        if (g == last) {
            ++kept;
        } else {
            ++replaced;
            last = g;
        }
        next = g + 1;
    }
    fs::remove_all(root);
    std::printf("%d kills (%d in the middle of a print): %d kept the previous log, %d left a new one\n", kills,
                mid_print, kept, replaced);
}
