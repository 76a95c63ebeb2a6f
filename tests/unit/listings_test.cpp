// The block output reference map and the Block-ID list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/blocktree.h"
#include "core/listings.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/rategroups.h"
#include "core/settings.h"

namespace {
// The templates and blocks below hold pointers to these tables, so they live as long as the test
// program.
const template_value v_rate = {"\"160\"", nullptr};
const template_value v_real = {"A", nullptr};
const template_value v_bool = {"B", nullptr};
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "160", "", "!", 0, 0, nullptr};
const template_field f_out = {nullptr, nullptr, "OUT", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_flag = {nullptr, nullptr, "FLAG", "", 0, ">", "", &v_bool, "", "", "", 0, 0, nullptr};
// The kind "=" sets this field apart from the ">" fields: the map lists the latter as outputs and
// leaves this one out.
const template_field f_calc = {nullptr, nullptr, "CALC", "", 0, "=", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_in = {nullptr, nullptr, "IN", "", 0, "<", "NTCW", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_member = {nullptr, nullptr, "Y_", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
// The members of a repeated group are not fields of the block itself; they hang in the instances
// of this field, where the map has to look for them.
const template_field f_group = {nullptr, nullptr, "RPT", "", 1, "", "", nullptr, "", "", "", 1, 9, &f_member};
const template_rec t_name = {"A_NAME", "PROCESS", "", &f_rate, nullptr};
const template_rec t_mux = {"A_MUX_S_N", "PROCESS", "", &f_rate, nullptr, &type_properties("A_MUX_S_N")};
const template_rec t_atune = {"A_TUNE", "TUNE", "", &f_rate, nullptr, &type_properties("A_TUNE")};

// The field keeps only a pointer to its block, so the block must outlive it. Members not set here
// keep their defaults.
field_rec make_field(block_rec* b, const template_field* tf, const std::string& name, const std::string& value) {
    field_rec f;
    f.tfield = tf;
    f.owner = b;
    f.name = name;
    f.value = value;
    return f;
}

// The group comes from rg, not from the RATEGRP text, which is the same for each block. The
// expected map shows 3 as _R160, 7 as _R10 and 8 as _R5. The output value also uses rg, so two
// blocks of one group both show mr_r[7].
block_rec* add(const std::string& name, int rg, const std::string& in, const template_rec* t = &t_name) {
    block_rec* b = insert_block(name);
    b->tmpl = t;
    b->rategroup = rg;
    b->fields.push_back(make_field(b, &f_rate, "RATEGRP", "\"10\""));
    b->fields.push_back(make_field(b, &f_out, "OUT", "mr_r[" + std::to_string(rg) + "]"));
    b->fields.push_back(make_field(b, &f_in, "IN", in));
    return b;
}

// A file that cannot be opened reads as empty text, so a missing listing fails the comparison
// instead of stopping the test.
std::string read_path(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test writes into a directory of its own, named after the process and the test, so tests
// running side by side do not share files. The global base name is pointed there and restored
// afterwards.
class Listings : public ::testing::Test {
protected:
    void SetUp() override {
        reset_block_tree();
        reset_rategroup_table();
        autorun_mode = 1;
        dir_ = std::filesystem::temp_directory_path() /
               ("listings_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        saved_base_ = app_base_name;
        app_base_name = (dir_ / "APP").string();
        // The map prints the date and time in its heading, so fixed texts make the whole file
        // comparable.
        run_date_text = "Mar 06, 2015";
        run_time_text = "16:34:08";
    }
    void TearDown() override {
        // The info file lies inside the test directory, so it is closed before the directory is
        // deleted.
        close_stream(&output_streams.info);
        app_base_name = saved_base_;
        reset_block_tree();
        reset_rategroup_table();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string saved_base_;
};

// Bit n puts its digit in column 8 - n, counted from 0: 0x40 gives 6 in column 2 and 0x4 gives 2
// in column 6. The last column stays a dash, and bits from 0x200 up show nothing.
TEST_F(Listings, MaskTextShowsGroupsNineDownToZero) {
    const struct {
        int mask;
        const char* text;
    } rows[] = {
        {0x0, "----------"},   {0x4 | 0x40, "--6---2---"}, {0x1, "--------0-"},  {0x2, "-------1--"},
        {0x100, "8---------"}, {0x3FF, "876543210-"},     {0x200, "----------"}, {0x8000 | 0x80, "-7--------"},
    };
    for (const auto& r : rows) EXPECT_STREQ(rategroup_mask_text(r.mask), r.text) << std::hex << r.mask;
}

// Without a dot the whole value is the tail, and after a trailing dot it is empty. A number gets
// no special treatment: 0.5 gives 5.
TEST_F(Listings, ValueTailIsTheTextAfterTheLastDot) {
    const struct {
        const char* value;
        const char* tail;
    } rows[] = {{"mr_r[4]", "mr_r[4]"}, {"SUM.OUT", "OUT"}, {"_R10.A.B.OUT_2", "OUT_2"}, {"X.", ""}, {"", ""},
                {"0.5", "5"}};
    for (const auto& r : rows) {
        field_rec f;
        f.value = r.value;
        EXPECT_EQ(field_value_tail(f), r.tail) << r.value;
    }
}

// The digits after R name the groups that read an output, one below the group number: P160 (3) and
// P10 (7) read SUM.OUT, which gives 2 and 6. The line of a block combines the marks of its
// outputs, so MUX shows the 7 that P5 (8) causes through Y_2 alone.
TEST_F(Listings, ReferenceMapListsGroupsBlocksAndOutputs) {
    block_rec* sum = add("SUM", 7, "0.0");
    sum->fields.push_back(make_field(sum, &f_flag, "FLAG", "mr_b[2]"));
    sum->fields.push_back(make_field(sum, &f_calc, "CALC", "mr_r[9]"));  // computed, not an output
    add("P160", 3, "SUM.OUT");
    add("P10", 7, "SUM.OUT");
    block_rec* mux = add("MUX", 3, "0.0", &t_mux);
    field_rec grp = make_field(mux, &f_group, "RPT", "");
    // The values carry a group prefix that the map drops: _R160.mr_r[12] is listed as mr_r[12],
    // the text after the last dot.
    for (int i = 1; i <= 3; ++i) grp.instances.push_back(make_field(mux, &f_member, "Y_" + std::to_string(i),
                                                                    "_R160.mr_r[" + std::to_string(10 + i) + "]"));
    // The group is copied into the block here, so its instances must be complete before this line.
    mux->fields.push_back(grp);
    add("P5", 8, "MUX.Y_2");
    // The lists are built after the last block is added, because the map goes through them group
    // by group.
    build_rglists();
    // The capture covers only the dump, so the console text must be exactly its one message.
    testing::internal::CaptureStdout();
    dump_blocks();
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string path = app_base_name + ".dmp";
    EXPECT_EQ(console, "Creating " + path + "\n");

    // Groups run from the fastest to the slowest, then the three special ones. Within a group the
    // blocks stand by name: P10 precedes SUM although it was added later.
    std::string expect =
        "----------------------------------------------\n"
        "Block Output Reference Maps in RateGroup Order\n"
        "   " + path + "     Mar 06, 2015     16:34:08\n"
        "----------------------------------------------\n"
        "\n";
    expect += "\nNumber of _R1 blocks = 0\n\n";  // a group without blocks
    expect +=
        "_R5 :: R---------- : P5 (A_NAME block)\n"
        "       R---------- : REAL mr_r[8]\n"
        "\nNumber of _R5 blocks = 1\n\n"
        "_R10 :: R---------- : P10 (A_NAME block)\n"
        "       R---------- : REAL mr_r[7]\n"
        "_R10 :: R--6---2--- : SUM (A_NAME block)\n"
        "       R--6---2--- : REAL mr_r[7]\n"
        "       R---------- : QXBOOLEAN mr_b[2]\n"
        "\nNumber of _R10 blocks = 2\n\n";
    // A group without blocks still gets its count line, so the file names all ten groups.
    for (const char* g : {"_R20", "_R40", "_R80"}) expect += std::string("\nNumber of ") + g + " blocks = 0\n\n";
    expect +=
        "_R160 :: R-7-------- : MUX (A_MUX_S_N block)\n"
        "       R---------- : REAL mr_r[3]\n"
        "       R---------- : REAL mr_r[11]\n"
        "       R-7-------- : REAL mr_r[12]\n"
        "       R---------- : REAL mr_r[13]\n"
        "_R160 :: R---------- : P160 (A_NAME block)\n"
        "       R---------- : REAL mr_r[3]\n"
        "\nNumber of _R160 blocks = 2\n\n";
    for (const char* g : {"_RLL", "_RQXSPL", "_RNone"}) expect += std::string("\nNumber of ") + g + " blocks = 0\n\n";
    expect += "\n";
    EXPECT_EQ(read_path(path), expect);
}

// The parent directory does not exist, so opening the file fails. The message goes to stderr,
// unlike the normal one on stdout, and the call returns instead of ending the run.
TEST_F(Listings, ReferenceMapThatCannotBeCreatedIsSkipped) {
    app_base_name = (dir_ / "missing" / "APP").string();
    add("A", 7, "0.0");
    build_rglists();
    testing::internal::CaptureStderr();
    dump_blocks();
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "Unable to open output file " + app_base_name + ".dmp\n");
    EXPECT_FALSE(std::filesystem::exists(app_base_name + ".dmp"));
}

// The ids are sorted as numbers, so 3 precedes 12 and 123. The A_TUNE block is left out although
// its id 1 would put it first. An id is padded to two places and a kind to ten; the longer id 123
// is not cut.
TEST_F(Listings, BlockIdListInTheInfoFile) {
    const std::string info_path = (dir_ / "info").string();
    output_streams.info = std::fopen(info_path.c_str(), "w");
    add("B", 7, "0.0")->block_id = 12;
    add("A", 7, "0.0")->block_id = 3;
    add("T", 7, "0.0", &t_atune)->block_id = 1;
    add("MUX", 3, "0.0", &t_mux)->block_id = 123;
    // The ids must be set before this call, which prepares the list that list_blocks_by_id prints.
    build_numeric_list(block_tree_root);
    list_blocks_by_id();
    // Closing writes out the buffered text; without it the file could still be incomplete when it
    // is read by path.
    close_stream(&output_streams.info);
    EXPECT_EQ(read_path(info_path),
              "\n\n\n*****************************************************\n"
              "List of all block by Numeric Value\n"
              "   ID= 3, Kind=    A_NAME Block=A\n"
              "   ID=12, Kind=    A_NAME Block=B\n"
              "   ID=123, Kind= A_MUX_S_N Block=MUX\n"
              "\n\n\n*****************************************************\n");
}
}  // namespace
