// Non-volatile storage of a generated program run on the host with the
// controller library: the tunables of every kind across restarts and a new
// generation, the tune-change log, and the event log of a latch block.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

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
    "int main(int argc, char **argv) {\n"
    "  init_eeram();\n"
    "  printf(\"new %d\\n\", (int)new_application_flag);\n"
    "  show();\n"
    "  if (argc > 1 && strcmp(argv[1], \"tune\") == 0) tune();\n"
    "  return 0;\n"
    "}\n";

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

app_build build_tunables(const work_dir& d) {
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    std::string includes = "#include \"tmp_hdr.h\"\n";
    if (first != std::string::npos && last != std::string::npos) includes = rt.substr(first, last + 21 - first);
    return build_app(d, "#include <stdio.h>\n#include <string.h>\n" + includes + "#include \"eestore.h\"\n" +
                            k_driver_main);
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
