// Child processes, file services, the host version test, access locks, the
// user-block tables and the target build driver.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build/build_driver.h"
#include "core/access_locks.h"
#include "core/child_process.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/userblocks.h"
#include "core/vorev.h"
#include "platform/host.h"

namespace {
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_text(const std::string& path, const std::string& text, bool executable = false) {
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    if (executable) ::chmod(path.c_str(), 0755);
}

// A private directory that is the working directory while the object lives.
class scratch_dir {
public:
    scratch_dir() {
        path_ = host_make_private_dir("coder_unit_");
        old_ = host_current_directory();
        if (path_.empty() || ::chdir(path_.c_str()) != 0) std::abort();
    }
    ~scratch_dir() {
        if (::chdir(old_.c_str()) != 0) std::abort();
        host_remove_tree(path_);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string old_;
};

// Console input for one test: standard input reads the given text.
void feed_stdin(const scratch_dir& d, const std::string& text) {
    write_text(d.file("stdin.txt"), text);
    ASSERT_NE(std::freopen(d.file("stdin.txt").c_str(), "r", stdin), nullptr);
}

// ---------------------------------------------------------------- cut_path
TEST(CutPath, CutsAtTheLastSeparatorCountTimes) {
    struct row {
        const char* path;
        int count;
        char sep;
        const char* want;
    };
    const row rows[] = {
        {"C:\\a\\b\\coder.exe", 2, '\\', "C:\\a"},
        {"C:\\a\\b\\coder.exe", 5, '\\', "C:"},
        {"C:\\a\\b\\coder.exe", 0, '\\', "C:\\a\\b\\coder.exe"},
        {"coder.exe", 2, '\\', "coder.exe"},
        {"/opt/root/System/100/coder", 1, '/', "/opt/root/System/100"},
        {"/opt/root/System/100/coder", 3, '/', "/opt/root"},
        {"/opt/root/System/100/coder", 9, '/', ""},
        {"../root/System/100/coder", 3, '/', "../root"},
    };
    for (const row& r : rows) EXPECT_EQ(cut_path(r.path, r.count, r.sep), r.want) << r.path << " " << r.count;
    EXPECT_EQ(cut_path("/a/b/c", 2), "/a");
}

// ---------------------------------------------------------------- run_command
TEST(RunCommand, ReturnsTheExitCodeOfTheProgram) {
    struct row {
        std::vector<std::string> argv;
        int want;
    };
    const row rows[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"/bin/sh", "-c", "exit 3"}, 3},
        {{"/bin/sh", "-c", "exit 255"}, 255},
        {{"/no/such/program"}, -1},
        {{"no-such-program-of-this-host"}, -1},
        {{""}, -1},
    };
    for (const row& r : rows) EXPECT_EQ(run_command(r.argv, true), r.want) << r.argv[0];
    EXPECT_EQ(run_command({}, true), -1);
}

TEST(RunCommand, WithoutWaitingReturnsZeroOnceStarted) {
    EXPECT_EQ(run_command({"false"}, false), 0);
    EXPECT_EQ(run_command({"/bin/sh", "-c", "exit 9"}, false), 0);
    EXPECT_EQ(run_command({"/no/such/program"}, false), -1);
}

TEST(RunCommand, PassesEveryArgumentIntact) {
    scratch_dir d;
    const std::vector<std::string> args = {"a b",  "\"quoted\"", "it's", "$HOME", "; rm -rf x", "*", "", "back\\slash",
                                           "  lead", "tab\there"};
    std::vector<std::string> argv = {"/bin/sh", "-c", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > out.txt",
                                     "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(run_command(argv, true), 0);
    std::string want;
    for (const std::string& a : args) want += "[" + a + "]\n";
    EXPECT_EQ(read_text(d.file("out.txt")), want);
}

// ---------------------------------------------------------------- compile_one_file
TEST(CompileOneFile, ReportsSuccessAndFailureWithTheExitCode) {
    struct row {
        std::vector<std::string> prefix;
        bool ok;
        int code;
    };
    const row rows[] = {
        {{"true"}, true, 0},
        {{"/bin/sh", "-c", "exit 1", "sh"}, false, 1},
        {{"/bin/sh", "-c", "exit 4", "sh"}, false, 4},
        {{"/no/such/compiler"}, false, -1},
    };
    host_os_unsupported = 0;
    for (const row& r : rows) {
        int code = 12345;
        testing::internal::CaptureStdout();
        bool ok = compile_one_file(r.prefix, "tmp_ee.c", code);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, r.ok);
        EXPECT_EQ(code, r.code);
        std::string want = "Compiling  - tmp_ee.c -\n";
        if (!r.ok) want += "Error compiling tmp_ee.c: " + std::to_string(r.code) + "\nCancelling build\n";
        EXPECT_EQ(out, want);
    }
}

TEST(CompileOneFile, AppendsTheFileNameAsTheLastArgument) {
    scratch_dir d;
    int code = 0;
    testing::internal::CaptureStdout();
    bool ok = compile_one_file({"/bin/sh", "-c", "printf '%s|' \"$@\" > args.txt", "sh", "-c", "-I/x y"},
                               "tmp blk.c", code);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_text(d.file("args.txt")), "-c|-I/x y|tmp blk.c|");
}

TEST(CompileOneFile, AdvisesOnAnUnsupportedHostOnlyWhenFlagged) {
    system_files_dir = "/opt/root/System/100";
    for (unsigned char flag : {0, 1}) {
        host_os_unsupported = flag;
        int code = 0;
        testing::internal::CaptureStdout();
        compile_one_file({"false"}, "tmp_rt.c", code);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("PLEASE NOTE:") != std::string::npos, flag == 1) << out;
        EXPECT_EQ(out.find("/opt/root/System/100/coder.exe->right click") != std::string::npos, flag == 1);
        // The error line comes after the advice in either case.
        EXPECT_NE(out.find("Error compiling tmp_rt.c: 1\nCancelling build\n"), std::string::npos);
        EXPECT_GT(out.find("Error compiling"), flag ? out.find("Use Windows 7") : 0u);
    }
    host_os_unsupported = 0;
}

TEST(PrintCancelBuild, PrintsTheMessageAndReturnsTheCode) {
    testing::internal::CaptureStdout();
    int rc = print_cancel_build("Error X", 17);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error X\nCancelling build\n");
    EXPECT_EQ(rc, 17);
}

// ---------------------------------------------------------------- delete_files
TEST(DeleteFiles, DeletesTheMatchingFilesOfOneDirectoryOnly) {
    scratch_dir d;
    host_make_directory("Objs");
    host_make_directory("Objs/tmp_dir.d");
    for (const char* name : {"Objs/tmp_a.o", "Objs/tmp_b.obj", "Objs/keep.c", "Objs/TMP_c.o", "Objs/tmpx.o",
                             "Objs/x.idb", "Objs/*.obj", "Objs/u.obj", "tmp_top.o"})
        write_text(d.file(name), "x");
    delete_files("Objs/", "tmp_*.*");
    delete_files("Objs/", literal_pattern("*.obj"));
    delete_files("Objs/", "*.idb");
    delete_files("Missing/", "*.*");
    EXPECT_EQ(host_list_directory("Objs"), (std::vector<std::string>{"TMP_c.o", "keep.c", "tmp_dir.d", "tmpx.o",
                                                                     "u.obj"}));
    EXPECT_TRUE(host_file_exists("tmp_top.o"));
    delete_files("", "tmp_top.o");
    EXPECT_FALSE(host_file_exists("tmp_top.o"));
}

// ---------------------------------------------------------------- host version
TEST(HostVersion, AcceptsVersionsUpToSixPointOne) {
    struct row {
        int major, minor, want;
    };
    const row rows[] = {{6, 1, 1}, {6, 2, 0}, {6, 3, 0}, {10, 0, 0}, {5, 1, 1}, {5, 2, 0}, {0, 0, 1}, {7, 0, 0}};
    for (const row& r : rows) EXPECT_EQ(version_pair_ok(r.major, r.minor), r.want) << r.major << "." << r.minor;
    host_version_info v;
    ASSERT_TRUE(host_version(v));
    EXPECT_EQ(windows_version_ok(), version_pair_ok(v.major, v.minor));
}

// ---------------------------------------------------------------- access locks
class AccessLocks : public testing::Test {
protected:
    void SetUp() override {
        autorun_mode = 0;
        simulate_mode = 0;
    }
    void TearDown() override {
        autorun_mode = 0;
        simulate_mode = 0;
    }
};

TEST_F(AccessLocks, PromptOpensOnlyToTheExactPassword) {
    const std::string p63(63, 'k');
    struct row {
        lock_password password;
        std::string answer;
        int want;
    };
    const std::vector<row> rows = {
        {std::string("S3cret"), "S3cret", 1},   {std::string("S3cret"), "S3cret ", 0},
        {std::string("S3cret"), "s3cret", 0},   {std::string("S3cret"), "", 0},
        {std::string("S3cret"), "S3cre", 0},    {std::string(""), "", 1},
        {std::string(""), " ", 0},              {std::nullopt, "", 0},
        {std::nullopt, "anything", 0},          {p63, p63, 1},
        {p63 + "k", p63 + "k", 0},  // longer than the answer line holds
    };
    for (const row& r : rows) {
        scratch_dir d;
        feed_stdin(d, r.answer + "\n");
        testing::internal::CaptureStdout();
        int got = password_prompt("Enter it for TEST", r.password);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, r.want) << "answer [" << r.answer << "]";
        std::string want = "\n\nEnter it for TEST.\n\n\nPlease enter the password. ---\n";
        if (r.want) want += "Vorev Continuing .........\n";
        EXPECT_EQ(out, want);
    }
}

TEST_F(AccessLocks, AutorunWithSimulatePassesWithoutReading) {
    scratch_dir d;
    feed_stdin(d, "left for later\n");
    autorun_mode = 1;
    simulate_mode = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(password_prompt("M", std::nullopt), 1);
    EXPECT_EQ(in_house_block_password("I_TO_NAN", "N1", std::nullopt), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\n\nM.\n\n\nBypassing password required for control build. ---\n"
                   "\n\nCaution:  I_TO_NAN block -N1- is for Brennick use only.\n\n\n"
                   "Bypassing password required for control build. ---\n");
    std::string line;
    host_read_line(line);
    EXPECT_EQ(line, "left for later");
}

TEST_F(AccessLocks, AutorunAloneStillAsks) {
    scratch_dir d;
    feed_stdin(d, "pw\n");
    autorun_mode = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(password_prompt("M", std::string("pw")), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Please enter the password. ---\n"), std::string::npos);
    EXPECT_EQ(out.find("Bypassing"), std::string::npos);
}

TEST_F(AccessLocks, BlockLockContinuesOnTheRightAnswerAndNeverPrintsThePassword) {
    scratch_dir d;
    feed_stdin(d, "Zx9-unique\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(in_house_block_password("RATIO_LIM2", "R1", std::string("Zx9-unique")), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\n\nCaution:  RATIO_LIM2 block -R1- is for Brennick use only.\n\n\n"
                   "Please enter the password. ---\nVorev Continuing .........\n");
}

TEST_F(AccessLocks, BlockLockEndsTheRunOnAWrongAnswer) {
    EXPECT_EXIT(
        {
            scratch_dir d;
            feed_stdin(d, "wrong\n");
            autorun_mode = 1;  // the exit routine then does not wait
            in_house_block_password("I_TO_NAN", "N1", std::string("right"));
        },
        testing::ExitedWithCode(2), "");
}

TEST_F(AccessLocks, PasswordsComeFromSettingsWithTheirDefaults) {
    ::unsetenv("CODER_LOCK_PC104_ORV");
    ::unsetenv("CODER_LOCK_I_TO_NAN");
    EXPECT_EQ(access_lock_password("PC104_ORV"), std::optional<std::string>("KZ7Q2_MRWKZ7Q2_MRW"));
    EXPECT_EQ(access_lock_password("I_TO_NAN"), std::nullopt);
    ::setenv("CODER_LOCK_PC104_ORV", "other", 1);
    ::setenv("CODER_LOCK_I_TO_NAN", "", 1);
    EXPECT_EQ(access_lock_password("PC104_ORV"), std::optional<std::string>("other"));
    EXPECT_EQ(access_lock_password("I_TO_NAN"), std::optional<std::string>(""));
    ::unsetenv("CODER_LOCK_PC104_ORV");
    ::unsetenv("CODER_LOCK_I_TO_NAN");
}
}  // namespace
