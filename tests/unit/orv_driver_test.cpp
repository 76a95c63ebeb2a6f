// The driver channels' encoders and configuration words worked out by hand, and the
// pressure channels' code in each form their inputs choose.
#include "gen_fixture.h"

#include <unistd.h>

#include <deque>

#include "io/orv_driver_codes.h"
#include "io/orv_frame.h"
#include "io/orv_pressure.h"

namespace {

// Builds blocks in memory from tables of field texts, runs the encoders or the pressure generators
// on them, and compares the codes or the captured C text with literals. channel() and press() both
// keep the block in blocks_ and fill it through add_s_w_fields; press() also binds it, gives it
// addresses and points output_streams.current_block at a capture while the generator runs. Runs
// that must end the process happen in a child, where this helper first joins standard output to
// standard error, the stream EXPECT_EXIT matches against.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

class OrvDriver : public gen_fixture {
protected:
    // The s_rt_v section is listed for the output channel test, which looks in rt_v_ for the
    // declaration of the miss counter.
    OrvDriver() : gen_fixture({s_code | s_init | s_hdr | s_rt_v}) {}

    // The name, CH_ and the type, is what the error messages are checked for. The block is filled
    // but not bound, since the encoders are called on its fields directly.
    block_rec& channel(const char* type, const field_values& values, const field_names& connected = {}) {
        block_rec& b = blocks_.emplace_back();
        b.name = std::string("CH_") + type;
        b.cname = b.name;
        add_s_w_fields(b, type, "10", values, connected, producer_);
        return b;
    }

    // A deque, because emplace_back leaves references to earlier elements valid; a vector could
    // move blocks that a caller still refers to.
    std::deque<block_rec> blocks_;
    field_rec producer_;
};

// Fail codes are 0 for TO_MIN, 1 for TO_MAX, 2 for KILL_POWER and 3 for IGNORE, and the demand
// code is 6 when DMD_CFIG is not given. The power-off rule for driver type 26 applies to DIG_RVLV:
// the DIG_EBV row with 26 and TO_MAX still gets 1. In the first DIG_LACT row the two feedback
// fields add 0xC0 to the 6, which makes 0xC6.
TEST_F(OrvDriver, EncodersGiveTheDriverDemandAndFailCodes) {
    const struct {
        const char* type;
        // The texts carry their own double quotes, because the number parser refuses a text
        // without them.
        field_values values;
        int driver, demand, fail;
    } cases[] = {
        {"DIG_RVLV", {{"DVR_TYPE", "\"TAVREL_C\""}, {"FAIL_STATE", "\"TO_MIN\""}}, 10, 6, 0},
        {"DIG_RVLV", {{"DVR_TYPE", "\"20\""}, {"FAIL_STATE", "\"IGNORE\""}}, 20, 6, 3},
        // Driver type 26 fails with power off whatever FAIL_STATE says.
        {"DIG_RVLV", {{"DVR_TYPE", "\"26\""}, {"FAIL_STATE", "\"NOT_A_STATE\""}}, 26, 6, 2},
        {"DIG_EBV", {{"DVR_TYPE", "\"26\""}, {"FAIL_STATE", "\"TO_MAX\""}}, 26, 6, 1},
        {"DIG_EBV", {{"DVR_TYPE", "\"KINDOR_C3\""}, {"FAIL_STATE", "\"KILL_POWER\""}, {"DMD_CFIG", "\"CAN_ONLY\""}},
         16, 10, 2},
        {"DIG_RACT", {{"DVR_TYPE", "\"KINDOR_D\""}, {"FAIL_STATE", "\"TO_MIN\""}}, 2, 6, 0},
        {"DIG_RACT", {{"DVR_TYPE", "\"007\""}, {"FAIL_STATE", "\"TO_MIN\""}}, 7, 6, 0},
        {"DIG_LVLV", {{"DVR_TYPE", "\"100\""}, {"FAIL_STATE", "\"TO_MIN\""}, {"DMD_CFIG", "\"CUR_PRIM-CAN_BKUP\""}},
         100, 4, 0},
        {"DIG_LACT",
         {{"DVR_TYPE", "\"KINDOR_F2\""}, {"FAIL_STATE", "\"TO_MIN\""}, {"DUAL_FB", "\"YES\""}, {"FDBK_SEL", "\"HIGH\""}},
         8, 0xC6, 0},
        // Only the exact upper-case texts set the feedback bits.
        {"DIG_LACT",
         {{"DVR_TYPE", "\"8\""}, {"FAIL_STATE", "\"TO_MIN\""}, {"DUAL_FB", "\"yes\""}, {"FDBK_SEL", "\"LOW\""},
          {"DMD_CFIG", "\"CAN_PRIM-485_BKUP\""}},
         8, 12, 0},
    };
    for (const auto& c : cases) {
        block_rec& b = channel(c.type, c.values);
        const int code = dig_type_code(c.type);
        EXPECT_EQ(encode_dvr_type(code, b), c.driver) << c.type;
        EXPECT_EQ(encode_dmd_cfig(code, b), c.demand) << c.type;
        EXPECT_EQ(encode_fail_state(code, b), c.fail) << c.type;
    }
}

// Each row spoils one field and calls just the encoder that reads it, so the other fields can be
// left out.
TEST_F(OrvDriver, UnknownTextsEndTheRunNamingTheBlock) {
    const struct {
        const char* type;
        field_values values;
        int which;  // 0 driver type, 1 demand source, 2 fail state
        // A regular expression searched for in the child's standard error, hence the escaped dot:
        // the DIG_RVLV message ends with a full stop, the DIG_EBV one does not.
        const char* message;
    } cases[] = {
        // A model name only for the type in whose list it stands.
        {"DIG_RVLV", {{"DVR_TYPE", "\"KINDOR_D\""}}, 0, "Invalid DVR_TYPE field in CH_DIG_RVLV\\.\n"},
        {"DIG_EBV", {{"DVR_TYPE", "\"101\""}}, 0, "Invalid DVR_TYPE field in CH_DIG_EBV\n"},
        {"DIG_EBV", {{"DVR_TYPE", "\"0\""}}, 0, "Invalid DVR_TYPE field in CH_DIG_EBV\n"},
        {"DIG_EBV", {{"DVR_TYPE", "\"12"}}, 0, "Invalid DVR_TYPE"},
        {"DIG_EBV", {{"DVR_TYPE", "\"-3\""}}, 0, "Invalid DVR_TYPE"},
        {"DIG_EBV", {{"DVR_TYPE", "\"1 2\""}}, 0, "Invalid DVR_TYPE"},
        {"DIG_LACT", {{"DMD_CFIG", "\"485_only\""}}, 1,
         "Bad DMD_CFIG field in CH_DIG_LACT:  DMD_CFIG = \"485_only\""},
        {"DIG_LVLV", {{"FAIL_STATE", "\"TO_MIDDLE\""}}, 2, "Bad FAIL_STATE field in CH_DIG_LVLV\n"},
    };
    for (const auto& c : cases) {
        block_rec& b = channel(c.type, c.values);
        const int code = dig_type_code(c.type);
        // Runs in the child process that EXPECT_EXIT starts, so the redirection does not touch the
        // test program's own output. If the encoder returned, the child would not leave with code
        // 2 and the case would fail.
        auto encode = [&] {
            console_to_stderr();
            if (c.which == 0) encode_dvr_type(code, b);
            if (c.which == 1) encode_dmd_cfig(code, b);
            if (c.which == 2) encode_fail_state(code, b);
        };
        EXPECT_EXIT(encode(), ::testing::ExitedWithCode(2), c.message) << c.type;
    }
}

// A number needs a closing quote and nothing but digits before it; extra opening quotes are
// skipped. 4294967296 is 2 to the power 32 and gives -1 instead of wrapping to 0, and the long run
// of zeros gives -1 although its value is only 9.
TEST(OrvDriverCodes, QuotedNumbers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"\"18\"", 18},     {"\"007\"", 7},   {"\"\"", -1},  {"\"12", -1},     {"\"1a\"", -1},
                 {"\"+1\"", -1},     {"18", -1},       {"\"\"\"5\"", 5}, {"\"4294967296\"", -1},
                 {"\"0000000000000000000000000000000000000000000000000000000000009\"", -1}};
    for (const auto& c : cases) EXPECT_EQ(quoted_number_value(c.text), c.value) << c.text;
}

// The demand code 0xC6 is the low byte of 0x14C6, the fail code 3 ends 0x0103 and 0x7203, and 10
// shows as 00a or 0A. The update period is written in decimal digits, so 32.0 ends 0x7132 and not
// 0x7120.
TEST(OrvDriverCodes, ConfigurationWords) {
    dig_config_codes c;
    c.demand = 0xC6;
    c.driver = 10;
    c.fail = 3;
    c.update_period = 32.0;  // a 160 ms frame
    c.driver_number = 10;
    const struct {
        // Set 1 has words for k from 0 to 2; the places after them are filled with a plain 0.
        int set, k;
        const char* word;
    } cases[] = {{0, 0, "0x00a"},  {0, 1, "0x0103"}, {0, 2, "0x14C6"}, {0, 3, "0x5008"}, {0, 4, "0x7132"},
                 {1, 0, "0x00a"},  {1, 1, "0x640A"}, {1, 2, "0x7203"}, {1, 3, "0"},      {1, 4, "0"}};
    for (const auto& e : cases) EXPECT_EQ(dig_config_word(e.set, e.k, c), e.word) << e.set << " " << e.k;
    // A single digit is padded, 2.0 giving 02, so the word keeps its length.
    c.update_period = 2.0;
    EXPECT_EQ(dig_config_word(0, 4, c), "0x7102");
    c.update_period = 99.0;
    EXPECT_EQ(dig_config_word(0, 4, c), "0x7199");  // never more than the word's four digits
}

// The fourth call closes the running case, opens the next and sets count back to 1. The label is
// written before case_number goes up, so the text says case 1 while the variable ends at 2.
TEST(OrvDriverCodes, MessagesFallIntoCasesOfFour) {
    captured out;
    int count = 1, case_number = 1;
    for (int i = 0; i < 3; ++i) next_dig_case_label(out.file(), count, case_number);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(count, 4);
    next_dig_case_label(out.file(), count, case_number);
    EXPECT_EQ(out.text(), "         break;\n         }\n      case 1:\n         {\n");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(case_number, 2);
}

// ---- Pressure channels ---------------------------------------------------------------

class OrvPressure : public OrvDriver {
protected:
    std::string press(const char* type, const field_values& values, const field_names& connected = {},
                      const char* rate = "10") {
        block_rec& b = blocks_.emplace_back();
        b.name = std::string("P_") + type;
        b.cname = b.name;
        add_s_w_fields(b, type, rate, values, connected, producer_);
        // Binding comes after the fields are added, and both come before the generator runs.
        orv_bind(b);
        b.work[io_address] = 0xF30100;
        b.work[io_module_address] = 3;
        captured code;
        // The stream belongs to a local capture, so the global pointer is cleared again before
        // this function returns.
        output_streams.current_block = code.file();
        if (std::string(type) == "AI_PRESS")
            gen_ai_press(b, 0);
        else
            gen_ao_press(b, 0);
        output_streams.current_block = nullptr;
        return code.text();
    }
};

// The watchdog text subtracts in 16 bits, so a counter that wraps still gives its distance: from
// 65534 to 2 is 4. A distance of 0 means the counter stood still. The limits here fit twice the
// period over 5, plus 2: 6 at 10 ms, 66 at 160 ms. The scale is 1024 / 65535, so a count of 65535
// reads as 1024.
TEST_F(OrvPressure, InputReadsWatchesAndLatches) {
    const std::string z = rc(0.0);
    const struct {
        const char* name;
        const char* rate;
        field_values values;
        field_names connected;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"defaults: both latches, no reset branch, untimed",
         "10",
         {{"LO_SP", "1.0"}, {"HI_SP", "9.0"}},
         {},
         {"if (_A3_fail_flag == OK)\n   {\n   ti1=QXIO_vmeRdUint16(0x00F30102);\n   ti2=QXIO_vmeRdUint16(0x00F30100);\n"
          "   tus1 = QXIO_vmeRdUint16(0x00F30002);\n",
          "if (((Uint16)(tus1 - s_WATCH_DOG) >= 6) || ((Uint16)(tus1 - s_WATCH_DOG) == 0))\n   {\n"
          "   if (++s_ERROR > 3)\n      {\n      s_ERROR = 4;\n      s_FAULT = TRUE;\n      }\n   }\n"
          "else\n   {\n   if ((ti1 & 0x8000) == 0)\n",
          "s_AI_PRESS =\n    REAL_MUL(" + rc(0.015625238422217136) + ",\n    REAL_FLOAT(ti2));\n",
          "if (REAL_GEQ(s_AI_PRESS, 9.0))\n    s_HI_LATCH = TRUE;\n/* CHECK THE LOW LATCH */\n"
          "if (REAL_LES(s_AI_PRESS, 1.0))\n    s_LO_LATCH = TRUE;\n",
          "if (s_HI_LATCH || s_LO_LATCH || s_FAULT)\n"},
         {"else\n   {\n   s_HI_DLY", "if (TRUE == TRUE)"}},
        {"reset and override constant TRUE: no latches; 160 ms watchdog 66",
         "160",
         {{"RST", "TRUE"}, {"OVRD", "true"}},
         {},
         {">= 66)"},
         {"LATCH"}},
        {"timed, reset and override wired, enable wired",
         "10",
         {{"LATCH_DLY", "500.0"}},
         {"RST", "OVRD", "B_ENABLE", "LO_SP", "HI_SP"},
         {"if (w_B_ENABLE == TRUE)  {\n",
          "if (REAL_GEQ(s_AI_PRESS, w_HI_SP))\n   if (REAL_GEQ(s_HI_DLY,500.0))\n      s_HI_LATCH = TRUE;\n   else\n"
          "      s_HI_DLY = REAL_ADD(s_HI_DLY," + rc(10.0) + ");\nelse\n   {\n   s_HI_DLY = " + z +
              ";\n   if(w_RST)\n      s_HI_LATCH = FALSE;\n   }\n",
          "if (!w_OVRD &&\n    REAL_LES(s_AI_PRESS, w_LO_SP))\n"},
         {}},
    };
    for (const auto& c : cases) {
        const std::string code = press("AI_PRESS", c.values, c.connected, c.rate);
        for (const std::string& p : c.present) EXPECT_TRUE(has(code, p)) << c.name << ": " << p << "\n" << code;
        for (const std::string& a : c.absent) EXPECT_FALSE(has(code, a)) << c.name << ": " << a << "\n" << code;
    }
    // A constant FALSE enable must leave no text at all, not even an empty guard.
    EXPECT_EQ(press("AI_PRESS", {{"B_ENABLE", "FALSE"}, {"LO_SP", "1.0"}, {"HI_SP", "9.0"}}), "");
}

// Three misses in a row are borne and the fourth sets the fault; holding the counter at 4 keeps it
// from growing further. The demand is limited to 1024, but 1024 * 64 is 65536, one more than 16
// bits hold, hence the second limit at 65535.
TEST_F(OrvPressure, OutputCountsItsMissesInAnInteger) {
    const std::string code = press("AO_PRESS", {{"IN", "50.0"}, {"COMM_ERR", "FALSE"}, {"ENV_FAULT", "FALSE"}}, {}, "5");
    // The list needs one element type, so the plain literals are wrapped in std::string to match
    // the joined texts.
    for (const std::string& p : {
             std::string("if (ti1 != 0x8000)\n   s_FAULT = TRUE;\n"),
             std::string("   if (((Uint16)(tus1 - s_WATCH_DOG) >= 4) || ((Uint16)(tus1 - s_WATCH_DOG) == 0))\n"
                         "      {\n      if (++P_AO_PRESS_ERROR_COUNT > 3)\n         {\n"
                         "         P_AO_PRESS_ERROR_COUNT = 4;\n         s_FAULT = TRUE;\n"),
             std::string("      P_AO_PRESS_ERROR_COUNT = 0;\n"),
             "if (REAL_GTR(tr1, " + rc(1024.0) + ")) tr1 = " + rc(1024.0) +
                 ";\nif (REAL_NEQ(tr1,tr1))   /* demand not a number */\n   {\n   tr1 = " + rc(0.0) +
                 ";\n   s_FAULT = TRUE;\n   }\ns_DISPLAY = tr1;\n   ti1 = REAL_TRUNC(REAL_MUL(" + rc(64.0) +
                 ",tr1));\nif (ti1 > 65535) ti1 = 65535;\n",
             std::string("   QXIO_vmeWrUint16(0x00F30100,(short)ti1);\n"),
             std::string("else\n   ti1 = 0x8000;\nif (_A3_fail_flag == OK)\n   QXIO_vmeWrUint16(0x00F30120,(short)ti1);\n")})
        EXPECT_TRUE(has(code, p)) << p << "\n" << code;
    EXPECT_FALSE(has(code, "++s_ERROR"));
    EXPECT_FALSE(has(code, "ti1 = 0;\n"));  // an unconnected SD writes no test
    EXPECT_TRUE(has(rt_v_.text(), "INTEGER P_AO_PRESS_ERROR_COUNT;\n"));
    // With SD wired, the zero output is tested first and the normal path moves into the else.
    EXPECT_TRUE(has(press("AO_PRESS", {{"IN", "50.0"}, {"COMM_ERR", "FALSE"}, {"ENV_FAULT", "FALSE"}}, {"SD"}),
                    "if (w_SD == TRUE)\n   ti1 = 0;\nelse\n"));
}

}  // namespace
