// Generated text of the integrator, rate limiter, command trim, ramp, sample and
// hold, deadband, dither, toggle, timer maximum and jump-and-rate blocks, on blocks
// built from the template library with chosen constants and wired inputs.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "blocks/blk_gen.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/storage.h"
#include "core/settings.h"
#include "templates/template_lib.h"
#include "generators.h"

namespace {
// True for fields the block itself writes, judged by an arrow head or an equals sign in the
// template's direction text. make() gives such fields their own lower-case name as value and makes
// them their own producer.
bool is_stored(const template_field* tf) {
    const std::string d = tf->direction;
    return d.find('>') != std::string::npos || d.find('=') != std::string::npos;
}

// What a block looks like to its generator: outputs and computed fields hold the
// reference "<NAME>" in lower case, wired inputs "w_<NAME>" with a producer, every
// other input its constant (the template default unless given).
struct block_spec {
    const char* type;
    // The quotes are part of the value, because the rate group field holds a quoted string. A bare
    // 20 would be a different text.
    std::string rate = "\"20\"";
    // make() looks names up per template field, so a name that the template does not have is
    // ignored without any error. Check the spelling here when a constant seems to have no effect.
    std::map<std::string, std::string> values;  // constants by field name
    // A name listed here wins over an entry in values, so a test may give a constant for a field
    // and still wire it in some of its rows.
    std::set<std::string> wired;                // connected inputs by field name
    // Keyed by the group's name, such as RPTp. A group that is not listed gets one instance.
    std::map<std::string, int> instances;       // repeat-group instance counts
};

// Builds blocks from the real template library and compares the C text their generators write.
// build() turns a block_spec into a block_rec, and gen() also runs the dispatcher and returns the
// text. Table tests call SetUp() again for each row and point the output streams at a capture of
// their own, then call build() and generate_block() directly.
class DynGen : public gen_fixture {
protected:
    DynGen() : gen_fixture({.streams = s_code | s_init}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        // Clears the platform flags, so a test has to set cpu_5200_family after SetUp(), never
        // before it. The row loops depend on this to keep one row's flag out of the next.
        reset_platform_flags();
    }
    void TearDown() override {
        gen_fixture::TearDown();
        reset_platform_flags();
    }

    // Fills one field by the first rule that fits: rate group, stored field, wired input, given
    // constant, template default. The order matters, since a stored field ignores anything the
    // spec says about it and a wired input ignores its constant.
    field_rec make(block_rec& b, const template_field* tf, const std::string& name, const block_spec& s) {
        field_rec f;
        f.tfield = tf;
        f.owner = &b;
        f.name = name;
        std::string lower;
        // The cast to unsigned char is needed because tolower() is undefined for negative values
        // other than EOF.
        for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (name == "RATEGRP") {
            f.value = s.rate;
        } else if (is_stored(tf)) {
            f.value = lower;
            // The address of this local only marks the field as its own producer. build() replaces
            // it with the address the field has in the finished block.
            f.producer = &f;
        } else if (s.wired.count(name) != 0) {
            f.value = "w_" + lower;
            // Wired inputs share this one producer object. Its address is also how build() tells a
            // wired input from a stored field.
            f.producer = &producer_;
        } else if (s.values.count(name) != 0) {
            f.value = s.values.at(name);
        } else {
            f.value = tf->default_value;
        }
        return f;
    }
    // Creates the block in blocks_ and fills its fields in template order, so a field's index in
    // b.fields equals its element number in the template. The returned reference stays good while
    // further blocks are built. Nothing may be added to b.fields afterwards, because the
    // self-producer pointers set at the end would then point to old storage.
    block_rec& build(const block_spec& s) {
        const template_rec* t = find_template(g_template_library.first, s.type);
        EXPECT_NE(t, nullptr) << s.type;
        block_rec& b = blocks_.emplace_back();
        b.name = std::string("UNIT.") + s.type;
        b.tmpl = t;
        for (int n = 0; n < template_element_count(t); ++n) {
            const template_field* tf = template_element(t, n);
            // Kind 1 is a repeat group, whose members hang on first_member. Other kinds become a
            // single field.
            if (tf->kind != 1) {
                b.fields.push_back(make(b, tf, tf->name, s));
                continue;
            }
            field_rec group;
            group.tfield = tf;
            group.owner = &b;
            group.name = tf->name;
            const int count = s.instances.count(tf->name) ? s.instances.at(tf->name) : 1;
            // Instances are laid out one after the other, each with its full set of members. The
            // number is appended to the member name, so P_SEL_ becomes P_SEL_1 and P_SEL_2, the
            // names used in the specs and, in lower case, in the generated text.
            for (int i = 1; i <= count; ++i)
                for (const template_field* m = tf->first_member; m != nullptr; m = m->next)
                    group.instances.push_back(make(b, m, m->name + std::to_string(i), s));
            b.fields.push_back(group);
        }
        // Self-producers point into the vector; fix them now that it is complete.
        for (field_rec& f : b.fields) {
            // A producer that is neither null nor the shared producer_ can only be the marker from
            // make(), so it is pointed at the field itself. This has to wait until now because
            // push_back may move the elements.
            if (f.producer != nullptr && f.producer != &producer_) f.producer = &f;
            for (field_rec& m : f.instances)
                if (m.producer != nullptr && m.producer != &producer_) m.producer = &m;
        }
        return b;
    }
    // Generates the block through the dispatcher; returns the block code.
    std::string gen(const block_spec& s) {
        // The text is read from code_, so this helper suits tests that leave
        // output_streams.current_block alone. A test that redirects the stream has to read its own
        // capture instead.
        block_rec& b = build(s);
        EXPECT_TRUE(generate_block(s.type, b, code_pass::groups)) << s.type;
        return code_.text();
    }
    std::string init_text() const { return init_.text(); }

    field_rec producer_;
    // A deque, because adding a block at the end leaves references to earlier blocks valid. A
    // vector could move them and break the owner and producer pointers.
    std::deque<block_rec> blocks_;
};

// ---- INTEGRATE ------------------------------------------------------------------
TEST_F(DynGen, IntegrateFullTextWithWiredResetAndGuard) {
    // Turns on the _finite guard around the input. The rows of the next test show that either this
    // flag or simulate_mode is enough.
    platform_flags.cpu_5200_family = 1;
    block_spec s{"INTEGRATE", "\"10\"", {{"OUT_LOW", "-5.0"}, {"OUT_HI", "5.0"}}, {"B_ENABLE", "IN", "RST"}, {}};
    // The order of the text is the behaviour: the input is limited to -1.0 and 1.0 (template
    // defaults), scaled by the 10 ms period and added to x0, then reset, then limited to the
    // output range. As the reset comes before the limits, a reset value outside them would still
    // be clamped. int_z is copied before x0 changes, so it holds the previous pass's output.
    // Example: x0 = 2.0 and input 3.0 give tr1 = 1.0 and an output of 2.01.
    EXPECT_EQ(gen(s),
              "if (w_b_enable == TRUE)  {\n"
              "if (_finite(w_in) == FALSE)\n"
              "   tr1 = RC_0_0;\n"
              "else tr1 = w_in;\n"
              "if (REAL_LES(tr1,-1.0))\n"
              "   tr1 = -1.0;\n"
              "else if (REAL_GTR(tr1,1.0))\n"
              "   tr1 = 1.0;\n"
              "tr2 = REAL_ADD(x0,\n"
              "     REAL_MUL(RC_0_01,tr1));\n"
              "if (w_rst == TRUE)\n"
              "   tr2 = 0.0;\n"
              "if (REAL_LES(tr2,-5.0))\n"
              "   tr2 = -5.0;\n"
              "else if (REAL_GTR(tr2,5.0))\n"
              "   tr2 = 5.0;\n"
              "int_z = x0;\n"
              "integrate = x0 = tr2;\n"
              "}\n");
    // The spec gives no INIT_VAL, and the template default writes no start value, just like the
    // 0.0 rows below.
    EXPECT_EQ(init_text(), "");
}

TEST_F(DynGen, IntegrateVariants) {
    const struct {
        const char* rate;
        int cpu5200, sim;
        const char* rst;  // constant RST, or "wired"
        const char* init; // constant INIT_VAL, or "wired"
        const char* period;
        // guard expects a _finite test, which needs one of the two flags. reset expects the
        // run-time test of RST, which is written for a wired RST and for neither constant.
        bool guard, reset;
        const char* init_line;
    } rows[] = {
        {"\"10\"", 0, 0, "FALSE", "0.0", "RC_0_01", false, false, ""},
        {"\"160\"", 0, 0, "TRUE", "0.0", "RC_0_16", false, false, ""},
        {"\"20\"", 0, 1, "wired", "2.5", "RC_0_02", true, true, "x0 = 2.5;\n"},
        {"\"40\"", 1, 0, "FALSE", "wired", "RC_0_04", true, false, "x0 = w_init_val;\n"},
    };
    for (const auto& r : rows) {
        // Must come before the two flags are set, because it clears the platform flags.
        SetUp();
        platform_flags.cpu_5200_family = static_cast<unsigned char>(r.cpu5200);
        simulate_mode = static_cast<unsigned char>(r.sim);
        block_spec s{"INTEGRATE", r.rate, {{"OUT_LOW", "-5.0"}, {"OUT_HI", "5.0"}}, {"IN"}, {}};
        if (std::string(r.rst) == "wired") s.wired.insert("RST"); else s.values["RST"] = r.rst;
        if (std::string(r.init) == "wired") s.wired.insert("INIT_VAL"); else s.values["INIT_VAL"] = r.init;
        // A new capture for each row keeps the text of earlier rows out of the comparison.
        captured fresh;
        output_streams.current_block = fresh.file();
        captured init;
        output_streams.tmp_init = init.file();
        block_rec& b = build(s);
        generate_block("INTEGRATE", b, code_pass::groups);
        const std::string t = fresh.text();
        EXPECT_TRUE(has(t, std::string("     REAL_MUL(") + r.period + ",tr1));\n")) << r.rate << t;
        // Ties the constant's name to the real period, for example RC_0_16 to 0.16 s for group
        // 160, so a wrong pairing of name and group fails even if the text looks right.
        EXPECT_DOUBLE_EQ(rc_value(r.period), rg_period_s(b)) << r.rate;
        EXPECT_EQ(has(t, "_finite"), r.guard) << r.rate;
        EXPECT_EQ(has(t, "== TRUE)\n   tr2 = "), r.reset) << r.rate << t;
        EXPECT_EQ(init.text(), r.init_line) << r.rate;
        // The text ends here with no closing brace: B_ENABLE is not wired, so no enable frame is
        // written.
        EXPECT_TRUE(t.ends_with("int_z = x0;\nintegrate = x0 = tr2;\n")) << t;
    }
}

// ---- RATE_LIMIT -----------------------------------------------------------------
TEST_F(DynGen, RateLimitWiredEnableFullText) {
    // Makes the generator add the _finite check after the limiter, which resets both x0 and the
    // output.
    simulate_mode = 1;
    // The wanted slope is (input - x0) / 0.02, limited to 1.0 each way, and then turned back into
    // a step. From x0 = 0.0 an input of 1.0 asks for a slope of 50, is cut to 1.0 and moves the
    // output by 0.02. An input of 0.01 gives a slope of 0.5 and is reached in one pass. The
    // falling side negates the slope first, so its limit is also a positive number. While
    // disabled, x0 follows the input, so enabling starts from the present value without a jump.
    EXPECT_EQ(gen({"RATE_LIMIT", "\"20\"", {}, {"IN", "ENBL"}, {}}),
              "if (w_enbl == TRUE)\n"
              "   {\n"
              "   tr1 = REAL_DIV(\n"
              "         REAL_SUB(w_in,x0),RC_0_02);\n"
              "   if (REAL_GEQ(tr1,RC_0_0))\n"
              "      {\n"
              "      if (REAL_GTR(tr1,1.0))\n"
              "         tr1 = 1.0;\n"
              "      }\n"
              "   else\n"
              "      {\n"
              "      tr2 = REAL_NEG(tr1);\n"
              "      if (REAL_GTR(tr2,1.0))\n"
              "         {\n"
              "         tr1 = REAL_NEG(1.0);\n"
              "         }\n"
              "      }\n"
              "   rate_limit = x0 = REAL_ADD(x0,\n"
              "             REAL_MUL(tr1,RC_0_02));\n"
              "   }\n"
              "else\n"
              "   {\n"
              "   rate_limit = x0 = w_in;\n"
              "   }\n"
              "if (_finite(x0) == FALSE)\n"
              "   x0 = rate_limit = RC_0_0;\n");
}

TEST_F(DynGen, RateLimitConstantEnable) {
    simulate_mode = 1;  // the guard would apply, but a constant FALSE writes only the copy
    EXPECT_EQ(gen({"RATE_LIMIT", "\"20\"", {{"ENBL", "false"}}, {"IN"}, {}}), "rate_limit = x0 = w_in;\n");
    SetUp();
    captured fresh;
    output_streams.current_block = fresh.file();
    // The mixed case here and the lower-case false above check that constants are recognised
    // whatever their case.
    block_rec& b = build({"RATE_LIMIT", "\"20\"", {{"ENBL", "True"}}, {"IN"}, {}});
    generate_block("RATE_LIMIT", b, code_pass::groups);
    const std::string t = fresh.text();
    // Position 0 shows that no enable test comes before the limiter when ENBL is a constant TRUE.
    EXPECT_EQ(t.find("   tr1 = REAL_DIV(\n"), 0u) << t;
    EXPECT_FALSE(has(t, "else\n   {\n")) << t;
    EXPECT_FALSE(has(t, "_finite")) << t;
}

// ---- CMD_TRIM -------------------------------------------------------------------
TEST_F(DynGen, CmdTrimByDisable) {
    // Clearing trim while disabled means that the correction starts from zero again when the block
    // is enabled.
    const std::string disabled = "   cmd_trim = w_in;\n   alm = FALSE;\n   trim = RC_0_0;\n";
    // The trim collects the error between input and feedback and is held within 15.0 either way.
    // With input 100 and feedback 98 the error is 2, so trim grows by 0.02 per pass and the first
    // output is 100.02. The alarm uses strict comparisons: an error of exactly 10.0 does not raise
    // it.
    const std::string trim =
        "   tr1 = REAL_SUB(w_in,w_feedback);\n"
        "   if (REAL_GTR(tr1,RC_10_0) || REAL_LES(tr1,RCminus_10_0))\n"
        "      alm = TRUE;\n"
        "   else\n"
        "      alm = FALSE;\n"
        "   tr2 = REAL_ADD(trim,REAL_MUL(tr1,RC_0_01));\n"
        " trim = REAL_GTR(tr2,RC_15_0) ? RC_15_0 : (REAL_LES(tr2,RCminus_15_0) ? RCminus_15_0 : tr2);\n"
        "   cmd_trim = REAL_ADD(trim,w_in);\n";
    // A constant DSBL leaves just the branch it selects, with the same indentation as inside the
    // if, which is why both strings serve the framed and the unframed rows.
    const struct {
        const char* dsbl;
        std::string expected;
    } rows[] = {
        {"wired", "if (w_dsbl)\n{\n" + disabled + "}\nelse\n{\n" + trim + "}\n"},
        {"TRUE", disabled},
        {"FALSE", trim},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        block_spec s{"CMD_TRIM", "\"20\"", {}, {"IN", "FEEDBACK"}, {}};
        if (std::string(r.dsbl) == "wired") s.wired.insert("DSBL"); else s.values["DSBL"] = r.dsbl;
        block_rec& b = build(s);
        generate_block("CMD_TRIM", b, code_pass::groups);
        EXPECT_EQ(fresh.text(), r.expected) << r.dsbl;
    }
}

// ---- RAMP -----------------------------------------------------------------------
// The position chain for three lines whose selects are given ("w" wired).
TEST_F(DynGen, RampPositionChain) {
    // k counts from zero. ti1 gets k while pos_sel gets k + 1, because ti1 uses -1 for no
    // selection and pos_sel uses 0. For k = 1 the line loads w_p_sp_2, ti1 = 1 and pos_sel = 2.
    // The head is empty when a constant TRUE comes first, which leaves a bare block.
    auto line = [](int k, const char* head) {
        return std::string(head) + "   {\n      tr1 = w_p_sp_" + std::to_string(k + 1) + ";\n      ti1 = " +
               std::to_string(k) + ";\n      pos_sel = " + std::to_string(k + 1) + ";\n   }\n";
    };
    const std::string tail = "   else\n      pos_sel = 0;\n";
    // The first wired line that is left opens with if, later ones with else if. With all lines
    // FALSE nothing is written, not even the pos_sel = 0 of the closing else.
    const struct {
        const char* sels[3];
        std::string chain;
    } rows[] = {
        {{"w", "w", "w"}, line(0, "   if (w_p_sel_1)\n") + line(1, "   else if (w_p_sel_2)\n") +
                              line(2, "   else if (w_p_sel_3)\n") + tail},
        // A constant TRUE ends the chain: no later lines, no closing else.
        {{"w", "TRUE", "w"}, line(0, "   if (w_p_sel_1)\n") + line(1, "   else\n")},
        {{"true", "w", "w"}, line(0, "")},
        // A constant FALSE line is left out.
        {{"FALSE", "w", "FALSE"}, line(1, "   if (w_p_sel_2)\n") + tail},
        {{"FALSE", "FALSE", "FALSE"}, ""},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        block_spec s{"RAMP", "\"10\"", {{"RAMP_INIT", "3.0"}}, {"R_SEL_1", "R_SP_1"}, {{"RPTp", 3}, {"RPTs", 1}}};
        for (int k = 0; k < 3; ++k) {
            const std::string n = "P_SEL_" + std::to_string(k + 1);
            if (std::string(r.sels[k]) == "w") s.wired.insert(n); else s.values[n] = r.sels[k];
            s.wired.insert("P_SP_" + std::to_string(k + 1));
        }
        block_rec& b = build(s);
        generate_block("RAMP", b, code_pass::groups);
        const std::string t = fresh.text();
        const std::string head = "   tr1 = RC_0_0;\n";
        // Cuts out the chain between the last line of the preset part and the ti1 test, so the
        // rows need not repeat the rest of the block. The ti1 test is expected even where the
        // chain is empty.
        const size_t from = t.find(head) + head.size();
        const size_t to = t.find("   if (ti1 >= 0)\n");
        ASSERT_NE(to, std::string::npos) << t;
        EXPECT_EQ(t.substr(from, to - from), r.chain) << r.sels[0] << r.sels[1] << r.sels[2];
    }
}

TEST_F(DynGen, RampFullTextWithWiredEnableReferenceAndReverse) {
    // The constants the reader would have named; RC_1_0 is not 0.0, so the reverse adds it.
    for (double v : {1.0, 8.0, 2.0, 4.0, 0.5}) rclookup(v);
    block_spec s{"RAMP", "\"10\"", {{"RAMP_INIT", "3.0"}, {"P_SP_1", "RC_1_0"}, {"P_SP_2", "RC_8_0"}},
                 {"B_ENABLE", "USE_REV", "REF", "P_SEL_1", "P_SEL_2", "R_SEL_1", "R_SEL_2"}, {{"RPTp", 2}, {"RPTs", 2}}};
    s.values["R_SP_1"] = "RC_2_0";
    s.values["R_SP_2"] = "RC_4_0";
    s.values["DFLT_RATE"] = "RC_0_5";
    // The selected rate times 0.01 s is the step per pass: rate 2.0 moves by 0.02. A step that
    // reaches or passes the target is replaced by the target and clears the moving flag, so 1.01
    // going down to 1.0 computes 0.99 and stops at 1.0. The first true rate select wins, and
    // DFLT_RATE applies when none is true. The reverse mirrors the range: with set points 1.0 and
    // 8.0, out = 1.0 gives 1 + (8 - 1) = 8.0, before the multiply by REF. When disabled, ramp
    // shows 3.0 and cur_val is left as it was.
    EXPECT_EQ(gen(s),
              "if (w_b_enable == TRUE)  {\n"
              "{\n"
              "   double out;\n"
              "   out = RC_0_0;\n"
              "   tb1 = FALSE;\n"
              "   tb2 = FALSE;\n"
              "   ti1 = -1;\n"
              "   tr1 = RC_0_0;\n"
              "   if (w_p_sel_1)\n"
              "   {\n"
              "      tr1 = RC_1_0;\n"
              "      ti1 = 0;\n"
              "      pos_sel = 1;\n"
              "   }\n"
              "   else if (w_p_sel_2)\n"
              "   {\n"
              "      tr1 = RC_8_0;\n"
              "      ti1 = 1;\n"
              "      pos_sel = 2;\n"
              "   }\n"
              "   else\n"
              "      pos_sel = 0;\n"
              "   if (ti1 >= 0)\n"
              "   {\n"
              "      if (REAL_GTR(cur_val,tr1))\n"
              "      {\n"
              "         tb1 = TRUE;\n"
              "      }\n"
              "      else if (REAL_LES(cur_val,tr1))\n"
              "      {\n"
              "         tb2 = TRUE;\n"
              "      }\n"
              "   }\n"
              "   if (tb1 || tb2)\n"
              "   {\n"
              "      tr2 = RC_0_5;\n"
              "      if (w_r_sel_1)\n"
              "         tr2 = RC_2_0;\n"
              "      else if (w_r_sel_2)\n"
              "         tr2 = RC_4_0;\n"
              "      if (tb1)\n"
              "      {\n"
              "         out = REAL_SUB(cur_val,REAL_MUL(tr2,RC_0_01));\n"
              "         if (REAL_LEQ(out,tr1))\n"
              "         {\n"
              "            out = tr1;\n"
              "            moving_dn = FALSE;\n"
              "         }\n"
              "         else\n"
              "            moving_dn = TRUE;\n"
              "      }\n"
              "      else\n"
              "         moving_dn = FALSE;\n"
              "      if (tb2)\n"
              "      {\n"
              "         out = REAL_ADD(cur_val,REAL_MUL(tr2,RC_0_01));\n"
              "         if (REAL_GEQ(out,tr1))\n"
              "         {\n"
              "            out = tr1;\n"
              "            moving_up = FALSE;\n"
              "         }\n"
              "         else\n"
              "            moving_up = TRUE;\n"
              "      }\n"
              "      else\n"
              "         moving_up = FALSE;\n"
              "   }\n"
              "   else\n"
              "   {\n"
              "      out = cur_val;\n"
              "      moving_up = FALSE;\n"
              "      moving_dn = FALSE;\n"
              "   }\n"
              "   p_lim_1 = (REAL_EQU(RC_1_0,(REAL)out)) ? TRUE : FALSE;\n"
              "   p_lim_2 = (REAL_EQU(RC_8_0,(REAL)out)) ? TRUE : FALSE;\n"
              "   cur_val = out;\n"
              "   ramp = REAL_MUL(w_ref,out);\n"
              "   if (w_use_rev)\n"
              "   {\n"
              "      rev_ramp = REAL_MUL(w_ref,\n"
              "         REAL_ADD(RC_1_0,\n"
              "         REAL_SUB(RC_8_0,out)));\n"
              "   }\n"
              "   else\n"
              "   {\n"
              "      rev_ramp = RC_0_0;\n"
              "   }\n"
              "}\n"
              "}\n"
              "else\n"
              "   ramp = 3.0;\n");
    // RAMP_INIT is used twice: as the start value of cur_val here and as the output of the
    // disabled branch.
    EXPECT_EQ(init_text(), "   cur_val = 3.0;\n");
}

// Neutral constants drop out of the text: a REF of 1.0 removes the multiply and a first set point
// of 0.0 removes the add. A constant USE_REV leaves one branch without its if, but keeps the
// deeper indentation.
TEST_F(DynGen, RampReferenceAndReverseForms) {
    const struct {
        const char* ref;
        const char* first_sp;
        const char* use_rev;
        const char* primary;
        const char* reverse;
    } rows[] = {
        {"1.0", "0.0", "TRUE", "   ramp = out;\n", "      rev_ramp = REAL_SUB(RC_8_0,out);\n"},
        {"2.0", "0.0", "TRUE", "   ramp = REAL_MUL(2.0,out);\n", "      rev_ramp = REAL_MUL(2.0,\n         REAL_SUB(RC_8_0,out));\n"},
        {"1.0", "1.5", "TRUE", "   ramp = out;\n", "      rev_ramp = REAL_ADD(1.5,\n         REAL_SUB(RC_8_0,out));\n"},
        {"1.0", "0.0", "FALSE", "   ramp = out;\n", "      rev_ramp = RC_0_0;\n"},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        block_spec s{"RAMP", "\"10\"", {{"RAMP_INIT", "3.0"}, {"REF", r.ref}, {"P_SP_1", r.first_sp}, {"P_SP_2", "RC_8_0"},
                     {"USE_REV", r.use_rev}, {"P_SEL_2", "FALSE"}}, {"P_SEL_1", "R_SEL_1", "R_SP_1"}, {{"RPTp", 2}, {"RPTs", 1}}};
        block_rec& b = build(s);
        generate_block("RAMP", b, code_pass::groups);
        const std::string t = fresh.text();
        EXPECT_TRUE(has(t, "   cur_val = out;\n" + std::string(r.primary) + r.reverse + "}\n")) << r.ref << r.first_sp << t;
        // The final brace closes the block that declares out. Nothing follows it because no enable
        // frame is written.
        EXPECT_TRUE(t.ends_with(std::string(r.reverse) + "}\n")) << t;
    }
}

// ---- SAMP_HOLD, DEADBAND, DITHER, T_FLIPFLOP ------------------------------------
TEST_F(DynGen, SampleHoldTriggerForms) {
    const std::string copies = "      out_1 = w_in_1;\n      out_2 = w_in_2;\n";
    // The copies run once per rising trigger: edge is set on the first pass with the trigger on
    // and blocks further copies until the trigger has been off for a pass.
    EXPECT_EQ(gen({"SAMP_HOLD", "\"20\"", {}, {"TRIGGER", "IN_1", "IN_2"}, {{"RPT", 2}}}),
              "if (w_trigger)\n   {\n   if (!edge)\n      {\n      edge = TRUE;\n" + copies +
                  "      }\n   }\nelse\n   {\n   edge = FALSE;\n   }\n");
    // A constant trigger has no edge to detect, so either value gives plain copies on each pass
    // and edge is not touched.
    for (const char* trigger : {"FALSE", "TRUE"}) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        block_rec& b = build({"SAMP_HOLD", "\"20\"", {{"TRIGGER", trigger}}, {"IN_1", "IN_2"}, {{"RPT", 2}}});
        generate_block("SAMP_HOLD", b, code_pass::groups);
        EXPECT_EQ(fresh.text(), copies) << trigger;
    }
}

TEST_F(DynGen, DeadbandReleaseLineAndEnable) {
    // The release line decides when excd_db_2 is cleared. With a hysteresis of 1.0 and a band of
    // 5.0 the flag is set above 5.0 and cleared below 4.0, and in between it keeps its state. A
    // hysteresis of 0.0 needs no such gap and becomes a plain else. A constant FALSE enable writes
    // nothing, while a wired one gets an else branch that clears the three flags.
    const struct {
        const char* hyster;  // constant, or "wired"
        const char* enbl;
        const char* release;
        bool code, frame;
    } rows[] = {
        {"0.0", "TRUE", "      else\n", true, false},
        {"1.0", "TRUE", "      else if(REAL_LES(REAL_ADD(tr1,1.0),w_db_2))\n", true, false},
        {"wired", "wired", "      else if(REAL_LES(REAL_ADD(tr1,w_hyster),w_db_2))\n", true, true},
        {"1.0", "FALSE", "", false, false},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        block_spec s{"DEADBAND", "\"20\"", {}, {"DEMAND", "VAL", "DB_1", "DB_2"}, {}};
        for (auto [name, v] : {std::pair{"HYSTER", r.hyster}, std::pair{"ENBL", r.enbl}})
            if (std::string(v) == "wired") s.wired.insert(name); else s.values[name] = v;
        block_rec& b = build(s);
        generate_block("DEADBAND", b, code_pass::groups);
        const std::string t = fresh.text();
        if (!r.code) {
            EXPECT_EQ(t, "") << r.enbl;
            continue;
        }
        const std::string band2 = "      if (REAL_GTR(tr1,w_db_2))\n         {\n         excd_db_2 = TRUE;\n         }\n" +
                                  std::string(r.release) + "         {\n         excd_db_2 = FALSE;\n         }\n";
        // Both signs of the error share this text. The negative side negates tr1 first, so the
        // same positive bands serve both directions and only the flag name differs.
        auto side = [&](const char* flag) {
            return std::string("      if (REAL_GTR(tr1,w_db_1))\n         {\n         ") + flag +
                   " = TRUE;\n         }\n      else\n         {\n         " + flag + " = FALSE;\n         }\n" + band2;
        };
        // Each side clears the opposite flag first, so raise_val and lower_val are never left set
        // together after a sign change.
        const std::string body = "   tr1 = REAL_SUB(w_demand,w_val);\n   if (REAL_GEQ(tr1,RC_0_0))\n      {\n"
                                 "      lower_val = FALSE;\n" + side("raise_val") + "      }\n   else\n      {\n"
                                 "      raise_val = FALSE;\n      tr1 = REAL_NEG(tr1);\n" + side("lower_val") + "      }\n";
        if (r.frame)
            EXPECT_EQ(t, "if(w_enbl)\n   {\n" + body +
                             "   }\nelse\n   {\n   lower_val = FALSE;\n   raise_val = FALSE;\n   excd_db_2 = FALSE;\n   }\n");
        else
            EXPECT_EQ(t, body) << r.hyster;
    }
}

TEST_F(DynGen, DitherReloadAndCalibration) {
    // The reload is D_RATE over twice the period in ms, which gives half a cycle in passes: 100 /
    // 20 is 5 passes of 10 ms, and the two halves make 100 ms. The first half adds DI_IN and the
    // other subtracts it. The reset comes before the calibration test, so a calibration request
    // without permission raises alm again in the same pass.
    EXPECT_EQ(gen({"DITHER", "\"10\"", {{"D_RATE", "100"}}, {"IN", "RST", "CAL_ENBL", "CAL_PERM", "MAN_IN", "DI_IN"}, {}}),
              "{\n"
              "tr1 = w_in;\n\n"
              "if(w_rst)\n"
              "   alm = FALSE;\n"
              "if(w_cal_enbl)\n"
              "   {\n"
              "   if(w_cal_perm)\n"
              "      tr1 = w_man_in;\n"
              "   else alm = TRUE;\n"
              "   }\n"
              "if(loop)\n"
              "   {\n"
              "   if((--t_time) <= 0)\n"
              "      {\n"
              "      loop = FALSE;\n"
              "      t_time = 100 / 20;\n"
              "      }\n"
              "   dither = REAL_ADD(w_di_in,tr1);\n"
              "   }\n"
              "else\n"
              "   {\n"
              "   if((--t_time) <= 0)\n"
              "      {\n"
              "      loop = TRUE;\n"
              "      t_time = 100 / 20;\n"
              "      }\n"
              "   dither = REAL_SUB(tr1,w_di_in);\n"
              "   }\n"
              "}\n");
    // Constants fold the ifs away and leave the chosen statements. D_RATE keeps its default of 10
    // here. The reload is an integer division in the generated C, so 10 / 320 and 10 / 40 are 0
    // and 10 / 10 is 1. Since the counter is decremented before the test, 0 and 1 both swap the
    // sign on each pass.
    const struct {
        const char* rate;
        const char* rst;
        const char* cal;
        const char* perm;
        std::string head;  // between the base line and the square wave
        const char* reload;
    } rows[] = {
        {"\"160\"", "FALSE", "FALSE", "wired", "", "t_time = 10 / 320;"},
        {"\"5\"", "TRUE", "TRUE", "wired", "   alm = FALSE;\n   if(w_cal_perm)\n      tr1 = 0.0;\n   else alm = TRUE;\n",
         "t_time = 10 / 10;"},
        {"\"20\"", "FALSE", "true", "TRUE", "   tr1 = 0.0;\n", "t_time = 10 / 40;"},
        {"\"20\"", "FALSE", "TRUE", "FALSE", "   alm = TRUE;\n", "t_time = 10 / 40;"},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        block_spec s{"DITHER", r.rate, {{"RST", r.rst}, {"CAL_ENBL", r.cal}}, {"IN"}, {}};
        if (std::string(r.perm) == "wired") s.wired.insert("CAL_PERM"); else s.values["CAL_PERM"] = r.perm;
        block_rec& b = build(s);
        generate_block("DITHER", b, code_pass::groups);
        const std::string t = fresh.text();
        EXPECT_EQ(t.substr(0, t.find("if(loop)")), "{\ntr1 = w_in;\n\n" + r.head) << r.rate;
        // Two matches, one for each half of the square wave, which must use the same reload.
        EXPECT_EQ(count(t, r.reload, false), 2) << r.rate << t;
    }
}

TEST_F(DynGen, FlipFlopResetAndSecondInput) {
    // Each input has its own last flag, so a toggle happens once per rising edge. The inputs are
    // handled one after the other: if both rise in the same pass, the output toggles twice and
    // ends unchanged. The blank after the semicolon is part of the expected text.
    auto toggle = [](const char* in, const char* last) {
        return std::string("   if (") + in + ")\n      {\n      if (!" + last + ")\n         {\n         t_flipflop = !t_flipflop;\n"
               "         " + last + " = TRUE;\n         }\n      }\n   else\n      {\n      " + last + " = FALSE; \n      }\n";
    };
    // During a reset the last flags take the present inputs, so an input held on through the reset
    // does not toggle the output when the reset ends. A constant TRUE reset writes only the
    // cleared output, and an unwired IN_2 gets no toggle text.
    const struct {
        const char* rst;
        bool in2_wired;
        std::string expected;
    } rows[] = {
        {"wired", true, "if( w_rst)\n   {\n   t_flipflop = FALSE;\n   last_1 = w_in_1; \n   last_2 = w_in_2; \n   }\nelse \n   {\n" +
                            toggle("w_in_1", "last_1") + toggle("w_in_2", "last_2") + "   }\n"},
        {"FALSE", false, toggle("w_in_1", "last_1")},
        {"TRUE", true, "   t_flipflop = FALSE;\n"},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        block_spec s{"T_FLIPFLOP", "\"20\"", {}, {"IN_1"}, {}};
        if (std::string(r.rst) == "wired") s.wired.insert("RST"); else s.values["RST"] = r.rst;
        if (r.in2_wired) s.wired.insert("IN_2");
        block_rec& b = build(s);
        generate_block("T_FLIPFLOP", b, code_pass::groups);
        EXPECT_EQ(fresh.text(), r.expected) << r.rst;
    }
}

// ---- T_MAX ----------------------------------------------------------------------
TEST_F(DynGen, TimerMaximumConstantsAndWiredInputs) {
    // Constants are milliseconds split into seconds and microseconds: 1500 becomes 1 and 500000,
    // 2250 becomes 2 and 250000. The first input loads tt1, which then holds the running maximum.
    // A later constant has to go through tt2 to be compared, while a wired timer is compared
    // directly.
    EXPECT_EQ(gen({"T_MAX", "\"20\"", {{"IN_1", "1500"}, {"IN_2", "2250"}}, {"IN_3"}, {{"RPT", 3}}}),
              "{\n"
              "struct time_event tt1,tt2;\n"
              "tt1.sec  = 1;\n"
              "tt1.Usec = 500000;\n"
              "tt2.sec  = 2;\n"
              "tt2.Usec = 250000;\n"
              "if (TIMER_GTR(tt2,tt1))\n"
              "   tt1 = tt2;\n"
              "if (TIMER_GTR(w_in_3,tt1))\n"
              "   tt1 = w_in_3;\n"
              "t_max = tt1;\n"
              "}\n");
    SetUp();
    captured fresh;
    output_streams.current_block = fresh.file();
    // With a wired enable the braces of the if already enclose the declarations, so the block's
    // own pair of braces is left out. A single input needs no comparison.
    block_rec& b = build({"T_MAX", "\"20\"", {}, {"B_ENABLE", "IN_1"}, {{"RPT", 1}}});
    generate_block("T_MAX", b, code_pass::groups);
    EXPECT_EQ(fresh.text(), "if (w_b_enable == TRUE)  {\nstruct time_event tt1,tt2;\ntt1 = w_in_1;\nt_max = tt1;\n}\n");
    SetUp();
    captured none;
    output_streams.current_block = none.file();
    // Even the declarations must be missing when the enable is a constant FALSE. T_MAX is checked
    // here because the list in the last test does not include it.
    block_rec& off = build({"T_MAX", "\"20\"", {{"B_ENABLE", "FALSE"}}, {"IN_1"}, {{"RPT", 1}}});
    generate_block("T_MAX", off, code_pass::groups);
    EXPECT_EQ(none.text(), "");
}

// ---- JMP_RATE -------------------------------------------------------------------
std::string jmp_schedule(const std::string& ju, const std::string& jd, const std::string& up_term,
                         const std::string& dn_term) {
    return "      if (REAL_GTR(w_in,center_u))\n         {\n         tr1 = REAL_ADD(center_u," + ju +
           ");\n         if (REAL_GTR(w_in,tr1))\n            jmp_rate = tr1;\n         else\n            jmp_rate = w_in;\n"
           "         center_u = REAL_ADD(center_u," + up_term +
           "         if (REAL_GEQ(center_u,w_in))\n            center_u = w_in;\n         center_d = center_u;\n         }\n"
           "      else if (REAL_LES(w_in,center_d))\n         {\n         tr1 = REAL_SUB(center_d," + jd +
           ");\n         if (REAL_LES(w_in,tr1))\n            jmp_rate = tr1;\n         else\n            jmp_rate = w_in;\n"
           "         center_d = REAL_SUB(center_d," + dn_term +
           "         if (REAL_LEQ(center_d,w_in))\n            center_d = w_in;\n         center_u = center_d;\n         }\n"
           "      else jmp_rate = w_in;\n";
}

TEST_F(DynGen, JumpAndRateSchedules) {
    const std::string s1 = jmp_schedule("w_jmp_u_1", "w_jmp_d_1", "RC_0_1);\n", "\n              REAL_MUL(w_rate_d_1,RC_0_01));\n");
    // Schedule 2 has constant rates only, so both steps are folded: 5.0 and 6.0 per second times
    // 0.01 s give 0.05 and 0.06.
    const std::string s2 = jmp_schedule("2.0", "3.0", "RC_0_05);\n", "RC_0_06);\n");
    // While disabled both centres follow the input, so enabling starts with the full jump
    // available around the present value.
    const std::string pass = "   jmp_rate = w_in;\n   center_d = w_in;\n   center_u = w_in;\n";
    // A true SEL picks schedule 2. A constant SEL writes one schedule alone, and a constant FALSE
    // ENBL drops both, even with SEL wired.
    const struct {
        const char* sel;
        const char* enbl;
        std::string expected;
    } rows[] = {
        {"wired", "wired", "if (w_enbl)\n   {\n   if (w_sel)\n      {\n" + s2 + "      }\n   else\n      {\n" + s1 + "      }\n"
                           "   }\nelse\n   {\n" + pass + "   }\n"},
        {"FALSE", "TRUE", s1},
        {"true", "TRUE", s2},
        {"wired", "FALSE", pass},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        // 10 ms group: RATE_U_1 10.0 folds to 0.1 per pass; RATE_D_1 wired multiplies by 0.01.
        block_spec s{"JMP_RATE", "\"10\"", {{"RATE_U_1", "10.0"}, {"JMP_U_2", "2.0"}, {"JMP_D_2", "3.0"},
                                           {"RATE_U_2", "5.0"}, {"RATE_D_2", "6.0"}},
                     {"IN", "JMP_U_1", "JMP_D_1", "RATE_D_1"}, {}};
        for (auto [name, v] : {std::pair{"SEL", r.sel}, std::pair{"ENBL", r.enbl}})
            if (std::string(v) == "wired") s.wired.insert(name); else s.values[name] = v;
        block_rec& b = build(s);
        generate_block("JMP_RATE", b, code_pass::groups);
        EXPECT_EQ(fresh.text(), r.expected) << r.sel << " " << r.enbl;
    }
}

// ---- JMP_RATE_1 -----------------------------------------------------------------
TEST_F(DynGen, JumpAndRateIntoSelectForms) {
    // x1 follows the feedback with a lag of jump / rate seconds, and the output leads x1 by the
    // jump. With rate 100, jump 2, feedback 10 and x1 = 0 the step is 0.01 * 100 * 10 / 2 = 5, so
    // the output is 7. The _finite check stands before the output is formed, so a bad x1 is
    // replaced by zero before it is used.
    const std::string lag =
        "   x1 = REAL_ADD(x1,\n        REAL_MUL(RC_0_01,\n        REAL_DIV(\n        REAL_MUL(w_rate,\n"
        "        REAL_SUB(w_feedback,x1)),w_jmp_val)));\n   if (_finite(x1) == FALSE)\n      x1 = RC_0_0;\n"
        "   jmp_rate_1 = REAL_ADD(x1,w_jmp_val);\n";
    // With a wired enable x1 tracks the feedback while disabled, so the lag starts from the
    // present value. With a constant FALSE the output is still set if FEEDBACK is wired, and
    // nothing is written if it is not.
    const struct {
        const char* enbl;
        bool feedback_wired;
        std::string expected;
    } rows[] = {
        {"wired", true, "if (w_enbl)\n   {\n" + lag + "   }\nelse\n   {\n   x1 = w_feedback;\n   jmp_rate_1 = 101;\n   }\n"},
        {"TRUE", true, lag},
        {"FALSE", true, "   jmp_rate_1 = 101;\n"},
        {"FALSE", false, ""},
    };
    for (const auto& r : rows) {
        SetUp();
        captured fresh;
        output_streams.current_block = fresh.file();
        // The constant FEEDBACK counts only in the row that does not wire it, since make() tries
        // the wired set first.
        block_spec s{"JMP_RATE_1", "\"10\"", {{"FEEDBACK", "RC_3_0"}}, {"RATE", "JMP_VAL"}, {}};
        if (std::string(r.enbl) == "wired") s.wired.insert("ENBL"); else s.values["ENBL"] = r.enbl;
        if (r.feedback_wired) s.wired.insert("FEEDBACK");
        block_rec& b = build(s);
        generate_block("JMP_RATE_1", b, code_pass::groups);
        EXPECT_EQ(fresh.text(), r.expected) << r.enbl << r.feedback_wired;
    }
}

TEST_F(DynGen, JumpAndRateIntoSelectChecksTunableRateAgainstJump) {
    // In a 10 ms group a rate of 100 covers 100 * 0.01 = 1.0 per pass. A jump of 0.5 is below that
    // and stops the generator, while exactly 1.0 is accepted. If only the rate is tunable, the
    // same 0.5 passes without a stop.
    const struct {
        const char* jmp;
        bool tunable_both;
        bool stops;
    } rows[] = {{"*0.5", true, true}, {"*1.0", true, false}, {"*0.5", false, false}};
    for (const auto& r : rows) {
        SetUp();
        block_rec& b = build({"JMP_RATE_1", "\"10\"", {}, {"RATE", "JMP_VAL", "FEEDBACK", "ENBL"}, {}});
        // These indexes are positions in the template. The two name checks below stop the test if
        // the template's order changes, before the wrong fields are altered.
        field_rec& rate = b.fields[7];
        field_rec& jmp = b.fields[5];
        ASSERT_EQ(rate.name, "RATE");
        ASSERT_EQ(jmp.name, "JMP_VAL");
        rate.saved_value = "*100";
        jmp.saved_value = r.jmp;
        rate.has_saved_value = jmp.has_saved_value = true;
        rate.flags |= k_field_tunable;
        if (r.tunable_both) jmp.flags |= k_field_tunable;
        if (r.stops) {
            // The generator ends the process on this error, so it runs in a child process. The
            // death test matches stderr only, hence the dup2() that sends stdout there. The
            // exit(0) is reached only if the generator returns, and its code then fails the
            // expected 2. The message is a regular expression, so its literal brackets, star and
            // dot are escaped.
            EXPECT_EXIT(
                {
                    dup2(2, 1);
                    generate_block("JMP_RATE_1", b, code_pass::groups);
                    std::exit(0);
                },
                ::testing::ExitedWithCode(2),
                "Error: JMP_RATE_1 block -UNIT.JMP_RATE_1-:The JMP_VAL must be larger than\n"
                "        \\(Rate \\* RateGroup\\(mS\\)\\)\\.")
                << r.jmp;
        } else {
            EXPECT_TRUE(generate_block("JMP_RATE_1", b, code_pass::groups));
            EXPECT_TRUE(has(code_.text(), "REAL_MUL(w_rate,")) << r.jmp;
        }
    }
}

TEST_F(DynGen, ConstantFalseEnableWritesNothing) {
    for (const char* type : {"INTEGRATE", "RATE_LIMIT", "CMD_TRIM", "RAMP", "SAMP_HOLD", "DEADBAND", "DITHER",
                             "T_FLIPFLOP", "JMP_RATE", "JMP_RATE_1"}) {
        SetUp();
        captured fresh, init;
        output_streams.current_block = fresh.file();
        output_streams.tmp_init = init.file();
        // The start values are not zero on purpose: INTEGRATE and RAMP write init lines for such
        // values when enabled, so an empty init stream shows that a disabled block drops these
        // too. Types without these fields ignore the entries.
        block_rec& b = build({type, "\"20\"", {{"B_ENABLE", "false"}, {"INIT_VAL", "2.5"}, {"RAMP_INIT", "1.0"}}, {}, {}});
        EXPECT_TRUE(generate_block(type, b, code_pass::groups)) << type;
        EXPECT_EQ(fresh.text(), "") << type;
        EXPECT_EQ(init.text(), "") << type;
    }
}
}  // namespace
