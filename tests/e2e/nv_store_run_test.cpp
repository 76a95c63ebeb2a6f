// Non-volatile storage of a generated program run on the host with the
// controller library: the tunables of every kind across restarts and a new
// generation, the tune-change log, and the event log of a latch block.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An application with one tunable of every kind, on the platform of `platform`.
std::string tunables_app(const char* platform) {
    cdr_app app;
    app.sys_info();
    if (platform) app.block(platform, "CPU", 2, {}, {{"RPT2", {{}}}});
    app.block("ZMINUS1", "R", 3, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*2.5"}})
        .block("ZMINUS1_I", "I", 4, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*7"}})
        .block("ZMINUS1_B", "B", 5, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*TRUE"}})
        .block("T_NAME", "T", 6, {{"RATEGRP", "\"20\""}, {"IN", "*100"}})
        .block("SAMP_CTUNE", "S", 7,
               {{"RATEGRP", "\"20\""}, {"IN", "\"x\""}, {"TUNE", "*\"hello\""}, {"SAMPLE", "FALSE"}})
        .block("A_TUNE", "R.FEEDBACK", 8, {{"LO_LIM", "-100.0"}, {"HI_LIM", "100.0"}})
        .block("I_TUNE", "I.FEEDBACK", 9, {{"LO_LIM", "-100"}, {"HI_LIM", "100"}})
        .block("B_TUNE", "B.FEEDBACK", 10, {{"LO_LIM", "FALSE"}, {"HI_LIM", "TRUE"}})
        .block("T_TUNE", "T.IN", 11, {{"LO_LIM", "0"}, {"HI_LIM", "86000"}})
        .block("S_TUNE", "S.TUNE", 12, {{"LO_LIM", "\"\""}, {"HI_LIM", "\"\""}});
    return app.text();
}

// The driver stands in for the controller image and the service side: it starts
// the EE store, prints every tunable (kind and working value), and with the
// argument "tune" writes new values through their working variables, reports
// the REAL change to the tune-change log and runs the update cycle.
const char* k_driver_main =
    "static void show(void) {\n"
    "  const struct _meminititem *row;\n"
    "  for (row = _eeinittab; row->itemtype >= 0; ++row) {\n"
    "    switch (row->itemtype & 0xFFFF) {\n"
    "    case 0: printf(\"REAL %g\\n\", (double)*(REAL *)row->ramaddr); break;\n"
    "    case 1: printf(\"INTEGER %d\\n\", (int)*(INTEGER *)row->ramaddr); break;\n"
    "    case 2: printf(\"QXBOOLEAN %u\\n\", (unsigned)*(QXBOOLEAN *)row->ramaddr); break;\n"
    "    case 3: printf(\"QXTIMER %d\\n\", (int)((QXTIMER *)row->ramaddr)->sec); break;\n"
    "    case 4: printf(\"STRNG %s\\n\", row->ramaddr); break;\n"
    "    }\n"
    "  }\n"
    "}\n"
    "static void tune(void) {\n"
    "  const struct _meminititem *row;\n"
    "  for (row = _eeinittab; row->itemtype >= 0; ++row) {\n"
    "    switch (row->itemtype & 0xFFFF) {\n"
    "    case 0: { REAL old = *(REAL *)row->ramaddr, v = 42.5f;\n"
    "      *(REAL *)row->ramaddr = v;\n"
    "      LogTuneEvent(\"R.FEEDBACK\", &old, &v, 0, \"service\"); break; }\n"
    "    case 1: *(INTEGER *)row->ramaddr = -9; break;\n"
    "    case 2: *(QXBOOLEAN *)row->ramaddr = FALSE; break;\n"
    "    case 3: ((QXTIMER *)row->ramaddr)->sec = 3600; break;\n"
    "    case 4: strcpy(row->ramaddr, \"tuned\"); break;\n"
    "    }\n"
    "  }\n"
    "  update_ee();\n"
    "}\n"
    "static void scramble(void) {\n"
    "  const struct _meminititem *row;\n"
    "  for (row = _eeinittab; row->itemtype >= 0; ++row)\n"
    "    if ((row->itemtype & 0xFFFF) <= 4) memset(row->ramaddr, 0x55, 4);\n"
    "}\n"
    "int main(int argc, char **argv) {\n"
    "  init_eeram();\n"
    "  printf(\"new %d\\n\", (int)new_application_flag);\n"
    "  show();\n"
    "  if (argc > 1 && strcmp(argv[1], \"tune\") == 0) tune();\n";

const char* k_app_values = "REAL 2.5\nINTEGER 7\nQXBOOLEAN 1\nQXTIMER 100\nSTRNG hello\n";
const char* k_tuned_values = "REAL 42.5\nINTEGER -9\nQXBOOLEAN 0\nQXTIMER 3600\nSTRNG tuned\n";

// The tunables' lines of a run's output, in the order of kinds.
std::string values_of(const std::string& out) {
    std::string v;
    for (const char* kind : {"REAL ", "INTEGER ", "QXBOOLEAN ", "QXTIMER ", "STRNG "}) {
        const size_t at = out.find(std::string("\n") + kind);
        if (at == std::string::npos) continue;
        v += out.substr(at + 1, out.find('\n', at + 1) - at);
    }
    return v;
}

app_build build_tunables(const work_dir& d, const std::string& more_main = "") {
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    std::string includes = "#include \"tmp_hdr.h\"\n";
    if (first != std::string::npos && last != std::string::npos) includes = rt.substr(first, last + 21 - first);
    return build_app(d, "#include <stdio.h>\n#include <string.h>\n" + includes + "#include \"eestore.h\"\n" +
                            k_driver_main + more_main + "  return 0;\n}\n");
}

}  // namespace

// CPU_RZ5200 programs take init_eeram and update_ee from the library: the save
// file keeps the tuned values across a restart, a new generation starts from
// its own values.
TEST(NvStoreRun, TunablesSurviveARestartAndANewGenerationStartsFresh) {
    work_dir d;
    d.write("APP.CDR", tunables_app("CPU_RZ5200"));
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    app_build b = build_tunables(d);
    ASSERT_TRUE(b.ok) << b.log;

    run_result first = run_program(b.exe, {"tune"}, "", d);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_TRUE(has(first.output, "new 1\n")) << first.output;
    EXPECT_EQ(values_of(first.output), k_app_values) << first.output;
    const std::string save = "controller_fs/HD1/Brennick/Applications/APP.ee";
    const std::string file = d.read(save);
    EXPECT_EQ(file.compare(0, 38, "EE Tunables Save File (Binary Format)\n"), 0) << file;
    // The tuned REAL, 42.5, is stored most significant byte first.
    EXPECT_TRUE(has(file, std::string("\x42\x2a\x00\x00", 4))) << "REAL 42.5 in the file";
    EXPECT_EQ(d.read("controller_fs/HD1/Brennick/Applications/tune_changes.log"),
              "R.FEEDBACK, 2.500000, (new)42.500000, service\n");

    run_result second = run_program(b.exe, {}, "", d);
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_TRUE(has(second.output, "new 0\n")) << second.output;
    EXPECT_EQ(values_of(second.output), k_tuned_values) << second.output;

    // The same application generated again has another generation date.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const std::string date_before = d.read("tmp_ee.c");
    r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    b = build_tunables(d);
    ASSERT_TRUE(b.ok) << b.log;
    run_result third = run_program(b.exe, {}, "", d);
    ASSERT_EQ(third.exit_code, 0) << third.output;
    EXPECT_TRUE(has(third.output, "new 1\n")) << third.output;
    EXPECT_EQ(values_of(third.output), k_app_values) << third.output;
    EXPECT_TRUE(has(third.output, "Initializing EE: Creating new save-file: APP.ee\n")) << third.output;
}

// Programs of the default platform bring their own init_eeram and update_ee;
// their EE cells are memory that keeps its content over a restart. A restart
// in the same process keeps the tuned values, a cell holding another
// generation's date brings the application's values back, and the tune change
// reaches the controller's tune-change log.
TEST(NvStoreRun, DefaultPlatformKeepsTunedValuesInItsEeCells) {
    work_dir d;
    d.write("APP.CDR", tunables_app(nullptr));
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    app_build b = build_tunables(d, "  if (argc > 1 && strcmp(argv[1], \"restart\") == 0) {\n"
                                    "    tune();\n"
                                    "    scramble();\n"
                                    "    init_eeram();\n"
                                    "    printf(\"new %d\\n\", (int)new_application_flag);\n"
                                    "    show();\n"
                                    "    _eeMOEDATE[0] = 'X';\n"
                                    "    init_eeram();\n"
                                    "    printf(\"new %d\\n\", (int)new_application_flag);\n"
                                    "    show();\n"
                                    "  }\n");
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {"restart"}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string out = run.output;
    const size_t second = out.find("new ", out.find("new ") + 1), third = out.find("new ", second + 1);
    ASSERT_NE(third, std::string::npos) << out;
    EXPECT_EQ(out.compare(out.find("new "), 6, "new 1\n"), 0) << out;
    EXPECT_EQ(values_of(out.substr(0, second)), k_app_values) << out;
    EXPECT_EQ(out.compare(second, 6, "new 0\n"), 0) << out;
    EXPECT_EQ(values_of(out.substr(second, third - second)), k_tuned_values) << out;
    EXPECT_EQ(out.compare(third, 6, "new 1\n"), 0) << out;
    EXPECT_EQ(values_of(out.substr(third)), k_app_values) << out;
    EXPECT_EQ(d.read("controller_fs/HD1/Brennick/Applications/tune_changes.log"),
              "R.FEEDBACK, 2.500000, (new)42.500000, service\n");
}

// A LATCH_AE block that logs its events, stepped through two alarms, an
// acknowledgement and a reset: the controller's event log holds one line per
// event with the event's own date, in order.
TEST(NvStoreRun, EventLogHoldsTheLatchedEventsWithTheirDates) {
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    int id = 10;
    for (const char* b : {"I1", "I2", "RS", "AK"})
        app.block("ZMINUS1_B", b, id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", std::string(b) + ".ZMINUS1_B"}});
    app.block("T_SW", "CLK", id++, {{"RATEGRP", "\"160\""}, {"CTRL", "FALSE"}, {"NC", "0.0"}, {"NO", "0.0"}});
    app.block("LATCH_AE", "ANN", id++,
              {{"RATEGRP", "\"20\""}, {"REAL_TIME", "CLK.T_SW"}, {"RST", "RS.ZMINUS1_B"}, {"ACKN", "AK.ZMINUS1_B"},
               {"LOG_FILE", "TRUE"}, {"BASE_SEV", "300"}},
              {{"RPT",
                {{{"IN_", "I1.ZMINUS1_B"}, {"COM_1_", "\"Pump\""}, {"COM_2_", "\"trip\""}},
                 {{"IN_", "I2.ZMINUS1_B"}}}}});
    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The 20 ms group's copy of the clock, from the reset-time line.
    const std::string blk = d.read("tmp_blk.c");
    const size_t end = blk.find(";//RST_TIME = REAL_TIME");
    ASSERT_NE(end, std::string::npos);
    const size_t start = blk.rfind(" = ", end);
    const std::string clock_copy = blk.substr(start + 3, end - start - 3);

    auto ref = [&](const std::string& field) { return field_ref(d, field); };
    // Inputs per pass: I1 I2 RS AK. The clock of pass n is 1766000000 + n s and
    // 5000 n us: 2025-12-17 19:33:20 UTC plus n seconds and 5 n ms.
    std::ostringstream c;
    c << "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"serv.h\"\n#include \"tmp_hdr.h\"\n"
         "static const int in[][4] = {{0,0,0,0},{1,0,0,0},{1,1,0,0},{1,1,0,1},{0,0,1,0},{0,0,0,0}};\n"
         "int main(void) {\n  unsigned n;\n  int wait;\n  init_blks();\n"
         "  QXOS_SignalnSemaphore(app_inited, 10);\n"
         // The log's writer task makes its queue once it runs: the passes start after that.
         "  for (wait = 0; wait < 1000 && pLatchAEqueue == 0; ++wait) QXOS_SleepMillisec(10);\n"
         "  for (n = 0; n < sizeof in / sizeof in[0]; ++n) {\n";
    const char* bools[] = {"I1", "I2", "RS", "AK"};
    for (int i = 0; i < 4; ++i)
        c << "    " << ref(std::string(bools[i]) + ".ZMINUS1_B") << " = in[n][" << i << "] ? TRUE : FALSE;\n";
    c << "    " << clock_copy << ".sec = 1766000000 + (int)n; " << clock_copy << ".Usec = 5000 * (int)n;\n"
      << "    _R20_TASK_1();\n  }\n"
         "  for (wait = 0; wait < 500 && LogEventHead != LogEventTail; ++wait) QXOS_SleepMillisec(10);\n"
         "  QXOS_SleepMillisec(100);\n"
         "  printf(\"queued %d lost %d\\n\", LogEventHead, (int)LogEventLostEvents);\n"
         "  return 0;\n}\n";
    app_build exe = build_app(d, c.str());
    ASSERT_TRUE(exe.ok) << exe.log;
    run_result run = run_program(exe.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(has(run.output, "queued 5 lost 0\n")) << run.output;

    const std::string log = d.read("controller_fs/HD1/Brennick/Applications/ae_eventlog.csv");
    std::istringstream lines(log);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 5u) << log;
    EXPECT_EQ(got[0], "2025-Dec-17 19:33:21.005,ANN.SEL_1,Pump trip,,300");
    EXPECT_EQ(got[1], "2025-Dec-17 19:33:22.010,ANN.SEL_2,I2.ZMINUS1_B,,300");
    // Acknowledge, reset and all cleared carry the clock of their pass.
    const struct {
        const char* stamp;
        const char* text;
    } events[] = {{"2025-Dec-17 19:33:23.015,", "Acknowledge command activated"},
                  {"2025-Dec-17 19:33:24.020,", "Reset command activated"},
                  {"2025-Dec-17 19:33:24.020,", "All events cleared"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[2 + i].compare(0, 25, events[i].stamp), 0) << got[2 + i];
        EXPECT_TRUE(has(got[2 + i], events[i].text)) << got[2 + i];
    }
}
