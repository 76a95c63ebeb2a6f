// Storage and cross-group copies as a whole run writes them: unit delays in a 5 ms and a
// 160 ms group feeding each other, for every configuration; the delays read the copies of
// their own group, and the declaration files compile against the controller include files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
struct configuration {
    const char* what;
    const char* platform_block;  // template of the platform block, or null
    bool simulate;
    bool cpu_5200;               // the 5200 family (a CPU_RZ5200 block without SIMULATE)
};

const configuration k_configurations[] = {
    {"no platform block", nullptr, false, false},   {"ORVANT_II", "ORVANT_II", false, false},
    {"CPU_RZ5200", "CPU_RZ5200", false, true},      {"SIMULATE", nullptr, true, false},
    {"ORVANT_II with SIMULATE", "ORVANT_II", true, false}, {"CPU_RZ5200 with SIMULATE", "CPU_RZ5200", true, false},
};

// Unit delays: D1 and B1 in 5 ms read D2 and B2 in 160 ms, which read D1 and B1.
std::string delay_app(const char* platform_block) {
    cdr_app app;
    app.sys_info();
    if (platform_block != nullptr && std::string(platform_block) == "CPU_RZ5200")
        app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
    else if (platform_block != nullptr)
        app.block(platform_block, "CHASSIS", 2);
    app.block("ZMINUS1", "D1", 3, {{"RATEGRP", "\"5\""}, {"FEEDBACK", "D2.ZMINUS1"}});
    app.block("ZMINUS1", "D2", 4, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "D1.ZMINUS1"}});
    app.block("ZMINUS1_B", "B1", 5, {{"RATEGRP", "\"5\""}, {"FEEDBACK", "B2.ZMINUS1_B"}});
    app.block("ZMINUS1_B", "B2", 6, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "B1.ZMINUS1_B"}});
    return app.text();
}

// The reference that the SYM file lists for a field ("  mr_r[3]   D1.ZMINUS1").
std::string sym_ref(const std::string& sym, const std::string& refname) {
    const size_t at = sym.find(" " + refname + "\n");
    if (at == std::string::npos) return "";
    const size_t start = sym.rfind('\n', at) + 3;
    return sym.substr(start, sym.find(' ', start) - start);
}

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

std::string system_files_dir() { return std::filesystem::path(coder_path()).parent_path().string(); }

TEST(StorageRun, UnitDelaysAcrossTwoGroupsGetSlotsCopiesAndFlags) {
    for (const configuration& c : k_configurations) {
        SCOPED_TRACE(c.what);
        work_dir d;
        d.write("APP.CDR", delay_app(c.platform_block));
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (c.simulate) args.push_back("SIMULATE");
        run_result r = run_coder(args, "", d);
        ASSERT_TRUE(has(d.read("working"), "\nCalled block_memallocation()\n")) << r.output;

        const std::string sym = d.read("APP.SYM");
        const std::string d1 = sym_ref(sym, "D1.ZMINUS1"), d2 = sym_ref(sym, "D2.ZMINUS1");
        const std::string b1 = sym_ref(sym, "B1.ZMINUS1_B"), b2 = sym_ref(sym, "B2.ZMINUS1_B");
        EXPECT_EQ(d1.substr(0, 5), "mr_r[") << sym;
        EXPECT_EQ(d2.substr(0, 5), "mr_r[");
        EXPECT_EQ(b1.substr(0, 5), "mr_b[");
        EXPECT_NE(d1, d2);
        EXPECT_EQ(has(sym, "# Memory allocations for Rate Group _R5\n"), !c.cpu_5200);
        EXPECT_TRUE(has(sym, "MOE Date - \""));

        // One routine for the pair: the 5 ms outputs go down, the 160 ms outputs go up.
        const std::string blk = d.read("tmp_blk.c");
        EXPECT_TRUE(has(blk, "\nvoid _R5_R160_move_vals()\n/* Make up and down value moves between _R5 and _R160 rate "
                             "groups.*/\n{\n"))
            << blk;
        for (const std::string& copy : {"  dn_r[0] = " + d1 + ";\n", "  dn_b[0] = " + b1 + ";\n",
                                        "  up_r[0] = " + d2 + ";\n", "  up_b[0] = " + b2 + ";\n"})
            EXPECT_TRUE(has(blk, copy)) << copy << blk;
        EXPECT_FALSE(has(blk, "void _R5_R40_move_vals()"));
        EXPECT_TRUE(has(blk, "/*** DOWNLOAD:   1 REAL   1 QXBOOLEAN ***/"));
        EXPECT_TRUE(has(blk, "/*** UPLOAD:   1 REAL   1 QXBOOLEAN ***/"));
        // The unit delays store their inputs through the copies of their own group:
        // the 5 ms delays read the up_ copies, the 160 ms delays the dn_ copies.
        for (const char* read : {"= up_r[0];", "= up_b[0];", "= dn_r[0];", "= dn_b[0];"})
            EXPECT_TRUE(has(blk.substr(blk.find("/*** UPLOAD:")), read)) << read;
        EXPECT_TRUE(has(d.read("tmp_rt_v.c"), "REAL _zblock[2];\n"));

        const std::string hdr = d.read("tmp_hdr.h"), rtv = d.read("tmp_rt_v.c"), init = d.read("tmp_init.c"),
                          ram = d.read("tmp_ram.c");
        EXPECT_TRUE(has(hdr, "extern void _R5_R160_move_vals();\n"));
        EXPECT_TRUE(has(hdr, "extern void _R5_R10_move_vals();\n")) << "declared for every pair";
        EXPECT_TRUE(has(hdr, "extern QXBOOLEAN sched_move_R5_R160;\n"));
        EXPECT_FALSE(has(hdr, "sched_move_R5_R10;"));
        EXPECT_TRUE(has(rtv, "QXBOOLEAN sched_move_R5_R160;\n"));
        EXPECT_TRUE(has(init, "void init_blk_ram(void)\n{\n   sched_move_R5_R160 = FALSE;\n"));
        EXPECT_TRUE(has(init, "   _SYS_INFO_TS_CLOCK_8.sec = 0;\n"));
        EXPECT_TRUE(has(init, "   _SYS_INFO_TS_CLOCK_3.Usec = 0;\n"));
        EXPECT_TRUE(has(hdr, "#define NUM_dn_r 1\n"));
        EXPECT_TRUE(has(rtv, "REAL up_r[1];\n"));
        EXPECT_TRUE(has(init, "const struct _meminititem _eeinittab[_SIZE_EETAB] = {\n"));
        EXPECT_EQ(has(ram, "const int _NumEEREAL = "), c.cpu_5200 || c.simulate);
        EXPECT_EQ(has(rtv, "#pragma bss_seg(\".StateData\");\n"), c.simulate);
    }
}

TEST(StorageRun, DeclarationFilesCompile) {
    for (const configuration& c : k_configurations) {
        SCOPED_TRACE(c.what);
        work_dir d;
        d.write("APP.CDR", delay_app(c.platform_block));
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (c.simulate) args.push_back("SIMULATE");
        run_result r = run_coder(args, "", d);
        ASSERT_TRUE(has(d.read("working"), "\nCalled block_memallocation()\n")) << r.output;
        for (const char* file : {"tmp_ram.c", "tmp_ee.c", "tmp_rt_v.c"}) {
            run_result cc = run_program("/usr/bin/cc",
                                        {"-fsyntax-only", "-Werror=implicit-function-declaration",
                                         "-Werror=incompatible-pointer-types", "-Werror=int-conversion",
                                         "-I" + system_files_dir(), "-I" + simfiles_dir(), file},
                                        "", d);
            EXPECT_EQ(cc.exit_code, 0) << file << "\n" << cc.output;
        }
    }
}

// The generated init_eeram on the configurations that generate it: a first start
// programs the 28 bytes of the generation date into its EE copy (the image's text
// holds 28 bytes, so nothing is read beyond it), and the next start finds it there.
TEST(StorageRun, FirstStartProgramsTheWholeGenerationDate) {
    for (const configuration& c : k_configurations) {
        if (c.simulate || c.cpu_5200) continue;  // the library's EE store then
        SCOPED_TRACE(c.what);
        work_dir d;
        d.write("APP.CDR", delay_app(c.platform_block));
        run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        app_build b = build_app(d, "#include <stdio.h>\n#include <string.h>\n#include \"tmp_hdr.h\"\n"
                                   "int main(void) {\n"
                                   "  init_eeram();\n"
                                   "  printf(\"%d %d\\n\", new_application_flag, memcmp(_eeMOEDATE, _uvMOEDATE, 28) == 0);\n"
                                   "  init_eeram();\n"
                                   "  printf(\"%d\\n\", new_application_flag);\n"
                                   "  return 0;\n}\n");
        ASSERT_TRUE(b.ok) << b.log;
        run_result run = run_program(b.exe, {}, "", d);
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(run.output, "1 1\n0\n");
    }
}
}  // namespace
