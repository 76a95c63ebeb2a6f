// Stored fields that are not outputs, read by a slower rate group: a tunable input, a
// computed field and a tunable string parameter of the 10 ms group feed blocks of the
// 80 ms group, which must read the values the fast group left, through the copies
// the move routine makes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
cdr_app two_group_app() {
    cdr_app app;
    app.sys_info();
    int id = 2;
    // 10 ms: a tunable delay input, a counter's computed edge memory, a tunable string.
    app.block("ZMINUS1", "F", id++, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "*2.5"}});
    app.block("A_TUNE", "F.FEEDBACK", id++, {{"LO_LIM", "-100.0"}, {"HI_LIM", "100.0"}});
    app.block("COUNTER", "CT", id++, {{"RATEGRP", "\"10\""}, {"TRIGGER", "TRUE"}, {"IN_1", "100.0"}});
    app.block("SAMP_CTUNE", "SC", id++,
              {{"RATEGRP", "\"10\""}, {"IN", "\"X\""}, {"TUNE", "*\"INIT\""}, {"SAMPLE", "FALSE"}});
    app.block("S_TUNE", "SC.TUNE", id++, {{"LO_LIM", "\"\""}, {"HI_LIM", "\"\""}});
    // 80 ms: one reader of each.
    app.block("ZMINUS1", "S1", id++, {{"RATEGRP", "\"80\""}, {"FEEDBACK", "F.FEEDBACK"}});
    app.block("ZMINUS1_B", "S2", id++, {{"RATEGRP", "\"80\""}, {"FEEDBACK", "CT.EDGE"}});
    app.block("S_NAME", "S3", id++, {{"RATEGRP", "\"80\""}, {"IN", "SC.TUNE"}});
    return app;
}

TEST(CrossGroupCopies, SlowerGroupReadsStoredInputsComputedFieldsAndTunables) {
    work_dir d;
    d.write("APP.CDR", two_group_app().text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto ref = [&](const char* name) {
        const std::string s = sym_ref(d, "APP", name);
        EXPECT_FALSE(s.empty()) << name;
        return s;
    };
    // Each value is read through a copy of its own in the slower group.
    const std::string blk = d.read("tmp_blk.c");
    for (const char* field : {"F.FEEDBACK", "CT.EDGE"})
        EXPECT_NE(blk.find("  dn_" + ref(field).substr(3, 2)), std::string::npos) << field;
    EXPECT_NE(blk.find("  strcpy(dn_c[0]," + ref("SC.TUNE") + ");\n"), std::string::npos) << blk;

    // The fast group runs once with values it did not start with, the move routine of
    // the pair runs, then the slow group.
    std::ostringstream drv;
    drv << "#include <stdio.h>\n#include <string.h>\n#include \"tmp_hdr.h\"\n"
        << "int main(void) {\n"
        << "  init_blks();\n"
        << "  " << ref("F.FEEDBACK") << " = 7.25;\n"
        << "  strcpy(" << ref("SC.TUNE") << ", \"TUNED\");\n"
        << "  _R10_TASK_1();\n"
        << "  _R10_R80_move_vals();\n"
        << "  _R80_TASK_1();\n"
        << "  printf(\"%.9g %d [%s]\\n\", (double)" << ref("S1.ZMINUS1") << ", (int)" << ref("S2.ZMINUS1_B") << ", "
        << ref("S3.S_NAME") << ");\n"
        << "  return 0;\n}\n";
    const app_build b = build_app(d, drv.str());
    ASSERT_TRUE(b.ok) << b.log;
    const run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, "7.25 1 [TUNED]\n");
}
}  // namespace
