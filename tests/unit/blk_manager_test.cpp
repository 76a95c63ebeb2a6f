// The manager-block table, its packed configurations and handles, the name, order
// and rate-group checks, and the code and input tables of the manager blocks, on
// blocks made from the library's templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gen_fixture.h"

#include <deque>
#include <string>

#include "blocks/blk_tolvane_manager.h"
#include "core/platform_flags.h"
#include "core/sys_info.h"

namespace {
// Builds manager blocks in the global block tree, runs the generator on them and compares the
// emitted text byte for byte. The order matters: blocks are added first, process_manager_blocks
// then turns the tree into table rows, and row lookups, handles and gen_manager_block rely on
// those rows. Output goes to captured streams, except the block list, which is written to the
// working directory, so each test runs in a temporary one. Cases that end the run execute in a
// death-test child, where this redirection puts console text on the stream that EXPECT_EXIT
// matches.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

class BlkManager : public gen_fixture {
protected:
    // The base fixture is asked for four streams; the two others these tests need, tmp_ee and
    // hmi_database, are hooked to ee_ and db_ in SetUp.
    BlkManager() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        // The block tree and the manager tables are shared by the whole process, so they are
        // cleared here as well as in TearDown. A leftover block would shift the row numbers the
        // tests expect.
        reset_block_tree();
        reset_manager_blocks();
        output_streams.tmp_ee = ee_.file();
        output_streams.hmi_database = db_.file();
        sys_security_levels[sec_rd] = 2;
        sys_security_levels[sec_wr] = 5;
        // getcwd returns the buffer itself on success and null on failure. The path must be saved
        // before the chdir below, because TearDown needs it to get back.
        ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
        std::snprintf(dir_, sizeof dir_, "/tmp/blk_manager_XXXXXX");
        // mkdtemp replaces the six X characters in place, so dir_ has to be a writable array that
        // already holds the pattern.
        ASSERT_NE(::mkdtemp(dir_), nullptr);
        ASSERT_EQ(::chdir(dir_), 0);
    }
    void TearDown() override {
        // The name is relative, so the file must go before the directory is changed back. rmdir
        // removes only an empty directory, so it must also come before that.
        std::remove("tolvmanager_list.txt");
        EXPECT_EQ(::chdir(cwd_), 0);
        ::rmdir(dir_);
        // Both pointers refer to files owned by members of this fixture, which is about to be
        // destroyed, so they must not stay in the global stream table.
        output_streams.tmp_ee = nullptr;
        output_streams.hmi_database = nullptr;
        reset_manager_blocks();
        reset_block_tree();
        reset_platform_flags();
        gen_fixture::TearDown();
    }

    // A block of `type` in the tree: CONFIGURATION `config`, list fields naming `list`,
    // outputs "<NAME>_<id>", group "10" unless `rate` says otherwise.
    block_rec& add(const char* type, const std::string& name, const std::string& config, const char* rate = "\"10\"") {
        block_rec* b = insert_block(name);
        // The counter is raised before use, so the first block is C1 and its output names end in
        // _1. Expected texts such as result_C1 or the C4 comment depend on the order of the add
        // calls.
        b->cname = "C" + std::to_string(++ids_);
        // The group index is set by hand to go with the rate text: "10" gives 7, "20" gives 6, and
        // any other text, such as "160", gives 3. The quotes are part of the compared value.
        b->rategroup = std::string(rate) == "\"10\"" ? 7 : std::string(rate) == "\"20\"" ? 6 : 3;
        // Runs for each template field. Position 0 takes the rate whatever its name is; rfind with
        // position 0 is a prefix test, so numbered fields such as LOGICLIST2 also match.
        add_template_fields(*b, type, [&](field_rec& f, const template_field* tf, int pos, int) {
            const std::string n = tf->name;
            if (pos == 0) f.value = rate;
            else if (n == "CONFIGURATION") f.value = config;
            else if (n.rfind("LOGICLIST", 0) == 0 || n.rfind("ANALOGLIST", 0) == 0) f.value = "\"LL.A\"";
            else f.value = n + "_" + std::to_string(ids_);
        });
        return *b;
    }
    std::string list_file() {
        std::FILE* f = std::fopen("tolvmanager_list.txt", "r");
        // A marker instead of an empty string lets a test tell a file that was not written from
        // one that is empty.
        if (f == nullptr) return "<none>";
        std::string s;
        // The character is kept in an int so that EOF stays distinct from a byte of value 255.
        for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
        std::fclose(f);
        return s;
    }

    captured ee_, db_;
    int ids_ = 0;
    char cwd_[4096] = {};
    char dir_[64] = {};
};

// Formats one 14-byte table row as hex pairs with single spaces. The buffer holds two digits and
// the terminator, with one byte to spare.
std::string bytes_of(int row) {
    std::string s;
    char buf[4];
    for (int j = 0; j < 14; ++j) {
        std::snprintf(buf, sizeof buf, "%02X", get_manager_struct_byte(row, j));
        if (j) s += ' ';
        s += buf;
    }
    return s;
}

TEST_F(BlkManager, ConfigurationsArePackedBigEndian) {
    // Values are split at colons. 70000 is 0x11170 and keeps its low 16 bits, 11 70; the x after
    // it leaves the default, as do absent values. Text without quotes yields only defaults. In the
    // fifth row 1 and 4 share byte 14, 0 and 5 share 05, and 9999 becomes 27 0F. For DIALCRAFT,
    // 1.5 is stored as the float bytes 3F C0 00 00, 1 and 2 together give 09, and 7 is the last
    // byte.
    const struct {
        const char* type;
        const char* config;
        const char* bytes;
    } rows[] = {
        {"RULEKEEP", "\"0:0:3:0:2:0:2:0:0:0\"", "00 00 00 00 30 20 20 00 00 00 00 00 00 00"},
        {"RULEKEEP", "\"5:7\"", "00 05 00 07 30 20 20 00 00 00 00 00 00 00"},
        {"RULEKEEP", "5:7", "00 00 00 00 30 20 20 00 00 00 00 00 00 00"},
        {"RULEKEEP", "\"70000:1:x\"", "11 70 00 01 30 20 20 00 00 00 00 00 00 00"},
        {"RULEKEEP", "\"10:20:1:4:0:5:3:101:202:9999\"", "00 0A 00 14 14 05 30 00 00 65 00 CA 27 0F"},
        {"DIALCRAFT", "\"101:102:201:202:1.5:1:2:7\"", "00 65 00 66 00 C9 00 CA 3F C0 00 00 09 07"},
        {"DIALCRAFT", "\"101:102\"", "00 65 00 66 00 00 00 00 00 00 00 00 00 00"},
    };
    int n = 0;
    // Rising numbers M01 to M07 keep the tree in the order of the array, and the RULEKEEP entries
    // come first in it, so table row i can be compared with array entry i.
    for (const auto& r : rows) add(r.type, "M0" + std::to_string(++n) + (r.type[0] == 'R' ? ".LM01" : ".AM02"), r.config);
    process_manager_blocks();
    // Rows: every RULEKEEP before every DIALCRAFT, in the tree's order.
    for (int i = 0; i < n; ++i) EXPECT_EQ(bytes_of(i), rows[i].bytes) << rows[i].config;
    // Five RULEKEEP blocks take rows 0 to 4, so the first DIALCRAFT block is row 5. An unknown
    // name gives -1.
    EXPECT_EQ(find_manager_block("M06.AM02"), 5);
    EXPECT_EQ(find_manager_block("M09.AM02"), -1);
}

// Four rows of 14 bytes make 56 bytes, so the rows start at offsets 0, 14, 28 and 42. The same
// offsets must appear in the row table, the non-volatile array and the init entry, since they are
// all derived from the row number.
TEST_F(BlkManager, TableRowsHandlesAndNonVolatileRows) {
    for (int i = 1; i <= 4; ++i) add("RULEKEEP", "M0" + std::to_string(i) + ".LM01", "\"1:2\"");
    process_manager_blocks();
    const std::string ram = ram_.text();
    EXPECT_TRUE(has(ram, "\nint StructDataCount=4;\nuint8 QLStructDataData[] =\n{\n"
                         "  0x00, 0x01, 0x00, 0x02, 0x30, 0x20, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"));
    EXPECT_TRUE(has(ram, " 0x00, 0x00, 0x00\n};\n"));
    EXPECT_TRUE(has(ram, "QLStructData StructData[] =\n{\n  { 14, 2, 5, &QLStructDataData[0] },\n"
                         "  { 14, 2, 5, &QLStructDataData[14] },\n  { 14, 2, 5, &QLStructDataData[28] },\n"
                         "  { 14, 2, 5, &QLStructDataData[42] }\n};\n\n"));
    EXPECT_EQ(ee_.text(), "uint8 _ee_tolvmanager_struct[56] = {0};\n/*****************************************************/\n\n\n");
    EXPECT_TRUE(has(hdr_.text(), "extern uint8 _ee_tolvmanager_struct[56];\n"));
    block_rec* fourth = find_block(block_tree_root, "M04.LM01");
    ASSERT_NE(fourth, nullptr);
    // The fourth block is row 3, and that row number shows in the low digits of its handle.
    EXPECT_EQ(get_manager_struct_id(fourth), 0x8A400003u);
    int rows = 0;
    // Asking twice for the same block must leave one entry: the counter stays at 1 and the init
    // text holds a single line.
    create_eeinitab_entry_for_tolvmanager_block(fourth, rows);
    create_eeinitab_entry_for_tolvmanager_block(fourth, rows);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(init_.text(), " {ITEMTYPE_STRUCT | ((14 & ITEMTYPE_STRUCT_SIZE_MASK) << ITEMTYPE_STRUCT_SIZE_SHIFT), "
                            "(char *)&QLStructDataData[42], (char *)&_ee_tolvmanager_struct[42], "
                            "(char *)&QLStructDataData[42]}, // C4\n");
    // The order number is the first number times 100 plus the second, so M04.LM01 gives 4 * 100 +
    // 1 = 401.
    EXPECT_EQ(list_file(), "Rulekeep/Dialcraft blocks list:\n---------------------------------\n"
                           "1. Order: 101     Block: M01.LM01\n2. Order: 201     Block: M02.LM01\n"
                           "3. Order: 301     Block: M03.LM01\n4. Order: 401     Block: M04.LM01\n");
}

TEST_F(BlkManager, WithoutManagerBlocksTheTablesAreEmpty) {
    for (const bool simulate : {false, true}) {
        SCOPED_TRACE(simulate ? "SIMULATE" : "target");
        // Each pass gets its own capture and freshly reset tables, so the text of the first mode
        // cannot mix with that of the second. Only the array size differs: 0 for the target, 1 for
        // the simulation.
        captured ram;
        output_streams.tmp_ram = ram.file();
        simulate_mode = simulate ? 1 : 0;
        reset_manager_blocks();
        process_manager_blocks();
        const char* size = simulate ? "1" : "0";
        EXPECT_EQ(ram.text(), std::string("\nint StructDataCount=0;\nQLStructData StructData[") + size +
                                  "];\nuint8 QLStructDataData[" + size + "];\n\n");
    }
    EXPECT_EQ(ee_.text(), "");
    EXPECT_EQ(list_file(), "<none>");
}

// Blocks are added out of order, yet the messages are sorted by name, and all five bad names are
// reported before the exit. They break the rule by a 00 number, an XM part, a missing dot or a
// single digit; the valid M01.LM01 is not listed.
TEST_F(BlkManager, InvalidNamesEndTheRunInNameOrder) {
    for (const char* name : {"M01.LM01", "M01.XM01", "M00.LM01", "M1.LM01x", "M01_LM01", "M01.LM00"})
        add("RULEKEEP", name, "\"0\"");
    // The comma expression redirects output inside the child process before the generator runs.
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_EXIT((console_to_stderr(), process_manager_blocks()), ::testing::ExitedWithCode(2),
                "\nERROR: Invalid tolvmanager block name format: M00.LM01\n"
                "ERROR: Invalid tolvmanager block name format: M01.LM00\n"
                "ERROR: Invalid tolvmanager block name format: M01.XM01\n"
                "ERROR: Invalid tolvmanager block name format: M01_LM01\n"
                "ERROR: Invalid tolvmanager block name format: M1.LM01x\n\n"
                "Valid format of Mxx.LMyy_optional_text or Mxx.AMyy_optional_text is required\n"
                "\\(where xx and yy: 01-99\\).\n\nCancelling build...\n");
}

// The LM or AM part does not enter the order number: both names give 1 * 100 + 1 = 101, so blocks
// of different types can collide.
TEST_F(BlkManager, ARepeatedOrderNumberEndsTheRun) {
    add("RULEKEEP", "M01.LM01", "\"0\"");
    add("DIALCRAFT", "M01.AM01", "\"0\"");
    EXPECT_EXIT((console_to_stderr(), process_manager_blocks()), ::testing::ExitedWithCode(2),
                "ERROR: Tolvmanager blocks M01.LM01 and M01.AM01 have the same order number 101.");
}

// The message lists the blocks by rate group across both types, so M02.AM01 appears beside
// M01.LM01 under group 10.
TEST_F(BlkManager, BlocksInDifferentRateGroupsEndTheRun) {
    add("RULEKEEP", "M01.LM01", "\"0\"", "\"10\"");
    add("RULEKEEP", "M01.LM02", "\"0\"", "\"160\"");
    add("DIALCRAFT", "M02.AM01", "\"0\"", "\"10\"");
    EXPECT_EXIT((console_to_stderr(), process_manager_blocks()), ::testing::ExitedWithCode(2),
                "\nERROR: Tolvmanager blocks within different rategroups.\n\nRategroup 10:\n--------------\n"
                "M01.LM01\nM02.AM01\n\nRategroup 160:\n--------------\nM01.LM02\n\n"
                "To preserve correct tolvmanager blocks order, all blocks should be in the same rategroup.\n");
}

TEST_F(BlkManager, RulekeepRunsItsLogicAndDelays) {
    block_rec& b = add("RULEKEEP", "M01.LM01", "\"0\"");
    process_manager_blocks();
    gen_manager_block(&b);
    const std::string code = code_.text();
    // Compares the text up to the first use of the result. If that line were absent, find would
    // return npos and substr the whole text, so the comparison would still fail. The list value
    // "LL.A" has to come out as LogListLL_A, without quotes and with the dot replaced.
    EXPECT_EQ(code.substr(0, code.find("  if (result_C1 == TRUE)")),
              "       /*** BLOCK: M01.LM01  TYPE: RULEKEEP***/\n{\n  rulekeep_type *prulekeep_config_temp;\n"
              "  rulekeep_config_temp.delay_on = (StructData[0].Data[0] << 8) | StructData[0].Data[1];\n"
              "  rulekeep_config_temp.delay_off = (StructData[0].Data[2] << 8) | StructData[0].Data[3];\n"
              "  rulekeep_config_temp.sign_2_nibble_operator_2_nibble = StructData[0].Data[4];\n"
              "  rulekeep_config_temp.sign_1_nibble_operator_1_nibble = StructData[0].Data[5];\n"
              "  rulekeep_config_temp.reserved_nibble_reserved_nibble = StructData[0].Data[6];\n"
              "  rulekeep_config_temp.sign_3_nibble_reserved_nibble = StructData[0].Data[7];\n"
              "  rulekeep_config_temp.index_1 = (StructData[0].Data[8] << 8) | StructData[0].Data[9];\n"
              "  rulekeep_config_temp.index_2 = (StructData[0].Data[10] << 8) | StructData[0].Data[11];\n"
              "  rulekeep_config_temp.index_3 = (StructData[0].Data[12] << 8) | StructData[0].Data[13];\n"
              "  prulekeep_config_temp = &(rulekeep_config_temp);\n"
              "  INPUT1_VAL_1 = LogicBooleanInput(prulekeep_config_temp->index_1, LogListLL_A);\n"
              "  INPUT2_VAL_1 = LogicBooleanInput(prulekeep_config_temp->index_2, LogListLL_A);\n"
              "  INPUT3_VAL_1 = LogicBooleanInput(prulekeep_config_temp->index_3, LogListLL_A);\n"
              "  result_C1 = rulekeep_process(prulekeep_config_temp,INPUT1_VAL_1, INPUT2_VAL_1, INPUT3_VAL_1);\n");
    // A 10 ms group on a 5 ms tick: the counters advance by 10.0 / 10 per pass.
    EXPECT_EQ(count(code, "REAL_DIV(10.000000, 10.0f)"), 2);
    EXPECT_TRUE(has(hdr_.text(), "#include \"rulekeep_dialcraft.h\"\n"));
    EXPECT_TRUE(has(init_.text(), "delay_on_C1 = 0.0f;\ndelay_off_C1 = 0.0f;\n"));
}

// In every build the configuration is copied out of its bytes, most significant
// first, never read through a record laid over a row (whose byte order and alignment
// would be the host's); one RULEKEEP copy serves every RULEKEEP block.
class BlkManagerBuild : public BlkManager, public ::testing::WithParamInterface<int> {};

TEST_P(BlkManagerBuild, CopiesTheConfigurationFieldByField) {
    simulate_mode = GetParam();
    block_rec& r1 = add("RULEKEEP", "M01.LM01", "\"0\"");
    block_rec& r2 = add("RULEKEEP", "M01.LM02", "\"0\"");
    block_rec& d = add("DIALCRAFT", "M02.AM01", "\"0\"");
    process_manager_blocks();
    // Generation follows processing because the emitted code names table rows: r1 is row 0, r2 row
    // 1 and d row 2.
    for (block_rec* b : {&r1, &r2, &d}) gen_manager_block(b);
    // Two RULEKEEP blocks are generated, but the shared copy may be defined and declared just
    // once; a second definition would break the generated program.
    EXPECT_EQ(count(ram_.text(), "rulekeep_type rulekeep_config_temp;\n"), 1);
    EXPECT_EQ(count(hdr_.text(), "extern rulekeep_type rulekeep_config_temp;\n"), 1);
    const std::string code = code_.text();
    EXPECT_EQ(code.find("*)(StructData["), std::string::npos) << "a record laid over the bytes";
    EXPECT_EQ(count(code, "  prulekeep_config_temp = &(rulekeep_config_temp);\n"), 2);
    EXPECT_TRUE(has(code, "  rulekeep_config_temp.index_3 = (StructData[1].Data[12] << 8) | StructData[1].Data[13];\n"
                          "  prulekeep_config_temp = &(rulekeep_config_temp);\n"));
    EXPECT_TRUE(has(code, "  dialcraft_type dialcraft_config_temp;\n"));
    // Bytes 8 to 11 hold a float, so they are first joined into the integer ti1, highest byte
    // first.
    EXPECT_TRUE(has(code, "  ti1 = ((StructData[2].Data[8] << 24) | (StructData[2].Data[9] << 16) | "
                          "(StructData[2].Data[10] << 8) | StructData[2].Data[11]);\n"));
    EXPECT_TRUE(has(code, "  dialcraft_config_temp.function = StructData[2].Data[13];\n"
                          "  pDialcraft_config_temp = &(dialcraft_config_temp);\n"));
}
// Runs the test with simulate_mode 0 and 1; the expected text is the same for both.
INSTANTIATE_TEST_SUITE_P(ControllerAndSimulation, BlkManagerBuild, ::testing::Values(0, 1));

// The list name becomes part of a call in the generated code, so text that is no identifier must
// stop the run. Processing accepts the block; the exit comes from gen_manager_block, and the
// message names the offending field.
TEST_F(BlkManager, ListNamesMustMakeIdentifiers) {
    block_rec* b = insert_block("M01.LM01");
    b->rategroup = 7;
    add_template_fields(*b, "RULEKEEP", [](field_rec& f, const template_field* tf, int pos, int) {
        f.value = pos == 0 ? "\"10\"" : std::string(tf->name) == "LOGICLIST2" ? "\"L); evil(\"" : "\"L\"";
    });
    process_manager_blocks();
    EXPECT_EXIT((console_to_stderr(), gen_manager_block(b)), ::testing::ExitedWithCode(2),
                "LOGICLIST2 \"\"L\\); evil\\(\"\" is no block name");
}

}  // namespace
