// Applications with process-language programs: coder compiles the QXSPL blocks'
// sources into tmp_qxsp.c, the build compiles it, and the program runs on the
// host over the process-language run time.
#include <gtest/gtest.h>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

cdr_group sources(const std::vector<std::string>& files) {
    cdr_group g{"RPT", {}};
    for (const std::string& f : files) g.instances.push_back({{"FILE_", "\"" + f + "\""}});
    return g;
}

TEST(QxsplApp, TwoFilesCompileIntoTheProgramAndItsHeader) {
    work_dir d;
    d.write("defs.qxs", "VAR count : INTEGER DEBUG;\n");
    d.write("main.qxs",
            "PROCESS Counter;\nBEGIN\n  LOOP count := count + 1; WAIT(TC 0:0:1) ENDLOOP\nEND;\n"
            "PROCESS Boss MAIN;\nBEGIN\n  ACTIVATE Counter\nEND;\n");
    d.write("APP.CDR", cdr_app().sys_info().block("QXSPL", "PROG", 2, {}, {sources({"defs.qxs", "main.qxs"})}).text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("QXSPL file defs.qxs:    0 ERRORS Detected.\nQXSPL file main.qxs:    0 ERRORS Detected.\n"),
              std::string::npos)
        << r.output;
    const std::string code = d.read("tmp_qxsp.c");
    EXPECT_NE(code.find("INTEGER     qxs_count;\n"), std::string::npos) << code;
    EXPECT_NE(code.find("void _QX_MAIN()\n"), std::string::npos) << code;
    EXPECT_NE(d.read("tmp_hdr.h").find("extern QXOS_PROCESS qxs_Counter(void *);\n"), std::string::npos);
}


// Every kind of statement, declaration and routine, with the run-time checks on,
// compiles through the strict build of the target.
TEST(QxsplApp, EveryConstructBuildsWithTheStrictCompiler) {
    work_dir d;
    d.write("all.qxs",
            "(*$R+,L+*)\n"
            "TYPE row = ARRAY [1..3] OF REAL;\n"
            "VAR i : INTEGER DEBUG; x : REAL; s : STRING[10]; t : TIMER; a : ARRAY [1..3, 0..2] OF REAL;\n"
            "    p : PROCESSID; d : DEVICENUM; b : BOOLEAN; c : CHAR; k : DIGITAL; r : row;\n"
            "    di : DIGITALIN; dout : DIGITALOUT; ai : ANALOGIN; ao : ANALOGOUT; big : STRING;\n"
            "    v : REAL MOE(SRC.A_NAME); win : REAL MOE(SRC.IN);\n"
            "FUNCTION F(y : REAL; VAR z : REAL) : REAL; FORWARD;\n"
            "PROCEDURE Fill(VAR q : row; n : INTEGER);\n"
            "BEGIN q[n] := n; IF n > 1 THEN Fill(q, n - 1) END;\n"
            "FUNCTION F(y : REAL; VAR z : REAL) : REAL; BEGIN z := z + 1; F := y * z END;\n"
            "PROCESS W(n : INTEGER; VAR m : INTEGER) REGION(400);\n"
            "BEGIN LOOP i := i + n; m := m + 1; WAIT(TC 0:0:1); IF i > 10 THEN EXITLOOP ENDLOOP END;\n"
            "PROCESS M MAIN;\n"
            "BEGIN\n"
            "  ACTIVATE W(2, i); ACTIVATE p AS W(3, i);\n"
            "  IF ACTIVE(W) AND NOT ACTIVE(p) THEN DEACTIVATE W ELSE DEACTIVATE p;\n"
            "  CRITICAL(i) BEGIN x := F(x, a[i, 1]) ** 2; s := 'abc%\"\\?' END;\n"
            "  CRITICAL x := -x;\n"
            "  WRITELN(d, 'i=', i:4, x:8:3, s, b, c:2, t, k, ai, s:12, 'w':3);\n"
            "  WRITE(d, i);\n"
            "  READ(d, i, x, s, b, k, t, c, dout, ao); READLN(d);\n"
            "  c := s[2]; s := c; t := SYSCLOCK - 0:0:1.5; i := ORD(CHR(65)) + ROUND(x) + TRUNC(v);\n"
            "  WAIT(b OR (i >= 3) AND NOT (x < 1.5) OR (s <> 'x') OR (t > TC 1:0));\n"
            "  k := di; k := ON; dout := k; ao := 3; x := ai + win; big := 'a longer string than ten';\n"
            "  s := big; INITPID(p); ATTACH(d); RELEASE(d); Fill(r, 3); b := x = 1; b := i <> 2;\n"
            "  WAIT(FALSE); WAIT(TRUE);\n"
            "  HALT\n"
            "ONEXIT i := 0\n"
            "END;\n");
    d.write("APP.CDR", cdr_app()
                           .sys_info()
                           .block("A_NAME", "SRC", 2, {{"RATEGRP", "\"20\""}, {"IN", "QXSPL"}})
                           .block("QXSPL", "PROG", 3, {}, {sources({"all.qxs"})})
                           .text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(r.exit_code, 0) << r.output << d.read("tmp_qxsp.c");
    // The listing shows every line numbered.
    EXPECT_NE(r.output.find("   13:  PROCESS M MAIN; \n"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// The program of the run test: MAIN starts after the application start-up,
// activates a process that reads a block output through its MOE binding inside
// a critical section and a process that counts the passes of a LOOP with a
// timed WAIT against the run time's clock, waits for the count to end and
// writes a line to a device.
const char* const k_program =
    "(*$Q-*)\n"
    "VAR src : REAL MOE(SRC.A_NAME);\n"
    "    seen : REAL; passes : INTEGER DEBUG; gate : INTEGER; gate_at_start : INTEGER;\n"
    "    started : TIMER; elapsed : TIMER; check : TIMER; last : TIMER; done : BOOLEAN; shared : INTEGER;\n"
    "    out : DEVICENUM; rdr : PROCESSID;\n"
    "PROCESS Reader;\n"
    "BEGIN\n"
    "  CRITICAL(1) BEGIN seen := src; shared := shared + 1 END\n"
    "END;\n"
    "PROCESS Counter;\n"
    "BEGIN\n"
    "  started := SYSCLOCK;\n"
    "  LOOP\n"
    "    passes := passes + 1;\n"
    "    WAIT(TC 0:0:0.1);\n"
    "    check := SYSCLOCK - started;\n"
    "    IF check >= TC 0:0:2 THEN EXITLOOP;\n"
    "    last := check\n"
    "  ENDLOOP;\n"
    "  elapsed := SYSCLOCK - started;\n"
    "  done := TRUE\n"
    "END;\n";

const char* const k_main =
    "PROCESS Boss MAIN;\n"
    "BEGIN\n"
    "  gate_at_start := gate;\n"
    "  ACTIVATE rdr AS Reader;\n"
    "  ACTIVATE Counter;\n"
    "  WAIT(done);\n"
    "  WRITELN(out, 'seen=', seen:5:2, ' shared=', shared:2, ' \"ok\" 100%')\n"
    "END;\n";

// The driver stands in for the controller image: device 0 collects what is
// written to it (the console), a base tick counts sysclock_ticks every 5 ms (50 per 250 ms)
// of the host's monotonic clock, the clock that the run time's waits use too (a tick
// counted per sleep of 5 ms would fall behind on a busy host), the application starts
// and its start-up gate opens.
const char* const k_driver = R"(
extern INTEGER qxs_passes, qxs_gate, qxs_gate_at_start;
extern QXBOOLEAN qxs_done;
extern struct time_event qxs_elapsed, qxs_last;
static char written[512];
static int written_len;
static int dev_open(struct devsw *row) { (void)row; return 0; }
static int dev_write(struct devsw *row, char *buffer, int bytes) {
  (void)row;
  if (written_len + bytes < (int)sizeof written) { memcpy(written + written_len, buffer, (size_t)bytes); written_len += bytes; }
  return bytes;
}
const struct devsw devtab[1] = {{0, 'T', 0, 0, dev_open, dev_open, 0, dev_write, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
const INTEGER ndevs = 1;
static volatile int stop_ticks;
static long ms_since(const struct timespec *from) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long)(now.tv_sec - from->tv_sec) * 1000L + (now.tv_nsec - from->tv_nsec) / 1000000L;
}
static void *base_tick(void *arg) {
  struct timespec t = {0, 1000000L}, start;
  long given = 0;
  (void)arg;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!stop_ticks) {
    nanosleep(&t, NULL);
    for (; given < ms_since(&start) / 5; ++given) sysclock_ticks = sysclock_ticks + 1;
  }
  return NULL;
}
int main(void) {
  pthread_t tick;
  int wait;
  init_application();
  _R20_TASK_1();
  pthread_create(&tick, NULL, base_tick, NULL);
  QXOS_SleepMillisec(50);
  printf("before start-up: passes %d\n", (int)qxs_passes);
  qxs_gate = 1;
  QXOS_SignalnSemaphore(app_inited, 10);
  for (wait = 0; wait < 6000 && !qxs_done; ++wait) QXOS_SleepMillisec(10);
  QXOS_SleepMillisec(100);
  stop_ticks = 1;
  pthread_join(tick, NULL);
  printf("gate %d done %d passes %d elapsed_ms %d last_ms %d\n", (int)qxs_gate_at_start, (int)qxs_done, (int)qxs_passes,
         (int)(qxs_elapsed.sec * 1000 + qxs_elapsed.Usec / 1000), (int)(qxs_last.sec * 1000 + qxs_last.Usec / 1000));
  printf("[%.*s]\n", written_len, written);
  return 0;
}
)";

TEST(QxsplApp, ProgramRunsOverTheRunTimeAfterStartUp) {
    work_dir d;
    d.write("prog.qxs", k_program);
    d.write("main.qxs", k_main);
    d.write("APP.CDR", cdr_app()
                           .sys_info()
                           .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}})
                           .block("A_NAME", "SRC", 3, {{"RATEGRP", "\"20\""}, {"IN", "2.5"}})
                           .block("QXSPL", "PROG", 4, {}, {sources({"prog.qxs", "main.qxs"})})
                           .text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The driver includes what the generated files include.
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_TRUE(first != std::string::npos && last != std::string::npos) << rt;
    const std::string includes = rt.substr(first, last + 21 - first);
    // The driver's device 0 stands in for the board's devices: the generated
    // device table gives way to it.
    std::string init = d.read("tmp_init.c");
    const size_t table = init.find("\nconst INTEGER ndevs");
    ASSERT_NE(table, std::string::npos) << init;
    const size_t table_end = init.find("};", init.find("const struct devsw devtab", table));
    ASSERT_NE(table_end, std::string::npos) << init;
    init.erase(table, table_end + 2 - table);
    d.write("tmp_init.c", init);
    app_build b = build_app(d, "#include <pthread.h>\n#include <stdio.h>\n#include <string.h>\n#include <time.h>\n" +
                                   includes + k_driver);
    ASSERT_TRUE(b.ok) << b.log << d.read("tmp_qxsp.c");
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    int gate = -1, done = -1, passes = -1, elapsed_ms = -1, last_ms = -1;
    const size_t at = run.output.find("gate ");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "gate %d done %d passes %d elapsed_ms %d last_ms %d", &gate, &done,
                          &passes, &elapsed_ms, &last_ms),
              5)
        << run.output;
    // Nothing ran before the start-up gate opened, and MAIN saw it open.
    EXPECT_NE(run.output.find("before start-up: passes 0\n"), std::string::npos) << run.output;
    EXPECT_EQ(gate, 1);
    EXPECT_EQ(done, 1);
    // The clock moves in steps of 250 ms: the loop ends at the first check at or
    // after 2 s (the check before saw less), and each pass adds one to the count.
    EXPECT_EQ(elapsed_ms % 250, 0) << run.output;
    EXPECT_EQ(last_ms % 250, 0) << run.output;
    EXPECT_GE(elapsed_ms, 2000) << run.output;
    EXPECT_LT(last_ms, 2000) << run.output;
    // Each pass waits 100 ms of the clock that SYSCLOCK follows in its steps: no more
    // passes than fit into the time the clock showed (with the step it lags at either
    // end), and, with a generous bound for a busy host, not fewer than a quarter.
    EXPECT_LE(passes * 100, elapsed_ms + 500) << run.output;
    EXPECT_GE(passes * 400, elapsed_ms - 250) << run.output;
    // The line reaches the device (0, the console, where the start-up writes too)
    // as the format gave it.
    EXPECT_NE(run.output.find("seen= 2.50 shared= 1 \"ok\" 100%\n]"), std::string::npos) << run.output;
}

// DEBUG variables reach the debug tables: one category per type in table order, the
// variables of a category by name without regard to case, an array by element, and
// every row reads the variable it names. FLASH_OPT 1 leaves out the block values
// but not these rows.
TEST(QxsplApp, DebugVariablesAppearInTheDebugTableRows) {
    work_dir d;
    d.write("vars.qxs",
            "VAR b : INTEGER DEBUG; A : INTEGER DEBUG; C : INTEGER DEBUG; hidden : INTEGER;\n"
            "    v : ARRAY [2..4] OF REAL DEBUG; s : STRING[10] DEBUG; f : BOOLEAN DEBUG;\n"
            "PROCESS Boss MAIN;\nBEGIN\n  b := 1\nEND;\n");
    d.write("APP.CDR", cdr_app()
                           .sys_info({{"FLASH_OPT", "1"}})
                           .block("A_NAME", "SRC", 2, {{"RATEGRP", "\"20\""}, {"IN", "2.5"}})
                           .block("QXSPL", "PROG", 3, {}, {sources({"vars.qxs"})})
                           .text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const char* const driver = R"(#include <stdio.h>
#include <string.h>
#include "qxos.h"
#include "serv.h"
#include "tmp_hdr.h"
int main(void) {
   int i;
   qxs_b = 11; qxs_A = 12; qxs_C = 13; qxs_v[0] = 1.5f; qxs_v[1] = 2.5f; qxs_v[2] = 3.5f; strcpy(qxs_s, "hey"); qxs_f = 1;
   for (i = 1; _dbug_var[i].var_type != '\0'; ++i) {
      const struct s_dbug_var *r = &_dbug_var[i];
      printf("V|%c|%c|%s|", r->var_type, r->serv_code, r->prompt_str);
      switch (r->var_type) {
      case 'I': printf("%d", *(INTEGER *)r->value_ptr); break;
      case 'A': printf("%g", *(REAL *)r->value_ptr); break;
      case 'B': printf("%u", *(QXBOOLEAN *)r->value_ptr); break;
      case 'C': printf("%s", (char *)r->value_ptr); break;
      }
      printf("\n");
   }
   for (i = 1; i < _SIZE_DBUG_HDRS - 1; ++i)
      printf("H|%s|%d|%d\n", _dbug_hdr[i].prompt_str, _dbug_hdr[i].first_var_index, _dbug_hdr[i].last_var_index);
   return 0;
}
)";
    app_build b = build_app(d, driver);
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output,
              "V|A| |v.[2]|1.5\n"
              "V|A| |v.[3]|2.5\n"
              "V|A| |v.[4]|3.5\n"
              "V|B| |f|1\n"
              "V|I| |A|12\n"
              "V|I| |b|11\n"
              "V|I| |C|13\n"
              "V|C| |s|hey\n"
              "H|_QXSPL_ARRAY|1|3\n"
              "H|_QXSPL_BOOL|4|4\n"
              "H|_QXSPL_INT|5|7\n"
              "H|_QXSPL_STR|8|8\n");
}

}  // namespace
