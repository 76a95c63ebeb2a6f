// Generated text of the forcing blocks and of the service-written inputs with a
// time-out, on blocks built from the template library: the pass code, the lines
// that depend on tunable marks, the clamp limits read from the tuning block, and the
// start-up and service-hook lines of every repeat instance.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "blocks/blk_gen.h"
#include "blocks/blk_gen_force.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/storage.h"
#include "core/settings.h"
#include "service/blk_serv.h"

namespace {
// A field named in `constants` is an unconnected constant with that text; every other
// input reads a producer. Every other field's text is its name (group members: name
// and instance number from 1), so the expected code reads as the field names. Fields
// named in `tunables` carry the tunable mark.
using constants = field_values;
using names = field_names;

// Each test builds a block with make, runs it through the fixture's generate, and compares the
// returned pass code with literal text. Start-up and service text is read from init_ and serv_, or
// from a local capture swapped into output_streams.
class ForceGen : public gen_fixture {
protected:
    // The start-up tail some tests call writes the service description file.
    ForceGen() : gen_fixture({.streams = s_code | s_init | s_serv, .own_directory = true}) {}
    // The block tree outlives a single test, and tuning blocks are found in it by name. Without
    // the reset before and after, an F.A_FORCE.TUNE block left by one test could satisfy another
    // that expects none.
    void SetUp() override {
        reset_block_tree();
        gen_fixture::SetUp();
    }
    void TearDown() override {
        gen_fixture::TearDown();
        reset_block_tree();
    }

    // A block of the library type in the 10 ms group (period 0.01 s); `count`
    // instances of its repeat group.
    block_rec& make(const char* type, const constants& c = {}, const names& tunables = {}, int count = 1) {
        // A deque keeps references to earlier elements valid when it grows at the end, so a block
        // returned by make stays usable after later calls. The name matters too: type A_FORCE
        // gives F.A_FORCE, and its TUNE field is then looked up as F.A_FORCE.TUNE.
        block_rec& b = blocks_.emplace_back();
        b.name = std::string("F.") + type;
        add_constant_fields(b, type, c, [&](const template_field*, size_t) { return count; }, source_);
        name_fields_after_block(b);
        // Matching is by field name, and the mark is OR-ed in so that flags set from the template
        // survive.
        auto mark = [&](field_rec& f) {
            if (tunables.count(f.name) != 0) f.flags |= k_field_tunable;
        };
        // Position 0 is skipped because it holds the rate group text, not an input or output.
        for (size_t pos = 1; pos < b.fields.size(); ++pos) {
            // A field of kind 1 is not marked itself; its instances are. That is why tests name
            // group members such as IN_2 and not the group.
            if (b.fields[pos].tfield->kind != 1) mark(b.fields[pos]);
            for (field_rec& m : b.fields[pos].instances) mark(m);
        }
        return b;
    }
    // The tuning block of a field: an A_TUNE block in the tree named after the field.
    void add_tune_block(const std::string& name, const char* type, const std::string& lo, const std::string& hi) {
        block_rec* t = insert_block(name);
        t->tmpl = find_template(g_template_library.first, type);
        // A failed ASSERT in a helper leaves only the helper, so the test body would carry on with
        // a tuning block that has no limits.
        ASSERT_NE(t->tmpl, nullptr) << type;
        // The order is the contract: the low limit becomes the first field and the high limit the
        // second. Swapping them would turn the expected clamp of -5.0 to 100.0 round.
        for (const std::string& v : {lo, hi}) {
            field_rec f;
            f.owner = t;
            f.value = v;
            t->fields.push_back(f);
        }
    }

    // The one producer shared by all inputs that a test does not list as constants; the blocks
    // refer to it, so it has to live as long as they do.
    field_rec source_;
    std::deque<block_rec> blocks_;
};

// The ramp back of AO_FORCE in the 10 ms group, after the forced branch.
std::string ao_ramp_back(const std::string& dt, const std::string& c0) {
    // After the force ends, FRC stays TRUE while A_TEMP1 walks to IN by RATE times the period.
    // With A_TEMP1 5, IN 2, RATE 100 and period 0.01 the step is 1: the output goes 4, 3, and on
    // the third pass the difference equals the step, so it becomes 2 and FRC clears. I_TEMP1 holds
    // the starting direction, 1 for down and 2 for up; if IN crosses over and the direction flips,
    // the output jumps to IN.
    return "else\n"
           "   {\n"
           "   if(FRC == TRUE)\n"
           "      {\n"
           "      tr3 = REAL_SUB(A_TEMP1,IN);\n"
           "      if (I_TEMP1 == 0)\n"
           "         {\n"
           "         if (tr3 > 0)\n"
           "            I_TEMP1 = 1;\n"
           "         else\n"
           "            I_TEMP1 = 2;\n"
           "         }\n"
           "      tr2 = REAL_MUL(RATE," + dt + ");\n"
           "      if (REAL_LES(tr2," + c0 + "))\n"
           "         tr2 = REAL_NEG(tr2);\n"
           "      if (REAL_LES(tr3," + c0 + "))\n"
           "         tr3 = REAL_NEG(tr3);\n"
           "      if(REAL_LEQ(tr3,tr2))\n"
           "         {\n"
           "         FRC = FALSE;\n"
           "         A_TEMP1 = IN;\n"
           "         }\n"
           "      else\n"
           "         {\n"
           "         if (REAL_GTR(A_TEMP1,IN))\n"
           "            {\n"
           "            A_TEMP1 = REAL_SUB(A_TEMP1,tr2);\n"
           "            ti1 = 1;\n"
           "            }\n"
           "         else\n"
           "            {\n"
           "            A_TEMP1 = REAL_ADD(A_TEMP1,tr2);\n"
           "            ti1 = 2;\n"
           "            }\n"
           "         if (ti1 != I_TEMP1)\n"
           "            A_TEMP1 = IN;\n"
           "         }\n"
           "      }\n"
           "   else\n"
           "      {\n"
           "       A_TEMP1 = IN;\n"
           "      }\n"
           "   AO_FORCE = A_TEMP1;\n"
           "   }\n";
}

TEST_F(ForceGen, AnalogOutputForceByTunableMarks) {
    const std::string dt = rc_name(0.01);
    const std::string c0 = rc_name(0.0);
    // An inhibit can clear the enable only where the block may write FME, so this text is expected
    // just in the rows that mark FME tunable.
    const std::string clear = "if(FINH == TRUE)\n  FME = FALSE;\n";
    const std::string open = "if((FME == TRUE) && (FINH == FALSE))\n   {\n";
    // T_FME still holds the enable of the previous pass here, so the capture happens once, on the
    // first forced pass, and the output starts from the present input without a bump.
    const std::string capture = "   if(T_FME == FALSE)\n      TUNE = IN;\n";
    // Setting I_TEMP1 to 0 makes the ramp choose its direction afresh after each force.
    const std::string forced = "   FRC = TRUE;\n   AO_FORCE = A_TEMP1 = TUNE;\n   I_TEMP1 = 0;\n   }\n";
    // T_FME is updated last; copying FME earlier would make the first-pass test above fail every
    // time.
    const std::string tail = ao_ramp_back(dt, c0) + "T_FME = FME;\n";
    const struct {
        const char* what;
        names tunables;
        std::string expected;
    } rows[] = {
        {"both tunable", {"FME", "TUNE"}, clear + open + capture + forced + tail},
        {"tunable enable only", {"FME"}, clear + open + forced + tail},
        {"tunable value only", {"TUNE"}, open + capture + forced + tail},
        {"both wired", {}, open + forced + tail},
    };
    for (const auto& r : rows)
        EXPECT_EQ(generate(make("AO_FORCE", {{"B_ENABLE", "TRUE"}}, r.tunables)), r.expected) << r.what;
}

TEST_F(ForceGen, BooleanOutputForceCapturesThePreviousOutput) {
    // The boolean block captures its own output from the previous pass, where the analog one
    // captures IN. This works because BO_FORCE is not overwritten until after the capture.
    // Releasing the force returns to IN at once, with no ramp.
    const std::string body = "if((FME == TRUE) && (FINH == FALSE))\n"
                             "   {\n"
                             "   if(T_FME == FALSE)\n"
                             "      TUNE = BO_FORCE;\n"
                             "   FRC = TRUE;\n"
                             "   BO_FORCE = TUNE;\n"
                             "   }\n"
                             "else\n"
                             "   {\n"
                             "   FRC = FALSE;\n"
                             "   BO_FORCE = IN;\n"
                             "   }\n"
                             "T_FME = FME;\n";
    EXPECT_EQ(generate(make("BO_FORCE", {{"B_ENABLE", "TRUE"}}, {"TUNE"})), body);
    EXPECT_EQ(generate(make("BO_FORCE", {{"B_ENABLE", "TRUE"}}, {"FME", "TUNE"})),
              "if(FINH == TRUE)\n  FME = FALSE;\n" + body);
    std::string wired = body;
    // A wired TUNE belongs to its producer, so the two capture lines must vanish and the rest stay
    // the same. If the text were not found, erase would throw and the test would fail.
    wired.erase(wired.find("   if(T_FME"), std::string("   if(T_FME == FALSE)\n      TUNE = BO_FORCE;\n").size());
    EXPECT_EQ(generate(make("BO_FORCE", {{"B_ENABLE", "TRUE"}})), wired);
}

TEST_F(ForceGen, ToggleForcesClampTheAnalogCaptureToTheTuningLimits) {
    // The name has to equal the block name plus the field name, since that is the key under which
    // the limits are found.
    add_tune_block("F.A_FORCE.TUNE", "A_TUNE", "-5.0", "100.0");
    // A rising edge of FMD toggles the force: the first edge sets FRC, the next one clears it. An
    // edge while FINH is TRUE takes the else branch and leaves FRC at FALSE.
    const std::string edge = "if((FMD == TRUE) && (T_FMD == FALSE))\n"
                             "   {\n"
                             "   if((FINH == FALSE) && (FRC == FALSE))\n"
                             "      {\n"
                             "      FRC = TRUE;\n";
    const std::string end_edge = "      }\n"
                                 "   else\n"
                                 "      FRC = FALSE;\n"
                                 "   }\n";
    const std::string hi = rc_name(100.0), lo = rc_name(-5.0);
    // The captured input is limited in tr1 before TUNE is written, so TUNE never receives an
    // out-of-range value from the capture. An IN of 150 is stored as 100, and an IN of -20 as -5.
    EXPECT_EQ(generate(make("A_FORCE", {{"B_ENABLE", "TRUE"}}, {"TUNE"})),
              edge +
                  "      tr1 = IN;\n"
                  "      if (REAL_GTR(tr1," + hi + "))\n"
                  "         tr1 = " + hi + ";\n"
                  "      else if (REAL_LES(tr1," + lo + "))\n"
                  "         tr1 = " + lo + ";\n"
                  "      TUNE = tr1;\n" +
                  end_edge + "if(FRC == FALSE)\n   A_FORCE = IN;\nelse\n   A_FORCE = TUNE;\nT_FMD = FMD;\n");
    // The boolean capture has no limits to apply, and it generates without a tuning block in the
    // tree.
    EXPECT_EQ(generate(make("B_FORCE", {{"B_ENABLE", "TRUE"}}, {"TUNE"})),
              edge + "      TUNE = IN;\n" + end_edge +
                  "if(FRC == FALSE)\n   B_FORCE = IN;\nelse\n   B_FORCE = TUNE;\nT_FMD = FMD;\n");
}

TEST_F(ForceGen, EveryForcingTypeFollowsTheEnableRule) {
    // Needed only by A_FORCE in the loop below, whose generator ends the run without it.
    add_tune_block("F.A_FORCE.TUNE", "A_TUNE", "0.0", "1.0");
    for (const char* type : {"AO_FORCE", "A_FORCE", "BO_FORCE", "B_FORCE"}) {
        // A constant enable in lower case counts as true and yields the bare body. That body is
        // then reused to check that a wired enable adds just the surrounding if, with no else
        // branch.
        const std::string open = generate(make(type, {{"B_ENABLE", "true"}}, {"TUNE"}));
        EXPECT_FALSE(open.empty()) << type;
        EXPECT_EQ(open.find("B_ENABLE"), std::string::npos) << type;
        EXPECT_EQ(generate(make(type, {{"B_ENABLE", "FALSE"}}, {"TUNE"})), "") << type;
        EXPECT_EQ(generate(make(type, {}, {"TUNE"})), "if (B_ENABLE == TRUE)  {\n" + open + "}\n") << type;
    }
    EXPECT_EQ(init_.text() + serv_.text(), "");
}

TEST_F(ForceGen, AnalogToggleForceWithoutItsTuningBlockEndsTheRun) {
    const struct {
        const char* what;
        const char* tune_type;  // block named after TUNE, or none
    } rows[] = {{"no tuning block", nullptr}, {"not an analog tuning block", "B_TUNE"}};
    for (const auto& r : rows) {
        // Each row needs an empty tree, so that the second row meets only the B_TUNE block it
        // inserts.
        reset_block_tree();
        if (r.tune_type != nullptr) add_tune_block("F.A_FORCE.TUNE", r.tune_type, "FALSE", "TRUE");
        block_rec& b = make("A_FORCE", {{"B_ENABLE", "TRUE"}}, {"TUNE"});
        // The statement runs in a child process, because the generator is expected to exit with
        // code 2. Death tests match stderr only, hence the dup2 that sends stdout there. If the
        // generator returned, exit(0) would give the wrong code and fail the row.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                gen_a_force(b);
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), "Block F.A_FORCE: no A_TUNE block F.A_FORCE.TUNE")
            << r.what;
    }
    EXPECT_EQ(code_.text(), "");
}

// ---- Service-written inputs ------------------------------------------------------------

TEST_F(ForceGen, TimedInputsWriteEveryInstanceInOrderIntoThreeStreams) {
    const std::string dt = rc_name(0.01), c0 = rc_name(0.0);
    struct row {
        const char* type;
        const char* out;       // output member
        bool own_default;      // QL_INPUTS falls back to DFLT_<n>, MOMNTARY_B to FALSE
    };
    for (const row& r : {row{"QL_INPUTS", "SEL_", true}, row{"MOMNTARY_B", "OUT_", false}}) {
        // Fresh captures for each type keep the text of the first type out of the comparison for
        // the second.
        captured init, serv;
        output_streams.tmp_init = init.file();
        output_streams.tmp_serv = serv.file();
        const std::string code = generate(make(r.type, {}, {"IN_1", "IN_2", "IN_3"}, 3));
        std::string want_init, want_code, want_serv;
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            const std::string out = r.out + n, in = "IN_" + n, t = "T_TIME" + n;
            const std::string fallback = r.own_default ? "DFLT_" + n : "FALSE";
            // The timer starts at TIME_OUT, already expired, so the first pass takes the fallback
            // branch until a service write restarts it.
            want_init += "   " + out + " = " + fallback + ";\n   " + t + " = TIME_OUT;\n";
            // A write resets the timer to 0. With TIME_OUT 0.03 and a period of 0.01, ignoring
            // rounding, three passes copy the input while the timer goes 0.01, 0.02, 0.03; the
            // fourth finds it expired and sets both output and input to the fallback.
            want_code += "if (REAL_GEQ(" + t + ",TIME_OUT))\n   {\n   " + out + " = " + fallback + ";\n   " + in +
                         " = " + fallback + ";\n   }\nelse\n   {\n   " + t + " = REAL_ADD(" + t + "," + dt +
                         ");\n   " + out + " = " + in + ";\n   }\n";
            // Writing the fallback value itself expires the timer at once, since there is nothing
            // to hold; any other value opens a new window.
            want_serv += "   if(tune_addr == (ADDRESS)&" + in + ")\n      {\n      if(" + in + " == " + fallback +
                         ")\n         " + t + " = TIME_OUT;\n      else\n         " + t + " = " + c0 + ";\n      }\n";
        }
        // The local captures die at the end of the iteration, so the shared stream pointers must
        // go back to the fixture's files first.
        output_streams.tmp_init = init_.file();
        output_streams.tmp_serv = serv_.file();
        EXPECT_EQ(init.text(), want_init) << r.type;
        EXPECT_EQ(code, want_code) << r.type;
        EXPECT_EQ(serv.text(), want_serv) << r.type;
    }
}

// The hook lines land inside the write hook that the service-table pass opens and
// the start-up tail closes; a simulation build exports it, a controller build
// declares it in the common header.
TEST_F(ForceGen, WriteHookFramesTheHookLines) {
    const std::string head = "void special_case_tune(ADDRESS tune_addr, int serv_num)\n{\nUint16 ioflag=0;\n"
                             "int ti1,ti2;\nQXBOOLEAN tb1,tb2;\n   PSW ps;\n\n   disable(&ps);\n";
    const std::string decl = "void special_case_tune(ADDRESS tune_addr, int serv_num);\n";
    for (unsigned char sim : {0, 1}) {
        captured serv, hdr, ram, init, rtx;
        output_streams.tmp_serv = serv.file();
        output_streams.tmp_hdr = hdr.file();
        output_streams.tmp_ram = ram.file();
        output_streams.tmp_init = init.file();
        output_streams.tmp_rtx = rtx.file();
        // The mode must be set before the hook is opened, because it decides between the exported
        // declaration and the one in the header. The three calls that follow open the hook, fill
        // it and close it, and work only in that order.
        simulate_mode = sim;
        begin_serv_tables();
        const std::string body = generate(make("MOMNTARY_B", {}, {"IN_1"}));
        gen_init_blks_tail(0);
        simulate_mode = 0;
        // The fixture opened no header, RAM or start-up-call stream for this class, so these go
        // back to null and not to a fixture file.
        output_streams.tmp_hdr = output_streams.tmp_ram = output_streams.tmp_rtx = nullptr;
        output_streams.tmp_init = init_.file();
        output_streams.tmp_serv = serv_.file();
        std::string hook;
        // Only the leading lines are listed; the comparison below is on a prefix, and the closing
        // lines are checked by a separate search.
        for (const char* line : {"   if(tune_addr == (ADDRESS)&IN_1)\n", "      {\n", "      if(IN_1 == FALSE)\n",
                                 "         T_TIME1 = TIME_OUT;\n", "      else\n"})
            hook += line;
        const std::string want = (sim ? "__declspec( dllexport ) " + decl : std::string()) + head + hook;
        EXPECT_EQ(serv.text().compare(0, want.size(), want), 0) << serv.text();
        EXPECT_NE(serv.text().find("      }\n   restore(ps);\n}\n \n"), std::string::npos) << serv.text();
        EXPECT_EQ(hdr.text().find("extern " + decl) != std::string::npos, sim == 0) << hdr.text();
        EXPECT_FALSE(body.empty());
    }
}

TEST_F(ForceGen, TimedInputPeriodFollowsTheRateGroup) {
    block_rec& b = make("MOMNTARY_B", {{"TIME_OUT", rc_name(2.5)}}, {"IN_1"});
    // The group text includes its quotes. Changing it after make moves the block from 10 ms to 160
    // ms, so the timer step must become 0.16 while the time-out constant stays 2.5.
    b.fields[0].value = "\"160\"";
    const std::string code = generate(b);
    EXPECT_NE(code.find("T_TIME1 = REAL_ADD(T_TIME1," + rc_name(0.16) + ");\n"), std::string::npos) << code;
    EXPECT_NE(code.find("if (REAL_GEQ(T_TIME1," + rc_name(2.5) + "))\n"), std::string::npos) << code;
}
}  // namespace
