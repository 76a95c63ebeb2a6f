// Generated text of the PID, PID_DB and filter blocks, on blocks made from the
// library's templates.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <deque>
#include <string>

#include "blocks/blk_control.h"
#include "core/platform_flags.h"
#include "core/storage.h"
#include "generators.h"

namespace {
// Builds single blocks in memory, runs the generator on them and compares the text that lands in
// the captured output streams, so spacing and line breaks count as much as the tokens. A test
// calls make for a block whose fields come from its template, changes some of them with field,
// wire or tunable, and then calls gen, which has to come last because the text depends on how the
// fields are connected. Tests with several rows point output_streams at a fresh capture for the
// row, while streams left alone keep collecting in the fixture's members. The platform flags and
// init_call_count are globals shared with the generators, so they are put back between tests.
class BlkControl : public gen_fixture {
protected:
    BlkControl() : gen_fixture({.streams = s_code | s_hdr | s_init | s_rt_v | s_rtx | s_serv, .autorun = true}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        // Generating a block can add to this global, and tests compare it with absolute numbers
        // such as 1 or 2, so a value left by an earlier test would break them.
        init_call_count = 0;
    }
    void TearDown() override {
        reset_platform_flags();
        init_call_count = 0;
        gen_fixture::TearDown();
    }

    // A block of `type` in the group `rate`: every field reads its own name,
    // B_ENABLE is TRUE.
    block_rec& make(const char* type, const char* rate = "\"10\"") {
        block_rec& b = blocks_.emplace_back();
        b.name = std::string(type) + "_BLK";
        // Blocks from make share this name, which is why the expected text says C1_vars whatever
        // the block type.
        b.cname = "C1";
        add_template_fields(b, type, [&](field_rec& f, const template_field*, int pos, int) {
            // Position wins over name: field 0 gets the rate, still in its quotes. The rest hold
            // their own name as value, so an expected line such as "C1_vars.ref      = SP;" shows
            // which field it was taken from.
            f.value = pos == 0 ? rate : f.name == "B_ENABLE" ? "TRUE" : f.name;
        });
        return b;
    }
    // Finds a field by name. An unknown name marks the test as failed but still returns field 0,
    // so the caller has a valid reference and runs on; the block must therefore have at least one
    // field.
    field_rec& field(block_rec& b, const std::string& name) {
        for (field_rec& f : b.fields)
            if (f.name == name) return f;
        ADD_FAILURE() << "no field " << name;
        return b.fields[0];
    }
    // Connects a field to a new one-field source block built on the template `from`. The source's
    // type matters to generators that look at what drives an input, so the default is a plain
    // A_NAME and bus tests pass another.
    void wire(block_rec& b, const std::string& name, const char* from = "A_NAME") {
        block_rec& src = blocks_.emplace_back();
        src.name = "SRC";
        src.tmpl = find_template(g_template_library.first, from);
        // The back pointer lets a generator get from the producer field to the block that owns it,
        // and so to its template.
        src.fields.emplace_back().owner = &src;
        field(b, name).producer = &src.fields[0];
    }
    // A tunable field is its own producer and carries the flag as well; both are set here before
    // the block is generated.
    void tunable(block_rec& b, const std::string& name) {
        field_rec& f = field(b, name);
        f.producer = &f;
        f.flags |= k_field_tunable;
    }
    // ASSERT_TRUE returns from this helper only, so after a failed generation the calling test
    // still goes on to its text comparisons.
    void gen(block_rec& b) { ASSERT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)) << b.tmpl->name; }

    // A deque, because appending at its end leaves references to existing elements valid. Tests
    // hold a block_rec& and producer pointers while make and wire add more blocks; a vector could
    // move them.
    std::deque<block_rec> blocks_;
};

// Only PROC is wired, so its copy is in the code that runs with the block, next to FEEDBACK and
// the call, while the remaining inputs are set once in the start-up stream. With no tunable field
// the serv stream stays empty.
TEST_F(BlkControl, PidWithConstantsSetsThemAtStartUp) {
    block_rec& b = make("PID");
    wire(b, "PROC");
    gen(b);
    EXPECT_EQ(code_.text(),
              "C1_vars.actual  = PROC;\n"
              "C1_vars.fback     = FEEDBACK;\n"
              "pid(&C1_vars);\n");
    // The rate "10" reaches the tuning call as 0.01, that is 10 milliseconds given in seconds.
    const std::string ts = rc(0.01);
    EXPECT_EQ(rtx_.text(),
              "C1_vars.ref      = SP;\n"
              "C1_vars.thresh   = THRESH;\n"
              "C1_vars.minout   = MIN_VAL;\n"
              "C1_vars.maxout   = MAX_VAL;\n"
              "C1_vars.in_cntl   = FEEDBACK1;\n"
              "C1_vars.x1     = &X1;\n"
              "C1_vars.x2     = &X2;\n"
              "C1_vars.x3     = &X3;\n"
              "C1_vars.x5     = &X5;\n"
              "C1_vars.output = &PID;\n"
              "C1_vars.type   = 0;\n"
              "C1_vars.rate_cntl = RATE_CTRL;\n"
              "   tune_pid(PROP_GN,\n"
              "            INT_GN,\n"
              "            &C1_vars.k1,\n"
              "            &C1_vars.k2,\n"
              "            &C1_vars.k3,\n"
              "            &C1_vars.k4,\n"
              "            " + ts + ",\n"
              "            TF,\n"
              "            D_TERM,\n"
              "            I_TERM,\n"
              "            INT_GN_MIN,\n"
              "            S_D_R,\n"
              "            PROP_ONLY,\n"
              "            &C1_vars.cp_only,\n"
              "            RATE_CTRL,0);\n");
    EXPECT_EQ(rt_v_.text(), "struct pid_s  C1_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct pid_s      C1_vars;\n");
    EXPECT_EQ(serv_.text(), "");
    EXPECT_EQ(init_call_count, 1);
}

TEST_F(BlkControl, PidTuneHookListsTheTunableGainsInOrder) {
    const struct {
        std::vector<const char*> tuned;
        std::string condition;
    } rows[] = {
        {{"INT_GN"}, "   if ((tune_addr == (ADDRESS)&INT_GN) )\n      {\n"},
        {{"S_D_R", "PROP_GN", "INT_GN_MIN", "PROP_ONLY", "INT_GN"},
         "   if ((tune_addr == (ADDRESS)&PROP_GN) ||\n       (tune_addr == (ADDRESS)&PROP_ONLY) ||\n"
         "       (tune_addr == (ADDRESS)&INT_GN) ||\n       (tune_addr == (ADDRESS)&INT_GN_MIN) ||\n"
         "       (tune_addr == (ADDRESS)&S_D_R) )\n      {\n"},
    };
    for (const auto& r : rows) {
        captured serv;
        output_streams.tmp_serv = serv.file();
        block_rec& b = make("PID_DB");
        for (const char* t : r.tuned) tunable(b, t);
        gen(b);
        const std::string text = serv.text();
        // Position 0 means that nothing may precede the condition in the hook.
        EXPECT_EQ(text.find(r.condition + "      tune_pid(PROP_GN,\n               INT_GN,\n"
                                          "               &C1_vars.k1,\n"),
                  0u)
            << text;
        EXPECT_NE(text.find("               RATE_CTRL,0);\n   }\n"), std::string::npos) << text;
    }
}

TEST_F(BlkControl, PidDbAndTheEnableFrame) {
    block_rec& b = make("PID_DB");
    wire(b, "B_ENABLE");
    // make sets this to TRUE; the field's own name is needed here so that the frame tests a
    // variable.
    field(b, "B_ENABLE").value = "B_ENABLE";
    wire(b, "DB");
    wire(b, "FEEDBACK1", "LSS_BUS");
    gen(b);
    // Wired FEEDBACK1 and DB move into the per-pass code, inside the enable test. The else branch
    // gives the output 0.0 when the block is disabled.
    EXPECT_EQ(code_.text(),
              "if (B_ENABLE == TRUE)  {\n"
              "C1_vars.fback     = FEEDBACK;\n"
              "C1_vars.in_cntl   = FEEDBACK1;\n"
              "C1_vars.deadband  = DB;\n"
              "pid_db(&C1_vars);\n"
              "}\nelse\n  PID_DB = " + rc(0.0) + ";\n");
    const std::string rtx = rtx_.text();
    // PROC is not wired here, so unlike in the PID test its copy belongs to the start-up text.
    EXPECT_EQ(rtx.find("\nC1_vars.actual    = PROC;\nC1_vars.ref       = SP;\nC1_vars.thresh    = THRESH;\n"
                       "C1_vars.minout   = MIN_VAL;\nC1_vars.maxout   = MAX_VAL;\n"),
              0u)
        << rtx;
    EXPECT_TRUE(has(rtx, "C1_vars.x6     = &X6;\nC1_vars.output = &PID_DB;\nC1_vars.type   = 1;\n")) << rtx;
    EXPECT_EQ(rt_v_.text(), "struct pid_db_s  C1_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct pid_db_s      C1_vars;\n");

    // A constant FALSE enable writes nothing at all and counts nothing.
    captured code;
    // A separate capture keeps the first block's code out of the check for empty text.
    output_streams.current_block = code.file();
    block_rec& off = make("PID");
    field(off, "B_ENABLE").value = "FALSE";
    // The first block has already been generated, so the count is compared with its value just
    // before rather than with zero.
    const int before = init_call_count;
    gen(off);
    EXPECT_EQ(code.text(), "");
    EXPECT_EQ(init_call_count, before);
    // The name passed in decides the result, not the block: `off` is a PID block, yet lower-case
    // pid is refused, and so is PID_2 in the unrated pass.
    EXPECT_FALSE(generate_block("pid", off, code_pass::groups));
    EXPECT_FALSE(generate_block("PID_2", off, code_pass::unrated));
}

TEST_F(BlkControl, LagStartUpCallHookAndGuards) {
    const std::string z = rc(0.0), two = rc(2.0), ts = rc(0.01);
    // Taken as arithmetic, tr1 = K1 * ((tr3 + X0) - 2 * LAG). With K1 0.25, input 3, previous
    // input 1 and LAG 1, tr1 is 0.25 * (4 - 2) = 0.5, LAG becomes 1.5 and DERIV 0.5 / 0.01 = 50.
    // X0 takes the new input last, since the formula still needs the old one.
    const std::string body =
        "tr1 = REAL_MUL(K1,\n      REAL_SUB(\n      REAL_ADD(tr3,X0),\n      REAL_MUL(" + two + ",LAG)));\n"
        "LAG = REAL_ADD(LAG,tr1);\nDERIV = REAL_DIV(tr1," + ts + ");\n";
    const struct {
        const char* name;
        // The first sets the 5200 flag and goes with the _finite tests in the code; the second
        // makes LAG_TAU tunable and brings the hook in serv.
        bool calvex, tuned;
        std::string code;
    } rows[] = {
        {"unguarded", false, false, "   tr3 = IN;\n" + body + "X0 = tr3;\n"},
        {"guarded on the 5200 family", true, true,
         "if (_finite(IN) == FALSE)\n   tr3 = " + z + ";\nelse\n   tr3 = IN;\n" + body +
             "if (_finite(LAG) == FALSE)\n   LAG=" + z + ";\nif (_finite(DERIV) == FALSE)\n   DERIV=" + z +
             ";\nX0 = tr3;\n"},
    };
    for (const auto& r : rows) {
        captured code, init, serv;
        output_streams.current_block = code.file();
        output_streams.tmp_init = init.file();
        output_streams.tmp_serv = serv.file();
        platform_flags.cpu_5200_family = r.calvex ? 1 : 0;
        block_rec& b = make("LAG");
        if (r.tuned) tunable(b, "LAG_TAU");
        gen(b);
        EXPECT_EQ(code.text(), r.code) << r.name;
        // The start-up call is the same in both rows: a tunable LAG_TAU adds the hook but does not
        // replace this call.
        EXPECT_EQ(init.text(), "   tune_lag(LAG_TAU,\n            &K1,\n            " + ts + ");\n") << r.name;
        EXPECT_EQ(serv.text(), r.tuned ? "   if (tune_addr == (ADDRESS)&LAG_TAU)\n      tune_lag(LAG_TAU,\n"
                                         "               &K1,\n               " + ts + ");\n"
                                       : "")
            << r.name;
    }
    EXPECT_EQ(init_call_count, 2);
}

TEST_F(BlkControl, LeadLagHookNamesBothTimeConstants) {
    const std::string ts = rc(0.16);
    // Whichever constant is tunable, the hook tests both addresses, LEAD_TAU first, because the
    // coefficients depend on the two together.
    for (const char* t : {"LAG_TAU", "LEAD_TAU"}) {
        captured serv;
        output_streams.tmp_serv = serv.file();
        block_rec& b = make("LEAD_LAG", "\"160\"");
        tunable(b, t);
        gen(b);
        EXPECT_EQ(serv.text(),
                  "   if ((tune_addr == (ADDRESS)&LEAD_TAU) ||\n       (tune_addr == (ADDRESS)&LAG_TAU))\n"
                  "      tune_lead_lag(LEAD_TAU,\n                    LAG_TAU,\n                    &K1,\n"
                  "                    &K3,\n                    " + ts + ",0);\n")
            << t;
    }
    // Only serv is redirected in the loop, so init_ and code_ hold the text of both blocks and are
    // searched rather than compared whole.
    EXPECT_TRUE(has(init_.text(), "   tune_lead_lag(LEAD_TAU,\n                 LAG_TAU,\n                 &K1,\n"
                                  "                 &K3,\n                 " + ts + ",0);\n"));
    EXPECT_TRUE(has(code_.text(), "tr4= REAL_ADD(\n     REAL_MUL(K3,\n     REAL_SUB(tr3,X0)),\n"
                                  "     REAL_ADD(LEAD_LAG,\n     REAL_MUL(K1,\n     REAL_SUB(\n"
                                  "     REAL_ADD(tr3,X0),\n     REAL_MUL(" + rc(2.0) + ",LEAD_LAG)))));\n"
                                  "   LEAD_LAG = tr4;\nX0 = tr3;\n"));
}

// These forms work out their coefficients in the block's own code, which is why the three types
// leave init and serv empty and the count at 0.
TEST_F(BlkControl, SecondFormsFloorTheirTimeConstantsInline) {
    simulate_mode = 1;
    const std::string ts = rc(0.01), two = rc(2.0), pi = rc(3.14), tenth = rc(0.1);
    block_rec& lead = make("LEAD_2");
    gen(lead);
    const std::string text = code_.text();
    // tr1 is the larger of LEAD_TAU * 0.1 and 2 * ts / 3.14, tr2 the larger of LEAD_TAU and 6 * ts
    // / 3.14. For ts 0.01 and LEAD_TAU 0.05, the floor 0.00637 beats 0.005, and 0.05 beats 0.0191.
    // Then tr1 = 0.01 + 2 * 0.00637 = 0.02274, tr2 = 0.1 / 0.02274 = 4.40 and tr1 = 0.01 / 0.02274
    // = 0.44. tr2 must be divided before tr1 is overwritten.
    EXPECT_EQ(text.find("tr1 = REAL_DIV(\n      REAL_MUL(" + two + "," + ts + ")," + pi + ");\n"
                        "tr2 = REAL_DIV(\n      REAL_MUL(" + rc(6.0) + "," + ts + ")," + pi + ");\n"
                        "if (REAL_GTR(REAL_MUL(LEAD_TAU," + tenth + "),tr1))\n   tr1 = REAL_MUL(LEAD_TAU," +
                        tenth + ");\nif (REAL_GTR(LEAD_TAU,tr2))\n   tr2 = LEAD_TAU;\n"
                        "tr1 = REAL_ADD(" + ts + ",\n      REAL_MUL(" + two + ",tr1));\n"
                        "tr2 = REAL_DIV(\n      REAL_MUL(" + two + ",tr2),tr1);\ntr1 = REAL_DIV(" + ts + ",tr1);\n"
                        "if (_finite(IN) == FALSE)\n"),
              0u)
        << text;
    // A result that is not finite is replaced by 1e34 with the sign of the input change; an
    // unchanged input takes the negative value.
    EXPECT_TRUE(has(text, "if (_finite(tr4) == FALSE)\n   {\n   if (REAL_GTR(REAL_SUB(tr3,X0)," + rc(0.0) +
                              ") == TRUE)\n      LEAD_2 = " + rc(1e34) + ";\n   else\n      LEAD_2 = " + rc(-1e34) +
                              ";\n   }\nelse\n   LEAD_2 = tr4;\nX0 = tr3;\n"))
        << text;
    for (const char* t : {"LAG_2", "LEADLAG_2"}) gen(make(t));
    EXPECT_EQ(init_.text(), "");
    EXPECT_EQ(serv_.text(), "");
    EXPECT_EQ(init_call_count, 0);
}
// When IN_CTRL is false, a low select bus sends the output to 101 once proc_err exceeds the
// threshold, and a high select bus sends it to -1 once proc_err is below the negated threshold.
// Another kind of source adds no override.
TEST_F(BlkControl, EngineControllersOverrideThroughTheSelectBus) {
    const struct {
        const char* name;
        const char* type;
        const char* source;  // block driving IN_CTRL; "Z:<bus>" through a ZMINUS1_B
        bool thresh_wired;
        std::string override_text;
    } rows[] = {
        {"low select", "PID_ENGA", "LSS_BUS", false,
         "   if (!IN_CTRL)\n     if (REAL_GTR(proc_err, 5.0))\n         tr1 = " + rc(101.0) + ";\n"},
        {"high select, constant threshold", "PID_ENGA", "HSS_BUS", false,
         "   if (!IN_CTRL)\n      if (REAL_LES(proc_err,          " + rc(-5.0) + "))\n         tr1 = " + rc(-1.0) +
             ";\n"},
        {"high select through a delay, wired threshold", "PID_ENGALG", "Z:HSS_BUS", true,
         "   if (!IN_CTRL)\n      if (REAL_LES(proc_err,\n          REAL_MUL(THRESH," + rc(-1.0) +
             ")))\n         tr1 = " + rc(-1.0) + ";\n"},
        {"no bus", "PID_ENGA", "A_NAME", false, ""},
    };
    for (const auto& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make(r.type);
        // A constant threshold needs a number here, because it is folded into the text: 5.0
        // becomes the literal -5.0 for the high select. A wired one is multiplied by -1.0 at run
        // time.
        field(b, "THRESH").value = r.thresh_wired ? "THRESH" : "5.0";
        if (r.thresh_wired) wire(b, "THRESH");
        const std::string src = r.source;
        if (src.rfind("Z:", 0) == 0) {
            block_rec& z = make("ZMINUS1_B");
            wire(z, "FEEDBACK", src.substr(2).c_str());
            // IN_CTRL is driven by field 1 of the delay block, whose FEEDBACK comes from the bus,
            // so the generator has to look through the delay to find HSS_BUS.
            field(b, "IN_CTRL").producer = &z.fields[1];
            z.fields[1].owner = &z;
        } else {
            wire(b, "IN_CTRL", r.source);
        }
        gen(b);
        const std::string text = code.text();
        const std::string out = std::string(r.type) == "PID_ENGA" ? "    PID_ENGA = tr1;\n  }\n"
                                                                   : "    if(_finite(tr1) == FALSE) PID_ENGALG = " +
                                                                         rc(0.0) + ";\n    else PID_ENGALG = tr1;\n  }\n";
        // The override must follow the lower clamp directly; ahead of it, the -1 would be pulled
        // back to 0.
        EXPECT_TRUE(has(text, "    else if(REAL_LES(tr1, " + rc(0.0) + "))  tr1 = " + rc(0.0) + ";\n\n" +
                                  r.override_text + out))
            << r.name << "\n" << text;
    }
    // init_ spans the four rows, one counter reset for each controller. The delay block is never
    // generated and adds none.
    EXPECT_EQ(count(init_.text(), "  TS_COUNT = 0;\n"), 4);
}

// For gains from 1 to 3 over a normalised span from 0.2 to 0.6, the slope is 2 / 0.4 = 5.
TEST_F(BlkControl, RangedGainSlopeIsTakenOverTheNormalisedSpan) {
    block_rec& b = make("PID_ENGALG");
    gen(b);
    EXPECT_TRUE(has(code_.text(), "       orm = REAL_DIV(REAL_SUB(s_max_gn,s_min_gn),\n"
                                  "                      REAL_SUB(max_proc_norm,min_proc_norm));\n"))
        << code_.text();
}

// A constant S_D_R settles the branch during generation, with 1.0 itself on the low side, so only
// that branch is written. A connected one can take either side, so both are written under a
// run-time test against 1.0.
TEST_F(BlkControl, SampledPidWritesTheBranchesItsRatioNeeds) {
    const struct {
        const char* name;
        const char* sdr;
        bool wired;
        // The connected row uses lower-case "true", which must also select the rate forms.
        const char* rate;
        int low, high;  // branches written
        bool rate_forms;
    } rows[] = {
        {"constant 1.0", "1.0", false, "FALSE", 1, 0, false},
        {"constant 1.5", "1.5", false, "FALSE", 0, 1, false},
        {"connected", "S_D_R", true, "true", 1, 1, true},
    };
    const std::string low = "      pid_d = REAL_DIV(" + rc(1.0) + ",pid_iprime);\n";
    // Both branches start with the same division, so the line break and REAL_MUL after the comma
    // are what tell this one from the low form.
    const std::string high = "      pid_d = REAL_DIV(" + rc(1.0) + ",\n              REAL_MUL(";
    for (const auto& r : rows) {
        captured code;
        output_streams.current_block = code.file();
        block_rec& b = make("PID_SAMPLE");
        field(b, "S_D_R").value = r.sdr;
        field(b, "RATE_CTRL").value = r.rate;
        if (r.wired) wire(b, "S_D_R");
        gen(b);
        const std::string text = code.text();
        EXPECT_EQ(count(text, low), r.low) << r.name;
        EXPECT_EQ(count(text, high), r.high) << r.name;
        EXPECT_EQ(has(text, "   if (S_D_R <= " + rc(1.0) + ")\n   {\n"), r.wired) << r.name;
        EXPECT_EQ(has(text, "   k2 = REAL_MUL(k2, ts);\n"), r.rate_forms) << r.name;
        EXPECT_EQ(has(text, "           REAL_SUB(FEEDBACK,X5),\n"), r.rate_forms) << r.name;
        // TS_COUNT is raised ahead of the NEW_SAMPLE test, so it also counts passes that bring no
        // new sample.
        EXPECT_EQ(text.find("++TS_COUNT;\nif(NEW_SAMPLE)\n  {\n  REAL pid_d, pid_iprime, pid_tf;\n"), 0u) << text;
    }
}
}  // namespace
