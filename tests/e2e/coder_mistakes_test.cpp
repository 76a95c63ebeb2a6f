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
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"
#include "../common/free_port.h"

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
// Runs `program` in `dir` in a process group of its own (as a shell starts a job), its
// standard input an open pipe that holds `input`; once `ready` holds, sends `sig` to the
// whole group (as Ctrl-C does) or to the program alone (as kill does; the rest of the
// group is ended after it). The exit code (128 + signal), or -1 when `ready` never held.
int stopped_run(const std::string& program, const work_dir& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env, const std::string& input,
                const std::function<bool(const std::string&)>& ready, int sig, bool whole_group, std::string& output) {
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) return -1;
    if (!input.empty() && ::write(in_pipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(out_pipe[1], 2);
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        exec_in(program, args, dir, env);
    }
    ::setpgid(pid, pid);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    bool sent = false;
    bool reaped = false;
    int status = 0;
    char buf[4096];
    // A guard against a run that hangs, not a judgment of speed.
    for (int waits = 0; waits < 3000; ++waits) {
        pollfd p{out_pipe[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            const ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
            if (n <= 0) break;
            output.append(buf, static_cast<size_t>(n));
        }
        if (!sent && ready(output)) {
            ::kill(whole_group ? -pid : pid, sig);
            sent = true;
            if (!whole_group) {
                ::waitpid(pid, &status, 0);
                reaped = true;
                ::kill(-pid, SIGKILL);   // what it started, which holds the output open
            }
        }
    }
    ::kill(-pid, SIGKILL);
    ::close(out_pipe[0]);
    ::close(in_pipe[1]);
    if (!reaped) ::waitpid(pid, &status, 0);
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
        const auto asked = [](const std::string& out) { return out.find("Please enter the password") != std::string::npos; };
        const int code = stopped_run(coder_path(), d, {"APP"}, env, "", asked, sig, false, output);
        EXPECT_EQ(code, 128 + sig) << output;
        EXPECT_NE(output.find("Creating tmp_blk.c"), std::string::npos) << "the files were open";
        EXPECT_EQ(differences(before, files_under(d.path())), std::vector<std::string>{}) << "signal " << sig;
    }
}

namespace {
// A user function for a C_FUNCTION block with an analog and an integer input and one
// output of each kind (a group whose one instance is the constant FALSE passes nothing).
const char* const k_user_fn =
    "#include \"qxtypes.h\"\n"
    "void user_fn(double a, int i, REAL *y, int *n, QXBOOLEAN *q) { *y = (REAL)a; *n = i; *q = i > 0; }\n";
const char* const k_lock_env = "CODER_LOCK_RATIO_LIM2=Rl2-answer";

// Adds a C_FUNCTION block UF that calls user_fn of the user file `file`.
void add_user_block(cdr_app& app, const std::string& file, int id) {
    app.block("C_FUNCTION", "UF", id, {{"RATEGRP", "\"20\""}, {"FILE", "\"" + file + "\""}, {"FUNCT", "\"user_fn\""}},
              {{"RPTain", {{{"A_IN_", "2.5"}}}},
               {"RPTiin", {{{"I_IN_", "1"}}}},
               {"RPTbin", {{{"B_IN_", "FALSE"}}}},
               {"RPTaout", {{}}},
               {"RPTiout", {{}}},
               {"RPTbout", {{}}}});
}

// An application whose build compiles the user file `file`; with `locked`, a block
// whose password prompt holds the run in the middle of the code writer.
cdr_app user_app(const std::string& file, bool locked = false) {
    cdr_app app;
    app.sys_info();
    add_user_block(app, file, 2);
    if (locked)
        app.block("RATIO_LIM2", "RA", 3,
                  {{"RATEGRP", "\"20\""}, {"K1", "1.0"}, {"K2", "0.5"}, {"K3", "0.0"}, {"K4", "1.0"}, {"K5", "-0.5"},
                   {"K6", "0.0"}, {"S", "1.0"}, {"S_", "1.0"}, {"P", "1.0"}, {"P_", "1.0"}});
    return app;
}

// A compiler that pauses where it is given the argument CODER_TEST_PAUSE_ON: it makes
// the file CODER_TEST_PAUSED and sleeps; otherwise the real one.
std::string pausing_compiler() {
    return "#!/bin/sh\n"
           "for a in \"$@\"; do\n"
           "  if [ -n \"$CODER_TEST_PAUSE_ON\" ] && [ \"$a\" = \"$CODER_TEST_PAUSE_ON\" ]; then\n"
           "    : > \"$CODER_TEST_PAUSED\"; exec sleep 600\n"
           "  fi\n"
           "done\n"
           "exec '" + real_ccppc() + "' \"$@\"\n";
}

// The names the run added under `dir` (files of its folder) or any other difference.
std::vector<std::string> differences_but_the_run_folder(const std::map<std::string, std::string>& before,
                                                        const std::map<std::string, std::string>& after) {
    std::vector<std::string> out;
    for (const std::string& d : differences(before, after))
        if (d.rfind("added .coder-run.", 0) != 0) out.push_back(d);
    return out;
}
}  // namespace

// Ctrl-C and SIGKILL while the files are written, while a file is compiled and while the
// module is linked: the previous build stays byte for byte. Ctrl-C leaves nothing; a
// killed run leaves only its folder, which the next run of coder removes.
TEST(CoderMistakes, AStopAtAnyMomentOfTheBuildLeavesThePreviousBuildWhole) {
    work_dir tree;
    make_tree(tree, pausing_compiler());
    if (::testing::Test::HasFatalFailure()) return;
    const std::string coder = tree.file("root/System/100/coder");
    work_dir d, marks;
    d.write("APP.CDR", user_app("USER.C", true).text());
    d.write("USER.C", k_user_fn);
    const run_result good = run_program(coder, {"APP", "AUTORUN"}, "Rl2-answer\n", d, {k_lock_env});
    ASSERT_EQ(good.exit_code, 0) << good.output;
    ASSERT_TRUE(d.exists("APP.out"));
    ASSERT_TRUE(d.exists("USER.o")) << "the user file's object";
    // An object that the build removes from Objs, as it removes the previous build's.
    d.write("Objs/tmp_old.o", "an object of an earlier build");
    const std::map<std::string, std::string> before = files_under(d.path());

    const std::string paused = marks.file("paused");
    struct moment {
        const char* what;
        const char* pause_on;   // the compiler's argument to pause at; none: the password prompt
        const char* reached;    // what the run printed by then
    };
    const moment moments[] = {{"writing the files", nullptr, "Please enter the password"},
                              {"compiling", "tmp_ee.c", "Compiling  - tmp_ee.c -\n"},
                              {"linking", "-Wl,@ld", "==> Linking the application executable: APP.out\n"}};
    for (const moment& m : moments) {
        for (const int sig : {SIGINT, SIGKILL}) {
            SCOPED_TRACE(std::string(m.what) + (sig == SIGINT ? ", Ctrl-C" : ", SIGKILL"));
            ::unlink(paused.c_str());
            std::vector<std::string> env = {k_lock_env};
            std::vector<std::string> args = {"APP"};
            std::string input;
            if (m.pause_on != nullptr) {
                // The answer to the password prompt waits on standard input.
                env.push_back(std::string("CODER_TEST_PAUSE_ON=") + m.pause_on);
                env.push_back("CODER_TEST_PAUSED=" + paused);
                args.push_back("AUTORUN");
                input = "Rl2-answer\n";
            }
            const auto ready = [&](const std::string& out) {
                return m.pause_on == nullptr ? out.find("Please enter the password") != std::string::npos
                                             : ::access(paused.c_str(), F_OK) == 0;
            };
            std::string output;
            const int code = stopped_run(coder, d, args, env, input, ready, sig, sig == SIGINT, output);
            EXPECT_EQ(code, 128 + sig) << output;
            EXPECT_NE(output.find("Creating tmp_blk.c"), std::string::npos) << output;
            EXPECT_NE(output.find(m.reached), std::string::npos) << output;
            const std::map<std::string, std::string> after = files_under(d.path());
            if (sig == SIGINT) {
                EXPECT_EQ(differences(before, after), std::vector<std::string>{}) << output;
                EXPECT_TRUE(kept_folder(d).empty());
                continue;
            }
            // SIGKILL cannot clean up: the run's folder stays, and nothing else changed.
            EXPECT_EQ(differences_but_the_run_folder(before, after), std::vector<std::string>{});
            const std::string left = kept_folder(d);
            ASSERT_FALSE(left.empty());
            const run_result next = run_program(coder, {"NOSUCH", "AUTORUN"}, "", d);
            EXPECT_NE(next.output.find("Removing " + left + ", the folder of an earlier run that did not finish\n"),
                      std::string::npos)
                << next.output;
            EXPECT_EQ(differences(before, files_under(d.path())), std::vector<std::string>{});
            EXPECT_TRUE(kept_folder(d).empty());
        }
    }
    // A run that ends well replaces the set, and removes what the build removes.
    const run_result again = run_program(coder, {"APP", "AUTORUN"}, "Rl2-answer\n", d, {k_lock_env});
    EXPECT_EQ(again.exit_code, 0) << again.output;
    EXPECT_FALSE(d.exists("Objs/tmp_old.o"));
    EXPECT_TRUE(kept_folder(d).empty());
}

// A swap that stops half-way (here: a directory stands where one file of the new set
// goes, as a kill would stop it at that file) leaves the rest of the set in the run's
// folder with its journal and no module that runs; the next run of coder in the
// directory puts the rest in place first.
TEST(CoderMistakes, ASwapThatStopsHalfWayIsFinishedByTheNextRun) {
    work_dir d;
    d.write("APP.CDR", user_app("USER.C").text());
    d.write("USER.C", k_user_fn);
    // One build date for both runs: the description is named after it.
    const std::vector<std::string> args = {"APP", "AUTORUN", "RMS_DATE=06/03/15 16:34:08"};
    const run_result good = run_coder(args, "", d);
    ASSERT_EQ(good.exit_code, 0) << good.output;
    std::vector<std::string> names;
    for (const auto& [name, text] : files_under(d.path())) names.push_back(name);

    std::filesystem::remove(d.file("partialImage.o"));
    std::filesystem::create_directories(d.file("partialImage.o/in the way"));
    const run_result stopped = run_coder(args, "", d);
    EXPECT_EQ(stopped.exit_code, 5) << stopped.output;
    const std::string left = kept_folder(d);
    ASSERT_FALSE(left.empty());
    EXPECT_NE(stopped.output.find("Unable to put output file partialImage.o in place; the rest of this build stays in " +
                                  d.file(left) + ", and the next run of coder in this directory puts it in place\n"),
              std::string::npos)
        << stopped.output;
    EXPECT_TRUE(d.exists(left + "/.coder-swap"));
    // The previous module went first; the new one waits in the folder.
    EXPECT_FALSE(d.exists("APP.out"));
    EXPECT_TRUE(d.exists(left + "/APP.out"));

    std::filesystem::remove_all(d.file("partialImage.o"));
    const run_result next = run_coder({"NOSUCH", "AUTORUN"}, "", d);
    EXPECT_NE(next.output.find("Putting in place the build that an earlier run left in " + left + " when it was stopped\n"),
              std::string::npos)
        << next.output;
    EXPECT_TRUE(kept_folder(d).empty());
    std::vector<std::string> now;
    for (const auto& [name, text] : files_under(d.path())) now.push_back(name);
    EXPECT_EQ(now, names);
    const run_result again = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(again.exit_code, 0) << again.output;
}

namespace {
// The example application with a C_FUNCTION block whose build compiles the user file
// `file` (the records of LOOP.CDR end with an empty line; the block goes before it).
std::string loop_with_user_file(const std::string& file) {
    const std::string loop = file_text(EXAMPLE_DIR "/LOOP.CDR");
    cdr_app extra("");
    add_user_block(extra, file, 90);
    return loop.substr(0, loop.size() - 1) + extra.text();
}
}  // namespace

// The mistakes of the build and of the module's run, each in a folder that holds a good
// build: each row gives its messages on standard error (the host controller's console
// lines on standard output), its exit code, and leaves every file of the good build as
// it was, with no file added. A row that builds anew leaves the same files, rebuilt.
TEST(CoderMistakes, EachMistakeOfTheBuildAndOfTheModulesRunLeavesTheGoodBuildWhole) {
    work_dir d, outside;
    const std::string good_user = k_user_fn;
    const std::string bad_user = "void user_fn(void) { this is not C }\n";
    d.write("APP.CDR", loop_with_user_file("USER.C"));
    d.write("USER.C", good_user);
    const std::string date = "RMS_DATE=06/03/15 16:34:08";
    const run_result good = run_coder({"APP", "AUTORUN", date}, "", d);
    ASSERT_EQ(good.exit_code, 0) << good.output;
    ASSERT_TRUE(d.exists("APP.out"));
    ASSERT_TRUE(d.exists("APP.out.sha256"));
    const std::string module = d.read("APP.out"), digest = d.read("APP.out.sha256");
    std::string changed = module;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x10);

    // The refused applications, beside the good one.
    std::string lagg = loop_with_user_file("USER.C");
    lagg.replace(lagg.find("\nLAG\nPLANT\n"), 5, "\nLAGG\n");
    d.write("BAD.CDR", lagg);
    d.write("MISS.CDR", loop_with_user_file("NOFILE.C"));

    // The host controller's settings: loopback ports, its files outside the folder; the
    // service protocol's port held by another program.
    const int held = testing_ports::socket_bound_to(SOCK_STREAM, "127.0.0.1");
    ASSERT_GE(held, 0);
    ASSERT_EQ(::listen(held, 1), 0);
    ASSERT_EQ(::fcntl(held, F_SETFD, FD_CLOEXEC), 0);
    const std::string held_port = std::to_string(testing_ports::bound_port(held));
    const std::vector<std::string> controller_env = {
        "QX_NET_BIND=127.0.0.1", "QX_QL_TCP_PORT=" + held_port,
        "QX_MODBUS_TCP_PORT=" + std::to_string(testing_ports::free_tcp_port()), "QX_MODBUS_TCP_BIND=127.0.0.1",
        "QX_FILE_ROOT=" + outside.file("fs"), "QX_ACCOUNTS_FILE=" + outside.file("accounts.settings")};

    const std::string warning =
        "WARNING:  The switch SIMULTE is not known and is ignored; the switches are AUTORUN, RMS_DATE=<text> and "
        "SIMULATE.\n";
    struct row {
        const char* what;
        bool host_controller;   // else coder
        std::vector<std::string> args;
        std::function<void()> setup;   // what the row changes in the folder first (its inputs)
        std::vector<std::string> errors;   // on standard error, and not on standard output
        std::vector<std::string> said;     // on standard output
        int exit_code;
        bool rebuilds = false;
        // The host controller, run beside the folder until it has said this, then stopped
        // with SIGTERM (its console lines are then on standard output or error alike).
        const char* stop_once = nullptr;
    };
    const auto user_file = [&](const std::string& text) { return [&d, text] { d.write("USER.C", text); }; };
    const auto module_file = [&](const std::string& bytes, bool with_digest) {
        return [&d, bytes, with_digest, &digest] {
            d.write("APP.out", bytes);
            std::filesystem::remove(d.file("APP.out.sha256"));
            if (with_digest) d.write("APP.out.sha256", digest);
        };
    };
    const row rows[] = {
        {"a compile error in the user file", false, {"APP", "AUTORUN"}, user_file(bad_user),
         {"Error compiling user.c: 1;Cancelling build\n", "ERROR:  Vorev Error Exit Number = 5\n"},
         {"Compiling  - C_FUNCTION file - USER.C -\n"}, 5},
        {"a compile error in the user file of a simulation build", false, {"APP", "AUTORUN", "SIMULATE"},
         user_file(bad_user), {"Error with build_dll\n", "ERROR:  Vorev Error Exit Number = 5\n"},
         {"Building the generated application for Simulation\n"}, 5},
        {"a misspelled switch on an application the reader refuses", false, {"BAD", "AUTORUN", "SIMULTE"},
         user_file(good_user), {warning, "Error: LAGG template block name not found.\n"}, {}, 2},
        {"a misspelled switch", false, {"APP", "AUTORUN", "SIMULTE", date}, user_file(good_user), {warning},
         {"Successful build of application \"APP\"\n"}, 0, true},
        {"a missing user file", false, {"MISS", "AUTORUN"}, user_file(good_user),
         {"\n\nError on block: UF (line ",
          " of MISS.CDR).  Its FILE \"NOFILE.C\" names no file of the application's directory.\n"},
         {}, 2},
        {"a module changed after its build", true, {"--ticks", "10", "APP.out"}, module_file(changed, true),
         {"host-controller: APP.out: its SHA-256 digest is not the one coder recorded in APP.out.sha256: the module "
          "was changed after it was built; build it again\n"},
         {}, 3},
        {"a module without its digest", true, {"--ticks", "10", "APP.out"}, module_file(module, false),
         {"host-controller: APP.out: it has no digest APP.out.sha256 that coder writes beside the module it linked"}, {},
         3},
        {"a service port held by another program", true, {"--status", d.file("APP.out")}, module_file(module, true), {},
         {"QL/TCP: cannot listen on 127.0.0.1:" + held_port + ": Address already in use",
          "host-controller: never up: QL/TCP 127.0.0.1:" + held_port + " (exit code 6)\n"},
         6, false, "QL/TCP: cannot listen"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.setup();
        const std::map<std::string, std::string> before = files_under(d.path());
        split_result run;
        if (r.stop_once != nullptr) {
            controller_run live(outside, r.args, controller_env, "held.log");
            EXPECT_TRUE(live.await_output(r.stop_once, 60000)) << live.output();
            live.stop(SIGTERM);
            run.exit_code = live.exit_code;
            run.out = live.output();
        } else {
            run = r.host_controller ? run_program_split(HOST_CONTROLLER, r.args, d, controller_env)
                                    : run_program_split(coder_path(), r.args, d);
        }
        EXPECT_EQ(run.exit_code, r.exit_code) << run.out << run.err;
        for (const std::string& m : r.errors) {
            EXPECT_NE(run.err.find(m), std::string::npos) << "no \"" << m << "\" on standard error:\n" << run.err;
            EXPECT_EQ(run.out.find(m), std::string::npos) << "\"" << m << "\" on standard output";
        }
        for (const std::string& m : r.said)
            EXPECT_NE(run.out.find(m), std::string::npos) << "no \"" << m << "\" on standard output:\n" << run.out;
        const std::map<std::string, std::string> after = files_under(d.path());
        if (!r.rebuilds) {
            EXPECT_EQ(differences(before, after), std::vector<std::string>{});
            continue;
        }
        // Built anew: the same files, the module with its own digest, no simulation library.
        std::vector<std::string> names_before, names_after;
        for (const auto& [name, text] : before) names_before.push_back(name);
        for (const auto& [name, text] : after) names_after.push_back(name);
        EXPECT_EQ(names_after, names_before);
        EXPECT_EQ(run_program(SHA256SUM, {"-c", "--status", "APP.out.sha256"}, "", d).exit_code, 0);
    }
    ::close(held);
}

// A build, of the download module and of a simulation library, is made in a folder of
// its own that goes once the build is in place: no file it leaves names that folder (the
// simulation objects' debug information names the application's directory, where their
// sources then lie).
TEST(CoderMistakes, ABuildNamesTheApplicationsDirectoryNotItsRunFolder) {
    work_dir d;
    d.write("APP.CDR", loop_with_user_file("USER.C"));
    d.write("USER.C", k_user_fn);
    for (const bool simulate : {false, true}) {
        SCOPED_TRACE(simulate ? "SIMULATE" : "download module");
        std::vector<std::string> args = {"APP", "AUTORUN", "RMS_DATE=06/03/15 16:34:08"};
        if (simulate) args.push_back("SIMULATE");
        const run_result built = run_coder(args, "", d);
        ASSERT_EQ(built.exit_code, 0) << built.output;
        for (const auto& [name, bytes] : files_under(d.path())) {
            EXPECT_EQ(name.find(".coder-run."), std::string::npos) << name;
            EXPECT_EQ(bytes.find(".coder-run."), std::string::npos) << name << " names the run's folder";
        }
    }
    const run_result info = run_program("/usr/bin/readelf", {"--debug-dump=info", "debug/tmp_blk.c.o"}, "", d);
    ASSERT_EQ(info.exit_code, 0) << info.output;
    EXPECT_NE(info.output.find("DW_AT_comp_dir"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find(": " + d.path() + "\n"), std::string::npos) << "the application's directory";
}

// A failed build keeps nothing, but with CODER_KEEP_FAILED_RUN=1 it keeps every file it
// wrote in its folder for a look and names the folder; the directory keeps the previous
// build, and the next run removes the folder.
TEST(CoderMistakes, AFailedBuildKeepsItsFilesForALookOnlyWhenAsked) {
    work_dir d;
    d.write("APP.CDR", user_app("USER.C").text());
    d.write("USER.C", k_user_fn);
    const run_result good = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(good.exit_code, 0) << good.output;
    d.write("USER.C", "void user_fn(void) { this is not C }\n");
    const std::map<std::string, std::string> before = files_under(d.path());

    const split_result kept = run_program_split(coder_path(), {"APP", "AUTORUN"}, d, {"CODER_KEEP_FAILED_RUN=1"});
    EXPECT_EQ(kept.exit_code, 5) << kept.err;
    const std::string folder = kept_folder(d);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(kept.err.find("The files of this failed run are kept in " + d.file(folder) + "\n"), std::string::npos)
        << kept.err;
    // What the run wrote and compiled before the user file stopped it.
    for (const char* f : {"tmp_blk.c", "tmp_blk.o", "tmp_hdr.h", "working", "info", "ld"})
        EXPECT_TRUE(d.exists(folder + "/" + f)) << f;
    EXPECT_EQ(differences_but_the_run_folder(before, files_under(d.path())), std::vector<std::string>{});

    const run_result next = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_NE(next.output.find("Removing " + folder), std::string::npos) << next.output;
    EXPECT_EQ(differences(before, files_under(d.path())), std::vector<std::string>{});
    EXPECT_TRUE(kept_folder(d).empty());
}
