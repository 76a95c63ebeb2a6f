// A controller running DATA_LOG_M's own print task is killed while the task prints
// the halves of a continuous log: under each half's final name there is, after every
// kill, the previous log or the new one, whole, never a part of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/cdf_reader.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// DLM logs CNT in two alternating halves of 1 MB of memory: each half is a file of
// about 0.5 MB on the RAM drive.
std::string kill_app() {
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    app.block("ADD", "CNT", 2, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "CNT.ADD"}});
    app.block("DATA_LOG_M", "DLM", 10,
              {{"START_LOG", "TRUE"}, {"STOP_LOG", "FALSE"}, {"PRINT", "FALSE"}, {"CONTINUOUS", "TRUE"},
               {"REQ_MEM", "1"}},
              {{"RPTb", {{}}}, {"RPTa", {{{"A_STR_", "\"count\""}, {"A_IN_", "CNT.ADD"}}}}, {"RPTi", {{}}}});
    return app.text();
}

// The controller's start-up, then the 10 ms group's sampling as fast as the halves
// can be printed: one line a call, with a pause now and then for the print task.
std::string kill_driver(const std::string& cnt) {
    return "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\n"
           "int main(void) {\n"
           "  int n = 0;\n"
           "  init_blks();\n"
           "  QXOS_SignalnSemaphore(app_inited, 10);\n"
           "  for (;;) {\n"
           "    " + cnt + " = " + cnt + " + 1.0f;\n"
           "    populate_R10Data_Log_Values();\n"
           "    if ((++n & 4095) == 0) QXOS_SleepMillisec(1);\n"
           "  }\n"
           "}\n";
}

pid_t spawn(const std::string& exe, const std::string& root) {
    const std::string env_root = "QX_FILE_ROOT=" + root;
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "QX_FILE_ROOT=", 13) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(env_root.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Controllers still running when the test ends early are killed.
struct children {
    std::vector<pid_t> pids;
    ~children() {
        for (pid_t p : pids)
            if (p > 0) {
                ::kill(p, SIGKILL);
                ::waitpid(p, nullptr, 0);
            }
    }
};

}  // namespace

TEST(DataLogMKill, LongKilledWhilePrintingLeavesEachHalfWholeOrAsItWas) {
    work_dir d;
    d.write("APP.CDR", kill_app());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string cnt = sym_ref(d, "APP", "CNT.ADD");
    ASSERT_FALSE(cnt.empty());
    const app_build b = build_app(d, kill_driver(cnt));
    ASSERT_TRUE(b.ok) << b.log;

    // Controllers side by side, each with a drive of its own that the next one on it
    // finds as the killed one left it. Each is killed at a random moment after its print
    // task has begun a half's file.
    constexpr int k_drives = 4;
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delay_us(0, 40000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    size_t half_lines[3] = {0, 0, 0};  // the two halves may differ by a line
    int kills = 0, mid_print = 0, whole = 0;
    std::vector<std::vector<bool>> had(k_drives, std::vector<bool>(3, false));
    while (std::chrono::steady_clock::now() < deadline || kills < 2 * k_drives) {
        ASSERT_LT(kills, 40) << "no end";
        children running;
        std::vector<pid_t>& pids = running.pids;
        for (int k = 0; k < k_drives; ++k) {
            pids.push_back(spawn(b.exe, d.file("fs" + std::to_string(k))));
            ASSERT_GT(pids.back(), 0);
        }
        for (int k = 0; k < k_drives; ++k) {
            const std::string ram = d.file("fs" + std::to_string(k) + "/HD1/Brennick/Applications/RamLog/");
            auto printing = [&] { return fs::exists(ram + "DLM_1.tmp") || fs::exists(ram + "DLM_2.tmp"); };
            for (int i = 0; i < 20000 && !printing(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
            ::kill(pids[k], SIGKILL);
            int status = 0;
            ::waitpid(pids[k], &status, 0);
            pids[k] = -1;
            ASSERT_TRUE(WIFSIGNALED(status)) << "the controller ended by itself";
            ++kills;
            if (printing()) ++mid_print;
            for (int half = 1; half <= 2; ++half) {
                const std::string log = ram + "DLM_" + std::to_string(half) + ".log";
                if (!fs::exists(log)) {
                    ASSERT_FALSE(had[k][half]) << "kill " << kills << ": " << log << " is gone";
                    continue;
                }
                had[k][half] = true;
                const cdf::log_file f = cdf::read_log(slurp(log));
                ASSERT_TRUE(f.ok) << "kill " << kills << ", " << log << ": " << f.error;
                ASSERT_EQ(f.vars.size(), 1u);
                if (half_lines[half] == 0) half_lines[half] = f.vars[0].reals.size();
                ASSERT_EQ(f.vars[0].reals.size(), half_lines[half]) << "kill " << kills << ", " << log;
                ++whole;
            }
        }
    }
    // How many lines a half holds is what the driver loop collected while it filled,
    // which a slow host makes fewer; the prints are long enough when kills come in
    // their middle, as the next check says.
    EXPECT_GT(half_lines[1] + half_lines[2], 0u) << "no log was read back whole";
    EXPECT_GT(mid_print, 0) << "no kill came in the middle of a print";
    EXPECT_GT(whole, 0);
    std::printf("%d kills (%d in the middle of a print), %d whole logs read back\n", kills, mid_print, whole);
}
