// The string, message, counter, accumulator and latch blocks run: an application of
// them is generated, built with a driver that sets their inputs before each pass of
// the rate group, and its outputs are compared pass by pass with a model of each block.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
// Inputs of one pass of the 20 ms group.
struct pass_in {
    // The field order is also the column order of the driver's input table: t is column 0 and k2
    // is column 11. A field added or moved here must be moved in the table writer and in the bools
    // list too, or values reach the wrong block.
    int t, r, ty, fm, fi, a1, a2, a3, fa, ak;
    int k, k2;
};

// The blocks' behaviour, kept independently of the generated code.
struct model {
    // State that lasts from one pass to the next, with the values the generated blocks must have
    // after init_blks.
    bool latch = false, latch_r = false, latch_f = false, force = false;
    double count = 2;  // start-up value RST_VAL
    // edge and rst_edge remember that the trigger or reset was already high, so a held input acts
    // once.
    bool cmp = false, edge = false, rst_edge = false;
    int ud = 0;
    bool ud_out = false;
    // al_in marks inputs already latched. Only a reset clears it, so an alarm that drops and
    // returns without a reset takes no new number.
    bool al_in[3] = {}, al_sel[3] = {};
    int al_no[3] = {}, last_alrm = 0, last_fa = 0, first = 0;
    bool al_latched = false, horn = false;
    std::string i_to_str, b_to_str, s_mux_n_1, s_sw;
    int msg_sel = 0;
    std::string routed[3];

    // Call it once per row, in table order, because most results depend on the passes before. The
    // reset parts come ahead of the set parts in the counter and alarm sections, and that order
    // decides passes where both are active.
    void pass(const pass_in& p) {
        // LATCH: set wins; LATCH_R: reset wins; LATCH_F: forced or either latch.
        if (p.t) latch = true; else if (p.r) latch = false;
        if (p.r) latch_r = false; else if (p.t) latch_r = true;
        if (p.fm) {
            force = true;
            // The forced value is stored in the latch itself, so when forcing ends the latch
            // carries on from it and not from its earlier state.
            latch_f = p.fi != 0;
        } else {
            force = false;
            if (p.ty) {
                if (p.r) latch_f = false; else if (p.t) latch_f = true;
            } else {
                if (p.t) latch_f = true; else if (p.r) latch_f = false;
            }
        }
        // COUNTER: rising edges of the trigger; the reset's rising edge reloads 2.
        if (p.r) {
            // The reset is handled before the trigger. When both rise in one pass the count goes
            // to 2 and then to 3, as in pass 3 of the table.
            if (!rst_edge) { count = 2; rst_edge = true; cmp = false; }
        } else rst_edge = false;
        if (p.t) {
            if (!edge) { edge = true; count += 1; }
        } else edge = false;
        // cmp is sticky: it is set at 4 and cleared only by a reset edge. With this table the
        // count first reaches 4 in pass 10.
        if (count >= 4) cmp = true;
        // UD_COUNTER: up 2, down 1, threshold 5, hysteresis between 5 and 0.
        if (p.t) {
            ud += 2;
            // The count is clamped, not left to run on: 4 + 2 gives 5. The output then stays on
            // while the count falls through 4 to 1 and goes off only at 0.
            if (ud >= 5) { ud = 5; ud_out = true; }
        } else {
            ud -= 1;
            if (ud <= 0) { ud = 0; ud_out = false; }
        }
        // LATCH1 over three inputs.
        if (p.r) {
            // Clearing al_in before the scan below means an input still high during a reset
            // latches again in the same pass, as alarm 1. last_fa is left alone; last_alrm being 0
            // is enough to let the next alarm be first.
            horn = al_latched = false;
            for (int i = 0; i < 3; ++i) { al_in[i] = al_sel[i] = false; al_no[i] = 0; }
            last_alrm = first = 0;
        }
        // The acknowledge silences the horn but keeps the latched alarms. It comes before the
        // scan, so a new alarm in the same pass turns the horn on again.
        if (p.ak) horn = false;
        if (p.fa) { last_fa = 0; first = 0; }
        const int in[3] = {p.a1, p.a2, p.a3};
        for (int i = 0; i < 3; ++i) {
            if (in[i] && !al_in[i]) {
                // The test reads the numbers before they are advanced on the lines below. In pass
                // 0 input 3 finds last_alrm at 0 and becomes first; in pass 1 input 1 gets number
                // 2 and first stays 3.
                if (last_alrm == 0 || last_fa == 0) first = i + 1;
                al_in[i] = al_latched = al_sel[i] = horn = true;
                al_no[i] = last_fa = ++last_alrm;
            }
        }
        // Messages and strings.
        static const char* msgs[] = {"one", "two", "three"};
        // An out-of-range selector falls back to the default text, unlike the multiplexer below,
        // which keeps its last value.
        i_to_str = (p.k <= 0 || p.k > 3) ? "dflt" : msgs[p.k - 1];
        // The lowest true selector wins, and msg_sel is its position counted from 1, with 0 for
        // the default.
        if (p.a1) { b_to_str = "first"; msg_sel = 1; }
        else if (p.a2) { b_to_str = "second"; msg_sel = 2; }
        else { b_to_str = "none"; msg_sel = 0; }
        static const char* ins[] = {"p", "q", "r"};
        // There is no else branch: with k at 0 or 4 the previous string stays. Pass 0 selects "q",
        // and passes 1 and 2 still show it.
        if (p.k >= 1 && p.k <= 3) s_mux_n_1 = ins[p.k - 1];
        s_sw = p.t ? "on" : "off";
        // Outputs are rebuilt from their defaults in each pass, so a routed string does not linger
        // once its selector moves away.
        routed[0] = "d1";
        routed[1] = "";
        routed[2] = "q\"\\'";
        if (p.k >= 1 && p.k <= 3) routed[p.k - 1] = "x";
        // The second input is applied after the first and wins when both choose the same output:
        // pass 3 has k and k2 at 1 and gives "y" on output 1.
        if (p.k2 >= 1 && p.k2 <= 3) routed[p.k2 - 1] = "y";
    }
    // Must match the driver's printf formats character for character, spaces included. Pass 0
    // starts with "1110 C 3 0 U 2 0 0 A 11 3 1 00 00 11".
    std::string line() const {
        std::ostringstream o;
        o << latch << latch_r << latch_f << force << " C " << count << " " << cmp << " U " << ud << " " << ud_out << " "
          << (ud == 0) << " A " << al_latched << horn << " " << first << " " << last_alrm;
        for (int i = 0; i < 3; ++i) o << " " << al_sel[i] << al_no[i];
        o << " S [" << i_to_str << "] [" << b_to_str << "] " << msg_sel << " [" << s_mux_n_1 << "] [" << s_sw << "] "
          << (i_to_str == "two") << " [" << routed[0] << "|" << routed[1] << "|" << routed[2] << "]";
        return o.str();
    }
};

// Describes a delay block whose feedback is its own output, so running the group hands back the
// value the driver wrote and the input holds for the whole pass.
std::map<std::string, std::string> src(const std::string& name, const char* type) {
    return {{"RATEGRP", "\"20\""}, {"FEEDBACK", name + "." + type}};
}

TEST(GenState, BlocksRunAsTheirModels) {
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});
    // Taking each id from one running counter keeps the ids distinct when blocks are inserted.
    int id = 10;
    for (const char* b : {"T", "R", "TY", "FM", "FI", "A1", "A2", "A3", "FA", "AK"})
        app.block("ZMINUS1_B", b, id++, src(b, "ZMINUS1_B"));
    for (const char* i : {"K", "K2"}) app.block("ZMINUS1_I", i, id++, src(i, "ZMINUS1_I"));
    const std::string rg = "\"20\"";
    app.block("LATCH", "L", id++, {{"RATEGRP", rg}, {"TRIGGER", "T.ZMINUS1_B"}, {"RST", "R.ZMINUS1_B"}});
    app.block("LATCH_R", "LR", id++, {{"RATEGRP", rg}, {"TRIGGER", "T.ZMINUS1_B"}, {"RST", "R.ZMINUS1_B"}});
    app.block("LATCH_F", "LF", id++,
              {{"RATEGRP", rg}, {"TRIGGER", "T.ZMINUS1_B"}, {"RST", "R.ZMINUS1_B"}, {"TYPE", "TY.ZMINUS1_B"},
               {"FORCE_MODE", "FM.ZMINUS1_B"}, {"FORCE_IN", "FI.ZMINUS1_B"}});
    app.block("COUNTER", "C", id++,
              {{"RATEGRP", rg}, {"TRIGGER", "T.ZMINUS1_B"}, {"RST", "R.ZMINUS1_B"}, {"RST_VAL", "2"}, {"IN_1", "4.0"}});
    app.block("UD_COUNTER", "U", id++,
              {{"RATEGRP", rg}, {"INPUT", "T.ZMINUS1_B"}, {"THRESHOLD", "5"}, {"COUNT_UP_V", "2"}, {"COUNT_DN_V", "1"}});
    app.block("LATCH1", "AL", id++,
              {{"RATEGRP", rg}, {"RST", "R.ZMINUS1_B"}, {"FA_RST", "FA.ZMINUS1_B"}, {"ACKN", "AK.ZMINUS1_B"}},
              {{"RPT", {{{"IN_", "A1.ZMINUS1_B"}}, {{"IN_", "A2.ZMINUS1_B"}}, {{"IN_", "A3.ZMINUS1_B"}}}}});
    app.block("I_TO_STR", "IS", id++, {{"RATEGRP", rg}, {"IN", "K.ZMINUS1_I"}, {"D_MSG", "\"dflt\""}},
              {{"RPT", {{{"MSG_", "\"one\""}}, {{"MSG_", "\"two\""}}, {{"MSG_", "\"three\""}}}}});
    app.block("B_TO_STR", "BS", id++, {{"RATEGRP", rg}, {"D_MSG", "\"none\""}},
              {{"RPT", {{{"SEL_", "A1.ZMINUS1_B"}, {"MSG_", "\"first\""}}, {{"SEL_", "A2.ZMINUS1_B"}, {"MSG_", "\"second\""}}}}});
    app.block("S_MUX_N_1", "SM", id++, {{"RATEGRP", rg}, {"SEL", "K.ZMINUS1_I"}},
              {{"RPT", {{{"IN_", "\"p\""}}, {{"IN_", "\"q\""}}, {{"IN_", "\"r\""}}}}});
    app.block("S_SW", "SW", id++, {{"RATEGRP", rg}, {"CTRL", "T.ZMINUS1_B"}, {"NC", "\"off\""}, {"NO", "\"on\""}});
    // The model compares the string of the same pass, so this block must see the text I_TO_STR has
    // just produced, not the one from the pass before.
    app.block("S_COMPARE", "SC", id++, {{"RATEGRP", rg}, {"IN_1", "IS.I_TO_STR"}, {"IN_2", "\"two\""}});
    // The third default holds a quote, a backslash and an apostrophe: it must stay one
    // literal and arrive unchanged.
    app.block("ZMINUS1_B", "E8", id++, {{"RATEGRP", "\"80\""}, {"FEEDBACK", "E8.ZMINUS1_B"}});
    // These two sources are written out because src() fixes the 20 ms group, while the accumulator
    // runs in the 80 ms one.
    app.block("ZMINUS1_B", "R8", id++, {{"RATEGRP", "\"80\""}, {"FEEDBACK", "R8.ZMINUS1_B"}});
    // The two inputs cover two time bases: 3600 per hour adds 0.08 in an 80 ms pass, and 1.5 per
    // pass adds 1.5. A reset loads both sums with 0.5.
    app.block("ACCUM", "AC", id++,
              {{"RATEGRP", "\"80\""}, {"ENBL", "E8.ZMINUS1_B"}, {"RST", "R8.ZMINUS1_B"}, {"INIT_VAL", "0.5"}},
              {{"RPT", {{{"IN_", "3600.0"}, {"TM_BASE_", "\"HR\""}}, {{"IN_", "1.5"}, {"TM_BASE_", "\"RG\""}}}}});
    app.block("S_MUX_S_N", "SR", id++, {{"RATEGRP", rg}},
              {{"RPTin", {{{"SEL_", "K.ZMINUS1_I"}, {"IN_", "\"x\""}}, {{"SEL_", "K2.ZMINUS1_I"}, {"IN_", "\"y\""}}}},
               {"RPTout", {{{"DFLT_", "\"d1\""}}, {{"DFLT_", ""}}, {{"DFLT_", "q\"\\'"}}}}});

    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    // Turns a block field name into the C expression the driver uses to read or assign it.
    auto ref = [&](const std::string& name) { return field_ref(d, name); };
    //  t r ty fm fi a1 a2 a3 fa ak  k k2
    const std::vector<pass_in> passes = {
        {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0},  // alarm 3 first
        {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 3},  // trigger held: counted once; alarm 1 second
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 3},  // acknowledge; selectors out of range
        {1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1},  // both set and reset; first-alarm reset; same output twice
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, -1}, // new alarm 2 becomes the first
        {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 2},  // reset-dominant type
        {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, -1, 1},
        {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},  // forced TRUE
        {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // forced FALSE whatever the inputs
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // the latch starts from the forced value
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // the up/down count reaches 0
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // The 80 ms group's accumulator: enable and reset per pass.
    std::vector<std::pair<int, int>> acc_passes;
    // Enable is off only in pass 3, to show the sums and the clock hold. Pass 20 has both enable
    // and reset on, to show reset wins.
    for (int n = 0; n < 30; ++n) acc_passes.push_back({n != 3, n == 20});
    std::ostringstream c;
    c << "#include <stdio.h>\n#include \"tmp_hdr.h\"\n"
         "static const int in[][12] = {\n";
    for (const pass_in& p : passes)
        c << "{" << p.t << "," << p.r << "," << p.ty << "," << p.fm << "," << p.fi << "," << p.a1 << "," << p.a2 << ","
          << p.a3 << "," << p.fa << "," << p.ak << "," << p.k << "," << p.k2 << "},\n";
    // init_blks runs once, before the loop, so the block state carries over between rows as it
    // does in the model.
    c << "};\nint main(void) {\n  init_blks();\n"
         "  for (unsigned n = 0; n < sizeof in / sizeof in[0]; ++n) {\n";
    const char* bools[] = {"T", "R", "TY", "FM", "FI", "A1", "A2", "A3", "FA", "AK"};
    // The order of bools must follow columns 0 to 9 of the table; the two integer selectors take
    // columns 10 and 11.
    for (int i = 0; i < 10; ++i)
        c << "    " << ref(std::string(bools[i]) + ".ZMINUS1_B") << " = in[n][" << i << "] ? TRUE : FALSE;\n";
    c << "    " << ref("K.ZMINUS1_I") << " = in[n][10];\n    " << ref("K2.ZMINUS1_I") << " = in[n][11];\n";
    c << "    _R20_TASK_1();\n";
    // Comparing with TRUE gives an int of 0 or 1, which suits %d and matches how the model streams
    // a bool.
    auto b = [&](const std::string& f) { return std::string("(").append(ref(f)).append(" == TRUE)"); };
    // The casts matter because printf is variadic: each argument must have the type its conversion
    // expects, whatever type the generated field has.
    c << "    printf(\"%d%d%d%d C %g %d U %d %d %d A %d%d %d %d\", " << b("L.LATCH") << "," << b("LR.LATCH_R") << ","
      << b("LF.LATCH_F") << "," << b("LF.B_FORCE") << ", (double)" << ref("C.COUNTER") << "," << b("C.CMP_OUT")
      << ",(int)" << ref("U.ACCUM_VAL") << "," << b("U.UD_COUNTER") << "," << b("U.COUNT_AT_0") << ","
      << b("AL.LATCH1") << "," << b("AL.HORN") << ",(int)" << ref("AL.FIRST_ALM") << ",(int)" << ref("AL.LAST_ALRM")
      << ");\n";
    for (int i = 1; i <= 3; ++i)
        c << "    printf(\" %d%d\", " << b("AL.SEL_" + std::to_string(i)) << ",(int)" << ref("AL.ALM_NO_" + std::to_string(i))
          << ");\n";
    c << "    printf(\" S [%s] [%s] %d [%s] [%s] %d [%s|%s|%s]\\n\", " << ref("IS.I_TO_STR") << "," << ref("BS.B_TO_STR")
      << ",(int)" << ref("BS.MSG_SEL") << "," << ref("SM.S_MUX_N_1") << "," << ref("SW.S_SW") << "," << b("SC.EQ") << ","
      << ref("SR.OUT_1") << "," << ref("SR.OUT_2") << "," << ref("SR.OUT_3") << ");\n";
    c << "  }\n";
    // The accumulator loop follows in the same program, so its 30 lines come after the 19 lines of
    // the first table and are read in that order below.
    c << "  static const int acc[][2] = {";
    for (const auto& [e, rst] : acc_passes) c << "{" << e << "," << rst << "},";
    c << "};\n  for (unsigned n = 0; n < sizeof acc / sizeof acc[0]; ++n) {\n";
    c << "    " << ref("E8.ZMINUS1_B") << " = acc[n][0] ? TRUE : FALSE;\n";
    c << "    " << ref("R8.ZMINUS1_B") << " = acc[n][1] ? TRUE : FALSE;\n";
    c << "    _R80_TASK_1();\n";
    c << "    printf(\"%.6g %.6g %d %d %.6g\\n\", (double)" << ref("AC.OUT_1") << ",(double)" << ref("AC.OUT_2") << ",(int)"
      << ref("AC.ELAP_TIME") << ".sec,(int)" << ref("AC.ELAP_TIME") << ".Usec,(double)" << ref("AC.ELAP_TEMP") << ");\n";
    c << "  }\n  return 0;\n}\n";

    app_build built = build_app(d, c.str());
    ASSERT_TRUE(built.ok) << built.log << "\n" << c.str();
    run_result run = run_program(built.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    model m;
    std::istringstream got(run.output);
    std::string line;
    for (size_t n = 0; n < passes.size(); ++n) {
        m.pass(passes[n]);
        // A missing line ends the test, since later comparisons would mean nothing, while a wrong
        // line is only recorded so that the other passes are still checked.
        ASSERT_TRUE(std::getline(got, line)) << run.output;
        EXPECT_EQ(line, m.line()) << "pass " << n;
    }
    // The accumulator in single precision as the controller computes: 3600 per hour
    // over 80 ms, 1.5 per pass; whole seconds counted when the running second passes 1.
    float o1 = 0, o2 = 0, ep = 0;
    int sec = 0, usec = 0, seconds_seen = 0;
    // Sums stay in float so that rounding builds up as in the generated code; double arithmetic
    // could differ in the printed digits.
    const float dt = 0.08f;
    for (size_t n = 0; n < acc_passes.size(); ++n) {
        const auto [e, rst] = acc_passes[n];
        // Reset is tested first and skips accumulation for that pass, so both outputs read exactly
        // 0.5 afterwards.
        if (rst) {
            ep = 0;
            o1 = o2 = 0.5f;
            sec = usec = 0;
        } else if (e) {
            o1 = o1 + dt * (3600.0f / 3600.0f);
            o2 = o2 + 1.5f;
            float elap = ep + dt;
            // The 13th enabled pass, n = 13, brings the running second to about 1.04. sec becomes
            // 1 and about 0.04 is carried on in ep, while usec restarts from 0, so the two
            // fractions differ from then on.
            if (elap > 1.0f) {
                ++sec;
                usec = 0;
                elap = elap - 1.0f;
            } else {
                usec += 80000;
            }
            ep = elap;
        }
        // The reset in pass 20 clears sec, so the highest value is kept apart. It proves the
        // rollover branch was really exercised.
        if (sec > seconds_seen) seconds_seen = sec;
        char want[128];
        std::snprintf(want, sizeof want, "%.6g %.6g %d %d %.6g", o1, o2, sec, usec, ep);
        ASSERT_TRUE(std::getline(got, line)) << run.output;
        EXPECT_EQ(line, want) << "accumulator pass " << n;
    }
    EXPECT_EQ(seconds_seen, 1);  // the table passes a whole second before the reset
}
// An alarm latch of 1002 inputs continues in a second function: the program builds,
// and the input after the split latches and reports through the continuation.
TEST(GenState, AlarmLatchAcrossItsContinuation) {
    const int inputs = 1002;
    cdr_app app;
    app.sys_info();
    app.block("ZMINUS1_B", "A1", 10, src("A1", "ZMINUS1_B"));
    app.block("ZMINUS1_B", "AN", 11, src("AN", "ZMINUS1_B"));
    app.block("ZMINUS1_B", "EN", 12, src("EN", "ZMINUS1_B"));
    cdr_group rpt{"RPT", {}};
    // Only the first and last inputs are wired to sources. The rest are constant FALSE, so any
    // alarm reported comes from one of the two ends.
    for (int i = 1; i <= inputs; ++i)
        rpt.instances.push_back({{"IN_", i == 1 ? "A1.ZMINUS1_B" : i == inputs ? "AN.ZMINUS1_B" : "FALSE"}});
    app.block("LATCH1", "AL", 13, {{"RATEGRP", "\"20\""}, {"B_ENABLE", "EN.ZMINUS1_B"}}, {rpt});
    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The continuation must be declared exactly once in the generated header; this confirms the
    // split took place before its behaviour is tested.
    EXPECT_EQ(count_of(d.read("tmp_hdr.h"), "extern void LATCH1_TASK_0(QXBOOLEAN);\n"), 1);

    auto ref = [&](const std::string& name) { return field_ref(d, name); };
    const std::string last = std::to_string(inputs);
    //  a1, an, en per pass
    const int passes[][3] = {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {0, 0, 1}};
    std::ostringstream c;
    c << "#include <stdio.h>\n#include \"tmp_hdr.h\"\nstatic const int in[][3] = {";
    for (const auto& p : passes) c << "{" << p[0] << "," << p[1] << "," << p[2] << "},";
    c << "};\nint main(void) {\n  for (unsigned n = 0; n < sizeof in / sizeof in[0]; ++n) {\n";
    c << "    " << ref("A1.ZMINUS1_B") << " = in[n][0] ? TRUE : FALSE;\n";
    c << "    " << ref("AN.ZMINUS1_B") << " = in[n][1] ? TRUE : FALSE;\n";
    c << "    " << ref("EN.ZMINUS1_B") << " = in[n][2] ? TRUE : FALSE;\n";
    c << "    _R20_TASK_1();\n";
    // Prints the first alarm, the numbers of inputs 1 and 1002, the OR and the last number given,
    // so each line shows both sides of the split.
    c << "    printf(\"%d %d %d %d %d\\n\", (int)" << ref("AL.FIRST_ALM") << ",(int)" << ref("AL.ALM_NO_1") << ",(int)"
      << ref("AL.ALM_NO_" + last) << ",(int)(" << ref("AL.LOGICAL_OR") << " == TRUE),(int)" << ref("AL.LAST_ALRM")
      << ");\n  }\n  return 0;\n}\n";
    app_build built = build_app(d, c.str());
    ASSERT_TRUE(built.ok) << built.log;
    run_result run = run_program(built.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // Disabled: nothing; enabled: the last input latches first; then input 1 second;
    // the OR follows the inputs on both sides of the split.
    EXPECT_EQ(run.output, "0 0 0 0 0\n" + last + " 0 1 1 1\n" + last + " 2 1 1 2\n" + last + " 2 1 0 2\n");
}
}  // namespace
