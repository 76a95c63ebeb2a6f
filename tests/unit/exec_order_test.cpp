// Execution order of the periodic rate groups, loop detection, the fixed places of the
// CAN, I/O node and unit-delay blocks, and the exec-order listing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/blocktree.h"
#include "core/exec_order.h"
#include "core/outfiles.h"
#include "core/passes.h"
#include "core/rategroups.h"
#include "core/settings.h"

namespace {
const template_value v_rate = {"\"160\"", nullptr};
const template_value v_real = {"A", nullptr};
// This is the one field linked into each record that tmpl() builds. The other templates in this
// group are reached only through the tfield pointers that build() sets.
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "160", "", "!", 0, 0, nullptr};
const template_field f_out = {nullptr, nullptr, "OUT", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_step = {nullptr, nullptr, "SFC_STEP", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_group = {nullptr, nullptr, "RPT", "", 1, "", "", nullptr, "", "", "", 1, 9, nullptr};

// Template records by type name, with the type properties of the library's template of
// that name, and input template fields by name (type "A", flag "N" unless the name says
// otherwise: S_IN has type S, F_IN type F, P_IN no flag N).
const template_rec* tmpl(const std::string& type) {
    // Callers keep the returned pointers in blocks for the rest of the run. That works because a
    // std::map never moves its elements when others are added.
    static std::map<std::string, template_rec> recs;
    auto it = recs.find(type);
    if (it == recs.end()) {
        // The entry goes in empty first, so that the record can then point at the key stored in
        // the map. The caller's string may be a temporary, and a pointer into it would dangle.
        it = recs.emplace(type, template_rec{}).first;
        it->second = template_rec{it->first.c_str(), "X", "", &f_rate, nullptr, &type_properties(it->first.c_str())};
    }
    return &it->second;
}

const template_field* input_field(const std::string& name) {
    static const template_value v_s = {"S", nullptr};
    static const template_value v_f = {"F", nullptr};
    static const template_value v_bool = {"B", nullptr};
    // Same scheme as in tmpl(): one lasting template per name, whose name pointer refers to the
    // map's own key.
    static std::map<std::string, template_field> fields;
    auto it = fields.find(name);
    if (it == fields.end()) {
        it = fields.emplace(name, template_field{}).first;
        // B_IN gets type B. A name not listed here gets type A, so loop-breaking names such as
        // FEEDBACK differ from a plain IN by name alone.
        const template_value* v = name == "S_IN" ? &v_s : name == "F_IN" ? &v_f : name == "B_IN" ? &v_bool : &v_real;
        it->second = template_field{nullptr, nullptr, it->first.c_str(), "", 0, "<", name == "P_IN" ? "TC" : "NTCW",
                                    v, "", "", "", 0, 0, nullptr};
    }
    return &it->second;
}

// The field keeps a raw pointer to its block, so the block must stay at the same address while the
// field is in use.
field_rec make_field(block_rec* b, const template_field* tf, const std::string& name, const std::string& value) {
    field_rec f;
    f.tfield = tf;
    f.owner = b;
    f.name = name;
    f.value = value;
    return f;
}

using inputs = std::vector<std::pair<std::string, std::string>>;  // field name, value text

// The test tables fill this by position, so the member order matters. For example {"B", 5, {},
// "SFC_STEP"} is block B in group 5 with no inputs and type SFC_STEP, and a shorter list leaves
// the type at A_NAME and the repeat group empty.
struct blk {
    std::string name;
    int rg;
    inputs in;
    std::string type = "A_NAME";
    inputs repeat = {};  // members of one repeat group, after the plain inputs
};

// Adds to whatever tree exists, so the caller resets first if an earlier row used the same block
// names. A reference such as "B.OUT" is stored as plain text, so a block may read one that comes
// later in the list.
void build(const std::vector<blk>& blocks) {
    for (const blk& d : blocks) {
        block_rec* b = insert_block(d.name);
        b->tmpl = tmpl(d.type);
        b->rategroup = d.rg;
        // This text is the same for all blocks. The group under test is the number assigned to
        // rategroup just above, not one worked out from this value.
        b->fields.push_back(make_field(b, &f_rate, "RATEGRP", "\"10\""));
        b->fields.push_back(make_field(b, &f_out, "OUT", ""));
        b->fields.push_back(make_field(b, &f_step, "SFC_STEP", ""));
        for (const auto& [field, value] : d.in) b->fields.push_back(make_field(b, input_field(field), field, value));
        if (!d.repeat.empty()) {
            // The members are owned by the block, not by this local field, so their owner pointers
            // remain right when the group is copied into the block.
            field_rec g = make_field(b, &f_group, "RPT", "");
            // A member's template is looked up by its name up to and including the first
            // underscore, while the field keeps the full name: X_1 and X_2 share the template X_.
            for (const auto& [field, value] : d.repeat)
                g.instances.push_back(make_field(b, input_field(field.substr(0, field.find('_') + 1)), field, value));
            b->fields.push_back(g);
        }
    }
    // Both steps come after the loop because the lists depend on the rategroup of the finished
    // blocks, and the balancing returns a root that has to be stored back.
    block_tree_root = balance_block_chain(block_tree_root);
    build_rglists();
}

// Copies the names in list order, which is the execution order once setup_exec_order() has run. An
// empty group gives an empty vector.
std::vector<std::string> names(int rg) {
    std::vector<std::string> v;
    for (const rglist_node* n = rategroup_table[rg].list; n != nullptr; n = n->next) v.push_back(n->block->name);
    return v;
}

// Reads back a stream that is still open for writing. C requires a flush or a reposition between
// writing and reading the same stream, and the rewind also brings the text from its start into
// view.
std::string read_stream(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// Opens the file afresh, for text written by a child process whose stream this process does not
// hold. A file that cannot be opened gives an empty string.
std::string read_path(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The code under test works on global state: the block tree, the rate-group table, the ordering
// state and the output streams. The fixture clears it around each test, and table-driven tests
// also call reset() for each row.
class ExecOrder : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        autorun_mode = 1;
        // The process id and test name keep tests running side by side out of each other's files.
        // The path is fixed here, before a death test forks, so parent and child agree on where
        // the info file is.
        dir_ = std::filesystem::temp_directory_path() /
               ("exec_order_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        close_stream(&output_streams.info);
        close_stream(&output_streams.tmp_blk);
        reset();
        std::filesystem::remove_all(dir_);
    }
    static void reset() {
        reset_block_tree();
        reset_rategroup_table();
        reset_exec_order_state();
    }
    // Closes the streams of the previous row before replacing them. Mode w+ empties the files, so
    // a listing holds one run only, and lets the test read them back through the same stream.
    void open_listing_streams() {
        close_stream(&output_streams.info);
        close_stream(&output_streams.tmp_blk);
        output_streams.info = std::fopen(info_path().c_str(), "w+");
        output_streams.tmp_blk = std::fopen((dir_ / "tmp_blk.c").string().c_str(), "w+");
    }
    std::string info_path() const { return (dir_ / "info").string(); }

    // Runs the ordering in a child process; the console text goes to standard error
    // and the info file to info_path().
    void order_in_child() {
        // EXPECT_EXIT matches only what the child writes to standard error, so console text has to
        // be sent there to be seen.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        open_listing_streams();
        setup_exec_order();
    }

    std::filesystem::path dir_;
};

TEST_F(ExecOrder, ProducersComeBeforeTheirConsumers) {
    struct row {
        const char* what;
        std::vector<blk> blocks;
        int rg;
        std::vector<std::string> order;
    };
    // The expected orders follow from putting each producer directly in front of its reader,
    // unless it is already ahead. In "producers in field order" the list A B C becomes C A B for
    // the first input, then C B A for the second. In the diamond, D has moved ahead of B by the
    // time C asks for it, so it stays.
    const std::vector<row> rows = {
        {"one producer", {{"A", 7, {{"IN", "B.OUT"}}}, {"B", 7, {}}}, 7, {"B", "A"}},
        {"producers in field order",
         {{"A", 7, {{"IN", "C.OUT"}, {"IN2", "B.OUT"}}}, {"B", 7, {}}, {"C", 7, {}}},
         7,
         {"C", "B", "A"}},
        {"only the read block moves", {{"A", 7, {{"IN", "D.OUT"}}}, {"B", 7, {}}, {"C", 7, {}}, {"D", 7, {}}}, 7,
         {"D", "A", "B", "C"}},
        {"a chain", {{"A", 7, {{"IN", "B.OUT"}}}, {"B", 7, {{"IN", "C.OUT"}}}, {"C", 7, {}}}, 7, {"C", "B", "A"}},
        {"a diamond",
         {{"A", 7, {{"IN", "B.OUT"}, {"IN2", "C.OUT"}}}, {"B", 7, {{"IN", "D.OUT"}}}, {"C", 7, {{"IN", "D.OUT"}}},
          {"D", 7, {}}},
         7,
         {"D", "B", "C", "A"}},
        {"a producer already ordered stays", {{"A", 7, {}}, {"B", 7, {{"IN", "A.OUT"}}}}, 7, {"A", "B"}},
        {"reading the own output", {{"A", 7, {{"IN", "A.OUT"}}}, {"B", 7, {}}}, 7, {"A", "B"}},
        {"a producer of another group", {{"A", 7, {{"IN", "B.OUT"}}}, {"B", 6, {}}, {"C", 7, {}}}, 7, {"A", "C"}},
        {"a prefixed reference", {{"A", 5, {{"IN", "_R40.B.OUT"}}}, {"B", 5, {}}}, 5, {"B", "A"}},
        {"a field name in other case", {{"A", 5, {{"IN", "B.out"}}}, {"B", 5, {}}}, 5, {"B", "A"}},
        {"a boolean input", {{"A", 5, {{"B_IN", "B.OUT"}}}, {"B", 5, {}}}, 5, {"B", "A"}},
        {"a type letter outside BICAT", {{"A", 5, {{"S_IN", "B.OUT"}, {"F_IN", "B.OUT"}}}, {"B", 5, {}}}, 5,
         {"A", "B"}},
        {"a field without flag N", {{"A", 5, {{"P_IN", "B.OUT"}}}, {"B", 5, {}}}, 5, {"A", "B"}},
        {"the unordered output of an SFC_STEP", {{"A", 5, {{"IN", "B.SFC_STEP"}}}, {"B", 5, {}, "SFC_STEP"}}, 5,
         {"A", "B"}},
        {"a field named SFC_STEP of another type", {{"A", 5, {{"IN", "B.SFC_STEP"}}}, {"B", 5, {}}}, 5, {"B", "A"}},
        {"repeat-group members in instance order",
         {{"A", 4, {}, "A_NAME", {{"X_1", "C.OUT"}, {"X_2", "B.OUT"}}}, {"B", 4, {}}, {"C", 4, {}}},
         4,
         {"C", "B", "A"}},
        {"a parent read by its sub-block", {{"P", 9, {}}, {"P.S", 9, {{"IN", "P.OUT"}}}}, 9, {"P", "P.S"}},
        {"a sub-block read by an earlier block", {{"A", 9, {{"IN", "Q.S.OUT"}}}, {"Q", 9, {}}, {"Q.S", 9, {}}}, 9,
         {"Q.S", "A", "Q"}},
        {"ladder-logic group not ordered", {{"A", 2, {{"IN", "B.OUT"}}}, {"B", 2, {}}}, 2, {"A", "B"}},
        {"process-language group not ordered", {{"A", 1, {{"IN", "B.OUT"}}}, {"B", 1, {}}}, 1, {"A", "B"}},
        {"no-group list not ordered", {{"A", 0, {{"IN", "B.OUT"}}}, {"B", 0, {}}}, 0, {"A", "B"}},
    };
    for (const row& r : rows) {
        // Rows reuse names such as A and B, so the previous row's blocks must be gone before
        // build() runs.
        reset();
        open_listing_streams();
        build(r.blocks);
        setup_exec_order();
        EXPECT_EQ(names(r.rg), r.order) << r.what;
    }
}

TEST_F(ExecOrder, ChainOfManyBlocksEndsWithEveryProducerBeforeItsReader) {
    // C00 reads C01, C01 reads C02, ... : sixty producers in turn move to the same place,
    // the head of the list; Z reads nothing and keeps its place behind them.
    std::vector<blk> blocks;
    std::vector<std::string> expected;
    // Two digits make text order agree with number order. Without the padding C10 would sort
    // before C2 and the blocks would not start out in chain order.
    auto name = [](int i) { return std::string(i < 10 ? "C0" : "C") + std::to_string(i); };
    for (int i = 0; i < 60; ++i) {
        // The last block, C59, reads nothing. That ends the chain without closing it into a loop.
        blocks.push_back({name(i), 7, i < 59 ? inputs{{"IN", name(i + 1) + ".OUT"}} : inputs{}});
        // Inserting at the front reverses the sequence, giving C59 down to C00.
        expected.insert(expected.begin(), name(i));
    }
    blocks.push_back({"Z", 7, {}});
    expected.push_back("Z");
    open_listing_streams();
    build(blocks);
    setup_exec_order();
    EXPECT_EQ(names(7), expected);
}

TEST_F(ExecOrder, DirectLoopIsRefusedWithItsPathInTheInfoFile) {
    build({{"A", 6, {{"IN", "B.OUT"}}}, {"B", 6, {{"IN", "A.OUT"}}}});
    // GoogleTest searches for this text as a regular expression, so each dot matches any character
    // and other output around it is allowed.
    EXPECT_EXIT(order_in_child(), ::testing::ExitedWithCode(255),
                "  A loop in the application program has been detected.\n"
                "\n  If a loop is necessary it must be manually broken\n"
                "  by using one of the loop breaker blocks \n"
                "  ZMINUS1 or B_ZMINUS1.  All PID blocks\n"
                "  have an automatic loop breaker function with the \n"
                "  FEEDBACK inputs.  If a block is looped back\n"
                "  directly to itself, the loop is automatically broken\n"
                "  after the output and before the input.\n\n\n"
                "  CHECK .info. file for loop information!");
    const std::string info = read_path(info_path());
    // The path starts at the block whose input closes the loop and runs back to where the search
    // began: A reads B, B reads A, so B is listed first.
    EXPECT_EQ(info, "\nNew Loop\nblkname = B blockkind = A_NAME\nblkname = A blockkind = A_NAME\n");
}

TEST_F(ExecOrder, EveryLoopOfTheApplicationIsReported) {
    // Three separate loops in two groups, one of them closed through a second input name. D reads
    // nothing and must not show up in the report.
    build({{"A", 6, {{"IN", "B.OUT"}}},
           {"B", 6, {{"IN", "C.OUT"}}},
           {"C", 6, {{"IN", "A.OUT"}}},
           {"D", 6, {}},
           {"E", 6, {{"IN", "F.OUT"}}},
           {"F", 6, {{"IN2", "E.OUT"}}},
           {"X", 9, {{"IN", "Y.OUT"}}},
           {"Y", 9, {{"IN", "X.OUT"}}}});
    EXPECT_EXIT(order_in_child(), ::testing::ExitedWithCode(255), "ERROR:  Vorev Error Exit Number = 255");
    EXPECT_EQ(read_path(info_path()),
              "\nNew Loop\nblkname = C blockkind = A_NAME\nblkname = B blockkind = A_NAME\n"
              "blkname = A blockkind = A_NAME\n"
              "\nNew Loop\nblkname = F blockkind = A_NAME\nblkname = E blockkind = A_NAME\n"
              "\nNew Loop\nblkname = Y blockkind = A_NAME\nblkname = X blockkind = A_NAME\n");
}

TEST_F(ExecOrder, LoopBreakingInputsAcceptTheLoop) {
    struct row {
        const char* field;
        bool accepted;
    };
    // Most refused names are near misses of accepted ones. RM_POS lacks the underscore that
    // RM_POS_1 has, REDUNX has a letter where REDUN_A has one, and lower-case feedback shows that
    // case counts. IN_CTRL2 needs no underscore.
    const row rows[] = {
        {"FEEDBACK", true}, {"FEEDBACK_2", true}, {"AW_V_1", true},  {"BW_V_", true},   {"AR_V_3", true},
        {"BR_V_", true},    {"AW_DRX", true},     {"BW_DR_1", true}, {"AR_D_1", true},  {"BR_D_", true},
        {"REDUN_A", true},  {"RM_POS_1", true},   {"RM_FLT_", true}, {"SF_SEL_2", true}, {"AI_V_1", true},
        {"AI_D_", true},    {"AO_V_4", true},     {"BI_V_", true},   {"BI_D_9", true},  {"BO_V_", true},
        {"IN_CTRL", true},  {"IN_CTRL2", true},   {"FEEDBAC", false}, {"REDUNX", false}, {"RM_POS", false},
        {"IN_CTR", false},  {"AW_D", false},      {"feedback", false},
    };
    for (const row& r : rows) {
        reset();
        // B reads A through a plain input in each row, so only the name of A's input decides
        // whether the loop stands.
        build({{"A", 6, {{r.field, "B.OUT"}}}, {"B", 6, {{"IN", "A.OUT"}}}});
        if (r.accepted) {
            open_listing_streams();
            setup_exec_order();
            // An accepted input does not order its producer either. A reads B yet stays ahead of
            // it, where a plain IN would have put B first.
            EXPECT_EQ(names(6), (std::vector<std::string>{"A", "B"})) << r.field;
        } else {
            // A refused loop ends the process, so these rows must run in a child.
            EXPECT_EXIT(order_in_child(), ::testing::ExitedWithCode(255), "A loop in the application") << r.field;
        }
    }
}

TEST_F(ExecOrder, LoopThroughUnitDelayIsAcceptedAndTheDelayRunsLast) {
    open_listing_streams();
    // A reads Z, Z reads B and B reads A. The FEEDBACK input of Z breaks this circle, and the type
    // of Z sends it to the end although A reads its output.
    build({{"A", 6, {{"IN", "Z.OUT"}}}, {"B", 6, {{"IN", "A.OUT"}}}, {"Z", 6, {{"FEEDBACK", "B.OUT"}}, "ZMINUS1"}});
    setup_exec_order();
    EXPECT_EQ(names(6), (std::vector<std::string>{"A", "B", "Z"}));
}

TEST_F(ExecOrder, CanIoNodeAndDelayBlocksTakeTheirFixedPlaces) {
    struct row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> blocks;  // name, type, in name order
        std::vector<std::string> order;
    };
    // Reads go to the front one by one, so R1 then R2 ends as R2 R1. In "all kinds" they are
    // followed by G_P and K_BI, then the FX_AIO_10C and FX_BO_16C nodes, then the RT_CAN_NTW
    // block. Delays and CAN_WRITE share the tail in their original order, as D_Z, E_W, I_ZB, J_ZI
    // show.
    const std::vector<row> rows = {
        {"reads in front reversed, write last",
         {{"A1", "A_NAME"}, {"M", "A_NAME"}, {"R1", "CAN_READ"}, {"R2", "CAN_READ"}, {"W", "CAN_WRITE"},
          {"Z", "A_NAME"}},
         {"R2", "R1", "A1", "M", "Z", "W"}},
        {"all kinds",
         {{"A_RT", "RT_CAN_NTW"}, {"B_AIO", "FX_AIO_10C"}, {"C_FX", "FX_BO_16C"}, {"D_Z", "ZMINUS1"},
          {"E_W", "CAN_WRITE"}, {"F_R1", "CAN_READ"}, {"G_P", "A_NAME"}, {"H_R2", "CAN_READ"}, {"I_ZB", "ZMINUS1_B"},
          {"J_ZI", "ZMINUS1_I"}, {"K_BI", "FX_BI_16C"}},
         {"H_R2", "F_R1", "G_P", "K_BI", "B_AIO", "C_FX", "A_RT", "D_Z", "E_W", "I_ZB", "J_ZI"}},
        {"only delays keep their order", {{"Z1", "ZMINUS1"}, {"Z2", "ZMINUS1"}, {"Z3", "ZMINUS1_I"}}, {"Z1", "Z2", "Z3"}},
        {"only reads are reversed", {{"R1", "CAN_READ"}, {"R2", "CAN_READ"}, {"R3", "CAN_READ"}}, {"R3", "R2", "R1"}},
        {"a single block", {{"W", "CAN_WRITE"}}, {"W"}},
        {"type names match exactly", {{"A", "ZMINUS1X"}, {"B", "CAN_READ_2"}, {"C", "A_NAME"}}, {"A", "B", "C"}},
    };
    for (const row& r : rows) {
        reset();
        open_listing_streams();
        std::vector<blk> blocks;
        // The blocks have no inputs, so their types alone decide the order.
        for (const auto& [name, type] : r.blocks) blocks.push_back({name, 5, {}, type});
        build(blocks);
        setup_exec_order();
        EXPECT_EQ(names(5), r.order) << r.what;
    }
    // The fixed places win over producer order, and groups 0 to 2 are left alone.
    reset();
    open_listing_streams();
    // Producer order would ask for Z before A, but a CAN_READ goes first and a ZMINUS1 last. In
    // group 2 the delay T stays ahead of U, which shows that the group was not touched.
    build({{"A", 5, {{"IN", "Z.OUT"}}, "CAN_READ"}, {"Z", 5, {}, "ZMINUS1"}, {"R", 2, {}, "CAN_READ"}, {"S", 2, {}, "A_NAME"},
           {"T", 2, {}, "ZMINUS1"}, {"U", 2, {}, "A_NAME"}});
    setup_exec_order();
    EXPECT_EQ(names(5), (std::vector<std::string>{"A", "Z"}));
    EXPECT_EQ(names(2), (std::vector<std::string>{"R", "S", "T", "U"}));
}

TEST_F(ExecOrder, ListingGoesIntoTmpBlkAndInfoAndThreadsAreCounted) {
    open_listing_streams();
    build({{"N", 0, {}}, {"F1", 9, {}}, {"A", 7, {{"IN", "B.OUT"}}}, {"B", 7, {}}, {"Q", 1, {}}});
    setup_exec_order();
    // Groups are listed from the highest number down to 0, and those without blocks are left out.
    // Here groups 9, 7, 1 and 0 appear in that order, and group 7 already shows B ahead of its
    // reader A.
    const std::string body =
        "\nBlock exec order list for rate group _R1\n\n"
        "blkname = F1 blockkind = A_NAME\n"
        "\nBlock exec order list for rate group _R10\n\n"
        "blkname = B blockkind = A_NAME\n"
        "blkname = A blockkind = A_NAME\n"
        "\nBlock exec order list for rate group _RQXSPL\n\n"
        "blkname = Q blockkind = A_NAME\n"
        "\nBlock exec order list for rate group _RNone\n\n"
        "blkname = N blockkind = A_NAME\n"
        "\n     end of exec order list for rate groups */\n\n";
    // The two files differ only in the indent of the opening line, five blanks here and four in
    // the info file.
    EXPECT_EQ(read_stream(output_streams.tmp_blk), "\n     /* Block exec order list for rate groups \n\n" + body);
    EXPECT_EQ(read_stream(output_streams.info), "\n    /* Block exec order list for rate groups \n\n" + body);
    // Groups 9 and 7 count as threads; groups 1 and 0 do not.
    EXPECT_EQ(rategroup_thread_count, 2);

    reset();
    open_listing_streams();
    build({{"N", 0, {}}, {"L", 2, {}}});
    setup_exec_order();
    // With blocks only in groups 2 and 0 the count is zero, although both groups are still listed.
    EXPECT_EQ(rategroup_thread_count, 0);
    EXPECT_EQ(read_stream(output_streams.tmp_blk),
              "\n     /* Block exec order list for rate groups \n\n"
              "\nBlock exec order list for rate group _RLL\n\nblkname = L blockkind = A_NAME\n"
              "\nBlock exec order list for rate group _RNone\n\nblkname = N blockkind = A_NAME\n"
              "\n     end of exec order list for rate groups */\n\n");
}

TEST_F(ExecOrder, ReorderConsistencyChecksEndTheRun) {
    build({{"A", 7, {}}, {"B", 7, {}}, {"C", 6, {}}});
    block_rec* a = find_block(block_tree_root, "A");
    block_rec* b = find_block(block_tree_root, "B");
    block_rec* c = find_block(block_tree_root, "C");
    // The extra parentheses make the redirection and the call one macro argument. The call runs in
    // a child, so the lists in this process stay as built for the checks that follow. Here a block
    // is asked to move in front of itself.
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), reorder_blocks(a, a)), ::testing::ExitedWithCode(255),
                "Error 1 in reorder_blocks");
    b->rategroup = 8;  // B's node is in the list of group 7, not 8
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), reorder_blocks(a, b)), ::testing::ExitedWithCode(255),
                "Error 2 in reorder_blocks");
    // The true group is put back so that B is found in its list and the next check gets past Error
    // 2.
    b->rategroup = 7;
    // A already stands in front of B, so there is no A behind B to move.
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), reorder_blocks(a, b)), ::testing::ExitedWithCode(255),
                "Error 3 in reorder_blocks");
    // C is in the list of group 6, so it cannot be found in A's group 7 either.
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), reorder_blocks(c, a)), ::testing::ExitedWithCode(255),
                "Error 3 in reorder_blocks");
    // The valid case: the first block is behind the second in the same list, and is moved directly
    // in front of it.
    reorder_blocks(b, a);
    EXPECT_EQ(names(7), (std::vector<std::string>{"B", "A"}));
}
}  // namespace
