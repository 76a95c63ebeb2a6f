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

// Takes the map by value, so the caller's list stays as it was, and assignment through the index
// replaces a RATEGRP already given. The quotes are part of the stored value.
values rg20(values v) {
    v["RATEGRP"] = "\"20\"";
    return v;
}

// Builds one B_CTL_T whose fields are all constant except MAN_SP, so the outcome of a case turns
// on man_sp alone. A leading star is the tunable form: "*FALSE" also adds the tuning block, while
// "FALSE" leaves the field a bare constant, which the run refuses.
void manual_control(cdr_app& app, const std::string& man_sp) {
    app.block("B_CTL_T", "BT", 2,
              rg20({{"AUTO_SP", "FALSE"}, {"AUTO_LOCK", "FALSE"}, {"MODE_TGGL", "FALSE"}, {"MAN_SP", man_sp},
                    {"ILCK_SP", "FALSE"}, {"SEL_ILCK", "FALSE"}}));
    // The tuning block is tied to its target by its name, block and field joined by a dot, so
    // "BT.MAN_SP" must follow any renaming of BT above.
    if (!man_sp.empty() && man_sp[0] == '*') app.block("B_TUNE", "BT.MAN_SP", 3);
}

// Builds a GDX_PROD with everything it refers to, so that REAL_TIME is the one field at fault.
// Both failing values, the constant 5 and the empty string, expect the same message, that the
// field must be connected or tunable.
void producer(cdr_app& app, const std::string& real_time) {
    // AIN feeds its own output back, which gives the producer a connected source without a further
    // input block. The names used here, UDP.UDP_P and AIN.ZMINUS1, are the block's name followed
    // by its type.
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

// One row of the table: blocks adds to an application that already holds its system information,
// which is why the helpers number their blocks from 2. The message is searched for as a literal
// part of the output, so its spacing counts, including the two spaces after "Error:" in most rows.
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
         // The first instance is complete and the second lacks IN_, so the message must give the
         // member with its instance number, IN_2.
         a.block("A_MUX_HSS", "AX", 2, rg20({}),
                 {{"RPT", {{{"IN_", "1.0"}, {"SEL_", "TRUE"}}, {{"IN_", ""}, {"SEL_", "TRUE"}}}}});
     },
     "Error:  Block AX: field IN_2 is required and holds no value"},
    {"empty optional inputs of a packing block",
     [](cdr_app& a) {
         // Only IN_1_ is given. The run still succeeds, in contrast to the required inputs in the
         // rows above.
         a.block("B32_TO_I", "BI", 2, rg20({}), {{"RPT", {{{"IN_1_", "TRUE"}}}}});
     },
     ""},
    {"negative point count", [](cdr_app& a) { correction(a, "-1"); },
     "Error:  Block AC: field NUM_POINTS must be a count of points"},
    {"point count whose tables overflow", [](cdr_app& a) { correction(a, "2147483647"); },
     "Error:  Block AC: field NUM_POINTS must be a count of points"},
    {"point count beyond every integer", [](cdr_app& a) { correction(a, "1e40"); },
     "Error: Block AC, field NUM_POINTS (line 47 of APP.CDR): the value 1e40 is not an integer constant (a whole "
     "number)."},
    {"no points", [](cdr_app& a) { correction(a, "0"); }, ""},
};

TEST(RefusedFields, InvalidFieldsEndTheRunNamingBlockAndField) {
    // Each case gets its own application and directory, so files generated by one cannot affect
    // the next. The checks are EXPECT, so a failing case does not stop the later ones.
    for (const field_case& c : k_cases) {
        SCOPED_TRACE(c.what);
        cdr_app app;
        app.sys_info();
        c.blocks(app);
        work_dir d;
        d.write("APP.CDR", app.text());
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        // A case that should pass is judged by its exit code alone; the checks below apply only to
        // refusals.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(r.exit_code, 0) << r.output;
            continue;
        }
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // A compiler failure would also end the run badly. The absence of this text shows that
        // coder refused the field itself.
        EXPECT_EQ(r.output.find("Error compiling"), std::string::npos) << "handed to the compiler:\n" << r.output;
    }
}

// A constant outside its field's range (the template's "(lo hi)") is refused naming the
// block, the field and the range, before any code is written: the running average's
// sample count sizes its ring and divides its sum. The bounds themselves, connected and
// tunable values pass.
TEST(RefusedFields, ConstantsOutsideTheirFieldsRangeAreRefused) {
    // Every row here expects a refusal, so unlike k_cases there is no empty message that means
    // success. The integer rows for EVENTS sit right beside the bounds: 1 and 1001 against a range
    // of 2 to 1000.
    const struct {
        const char* what;
        std::function<void(cdr_app&)> blocks;
        const char* message;
    } refused[] = {
        {"no samples", [](cdr_app& a) { a.block("RUNNING_AVG", "RA", 2, rg20({{"EVENTS", "0"}})); },
         "Error: Block RA, field EVENTS: the value 0 is outside the field's range (2 1000)."},
        {"one sample", [](cdr_app& a) { a.block("RUNNING_AVG", "RA", 2, rg20({{"EVENTS", "1"}})); },
         "Error: Block RA, field EVENTS: the value 1 is outside the field's range (2 1000)."},
        {"too many samples", [](cdr_app& a) { a.block("RUNNING_AVG", "RA", 2, rg20({{"EVENTS", "1001"}})); },
         "Error: Block RA, field EVENTS: the value 1001 is outside the field's range (2 1000)."},
        {"negative sample count", [](cdr_app& a) { a.block("RUNNING_AVG", "RA", 2, rg20({{"EVENTS", "-4"}})); },
         "Error: Block RA, field EVENTS: the value -4 is outside the field's range (2 1000)."},
        {"sample period 0",
         [](cdr_app& a) { a.block("RUNNING_AVG", "RA", 2, rg20({{"EVENTS", "4"}, {"LOG_RATE", "0"}})); },
         "Error: Block RA, field LOG_RATE: the value 0 is outside the field's range (1 100000)."},
        {"real above its range",
         [](cdr_app& a) { a.block("DIG_FILTER", "DF", 2, rg20({{"IN", "1.0"}, {"FREQ", "40.0"}})); },
         "Error: Block DF, field FREQ: the value 40.0 is outside the field's range (0.01 32)."},
        {"real below its range",
         [](cdr_app& a) { a.block("DIG_FILTER", "DF", 2, rg20({{"IN", "1.0"}, {"FREQ", "2"}, {"Q_FACTOR", "0.5"}})); },
         "Error: Block DF, field Q_FACTOR: the value 0.5 is outside the field's range (0.707 25)."},
        {"member of a repeat group",
         [](cdr_app& a) {
             // SEL_ is 1 in the first instance and 201 in the second, one above the upper bound of
             // 200, so the message must name SEL_2.
             a.block("A_MUX_S_N", "MX", 2, rg20({}),
                     {{"RPTin", {{{"SEL_", "1"}, {"IN_", "1.0"}}, {{"SEL_", "201"}, {"IN_", "2.0"}}}},
                      {"RPTout", {{{"DFLT_", "0.0"}}}}});
         },
         "Error: Block MX, field SEL_2: the value 201 is outside the field's range (0 200)."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        cdr_app app;
        app.sys_info();
        c.blocks(app);
        work_dir d;
        d.write("APP.CDR", app.text());
        const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }

    // One application with every bound, a connected and a tuned value: it builds.
    cdr_app app;
    app.sys_info();
    // LOW and DLOW hold the lower bounds, HIGH and DHIGH the upper ones. WIRED and DWIRED take
    // LOG_RATE and FREQ from other blocks. The tuned Q_FACTOR starts at 0.5, the value refused
    // above as a plain constant, and passes here because it is tunable through the A_TUNE block.
    app.block("ZMINUS1", "SRC", 2, rg20({{"FEEDBACK", "SRC.ZMINUS1"}}))
        .block("ZMINUS1_I", "ISRC", 3, rg20({{"FEEDBACK", "ISRC.ZMINUS1_I"}}))
        .block("RUNNING_AVG", "LOW", 4, rg20({{"IN", "SRC.ZMINUS1"}, {"EVENTS", "2"}, {"LOG_RATE", "1"}}))
        .block("RUNNING_AVG", "HIGH", 5, rg20({{"IN", "SRC.ZMINUS1"}, {"EVENTS", "1000"}, {"LOG_RATE", "100000"}}))
        .block("RUNNING_AVG", "WIRED", 6, rg20({{"IN", "SRC.ZMINUS1"}, {"EVENTS", "3"}, {"LOG_RATE", "ISRC.ZMINUS1_I"}}))
        .block("DIG_FILTER", "DLOW", 7, rg20({{"IN", "SRC.ZMINUS1"}, {"FREQ", "0.01"}, {"Q_FACTOR", "0.707"}}))
        .block("DIG_FILTER", "DHIGH", 8, rg20({{"IN", "SRC.ZMINUS1"}, {"FREQ", "32"}, {"Q_FACTOR", "25.0"}}))
        .block("DIG_FILTER", "DWIRED", 9, rg20({{"IN", "SRC.ZMINUS1"}, {"FREQ", "SRC.ZMINUS1"}, {"Q_FACTOR", "*0.5"}}))
        .block("A_TUNE", "DWIRED.Q_FACTOR", 10, {{"LO_LIM", "0.1"}, {"HI_LIM", "30.0"}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // Catches a range message that is printed although the run ends with exit code 0.
    EXPECT_EQ(r.output.find("outside the field's range"), std::string::npos) << r.output;
}
}  // namespace
