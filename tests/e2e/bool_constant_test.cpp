// Boolean constants in any letter case: a block whose inputs hold "true", "False" or a
// tunable "*true" generates exactly the code it generates for TRUE and FALSE, that code
// builds, and one pass of it behaves as the constants say.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"
#include "stepped_app.h"

namespace {
using values = std::map<std::string, std::string>;

struct block_case {
    const char* type;
    const char* name;
    values inputs;
    std::vector<cdr_group> groups;
    std::map<std::string, number> expect;  // after one pass
    std::map<std::string, std::string> text;
};

// The same text with every boolean word in capitals.
std::string capitals(const std::string& v) {
    std::string up;
    for (char c : v) up.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    for (const char* word : {"TRUE", "FALSE", "*TRUE", "*FALSE"})
        if (up == word) return up;
    return v;
}

values capitals(const values& in) {
    values out;
    for (const auto& [k, v] : in) out[k] = capitals(v);
    return out;
}

std::vector<cdr_group> capitals(const std::vector<cdr_group>& in) {
    std::vector<cdr_group> out = in;
    for (cdr_group& g : out)
        for (values& inst : g.instances) inst = capitals(inst);
    return out;
}

// A generated file after its head, which holds the time of the run.
std::string after_head(const std::string& file) {
    const size_t end = file.find("*/\n");
    return end == std::string::npos ? file : file.substr(end + 3);
}

// Every block of the table in the 20 ms group, with its constants as written or in
// capitals.
cdr_app table_app(const std::vector<block_case>& cases, bool in_capitals) {
    cdr_app app;
    app.sys_info();
    int id = 2;
    for (const block_case& c : cases) {
        values v = in_capitals ? capitals(c.inputs) : c.inputs;
        v["RATEGRP"] = "\"20\"";
        app.block(c.type, c.name, id++, v, in_capitals ? capitals(c.groups) : c.groups);
        // A tunable value needs its tune block, named after the field.
        for (const auto& [field, value] : c.inputs)
            if (!value.empty() && value[0] == '*') app.block("B_TUNE", std::string(c.name) + "." + field, id++);
    }
    return app;
}

// Per-member values of one repeat group instance.
std::vector<values> word_bits(int count, const std::vector<int>& on) {
    values v;
    for (int n = 1; n <= count; ++n) v["IN_" + std::to_string(n) + "_"] = n % 2 == 0 ? "false" : "False";
    for (int n : on) v["IN_" + std::to_string(n) + "_"] = n % 2 == 0 ? "true" : "tRUE";
    return {v};
}

const std::vector<block_case> k_cases = {
    {"COUNTER", "CT", {{"B_ENABLE", "true"}, {"TRIGGER", "true"}, {"RST", "false"}, {"RST_VAL", "3"}, {"IN_1", "4.0"}},
     {}, {{"CT.COUNTER", 4}, {"CT.CMP_OUT", 1}}, {}},
    {"UD_COUNTER", "UD",
     {{"INPUT", "false"}, {"THRESHOLD", "5"}, {"COUNT_UP_V", "1"}, {"COUNT_DN_V", "1"}, {"FORCE_ON", "tRUE"},
      {"FORCE_OFF", "false"}},
     {}, {{"UD.ACCUM_VAL", 5}, {"UD.UD_COUNTER", 1}, {"UD.COUNT_AT_0", 0}}, {}},
    {"LATCH1", "L1", {{"RST", "false"}, {"OVRD", "False"}, {"ACKN", "false"}, {"FA_RST", "false"}},
     {{"RPT", {{{"IN_", "true"}}, {{"IN_", "false"}}}}}, {{"L1.LOGICAL_OR", 1}, {"L1.SEL_1", 1}, {"L1.SEL_2", 0}}, {}},
    {"LATCH_F", "LF",
     {{"TRIGGER", "true"}, {"RST", "false"}, {"TYPE", "false"}, {"FORCE_MODE", "false"}, {"FORCE_IN", "true"}},
     {}, {{"LF.LATCH_F", 1}, {"LF.B_FORCE", 0}}, {}},
    {"A_MONITOR", "AM", {{"MON_VAL", "5.0"}, {"HI_LIM", "10.0"}, {"LO_LIM", "1.0"}, {"RST", "false"}}, {},
     {{"AM.HI_ACTUAL", 5}, {"AM.HI_EXCEED", 0}}, {}},
    {"B32_TO_I", "BI", {{"SENSE", "\"LSB\""}, {"SIZE", "\"32\""}}, {{"RPT", word_bits(32, {1, 3})}}, {{"BI.OUT_1", 5}},
     {}},
    {"A_MUX_HSS", "AX", {{"DEFAULT", "0.0"}}, {{"RPT", {{{"IN_", "2.0"}, {"SEL_", "false"}}, {{"IN_", "7.0"}, {"SEL_", "True"}}}}},
     {{"AX.A_MUX_HSS", 7}, {"AX.INT_SEL", 2}}, {}},
    {"B_TO_STR", "BS", {{"D_MSG", "\"none\""}},
     {{"RPT", {{{"SEL_", "false"}, {"MSG_", "\"no\""}}, {{"SEL_", "true"}, {"MSG_", "\"yes\""}}}}},
     {{"BS.MSG_SEL", 2}}, {{"BS.B_TO_STR", "yes"}}},
    {"B_FUNCTION", "BF", {},
     {{"RPTin", {{{"IN_", "true"}, {"NAME_", "\"A\""}}, {{"IN_", "false"}, {"NAME_", "\"B\""}}}},
      {"RPTfunct", {{{"FUNCT_", "\"A && !B\""}}}}},
     {{"BF.B_FUNCTION", 1}}, {}},
    {"DXDT_TRIP", "DX",
     {{"IN", "1.0"}, {"DERIV_IN", "0.0"}, {"RST", "true"}, {"ENABLE", "false"}, {"TYPE", "\"SCHED_A\""}}, {},
     {{"DX.DXDT_TRIP", 0}}, {}},
    {"B_MON", "BM",
     {{"MON_SP", "true"}, {"TIME_1", "1.0"}, {"TIME_0", "1.0"}, {"FB_1", "true"}, {"FB_1_ENB", "true"},
      {"FB_0", "false"}, {"FB_0_ENB", "false"}},
     {}, {{"BM.FAIL", 0}}, {}},
    // A tunable constant: its initial value goes into the EE tables.
    {"ZMINUS1_B", "ZB", {{"FEEDBACK", "*true"}}, {}, {}, {}},
};

TEST(BoolConstants, AnyLetterCaseGeneratesTheCodeOfCapitalsAndRuns) {
    stepped_app lower(table_app(k_cases, false));
    work_dir upper;
    upper.write("APP.CDR", table_app(k_cases, true).text());
    const run_result up = run_coder({"APP", "AUTORUN"}, "", upper);
    ASSERT_EQ(up.exit_code, 0) << up.output;
    ASSERT_EQ(lower.run().exit_code, 0) << lower.run().output;
    for (const char* file : {"tmp_blk.c", "tmp_init.c", "tmp_ee.c", "tmp_serv.c"})
        EXPECT_EQ(after_head(lower.dir().read(file)), after_head(upper.read(file))) << file;
    pass one;
    for (const block_case& c : k_cases) {
        one.expect.insert(c.expect.begin(), c.expect.end());
        one.text.insert(c.text.begin(), c.text.end());
    }
    lower.check({one});
}
}  // namespace
