// Generators of the analog input channels of the Orvant chassis: 4-20 mA inputs of
// the analog combo module and of the CPU board, thermocouple and platinum RTD inputs
// and the cold-junction sensor of the combo module.
#include <algorithm>
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "io/orv_frame.h"
#include "io/orv_inputs.h"
#include "template_fields.h"

namespace {

// Gives the text of a constant to paste into the generated code; the generators below do little
// arithmetic themselves and mostly write C that runs later.
std::string rc(double v) { return rclookup(v); }
// Each channel's data word lies 14 bytes after the previous one. For a module at 0x8000, channel 2
// is 0x8000 + 0x117E + 28 = 0x919A. This holds only for module channels, as io_address is a
// channel index on the CPU board.
unsigned data_word(const block_rec& b) {
    return static_cast<unsigned>(b.work[io_address]) + k_reg_ai_data + 14u * static_cast<unsigned>(b.work[io_channel]);
}
// The type bytes are 4 apart: channel 2 of a module at 0x8000 has 0x8000 + 0x41 + 8 = 0x8049.
unsigned type_byte(const block_rec& b) {
    return static_cast<unsigned>(b.work[io_address]) + k_reg_ai_type + 4u * static_cast<unsigned>(b.work[io_channel]);
}

// Degrees Celsius in tr1 into the output, in Fahrenheit when TEMP_UNITS is 1.
void unit_step(FILE* o, block_rec& b, int units_pos, int out_pos) {
    // The unit is tested when the generated code runs, so TEMP_UNITS may be connected. With 1, 100
    // degrees become 100 x 1.8 + 32 = 212; any other value leaves Celsius. Trim and latches come
    // afterwards and work in the chosen unit.
    const char* out = orv_text(b, out_pos);
    emit(o, "if (%s == 1)   /* Convert Celsius to Fahrenheit*/\n", orv_text(b, units_pos));
    emit(o, "   %s = REAL_ADD(%s,\n", out, rc(32.0).c_str());
    emit(o, "        REAL_MUL(%s, tr1));\n", rc(1.8).c_str());
    emit(o, "else\n");
    emit(o, "   %s = tr1;\n", out);
}

// The segment index of a table lookup, limited to the 64 segments.
void limit_index(FILE* o, const char* index, const char* indent) {
    // Has to be written between the computation of the index and its first table access: -3
    // becomes 0 and 70 becomes 63.
    emit(o, "%sif (%s < 0)   /* limit index 0-63 */\n", indent, index);
    emit(o, "%s   %s = 0;\n", indent, index);
    emit(o, "%selse if (%s > 63)\n", indent, index);
    emit(o, "%s   %s = 63;\n", indent, index);
}

// Positions shared by the three temperature types, relative to their OFFSET.
struct temp_fields {
    // The three constants of this type are filled by position, and every member is an int, so a
    // swapped pair would compile and silently address the wrong field. latch_dly is the delay
    // input; lo_dly and hi_dly are the accumulated times.
    int offset, gain, latch_dly, lo_sp, lo_latch, hi_sp, hi_latch, latch_or, ovrd, rst, lo_dly, hi_dly;
};

void temp_latches(FILE* o, block_rec& b, const std::string& v, const temp_fields& f) {
    // Both latches share one delay input but have separate accumulators, so time spent above the
    // high setpoint does not count towards the low latch.
    orv_latch_check(o, b, v, {"/* CHECK THE HIGH LATCH */", true, f.hi_sp, f.latch_dly, f.hi_dly, f.hi_latch}, f.rst,
                    f.ovrd);
    orv_latch_check(o, b, v, {"/* CHECK THE LOW LATCH */", false, f.lo_sp, f.latch_dly, f.lo_dly, f.lo_latch}, f.rst,
                    f.ovrd);
}

// A constant table selector outside the tables would read past them: the run ends
// naming the block and the field. A connected selector is the application's care.
void require_table_index(block_rec& b, int pos, const char* field, int highest) {
    if (orv_connected(b, pos)) return;
    const double v = rc_value(gen_text(b, pos));
    // The range tests come first, so the cast to int only sees small values. With highest = 2, the
    // constants 1 and 2 pass, while 0, 3 and 1.5 end the run.
    if (v >= 1.0 && v <= highest && v == static_cast<int>(v)) return;
    con_error("\n\nERROR:  in %s: %s must be 1 to %d (is %s).\n\n", b.name.c_str(), field, highest,
              gen_text(b, pos).c_str());
    coder_exit(2);
}

// Writes both branches, so the output follows the test on each pass and holds nothing itself; the
// holding is left to the latches named in the test. It must therefore come after their code.
void latch_or(FILE* o, block_rec& b, const std::string& test, int out_pos) {
    emit(o, "if (%s)\n", test.c_str());
    emit(o, "   %s = TRUE;\n", orv_text(b, out_pos));
    emit(o, "else\n");
    emit(o, "   %s = FALSE;\n", orv_text(b, out_pos));
}

}  // namespace

// ---- AI_420_ORV ----------------------------------------------------------------------
namespace {
namespace a4 = fld::AI_420_ORV;
}

// Writes one 4-20 mA channel from either of two sources. A CPU-board channel is read in the gather
// stream and calibrated to milliamps in tr1; a module channel is read in the block code as a count
// in ti1. Slope and offset differ accordingly, and both paths meet again at the conversion to
// engineering units.
int gen_ai_420_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const bool cpu = b.work[io_board_kind] == io_kind_cpu_board;
    const int n = b.work[io_module_address];
    // Stands before the enable test and does not ask for this block's own board kind: the first
    // block to get here writes the call for all of them, even if it is itself disabled.
    if (orv_cpu_analog_inputs_pending) {
        emit(orv_init_stream(), "   InitAnalogIns();\n");
        orv_cpu_analog_inputs_pending = false;
    }
    const char* fault = orv_text(b, a4::FAULT);
    // Also written ahead of the enable test, so the fault output has a start value even when the
    // rest of the block is left out.
    emit(orv_init_stream(), "   %s = FALSE;\n", fault);
    orv_enable en;
    if (!orv_begin_enable(o, b, a4::B_ENABLE, en)) return 0;

    const char* slope = orv_text(b, a4::K_SLOPE);
    const char* koff = orv_text(b, a4::K_OFFSET);
    const char* lo = orv_text(b, a4::VAL_LO);
    const char* hi = orv_text(b, a4::VAL_HI);
    emit(o, "/* if VAL_LO or VAL_HI changes */\n");
    // Slope and offset are kept in block fields and recomputed only when a limit differs from its
    // copy, which saves the divisions on ordinary passes.
    orv_recompute_begin(o, b, {{a4::VAL_LO_T, a4::VAL_LO}, {a4::VAL_HI_T, a4::VAL_HI}});
    emit(o, "   %s = \n", slope);
    if (cpu) {
        // The CPU path works in milliamps over a span of 16. With limits 0 and 160 the slope is 10
        // and the offset 160 - 10 x 20 = -40, so 4 mA gives 0 and 20 mA gives 160.
        emit(o, "            REAL_DIV( \n");
        emit(o, "            REAL_SUB(%s,%s),\n", hi, lo);
        emit(o, "            %s);\n", rc(16.0).c_str());
        emit(o, "   %s = \n", koff);
        emit(o, "            REAL_SUB(%s,\n", hi);
        emit(o, "            REAL_MUL(%s,%s));\n", slope, rc(20.0).c_str());
    } else {
        // The module path works in counts: the span is 419.424 x 100 = 41942.4 and the upper end
        // 524.28 x 100 = 52428. With limits 0 and 100, a count of 52428 gives 100, and about 10486
        // gives 0.
        emit(o, "            REAL_DIV(REAL_DIV( \n");
        emit(o, "            REAL_SUB(%s,%s),\n", hi, lo);
        emit(o, "            %s),%s);\n", rc(419.424).c_str(), rc(100.0).c_str());
        emit(o, "   %s = \n", koff);
        emit(o, "            REAL_SUB(%s,\n", hi);
        emit(o, "            REAL_MUL(REAL_MUL(%s,%s),%s));\n", slope, rc(524.28).c_str(), rc(100.0).c_str());
    }
    orv_recompute_end(o);

    const char* out = orv_text(b, a4::AI_420_ORV);
    const char* raw = orv_text(b, a4::RAW);
    if (cpu) {
        // The read goes to the gather stream while the block code uses only the stored raw value.
        // io_channel selects the input here, whereas io_address selects the calibration entry two
        // lines on.
        emit(orv_gather_stream(), "   %s = ReadAnalogIn(%d, &%s);\n", raw, b.work[io_channel], fault);
        emit(o, "/* %s was input during I/O gathering */\n", raw);
        emit(o, "tr1 = %s;\n", raw);
        emit(o, "tr1 = CalData.CalMb[%d].M * tr1 + CalData.CalMb[%d].B;\n", b.work[io_address], b.work[io_address]);
        // A calibrated current below zero is cut off before it reaches the conversion and the
        // latches.
        emit(o, "if (REAL_LES(tr1, %s))\n", rc(0.0).c_str());
        emit(o, "{\n");
        emit(o, "   tr1 = %s;\n", rc(0.0).c_str());
        emit(o, "}\n");
    } else {
        emit(o, "if (_A%d_fail_flag == OK)\n", n);
        emit(o, "{\n");
        emit(o, "   /* Read module data */\n");
        emit(o, "   ti1 = QXIO_vmeRdUint16(0x%X);\n", data_word(b));
        emit(o, "   %s = FALSE;\n", fault);
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "{\n");
        // A failed module does not hold the last reading. Count 0 turns the output into the bare
        // offset before trim, for example -40 with limits 0 and 160.
        emit(o, "   ti1 = 0;\n");
        emit(o, "   %s = TRUE;\n", fault);
        emit(o, "}\n");
    }
    emit(o, "/* CHANGE TO ENGINEERING UNITS */\n");
    emit(o, "%s =\n", out);
    emit(o, "          REAL_ADD(%s,\n", koff);
    emit(o, "          REAL_MUL(%s,\n", slope);
    emit(o, cpu ? "          tr1));\n" : "          REAL_FLOAT(ti1)));\n");
    orv_trim(o, b, out, a4::OFFSET, a4::GAIN);
    // The latches compare milliamps, not engineering units, so the count is scaled again: 10000
    // counts are 3.81 mA. On the CPU path tr1 already holds milliamps. Trim touches only the
    // output, so it does not shift the latch points.
    if (!cpu) emit(o, "tr1 = REAL_MUL(%s,REAL_FLOAT(ti1));\n", rc(0.000381).c_str());

    if (orv_latch_wanted(b, a4::RST, a4::OVRD)) {
        orv_latch_check(o, b, "tr1",
                        {"/* CHECK THE HIGH LATCH */", true, a4::HI_SP_MA, a4::LATCH_DLY, a4::HI_DLY, a4::HI_LATCH},
                        a4::RST, a4::OVRD);
        orv_latch_check(o, b, "tr1",
                        {"/* CHECK THE LOW LATCH */", false, a4::LO_SP_MA, a4::LATCH_DLY, a4::LO_DLY, a4::LO_LATCH},
                        a4::RST, a4::OVRD);
        emit(o, "   /* Check the Latch Or Output */\n");
        const std::string h = orv_text(b, a4::HI_LATCH), l = orv_text(b, a4::LO_LATCH);
        // A CPU channel has no module fail flag to test. On a module channel, a failed module
        // raises LATCH_OR even when neither latch is set.
        latch_or(o, b,
                 cpu ? h + " || " + l + " " : h + " || " + l + " || _A" + std::to_string(n) + "_fail_flag == FAIL",
                 a4::LATCH_OR);
    }
    orv_end_enable(o, en);
    return 0;
}

// ---- AI_CJ_ORV -----------------------------------------------------------------------
namespace {
namespace cj = fld::AI_CJ_ORV;
constexpr temp_fields k_cj_fields = {cj::OFFSET,   cj::GAIN,     cj::LATCH_DLY, cj::LO_SP, cj::LO_LATCH, cj::HI_SP,
                                     cj::HI_LATCH, cj::LATCH_OR, cj::OVRD,      cj::RST,   cj::LO_DLY,   cj::HI_DLY};
}

// Writes the cold-junction channel: read the count, convert it to Celsius in tr1, change the unit,
// trim, then latch. The latches compare the trimmed output, so the setpoints are in the unit
// chosen by TEMP_UNITS.
int gen_ai_cj_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const int n = b.work[io_module_address];
    orv_enable en;
    if (!orv_begin_enable(o, b, cj::B_ENABLE, en)) return 0;
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   tus1 = QXIO_vmeRdUint16(0x%X);\n", data_word(b));
    emit(o, "else tus1 = 0;\n");
    emit(o, "/* Convert raw bits to degrees C */\n");
    // For example, a count of 42600 gives 42600 x 0.00763 - 300.01, about 25 degrees. The 0 used
    // for a failed module gives about -300 degrees.
    emit(o, "tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT(tus1), %s), %s);\n", rc(0.00763).c_str(), rc(-300.010377).c_str());
    unit_step(o, b, cj::TEMP_UNITS, cj::AI_CJ_ORV);
    const temp_fields& f = k_cj_fields;
    const std::string out = orv_text(b, cj::AI_CJ_ORV);
    orv_trim(o, b, out, f.offset, f.gain);
    if (orv_latch_wanted(b, f.rst, f.ovrd)) {
        temp_latches(o, b, out, f);
        emit(o, "/* Check the Latch Or Output */\n");
        latch_or(o, b,
                 std::string(orv_text(b, f.hi_latch)) + " || " + orv_text(b, f.lo_latch) + " || _A" + std::to_string(n) +
                     "_fail_flag == FAIL",
                 f.latch_or);
    }
    orv_end_enable(o, en);
    return 0;
}

// ---- AI_RTD_ORV ----------------------------------------------------------------------
namespace {
namespace rtd = fld::AI_RTD_ORV;
constexpr temp_fields k_rtd_fields = {rtd::OFFSET,   rtd::GAIN,  rtd::LATCH_DLY, rtd::LO_SP,
                                      rtd::LO_LATCH, rtd::HI_SP, rtd::HI_LATCH,  rtd::LATCH_OR,
                                      rtd::OVRD,     rtd::RST,   rtd::LO_DLY,    rtd::HI_DLY};
}

// Writes the module's sensor type setup first, then the conversion from raw count through the
// curve tables, the optional lag and the latches. The setup precedes the enable guard, so the
// module learns its sensor type even while the block is disabled.
int gen_ai_rtd_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const int n = b.work[io_module_address];
    require_table_index(b, rtd::CURVE, "CURVE", 2);
    const unsigned tb = type_byte(b);
    const char* type = orv_text(b, rtd::RTD_TYPE);
    const char* curve = orv_text(b, rtd::CURVE);
    emit(o, "/* if RTD_TYPE or CURVE changes */\n");
    // Once AllRgExecutedwMMM is set, a changed parameter reaches neither the module nor the
    // copies. The conversion below reads the copies, not the parameters, so that it keeps matching
    // the type the module was given.
    emit(o, "if (!AllRgExecutedwMMM && ((%s != %s) || (%s != %s)))\n", orv_text(b, rtd::RTD_TYPE_T), type,
         orv_text(b, rtd::CURVE_T), curve);
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", orv_text(b, rtd::RTD_TYPE_T), type);
    emit(o, "   %s = %s;\n", orv_text(b, rtd::CURVE_T), curve);
    emit(o, "   if (%s == 1)   /* American */\n", curve);
    emit(o, "      {\n");
    emit(o, "      if (%s == 1)\n", type);
    emit(o, "         QXIO_vmeWrUint8(0x%X, 10);   /* 100 Ohm American */\n", tb);
    emit(o, "      else\n");
    emit(o, "         QXIO_vmeWrUint8(0x%X, 12);   /* 200 Ohm American */\n", tb);
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      if (%s == 1)\n", type);
    emit(o, "         QXIO_vmeWrUint8(0x%X, 11);   /* 100 Ohm European */\n", tb);
    emit(o, "      else\n");
    emit(o, "         QXIO_vmeWrUint8(0x%X, 13);   /* 200 Ohm European */\n", tb);
    emit(o, "      }\n");
    emit(o, "   }\n");
    orv_enable en;
    if (!orv_begin_enable(o, b, rtd::B_ENABLE, en)) return 0;
    emit(o, "/* Read raw module data */\n");
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   tus1 = QXIO_vmeRdUint16(0x%X);\n", data_word(b));
    emit(o, "else\n");
    emit(o, "   tus1 = 0;\n");
    // The linearised count of a raw word near full scale lies beyond the 16-bit word:
    // it stops at 65535.
    emit(o,
         "tus1 = LIMIT_UINT16(REAL_TRUNC(REAL_DIV(REAL_ADD(%s, REAL_MUL(tus1, %s)),REAL_SUB(%s, REAL_MUL(tus1, %s)))));\n",
         rc(81977629.0).c_str(), rc(117814.508).c_str(), rc(122814.469).c_str(), rc(0.0762951095).c_str());
    // For the 100 ohm type the distance from mid-scale 0x7fff (32767) is doubled: 40000 becomes
    // 7233 x 2 + 32767 = 47233. It must happen before the segment search, which uses the widened
    // count.
    emit(o, "if (%s == 1)   /* 100 Ohm */\n", orv_text(b, rtd::RTD_TYPE_T));
    emit(o, "   tus1 = (tus1 - 0x7fff) * 2 + 0x7fff;\n");
    emit(o, "/* Convert raw module data to temperature */\n");
    const char* index = orv_text(b, rtd::INDEX);
    // The curve is numbered from 1 but the tables from 0. ti1 selects the row in all four RTD
    // tables, so it has to keep its value until tr1 is computed.
    emit(o, "ti1 = %s - 1;\n", orv_text(b, rtd::CURVE_T));
    emit(o, "%s = REAL_ROUND(REAL_DIV(REAL_FLOAT(tus1 - RTDindexOffset[ti1]), RTDindexGain[ti1]));\n", index);
    limit_index(o, index, "");
    emit(o, "tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT(tus1), RTDgain[ti1][%s]), RTDoffset[ti1][%s]);\n", index, index);
    unit_step(o, b, rtd::TEMP_UNITS, rtd::AI_RTD_ORV);
    const temp_fields& f = k_rtd_fields;
    const std::string out = orv_text(b, rtd::AI_RTD_ORV);
    orv_trim(o, b, out, f.offset, f.gain);

    // The lag code is left out only for an unconnected LAG_TAU of 0; a connected one might take
    // any value while running.
    const bool lag = orv_connected(b, rtd::LAG_TAU) || !orv_const_is(b, rtd::LAG_TAU, 0.0);
    const char* x0 = orv_text(b, rtd::X0);
    const char* x1 = orv_text(b, rtd::X1);
    if (lag) {
        const double t = rg_period_s(b);
        if (!orv_connected(b, rtd::LAG_TAU)) {
            // The time constant is kept at or above 2t/3.14, so the factor t / (2 tau + t) cannot
            // exceed about 0.44. With t = 0.01 s and tau = 0.5 s it is 0.01 / 1.01, about 0.0099.
            const double tau = std::max(rc_value(gen_text(b, rtd::LAG_TAU)), 2.0 * t / 3.14);
            emit(o, "tr1 = %s;\n", rc(t / (2.0 * tau + t)).c_str());
        } else {
            // Same floor and factor as in the constant case, but worked out on each pass. tr1
            // holds first the floor, then the larger time constant, then the factor.
            emit(o, "tr1 = REAL_DIV(\n");
            emit(o, "      REAL_MUL(%s,%s),%s);\n", rc(2.0).c_str(), rc(t).c_str(), rc(3.14).c_str());
            emit(o, "if (REAL_GTR(%s,tr1))\n", orv_text(b, rtd::LAG_TAU));
            emit(o, "   tr1 = %s;\n", orv_text(b, rtd::LAG_TAU));
            emit(o, "tr1 = REAL_DIV(%s,\n", rc(t).c_str());
            emit(o, "      REAL_ADD(%s,\n", rc(t).c_str());
            emit(o, "      REAL_MUL(%s,tr1)));\n", rc(2.0).c_str());
        }
        // First-order lag: X1 is the previous lagged value and X0 the previous unlagged one. With
        // factor 0.1, both at 100 and a new value of 110, the result is 100 + 0.1 x (110 + 100 -
        // 200) = 101.
        emit(o, "tr1 = REAL_ADD(%s,\n", x1);
        emit(o, "      REAL_MUL(tr1,\n");
        emit(o, "      REAL_SUB(\n");
        emit(o, "      REAL_ADD(%s,%s),\n", out.c_str(), x0);
        emit(o, "      REAL_MUL(%s,%s))));\n", rc(2.0).c_str(), x1);
        // Saved only after the formula has used the old X0, and before the output is overwritten
        // with the lagged value.
        emit(o, "%s = %s;\n", x0, out.c_str());
    }
    if (orv_latch_wanted(b, f.rst, f.ovrd)) {
        temp_latches(o, b, out, f);
        // Copied after the latch code, so the latches judge the unlagged temperature. Until this
        // line tr1 has to keep the lagged result; code added in between must not use it.
        if (lag) emit(o, "%s = %s = tr1;\n", out.c_str(), x1);
        emit(o, "/* Check the Latch Or Output */\n");
        latch_or(o, b,
                 std::string(orv_text(b, f.hi_latch)) + " || " + orv_text(b, f.lo_latch) + " || _A" + std::to_string(n) +
                     "_fail_flag == FAIL",
                 f.latch_or);
    } else if (lag) {
        // Without a latch section the lagged value still has to reach the output and X1.
        emit(o, "%s = %s = tr1;\n", out.c_str(), x1);
    }
    orv_end_enable(o, en);
    return 0;
}

// ---- AI_TC_ORV -----------------------------------------------------------------------
namespace {
namespace tc = fld::AI_TC_ORV;
constexpr temp_fields k_tc_fields = {tc::OFFSET,   tc::GAIN,     tc::LATCH_DLY, tc::LO_SP, tc::LO_LATCH, tc::HI_SP,
                                     tc::HI_LATCH, tc::LATCH_OR, tc::OVRD,      tc::RST,   tc::LO_DLY,   tc::HI_DLY};
}

// Writes the thermocouple channel: sensor type setup, open-wire test, cold-junction compensation
// on the raw count, table conversion, trim and latches. As with the RTD channel, the setup stands
// outside the enable guard and the later code reads the copied parameters.
int gen_ai_tc_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const int n = b.work[io_module_address];
    require_table_index(b, tc::TC_TYPE, "TC_TYPE", 7);
    const unsigned tb = type_byte(b);
    const char* type = orv_text(b, tc::TC_TYPE);
    const char* wire = orv_text(b, tc::OPEN_WIRE);
    emit(o, "/* if TC_TYPE changes OR if OPEN_WIRE changes */\n");
    emit(o, "if (!AllRgExecutedwMMM && ((%s != %s) || (%s != %s)))\n", orv_text(b, tc::TC_TYPE_T), type,
         orv_text(b, tc::OPN_WIRE_T), wire);
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", orv_text(b, tc::TC_TYPE_T), type);
    emit(o, "   %s = %s;\n", orv_text(b, tc::OPN_WIRE_T), wire);
    static const char* const k_names = "EJKNRST";
    // Builds one if/else-if chain whose register value is one above TC_TYPE: type 2, letter J,
    // writes 3. A connected selector outside 1..7 matches no branch and writes nothing to the
    // module.
    for (int t = 1; t <= 7; ++t) {
        emit(o, t == 1 ? "   if (%s == %d)\n" : "   else if (%s == %d)\n", type, t);
        emit(o, "      QXIO_vmeWrUint8(0x%X, %d);   /* TC Type %c */\n", tb, t + 1, k_names[t - 1]);
    }
    emit(o, "   }\n");
    orv_enable en;
    if (!orv_begin_enable(o, b, tc::B_ENABLE, en)) return 0;
    emit(o, "ti1 = %s - 1;\n", orv_text(b, tc::TC_TYPE_T));
    const char* open = orv_text(b, tc::OPEN_FAULT);
    const char* index = orv_text(b, tc::INDEX);
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   {\n");
    emit(o, "   /* Read raw TC data from module */\n");
    emit(o, "   ti2 = QXIO_vmeRdUint16(0x%X);\n", data_word(b));
    // The open-wire test looks at the raw count before the cold junction is added. An open wire
    // skips the compensation and pins the count to the low or high table limit, as the copied
    // OPEN_WIRE setting selects.
    emit(o, "   if (ti2 < TCLowFail[ti1])   /* Check for open TC */\n");
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", open);
    emit(o, "      if (%s == 1)\n", orv_text(b, tc::OPN_WIRE_T));
    emit(o, "         ti2 = TCLowLimit[ti1];   /* Open Wire Fail Low */\n");
    emit(o, "      else\n");
    emit(o, "         ti2 = TCHighLimit[ti1];   /* Open Wire Fail High */\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = FALSE;\n", open);
    emit(o, "      tr1 = %s;\n", orv_text(b, tc::CJ));
    // CJ is expected in the same unit as the output, while the tables need Celsius: 77 Fahrenheit
    // becomes (77 - 32) / 1.8 = 25.
    emit(o, "      if (%s == 1)\n", orv_text(b, tc::TEMP_UNITS));
    emit(o, "         tr1 = REAL_DIV(REAL_SUB(%s, %s), %s);   /* Convert CJ from Fahrenheit to Celsius */\n",
         orv_text(b, tc::CJ), rc(32.0).c_str(), rc(1.8).c_str());
    emit(o, "      if (REAL_GTR(tr1, %s))   /* limit CJ to -40 and +85 degrees C */\n", rc(85.0).c_str());
    emit(o, "         tr1 = %s;\n", rc(85.0).c_str());
    emit(o, "      else if (REAL_LES(tr1, %s))\n", rc(-40.0).c_str());
    emit(o, "         tr1 = %s;\n", rc(-40.0).c_str());
    emit(o, "      /* Convert CJ temperature to raw offset data */\n");
    // The limit of -40 makes the smallest index 0, so no lower check follows. At +85 the quotient
    // 125 / 1.953126 rounds to 64, one past the last segment, hence the cut to 63.
    emit(o, "      %s = REAL_ROUND(REAL_DIV(REAL_ADD(tr1, %s), %s));\n", index, rc(40.0).c_str(), rc(1.953126).c_str());
    emit(o, "      if (%s > 63)\n", index);
    emit(o, "         %s = 63;\n", index);
    emit(o, "      ti3 = REAL_ROUND(REAL_ADD(REAL_MUL(tr1, CJgain[ti1][%s]), CJoffset[ti1][%s]));\n", index, index);
    emit(o, "      ti2 += ti3;   /* Add raw TC and CJ */\n");
    // The sum may leave the table's range although both parts were valid, so it is limited again
    // before the conversion.
    emit(o, "      if (ti2 > TCHighLimit[ti1])   /* Check high limit */\n");
    emit(o, "         ti2 = TCHighLimit[ti1];\n");
    emit(o, "      else if (ti2 < TCLowLimit[ti1])   /* Check low limit */\n");
    emit(o, "         ti2 = TCLowLimit[ti1];\n");
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    // A failed module reads as the low limit and not as an open wire; the failure shows in
    // LATCH_OR through the module's fail flag.
    emit(o, "   ti2 = TCLowLimit[ti1];\n");
    emit(o, "   %s = FALSE;\n", open);
    emit(o, "   }\n");
    emit(o, "/* Convert TC raw module data to temperature */\n");
    // INDEX is used a second time, now for the temperature segment, so the cold-junction lookup
    // must be finished by here.
    emit(o, "%s = REAL_ROUND(REAL_DIV(REAL_FLOAT(ti2 - TCindexOffset[ti1]), TCindexGain[ti1]));\n", index);
    limit_index(o, index, "");
    emit(o, "tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT(ti2), TCgain[ti1][%s]), TCoffset[ti1][%s]);\n", index, index);
    unit_step(o, b, tc::TEMP_UNITS, tc::AI_TC_ORV);
    const temp_fields& f = k_tc_fields;
    const std::string out = orv_text(b, tc::AI_TC_ORV);
    orv_trim(o, b, out, f.offset, f.gain);
    if (orv_latch_wanted(b, f.rst, f.ovrd)) {
        temp_latches(o, b, out, f);
        emit(o, "/* Check the Latch Or Output */\n");
        // Unlike the other temperature channels, an open wire also raises the OR output, without
        // waiting for a latch delay.
        latch_or(o, b,
                 std::string(orv_text(b, f.hi_latch)) + " || " + orv_text(b, f.lo_latch) + " || " + open + " || _A" +
                     std::to_string(n) + "_fail_flag == FAIL",
                 f.latch_or);
    }
    orv_end_enable(o, en);
    return 0;
}
