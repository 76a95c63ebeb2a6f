// A process-language program whose names are also names of C, of the C library
// and of the controller, with the run-time checks on: coder compiles it, the
// build links it with the controller library and it runs on the host; the same
// program builds as a simulation library.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

cdr_group sources(const std::vector<std::string>& files) {
    cdr_group g{"RPT", {}};
    for (const std::string& f : files) g.instances.push_back({{"FILE_", "\"" + f + "\""}});
    return g;
}

// Names taken from C (keywords, the C library) and from the controller and the
// generated application (app_inited, mr_r) for variables, parameters, locals,
// a function, a procedure and processes. MAIN (abort) then stores through
// computed subscripts one past the end of an array and of the first row of a
// two-dimensional array, and reads one past the end.
const char* const k_program =
    "(*$R+,Q-*)\n"
    "VAR index : INTEGER DEBUG; log : REAL DEBUG; sin : REAL DEBUG; printf : INTEGER DEBUG;\n"
    "    pid : INTEGER DEBUG; int : INTEGER DEBUG; while : BOOLEAN DEBUG; register : INTEGER DEBUG;\n"
    "    time : INTEGER DEBUG; app_inited : INTEGER DEBUG; mr_r : INTEGER DEBUG;\n"
    "    row : ARRAY [1..3] OF INTEGER DEBUG; after : INTEGER DEBUG;\n"
    "    grid : ARRAY [1..2, 1..3] OF INTEGER; neighbour : INTEGER DEBUG;\n"
    "    k : INTEGER; got : INTEGER DEBUG; done : BOOLEAN DEBUG;\n"
    "    d : DEVICENUM; s : STRING[10]; x : REAL;\n"
    "FUNCTION free(register : INTEGER) : INTEGER;\n"
    "VAR int : INTEGER;\n"
    "BEGIN int := register * 2; free := int END;\n"
    "PROCEDURE exit(VAR while : INTEGER);\n"
    "BEGIN while := while + 1 END;\n"
    "PROCEDURE Input;\n"
    "BEGIN READ(d, index, x, s, time); READLN(d) END;\n"
    "PROCESS sleep(pid : INTEGER);\n"
    "BEGIN int := pid; while := TRUE END;\n"
    "PROCESS abort MAIN;\n"
    "BEGIN\n"
    "  index := 1; log := 2.5; sin := 0.5; printf := 3; register := 5; time := 6; app_inited := 7; mr_r := 8;\n"
    "  exit(index); printf := free(printf); pid := 40;\n"
    "  ACTIVATE sleep(pid);\n"
    "  WAIT(while);\n"
    "  row[1] := 1; row[2] := 2; row[3] := 3; after := 50; grid[2, 1] := 21;\n"
    "  k := 4;\n"
    "  row[k] := 99;\n"
    "  grid[1, k] := 98;\n"
    "  got := 77; got := row[k];\n"
    "  neighbour := grid[2, 1];\n"
    "  done := TRUE\n"
    "END;\n";

// The line of `text` in the program.
int line_of(const std::string& text) {
    const std::string program = k_program;
    const size_t at = program.find(text);
    int line = 1;
    for (size_t i = 0; i < at && i < program.size(); ++i)
        if (program[i] == '\n') ++line;
    return line;
}

// The driver stands in for the controller image: the application starts, its
// start-up gate opens and the driver waits for the program's end; it then prints
// every debug row and uses the C library routines whose names the program took.
const char* const k_driver = R"(
static const struct s_dbug_var *row_named(const char *name) {
  int i;
  for (i = 1; _dbug_var[i].var_type != '\0'; ++i)
    if (strcmp(_dbug_var[i].prompt_str, name) == 0) return &_dbug_var[i];
  return NULL;
}
int main(void) {
  int wait;
  int i;
  const struct s_dbug_var *done;
  char *p;
  init_application();
  QXOS_SignalnSemaphore(app_inited, 10);
  done = row_named("done");
  for (wait = 0; wait < 6000 && done != NULL && *(QXBOOLEAN *)done->value_ptr == 0; ++wait) QXOS_SleepMillisec(10);
  for (i = 1; _dbug_var[i].var_type != '\0'; ++i) {
    const struct s_dbug_var *r = &_dbug_var[i];
    printf("V|%s|", r->prompt_str);
    switch (r->var_type) {
    case 'I': printf("%d", (int)*(INTEGER *)r->value_ptr); break;
    case 'A': printf("%g", (double)*(REAL *)r->value_ptr); break;
    case 'B': printf("%u", (unsigned)*(QXBOOLEAN *)r->value_ptr); break;
    default: break;
    }
    printf("\n");
  }
  p = malloc(32);
  strcpy(p, "abc");
  printf("libc %d %d %d %d\n", index(p, 'b') == p + 1, time(NULL) > 1000000000, (int)(sin(0.0) * 10.0),
         (int)log(1.0));
  free(p);
  fflush(stdout);
  exit(7);
}
)";

std::map<std::string, std::string> debug_rows(const std::string& output) {
    std::map<std::string, std::string> rows;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "V|") != 0) continue;
        const size_t bar = line.find('|', 2);
        if (bar != std::string::npos) rows[line.substr(2, bar - 2)] = line.substr(bar + 1);
    }
    return rows;
}

// The body of the procedure Input in a generated tmp_qxsp.c.
std::string input_body(const std::string& code) {
    const size_t at = code.find("/*............... Input ...............*/");
    if (at == std::string::npos) return std::string();
    const size_t end = code.find("\n}\n", at);
    return code.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string app_text() {
    return cdr_app()
        .sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}})
        .block("A_NAME", "SRC", 3, {{"RATEGRP", "\"20\""}, {"IN", "2.5"}})
        .block("QXSPL", "PROG", 4, {}, {sources({"names.qxs"})})
        .text();
}

TEST(QxsplNames, ProgramNamesFreeOfCAndTheLibrariesBuildAndRun) {
    work_dir d;
    d.write("names.qxs", k_program);
    d.write("APP.CDR", app_text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output << d.read("tmp_qxsp.c");
    // The driver includes what the generated files include.
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_TRUE(first != std::string::npos && last != std::string::npos) << rt;
    const std::string includes = rt.substr(first, last + 21 - first);
    const app_build b = build_app(d, "#include <math.h>\n#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n"
                                     "#include <strings.h>\n#include <time.h>\n" +
                                         includes + "#include \"serv.h\"\n" + k_driver);
    ASSERT_TRUE(b.ok) << b.log << d.read("tmp_qxsp.c");
    const run_result run = run_program(b.exe, {}, "", d);
    // The program's exit and free did not take the places of the C library's.
    EXPECT_EQ(run.exit_code, 7) << run.output;
    EXPECT_NE(run.output.find("libc 1 1 0 0\n"), std::string::npos) << run.output;

    // The debug rows name the variables as the program does and read them.
    const std::map<std::string, std::string> rows = debug_rows(run.output);
    const std::map<std::string, std::string> expected = {
        {"done", "1"},     {"index", "2"},    {"log", "2.5"},     {"sin", "0.5"},   {"printf", "6"},
        {"pid", "40"},     {"int", "40"},     {"while", "1"},     {"register", "5"}, {"time", "6"},
        {"app_inited", "7"}, {"mr_r", "8"},   {"row.[1]", "1"},   {"row.[2]", "2"}, {"row.[3]", "3"},
    };
    for (const auto& [name, value] : expected) {
        const auto it = rows.find(name);
        ASSERT_NE(it, rows.end()) << name << "\n" << run.output;
        EXPECT_EQ(it->second, value) << name;
    }
    // The stores one past the end changed nothing beside the arrays, the read
    // gave 0, and each failed check was reported with its routine and line.
    EXPECT_EQ(rows.at("after"), "50") << run.output;
    EXPECT_EQ(rows.at("neighbour"), "21") << run.output;
    EXPECT_EQ(rows.at("got"), "0") << run.output;
    for (const char* statement : {"row[k] := 99", "grid[1, k] := 98", "got := row[k]"}) {
        const std::string report = "QXSPL Error: Subscript out of bounds in abort, line " +
                                   std::to_string(line_of(statement)) + "\n";
        EXPECT_EQ(count_of(run.output, report), 1) << report << run.output;
    }

    // The simulation build of the same program builds, and its READ reads the
    // same items in the same order.
    work_dir s;
    s.write("names.qxs", k_program);
    s.write("APP.CDR", app_text());
    const run_result sim = run_coder({"APP", "AUTORUN", "SIMULATE"}, "", s);
    EXPECT_EQ(sim.exit_code, 0) << sim.output;
    EXPECT_NE(sim.output.find("Successful build of application \"APP\"\n"), std::string::npos) << sim.output;
    const std::string controller_read = input_body(d.read("tmp_qxsp.c"));
    EXPECT_NE(controller_read.find("QXIO_devGet_int("), std::string::npos) << controller_read;
    EXPECT_EQ(input_body(s.read("tmp_qxsp.c")), controller_read);
}

}  // namespace
