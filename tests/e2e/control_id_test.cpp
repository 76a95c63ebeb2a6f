// A control identifier connected to the system block: the generated program builds
// to its download module, and run on this host it reports and stores each new name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
// CTRL_ID comes from a message select: message K (from 1) of NAME, "dflt" otherwise.
std::string control_id_app(const char* platform_block) {
    cdr_app app;
    app.sys_info({{"CTRL_ID", "NAME.I_TO_STR"}});
    if (platform_block != nullptr && std::string(platform_block) == "CPU_RZ5200")
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
    else if (platform_block != nullptr)
        app.block(platform_block, "CHASSIS", 2);
    app.block("ZMINUS1_I", "K", 3, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "K.ZMINUS1_I"}});
    app.block("I_TO_STR", "NAME", 4, {{"RATEGRP", "\"20\""}, {"IN", "K.ZMINUS1_I"}, {"D_MSG", "\"dflt\""}},
              {{"RPT", {{{"MSG_", "\"TURBINE-A\""}}, {{"MSG_", "\"TURBINE-B\""}}}}});
    return app.text();
}

TEST(ControlId, ConnectedIdentifierBuildsOnEveryTargetConfiguration) {
    for (const char* platform : {static_cast<const char*>(nullptr), "ORVANT_II", "CPU_RZ5200"}) {
        SCOPED_TRACE(platform != nullptr ? platform : "no platform block");
        work_dir d;
        d.write("APP.CDR", control_id_app(platform));
        run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find("Successful build of application \"APP\""), std::string::npos) << r.output;
        EXPECT_TRUE(d.exists("APP.out"));
    }
}
}  // namespace

namespace {
// Stepped on this host: a name that changes is reported and stored once; one that
// stays is not stored again.
TEST(ControlId, ANewNameIsStoredOnceInTheIdentifierText) {
    work_dir d;
    d.write("APP.CDR", control_id_app(nullptr));
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string k = sym_ref(d, "APP", "K.ZMINUS1_I");
    ASSERT_FALSE(k.empty()) << d.read("APP.SYM");
    const std::string driver =
        "#include <stdio.h>\n#include \"tmp_hdr.h\"\n"
        // The non-volatile writer as the library's does it (characters, zero bytes
        // once the text ends, a terminator), counting its calls.
        "static int WriteNVString_calls;\n"
        "int WriteNVString(char *destination, const char *text, int length) {\n"
        "  int i, ended = 0;\n"
        "  ++WriteNVString_calls;\n"
        "  if (length > MAX_NV_ID_LEN) length = MAX_NV_ID_LEN;\n"
        "  for (i = 0; i < length; ++i) {\n"
        "    if (text[i] == '\\0') ended = 1;\n"
        "    destination[i] = ended ? '\\0' : text[i];\n"
        "  }\n"
        "  destination[length] = '\\0';\n"
        "  return 1;\n"
        "}\n"
        "static void passes(int message, int n) {\n"
        "  " + k + " = message;\n"
        "  while (n-- > 0) _R20_TASK_1();\n"
        "  printf(\"[%s] %d\\n\", ee_ControlID, WriteNVString_calls);\n"
        "}\n"
        "int main(void) {\n"
        "  passes(1, 3);\n"
        "  passes(1, 2);\n"
        "  passes(2, 2);\n"
        "  passes(7, 2);\n"
        "  return 0;\n}\n";
    app_build b = build_app(d, driver);
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, "[TURBINE-A] 1\n[TURBINE-A] 1\n[TURBINE-B] 2\n[dflt] 3\n");
}
}  // namespace
