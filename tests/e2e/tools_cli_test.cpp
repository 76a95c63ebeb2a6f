// Every program of the build's tools directory answers --help with its usage on
// standard output (exit code 0) and refuses an option it does not know (exit code
// 2, naming the option) before it starts any work; the helpers that only other
// programs start say so in their usage.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// The programs of the tools directory: its executable regular files.
std::set<std::string> tool_programs() {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(TOOLS_DIR)) {
        if (!e.is_regular_file()) continue;
        if (::access(e.path().c_str(), X_OK) != 0) continue;
        out.insert(e.path().filename().string());
    }
    return out;
}

}  // namespace

TEST(ToolPrograms, AnswerHelpAndRefuseAnUnknownOption) {
    const std::set<std::string> programs = tool_programs();
    // The programs the README names are all there (a new one is checked as well).
    for (const char* name : {"simhost", "host-controller", "ql-client", "llprog", "orv_temp_tables", "can_bench",
                             "coder_bench", "datalog_bench", "net_bench", "net_bench_mb", "net_bench_ql",
                             "qxspl_bench", "sid_bench", "tick_bench"})
        EXPECT_EQ(programs.count(name), 1u) << name << " is not in " << TOOLS_DIR;
    const std::set<std::string> helpers = {"net_bench_mb", "net_bench_ql"};
    work_dir d;
    for (const std::string& name : programs) {
        SCOPED_TRACE(name);
        const std::string path = std::string(TOOLS_DIR) + "/" + name;
        const run_result help = run_program(path, {"--help"}, "", d);
        EXPECT_EQ(help.exit_code, 0) << help.output;
        EXPECT_EQ(help.output.rfind("usage: " + name, 0), 0u) << help.output;
        if (helpers.count(name) != 0) {
            EXPECT_NE(help.output.find("Not for users"), std::string::npos) << help.output;
        }
        const run_result unknown = run_program(path, {"--no-such-option"}, "", d);
        EXPECT_EQ(unknown.exit_code, 2) << unknown.output;
        EXPECT_NE(unknown.output.find("--no-such-option"), std::string::npos) << unknown.output;
        EXPECT_EQ(unknown.output.find("#include"), std::string::npos) << "no work before the refusal";
    }
}

// Every program of the tools directory is named, as a word, in README.md or a page of
// docs/, so that a user who finds it there learns what it is.
TEST(ToolPrograms, EveryProgramIsNamedOnAPage) {
    std::string pages = file_text(PROJECT_SOURCE_DIR "/README.md");
    for (const auto& e : std::filesystem::directory_iterator(PROJECT_SOURCE_DIR "/docs"))
        if (e.path().extension() == ".md") pages += file_text(e.path().string());
    const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (const std::string& name : tool_programs()) {
        bool named = false;
        for (size_t at = pages.find(name); at != std::string::npos && !named; at = pages.find(name, at + 1)) {
            const size_t end = at + name.size();
            named = (at == 0 || !word_char(pages[at - 1])) && (end == pages.size() || !word_char(pages[end]));
        }
        EXPECT_TRUE(named) << name << " is named on no page of docs/ nor in README.md";
    }
}

// The benchmark of the network services takes every option its usage lists; with
// --only naming no case it starts its servers, runs nothing and ends.
TEST(ToolPrograms, NetBenchTakesTheOptionsItsUsageLists) {
    work_dir d;
    const std::string path = std::string(TOOLS_DIR) + "/net_bench";
    for (const std::vector<std::string>& loads : {std::vector<std::string>{"--client-cpu", "1"},
                                                  std::vector<std::string>{"--client-cpus", "0,1"}}) {
        std::vector<std::string> args = {"--rounds", "1", "--seconds", "0.1", "--server-cpu", "0",
                                         "--only", "no case has this name"};
        args.insert(args.end(), loads.begin(), loads.end());
        SCOPED_TRACE(loads[0]);
        const run_result r = run_program(path, args, "", d);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output.find("unknown option"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(loads[0] == "--client-cpus" ? "loads on CPUs 0 1" : "loads on CPU 1"),
                  std::string::npos)
            << r.output;
    }
}
