// The mistakes a new user makes on the way from the README to a running module of
// their own, one row each: the command, the message it must give, its exit code,
// and that the files of the previous run (the controller's save file, the account
// file, a snapshot) are left as they were.
#include <gtest/gtest.h>

#include <crypt.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "harness.h"
#include "../common/free_port.h"

namespace {



// The README's line that writes the account file.
std::string readme_account_line() {
    // The line is read from the README at run time, so an edit there is tested without a change
    // here.
    std::istringstream in(file_text(PROJECT_SOURCE_DIR "/README.md"));
    std::string line;
    // rfind with position 0 is a test for "starts with". The command must stay on one line of the
    // README to be found.
    while (std::getline(in, line))
        if (line.rfind("hash=$(", 0) == 0 && line.find("accounts.settings") != std::string::npos) return line;
    // Both callers assert that the result is not empty, so a README without the line fails the
    // test instead of running an empty command.
    return std::string();
}

// The $6$ prefix selects SHA-512, and the fixed salt gives the same hash on every run. crypt_r
// returns a pointer into cd, so the text has to be copied into the returned string before cd goes
// out of scope.
std::string hash_of(const char* password) {
    struct crypt_data cd;
    // crypt_r requires the structure to be cleared before its first use.
    std::memset(&cd, 0, sizeof cd);
    return crypt_r(password, "$6$firstuse$", &cd);
}

}  // namespace

// Builds the state of an earlier run, starts a live controller beside it, then runs each row's
// command and compares the earlier files before and after. The setup steps use ASSERT because the
// rows mean nothing without them.
TEST(FirstUse, EveryMistakeIsNamedWithItsExitCodeAndLeavesThePreviousFiles) {
    const std::string module = LOOP_EXAMPLE_DIR "/LOOP.out", points = LOOP_EXAMPLE_DIR "/HMI_PT.xls";
    work_dir d;
    d.write("accounts.settings", "operator:7:" + hash_of("pw") + "\n");
    // The previous run: the module ran and stopped (its save file under fs), and the
    // simulation library saved a snapshot.
    const std::vector<std::string> base_env = {"QX_NET_BIND=127.0.0.1", "QX_MODBUS_TCP_BIND=127.0.0.1",
                                               "QX_ACCOUNTS_FILE=" + d.file("accounts.settings")};
    // Works on a copy, so base_env stays as it is. Each call picks a new Modbus port, which keeps
    // controllers that run at the same time apart.
    auto env = [&](const std::string& root, int ql_port) {
        std::vector<std::string> e = base_env;
        e.push_back("QX_FILE_ROOT=" + d.file(root));
        e.push_back("QX_QL_TCP_PORT=" + std::to_string(ql_port));
        e.push_back("QX_MODBUS_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()));
        return e;
    };
    // Fills the root fs, which the rows must leave unchanged.
    const run_result previous =
        run_program(HOST_CONTROLLER, {"--ticks", "100", module}, "", d, env("fs", testing_ports::free_tcp_port()));
    ASSERT_EQ(previous.exit_code, 0) << previous.output;
    // The simulation build gets a directory of its own, so its files do not mix with those of the
    // controller in d.
    work_dir sd;
    std::filesystem::copy_file(EXAMPLE_DIR "/LOOP.CDR", sd.file("LOOP.CDR"));
    const run_result built = run_coder({"LOOP", "AUTORUN", "SIMULATE"}, "", sd);
    ASSERT_EQ(built.exit_code, 0) << built.output;
    const std::string library = sd.file("debug/LOOP.dll"), snapshot_file = sd.file("loop.snp");
    const run_result saved = run_program(SIMHOST_EXE, {"--ticks", "40", "--save", snapshot_file, library}, "", sd,
                                         {"QX_FILE_ROOT=" + sd.file("fs")});
    ASSERT_EQ(saved.exit_code, 0) << saved.output;
    // Its content is plain text, so restoring it must be refused.
    d.write("other.snp", "not a snapshot of this library\n");
    // A hash command that fails, for the README's account line.
    std::filesystem::create_directories(d.file("nobin"));
    // The message goes to stderr and the exit code is 1; the row for the README's line expects to
    // see both come through.
    d.write("nobin/mkpasswd", "#!/bin/sh\necho 'mkpasswd: not installed here' >&2\nexit 1\n");
    std::filesystem::permissions(d.file("nobin/mkpasswd"), std::filesystem::perms::owner_all);
    const std::string account_line = readme_account_line();
    ASSERT_FALSE(account_line.empty()) << "no account line in README.md";
    // Account files a login cannot use.
    d.write("empty_hash.settings", "operator:7:\n");
    d.write("bad_hash.settings", "# the hash was pasted wrong\noperator:7:notAhash123\n");
    // A controller that runs for the service tool's rows, on a root of its own.
    const int live_port = testing_ports::free_tcp_port();
    // The live controller has fs_live as its root. On fs, its own writes would count as changes to
    // the previous run's files.
    controller_run live(d, {module}, env("fs_live", live_port), "live.log");
    // The service tool's rows connect to this controller, so they may start only once it reports
    // that it is running.
    ASSERT_TRUE(live.await_output("host-controller: running", 60000)) << live.output();

    struct row {
        const char* what;
        std::string program;
        std::vector<std::string> args;
        std::vector<std::string> env;
        // Text for the program's standard input; the service tool's rows give the password this
        // way.
        std::string input;
        int exit_code;
        std::string message;
        std::string never;      // text the output must not hold
        bool root_held = false; // another controller holds the root fs
    };
    const std::string lp = std::to_string(live_port);
    // The two rows with a bad account expect exit code 0: the controller reports the account and
    // runs on. They use the roots fs_a and fs_b, so their files stay out of the comparison. The
    // README row has only nobin on its PATH, so the failing mkpasswd is the one found. For the
    // refused write, 10.1 % of 60 is 6.06, which gives 53.94 to 66.06, and 99 lies outside.
    const std::vector<row> rows = {
        {"a second controller on the root of a running one", HOST_CONTROLLER, {"--ticks", "10", module},
         env("fs", testing_ports::free_tcp_port()), "", 5, "/fs is in use by another controller", "running", true},
        {"an option the host controller does not know", HOST_CONTROLLER, {"--tick", "10", module}, env("fs", 1), "", 2,
         "host-controller: unknown option --tick", "", false},
        {"a file that is no module", HOST_CONTROLLER, {"accounts.settings"}, env("fs", 1), "", 3,
         "accounts.settings: not a download module", "", false},
        {"a snapshot of another library", SIMHOST_EXE, {"--tables", sd.path(), "--restore", "other.snp", library},
         {"QX_FILE_ROOT=" + sd.file("fs")}, "", 2, "simhost: snapshot other.snp refused", "", false},
        {"an option simhost does not know", SIMHOST_EXE, {"--tick", "10", library}, {}, "", 2,
         "simhost: unknown option --tick", "", false},
        {"the README's account line when the hash command fails", "/bin/bash", {"-c", account_line},
         {"PATH=" + d.file("nobin")}, "", 1, "mkpasswd: not installed here", "", false},
        {"an account without a hash", HOST_CONTROLLER, {"--ticks", "40", module},
         {"QX_ACCOUNTS_FILE=" + d.file("empty_hash.settings"), "QX_FILE_ROOT=" + d.file("fs_a"),
          "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()), "QX_NET_BIND=127.0.0.1",
          "QX_MODBUS_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())},
         "", 0, "empty_hash.settings line 1: account operator has no password hash; its logins are refused", "", false},
        {"an account whose hash is no crypt(3) hash", HOST_CONTROLLER, {"--ticks", "40", module},
         {"QX_ACCOUNTS_FILE=" + d.file("bad_hash.settings"), "QX_FILE_ROOT=" + d.file("fs_b"),
          "QX_QL_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()), "QX_NET_BIND=127.0.0.1",
          "QX_MODBUS_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port())},
         "", 0, "bad_hash.settings line 2: the password hash of account operator is no crypt(3) hash", "notAhash123",
         false},
        {"a write beyond the step of a running control", QL_CLIENT,
         {"--port", lp, "--points", points, "--user", "operator", "write", "LOOP.SP", "99"}, {}, "pw\n", 1,
         "ql-client: write of LOOP.SP refused (status 3: too large a step for a running control: while the control "
         "runs, a write moves a REAL by 10.1 % of its present value at most (at least 0.0101); LOOP.SP is 60 now, so "
         "53.94 .. 66.06)",
         "", false},
        {"a value that is no number", QL_CLIENT,
         {"--port", lp, "--points", points, "--user", "operator", "write", "LOOP.SP", "fifty"}, {}, "pw\n", 2,
         "ql-client: \"fifty\" is no value of the FLOAT point LOOP.SP", "", false},
        {"an option the service tool does not know", QL_CLIENT, {"--prot", lp, "read", "LOOP.SP"}, {}, "", 2,
         "ql-client: unknown option --prot", "", false},
        // Last: a failed login makes the next password check of this address wait.
        {"a wrong password", QL_CLIENT, {"--port", lp, "--points", points, "--user", "operator", "read", "LOOP.SP"}, {},
         "wrong\n", 1, "ql-client: login of operator refused (status 254: name or password not accepted", "", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Taken anew for each row, so a change is reported under the row that made it and not
        // again under the later ones.
        const std::map<std::string, std::string> before = files_under(d.file("fs"));
        const std::string accounts = file_text(d.file("accounts.settings")), snapshot = file_text(snapshot_file);
        int lock = -1;
        // The test itself plays the other controller by locking the root directory.
        if (r.root_held) {
            lock = ::open(d.file("fs").c_str(), O_RDONLY | O_DIRECTORY);
            // LOCK_NB makes this fail at once, instead of waiting, if something still holds the
            // directory. A failed open ends here too, since flock rejects the descriptor -1.
            ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        }
        const run_result out = run_program(r.program, r.args, r.input, d, r.env);
        // Closing the descriptor gives up the lock. Later rows use the same root and would
        // otherwise find it in use.
        if (lock >= 0) ::close(lock);
        EXPECT_EQ(out.exit_code, r.exit_code) << out.output;
        EXPECT_NE(out.output.find(r.message), std::string::npos) << out.output;
        // Searching for an empty string returns 0 and not npos, so rows that forbid no text must
        // skip this check.
        if (!r.never.empty()) {
            EXPECT_EQ(out.output.find(r.never), std::string::npos) << out.output;
        }
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both maps.
        EXPECT_TRUE(files_under(d.file("fs")) == before) << "the previous run's controller files changed";
        EXPECT_EQ(file_text(d.file("accounts.settings")), accounts);
        EXPECT_EQ(file_text(snapshot_file), snapshot);
    }
    // The controller must have lived through all the rows and still end with exit code 0 on
    // SIGTERM.
    live.stop(SIGTERM);
    EXPECT_EQ(live.exit_code, 0) << live.output();
}

// The README's account line makes a file that the controller takes, whatever the
// umask: no write right for group or others.
TEST(FirstUse, TheReadmeAccountLineMakesAFileOnlyItsOwnerMayWrite) {
    const std::string account_line = readme_account_line();
    ASSERT_FALSE(account_line.empty()) << "no account line in README.md";
    work_dir d;
    // The hash command stands in for mkpasswd, which the example's steps install.
    std::filesystem::create_directories(d.file("bin"));
    // A fixed hash lets the file be compared as a whole. The single quotes inside the script stop
    // the shell from expanding $6, $readme and $hash.
    d.write("bin/mkpasswd", "#!/bin/sh\necho '$6$readme$hash'\n");
    std::filesystem::permissions(d.file("bin/mkpasswd"), std::filesystem::perms::owner_all);
    // With 000 the umask takes no rights away, so the README's line has to do it by itself.
    for (const char* mask : {"022", "000"}) {
        SCOPED_TRACE(mask);
        // Writing to an existing file keeps its mode, so without the removal the second round
        // would see the mode set by the first.
        std::filesystem::remove(d.file("accounts.settings"));
        const run_result r = run_program("/bin/bash", {"-c", std::string("umask ") + mask + " && " + account_line},
                                         "", d, {"PATH=" + d.file("bin") + ":/usr/bin:/bin"});
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(file_text(d.file("accounts.settings")), "operator:7:$6$readme$hash\n");
        struct stat st {};
        ASSERT_EQ(::stat(d.file("accounts.settings").c_str(), &st), 0);
        // 022 covers write for group (020) and for others (002): mode 0644 gives 0, while 0666
        // gives 022 and fails. Read rights are not tested.
        EXPECT_EQ(st.st_mode & 022, 0u) << std::oct << st.st_mode;
    }
}
