// The standard dispatcher, the unit delays and the end-of-group pass, on hand-built
// blocks and rate-group lists.
#include <gtest/gtest.h>

#include "captured_stream.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "blocks/blk_gen.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "generators.h"

namespace {
// The template records below are filled by position and point to one another, so a change in the
// member order of these structs has to be repeated in each line.
const template_value v_rate = {"\"160\"", nullptr};
const template_value v_real = {"A", nullptr};
const template_value v_bool = {"B", nullptr};
const template_value v_int = {"I", nullptr};
// This field is also the first-field pointer of each template record below. Its default of 160 is
// not what the test blocks carry, as they set RATEGRP themselves.
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "", "", "!", 0, 0, nullptr};
const template_field f_z = {nullptr, nullptr, "ZMINUS1", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_zb = {nullptr, nullptr, "ZMINUS1_B", "", 0, ">", "", &v_bool, "", "", "", 0, 0, nullptr};
const template_field f_zi = {nullptr, nullptr, "ZMINUS1_I", "", 0, ">", "", &v_int, "", "", "", 0, 0, nullptr};
const template_field f_fb = {nullptr, nullptr, "FEEDBACK", "", 0, "<", "N", &v_real, "", "", "!", 0, 0, nullptr};
const template_field f_any = {nullptr, nullptr, "OUT", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
// SFC_STEP: 0 RATEGRP, 1 DESCR, 2 SFC_STEP, 3 ACTIVETIME, 4 INIT, 5 RPTs (SF_SEL_),
// 6 RPTt (T_COND_, TRAN_), 7 TRAN_INT.
const template_field m_sel = {nullptr, nullptr, "SF_SEL_", "", 0, "<", "N", &v_bool, "", "", "!", 0, 0, nullptr};
const template_field m_tran = {nullptr, nullptr, "TRAN_", "", 0, ">", "", &v_bool, "", "", "", 0, 0, nullptr};
// The second pointer leads to m_tran, so one repeat of RPTt is a pair of fields, T_COND_ followed
// by TRAN_. RPTs repeats the single field m_sel.
const template_field m_cond = {nullptr, &m_tran, "T_COND_", "", 0, "<", "N", &v_bool, "", "", "!", 0, 0, nullptr};
const template_field f_sels = {nullptr, nullptr, "RPTs", "", 1, "", "", nullptr, "", "", "", 1, 999, &m_sel};
const template_field f_trans = {nullptr, nullptr, "RPTt", "", 1, "", "", nullptr, "", "", "", 1, 999, &m_cond};
const template_field f_plain = {nullptr, nullptr, "X", "", 0, ":", "", &v_real, "", "", "", 0, 0, nullptr};

// The type name appears twice, as the template's name and as the key for its properties, and the
// two must agree.
const template_rec t_z = {"ZMINUS1", "PROCESS", "", &f_rate, nullptr, &type_properties("ZMINUS1")};
const template_rec t_zb = {"ZMINUS1_B", "PROCESS", "", &f_rate, nullptr, &type_properties("ZMINUS1_B")};
const template_rec t_zi = {"ZMINUS1_I", "PROCESS", "", &f_rate, nullptr, &type_properties("ZMINUS1_I")};
const template_rec t_sfc = {"SFC_STEP", "PROCESS", "", &f_rate, nullptr, &type_properties("SFC_STEP")};
// The last member is left out and is therefore null. The tests use this template for blocks that
// are neither a delay nor a step.
const template_rec t_other = {"NO_SUCH_TYPE", "TEST", "", &f_rate, nullptr};

// The field keeps a pointer to its block, so the block must not move afterwards. That is why
// callers create it inside the deque first and add the fields there.
field_rec make_field(block_rec& b, const template_field* tf, const std::string& name, const std::string& value) {
    field_rec f;
    f.tfield = tf;
    f.owner = &b;
    f.name = name;
    f.value = value;
    return f;
}

class BlkGen : public ::testing::Test {
protected:
    void SetUp() override {
        // Slot counters, rate-group table, real constants, platform flags and simulate_mode are
        // global. Each test needs them fresh, because the expected texts contain slot numbers and
        // constant names.
        reset_unit_delay_counters();
        reset_rategroup_table();
        reset_real_constants();
        reset_platform_flags();
        simulate_mode = 0;
        output_streams.current_block = out_.file();
    }
    void TearDown() override {
        // out_ is destroyed with the fixture, so the global stream pointer must not go on pointing
        // to it. The group table is cleared for the same reason: its lists point into nodes_ and
        // blocks_.
        output_streams.current_block = nullptr;
        reset_rategroup_table();
        reset_unit_delay_counters();
        reset_platform_flags();
        simulate_mode = 0;
    }

    // A unit delay of the given template, output and input references.
    block_rec* delay(const template_rec* t, const std::string& name, const std::string& output,
                     const std::string& input) {
        block_rec& b = blocks_.emplace_back();
        b.name = name;
        b.tmpl = t;
        // The output's template is chosen by comparing addresses, so the block must be given one
        // of the records above, not a copy. The order of the fields is fixed too: rate group,
        // output, input.
        const template_field* out = t == &t_z ? &f_z : t == &t_zb ? &f_zb : t == &t_zi ? &f_zi : &f_any;
        // RATEGRP is the same for each block and does not decide where it is processed; the tests
        // do that by putting the block into a group's list.
        b.fields.push_back(make_field(b, &f_rate, "RATEGRP", "\"20\""));
        b.fields.push_back(make_field(b, out, t->name, output));
        b.fields.push_back(make_field(b, &f_fb, "FEEDBACK", input));
        return &b;
    }
    block_rec* step(const std::string& name, const std::vector<std::string>& selects) {
        // The fields are added in the positions 0 to 7 listed above the step's templates. DESCR
        // has no influence on the expected texts but keeps the later fields in their places.
        block_rec& b = blocks_.emplace_back();
        b.name = name;
        b.tmpl = &t_sfc;
        b.fields.push_back(make_field(b, &f_rate, "RATEGRP", "\"20\""));
        b.fields.push_back(make_field(b, &f_plain, "DESCR", "\"fill\""));
        b.fields.push_back(make_field(b, &f_plain, "SFC_STEP", "mr_b[2]"));
        b.fields.push_back(make_field(b, &f_plain, "ACTIVETIME", "mr_r[3]"));
        b.fields.push_back(make_field(b, &f_plain, "INIT", "\"INACTIVE\""));
        // The repeat field itself has no value; its inputs are instances named SF_SEL_1, SF_SEL_2
        // and so on. It is copied into the block after it is complete, so instances added to the
        // local later would be missing there.
        field_rec sels = make_field(b, &f_sels, "RPTs", "");
        for (size_t i = 0; i < selects.size(); ++i)
            sels.instances.push_back(make_field(b, &m_sel, "SF_SEL_" + std::to_string(i + 1), selects[i]));
        b.fields.push_back(sels);
        field_rec trans = make_field(b, &f_trans, "RPTt", "");
        trans.instances.push_back(make_field(b, &m_cond, "T_COND_1", "mr_b[9]"));
        trans.instances.push_back(make_field(b, &m_tran, "TRAN_1", "mr_b[10]"));
        b.fields.push_back(trans);
        b.fields.push_back(make_field(b, &f_plain, "TRAN_INT", "mr_b[7]"));
        return &b;
    }
    // Puts blocks into a group's execution list, in the order given.
    void list(int rg, const std::vector<block_rec*>& blocks) {
        // The chain is built from the last block back to the first, each new node pointing to the
        // one made before it, so {a, x} ends with a at the head. The nodes live in a deque, which
        // keeps their addresses valid while more are added. A second call for the same group
        // replaces its list.
        rglist_node* head = nullptr;
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) head = &nodes_.emplace_back(rglist_node{*it, head});
        rategroup_table[rg].list = head;
    }
    // What the code writer does per group: every block offered in order, then the
    // end-of-group pass. Returns the text of each group written.
    std::vector<std::string> write_groups(const std::vector<int>& groups) {
        std::vector<std::string> texts;
        for (int g : groups) {
            captured code;
            output_streams.current_block = code.file();
            for (rglist_node* n = rategroup_table[g].list; n != nullptr; n = n->next)
                generate_block(n->block->tmpl->name, *n->block, code_pass::groups);
            // This must follow the loop over the blocks: the stores take their slots first, and
            // the pass then reads them back in the same order.
            gen_unit_delay_updates(g);
            texts.push_back(code.text());
        }
        // The last capture has ended with its loop, so the stream goes back to the fixture's own
        // before a test writes again.
        output_streams.current_block = out_.file();
        return texts;
    }

    captured out_;
    std::deque<block_rec> blocks_;
    std::deque<rglist_node> nodes_;
};

TEST_F(BlkGen, RegistryHoldsEachTypeOnceInNameOrderAndOnlyLibraryTemplates) {
    int count = 0;
    const generator_row* rows = generator_rows(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        // A row whose type has no template in the library could not be reached by a block built
        // from that library.
        EXPECT_NE(find_template(g_template_library.first, rows[i].type), nullptr) << rows[i].type;
        // The lookup searches the rows by halves: they are in strcmp order, each name once.
        if (i > 0) {
            EXPECT_LT(std::strcmp(rows[i - 1].type, rows[i].type), 0) << rows[i].type;
        }
        // Looking up each row by its own name shows that the search by halves reaches every
        // position, the first and the last included.
        EXPECT_EQ(find_generator(rows[i].type), &rows[i]) << rows[i].type;
    }
    for (const char* type : {"A_COMPARE", "DIALCRAFT", "ZMINUS1_I", "X_TO_Y"}) EXPECT_NE(find_generator(type), nullptr) << type;
    // A type that no row names stays unclaimed and writes nothing.
    block_rec* any = delay(&t_other, "N", "mr_r[1]", "mr_r[2]");
    // Two of the names lie outside the range of those looked up above: AAA sorts before A_COMPARE
    // and ZZZ after ZMINUS1_I. The search must end with null there too, and generate_block must
    // refuse the type in both passes.
    for (const char* type : {"SYS_INFO", "CPU_RZ5200", "ORVANT_II", "AAA", "ZZZ"}) {
        EXPECT_EQ(find_generator(type), nullptr) << type;
        EXPECT_FALSE(generate_block(type, *any, code_pass::groups)) << type;
        EXPECT_FALSE(generate_block(type, *any, code_pass::unrated)) << type;
    }
    EXPECT_EQ(out_.text(), "");
}

TEST_F(BlkGen, UnitDelaysAndNoCodeTypesAreClaimed) {
    block_rec* z = delay(&t_z, "D1", "mr_r[1]", "mr_r[5]");
    block_rec* zb = delay(&t_zb, "D2", "mr_b[1]", "mr_b[5]");
    block_rec* zi = delay(&t_zi, "D3", "mr_i[1]", "mr_i[5]");
    block_rec* other = delay(&t_other, "N1", "mr_r[2]", "mr_r[6]");
    // Each case gives the type name passed in, the block, whether the type must be claimed, and
    // the text. The name passed in selects the generator: the same block z is refused under the
    // lower-case name or with a trailing blank. INTERFACE, RULEKEEP and DIALCRAFT are claimed but
    // write nothing, which differs from not being claimed.
    const struct {
        const char* type;
        block_rec* block;
        bool claimed;
        const char* written;
    } rows[] = {
        {"ZMINUS1", z, true, "_zblock[0] = mr_r[5];\n"},
        {"ZMINUS1_B", zb, true, "_zblockb[0] = mr_b[5];\n"},
        {"ZMINUS1_I", zi, true, "_zblocki[0] = mr_i[5];\n"},
        {"ZMINUS1", z, true, "_zblock[1] = mr_r[5];\n"},
        {"INTERFACE", other, true, ""},
        {"RULEKEEP", other, true, ""},
        {"DIALCRAFT", other, true, ""},
        {"zminus1", z, false, ""},
        {"ZMINUS1 ", z, false, ""},
        {"a_name", other, false, ""},
        {"interface", other, false, ""},
        {"NOT_A_TYPE", other, false, ""},
        {"", other, false, ""},
    };
    for (const auto& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        EXPECT_EQ(generate_block(r.type, *r.block, code_pass::groups), r.claimed) << "\"" << r.type << "\"";
        EXPECT_EQ(code.text(), r.written) << "\"" << r.type << "\"";
    }
    // A slot is taken per call, not per block: z was generated twice and used _zblock[0] and
    // _zblock[1]. The three kinds count separately.
    EXPECT_EQ(zblock_store_count, 2);
    EXPECT_EQ(zblockb_store_count, 1);
    EXPECT_EQ(zblocki_store_count, 1);
}

TEST_F(BlkGen, EachDelayReadsBackTheSlotItsStoreWroteAcrossGroups) {
    // Group 8 (5 ms): two real delays around another block, a boolean delay;
    // group 3 (160 ms): a real and an integer delay.
    block_rec* a = delay(&t_z, "A", "mr_r[1]", "mr_r[11]");
    block_rec* x = delay(&t_other, "X", "mr_r[2]", "mr_r[12]");
    block_rec* b = delay(&t_z, "B", "mr_r[3]", "dn_r[13]");
    block_rec* c = delay(&t_zb, "C", "mr_b[1]", "mr_b[11]");
    block_rec* d = delay(&t_z, "D", "mr_r[4]", "up_r[14]");
    block_rec* e = delay(&t_zi, "E", "mr_i[1]", "mr_i[11]");
    list(8, {a, x, b, c});
    list(3, {d, e});
    // Groups are written from 9 down to 3 and the slot numbers run on, so the real delay in group
    // 3 gets slot 2 after A and B used 0 and 1. Element 0 of the result is group 9, element 1 is
    // group 8 and element 6 is group 3.
    const std::vector<std::string> texts = write_groups({9, 8, 7, 6, 5, 4, 3});
    EXPECT_EQ(texts[0], "");
    // The group's inputs are saved before its first delay output changes, so blocks in the group
    // work with the values of the previous pass. X takes no slot, and B follows A directly with
    // slot 1.
    EXPECT_EQ(texts[1],
              "_zblock[0] = mr_r[11];\n"
              "_zblock[1] = dn_r[13];\n"
              "_zblockb[0] = mr_b[11];\n"
              " mr_r[1] = _zblock[0];\n"
              " mr_r[3] = _zblock[1];\n"
              "mr_b[1] = _zblockb[0];\n");
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(texts[static_cast<size_t>(i)], "") << i;
    EXPECT_EQ(texts[6],
              "_zblock[2] = up_r[14];\n"
              "_zblocki[0] = mr_i[11];\n"
              " mr_r[4] = _zblock[2];\n"
              "mr_i[1] = _zblocki[0];\n");
    // The array sizes, and both halves have used the same slots.
    EXPECT_EQ(zblock_store_count, 3);
    EXPECT_EQ(zblockb_store_count, 1);
    EXPECT_EQ(zblocki_store_count, 1);
    // Stores and reads number their slots with separate counters. Equal totals, together with the
    // texts above, show that the two walks stayed in step; a delay skipped by one of them would
    // shift each later slot.
    EXPECT_EQ(zblock_read_count, zblock_store_count);
    EXPECT_EQ(zblockb_read_count, zblockb_store_count);
    EXPECT_EQ(zblocki_read_count, zblocki_store_count);
}

TEST_F(BlkGen, RealDelayOutputIsGuardedOnTheFamilyCpuAndInSimulation) {
    // A stored value that is not finite is replaced by the constant 0.0 on output, so it does not
    // spread through the feedback.
    const std::string guarded =
        "if (_finite(_zblock[0]) == FALSE)\n"
        " mr_r[1] = RC_0_0;\n"
        "else\n"
        " mr_r[1] = _zblock[0];\n";
    const struct {
        const char* what;
        unsigned char family;
        unsigned char simulate;
        std::string expected;
    } rows[] = {
        {"other CPU", 0, 0, " mr_r[1] = _zblock[0];\n"},
        {"5200 family", 1, 0, guarded},
        {"simulation", 0, 1, guarded},
    };
    for (const auto& r : rows) {
        // Just the read half runs here, without stores. Resetting the counters makes each row
        // start at slot 0 again; otherwise the second row would read _zblock[1] and not match.
        reset_unit_delay_counters();
        platform_flags.cpu_5200_family = r.family;
        simulate_mode = r.simulate;
        block_rec* z = delay(&t_z, "Z", "mr_r[1]", "mr_r[2]");
        block_rec* zb = delay(&t_zb, "ZB", "mr_b[1]", "mr_b[2]");
        list(6, {z, zb});
        captured code;
        output_streams.current_block = code.file();
        gen_unit_delay_updates(6);
        // Only the real delay is guarded.
        EXPECT_EQ(code.text(), r.expected + "mr_b[1] = _zblockb[0];\n") << r.what;
    }
}

TEST_F(BlkGen, StepIsRecomputedFromItsHoldAndEverySelectInput) {
    // The first term is TRAN_INT, mr_b[7], which holds the step active, and each SF_SEL_ input
    // follows as one more OR term. Constants are written as they stand, so TRUE and FALSE appear
    // in the expression. The transition fields T_COND_1 and TRAN_1 take no part in it.
    const struct {
        std::vector<std::string> selects;
        const char* expected;
    } rows[] = {
        {{"mr_b[20]", "dn_b[21]", "TRUE"},
         "   mr_b[2] =\n        (  mr_b[7]\n        || mr_b[20]\n        || dn_b[21]\n        || TRUE);\n"},
        {{"FALSE"}, "   mr_b[2] =\n        (  mr_b[7]\n        || FALSE);\n"},
    };
    for (const auto& r : rows) {
        list(5, {step("S", r.selects)});
        captured code;
        output_streams.current_block = code.file();
        gen_unit_delay_updates(5);
        EXPECT_EQ(code.text(), r.expected);
    }
}

TEST_F(BlkGen, PassWritesNothingForOtherTypesOrEmptyGroups) {
    list(7, {delay(&t_other, "N1", "mr_r[1]", "mr_r[2]"), delay(&t_other, "N2", "mr_r[3]", "mr_r[4]")});
    // Group 7 has blocks but no delay or step among them, group 6 has no list, and -1 cannot be an
    // index into the table. The pass must accept such numbers and write nothing.
    for (int g : {7, 6, 0, -1, 16}) {
        captured code;
        output_streams.current_block = code.file();
        gen_unit_delay_updates(g);
        EXPECT_EQ(code.text(), "") << g;
    }
    // No read slot may be taken either, since that would shift the slots of the groups written
    // afterwards.
    EXPECT_EQ(zblock_read_count + zblockb_read_count + zblocki_read_count, 0);
}
}  // namespace
