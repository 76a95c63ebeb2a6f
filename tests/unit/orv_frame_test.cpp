// The Orvant channel code frame: the trim step, the latch section and the enable rule
// as the supply monitor block writes them, for each way its inputs may be given.
#include "gen_fixture.h"

#include <deque>

#include "io/orv_channels.h"
#include "io/orv_frame.h"
#include "io/orv_speed.h"

namespace {

// Generates one channel block at a time into a capture and searches the text for fragments that
// must or must not be there. supply_monitor() fills a block, binds it, points
// output_streams.current_block at a local capture, runs the generator and hands the stream back to
// code_. The table tests vary whether an input is constant, connected or left out, since that
// choice decides which lines are written. The speed test goes through the same steps by itself
// with another generator.
class OrvFrame : public gen_fixture {
protected:
    OrvFrame() : gen_fixture({s_code | s_init | s_hdr}) {}

    // A bound PS_BAT_ORV block: outputs "s_<NAME>", inputs named in `connected`
    // "w_<NAME>" (read from another block), `values` as given, the rest at defaults.
    std::string supply_monitor(const field_values& values, const field_names& connected) {
        block_rec& b = blocks_.emplace_back();
        b.name = "PSB";
        field_values v = values;
        // Setpoints neither given nor connected become RC_1_0, which is why the expected
        // comparisons name that constant.
        for (const char* sp : {"LO_FAIL_SP", "HI_FAIL_SP", "LO_ALM_SP", "HI_ALM_SP"})
            if (v.count(sp) == 0 && connected.count(sp) == 0) v[sp] = "RC_1_0";
        add_s_w_fields(b, "PS_BAT_ORV", "10", v, connected, producer_);
        orv_bind(b);
        captured code;
        output_streams.current_block = code.file();
        gen_ps_bat_orv(b);
        // Moves the global stream off the local capture before that capture is destroyed.
        output_streams.current_block = code_.file();
        return code.text();
    }

    // References to earlier blocks stay valid in a deque when another is added at the end.
    std::deque<block_rec> blocks_;
    field_rec producer_;
};

// With no gain and no offset the assignment is left out altogether. With both, the gain is applied
// first: a value of 3 with gain 2 and offset 1 gives 1 + 2 * 3 = 7.
TEST_F(OrvFrame, TrimStepHasFourForms) {
    const struct {
        field_values values;
        field_names connected;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{}, {}, {}, {"s_PS_BAT_ORV = \n"}},
        {{{"GAIN", "2.0"}}, {}, {"s_PS_BAT_ORV = \n          REAL_MUL(2.0,s_PS_BAT_ORV);\n"}, {"REAL_ADD(0.0"}},
        {{}, {"OFFSET"}, {"s_PS_BAT_ORV = \n          REAL_ADD(w_OFFSET,s_PS_BAT_ORV);\n"}, {}},
        {{}, {"OFFSET", "GAIN"},
         {"s_PS_BAT_ORV = \n          REAL_ADD(w_OFFSET,\n          REAL_MUL(w_GAIN,s_PS_BAT_ORV));\n"}, {}},
    };
    for (const auto& c : cases) {
        const std::string code = supply_monitor(c.values, c.connected);
        for (const std::string& p : c.present) EXPECT_TRUE(has(code, p)) << p << "\n" << code;
        for (const std::string& a : c.absent) EXPECT_FALSE(has(code, a)) << a << "\n" << code;
    }
}

// A high latch sets at the setpoint itself (REAL_GEQ), a low one only below it (REAL_LES). The
// delay timer is tested before the period is added, so a delay of 30 in the 10 ms group adds 10 on
// three passes and latches on the fourth. Coming back inside zeroes the timer, so separate short
// excursions do not add up.
TEST_F(OrvFrame, LatchSectionFollowsResetOverrideAndDelay) {
    const std::string p = rc(10.0), z = rc(0.0);  // the 10 ms group's period
    const struct {
        const char* name;
        field_values values;
        field_names connected;
        // Fragments are searched for anywhere in the text; the absent ones prove that a constant
        // input leaves no dead branch behind.
        std::vector<std::string> present, absent;
    } cases[] = {
        {"reset and override constant TRUE: no latches",
         {{"RST", "TRUE"}, {"OVRD", "true"}},
         {},
         {},
         {"LATCH", "Latch Fail OR"}},
        {"reset constant FALSE: a latch stays set; no delay: set at once",
         {},
         {},
         {"   /* CHECK THE HIGH FAIL LATCH */\nif (REAL_GEQ(s_PS_BAT_ORV, RC_1_0))\n   s_HI_FAIL_LT = TRUE;\n",
          "   /* CHECK THE LOW ALARM LATCH */\nif (REAL_LES(s_PS_BAT_ORV, RC_1_0))\n   s_LO_ALM_LT = TRUE;\n",
          "if (s_HI_FAIL_LT || s_LO_FAIL_LT )\n   s_LT_FAIL_OR = TRUE;\nelse\n   s_LT_FAIL_OR = FALSE;\n"},
         {"else\n   {\n"}},
        {"reset connected, delay connected",
         {},
         {"RST", "HI_LF_DLY"},
         {"if (REAL_GEQ(s_PS_BAT_ORV, RC_1_0))\n   if (REAL_GEQ(s_HI_F_DLY,w_HI_LF_DLY))\n      s_HI_FAIL_LT = TRUE;\n"
          "   else\n      s_HI_F_DLY = REAL_ADD(s_HI_F_DLY," + p + ");\nelse\n   {\n   s_HI_F_DLY = " + z +
              ";\n   if(w_RST)\n      s_HI_FAIL_LT = FALSE;\n   }\n"},
         {}},
        {"reset TRUE clears when back inside",
         {{"RST", "TRUE"}},
         {},
         {"   s_LO_FAIL_LT = TRUE;\nelse\n   {\n   s_LO_F_DLY = " + z + ";\n      s_LO_FAIL_LT = FALSE;\n   }\n"},
         {"if(w_RST)"}},
        {"override connected guards the low latches",
         {},
         {"OVRD"},
         {"if (!w_OVRD &&\n    REAL_LES(s_PS_BAT_ORV, RC_1_0))\n   s_LO_FAIL_LT = TRUE;\n"},
         {}},
        {"override constant TRUE: high latches only",
         {{"OVRD", "TRUE"}},
         {},
         {"/* CHECK THE HIGH ALARM LATCH */", "/* CHECK THE LOW FAIL LATCH */\n   /* CHECK THE LOW ALARM LATCH */\n"},
         {"REAL_LES"}},
        {"enable constant FALSE: nothing", {{"B_ENABLE", "FALSE"}}, {}, {}, {"PS_BAT_ORV"}},
        {"enable connected: one guard around the block",
         {},
         {"B_ENABLE"},
         {"if (w_B_ENABLE == TRUE)  {\n"},
         {}},
    };
    for (const auto& c : cases) {
        // Puts the case name into each failure message raised in this pass of the loop.
        SCOPED_TRACE(c.name);
        const std::string code = supply_monitor(c.values, c.connected);
        for (const std::string& s : c.present) EXPECT_TRUE(has(code, s)) << s << "\n" << code;
        for (const std::string& s : c.absent) EXPECT_FALSE(has(code, s)) << s << "\n" << code;
    }
}

}  // namespace

namespace {

// The combo module's speed words are 32-bit values in two bus words; a high word of
// 0x8000 or more (a negative derivative count) must not overflow an int in the shift.
TEST_F(OrvFrame, ComboSpeedWordsWidenTheHighHalfBeforeTheShift) {
    // A 16-bit word is promoted to int before a shift, and 0x8000 moved up 16 places is
    // 0x80000000, past the largest 32-bit int. Widening to uint32 first keeps the bits, and the
    // outer cast then makes the signed value.
    block_rec& b = blocks_.emplace_back();
    b.name = "SPD";
    add_s_w_fields(b, "TSS_ORV", "10", {{"MAX_SPEED", "RC_3600_0"}, {"LO_SP", "RC_100_0"}, {"HI_SP", "RC_3500_0"}}, {}, producer_);
    orv_bind(b);
    captured code;
    output_streams.current_block = code.file();
    gen_tss_orv(b);
    output_streams.current_block = code_.file();
    // The three words are checked one by one, so a single read that lost its cast is named in the
    // failure.
    for (const char* w : {"ti1", "ti3", "ti4"})
        EXPECT_TRUE(has(code.text(), std::string("   ") + w + " = (INTEGER)(((uint32)QXIO_vmeRdUint16(0x")) << w << "\n"
                                                                                                 << code.text();
    // The form without the cast must not appear for any other target either.
    EXPECT_FALSE(has(code.text(), "= (QXIO_vmeRdUint16(0x")) << code.text();
}

}  // namespace
