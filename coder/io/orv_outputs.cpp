// Generators of the analog and actuator output channels of the Orvant chassis:
// 4-20 mA outputs of the analog combo module and of the CPU board, and the CPU
// board's two actuator drivers.
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/realconst.h"
#include "io/orv_frame.h"
#include "io/orv_outputs.h"
#include "template_fields.h"

namespace {

// Looks the constant up by value and returns its text as a temporary, so callers that use it more
// than once keep the string in a local and the rest take c_str() inside the call.
std::string rc(double v) { return rclookup(v); }

// The trim step of the channel frame written into `target` from `x`.
void trim_into(FILE* o, block_rec& b, const char* target, const char* x, int offset_pos, int gain_pos) {
    // A constant offset of 0 or gain of 1 drops its term from the emitted expression. With offset
    // 2 and gain 1 the line is target = REAL_ADD(offset,x); an input that is not such a constant
    // keeps its term.
    const bool plain_offset = orv_const_is(b, offset_pos, 0.0);
    const bool plain_gain = orv_const_is(b, gain_pos, 1.0);
    if (plain_offset && plain_gain)
        emit(o, "%s = %s;\n", target, x);
    else if (plain_offset)
        emit(o, "%s = REAL_MUL(%s,%s);\n", target, orv_text(b, gain_pos), x);
    else if (plain_gain)
        emit(o, "%s = REAL_ADD(%s,%s);\n", target, orv_text(b, offset_pos), x);
    else {
        // The gain is applied before the offset, so offset 2 and gain 3 turn an x of 10 into 32,
        // not 36.
        emit(o, "%s = REAL_ADD(%s,\n", target, orv_text(b, offset_pos));
        emit(o, "      REAL_MUL(%s,%s));\n", orv_text(b, gain_pos), x);
    }
}

namespace ao = fld::AO_420_ORV;
}  // namespace

// Writes the code of one 4-20 mA output for either board. On the CPU board the limits, slope and
// offset are in milliamps and RAW is sent by the gather code. On the combo module they are in
// counts, 163.8 per milliamp, and the block code writes the register itself. Both share the
// sequence of trimming, scaling, limiting and shutdown.
int gen_ao_420_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const bool cpu = b.work[io_board_kind] == io_kind_cpu_board;
    const int channel = b.work[io_channel];
    // Written ahead of the enable test, so the init call is there even when the block's body is
    // left out.
    if (cpu) emit(orv_init_stream(), "   InitAnalogOut(%d);\n", channel);
    orv_enable en;
    if (!orv_begin_enable(o, b, ao::B_ENABLE, en)) return 0;
    if (cpu)
        emit(o, "%s = CheckReadback(%d, %s, &%s, %s);\n", orv_text(b, ao::RB_FAULT), channel, orv_text(b, ao::RB_RAW),
             orv_text(b, ao::READBACK), orv_text(b, ao::SD));

    // K_MINCURR and K_MAXCURR hold the limits in the unit of tr1, and are worked out again when
    // MIN_CUR or MAX_CUR changes.
    const char* min_cur = orv_text(b, ao::MIN_CUR);
    const char* max_cur = orv_text(b, ao::MAX_CUR);
    const char* kmin = orv_text(b, ao::K_MINCURR);
    const char* kmax = orv_text(b, ao::K_MAXCURR);
    const std::string zero = rc(0.0);
    orv_recompute_begin(o, b, {{ao::MIN_CUR_T, ao::MIN_CUR}, {ao::MAX_CUR_T, ao::MAX_CUR}});
    emit(o, "   /* if MIN_CUR or MAX_CUR changes */\n");
    emit(o, "   /* if MIN_CUR > MAX_CUR */\n");
    // With the limits crossed both stored limits become 0, so the limiting further down forces tr1
    // to 0 whatever the input is.
    emit(o, "   if (REAL_GTR(%s,%s))\n", min_cur, max_cur);
    emit(o, "      {\n");
    emit(o, "      %s = %s;\n", kmin, zero.c_str());
    emit(o, "      %s = %s;\n", kmax, zero.c_str());
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      /* if MIN_CUR < 0 */\n");
    emit(o, "      if (REAL_LES(%s,%s))\n", min_cur, zero.c_str());
    emit(o, "         %s = %s;\n", kmin, zero.c_str());
    emit(o, "      else\n");
    if (cpu)
        emit(o, "         %s = %s;\n", kmin, min_cur);
    else
        emit(o, "         %s = REAL_MUL(%s,%s);\n", kmin, min_cur, rc(163.8).c_str());
    emit(o, "      /* if MAX_CUR > 25 */\n");
    emit(o, "      if (REAL_GTR(%s,%s))\n", max_cur, rc(25.0).c_str());
    // The module's 4095 is the same 25 mA ceiling in counts, 25 x 163.8 = 4095.
    emit(o, "         %s = %s;\n", kmax, cpu ? rc(25.0).c_str() : rc(4095.0).c_str());
    emit(o, "      else\n");
    if (cpu)
        emit(o, "         %s = %s;\n", kmax, max_cur);
    else
        emit(o, "         %s = REAL_MUL(%s,%s);\n", kmax, max_cur, rc(163.8).c_str());
    emit(o, "      }\n");
    orv_recompute_end(o);

    const char* v4 = orv_text(b, ao::VAL_4);
    const char* v20 = orv_text(b, ao::VAL_20);
    const char* slope = orv_text(b, ao::K_SLOPE);
    const char* koff = orv_text(b, ao::K_OFFSET);
    orv_recompute_begin(o, b, {{ao::VAL_4_T, ao::VAL_4}, {ao::VAL_20_T, ao::VAL_20}});
    emit(o, "   /* if VAL_4 or VAL_20 changes */\n");
    emit(o, "   /* if VAL_4 == VAL_20 */\n");
    // Equal end values would divide by zero in the slope. Slope and offset become 0 instead, tr1
    // comes out as 0, and the limits then decide the output, which is normally K_MINCURR.
    emit(o, "   if (REAL_EQU(%s,%s))\n", v4, v20);
    emit(o, "      {\n");
    emit(o, "      %s = %s;\n", slope, zero.c_str());
    emit(o, "      %s = %s;\n", koff, zero.c_str());
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = \n", slope);
    // The span between the end values is 16 mA, or 16 x 163.8 = 2620.8 counts. With VAL_4 = 0 and
    // VAL_20 = 100 the slope is 0.16 on the CPU board and 26.208 on the module.
    emit(o, "           REAL_DIV(%s,\n", cpu ? rc(16.0).c_str() : rc(2620.8).c_str());
    emit(o, "           REAL_SUB(%s,%s));\n", v20, v4);
    emit(o, "      %s = \n", koff);
    // The CPU board anchors the line at 4 mA and VAL_4, the module at 20 mA (3276 counts) and
    // VAL_20. Both give the same line: for 0 to 100 the module's offset is 3276 - 2620.8 = 655.2,
    // which is 4 x 163.8. The offset uses the slope assigned just before, so the order matters.
    emit(o, "           REAL_SUB(%s,\n", cpu ? rc(4.0).c_str() : rc(3276.0).c_str());
    emit(o, "           REAL_MUL(%s,%s));\n", slope, cpu ? v4 : v20);
    emit(o, "      }\n");
    orv_recompute_end(o);

    emit(o, "%s = %s;   /* DISPLAY equals IN */\n", orv_text(b, ao::DISPLAY), orv_text(b, ao::IN));
    trim_into(o, b, "tr1", orv_text(b, ao::IN), ao::OFFSET, ao::GAIN);
    // For the 0 to 100 range an input of 50 becomes 4 + 50 x 0.16 = 12 mA, or 1965.6 counts on the
    // module.
    emit(o, "tr1 = REAL_ADD(%s,\n", koff);
    emit(o, "      REAL_MUL(tr1,%s));\n", slope);
    emit(o, "if(REAL_GTR(tr1, %s))\n", kmax);
    emit(o, "   {\n");
    emit(o, "   tr1 = %s;\n", kmax);
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   if(REAL_LES(tr1, %s))\n", kmin);
    emit(o, "      tr1 = %s;\n", kmin);
    emit(o, "   }\n");
    // Shutdown comes after the limits, so it gives 0 even when MIN_CUR lies above 0. A connected
    // SD is tested at run time, a constant TRUE writes the zero unconditionally, and another
    // constant emits nothing.
    if (orv_connected(b, ao::SD)) {
        emit(o, "if (%s == TRUE)\n", orv_text(b, ao::SD));
        emit(o, "   tr1 = %s;\n", zero.c_str());
    } else if (orv_const_true(b, ao::SD)) {
        emit(o, "tr1 = %s;\n", zero.c_str());
    }
    if (!cpu) {
        // Channel 1 takes the second data register and another channel number the first. The
        // address is fixed here and lands in the output as a literal.
        const unsigned reg = static_cast<unsigned>(b.work[io_address]) + k_reg_ao_data[channel == 1 ? 1 : 0];
        // The stored limits alone do not keep tr1 in range: MIN_CUR = -5 and MAX_CUR = -1 leave
        // K_MAXCURR at -163.8. Without this clamp the negative count would wrap to a large value
        // in the Uint16 cast.
        emit(o, "if (REAL_LES(tr1, %s))\n", zero.c_str());
        emit(o, "   tr1 = %s;\n", zero.c_str());
        emit(o, "else if (REAL_GTR(tr1, %s))\n", rc(4095.0).c_str());
        emit(o, "   tr1 = %s;\n", rc(4095.0).c_str());
        emit(o, "ti1 = REAL_TRUNC(tr1);\n");
        emit(o, "QXIO_vmeWrUint16(0x%X, (Uint16)ti1);\n", reg);
    } else {
        // On the CPU board io_address is an index into the demand array, not a bus address, and
        // the output's calibration pair lies six entries further on: index 1 uses CalMb[7].
        const int cal = b.work[io_address] + 6;
        const char* raw = orv_text(b, ao::RAW);
        // Each CPU board channel repeats this declaration, which C permits for an extern array.
        emit(orv_header_stream(), "extern REAL BzAo420MaDemand[];\n");
        // The demand is kept before calibration; the corrected value goes into tr2, so tr1 stays
        // the plain milliamp figure.
        emit(o, "BzAo420MaDemand[%d] = tr1;\n", b.work[io_address]);
        emit(o, "tr2 = REAL_ADD(REAL_MUL(CalData.CalMb[%d].M, tr1),CalData.CalMb[%d].B);\n", cal, cal);
        emit(o, "/* %s will be output during I/O scattering */\n", raw);
        // A calibration offset can push a small demand below zero, so the result is held at 0
        // before it becomes RAW.
        emit(o, "if (REAL_LES(tr2, %s))\n", zero.c_str());
        emit(o, "   {\n");
        emit(o, "   %s = %s;\n", raw, zero.c_str());
        emit(o, "   }\n");
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   %s = REAL_MUL(tr2, %s);\n", raw, rc(1706.68).c_str());
        emit(o, "   }\n");
        FILE* g = orv_gather_stream();
        // The gather code lies outside the block's own enable wrapper and needs its own test.
        // Without a connected enable the braces stand alone as a plain block.
        if (orv_connected(b, ao::B_ENABLE)) emit(g, "   if (%s == TRUE)\n", orv_text(b, ao::B_ENABLE));
        emit(g, "   {\n");
        // The readback is taken before the new value goes out, so RB_RAW shows the output as it
        // stood before this write.
        emit(g, "      %s = ReadAnalogOut(%d);\n", orv_text(b, ao::RB_RAW), channel);
        emit(g, "      WriteAnalogOut(%d, %s);\n", channel, raw);
        emit(g, "   }\n");
    }
    orv_end_enable(o, en);
    return 0;
}

// ---- ACT_ORV -------------------------------------------------------------------------
namespace {
namespace act = fld::ACT_ORV;
}

// Writes the code of one actuator driver. The block code fills the entry stBzActData[k] and ends
// by calling CalcActOutput on it, while the gather code reads the readbacks and sends S_actout.
// The index k selects the entry; the channel number goes to the init and write calls.
int gen_act_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const int channel = b.work[io_channel];
    const int k = b.work[io_address];
    emit(orv_init_stream(), "   InitActOut(%d);\n", channel);
    // The group's period in milliseconds is cut to a whole number, and is stored at init even if
    // the enable test below leaves the body out.
    emit(orv_init_stream(), "   stBzActData[%d].Rategroup = (short)REAL_TRUNC(%s);\n", k, rc(rg_period_ms(b)).c_str());
    orv_enable en;
    if (!orv_begin_enable(o, b, act::B_ENABLE, en)) return 0;
    const char* conf = orv_text(b, act::CONF);
    emit(o, "/* Write driver type here for act_%d;*/\n", k);
    // The command word is read unsigned: a configuration beyond it is its nearer end,
    // never a wrapped 1 (the 200 mA range).
    emit(o, "stBzActData[%d].Command = (short)LIMIT_UINT16(%s);\n", k, conf);
    FILE* g = orv_gather_stream();
    emit(g, "   // Read the actuator readbacks\n");
    emit(g, "   GatherActReadback(%d);\n", k);
    emit(g, "   // Write the actuator output\n");
    emit(g, "   WriteActOut(%d, stBzActData[%d].S_actout);\n", channel, k);

    emit(o, "CalcActReadback(%d);\n", k);
    emit(o, "%s = stBzActData[%d].FiltSrcRbMa;\n", orv_text(b, act::RDBK_SRC), k);
    emit(o, "%s = stBzActData[%d].FiltRtnRbMa;\n", orv_text(b, act::RDBK_RET), k);
    emit(o, "CheckReadbackFaults(%d);\n", k);
    // ACT_FAULT is the OR of the two readback errors and is rewritten on each run, so it does not
    // latch. A source error alone sets ACT_FAULT and RB_SRC_FLT and leaves RB_RET_FLT FALSE.
    emit(o, "if ((stBzActData[%d].SourceRbErr == FALSE) && (stBzActData[%d].ReturnRbErr == FALSE))\n", k, k);
    emit(o, "   %s = FALSE;\n", orv_text(b, act::ACT_FAULT));
    emit(o, "else\n");
    emit(o, "   %s = TRUE;\n", orv_text(b, act::ACT_FAULT));
    emit(o, "tb1 = stBzActData[%d].SourceRbErr;\n", k);
    emit(o, "tb2 = stBzActData[%d].ReturnRbErr;\n", k);
    emit(o, "if (tb1 == TRUE)\n");
    emit(o, "   %s = TRUE;\n", orv_text(b, act::RB_SRC_FLT));
    emit(o, "else\n");
    emit(o, "   %s = FALSE;\n", orv_text(b, act::RB_SRC_FLT));
    emit(o, "if (tb2 == TRUE)\n");
    emit(o, "   %s = TRUE;\n", orv_text(b, act::RB_RET_FLT));
    emit(o, "else\n");
    emit(o, "   %s = FALSE;\n", orv_text(b, act::RB_RET_FLT));

    const char* ma0 = orv_text(b, act::MA_0);
    const char* ma100 = orv_text(b, act::MA_100);
    const char* ma0t = orv_text(b, act::MA_0_T);
    const char* ma100t = orv_text(b, act::MA_100_T);
    const char* conft = orv_text(b, act::CONF_T);
    // The _T fields are both the remembered inputs and the clamped working values. An input that
    // was clamped stays unequal to its copy, so this branch runs again on the next pass and
    // arrives at the same result.
    emit(o, "if ((REAL_NEQ(%s, %s))||(REAL_NEQ(%s, %s))||(REAL_NEQ(%s, %s)))\n", ma0, ma0t, ma100, ma100t, conf, conft);
    emit(o, "   {\n");
    // The copies must come before the clamps, which work on the _T fields; copying afterwards
    // would undo them.
    emit(o, "   %s = %s;\n", conft, conf);
    emit(o, "   %s = %s;\n", ma0t, ma0);
    emit(o, "   %s = %s;\n", ma100t, ma100);
    // Clamp code is written for connected inputs; a constant MA_0 or MA_100 is used as configured.
    const bool ma0_connected = orv_connected(b, act::MA_0), ma100_connected = orv_connected(b, act::MA_100);
    // Both current ranges get the same clamps, written once per branch of the emitted if/else,
    // with 230 or 31 mA as the upper limit.
    for (int branch = 0; branch < 2; ++branch) {
        const bool high = branch == 0;
        if (high) {
            emit(o, "   /* if actuator configured for 200ma */\n");
            emit(o, "   if (%s == 1)\n", conf);
        } else {
            emit(o, "   else\n");
            emit(o, "   /* if actuator configured for 20ma */\n");
        }
        emit(o, "      {\n");
        if (ma0_connected) {
            emit(o, "      /* if MA_0_T < 0 , MA_0_T = 0 */\n");
            emit(o, "      if (REAL_LES(%s, %s))\n", ma0t, rc(0.0).c_str());
            emit(o, "         %s = %s;\n", ma0t, rc(0.0).c_str());
        }
        if (ma100_connected) {
            const double limit = high ? 230.0 : 31.0;
            emit(o, high ? "      /* if MA_100_T > 230.0, MA_100_T = 230.0 */\n"
                         : "      /* if MA_100_T > 31.0, MA_100_T = 31.0 */\n");
            emit(o, "      if (REAL_GTR(%s, %s))\n", ma100t, rc(limit).c_str());
            emit(o, "         %s = %s;\n", ma100t, rc(limit).c_str());
            emit(o, "      /* if MA_0_T > MA_100_T, MA_100_T = MA_0_T */\n");
            // A reversed pair collapses to a zero span: MA_0 = 20 and MA_100 = 4 make both 20, and
            // the demand then stays at 20 mA for any input.
            emit(o, "      if (REAL_LES(%s, %s))\n", ma100t, ma0t);
            emit(o, "         %s = %s;\n", ma100t, ma0t);
        }
        emit(o, "      }\n");
    }
    emit(o, "   }\n");

    emit(o, "tr1 = %s;\n", orv_text(b, act::IN));
    // The input is a percentage held to -10 to 110. ACT_ORV reports this value before the trim,
    // and the trim can still carry the demand past these ends.
    emit(o, "if (REAL_GTR(tr1,%s))\n", rc(110.0).c_str());
    emit(o, "   tr1=%s;\n", rc(110.0).c_str());
    emit(o, "else if (REAL_LES(tr1,%s))\n", rc(-10.0).c_str());
    emit(o, "   tr1=%s;\n", rc(-10.0).c_str());
    emit(o, "%s = tr1;\n", orv_text(b, act::ACT_ORV));
    trim_into(o, b, "tr2", "tr1", act::OFFSET, act::GAIN);
    // Linear from MA_0_T at 0 percent to MA_100_T at 100 percent. With 4 and 20 mA, a trimmed 50
    // gives 16 / 100 x 50 + 4 = 12 mA.
    emit(o, "stBzActData[%d].MaDemand = tr1 = (((%s - %s) / %s) * tr2) + %s;\n", k, ma100t, ma0t, rc(100.0).c_str(), ma0t);
    emit(o, "/* if actuator configured for 200ma */\n");
    emit(o, "if (%s == 1)\n", conf);
    emit(o, "   /* Slope value to change ma to bits (offset = 0) */\n");
    // tr2 is reused here for the slope, which is possible because the demand line above has
    // already consumed the trimmed input.
    emit(o, "   tr2 = %s;\n", rc(183.1202).c_str());
    emit(o, "/* if actuator configured for 20ma */\n");
    emit(o, "else\n");
    emit(o, "   tr2 = %s;\n", rc(1398.918).c_str());
    emit(o, "stBzActData[%d].SlopeMaBits = tr2;\n", k);
    const char* dither = orv_text(b, act::DITHER);
    // A negative dither is stored as 0.
    emit(o, "if (REAL_LEQ(%s,%s))\n", dither, rc(0.0).c_str());
    emit(o, "   stBzActData[%d].Dither = %s;\n", k, rc(0.0).c_str());
    emit(o, "else\n");
    emit(o, "   stBzActData[%d].Dither = %s;\n", k, dither);
    emit(o, "/* Check Shutdown input*/\n");
    emit(o, "if (%s == TRUE)\n", orv_text(b, act::SD));
    emit(o, "   stBzActData[%d].Shutdown = TRUE;\n", k);
    emit(o, "else\n");
    emit(o, "   stBzActData[%d].Shutdown = FALSE;\n", k);
    // The call passes nothing but the index, so the demand, slope, dither and shutdown of this
    // pass must be in the entry before it.
    emit(o, "CalcActOutput(%d);\n", k);
    orv_end_enable(o, en);
    return 0;
}
