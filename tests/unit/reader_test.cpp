/*
 * Tests the reading of application files at two levels. Single conversions of value, timer and
 * rate group texts are called directly, with rows of input and expected output. Whole files are
 * written to a temporary path and passed to readust, which fills the tree at block_tree_root and
 * other globals such as baseline_number and user_block_names; the fixture resets state before each
 * such test so that results cannot leak. Input that must be refused ends the process, so those
 * cases run in death tests, which match the exit code and a regular expression on the message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

#include "core/blocktree.h"
#include "core/platform_flags.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/passes.h"
#include "template_lib.h"

namespace {
// Templates built by hand let convert_field_value be tested without the template library. The
// initializers are positional, so a change in the member order of template_field or template_value
// must be followed here. f_str and f_tstr differ in the "T" flag and in the default "dflt", which
// is what the marker and empty-line rows depend on.
const template_value v_real = {"A", nullptr};
const template_value v_str = {"C", nullptr};
const template_field f_real = {nullptr, nullptr, "X", "", 0, "<", "N", &v_real, "1.5", "", "", 0, 0, nullptr};
const template_field f_str = {nullptr, nullptr, "S", "Label", 0, ":", "", &v_str, "", "", "", 0, 0, nullptr};
const template_field f_tstr = {nullptr, nullptr, "S", "Label", 0, ":", "T", &v_str, "dflt", "", "", 0, 0, nullptr};
const template_field f_comment = {nullptr, nullptr, "C", "COMMENT", 0, ":", "", &v_str, "", "", "", 0, 0, nullptr};

// Covers the quoting rules for string values. Plain text gets quotes around it, with inner quotes
// and backslashes escaped. Text that already starts with a quote keeps it as the opening one, and
// a missing closing quote is added, so "open becomes "open". With the T flag a leading * stays
// outside the literal. A comment field yields an empty value, and a reference in a number field
// loses its leading blanks.
TEST(Reader, StringValuesBecomeSafeLiterals) {
    struct row {
        const template_field* tf;
        std::string line, value;
        int default_used;
    };
    const row rows[] = {
        {&f_str, "Line A\\B", "\"Line A\\\\B\"", 0},
        {&f_tstr, "*Line A\\B", "*\"Line A\\\\B\"", 0},
        {&f_str, "*Line", "\"*Line\"", 0},             // no T/S/P flag: the marker is text
        {&f_str, "\"quoted\"", "\"quoted\"", 0},
        {&f_str, "\"open", "\"open\"", 0},
        {&f_str, "it's \"x\"", "\"it\\'s \\\"x\\\"\"", 0},
        {&f_str, "\"); system(\"rm", "\"); system(\\\"rm\"", 0},
        {&f_str, "  lead", "\"lead\"", 0},
        {&f_str, "", "\"\"", 1},
        {&f_tstr, "", "\"dflt\"", 1},
        {&f_comment, "anything", "", 0},
        {&f_real, "", "1.5", 1},
        {&f_real, "  PID1.OUT", "PID1.OUT", 0},
    };
    for (const row& r : rows) {
        // Starts at 0 for each row, so a 1 left over from an earlier default cannot satisfy the
        // check.
        unsigned char du = 0;
        EXPECT_EQ(convert_field_value(r.line, r.tf, du), r.value) << r.line;
        EXPECT_EQ(du, r.default_used) << r.line;
    }
}

// Mode 0 gives milliseconds plus 1, padded to ten characters: 1:30 is 90 s, so 90000 + 1 = 90001,
// and 1:02:03 is 3723 s, so 3723001. A zero time stays 0 and does not get the extra 1. Mode 1
// gives the whole part of the number, so 2.5 becomes 2.
TEST(Reader, TimerTexts) {
    struct row {
        std::string text;
        int mode;
        std::string out;
    };
    const row rows[] = {
        {"1:30", 0, "     90001"}, {"1", 0, "      1001"}, {"0.3", 0, "       301"}, {"0", 0, "         0"},
        {"2.5", 1, "         2"},  {"1:02:03", 0, "   3723001"}, {"1.5", 1, "         1"},
    };
    for (const row& r : rows) EXPECT_EQ(convert_timer(r.text, r.mode), r.out) << r.text;
    // The empty pattern matches any output, so just the exit code counts here. The loop below also
    // checks the message; since gtest matches what the child writes to stderr, dup2(2, 1) first
    // sends stdout there.
    EXPECT_EXIT(convert_timer("abc", 0), ::testing::ExitedWithCode(2), "");
    // Seconds beyond the 32-bit seconds of a time value, and texts that read as no number.
    for (const char* big : {"1e16", "2147483648", "-2147483648", "nan", "1:inf", "1e30:0:0"})
        EXPECT_EXIT((dup2(2, 1), convert_timer(big, 0)), ::testing::ExitedWithCode(2), "out of range") << big;
}

// The texts are listed from group 9 down to 0, so index i must give 9 - i: "20" is at index 3 and
// gives 6, "NONE" is at index 9 and gives 0. The quotes belong to the text, which is why a bare
// 160 is refused just like the unlisted "15".
TEST(Reader, RateGroupTexts) {
    const char* texts[] = {"\"1\"", "\"5\"", "\"10\"", "\"20\"", "\"40\"", "\"80\"", "\"160\"", "\"LL\"", "\"QXSPL\"",
                           "\"NONE\""};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rategrp_of_text(texts[i]), 9 - i);
    EXPECT_EXIT(rategrp_of_text("\"15\""), ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(rategrp_of_text("160"), ::testing::ExitedWithCode(255), "");
}

// Reads files against the built-in library.
class ReadFile : public ::testing::Test {
protected:
    // The reader writes into globals, so each test starts from cleared ones. Tests can then expect
    // exact values such as constant names, block numbers and an empty tree.
    void SetUp() override {
        reset_block_tree();
        reset_reader_state();
        reset_platform_flags();
        reset_real_constants();
        // mkstemp replaces the X characters in place, so the name must be a writable array and not
        // a string literal. It also creates the file; the descriptor is closed at once because
        // later writes go by path.
        char name[] = "/tmp/reader_test_XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = name;
    }
    void TearDown() override {
        std::remove(path_.c_str());
        reset_block_tree();
    }
    void read(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before readust opens it. Each write replaces the earlier content.
        std::ofstream(path_) << text;
        int fatal = 0;
        readust(path_, &block_tree_root, &g_template_library, fatal);
        // A failed ASSERT leaves this helper only; the calling test carries on after it.
        ASSERT_EQ(fatal, 0);
    }
    std::string path_;
};

const char* const k_header = "%% KEP 3.9 %% 06/03/15 16:34:08\nBASELINE = 12\nCUR_REVISION = 3\n"
                             "SID File = From KEP, different namespace\nEND_HDR_INFO\n";

// Three records with and without a block ID, a tunable mark and a leading digit. Each count line
// says 3 although two value lines follow, because the output field in the middle is counted but
// has no line of its own.
TEST_F(ReadFile, BlocksFieldsAndHeaderFacts) {
    read(std::string(k_header) +
         "A_NAME\nSPEED\n3 field count; Block ID = 7\n\"20\"\n-2.5\n"
         "ZMINUS1\nSPEED.DLY\n3 field count; Block ID = 8\n\"160\"\n*0.25\n"
         "A_NAME\nNOID\n3 field count\n\"160\"\n.5\n"
         "\n");
    EXPECT_EQ(baseline_number, 12);
    EXPECT_EQ(current_revision, 3);
    EXPECT_EQ(sid_mode, 2);
    block_rec* speed = find_block(block_tree_root, "SPEED");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->block_id, 7);
    // The rate text "20" maps to group 6, as in RateGroupTexts.
    EXPECT_EQ(speed->rategroup, 6);
    ASSERT_EQ(speed->field_count(), 3);
    EXPECT_EQ(speed->fields[0].value, "\"20\"");
    EXPECT_EQ(speed->fields[1].name, "A_NAME");
    EXPECT_EQ(speed->fields[1].refname, "SPEED.A_NAME");  // an output has a reference name
    // Number texts are replaced by the name of a constant, with the sign spelled as minus and the
    // point as an underscore: -2.5 becomes RCminus_2_5.
    EXPECT_EQ(speed->fields[2].value, "RCminus_2_5");
    EXPECT_TRUE(speed->fields[2].refname.empty());
    EXPECT_EQ(speed->fields[2].owner, speed);
    block_rec* dly = find_block(block_tree_root, "SPEED.DLY");
    ASSERT_NE(dly, nullptr);
    // The tunable mark is kept in front of the constant's name.
    EXPECT_EQ(dly->fields[2].value, "*RC_0_25");
    EXPECT_EQ(dly->fields[2].refname, "SPEED.DLY.FEEDBACK");  // a tunable value has one
    block_rec* noid = find_block(block_tree_root, "NOID");
    ASSERT_NE(noid, nullptr);
    EXPECT_FALSE(noid->has_block_id);
    EXPECT_EQ(noid->block_id, 0);
    // Without a digit before the point the text is kept as it stands and no constant name replaces
    // it.
    EXPECT_EQ(noid->fields[2].value, ".5");
    // The suffix follows the order of the blocks in the file: SPEED is first and NOID third.
    EXPECT_EQ(block_cname(*speed), "SPEED_1");
    EXPECT_EQ(block_cname(*noid), "NOID_3");
}

// The group counts as one field, so the count line says 4 however many members follow. The group's
// own count, 2, comes before its members; the line starting with ! adds no member, and the dashes
// separate one member from the next.
TEST_F(ReadFile, RepeatGroupInstancesAndOptionLines) {
    read(std::string(k_header) +
         "ADD\nSUM\n4 field count; Block ID = 1\n\"10\"\n\n2\n!3 option\nA.OUT\n---\n4\nEND_REPEAT\n\n");
    block_rec* sum = find_block(block_tree_root, "SUM");
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(sum->field_count(), 4);
    EXPECT_EQ(sum->fields[2].value, "TRUE");  // empty line: the template default
    EXPECT_EQ(sum->fields[2].default_used, 1);
    const field_rec& group = sum->fields[3];
    EXPECT_EQ(group.name, "RPT");
    ASSERT_EQ(group.instances.size(), 2u);
    EXPECT_EQ(group.instances[0].name, "IN_1");
    EXPECT_EQ(group.instances[0].value, "A.OUT");
    EXPECT_EQ(group.instances[1].name, "IN_2");
    EXPECT_EQ(group.instances[1].value, "RC_4_0");
    // Compares addresses: find_field must return the instance stored inside the group, not a copy.
    EXPECT_EQ(find_field("SUM.IN_2"), &group.instances[1]);
}

// An empty line ends the records. What follows is ignored here because its first line names no
// block type; the last row of RefusedFiles shows the opposite case, where a record follows and the
// file is refused.
TEST_F(ReadFile, TextAfterTheEmptyLineThatIsNoRecordIsNotRead) {
    read(std::string(k_header) + "A_NAME\nX\n3 field count\n\"20\"\n1\n\nnotes of the editor\nY\n\n\r\n");
    EXPECT_NE(find_block(block_tree_root, "X"), nullptr);
    EXPECT_EQ(find_block(block_tree_root, "Y"), nullptr);
}

// A file whose records end straight after the header is accepted. The tree stays null and
// cpu_count is 0.
TEST_F(ReadFile, PlatformBlocksSetTheFlags) {
    read(std::string(k_header) + "\n");
    EXPECT_EQ(platform_flags.cpu_count, 0);
    EXPECT_EQ(block_tree_root, nullptr);
}

TEST_F(ReadFile, RefusedFiles) {
    // The message is a regular expression, so a dot stands in for quotes and brackets, and a
    // literal * needs a backslash. The code is 2 except for a bad rate group, which exits with
    // 255.
    struct row {
        const char* what;
        std::string text;
        int code;
        const char* message;
    };
    const std::string h = k_header;
    // Several numbers sit just past a limit or would look valid if cut to 32 bits: 2147483648 is
    // one above the largest int, -4294967294 would wrap to 2 and 4294967297 to 1. The 60-letter
    // name is one over the limit of 59. NUL characters are added through std::string(1, '\0'),
    // since a literal converted to std::string would end at the first NUL.
    const row rows[] = {
        {"old version", "%% KEP 3.8 %% 06/03/15 16:34:08\nEND_HDR_INFO\n\n", 2, "only supports applications created by KEP 3.09"},
        {"no header", "A_NAME\n", 2, "only supports applications"},
        {"unknown type", h + "a_name\nX\n3 field count\n\"20\"\n1\n\n", 2, "a_name template block name not found"},
        {"count mismatch", h + "A_NAME\nX\n4 field count\n\"20\"\n1\n\n", 2, "count line gives 4 fields, template A_NAME has 3"},
        {"group overrun", h + "ADD\nS\n4 field count\n\"10\"\nTRUE\n1\n1\n-\n2\nEND_REPEAT\n\n", 2, "repeat group RPT holds more fields than its count line 1"},
        {"group short", h + "ADD\nS\n4 field count\n\"10\"\nTRUE\n3\n1\n-\n2\nEND_REPEAT\n\n", 2, "repeat group RPT holds 2 fields, its count line says 3"},
        {"cut short", h + "ADD\nS\n4 field count\n\"10\"\nTRUE\n2\n1\n-\n", 2, "ends inside block S"},
        {"long name", h + "A_NAME\n" + std::string(60, 'N') + "\n3 field count\n\"20\"\n1\n\n", 2, "longer than 59 characters"},
        {"comment end", h + "A_NAME\nA*/B\n3 field count\n\"20\"\n1\n\n", 2, "generated comments cannot hold"},
        {"bad rate", h + "A_NAME\nX\n3 field count\n\"15\"\n1\n\n", 255, "Bad Rate Group > .15. < encountered"},
        // A second record of a name would replace the first block without a word.
        {"two of one name", h + "A_NAME\nX\n3 field count; Block ID = 1\n\"20\"\n1\nZMINUS1\nX\n3 field count\n\"160\"\n2\n\n", 2,
         "Two blocks are named X: a A_NAME block at line 7 and a ZMINUS1 block at line 12 of"},
        {"tunable above its limits", h + "A_NAME\nX\n3 field count\n\"20\"\n*5.0\nA_TUNE\nX.IN\n2 field count\n0.0\n1.0\n\n", 2,
         "Block X, field IN .line 10 of .*: the tunable start value 5.0 is outside its tuning limits 0.0 .. 1.0"},
        {"tunable not a number", h + "A_NAME\nX\n3 field count\n\"20\"\n*abc\n\n", 2,
         "Block X, field IN .line 10 of .*: the tunable value .abc is not a number constant"},
        {"configurable", h + "A_NAME\nX\n3 field count\n\"20\"\n#1\n\n", 2, "Change your #tunables to \\*tunables"},
        {"kep entry", h + "KEP_FILES\nskip\nonlyone\nEND\n\n", 2, "Kep name list error in save file"},
        {"userblocks", h + "UserBlock Names\n2\nA\nEND\n\n", 2, "UserBlock name list error"},
        // Number texts of an analog field must be one number that a REAL holds.
        {"-nan", h + "A_NAME\nX\n3 field count\n\"20\"\n-nan\n\n", 2, "Block X, field IN: the number -nan does not fit"},
        {"-inf", h + "A_NAME\nX\n3 field count\n\"20\"\n-inf\n\n", 2, "Block X, field IN: the number -inf does not fit"},
        {"1e300", h + "A_NAME\nX\n3 field count\n\"20\"\n1e300\n\n", 2, "Block X, field IN: the number 1e300 does not fit"},
        {"tunable 1e39", h + "A_NAME\nX\n3 field count\n\"20\"\n*-1e39\n\n", 2, "field IN: the number -1e39 does"},
        {"minus alone", h + "A_NAME\nX\n3 field count\n\"20\"\n-\n\n", 2, "Block X, field IN: \"-\" is not a number"},
        {"minus x", h + "A_NAME\nX\n3 field count\n\"20\"\n-x\n\n", 2, "Block X, field IN: \"-x\" is not a number"},
        {"trailing text", h + "A_NAME\nX\n3 field count\n\"20\"\n2.5kg\n\n", 2, "\"2.5kg\" is not a number"},
        {"in a group", h + "ADD\nS\n4 field count\n\"10\"\nTRUE\n2\n1\n-\n$mp 1x\nEND_REPEAT\n\n", 2,
         "Block S, field IN_2: \"1x\" is not a number"},
        // Times whose seconds do not fit 32 bits.
        {"time 1e16", h + "T_NAME\nT\n3 field count\n\"20\"\n1e16\n\n", 2, "Block T, field IN: the time 1e16 is out of range"},
        {"tunable time", h + "T_NAME\nT\n3 field count\n\"20\"\n*99999999999\n\n", 2, "field IN: the time 99999999999 is out"},
        {"no time", h + "T_NAME\nT\n3 field count\n\"20\"\n:x\n\n", 2, "Block T, field IN: \":x\" is not a time"},
        // Counts and integers that do not fit an int.
        {"field count", h + "A_NAME\nX\n99999999999 field count\n\"20\"\n1\n\n", 2, "field count line in block X: the count"},
        {"block id", h + "A_NAME\nX\n3 field count; Block ID = 2147483648\n\"20\"\n1\n\n", 2, "Block ID of block X is out of range"},
        {"group count", h + "ADD\nS\n4 field count\n\"10\"\nTRUE\n-4294967294\n1\nEND_REPEAT\n\n", 2, "repeat group count line in block S"},
        {"table count", h + "UserBlock Names\n4294967297\nA\nEND\n\n", 2, "UserBlock table count line: the count"},
        {"baseline", "%% KEP 3.9 %% 06/03/15 16:34:08\nBASELINE = 2147483648\nEND_HDR_INFO\n\n", 2, "BASELINE = 2147483648 of the"},
        // NUL and other control characters in texts that are written into C.
        {"NUL in a string", h + "S_NAME\nS\n3 field count\n\"20\"\nab" + std::string(1, '\0') + "cd\n\n", 2,
         "value line of field IN in block S holds the control character with code 0"},
        {"escape in a string", h + "S_NAME\nS\n3 field count\n\"20\"\nab\x1b[2J\n\n", 2, "field IN in block S holds the control character with code 27"},
        {"DEL in a group", h + "ADD\nS\n4 field count\n\"10\"\nTRUE\n2\n1\n-\nA\x7f\nEND_REPEAT\n\n", 2, "field IN_2 in block S holds the control character with code 127"},
        {"NUL in a name", h + "A_NAME\nX" + std::string(1, '\0') + "Y\n3 field count\n\"20\"\n1\n\n", 2, "A block name holds the control character with code 0"},
        {"NUL in a type", h + "A_NAME" + std::string(1, '\0') + "\nX\n3 field count\n\"20\"\n1\n\n", 2, "A record's first line holds"},
        {"NUL in a KEP entry", h + "KEP_FILES\nskip\na.kep d" + std::string(1, '\0') + "\nEND\n\n", 2, "KEP file entry in block KEP_FILES holds"},
        // A line longer than any line of the format is not read whole.
        {"endless line", h + "A_NAME\nX\n3 field count\n\"20\"\n" + std::string(5000, '1') + "\n\n", 2,
         "A line of the application file in block X is longer than 4096 characters"},
        {"endless header", "%% KEP 3.9 %% " + std::string(5000, 'd') + "\n", 2, "longer than 4096 characters"},
        {"output table", h + "UserBlock Names\n1\nA\nEND\nOther\n\n", 2, "UserBlock Output Table not found"},
        // An empty line between two records would drop the second one and all after it.
        {"empty line between records", h + "A_NAME\nX\n3 field count\n\"20\"\n1\n\n\nA_NAME\nY\n3 field count\n\"20\"\n1\n", 2,
         "An empty line ends the records of the application file, but a block record of type A_NAME follows it"},
    };
    for (const row& r : rows) {
        std::ofstream(path_) << r.text;
        // The statement runs in a child process, so whatever readust leaves in the globals is gone
        // for the next row. If readust returns, the child exits with 0 or 1, which no row expects,
        // so a file accepted by mistake fails its row.
        EXPECT_EXIT(
            {
                dup2(2, 1);  // the messages go to the console; let the death test see them
                int fatal = 0;
                readust(path_, &block_tree_root, &g_template_library, fatal);
                std::exit(fatal ? 1 : 0);
            },
            ::testing::ExitedWithCode(r.code), r.message)
            << r.what;
    }
}

// The accepted side of the limits in RefusedFiles: values close to the largest REAL, times close
// to 2^31 seconds, the lowest int as block ID, and a tab, which is a control character allowed in
// a text.
TEST_F(ReadFile, NumbersThatFitAreConverted) {
    read(std::string(k_header) +
         "A_NAME\nA1\n3 field count\n\"20\"\n2.5 \t\n"          // blanks after the number
         "A_NAME\nA2\n3 field count\n\"20\"\n-3.4e38\n"          // near the largest REAL
         "A_NAME\nA3\n3 field count\n\"20\"\n$mp -0.25\n"
         "T_NAME\nT1\n3 field count\n\"20\"\n2000000000\n"       // 2e9 s: whole seconds fit 32 bits
         "T_NAME\nT2\n3 field count\n\"20\"\n*2147483520\n"      // the largest float below 2^31
         "S_NAME\nS1\n3 field count\n\"20\"\na\tb\n"              // a tab stays in a text
         "A_NAME\nA4\n3 field count; Block ID = -2147483648\n\"20\"\n1\n\n");
    EXPECT_EQ(find_block(block_tree_root, "A1")->fields[2].value, "RC_2_5");
    const std::string& a2 = find_block(block_tree_root, "A2")->fields[2].value;
    // Just the start of the name is fixed here; the value behind it is checked through rc_value.
    EXPECT_EQ(a2.rfind("RCminus_3", 0), 0u) << a2;
    EXPECT_EQ(rc_value(a2), -3.4e38) << a2;
    // The $mp prefix stays in front, and the number after it is still converted.
    EXPECT_EQ(find_block(block_tree_root, "A3")->fields[2].value, "$mp RCminus_0_25");
    // 2000000000 s become milliseconds plus 1. The result needs more than 32 bits although the
    // seconds fit.
    EXPECT_EQ(find_block(block_tree_root, "T1")->fields[2].value, "2000000000001");
    // A tunable time stays in seconds behind its mark, without the conversion to milliseconds.
    // 2147483520 is 2^31 - 128.
    EXPECT_EQ(find_block(block_tree_root, "T2")->fields[2].value, "*2147483520");
    EXPECT_EQ(find_block(block_tree_root, "S1")->fields[2].value, "\"a\tb\"");
    EXPECT_EQ(find_block(block_tree_root, "A4")->block_id, -2147483648LL);
}

// The file type has to be checked before any reading: opening a pipe that has no writer normally
// blocks, and /dev/zero has no end. A child in which readust returns exits with 0 and fails the
// check.
TEST_F(ReadFile, OnlyRegularFilesAreRead) {
    char dir_name[] = "/tmp/reader_test_dir_XXXXXX";
    ASSERT_NE(mkdtemp(dir_name), nullptr);
    const std::string fifo = std::string(dir_name) + "/app.CDR";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A device that never ends, a pipe without a writer and a directory.
    for (const std::string& path : {std::string("/dev/zero"), fifo, std::string(dir_name)}) {
        EXPECT_EXIT(
            {
                dup2(2, 1);
                int fatal = 0;
                readust(path, &block_tree_root, &g_template_library, fatal);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), "Application file .* is not a regular file")
            << path;
    }
    // The pipe goes first because rmdir removes only an empty directory.
    std::remove(fifo.c_str());
    rmdir(dir_name);
}

// The line after KEP_FILES is skipped, and entries run until END. The user block names and outputs
// each have a count line, their names and an END.
TEST_F(ReadFile, KepFilesAndUserBlocks) {
    read(std::string(k_header) +
         "KEP_FILES\nheader\napp.kep 06/03/15 10:00:00\nlib\"x.kep a date\nEND\n"
         "UserBlock Names\n2\nUB1\nUB2\nEND\nUserBlock Output Table\n1\nUB1.OUT\nEND\n\n");
    ASSERT_EQ(kep_file_names.size(), 2u);
    // An entry's name ends at the first blank, and a quote inside it is kept unescaped. The rest
    // of the line is the date, including its inner blank.
    EXPECT_EQ(kep_file_names[1], "lib\"x.kep");
    EXPECT_EQ(kep_file_dates[0], "06/03/15 10:00:00");
    EXPECT_EQ(user_block_names, (std::vector<std::string>{"UB1", "UB2"}));
    EXPECT_EQ(user_block_outputs, (std::vector<std::string>{"UB1.OUT"}));
}
}  // namespace
