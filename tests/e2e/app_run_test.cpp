// The generated program of a small application builds into a host executable and runs.
#include <gtest/gtest.h>

#include <regex>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
TEST(AppRun, GeneratedProgramLinksWithTheControllerLibrary) {
    work_dir d;
    d.write("APP.CDR", cdr_app().sys_info().block("ZMINUS1", "SPEED", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "2.5"}}).text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_NE(r.output.find("KEP Vorev  program is completed."), std::string::npos) << r.output;
    const std::string out = sym_ref(d, "APP", "SPEED.ZMINUS1");
    ASSERT_FALSE(out.empty()) << d.read("APP.SYM");
    // Two passes of the 20 ms group: the delay's output is 0 before the first
    // end-of-group read and the stored input after it.
    app_build b = build_app(d, "#include <stdio.h>\n#include \"tmp_hdr.h\"\n"
                               "int main(void) {\n"
                               "  printf(\"[%s] [%s]\\n\", sys_rev_name, sys_control_name);\n"
                               "  printf(\"%g\\n\", (double)" + out + ");\n"
                               "  _R20_TASK_1();\n"
                               "  printf(\"%g\\n\", (double)" + out + ");\n"
                               "  return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, "[Version 1.00-3] [Rasken]\n0\n2.5\n");
}
}  // namespace

namespace {
// The 5 ms and 10 ms groups of a CPU_RZ5200 application run as tasks released by
// MasterClockSched from a base tick at interrupt level, beside a slow task of
// low priority that never blocks. Every release finds the previous pass done:
// the passes of each group equal its releases and no slip error is raised.
TEST(AppRun, RateGroupsKeepEveryFrameBesideASlowTask) {
    work_dir d;
    d.write("APP.CDR", cdr_app()
                           .sys_info()
                           .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}})
                           .block("A_NAME", "FAST", 3, {{"RATEGRP", "\"5\""}, {"IN", "1.5"}})
                           .block("A_NAME", "MID", 4, {{"RATEGRP", "\"10\""}, {"IN", "2.5"}})
                           .text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const int ticks = 100;
    // The driver includes what the generated files include.
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_TRUE(first != std::string::npos && last != std::string::npos) << rt;
    const std::string includes = rt.substr(first, last + 21 - first);
    // The driver stands in for the controller image: it creates the rate-group
    // tasks, opens the start-up gate, starts a slow task of priority 250 and
    // calls MasterClockSched from a host thread with interrupts masked. The
    // next tick comes once the released groups have finished their passes
    // (waited for, with a bound of 2 s) and 5 ms have passed, so that a busy
    // host cannot make a frame late: only a scheduler that leaves a group
    // without the CPU beside the slow task makes it miss its release.
    app_build b = build_app(d, "#include <pthread.h>\n#include <stdio.h>\n#include <time.h>\n" + includes +
                               "int taskIsSuspended(int tid);\n"
                               "static volatile int ticks, slip_errors;\n"
                               "static volatile unsigned long slow_rounds;\n"
                               "void _Slip_Error(int period_ms) { (void)period_ms; ++slip_errors; }\n"
                               "static void *base_tick(void *arg) {\n"
                               "  const struct timespec ms1 = {0, 1000000L}, ms5 = {0, 5000000L};\n"
                               "  PSW ps;\n"
                               "  int wait;\n"
                               "  (void)arg;\n"
                               "  while (ticks < " + std::to_string(ticks) + ") {\n"
                               "    nanosleep(&ms5, NULL);\n"
                               "    disable(&ps);\n"
                               "    ++ticks;\n"
                               "    MasterClockSched();\n"
                               "    restore(ps);\n"
                               "    for (wait = 0; wait < 2000 && !(taskIsSuspended(_R5_pid) && taskIsSuspended(_R10_pid)); ++wait)\n"
                               "      nanosleep(&ms1, NULL);\n"
                               "  }\n"
                               "  return NULL;\n"
                               "}\n"
                               "static QXOS_PROCESS slow_task(void *arg) {\n"
                               "  volatile double x = 0.0;\n"
                               "  int i;\n"
                               "  (void)arg;\n"
                               "  for (;;) {\n"
                               "    for (i = 0; i < 20000; ++i) x = x + 1.0;\n"
                               "    ++slow_rounds;\n"
                               "    (void)QXGetTimer();\n"
                               "  }\n"
                               "  return 0;\n"
                               "}\n"
                               "int main(void) {\n"
                               "  pthread_t clock;\n"
                               "  int wait;\n"
                               "  PSW ps;\n"
                               "  init_blks();\n"
                               "  CreateAllRgTasks();\n"
                               "  QXOS_SignalnSemaphore(app_inited, 10);\n"
                               "  QXOS_ResumeProcess(QXOS_CreateProcess((QXOS_PROCESS)slow_task, 8192, 250, \"tSlow\", 0));\n"
                               "  pthread_create(&clock, NULL, base_tick, NULL);\n"
                               "  pthread_join(clock, NULL);\n"
                               "  for (wait = 0; wait < 5000 && !(taskIsSuspended(_R5_pid) && taskIsSuspended(_R10_pid)); ++wait)\n"
                               "    QXOS_SleepMillisec(1);\n"
                               "  disable(&ps);   /* the tasks' values, read as the service side reads them */\n"
                               "  printf(\"ticks %d passes %d %d slips %d rg_slip %d slow %d\\n\", ticks, TaskCounter_R5,\n"
                               "         TaskCounter_R10, slip_errors, (int)_SYS_INFO_RG_SLIP, slow_rounds > 0);\n"
                               "  restore(ps);\n"
                               "  return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.log;
    // The service protocol listens on a port of its own choosing: another
    // program of this host that holds the default port cannot add a line. The line
    // that says it listens comes when the listener is up before the run ends.
    run_result run = run_program(b.exe, {}, "", d, {"QX_QL_TCP_PORT=0", "QX_NET_BIND=127.0.0.1"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    run.output = std::regex_replace(run.output, std::regex("(^|\n)QL/TCP: listening on 127\\.0\\.0\\.1:[0-9]+\n"), "$1");
    // The frame counters start two ticks above the frame count: the 5 ms group
    // (frame count 1) is released from tick 3 on, every tick; the 10 ms group
    // (frame count 2) from tick 4 on, every second tick.
    const int r5 = ticks - 2;
    const int r10 = (ticks - 4) / 2 + 1;
    EXPECT_EQ(run.output, "ticks 100 passes " + std::to_string(r5) + " " + std::to_string(r10) +
                              " slips 0 rg_slip 0 slow 1\n");
}
}  // namespace
