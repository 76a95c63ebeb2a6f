/*
 * Checks how process_sys_info turns the field texts of one SYS_INFO block into global settings,
 * generated declarations, a run time stamp and, for a simulation, files on disk, and what
 * gen_control_id writes for the control identifier. The fixture builds that block by hand, fixes
 * the clock and moves into a fresh directory, since the simulation files are created under
 * relative names. A typical test changes field texts, runs the routine and compares globals or
 * stream contents. Because the results are global, SetUp and TearDown both reset them, and inputs
 * that end the run are tried in a child process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "toolchain/build_driver.h"
#include "simlib/sim_lib.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/control_id.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sys_info.h"
#include "core/settings.h"

namespace {
// Field names of a SYS_INFO block's first 46 positions as far as they matter here;
// the others get placeholder names.
std::string sys_field_name(int pos) {
    // Positions count from 0, so I_VAL at 45 is the last of the 46 fields the fixture creates. The
    // names spelled out here must match those the tests pass to field() and set().
    switch (pos) {
        case 12: return "CTRL_ID";
        case 13: return "ID_TMP";
        case 17: return "RD_SEC";
        case 18: return "WR_SEC";
        case 19: return "BROWSE_SEC";
        case 20: return "CTL_RD_SEC";
        case 21: return "CTL_WR_SEC";
        case 22: return "CTL_SS_SEC";
        case 23: return "RAM_OPT";
        case 24: return "FLASH_OPT";
        case 44: return "BLK_CNT";
        case 45: return "I_VAL";
        default: return "F" + std::to_string(pos);
    }
}

// Gives 2021-03-03 14:05:09 in local time; tm_year counts from 1900 and tm_mon from 0, so 2 is
// March. The stamp tests expect exactly this moment.
std::time_t fixed_clock() {
    std::tm t{};
    t.tm_year = 2021 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    // A negative value lets mktime work out daylight saving itself, so the hour stays 14 in
    // whatever zone the test runs.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Returns all text written to the stream so far, including that of earlier runs. Tests that
// compare whole contents after several runs therefore swap in a new temporary file in between.
std::string read_all(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

// Holds the hand-built block and the surroundings process_sys_info works in. The block is passed
// by pointer and is never put into the block tree.
class SysInfo : public ::testing::Test {
protected:
    void SetUp() override {
        reset_platform_flags();
        reset_rategroup_table();
        reset_sys_info();
        reset_real_constants();
        autorun_mode = 1;  // the exit routine of a refusal must not wait
        simulate_mode = 0;
        // Replaces the real clock, so a run without a date text gives a stamp that can be
        // compared.
        set_run_clock(fixed_clock);
        output_streams.tmp_hdr = std::tmpfile();
        output_streams.tmp_ram = std::tmpfile();
        output_streams.current_block = std::tmpfile();
        // Remembered before the change of directory, because TearDown has to go back there.
        old_dir_ = std::filesystem::current_path();
        // Has to be a writable array, as mkdtemp replaces the X characters in place with the name
        // it created.
        char pattern[] = "/tmp/sys_info_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        block_.name = "_MASTER._SYS_INFO";
        // Fields are pushed in position order and start with empty values; the few settings below
        // then get harmless defaults, such as RAM_OPT 0, which does not end the run.
        for (int pos = 0; pos < 46; ++pos) {
            field_rec f;
            f.owner = &block_;
            f.name = sys_field_name(pos);
            block_.fields.push_back(f);
        }
        set("BLK_CNT", "50");
        set("I_VAL", "0.0");
        set("RAM_OPT", "0");
        set("FLASH_OPT", "0");
        set("CTRL_ID", "\"CTRL1\"");
    }
    // Closes the five simulation files before resetting the state, while their handles are still
    // there. Besides TearDown, the identifier test calls it after each row, because a simulation
    // run opens the files anew.
    static void close_sim_files() {
        for (FILE** h : {&sim_files.tmp_sim_cpp, &sim_files.tmp_copy_cpp, &sim_files.tmp_sim_h, &sim_files.tmp_itab,
                         &sim_files.tmp_otab})
            close_stream(h);
        reset_sim_state();
    }
    void TearDown() override {
        for (FILE** h : {&output_streams.tmp_hdr, &output_streams.tmp_ram, &output_streams.current_block})
            close_stream(h);
        close_sim_files();
        // Leaves the temporary directory before deleting it; otherwise the next test would start
        // in a directory that no longer exists.
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
        set_run_clock(nullptr);
        simulate_mode = 0;
        autorun_mode = 0;
        reset_platform_flags();
        reset_rategroup_table();
        reset_sys_info();
    }

    // An unknown name is reported as a failure, and the first field is returned so that the
    // reference stays valid. A fatal assertion cannot be used in a function that returns a value.
    field_rec& field(const std::string& name) {
        for (field_rec& f : block_.fields)
            if (f.name == name) return f;
        ADD_FAILURE() << "no field " << name;
        return block_.fields[0];
    }
    void set(const std::string& name, const std::string& value) { field(name).value = value; }

    block_rec block_;
    // Never filled in. Its address in a field's producer is what makes CTRL_ID count as connected.
    field_rec producer_;
    std::filesystem::path old_dir_;
    std::filesystem::path dir_;
};

// Runs `stmt` in a death-test child whose console output goes to standard error,
// where the death-test matcher reads it.
#define EXPECT_CODER_EXIT(stmt, code, pattern) \
    EXPECT_EXIT(                               \
        {                                      \
            dup2(2, 1);                        \
            stmt;                              \
        },                                     \
        ::testing::ExitedWithCode(code), pattern)

TEST_F(SysInfo, NumericSettingsFromFieldTexts) {
    // The name has to be registered in this test, since SetUp clears the real constants; the third
    // row then uses it as a field text.
    rclookup(2.5);  // makes the real-constant name RC_2_5
    struct row {
        const char* blk_cnt;
        const char* i_val;
        const char* flash_opt;
        int blocks;
        double init;
        int flash;
    };
    // Integer settings are read as real numbers and then cut, so "12.9" gives 12 and "-3.7" gives
    // -3. Values beyond the range stop at the int limits, and an empty text counts as 0.
    const row rows[] = {
        {"50", "0.0", "0", 50, 0.0, 0},
        {"1000", "-1.25", "4", 1000, -1.25, 4},
        {"12.9", "RC_2_5", "-3.7", 12, 2.5, -3},   // cut toward zero; a real-constant name counts by its value
        {"1e12", "7", "-1e12", INT_MAX, 7.0, INT_MIN},  // far outside int: the int limits
        {"", "", "", 0, 0.0, 0},
    };
    for (const row& r : rows) {
        set("BLK_CNT", r.blk_cnt);
        set("I_VAL", r.i_val);
        set("FLASH_OPT", r.flash_opt);
        process_sys_info(&block_, nullptr);
        EXPECT_EQ(blocks_per_function, r.blocks) << r.blk_cnt;
        EXPECT_DOUBLE_EQ(real_init_value, r.init) << r.i_val;
        EXPECT_EQ(flash_opt, r.flash) << r.flash_opt;
    }
}

// Defaults depend on whether the platform has a CPU count: without one all six levels are 0, with
// 1 or 2 they are 4, 7, 2, 1, 7 and 11. A text overrides only its own level. A "0" is a real
// setting and replaces the default, unlike an empty text, and "2.8" is cut to 2.
TEST_F(SysInfo, SecurityLevelsDefaultByPlatformAndAreOverridden) {
    struct row {
        int cpu_count;
        std::vector<std::string> texts;  // RD_SEC .. CTL_SS_SEC
        std::vector<int> levels;
    };
    const row rows[] = {
        {0, {"", "", "", "", "", ""}, {0, 0, 0, 0, 0, 0}},
        {1, {"", "", "", "", "", ""}, {4, 7, 2, 1, 7, 11}},
        {2, {"", "", "", "", "", ""}, {4, 7, 2, 1, 7, 11}},
        {0, {"3", "", "", "", "", ""}, {3, 0, 0, 0, 0, 0}},
        {1, {"3", "", "", "", "", ""}, {3, 7, 2, 1, 7, 11}},
        {1, {"0", "1", "5", "9", "0", "2.8"}, {0, 1, 5, 9, 0, 2}},
        {0, {"", "", "", "", "", "12"}, {0, 0, 0, 0, 0, 12}},
    };
    const char* names[] = {"RD_SEC", "WR_SEC", "BROWSE_SEC", "CTL_RD_SEC", "CTL_WR_SEC", "CTL_SS_SEC"};
    for (const row& r : rows) {
        platform_flags.cpu_count = r.cpu_count;
        // Sets all six texts in each row, the empty ones too, so nothing carries over from the row
        // before.
        for (int i = 0; i < 6; ++i) set(names[i], r.texts[i]);
        process_sys_info(&block_, nullptr);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(sys_security_levels[i], r.levels[i]) << names[i] << " cpu_count " << r.cpu_count;
        // The same through the field-array routine alone.
        reset_sys_info();
        // Repeats the check after a reset, which shows that this routine applies both the defaults
        // and the overrides without help from process_sys_info.
        read_sys_info_security(block_.fields);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(sys_security_levels[i], r.levels[i]) << names[i];
    }
}

// Groups 3 to 8 get frame counts that halve with each faster group, from 32 for group 3 down to 1
// for group 8. The odd start values 99 and 7 show that the other rows are left untouched.
TEST_F(SysInfo, RateGroupFramesAndAffinity) {
    for (int rg = 0; rg < k_rategroup_rows; ++rg) {
        rategroup_table[rg].frame_count = 99;
        rategroup_table[rg].cpu_affinity = 7;
    }
    process_sys_info(&block_, nullptr);
    const int frames[10] = {99, 99, 99, 32, 16, 8, 4, 2, 1, 99};
    for (int rg = 0; rg < 10; ++rg) {
        EXPECT_EQ(rategroup_table[rg].frame_count, frames[rg]) << rg;
        EXPECT_EQ(rategroup_table[rg].cpu_affinity, rg >= 3 && rg <= 8 ? 0 : 7) << rg;
    }
}

// Compares whole streams for both builds, so an additional or reordered line fails as well. The
// affinity table lists nine zeros for ten elements; C sets the tenth to zero.
TEST_F(SysInfo, DeclarationsForControllerAndSimulationBuilds) {
    process_sys_info(&block_, nullptr);
    const std::string ram =
        "int _CPUAffinity[10] = {0,0,0,0,0,0,0,0,0};\n"
        "int FT_UNIT;\n"
        "int debug_tunable_enable;\n"
        "int ServPort0Sel;\n"
        "int conf_enable;\n";
    const std::string hdr_head = "extern int _CPUAffinity[];\nextern int FT_UNIT;\n";
    const std::string hdr_tail =
        "extern int debug_tunable_enable;\n"
        "extern int ServPort0Sel;\n"
        "extern int conf_enable;\n";
    EXPECT_EQ(read_all(output_streams.tmp_ram), ram);
    EXPECT_EQ(read_all(output_streams.tmp_hdr), hdr_head + "extern int _errno;\n" + hdr_tail);
    EXPECT_FALSE(std::filesystem::exists("tmp_sim.cpp"));

    // Starts the second run on empty streams, so its text can be compared by itself.
    for (FILE** h : {&output_streams.tmp_hdr, &output_streams.tmp_ram}) {
        close_stream(h);
        *h = std::tmpfile();
    }
    simulate_mode = 1;
    // Both platform flags are set on purpose before the simulation run; the end of the test
    // expects them to be cleared.
    platform_flags.cpu_5200_family = 1;
    platform_flags.nt_cpu = 1;
    process_sys_info(&block_, nullptr);
    // The simulation include head and the host record of the service endpoint follow
    // the CPU-affinity table; the first-time flags, the critical section and the GDX
    // port pointers are declared before FT_UNIT.
    const std::string sim_head =
        "#define TMP_INIT\n#include \"tmp_sim.h\"\n#undef TMP_INIT\n#include <io.h>\n#include <stdio.h>\n"
        "#include <time.h>\n#include <stdlib.h>\n#include <float.h>\ndouble * CurrentTime;\n"
        "HOSTENT* m_pHostent = NULL;\n";
    // Length of the first line with its line break. The simulation text is expected right after
    // the affinity table, so the controller text is split there and used again on both sides.
    const size_t affinity = ram.find('\n') + 1;
    EXPECT_EQ(read_all(output_streams.tmp_ram), ram.substr(0, affinity) + sim_head + ram.substr(affinity));
    const std::string sim_decls =
        "extern int firstTimeInit;\nextern int firstTimeTTY;\nextern int firstTimeACT;\nextern int firstTimeNV;\n"
        "extern int firstTimeDataLog;\nextern int firstTime;\nextern CRITICAL_SECTION* allowIOAccess;\n"
        "extern int firstTimeKSV;\nextern int firstTimePXW;\nextern int firstTimeMZL;\nextern int firstTimeCO_ZK4410;\n"
        "extern int firstTimeCO_ULVAR;\nextern int* m_pGdxProdPorts[];\nextern int* m_pGdxConPorts;\n"
        "extern int* m_pGdxUDPPorts;\n";
    EXPECT_EQ(read_all(output_streams.tmp_hdr),
              "extern int _CPUAffinity[];\n" + sim_decls + hdr_head.substr(hdr_head.find('\n') + 1) + hdr_tail);
    // The simulation files exist and the build no longer counts as a 5200-family one.
    for (const char* name : {"tmp_sim.cpp", "tmp_copy.cpp", "tmp_sim.h", "tmp_itab.txt", "tmp_otab.txt"})
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    EXPECT_EQ(platform_flags.cpu_5200_family, 0);
    EXPECT_EQ(platform_flags.nt_cpu, 0);
    EXPECT_NE(sim_files.tmp_otab, nullptr);
}

// A date text counts only together with AUTORUN and is cut to 28 characters; otherwise the clock
// is used. An empty text is still a given text, so it leads to an empty stamp and not to the
// clock.
TEST_F(SysInfo, RunTimeStampFromClockOrCommandLine) {
    const std::string thirty = "2015-06-03 16.34.08 ABCDEFGHIJ";
    ASSERT_EQ(thirty.size(), 30u);
    struct row {
        unsigned char autorun;
        const char* date;
        std::string stamp;
    };
    const row rows[] = {
        {1, nullptr, "2021-03-03 14.05.09"},
        {0, nullptr, "2021-03-03 14.05.09"},
        {1, thirty.c_str(), thirty.substr(0, 28)},
        {1, "2015-06-03", "2015-06-03"},
        {0, "2015-06-03", "2021-03-03 14.05.09"},  // without AUTORUN the text is ignored
        {1, "", ""},
        // Only the part kept is checked: what stands after character 28 is dropped.
        {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZab\n\t", "ABCDEFGHIJKLMNOPQRSTUVWXYZab"},
    };
    for (const row& r : rows) {
        autorun_mode = r.autorun;
        process_sys_info(&block_, r.date);
        EXPECT_EQ(run_time_stamp, r.stamp) << (r.date != nullptr ? r.date : "(none)");
    }
}

// The accepted range runs from space to tilde. Tab, line breaks, 0x7f and the bytes of a UTF-8
// letter fall outside it, while an empty text passes.
TEST_F(SysInfo, TimeStampTextCharacters) {
    // Any printable text: the usual date forms and characters that C and file names treat specially.
    for (const char* ok : {"", "06/03/15 16:34:08", "2015-06-03 16.34.08", "..\\x", "a\"b", "x*?", "$(rm);'", "~"})
        EXPECT_TRUE(time_stamp_text_ok(ok)) << ok;
    for (const char* bad : {"a\tb", "a\nb", "a\rb", "\x01", "a\x7f", "\xc3\xa9"}) EXPECT_FALSE(time_stamp_text_ok(bad)) << bad;
}

TEST_F(SysInfo, DateTextsAreTakenAndControlCharactersRefused) {
    // Printable texts must arrive in run_time_stamp unchanged, quotes and backslashes included.
    // The escaped question mark only keeps the test's own source from forming a trigraph.
    for (const char* given : {"06/03/15 16:34:08", "x\"); system(\"y", "a\\b?\?=", "../../etc"}) {
        process_sys_info(&block_, given);
        EXPECT_EQ(run_time_stamp, given);
    }
    for (const char* bad : {"06/03/15\t16:34", "a\nb", "\x1b[2J"})
        EXPECT_CODER_EXIT(process_sys_info(&block_, bad), 2, "RMS_DATE= text may hold only printable characters") << bad;
    // Without AUTORUN the text is not used, so it is not refused either.
    autorun_mode = 0;
    process_sys_info(&block_, "a\nb");
    EXPECT_EQ(run_time_stamp, "2021-03-03 14.05.09");
}

// Only '/' is replaced, by '-', because it would split the name into directories: 06/03/15 becomes
// 06-03-15. Colons, backslashes and wildcards stay as they are.
TEST_F(SysInfo, TimeStampInFileNames) {
    struct row {
        const char* stamp;
        const char* name;
    };
    const row rows[] = {
        {"06/03/15 16:34:08", "06-03-15 16:34:08"},
        {"2021-03-03 14.05.09", "2021-03-03 14.05.09"},
        {"../../etc", "..-..-etc"},
        {"a\\b:c*?\"<>|", "a\\b:c*?\"<>|"},  // all of them can stand in a name on this host
    };
    for (const row& r : rows) EXPECT_EQ(time_stamp_file_text(r.stamp), r.name) << r.stamp;
}

// Any value other than zero ends the run. The "0.5" row matters because it shows that the text is
// judged before any cut to an integer, which would have turned it into 0.
TEST_F(SysInfo, RamOptimisationIsRefused) {
    for (const char* accepted : {"0", "0.0", ""}) {
        set("RAM_OPT", accepted);
        process_sys_info(&block_, nullptr);
        // BLK_CNT is "50" in the fixture, so this shows that the settings were taken over for an
        // accepted text.
        EXPECT_EQ(blocks_per_function, 50) << accepted;
    }
    for (const char* refused : {"1", "2", "-1", "0.5"}) {
        set("RAM_OPT", refused);
        EXPECT_CODER_EXIT(process_sys_info(&block_, nullptr), 2,
                          "\n\n\n\nERROR:  RAM Optimizations .\"RAM_OPT\". not allowed for this CPU\n.*"
                          "Vorev Error Exit Number = 2")
            << refused;
    }
}

TEST_F(SysInfo, MissingBlockEndsTheRun) {
    EXPECT_CODER_EXIT(process_sys_info(nullptr, nullptr), 2,
                      "ERROR - Cannot find SYS_INFO Block\n\n\nERROR:  Vorev Error Exit Number = 2");
}

// The text is kept in each case but one: when CTRL_ID is connected in a simulation, an empty C
// string literal takes its place.
TEST_F(SysInfo, ControlIdentifierText) {
    struct row {
        bool connected;
        unsigned char simulate;
        std::string text;
    };
    const row rows[] = {
        {false, 0, "\"CTRL1\""},
        {false, 1, "\"CTRL1\""},
        {true, 0, "\"CTRL1\""},
        {true, 1, "\"\""},
    };
    for (const row& r : rows) {
        simulate_mode = r.simulate;
        field("CTRL_ID").producer = r.connected ? &producer_ : nullptr;
        process_sys_info(&block_, nullptr);
        // The simulation rows leave five files open; they are closed here before the next row
        // runs.
        close_sim_files();
        EXPECT_EQ(control_id_text, r.text) << r.connected << int(r.simulate);
    }
}

TEST_F(SysInfo, SimulationFileThatCannotBeCreatedEndsTheRun) {
    // A directory that already has the file's name makes opening it for writing fail, whatever
    // rights the test runs with. tmp_sim.cpp comes first and succeeds, so the expected output
    // names it before the failure.
    std::filesystem::create_directory("tmp_copy.cpp");
    simulate_mode = 1;
    EXPECT_CODER_EXIT(process_sys_info(&block_, nullptr), 2,
                      "Creating tmp_sim.cpp\nCreating tmp_copy.cpp\nUnable to open output file tmp_copy.cpp\n"
                      "Error In Open Tmpfile tmp_copy.cpp");
}

// Calls gen_control_id directly, with field values that already are storage references. When
// CTRL_ID is connected, the generated code compares it with the copy in ID_TMP, and on a change
// updates the copy, sends the event and stores the name. The controller stores it with
// WriteNVString, the simulation with strncpy. When it is not connected, only the comment line is
// written.
TEST_F(SysInfo, ControlIdentifierCode) {
    set("CTRL_ID", "mr_c[4]");
    set("ID_TMP", "mr_c[9]");
    const std::string comment = "//Process the SYSINFO CTRL_ID variable\n";
    const std::string head = comment + comment +
                             "   if (strcmp(mr_c[4],mr_c[9]) != 0)\n"
                             "   {\n"
                             "      strcpy(mr_c[9],mr_c[4]);\n"
                             "      SendAppEvent(RA_SET_REDUNDANTCONTROLNAME, mr_c[4]);\n";
    struct row {
        bool connected;
        unsigned char simulate;
        std::string code;
    };
    const row rows[] = {
        {false, 0, comment},
        {false, 1, comment},
        {true, 0, head + "      WriteNVString(ee_ControlID,mr_c[4],strlen(mr_c[4]));\n   }\n"},
        // A STRNG holds more characters than the identifier text: the copy is bounded.
        {true, 1, head + "      strncpy(ee_ControlID,mr_c[4],MAX_NV_ID_LEN);\n   }\n"},
    };
    for (const row& r : rows) {
        simulate_mode = r.simulate;
        field("CTRL_ID").producer = r.connected ? &producer_ : nullptr;
        // Each row needs an empty stream, because the comparison covers everything written to it.
        close_stream(&output_streams.current_block);
        output_streams.current_block = std::tmpfile();
        gen_control_id("SYS_INFO", &block_, nullptr);
        EXPECT_EQ(read_all(output_streams.current_block), r.code) << r.connected << int(r.simulate);
    }
}
}  // namespace
