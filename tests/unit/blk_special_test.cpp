// Generated text of the DIG_FILTER, RTC and NV_LOG blocks on blocks made from the
// library's templates, on the platforms an application can select.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gen_fixture.h"

#include <deque>
#include <string>

#include "blocks/blk_control.h"
#include "blocks/blk_special.h"
#include "core/console.h"
#include "core/platform_flags.h"
#include "core/sections.h"
#include "core/storage.h"
#include "generators.h"

namespace {
// Death tests read what the run printed before it ended on standard error.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// Fixture for these tests: make() builds a block, gen() runs its generator, and the test compares
// the text caught in the captured streams. The generators work on globals (output streams,
// platform flags, record counts), so SetUp and TearDown both reset the ones named here, and no
// test relies on what an earlier one left.
class BlkSpecial : public gen_fixture {
protected:
    BlkSpecial() : gen_fixture({.streams = s_code | s_hdr | s_ram | s_init | s_rt_v | s_kill}) {}
    void SetUp() override {
        gen_fixture::SetUp();
        output_streams.tmp_qxsp = qxsp_.file();
        init_call_count = 0;
        reset_special_blocks();
    }
    void TearDown() override {
        // The stream belongs to the member qxsp_, which dies with the fixture, so the global must
        // let go of it first.
        output_streams.tmp_qxsp = nullptr;
        reset_platform_flags();
        reset_special_blocks();
        init_call_count = 0;
        gen_fixture::TearDown();
    }

    // A block of `type` in the group `rate` whose fields read their own names (group
    // members with their instance number, "IN_1"); inputs are connected unless
    // `constants` gives them a text.
    block_rec& make(const char* type, const field_values& constants, int instances = 1, const char* rate = "\"10\"") {
        // A deque keeps references to its elements valid when it grows at the end, so a block
        // returned here can still be used after later calls of make().
        block_rec& b = blocks_.emplace_back();
        // The name turns up in error texts ("-DIG_FILTER_BLK-"). The cname "C1" is the stem of the
        // generated identifiers, such as C1_time, and the name of the NV_LOG process.
        b.name = std::string(type) + "_BLK";
        b.cname = "C1";
        field_rec& src = producers_.emplace_back();
        // Every repeat group gets the same number of instances, so instances = 2 yields IN_1, IN_2
        // along with OUT_1, OUT_2.
        add_constant_fields(b, type, constants, [&](const template_field*, size_t) { return instances; }, src);
        // Overwrites the first field with the rate text, quotes included. This relies on the rate
        // group being first in the templates used here.
        b.fields[0].value = rate;
        return b;
    }
    field_rec& field(block_rec& b, const std::string& name) {
        for (field_rec& f : b.fields)
            if (f.name == name) return f;
        // A missing name fails the test without stopping it. The first field is returned only
        // because a reference must refer to something, so the block needs at least one field.
        ADD_FAILURE() << "no field " << name;
        return b.fields[0];
    }
    void tunable(block_rec& b, const std::string& name) {
        // A tunable field is its own producer and carries the flag. The filter then reads FREQ
        // directly instead of through a limited copy, as the "tuned FREQ" row below expects.
        field_rec& f = field(b, name);
        f.producer = &f;
        f.flags |= k_field_tunable;
    }
    // ASSERT_TRUE needs a void function, and on failure it leaves only gen(). The calling test
    // carries on with whatever text has been written by then.
    void gen(block_rec& b) { ASSERT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)) << b.tmpl->name; }

    captured qxsp_;
    std::deque<block_rec> blocks_;
    // One producer per block, handed to add_constant_fields() for the connected inputs. A deque,
    // so that its elements do not move when more blocks are made.
    std::deque<field_rec> producers_;
};

// ---- DIG_FILTER -----------------------------------------------------------------------

const field_values k_filter_constants = {{"B_ENABLE", "TRUE"}, {"FREQ", "2.5"}, {"Q_FACTOR", "0.707"}};

// Works on a copy, so a test may erase or change entries without affecting others. The type is
// wrapped in quotes because a text field holds them: LOWPASS becomes "LOWPASS".
field_values filter_of(const char* type) {
    field_values v = k_filter_constants;
    v["FILT_TYPE"] = std::string("\"") + type + "\"";
    return v;
}

// Group "10" samples 100 times a second, so tr1 is 3.14159 * 2.5 / 100, about 0.0785. LOWPASS,
// HIGHPASS and BANDSTOP share head and beta with the fixed 0.7071. BANDPASS has a gain of 0.1,
// puts 8.0 in SIGMA and BETA and keeps 0.7071 for LAMBDA and NU. Only BANDSTOP uses the block's
// own Q_FACTOR, 0.707.
TEST_F(BlkSpecial, DigitalFilterWritesTheCoefficientsOfItsType) {
    const std::string head = "   GAIN=" + rc(1.0) + ";\n   tr1=REAL_DIV(REAL_MUL(" + rc(3.14159) + ",2.5)," + rc(100.0) +
                             ");\n   SIGMA=REAL_ADD(" + rc(1.0) + ",REAL_ADD(REAL_DIV(tr1," + rc(0.7071) +
                             "),REAL_MUL(tr1,tr1)));\n   ALPHA=REAL_SUB(REAL_MUL(REAL_MUL(tr1,tr1)," + rc(2.0) + ")," +
                             rc(2.0) + ");\n";
    const std::string beta = "   BETA=REAL_ADD(REAL_MUL(tr1,tr1),REAL_SUB(" + rc(1.0) + ",REAL_DIV(tr1," + rc(0.7071) + ")));\n";
    // The order of the shifts matters. The filter outputs move back before the new DIG_FILTER is
    // computed, so ALPHA meets the last output and BETA the one before it. The inputs move back
    // afterwards, so MU and NU still see the two earlier passes. For LOWPASS, LAMBDA + MU + NU and
    // SIGMA + ALPHA + BETA both come to 4 * tr1 * tr1, so a steady input passes with gain 1.
    const std::string step =
        "   PREV2_FILT=PREV_FILT;\n   PREV_FILT=DIG_FILTER;\n"
        "   DIG_FILTER=REAL_DIV(REAL_SUB(REAL_MUL(REAL_ADD(REAL_ADD(REAL_MUL(LAMBDA,IN),\n"
        "   REAL_MUL(MU,PREV_IN)),REAL_MUL(NU,PREV2_IN)),GAIN),REAL_ADD(REAL_MUL(ALPHA,PREV_FILT),"
        "REAL_MUL(BETA,PREV2_FILT))),SIGMA);\n"
        "   PREV2_IN=PREV_IN;\n   PREV_IN=IN;\n";
    const struct {
        const char* type;
        std::string coefficients;
    } rows[] = {
        {"LOWPASS", head + beta + "\n   LAMBDA=REAL_MUL(tr1,tr1);\n   MU=REAL_MUL(" + rc(2.0) + ",LAMBDA);\n   NU=LAMBDA;\n"},
        {"HIGHPASS", head + beta + "\n   LAMBDA=" + rc(1.0) + ";\n   MU=" + rc(-2.0) + ";\n   NU=" + rc(1.0) + ";\n"},
        {"BANDPASS", "   GAIN=" + rc(0.1) + ";\n   tr1=REAL_DIV(REAL_MUL(" + rc(3.14159) + ",2.5)," + rc(100.0) +
                         ");\n   SIGMA=REAL_ADD(" + rc(1.0) + ",REAL_ADD(REAL_DIV(tr1," + rc(8.0) +
                         "),REAL_MUL(tr1,tr1)));\n   ALPHA=REAL_SUB(REAL_MUL(REAL_MUL(tr1,tr1)," + rc(2.0) + ")," +
                         rc(2.0) + ");\n   BETA=REAL_ADD(REAL_MUL(tr1,tr1),REAL_SUB(" + rc(1.0) + ",REAL_DIV(tr1," +
                         rc(8.0) + ")));\n   LAMBDA=REAL_ADD(" + rc(1.0) + ",REAL_ADD(REAL_DIV(tr1," + rc(0.7071) +
                         "),REAL_MUL(tr1,tr1)));\n   MU=ALPHA;\n   NU=REAL_ADD(REAL_MUL(tr1,tr1),REAL_SUB(" + rc(1.0) +
                         ",REAL_DIV(tr1," + rc(0.7071) + ")));\n\n"},
        {"BANDSTOP", head + beta + "   LAMBDA=REAL_ADD(" + rc(1.0) +
                         ",REAL_ADD(REAL_DIV(tr1,0.707),REAL_MUL(tr1,tr1)));\n   MU=ALPHA;\n"
                         "   NU=REAL_ADD(REAL_MUL(tr1,tr1),REAL_SUB(" + rc(1.0) + ",REAL_DIV(tr1,0.707)));\n\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        // Fresh captures for each row, because the comparison covers the whole text and would
        // otherwise include the rows before it.
        captured code, init;
        output_streams.current_block = code.file();
        output_streams.tmp_init = init.file();
        gen(make("DIG_FILTER", filter_of(r.type)));
        EXPECT_EQ(code.text(), r.coefficients + step);
        // The four history values start at zero, so the first passes compute with defined values.
        EXPECT_EQ(init.text(), "\t\tPREV_IN=0;\n\t\tPREV2_IN=0;\n\t\tPREV_FILT=0;\n\t\tPREV2_FILT=0;\n");
    }
    EXPECT_EQ(init_call_count, 0);
}

// A wired FREQ of 40 gives tr2 = 32 and one of 0 gives tr2 = 0.01, while the producer's value
// stays as it is. Q_FACTOR is held between 0.707 and 25 in tr3 in the same way. Constants and
// tuned values get no limiting code.
TEST_F(BlkSpecial, DigitalFilterHoldsWiredInputsInTheirRangesInACopy) {
    // The limited values live in task temporaries; FREQ and Q_FACTOR (the producers'
    // storage) are only read.
    const std::string freq_limits = "   tr2 = FREQ;\n   if (REAL_GTR(tr2," + rc(32.0) + ") == TRUE)\n      tr2 = " +
                                    rc(32.0) + ";\n   if (REAL_LES(tr2," + rc(0.01) + ") == TRUE)\n      tr2 = " +
                                    rc(0.01) + ";\n";
    const std::string q_limits = "   tr3 = Q_FACTOR;\n   if (REAL_GTR(tr3," + rc(25.0) + ") == TRUE)\n      tr3 = " +
                                 rc(25.0) + ";\n   if (REAL_LES(tr3," + rc(0.707) + ") == TRUE)\n      tr3 = " +
                                 rc(0.707) + ";\n";
    const struct {
        const char* name;
        bool wire_freq, tune_freq, wire_q;
        std::string limits;
    } rows[] = {
        {"constants", false, false, false, ""},
        {"wired FREQ", true, false, false, freq_limits},
        {"tuned FREQ", true, true, false, ""},
        {"wired FREQ and Q_FACTOR", true, false, true, freq_limits + q_limits},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        captured code;
        output_streams.current_block = code.file();
        field_values v = filter_of("LOWPASS");
        // make() connects an input that has no entry, so erasing the constant is what wires the
        // field.
        if (r.wire_freq) v.erase("FREQ");
        if (r.wire_q) v.erase("Q_FACTOR");
        block_rec& b = make("DIG_FILTER", v);
        if (r.tune_freq) tunable(b, "FREQ");
        gen(b);
        const std::string text = code.text();
        // The limiting code has to come before GAIN, and without it GAIN opens the text and the
        // prefix is empty. If GAIN were missing, find() would give npos and the whole text would
        // be compared, which fails too.
        EXPECT_EQ(text.substr(0, text.find("   GAIN=")), r.limits);
        // The operand depends on the row: tr2 when wired, the field's own name when tuned, the
        // text 2.5 when constant.
        EXPECT_TRUE(has(text, std::string("tr1=REAL_DIV(REAL_MUL(") + rc(3.14159) + "," +
                                  (r.wire_freq && !r.tune_freq ? "tr2" : r.wire_freq ? "FREQ" : "2.5") + "),"))
            << text;
        // Looks for assignments to the inputs. The allowed read "tr2 = FREQ;" does not match,
        // since a semicolon follows the name.
        EXPECT_FALSE(has(text, "FREQ =") || has(text, "FREQ=") || has(text, "Q_FACTOR =")) << text;
    }
}

// In BANDSTOP the block's quality factor enters LAMBDA and NU. When it is wired, both must use the
// limited copy tr3 where the constant 0.707 would otherwise stand.
TEST_F(BlkSpecial, DigitalBandStopReadsTheLimitedQualityFactor) {
    captured code;
    output_streams.current_block = code.file();
    field_values v = filter_of("BANDSTOP");
    v.erase("Q_FACTOR");
    gen(make("DIG_FILTER", v));
    EXPECT_TRUE(has(code.text(), "REAL_ADD(REAL_DIV(tr1,tr3),REAL_MUL(tr1,tr1))")) << code.text();
    EXPECT_TRUE(has(code.text(), "REAL_SUB(" + rc(1.0) + ",REAL_DIV(tr1,tr3))")) << code.text();
}

TEST_F(BlkSpecial, DigitalFilterSamplesAtTheRateOfItsGroup) {
    const struct {
        const char* rate;
        // The rate text is nominal and the true period follows the tick. Group "160" at 5 ms gives
        // 1000 / 160 = 6.25 samples a second. Group "20" is 4 ticks of 5 ms, so a tick of 5.12 ms
        // makes it 20.48 ms, about 48.83 samples a second.
        double tick_ms, fs;
    } rows[] = {{"\"10\"", 5.0, 100.0}, {"\"160\"", 5.0, 6.25}, {"\"20\"", 5.12, 1000.0 / 20.48}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rate);
        captured code;
        output_streams.current_block = code.file();
        base_tick_ms = r.tick_ms;
        gen(make("DIG_FILTER", filter_of("LOWPASS"), 1, r.rate));
        EXPECT_TRUE(has(code.text(), "   tr1=REAL_DIV(REAL_MUL(" + rc(3.14159) + ",2.5)," + rc(r.fs) + ");\n"))
            << code.text();
    }
}

TEST_F(BlkSpecial, DigitalFilterOfAnUnknownTypeEndsTheRun) {
    // Type names are compared with their case, so the lower-case "lowpass" counts as unknown.
    block_rec& b = make("DIG_FILTER", filter_of("lowpass"));
    // EXPECT_EXIT runs the statement in a child process, so neither the redirected output nor the
    // generator's changes reach this one.
    EXPECT_EXIT((console_to_stderr(), gen(b)), ::testing::ExitedWithCode(2),
                "ERROR:  The DIG_FILTER block has an invalid FILT_TYPE\n        BlockName= -DIG_FILTER_BLK-  \n");
}

TEST_F(BlkSpecial, DisabledBlocksWriteNothing) {
    for (const char* type : {"DIG_FILTER", "RTC", "NV_LOG"}) {
        SCOPED_TRACE(type);
        field_values v = filter_of("LOWPASS");
        v["B_ENABLE"] = "FALSE";
        gen(make(type, type == std::string("DIG_FILTER") ? v : field_values{{"B_ENABLE", "FALSE"}}));
    }
    // Checked once after the loop, so the streams must be empty for all three blocks together,
    // including the process stream that only NV_LOG fills in these tests.
    for (captured* c : {&code_, &hdr_, &ram_, &init_, &rt_v_, &kill_, &qxsp_}) EXPECT_EQ(c->text(), "");
    EXPECT_EQ(nv_log_record_count, 0);
}

// ---- RTC ---------------------------------------------------------------------------

const field_values k_clock = {{"B_ENABLE", "TRUE"}};

// In the stall check, C1_Forgive++ > 400 tests the value before the increment. Stalled passes that
// find 0 to 400 add 10 ms to TOD, and the one that finds 401 sets FAULT, after about 4 seconds in
// this group. A microsecond count of 995000 becomes 1005000 and is carried to one more second and
// 5000.
TEST_F(BlkSpecial, ClockOfTheMpc5200FamilyReadsWithGetTimeAndSetsByValue) {
    platform_flags.cpu_5200_family = 1;
    platform_flags.cpu_kind = 2;
    gen(make("RTC", k_clock));
    const std::string code = code_.text();
    EXPECT_EQ(init_.text(), "   rtc_defined = TRUE;\n");
    EXPECT_EQ(ram_.text(), "\nstruct hms C1_time;\n");
    EXPECT_EQ(rt_v_.text(), "int C1_Forgive,C1_LastMs;\n");
    EXPECT_EQ(hdr_.text(), "extern struct hms C1_time;\nextern int C1_Forgive,C1_LastMs;\n");
    // Compares everything before the stall check. F_SECS is in milliseconds, so 250000
    // microseconds read as 250, while TOD keeps the full microseconds.
    EXPECT_EQ(code.substr(0, code.find("   if(F_SECS")),
              "   set_zone(TIME_ZONE);\n   get_time(&C1_time);\n   YEARS = C1_time.year;\n   MONTHS = C1_time.month;\n"
              "   DAYS = C1_time.day;\n   DAYOFWEEK = C1_time.DayOfWeek;\n   HOURS = C1_time.hour;\n"
              "   MINUTES = C1_time.min;\n   SECONDS = C1_time.sec;\n   F_SECS = C1_time.usec / 1000;\n"
              "   TOD.sec = tontp(&C1_time);\n   TOD.Usec = C1_time.usec;\n");
    // Group "10" with a 5 ms tick: a stalled pass advances TOD by 10000 microseconds.
    EXPECT_TRUE(has(code,
                    "   if(F_SECS == C1_LastMs)\n      {\n      if (C1_Forgive++ > 400)\n         FAULT = TRUE;\n"
                    "      else\n         TOD.Usec += 10000;\n      if (TOD.Usec > 999999)\n         {\n"
                    "         TOD.sec++;\n         TOD.Usec-=1000000;\n         }\n      }\n   else\n      {\n"
                    "      C1_LastMs = F_SECS;\n      C1_Forgive = 0;\n      FAULT = FALSE;\n      }\n"));
    // MON_TEMP makes the set act once per request: it is TRUE while SET_MONTH is off, and the
    // first pass with SET_MONTH on clears it and sets the month. Holding SET_MONTH on does nothing
    // more until it has been off for a pass.
    EXPECT_TRUE(has(code, "   if (SET_MONTH)\n      {\n      if (MON_TEMP)\n         {\n         MON_TEMP = FALSE;\n"
                          "         set_months(MONTH_IN);\n         }\n      }\n   else\n      MON_TEMP = TRUE;\n"));
    // RST uses the same once-only pattern but sets the whole clock. The day of the week goes in a
    // separate call, as set_all does not take it.
    EXPECT_TRUE(has(code, "   if (RST)\n      {\n      if (RST_TEMP)\n         {\n            {\n"
                          "            RST_TEMP = FALSE;\n"
                          "            set_all(YEAR_IN,MONTH_IN,DAY_IN,HOUR_IN,MIN_IN,SEC_IN);\n"
                          "            set_dow(DOW_IN);\n            }\n         }\n      }\n   else\n      {\n"
                          "      RST_TEMP = TRUE;\n      }\n"));
    EXPECT_FALSE(has(code, "read_rtc"));
    EXPECT_EQ(init_call_count, 1);
}

// Here the clock is read with read_rtc and set through pointers, with no hms structure and no
// C1_Forgive counter. The start code sets the clock from the inputs only if bit 0x40 of the byte
// at 0xe0180003 is set.
TEST_F(BlkSpecial, ClockOfOtherBoardsStartsTheChipAndSetsThroughAddresses) {
    gen(make("RTC", k_clock));
    // Each '$' marks the start of a line after the first, where indented() puts the indent. The
    // same calls can then be expected at two depths, 6 blanks in the start code and 12 in the
    // reset code.
    const std::string sets =
        "set_years(&YEAR_IN);\n$set_months(&MONTH_IN,&DAY_IN,&YEAR_IN);\n$set_days(&DAY_IN,&MONTH_IN,&YEAR_IN);\n"
        "$set_dow(&DOW_IN);\n$set_hours(&HOUR_IN);\n$set_minutes(&MIN_IN);\n$set_seconds(&SEC_IN);\n";
    auto indented = [&](const std::string& indent) {
        std::string s = indent + sets;
        // Searching from the start again each time ends because the indent holds no '$', so every
        // replacement leaves one fewer.
        for (size_t at = s.find('$'); at != std::string::npos; at = s.find('$')) s.replace(at, 1, indent);
        return s;
    };
    // The wait polls the bit again after init_rtc() and gives up when i passes 30. It sleeps for i
    // = 0 to 30, at most 31 times 100 ms or 3.1 seconds, and then sets the values either way.
    EXPECT_EQ(init_.text(), "   rtc_defined = TRUE;\n   if ((*(unsigned char *)0xe0180003 & 0x40) == 0x40)\n      {\n"
                            "      init_rtc();\n\n      for (i=0;((*(unsigned char *)0xe0180003)&0x40) == 0x40; i++)\n"
                            "         {\n         if (i > 30)\n            break;\n         QXOS_SleepMillisec(100);\n"
                            "         }\n" + indented("      ") + "      }\n");
    const std::string code = code_.text();
    // ti1 must take F_SECS before read_rtc overwrites it. One unchanged reading sets FAULT at once
    // here, without the count of forgiven passes.
    EXPECT_EQ(code.substr(0, code.find("   if (SET_YEAR)")),
              "ti1 = F_SECS;\nread_rtc(&YEARS, &MONTHS, &DAYS, &HOURS, &MINUTES, &SECONDS, &TOD, &F_SECS);\n"
              "if(F_SECS == ti1)\n   FAULT = TRUE;\nelse\n   FAULT = FALSE;\n");
    EXPECT_TRUE(has(code, "         DAY_TEMP = FALSE;\n         set_days(&DAY_IN,&MONTH_IN,&YEAR_IN);\n"));
    // A reset runs init_rtc() before the set calls, the same order as in the start code.
    EXPECT_TRUE(has(code, "      if (RST_TEMP)\n         {\n         init_rtc();\n            {\n"
                          "            RST_TEMP = FALSE;\n" + indented("            ") + "            }\n         }\n"));
    EXPECT_EQ(ram_.text() + rt_v_.text(), "");
}

TEST_F(BlkSpecial, ClockOfOtherBoardsRefusesAConstantNewValue) {
    // The set routines of these boards take the value's address.
    block_rec& b = make("RTC", {{"B_ENABLE", "TRUE"}, {"MONTH_IN", "5"}});
    EXPECT_EXIT((console_to_stderr(), gen(b)), ::testing::ExitedWithCode(2), "MONTH_IN.*must be connected or tunable");
}

TEST_F(BlkSpecial, ClockOfASimulationReadsOnEveryPassWithoutWatchdog) {
    simulate_mode = 1;
    platform_flags.cpu_kind = 2;
    gen(make("RTC", k_clock));
    EXPECT_EQ(init_.text(), "");
    EXPECT_EQ(rt_v_.text(), "int C1_Forgive,C1_LastMs;\nstruct hms C1_time;\n");
    // An exact comparison of the whole text, so it also shows that no stall check and no set code
    // follow the reading. ti1 is saved but not compared.
    EXPECT_EQ(code_.text(), "   ti1 = F_SECS;\n   get_time(&C1_time);\n   YEARS = C1_time.year;\n"
                            "   MONTHS = C1_time.month;\n   DAYS = C1_time.day;\n   DAYOFWEEK = C1_time.DayOfWeek;\n"
                            "   HOURS = C1_time.hour;\n   MINUTES = C1_time.min;\n   SECONDS = C1_time.sec;\n"
                            "   F_SECS = C1_time.usec / 1000;\n   TOD.sec = tontp(&C1_time);\n"
                            "   TOD.Usec = C1_time.usec;\n");
}

// ---- NV_LOG -------------------------------------------------------------------------

const field_values k_log = {{"B_ENABLE", "TRUE"}};

// TRIGGERED is the handshake between the two parts: the block code fills the TEMP fields and
// raises it, and the process stores them and lowers it. While a store is pending, a new trigger
// changes neither TEMP nor TRIG_EDGE, so it is captured later if TRIGGER is still on by then and
// lost if it is not.
TEST_F(BlkSpecial, NvLogCapturesOnTheTriggerAndLogsInItsProcess) {
    gen(make("NV_LOG", k_log, 2));
    EXPECT_EQ(code_.text(), "if (TRIGGER == TRUE)\n   {\n   if ((TRIG_EDGE == FALSE) && (TRIGGERED == FALSE))\n"
                            "      {\n      TRIG_EDGE = TRUE;\n      TEMP_1 = OUT_1 = IN_1;\n"
                            "      TEMP_2 = OUT_2 = IN_2;\n      TRIGGERED = TRUE;\n      }\n   }\nelse\n   {\n"
                            "   TRIG_EDGE = FALSE;\n   }\n");
    // The process restores the outputs and COUNT before its loop, then looks at TRIGGERED every
    // 250 ms. Storage indexes count from 0 and field names from 1, so OUT_2 is EEget(1), and index
    // -1 gives the count. Only the last EElog call passes TRUE and returns its result in ALM_TMP.
    // TRIGGERED is cleared last, so TEMP is not overwritten during the store.
    EXPECT_EQ(qxsp_.text(), "QXOS_PROCESS C1(void *pParam)\n{\nint ti1;\n"
                            "QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);\n"
                            "if (verify_big_ee() == FAIL)\n    nv_log_error();\n"
                            "OUT_1 = EEget(0);\nOUT_2 = EEget(1);\nCOUNT = (int)EEget(-1);\n"
                            "QXOS_SleepSeconds(1);\nwhile(1)\n   {\n   if (TRIGGERED == TRUE)\n      {\n"
                            "       EElog(0,TEMP_1,FALSE);\n       ALM_TMP = EElog(1,TEMP_2,TRUE);\n"
                            "      COUNT = COUNT + 1;\n      TRIGGERED = FALSE;\n      }\n"
                            "      QXOS_SleepMillisec(250);\n   }\n}\n");
    EXPECT_EQ(init_.text(),
              "   QXOS_ResumeProcess(_C1pid=QXOS_CreateProcess((QXOS_PROCESS)C1,REGIONSIZE,_FREERUN_PRIO,\"C1\",0));\n");
    EXPECT_EQ(kill_.text(), "   if (_C1pid != 0){\n      QXOS_KillProcess(_C1pid);\n   }\n");
    EXPECT_EQ(ram_.text(), "QXOS_PROCESSID _C1pid;\n");
    EXPECT_EQ(hdr_.text(), "extern QXOS_PROCESSID _C1pid;\n\nextern QXOS_PROCESS   C1(void *pParam);\n"
                           "extern REAL EEget(int);\nextern int EElog(int,REAL,int);\n");
    EXPECT_EQ(nv_log_record_count, 1);
}

TEST_F(BlkSpecial, NvLogReadBackAndStoreFollowTheInstances) {
    {
        SCOPED_TRACE("one instance, constant trigger, MPC5200 family");
        platform_flags.cpu_5200_family = 1;
        platform_flags.cpu_kind = 2;
        gen(make("NV_LOG", {{"B_ENABLE", "TRUE"}, {"TRIGGER", "FALSE"}}, 1));
        // A constant FALSE trigger can never start a capture, so no block code is written, yet the
        // process still is.
        EXPECT_EQ(code_.text(), "");
        const std::string q = qxsp_.text();
        // With one instance the first store is also the last, so only the form with TRUE appears.
        EXPECT_EQ(count(q, "EElog("), 1);
        EXPECT_TRUE(has(q, "       ALM_TMP = EElog(0,TEMP_1,TRUE);\n"));
        EXPECT_TRUE(has(q, "OUT_1 = EEget(0);\n"));
        EXPECT_FALSE(has(q, "verify_big_ee"));
    }
    {
        SCOPED_TRACE("25 instances: a pause before the 22nd read");
        captured q;
        output_streams.tmp_qxsp = q.file();
        // Without this reset the second block would be refused, since an application may hold only
        // one NV_LOG. The platform flags of the first part stay in force.
        reset_special_blocks();
        gen(make("NV_LOG", k_log, 25));
        // 25 reads need a single pause, which falls between index 20 and index 21.
        EXPECT_EQ(count(q.text(), "QXOS_SleepMillisec(20);\n"), 1);
        EXPECT_TRUE(has(q.text(), "OUT_21 = EEget(20);\nQXOS_SleepMillisec(20);\nOUT_22 = EEget(21);\n"));
        EXPECT_TRUE(has(q.text(), "       EElog(23,TEMP_24,FALSE);\n       ALM_TMP = EElog(24,TEMP_25,TRUE);\n"));
    }
}

// The process id is declared with the value 0 so that the first start finds nothing to kill. When
// the start code runs again, the old process is killed before a new one is created.
TEST_F(BlkSpecial, NvLogOfASimulationRestartsItsProcess) {
    simulate_mode = 1;
    gen(make("NV_LOG", k_log, 1));
    EXPECT_EQ(ram_.text(), "QXOS_PROCESSID _C1pid=0;\n");
    EXPECT_EQ(init_.text(), "   if (_C1pid != 0)\n      QXOS_KillProcess(_C1pid);\n"
                            "   QXOS_ResumeProcess(_C1pid=QXOS_CreateProcess((QXOS_PROCESS)C1,REGIONSIZE,1,\"C1\",0));\n");
    EXPECT_FALSE(has(qxsp_.text(), "verify_big_ee"));
}

TEST_F(BlkSpecial, NvLogLimits) {
    {
        SCOPED_TRACE("a disabled block does not count");
        gen(make("NV_LOG", {{"B_ENABLE", "FALSE"}}));
        gen(make("NV_LOG", k_log));
        EXPECT_EQ(nv_log_record_count, 1);
    }
    block_rec& second = make("NV_LOG", k_log);
    // The run ends in the child process, so the count here remains 1 and needs the reset below.
    // Otherwise the block with 101 instances would stop at the one-block check before reaching the
    // limit on instances.
    EXPECT_EXIT((console_to_stderr(), gen(second)), ::testing::ExitedWithCode(2),
                "Error in NV_LOG -block may only be used once per application");
    reset_special_blocks();
    block_rec& many = make("NV_LOG", k_log, 101);
    EXPECT_EXIT((console_to_stderr(), gen(many)), ::testing::ExitedWithCode(2), "NV_LOG cannot have more than 100 RPT flds");
    platform_flags.cpu_5200_family = 1;
    platform_flags.cpu_kind = 2;
    // The same block is accepted on the MPC5200 family. No further reset is needed, because the
    // refused attempt above counted only in its child process.
    gen(many);
    EXPECT_TRUE(has(qxsp_.text(), "ALM_TMP = EElog(100,TEMP_101,TRUE);\n"));
}

// ---- ETHNETSTAT ---------------------------------------------------------------------

TEST_F(BlkSpecial, EthernetStatisticsWithAWiredEnableFollowItOnEveryPass) {
    reset_block_tree();
    platform_flags.cpu_kind = 2;
    simulate_mode = 1;
    block_rec* cpu = insert_block("CPU");
    // Only ESTATP3 holds the name "ES", which ties that block to port 3. The digit then appears in
    // the generated names, such as EHandle3, and in PortNumber.
    add_template_fields(*cpu, "CPU_RZ5200", [](field_rec& f, const template_field* tf, int, int) {
        f.value = std::string(tf->name) == "ESTATP3" ? "\"ES\"" : "";
    });
    block_rec* es = insert_block("ES");
    es->cname = "C1";
    // B_ENABLE has no entry and is therefore connected, which is why the start code sets
    // BlockEnableFlag to FALSE and leaves enabling to the code of each pass.
    add_constant_fields(*es, "ETHNETSTAT", {{"UD_RATE", "5"}}, {}, producers_.emplace_back());
    gen(*es);
    // Must follow gen(), because the stop routine kills the monitor process only when an
    // ETHNETSTAT block has started one. Its text lands after the block's in the same stream.
    gen_kill_ethernet_monitor();
    EXPECT_EQ(init_.text(),
              "   EthernetMonitorStatusTaskPid = EthnetStatInit(4096,prio_COMMUNICATIONS);\n"
              "   EthnetMonitorDataStructure3.PortNumber = 3;\n   EthnetMonitorDataStructure3.UpDateRate = 5;\n"
              "   EthnetMonitorDataStructure3.BlockEnableFlag = FALSE;\n"
              "   EthnetMonitorDataStructure3.ClearMIBFlag    = TRUE;\n   LINK_OK = TRUE;\n"
              "   EHandle3 = EthnetStatOpen(&EthnetMonitorDataStructure3);\n\n"
              "\n\n/****************************************************/\nvoid KillEthernetStatusMonitorProcess(void)\n"
              "{\n  QXOS_KillProcess(EthernetMonitorStatusTaskPid);\n}\n\n\n");
    const std::string code = code_.text();
    // The flags are written on every pass from B_ENABLE. While the block is off, ClearMIBFlag is
    // raised as well, so enabling it again begins with a clear request pending.
    EXPECT_EQ(code.substr(0, code.find("     EthnetMonitorDataStructure3.UpDateRate")),
              "  if (B_ENABLE == TRUE)      // Block Enabled?\n  {\n    if (RESET_STAT == TRUE)      // Reset MIB Flags\n"
              "       EthnetMonitorDataStructure3.ClearMIBFlag    = TRUE;\n"
              "    EthnetMonitorDataStructure3.BlockEnableFlag = TRUE;\n  }\n  else\n  {\n"
              "    EthnetMonitorDataStructure3.BlockEnableFlag = FALSE;\n"
              "    EthnetMonitorDataStructure3.ClearMIBFlag    = TRUE;\n  }\n"
              "  if ((B_ENABLE == TRUE) && (AllRgExecuted == TRUE))   // Block Enabled?\n  {\n");
    EXPECT_TRUE(has(code, "       ti2 = EthnetMonitorDataStructure3.MIBError;\n       if (ti2 == ERROR)\n       {\n"
                          "         MIBERROR = TRUE;   // Error reading status\n       }\n       else\n       {\n"
                          "         MIBERROR = FALSE;  // No error reading status\n       }\n"));
    reset_block_tree();
}

// Without an ETHNETSTAT block the routine is still declared and defined, with an empty body, so
// code that calls it links in every application.
TEST_F(BlkSpecial, EveryApplicationHasTheMonitorsStopRoutine) {
    gen_kill_ethernet_monitor();
    EXPECT_EQ(hdr_.text(), "extern void KillEthernetStatusMonitorProcess(void);\n");
    EXPECT_EQ(init_.text(), "\n\n/****************************************************/\n"
                            "void KillEthernetStatusMonitorProcess(void)\n{\n}\n\n\n");
}

}  // namespace
