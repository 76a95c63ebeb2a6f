// Whole runs of coder over input that the readers must refuse: each ends with exit
// code 2 and a message naming where the fault is, and none of them waits for ever.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {
// Seconds a run may take. A reader stuck on endless input then shows up as timed_out instead of
// hanging the whole test.
constexpr int k_bound_s = 120;

// The text is a complete application file. The message is looked up as a substring of the output,
// so its spacing and punctuation must match exactly.
struct bad_app {
    const char* what;
    std::string text;
    const char* message;
};

// Values are passed on as given, so the caller supplies the quotes around a text value itself, as
// the RATEGRP entries below do.
std::string with_block(const std::string& type, const std::string& name,
                       const std::map<std::string, std::string>& values) {
    cdr_app app;
    app.sys_info().block(type, name, 2, values);
    return app.text();
}

TEST(BadInput, RefusedApplicationsEndWithCodeTwo) {
    // The NUL case gives std::string the length 5, because the constructor without a length would
    // stop at "ab" and the application would hold no NUL.
    const std::vector<bad_app> cases = {
        {"a number that is not one", with_block("A_NAME", "A1", {{"RATEGRP", "\"20\""}, {"IN", "-nan"}}),
         "Error: Block A1, field IN: the number -nan does not fit a REAL."},
        {"a minus alone", with_block("A_NAME", "A1", {{"RATEGRP", "\"20\""}, {"IN", "-"}}),
         "Error: Block A1, field IN: \"-\" is not a number."},
        {"a number too large", with_block("A_NAME", "A1", {{"RATEGRP", "\"20\""}, {"IN", "1e300"}}),
         "Error: Block A1, field IN: the number 1e300 does not fit a REAL."},
        {"a time too long", with_block("T_NAME", "T1", {{"RATEGRP", "\"20\""}, {"IN", "1e16"}}),
         "Error: Block T1, field IN: the time 1e16 is out of range."},
        {"a NUL in a text", with_block("S_NAME", "S1", {{"RATEGRP", "\"20\""}, {"IN", std::string("ab\0cd", 5)}}),
         "Error: The value line of field IN in block S1 holds the control character with code 0."},
        {"a table that never ends",
         with_block("ACT_CORR", "AC", {{"RATEGRP", "\"20\""}, {"NUM_POINTS", "5"}, {"FILE", "/dev/zero"},
                                       {"D_TABLE", "\"FLOWTAB\""}}),
         "Error:  File \"/dev/zero\" is not a regular file."},
    };
    for (const bad_app& c : cases) {
        work_dir d;
        d.write("APP.CDR", c.text);
        const open_input_result r = run_coder_open_input({"APP", "AUTORUN"}, "", d, {}, k_bound_s);
        SCOPED_TRACE(std::string(c.what) + "\n" + r.run.output);
        // The exit code of a run cut off by the bound says nothing about the refusal, so the test
        // stops here.
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.run.exit_code, 2);
        EXPECT_NE(r.run.output.find(c.message), std::string::npos);
        EXPECT_FALSE(d.exists("APP.out"));
    }
}

TEST(BadInput, ApplicationFileThatIsAPipe) {
    work_dir d;
    // Nothing opens this pipe for writing, so a blocking open for reading would not return. The
    // refusal has to come from the file's type.
    ASSERT_EQ(::mkfifo(d.file("APP.CDR").c_str(), 0600), 0);
    const open_input_result r = run_coder_open_input({"APP", "AUTORUN"}, "", d, {}, k_bound_s);
    SCOPED_TRACE(r.run.output);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.run.exit_code, 2);
    EXPECT_NE(r.run.output.find("Error in READUST: Application file APP.CDR is not a regular file"), std::string::npos);
}
}  // namespace
