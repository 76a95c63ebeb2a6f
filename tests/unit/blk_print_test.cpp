// DATA_OUT and MESSAGEOUT on blocks made from the built-in templates: the task
// creation and stop lines, the task routines, the block code, the split of long
// print statements and the refusals of texts the code cannot do without.
#include <gtest/gtest.h>

#include "gen_fixture.h"

#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "comm/blk_print.h"
#include "comm/blk_sio.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/settings.h"
#include "generators.h"

namespace {

// Points standard output at the stderr descriptor, because EXPECT_EXIT matches its pattern against
// the child's stderr only. It is called inside the death statement, so the redirection stays in
// the child process and the output of the other tests is untouched.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// A regular expression that matches `text` literally.
std::string literally(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // The backslash is in the set too, so one in the text comes out doubled. A message that
        // ends in "value." becomes "value\." and its dot no longer matches just any character.
        if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) out.push_back('\\');
        out.push_back(ch);
    }
    return out;
}

// Fixture for the two print block types. Tests build a block with make, run its generator and
// compare the captured text: the block code in code_, declarations, start and stop lines in the
// other base class captures, and the task routines in qxsp_, which this class adds. The block tree
// and the platform flags are global, so both are reset before and after each test.
class PrintBlocks : public gen_fixture {
protected:
    PrintBlocks() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init | s_rt_v | s_kill}) {}
    void SetUp() override {
        reset_block_tree();
        gen_fixture::SetUp();
        reset_platform_flags();
        // The CPU board case, in which DATA_OUT is expected to keep a process id and write a stop
        // line. These assignments follow the reset so that it cannot undo them; a test for another
        // platform changes cpu_5200_family itself.
        platform_flags.cpu_5200_family = 1;
        platform_flags.cpu_kind = 2;
        // The task routine stream is not in the set given to the base class, so it is connected by
        // hand.
        output_streams.tmp_qxsp = qxsp_.file();
    }
    void TearDown() override {
        // The stream pointer is global while qxsp_ ends with the fixture object, so it is cleared
        // here and cannot outlive the capture.
        output_streams.tmp_qxsp = nullptr;
        gen_fixture::TearDown();
        reset_platform_flags();
        reset_block_tree();
    }

    // A block of `type` in the 160 ms group named `name` with C identifier `id`: outputs
    // and computed fields read "s_<field>", inputs named in `wired` "w_<field>" from
    // another block, other inputs and parameters `values` or their template default
    // (the values to print 1.0 and TRUE);
    // `instances` copies of each repeat group.
    block_rec& make(const char* type, const std::string& name, const std::string& id, int instances,
                    const std::map<std::string, std::string>& values, const std::set<std::string>& wired = {}) {
        block_rec* b = insert_block(name);
        b->cname = id;
        // The first callback gives each template field its text, the second answers how often a
        // repeat group occurs. With 2 instances the fields of a group come out as A_STR_1 and
        // A_STR_2.
        add_template_fields(
            *b, type,
            [&](field_rec& f, const template_field* tf, int pos, int) {
                // A null direction becomes an empty string, which keeps the comparisons with ">"
                // and "=" below valid.
                const std::string dir = tf->direction != nullptr ? tf->direction : "";
                // The order of the branches decides. The first field of kind 0 holds the rate
                // group, quotes included, whatever the caller passes. After that a wired name
                // beats an entry in values, and an entry in values beats the "s_" text of an
                // output and the 1.0 and TRUE given to the values to print.
                if (pos == 0 && tf->kind == 0)
                    f.value = "\"160\"";
                else if (tf->kind == 1)
                    f.value = "";
                else if (wired.count(f.name) != 0) {
                    // All wired inputs share one producer. The field behind it is never filled in,
                    // so a test can rely on the pointer being set but not on what it points to.
                    f.producer = &producer_;
                    f.value = "w_" + f.name;
                } else if (values.count(f.name) != 0)
                    f.value = values.at(f.name);
                else if (dir == ">" || dir == "=")
                    f.value = "s_" + f.name;
                else if (f.name.rfind("A_IN_", 0) == 0)
                    f.value = "1.0";
                else if (f.name.rfind("B_IN_", 0) == 0)
                    f.value = "TRUE";
                else
                    f.value = default_of(tf);
            },
            [&](const template_field*, size_t) { return instances; });
        return *b;
    }

    captured qxsp_;
    field_rec producer_;
};

// Two analog and two boolean values, an enable and a port choice that are read on
// every pass: every line of the task, its creation and stop, and the block code.
TEST_F(PrintBlocks, DataOutWritesItsTaskAndTheHandshake) {
    // PANEL.OUT and PANEL_OUT_7 differ on purpose: the dot cannot stand in a C identifier, so each
    // generated name has to come from cname and not from the block name.
    block_rec& b = make("DATA_OUT", "PANEL.OUT", "PANEL_OUT_7", 2,
                        {{"F_PORT", "mr_i[1]"}, {"T_PORT", "mr_i[2]"}, {"A_STR_1", "\"Speed=\""},
                         {"A_STR_2", "\"Temp=\""}, {"B_STR_1", "\"Run=\""}, {"B_STR_2", "\"Trip=\""}},
                        {"B_ENABLE", "CTRL", "RST", "PORT_SEL", "A_IN_1", "A_IN_2", "B_IN_1", "B_IN_2"});
    ASSERT_TRUE(generate_block("DATA_OUT", b, code_pass::groups));
    EXPECT_EQ(init_.text(),
              "   QXOS_ResumeProcess(_PANEL_OUT_7_Pid=QXOS_CreateProcess((QXOS_PROCESS)PANEL_OUT_7,REGIONSIZE,"
              "_FREERUN_PRIO,\"PANEL_OUT_7\",0));\n");
    EXPECT_EQ(hdr_.text(), "extern QXOS_PROCESSID _PANEL_OUT_7_Pid;\n\nextern QXOS_PROCESS   PANEL_OUT_7(void *pParam);\n");
    // The process id is defined here once, while the header stream above only declares it extern.
    EXPECT_EQ(rt_v_.text(), "QXOS_PROCESSID _PANEL_OUT_7_Pid;\n");
    // The stop line tests the id first, so a process that was not created is not killed.
    EXPECT_EQ(kill_.text(), "   if (_PANEL_OUT_7_Pid != 0)\n      QXOS_KillProcess(_PANEL_OUT_7_Pid);\n");
    // The port is chosen again on every pass, since s_P_TEMP can change while the task runs: TRUE
    // takes T_PORT, here mr_i[2], and FALSE takes F_PORT. Analog values and boolean values go into
    // separate print statements, with %f and %B. The doubled backslashes leave an \n escape in the
    // generated source, not a line break.
    EXPECT_EQ(qxsp_.text(),
              "QXOS_PROCESS PANEL_OUT_7(void *pParam)\n"
              "{\n"
              "int ti1;\n"
              "QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n"
              "QXOS_SleepMillisec(1000); /* Delay For Sys Startup  */\n"
              "while(1)\n"
              "   {\n"
              "   QXOS_SleepMillisec(100);\n"
              "   if (s_P_TEMP)\n"
              "      ti1 = mr_i[2];\n"
              "   else\n"
              "      ti1 = mr_i[1];\n"
              "   if(s_PRINTING)\n"
              "      {\n"
              "      if (s_PRINT_UP == FALSE)\n"
              "         {\n"
              "         QXIO_devOpen(ti1);\n"
              "         QXIO_devPrintf(ti1,\"%s%f\\n%s%f\\n\",\"Speed=\",s_T_A_1,\"Temp=\",s_T_A_2);\n"
              "         QXIO_devPrintf(ti1,\"%s%B\\n%s%B\\n\",\"Run=\",s_T_B_1,\"Trip=\",s_T_B_2);\n"
              "         QXIO_devClose(ti1);\n"
              "         s_PRINT_UP = TRUE;\n"
              "         }\n"
              "      }\n"
              "   else\n"
              "      {\n"
              "      s_PRINT_UP = FALSE;\n"
              "      }\n"
              "   }\n"
              "}\n");
    // The block code and the task hand over through flags. A pass with CTRL and s_OK_TO_OUT copies
    // the inputs, sets s_PRINTING and clears s_OK_TO_OUT. The task prints once and sets
    // s_PRINT_UP, on which the block code clears s_PRINTING and s_BUSY, and the task then clears
    // s_PRINT_UP. RST only records itself in s_OK_RST while it is TRUE; s_OK_TO_OUT returns when
    // it falls, so one reset pulse allows one more printout.
    EXPECT_EQ(code_.text(),
              "if (w_B_ENABLE == TRUE)  {\n"
              "s_P_TEMP = w_PORT_SEL;\n"
              "if(w_CTRL && s_OK_TO_OUT)\n"
              "   {\n"
              "   s_T_A_1 = w_A_IN_1;\n"
              "   s_T_A_2 = w_A_IN_2;\n"
              "   s_T_B_1 = w_B_IN_1;\n"
              "   s_T_B_2 = w_B_IN_2;\n"
              "   s_PRINTING = TRUE;\n"
              "   s_BUSY = TRUE;\n"
              "   s_OK_TO_OUT = FALSE;\n"
              "   }\n"
              "if(w_RST)\n"
              "   {\n"
              "   s_OK_RST = TRUE;\n"
              "   }\n"
              "else\n"
              "   {\n"
              "   if(s_OK_RST)\n"
              "      {\n"
              "      s_OK_TO_OUT = TRUE;\n"
              "      s_OK_RST = FALSE;\n"
              "      }\n"
              "   }\n"
              "if (s_PRINT_UP == TRUE)\n"
              "   {\n"
              "   s_PRINTING = FALSE;\n"
              "   s_BUSY = FALSE;\n"
              "   }\n"
              "}\n");
}

// Constant enables and port choices, the platforms without a task identity, and the
// simulation build.
TEST_F(PrintBlocks, DataOutConstantsAndPlatforms) {
    struct variant {
        const char* what;
        std::map<std::string, std::string> values;
        int platform;  // 0 CPU board, 1 no CPU board, 2 simulation
        // The creation text must match in full, port_line must stand directly between the sleep
        // and the s_PRINTING test, and code_start must open the block code.
        const char* init, *port_line, *code_start;
    };
    const char* const pid_start =
        "   QXOS_ResumeProcess(_D_1_Pid=QXOS_CreateProcess((QXOS_PROCESS)D_1,REGIONSIZE,_FREERUN_PRIO,\"D_1\",0));\n";
    // Each code_start begins with the CTRL test, which shows that a constant enable writes no
    // enclosing if and a constant port choice no s_P_TEMP line. The simulation row gives neither
    // field, so the template defaults have to act as enabled and as F_PORT.
    const variant variants[] = {
        {"enable TRUE, port FALSE", {{"B_ENABLE", "TRUE"}, {"PORT_SEL", "FALSE"}, {"F_PORT", "mr_i[1]"}}, 0, pid_start,
         "   ti1 = mr_i[1];\n", "if(FALSE && s_OK_TO_OUT)\n"},
        // The port not chosen need not be given.
        {"port TRUE in any case", {{"B_ENABLE", "true"}, {"PORT_SEL", "True"}, {"T_PORT", "mr_i[2]"}}, 1,
         " QXOS_ResumeProcess(QXOS_CreateProcess((QXOS_PROCESS)D_1,REGIONSIZE,_FREERUN_PRIO,\"D_1\",0));\n",
         "   ti1 = mr_i[2];\n", "if(FALSE && s_OK_TO_OUT)\n"},
        {"simulation", {{"F_PORT", "mr_i[1]"}}, 2, "   //Don't create DATA_OUT for simulation: D\n",
         "   ti1 = mr_i[1];\n", "if(FALSE && s_OK_TO_OUT)\n"},
    };
    for (const variant& v : variants) {
        // Every row inserts a block named D again, so the tree is emptied first.
        reset_block_tree();
        platform_flags.cpu_5200_family = v.platform == 0 ? 1 : 0;
        simulate_mode = v.platform == 2 ? 1 : 0;
        // New captures for each row keep the text of one variant out of the comparison of the
        // next.
        captured code, init, qxsp, kill, rt_v;
        output_streams.current_block = code.file();
        output_streams.tmp_init = init.file();
        output_streams.tmp_qxsp = qxsp.file();
        output_streams.tmp_rt_v = rt_v.file();
        f_kill.f = kill.file();
        block_rec& b = make("DATA_OUT", "D", "D_1", 1, v.values);
        gen_data_out(b);
        EXPECT_EQ(init.text(), v.init) << v.what;
        // Matching the sleep, the port line and the print test as one piece proves that no if or
        // else surrounds the port assignment.
        EXPECT_TRUE(has(qxsp.text(), std::string("   QXOS_SleepMillisec(100);\n") + v.port_line + "   if(s_PRINTING)\n"))
            << v.what << qxsp.text();
        EXPECT_EQ(code.text().rfind(v.code_start, 0), 0u) << v.what << code.text();
        // Only the CPU board row stores a process id, so only there is something to define and to
        // stop.
        EXPECT_EQ(kill.text().empty(), v.platform != 0) << v.what;
        EXPECT_EQ(rt_v.text().empty(), v.platform != 0) << v.what;
    }
    // Back to a normal build, so that the empty output below is owed to the enable and not to
    // simulation mode.
    simulate_mode = 0;

    // Any other constant enable: nothing at all, not even the task.
    reset_block_tree();
    captured code, init, qxsp, hdr;
    output_streams.current_block = code.file();
    output_streams.tmp_init = init.file();
    output_streams.tmp_qxsp = qxsp.file();
    output_streams.tmp_hdr = hdr.file();
    // F_PORT is left out as well. An enabled block would be refused for that, so this also shows
    // that the enable is decided before the port is needed.
    block_rec& off = make("DATA_OUT", "OFF", "OFF_2", 1, {{"B_ENABLE", "FALSE"}});
    ASSERT_TRUE(generate_block("DATA_OUT", off, code_pass::groups));
    // Joining the four texts lets one comparison prove that all of them are empty.
    EXPECT_EQ(code.text() + init.text() + qxsp.text() + hdr.text(), "");
}

// The labels' texts (quotes included) plus 15 per value bound a statement to 150: a
// value that would pass it starts a new statement, and a label longer than the bound
// by itself leaves an empty statement before it.
TEST_F(PrintBlocks, DataOutSplitsLongPrintStatements) {
    const std::string l68 = "\"" + std::string(68, 'a') + "\"";   // 70 + 15 = 85
    const std::string l140 = "\"" + std::string(138, 'b') + "\"";  // 140 + 15 = 155
    // The first label counts 85 and a second one would make 170, so it opens a new statement,
    // where "c" with 3 + 15 = 18 still fits. The label l140 counts 155 and passes the bound alone,
    // hence the empty statement before it. The expected text keeps "d" and "e" beside it, so its
    // 155 is not held against the values that follow.
    block_rec& b = make("DATA_OUT", "D", "D_1", 3,
                        {{"F_PORT", "mr_i[1]"}, {"A_STR_1", l68}, {"A_STR_2", l68}, {"A_STR_3", "\"c\""},
                         {"B_STR_1", l140}, {"B_STR_2", "\"d\""}, {"B_STR_3", "\"e\""}});
    gen_data_out(b);
    const std::string t = qxsp_.text();
    const std::string p = "         QXIO_devPrintf(ti1,";
    // The match runs on to the close call, so a further print statement at the end would fail the
    // test.
    EXPECT_TRUE(has(t, p + "\"%s%f\\n\"," + l68 + ",s_T_A_1);\n" + p + "\"%s%f\\n%s%f\\n\"," + l68 +
                           ",s_T_A_2,\"c\",s_T_A_3);\n" + p + "\"\");\n" + p + "\"%s%B\\n%s%B\\n%s%B\\n\"," + l140 +
                           ",s_T_B_1,\"d\",s_T_B_2,\"e\",s_T_B_3);\n         QXIO_devClose(ti1);\n"))
        << t;
}

// Every message with its own arming: a reset read on every pass re-arms it when it
// falls, a reset constant TRUE only records the reset, any other constant nothing.
TEST_F(PrintBlocks, MessageOutWritesEachMessageWithItsArming) {
    // The three messages cover the three kinds of reset: RST_1 is wired, RST_2 is a constant TRUE
    // in lower case, and RST_3 is constant FALSE.
    block_rec& b = make("MESSAGEOUT", "ALARM.TEXT", "ALARM_TEXT_3", 3,
                        {{"F_PORT", "mr_i[1]"}, {"T_PORT", "mr_i[2]"}, {"STR_1", "\"Trip\\r\\n\""},
                         {"STR_2", "\"ok\""}, {"STR_3", "\"50%\""}, {"RST_2", "true"}, {"RST_3", "FALSE"},
                         {"CTRL_3", "TRUE"}},
                        {"PORT_SEL", "CTRL_1", "CTRL_2", "RST_1"});
    ASSERT_TRUE(generate_block("MESSAGEOUT", b, code_pass::groups));
    EXPECT_EQ(hdr_.text(), "\nextern QXOS_PROCESS   ALARM_TEXT_3(void *pParam);\n\nextern QXOS_PROCESSID _ALARM_TEXT_3mess;\n");
    EXPECT_EQ(init_.text(),
              "  QXOS_ResumeProcess(_ALARM_TEXT_3mess=QXOS_CreateProcess((QXOS_PROCESS)ALARM_TEXT_3,REGIONSIZE,"
              "_FREERUN_PRIO,\"ALARM_TEXT_3\",0));\n");
    // MESSAGEOUT defines its process id in the RAM stream, where DATA_OUT uses the rt_v stream.
    EXPECT_EQ(ram_.text(), "QXOS_PROCESSID _ALARM_TEXT_3mess;\n");
    EXPECT_EQ(kill_.text(), "   if (_ALARM_TEXT_3mess != 0)\n      QXOS_KillProcess(_ALARM_TEXT_3mess);\n");
    // Builds the expected send step of message n. The length is that of the string at run time:
    // quotes do not count and an escape counts as one, so "Trip\r\n" gives 6. The percent sign in
    // "50%" stays single, because the text goes to a write call and not through a print format.
    auto send = [](int n, const char* text, int length) {
        const std::string k = std::to_string(n);
        return "   if(s_CTRL_D_" + k + " && s_OK_RST_" + k + ")\n      {\n      QXIO_devOpen(ti1);\n" +
               "      QXIO_devWrite (ti1," + text + "," + std::to_string(length) + ");\n" +
               "      QXIO_devClose(ti1);\n      s_OK_RST_" + k + " = FALSE;\n      }\n";
    };
    // Only message 1 has the full step that waits for its reset to fall and then sets s_OK_RST_1.
    // Message 2 gets the single s_RST_T_2 line and message 3 goes straight to the end of the loop.
    EXPECT_EQ(qxsp_.text(),
              "\n/*      ****MESSAGEOUT BLOCK****       */\n"
              "\nQXOS_PROCESS ALARM_TEXT_3(void *pParam)\n"
              "{\n"
              "int   ti1;\n"
              "QXOS_WaitSemaphore(app_inited,QXOS_NOTIMELIMIT);\n"
              "QXOS_SleepMillisec(1000);  /*  Delay For System Startup  */\n"
              "while(1)\n"
              "   {\n"
              "   QXOS_SleepMillisec(100);\n"
              "   if(s_P_TEMP)\n"
              "      {\n"
              "      ti1 = mr_i[2];\n"
              "      }\n"
              "   else\n"
              "      {\n"
              "      ti1 = mr_i[1];\n"
              "      }\n" +
                  send(1, "\"Trip\\r\\n\"", 6) +
                  "   if(s_RST_D_1)\n"
                  "      {\n"
                  "      s_RST_T_1 = TRUE;\n"
                  "      }\n"
                  "   else\n"
                  "      {\n"
                  "      if(s_RST_T_1)\n"
                  "         {\n"
                  "         s_RST_T_1 = FALSE;\n"
                  "         s_OK_RST_1 = TRUE;\n"
                  "         }\n"
                  "      }\n" +
                  send(2, "\"ok\"", 2) + "      s_RST_T_2 = TRUE;\n" + send(3, "\"50%\"", 3) +
                  "   }\n"
                  "}\n");
    // The block code only copies its inputs into fields the task reads, for constants too. A
    // constant keeps the caller's spelling, so RST_2 appears as "true".
    EXPECT_EQ(code_.text(),
              "s_P_TEMP = w_PORT_SEL;\n"
              "s_RST_D_1 = w_RST_1;\n"
              "s_CTRL_D_1 = w_CTRL_1;\n"
              "s_RST_D_2 = true;\n"
              "s_CTRL_D_2 = w_CTRL_2;\n"
              "s_RST_D_3 = FALSE;\n"
              "s_CTRL_D_3 = TRUE;\n");
}

// In a simulation build only the creation line gives way to a comment; a constant
// port choice is one line with the chosen port.
TEST_F(PrintBlocks, MessageOutInSimulationAndWithAConstantPort) {
    simulate_mode = 1;
    block_rec& b = make("MESSAGEOUT", "M", "M_1", 1,
                        {{"PORT_SEL", "TRUE"}, {"T_PORT", "mr_i[2]"}, {"STR_1", "\"x\""}, {"CTRL_1", "FALSE"},
                         {"RST_1", "FALSE"}});
    gen_messageout(b);
    EXPECT_EQ(init_.text(), "   //Don't create MESSAGEOUT for simulation: M\n");
    EXPECT_TRUE(has(hdr_.text(), "extern QXOS_PROCESSID _M_1mess;\n"));
    EXPECT_EQ(ram_.text(), "QXOS_PROCESSID _M_1mess;\n");
    // No creation line assigns the id in this build, so its test against zero is what keeps the
    // stop line from acting.
    EXPECT_EQ(kill_.text(), "   if (_M_1mess != 0)\n      QXOS_KillProcess(_M_1mess);\n");
    EXPECT_TRUE(has(qxsp_.text(), "   QXOS_SleepMillisec(100);\n      ti1 = mr_i[2];\n   if(s_CTRL_D_1 && s_OK_RST_1)\n"))
        << qxsp_.text();
}

// A text that the code would write as an expression or a port must be there.
TEST_F(PrintBlocks, RefusesTextsTheCodeCannotDoWithout) {
    struct refusal {
        const char* type;
        std::map<std::string, std::string> values;
        const char* message;
    };
    // Each row leaves out or blanks one needed text and supplies those checked before it. An empty
    // A_IN_1 or B_IN_1 has to be passed explicitly, since make would fill in 1.0 or TRUE. The two
    // port rows differ in wording: a constant TRUE choice reports T_PORT as required.
    const refusal refusals[] = {
        {"DATA_OUT", {{"A_STR_1", "\"a\""}}, "Error:  Block B: field F_PORT holds no value.\n"},
        {"DATA_OUT", {{"PORT_SEL", "TRUE"}}, "Error:  Block B: field T_PORT is required and holds no value.\n"},
        {"DATA_OUT", {{"F_PORT", "mr_i[1]"}, {"A_IN_1", ""}}, "Error:  Block B: field A_IN_1 holds no value.\n"},
        {"DATA_OUT", {{"F_PORT", "mr_i[1]"}, {"B_IN_1", ""}},
         "Error:  Block B: field B_IN_1 holds no value.\n"},
        {"MESSAGEOUT", {{"F_PORT", "mr_i[1]"}, {"CTRL_1", "TRUE"}, {"RST_1", "TRUE"}},
         "Error:  Block B: field STR_1 holds no value.\n"},
        {"MESSAGEOUT", {{"F_PORT", "mr_i[1]"}, {"STR_1", "\"x\""}, {"RST_1", "TRUE"}},
         "Error:  Block B: field CTRL_1 holds no value.\n"},
        {"MESSAGEOUT", {{"F_PORT", "mr_i[1]"}, {"STR_1", "\"x\""}, {"CTRL_1", "TRUE"}},
         "Error:  Block B: field RST_1 holds no value.\n"},
    };
    for (const refusal& r : refusals) {
        reset_block_tree();
        block_rec& b = make(r.type, "B", "B_1", 1, r.values);
        // The comma expression redirects the output before the generator runs, so the message
        // reaches the stream that is matched. The generator must end the child with exit code 2;
        // returning normally fails the test.
        EXPECT_EXIT((console_to_stderr(), generate_block(r.type, b, code_pass::groups)), ::testing::ExitedWithCode(2),
                    literally(r.message))
            << r.message;
    }
}

}  // namespace
