// The system settings block as a whole run sees it: its refusals, their exit codes and
// the declarations and simulation files of an accepted block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {
std::string app_text(const std::string& fixture) {
    const std::filesystem::path p = std::filesystem::path(PROJECT_SOURCE_DIR) / "tests" / "apps" / fixture;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << p;
    return s.str();
}

// Runs coder on a fixture copied in as APP.CDR.
run_result run_app(const std::string& fixture, const std::vector<std::string>& switches, const work_dir& d) {
    d.write("APP.CDR", app_text(fixture));
    std::vector<std::string> args = {"APP"};
    args.insert(args.end(), switches.begin(), switches.end());
    return run_coder(args, "", d);
}

// The last pass named in the working file.
std::string last_pass(const work_dir& d) {
    const std::string w = run_file(d, "working");
    const size_t at = w.rfind("\nCalled ");
    if (at == std::string::npos) return "";
    return w.substr(at + 8, w.find("()", at) - at - 8);
}

const char* const k_ram_opt_message = "\n\n\n\nERROR:  RAM Optimizations (\"RAM_OPT\") not allowed for this CPU\n";
const char* const k_missing_message = "ERROR - Cannot find SYS_INFO Block";
const char* const k_date_message = "ERROR:  The RMS_DATE= text may hold only printable characters";

TEST(SysInfoRun, RefusalsEndTheRunInTheSettingsPass) {
    struct row {
        const char* fixture;
        std::vector<std::string> switches;
        const char* message;
    };
    const row rows[] = {
        {"sysinfo_ram_opt.CDR", {"AUTORUN"}, k_ram_opt_message},
        {"sysinfo_none.CDR", {"AUTORUN"}, k_missing_message},
        {"sysinfo_misnamed.CDR", {"AUTORUN"}, k_missing_message},  // found by its full name only
        {"sysinfo_base.CDR", {"AUTORUN", "RMS_DATE=06/03/15\t16:34:08"}, k_date_message},
        {"sysinfo_base.CDR", {"RMS_DATE=line\nbreak", "AUTORUN"}, k_date_message},
        {"sysinfo_base.CDR", {"AUTORUN", "RMS_DATE=\x1b[2J"}, k_date_message},
    };
    for (const row& r : rows) {
        work_dir d;
        run_result res = run_app(r.fixture, r.switches, d);
        const std::string what = std::string(r.fixture) + " " + r.switches.back();
        EXPECT_EQ(res.exit_code, 2) << what << "\n" << res.output;
        EXPECT_NE(res.output.find(r.message), std::string::npos) << what << "\n" << res.output;
        EXPECT_NE(res.output.find("ERROR:  Vorev Error Exit Number = 2"), std::string::npos) << what;
        EXPECT_EQ(last_pass(d), "process_sys_info") << what;
        EXPECT_EQ(res.output.find("program is completed"), std::string::npos) << what;
    }
}

TEST(SysInfoRun, AcceptedBlockGetsPastTheSettingsPass) {
    struct row {
        std::vector<std::string> switches;
        bool simulate;
    };
    const row rows[] = {
        {{"AUTORUN"}, false},
        {{"AUTORUN", "RMS_DATE=2015-06-03 16.34.08"}, false},
        {{"AUTORUN", "RMS_DATE=06/03/15 16:34:08"}, false},
        // Only the first 28 characters are kept, so what follows them is not checked.
        {{"AUTORUN", "RMS_DATE=ABCDEFGHIJKLMNOPQRSTUVWXYZab\tx"}, false},
        // Without AUTORUN the date text is not used at all.
        {{"RMS_DATE=a\tb"}, false},
        {{"AUTORUN", "SIMULATE"}, true},
    };
    const char* const sim_files[] = {"tmp_sim.cpp", "tmp_copy.cpp", "tmp_sim.h", "tmp_itab.txt", "tmp_otab.txt"};
    for (const row& r : rows) {
        work_dir d;
        run_result res = run_app("sysinfo_base.CDR", r.switches, d);
        const std::string what = r.switches.back();
        for (const char* m : {k_ram_opt_message, k_missing_message, k_date_message})
            EXPECT_EQ(res.output.find(m), std::string::npos) << what << "\n" << res.output;
        EXPECT_NE(res.output.find("program is completed"), std::string::npos) << what << "\n" << res.output;
        const std::string ram = d.read("tmp_ram.c");
        const std::string hdr = d.read("tmp_hdr.h");
        // A simulation build opens its files between the CPU-affinity table and FT_UNIT.
        const std::string sim_ram = r.simulate ? "double * CurrentTime;\nHOSTENT* m_pHostent = NULL;\n" : "";
        const std::string sim_hdr =
            r.simulate ? "extern int* m_pGdxProdPorts[];\nextern int* m_pGdxConPorts;\nextern int* m_pGdxUDPPorts;\n" : "";
        EXPECT_NE(ram.find("int _CPUAffinity[10] = {0,0,0,0,0,0,0,0,0};\n"), std::string::npos) << what;
        EXPECT_NE(ram.find(sim_ram + "int FT_UNIT;\nint debug_tunable_enable;\nint ServPort0Sel;\nint conf_enable;\n"),
                  std::string::npos)
            << what;
        const std::string errno_line = r.simulate ? "" : "extern int _errno;\n";
        EXPECT_NE(hdr.find(sim_hdr + "extern int FT_UNIT;\n" + errno_line +
                           "extern int debug_tunable_enable;\nextern int ServPort0Sel;\nextern int conf_enable;\n"),
                  std::string::npos)
            << what;
        for (const char* f : sim_files) EXPECT_EQ(d.exists(f), r.simulate) << what << " " << f;
        // The sources are reported as they are created; the point tables are not.
        for (const char* f : {"tmp_sim.cpp", "tmp_copy.cpp", "tmp_sim.h"})
            EXPECT_EQ(res.output.find(std::string("Creating ") + f + "\n") != std::string::npos, r.simulate) << f;
        if (r.simulate) {
            EXPECT_EQ(res.exit_code, 0) << res.output;
        }
    }
}
// The time stamp is escaped where it is written into C: the generated text holds it
// as it was given, and the build compiles it.
TEST(SysInfoRun, DateTextsReachTheCompiledStamp) {
    struct row {
        const char* date;
        const char* literal;
    };
    const row rows[] = {
        {"06/03/15 16:34:08", "\"06/03/15 16:34:08\""},
        {"a\"b\\c'd?\?=/*", "\"a\\\"b\\\\c\\'d\\?\\?=/*\""},
    };
    for (const row& r : rows) {
        work_dir d;
        run_result res = run_app("sysinfo_base.CDR", {"AUTORUN", std::string("RMS_DATE=") + r.date}, d);
        SCOPED_TRACE(std::string(r.date) + "\n" + res.output);
        EXPECT_EQ(res.exit_code, 0);
        EXPECT_NE(d.read("tmp_ram.c").find(std::string("const char _CdrDate[] = ") + r.literal + ";\n"),
                  std::string::npos);
        EXPECT_TRUE(d.exists("APP.out"));
    }
}
}  // namespace
