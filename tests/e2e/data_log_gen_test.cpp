// What coder writes for DATA_LOG blocks, and what it refuses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct log_case {
    const char* what;
    std::map<std::string, std::string> values;  // DATA_LOG fields besides the common ones
    int blocks = 1;                             // DATA_LOG blocks of the application
    bool cpu = true;                            // with a CPU_RZ5200 board
    const char* name = "LOG";
};

std::string app_text(const log_case& c) {
    cdr_app app;
    app.sys_info();
    if (c.cpu) app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    app.block("ZMINUS1", "X", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "X.ZMINUS1"}});
    app.block("ZMINUS1_B", "GO", 3, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "GO.ZMINUS1_B"}});
    for (int k = 0; k < c.blocks; ++k) {
        std::map<std::string, std::string> v = {{"RATEGRP", "\"20\""}, {"START_LOG", "GO.ZMINUS1_B"},
                                                {"STOP_LOG", "FALSE"}, {"PRINT", "FALSE"}};
        for (const auto& kv : c.values) v[kv.first] = kv.second;
        app.block("DATA_LOG", k == 0 ? c.name : "LOG" + std::to_string(k), 10 + k, v,
                  {{"RPTb", {{}}}, {"RPTa", {{{"A_STR_", "\"x\""}, {"A_IN_", "X.ZMINUS1"}}}}});
    }
    return app.text();
}

}  // namespace

// Each refusal ends the run with exit code 2 and its message, before anything is built.
TEST(DataLogGen, RefusalsEndTheRun) {
    const struct {
        log_case c;
        const char* message;
    } cases[] = {
        {{"PORT_FILE not the constant TRUE", {{"PORT_FILE", "FALSE"}}},
         "The PORT_FILE input must be set to a constant TRUE."},
        {{"PORT_FILE connected", {{"PORT_FILE", "GO.ZMINUS1_B"}}}, "UDP and SERIAL downloads of the DATA_LOG files"},
        {{"EMAIL_SEL TRUE", {{"EMAIL_SEL", "TRUE"}}}, "SMTP Mail Client is not implemented for this"},
        {{"EMAIL_SEL connected", {{"EMAIL_SEL", "GO.ZMINUS1_B"}}}, "Please remove any connection to the EMAIL_SEL"},
        {{"a third block", {}, 3}, "block may only be used twice per application with this CPU"},
        {{"no CPU_RZ5200 board", {}, 1, false}, "Error in DATA_LOG-This block is supported in the"},
    };
    for (const auto& t : cases) {
        work_dir d;
        d.write("APP.CDR", app_text(t.c));
        const run_result r = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 2) << t.c.what << "\n" << r.output;
        EXPECT_TRUE(has(r.output, t.message)) << t.c.what << "\n" << r.output;
    }
}

// The generated code of two blocks: each writer routine once, the stop line defined
// once outside the shared header, the ring sized from the memory and the rate group.
TEST(DataLogGen, GeneratedCodeOfTwoBlocks) {
    work_dir d;
    log_case c{"two blocks", {{"RAM_DRIVE", "TRUE"}}, 2};
    d.write("APP.CDR", app_text(c));
    run_result r = run_coder_without_build({"APP", "AUTORUN"}, "", d);
    ASSERT_TRUE(d.exists("tmp_qxsp.c")) << r.output;
    EXPECT_FALSE(has(r.output, "Unrecognized Block")) << r.output;
    const std::string qx = d.read("tmp_qxsp.c"), hdr = d.read("tmp_hdr.h"), rtv = d.read("tmp_rt_v.c");
    for (const char* routine : {"int WriteCDFVarHeader(", "int WriteCDFAnalogData(", "int WriteCDFBooleanData(",
                                "int FinishBooleanWord(", "int AddBooleanBit(", "int sizeofSystemInfoBlob(",
                                "int writeSystemInfoBlob("})
        EXPECT_EQ(count_of(qx, routine), 1) << routine;
    EXPECT_EQ(count_of(qx, "QXDataLogFinish(hFile, workingDatalogFilename, finalDatalogFilename)"), 2);
    EXPECT_FALSE(has(qx, "QXOS_DeleteFile(finalDatalogFilename)")) << "the rename replaces the old log";
    EXPECT_TRUE(has(qx, "strcpy(workingDatalogFilename, \"RamLog/LOG\");"));
    EXPECT_TRUE(has(qx, "int DLogLocationVal1=0;") && has(qx, "int DLogLocationVal2=0;"));
    EXPECT_FALSE(has(hdr, "\n   int  LOG")) << "no definition in the shared header";
    EXPECT_TRUE(has(hdr, "_TLineOn;"));
    EXPECT_EQ(count_of(rtv, "QXBOOLEAN using_data_log;"), 1);
    // 20 ms: 50 lines a second; one variable in 131072 cells gives 2621 s, 131050 lines.
    EXPECT_TRUE(has(d.read("tmp_init.c"), "_NumLines = 131050;")) << d.read("tmp_init.c");
    EXPECT_TRUE(has(d.read("tmp_rtx.c"), "QXOS_GetMem(524288);"));
}

// A disabled block writes nothing; a simulation build only a note.
TEST(DataLogGen, DisabledBlockAndSimulationBuild) {
    work_dir s;
    log_case off{"disabled", {{"B_ENABLE", "FALSE"}}};
    s.write("APP.CDR", app_text(off));
    run_result r = run_coder_without_build({"APP", "AUTORUN"}, "", s);
    EXPECT_FALSE(has(s.read("tmp_qxsp.c"), "WriteCDFVarHeader")) << r.output;
    EXPECT_FALSE(has(r.output, "Unrecognized Block")) << r.output;
    r = run_coder_without_build({"APP", "AUTORUN", "SIMULATE"}, "", s);
    EXPECT_TRUE(has(s.read("tmp_init.c"), "//Don't create DATA_LOG for simulation: LOG")) << r.output;
}
