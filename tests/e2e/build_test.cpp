// Runs of coder that end with the build of the download module through the
// stand-in tool chain of the installed tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {
std::string read_source(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}


// A relocatable object of this host: ELF, type ET_REL.
bool is_relocatable_elf(const std::string& bytes) {
    return bytes.size() > 18 && bytes.compare(0, 4, "\x7f" "ELF") == 0 && bytes[16] == 1 && bytes[17] == 0;
}

TEST(TargetBuild, ApplicationsBuildToTheirDownloadModule) {
    struct row {
        const char* source;
        const char* base;
    };
    const row rows[] = {
        {EXAMPLE_DIR "/DEMO.CDR", "DEMO"},
        {EXAMPLE_DIR "/../tests/apps/delays_calvex.CDR", "delays_calvex"},
        {EXAMPLE_DIR "/../tests/apps/delays_orvant.CDR", "delays_orvant"},
        {EXAMPLE_DIR "/../tests/apps/sysinfo_base.CDR", "sysinfo_base"},
    };
    for (const row& r : rows) {
        work_dir d;
        const std::string base = r.base;
        d.write(base + ".CDR", read_source(r.source));
        run_result res = run_coder({base, "AUTORUN"}, "", d);
        EXPECT_EQ(res.exit_code, 0) << res.output;
        // The generated files compile without a warning at the build's -Wall.
        EXPECT_EQ(res.output.find("warning:"), std::string::npos) << base << "\n" << res.output;
        EXPECT_NE(res.output.find("==> Linking the application executable: " + base + ".out\n"), std::string::npos);
        EXPECT_NE(res.output.find("====================================================\nSuccessful build of "
                                  "application \"" + base + "\"\n  " + d.path() + "/" + base +
                                  ".out:  VxWorks download program.\n"),
                  std::string::npos)
            << res.output;
        EXPECT_TRUE(is_relocatable_elf(d.read(base + ".out"))) << base;
        EXPECT_TRUE(is_relocatable_elf(d.read("partialImage.o"))) << base;
        for (const char* obj : {"tmp_blk.o", "tmp_ee.o", "tmp_init.o", "tmp_ram.o", "tmp_rt.o", "tmp_rt_v.o",
                                "tmp_rtx.o", "tmp_serv.o", "tmp_qxsp.o"})
            EXPECT_TRUE(is_relocatable_elf(d.read(obj))) << base << " " << obj;
        // The module holds the constructor table and what the object list names.
        run_result nm = run_program("/usr/bin/nm", {base + ".out"}, "", d);
        EXPECT_NE(nm.output.find(" _ctors\n"), std::string::npos) << nm.output;
        if (d.read("ld").find("TMP_ram.o") != std::string::npos) {
            EXPECT_NE(nm.output.find(" sys_control_name\n"), std::string::npos) << nm.output;
        }
    }
}

// The compiler of the installed tree.
// A compiler that breaks one generated file before it hands it to the real compiler.
// The pause before the first compile is the setting CODER_BUILD_WAIT_MS (the tests run
// with 0); a value that is no number of milliseconds is named, and the build goes on
// with the 3000 ms pause.
TEST(TargetBuild, ThePauseBeforeTheCompileIsASetting) {
    for (const char* bad : {"abc", "-1", "60001", ""}) {
        SCOPED_TRACE(bad);
        work_dir d;
        d.write("DEMO.CDR", read_source(EXAMPLE_DIR "/DEMO.CDR"));
        run_result res = run_coder({"DEMO", "AUTORUN"}, "", d, {std::string("CODER_BUILD_WAIT_MS=") + bad});
        EXPECT_EQ(res.exit_code, 0) << res.output;
        EXPECT_NE(res.output.find("CODER_BUILD_WAIT_MS is no number of milliseconds from 0 to 60000: waiting 3000 ms\n"),
                  std::string::npos)
            << res.output;
    }
    work_dir d;
    d.write("DEMO.CDR", read_source(EXAMPLE_DIR "/DEMO.CDR"));
    run_result res = run_coder({"DEMO", "AUTORUN"}, "", d, {"CODER_BUILD_WAIT_MS=0"});
    EXPECT_EQ(res.exit_code, 0) << res.output;
    EXPECT_EQ(res.output.find("CODER_BUILD_WAIT_MS"), std::string::npos) << res.output;
}

// The compiler's own exit code is shown; the run ends with the code of a failed build.
TEST(TargetBuild, AGeneratedFileThatDoesNotCompileEndsTheRunAsAFailedBuild) {
    work_dir tree;
    make_tree(tree, "#!/bin/sh\n"
                    "for a in \"$@\"; do last=$a; done\n"
                    "if [ \"$last\" = tmp_ee.c ]; then echo 'this line is not C' >> tmp_ee.c; fi\n"
                    "exec '" + real_ccppc() + "' \"$@\"\n");
    if (::testing::Test::HasFatalFailure()) return;

    work_dir d;
    d.write("APP.CDR", read_source(EXAMPLE_DIR "/../tests/apps/sysinfo_base.CDR"));
    run_result res = run_program(tree.file("root/System/100/coder"), {"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(res.exit_code, 5) << res.output;
    size_t at = res.output.find("Compiling  - tmp_blk.c -\nCompiling  - tmp_ee.c -\n");
    ASSERT_NE(at, std::string::npos) << res.output;
    EXPECT_NE(res.output.find("Error compiling tmp_ee.c: 1\nCancelling build\n", at), std::string::npos)
        << res.output;
    EXPECT_NE(res.output.find("ERROR:  Vorev Error Exit Number = 5"), std::string::npos);
    EXPECT_EQ(res.output.find("Compiling  - tmp_init.c -"), std::string::npos);
    EXPECT_EQ(res.output.find("Successful build"), std::string::npos);
    // The failed build leaves the directory as it was: no generated file, no object.
    EXPECT_EQ(d.list(), std::vector<std::string>{"APP.CDR"});
}

// A compiler that ends with 0 and writes nothing, for every file or only for the
// final link: the build fails at the first output that is missing, never reports
// a module that is not there, and does not take an object of an earlier run.
TEST(TargetBuild, AToolThatWritesNothingFailsTheBuild) {
    struct row {
        const char* what;
        const char* ccppc;  // the body of the compiler script after its shell line
        const char* message;
    };
    const std::string real = real_ccppc();
    const row rows[] = {
        {"no object", "exit 0\n",
         "Compiling  - tmp_blk.c -\nError compiling tmp_blk.c: the compiler wrote no tmp_blk.o\nCancelling build\n"},
        {"no module",
         "for a in \"$@\"; do last=$a; done\nif [ \"${last##*/}\" = APP.out ]; then exit 0; fi\nexec '@REAL@' \"$@\"\n",
         "Error Making CoderGen.out: the linker wrote no APP.out\n"},
    };
    for (const row& r : rows) {
        work_dir tree;
        std::string script = std::string("#!/bin/sh\n") + r.ccppc;
        const size_t at = script.find("@REAL@");
        if (at != std::string::npos) script.replace(at, 6, real);
        make_tree(tree, script);
        if (::testing::Test::HasFatalFailure()) return;
        work_dir d;
        d.write("APP.CDR", read_source(EXAMPLE_DIR "/../tests/apps/sysinfo_base.CDR"));
        d.write("tmp_blk.o", "an object of an earlier run");
        const run_result res = run_program(tree.file("root/System/100/coder"), {"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(res.exit_code, 5) << r.what << "\n" << res.output;
        EXPECT_NE(res.output.find(r.message), std::string::npos) << r.what << "\n" << res.output;
        EXPECT_NE(res.output.find("ERROR:  Vorev Error Exit Number = 5"), std::string::npos) << r.what;
        EXPECT_EQ(res.output.find("Successful build"), std::string::npos) << r.what;
        EXPECT_FALSE(d.exists("APP.out")) << r.what;
        EXPECT_EQ(d.read("tmp_blk.o"), "an object of an earlier run") << r.what;
    }
}

// The compiler stand-in: the PowerPC options are dropped, and an object list
// written with other letter cases links the objects as they are named on disk.
TEST(Ccppc, CompilesWithTheCrossOptionsAndLinksTheObjectList) {
    const std::string ccppc = real_ccppc();
    work_dir d;
    d.write("tmp_one.c", "int one_value = 1;\n");
    d.write("tmp_two.c", "extern int one_value;\nint two(void) { return one_value + 1; }\n");
    d.write("bad.c", "this is not C\n");
    const std::vector<std::string> options = {"-DCODER_COMPILE", "-DCPU=PPC603", "-mstrict-align", "-fno-gcse",
                                              "-fstrength-reduce", "-O1", "-mlongcall", "-MD", "-MP", "-Wall",
                                              "-I.", "-c", "-B" + d.path(), "-B", d.path()};
    for (const char* file : {"tmp_one.c", "tmp_two.c"}) {
        std::vector<std::string> args = options;
        args.push_back(file);
        run_result r = run_program(ccppc, args, "", d);
        EXPECT_EQ(r.exit_code, 0) << file << "\n" << r.output;
    }
    std::vector<std::string> bad = options;
    bad.push_back("bad.c");
    EXPECT_EQ(run_program(ccppc, bad, "", d).exit_code, 1);
    d.write("ld", "TMP_one.o\n  TMP_TWO.O  \n\n");
    run_result link = run_program(ccppc, {"-r", "-nostdlib", "-Wl,-X", "-Wl,@ld", "-o", "partial.o"}, "", d);
    ASSERT_EQ(link.exit_code, 0) << link.output;
    run_result nm = run_program("/usr/bin/nm", {"partial.o"}, "", d);
    EXPECT_NE(nm.output.find(" D one_value\n"), std::string::npos) << nm.output;
    EXPECT_NE(nm.output.find(" T two\n"), std::string::npos) << nm.output;
    d.write("ld2", "TMP_missing.o\n");
    EXPECT_NE(run_program(ccppc, {"-r", "-nostdlib", "-Wl,@ld2", "-o", "p2.o"}, "", d).exit_code, 0);
    EXPECT_NE(run_program(ccppc, {"-r", "-nostdlib", "-Wl,@no_such_list", "-o", "p3.o"}, "", d).exit_code, 0);
}

// What current C compilers refuse is refused with the options of the build step
// (which warn at most): a call of an undeclared routine, a pointer of another type,
// an integer for a pointer and a pointer for an integer.
TEST(Ccppc, RefusesUndeclaredCallsAndMismatchedPointersAndIntegers) {
    const std::string ccppc = real_ccppc();
    struct row {
        const char* what;
        const char* source;
        int exit_code;
    };
    const row rows[] = {
        {"declared call", "void init_io(void);\nvoid f(void) { init_io(); }\n", 0},
        {"undeclared call", "void f(void) { init_io(); }\n", 1},
        {"pointer to an array for a char pointer", "#include <string.h>\ntypedef char S[40];\nS a, b;\n"
                                                   "int f(void) { return strcmp(&a, &b); }\n", 1},
        {"integer for a pointer", "void g(char *p);\nvoid f(void) { g(5); }\n", 1},
        {"pointer for an integer", "void g(int i);\nchar c;\nvoid f(void) { g(&c); }\n", 1},
    };
    for (const row& r : rows) {
        work_dir d;
        d.write("tmp_x.c", r.source);
        run_result res = run_program(ccppc, {"-O1", "-Wall", "-Wno-unused", "-I.", "-c", "tmp_x.c"}, "", d);
        EXPECT_EQ(res.exit_code, r.exit_code) << r.what << "\n" << res.output;
        EXPECT_EQ(d.exists("tmp_x.o"), r.exit_code == 0) << r.what;
    }
}
}  // namespace
