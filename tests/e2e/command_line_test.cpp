// The command line, the exit routine and the prompts of coder, run as a child process.
#include <gtest/gtest.h>

#include "cdr_builder.h"
#include "harness.h"

namespace {
// The two endings share their opening words and part at the full stop or comma, so neither text
// contains the other and a search for one cannot match the other.
const std::string k_completed = "\n\nCoder Completed.\n\n";
const std::string k_completed_wait = "\n\nCoder Completed, Push \"ENTER\" to continue...";

TEST(CommandLine, BaseNameLengthLimit) {
    work_dir d259;
    // Nothing is written to the directory first, so the accepted name is judged by its messages
    // and not by the exit code. 259 characters pass here and 260 are refused below, which pins the
    // limit from both sides.
    run_result ok = run_coder({std::string(259, 'a'), "AUTORUN"}, "", d259);
    EXPECT_EQ(ok.output.find("Parameter too long"), std::string::npos);
    EXPECT_NE(ok.output.find("Application file is \"" + std::string(259, 'a') + "\" \n"), std::string::npos);

    work_dir d260;
    run_result bad = run_coder({std::string(260, 'a'), "AUTORUN"}, "", d260);
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.output.find("\n\n\n\n\n\nERROR:  Parameter too long!\n\n\n\n\n\n\n"), std::string::npos);
    EXPECT_TRUE(d260.list().empty()) << "no file may be opened before the base name is accepted";
}

TEST(CommandLine, VxDbugRefusedBeforeAnyFileIsOpened) {
    work_dir d;
    // Without AUTORUN the exit routine waits for a line, and the newline given as input answers
    // it. The refused switch stands after SIMULATE, so a valid switch ahead of it must not hide
    // it.
    run_result r = run_coder({"MYAPP", "SIMULATE", "VxDbug"}, "\n", d);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find("ERROR:  Do not use the \"code for VxDebug\" option.  This option is\n"
                            "        for in-house use only.  Please run the coder again using the \n"
                            "        \"code for control\" option.\n"),
              std::string::npos);
    EXPECT_NE(r.output.find("ERROR:  Vorev Error Exit Number = 2"), std::string::npos);
    EXPECT_TRUE(d.list().empty());
}

TEST(CommandLine, SwitchesAreMatchedExactly) {
    struct row {
        std::vector<std::string> args;
        bool waits_for_enter;
        // A null pointer means that no warning at all is expected.
        const char* ignored;   // the switch that is warned about and ignored, if any
    };
    // The near misses differ from a real switch by case or by one trailing character. An ignored
    // switch must not disturb the others: with VxDbugX before AUTORUN the run warns once and still
    // ends without waiting.
    const row rows[] = {
        {{"MYAPP", "AUTORUN"}, false, nullptr},
        {{"MYAPP", "autorun"}, true, "autorun"},
        {{"MYAPP", "AUTORUN2"}, true, "AUTORUN2"},
        {{"MYAPP", "VxDbugX", "AUTORUN"}, false, "VxDbugX"},
        {{"MYAPP", "AUTORUN", "RMS_DATE=06/03/15 16:34:08", "SIMULATE"}, false, nullptr},
        {{"AUTORUN"}, true, nullptr},  // a switch in first place is the base name
    };
    for (const row& r : rows) {
        work_dir d;
        // The two streams are kept apart because the completion text is looked for on standard
        // output and the warning on standard error.
        const split_result res = run_program_split(coder_path(), r.args, d);
        EXPECT_EQ(res.out.find(k_completed_wait) != std::string::npos, r.waits_for_enter) << r.args.back();
        EXPECT_EQ(res.out.find(k_completed) != std::string::npos, !r.waits_for_enter) << r.args.back();
        // The text is built for rows without an ignored switch too, and a std::string must not be
        // given a null pointer, hence the empty string in its place.
        const std::string warning = std::string("WARNING:  The switch ") + (r.ignored ? r.ignored : "") +
                                    " is not known and is ignored; the switches are AUTORUN, RMS_DATE=<text> and "
                                    "SIMULATE.\n";
        // Counting the common start of the warning also catches a warning about a second, valid
        // switch; the search that follows then checks the whole text for the right name.
        EXPECT_EQ(count_of(res.err, "WARNING:  The switch "), r.ignored ? 1 : 0) << r.args.back() << "\n" << res.err;
        if (r.ignored) {
            EXPECT_NE(res.err.find(warning), std::string::npos) << res.err;
        }
    }
    work_dir d;
    run_result first = run_coder({"AUTORUN"}, "", d);
    EXPECT_NE(first.output.find("Application file is \"AUTORUN\" \n"), std::string::npos);
    // AUTORUN.CDR does not exist: the run writes nothing.
    EXPECT_TRUE(d.list().empty());
}

TEST(CommandLine, BaseNameFormsReadTheSameApplication) {
    // Surrounding blanks and the extension are dropped, so all three spellings must lead to the
    // one file on disk, MYAPP.CDR, and to the same symbol file name.
    for (const std::string& name : {std::string("MYAPP"), std::string("  MYAPP \t"), std::string("MYAPP.CDR")}) {
        work_dir d;
        d.write("MYAPP.CDR", cdr_app().sys_info().block("A_NAME", "X", 2, {{"RATEGRP", "\"20\""}}).text());
        run_result r = run_coder({name, "AUTORUN"}, "", d);
        EXPECT_NE(r.output.find("Creating MYAPP.SYM\n"), std::string::npos) << "[" << name << "]";
        EXPECT_NE(r.output.find("End of UST file MYAPP.CDR encountered."), std::string::npos) << "[" << name << "]";
    }
    work_dir missing;
    run_result r = run_coder({"NOFILE", "AUTORUN"}, "", missing);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find("Error in READUST: Unable to open Application file NOFILE.CDR\n"), std::string::npos);
}

TEST(CommandLine, PromptsForBaseNameWhenNoneIsGiven) {
    work_dir d;
    // The first input line answers the prompt, and the empty second line answers the wait of the
    // exit routine.
    run_result r = run_coder({}, "  OTHER.CDR\n\n", d);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the prompt is the first thing printed.
    EXPECT_EQ(r.output.rfind("\nEnter basename of UST Application file > ", 0), 0u);
    EXPECT_NE(r.output.find("Application file is \"OTHER.CDR\" \n"), std::string::npos);
    EXPECT_NE(r.output.find("Creating OTHER.SYM\n"), std::string::npos);
    // OTHER.CDR does not exist: the run writes nothing.
    EXPECT_TRUE(d.list().empty());
    // Without switches the exit routine waits; end of input counts as the line.
    EXPECT_NE(r.output.find(k_completed_wait), std::string::npos);

    work_dir d2;
    // Unlike the command line, which refuses 260 characters, the prompt shortens the answer: of
    // 300 characters the last 41 are left out of the name. The input holds one line only, so the
    // exit routine's wait meets the end of input.
    run_result r2 = run_coder({}, std::string(300, 'b') + "\n", d2);
    // Only the first 259 characters of the answer are the base name.
    EXPECT_NE(r2.output.find("Application file is \"" + std::string(259, 'b') + "\" \n"), std::string::npos);
}

TEST(CommandLine, WorkingFileLogsThePassesInOrder) {
    work_dir d;
    d.write("MYAPP.CDR", cdr_app().sys_info().block("A_NAME", "X", 2, {{"RATEGRP", "\"20\""}, {"IN", "1.0"}}).text());
    run_result r = run_coder({"MYAPP", "AUTORUN"}, "", d);
    const std::string working = d.read("working");
    EXPECT_EQ(working.rfind("This file is for information only.\n"
                            "It will tell the Development Group where\n"
                            "the CODER crashed or will tell the Applications\n"
                            "Group which block was being worked on when a divide\n"
                            "by zero or what ever was encountered.\n"
                            "\nCalled initialize()\n"
                            "\nCalled readust()\n",
                            0),
              0u);
    // Each search starts where the previous pass was found, so a pass logged too early is not seen
    // and counts as missing. Other text may stand between the entries. The check in the loop is an
    // ASSERT because a failed search leaves no position to go on from.
    size_t at = 0;
    for (const char* pass : {"initialize", "readust", "build_rglists", "setup_exec_order", "process_sys_info",
                             "init_qxspl_blk_mem", "do_rgexec_output_dcl", "block_memallocation",
                             "establish_ioaddressing", "block_codegen", "init_application_system",
                             "build_devtab_array", "dump_blocks", "close_files"}) {
        size_t pos = working.find(std::string("\nCalled ") + pass + "()\n", at);
        ASSERT_NE(pos, std::string::npos) << pass << " missing or out of order";
        at = pos;
    }
    EXPECT_NE(r.output.find("KEP Programmer Version 1.00-3 Translation: "), std::string::npos);
    EXPECT_NE(r.output.find("Reading Application file ...."), std::string::npos);
    EXPECT_NE(r.output.find("\nKEP Vorev  program is completed.\n"), std::string::npos);
}

// Errors and warnings go to standard error, progress lines and prompts to standard
// output, with the same texts: a run refused by the reader after a screen of progress.
TEST(CommandLine, ErrorsGoToStandardErrorAndTheProgressToStandardOutput) {
    std::string text = file_text(EXAMPLE_DIR "/LOOP.CDR");
    // The block name is part of the search so that the LAG of PLANT is changed and not that of
    // another block.
    const size_t lag = text.find("\nLAG\nPLANT\n");
    ASSERT_NE(lag, std::string::npos);
    // Five characters, the name with both its line ends, give way to six. No line is added or
    // removed, so the line number 237 expected below still holds; editing the lines before PLANT
    // in the example file would shift it.
    text.replace(lag, 5, "\nLAGG\n");
    work_dir d;
    d.write("APP.CDR", text);
    const split_result r = run_program_split(coder_path(), {"APP", "AUTORUN"}, d);
    EXPECT_EQ(r.exit_code, 2);
    // The completion text belongs to the progress even though this run is refused with exit code
    // 2.
    for (const char* progress : {"Application file is \"APP\" \n", "Creating tmp_hdr.h\n", "Creating tmp_nv_param\n",
                                 "Reading Application file ....", "\n\nCoder Completed.\n\n"})
        EXPECT_NE(r.out.find(progress), std::string::npos) << progress << "\n" << r.out;
    for (const char* error : {"Error: LAGG template block name not found.\n",
                              "The record of block PLANT at line 237 of APP.CDR",
                              "\n\n\nERROR:  Vorev Error Exit Number = 2\n\n"})
        EXPECT_NE(r.err.find(error), std::string::npos) << error << "\n" << r.err;
    // Leaving out the first letter lets the search match both "Error" and "error".
    EXPECT_EQ(r.out.find("rror"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("Creating"), std::string::npos) << r.err;
}

TEST(ExitRoutine, ExitCodeLineAndCompletion) {
    struct row {
        std::vector<std::string> args;
        int code;
        bool code_line;
        bool waits;
    };
    // Code 0 must print no error line, while 2 and 255 must. 255 is the largest exit status a
    // POSIX parent receives unchanged through wait. Rows without AUTORUN get empty input, so their
    // wait ends at the end of input.
    const row rows[] = {
        {{"exit", "0", "AUTORUN"}, 0, false, false},
        {{"exit", "2", "AUTORUN"}, 2, true, false},
        {{"exit", "255"}, 255, true, true},
        {{"exit", "0"}, 0, false, true},
    };
    for (const row& r : rows) {
        work_dir d;
        run_result res = run_program(PROBE_EXE, r.args, "", d);
        EXPECT_EQ(res.exit_code, r.code);
        // For code 0 this is the line that must be absent, with the number 0 in it.
        std::string line = "\n\n\nERROR:  Vorev Error Exit Number = " + std::to_string(r.code) + "\n\n";
        EXPECT_EQ(res.output.find(line) != std::string::npos, r.code_line) << r.code;
        EXPECT_EQ(res.output.find(r.waits ? k_completed_wait : k_completed) != std::string::npos, true) << r.code;
    }
}

TEST(ContinuePrompt, ThreeOutcomes) {
    const std::string question = "\nType Y to continue coding application program,\n"
                                 "       press any other key to terminate Vorev.\n\n";
    struct row {
        std::vector<std::string> args;
        std::string input;
        int code;
        bool returned;
        bool completion;
    };
    // The first character decides, in either case: "yes" continues, while " Y" does not because
    // the leading blank is not skipped. End of input counts as a refusal, code 3. With AUTORUN
    // even a "Y" does not continue: the run ends with code 4 and, unlike a refusal, prints the
    // completion text.
    const row rows[] = {
        {{"continue"}, "Y\n", 0, true, false},
        {{"continue"}, "yes\n", 0, true, false},
        {{"continue"}, "n\n", 3, false, false},
        {{"continue"}, " Y\n", 3, false, false},
        {{"continue"}, "", 3, false, false},
        {{"continue", "AUTORUN"}, "Y\n", 4, false, true},
    };
    for (const row& r : rows) {
        work_dir d;
        run_result res = run_program(PROBE_EXE, r.args, r.input, d);
        EXPECT_EQ(res.exit_code, r.code) << r.input;
        // The question must open the output in every row, including the AUTORUN one where the
        // answer has no effect.
        EXPECT_EQ(res.output.rfind(question, 0), 0u) << r.input;
        EXPECT_EQ(res.output.find("<returned>") != std::string::npos, r.returned) << r.input;
        EXPECT_EQ(res.output.find("Vorev Continuing .........\n") != std::string::npos, r.returned) << r.input;
        // The shared opening words are searched for, so either form of the completion text counts.
        EXPECT_EQ(res.output.find("Coder Completed") != std::string::npos, r.completion) << r.input;
    }
}
}  // namespace
