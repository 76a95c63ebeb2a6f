// C_FUNCTION and MATLAB blocks in generated applications: coder's target build
// compiles the user's C file and links the model archive, and the rate group runs
// the user's function and the model on the host.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// y = gain * x + n while `on`, else 0; counts its calls; positive = y > 0.
const char* k_user_source =
    "#include \"qxtypes.h\"\n"
    "void scale_fn(double gain, double x, int n, QXBOOLEAN on, REAL *y, int *count, QXBOOLEAN *positive) {\n"
    "    *y = on ? (REAL)(gain * x + n) : 0.0f;\n"
    "    *count = *count + 1;\n"
    "    *positive = *y > 0.0f ? TRUE : FALSE;\n"
    "}\n";

struct user_fixture {
    cdr_app app;
    std::vector<std::string> in;  // the sources of X, N and ON
};

// A C_FUNCTION block calling scale_fn(2.5, X, N, ON, ...) on the platform of the
// block type `platform` (none: the default platform).
user_fixture user_app(const char* platform) {
    user_fixture f;
    f.app.sys_info();
    if (platform != nullptr && std::string(platform) == "CPU_RZ5200")
        f.app.block(platform, "CPU", 90, {}, {{"RPT2", {{}}}});
    else if (platform != nullptr)
        f.app.block(platform, "CPU", 90);
    sources src(f.app, "20", 100);
    f.in = {src.add("X", "ZMINUS1"), src.add("N", "ZMINUS1_I"), src.add("ON", "ZMINUS1_B")};
    f.app.block("C_FUNCTION", "UF", 2, {{"RATEGRP", "\"20\""}, {"FILE", "\"USER.C\""}, {"FUNCT", "\"scale_fn\""}},
                {{"RPTain", {{{"A_IN_", "2.5"}}, {{"A_IN_", f.in[0]}}}},
                 {"RPTiin", {{{"I_IN_", f.in[1]}}}},
                 {"RPTbin", {{{"B_IN_", f.in[2]}}}},
                 {"RPTaout", {{}}},
                 {"RPTiout", {{}}},
                 {"RPTbout", {{}}}});
    return f;
}

TEST(UserCodeRun, CFunctionIsCompiledByTheBuildAndComputesItsOutputs) {
    const user_fixture f = user_app("CPU_RZ5200");
    const std::vector<std::string>& in = f.in;
    stepped_app run(f.app, "20", {}, "", {{"USER.C", k_user_source}});
    ASSERT_EQ(run.run().exit_code, 0) << run.run().output;
    EXPECT_TRUE(has(run.run().output, "Compiling  - C_FUNCTION file - USER.C -\n")) << run.run().output;
    EXPECT_TRUE(has(run.dir().read("ld"), "USER.o\n"));
    EXPECT_TRUE(run.dir().exists("APP.out"));
    // The host driver takes the user's file in with the generated program.
    run.head = "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\n#include \"USER.C\"\n";
    pass on;
    on.set = {{in[0], "4.0"}, {in[1], "3"}, {in[2], "TRUE"}};
    on.expect = {{"UF.A_OUT_1", 13.0}, {"UF.I_OUT_1", 1}, {"UF.B_OUT_1", 1}};
    pass negative;
    negative.set = {{in[0], "-2.0"}};
    negative.expect = {{"UF.A_OUT_1", -2.0}, {"UF.I_OUT_1", 2}, {"UF.B_OUT_1", 0}};
    pass off;
    off.set = {{in[2], "FALSE"}};
    off.expect = {{"UF.A_OUT_1", 0.0}, {"UF.I_OUT_1", 3}, {"UF.B_OUT_1", 0}};
    run.check({on, negative, off});
}

TEST(UserCodeRun, UserFileWithAnErrorStopsTheBuildBeforeTheLink) {
    for (const char* platform : {"CPU_RZ5200", "ORVANT_II"}) {
        SCOPED_TRACE(platform);
        const user_fixture f = user_app(platform);
        work_dir d;
        d.write("APP.CDR", f.app.text());
        d.write("USER.C", "void scale_fn(void) { this is not C }\n");
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_TRUE(has(r.output, "Compiling  - C_FUNCTION file - USER.C -\n")) << r.output;
        EXPECT_TRUE(has(r.output, "Error compiling user.c: 1;Cancelling build\n")) << r.output;
        EXPECT_FALSE(has(r.output, "==> Linking")) << r.output;
        EXPECT_FALSE(d.exists("partialImage.o"));
    }
}

TEST(UserCodeRun, UserObjectOfTheDefaultPlatformIsLinkedFromTheCompiledSource) {
    // Without a platform block the link list names the object that the build made
    // from the user's source.
    const user_fixture f = user_app(nullptr);
    work_dir d;
    d.write("APP.CDR", f.app.text());
    d.write("USER.C", k_user_source);
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(d.read("ld"), "USER.o\n"));
    const run_result nm = run_program("/usr/bin/nm", {"APP.out"}, "", d);
    EXPECT_TRUE(has(nm.output, " T scale_fn\n")) << nm.output;
}

}  // namespace
