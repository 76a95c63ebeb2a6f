// Operator-display points: the order check and sorts, the deletion of old
// descriptions, handle composition and the non-volatile addresses of tunables.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/blocktree.h"
#include "core/storage.h"
#include "service/hmi.h"

namespace {

// Death tests match only what the child process writes to stderr, while the messages under test go
// to stdout. The redirect is called inside the child, so the test program keeps its own stdout.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// The text as a regular expression that matches exactly it.
std::string literal(const std::string& text) {
    // Each character with a meaning in a regular expression gets a backslash, so "1 ." becomes "1
    // \." and the dot no longer matches any character. Line breaks pass through unchanged.
    std::string out;
    for (char c : text) {
        if (std::string("\\.[](){}*+?|^$").find(c) != std::string::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The reset comes first because it would otherwise wipe the new points. Order 0 means unordered,
// and one nonzero order is enough to set hmi_points_ordered, as check_hmi_order is run on such
// lists.
void set_points(const std::vector<hmi_point>& points) {
    reset_hmi_state();
    hmi_points = points;
    for (const hmi_point& p : points)
        if (p.order != 0) hmi_points_ordered = 1;
}

// This list and the one from orders() run in step: entry i of both belongs to the same point.
std::vector<std::string> refs() {
    std::vector<std::string> out;
    for (const hmi_point& p : hmi_points) out.push_back(p.reference);
    return out;
}
std::vector<int> orders() {
    std::vector<int> out;
    for (const hmi_point& p : hmi_points) out.push_back(p.order);
    return out;
}

// The points, handles and namespaces are global. One test moves the handle count close to its
// limit, which would end later tests if it were not reset.
class Hmi : public ::testing::Test {
protected:
    void TearDown() override { reset_hmi_state(); }
};

// Curve points are numbered from 100001, and the check takes 100000 off: 100002 becomes 2. They
// still come after the ordinary points, which gives the orders 1, 2, 1, 2. Among unordered points
// a prefix sorts first, so A.X precedes A.XY.
TEST_F(Hmi, OrderedPointsFirstArraysAfterThemUnorderedByReference) {
    const struct {
        const char* what;
        std::vector<hmi_point> in;
        std::vector<std::string> refs;
        std::vector<int> orders;
    } cases[] = {
        {"orders 2, 1, 3 and an unordered point",
         {{"B.X", "HB", 2}, {"A.X", "HA", 1}, {"D.X", "HD", 0}, {"C.X", "HC", 3}},
         {"A.X", "B.X", "C.X", "D.X"},
         {1, 2, 3, 0}},
        {"curve points numbered on their own after the ordinary points",
         {{"K2.HMI_VAL", "H4", 100002}, {"P.B", "H2", 2}, {"K1.HMI_VAL", "H3", 100001}, {"P.A", "H1", 1}},
         {"P.A", "P.B", "K1.HMI_VAL", "K2.HMI_VAL"},
         {1, 2, 1, 2}},
        {"unordered points after the ordered ones, sorted by reference",
         {{"B.A", "H1", 0}, {"Z.Z", "H2", 1}, {"A.XY", "H3", 0}, {"A.X", "H4", 0}},
         {"Z.Z", "A.X", "A.XY", "B.A"},
         {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_points(c.in);
        // The call does more than check: it sorts hmi_points in place and rewrites the curve
        // orders, so the lists are read afterwards.
        check_hmi_order();
        EXPECT_EQ(refs(), c.refs);
        EXPECT_EQ(orders(), c.orders);
    }
}

// With orders 1, 2 and 4 the gap is reported between the neighbours HB and HC. The gap messages
// name points by their second member, the duplicate message by their reference.
TEST_F(Hmi, OrderFaultsEndTheRunNamingThePoints) {
    const struct {
        const char* what;
        std::vector<hmi_point> in;
        const char* message;
    } cases[] = {
        {"a gap at the last point", {{"A.X", "HA", 1}, {"B.X", "HB", 2}, {"C.X", "HC", 4}},
         "ERROR:  No Gaps are allowed in the hmi point order:\nGAP IN ORDER: HB has an order value of 2 .\n"
         "              HC has an order value of 4.\n"},
        {"lowest order not 1", {{"A.X", "HA", 2}, {"B.X", "HB", 3}},
         "GAP IN ORDER: The following hmi_pt contains the lowest order number\n"
         "GAP IN ORDER: in the application and it is not 1 .\n              HA has an order value of 2.\n"},
        {"two points with one order", {{"A.X", "HA", 1}, {"B.X", "HB", 2}, {"C.X", "HC", 2}},
         "ERROR:  Duplicate ORDER on HMI blocks coming from:\nB.X and C.X.\n"},
        {"a gap among the curve points", {{"A.X", "HA", 1}, {"K.HMI_VAL", "HK", 100001}, {"L.HMI_VAL", "HL", 100003}},
         "GAP IN ORDER: HK has an order value of 2 .\n              HL has an order value of 100003.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_points(c.in);
        // The statement runs in a child process, so neither the exit nor the redirected stdout
        // touches the next case. The run must end with status 2.
        EXPECT_EXIT(
            {
                console_to_stderr();
                check_hmi_order();
            },
            ::testing::ExitedWithCode(2), literal(c.message));
    }
}

TEST_F(Hmi, ReferenceSortIsStableAndComparesSignedBytes) {
    // Equal references keep collection order; a byte above 127 sorts before ASCII.
    set_points({{"B.A", "H1", 0}, {"A.XY", "H2", 0}, {"A.X", "H3", 0}, {"A.X", "H4", 0}, {"\xC3.X", "H5", 0}});
    sort_points_by_reference(0);
    EXPECT_EQ(refs(), (std::vector<std::string>{"\xC3.X", "A.X", "A.X", "A.XY", "B.A"}));
    // Both points have the reference A.X, so only the block name tells whether H3, collected
    // first, has stayed first.
    EXPECT_EQ(hmi_points[1].block_name, "H3");
    EXPECT_EQ(hmi_points[2].block_name, "H4");
}

TEST_F(Hmi, OldDescriptionsOfThisApplicationOnlyAreDeleted) {
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hmi_desc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A name is deleted when the base, one space, a stamp and a known extension follow each other.
    // The stamp is either of the form 2020-01-02 03.04.05 or exactly the one of this run.
    const struct {
        const char* name;
        bool deleted;
    } files[] = {
        {"A*P 2020-01-02 03.04.05.sid", true},
        {"A*P 2020-01-02 03.04.05.unzipped.sid", true},
        {"A*P 2020-01-02 03.04.05.a2l", true},
        {"A*P 06-03-15 16:34:08.sid", true},         // this run's stamp
        {"A*P 07-03-15 16:34:08.sid", false},        // neither this run's stamp nor its form
        {"AXP 2020-01-02 03.04.05.sid", false},      // the '*' of the base is no wildcard
        {"A*PX 2020-01-02 03.04.05.sid", false},     // another application named A*PX
        {"A*P X 2020-01-02 03.04.05.sid", false},    // and one named "A*P X"
        {"A*P 2020-01-02 03.04.05.txt", false},
        {"A*P.kepsid", false},
    };
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before the deletion starts.
    for (const auto& f : files) std::ofstream(dir / f.name) << "x";
    delete_old_descriptions(dir.string() + "/", "A*P", "06-03-15 16:34:08");
    // Survivors are checked as well as deletions, since removing another application's description
    // would be as wrong as keeping an old one.
    for (const auto& f : files) EXPECT_EQ(!std::filesystem::exists(dir / f.name), f.deleted) << f.name;
    std::filesystem::remove_all(dir);
}

TEST_F(Hmi, EventHandlesAndNonVolatileAddresses) {
    // base | 0xC0000000 | ((code << 16 | flag bit 0x8000 | low) & 0xFFFFF)
    EXPECT_EQ(compose_event_handle(0x12, 0, 3, 0), 0xC0030012u);
    // Traced: 3 << 16 is 0x30000, with the flag bit and 0x12 it is 0x38012, and the base adds
    // 0x01000000 to the fixed 0xC0000000.
    EXPECT_EQ(compose_event_handle(0x12, 1, 3, 0x01000000), 0xC1038012u);
    EXPECT_EQ(compose_event_handle(0, 0, 0x1F, 0), 0xC00F0000u);  // code bits above 19 dropped

    // EE table layout: REAL words, INTEGER words, BOOLEAN bytes in whole words, TIME words, 40-byte strings.
    reset_storage_state();
    // In bytes these counts give 20 for REAL, 8 for INTEGER, 8 for BOOLEAN (6 rounded up to whole
    // words) and 4 for TIME. The expected addresses below add up these sizes.
    ee_row_count[vk_real] = 5;
    ee_row_count[vk_integer] = 2;
    ee_row_count[vk_boolean] = 6;
    ee_row_count[vk_timer] = 1;
    block_rec real_tune, bool_tune;
    real_tune.fields.resize(2);
    // The two blocks keep their row in different places: this one in the storage code of its first
    // field, the other in work[1] behind the mark in work[0].
    real_tune.fields[0].storage_kind = static_cast<short>(k_tune_mark);
    real_tune.fields[0].storage_code = 3;
    bool_tune.work[0] = k_tune_mark;
    bool_tune.work[1] = 4;
    // Row 3 times 4 bytes gives the offset 12 from the start of the table.
    EXPECT_EQ(ee_address_real(&real_tune), 0xE8000u + 12);
    EXPECT_EQ(ee_address_int(&real_tune), 0xE8000u + 20 + 12);
    // Booleans take one byte each, so row 4 lies 4 bytes after the REAL and INTEGER parts.
    EXPECT_EQ(ee_address_bool(&bool_tune), 0xE8000u + 20 + 8 + 4);
    // Strings come after the four other parts, and row 4 times 40 bytes gives 160.
    EXPECT_EQ(ee_address_string(&bool_tune), 0xE8000u + 20 + 8 + 8 + 4 + 160);
    // The fixture resets only the display state, so the row counts have to be cleared here.
    reset_storage_state();
}

// A block output of type REAL, for the debug items.
const template_value k_real_value = {"A", nullptr};
const template_field k_output = {nullptr, nullptr, "OUT", "", 0, ">", "", &k_real_value, "", "", "", 0, 0, nullptr};

// The field points back to its block and to itself, so an object must not be copied or moved: the
// copy's pointers would still lead to the old one.
struct owned_field {
    block_rec block;
    explicit owned_field(const std::string& name) {
        block.name = name;
        block.fields.resize(1);
        // The reference is taken after the resize; growing the vector later would leave it and the
        // producer pointer dangling.
        field_rec& f = block.fields[0];
        f.tfield = &k_output;
        f.owner = &block;
        f.name = "OUT";
        f.refname = name + ".OUT";
        f.value = "mr_r[0]";
        f.producer = &f;
    }
    field_rec* field() { return &block.fields[0]; }
};

// The namespace entries of the description as one text: "+N" opens N, "-" closes one,
// "i" an item.
std::string namespace_trace() {
    std::string out;
    for (const hmi_desc_entry& e : hmi_description) {
        if (e.op == hmi_desc_op::begin_namespace) out += "+" + e.name + " ";
        if (e.op == hmi_desc_op::end_namespace) out += "- ";
        if (e.op == hmi_desc_op::item) out += "i ";
    }
    return out;
}

// A variable reuses the namespaces it shares with the one before. From A.B to A.C only B is
// closed, A stays open and the depth remains 2. From A.B to F nothing is shared, so two are
// closed.
TEST_F(Hmi, DebugItemsOpenNamespacesByBlockAndSubBlock) {
    const struct {
        const char* what;
        std::vector<std::string> blocks;
        const char* trace;
        int depth;
    } cases[] = {
        {"A.B then A.C closes B and opens C inside A", {"A.B", "A.C"}, "+A +B i - +C i ", 2},
        {"D then D.E closes D before opening E", {"D", "D.E"}, "+D i - +E i ", 1},
        {"two variables of one block share its namespaces", {"A.B", "A.B"}, "+A +B i i ", 2},
        {"A.B then F closes both", {"A.B", "F"}, "+A +B i - - +F i ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_hmi_state();
        // The fields are held by pointer so that their addresses stay the same while the vector
        // grows.
        std::vector<std::unique_ptr<owned_field>> fields;
        for (const std::string& b : c.blocks) {
            fields.push_back(std::make_unique<owned_field>(b));
            HMI_dbugPt(fields.back()->field(), 0, "", "");
        }
        EXPECT_EQ(namespace_trace(), c.trace);
        EXPECT_EQ(hmi_namespace_depth, c.depth);
        // The trace and depth are checked before this call, since it closes what the last item
        // left open.
        hmi_close_namespaces();
        EXPECT_EQ(hmi_namespace_depth, 0);
        // Every item got a read-only REAL handle (class 110, type 2, region F) in row order.
        unsigned row = 0;
        for (const hmi_desc_entry& e : hmi_description) {
            if (e.op == hmi_desc_op::item) {
                // The low bits hold the row, counted from 0 since the reset: 0xC2F00000, then
                // 0xC2F00001.
                EXPECT_EQ(e.handle, 0xC2F00000u | row);
                ++row;
            }
        }
        EXPECT_EQ(hmi_handle_count, static_cast<int>(c.blocks.size()));
    }
}

TEST_F(Hmi, HandlesEndBeforeTheirRunningNumberWrapsAround) {
    owned_field f("A.B");
    // The row has 20 bits in the handle. One below the limit is 0xFFFFF, which gives the last
    // handle 0xC2FFFFFF; one more would carry into the bits above the row.
    hmi_handle_count = static_cast<int>(k_hmi_handles_max) - 1;
    EXPECT_EQ(field_handle(f.field(), 0, 0), 0xC2FFFFFFu);
    // The call above used up the last number, so this one must end the run instead of returning a
    // handle.
    EXPECT_EXIT(
        {
            console_to_stderr();
            field_handle(f.field(), 0, 0);
        },
        ::testing::ExitedWithCode(2), "ERROR:  Too many service handles in this application\\.");
}

}  // namespace
