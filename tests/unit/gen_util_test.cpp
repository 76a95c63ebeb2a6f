// The generator framework: fields by position and group instance, the enable rule,
// the three-way boolean choice, time splitting, the period and the platform refusal.
#include <gtest/gtest.h>

#include "captured_stream.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"

namespace {
// A hand-made template: RATEGRP, the main output, B_ENABLE, a help line (no element),
// a two-member repeat group IN_/OUT_ and a one-member group SEL_.
const template_value v_rate = {"\"160\"", nullptr};
const template_value v_real = {"A", nullptr};
const template_value v_bool = {"B", nullptr};
const template_field m_out = {nullptr, nullptr, "OUT_", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
// The second initializer links IN_ to OUT_, so the member list that starts here has two elements.
// OUT_ is declared first because its address is taken here.
const template_field m_in = {nullptr, &m_out, "IN_", "", 0, "<", "N", &v_real, "", "", "", 0, 0, nullptr};
const template_field m_sel = {nullptr, nullptr, "SEL_", "", 0, "<", "N", &v_bool, "", "", "", 0, 0, nullptr};
// The top-level fields are not linked to each other. What gives them their positions in these
// tests is the order in which give_fields appends them to the block.
const template_field f_rate = {nullptr, nullptr, "RATEGRP", "", 0, ":", "R", &v_rate, "", "", "!", 0, 0, nullptr};
const template_field f_main = {nullptr, nullptr, "TESTBLK", "", 0, ">", "", &v_real, "", "", "", 0, 0, nullptr};
const template_field f_enable = {nullptr, nullptr, "B_ENABLE", "", 0, "<", "NTCW", &v_bool, "TRUE", "", "#", 0, 0, nullptr};
const template_field f_help = {nullptr, nullptr, "", "a line of help", 0, "", "", nullptr, "", "", "", 0, 0, nullptr};
// Kind 1 makes this a repeat group, and the last initializer points to the first of its members.
const template_field f_pairs = {nullptr, nullptr, "RPT", "", 1, "", "", nullptr, "", "", "", 1, 99, &m_in};
const template_field f_sels = {nullptr, nullptr, "RPTs", "", 1, "", "", nullptr, "", "", "", 1, 99, &m_sel};
const template_rec t_test = {"TESTBLK", "PROCESS", "", &f_rate, nullptr};

// The field keeps the address of `b`, so the block must outlive it. No producer is set here, so
// the field starts unconnected, and a test that needs a connection sets one itself.
field_rec make_field(block_rec& b, const template_field* tf, const std::string& name, const std::string& value) {
    field_rec f;
    f.tfield = tf;
    f.owner = &b;
    f.name = name;
    f.value = value;
    return f;
}

// Positions: 0 RATEGRP, 1 TESTBLK, 2 B_ENABLE, 3 RPT (pairs), 4 RPTs (selects).
void give_fields(block_rec& b, int pairs, int selects) {
    // Starting from an empty array keeps the positions fixed at 0 to 4, whatever the block held
    // before.
    b.fields.clear();
    b.fields.push_back(make_field(b, &f_rate, "RATEGRP", "\"160\""));
    b.fields.push_back(make_field(b, &f_main, "TESTBLK", "mr_r[4]"));
    b.fields.push_back(make_field(b, &f_enable, "B_ENABLE", "TRUE"));
    // push_back stores a copy, so the group gets all its instances before it is appended.
    field_rec group = make_field(b, &f_pairs, "RPT", "");
    // Instances lie in one flat list, member after member: three pairs give IN_1, OUT_1, IN_2,
    // OUT_2, IN_3, OUT_3. Instance 2, member 1, both counted from 0, is therefore entry 2 * 2 + 1
    // = 5, OUT_3.
    for (int i = 1; i <= pairs; ++i) {
        group.instances.push_back(make_field(b, &m_in, "IN_" + std::to_string(i), "in" + std::to_string(i)));
        group.instances.push_back(make_field(b, &m_out, "OUT_" + std::to_string(i), "out" + std::to_string(i)));
    }
    b.fields.push_back(group);
    field_rec sel = make_field(b, &f_sels, "RPTs", "");
    for (int i = 1; i <= selects; ++i)
        sel.instances.push_back(make_field(b, &m_sel, "SEL_" + std::to_string(i), "sel" + std::to_string(i)));
    b.fields.push_back(sel);
}

// Collects what is written into a stream.
class GenUtil : public ::testing::Test {
protected:
    void SetUp() override {
        reset_real_constants();
        // The period test depends on both the fresh table and the 5 ms tick: a rate group's period
        // is its frame count times this tick.
        reset_rategroup_table();
        base_tick_ms = 5.0;
        autorun_mode = 1;  // an exit in a death test must not wait for ENTER
        block.name = "UNIT.T1";
        block.tmpl = &t_test;
        give_fields(block, 3, 2);
    }
    void TearDown() override {
        autorun_mode = 0;
        reset_real_constants();
    }
    block_rec block;
    field_rec producer;  // stands for any producing field
};

TEST_F(GenUtil, FieldsByPositionFollowTheArrayWithoutHelpLines) {
    const struct {
        int pos;
        const char* name;
    } rows[] = {{0, "RATEGRP"}, {1, "TESTBLK"}, {2, "B_ENABLE"}, {3, "RPT"}, {4, "RPTs"}};
    for (const auto& r : rows) {
        EXPECT_EQ(gen_field(block, r.pos).name, r.name) << r.pos;
        // Comparing addresses rather than texts shows that gen_text hands out the field's own
        // value and not a copy of it.
        EXPECT_EQ(&gen_text(block, r.pos), &block.fields[static_cast<size_t>(r.pos)].value) << r.pos;
    }
    EXPECT_EQ(gen_text(block, 1), "mr_r[4]");
    // The help line between the enable and the group takes no position.
    EXPECT_EQ(field_list_element_count(&f_help), 0);
}

TEST_F(GenUtil, PositionOutsideTheArrayEndsTheRun) {
    // With five fields the valid positions are 0 to 4, so 5 is the first one past the end and -1
    // the last one before the start.
    for (int pos : {-1, 5, 100}) {
        // The child sends stdout to stderr, where the pattern is matched. Should gen_field return,
        // exit(0) ends the child with a code other than 255 and the test fails.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gen_field(block, pos);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), "Block: UNIT.T1  Type: TESTBLK has no field at position")
            << pos;
    }
}

TEST_F(GenUtil, GroupInstancesAreMembersInOrder) {
    EXPECT_EQ(group_member_count(gen_field(block, 3)), 2);
    EXPECT_EQ(group_instance_count(block, 3), 3);
    EXPECT_EQ(group_member_count(gen_field(block, 4)), 1);
    EXPECT_EQ(group_instance_count(block, 4), 2);
    // Asking for the count of a plain field gives 0, whereas asking for one of its members ends
    // the run, as the last row of the next test shows.
    EXPECT_EQ(group_instance_count(block, 1), 0);  // not a group
    const struct {
        int pos, instance, member;
        const char* name;
        const char* value;
    } rows[] = {
        {3, 0, 0, "IN_1", "in1"},  {3, 0, 1, "OUT_1", "out1"}, {3, 1, 0, "IN_2", "in2"},
        {3, 2, 1, "OUT_3", "out3"}, {4, 0, 0, "SEL_1", "sel1"}, {4, 1, 0, "SEL_2", "sel2"},
    };
    // Instance and member count from 0 while the names count from 1, so instance 2, member 1 of
    // the pairs is OUT_3.
    for (const auto& r : rows) {
        const field_rec& f = group_member(block, r.pos, r.instance, r.member);
        EXPECT_EQ(f.name, r.name);
        EXPECT_EQ(f.value, r.value);
    }
}

TEST_F(GenUtil, GroupMemberOutsideTheGroupEndsTheRun) {
    // The rows are one instance too many, one member too many, a negative instance, one instance
    // too many in the second group, and a field that is no group. In {3, 0, 2} the flat index 2
    // does exist and holds IN_2, so a check against the length of the list alone would miss it.
    const struct {
        int pos, instance, member;
    } rows[] = {{3, 3, 0}, {3, 0, 2}, {3, -1, 0}, {4, 2, 0}, {1, 0, 0}};
    for (const auto& r : rows) {
        EXPECT_EXIT(
            {
                dup2(2, 1);
                group_member(block, r.pos, r.instance, r.member);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), "has no")
            << r.pos << " " << r.instance << " " << r.member;
    }
}

// A connection decides before the text does: a connected input reading FALSE is still chosen at
// run time. Unconnected, only the whole word TRUE in any letter case means always; a trailing
// blank, a shortened word, "1" and an empty text all mean never.
TEST_F(GenUtil, BooleanInputsChooseThreeWays) {
    const struct {
        bool connected;
        const char* text;
        bool_choice expected;
    } rows[] = {
        {true, "mr_b[3]", bool_choice::at_run_time}, {true, "FALSE", bool_choice::at_run_time},
        {false, "TRUE", bool_choice::always},        {false, "true", bool_choice::always},
        {false, "tRuE", bool_choice::always},        {false, "FALSE", bool_choice::never},
        {false, "TRUE ", bool_choice::never},        {false, "TRU", bool_choice::never},
        {false, "1", bool_choice::never},            {false, "", bool_choice::never},
    };
    for (const auto& r : rows) {
        field_rec& en = gen_field(block, 2);
        en.value = r.text;
        // The producer pointer is what makes an input connected. All rows share one block, so it
        // is also set back to null for the unconnected ones.
        en.producer = r.connected ? &producer : nullptr;
        EXPECT_EQ(decide_bool(block, 2), r.expected) << r.text << (r.connected ? " connected" : "");
        EXPECT_EQ(is_connected(block, 2), r.connected);
    }
}

TEST_F(GenUtil, EnableRuleWrapsWritesOrSuppressesTheCode) {
    const struct {
        bool connected;
        const char* text;
        enable_state state;
        const char* written;
    } rows[] = {
        {true, "mr_b[7]", enable_state::wrapped, "if (mr_b[7] == TRUE)  {\nX = 1;\n}\n"},
        {false, "TRUE", enable_state::unwrapped, "X = 1;\n"},
        {false, "true", enable_state::unwrapped, "X = 1;\n"},
        {false, "FALSE", enable_state::suppressed, ""},
        {false, "junk", enable_state::suppressed, ""},
    };
    for (const auto& r : rows) {
        field_rec& en = gen_field(block, 2);
        en.value = r.text;
        en.producer = r.connected ? &producer : nullptr;
        captured out;
        // What a generator does with the rule.
        const enable_state s = begin_enable(out.file(), block, 2);
        // On suppressed the caller must write nothing at all, neither the body nor the end.
        // Otherwise the state goes back to end_enable, which writes the closing brace only for
        // wrapped, where begin_enable opened one.
        if (s != enable_state::suppressed) {
            std::fputs("X = 1;\n", out.file());
            end_enable(out.file(), s);
        }
        EXPECT_EQ(s, r.state) << r.text;
        EXPECT_EQ(out.text(), r.written) << r.text;
    }
}

// The fraction of a millisecond is cut, not rounded: "61234.9" becomes 61234 ms, which splits into
// 61 s and 234 ms, that is 234000 microseconds.
TEST_F(GenUtil, TimeConstantsSplitIntoSecondsAndMicroseconds) {
    const struct {
        const char* text;
        long ms, sec, usec;
    } rows[] = {
        {"0", 0, 0, 0},           {"999", 999, 0, 999000},     {"1000", 1000, 1, 0},
        {"1500", 1500, 1, 500000}, {"61234.9", 61234, 61, 234000}, {"86400000", 86400000, 86400, 0},
    };
    for (const auto& r : rows) {
        const long ms = time_text_ms(r.text);
        EXPECT_EQ(ms, r.ms) << r.text;
        const time_split t = split_ms(ms);
        EXPECT_EQ(t.sec, r.sec) << r.text;
        EXPECT_EQ(t.usec, r.usec) << r.text;
    }
    // Texts whose value does not fit a count are cut, never converted out of range.
    EXPECT_EQ(time_text_ms("1e300"), LONG_MAX);
    // Values too large in either direction stop at the ends of the range of long, while a text
    // that is not a number gives 0.
    EXPECT_EQ(time_text_ms("-1e300"), LONG_MIN);
    EXPECT_EQ(time_text_ms("nan"), 0);
}

TEST_F(GenUtil, PeriodIsFrameCountTimesTheBaseTick) {
    const struct {
        const char* rategrp;
        double ms;
        const char* rc;
    } rows[] = {
        {"\"1\"", 5.0, "RC_0_005"}, {"\"5\"", 5.0, "RC_0_005"},   {"\"10\"", 10.0, "RC_0_01"},
        {"\"20\"", 20.0, "RC_0_02"}, {"\"80\"", 80.0, "RC_0_08"}, {"\"160\"", 160.0, "RC_0_16"},
    };
    for (const auto& r : rows) {
        // The quotes are part of the field's value, as in the template's own choices.
        gen_field(block, 0).value = r.rategrp;
        EXPECT_DOUBLE_EQ(rg_period_ms(block), r.ms) << r.rategrp;
        EXPECT_DOUBLE_EQ(rg_period_s(block), r.ms * 0.001) << r.rategrp;
        // The period goes into code only by its real-constant name.
        const std::string name = rc_name(rg_period_s(block));
        EXPECT_EQ(name, r.rc) << r.rategrp;
        // Looking the name up again must give the same number, so RC_0_16 stands for 0.16 s in the
        // generated code.
        EXPECT_DOUBLE_EQ(rc_number(name), r.ms * 0.001) << r.rategrp;
    }
    // A changed frame count is followed.
    gen_field(block, 0).value = "\"20\"";
    // Entry 6 is the 20 ms group, normally 4 frames of 5 ms. With 6 frames the period is 6 * 5 =
    // 30 ms although the field still reads "20", so the period comes from the table and not from
    // the text. The reset in SetUp undoes the change for the next test.
    rategroup_table[6].frame_count = 6;
    EXPECT_DOUBLE_EQ(rg_period_ms(block), 30.0);
}

TEST_F(GenUtil, PlatformRefusalNamesTypeAndBlockAndEndsWithCodeTwo) {
    captured out;
    output_streams.current_block = out.file();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            refuse_on_platform(block, "TESTBLK");
        },
        ::testing::ExitedWithCode(2), "\n\n\n\nError:  TESTBLK block -UNIT.T1- not supported in this platform.\n\n\n\n\n");
    // `out` ends with this test, so the global stream pointer is cleared before it could refer to
    // a stream that is gone.
    output_streams.current_block = nullptr;
    EXPECT_EQ(out.text(), "");
}
}  // namespace

namespace {
// This test needs neither rate groups nor the shared block, so it stands outside the fixture and
// builds a block with a single field at position 0.
TEST(GenUtilChoice, UnknownChoiceNamesBlockFieldAndText) {
    static const template_value v = {"\"HSS\"", nullptr};
    static const template_field tf = {nullptr, nullptr, "SEL", "", 0, ":", "", &v, "", "", "", 0, 0, nullptr};
    block_rec b;
    b.name = "SEL1";
    field_rec f;
    f.tfield = &tf;
    f.owner = &b;
    f.name = "SEL";
    // The message repeats the text with its quotes, exactly as the field holds it. The value is
    // set before push_back, which copies the field into the block.
    f.value = "\"XYZ\"";
    b.fields.push_back(f);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            refuse_choice(b, 0, "SEL");
        },
        ::testing::ExitedWithCode(2), "Block SEL1: field SEL holds \"XYZ\", which is none of its choices");
}
}  // namespace
