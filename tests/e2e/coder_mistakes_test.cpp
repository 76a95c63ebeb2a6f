// The mistakes made with coder in a folder that holds a good build: each row is run
// there and must give its message and exit code and leave every file of the good
// build as it was, with no file added. And a run stopped by Ctrl-C while it writes
// leaves the previous files whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {



std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// An edit of the example application: line `at` (from 1), which must read `was`, is
// replaced by `now` (several lines when it holds line ends); with `insert`, `now` goes
// before that line instead.
struct line_edit {
    int at;
    std::string was;
    std::string now;
    bool insert = false;
};

std::string edited_loop(const line_edit& e) {
    std::vector<std::string> lines = lines_of(file_text(EXAMPLE_DIR "/LOOP.CDR"));
    if (e.at < 1 || static_cast<size_t>(e.at) > lines.size() || lines[static_cast<size_t>(e.at) - 1] != e.was) {
        ADD_FAILURE() << "examples/LOOP.CDR line " << e.at << " is not \"" << e.was << "\"";
        return std::string();
    }
    const auto pos = lines.begin() + (e.at - 1);
    if (e.insert) {
        lines.insert(pos, e.now);
    } else {
        *pos = e.now;
    }
    return joined(lines);
}

std::vector<std::string> differences(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
    std::vector<std::string> out;
    for (const auto& [name, content] : after) {
        const auto was = before.find(name);
        if (was == before.end())
            out.push_back("added " + name);
        else if (was->second != content)
            out.push_back("changed " + name);
    }
    for (const auto& [name, content] : before)
        if (after.count(name) == 0) out.push_back("removed " + name);
    return out;
}

// A mistake made in a folder that holds a good build of the example application.
struct mistake {
    const char* what;
    std::vector<std::string> args;
    line_edit edit;              // of LOOP.CDR, written as BAD.CDR; none when `at` is 0
    std::vector<std::string> messages;
    int exit_code;
};
const std::vector<std::string> bad = {"BAD", "AUTORUN"};

// Builds the example application in `d`: the good build the mistakes must leave whole.
void build_good_loop(const work_dir& d) {
    std::filesystem::copy_file(EXAMPLE_DIR "/LOOP.CDR", d.file("LOOP.CDR"));
    const run_result good = run_coder({"LOOP", "AUTORUN"}, "", d);
    ASSERT_EQ(good.exit_code, 0) << good.output;
    ASSERT_TRUE(d.exists("LOOP.out"));
    ASSERT_TRUE(d.exists("HMI_PT.xls"));
}

// Runs each mistake in `d`: its messages and exit code, and every file of the folder
// as it was, none added; then the good application still builds there.
void expect_each_refused(const work_dir& d, const std::vector<mistake>& rows) {
    for (const mistake& r : rows) {
        if (r.edit.at != 0) d.write("BAD.CDR", edited_loop(r.edit));
        const std::map<std::string, std::string> before = files_under(d.path());
        const run_result run = run_coder(r.args, "", d);
        EXPECT_EQ(run.exit_code, r.exit_code) << r.what << "\n" << run.output;
        for (const std::string& m : r.messages)
            EXPECT_NE(run.output.find(m), std::string::npos) << r.what << ": no \"" << m << "\" in\n" << run.output;
        EXPECT_EQ(run.output.find("Error compiling"), std::string::npos) << r.what << ": handed to the compiler";
        EXPECT_EQ(differences(before, files_under(d.path())), std::vector<std::string>{}) << r.what;
    }
    // The good application still builds in the folder: the rows broke nothing.
    const run_result again = run_coder({"LOOP", "AUTORUN"}, "", d);
    EXPECT_EQ(again.exit_code, 0) << again.output;
}

}  // namespace

TEST(CoderMistakes, EachIsNamedWithItsExitCodeAndLeavesTheGoodBuildWhole) {
    work_dir d;
    build_good_loop(d);
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<mistake> rows = {
        {"mistyped base name", {"LOPP", "AUTORUN"}, {0, "", ""},
         {"Unable to open Application file LOPP.CDR"}, 2},
        {"empty line before a record", bad, {237, "LAG", "", true},
         {"An empty line ends the records of the application file, but a block record of type LAG follows it"}, 2},
        {"unknown block type", bad, {237, "LAG", "LAGG"},
         {"Error: LAGG template block name not found.\n"
          "The record of block PLANT at line 237 of BAD.CDR has the type LAGG, which is no template.\n"},
         2},
        {"bad rate group", bad, {240, "\"20\"", "\"25\""},
         {"Bad Rate Group > \"25\" < encountered!\n"
          "Block PLANT, field RATEGRP (line 240 of BAD.CDR): the rate groups of a LAG block are \"160\", \"80\", "
          "\"40\", \"20\", \"10\" and \"5\".\n"},
         255},
        {"two blocks of one name", bad, {201, "PID", "ZMINUS1\nPV\n3 field count; Block ID = 30\n\"20\"\nPLANT.LAG", true},
         {"Two blocks are named PV: a ZMINUS1 block at line 197 and a ZMINUS1 block at line 202 of BAD.CDR"}, 2},
        {"tuning limit not a number", bad, {226, "100.0", "abc"},
         {"Block LOOP.SP, field HI_LIM (line 226 of BAD.CDR): the value abc is neither a number constant nor the "
          "name of an output"},
         2},
        {"tunable start value outside the range and its tuning limits", bad, {209, "*1.5", "*75.0"},
         {"Block LOOP, field INT_GN (line 209 of BAD.CDR): the tunable start value 75.0 is outside its tuning "
          "limits 0.0 .. 50.0 (block LOOP.INT_GN)"},
         2},
        {"tunable start value outside the range without a tune block", bad, {211, "4.0", "*200.0"},
         {"Block LOOP, field S_D_R (line 211 of BAD.CDR): the tunable start value 200.0 is outside the field's "
          "range (0.01 100.0) and no tune block LOOP.S_D_R gives other limits"},
         2},
        {"tunable start value outside its tuning limits", bad, {206, "*0.8", "*12.0"},
         {"Block LOOP, field PROP_GN (line 206 of BAD.CDR): the tunable start value 12.0 is outside its tuning "
          "limits 0.0 .. 10.0 (block LOOP.PROP_GN)"},
         2},
        {"boolean input not a boolean", bad, {207, "", "MAYBE"},
         {"Block LOOP, field PROP_ONLY (line 207 of BAD.CDR): the value MAYBE is neither a boolean (TRUE or FALSE) "
          "constant nor the name of an output"},
         2},
        {"boolean parameter not a boolean", bad, {208, "", "MAYBE"},
         {"Block LOOP, field RATE_CTRL (line 208 of BAD.CDR): the value MAYBE is neither a boolean"}, 2},
        {"tunable boolean not a boolean", bad, {207, "", "*MAYBE"},
         {"Block LOOP, field PROP_ONLY (line 207 of BAD.CDR): the tunable value *MAYBE is not a boolean"}, 2},
        {"--help", {"--help"}, {0, "", ""}, {"Usage: coder [<base name> [switches...]]\n", "  AUTORUN ", "  SIMULATE "}, 0},
        {"-h", {"-h"}, {0, "", ""}, {"Usage: coder [<base name> [switches...]]\n", "  RMS_DATE=<text> "}, 0},
        {"unknown option", {"-x", "AUTORUN"}, {0, "", ""},
         {"ERROR:  Unknown option -x\n", "Usage: coder [<base name> [switches...]]\n"}, 2},
    };
    expect_each_refused(d, rows);
}

// A field's text that is neither a constant of the field's type and range, nor a
// reference to an output of the application, nor a form that a generator takes there
// is refused before the compiler sees it, naming block, field, value and line, and the
// nearest existing name where one is close.
TEST(CoderMistakes, FieldTextsThatNameNothingAreRefusedAndLeaveTheGoodBuildWhole) {
    work_dir d;
    build_good_loop(d);
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<mistake> rows = {
        {"a mistyped block in a reference", bad, {242, "LOOP.PID", "LOPO.PID"},
         {"Error: Block PLANT, field IN (line 242 of BAD.CDR): the value LOPO.PID names no output: the application "
          "has no block LOPO; did you mean LOOP.PID?\n"},
         2},
        {"a block that does not exist in a PID input", bad, {215, "PV.ZMINUS1", "SPEDE.ZMINUS1"},
         {"Error: Block LOOP, field PROC (line 215 of BAD.CDR): the value SPEDE.ZMINUS1 names no output: the "
          "application has no block SPEDE.\n"},
         2},
        {"an output that does not exist in a PID input", bad, {215, "PV.ZMINUS1", "PV.ZMINUS2"},
         {"Error: Block LOOP, field PROC (line 215 of BAD.CDR): the value PV.ZMINUS2 names no output: block PV has "
          "no field ZMINUS2; did you mean PV.ZMINUS1?\n"},
         2},
        {"an output that does not exist in a Modbus register's value", bad, {348, "PV.ZMINUS1", "PV.ZMINUS2"},
         {"Error: Block SLAVE, field AR_V_1 (line 348 of BAD.CDR): the value PV.ZMINUS2 names no output: block PV "
          "has no field ZMINUS2; did you mean PV.ZMINUS1?\n"},
         2},
        {"a field that is nowhere near one of the block", bad, {352, "LOOP.SP", "LOOP.SETPOINT"},
         {"Error: Block SLAVE, field AR_V_2 (line 352 of BAD.CDR): the value LOOP.SETPOINT names no output: block "
          "LOOP has no field SETPOINT; its output is PID.\n"},
         2},
        {"a mistyped port output", bad, {325, "MBTCP.TCP_P", "MBTCP.TCP"},
         {"Error: Block SLAVE, field PORT_1 (line 325 of BAD.CDR): the value MBTCP.TCP names no output: block MBTCP "
          "has no field TCP; did you mean MBTCP.TCP_P?\n"},
         2},
        {"an input that holds a constant for an output", bad, {242, "LOOP.PID", "LOOP.MIN_VAL"},
         {"Error: Block PLANT, field IN (line 242 of BAD.CDR): the value LOOP.MIN_VAL names no output: MIN_VAL of "
          "block LOOP is an input that is neither connected nor tunable; its output is PID.\n"},
         2},
        {"a bare block name for an output", bad, {215, "PV.ZMINUS1", "PV"},
         {"Error: Block LOOP, field PROC (line 215 of BAD.CDR): the value PV is the name of a block; an input names "
          "one of its outputs, as PV.ZMINUS1.\n"},
         2},
        {"a reference in a field that takes no connection", bad, {219, "0.05", "PV.ZMINUS1"},
         {"Error: Block LOOP, field TF (line 219 of BAD.CDR): the value PV.ZMINUS1 is not a number constant, and "
          "field TF takes no connection.\n"},
         2},
        {"a name in a number field", bad, {213, "0.0", "MINIMUM"},
         {"Error: Block LOOP, field MIN_VAL (line 213 of BAD.CDR): the value MINIMUM is neither a number constant nor "
          "the name of an output.\n"},
         2},
        {"text in an integer field", bad, {329, "1", "abc"},
         {"Error: Block SLAVE, field NET_ADDR_1 (line 329 of BAD.CDR): the value abc is neither an integer constant "
          "nor the name of an output.\n"},
         2},
        {"a real in an integer field", bad, {329, "1", "1.7"},
         {"Error: Block SLAVE, field NET_ADDR_1 (line 329 of BAD.CDR): the value 1.7 is not an integer constant (a "
          "whole number).\n"},
         2},
        {"a whole number in exponent form in an integer field", bad, {329, "1", "1e3"},
         {"Error: Block SLAVE, field NET_ADDR_1 (line 329 of BAD.CDR): the value 1e3 is not an integer constant"}, 2},
        {"a number in double quotes where the field takes none", bad, {329, "1", "\"2\""},
         {"Error: Block SLAVE, field NET_ADDR_1 (line 329 of BAD.CDR): the value \"2\" is a constant in double quotes, "
          "which this field does not take (the generated code would read a text); write it as 2.\n"},
         2},
        {"a boolean in double quotes", bad, {207, "", "\"TRUE\""},
         {"Error: Block LOOP, field PROP_ONLY (line 207 of BAD.CDR): the value \"TRUE\" is a constant in double "
          "quotes, which this field does not take (the generated code would read a text); write it as TRUE.\n"},
         2},
        {"a tunable start value in double quotes", bad, {206, "*0.8", "*\"0.8\""},
         {"Error: Block LOOP, field PROP_GN (line 206 of BAD.CDR): the value *\"0.8\" is a constant in double "
          "quotes, which this field does not take (the generated code would read a text); write it as *0.8.\n"},
         2},
        {"a reference in double quotes", bad, {215, "PV.ZMINUS1", "\"PV.ZMINUS1\""},
         {"Error: Block LOOP, field PROC (line 215 of BAD.CDR): the value \"PV.ZMINUS1\" is a reference in double "
          "quotes; write it without them, as PV.ZMINUS1.\n"},
         2},
        {"an integer beyond an INTEGER", bad, {329, "1", "4294967296"},
         {"Error: Block SLAVE, field NET_ADDR_1 (line 329 of BAD.CDR): the value 4294967296 does not fit an integer "
          "field (-2147483648 .. 2147483647).\n"},
         2},
        {"a choice outside its list", bad, {336, "\"DEFAULT\"", "\"SOMETIMES\""},
         {"Error: Block SLAVE, field BW_T_1 (line 336 of BAD.CDR): the value \"SOMETIMES\" is not one of the choices "
          "\"READ\" or \"DEFAULT\".\n"},
         2},
        {"a choice without its double quotes", bad, {362, "\"DEFAULT\"", "DEFAULT"},
         {"Error: Block SLAVE, field AW_T_1 (line 362 of BAD.CDR): the value DEFAULT is not one of the choices "
          "\"READ\" or \"DEFAULT\"; a choice is written with its double quotes.\n"},
         2},
        {"a choice in another letter case", bad, {336, "\"DEFAULT\"", "\"Read\""},
         {"Error: Block SLAVE, field BW_T_1 (line 336 of BAD.CDR): the value \"Read\" is not one of the choices "
          "\"READ\" or \"DEFAULT\"; a choice is written in the letter case of the template.\n"},
         2},
    };
    expect_each_refused(d, rows);
}

namespace {
using fields = std::map<std::string, std::string>;

// A CANopen network on port A of the CPU board that lists the node `node`.
cdr_app& can_network(cdr_app& app, const std::string& node) {
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("COPEN_NTW", "NA", 4,
               {{"RATEGRP", "\"20\""}, {"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"SYNC_RATE", "0"}, {"HB_PDCR_RT", "0"},
                {"NMT_MSTR", "2"}, {"AUTOGO2OP", "FALSE"}, {"NODE_OP", "TRUE"}, {"RCV_BF_SZ", "32"}},
               {{"RPTpdo", {{{"PDO_", node}}}}, {"RPTnmt", {{{"MSG_", ""}}}}});
    return app;
}

// The inputs of a node with the id `id` and the point `point` on its channel 1.
fields node_inputs(const std::string& id, const std::string& point) {
    return {{"NODE_ID", id},        {"INIT_PERM", "TRUE"},  {"ENABLE", "TRUE"}, {"NODE_INIT", "FALSE"},
            {"COMM_RST", "FALSE"},  {"NODE_T_EN", "FALSE"}, {"CH_1", point}};
}

// A thermocouple node with one point whose fields `point` set.
std::string thermocouple(const fields& point) {
    cdr_app app;
    can_network(app, "TC").block("FX_TC_8C", "TC", 10, node_inputs("12", "K1"));
    fields f = {{"RATEGRP", "\"20\""}, {"TC_TYPE", "\"K\""}, {"UNITS", "\"C\""}, {"HI_SP", "1000.0"}, {"LO_SP", "-1000.0"}};
    for (const auto& [k, v] : point) f[k] = v;
    return app.block("FX_TC", "K1", 20, f).text();
}

// An RTD node with one point whose fields `point` set.
std::string rtd(const fields& point) {
    cdr_app app;
    can_network(app, "RT").block("FX_RTD_8C", "RT", 10, node_inputs("10", "R1"));
    fields f = {{"RATEGRP", "\"20\""}, {"CURVE", "\"A\""}, {"OHM_VAL", "\"100\""}, {"UNITS", "\"C\""},
                {"HI_SP", "1000.0"},   {"LO_SP", "-1000.0"}};
    for (const auto& [k, v] : point) f[k] = v;
    return app.block("FX_RTD", "R1", 20, f).text();
}

// A binary-output node with one point, and its read-back enable.
std::string binary_outputs(const std::string& readback) {
    cdr_app app;
    fields node = node_inputs("12", "O1");
    node["RDBK_EN"] = readback;
    can_network(app, "BO").block("FX_BO_16C", "BO", 10, node);
    return app.block("FX_BOUT", "O1", 20, {{"RATEGRP", "\"20\""}, {"IN", "TRUE"}}).text();
}

// A field-bus master with one discrete-input block on the unit `unit`.
std::string fieldbus_unit(const std::string& unit) {
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("FBUS_M", "FBM", 10, {{"RATEGRP", "\"20\""}},
               {{"RPTp",
                 {{{"PORT_", "1"}, {"SCANRATE_", "0.1"}, {"TIME_OUT_", "1"}, {"CONN_TO_", "2.0"}, {"IP_ADR_1_", "127"},
                   {"IP_ADR_2_", "0"}, {"IP_ADR_3_", "0"}, {"IP_ADR_4_", "1"}}}},
                {"RPT", {{{"IO_B_", "\"BI1\""}}}}})
        .block("FBUS_BI", "BI1", 11, {{"UNIT_ID", unit}, {"BI_ADD", "\"1:1\""}}, {{"RPT", {{{"BI_D_", "FALSE"}}}}});
    return app.text();
}

// A rotary valve on the digital driver board of the Orvant II chassis.
std::string valve(const fields& settings) {
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 2, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 3, {}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("DIG_CHAN", "B1", 4, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"ADDR_", "V1"}}}}});
    fields f = {{"DVR_TYPE", "\"TAVREL_A\""}, {"FAIL_STATE", "\"TO_MIN\""}, {"IN", "10.0"},        {"FB_TOL_ALM", "2.0"},
                {"FB_DLY_ALM", "100.0"},      {"FB_TOL_SD", "4.0"},        {"FB_DLY_SD", "200.0"}, {"DMD_TOL_AL", "3.0"},
                {"DMD_DLY_AL", "50.0"},       {"DMD_CFIG", "\"485_ONLY\""}};
    for (const auto& [k, v] : settings) f[k] = v;
    return app.block("DIG_RVLV", "V1", 5, f).text();
}

// A step of a sequential chart that leaves for itself.
std::string chart_step(const std::string& init) {
    cdr_app app;
    app.sys_info()
        .block("ZMINUS1_B", "C1", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "C1.ZMINUS1_B"}})
        .block("SFC_STEP", "S1", 3, {{"RATEGRP", "\"20\""}, {"INIT", init}},
               {{"RPTs", {{{"SF_SEL_", "S1.TRAN_1"}}}}, {"RPTt", {{{"T_COND_", "C1.ZMINUS1_B"}}}}});
    return app.text();
}

// The ladder-logic values block with its memory size, on a UDP port whose source port
// is `port`.
std::string ladder_values(const std::string& mem_size, const std::string& port = "\"5050\"") {
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{{"ETHER_", "U1"}}}}})
        .block("UDP_P", "U1", 5,
               {{"S_PORT", port}, {"RMT_IP_1", "0"}, {"RMT_IP_2", "0"}, {"RMT_IP_3", "0"}, {"RMT_IP_4", "0"},
                {"RMT_PORT", "0"}})
        .block("LL_VALUES", "LL", 7, {{"PORT_1", "U1.UDP_P"}, {"MEM_SIZE", mem_size}},
               {{"RPTb", {{{"B_C_", "b"}}}}, {"RPTr", {{{"R_C_", "r"}}}}, {"RPTi", {{{"I_C_", "i"}}}}});
    return app.text();
}

// The line of the RATEGRP of block `name` in an application's text: the line after the
// count line that follows the block's name.
int rategrp_line(const std::string& text, const std::string& name) {
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i + 2 < lines.size(); ++i)
        if (lines[i] == name && lines[i + 1].find(" field count") != std::string::npos) return static_cast<int>(i) + 3;
    return 0;
}

// A block of `type` alone beside the system block, in the rate group `rategrp`, its
// repeat groups with one instance left at their defaults.
std::string lone_block(const std::string& type, const std::string& rategrp,
                       const std::vector<std::string>& groups = {}) {
    std::vector<cdr_group> g;
    for (const std::string& name : groups) g.push_back({name, {{}}});
    return cdr_app().sys_info().block(type, "B1", 2, {{"RATEGRP", rategrp}}, g).text();
}
}  // namespace

// A block runs in a rate group its template lists (or in one of the groups without
// per-pass code, which file_headers_test follows): a period its template does not list
// is refused like a choice outside its list, and a text that is no rate group is a bad
// rate group; both messages list the rate groups of the block's template.
TEST(CoderMistakes, ARateGroupTheTemplateDoesNotListIsRefusedWithTheTemplatesList) {
    const struct {
        const char* what;
        std::string app;
        std::string block;
        std::string message;  // after "Block <block>, field RATEGRP (line <n> of APP.CDR): "
        int exit_code;
    } rows[] = {
        {"the 1 ms group, which no template lists", lone_block("LAG", "\"1\""), "B1",
         "the value \"1\" is not one of the rate groups of a LAG block: \"160\", \"80\", \"40\", \"20\", \"10\" or "
         "\"5\".\n",
         2},
        {"a period faster than a thermocouple point takes", thermocouple({{"RATEGRP", "\"10\""}}), "K1",
         "the value \"10\" is not one of the rate groups of a FX_TC block: \"160\", \"80\", \"40\" or \"20\".\n", 2},
        {"a period beside the one of a load-sharing unit", lone_block("PMN_GEN", "\"20\""), "B1",
         "the value \"20\" is not one of the rate groups of a PMN_GEN block: \"40\".\n", 2},
        {"a period for the ladder-logic values", lone_block("LL_VALUES", "\"20\"", {"RPTb", "RPTr", "RPTi"}), "B1",
         "the value \"20\" is not one of the rate groups of a LL_VALUES block: \"LL\".\n", 2},
        {"no rate group at all", thermocouple({{"RATEGRP", "\"25\""}}), "K1",
         "the rate groups of a FX_TC block are \"160\", \"80\", \"40\" and \"20\".\n", 255},
        {"a rate group without its double quotes", lone_block("LAG", "20"), "B1",
         "the rate groups of a LAG block are \"160\", \"80\", \"40\", \"20\", \"10\" and \"5\".\n", 255},
    };
    for (const auto& r : rows) {
        work_dir d;
        d.write("APP.CDR", r.app);
        const run_result run = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(run.exit_code, r.exit_code) << r.what << "\n" << run.output;
        const std::string where =
            "Block " + r.block + ", field RATEGRP (line " + std::to_string(rategrp_line(r.app, r.block)) + " of APP.CDR): ";
        const std::string message = (r.exit_code == 2 ? "Error: " : "") + where + r.message;
        EXPECT_NE(run.output.find(message), std::string::npos) << r.what << ": no \"" << message << "\" in\n" << run.output;
        EXPECT_EQ(d.list(), std::vector<std::string>{"APP.CDR"}) << r.what << ": refused before anything is written";
    }
}

// Every form a field may hold beside plain constants and references stays accepted:
// each row's application passes every check of coder and its files are written (the
// build step is left out).
TEST(CoderMistakes, EveryFormAFieldMayHoldIsAccepted) {
    const struct {
        const char* what;
        std::string app;
    } rows[] = {
        {"a reference with text after a blank", edited_loop({215, "PV.ZMINUS1", "PV.ZMINUS1 the measured speed"})},
        {"a reference with a rate-group prefix", edited_loop({215, "PV.ZMINUS1", "_R20.PV.ZMINUS1"})},
        {"a field name in small letters", edited_loop({215, "PV.ZMINUS1", "PV.zminus1"})},
        {"a tunable input of another block", edited_loop({356, "UPTIME.INTEGRATE", "LOOP.PROP_GN"})},
        {"an output of a sub-block",
         edited_loop({201, "PID", "ZMINUS1\nPV.COPY\n3 field count; Block ID = 30\n\"20\"\nPV.COPY.ZMINUS1", true})},
        {"a connected input of another block", edited_loop({242, "LOOP.PID", "LOOP.PROC"})},
        {"an output of a repeat-group member", edited_loop({207, "", "SLAVE.LNK_ERR_1"})},
        {"a number without a leading digit", edited_loop({213, "0.0", ".5"})},
        {"a process binding", edited_loop({213, "0.0", "QXSPL"})},
        {"an outside binding in small letters", edited_loop({213, "0.0", "extern"})},
        {"a boolean in small letters", edited_loop({207, "", "true"})},
        {"a boolean as a number", edited_loop({207, "", "1"})},
        {"a tunable boolean", edited_loop({208, "", "*TRUE"})},
        {"a signed integer", edited_loop({329, "1", "+2"})},
        {"a hexadecimal integer", edited_loop({333, "0", "0x10"})},
        {"a port as a storage reference", edited_loop({325, "MBTCP.TCP_P", "mr_i[0]"})},
        {"the other choice", edited_loop({336, "\"DEFAULT\"", "\"READ\""})},
        {"a choice in any letter case where the generator takes it", chart_step("\"inactive\"")},
        {"a controller constant", thermocouple({{"CJ_SELECT", "ON_DEVICE"}})},
        {"the other controller constant in double quotes", thermocouple({{"CJ_SELECT", "\"REMOTE\""}})},
        {"a choice without its double quotes where the generator takes it", thermocouple({{"UNITS", "C"}})},
        {"a further choice", thermocouple({{"UNITS", "\"f\""}})},
        {"a choice in small letters without quotes", thermocouple({{"TC_TYPE", "j"}})},
        {"a further choice without quotes", rtd({{"CURVE", "a"}})},
        {"a resistance without quotes", rtd({{"OHM_VAL", "200"}, {"UNITS", "ohms"}})},
        {"a driver type as its number in double quotes", valve({{"DVR_TYPE", "\"26\""}})},
        {"a demand source beyond the template's", valve({{"DMD_CFIG", "\"CAN_ONLY\""}})},
        {"a fail state beyond the template's", valve({{"FAIL_STATE", "\"IGNORE\""}})},
        {"a memory size without quotes", ladder_values("1.28MEG")},
        {"a source port in double quotes", ladder_values("\"640K\"", "\"18250\"")},
        {"a read-back enable in double quotes", binary_outputs("\"TRUE\"")},
        {"a unit identifier in double quotes", fieldbus_unit("\"5\"")},
        {"the slowest rate group of a template with a shorter list", thermocouple({{"RATEGRP", "\"160\""}})},
    };
    for (const auto& r : rows) {
        work_dir d;
        d.write("APP.CDR", r.app);
        const run_result run = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(run.output.find("Error: Block"), std::string::npos) << r.what << "\n" << run.output;
        // The set of files is put in place only once the application has passed every check.
        EXPECT_TRUE(d.exists("tmp_blk.c")) << r.what << "\n" << run.output;
    }
}

namespace {
// Runs coder in `dir` with `args` and `env` added, its standard input an open pipe;
// when its output holds `wait_for`, sends it `sig`. The exit code (128 + signal).
int coder_signalled_at(const work_dir& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::string& wait_for, int sig, std::string& output) {
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(out_pipe[1], 2);
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(coder_path().c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    bool sent = false;
    char buf[4096];
    for (;;) {
        pollfd p{out_pipe[0], POLLIN, 0};
        // A guard against a run that hangs, not a judgment of speed.
        if (::poll(&p, 1, 300000) <= 0) break;
        const ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
        if (n <= 0) break;
        output.append(buf, static_cast<size_t>(n));
        if (!sent && output.find(wait_for) != std::string::npos) {
            ::kill(pid, sig);
            sent = true;
        }
    }
    if (!sent) ::kill(pid, SIGKILL);
    ::close(out_pipe[0]);
    ::close(in_pipe[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!sent) return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
}  // namespace

TEST(CoderMistakes, AStopWhileTheFilesAreWrittenLeavesThePreviousBuildWhole) {
    // The password prompt of a locked block stands in the middle of the code writer:
    // the output files are open and half written when it waits.
    cdr_app app;
    app.sys_info();
    app.block("RATIO_LIM2", "RA", 2,
              {{"RATEGRP", "\"20\""}, {"K1", "1.0"}, {"K2", "0.5"}, {"K3", "0.0"}, {"K4", "1.0"}, {"K5", "-0.5"},
               {"K6", "0.0"}, {"S", "1.0"}, {"S_", "1.0"}, {"P", "1.0"}, {"P_", "1.0"}});
    const std::vector<std::string> env = {"CODER_LOCK_RATIO_LIM2=Rl2-answer"};
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result good = run_coder({"APP", "AUTORUN"}, "Rl2-answer\n", d, env);
    ASSERT_EQ(good.exit_code, 0) << good.output;
    ASSERT_TRUE(d.exists("APP.out"));
    const std::map<std::string, std::string> before = files_under(d.path());

    for (const int sig : {SIGINT, SIGTERM}) {
        std::string output;
        const int code = coder_signalled_at(d, {"APP"}, env, "Please enter the password", sig, output);
        EXPECT_EQ(code, 128 + sig) << output;
        EXPECT_NE(output.find("Creating tmp_blk.c"), std::string::npos) << "the files were open";
        EXPECT_EQ(differences(before, files_under(d.path())), std::vector<std::string>{}) << "signal " << sig;
    }
}
