// The data logger's part of the end of init_blks: an application with a DATA_LOG_M
// block loads the logger's static configuration and starts its task; a simulation
// library does both only on its first start.
#include "gen_fixture.h"

#include "core/platform_flags.h"
#include "service/startup_tail.h"

namespace {

class StartupTail : public gen_fixture {
protected:
    StartupTail() : gen_fixture({s_init | s_hdr | s_ram | s_kill, true, true}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        reset_platform_flags();
    }
    void TearDown() override {
        reset_platform_flags();
        gen_fixture::TearDown();
    }
};

}  // namespace

TEST_F(StartupTail, DataLoggerStartsWithItsConfiguration) {
    const std::string start =
        "QXOS_ResumeProcess(_DATA_LOG_M_pid=QXOS_CreateProcess((QXOS_PROCESS)DATA_LOG_M,REGIONSIZE,_FREERUN_PRIO+2,"
        "\"DATA_LOG_M\",0));\n";
    const struct {
        const char* what;
        bool logger;
        bool simulate;
        std::string init;
    } cases[] = {
        {"no DATA_LOG_M block", false, false, ""},
        {"no DATA_LOG_M block, SIMULATE", false, true, ""},
        {"DATA_LOG_M", true, false, "   LoadStaticDATA_LOG_M_Configuration();\n   " + start},
        {"DATA_LOG_M, SIMULATE", true, true,
         "   if (firstTimeDataLog == 1)\n   {\n      LoadStaticDATA_LOG_M_Configuration();\n      " + start +
             "      firstTimeDataLog =0;\n   }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_platform_flags();
        const size_t init_before = init_.text().size();
        simulate_mode = c.simulate ? 1 : 0;
        if (c.logger) {
            // The reader reports every block's template as it reads the block.
            block_rec logger;
            logger.name = "LOG";
            add_template_fields(logger, "DATA_LOG_M", [](field_rec&, const template_field*, int, int) {});
            ASSERT_NE(logger.tmpl, nullptr);
            detect_platform(logger.tmpl->name);
        }
        gen_tail_data_log();
        EXPECT_EQ(init_.text().substr(init_before), c.init);
        EXPECT_EQ(hdr_.text(), "");
        EXPECT_EQ(ram_.text(), "");
        EXPECT_EQ(kill_.text(), "");
    }
}
