// The modifiable data logger DATA_LOG_M through coder, the stand-in tool chain and the
// host controller: static values from the block and dynamic ones from the
// configuration file, collected in their rate groups, printed, read back with the
// independent reader and compared with the values the application fed; the
// configuration file's errors in the message log; the generator's refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/cdf_reader.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string k_app_dir = "fs/HD1/Brennick/Applications/";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// CNT (REAL) and ICNT (INTEGER) count the passes of the 10 ms group, SLOW those of
// the 160 ms group; HIGH is CNT at or above 200. DLM logs CNT, ICNT and HIGH from the block
// and whatever its configuration file names, from the start until CNT reaches 250,
// then prints.
std::string logger_app(const std::map<std::string, std::string>& dlm = {},
                       const std::vector<std::pair<std::string, std::string>>& analog = {{"\"count\"", "CNT.ADD"}},
                       const std::vector<std::pair<std::string, std::string>>& integer = {{"\"icount\"", "ICNT.I_ADD"}},
                       const std::string& name = "DLM") {
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    app.block("ADD", "CNT", 2, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "CNT.ADD"}});
    app.block("I_ADD", "ICNT", 4, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", "IZ.ZMINUS1_I"}}, {{"IN_", "1"}}}}});
    app.block("ZMINUS1_I", "IZ", 5, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "ICNT.I_ADD"}});
    app.block("ADD", "SLOW", 6, {{"RATEGRP", "\"160\""}}, {{"RPT", {{{"IN_", "SZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "SZ", 7, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "SLOW.ADD"}});
    app.block("A_COMPARE", "HIGH", 8, {{"RATEGRP", "\"10\""}, {"IN_1", "CNT.ADD"}, {"IN_2", "200.0"}});
    app.block("A_COMPARE", "STOPC", 9, {{"RATEGRP", "\"10\""}, {"IN_1", "CNT.ADD"}, {"IN_2", "250.0"}});
    std::map<std::string, std::string> v = {
        {"START_LOG", "TRUE"}, {"STOP_LOG", "STOPC.A_COMPARE"}, {"PRINT", "STOPC.A_COMPARE"}, {"REQ_MEM", "2"}};
    for (const auto& kv : dlm) v[kv.first] = kv.second;
    std::vector<std::map<std::string, std::string>> a, i;
    for (const auto& e : analog) a.push_back({{"A_STR_", e.first}, {"A_IN_", e.second}});
    for (const auto& e : integer) i.push_back({{"I_STR_", e.first}, {"I_IN_", e.second}});
    if (a.empty()) a.push_back({});
    if (i.empty()) i.push_back({});
    app.block("DATA_LOG_M", name, 10, v,
              {{"RPTb", {{{"B_STR_", "\"high\""}, {"B_IN_", "HIGH.A_COMPARE"}}}}, {"RPTa", a}, {"RPTi", i}});
    return app.text();
}

const cdf::variable* find_var(const cdf::log_file& f, const std::string& tag) {
    for (const cdf::variable& v : f.vars)
        if (v.tag == tag) return &v;
    return nullptr;
}

}  // namespace

// One build, two runs: a triggered log with static and dynamic values read back and
// compared; the configuration file's faults reported line by line.
TEST(DataLogMRun, LongCollectPrintReadBackAndConfigurationErrors) {
    work_dir d;
    d.write("APP.CDR", logger_app());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(d.exists("APP.out"));
    std::filesystem::create_directories(d.file(k_app_dir));
    d.write(k_app_dir + "DLM.logConfig",
            "BRENNICK DATA_LOG_M Configuration File\n"
            "// the slow counter, with the configuration's revision\n"
            "[Revision] rev 7\n"
            "SLOW.ADD  slow counter\n"
            "[Revision] rev 8\n"
            "NOPE.ADD missing\n"
            "CNT.ADD count again\n"
            "justoneword\n");
    {
        controller_run run(d, {"--seconds", "4", "APP.out"},
                           {"QX_FILE_ROOT=" + d.file("fs"), "QX_TARGET_NAME=TESTCTL"});
        ASSERT_TRUE(run.wait(60000)) << run.output();
        EXPECT_EQ(run.exit_code, 0) << run.output();
    }
    const std::string messages = slurp(d.file(k_app_dir + "LogFile.txt"));
    for (const char* line : {" Loaded new configuration 'DLM.logConfig'",
                             " Configuration error:  Duplicate revision string ignored ('rev 8')",
                             " Configuration error:  Could not find 'NOPE.ADD'",
                             " Configuration error:  Duplicate definition (static/dynamic) for 'CNT.ADD'",
                             " Configuration error:  Improper line 'justoneword'"})
        EXPECT_TRUE(has(messages, line)) << line << "\n" << messages;

    const std::string bytes = slurp(d.file(k_app_dir + "DLM.log"));
    const cdf::log_file f = cdf::read_log(bytes);
    ASSERT_TRUE(f.ok) << f.error << " (" << bytes.size() << " bytes)";
    EXPECT_FALSE(d.exists(k_app_dir + "DLM.tmp"));
    EXPECT_EQ(f.name, "DLM");
    EXPECT_EQ(f.info("Control Name"), "TESTCTL");
    EXPECT_EQ(f.info("Dynamic Configuration Name"), "rev 7");
    EXPECT_EQ(f.info("MIN_INTVL"), "10 MS") << "the fastest used period";
    EXPECT_EQ(f.info("Name App"), "APP");
    // Order: analog (static, then dynamic, fastest group first), integer, boolean.
    ASSERT_EQ(f.vars.size(), 5u);
    EXPECT_EQ(f.vars[0].tag, "count");
    EXPECT_EQ(f.vars[1].tag, "count again");
    EXPECT_EQ(f.vars[2].tag, "slow counter");
    EXPECT_EQ(f.vars[3].tag, "icount");
    EXPECT_EQ(f.vars[4].tag, "high");
    const cdf::variable *count = find_var(f, "count"), *again = find_var(f, "count again"),
                        *slow = find_var(f, "slow counter"), *icount = find_var(f, "icount"), *high = find_var(f, "high");
    ASSERT_TRUE(count && again && slow && icount && high);
    EXPECT_EQ(count->detail, "CNT.ADD");
    EXPECT_EQ(count->type, "A4");
    EXPECT_EQ(count->interval_ms, 10);
    EXPECT_EQ(count->configurable, 0);
    EXPECT_EQ(again->configurable, 1);
    EXPECT_EQ(slow->detail, "SLOW.ADD");
    EXPECT_EQ(slow->interval_ms, 160);
    EXPECT_EQ(slow->configurable, 1);
    EXPECT_EQ(icount->type, "I4");
    EXPECT_EQ(high->type, "b");
    // One line a pass of the 10 ms group, from the start until CNT reached 250 (stopped
    // at the next 160 ms frame after the task saw it).
    ASSERT_GE(count->reals.size(), 50u);
    EXPECT_GE(count->reals.back(), 250.0f);
    EXPECT_LE(count->reals.back(), 250.0f + 20 + 16 + 12) << "stopped within a task pass and a frame";
    EXPECT_EQ(again->reals, count->reals) << "the same value, configured twice";
    ASSERT_EQ(icount->ints.size(), count->reals.size());
    ASSERT_EQ(high->bits.size(), count->reals.size());
    EXPECT_EQ(high->words.size(), (count->reals.size() + 31) / 32);
    for (size_t i = 0; i < count->reals.size(); ++i) {
        if (i > 0) {
            EXPECT_FLOAT_EQ(count->reals[i], count->reals[i - 1] + 1.0f) << "line " << i;
        }
        EXPECT_EQ(static_cast<float>(icount->ints[i]), count->reals[i]) << "line " << i;
        EXPECT_EQ(high->bits[i], count->reals[i] >= 200.0f) << "line " << i;
    }
    // The 160 ms group takes one line a frame: 16 lines of the fast group.
    ASSERT_GE(slow->reals.size(), 3u);
    EXPECT_LE(slow->reals.size(), count->reals.size() / 16 + 1);
    EXPECT_GE(slow->reals.size() + 1, count->reals.size() / 16);
    for (size_t i = 1; i < slow->reals.size(); ++i) EXPECT_FLOAT_EQ(slow->reals[i], slow->reals[i - 1] + 1.0f) << i;
}
