// The alarms-and-events latch runs: an application with two LATCH_AE blocks is
// generated for the 5200 family, built with a driver that sets their inputs and the
// real-time clock before each pass and records every row handed to the event log,
// and its outputs and events are compared pass by pass with a model of the block.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
struct stamp {
    long sec = 0, usec = 0;
};

// Inputs of one pass.
struct pass_in {
    int in[5];
    int rst, ovrd, ackn, fa_rst;
};

// One LATCH_AE block as the operator sees it: alarms latch in the order they come,
// a reset clears those whose input is gone (all of them under override) and renumbers
// the rest, the acknowledge silences the horn.
struct ae_model {
    std::string name;
    int n;
    bool real_time, has_reset, logs;
    std::vector<std::string> texts;  // event text of each input
    std::vector<bool> in_alarm, sel;
    std::vector<int> alm_no;
    std::vector<stamp> ev_tm;
    std::vector<int> list;  // input numbers of the active alarms, oldest first
    int last_alrm = 0, last_fa = 0, first = 0, state_cnt = 0;
    bool latched = false, horn = false, lor = false, rst_edge = false, ackn_edge = false;
    stamp rst_time, ackn_time, latch_r_tm;
    std::ostringstream* log = nullptr;

    ae_model(std::string nm, int count, bool rt, bool rst, bool lg, std::vector<std::string> tx)
        : name(std::move(nm)), n(count), real_time(rt), has_reset(rst), logs(lg), texts(std::move(tx)),
          in_alarm(count), sel(count), alm_no(count), ev_tm(count) {}

    void event(const std::string& text, stamp t) {
        if (logs) *log << "E " << text << " " << t.sec << " " << t.usec << "\n";
    }
    // `in` the inputs, `now` the real-time clock, `source` each input's time source.
    void pass(const std::vector<int>& in, bool rst, bool ovrd, bool ackn, bool fa, stamp now,
              const std::vector<stamp>& source) {
        bool changed = false;
        if (has_reset) {
            if (real_time) {
                if (!rst)
                    rst_edge = false;
                else if (!rst_edge) {
                    rst_edge = true;
                    rst_time = now;
                    changed = true;
                    event(name + ",Reset command activated,,1", rst_time);
                }
            }
            if (rst) {
                bool cleared = false;
                for (int& k : list) {
                    if (k > 0 && (!in[static_cast<size_t>(k - 1)] || ovrd)) {
                        const size_t i = static_cast<size_t>(k - 1);
                        in_alarm[i] = sel[i] = false;
                        alm_no[i] = 0;
                        ev_tm[i] = {};
                        k = 0;
                        cleared = true;
                    }
                }
                first = list.empty() ? 0 : list[0];
                if (cleared) {
                    std::vector<int> kept;
                    for (int k : list)
                        if (k != 0) kept.push_back(k);
                    list = kept;
                    for (size_t p = 0; p < list.size(); ++p) alm_no[static_cast<size_t>(list[p] - 1)] = static_cast<int>(p) + 1;
                    last_alrm = static_cast<int>(list.size());
                    if (list.empty()) {
                        latched = horn = false;
                        if (real_time) {
                            latch_r_tm = {now.sec, now.usec + 1};
                            changed = true;
                            event(name + ",All events cleared,,1", latch_r_tm);
                        }
                    }
                }
            }
        }
        if (ackn) {
            horn = false;
            if (!ackn_edge) {
                ackn_edge = true;
                if (real_time) {
                    ackn_time = now;
                    changed = true;
                    event(name + ",Acknowledge command activated,,1", ackn_time);
                }
            }
        } else {
            ackn_edge = false;
        }
        if (fa) last_fa = first = 0;
        lor = false;
        for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
            if (in[i] && !in_alarm[i] && !ovrd) {
                if (last_alrm == 0 || last_fa == 0) first = static_cast<int>(i) + 1;
                in_alarm[i] = sel[i] = latched = horn = true;
                changed = true;
                if (has_reset) list.push_back(static_cast<int>(i) + 1);
                alm_no[i] = last_fa = ++last_alrm;
                ev_tm[i] = source[i];
                if (!texts[i].empty()) event(texts[i], ev_tm[i]);
            } else if (!sel[i]) {
                alm_no[i] = 0;
                in_alarm[i] = false;
                ev_tm[i] = {};
            }
            if (in[i]) lor = true;
        }
        if (changed && ++state_cnt == 0) ++state_cnt;
    }
    std::string line(bool with_list) const {
        std::ostringstream o;
        o << latched << horn << lor << " " << first << " " << last_alrm << " " << last_fa << " " << state_cnt << " |";
        for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            o << " " << sel[i] << ":" << alm_no[i] << "@" << ev_tm[i].sec << "." << ev_tm[i].usec;
        if (with_list) {
            o << " | list";
            for (size_t i = 0; i < static_cast<size_t>(n); ++i) o << " " << (i < list.size() ? list[i] : 0);
            o << " | " << rst_time.sec << "." << rst_time.usec << " " << ackn_time.sec << "." << ackn_time.usec << " "
              << latch_r_tm.sec << "." << latch_r_tm.usec;
        }
        return o.str();
    }
};

std::map<std::string, std::string> src(const std::string& name) {
    return {{"RATEGRP", "\"20\""}, {"FEEDBACK", name + ".ZMINUS1_B"}};
}

TEST(LatchAeRun, AlarmsAcknowledgeResetAndRenumbering) {
    cdr_app app;
    app.sys_info({{"BLK_CNT", "200"}});
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    int id = 10;
    for (const char* b : {"I1", "I2", "I3", "I4", "I5", "RS", "OV", "AK", "FR"}) app.block("ZMINUS1_B", b, id++, src(b));
    const std::string rg = "\"20\"";
    // The clock and the third input's event time come from the 160 ms group: the 20 ms
    // group reads its own copies of them, which the driver sets before each pass.
    for (const char* t : {"CLK", "ETM"})
        app.block("T_SW", t, id++, {{"RATEGRP", "\"160\""}, {"CTRL", "FALSE"}, {"NC", "0.0"}, {"NO", "0.0"}});
    // ANN: every control connected, the third input with its own time input, every
    // event logged.
    app.block("LATCH_AE", "ANN", id++,
              {{"RATEGRP", rg}, {"REAL_TIME", "CLK.T_SW"}, {"RST", "RS.ZMINUS1_B"}, {"OVRD", "OV.ZMINUS1_B"},
               {"ACKN", "AK.ZMINUS1_B"}, {"FA_RST", "FR.ZMINUS1_B"}, {"LOG_FILE", "TRUE"}, {"BASE_SEV", "300"}},
              {{"RPT",
                {{{"IN_", "I1.ZMINUS1_B"}, {"COM_1_", "\"Pump\""}, {"COM_2_", "\"trip\""}},
                 {{"IN_", "I2.ZMINUS1_B"}, {"SEV_", "800"}},
                 {{"IN_", "I3.ZMINUS1_B"}, {"TM_IN_", "ETM.T_SW"}, {"COM_2_", "\"Fan\""}},
                 {{"IN_", "I4.ZMINUS1_B"}},
                 {{"IN_", "I5.ZMINUS1_B"}}}}});
    // NR: no reset, no clock, a constant input that is on from the first pass.
    app.block("LATCH_AE", "NR", id++, {{"RATEGRP", rg}, {"ACKN", "AK.ZMINUS1_B"}, {"FA_RST", "FR.ZMINUS1_B"}},
              {{"RPT", {{{"IN_", "I1.ZMINUS1_B"}}, {{"IN_", "I2.ZMINUS1_B"}}, {{"IN_", "TRUE"}}}}});

    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    // The copies the 20 ms group reads: from the reset-time line and from the third
    // input's row of the event table.
    auto between = [](const std::string& text, const std::string& before, const std::string& after) {
        const size_t end = text.find(after);
        if (end == std::string::npos) return std::string();
        const size_t start = text.rfind(before, end);
        return start == std::string::npos ? std::string() : text.substr(start + before.size(), end - start - before.size());
    };
    const std::string clock_copy = between(d.read("tmp_blk.c"), " = ", ";//RST_TIME = REAL_TIME");
    const std::string event_copy = between(d.read("tmp_ram.c"), ", &", ", \"ANN.SEL_3,");
    ASSERT_FALSE(clock_copy.empty());
    ASSERT_FALSE(event_copy.empty());

    auto ref = [&](const std::string& field) { return field_ref(d, field); };
    //  i1 i2 i3 i4 i5  rst ovrd ackn fa_rst
    const std::vector<pass_in> passes = {
        {{0, 0, 0, 0, 0}, 0, 0, 0, 0},
        {{0, 1, 0, 0, 0}, 0, 0, 0, 0},  // alarm 2, the first
        {{0, 1, 0, 0, 1}, 0, 0, 0, 0},  // alarm 5 second
        {{0, 0, 0, 0, 1}, 1, 0, 0, 0},  // 2 gone, reset: 5 moves up and becomes number 1
        {{0, 0, 0, 0, 1}, 1, 0, 0, 0},  // reset held: no new reset event
        {{1, 0, 1, 0, 1}, 0, 0, 0, 0},  // alarms 1 and 3 in one pass
        {{1, 0, 1, 0, 1}, 0, 0, 1, 0},  // acknowledge
        {{1, 0, 1, 0, 1}, 0, 0, 1, 0},  // held: no new acknowledge event
        {{1, 0, 1, 0, 1}, 0, 0, 0, 1},  // first-alarm reset
        {{1, 0, 1, 1, 1}, 0, 0, 0, 0},  // alarm 4 becomes the first
        {{0, 0, 1, 1, 0}, 1, 0, 0, 0},  // 1 and 5 gone: 3 and 4 renumbered 1 and 2
        {{0, 1, 1, 0, 0}, 0, 1, 0, 0},  // override: alarm 2 does not latch
        {{0, 1, 1, 0, 0}, 1, 1, 0, 0},  // reset under override clears everything
        {{0, 1, 0, 0, 0}, 0, 0, 0, 0},  // alarm 2 again
        {{0, 1, 0, 0, 0}, 1, 0, 0, 0},  // reset while 2 is present: it stays
        {{0, 0, 0, 0, 0}, 1, 0, 0, 0},  // still reset, 2 gone: all cleared
        {{0, 0, 0, 0, 0}, 0, 0, 0, 0},
    };
    auto clock = [](size_t n) { return stamp{1000 + static_cast<long>(n), 10 * static_cast<long>(n)}; };
    auto event_time = [](size_t n) { return stamp{500 + static_cast<long>(n), 7}; };

    std::ostringstream c;
    // The driver includes what every generated file includes before tmp_hdr.h.
    c << "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"serv.h\"\n#include \"tmp_hdr.h\"\n"
         "void SendEventlogEntry(struct latchAE *p) {\n"
         "  printf(\"E %s %ld %ld\\n\", p->message, (long)p->alarmTime->sec, (long)p->alarmTime->Usec);\n}\n"
         "static const int in[][9] = {\n";
    for (const pass_in& p : passes) {
        c << "{";
        for (int v : p.in) c << v << ",";
        c << p.rst << "," << p.ovrd << "," << p.ackn << "," << p.fa_rst << "},\n";
    }
    c << "};\n"
         "static void tm(struct time_event t) { printf(\"%ld.%ld\", (long)t.sec, (long)t.Usec); }\n"
         "int main(void) {\n  init_blks();\n"
         "  for (unsigned n = 0; n < sizeof in / sizeof in[0]; ++n) {\n";
    const char* bools[] = {"I1", "I2", "I3", "I4", "I5", "RS", "OV", "AK", "FR"};
    for (int i = 0; i < 9; ++i)
        c << "    " << ref(std::string(bools[i]) + ".ZMINUS1_B") << " = in[n][" << i << "] ? TRUE : FALSE;\n";
    c << "    " << clock_copy << ".sec = 1000 + n; " << clock_copy << ".Usec = 10 * n;\n";
    c << "    " << event_copy << ".sec = 500 + n; " << event_copy << ".Usec = 7;\n";
    c << "    _R20_TASK_1();\n";
    auto print_block = [&](const std::string& b, int n, bool with_list) {
        c << "    printf(\"%d%d%d %d %d %d %d |\", " << ref(b + ".LATCH_AE") << ", " << ref(b + ".HORN") << ", "
          << ref(b + ".LOGICAL_OR") << ", " << ref(b + ".FIRST_ALM") << ", " << ref(b + ".LAST_ALRM") << ", "
          << ref(b + ".LAST_FA") << ", " << ref(b + ".STATE_CNT") << ");\n";
        for (int i = 1; i <= n; ++i) {
            const std::string k = std::to_string(i);
            c << "    printf(\" %d:%d@\", " << ref(b + ".SEL_" + k) << ", " << ref(b + ".ALM_NO_" + k) << "); tm("
              << ref(b + ".EV_TM_" + k) << ");\n";
        }
        if (with_list) {
            c << "    printf(\" | list\");\n";
            for (int i = 0; i < n; ++i) c << "    printf(\" %d\", " << b << "_nIndex[" << i << "]);\n";
            c << "    printf(\" | \"); tm(" << ref(b + ".RST_TIME") << "); printf(\" \"); tm(" << ref(b + ".ACKN_TIME")
              << "); printf(\" \"); tm(" << ref(b + ".LATCH_R_TM") << ");\n";
        }
        c << "    printf(\"\\n\");\n";
    };
    print_block("ANN", 5, true);
    print_block("NR", 3, false);
    c << "  }\n  return 0;\n}\n";

    app_build exe = build_app(d, c.str());
    ASSERT_TRUE(exe.ok) << exe.log;
    run_result run = run_program(exe.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    std::ostringstream expected;
    ae_model ann("ANN", 5, true, true, true,
                 {"ANN.SEL_1,Pump trip,,300", "ANN.SEL_2,I2.ZMINUS1_B,,800", "ANN.SEL_3,Fan,,300",
                  "ANN.SEL_4,I4.ZMINUS1_B,,300", "ANN.SEL_5,I5.ZMINUS1_B,,300"});
    ae_model nr("NR", 3, false, false, false, {"", "", ""});
    ann.log = nr.log = &expected;
    for (size_t n = 0; n < passes.size(); ++n) {
        const pass_in& p = passes[n];
        const std::vector<int> in(p.in, p.in + 5);
        const stamp now = clock(n);
        ann.pass(in, p.rst, p.ovrd, p.ackn, p.fa_rst, now, {now, now, event_time(n), now, now});
        nr.pass({p.in[0], p.in[1], 1}, false, false, p.ackn, p.fa_rst, now, {{}, {}, {}});
        expected << ann.line(true) << "\n" << nr.line(false) << "\n";
    }
    std::istringstream got(run.output), want(expected.str());
    std::string g, w;
    for (int line = 1; std::getline(want, w); ++line) {
        ASSERT_TRUE(std::getline(got, g)) << "line " << line << " missing: " << w;
        EXPECT_EQ(g, w) << "line " << line;
    }
    EXPECT_FALSE(std::getline(got, g)) << "extra output: " << g;
}
}  // namespace

namespace {
// Each configuration: what the run ends with, and what the generated files hold.
TEST(LatchAeRun, PlatformsNumbersAndTables) {
    struct row {
        const char* what;
        const char* platform;  // platform block, or null
        bool simulate;
        std::map<std::string, std::string> values;
        int exit_code;
        const char* message;  // in the output
        bool refused;         // ended before the files were written
    };
    const row rows[] = {
        {"no platform, no events", nullptr, false, {{"AE_ENABLE", "FALSE"}}, 0, "", false},
        {"no platform, events", nullptr, false, {}, 2,
         "Error:  OPC Alarms and Events functionality is not supported in this platform.\n"
         "        A1.AE_ENABLE must be set FALSE.\n", true},
        {"no platform, event log", nullptr, false, {{"AE_ENABLE", "FALSE"}, {"LOG_FILE", "TRUE"}}, 2,
         "Error in block: A1.  LOG_FILE is not supported on platforms without file systems.\n", true},
        // The simulation library is built from the sources.
        {"simulation, event log", nullptr, true, {{"LOG_FILE", "TRUE"}}, 0, "Successful build of application \"APP\"", false},
        {"5200 family, event log", "CPU_RZ5200", false, {{"LOG_FILE", "TRUE"}}, 0, "", false},
    };
    for (const row& r : rows) {
        cdr_app app;
        app.sys_info();
        if (r.platform != nullptr) app.block(r.platform, "CPU", 1, {}, {{"RPT2", {{}}}});
        app.block("ZMINUS1_B", "SRC", 2, src("SRC"));
        // Written in the file before the 10 ms blocks, generated after them.
        auto v = r.values;
        v["RATEGRP"] = "\"160\"";
        v["REAL_TIME"] = "";
        app.block("LATCH_AE", "SLOW", 3, v, {{"RPT", {{{"IN_", "SRC.ZMINUS1_B"}}}}});
        v["RATEGRP"] = "\"10\"";
        for (const char* name : {"A1", "A2"})
            app.block("LATCH_AE", name, name[1] == '1' ? 4 : 5, v,
                      {{"RPT", {{{"IN_", "SRC.ZMINUS1_B"}}, {{"IN_", "TRUE"}}}}});
        work_dir d;
        d.write("APP.CDR", app.text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (r.simulate) args.push_back("SIMULATE");
        run_result run = run_coder(args, "", d);
        ASSERT_EQ(run.exit_code, r.exit_code) << r.what << run.output;
        EXPECT_NE(run.output.find(r.message), std::string::npos) << r.what << run.output;
        if (r.refused) continue;
        const std::string ram = d.read("tmp_ram.c"), hdr = d.read("tmp_hdr.h"), rt_v = d.read("tmp_rt_v.c");
        const std::string init = d.read("tmp_init.c");
        std::string code;
        for (const std::string& f : d.list())
            if (f.compare(0, 7, "tmp_blk") == 0) code += d.read(f);
        // Event numbers in code-writing order: the 10 ms group first.
        EXPECT_NE(ram.find("QXBOOLEAN bEventStatusChanged1;\nint A1NewRedFlag;\n"), std::string::npos) << r.what;
        EXPECT_NE(ram.find("QXBOOLEAN bEventStatusChanged2;\nint A2NewRedFlag;\n"), std::string::npos) << r.what;
        EXPECT_NE(ram.find("QXBOOLEAN bEventStatusChanged3;\nint SLOWNewRedFlag;\n"), std::string::npos) << r.what;
        // The count and redundancy table belong to the 5200 family's CPU.
        const bool calvex = r.platform != nullptr;
        EXPECT_EQ(ram.find("int TotalNumLatchAeBlocks = 3;\n") != std::string::npos, calvex) << r.what;
        EXPECT_EQ(count_of(ram, "struct LatchAERedundant LatchAeRedundantTable[] = {\n"), calvex ? 1 : 0) << r.what;
        // The event log: one task for the run, rows queued only on the controller.
        const bool logs = calvex && r.values.count("LOG_FILE") != 0;
        EXPECT_EQ(count_of(init, "QXOS_CreateProcess((QXOS_PROCESS)LogEventMonitor,REGIONSIZE,40,"), logs ? 1 : 0)
            << r.what;
        EXPECT_EQ(count_of(code, "SendEventlogEntry(&"), logs ? 3 : 0) << r.what;
        EXPECT_EQ(count_of(hdr, "extern struct latchAE A2_lPtr[];\n"), 1) << r.what;
        // The active-alarm lists: n + 4 elements, in the state segment of a simulation.
        for (const char* list : {"short  A1_nIndexT[6];\n", "short  SLOW_nIndexT[5];\n"}) {
            const size_t at = rt_v.find(list);
            ASSERT_NE(at, std::string::npos) << r.what << list;
            const std::string before = "#pragma bss_seg(\".StateData\");\n";
            EXPECT_EQ(at >= before.size() && rt_v.compare(at - before.size(), before.size(), before) == 0, r.simulate)
                << r.what << list;
        }
        // Constant inputs are held by IN_T_ and set at start-up.
        for (const char* holder : {"A1.IN_T_2", "A2.IN_T_2"}) {
            const std::string ref = sym_ref(d, "APP", holder);
            ASSERT_FALSE(ref.empty()) << r.what << holder;
            EXPECT_EQ(count_of(init, "   " + ref + " = TRUE;\n"), 1) << r.what << holder;
        }
    }
}
}  // namespace
