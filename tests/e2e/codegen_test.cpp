// Task functions and block files of whole runs: a BLK_CNT that splits a rate group,
// an application that fills tmp_blk.c and opens tmp_blk1.c, the refusal of a
// twentieth block file, the start-up routine RTinit_blks split into parts, and the
// generated block files compile.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {
std::string system_dir() {
    const std::string& exe = coder_path();
    return exe.substr(0, exe.rfind('/'));
}

// A name made from a number.
std::string format_name(const char* format, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// An application of `count` unit delays in the 20 ms group, each fed by a constant.
cdr_app delays(int count, const std::string& blk_cnt) {
    cdr_app app;
    app.sys_info({{"BLK_CNT", blk_cnt}});
    for (int i = 1; i <= count; ++i)
        app.block("ZMINUS1", std::string("D").append(std::to_string(i)), 10 + i, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "1.5"}});
    return app;
}

// The text of function n of the 20 ms group, from its head to its end line.
std::string function_text(const std::string& file, int n) {
    const std::string head = "void _R20_TASK_" + std::to_string(n) + "(void)\n";
    const std::string end = "} /*** End of _R20_TASK_" + std::to_string(n) + "() ***/\n";
    size_t a = file.find(head);
    if (a == std::string::npos) return "";
    size_t b = file.find(end, a);
    return b == std::string::npos ? "" : file.substr(a, b - a);
}

void expect_compiles(const work_dir& d, const std::string& name) {
    run_result cc = run_program("/usr/bin/cc", {"-fsyntax-only", "-I" + system_dir(), name}, "", d);
    EXPECT_EQ(cc.exit_code, 0) << name << " does not compile:\n" << cc.output;
}

TEST(CodeWriterRun, BlkCntSplitsTheGroupIntoFunctions) {
    work_dir d;
    d.write("APP.CDR", delays(7, "3").text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_NE(r.output.find("KEP Vorev  program is completed."), std::string::npos) << r.output;

    const std::string blk = d.read("tmp_blk.c");
    const int per_function[] = {3, 3, 1};
    for (int n = 1; n <= 3; ++n) {
        const std::string f = function_text(blk, n);
        ASSERT_FALSE(f.empty()) << "function " << n;
        EXPECT_EQ(count_of(f, "/*** BLOCK: "), per_function[n - 1]) << "function " << n;
    }
    EXPECT_EQ(function_text(blk, 4), "");
    EXPECT_NE(blk.find("         _R20_TASK_1();\n         _R20_TASK_2();\n         _R20_TASK_3();\n\n"),
              std::string::npos);
    const std::string hdr = d.read("tmp_hdr.h");
    for (int n = 1; n <= 3; ++n)
        EXPECT_NE(hdr.find("extern void _R20_TASK_" + std::to_string(n) + "(void);\n"), std::string::npos);
    EXPECT_NE(d.read("info").find("    7 KEP blocks   "), std::string::npos);
    EXPECT_FALSE(d.exists("tmp_blk1.c"));
    expect_compiles(d, "tmp_blk.c");
}

TEST(CodeWriterRun, FortySeventhFunctionOpensTmpBlk1) {
    work_dir d;
    d.write("APP.CDR", delays(47, "1").text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_NE(r.output.find("KEP Vorev  program is completed."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Creating tmp_blk1.c\n"), std::string::npos);

    const std::string blk = d.read("tmp_blk.c");
    const std::string blk1 = d.read("tmp_blk1.c");
    EXPECT_EQ(count_of(blk, "(void)\n{\nREAL  tr1="), 46);
    EXPECT_FALSE(function_text(blk, 46).empty());
    EXPECT_TRUE(function_text(blk, 47).empty());
    EXPECT_FALSE(function_text(blk1, 47).empty());
    // tmp_blk1.c has its own header and holds the group's task process.
    EXPECT_EQ(blk1.rfind("/***************************************************\n  *** tmp_blk1.c: ", 0), 0u);
    EXPECT_NE(blk1.find("#include \"tmp_hdr.h\"\n"), std::string::npos);
    EXPECT_NE(blk1.find("PROCESS _R20_TASK(void *pParam)\n"), std::string::npos);
    EXPECT_NE(blk1.find("         _R20_TASK_46();\n         _R20_TASK_47();\n"), std::string::npos);
    EXPECT_FALSE(d.exists("tmp_blk2.c"));
    expect_compiles(d, "tmp_blk.c");
    expect_compiles(d, "tmp_blk1.c");
}

TEST(CodeWriterRun, TwentiethBlockFileIsRefused) {
    work_dir d;
    d.write("APP.CDR", delays(921, "1").text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find("\n\n\n\nERROR:  Too many functions in tmp_blk.c, the application is to large.\n"
                            "        Increase the value in SYS_INFO.BLK_CNT or\n"
                            "        decrease the number of blocks in the application.\n\n\n\n\n"),
              std::string::npos)
        << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    // The run wrote up to tmp_blk19.c, and the refused run leaves none of its block files.
    EXPECT_NE(r.output.find("Creating tmp_blk19.c\n"), std::string::npos);
    EXPECT_EQ(r.output.find("Creating tmp_blk20.c"), std::string::npos);
    EXPECT_FALSE(d.exists("tmp_blk19.c"));
    EXPECT_FALSE(d.exists("tmp_blk20.c"));
    EXPECT_EQ(r.output.find("program is completed."), std::string::npos);
}
TEST(CodeWriterRun, RtinitBlksContinuesInPartsOfAHundredAndOneBlocks) {
    // 205 PID_2 blocks write their start-up values into RTinit_blks: parts of 101 blocks
    // each, RTinit_blks, RTinit_blks0 and RTinit_blks1, each calling the next at its end.
    const int count = 205;
    cdr_app app;
    app.sys_info({{"BLK_CNT", "300"}});
    app.block("ZMINUS1_B", "EN", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "EN.ZMINUS1_B"}});
    app.block("ZMINUS1", "PV", 3, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "PV.ZMINUS1"}});
    std::vector<std::string> vars;
    for (int i = 0; i < count; ++i) {
        const std::string name = format_name("L%d", 1000 + i);
        // The C identifier counts the records read: SYS_INFO, EN and PV come first.
        vars.push_back(name + format_name("_%d_vars", i + 4));
        app.block("PID_2", name, 10 + i,
                  {{"RATEGRP", "\"20\""}, {"B_ENABLE", "EN.ZMINUS1_B"}, {"PROP_GN", "2.0"}, {"INT_GN", "0.5"},
                   {"S_D_R", "100.0"}, {"MIN_VAL", "0.0"}, {"MAX_VAL", std::to_string(i + 1) + ".0"},
                   {"PROC", "PV.ZMINUS1"}, {"SP", "50.0"}, {"FEEDBACK", "PV.ZMINUS1"}, {"FEEDBACK1", "EN.ZMINUS1_B"}});
    }
    work_dir d;
    d.write("APP.CDR", app.text());
    run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const std::string rtx = d.read("tmp_rtx.c");
    const std::vector<std::string> heads = {"void RTinit_blks(void)\n{\n", "void RTinit_blks0(void)\n{\n",
                                            "void RTinit_blks1(void)\n{\n"};
    std::vector<size_t> at;
    for (const std::string& h : heads) {
        at.push_back(rtx.find(h));
        ASSERT_NE(at.back(), std::string::npos) << h;
        EXPECT_EQ(count_of(rtx, h), 1) << h;
    }
    EXPECT_EQ(rtx.find("void RTinit_blks2"), std::string::npos);
    const std::vector<int> per_part = {101, 101, 3};
    for (size_t k = 0; k < heads.size(); ++k) {
        const std::string part = rtx.substr(at[k], k + 1 < at.size() ? at[k + 1] - at[k] : std::string::npos);
        EXPECT_EQ(count_of(part, "_vars.time_inc"), per_part[k]) << heads[k];
        if (k + 1 < heads.size()) {
            EXPECT_NE(part.find("   RTinit_blks" + std::to_string(k) + "();\n   }\n"), std::string::npos) << heads[k];
        }
    }
    const std::string hdr = d.read("tmp_hdr.h");
    for (const char* decl : {"extern void RTinit_blks0(void);\n", "extern void RTinit_blks1(void);\n"})
        EXPECT_EQ(count_of(hdr, decl), 1) << decl;

    // Run on the host: after RTinit_blks() every block holds its own limit and the 20 ms
    // period, the last one included.
    std::ostringstream drv;
    drv << "#include <stdio.h>\n#include \"qxos.h\"\n#include \"pid.h\"\n#include \"tmp_hdr.h\"\n"
        << "int main(void) {\n  RTinit_blks();\n";
    for (const std::string& v : vars)
        drv << "  printf(\"%g %g\\n\", (double)" << v << ".maxout, (double)" << v << ".time_inc);\n";
    drv << "  return 0;\n}\n";
    app_build b = build_app(d, drv.str());
    ASSERT_TRUE(b.ok) << b.log;
    run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::istringstream lines(run.output);
    for (int i = 0; i < count; ++i) {
        double maxout = -1, time_inc = -1;
        lines >> maxout >> time_inc;
        EXPECT_EQ(maxout, i + 1.0) << vars[i];
        EXPECT_NEAR(time_inc, 0.02, 1e-6) << vars[i];
    }
}
}  // namespace
