// The modifiable data logger DATA_LOG_M through coder, the stand-in tool chain and the
// host controller: static values from the block and dynamic ones from the
// configuration file, collected in their rate groups, printed, read back with the
// independent reader and compared with the values the application fed; the
// configuration file's errors in the message log; the generator's refusals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/cdf_reader.h"
#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "run_until.h"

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
// and whatever its configuration file names, from the start until CNT reaches `stop`,
// then prints.
std::string logger_app(const std::map<std::string, std::string>& dlm = {},
                       const std::vector<std::pair<std::string, std::string>>& analog = {{"\"count\"", "CNT.ADD"}},
                       const std::vector<std::pair<std::string, std::string>>& integer = {{"\"icount\"", "ICNT.I_ADD"}},
                       const std::string& name = "DLM", bool with_data_log = false, int stop = 250) {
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
    app.block("A_COMPARE", "STOPC", 9, {{"RATEGRP", "\"10\""}, {"IN_1", "CNT.ADD"}, {"IN_2", std::to_string(stop) + ".0"}});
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
    if (with_data_log)
        app.block("DATA_LOG", "LOG", 11,
                  {{"RATEGRP", "\"10\""}, {"START_LOG", "TRUE"}, {"STOP_LOG", "STOPC.A_COMPARE"},
                   {"PRINT", "STOPC.A_COMPARE"}},
                  {{"RPTb", {{}}}, {"RPTa", {{{"A_STR_", "\"c\""}, {"A_IN_", "CNT.ADD"}}}}});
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
        controller_run run(d, {"APP.out"}, {"QX_FILE_ROOT=" + d.file("fs"), "QX_TARGET_NAME=TESTCTL"});
        ASSERT_TRUE(run_until(run, [&] { return d.exists(k_app_dir + "DLM.log"); })) << run.output();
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

// Continuous mode beside a DATA_LOG block: the memory is used as two halves, each
// printed by itself into its own file on the RAM drive while sampling fills the other;
// FILE_NAME names the files; without a configuration file only the block's values are
// logged.
TEST(DataLogMRun, LongContinuousHalvesBesideADataLogBlock) {
    work_dir d;
    d.write("APP.CDR", logger_app({{"CONTINUOUS", "TRUE"}, {"REQ_SEC", "1"}, {"STOP_LOG", "FALSE"},
                                   {"PRINT", "FALSE"}, {"FILE_NAME", "\"cont\""}},
                                  {{"\"count\"", "CNT.ADD"}}, {{"\"icount\"", "ICNT.I_ADD"}}, "DLM", true));
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    {
        controller_run run(d, {"APP.out"}, {"QX_FILE_ROOT=" + d.file("fs")});
        ASSERT_TRUE(run_until(run, [&] {
            return d.exists(k_app_dir + "RamLog/cont_1.log") && d.exists(k_app_dir + "RamLog/cont_2.log") &&
                   d.exists(k_app_dir + "LOG.log");
        })) << run.output();
        EXPECT_EQ(run.exit_code, 0) << run.output();
    }
    // REQ_SEC 1 with a slowest period of 160 ms: (1000 + 320) / 160 = 8 cycles, so a
    // half holds 4 cycles, 64 lines of the 10 ms group and 4 of the 160 ms group.
    std::vector<float> last;
    for (const char* file : {"RamLog/cont_1.log", "RamLog/cont_2.log"}) {
        const cdf::log_file f = cdf::read_log(slurp(d.file(k_app_dir + file)));
        ASSERT_TRUE(f.ok) << file << ": " << f.error;
        EXPECT_EQ(f.name, "DLM");
        EXPECT_EQ(f.info("Dynamic Configuration Name"), "<static configuration only>");
        ASSERT_EQ(f.vars.size(), 3u) << file;
        const cdf::variable &count = f.vars[0], &icount = f.vars[1], &high = f.vars[2];
        ASSERT_EQ(count.reals.size(), 64u) << file;
        ASSERT_EQ(icount.ints.size(), 64u) << file;
        ASSERT_EQ(high.bits.size(), 64u) << file;
        for (size_t i = 0; i < 64; ++i) {
            if (i > 0) {
                EXPECT_FLOAT_EQ(count.reals[i], count.reals[i - 1] + 1.0f) << file << " line " << i;
            }
            EXPECT_EQ(static_cast<float>(icount.ints[i]), count.reals[i]) << file << " line " << i;
            EXPECT_EQ(high.bits[i], count.reals[i] >= 200.0f) << file << " line " << i;
        }
        last.push_back(count.reals.back());
        // A working file left is one the stop cut off: begun after the log was complete.
        const std::string tmp = d.file(k_app_dir + std::string(file).replace(std::string(file).size() - 3, 3, "tmp"));
        if (std::filesystem::exists(tmp)) {
            EXPECT_GE(std::filesystem::last_write_time(tmp), std::filesystem::last_write_time(d.file(k_app_dir + file)))
                << tmp;
        }
    }
    // The two files hold neighbouring halves: one ends 64 lines after the other.
    ASSERT_EQ(last.size(), 2u);
    const float gap = last[0] > last[1] ? last[0] - last[1] : last[1] - last[0];
    EXPECT_FLOAT_EQ(gap, 64.0f) << last[0] << " " << last[1];
    // The DATA_LOG block's log, written by the same routines.
    const cdf::log_file log = cdf::read_log(slurp(d.file(k_app_dir + "LOG.log")));
    ASSERT_TRUE(log.ok) << log.error;
    ASSERT_EQ(log.vars.size(), 1u);
    EXPECT_GE(log.vars[0].reals.size(), 200u);
}

namespace {

using entries = std::vector<std::pair<std::string, std::string>>;  // tag text, input

struct gen_case {
    const char* what;
    std::map<std::string, std::string> values;  // DATA_LOG_M fields
    entries analog = {{"\"a\"", "CNT.ADD"}}, integer = {}, boolean = {};
    int blocks = 1;
    bool cpu = true;
};

std::string gen_app(const gen_case& c) {
    cdr_app app;
    app.sys_info();
    if (c.cpu) app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    app.block("ADD", "CNT", 2, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "CNT.ADD"}});
    app.block("ZMINUS1_I", "IZ", 4, {{"RATEGRP", "\"40\""}, {"FEEDBACK", "IZ.ZMINUS1_I"}});
    app.block("ZMINUS1_B", "GO", 5, {{"RATEGRP", "\"40\""}, {"FEEDBACK", "GO.ZMINUS1_B"}});
    auto group = [](const entries& list, const char* tag, const char* in) {
        std::vector<std::map<std::string, std::string>> g;
        for (const auto& e : list) g.push_back({{tag, e.first}, {in, e.second}});
        if (g.empty()) g.push_back({});
        return g;
    };
    for (int k = 0; k < c.blocks; ++k)
        app.block("DATA_LOG_M", k == 0 ? "DLM" : "DLM" + std::to_string(k), 10 + k, c.values,
                  {{"RPTb", group(c.boolean, "B_STR_", "B_IN_")},
                   {"RPTa", group(c.analog, "A_STR_", "A_IN_")},
                   {"RPTi", group(c.integer, "I_STR_", "I_IN_")}});
    return app.text();
}

}  // namespace

// Each refusal ends the run with exit code 2 and its message; the accepted repeat
// entries and a disabled block pass.
TEST(DataLogMGen, RefusalsAndAcceptedEntries) {
    const struct {
        gen_case c;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {{"no CPU_RZ5200 board", {}, {{"\"a\"", "CNT.ADD"}}, {}, {}, 1, false},
         "Error in DATA_LOG_M - This block may only be used in Vx Pentium applications"},
        {{"a second block", {}, {{"\"a\"", "CNT.ADD"}}, {}, {}, 2},
         "Error in DATA_LOG_M - This block may only be used once per application"},
        {{"the same analog entry twice", {}, {{"\"a\"", "CNT.ADD"}, {"\"b\"", "CZ.ZMINUS1"}, {"\"a\"", "CNT.ADD"}}},
         "Error in DATA_LOG_M - Redundant entry in analog repeat fields (1,3):  (\"a\")"},
        {{"the same integer entry twice", {}, {}, {{"\"i\"", "IZ.ZMINUS1_I"}, {"\"i\"", "IZ.ZMINUS1_I"}}},
         "Redundant entry in integer repeat fields (1,2):  (\"i\")"},
        {{"the same boolean entry twice", {}, {}, {}, {{"\"g\"", "GO.ZMINUS1_B"}, {"\"g\"", "GO.ZMINUS1_B"}}},
         "Redundant entry in boolean repeat fields (1,2):  (\"g\")"},
        {{"FILE_NAME leaving the directory", {{"FILE_NAME", "\"../up\""}}},
         "FILE_NAME names the configuration and log files: it may hold only letters"},
        {{"FILE_NAME of 61 characters", {{"FILE_NAME", "\"" + std::string(61, 'n') + "\""}}},
         "FILE_NAME names the configuration and log files"},
        {{"same tag with other inputs, same input with other tags; FILE_NAME of 60 characters",
          {{"FILE_NAME", "\"" + std::string(60, 'n') + "\""}},
          {{"\"a\"", "CNT.ADD"}, {"\"a\"", "CZ.ZMINUS1"}, {"\"b\"", "CNT.ADD"}}},
         nullptr},
    };
    for (const auto& t : cases) {
        work_dir d;
        d.write("APP.CDR", gen_app(t.c));
        const run_result r = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        if (t.message == nullptr) {
            // Generated in full; the build that follows has no tool chain here.
            EXPECT_TRUE(has(r.output, "KEP Vorev  program is completed.")) << t.c.what << "\n" << r.output;
            EXPECT_FALSE(has(r.output, "Error in DATA_LOG_M")) << t.c.what << "\n" << r.output;
            continue;
        }
        EXPECT_EQ(r.exit_code, 2) << t.c.what << "\n" << r.output;
        EXPECT_TRUE(has(r.output, t.message)) << t.c.what << "\n" << r.output;
    }
}

// A block whose enable is a constant other than TRUE writes empty routines; the
// application is built and links.
TEST(DataLogMGen, DisabledBlockBuilds) {
    work_dir d;
    d.write("APP.CDR", gen_app({"disabled", {{"B_ENABLE", "FALSE"}}}));
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(d.exists("APP.out"));
    const std::string qx = d.read("tmp_qxsp.c");
    EXPECT_TRUE(has(qx, "void populate_R10Data_Log_Values()\n   {\n   }\n"));
    EXPECT_FALSE(has(qx, "configure_Log_Dataspace"));
}

// Without memory for the log the block is reported and stays disabled: nothing is
// sampled or printed, and nothing writes through the missing memory.
TEST(DataLogMRun, LongWithoutMemoryTheBlockStaysDisabled) {
    work_dir d;
    d.write("APP.CDR", logger_app({{"REQ_MEM", "0"}}));
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    controller_run run(d, {"--seconds", "3", "APP.out"}, {"QX_FILE_ROOT=" + d.file("fs")});
    ASSERT_TRUE(run.wait(60000)) << run.output();
    EXPECT_EQ(run.exit_code, 0) << run.output();
    EXPECT_TRUE(has(run.output(), "Not Enough RAM available for DATA_LOG_M block.")) << run.output();
    EXPECT_FALSE(d.exists(k_app_dir + "DLM.log"));
    EXPECT_FALSE(d.exists(k_app_dir + "DLM.tmp"));
}

// A log that filled its memory and wrapped: the print gives the lines of the whole
// ring, oldest first, up to the last one taken.
TEST(DataLogMRun, LongFullLogPrintsTheWholeRingOldestFirst) {
    work_dir d;
    // REQ_SEC 1 with a slowest period of 160 ms: 8 cycles, 128 lines of the 10 ms group;
    // collection runs from about CNT 110 to 350.
    d.write("APP.CDR", logger_app({{"REQ_SEC", "1"}}, {{"\"count\"", "CNT.ADD"}}, {{"\"icount\"", "ICNT.I_ADD"}},
                                  "DLM", false, 350));
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    {
        controller_run run(d, {"APP.out"}, {"QX_FILE_ROOT=" + d.file("fs")});
        ASSERT_TRUE(run_until(run, [&] { return d.exists(k_app_dir + "DLM.log"); })) << run.output();
        EXPECT_EQ(run.exit_code, 0) << run.output();
    }
    const cdf::log_file f = cdf::read_log(slurp(d.file(k_app_dir + "DLM.log")));
    ASSERT_TRUE(f.ok) << f.error;
    ASSERT_EQ(f.vars.size(), 3u);
    const cdf::variable &count = f.vars[0], &icount = f.vars[1], &high = f.vars[2];
    ASSERT_EQ(count.reals.size(), 128u);
    ASSERT_EQ(icount.ints.size(), 128u);
    ASSERT_EQ(high.bits.size(), 128u);
    for (size_t i = 1; i < 128; ++i) {
        EXPECT_FLOAT_EQ(count.reals[i], count.reals[i - 1] + 1.0f) << "line " << i;
        EXPECT_EQ(static_cast<float>(icount.ints[i]), count.reals[i]) << "line " << i;
        EXPECT_EQ(high.bits[i], count.reals[i] >= 200.0f) << "line " << i;
    }
    EXPECT_GE(count.reals.back(), 350.0f);
    EXPECT_LE(count.reals.back(), 350.0f + 20 + 16 + 12);
}

namespace {

// CNT counts the passes of the 10 ms group. GO, ST, PR and SP (each held by its own
// feedback) drive DLM's START_LOG, STOP_LOG, PRINT and STOP_PRINT, and RS, in seconds,
// its REAL_TIME through TT; PE, PG and CO show DLM's P_ERROR, PRINTING and COLLECTING
// one pass late. FILE_INDEX, a parameter of the block, is a constant.
std::string driven_app() {
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    app.block("ADD", "CNT", 2, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "CNT.ADD"}});
    int id = 4;
    for (const char* b : {"GO", "ST", "PR", "SP"})
        app.block("ZMINUS1_B", b, id++, {{"RATEGRP", "\"10\""}, {"FEEDBACK", std::string(b) + ".ZMINUS1_B"}});
    app.block("ZMINUS1", "RS", id++, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "RS.ZMINUS1"}});
    app.block("A_TO_T", "TT", id++, {{"RATEGRP", "\"10\""}, {"IN", "RS.ZMINUS1"}});
    for (const auto& copy : std::vector<std::pair<const char*, const char*>>{
             {"PE", "DLM.P_ERROR"}, {"PG", "DLM.PRINTING"}, {"CO", "DLM.COLLECTING"}})
        app.block("ZMINUS1_B", copy.first, id++, {{"RATEGRP", "\"10\""}, {"FEEDBACK", copy.second}});
    app.block("DATA_LOG_M", "DLM", 20,
              {{"START_LOG", "GO.ZMINUS1_B"}, {"STOP_LOG", "ST.ZMINUS1_B"}, {"PRINT", "PR.ZMINUS1_B"},
               {"STOP_PRINT", "SP.ZMINUS1_B"}, {"FILE_INDEX", "3"}, {"REAL_TIME", "TT.A_TO_T"}, {"REQ_MEM", "1"}},
              {{"RPTb", {{}}}, {"RPTa", {{{"A_STR_", "\"count\""}, {"A_IN_", "CNT.ADD"}}}}, {"RPTi", {{}}}});
    return app.text();
}

// The identity of a file: a log that was printed again is a new file under the name.
ino_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// One build, one run driven through the controller's commands: the log's time stamp
// from REAL_TIME, a constant FILE_INDEX that adds nothing to the name, a print stopped
// by STOP_PRINT and one whose write-out fails, each reported with P_ERROR while the
// previous log stays as it was, and prints after them that write the same lines.
TEST(DataLogMRun, LongTimeStampStoppedAndFailedPrints) {
    work_dir d;
    d.write("APP.CDR", driven_app());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    controller_run run(d, {"--commands", "APP.out"}, {"QX_FILE_ROOT=" + d.file("fs")});
    auto set = [&](const std::string& name, const std::string& v) { run.command("set " + name + " " + v, 5000); };
    // The value, once the controller answers with it.
    auto show = [&](const std::string& name) {
        for (int i = 0; i < 20; ++i) {
            const std::string v = value_in(run.command("show " + name, 5000), name);
            if (!v.empty()) return v;
        }
        return std::string();
    };
    auto wait_for = [&](const std::string& name, const std::string& want) {
        for (int i = 0; i < 1500; ++i) {
            if (show(name) == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    // The print task sees PRINT fall before it rises again (it looks every 100 ms).
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
    const std::string log = d.file(k_app_dir + "DLM.log");
    // A print that works: a new file under the log's name once PRINTING has fallen.
    auto print_anew = [&](ino_t before) {
        set("PR.ZMINUS1_B", "TRUE");
        for (int i = 0; i < 1000 && inode_of(log) == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return inode_of(log) != before && wait_for("PG.ZMINUS1_B", "0");
    };

    // Collect, then stop: the time stamp is REAL_TIME at the change of collection, its
    // microseconds rounded down to 5 ms (A_TO_T keeps milliseconds).
    set("RS.ZMINUS1", "5000.123");
    set("GO.ZMINUS1_B", "TRUE");
    ASSERT_TRUE(wait_for("CO.ZMINUS1_B", "1")) << run.output();
    // Passes, not time: a loaded host may miss ticks.
    auto passes_later = [&](double n) {
        const double from = std::atof(show("CNT.ADD").c_str());
        for (int i = 0; i < 3000 && std::atof(show("CNT.ADD").c_str()) < from + n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    passes_later(30);
    set("RS.ZMINUS1", "6000.456");
    passes_later(2);
    set("ST.ZMINUS1_B", "TRUE");
    ASSERT_TRUE(wait_for("CO.ZMINUS1_B", "0"));
    ASSERT_TRUE(print_anew(0)) << run.output();
    const std::string first = slurp(log);
    const cdf::log_file f = cdf::read_log(first);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.start_sec, 6000) << "the stamp of the stop";
    EXPECT_EQ(f.start_usec, 455000);
    ASSERT_EQ(f.vars.size(), 1u);
    const std::vector<float>& lines = f.vars[0].reals;
    ASSERT_GE(lines.size(), 30u);
    for (size_t i = 1; i < lines.size(); ++i) ASSERT_FLOAT_EQ(lines[i], lines[i - 1] + 1.0f) << "line " << i;
    EXPECT_EQ(show("PE.ZMINUS1_B"), "0");
    for (const char* other : {"DLM1.log", "DLM3.log"}) EXPECT_FALSE(d.exists(k_app_dir + other)) << other;

    // STOP_PRINT held: the print ends at its first check, reported; the log stays.
    const ino_t first_file = inode_of(log);
    set("PR.ZMINUS1_B", "FALSE");
    set("SP.ZMINUS1_B", "TRUE");
    settle();
    set("PR.ZMINUS1_B", "TRUE");
    EXPECT_TRUE(wait_for("PE.ZMINUS1_B", "1"));
    EXPECT_TRUE(wait_for("PG.ZMINUS1_B", "0"));
    EXPECT_EQ(slurp(log), first);
    EXPECT_EQ(inode_of(log), first_file);
    EXPECT_FALSE(d.exists(k_app_dir + "DLM.tmp"));

    // Without STOP_PRINT the print clears P_ERROR and writes the lines of the log again
    // (the stopped print left them alone).
    set("PR.ZMINUS1_B", "FALSE");
    set("SP.ZMINUS1_B", "FALSE");
    settle();
    ASSERT_TRUE(print_anew(first_file));
    EXPECT_TRUE(wait_for("PE.ZMINUS1_B", "0"));
    const std::string second = slurp(log);
    const cdf::log_file g = cdf::read_log(second);
    ASSERT_TRUE(g.ok) << g.error;
    ASSERT_EQ(g.vars.size(), 1u);
    EXPECT_EQ(g.vars[0].reals, lines);
    EXPECT_EQ(g.start_sec, f.start_sec);
    EXPECT_EQ(g.start_usec, f.start_usec);

    // A file-size limit on the running controller: the write-out of the log fails, the
    // print is reported and its working file goes; the previous log stays whole. (The
    // controller's answers fail too while the limit holds.)
    const ino_t second_file = inode_of(log);
    set("PR.ZMINUS1_B", "FALSE");
    settle();
    struct rlimit before {};
    ASSERT_EQ(::prlimit(run.pid, RLIMIT_FSIZE, nullptr, &before), 0);
    const struct rlimit limit = {200, before.rlim_max};
    ASSERT_EQ(::prlimit(run.pid, RLIMIT_FSIZE, &limit, nullptr), 0);
    set("PR.ZMINUS1_B", "TRUE");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(::prlimit(run.pid, RLIMIT_FSIZE, &before, nullptr), 0);
    EXPECT_TRUE(wait_for("PE.ZMINUS1_B", "1")) << run.output();
    EXPECT_TRUE(wait_for("PG.ZMINUS1_B", "0"));
    EXPECT_EQ(slurp(log), second);
    EXPECT_EQ(inode_of(log), second_file);
    EXPECT_FALSE(d.exists(k_app_dir + "DLM.tmp"));

    // And the next print works again.
    set("PR.ZMINUS1_B", "FALSE");
    settle();
    ASSERT_TRUE(print_anew(second_file));
    EXPECT_TRUE(wait_for("PE.ZMINUS1_B", "0"));
    const cdf::log_file h = cdf::read_log(slurp(log));
    ASSERT_TRUE(h.ok) << h.error;
    EXPECT_EQ(h.vars.at(0).reals, lines);
    run.stop(SIGTERM);
    EXPECT_EQ(run.exit_code, 0) << run.output();
}
