// Child processes, file services, the host version test, access locks, the
// user-block tables and the target build driver.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "captured_stream.h"
#include "toolchain/build_driver.h"
#include "core/access_locks.h"
#include "core/child_process.h"
#include "core/codegen.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/userblocks.h"
#include "core/settings.h"
#include "platform/host.h"
#include "service/blk_serv.h"

namespace {
// Reads in binary so comparisons are byte for byte. A file that can't be opened gives an empty
// string, the same as an empty file; calls() relies on this and reports no calls when the log
// doesn't exist.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts matches that don't overlap, because the search resumes after the whole needle: "aa" in
// "aaaa" gives 2. The needle must not be empty, since the position would then never advance and
// the loop would not end.
int count_of_text(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t pos = hay.find(needle); pos != std::string::npos; pos = hay.find(needle, pos + needle.size())) ++n;
    return n;
}

// The inner block closes the stream, so the text is on disk before the mode changes. An existing
// file is replaced, which lets compiler() rewrite its script between builds.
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
    // Remembers the old directory before changing to the new one. A failure here aborts the whole
    // test program, because the tests use relative names and would otherwise create and delete
    // files in the caller's directory.
    scratch_dir() {
        path_ = host_make_private_dir("coder_unit_");
        old_ = host_current_directory();
        if (path_.empty() || ::chdir(path_.c_str()) != 0) std::abort();
    }
    // Goes back to the old directory before removing the tree, so the process never stands in a
    // directory that no longer exists. Objects must be destroyed in reverse order of creation for
    // the old directory to be right, which block scope gives.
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
    // The input is a real file inside the scratch directory, so the directory must exist before
    // this call. A read past the given text meets end of file instead of waiting for a terminal.
    write_text(d.file("stdin.txt"), text);
    // Reopening replaces standard input for the whole process and drops what an earlier test left
    // unread. The assertion returns from this helper alone; the calling test carries on, though it
    // is marked as failed.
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
    // A count larger than the number of separators stops when none is left: the first path has
    // three, so 5 gives "C:". A leading slash counts too, so 9 cuts of
    // "/opt/root/System/100/coder" leave an empty string. The separator at the cut goes away with
    // the tail.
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
    // Without a third argument the separator is the slash on this host.
    EXPECT_EQ(cut_path("/a/b/c", 2), "/a");
}

// ---------------------------------------------------------------- run_command
TEST(RunCommand, ReturnsTheExitCodeOfTheProgram) {
    struct row {
        std::vector<std::string> argv;
        int want;
    };
    // A program that can't be started gives -1, which stays apart from the highest exit code, 255.
    // An empty program name counts as one that can't be started.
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
    // The empty list is tested outside the table because the loop prints argv[0] on failure, and
    // an empty list has no such element.
    EXPECT_EQ(run_command({}, true), -1);
}

// Without waiting, the exit code isn't known when the call returns, so "false" gives 0 here and 1
// in the test above. A program that can't be started is still reported as -1.
TEST(RunCommand, WithoutWaitingReturnsZeroOnceStarted) {
    EXPECT_EQ(run_command({"false"}, false), 0);
    EXPECT_EQ(run_command({"/bin/sh", "-c", "exit 9"}, false), 0);
    EXPECT_EQ(run_command({"/no/such/program"}, false), -1);
}

TEST(RunCommand, PassesEveryArgumentIntact) {
    scratch_dir d;
    // These values would change if a shell split, expanded or unquoted them on the way. The empty
    // string and the leading blanks show whether arguments are dropped or trimmed.
    const std::vector<std::string> args = {"a b",  "\"quoted\"", "it's", "$HOME", "; rm -rf x", "*", "", "back\\slash",
                                           "  lead", "tab\there"};
    // With "sh -c script", the next argument becomes $0, so the extra "sh" fills that place and
    // the tested values start at $1. The brackets in the output make empty and blank-edged
    // arguments visible.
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
    // The file name is appended after the prefix. In the shell rows the last "sh" takes the place
    // of $0, so the file name lands in $1, which the script ignores.
    const row rows[] = {
        {{"true"}, true, 0},
        {{"/bin/sh", "-c", "exit 1", "sh"}, false, 1},
        {{"/bin/sh", "-c", "exit 4", "sh"}, false, 4},
        {{"/no/such/compiler"}, false, -1},
    };
    // With the flag set, advice would come before the error line and the exact comparison of
    // standard error below would fail.
    host_os_unsupported = 0;
    for (const row& r : rows) {
        // No row expects 12345, so a call that leaves the code unset is noticed.
        int code = 12345;
        bool ok = false;
        const console_text said = capture_console([&] { ok = compile_one_file(r.prefix, "tmp_ee.c", code); });
        EXPECT_EQ(ok, r.ok);
        EXPECT_EQ(code, r.code);
        // The progress line on standard output, the failure on standard error.
        EXPECT_EQ(said.out, "Compiling  - tmp_ee.c -\n");
        EXPECT_EQ(said.err, r.ok ? "" : "Error compiling tmp_ee.c: " + std::to_string(r.code) + "\nCancelling build\n");
    }
}

TEST(CompileOneFile, AppendsTheFileNameAsTheLastArgument) {
    scratch_dir d;
    int code = 0;
    testing::internal::CaptureStdout();
    // The "-c" after "sh" is already a plain argument for the script, not a shell option, so the
    // output shows the prefix in its order with the file name behind it. The blanks in "-I/x y"
    // and "tmp blk.c" must not split them.
    bool ok = compile_one_file({"/bin/sh", "-c", "printf '%s|' \"$@\" > args.txt", "sh", "-c", "-I/x y"},
                               "tmp blk.c", code);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_text(d.file("args.txt")), "-c|-I/x y|tmp blk.c|");
}

TEST(CompileOneFile, AdvisesOnAnUnsupportedHostOnlyWhenFlagged) {
    // The advice names coder.exe below this directory, so it has to be set before the failing
    // compile.
    system_files_dir = "/opt/root/System/100";
    for (unsigned char flag : {0, 1}) {
        host_os_unsupported = flag;
        int code = 0;
        const std::string out = capture_console([&] { compile_one_file({"false"}, "tmp_rt.c", code); }).err;
        EXPECT_EQ(out.find("PLEASE NOTE:") != std::string::npos, flag == 1) << out;
        EXPECT_EQ(out.find("/opt/root/System/100/coder.exe->right click") != std::string::npos, flag == 1);
        // The error line comes after the advice in either case.
        EXPECT_NE(out.find("Error compiling tmp_rt.c: 1\nCancelling build\n"), std::string::npos);
        if (flag) {
            // This also proves that the Windows 7 text is there: a missing text gives npos, the
            // largest value, and no position can be greater.
            EXPECT_GT(out.find("Error compiling"), out.find("Use Windows 7"));
        }
    }
    // The flag is shared by the whole program and would add advice to the error output of later
    // tests.
    host_os_unsupported = 0;
}

// The code comes back unchanged, so a caller can print the message and return the result in one
// statement.
TEST(PrintCancelBuild, PrintsTheMessageAndReturnsTheCode) {
    int rc = 0;
    const console_text said = capture_console([&] { rc = print_cancel_build("Error X", 17); });
    EXPECT_EQ(said.err, "Error X\nCancelling build\n");
    EXPECT_EQ(said.out, "");
    EXPECT_EQ(rc, 17);
}

// ---------------------------------------------------------------- delete_files
TEST(DeleteFiles, DeletesTheMatchingFilesOfOneDirectoryOnly) {
    scratch_dir d;
    host_make_directory("Objs");
    host_make_directory("Objs/tmp_dir.d");
    // Names chosen to sit just outside the patterns: TMP_c.o differs in case, tmpx.o has no
    // underscore, tmp_dir.d is a directory, and tmp_top.o lies one level up. One file is really
    // called "*.obj".
    for (const char* name : {"Objs/tmp_a.o", "Objs/tmp_b.obj", "Objs/keep.c", "Objs/TMP_c.o", "Objs/tmpx.o",
                             "Objs/x.idb", "Objs/*.obj", "Objs/u.obj", "tmp_top.o"})
        write_text(d.file(name), "x");
    delete_files("Objs/", "tmp_*.*");
    // literal_pattern takes the star as an ordinary character, so the file named "*.obj" goes and
    // u.obj stays. Passing the bare name would match both.
    delete_files("Objs/", literal_pattern("*.obj"));
    delete_files("Objs/", "*.idb");
    // A directory that doesn't exist is accepted, and nothing is deleted.
    delete_files("Missing/", "*.*");
    // The list is expected sorted by character code, which puts the upper-case name first.
    // tmp_dir.d matches "tmp_*.*" but survives because it is a directory.
    EXPECT_EQ(host_list_directory("Objs"), (std::vector<std::string>{"TMP_c.o", "keep.c", "tmp_dir.d", "tmpx.o",
                                                                     "u.obj"}));
    EXPECT_TRUE(host_file_exists("tmp_top.o"));
    // An empty directory part means the current directory.
    delete_files("", "tmp_top.o");
    EXPECT_FALSE(host_file_exists("tmp_top.o"));
}

// ---------------------------------------------------------------- host version
TEST(HostVersion, AcceptsVersionsUpToSixPointOne) {
    struct row {
        int major, minor, want;
    };
    // The two numbers are limited separately, not compared as one version: 5.2 is refused although
    // it is lower than 6.1, because its minor number is above 1, and 7.0 is refused for its major
    // number.
    const row rows[] = {{6, 1, 1}, {6, 2, 0}, {6, 3, 0}, {10, 0, 0}, {5, 1, 1}, {5, 2, 0}, {0, 0, 1}, {7, 0, 0}};
    for (const row& r : rows) EXPECT_EQ(version_pair_ok(r.major, r.minor), r.want) << r.major << "." << r.minor;
}

TEST(HostVersion, AHostThatIsNotWindowsPasses) {
    // This host's kernel release (for example 6.18) is no Windows version.
    int major = -1, minor = -1;
    EXPECT_FALSE(host_windows_version(major, minor));
    // When no Windows version can be read the test passes, so the limits of version_pair_ok don't
    // apply on such a host.
    EXPECT_EQ(windows_version_ok(), 1);
}

// ---------------------------------------------------------------- access locks
class AccessLocks : public testing::Test {
protected:
    // Both modes are shared by the whole program, and together they skip the password question.
    // They are cleared before and after each test so that one test can't open the locks for the
    // next.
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
    // 63 characters is the longest password that can match. The last row adds one more character
    // and is refused although password and answer are the same.
    const std::string p63(63, 'k');
    struct row {
        lock_password password;
        std::string answer;
        int want;
    };
    // The comparison is exact: a trailing blank, another case or a missing last letter is refused.
    // A lock with no password set (std::nullopt) refuses both answers tried, so a missing setting
    // doesn't open it.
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
        // The whole output is compared, so the typed answer must not be echoed, and a refusal adds
        // nothing to standard output after the question.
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
    // Without a password the prompt refuses, as the test above shows, so a result of 1 here can
    // only come from the bypass.
    EXPECT_EQ(password_prompt("M", std::nullopt), 1);
    EXPECT_EQ(in_house_block_password("I_TO_NAN", "N1", std::nullopt), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\n\nM.\n\n\nBypassing password required for control build. ---\n"
                   "\n\nCaution:  I_TO_NAN block -N1- is for Brennick use only.\n\n\n"
                   "Bypassing password required for control build. ---\n");
    // The line is still waiting, which proves that neither call read from standard input.
    std::string line;
    host_read_line(line);
    EXPECT_EQ(line, "left for later");
}

// Autorun without simulate must not skip the question; the bypass needs both modes.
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
    // The statement runs in a child process, so the exit ends the child, and the autorun mode set
    // there doesn't reach the tests that follow.
    EXPECT_EXIT(
        {
            scratch_dir d;
            feed_stdin(d, "wrong\n");
            autorun_mode = 1;  // the exit routine then does not wait
            in_house_block_password("I_TO_NAN", "N1", std::string("right"));
        },
        testing::ExitedWithCode(2), "");
}

// The setting is read from the environment under CODER_LOCK_ plus the lock's name. The variables
// are removed first, so values from the developer's shell don't hide the defaults, and again at
// the end.
TEST_F(AccessLocks, PasswordsComeFromSettingsWithTheirDefaults) {
    ::unsetenv("CODER_LOCK_PC104_ORV");
    ::unsetenv("CODER_LOCK_I_TO_NAN");
    EXPECT_EQ(access_lock_password("PC104_ORV"), std::optional<std::string>("KZ7Q2_MRWKZ7Q2_MRW"));
    // This lock has no default, so it has no password until one is set, and the prompt then
    // refuses.
    EXPECT_EQ(access_lock_password("I_TO_NAN"), std::nullopt);
    ::setenv("CODER_LOCK_PC104_ORV", "other", 1);
    ::setenv("CODER_LOCK_I_TO_NAN", "", 1);
    // A value from the environment takes the place of the built-in default.
    EXPECT_EQ(access_lock_password("PC104_ORV"), std::optional<std::string>("other"));
    EXPECT_EQ(access_lock_password("I_TO_NAN"), std::optional<std::string>(""));
    ::unsetenv("CODER_LOCK_PC104_ORV");
    ::unsetenv("CODER_LOCK_I_TO_NAN");
}

// ---------------------------------------------------------------- user blocks
class UserBlocks : public testing::Test {
protected:
    // The tables and flags are shared by the whole program, and the table writer puts out its text
    // once. Without the reset, a later test would find its streams empty.
    void SetUp() override {
        reset_reader_state();
        reset_userblock_state();
        simulate_mode = 0;
        platform_flags.data_log_m_present = 0;
    }
    void TearDown() override {
        // Tests that opened no streams leave null pointers here, which are skipped. Setting the
        // pointers back to null keeps later code from writing to a closed file.
        for (FILE** f : {&output_streams.tmp_blk, &output_streams.tmp_hdr, &output_streams.tmp_init}) {
            if (*f) std::fclose(*f);
            *f = nullptr;
        }
        reset_reader_state();
        reset_userblock_state();
        simulate_mode = 0;
        platform_flags.data_log_m_present = 0;
    }
    // Temporary files have no name to clean up; they disappear when TearDown closes them. The
    // three streams take the generated code, its declarations and its table definitions.
    void open_streams() {
        output_streams.tmp_blk = std::tmpfile();
        output_streams.tmp_hdr = std::tmpfile();
        output_streams.tmp_init = std::tmpfile();
    }
    // Flushes first so that text still in the buffer is read too. The position returns to the end
    // afterwards, so the generator can go on writing behind its earlier text; C also requires such
    // a seek between reading and writing one stream.
    static std::string text_of(FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fseek(f, 0, SEEK_END);
        return s;
    }
};

TEST_F(UserBlocks, ReferencesResolveThroughTheOutputTableThenTheNameList) {
    struct row {
        const char* ref;
        const char* want;
    };
    // The number in a reference counts from 1, so "_ub2" is the second name, PUMP.
    user_block_names = {"MIXER", "PUMP"};
    // An entry holds the replacement, a blank, and the reference it stands for. "_ub1.FLOW" is
    // found here and becomes "B1.OUT"; "_ub1.SPEED" is not, so its block number is replaced by the
    // name, giving "MIXER.SPEED".
    user_block_outputs = {"B1.OUT _ub1.FLOW", "TANK.LVL _ub2.LEVEL"};
    const row rows[] = {
        {"_ub2.OUT", "PUMP.OUT"},     {"_ub1.FLOW", "B1.OUT"},   {"_ub2.LEVEL", "TANK.LVL"},
        {"_ub1.SPEED", "MIXER.SPEED"}, {"X.OUT", "X.OUT"},        {"ub1.OUT", "ub1.OUT"},
        {"_ub2.OUT rest", "PUMP.OUT"},
    };
    for (const row& r : rows) EXPECT_EQ(resolve_userblock_ref(r.ref), r.want) << r.ref;
    // With both tables empty a "_ub" reference comes back unchanged; it doesn't end the run as an
    // unknown number does when names exist.
    user_block_names.clear();
    user_block_outputs.clear();
    EXPECT_EQ(resolve_userblock_ref("_ub1.X"), "_ub1.X");
    EXPECT_EQ(resolve_userblock_ref("PLAIN"), "PLAIN");
}

TEST_F(UserBlocks, InvalidReferencesEndTheRun) {
    // With two names, 3 and 0 lie outside the list. The others have no dot, a negative number, no
    // digits, or a number too large for an integer.
    for (const char* ref : {"_ub3.OUT", "_ub0.OUT", "_ub2", "_ub-1.OUT", "_ubX.OUT", "_ub99999999999999999999.OUT"}) {
        // The lambda is called inside the death test, so the names it sets and the exit it causes
        // stay in the child process. Autorun keeps the exit routine from waiting for a key.
        auto resolve = [ref]() {
            autorun_mode = 1;
            user_block_names.assign(1, "MIXER");
            user_block_names.push_back("PUMP");
            resolve_userblock_ref(ref);
        };
        EXPECT_EXIT(resolve(), testing::ExitedWithCode(2), "") << ref;
    }
}

TEST_F(UserBlocks, TablesAreWrittenOnceAndOnlyWhenNeeded) {
    open_streams();
    sid_mode = 2;
    // The quote inside the second name checks the escaping: written as it stands, it would end the
    // string in the generated C source.
    user_block_names = {"MIXER", "PU\"MP"};
    user_block_outputs = {"B1.OUT _ub1.FLOW"};
    gen_userblock_tables();  // neither SIMULATE nor DATA_LOG_M: nothing
    EXPECT_EQ(text_of(output_streams.tmp_blk), "");
    platform_flags.data_log_m_present = 1;
    gen_userblock_tables();
    const std::string blk = text_of(output_streams.tmp_blk);
    const std::string init = text_of(output_streams.tmp_init);
    // A second call after the tables are written must add nothing, or the generated program would
    // define the same arrays and functions twice.
    gen_userblock_tables();
    EXPECT_EQ(text_of(output_streams.tmp_blk), blk);
    EXPECT_EQ(text_of(output_streams.tmp_init), init);
    // The array sizes come from the lists, two names and one mapping, and must agree with the
    // definitions expected below.
    EXPECT_EQ(text_of(output_streams.tmp_hdr),
              "extern int numUserBlockNames;\nextern char* UserBlockNames[2];\n\n"
              "extern int numUserBlockOutputMappings;\nextern char* UserBlockOutputMappings[1];\n\n");
    EXPECT_EQ(init, "int numUserBlockNames = 2;\nchar* UserBlockNames[] =\n{\n   \"MIXER\",\n   \"PU\\\"MP\"\n};\n\n"
                    "int numUserBlockOutputMappings = 1;\nchar* UserBlockOutputMappings[] =\n{\n"
                    "   \"B1.OUT _ub1.FLOW\"\n};\n\n");
    EXPECT_EQ(count_of_text(blk, "int parseCatBlkFld(char* szFullName, char* szCat, char* szBlkFld)\n"), 1);
    // The generated code adds 1 to its index, so its "_ub" numbers match those that
    // resolve_userblock_ref accepts.
    EXPECT_NE(blk.find("         QXIO_sprintf(szCat, \"_ub%d\", i+1);\n"), std::string::npos);
    EXPECT_EQ(count_of_text(blk, "int get_dbug_address(char* szFullName, char* pvar_type, BOOL write, INTEGER** "
                                 "paddress, char** prg_name)\n"),
              1);
}

TEST_F(UserBlocks, SameNamespaceHasOnlyThePlainSplit) {
    open_streams();
    simulate_mode = 1;
    // In this mode the name tables are left out, even though a user block exists and simulate asks
    // for the look-up code. Mode 2 in the other tests writes them.
    sid_mode = 1;
    user_block_names = {"MIXER"};
    gen_userblock_tables();
    const std::string blk = text_of(output_streams.tmp_blk);
    EXPECT_EQ(blk.find("UserBlock"), std::string::npos);
    EXPECT_NE(blk.find("   *szCat = 0;\n"), std::string::npos);
    EXPECT_EQ(text_of(output_streams.tmp_hdr), "");
    EXPECT_EQ(text_of(output_streams.tmp_init), "");
}

// The generated look-up, compiled and run with AddressSanitizer against names that a
// service tool could send: every name resolves as it should or is refused, and no
// name makes a copy run past a buffer.
TEST_F(UserBlocks, GeneratedLookUpStaysInsideItsBuffers) {
    scratch_dir d;
    open_streams();
    simulate_mode = 1;
    sid_mode = 2;
    user_block_names = {"MIXER", "PUMP"};
    // One normal mapping, then three awkward ones: a field part of 150 characters, a block part of
    // 100 characters, and a target without a dot. The look-up must refuse the last three.
    user_block_outputs = {"B1.OUT _ub1.FLOW", "B2.OUT _ub1." + std::string(150, 'F'),
                          "B3.OUT " + std::string(100, 'C') + ".X", "B4.OUT nodot"};
    gen_userblock_tables();
    // Supplies the types, constants and variable tables that the generated code expects. Each
    // header gives a range of variables: "_ub2" covers index 1, so "PUMP.OUT" turns into
    // "_ub2.OUT" and reaches v_out. The first header's range, 0 to -1, is empty.
    const std::string prelude = R"(
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
typedef int BOOL;
typedef short INTEGER;
#define TRUE 1
#define FALSE 0
#define QXIO_sprintf sprintf
enum { NOT_FOUND = -1, FOUND = 1, NOT_WRITABLE = -2, WRONG_TYPE = -3 };
#define MP_ALLOWED_BIT 1
enum { mon_serv = 1, tune_serv = 2 };
enum { b_bool = 'B', b_char = 'C', b_int = 'I', b_real = 'R', b_tmr = 'T' };
struct s_tune_i_blk { void *RamOffset; };
struct s_tune_r_blk { void *RamOffset; };
struct s_tune_t_blk { void *RamOffset; };
struct dbug_hdr { const char *prompt_str; int first_var_index, last_var_index; };
struct dbug_var { const char *prompt_str; char var_type; int mpAccessCode; int serv_code; void *value_ptr; char *rg_name; };
static INTEGER v_flow, v_out, v_plain;
static char rg[] = "R20";
#define _SIZE_DBUG_HDRS 4
static struct dbug_hdr _dbug_hdr[_SIZE_DBUG_HDRS] = {{"", 0, -1}, {"_ub1", 0, 0}, {"_ub2", 1, 1}, {"A", 2, 2}};
static struct dbug_var _dbug_var[] = {{"FLOW", 'I', 1, 1, &v_flow, rg}, {"OUT", 'I', 1, 1, &v_out, rg},
                                      {"B", 'I', 1, 1, &v_plain, rg}};
)";
    // look() returns true when the result is the wanted address or, with a null want, NOT_FOUND;
    // main counts the names that miss this. The long names put the excess in different places: no
    // dot at all, a long field, a long block part, and a block part of 63 characters.
    const std::string runner = R"(
static int look(const char *name, INTEGER *want) {
   size_t n = strlen(name) + 1;
   char *copy = malloc(n);   /* exactly sized, so reading past the name is caught */
   memcpy(copy, name, n);
   char type = 0;
   INTEGER *addr = 0;
   char *prg = 0;
   int rc = get_dbug_address(copy, &type, 0, &addr, &prg);
   free(copy);
   if (want) return rc == FOUND && addr == want;
   return rc == NOT_FOUND;
}
int main(void) {
   char big[600];
   int bad = 0;
   bad += !look("PUMP.OUT", &v_out);
   bad += !look("B1.OUT", &v_flow);
   bad += !look("A.B", &v_plain);
   bad += !look("B2.OUT", 0);
   bad += !look("B3.OUT", 0);
   bad += !look("B4.OUT", 0);
   bad += !look("PU", 0);
   bad += !look("", 0);
   memset(big, 'x', sizeof big - 1); big[sizeof big - 1] = 0;
   bad += !look(big, 0);
   memcpy(big, "PUMP.", 5);
   bad += !look(big, 0);
   memset(big, 'y', 100); big[100] = '.';
   bad += !look(big, 0);
   memset(big, 'z', 63); big[63] = '.'; big[64] = 'B'; big[65] = 0;
   bad += !look(big, 0);
   printf("bad=%d\n", bad);
   return bad != 0;
}
)";
    // The table definitions go before the functions that use them, and the prelude before both.
    // The header stream isn't needed because everything is in one source file.
    write_text(d.file("lookup.c"),
               prelude + text_of(output_streams.tmp_init) + text_of(output_streams.tmp_blk) + runner);
    // The sanitizers are set not to recover, so a reported memory error ends the program with a
    // failure code. The test stops if the compile fails, since there is then no program to run,
    // and prints the generated source.
    ASSERT_EQ(run_command({"cc", "-std=gnu99", "-g", "-fsanitize=address,undefined", "-fno-sanitize-recover=all",
                           "-Wall", "-Wno-unused", "-Wno-sign-compare", "-Werror=implicit-function-declaration",
                           "-Werror=incompatible-pointer-types", "-Werror=int-conversion", "-o", "lookup", "lookup.c"},
                          true),
              0)
        << read_text(d.file("lookup.c"));
    // A shell is used here only for the redirection. The exit code is 0 when no name failed and no
    // sanitizer report came.
    EXPECT_EQ(run_command({"/bin/sh", "-c", "./lookup > out.txt 2>&1"}, true), 0) << read_text(d.file("out.txt"));
    EXPECT_EQ(read_text(d.file("out.txt")), "bad=0\n");
}

// ---------------------------------------------------------------- build_target_app
// An installed tree whose compiler is a test stand-in: it records the file or
// output of every call and fails, with a chosen code, for one chosen name.
class TargetBuild : public testing::Test {
protected:
    void SetUp() override {
        inst_ = host_make_private_dir("coder_inst_");
        ASSERT_FALSE(inst_.empty());
        sys_ = inst_ + "/root/System/100";
        // The directories are made from the top down, because each call creates one level below an
        // existing parent.
        ASSERT_TRUE(host_make_directory(inst_ + "/root") && host_make_directory(inst_ + "/root/System") &&
                    host_make_directory(sys_) && host_make_directory(inst_ + "/root/Compiler") &&
                    host_make_directory(inst_ + "/root/Compiler/GNU4.1.2"));
        // The build finds its system files through the program's own path, so this must point into
        // the fake tree. No program file is created there.
        program_path = sys_ + "/coder";
        // These values decide which numbered block files, service table file and user sources are
        // compiled, so a leftover from another test would change the expected list of calls.
        codegen_pos.block_file = 0;
        ser1_table_count = 0;
        user_c_files.clear();
        host_os_unsupported = 0;
        ::unsetenv("CFLAGS");
        compiler(std::string(), 0);
    }
    void TearDown() override {
        host_remove_tree(inst_);
        program_path.clear();
        codegen_pos.block_file = 0;
        ser1_table_count = 0;
        user_c_files.clear();
        host_os_unsupported = 0;
        ::unsetenv("CFLAGS");
    }
    // The stand-in writes what a compiler writes (the -o file, else the object of the
    // last argument), except for `silent_on`, where it writes nothing and ends with 0.
    void compiler(const std::string& fail_on, int code, const std::string& silent_on = std::string()) {
        // The call is logged before the failure check, so a failing step counts as a call too. The
        // log line is the last argument plus "cflags" when CFLAGS is set. Without -o the output is
        // the base name with .o in the current directory: "tmp_ee.c" gives "tmp_ee.o".
        write_text(inst_ + "/root/Compiler/GNU4.1.2/ccppc",
                   "#!/bin/sh\n"
                   "out=; prev=\n"
                   "for a in \"$@\"; do if [ \"$prev\" = -o ]; then out=$a; fi; prev=$a; last=$a; done\n"
                   "printf '%s %s\\n' \"$last\" \"${CFLAGS:+cflags}\" >> '" + log() + "'\n"
                   "if [ \"$last\" = '" + fail_on + "' ]; then exit " + std::to_string(code) + "; fi\n"
                   "if [ \"$last\" = '" + silent_on + "' ]; then exit 0; fi\n"
                   "if [ -z \"$out\" ]; then out=${last##*/}; out=${out%.*}.o; fi\n"
                   "echo \"object of $last\" > \"$out\"\n"
                   "exit 0\n",
                   true);
    }
    // The log lies in the installed tree, not in the scratch directory, so it outlives one build.
    // Tests that build several times remove it before each.
    std::string log() const { return inst_ + "/calls.log"; }
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        std::istringstream in(read_text(log()));
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    // The build's result; its progress lines in `out`, its errors in `err`.
    int build(std::string& out, std::string& err) {
        int rc = 0;
        const console_text said = capture_console([&] { rc = build_target_app("APP"); });
        out = said.out;
        err = said.err;
        return rc;
    }
    // For builds that should succeed: also checks that nothing was written to standard error.
    int build(std::string& out) {
        std::string err;
        const int rc = build(out, err);
        EXPECT_EQ(err, "");
        return rc;
    }
    // The fixed order of the generated sources. With no numbered block files there are 9 entries;
    // the call counts in the failure tests build on this number.
    static std::vector<std::string> generated(int numbered) {
        std::vector<std::string> v = {"tmp_blk.c cflags"};
        for (int n = 1; n <= numbered; ++n) v.push_back("tmp_blk" + std::to_string(n) + ".c cflags");
        for (const char* f : {"tmp_ee.c", "tmp_init.c", "tmp_ram.c", "tmp_rt.c", "tmp_rt_v.c", "tmp_rtx.c",
                              "tmp_serv.c", "tmp_qxsp.c"})
            v.push_back(std::string(f) + " cflags");
        return v;
    }
    std::string inst_;
    std::string sys_;
};

TEST_F(TargetBuild, CompilesInOrderEachUserSourceOnceAndLinks) {
    scratch_dir d;
    host_make_directory("Objs");
    write_text(d.file("Objs/tmp_old.o"), "x");
    write_text(d.file("Objs/keep.txt"), "x");
    write_text(d.file("APP.out"), "old");
    // 2 is the number of the last block file, so tmp_blk1.c and tmp_blk2.c are compiled after
    // tmp_blk.c.
    codegen_pos.block_file = 2;
    // File names are case-blind: user.c is USER.C again, and a lower-case source is a
    // source.
    user_c_files = {"USER.C", "USER.C", "user.c", "READY.OBJ", "MORE.C", "low.c"};
    std::string out;
    EXPECT_EQ(build(out), 0) << out;
    std::vector<std::string> want = generated(2);
    // The link steps end in a blank because CFLAGS is set for compiling only and is gone when they
    // run.
    for (const char* f : {"user.c cflags", "more.c cflags", "low.c cflags", "partialImage.o ", "APP.out "})
        want.push_back(f);
    EXPECT_EQ(calls(), want);
    // The build changes the list in place: an entry is put in lower case when it is compiled,
    // while repeated entries and the object file keep their spelling. Tests that build in a loop
    // therefore fill the list again each time.
    EXPECT_EQ(user_c_files, (std::vector<std::string>{"user.c", "USER.C", "user.c", "READY.OBJ", "more.c", "low.c"}));
    for (const std::string& line :
         {"\nBuilding the generated application for VxWorks Version 6.8 Workbench.\n  Using the GNU Compiler for the "
          "ORVANT_II\n   Using SystemFiles from: " + sys_ + "\n\n==> Compiling the generated application with "
          "optimizer\nCompiling  - tmp_blk.c -\nCompiling  - tmp_blk1.c -\nCompiling  - tmp_blk2.c -\nCompiling  - "
          "tmp_ee.c -\n",
          std::string("Compiling  - C_FUNCTION file - USER.C -\nFile USER.C:  already compiled.\nFile user.c:  already "
                      "compiled.\nFile READY.OBJ:  already compiled.\nCompiling  - C_FUNCTION file - MORE.C -\n"
                      "Compiling  - C_FUNCTION file - low.c -\n==> Linking the application executable: APP.out\n"),
          "====================================================\nSuccessful build of application \"APP\"\n  " +
              host_current_directory() + "/APP.out:  VxWorks download program.\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n---\n" << out;
    EXPECT_EQ(system_files_dir, sys_);
    // The build sets CFLAGS for its compile steps and must not leave it in the environment.
    EXPECT_EQ(std::getenv("CFLAGS"), nullptr);
    EXPECT_FALSE(host_file_exists("Objs/tmp_old.o"));
    EXPECT_TRUE(host_file_exists("Objs/keep.txt"));
    std::string module;
    EXPECT_TRUE(host_read_file("APP.out", module));  // the old one removed, the new one written
    EXPECT_EQ(module, "object of APP.out\n");
}

// A step that ends with 0 but writes nothing is a failed build, also where the
// object of an earlier run is still there.
TEST_F(TargetBuild, AStepThatWritesNothingFailsTheBuild) {
    struct row {
        const char* silent_on;
        const char* message;
        size_t calls;
    };
    // The counts follow the build order: 9 generated files, user.c as the 10th call, the partial
    // link as the 11th and the final link as the 12th. The build stops at the silent step, so the
    // count is that step's place.
    const row rows[] = {
        {"tmp_blk.c", "Error compiling tmp_blk.c: the compiler wrote no tmp_blk.o\nCancelling build\n", 1},
        {"tmp_ee.c", "Error compiling tmp_ee.c: the compiler wrote no tmp_ee.o\nCancelling build\n", 2},
        {"user.c", "Error compiling user.c: the compiler wrote no user.o;Cancelling build\n", 10},
        {"partialImage.o", "Error Making partialImage.o: the linker wrote no partialImage.o\n", 11},
        {"APP.out", "Error Making CoderGen.out: the linker wrote no APP.out\n", 12},
    };
    for (const row& r : rows) {
        scratch_dir d;
        host_remove_file(log());
        // Old objects, some spelled in another case, must not pass for the output of this run.
        for (const char* old : {"tmp_blk.o", "TMP_EE.O", "USER.o", "partialImage.o"})
            write_text(d.file(old), "from an earlier run");
        compiler(std::string(), 0, r.silent_on);
        user_c_files = {"USER.C"};
        std::string out, err;
        EXPECT_EQ(build(out, err), 2) << r.silent_on << "\n" << out << err;
        EXPECT_EQ(calls().size(), r.calls) << r.silent_on;
        // Compares the end of the error text, since other errors may come before it. Text shorter
        // than the message is compared whole, because the subtraction would otherwise wrap around.
        EXPECT_EQ(err.size() >= std::strlen(r.message) ? err.substr(err.size() - std::strlen(r.message)) : err,
                  r.message);
        EXPECT_EQ(out.find("Successful build"), std::string::npos) << r.silent_on;
    }
}

TEST_F(TargetBuild, ServiceTableOverflowFileIsCompiledWhenTheObjectListNamesIt) {
    for (int tables : {0, 1}) {
        scratch_dir d;
        host_remove_file(log());
        // One service table adds tmp_ser1.c after the other generated files and before linking;
        // with none it is not compiled.
        ser1_table_count = tables;
        std::string out;
        EXPECT_EQ(build(out), 0) << out;
        std::vector<std::string> want = generated(0);
        if (tables) want.push_back("tmp_ser1.c cflags");
        want.push_back("partialImage.o ");
        want.push_back("APP.out ");
        EXPECT_EQ(calls(), want);
    }
}

TEST_F(TargetBuild, TooManyBlockFilesStopAfterTheFirst) {
    scratch_dir d;
    // The highest block file number allowed is 19. The check comes after tmp_blk.c, so that file
    // is still compiled, and the build then ends with 1 before a numbered one.
    codegen_pos.block_file = 20;
    std::string out, err;
    EXPECT_EQ(build(out, err), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"tmp_blk.c cflags"}));
    EXPECT_NE(out.find("Compiling  - tmp_blk.c -\n"), std::string::npos) << out;
    EXPECT_EQ(err, "Error more than tmp_blk19 is not implemented\n");
}

TEST_F(TargetBuild, EveryFailureStopsTheBuildWithItsResult) {
    struct row {
        const char* fail_on;
        int code;
        int want;
        const char* message;
        size_t calls;
    };
    // A generated file's failure returns the compiler's own code, while a user source or link
    // failure returns 2, whatever the code was. USER.C is the second of three user files, so it is
    // call 9 + 2 = 11 and B.C is never reached; the links are calls 13 and 14.
    const row rows[] = {
        {"tmp_blk.c", 1, 1, "Error compiling tmp_blk.c: 1\nCancelling build\n", 1},
        {"tmp_ee.c", 7, 7, "Error compiling tmp_ee.c: 7\nCancelling build\n", 2},
        {"tmp_qxsp.c", 3, 3, "Error compiling tmp_qxsp.c: 3\nCancelling build\n", 9},
        {"user.c", 3, 2, "Error compiling user.c: 3;Cancelling build\n", 11},
        {"partialImage.o", 1, 2, "Error Making partialImage.o", 13},
        {"APP.out", 1, 2, "Error Making CoderGen.out", 14},
    };
    for (const row& r : rows) {
        scratch_dir d;
        host_remove_file(log());
        // Rewrites the script for this row, so the failure chosen for the previous row no longer
        // applies.
        compiler(r.fail_on, r.code);
        user_c_files = {"A.C", "USER.C", "B.C"};
        std::string out, err;
        EXPECT_EQ(build(out, err), r.want) << r.fail_on;
        EXPECT_EQ(calls().size(), r.calls) << r.fail_on;
        // The failure is the last error the build prints.
        EXPECT_EQ(err.size() >= std::strlen(r.message) ? err.substr(err.size() - std::strlen(r.message)) : err,
                  r.message);
        EXPECT_EQ(out.find("Successful build"), std::string::npos);
        // The Windows host advice has no meaning on this host.
        EXPECT_EQ(err.find("PLEASE NOTE"), std::string::npos) << r.fail_on;
    }
}
}  // namespace
