// DATA_LOG blocks through coder, the stand-in tool chain and the host controller: a
// log collected at the rate group's speed and printed into a compressed data-log
// file, which an independent reader reads back; a print whose writes fail; and the
// refusals of the generator.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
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

// A counter CNT in the 10 ms group that rises by 1 a pass, a slow counter SLOW in the
// 160 ms group and the comparison HALF (CNT above 75). LOG logs all three every second
// pass from the start until CNT passes `stop`, then prints; LOGR (RAM drive, file
// index 7, limited to 5) logs CNT alone and prints at the same moment.
std::string counter_app(const std::map<std::string, std::string>& log_values = {}, int stop = 150) {
    cdr_app app;
    app.sys_info();
    app.block("CPU_RZ5200", "CPU", 1, {}, {{"RPT2", {{}}}});
    app.block("ADD", "CNT", 2, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"IN_", "CZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "CZ", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "CNT.ADD"}});
    app.block("ADD", "SLOW", 4, {{"RATEGRP", "\"160\""}}, {{"RPT", {{{"IN_", "SZ.ZMINUS1"}}, {{"IN_", "1.0"}}}}});
    app.block("ZMINUS1", "SZ", 5, {{"RATEGRP", "\"160\""}, {"FEEDBACK", "SLOW.ADD"}});
    app.block("A_COMPARE", "HALF", 6, {{"RATEGRP", "\"10\""}, {"IN_1", "CNT.ADD"}, {"IN_2", "75.0"}});
    app.block("A_COMPARE", "STOPC", 7,
              {{"RATEGRP", "\"10\""}, {"IN_1", "CNT.ADD"}, {"IN_2", std::to_string(stop) + ".0"}});
    app.block("ZMINUS1_I", "IDX", 8, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "7"}});
    std::map<std::string, std::string> v = {{"RATEGRP", "\"10\""},          {"START_LOG", "TRUE"},
                                            {"STOP_LOG", "STOPC.A_COMPARE"}, {"PRINT", "STOPC.A_COMPARE"},
                                            {"LOG_RATE", "2"}};
    for (const auto& kv : log_values) v[kv.first] = kv.second;
    app.block("DATA_LOG", "LOG", 9, v,
              {{"RPTb", {{{"B_STR_", "\"half\""}, {"B_IN_", "HALF.A_COMPARE"}}}},
               {"RPTa", {{{"A_STR_", "\"count\""}, {"A_IN_", "CNT.ADD"}}, {{"A_STR_", "\"slow\""}, {"A_IN_", "SLOW.ADD"}}}}});
    app.block("DATA_LOG", "LOGR", 10,
              {{"RATEGRP", "\"10\""}, {"START_LOG", "TRUE"}, {"STOP_LOG", "STOPC.A_COMPARE"},
               {"PRINT", "STOPC.A_COMPARE"}, {"RAM_DRIVE", "TRUE"}, {"FILE_INDEX", "IDX.ZMINUS1_I"}},
              {{"RPTb", {{}}}, {"RPTa", {{{"A_STR_", "\"c\""}, {"A_IN_", "CNT.ADD"}}}}});
    return app.text();
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// One build, one run: both logs are printed, read back by the independent reader and
// compared with the values the application fed, then the same run again with writes
// that fail.
TEST(DataLogRun, LongCollectPrintAndReadBackThenAFailedPrint) {
    work_dir d;
    d.write("APP.CDR", counter_app());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(d.exists("APP.out"));
    {
        controller_run run(d, {"--seconds", "3", "APP.out"}, {"QX_FILE_ROOT=" + d.file("fs"), "QX_TARGET_NAME=TESTCTL"});
        ASSERT_TRUE(run.wait(60000)) << run.output();
        EXPECT_EQ(run.exit_code, 0) << run.output();
    }
    const std::string bytes = slurp(d.file(k_app_dir + "LOG.log"));
    const cdf::log_file f = cdf::read_log(bytes);
    ASSERT_TRUE(f.ok) << f.error << " (" << bytes.size() << " bytes)";
    EXPECT_FALSE(d.exists(k_app_dir + "LOG.tmp"));
    EXPECT_FALSE(f.big_endian) << "numbers of this host are little-endian, and the signature says so";
    EXPECT_FLOAT_EQ(f.version, 1.1f);
    EXPECT_EQ(f.name.rfind("LOG_", 0), 0u) << f.name << ": the block's C name";
    EXPECT_EQ(f.info("Control Name"), "TESTCTL");
    EXPECT_EQ(f.info("Dynamic Configuration Name"), "<static configuration only>");
    EXPECT_EQ(f.info("MIN_INTVL"), "(none)");
    EXPECT_EQ(f.info("Name App"), "APP");
    EXPECT_NE(f.info("CDR Date"), "(none)");
    ASSERT_EQ(f.vars.size(), 3u);
    const cdf::variable &count = f.vars[0], &slow = f.vars[1], &half = f.vars[2];
    EXPECT_EQ(count.tag, "count");
    EXPECT_EQ(count.detail, "CNT");
    EXPECT_EQ(count.type, "A4");
    EXPECT_EQ(count.interval_ms, 20) << "LOG_RATE 2 in the 10 ms group";
    EXPECT_EQ(count.configurable, 0);
    EXPECT_EQ(slow.detail, "SLOW");
    EXPECT_EQ(slow.interval_ms, 2 * 160);
    EXPECT_EQ(half.tag, "half");
    EXPECT_EQ(half.type, "b");
    // One line every second pass until CNT passed 150: CNT rises by 2 from line to
    // line, and HALF is CNT above 75 on the same line.
    ASSERT_GE(count.reals.size(), 70u);
    ASSERT_LE(count.reals.size(), 80u);
    ASSERT_EQ(half.bits.size(), count.reals.size());
    for (size_t i = 0; i < count.reals.size(); ++i) {
        if (i > 0) {
            EXPECT_FLOAT_EQ(count.reals[i], count.reals[i - 1] + 2.0f) << "line " << i;
        }
        EXPECT_EQ(half.bits[i], count.reals[i] > 75.0f) << "line " << i << " count " << count.reals[i];
    }
    EXPECT_GE(count.reals.back(), 147.0f);
    EXPECT_LE(count.reals.back(), 153.0f);
    EXPECT_EQ(half.words.size(), (count.reals.size() + 31) / 32);
    // The slow value is taken from every 16th line: SLOW rises by one 160 ms pass.
    EXPECT_EQ(static_cast<size_t>(slow.count), 1 + (count.reals.size() - 1) / 16);
    for (size_t i = 1; i < slow.reals.size(); ++i) {
        EXPECT_GE(slow.reals[i], slow.reals[i - 1]) << i;
        EXPECT_LE(slow.reals[i], slow.reals[i - 1] + 3.0f) << i;
    }

    // The RAM-drive log with its file index.
    const cdf::log_file ram = cdf::read_log(slurp(d.file(k_app_dir + "RamLog/LOGR5.log")));
    ASSERT_TRUE(ram.ok) << ram.error << "\n" << run_program("/bin/ls", {"-lR", d.file("fs")}, "", d).output;
    ASSERT_EQ(ram.vars.size(), 1u) << "the lone unconnected boolean is not logged";
    EXPECT_EQ(ram.vars[0].interval_ms, 10);
    ASSERT_GE(ram.vars[0].reals.size(), 140u);
    for (size_t i = 1; i < ram.vars[0].reals.size(); ++i)
        EXPECT_FLOAT_EQ(ram.vars[0].reals[i], ram.vars[0].reals[i - 1] + 1.0f) << i;

    // A file-size limit set on the running controller makes the write-out of the cached
    // log at its close fail: the print is reported (P_ERROR, event), its working file
    // goes and the previous log stays whole under the final name.
    const std::string before = bytes;
    const std::string fifo = d.file("ctl.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int out = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(out, 0);
    std::string console;
    auto drain = [&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out, buf, sizeof buf)) > 0) console.append(buf, static_cast<size_t>(n));
    };
    {
        controller_run run(d, {"--status", "--show", "LOG.P_ERROR", "--seconds", "3", "APP.out"},
                           {"QX_FILE_ROOT=" + d.file("fs")}, "ctl.fifo");
        for (int i = 0; i < 600 && !has(console, "host-controller: running"); ++i) {
            drain();
            ::usleep(10000);
        }
        ASSERT_TRUE(has(console, "host-controller: running")) << console;
        const struct rlimit limit = {256, 256};
        ASSERT_EQ(::prlimit(run.pid, RLIMIT_FSIZE, &limit, nullptr), 0);
        for (int i = 0; i < 600 && !run.wait(10); ++i) drain();
        drain();
        EXPECT_EQ(run.exit_code, 0) << console;
    }
    ::close(out);
    EXPECT_TRUE(has(console, "LOG.P_ERROR=1") || has(console, "LOG.P_ERROR 1")) << console;
    EXPECT_EQ(slurp(d.file(k_app_dir + "LOG.log")), before);
    EXPECT_FALSE(d.exists(k_app_dir + "LOG.tmp"));
}
