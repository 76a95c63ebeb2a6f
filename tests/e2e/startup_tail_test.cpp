// The end of the generated start-up routine: the service header indexes, the keypad,
// the global data counts, the KEP file count and, simulating, the terminal task, on
// each configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(StartupTail, LinesOfEachConfiguration) {
    const struct {
        const char* what;
        bool cpu_5200;
        bool simulate;
    } cases[] = {{"no platform block", false, false}, {"CPU_RZ5200", true, false}, {"SIMULATE", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        work_dir d;
        cdr_app app;
        app.sys_info().block("A_NAME", "A", 2, {{"RATEGRP", "\"20\""}, {"IN", "1.5"}});
        if (c.cpu_5200) app.block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{}}}});
        d.write("APP.CDR", app.text());
        std::vector<std::string> args = {"APP", "AUTORUN"};
        if (c.simulate) args.push_back("SIMULATE");
        // Target builds compile and link every generated file; the simulation
        // library's build is left out (only its generated files are read).
        const run_result run = c.simulate ? run_coder_without_build(args, "", d) : run_coder(args, "", d);
        if (!c.simulate) {
            ASSERT_EQ(run.exit_code, 0) << run.output;
        }
        const std::string init = d.read("tmp_init.c"), ram = d.read("tmp_ram.c"), hdr = d.read("tmp_hdr.h"),
                          serv = d.read("tmp_serv.c");
        const size_t close = init.find("} /* close init_blks routine */ \n");
        ASSERT_NE(close, std::string::npos);
        const std::string head = init.substr(0, close);
        EXPECT_TRUE(has(head, "   _FIRST_SERV_HDR_INDEX = -1;\n   _FIRST_CONF_HDR_INDEX = -1;\n   _load_conf_values();\n"));
        EXPECT_TRUE(has(ram, "const int TunePortZeroPtr = 0;\n"));
        EXPECT_TRUE(has(hdr, "extern const int TunePortZeroPtr;\n"));
        EXPECT_TRUE(has(head, "_UseKeyPad = FALSE;\n"));
        EXPECT_TRUE(has(serv, "const int keypad[1];\n"));
        EXPECT_TRUE(has(head, "   num_kep_files = 0;\n"));
        // Without global data blocks the counts exist on the 5200 family and simulating only.
        const bool counted = c.cpu_5200 || c.simulate;
        EXPECT_EQ(has(head, "   TotalNumGDXConsumers = 0;\n"), counted);
        EXPECT_EQ(has(head, "   TotalNumGDXProducers = 0;\n"), counted);
        EXPECT_EQ(has(ram, "struct GDXConsumerMaster GDXConsumerMasterPtr[1];\n"), counted);
        EXPECT_EQ(has(ram, "int* m_pGdxProdPorts[1] = {0};\n"), c.simulate);
        EXPECT_EQ(has(ram, "int* m_pGdxConPorts = NULL;\n"), c.simulate);
        EXPECT_EQ(has(head, "   if (firstTimeTTY == 1)\n    QXOS_ResumeProcess(TTYTaskPid=QXOS_CreateProcess("
                            "(QXOS_PROCESS)ttytask,4096,prio_COMMUNICATIONS,\"ttytask\",0));\n   firstTimeTTY =0;\n"),
                  c.simulate);
        EXPECT_EQ(has(head, "   firstTimeInit =0;\n"), c.simulate);
    }
}

}  // namespace
