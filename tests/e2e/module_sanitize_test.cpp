// The setting CODER_MODULE_SANITIZE=1: the stand-in tool chain builds the download
// module and the simulation library with the undefined-behaviour checks, so that
// undefined behaviour in what runs there stops the run with the checks' report. The
// fixture is a user function of a C_FUNCTION block that converts its input to int,
// undefined beyond int's range: the module run by the host controller and the
// simulation library run by simhost both stop at it when built with the setting.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// count = x as an int: undefined for an x beyond int's range.
const char* k_user_source =
    "#include \"qxtypes.h\"\n"
    "void cut_fn(double gain, double x, int n, REAL *y, int *count, QXBOOLEAN *positive) {\n"
    "    (void)gain, (void)n, (void)y, (void)positive;\n"
    "    *count = (int)x;\n"
    "}\n";

// The function's x: a value the host controller sets (X) plus one the simulator sets (SX).
cdr_app user_app(std::string& x) {
    cdr_app app;
    app.sys_info().block("CPU_RZ5200", "CPU", 90, {}, {{"RPT2", {{}}}});
    x = add_self_fed(app, "ZMINUS1", "X", 100);
    app.block("ASIM_IN", "SX", 101, {{"RATEGRP", "\"20\""}});
    app.block("ADD", "SUM", 102, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"IN_", x}}, {{"IN_", "SX.ASIM_IN"}}}}});
    app.block("C_FUNCTION", "UF", 2, {{"RATEGRP", "\"20\""}, {"FILE", "\"USER.C\""}, {"FUNCT", "\"cut_fn\""}},
              {{"RPTain", {{{"A_IN_", "1.0"}}, {{"A_IN_", "SUM.ADD"}}}},
               {"RPTiin", {{{"I_IN_", "3"}}}},
               {"RPTbin", {{{"B_IN_", "FALSE"}}}},
               {"RPTaout", {{}}},
               {"RPTiout", {{}}},
               {"RPTbout", {{}}}});
    return app;
}

const char* const k_report = "is outside the range of representable values of type 'int'";

// Writes the application and its user file into `d` and builds the module (or with
// `simulate` the simulation library) with the setting; X's name, empty when the
// build failed.
std::string build_with_the_setting(const work_dir& d, bool simulate) {
    std::string x;
    d.write("APP.CDR", user_app(x).text());
    d.write("USER.C", k_user_source);
    std::vector<std::string> args = {"APP", "AUTORUN"};
    if (simulate) args.push_back("SIMULATE");
    const run_result built = run_coder(args, "", d, {k_module_sanitize});
    EXPECT_EQ(built.exit_code, 0) << built.output;
    return built.exit_code == 0 ? x : std::string();
}

TEST(ModuleSanitize, TheSettingStopsAModuleAtUndefinedBehaviour) {
    work_dir d;
    const std::string x = build_with_the_setting(d, false);
    ASSERT_FALSE(x.empty());
    // The module's code calls the checks' handlers, which the host controller links.
    const run_result nm = run_program("/usr/bin/nm", {"-u", "APP.out"}, "", d);
    EXPECT_TRUE(has(nm.output, "__ubsan_handle_float_cast_overflow")) << nm.output;

    controller_run run(d, shown_run_args({"UF.I_OUT_1"}), controller_env(d, {k_module_sanitize}));
    ASSERT_TRUE(run.await_output("host-controller: running", 60000)) << run.output();
    EXPECT_EQ(run.command("set " + x + " 4.5"), "set " + x + "=4.5");
    std::vector<std::string> samples;
    EXPECT_TRUE(sample_until(run, samples, [](const std::string& s) { return value_in(s, "UF.I_OUT_1") == "4"; }, 20000))
        << run.output();
    // Beyond int: the check names the conversion and ends the program.
    run.command("set " + x + " 1e30", 2000);
    EXPECT_TRUE(run.wait(30000)) << run.output();
    EXPECT_NE(run.exit_code, 0) << run.output();
    EXPECT_TRUE(has(run.output(), "runtime error: ")) << run.output();
    EXPECT_TRUE(has(run.output(), k_report)) << run.output();
}

TEST(ModuleSanitize, TheSettingStopsASimulationLibraryAtUndefinedBehaviour) {
    work_dir d;
    ASSERT_FALSE(build_with_the_setting(d, true).empty());
    const std::vector<std::string> env = {"QX_FILE_ROOT=" + d.file("fs")};
    const run_result fine = run_program(SIMHOST_EXE, {"--ticks", "20", "--set", "SX=7.5", "debug/APP.dll"}, "", d, env);
    EXPECT_EQ(fine.exit_code, 0) << fine.output;
    EXPECT_FALSE(has(fine.output, "runtime error")) << fine.output;
    const run_result beyond = run_program(SIMHOST_EXE, {"--ticks", "20", "--set", "SX=1e30", "debug/APP.dll"}, "", d, env);
    EXPECT_NE(beyond.exit_code, 0) << beyond.output;
    EXPECT_TRUE(has(beyond.output, "runtime error: ")) << beyond.output;
    EXPECT_TRUE(has(beyond.output, k_report)) << beyond.output;
}

}  // namespace
