// Fields from which no valid C can be generated end the run with a message that names
// the block and the field, and exit code 2, before anything is compiled: a field the
// code stores into or takes the address of without storage, a required value left
// empty, a point count whose tables cannot be declared. Their valid neighbours pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {
using values = std::map<std::string, std::string>;

values rg20(values v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

void manual_control(cdr_app& app, const std::string& man_sp) {
    app.block("B_CTL_T", "BT", 2,
              rg20({{"AUTO_SP", "FALSE"}, {"AUTO_LOCK", "FALSE"}, {"MODE_TGGL", "FALSE"}, {"MAN_SP", man_sp},
                    {"ILCK_SP", "FALSE"}, {"SEL_ILCK", "FALSE"}}));
    if (!man_sp.empty() && man_sp[0] == '*') app.block("B_TUNE", "BT.MAN_SP", 3);
}

void producer(cdr_app& app, const std::string& real_time) {
    app.block("UDP_P", "UDP", 2, {{"S_PORT", "\"18246\""}})
        .block("ZMINUS1", "AIN", 3, rg20({{"FEEDBACK", "AIN.ZMINUS1"}}))
        .block("ZMINUS1", "CLK", 4, rg20({{"FEEDBACK", "AIN.ZMINUS1"}}))
        .block("GDX_PROD", "PROD", 5, rg20({{"XFER_RATE", "60"}, {"REAL_TIME", real_time}}),
               {{"RPTp",
                 {{{"PORT_", "UDP.UDP_P"}, {"TTL_", "3"}, {"P_ID_1_", "5"}, {"P_ID_2_", "6"}, {"P_ID_3_", "7"},
                   {"P_ID_4_", "8"}, {"EXC_NUM_", "77"}, {"P_IP_1_", "224"}, {"P_IP_2_", "0"}, {"P_IP_3_", "7"},
                   {"P_IP_4_", "4"}, {"MCAST_P_", "2"}}}},
                {"RPT", {{{"GDX_P_", "AIN.ZMINUS1"}}}}});
}

void correction(cdr_app& app, const std::string& points) {
    app.block("ZMINUS1", "SRC", 2, rg20({{"FEEDBACK", "SRC.ZMINUS1"}}))
        .block("ACT_CORR", "AC", 3, rg20({{"X_IN", "SRC.ZMINUS1"}, {"NUM_POINTS", points}}));
}

struct field_case {
    const char* what;
    std::function<void(cdr_app&)> blocks;
    const char* message;  // empty: the run succeeds
};

const std::vector<field_case> k_cases = {
    {"untuned manual setpoint", [](cdr_app& a) { manual_control(a, "FALSE"); },
     "Error:  Block BT: field MAN_SP must be connected or tunable"},
    {"tunable manual setpoint", [](cdr_app& a) { manual_control(a, "*FALSE"); }, ""},
    {"constant producer time", [](cdr_app& a) { producer(a, "5"); },
     "Error:  Block PROD: field REAL_TIME must be connected or tunable"},
    {"empty producer time", [](cdr_app& a) { producer(a, ""); },
     "Error:  Block PROD: field REAL_TIME must be connected or tunable"},
    {"empty required input", [](cdr_app& a) { a.block("ZMINUS1", "Z", 2, rg20({{"FEEDBACK", ""}})); },
     "Error:  Block Z: field FEEDBACK is required and holds no value"},
    {"empty required member of a repeat group",
     [](cdr_app& a) {
         a.block("A_MUX_HSS", "AX", 2, rg20({}),
                 {{"RPT", {{{"IN_", "1.0"}, {"SEL_", "TRUE"}}, {{"IN_", ""}, {"SEL_", "TRUE"}}}}});
     },
     "Error:  Block AX: field IN_2 is required and holds no value"},
    {"empty optional inputs of a packing block",
     [](cdr_app& a) {
         a.block("B32_TO_I", "BI", 2, rg20({}), {{"RPT", {{{"IN_1_", "TRUE"}}}}});
     },
     ""},
    {"negative point count", [](cdr_app& a) { correction(a, "-1"); },
     "Error:  Block AC: field NUM_POINTS must be a count of points"},
    {"point count whose tables overflow", [](cdr_app& a) { correction(a, "2147483647"); },
     "Error:  Block AC: field NUM_POINTS must be a count of points"},
    {"point count beyond every integer", [](cdr_app& a) { correction(a, "1e40"); },
     "Error:  Block AC: field NUM_POINTS must be a count of points"},
    {"no points", [](cdr_app& a) { correction(a, "0"); }, ""},
};

TEST(RefusedFields, InvalidFieldsEndTheRunNamingBlockAndField) {
    for (const field_case& c : k_cases) {
        SCOPED_TRACE(c.what);
        cdr_app app;
        app.sys_info();
        c.blocks(app);
        work_dir d;
        d.write("APP.CDR", app.text());
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        if (std::string(c.message).empty()) {
            EXPECT_EQ(r.exit_code, 0) << r.output;
            continue;
        }
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Error compiling"), std::string::npos) << "handed to the compiler:\n" << r.output;
    }
}
}  // namespace
