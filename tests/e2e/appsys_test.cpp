// Start-up code, task control, master clock scheduler and non-volatile value code of
// whole runs, per configuration, and the generated files compile against the
// controller include files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
// One way of running coder: a null platform_block leaves the block out, and simulate adds the
// SIMULATE argument. The text in what only labels failures.
struct configuration {
    const char* what;
    const char* platform_block;  // template of the platform block, or null
    bool simulate;
};

// Both tests walk this table: each of the three platform choices, without and with SIMULATE.
const configuration k_configurations[] = {
    {"no platform block", nullptr, false}, {"CPU_RZ5200", "CPU_RZ5200", false}, {"ORVANT_II", "ORVANT_II", false},
    {"SIMULATE", nullptr, true},           {"CPU_RZ5200 with SIMULATE", "CPU_RZ5200", true},
    {"ORVANT_II with SIMULATE", "ORVANT_II", true},
};

// Blocks in the 5 ms and the 40 ms group.
std::string app_text(const char* platform_block) {
    cdr_app app;
    app.sys_info();
    // The conversion to std::string makes this a comparison of text; two const char pointers would
    // compare addresses. This block alone takes a repeat group.
    if (platform_block != nullptr && std::string(platform_block) == "CPU_RZ5200")
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
    else if (platform_block != nullptr)
        app.block(platform_block, "CHASSIS", 2);
    // The tests count on these two rates: 40 / 5 gives the reload count 8, and no 10 ms group may
    // appear.
    app.block("A_NAME", "FAST", 3, {{"RATEGRP", "\"5\""}, {"IN", "1.5"}});
    app.block("A_NAME", "SLOW", 4, {{"RATEGRP", "\"40\""}, {"IN", "2.5"}});
    return app.text();
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Filled by position from the files read in the test. As each member is a string, a changed order
// would still compile and the checks would search the wrong file.
struct generated {
    std::string init, rt, rt_v, hdr, ram;
};

// The generated files of a configuration; these tests read them and compile them on
// their own, so coder's build of the application is left out.
run_result run_configuration(const configuration& c, const work_dir& d) {
    d.write("APP.CDR", app_text(c.platform_block));
    std::vector<std::string> args = {"APP", "AUTORUN"};
    if (c.simulate) args.push_back("SIMULATE");
    return run_coder_without_build(args, "", d);
}

// Works out from the configuration which pieces must be there, then compares has() with that flag,
// so a piece that turns up where it should not fails as well as a missing one.
TEST(StartUpCode, WrittenForEachConfiguration) {
    for (const configuration& c : k_configurations) {
        SCOPED_TRACE(c.what);
        work_dir d;
        run_result r = run_configuration(c, d);
        // Progress is read from the file "working". A failure here ends the whole test, so later
        // configurations are not tried.
        ASSERT_TRUE(has(d.read("working"), "\nCalled init_application_system()\n")) << r.output;
        const generated g{d.read("tmp_init.c"), d.read("tmp_rt.c"), d.read("tmp_rt_v.c"), d.read("tmp_hdr.h"),
                          d.read("tmp_ram.c")};
        const bool calvex = c.platform_block != nullptr && std::string(c.platform_block) == "CPU_RZ5200";
        // True only for CPU_RZ5200 without SIMULATE; with SIMULATE the same block follows the
        // simulation's rules.
        const bool family = calvex && !c.simulate;
        const bool orvant = c.platform_block != nullptr && std::string(c.platform_block) == "ORVANT_II";

        EXPECT_TRUE(has(g.init, "int init_application(void)\n   {\n   int ti1,ti2,Status;\n"));
        EXPECT_EQ(has(g.init, "    InitEthPorts();\n"), !c.simulate);
        EXPECT_EQ(has(g.init, "   _CpuHWType=QXOS_FindCpuType();"), family);
        EXPECT_EQ(has(g.init, "   QXOS_SleepMillisec(500);\n"), orvant);
        EXPECT_TRUE(has(g.hdr, "#define INTVL_DIVISOR 96;\n"));

        // Tasks: the 5 ms group first, offsets 1 and 2.
        const bool tasks_in_create = family || c.simulate;
        EXPECT_EQ(has(g.rt, "void CreateAllRgTasks()\n   {\n"), tasks_in_create);
        // The two tasks take offsets 1 and 2 from NPROC and MAXProc takes 3, counted upwards for
        // this family and downwards otherwise.
        const char* sign = family ? "+" : "-";
        EXPECT_TRUE(has(g.hdr, std::string("#define _prio_R5  (NPROC") + sign + "1)\n"));
        EXPECT_TRUE(has(g.hdr, std::string("#define _prio_R40  (NPROC") + sign + "2)\n"));
        EXPECT_TRUE(has(g.rt_v, std::string("const INTEGER  MAXProc = NPROC") + sign + "3;\n"));
        if (tasks_in_create) {
            // The first counts lie two above the groups' periods in 5 ms ticks: 1 + 2 = 3, and 8 +
            // 2 = 10 for the 40 ms group.
            EXPECT_TRUE(has(g.rt, "  _R5_frame_count = 3;\n"));
            EXPECT_TRUE(has(g.rt, "  _R40_frame_count = 10;\n"));
            EXPECT_TRUE(has(g.rt_v, "void ShutdownApplicationMemory(void)\n   {\n"));
        } else {
            // Here the set-up sits in tmp_init.c, and the 5 ms group starts at its plain count of
            // 1.
            EXPECT_TRUE(has(g.init, "  _R5_frame_count = 1;\n"));
            EXPECT_TRUE(has(g.init, "StartFreeRunStack = (int *)memlist.mnext;\n"));
        }
        EXPECT_EQ(has(g.rt, "void _DeleteRateGroups()\n"), family);

        // Scheduler: one release block per active group, slip errors 5 and 40.
        EXPECT_TRUE(has(g.rt, "void MasterClockSched(void)\n{\n"));
        EXPECT_TRUE(has(g.rt, "if(--_R5_frame_count <= 0)\n   {\n"));
        EXPECT_TRUE(has(g.rt, "   _R40_frame_count = 8;\n"));
        EXPECT_TRUE(has(g.rt, "         _Slip_Error(5);\n"));
        EXPECT_TRUE(has(g.rt, "         _Slip_Error(40);\n"));
        EXPECT_FALSE(has(g.rt, "_R10_frame_count"));
        EXPECT_EQ(has(g.hdr, "extern __declspec( dllexport ) void MasterClockSched(void);\n"), c.simulate);
        // Expected just for the runs with no platform block and with ORVANT_II, both without
        // SIMULATE.
        EXPECT_EQ(has(g.rt, "      SCHEDULE(_R5_pid);\n"), !c.simulate && !family);

        // Non-volatile values: generated only without the controller library's versions.
        const bool generated_ee = !family && !c.simulate;
        EXPECT_EQ(has(g.init, "void init_eeram(void)\n"), generated_ee);
        EXPECT_EQ(has(g.init, "void update_ee(void)\n"), generated_ee);
        EXPECT_EQ(has(g.init, "void init_ee_checksum(void)\n"), generated_ee);
        // The opposite of the three checks before it: this variable is expected exactly where
        // those functions are not generated.
        EXPECT_EQ(has(g.ram, "int nvrecExpected = 0;\n"), !generated_ee);
    }
}

// Checks syntax and types only: no object is written and nothing is linked, so a name that is
// declared but defined nowhere passes.
TEST(StartUpCode, GeneratedFilesCompileAgainstTheControllerIncludeFiles) {
    for (const configuration& c : k_configurations) {
        SCOPED_TRACE(c.what);
        work_dir d;
        run_result r = run_configuration(c, d);
        ASSERT_TRUE(has(d.read("working"), "\nCalled init_application_system()\n")) << r.output;
        // The simulation headers' directory is given to each configuration, also to those without
        // SIMULATE.
        run_result cc = run_program("/usr/bin/cc",
                                    {"-fsyntax-only", "-I" + sysfiles_dir(), "-I" + simfiles_dir(), "tmp_rt.c", "tmp_rt_v.c", "tmp_init.c",
                                     "tmp_ee.c"},
                                    "", d);
        // Only the exit code counts, so plain warnings do not fail the test.
        EXPECT_EQ(cc.exit_code, 0) << cc.output;
    }
}
}  // namespace
