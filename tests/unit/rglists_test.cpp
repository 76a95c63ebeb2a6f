// Rate-group table, execution lists, input resolution, the Block-ID list and the
// output reference counts, on small hand-built trees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "core/blocktree.h"
#include "core/platform_flags.h"
#include "core/realconst.h"
#include "core/rategroups.h"
#include "core/refcounts.h"
#include "core/settings.h"

namespace {
const template_value v_rate = {"\"160\"", nullptr};
const template_value v_real = {"A", nullptr};
const template_value v_str = {"C", nullptr};
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "160", "", "!", 0, 0, nullptr};
// The '>' is what make_field looks for when it decides whether a field gets a reference name.
const template_field f_out = {nullptr, nullptr, "OUT", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_in = {nullptr, nullptr, "IN", "", 0, "<", "NTCW", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_in2 = {nullptr, nullptr, "IN2", "", 0, "<", "NTCW", &v_real, "", "", "", 0, 0, nullptr};
// Has no flags, unlike the inputs above, so a reference stored in it must stay unresolved.
const template_field f_par = {nullptr, nullptr, "PAR", "", 0, ":", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_text = {nullptr, nullptr, "TEXT", "", 0, "<", "N", &v_str, "", "", "", 0, 0, nullptr};
const template_field f_member_in = {nullptr, nullptr, "X_", "", 0, "<", "N", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_member_out = {nullptr, nullptr, "Y_", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
// The direction is empty, so make_field gives the group itself no reference name. The tests add
// its instances by hand.
const template_field f_group = {nullptr, nullptr, "RPT", "", 1, "", "", nullptr, "", "", "", 1, 9, &f_member_in};
const template_field f_hyster = {nullptr, nullptr, "HYSTER", "", 0, "<", "NTCW", &v_real, "0.0", "", "", 0, 0, nullptr};

// Leaves out the properties pointer that the records below take from type_properties, and so
// serves as the block type without special treatment.
const template_rec t_plain = {"A_NAME", "PROCESS", "", &f_rate, nullptr};
// type_properties runs here during static initialisation, before main. The record keeps the
// address of its result, so that object has to outlive the record.
const template_rec t_pid2 = {"PID_2", "PROCESS", "", &f_rate, nullptr, &type_properties("PID_2")};
const template_rec t_zm1 = {"ZMINUS1", "PROCESS", "", &f_rate, nullptr, &type_properties("ZMINUS1")};
const template_rec t_cmp = {"A_COMPARE", "PROCESS", "", &f_rate, nullptr, &type_properties("A_COMPARE")};
const template_rec t_deadband = {"DEADBAND", "PROCESS", "", &f_rate, nullptr, &type_properties("DEADBAND")};
const template_rec t_atune = {"A_TUNE", "TUNE", "", &f_rate, nullptr, &type_properties("A_TUNE")};
const template_rec t_btune = {"B_TUNE", "TUNE", "", &f_rate, nullptr, &type_properties("B_TUNE")};
const template_rec t_itune = {"I_TUNE", "TUNE", "", &f_rate, nullptr, &type_properties("I_TUNE")};
const template_rec t_ttune = {"T_TUNE", "TUNE", "", &f_rate, nullptr, &type_properties("T_TUNE")};
const template_rec t_stune = {"S_TUNE", "TUNE", "", &f_rate, nullptr, &type_properties("S_TUNE")};

// Builds a field as a value, which the caller then copies into a block or a group. An output also
// gets its reference name, such as "SUM.OUT", the text an input must hold to be counted as its
// reader. An input keeps an empty refname.
field_rec make_field(block_rec* b, const template_field* tf, const std::string& name, const std::string& value) {
    field_rec f;
    f.tfield = tf;
    f.owner = b;
    f.name = name;
    f.value = value;
    if (tf->direction != nullptr && std::string(tf->direction).find('>') != std::string::npos)
        f.refname = b->name + "." + name;
    return f;
}

// Console text goes to standard output; death tests see standard error.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// The block tree, the rate-group table and the platform flags are global, so they are reset on
// both sides of each test. A test first adds its blocks, then calls build_rglists, which fills the
// lists and resolves the inputs to their producers, and after that count_output_references where
// counts are wanted. Producers are pointers to fields inside the blocks' vectors, so a block must
// have its fields before the build: adding one later may move them and leave the pointers
// dangling.
class RgLists : public ::testing::Test {
protected:
    // Also called directly by tests that loop over rows, to start each row with an empty tree.
    void SetUp() override {
        reset_block_tree();
        reset_rategroup_table();
        reset_platform_flags();
        autorun_mode = 1;
    }
    void TearDown() override {
        reset_block_tree();
        reset_rategroup_table();
        reset_platform_flags();
    }

    // A block with OUT, IN and IN2 (inputs given as value texts) in rate group rg.
    static block_rec* add(const std::string& name, int rg, const std::string& in = "0.0", const std::string& in2 = "0.0",
                          const template_rec* t = &t_plain) {
        block_rec* b = insert_block(name);
        b->tmpl = t;
        // The group is set directly from rg; the RATEGRP text below stays "160" whatever rg is.
        b->rategroup = rg;
        // The order of these fields matters: tests address OUT as element 1 and IN as element 2.
        b->fields.push_back(make_field(b, &f_rate, "RATEGRP", "\"160\""));
        b->fields.push_back(make_field(b, &f_out, "OUT", ""));
        b->fields.push_back(make_field(b, &f_in, "IN", in));
        b->fields.push_back(make_field(b, &f_in2, "IN2", in2));
        return b;
    }
    // Gives the block names in list order, and an empty vector for a null list.
    static std::vector<std::string> names(const rglist_node* n) {
        std::vector<std::string> v;
        for (; n != nullptr; n = n->next) v.push_back(n->block->name);
        return v;
    }
    // The field must exist in the block, because the search result is dereferenced without a
    // check.
    static field_rec& field(block_rec* b, const std::string& name) { return *find_field_in_array(b->fields, name); }
};

TEST_F(RgLists, TableRowsAndConversions) {
    struct row {
        const char* name;
        int frames;
    };
    const row rows[k_rategroup_rows] = {{"_RNone", 0}, {"_RQXSPL", 32}, {"_RLL", 32}, {"_R160", 32}, {"_R80", 16},
                                        {"_R40", 8},   {"_R20", 4},     {"_R10", 2},  {"_R5", 1},    {"_R1", 1},
                                        {"_RNA", 1},   {"_RNA", 1},     {"_RNA", 1},  {"_RNA", 1},   {"_RNA", 1},
                                        {"_RNA", 1}};
    for (int i = 0; i < k_rategroup_rows; ++i) {
        const rategroup_entry& e = rategroup_table[i];
        EXPECT_STREQ(e.name, rows[i].name) << i;
        EXPECT_EQ(e.frame_count, rows[i].frames) << i;
        // Row i owns bit i - 1, and row 0 has none: _R160 in row 3 gives 1 << 2 = 0x4. The
        // used_groups masks in later tests are made of these bits.
        const int bit = i == 0 ? 0 : 1 << (i - 1);
        EXPECT_EQ(e.bit, bit) << i;
        // Every faster row (higher index) and 0x8000.
        int faster = 0;
        if (i != 0) {
            // For row 3 the loop sets bits 3 to 14, which is 0x7FF8, and with 0x8000 the mask is
            // 0xFFF8. Row 15 has no faster row and keeps 0x8000 alone.
            for (int j = i + 1; j < k_rategroup_rows; ++j) faster |= 1 << (j - 1);
            faster |= 0x8000;
        }
        EXPECT_EQ(e.faster_mask, faster) << i;
        EXPECT_EQ(e.list, nullptr);
    }
    // The texts carry their quotes, as a RATEGRP value does. Three rows run 32 frames, and 160 ms
    // has to select row 3 among them.
    const struct {
        const char* text;
        int ms;
        int index;
    } conv[] = {{"\"1\"", 1, 9},   {"\"5\"", 5, 8},   {"\"10\"", 10, 7}, {"\"20\"", 20, 6},
                {"\"40\"", 40, 5}, {"\"80\"", 80, 4}, {"\"160\"", 160, 3}};
    for (const auto& c : conv) {
        EXPECT_EQ(rategrp_index(c.text), c.index) << c.text;
        EXPECT_EQ(rategrp_index_ms(c.ms), c.index) << c.ms;
    }
    // The statement runs in a child process, so neither the exit nor the redirected output reaches
    // the test itself. Without its quotes 160 is refused, and exit status 255 is expected.
    EXPECT_EXIT((console_to_stderr(), rategrp_index("160")), ::testing::ExitedWithCode(255),
                "Bad Rate Group > 160 < encountered!");
    EXPECT_EXIT((console_to_stderr(), rategrp_index_ms(15)), ::testing::ExitedWithCode(255),
                "Bad Rate Group > 15 < encountered!");
}

TEST_F(RgLists, ListsHoldNamesInOrderWithSubBlocksBeforeTheirParent) {
    add("B", 3);
    add("A", 3);
    add("A.X", 3);
    add("A.X.Y", 3);
    add("A.W", 3);
    add("C", 7);
    add("NONE", 0);
    add("LL1", 2);
    // Two-digit numbers, M10 to M49, keep name order and number order the same.
    for (int i = 0; i < 40; ++i) add(std::string("M").append(std::to_string(10 + i)), 3);
    block_tree_root = balance_block_chain(block_tree_root);
    build_rglists();

    // Names ascend among siblings, but a sub-block comes before its parent at each depth: A.X.Y
    // precedes A.X, and both precede A.
    std::vector<std::string> expect = {"A.W", "A.X.Y", "A.X", "A"};
    expect.push_back("B");
    for (int i = 0; i < 40; ++i) expect.push_back(std::string("M").append(std::to_string(10 + i)));
    EXPECT_EQ(names(rategroup_table[3].list), expect);
    EXPECT_EQ(names(rategroup_table[7].list), std::vector<std::string>{"C"});
    EXPECT_EQ(names(rategroup_table[0].list), std::vector<std::string>{"NONE"});
    EXPECT_EQ(names(rategroup_table[2].list), std::vector<std::string>{"LL1"});
    int total = 0;
    for (const rategroup_entry& e : rategroup_table) total += rglist_length(e.list);
    // 45 blocks in row 3 and one each in rows 7, 0 and 2, so no block is lost or listed twice.
    EXPECT_EQ(total, 48);
}

// Plain name order would give A, A.X, B. The tree is left unbalanced here, so the order must not
// depend on balancing.
TEST_F(RgLists, SmallestCaseOfSubBlockOrder) {
    add("B", 3);
    add("A", 3);
    add("A.X", 3);
    build_rglists();
    EXPECT_EQ(names(rategroup_table[3].list), (std::vector<std::string>{"A.X", "A", "B"}));
}

TEST_F(RgLists, InputsResolveToTheirProducersAndMarkUsedGroups) {
    block_rec* sum = add("SUM", 7);
    // The second form puts the name of the producer's rate group in front; both must lead to the
    // same field.
    block_rec* pid = add("PID1", 3, "SUM.OUT", "_R10.SUM.OUT");
    block_rec* lit = add("LIT", 7, "RC_2_5", "SUM");  // a constant name and a bare block name
    block_rec* self = add("SELF", 5, "SELF.OUT", "sum.out");
    build_rglists();

    EXPECT_EQ(field(pid, "IN").producer, &field(sum, "OUT"));
    EXPECT_EQ(field(pid, "IN2").producer, &field(sum, "OUT"));
    EXPECT_EQ(field(lit, "IN").producer, nullptr);
    EXPECT_EQ(field(lit, "IN2").producer, nullptr);
    EXPECT_EQ(field(self, "IN").producer, &field(self, "OUT"));
    // Block names match exactly: "sum" names no block.
    EXPECT_EQ(field(self, "IN2").producer, nullptr);
    // The 160 ms reader sets bit 0x4 in the producer block's and field's masks.
    EXPECT_EQ(sum->used_groups, 0x4);
    EXPECT_EQ(field(sum, "OUT").used_groups, 0x4);
    // A block that reads its own output marks its own group too: row 5 gives 1 << 4 = 0x10.
    EXPECT_EQ(self->used_groups, 0x10);
    EXPECT_EQ(pid->used_groups, 0);
    // A field without the connectable flag is never resolved.
    block_rec* par = insert_block("PAR1");
    par->tmpl = &t_plain;
    par->fields.push_back(make_field(par, &f_par, "PAR", "SUM.OUT"));
    // PAR1 was inserted after the build, so the resolving pass is run again on the tree. SUM.OUT
    // exists, which leaves the field's template as the reason for the null producer.
    resolve_block_inputs(block_tree_root);
    EXPECT_EQ(par->fields[0].producer, nullptr);
}

TEST_F(RgLists, StringInputsLoseTheirQuotesOnlyWhenTheyNameAField) {
    add("SRC", 4);
    block_rec* s = insert_block("STR");
    s->tmpl = &t_plain;
    s->rategroup = 4;
    s->fields.push_back(make_field(s, &f_text, "TEXT", "\"SRC.OUT\""));
    block_rec* t = insert_block("STR2");
    t->tmpl = &t_plain;
    t->rategroup = 4;
    // Has the shape of a reference, but no block is called hello, so the text must keep its
    // quotes.
    t->fields.push_back(make_field(t, &f_text, "TEXT", "\"hello.world\""));
    build_rglists();
    EXPECT_EQ(s->fields[0].value, "SRC.OUT");
    EXPECT_NE(s->fields[0].producer, nullptr);
    EXPECT_EQ(t->fields[0].value, "\"hello.world\"");
    EXPECT_EQ(t->fields[0].producer, nullptr);
}

TEST_F(RgLists, RepeatGroupInstancesResolveForTheirBlock) {
    block_rec* src = add("SRC", 8);
    block_rec* g = insert_block("GRP");
    g->tmpl = &t_plain;
    g->rategroup = 6;
    field_rec grp = make_field(g, &f_group, "RPT", "");
    grp.instances.push_back(make_field(g, &f_member_in, "X_1", "1.0"));
    // Names an input of SRC, which shows that a producer need not be an output.
    grp.instances.push_back(make_field(g, &f_member_in, "X_2", "SRC.IN2"));
    // Copies the group with its instances, so the checks below must look in g->fields and not in
    // grp.
    g->fields.push_back(grp);
    build_rglists();
    EXPECT_EQ(g->fields[0].instances[0].producer, nullptr);
    EXPECT_EQ(g->fields[0].instances[1].producer, &field(src, "IN2"));
    // GRP reads from row 6, hence 1 << 5 = 0x20; a reader inside a repeat group marks the
    // producer's block like any other.
    EXPECT_EQ(src->used_groups, 0x20);
}

TEST_F(RgLists, BlockIdListIsOrderedByIdWithEqualIdsInWalkOrder) {
    struct block_row {
        const char* name;
        int id;
        const template_rec* t;
    };
    const block_row blocks[] = {{"A", 7, &t_plain}, {"B", 1, &t_plain}, {"C", 7, &t_plain}, {"D", 9, &t_atune},
                           {"E", 5, &t_stune}, {"F", 3, &t_itune}, {"G", 2, &t_btune}, {"H", 4, &t_ttune},
                           {"H.S", 0, &t_plain}};
    for (const block_row& s : blocks) {
        block_rec* b = add(s.name, 3, "0.0", "0.0", s.t);
        b->block_id = s.id;
    }
    // Balanced: root E, left C (A, B, D), right G (F, H with H.S); the walk meets
    // E, C, A, B, D, G, F, H, H.S.
    block_tree_root = balance_block_chain(block_tree_root);
    // The expected order of equal IDs rests on this tree shape, so the test stops here if
    // balancing yields another root.
    ASSERT_EQ(block_tree_root->name, "E");
    build_numeric_list(block_tree_root);
    std::vector<std::string> got = names(rg_all_list);
    // C is met before A, so it stays before A among the two blocks with ID 7.
    EXPECT_EQ(got, (std::vector<std::string>{"H.S", "B", "E", "C", "A"}));
    // Building again gives the same list, not a doubled one.
    build_numeric_list(block_tree_root);
    EXPECT_EQ(names(rg_all_list), got);
}

// Output reference counts.
class RefCounts : public RgLists {};

TEST_F(RefCounts, CountsAndMarksByRateGroupAndBlockType) {
    struct row {
        const char* what;
        const template_rec* producer_type;
        const template_rec* reader_type;
        int reader_group;  // the producer is in 6
        int readers;
        int cpu_kind;
        int count;
        int kind;
    };
    // One plain reader counts 1. A PID_2 producer, a reader in another group and a ZMINUS1 reader
    // each add 1, so the fifth row gives 1 + 1 + 1 + 1 = 4. Two plain readers in another group
    // give 2 * 2 = 4. Where several cases meet, kind 25 wins over 24, and 24 over 17. CPU kind 2
    // drops the extras and the kind.
    const row rows[] = {
        {"three plain readers of the own group", &t_plain, &t_plain, 6, 3, 0, 3, 0},
        {"PID_2 read from its own group", &t_pid2, &t_plain, 6, 1, 0, 2, 24},
        {"PID_2 read from another group", &t_pid2, &t_plain, 3, 1, 0, 3, 24},
        {"plain read by a ZMINUS1", &t_plain, &t_zm1, 6, 1, 0, 2, 25},
        {"PID_2 read by a ZMINUS1 of another group", &t_pid2, &t_zm1, 3, 1, 0, 4, 25},
        {"plain read from another group", &t_plain, &t_plain, 9, 2, 0, 4, 17},
        {"CPU kind 2: one per input, no kind", &t_pid2, &t_zm1, 3, 3, 2, 3, 0},
    };
    for (const row& r : rows) {
        SetUp();
        // Has to follow SetUp, which resets the platform flags.
        platform_flags.cpu_kind = r.cpu_kind;
        block_rec* p = add("P", 6, "0.0", "0.0", r.producer_type);
        for (int i = 0; i < r.readers; ++i)
            add(std::string("R").append(std::to_string(i)), r.reader_group, "P.OUT", "0.0", r.reader_type);
        build_rglists();
        count_output_references(block_tree_root);
        EXPECT_EQ(field(p, "OUT").ref_count, r.count) << r.what;
        EXPECT_EQ(field(p, "OUT").storage_kind, r.kind) << r.what;
        // P's own input is never a reference target here, so its count stays 0.
        EXPECT_EQ(field(p, "IN").ref_count, 0) << r.what;
    }
}

TEST_F(RefCounts, OnlyInputsThatNameTheReferenceExactlyAreCounted) {
    block_rec* p = add("P", 6);
    add("R1", 6, "_R20.P.OUT", "P.OUT");  // prefixed form resolves but is not counted
    add("R2", 6, "P.out", "0.0");         // field names resolve ignoring case, counting does not
    block_rec* rg = insert_block("RG");
    rg->tmpl = &t_plain;
    rg->rategroup = 6;
    field_rec grp = make_field(rg, &f_group, "RPT", "");
    grp.instances.push_back(make_field(rg, &f_member_in, "X_1", "P.OUT"));
    // A block may read an output of its own repeat group. The text must equal the refname that
    // make_field builds for Y_1, which is "RG.Y_1".
    grp.instances.push_back(make_field(rg, &f_member_in, "X_2", "RG.Y_1"));
    grp.instances.push_back(make_field(rg, &f_member_out, "Y_1", ""));
    rg->fields.push_back(grp);
    build_rglists();
    // Element 2 is IN. Both inputs have a producer, so their absence from the count below comes
    // from their spelling and not from a failed lookup.
    EXPECT_NE(find_block(block_tree_root, "R1")->fields[2].producer, nullptr);
    EXPECT_NE(find_block(block_tree_root, "R2")->fields[2].producer, nullptr);
    count_output_references(block_tree_root);
    EXPECT_EQ(field(p, "OUT").ref_count, 2);  // R1.IN2 and RG's X_1
    EXPECT_EQ(rg->fields[0].instances[2].ref_count, 1);
}

TEST_F(RefCounts, CompareAndDeadbandAreListedOnlyWithHysteresisInUse) {
    struct row {
        const template_rec* t;
        const char* hyster;
        bool connected;
        int listed;
    };
    // A literal zero or a constant worth zero means no hysteresis. A nonzero value, a connected
    // input, or a text starting with * or # counts as in use, even when the digits after the mark
    // are 0.0. A plain type is not listed whatever HYSTER holds.
    const row rows[] = {
        {&t_cmp, "0.0", false, 0},    {&t_cmp, "0.5", false, 1},     {&t_cmp, "RC_0_0", false, 0},
        {&t_cmp, "RC_0_5", false, 1}, {&t_cmp, "*0.0", false, 1},    {&t_cmp, "#0.0", false, 1},
        {&t_cmp, "SRC.OUT", true, 1}, {&t_deadband, "0.0", false, 0}, {&t_deadband, "-2", false, 1},
        {&t_plain, "0.5", false, 0},
    };
    for (const row& r : rows) {
        SetUp();
        // SetUp does not touch the constants table. RC_0_5 has to be entered again after this
        // reset, or its name would be read as a number and give 0.
        reset_real_constants();
        rclookup(0.5);
        add("SRC", 6);
        block_rec* b = add("CMP", 6, "0.0", "0.0", r.t);
        // Fills element 4, so that HYSTER lands at the position it is expected in.
        b->fields.push_back(make_field(b, &f_in, "IN3", "0.0"));
        b->fields.push_back(make_field(b, &f_hyster, "HYSTER", r.hyster));  // element 5
        build_rglists();
        EXPECT_EQ(b->fields[5].producer != nullptr, r.connected) << r.hyster;
        // The address of OUT is taken after the last push_back, since a growing vector may move
        // its elements.
        EXPECT_EQ(needs_temp_buffer(&b->fields[1]), r.listed) << r.t->name << " " << r.hyster;
    }
    EXPECT_EQ(needs_temp_buffer(nullptr), 0);
}

TEST_F(RefCounts, ListedTypesAreRecognisedByExactName) {
    struct row {
        const char* type;
        int listed;
    };
    // The rows with 0 differ from a listed name by a longer end, by case, by a missing last
    // character or by an added prefix, so neither a prefix match nor a search within the name
    // would pass.
    const row rows[] = {{"ACCUM", 1},     {"LATCH1", 1},   {"SIO232PORT", 1}, {"ZMINUS1_I", 1}, {"WR_BYTE", 1},
                        {"SYS_INFO", 1},  {"INTERFACE", 1}, {"LATCH_AE", 1},  {"PID_2X", 0},    {"pid_2", 0},
                        {"A_NAME", 0},    {"ZMINUS", 0},    {"B_ZMINUS1", 0}, {"CO_SDO", 1},    {"FX_TC_8C", 1}};
    for (const row& r : rows) {
        SetUp();
        const template_rec t = {r.type, "X", "", &f_rate, nullptr, &type_properties(r.type)};
        block_rec* b = add("B", 6, "0.0", "0.0", &t);
        EXPECT_EQ(needs_temp_buffer(&b->fields[1]), r.listed) << r.type;
        // The block points to t, which ends with this pass of the loop. Emptying the tree first
        // keeps it from holding a pointer to a dead record when SetUp or TearDown runs next.
        reset_block_tree();
    }
}
}  // namespace
