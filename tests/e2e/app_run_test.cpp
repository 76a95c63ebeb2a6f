// The generated program of a small application builds into a host executable and runs.
#include <gtest/gtest.h>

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
