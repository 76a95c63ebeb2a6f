// Rate-group lists, execution order and block listings as a whole run sees them: the
// exec-order listing in tmp_blk.c and info, the loop refusal, and the .dmp map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {
// The file is read in binary, so its line ends reach the program unchanged. A missing or empty
// fixture gives an empty string and a recorded failure naming the path. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value, so the calling
// test still goes on.
std::string fixture_text(const std::string& fixture) {
    const std::filesystem::path p = std::filesystem::path(PROJECT_SOURCE_DIR) / "tests" / "apps" / fixture;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << p;
    return s.str();
}

// The application name fixes the output names, which is why the tests look for APP.dmp. The caller
// owns the directory and can read the generated files from it after the run.
run_result run_text(const std::string& text, const work_dir& d) {
    d.write("APP.CDR", text);
    return run_coder({"APP", "AUTORUN"}, "", d);
}

// The exec-order listing of a file: from its opening line to its closing line.
std::string exec_order_section(const std::string& file, const std::string& opening) {
    const size_t from = file.find(opening);
    const std::string closing = "\n     end of exec order list for rate groups */\n\n";
    // When the opening line is missing, the search starts at npos and finds nothing either, so
    // both failures end in the empty string below.
    const size_t to = file.find(closing, from);
    if (from == std::string::npos || to == std::string::npos) return "";
    return file.substr(from, to + closing.size() - from);
}

// The blocks listed for one rate group in tmp_blk.c, in order.
std::vector<std::string> listed_group(const std::string& tmp_blk, const std::string& group) {
    std::vector<std::string> names;
    const std::string head = "\nBlock exec order list for rate group " + group + "\n\n";
    size_t at = tmp_blk.find(head);
    if (at == std::string::npos) return names;
    at += head.size();
    // The 10 is the length of "blkname = ". The walk ends at the blank line that comes before the
    // next group's heading or the closing line, so names of a later group are not picked up.
    while (tmp_blk.compare(at, 10, "blkname = ") == 0) {
        const size_t end = tmp_blk.find(" blockkind = ", at);
        // For "blkname = MID blockkind = A_NAME" the end lies 13 characters after the start, and
        // 13 - 10 leaves the three letters of MID.
        names.push_back(tmp_blk.substr(at + 10, end - at - 10));
        at = tmp_blk.find('\n', end) + 1;
    }
    return names;
}

// Matched as one piece of the output, so spacing, blank lines and the closing error number must
// all stay exactly as here.
const char* const k_loop_message =
    "\n\n\n\n\n\n"
    "  A loop in the application program has been detected.\n"
    "\n  If a loop is necessary it must be manually broken\n"
    "  by using one of the loop breaker blocks \n"
    "  ZMINUS1 or B_ZMINUS1.  All PID blocks\n"
    "  have an automatic loop breaker function with the \n"
    "  FEEDBACK inputs.  If a block is looped back\n"
    "  directly to itself, the loop is automatically broken\n"
    "  after the output and before the input."
    "\n\n\n"
    "  CHECK \"info\" file for loop information!"
    "\n\n\nERROR:  Vorev Error Exit Number = 255\n\n";

TEST(ExecOrderRun, ProducersFirstAndTheListingInTmpBlkAndInfo) {
    work_dir d;
    run_result r = run_text(fixture_text("order_chain.CDR"), d);
    EXPECT_NE(r.exit_code, 255) << r.output;
    EXPECT_EQ(r.output.find("A loop in the application"), std::string::npos);
    // Both files must hold this same body. A rate group without blocks, such as _R1 or _R40 here,
    // gets no heading, while _RNone is listed for the system block.
    const std::string body =
        "\nBlock exec order list for rate group _R5\n\n"
        "blkname = SELF blockkind = A_NAME\n"
        "\nBlock exec order list for rate group _R10\n\n"
        "blkname = SRC blockkind = A_NAME\n"
        "blkname = MID blockkind = A_NAME\n"
        "blkname = OUT3 blockkind = A_NAME\n"
        "\nBlock exec order list for rate group _R20\n\n"
        "blkname = LOOP_A blockkind = A_NAME\n"
        "blkname = LOOP_B blockkind = A_NAME\n"
        "blkname = DELAY blockkind = ZMINUS1\n"
        "\nBlock exec order list for rate group _R160\n\n"
        "blkname = SLOW blockkind = A_NAME\n"
        "\nBlock exec order list for rate group _RNone\n\n"
        "blkname = _MASTER._SYS_INFO blockkind = SYS_INFO\n"
        "\n     end of exec order list for rate groups */\n\n";
    // The two opening lines differ by one space of indentation, so neither can stand in for the
    // other.
    const std::string blk_open = "\n     /* Block exec order list for rate groups \n\n";
    const std::string info_open = "\n    /* Block exec order list for rate groups \n\n";
    EXPECT_EQ(exec_order_section(d.read("tmp_blk.c"), blk_open), blk_open + body);
    EXPECT_EQ(exec_order_section(d.read("info"), info_open), info_open + body);
    // The run goes on to the later passes.
    EXPECT_NE(d.read("working").find("\nCalled setup_exec_order()\n\nCalled process_sys_info()\n"), std::string::npos);
}

TEST(ExecOrderRun, ReferenceMapShowsReadersPerBlock) {
    work_dir d;
    run_result r = run_text(fixture_text("order_chain.CDR"), d);
    EXPECT_NE(r.output.find("Creating APP.dmp\n"), std::string::npos) << r.output;
    ASSERT_TRUE(d.exists("APP.dmp"));
    const std::string dmp = d.read("APP.dmp");
    // Searching backwards from position 0 can match only at the very start, so this pins the
    // file's heading and leaves the text after the name unchecked.
    EXPECT_EQ(dmp.rfind("----------------------------------------------\n"
                        "Block Output Reference Maps in RateGroup Order\n"
                        "   APP.dmp     ",
                        0),
              0u);
    // Each column after the R stands for one reading rate group: 7 marks a reader in _R5, 6 in
    // _R10, 5 in _R20 and 2 in _R160. SELF, the sole _R5 block, shows 7 because it reads itself,
    // and OUT3 has dashes throughout because nothing reads it.
    const char* const lines[] = {
        "\nNumber of _R1 blocks = 0\n\n_R5 :: R-7-------- : SELF (A_NAME block)\n       R-7-------- : REAL ",
        "\n_R10 :: R--6------- : SRC (A_NAME block)\n",
        // MID is read by OUT3 (10 ms) and SLOW (160 ms).
        "\n_R10 :: R--6---2--- : MID (A_NAME block)\n       R--6---2--- : REAL ",
        "\n_R10 :: R---------- : OUT3 (A_NAME block)\n",
        "\nNumber of _R10 blocks = 3\n\n",
        "\n_R20 :: R---5------ : DELAY (ZMINUS1 block)\n",
        "\nNumber of _R20 blocks = 3\n\n\nNumber of _R40 blocks = 0\n\n\nNumber of _R80 blocks = 0\n\n",
        "\nNumber of _RQXSPL blocks = 0\n\n_RNone :: R---------- : _MASTER._SYS_INFO (SYS_INFO block)\n",
        "\nNumber of _RNone blocks = 1\n\n\n",
    };
    for (const char* l : lines) EXPECT_NE(dmp.find(l), std::string::npos) << l;
    EXPECT_EQ(dmp.substr(dmp.size() - 3), "\n\n\n");
}

TEST(ExecOrderRun, EveryLoopIsWrittenToInfoAndTheRunEndsWith255) {
    work_dir d;
    run_result r = run_text(fixture_text("order_loops.CDR"), d);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.output.find(k_loop_message), std::string::npos) << r.output;
    // 40 ms is ordered before 20 ms; the 40 ms walk starts at FREE, which reads the loop.
    // The refused run keeps its listing and log in its folder; the directory gets nothing.
    EXPECT_NE(r.output.find("The files working and info of this failed run are kept in "), std::string::npos);
    // Comparing the whole file shows that both loops are reported in one run and that no execution
    // order follows them. Each list runs back to the block where the walk began, so FREE comes
    // last although it is not part of the loop.
    EXPECT_EQ(run_file(d, "info"),
              "\nNew Loop\n"
              "blkname = Z blockkind = A_NAME\n"
              "blkname = Y blockkind = A_NAME\n"
              "blkname = X blockkind = A_NAME\n"
              "blkname = FREE blockkind = A_NAME\n"
              "\nNew Loop\n"
              "blkname = B blockkind = A_NAME\n"
              "blkname = A blockkind = A_NAME\n");
    EXPECT_FALSE(d.exists("tmp_blk.c"));
    EXPECT_FALSE(d.exists("info"));
    const std::string w = run_file(d, "working");
    const std::string last = "\nCalled setup_exec_order()\n";
    // Without this guard a shorter log would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(w.size(), last.size());
    // The log must end at this pass; in an accepted run process_sys_info follows it.
    EXPECT_EQ(w.substr(w.size() - last.size()), last);
    EXPECT_FALSE(d.exists("APP.dmp"));
}

TEST(ExecOrderRun, LoopBreakersAcceptTheirLoopsAndPlainInputsRefuseThem) {
    // The group and order fields are compared only for rows that are not refused.
    struct row {
        const char* what;
        cdr_app app;
        bool refused;
        std::string group;
        std::vector<std::string> order;
    };
    // The rate group is wrapped in quotes as a string value, while the input stays bare because it
    // refers to another block's output.
    auto a_name = [](cdr_app& app, const char* name, int id, const char* rg, const char* in) -> cdr_app& {
        return app.block("A_NAME", name, id, {{"RATEGRP", std::string("\"") + rg + "\""}, {"IN", in}});
    };
    std::vector<row> rows;
    {
        cdr_app app;
        app.sys_info();
        a_name(app, "A", 2, "20", "B.A_NAME");
        a_name(app, "B", 3, "20", "A.A_NAME");
        rows.push_back({"direct loop", app, true, "", {}});
    }
    {
        cdr_app app;
        app.sys_info();
        a_name(app, "A", 2, "20", "Z.ZMINUS1");
        a_name(app, "B", 3, "20", "A.A_NAME");
        // The input from Z does not count for the order, so A may run before it: A, then B which
        // reads A, then Z which reads B.
        app.block("ZMINUS1", "Z", 4, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "B.A_NAME"}});
        rows.push_back({"loop through a ZMINUS1", app, false, "_R20", {"A", "B", "Z"}});
    }
    {
        cdr_app app;
        app.sys_info();
        a_name(app, "A", 2, "10", "P.PID_2");
        // A reads P, so P comes first; the way back enters through FEEDBACK and puts no demand on
        // the order.
        app.block("PID_2", "P", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "A.A_NAME"}, {"PROC", "1.0"}});
        rows.push_back({"loop through a PID feedback", app, false, "_R10", {"P", "A"}});
    }
    {
        cdr_app app;
        app.sys_info();
        a_name(app, "A", 2, "10", "P.PID_2");
        // The same two blocks as in the row above, but the way back enters through PROC, which
        // breaks no loop.
        app.block("PID_2", "P", 3, {{"RATEGRP", "\"10\""}, {"PROC", "A.A_NAME"}});
        rows.push_back({"loop through a PID process input", app, true, "", {}});
    }
    {
        cdr_app app;
        app.sys_info();
        a_name(app, "A", 2, "20", "B.A_NAME");
        a_name(app, "B", 3, "10", "A.A_NAME");
        // Order is worked out within one rate group, so neither group contains a loop, and the
        // _R20 list holds A alone.
        rows.push_back({"a loop across two rate groups", app, false, "_R20", {"A"}});
    }
    {
        cdr_app app;
        app.sys_info();
        a_name(app, "A", 2, "5", "A.A_NAME");
        // The reference may carry the rate group in front. It still names A, so B has to follow
        // it.
        a_name(app, "B", 3, "5", "_R5.A.A_NAME");
        rows.push_back({"a block reading itself", app, false, "_R5", {"A", "B"}});
    }
    for (const row& r : rows) {
        // A fresh directory for each row keeps one row's listing from being read as the next
        // one's.
        work_dir d;
        // Some rows are refused after the execution order is written; their files are
        // read, and a refused run keeps them (in its folder) only with CODER_KEEP_FAILED_RUN=1.
        d.write("APP.CDR", r.app.text());
        run_result res = run_coder({"APP", "AUTORUN"}, "", d, {"CODER_KEEP_FAILED_RUN=1"});
        // Only 255 counts as a loop refusal, so a row may end with another error code and still
        // have its order checked.
        EXPECT_EQ(res.exit_code == 255, r.refused) << r.what << "\n" << res.output;
        EXPECT_EQ(res.output.find("A loop in the application") != std::string::npos, r.refused) << r.what;
        if (!r.refused) {
            EXPECT_EQ(listed_group(run_file(d, "tmp_blk.c"), r.group), r.order) << r.what << "\n" << res.output;
        }
    }
}
}  // namespace
