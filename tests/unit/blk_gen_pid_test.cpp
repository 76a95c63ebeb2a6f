// Generated text of the controller blocks PID_2, PID_HYD, PROP and PID_TUNE, on blocks
// made from the library's templates.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <cstdio>
#include <deque>
#include <string>

#include "blocks/blk_gen.h"
#include "blocks/blk_gen_pid.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/storage.h"
#include "core/settings.h"
#include "generators.h"

namespace {
// The tests choose for each field whether it is constant, wired or tunable, then run one generator
// and compare the streams. A constant mostly becomes a start-up line in the tmp_rtx stream, while
// a wired or tunable input becomes a line of the pass code.
class BlkGenPid : public gen_fixture {
protected:
    // With autorun off, the tests start generation themselves through run, after the fields have
    // been wired and any stream has been redirected.
    BlkGenPid() : gen_fixture({.streams = s_code | s_rtx | s_rt_v | s_hdr | s_ram, .autorun = false}) {}

    // A block of the library template `type` in the 20 ms group: outputs, computed
    // fields and inputs hold "<FIELD>" as their reference or constant until set.
    block_rec& make(const char* type, const std::string& cname) {
        // The deque is essential here: wire calls make while it holds a reference to the block
        // being wired, and a vector could move that block when it grows.
        block_rec& b = blocks_.emplace_back();
        b.name = std::string(type) + "_BLK";
        b.cname = cname;
        // The enable defaults to the constant TRUE, so a test that does not touch it gets the
        // unframed code. Position 0 is the rate group, with its quotes, and gives the 0.02 s seen
        // in the expected time_inc lines.
        add_template_fields(b, type, [](field_rec& f, const template_field*, int pos, int) {
            f.value = pos == 0 ? "\"20\"" : f.name == "B_ENABLE" ? "TRUE" : f.name;
        });
        return b;
    }
    field_rec& field(block_rec& b, const char* name) {
        for (field_rec& f : b.fields)
            if (f.name == name) return f;
        // The failure is recorded but does not stop the test, so some reference must still be
        // returned; the first field serves for that and the later text comparisons should not be
        // relied on.
        ADD_FAILURE() << "no field " << name;
        return b.fields[0];
    }
    // Wires an input from the output of a block of template `from`.
    void wire(block_rec& b, const char* name, const std::string& ref, const char* from = "A_NAME") {
        // The source block exists to give the input a producer whose owner has a chosen template;
        // the FEEDBACK1 test depends on that template. Its own text is not generated.
        block_rec& src = make(from, "src");
        field_rec& f = field(b, name);
        // Position 1 is the first field after the rate group and stands for the output of the
        // source block.
        f.producer = &src.fields[1];
        f.value = ref;
    }
    // A tunable value: its own producer, with the tunable mark.
    void tunable(block_rec& b, const char* name, const std::string& ref) {
        field_rec& f = field(b, name);
        // A non-null producer keeps the field from being treated as a constant, and pointing it at
        // itself means that no other block drives it.
        f.producer = &f;
        f.flags |= k_field_tunable;
        f.value = ref;
    }
    void set(block_rec& b, const char* name, const std::string& value) { field(b, name).value = value; }
    // The result only says that the type was handled: a disabled block also returns true, though
    // it writes nothing to the declaration streams.
    bool run(const char* type, block_rec& b) { return generate_block(type, b, code_pass::groups); }

    std::deque<block_rec> blocks_;
};

TEST_F(BlkGenPid, Pid2WithConstantGainsSetsThemOnceAndPassesProcessValues) {
    block_rec& b = make("PID_2", "P1");
    // Just the three process values are wired, so the pass code should hold three assignments and
    // the call, and every gain and limit should move to start-up.
    wire(b, "PROC", "mr_r[10]");
    wire(b, "SP", "mr_r[11]");
    wire(b, "FEEDBACK", "mr_r[12]");
    // The output and the state fields get distinct references, so the expected start-up lines show
    // that their addresses are stored, such as &mr_r_X1, and not their values.
    for (const char* f : {"PID_2", "X1", "X2", "X3", "X5"}) set(b, f, std::string("mr_r_") + f);
    set(b, "B_ENABLE", "true");
    ASSERT_TRUE(run("PID_2", b));
    EXPECT_EQ(code_.text(),
              "P1_vars.actual     = mr_r[10];\n"
              "P1_vars.ref        = mr_r[11];\n"
              "P1_vars.fback      = mr_r[12];\n"
              "pid2(&P1_vars);\n");
    // The struct keeps pointers to the states and the output, so these are set once. The period is
    // derived from the group: 20 ms becomes the real constant 0.02.
    EXPECT_EQ(rtx_.text(),
              "\n"
              "P1_vars.i_gain     = INT_GN;\n"
              "P1_vars.p_gain     = PROP_GN;\n"
              "P1_vars.sdr        = S_D_R;\n"
              "P1_vars.i_gain_min = INT_GN_MIN;\n"
              "P1_vars.x1         = &mr_r_X1;\n"
              "P1_vars.x2         = &mr_r_X2;\n"
              "P1_vars.x3         = &mr_r_X3;\n"
              "P1_vars.x5         = &mr_r_X5;\n"
              "P1_vars.output     = &mr_r_PID_2;\n"
              "P1_vars.thresh     = THRESH;\n"
              "P1_vars.minout     = MIN_VAL;\n"
              "P1_vars.maxout     = MAX_VAL;\n"
              "P1_vars.time_inc   = " + rc(0.02) + ";\n"
              "P1_vars.type       = 0;\n"
              "P1_vars.rate_cntl  = RATE_CTRL;\n"
              "P1_vars.in_cntl    = FEEDBACK1;\n"
              "P1_vars.p_only     = PROP_ONLY;\n");
    // The structure is defined in one stream and declared extern in the header stream, and the two
    // must agree in type and name.
    EXPECT_EQ(rt_v_.text(), "struct pid_2   P1_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct pid_2   P1_vars;\n");
}

TEST_F(BlkGenPid, Pid2WiredGainsAndLimitsArePassLinesInTheirOrder) {
    block_rec& b = make("PID_2", "P2");
    // Numbered references make each input recognisable: PROP_GN gets m20, INT_GN m21, and so on to
    // PROP_ONLY with m26. The expected text has m21 before m20, which shows that line order
    // follows the generator and not the order of wiring.
    int n = 20;
    for (const char* f : {"PROP_GN", "INT_GN", "S_D_R", "MIN_VAL", "MAX_VAL", "FEEDBACK1", "PROP_ONLY"})
        wire(b, f, std::string("m").append(std::to_string(n++)));
    // Tunable values can change while the program runs, so they must be copied on every pass just
    // like wired ones.
    tunable(b, "INT_GN_MIN", "tg");
    tunable(b, "THRESH", "tt");
    ASSERT_TRUE(run("PID_2", b));
    // FEEDBACK is not wired here, yet fback is still a pass line; PROC and SP, also constant, move
    // to start-up.
    EXPECT_EQ(code_.text(),
              "P2_vars.i_gain     = m21;\n"
              "P2_vars.p_gain     = m20;\n"
              "P2_vars.sdr        = m22;\n"
              "P2_vars.i_gain_min = tg;\n"
              "P2_vars.thresh     = tt;\n"
              "P2_vars.minout     = m23;\n"
              "P2_vars.maxout     = m24;\n"
              "P2_vars.fback      = FEEDBACK;\n"
              "P2_vars.in_cntl    = m25;\n"
              "P2_vars.p_only     = m26;\n"
              "pid2(&P2_vars);\n");
    const std::string rtx = rtx_.text();
    // Position 0 ties the match to the start of the stream, so the gains that are normally first
    // must be gone and x1 must follow ref directly.
    EXPECT_EQ(rtx.find("\nP2_vars.actual     = PROC;\nP2_vars.ref        = SP;\nP2_vars.x1         = &X1;\n"), 0u) << rtx;
    // This search also covers i_gain_min, so neither gain may be set a second time at start-up.
    EXPECT_EQ(rtx.find("i_gain"), std::string::npos) << rtx;
}

TEST_F(BlkGenPid, Pid2TypeComesFromTheBlockThatDrivesFeedback1) {
    // The type depends on the template of the producer's block: a low-select bus gives 1, a
    // high-select bus 2, and any other source, a tunable or a constant gives 0.
    const struct {
        const char* source;  // template of the driving block; "" constant, "*" tunable
        int type;
    } rows[] = {{"LSS_BUS", 1}, {"HSS_BUS", 2}, {"A_NAME", 0}, {"*", 0}, {"", 0}};
    for (const auto& r : rows) {
        // A new capture for each row stops a type line written by an earlier row from satisfying
        // the search.
        captured rtx;
        output_streams.tmp_rtx = rtx.file();
        block_rec& b = make("PID_2", "P3");
        if (std::string(r.source) == "*")
            tunable(b, "FEEDBACK1", "mr_b[4]");
        else if (*r.source != '\0')
            wire(b, "FEEDBACK1", "mr_b[4]", r.source);
        ASSERT_TRUE(run("PID_2", b));
        EXPECT_NE(rtx.text().find("P3_vars.type       = " + std::to_string(r.type) + ";\n"), std::string::npos)
            << r.source << "\n" << rtx.text();
    }
}

TEST_F(BlkGenPid, PidHydAndPropWriteTheirPassCode) {
    block_rec& h = make("PID_HYD", "H1");
    wire(h, "H_INPUT", "mr_r[1]");
    wire(h, "P_INPUT", "mr_r[2]");
    ASSERT_TRUE(run("PID_HYD", h));
    EXPECT_EQ(code_.text(),
              "H1_vars.actual     = mr_r[1];\n"
              "H1_vars.fback      = FEEDBACK;\n"
              "H1_vars.p_gain     = mr_r[2];\n"
              "pid_hyd(&H1_vars);\n");
    EXPECT_EQ(rtx_.text(),
              "\n"
              "H1_vars.ref        = H_REF;\n"
              "H1_vars.i_gain     = I_INPUT;\n"
              "H1_vars.d_gain     = D_INPUT;\n"
              "H1_vars.x0         = &X0;\n"
              "H1_vars.x1         = &X1;\n"
              "H1_vars.x2         = &X2;\n"
              "H1_vars.x3         = &X3;\n"
              "H1_vars.output     = &PID_HYD;\n"
              "H1_vars.time_inc   = " + rc(0.02) + ";\n");
    EXPECT_EQ(rt_v_.text(), "struct pid_hyd   H1_vars;\n");
    EXPECT_EQ(hdr_.text(), "extern struct pid_hyd   H1_vars;\n");

    captured prop;
    // PROP gets its own block stream, since code_ already holds the PID_HYD text and would spoil
    // an exact comparison.
    output_streams.current_block = prop.file();
    block_rec& p = make("PROP", "R1");
    set(p, "PROP", "mr_r[5]");
    ASSERT_TRUE(run("PROP", p));
    // PROP needs no structure or helper call: its output is the gain times setpoint minus process
    // value, written as one expression.
    EXPECT_EQ(prop.text(), "mr_r[5] = REAL_MUL(PROP_GN,\n     REAL_SUB(SP,PROC));\n");
}

// The enable rule of the three blocks with standard frames, and of PID_TUNE's own.
TEST_F(BlkGenPid, EnableFramesAndDisabledOutputs) {
    // A wired enable adds an else branch that sets the output to zero, so a disabled block does
    // not hold its last value. The constant forms also vary in spelling: True enables, while 0 and
    // FALSE disable.
    const struct {
        const char* type;
        const char* enable;  // "wired" or a constant
        const char* head;    // expected start of the block code ("" no code)
        const char* tail;    // expected end
    } rows[] = {
        {"PID_2", "wired", "if (mr_b[9] == TRUE)  {\n", "pid2(&E_vars);\n}\nelse\n  OUT = RC0;\n"},
        {"PID_HYD", "wired", "if (mr_b[9] == TRUE)  {\n", "pid_hyd(&E_vars);\n}\nelse\n  OUT = RC0;\n"},
        {"PROP", "wired", "if (mr_b[9] == TRUE)  {\n", "}\nelse\n  OUT = RC0;\n"},
        {"PID_TUNE", "wired", "if (mr_b[9] == TRUE)   {\n",
         "   pid_tune(&E_vars, 0);  // NOT_REDUNDANT\n   }\nelse\n  OUT = RC0;\n"},
        {"PID_TUNE", "True", "   {\n", "   pid_tune(&E_vars, 0);  // NOT_REDUNDANT\n   }\n"},
        {"PID_2", "FALSE", "", ""},
        {"PID_HYD", "0", "", ""},
        {"PROP", "FALSE", "", ""},
        {"PID_TUNE", "FALSE", "", ""},
    };
    for (const auto& r : rows) {
        // All five streams are captured afresh for each row, so a disabled block can be checked
        // for leaving no declarations or start-up lines behind.
        captured code, rtx, rtv, hdr, ram;
        output_streams.current_block = code.file();
        output_streams.tmp_rtx = rtx.file();
        output_streams.tmp_rt_v = rtv.file();
        output_streams.tmp_hdr = hdr.file();
        output_streams.tmp_ram = ram.file();
        block_rec& b = make(r.type, "E");
        // The first output is given a short fixed name because the else branch assigns to it.
        b.fields[1].value = "OUT";
        // PID_TUNE gets a numeric process type within 1 to 4 in place of the field name that make
        // leaves as its text.
        if (std::string(r.type) == "PID_TUNE") set(b, "PROC_TYPE", "3");
        if (std::string(r.enable) == "wired")
            wire(b, "B_ENABLE", "mr_b[9]");
        else
            set(b, "B_ENABLE", r.enable);
        ASSERT_TRUE(run(r.type, b));
        std::string tail = r.tail;
        const std::string zero = rc(0.0);
        // The table stores plain literals, but the name of the zero constant is known only at run
        // time, so RC0 is replaced here. Rows without an else branch have nothing to replace.
        if (size_t at = tail.find("RC0"); at != std::string::npos) tail.replace(at, 3, zero);
        const std::string text = code.text();
        EXPECT_EQ(text.substr(0, std::string(r.head).size()), r.head) << r.type << " " << r.enable << "\n" << text;
        // The size must be checked first: if the text were shorter than the tail, the unsigned
        // subtraction below would wrap and substr would throw.
        ASSERT_GE(text.size(), tail.size()) << r.type << " " << r.enable << "\n" << text;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << r.type << " " << r.enable << "\n" << text;
        // A constant false enable must also suppress the structure, its extern line and its
        // initialisation, not just the call.
        if (*r.head == '\0') {
            EXPECT_EQ(rtx.text() + rtv.text() + hdr.text() + ram.text(), "") << r.type;
        }
    }
}
TEST_F(BlkGenPid, PidTuneWithConstantInputsSetsEverythingAtStartUp) {
    block_rec& b = make("PID_TUNE", "T1");
    set(b, "PROC_TYPE", "2");
    // Process type 2 is within range, so the generator has nothing to report and standard output
    // should stay empty.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(run("PID_TUNE", b));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Even with all inputs constant, the feedback copy stays in the pass code. The block braces
    // are written without an if because the enable is constant.
    EXPECT_EQ(code_.text(),
              "   {\n"
              "   T1_vars.feedback  = FEEDBACK;\n"
              "   pid_tune(&T1_vars, 0);  // NOT_REDUNDANT\n"
              "   }\n");
    EXPECT_EQ(rt_v_.text(), "struct pid_tune_st   T1_vars;\n");
    EXPECT_EQ(hdr_.text(),
              "extern struct pid_tune_st   T1_vars;\n"
              "extern RunTunePIDPersistentData T1_pData;\n"
              "extern RunTunePIDStackData T1_sData;\n"
              "extern double T1_vars_UseRef;\n");
    // The two data structures and the reference value are separate variables with the block's
    // prefix, each matched by an extern line in the header.
    EXPECT_EQ(ram_.text(), "RunTunePIDPersistentData T1_pData;\nRunTunePIDStackData T1_sData;\ndouble T1_vars_UseRef;\n");
    // Inputs are stored by value, while states and outputs are stored as addresses. The stack data
    // is linked to the persistent data before its own address goes into the structure. Because
    // DROOP is constant, drp_mvt_check is FALSE, and the process type gets its clamp lines even
    // though 2 needs no change.
    EXPECT_EQ(rtx_.text(),
              "\n"
              "T1_vars.proc      = PROC;\n"
              "T1_vars.sp        = SP;\n"
              "T1_vars.droop     = DROOP;\n"
              "T1_vars.drp_mvt_check = FALSE;\n"
              "T1_vars.int_gn    = INT_GN;\n"
              "T1_vars.prop_gn   = PROP_GN;\n"
              "T1_vars.sdr       = S_D_R;\n"
              "T1_vars.type_var_1 = TYPE_VAR_1;\n"
              "T1_vars.type_var_2 = TYPE_VAR_2;\n"
              "T1_vars.type_var_3 = TYPE_VAR_3;\n"
              "T1_vars.x1        = &X1;\n"
              "T1_vars.x2        = &X2;\n"
              "T1_vars.x3        = &X3;\n"
              "T1_vars.x5        = &X5;\n"
              "T1_vars.lasty1    = &LASTY1;\n"
              "T1_vars.lastouty1 = &LASTOUTY1;\n"
              "T1_vars.last_clr_state = &LAST_CLR_STATE;\n"
              "T1_vars.last_en_tune = &LAST_EN_TUNE;\n"
              "T1_vars.last_tune_fault = &LAST_TUNE_FAULT;\n"
              "T1_vars.pid_tune_output = &PID_TUNE;\n"
              "T1_vars.calc_p    = &CALC_P;\n"
              "T1_vars.calc_i    = &CALC_I;\n"
              "T1_vars.calc_sdr  = &CALC_SDR;\n"
              "T1_vars.tune_status = &TUNE_STATUS;\n"
              "T1_vars.tune_alarm = &TUNE_ALARM;\n"
              "T1_vars.tune_fault = &TUNE_FAULT;\n"
              "T1_vars.proc_err  = &PROC_ERR;\n"
              "T1_vars.tune_mon  = &TUNE_MON;\n"
              "T1_vars.x_init    = &X_INIT;\n"
              "X_INIT = FALSE;\n"
              "T1_sData.pd = &T1_pData;\n"
              "T1_vars.SD        = &T1_sData;\n"
              "T1_pData.x1_not_empty = FALSE;\n"
              "T1_vars.tune_fault_last    = 0;\n"
              "T1_vars.clr_state_last    = 0;\n"
              "T1_vars.en_tune_last    = 0;\n"
              "T1_vars.RunTunePID_UseRef = (void*)&T1_vars_UseRef;\n"
              "T1_vars.thresh    = THRESH;\n"
              "T1_vars.time_inc  = " + rc(0.02) + ";\n"
              "T1_vars.rate_ctrl = RATE_CTRL;\n"
              "T1_vars.feedback1 = FEEDBACK1;\n"
              "T1_vars.clr_state = CLR_STATE;\n"
              "T1_vars.en_tune   = EN_TUNE;\n"
              "T1_vars.prc_mv_lmt = PRC_MV_LMT;\n"
              "T1_vars.out_mv_lmt = OUT_MV_LMT;\n"
              "T1_vars.drp_mv_lmt = DRP_MV_LMT;\n"
              "T1_vars.drp_ref   = DRP_REF;\n"
              "T1_vars.resp_tm_lmt = RESP_TM_LMT;\n"
              "T1_vars.p_pi_pid  = P_PI_PID;\n"
              "T1_vars.fast_slow = FAST_SLOW;\n"
              "T1_vars.proc_type = 2;\n"
              "   if (T1_vars.proc_type  > 4) T1_vars.proc_type  = 4;\n"
              "   if (T1_vars.proc_type  < 1) T1_vars.proc_type  = 1;\n"
              "T1_vars.lss_hss   = LSS_HSS;\n"
              "T1_vars.act_fb    = ACT_FB;\n");
}

// Wired inputs are clamped to the template's range on every pass; tunable values are
// not, except the process type and the bus selection, which are always clamped.
TEST_F(BlkGenPid, PidTuneClampsWiredInputs) {
    // These are the limits of INT_GN: a wired value of 60 would be cut to 50, and a value of 0
    // raised to 0.00001.
    const std::string hi50 = rc(50.0), lo50 = rc(1e-05);
    // Each row turns one input into a wired or tunable one. Real values are limited through
    // REAL_GTR and REAL_LES, and the selectors through plain integer comparisons, for example
    // P_PI_PID 5 becomes 3. DRP_REF is the exception among the wired rows: it is copied with no
    // limit lines.
    const struct {
        const char* field;
        bool tunable_value;
        std::string pass;  // the pass lines the input gives
    } rows[] = {
        {"INT_GN", false,
         "   C_vars.int_gn    = m;\n   if (REAL_GTR(C_vars.int_gn, " + hi50 + ")) C_vars.int_gn = " + hi50 +
             ";\n   if (REAL_LES(C_vars.int_gn, " + lo50 + ")) C_vars.int_gn = " + lo50 + ";\n"},
        {"INT_GN", true, "   C_vars.int_gn    = m;\n"},
        {"PROP_GN", false,
         "   C_vars.prop_gn   = m;\n   if (REAL_GTR(C_vars.prop_gn, " + rc(9e20) + ")) C_vars.prop_gn = " +
             rc(9e20) + ";\n   if (REAL_LES(C_vars.prop_gn, " + rc(0.0) + ")) C_vars.prop_gn = " + rc(0.0) + ";\n"},
        {"S_D_R", false,
         "   C_vars.sdr       = m;\n   if (REAL_GTR(C_vars.sdr, " + rc(100.0) + ")) C_vars.sdr = " + rc(100.0) +
             ";\n   if (REAL_LES(C_vars.sdr, " + rc(0.01) + ")) C_vars.sdr = " + rc(0.01) + ";\n"},
        {"RESP_TM_LMT", false,
         "   C_vars.resp_tm_lmt = m;\n   if (REAL_GTR(C_vars.resp_tm_lmt, " + rc(10000.0) +
             ")) C_vars.resp_tm_lmt = " + rc(10000.0) + ";\n   if (REAL_LES(C_vars.resp_tm_lmt, " + rc(0.005) +
             ")) C_vars.resp_tm_lmt = " + rc(0.005) + ";\n"},
        {"P_PI_PID", false,
         "   C_vars.p_pi_pid  = m;\n   if (C_vars.p_pi_pid > 3) C_vars.p_pi_pid = 3;\n"
         "   if (C_vars.p_pi_pid < 1) C_vars.p_pi_pid = 1;\n"},
        {"P_PI_PID", true, "   C_vars.p_pi_pid  = m;\n"},
        {"PROC_TYPE", true,
         "   C_vars.proc_type = m;\n   if (C_vars.proc_type  > 4) C_vars.proc_type  = 4;\n"
         "   if (C_vars.proc_type  < 1) C_vars.proc_type  = 1;\n"},
        {"LSS_HSS", true,
         "   C_vars.lss_hss   = m;\n   if (C_vars.lss_hss  > 2) C_vars.lss_hss  = 2;\n"
         "   if (C_vars.lss_hss  < 0) C_vars.lss_hss  = 0;\n"},
        {"DRP_REF", false, "   C_vars.drp_ref   = m;\n"},
    };
    // A fresh block and fresh captures per row are what make the length check below meaningful, as
    // text from an earlier row would add to it.
    for (const auto& r : rows) {
        captured code, rtx;
        output_streams.current_block = code.file();
        output_streams.tmp_rtx = rtx.file();
        block_rec& b = make("PID_TUNE", "C");
        set(b, "PROC_TYPE", "1");
        if (r.tunable_value)
            tunable(b, r.field, "m");
        else
            wire(b, r.field, "m");
        ASSERT_TRUE(run("PID_TUNE", b));
        const std::string text = code.text();
        EXPECT_NE(text.find(r.pass), std::string::npos) << r.field << "\n" << text;
        // Exactly the lines of this input, the feedback and the call are pass code.
        EXPECT_EQ(text.size(), std::string("   {\n   C_vars.feedback  = FEEDBACK;\n   pid_tune(&C_vars, 0);  "
                                           "// NOT_REDUNDANT\n   }\n").size() + r.pass.size())
            << r.field << "\n" << text;
        // ... and the start-up code no longer sets it.
        EXPECT_EQ(rtx.text().find("= m;"), std::string::npos) << r.field << "\n" << rtx.text();
    }
}

TEST_F(BlkGenPid, PidTuneDroopProcessTypeWarningAndSimulationFrames) {
    block_rec& b = make("PID_TUNE", "W");
    // Wiring DROOP changes two streams: the value becomes a pass line, and the movement check flag
    // is set to TRUE at start-up.
    wire(b, "DROOP", "mr_r[3]");
    set(b, "PROC_TYPE", "7");
    simulate_mode = 1;
    // The capture has to start before generation, because the warning is written while the
    // generator runs.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run("PID_TUNE", b));
    // The warning does not stop generation. The constant 7 is still written as given, and the
    // clamp lines after it bring it down to 4 when the start-up code runs.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING on PID_TUNE block PID_TUNE_BLK: PROC_TYPE input will be clamped between 1 and 4.\n");
    EXPECT_NE(code_.text().find("   W_vars.droop     = mr_r[3];\n"), std::string::npos) << code_.text();
    const std::string rtx = rtx_.text();
    EXPECT_NE(rtx.find("W_vars.drp_mvt_check = TRUE;\n"), std::string::npos) << rtx;
    EXPECT_NE(rtx.find("W_vars.proc_type = 7;\n"
                       "   if (W_vars.proc_type  > 4) W_vars.proc_type  = 4;\n"
                       "   if (W_vars.proc_type  < 1) W_vars.proc_type  = 1;\n"),
              std::string::npos)
        << rtx;
    EXPECT_EQ(ram_.text(),
              "#pragma bss_seg(\".StateData\");\nRunTunePIDPersistentData W_pData;\n#pragma bss_seg();\n"
              "RunTunePIDStackData W_sData;\n"
              "#pragma bss_seg(\".StateData\");\ndouble W_vars_UseRef;\n#pragma bss_seg();\n");
}
}  // namespace
