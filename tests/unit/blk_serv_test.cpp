// The service-table pass: the index lists, the claimed block types, first_int_in_str,
// prompt cutting and the row limit of the first debug table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "captured_stream.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "service/blk_serv.h"
#include "core/codeutil.h"
#include "generators.h"

namespace {

// A death test matches its pattern against the child's stderr alone, so stdout is joined to it and
// a message printed on either stream can match. Call it inside the death statement; there it
// changes the child process and leaves the parent's stdout as it was.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// The search resumes one character after each hit, so overlapping hits count separately: "aa"
// occurs twice in "aaa".
int count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

class BlkServ : public ::testing::Test {
protected:
    void SetUp() override {
        // Row counts and index lists outlive a test, so they are emptied on both sides of it;
        // otherwise the first index expected below would not be 0.
        reset_serv_tables();
        reset_platform_flags();
        simulate_mode = 0;
        autorun_mode = 1;
        // At level 4 the debug rows are written; at 1 or 3, without data logging or simulation,
        // they would be dropped and the row tests would fail.
        flash_opt = 4;
        output_streams.tmp_serv = serv.file();
        output_streams.tmp_ser1 = ser1.file();
    }
    void TearDown() override {
        // The captures are members and die with the fixture, so the global stream pointers must
        // not keep pointing at their files.
        output_streams.tmp_serv = nullptr;
        output_streams.tmp_ser1 = nullptr;
        reset_serv_tables();
        reset_platform_flags();
        simulate_mode = 0;
        autorun_mode = 0;
        flash_opt = 0;
    }
    captured serv, ser1;
};

TEST_F(BlkServ, FirstIntInStr) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"mr_i[305]", 305}, {"A12B34", 12}, {"7", 7}, {"x0042y", 42}, {"no digits", 0}, {"", 0}};
    // The first run of digits is read as decimal and ends at the first other character: "A12B34"
    // gives 12, and "x0042y" gives 42 with no octal reading. Text without digits gives 0, the same
    // as a real zero.
    for (const auto& c : cases) EXPECT_EQ(first_int_in_str(c.text), c.value) << c.text;
}

TEST_F(BlkServ, IndexListsKeepOneRowPerValueInFirstUseOrder) {
    EXPECT_EQ(get_an_tune_index(nullptr, "mr_r[4]"), 0);
    EXPECT_EQ(get_an_tune_index(nullptr, "mr_r[1]"), 1);
    EXPECT_EQ(get_an_tune_index(nullptr, "mr_r[4]"), 0);  // met again through a quick list
    EXPECT_EQ(get_int_tune_index(nullptr, "mr_r[4]"), 0);  // every table has its own rows
    EXPECT_EQ(get_tmr_tune_index(nullptr, "mr_t[0]"), 0);
    EXPECT_EQ(get_an_cal_index(nullptr, "mr_r[9]"), 0);
    EXPECT_EQ(get_int_cal_index(nullptr, "mr_i[9]"), 0);
    EXPECT_EQ(get_an_tune_index(nullptr, "mr_r[4] "), 2);  // keys compare byte for byte
    // An index is the row's position: the trailing blank made a third key, so it stands at
    // position 2 with index 2.
    const auto& rows = tune_table_rows(tt_an_tune);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, "mr_r[4]");
    EXPECT_EQ(rows[1].key, "mr_r[1]");
    EXPECT_EQ(rows[2].index, 2);
}

TEST_F(BlkServ, DispatchClaimsTuneServiceAndListTypesOnly) {
    const struct {
        const char* type;
        bool claimed;
    } cases[] = {{"A_TUNE", true}, {"I_TUNE", true},     {"B_TUNE", true},   {"S_TUNE", true},
                 {"T_TUNE", true}, {"QSERV_HDR", true},  {"QUICKSERV", true}, {"QUICKCONF", true},
                 {"a_tune", false}, {"LAG", false},      {"A_TUNEX", false}, {"", false}};
    block_rec block;
    for (const auto& c : cases) EXPECT_EQ(generate_block(c.type, block, code_pass::unrated), c.claimed) << c.type;
}

TEST_F(BlkServ, PromptsOverTheLimitAreCutWithAWarning) {
    // 27 characters without a 5200-family CPU and outside simulation, 38 otherwise.
    const struct {
        bool simulate;
        size_t length;
        size_t written;
    } cases[] = {{false, 29, 29}, {false, 30, 28}, {false, 60, 28}, {true, 40, 40}, {true, 41, 39}};
    // The cut sets in above two more than the limit and leaves one more than it: with 27, 29
    // characters stay whole and 30 become 28; with 38, 40 stay and 41 become 39.
    for (const auto& c : cases) {
        reset_serv_tables();
        simulate_mode = c.simulate ? 1 : 0;
        captured out;
        output_streams.tmp_serv = out.file();
        const std::string prompt(c.length, 'P');
        testing::internal::CaptureStderr();
        add_dbug_value_row('A', ' ', 0, "mr_r[0]", prompt, ",", "_R10");
        const std::string console = testing::internal::GetCapturedStderr();
        const std::string want = std::string(c.written, 'P');
        EXPECT_EQ(out.text(), " {'A',' ',0,(ADDRESS)&mr_r[0], \"" + want + "\", \"_R10\"},\n") << c.length;
        if (c.written == c.length)
            EXPECT_EQ(console, "");
        else
            EXPECT_EQ(console, "WARNING! Service prompt string too long.\n" + prompt + "\nReduced to: " + want + "\n");
    }
}

TEST_F(BlkServ, PromptTextsAreEscapedInTheirLiterals) {
    // Quote and backslash each gain a backslash in the generated text, so the five characters
    // A"B\C take seven; without that the generated literal would end early at the quote.
    add_dbug_value_row('A', ' ', 0, "mr_r[0]", "A\"B\\C", ",", "_R10");
    EXPECT_EQ(serv.text(), " {'A',' ',0,(ADDRESS)&mr_r[0], \"A\\\"B\\\\C\", \"_R10\"},\n");
}

TEST_F(BlkServ, ValueAndTuneRowsFollowTheOptimisationLevel) {
    const struct {
        int flash;
        int data_log;
        bool simulate;
        bool rows;
    } cases[] = {{4, 0, false, true}, {1, 0, false, false}, {3, 0, false, false},
                 {0, 1, false, true}, {2, 0, true, true}};
    // Level 4 is enough by itself, while level 0 gets its rows through the data log flag and level
    // 2 through simulation.
    for (const auto& c : cases) {
        reset_serv_tables();
        flash_opt = c.flash;
        platform_flags.data_log_m_present = c.data_log;
        simulate_mode = c.simulate ? 1 : 0;
        captured out;
        output_streams.tmp_serv = out.file();
        add_dbug_value_row('\0', '\0', 0, nullptr, "", ",", "");  // the dummies are always written
        add_dbug_value_row('A', ' ', 0, "mr_r[0]", "V", ",", "_R10");
        add_dbug_tune_row('I', '*', 0, 3, "T", ",", "_R10");
        // The dummy counts as a row: with rows enabled there are 1 dummy + 1 value + 1 tune = 3,
        // otherwise the dummy alone.
        const int rows = c.rows ? 3 : 1;
        EXPECT_EQ(get_dbug_var_count(), rows) << c.flash;
        EXPECT_EQ(count(out.text(), "\n"), rows) << c.flash;
        if (c.rows) {
            EXPECT_NE(out.text().find(" {'I','*',0,(ADDRESS)&_int_tune[3], \"T\", \"_R10\"},\n"), std::string::npos);
        }
    }
}

TEST_F(BlkServ, FullFirstTableEndsWithTerminatorAndRowsContinue) {
    for (int i = 0; i < k_dbug_var_table_rows; ++i) add_dbug_value_row('A', ' ', 0, "mr_r[0]", "V", ",", "_R10");
    // Filling the table exactly does not switch streams; the switch waits for the next row.
    EXPECT_EQ(ser1.text(), "");
    add_dbug_tune_row('A', '#', 0, 2, "CAL", ",", "_R10");
    add_dbug_value_row('B', '#', 0, "mr_b[1]", "B", ",", "_R10");
    const std::string first = serv.text();
    // The k_dbug_var_table_rows lines are followed by two more, the terminator row and the closing
    // brace.
    EXPECT_EQ(count(first, "\n"), k_dbug_var_table_rows + 2);
    const std::string end = " {'\\0','\\0',0,(ADDRESS)NULL, \"\", \"\"}  /* End of the first table */\n   };\n";
    ASSERT_GE(first.size(), end.size());
    EXPECT_EQ(first.substr(first.size() - end.size()), end);
    // The continuation shows a calibration code as it is.
    EXPECT_EQ(ser1.text(), "struct s_dbug_var _dbug_var0[]={\n"
                           " {'A','#',0,(ADDRESS)&_an_cal[2], \"CAL\", \"_R10\"},\n"
                           " {'B','#',0,(ADDRESS)&mr_b[1], \"B\", \"_R10\"},\n");
    EXPECT_EQ(ser1_table_count, 1);
    EXPECT_EQ(get_dbug_var_count(), k_dbug_var_table_rows + 3);
}

TEST_F(BlkServ, NoRowLimitOnA5200FamilyCpuOrInSimulation) {
    platform_flags.cpu_5200_family = 1;
    for (int i = 0; i < k_dbug_var_table_rows + 5; ++i) add_dbug_value_row('A', ' ', 0, "mr_r[0]", "V", ",", "_R10");
    EXPECT_EQ(count(serv.text(), "\n"), k_dbug_var_table_rows + 5);
    EXPECT_EQ(ser1.text(), "");
}

TEST_F(BlkServ, SecondOverflowEndsTheRun) {
    // The redirect and the loop both run in the child process. Two tables of full size take 2 *
    // k_dbug_var_table_rows rows, so the loop goes one row beyond them and must end with code 2.
    EXPECT_EXIT(
        {
            console_to_stderr();
            for (int i = 0; i < 2 * k_dbug_var_table_rows + 1; ++i)
                add_dbug_value_row('A', ' ', 0, "mr_r[0]", "V", ",", "_R10");
        },
        ::testing::ExitedWithCode(2), "ERROR:  To many variable in the dbug_var table.");
}

}  // namespace
