#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/blocktree.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"

namespace {
// A small hand-made template: PID_2 with RATEGRP, an input, the main output and a
// repeat group; and SUMMER without a field named like itself.
const template_value v_rate = {"\"160\"", nullptr};
const template_value v_real = {"A", nullptr};
const template_value v_bool = {"B", nullptr};
const template_value v_int = {"I", nullptr};
const template_value v_str = {"S", nullptr};
const template_value v_bad = {"Q9", nullptr};
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "160", "", "!", 0, 0, nullptr};
const template_field f_in = {nullptr, nullptr, "IN", "", 0, "<", "N", &v_real, "0.0", "", "!", 0, 0, nullptr};
const template_field f_out = {nullptr, nullptr, "OUT", "", 0, ">", "", &v_real, "0.0", "", "", 0, 0, nullptr};
const template_field f_main = {nullptr, nullptr, "PID_2", "", 0, ">", "", &v_bool, "FALSE", "", "", 0, 0, nullptr};
const template_field f_member = {nullptr, nullptr, "X_", "", 0, "<", "N", &v_int, "0", "", "", 0, 0, nullptr};
const template_field f_group = {nullptr, nullptr, "RPT", "", 1, "", "", nullptr, "", "", "", 1, 9, &f_member};
const template_field f_any = {nullptr, nullptr, "ANY", "", 0, "<", "N", &v_str, "", "", "", 0, 0, nullptr};
const template_field f_bad = {nullptr, nullptr, "BAD", "", 0, ":", "", &v_bad, "", "", "", 0, 0, nullptr};
const template_rec t_pid = {"PID_2", "PROCESS", "", &f_rate, nullptr, &type_properties("PID_2")};
const template_rec t_sum = {"SUMMER", "MATH", "", &f_rate, nullptr};
const template_rec t_latch = {"LATCH_AE", "PROCESS", "", &f_rate, nullptr, &type_properties("LATCH_AE")};

class BlockTree : public ::testing::Test {
protected:
    void SetUp() override { reset_block_tree(); }
    void TearDown() override { reset_block_tree(); }

    static block_rec* add(const std::string& name, const template_rec* t = &t_pid) {
        block_rec* b = insert_block(name);
        b->tmpl = t;
        return b;
    }
    static void give_fields(block_rec* b) {
        for (const template_field* tf : {&f_rate, &f_in, &f_out, &f_main, &f_group}) {
            field_rec f;
            f.tfield = tf;
            f.owner = b;
            f.name = tf->name;
            if (tf->kind == 1) {
                for (int i = 1; i <= 2; ++i) {
                    field_rec m;
                    m.tfield = &f_member;
                    m.owner = b;
                    m.name = "X_" + std::to_string(i);
                    f.instances.push_back(m);
                }
            }
            b->fields.push_back(f);
        }
    }
    static std::vector<std::string> chain(block_rec* first) {
        std::vector<std::string> names;
        for (block_rec* b = first; b != nullptr; b = b->right) names.push_back(b->name);
        return names;
    }
};

TEST_F(BlockTree, InsertionKeepsSortedChainsAndChildChains) {
    for (const char* n : {"M", "C", "X", "A", "C.Z", "C.B", "B", "Z"}) add(n);
    EXPECT_EQ(chain(block_tree_root), (std::vector<std::string>{"A", "B", "C", "M", "X", "Z"}));
    block_rec* c = find_block(block_tree_root, "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(chain(c->child), (std::vector<std::string>{"C.B", "C.Z"}));
    // A second record with the same name reuses the block.
    EXPECT_EQ(insert_block("C.B"), find_block(block_tree_root, "C.B"));
    EXPECT_EQ(chain(block_tree_root).size(), 6u);
}

// The tree as text: each chain in order, a block's child chain in brackets after it.
std::string shape(const block_rec* first) {
    std::string s;
    for (const block_rec* b = first; b != nullptr; b = b->right) {
        if (!s.empty()) s += ' ';
        s += b->name;
        if (b->child != nullptr) s += "(" + shape(b->child) + ")";
    }
    return s;
}

TEST_F(BlockTree, PlaceOfEveryBlockIsTheSameInAnyRecordOrder) {
    // A sub-block lies in the child chain of the longest block name that is its prefix
    // up to a dot; names that sort between a parent and its sub-blocks (P-X, A-X) and a
    // missing middle level (A.D of A.D.E, Q of Q.R) must not change that.
    const std::vector<std::string> names = {"A",   "A.B", "A.B.C", "A-X", "A.D.E", "B",  "P",
                                            "P-X", "P.B", "P.B.Q", "Q.R", "C",     "C.1"};
    const std::string expected = "A(A.B(A.B.C) A.D.E) A-X B C(C.1) P(P.B(P.B.Q)) P-X Q.R";
    std::vector<std::vector<std::string>> orders = {names, std::vector<std::string>(names.rbegin(), names.rend())};
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    orders.push_back(sorted);
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        std::vector<std::string> o = names;
        std::shuffle(o.begin(), o.end(), rng);
        orders.push_back(o);
    }
    // Each order once linked block by block, once with the links held until all are read.
    for (size_t k = 0; k < 2 * orders.size(); ++k) {
        const std::vector<std::string>& order = orders[k / 2];
        const bool held = k % 2 == 1;
        reset_block_tree();
        if (held) hold_block_links();
        std::string listed = held ? "held: " : "";
        block_rec* first = nullptr;
        for (const std::string& n : order) {
            block_rec* b = add(n);
            if (first == nullptr) first = b;
            listed += n + " ";
        }
        if (held) {
            // While the links are held a block is still found again by its name.
            EXPECT_EQ(insert_block(order.front()), first) << listed;
            EXPECT_EQ(block_tree_root, nullptr) << listed;
            link_held_blocks();
        }
        EXPECT_EQ(shape(block_tree_root), expected) << listed;
        block_tree_root = balance_block_chain(block_tree_root);
        for (const std::string& n : names) {
            block_rec* b = find_block(block_tree_root, n);
            ASSERT_NE(b, nullptr) << n << " after " << listed;
            EXPECT_EQ(b->name, n);
        }
        EXPECT_EQ(find_block(block_tree_root, "A.D"), nullptr);
        EXPECT_EQ(find_block(block_tree_root, "P.C"), nullptr);
        // The walk over all blocks of a type visits them in one order whatever the file's.
        std::vector<std::string> walked;
        walk_blocks_of_type(
            block_tree_root, "PID_2",
            [](const char*, block_rec* b, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(b->name); },
            &walked);
        EXPECT_EQ(walked, (std::vector<std::string>{"C", "A-X", "A", "A.B", "A.B.C", "A.D.E", "B", "C.1", "P-X", "P",
                                                    "P.B", "P.B.Q", "Q.R"}))
            << listed;
    }
}

TEST_F(BlockTree, BalancingAndLookupsOnBothForms) {
    block_rec* two = nullptr;
    add("A");
    add("B");
    two = balance_block_chain(block_tree_root);
    EXPECT_EQ(two->name, "A");
    EXPECT_EQ(two->left, nullptr);
    reset_block_tree();
    add("A");
    add("B");
    add("C");
    block_rec* three = balance_block_chain(block_tree_root);
    EXPECT_EQ(three->name, "B");
    ASSERT_NE(three->left, nullptr);
    ASSERT_NE(three->right, nullptr);
    EXPECT_EQ(three->left->name, "A");
    EXPECT_EQ(three->right->name, "C");

    reset_block_tree();
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) names.push_back(std::string("B").append(std::to_string(100 + i)));
    for (const std::string& n : names) add(n);
    add("B120.SUB");
    block_tree_root = balance_block_chain(block_tree_root);
    for (const std::string& n : names) EXPECT_NE(find_block(block_tree_root, n), nullptr) << n;
    EXPECT_NE(find_block(block_tree_root, "B120.SUB"), nullptr);
    EXPECT_EQ(find_block(block_tree_root, "B099"), nullptr);
    EXPECT_EQ(find_block(block_tree_root, "B200"), nullptr);
}

// The shortcut for a block's own name gives what the lookup by that name gives, also
// where find_block changes the name (a blank, the "_R" prefix of a channel reference)
// and for a block that was never entered under its name.
TEST_F(BlockTree, OwnNameFindsWhatTheLookupFinds) {
    const struct {
        const char* name;
        bool found_itself;
    } cases[] = {
        {"P", true}, {"P.SUB", true}, {"_RATE", true}, {"_R1.P", false}, {"A B", false},
    };
    add("P");
    std::vector<block_rec*> blocks;
    for (const auto& c : cases) blocks.push_back(c.name == std::string("P") ? find_block(block_tree_root, "P") : add(c.name));
    block_tree_root = balance_block_chain(block_tree_root);
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(find_block_named_as(blocks[i]), find_block(block_tree_root, cases[i].name));
        EXPECT_EQ(find_block_named_as(blocks[i]) == blocks[i], cases[i].found_itself);
    }
    // "_R1.P" is looked up as "P"; "A B" as "A", which is no block.
    EXPECT_EQ(find_block_named_as(blocks[3]), blocks[0]);
    EXPECT_EQ(find_block_named_as(blocks[4]), nullptr);
    block_rec* unnamed = GET_UST_BLOCK("Q");
    EXPECT_EQ(find_block_named_as(unnamed), nullptr);
    EXPECT_EQ(find_block_named_as(nullptr), nullptr);
}

// The tune-block lookup gives what find_block gives where that is a tune block, also
// for the names find_block changes, and keeps up with blocks added later; a block linked
// into the tree without a name in the table is still found by the walk.
TEST_F(BlockTree, TuneBlocksAreFoundAsFindBlockFindsThem) {
    static const template_rec t_atune = {"A_TUNE", "SERV", "", &f_rate, nullptr, &type_properties("A_TUNE")};
    static const template_rec t_itune = {"I_TUNE", "SERV", "", &f_rate, nullptr, &type_properties("I_TUNE")};
    add("P");
    block_rec* gain = add("P.GAIN", &t_atune);
    block_rec* reset = add("P.RESET", &t_itune);
    add("Q", &t_sum);
    block_tree_root = balance_block_chain(block_tree_root);
    const struct {
        const char* name;
        block_rec* tune;
    } cases[] = {
        {"P.GAIN", gain}, {"P.GAIN more", gain}, {"_R7.P.GAIN", gain}, {"P.RESET", reset},
        {"Q", nullptr},   {"P", nullptr},        {"P.NONE", nullptr},  {"", nullptr},
    };
    for (int pass = 0; pass < 2; ++pass) {
        // First with the walk not yet made (a search as find_block does), then with it.
        if (pass == 1) blocks_in_walk_order();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " pass " + std::to_string(pass));
            EXPECT_EQ(find_tune_block(c.name), c.tune);
            block_rec* b = find_block(block_tree_root, c.name);
            EXPECT_EQ(is_tune_block(b) ? b : nullptr, c.tune);
        }
    }
    block_rec* later = add("P.LATER", &t_atune);
    EXPECT_EQ(find_tune_block("P.LATER"), later);
    blocks_in_walk_order();
    EXPECT_EQ(find_tune_block("P.LATER"), later);
    EXPECT_EQ(find_tune_block("P.GAIN"), gain);

    // A block that only the links know: the walk made after it finds it.
    block_rec* hidden = GET_UST_BLOCK("ZZ");
    hidden->tmpl = &t_atune;
    block_rec* last = block_tree_root;
    while (last->right != nullptr) last = last->right;
    last->right = hidden;
    add("P.AFTER");
    blocks_in_walk_order();
    EXPECT_EQ(find_block(block_tree_root, "ZZ"), hidden);
    EXPECT_EQ(find_tune_block("ZZ"), hidden);
    EXPECT_EQ(find_block(block_tree_root, "ZY"), nullptr);
}

TEST_F(BlockTree, FieldReferences) {
    block_rec* pid = add("PID1");
    give_fields(pid);
    block_rec* sum = add("SUM", &t_sum);
    give_fields(sum);
    block_rec* lower = add("pid1");
    give_fields(lower);
    struct row {
        const char* ref;
        const block_rec* block;
        const char* field;
    };
    const row rows[] = {
        {"PID1.OUT", pid, "OUT"},       {"_R20.PID1.OUT", pid, "OUT"}, {"PID1.OUT more text", pid, "OUT"},
        {"PID1.out", pid, "OUT"},       {"pid1.OUT", lower, "OUT"},    {"PID1.X_2", pid, "X_2"},
        {"PID1", pid, "PID_2"},         {"SUM", nullptr, nullptr},     {"PID1.RPT", nullptr, nullptr},
        {"Pid1.OUT", nullptr, nullptr}, {"NOPE.OUT", nullptr, nullptr}, {"", nullptr, nullptr},
        {".OUT", nullptr, nullptr},
    };
    for (const row& r : rows) {
        field_rec* f = find_field(r.ref);
        if (r.field == nullptr) {
            EXPECT_EQ(f, nullptr) << r.ref;
        } else {
            ASSERT_NE(f, nullptr) << r.ref;
            EXPECT_EQ(f->owner, r.block) << r.ref;
            EXPECT_EQ(f->name, r.field) << r.ref;
        }
    }
    block_rec* out = nullptr;
    EXPECT_EQ(find_field_ref("PID1.NONE", &out), nullptr);
    EXPECT_EQ(out, pid);  // the block is reported even when the field is not found
}

TEST_F(BlockTree, BlockOfTypeAndWalkOrder) {
    add("M", &t_sum);
    add("C");
    add("X");
    add("C.A", &t_sum);
    block_tree_root = balance_block_chain(block_tree_root);
    int found = 0;
    block_rec* first = find_block_of_type(block_tree_root, "SUMMER", found);
    EXPECT_EQ(found, 1);
    ASSERT_NE(first, nullptr);
    found = 0;
    EXPECT_EQ(find_block_of_type(block_tree_root, "NONE", found), nullptr);
    EXPECT_EQ(found, 0);

    std::vector<std::string> seen;
    walk_blocks_of_type(
        block_tree_root, "PID_2",
        [](const char* type, block_rec* b, void* user) {
            EXPECT_STREQ(type, "PID_2");
            static_cast<std::vector<std::string>*>(user)->push_back(b->name);
        },
        &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "X"}));
    seen.clear();
    walk_blocks_of_type(
        block_tree_root, "SUMMER",
        [](const char*, block_rec* b, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(b->name); },
        &seen);
    // Node, left subtree, child chain, right subtree: M is the root, C.A is under C.
    EXPECT_EQ(seen, (std::vector<std::string>{"M", "C.A"}));
    walk_blocks_of_type(nullptr, "PID_2", [](const char*, block_rec*, void*) { FAIL(); }, nullptr);
}

TEST_F(BlockTree, ValueKinds) {
    block_rec* b = add("B1");
    give_fields(b);
    field_rec any;
    any.tfield = &f_any;
    EXPECT_EQ(field_valuetype(any), vk_string);  // no producer
    for (field_rec* producer : {&b->fields[1], &b->fields[3], &b->fields[4].instances[0]}) {
        any.producer = producer;
        EXPECT_EQ(field_valuetype(any), field_valuetype(*producer));
    }
    EXPECT_EQ(field_valuetype(b->fields[1]), vk_real);
    EXPECT_EQ(field_valuetype(b->fields[3]), vk_boolean);
    EXPECT_EQ(field_valuetype(b->fields[4].instances[0]), vk_integer);
    field_rec bad;
    bad.tfield = &f_bad;
    testing::internal::CaptureStderr();
    EXPECT_EQ(field_valuetype(bad), vk_string);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error in field_valuetype: DataType {Q9} not found.\n");
    EXPECT_STREQ(value_kind_name(vk_timer), "QXTIMER");
}

TEST_F(BlockTree, CIdentifiers) {
    block_rec* a = add("A-B");
    block_rec* b = add("A/B");
    block_rec* l = add("ALARMS.X", &t_latch);
    block_rec* c = add("FUEL.DMD");
    for (block_rec* x : {a, b, l, c}) make_block_cname(*x);
    EXPECT_EQ(block_cname(*a), "A_B_1");
    EXPECT_EQ(block_cname(*b), "A_B_2");
    EXPECT_EQ(block_cname(*l), "ALARMS_X");
    EXPECT_EQ(block_cname(*c), "FUEL_DMD_3");
    EXPECT_EQ(dots_to_underscores("A.B.C"), "A_B_C");
}

TEST(RateGroups, IndexesBitsAndFrames) {
    struct row {
        const char* text;
        int ms, index, bit, frames;
    };
    const row rows[] = {{"\"1\"", 1, 9, 0x100, 1},  {"\"5\"", 5, 8, 0x80, 1},   {"\"10\"", 10, 7, 0x40, 2},
                        {"\"20\"", 20, 6, 0x20, 4}, {"\"40\"", 40, 5, 0x10, 8}, {"\"80\"", 80, 4, 0x8, 16},
                        {"\"160\"", 160, 3, 0x4, 32}};
    for (const row& r : rows) {
        EXPECT_EQ(rategrp_index(r.text), r.index);
        EXPECT_EQ(rategrp_index_ms(r.ms), r.index);
        int mask = 0;
        set_rategroup_bit(mask, r.index);
        EXPECT_EQ(mask, r.bit);
        EXPECT_EQ(rategroup_table[r.index].frame_count, r.frames);
        // A faster group always has a higher index, and its bit is in every slower group's faster mask.
        for (int slower = 3; slower < r.index; ++slower) EXPECT_TRUE(rategroup_table[slower].faster_mask & r.bit);
    }
    EXPECT_DEATH(rategrp_index("\"15\""), "");
}

TEST(PlatformFlags, DetectedFromBlockTypes) {
    reset_platform_flags();
    for (const char* t : {"PID_2", "cpu_rz5200", "DATA_LOG"}) detect_platform(t);
    EXPECT_EQ(platform_flags.cpu_count, 0);
    EXPECT_EQ(platform_flags.cpu_kind, 0);
    EXPECT_EQ(platform_flags.data_log_m_present, 0);
    for (const char* t : {"CPU_RZ5200", "ORVANT_II", "CPU_RZ5200", "DATA_LOG_M"}) detect_platform(t);
    EXPECT_EQ(platform_flags.cpu_count, 3);
    EXPECT_EQ(platform_flags.cpu_kind, 2);
    EXPECT_EQ(platform_flags.cpu_5200_family, 1);
    EXPECT_EQ(platform_flags.orvant_ii_platform, 1);
    EXPECT_EQ(platform_flags.data_log_m_present, 1);
    EXPECT_EQ(platform_flags.nt_cpu, 0);
    reset_platform_flags();
}
}  // namespace
