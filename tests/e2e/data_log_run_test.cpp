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
#include "run_until.h"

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
        controller_run run(d, {"APP.out"}, {"QX_FILE_ROOT=" + d.file("fs"), "QX_TARGET_NAME=TESTCTL"});
        ASSERT_TRUE(run_until(run, [&] {
            return d.exists(k_app_dir + "LOG.log") && d.exists(k_app_dir + "RamLog/LOGR5.log");
        })) << run.output();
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
    // In the same run LOGR cannot create its working file (a directory holds its
    // name): that print is reported too.
    const std::string before = bytes, ram_before = slurp(d.file(k_app_dir + "RamLog/LOGR5.log"));
    ASSERT_EQ(::mkdir(d.file(k_app_dir + "RamLog/LOGR5.tmp").c_str(), 0755), 0);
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
        controller_run run(d, {"--status", "--show", "LOG.P_ERROR", "--show", "LOGR.P_ERROR", "APP.out"},
                           {"QX_FILE_ROOT=" + d.file("fs")}, "ctl.fifo");
        // Its start-up links the module first: up to a minute on a loaded host.
        for (int i = 0; i < 6000 && !has(console, "host-controller: running"); ++i) {
            drain();
            ::usleep(10000);
        }
        ASSERT_TRUE(has(console, "host-controller: running")) << console;
        const struct rlimit limit = {256, 256};
        ASSERT_EQ(::prlimit(run.pid, RLIMIT_FSIZE, &limit, nullptr), 0);
        // Until both prints failed (the status lines say so), then the stop.
        run_until(run, [&] {
            drain();
            return has(console, "LOG.P_ERROR=1") && has(console, "LOGR.P_ERROR=1");
        });
        drain();
        EXPECT_EQ(run.exit_code, 0) << console;
    }
    ::close(out);
    EXPECT_TRUE(has(console, "LOG.P_ERROR=1")) << console;
    EXPECT_TRUE(has(console, "LOGR.P_ERROR=1")) << console;
    EXPECT_TRUE(has(console, "Error opening DataLog File RamLog/LOGR5.tmp")) << console;
    EXPECT_EQ(slurp(d.file(k_app_dir + "RamLog/LOGR5.log")), ram_before);
    EXPECT_EQ(slurp(d.file(k_app_dir + "LOG.log")), before);
    EXPECT_FALSE(d.exists(k_app_dir + "LOG.tmp"));
}

namespace {

// Drives the generated writer routines over a ring the driver fills itself: line k
// holds k in its analog cell and (k % 3 != 1) in its boolean cell. Each case writes
// one file with an analog and a boolean variable read with the same range of lines.
const char* k_writer_driver =
    "static int ring[2 * 64];\n"
    "static void one_case(const char* name, int startLine, int availableSamples, int count, int increment) {\n"
    "  char working[64], final_name[64];\n"
    "  float version = 1.1f;\n"
    "  int v, sys = 2;\n"
    "  QXHANDLE h;\n"
    "  strcpy(working, name); strcat(working, \".tmp\");\n"
    "  strcpy(final_name, name); strcat(final_name, \".log\");\n"
    "  h = QXOS_CreateFileWrite(working);\n"
    "  QXOS_WriteFile(h, CDF_SIGNATURE, sizeof(CDF_SIGNATURE));\n"
    "  QXOS_WriteFile(h, &version, 4);\n"
    "  v = 2 + 16 + sys; QXOS_WriteFile(h, &v, 4);\n"
    "  QXOS_WriteFile(h, \"W\", 2);\n"
    "  v = 0; QXOS_WriteFile(h, &v, 4); QXOS_WriteFile(h, &v, 4);\n"
    "  v = 2; QXOS_WriteFile(h, &v, 4);\n"
    "  QXOS_WriteFile(h, &sys, 4); QXOS_WriteFile(h, \"\\r\", 2);\n"
    "  WriteCDFVarHeader(h, \"a\", \"NA\", \"A4\", 10, count, FALSE);\n"
    "  WriteCDFAnalogData(h, (uintptr_t)ring, 2, 0, startLine, availableSamples, count, increment);\n"
    "  WriteCDFVarHeader(h, \"b\", \"NA\", \"b\", 10, count, FALSE);\n"
    "  WriteCDFBooleanData(h, (uintptr_t)ring, 2, 1, startLine, availableSamples, count, increment);\n"
    "  printf(\"%s %d\\n\", name, QXDataLogFinish(h, working, final_name));\n"
    "}\n"
    "int main(void) {\n"
    "  int k;\n"
    "  for (k = 0; k < 64; ++k) { ((REAL *)ring)[2 * k] = (REAL)k; ring[2 * k + 1] = (k % 3 != 1); }\n"
    "  one_case(\"wrapped\", 4, 10, 10, 1);\n"
    "  one_case(\"decimated\", 0, 7, 3, 3);\n"
    "  one_case(\"wrappeddecimated\", 5, 10, 5, 2);\n"
    "  one_case(\"empty\", 0, 0, 1, 2);\n"
    "  one_case(\"short\", 0, 3, 5, 1);\n"
    "  one_case(\"bits33\", 0, 33, 33, 1);\n"
    "  one_case(\"bits32\", 0, 32, 32, 1);\n"
    "  one_case(\"none\", 0, 0, 0, 1);\n"
    "  return 0;\n"
    "}\n";

}  // namespace

// The writer routines that every print uses, run over rings the test knows: the
// order of the lines (oldest first, around the ring), the decimation, the repeat of
// the last value up to the reported count (zeros when nothing was read), and the bit
// words of the booleans.
TEST(DataLogRun, LongWriterRoutinesReadTheRingOldestFirst) {
    work_dir d;
    d.write("APP.CDR", counter_app());
    const run_result r = run_coder_without_build({"APP", "AUTORUN"}, "", d);
    ASSERT_TRUE(d.exists("tmp_qxsp.c")) << r.output;
    const std::string rt = d.read("tmp_rt.c");
    const size_t first = rt.find("#include"), last = rt.find("#include \"tmp_hdr.h\"\n");
    ASSERT_NE(last, std::string::npos);
    const app_build b = build_app(d, "#include <stdio.h>\n#include <string.h>\n" + rt.substr(first, last + 21 - first) +
                                         k_writer_driver);
    ASSERT_TRUE(b.ok) << b.log;
    const run_result run = run_program(b.exe, {}, "", d, {"QX_FILE_ROOT=" + d.file("fs")});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const struct {
        const char* name;
        std::vector<float> values;
    } cases[] = {
        {"wrapped", {4, 5, 6, 7, 8, 9, 0, 1, 2, 3}},
        {"decimated", {0, 3, 6}},
        {"wrappeddecimated", {5, 7, 9, 0, 2}},
        {"empty", {0}},
        {"short", {0, 1, 2, 2, 2}},
        {"bits33", {}},
        {"bits32", {}},
        {"none", {}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(has(run.output, std::string(c.name) + " 1\n")) << c.name << "\n" << run.output;
        const cdf::log_file f = cdf::read_log(slurp(d.file(k_app_dir + c.name + ".log")));
        ASSERT_TRUE(f.ok) << c.name << ": " << f.error;
        ASSERT_EQ(f.vars.size(), 2u) << c.name;
        const cdf::variable &a = f.vars[0], &bits = f.vars[1];
        if (!c.values.empty()) {
            EXPECT_EQ(a.reals, c.values) << c.name;
            ASSERT_EQ(bits.bits.size(), c.values.size()) << c.name;
            for (size_t i = 0; i < c.values.size(); ++i) {
                const int line = static_cast<int>(c.values[i]);
                // The empty ring's padding is a zero, not the boolean of line 0.
                const bool expected = std::string(c.name) == "empty" ? false : line % 3 != 1;
                EXPECT_EQ(bits.bits[i], expected) << c.name << " sample " << i;
            }
        }
    }
    const cdf::log_file b33 = cdf::read_log(slurp(d.file(k_app_dir + "bits33.log")));
    ASSERT_TRUE(b33.ok);
    ASSERT_EQ(b33.vars[1].words.size(), 2u);
    EXPECT_EQ(b33.vars[1].words[0], 0xB6DB6DB6u) << "line 0 in the most significant bit";
    EXPECT_EQ(b33.vars[1].words[1], 0x80000000u) << "line 32: only the first bit is meaningful";
    const cdf::log_file b32 = cdf::read_log(slurp(d.file(k_app_dir + "bits32.log")));
    ASSERT_TRUE(b32.ok);
    EXPECT_EQ(b32.vars[1].words.size(), 1u);
    const cdf::log_file none = cdf::read_log(slurp(d.file(k_app_dir + "none.log")));
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(none.vars[0].reals.empty());
    EXPECT_TRUE(none.vars[1].words.empty()) << "a count of 0 carries no word";
}
