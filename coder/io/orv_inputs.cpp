// Generators of the analog input channels of the Orvant chassis: 4-20 mA inputs of
// the analog combo module and of the CPU board, thermocouple and platinum RTD inputs
// and the cold-junction sensor of the combo module.
#include <algorithm>
#include <string>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/realconst.h"
#include "core/vorev.h"
#include "io/orv_frame.h"
#include "io/orv_inputs.h"

namespace {

std::string rc(double v) { return rclookup(v); }
unsigned data_word(const block_rec& b) {
    return static_cast<unsigned>(b.work[io_address]) + k_reg_ai_data + 14u * static_cast<unsigned>(b.work[io_channel]);
}
unsigned type_byte(const block_rec& b) {
    return static_cast<unsigned>(b.work[io_address]) + k_reg_ai_type + 4u * static_cast<unsigned>(b.work[io_channel]);
}

// Degrees Celsius in tr1 into the output, in Fahrenheit when TEMP_UNITS is 1.
void unit_step(FILE* o, block_rec& b, int units_pos, int out_pos) {
    const char* out = orv_text(b, out_pos);
    emit(o, "if (%s == 1)   /* Convert Celsius to Fahrenheit*/\n", orv_text(b, units_pos));
    emit(o, "   %s = REAL_ADD(%s,\n", out, rc(32.0).c_str());
    emit(o, "        REAL_MUL(%s, tr1));\n", rc(1.8).c_str());
    emit(o, "else\n");
    emit(o, "   %s = tr1;\n", out);
}

// The segment index of a table lookup, limited to the 64 segments.
void limit_index(FILE* o, const char* index, const char* indent) {
    emit(o, "%sif (%s < 0)   /* limit index 0-63 */\n", indent, index);
    emit(o, "%s   %s = 0;\n", indent, index);
    emit(o, "%selse if (%s > 63)\n", indent, index);
    emit(o, "%s   %s = 63;\n", indent, index);
}

// Positions shared by the three temperature types, relative to their OFFSET.
struct temp_fields {
    int offset, gain, latch_dly, lo_sp, lo_latch, hi_sp, hi_latch, latch_or, ovrd, rst, lo_dly, hi_dly;
};

void temp_latches(FILE* o, block_rec& b, const std::string& v, const temp_fields& f) {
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
    if (v >= 1.0 && v <= highest && v == static_cast<int>(v)) return;
    con_printf("\n\nERROR:  in %s: %s must be 1 to %d (is %s).\n\n", b.name.c_str(), field, highest,
               gen_text(b, pos).c_str());
    coder_exit(2);
}

void latch_or(FILE* o, block_rec& b, const std::string& test, int out_pos) {
    emit(o, "if (%s)\n", test.c_str());
    emit(o, "   %s = TRUE;\n", orv_text(b, out_pos));
    emit(o, "else\n");
    emit(o, "   %s = FALSE;\n", orv_text(b, out_pos));
}

}  // namespace

// ---- AI_420_ORV ----------------------------------------------------------------------
namespace {
enum { a4_out = 1, a4_enable = 2, a4_val_lo = 3, a4_val_hi = 4, a4_offset = 5, a4_gain = 6, a4_latch_dly = 7,
       a4_lo_sp = 8, a4_lo_latch = 9, a4_hi_sp = 10, a4_hi_latch = 11, a4_latch_or = 12, a4_fault = 13,
       a4_ovrd = 14, a4_rst = 15, a4_lo_dly = 16, a4_hi_dly = 17, a4_k_offset = 18, a4_k_slope = 19,
       a4_val_lo_t = 21, a4_val_hi_t = 22, a4_raw = 23 };
}

int gen_ai_420_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const bool cpu = b.work[io_board_kind] == io_kind_cpu_board;
    const int n = b.work[io_module_address];
    if (orv_cpu_analog_inputs_pending) {
        emit(orv_init_stream(), "   InitAnalogIns();\n");
        orv_cpu_analog_inputs_pending = false;
    }
    const char* fault = orv_text(b, a4_fault);
    emit(orv_init_stream(), "   %s = FALSE;\n", fault);
    orv_enable en;
    if (!orv_begin_enable(o, b, a4_enable, en)) return 0;

    const char* slope = orv_text(b, a4_k_slope);
    const char* koff = orv_text(b, a4_k_offset);
    const char* lo = orv_text(b, a4_val_lo);
    const char* hi = orv_text(b, a4_val_hi);
    emit(o, "/* if VAL_LO or VAL_HI changes */\n");
    orv_recompute_begin(o, b, {{a4_val_lo_t, a4_val_lo}, {a4_val_hi_t, a4_val_hi}});
    emit(o, "   %s = \n", slope);
    if (cpu) {
        emit(o, "            REAL_DIV( \n");
        emit(o, "            REAL_SUB(%s,%s),\n", hi, lo);
        emit(o, "            %s);\n", rc(16.0).c_str());
        emit(o, "   %s = \n", koff);
        emit(o, "            REAL_SUB(%s,\n", hi);
        emit(o, "            REAL_MUL(%s,%s));\n", slope, rc(20.0).c_str());
    } else {
        emit(o, "            REAL_DIV(REAL_DIV( \n");
        emit(o, "            REAL_SUB(%s,%s),\n", hi, lo);
        emit(o, "            %s),%s);\n", rc(419.424).c_str(), rc(100.0).c_str());
        emit(o, "   %s = \n", koff);
        emit(o, "            REAL_SUB(%s,\n", hi);
        emit(o, "            REAL_MUL(REAL_MUL(%s,%s),%s));\n", slope, rc(524.28).c_str(), rc(100.0).c_str());
    }
    orv_recompute_end(o);

    const char* out = orv_text(b, a4_out);
    const char* raw = orv_text(b, a4_raw);
    if (cpu) {
        emit(orv_gather_stream(), "   %s = ReadAnalogIn(%d, &%s);\n", raw, b.work[io_channel], fault);
        emit(o, "/* %s was input during I/O gathering */\n", raw);
        emit(o, "tr1 = %s;\n", raw);
        emit(o, "tr1 = CalData.CalMb[%d].M * tr1 + CalData.CalMb[%d].B;\n", b.work[io_address], b.work[io_address]);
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
        emit(o, "   ti1 = 0;\n");
        emit(o, "   %s = TRUE;\n", fault);
        emit(o, "}\n");
    }
    emit(o, "/* CHANGE TO ENGINEERING UNITS */\n");
    emit(o, "%s =\n", out);
    emit(o, "          REAL_ADD(%s,\n", koff);
    emit(o, "          REAL_MUL(%s,\n", slope);
    emit(o, cpu ? "          tr1));\n" : "          REAL_FLOAT(ti1)));\n");
    orv_trim(o, b, out, a4_offset, a4_gain);
    if (!cpu) emit(o, "tr1 = REAL_MUL(%s,REAL_FLOAT(ti1));\n", rc(0.000381).c_str());

    if (orv_latch_wanted(b, a4_rst, a4_ovrd)) {
        orv_latch_check(o, b, "tr1", {"/* CHECK THE HIGH LATCH */", true, a4_hi_sp, a4_latch_dly, a4_hi_dly, a4_hi_latch},
                        a4_rst, a4_ovrd);
        orv_latch_check(o, b, "tr1", {"/* CHECK THE LOW LATCH */", false, a4_lo_sp, a4_latch_dly, a4_lo_dly, a4_lo_latch},
                        a4_rst, a4_ovrd);
        emit(o, "   /* Check the Latch Or Output */\n");
        const std::string h = orv_text(b, a4_hi_latch), l = orv_text(b, a4_lo_latch);
        latch_or(o, b, cpu ? h + " || " + l + " " : h + " || " + l + " || _A" + std::to_string(n) + "_fail_flag == FAIL",
                 a4_latch_or);
    }
    orv_end_enable(o, en);
    return 0;
}

// ---- AI_CJ_ORV -----------------------------------------------------------------------
namespace {
enum { cj_out = 1, cj_enable = 2, cj_units = 3 };
constexpr temp_fields k_cj_fields = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16};
}

int gen_ai_cj_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const int n = b.work[io_module_address];
    orv_enable en;
    if (!orv_begin_enable(o, b, cj_enable, en)) return 0;
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   tus1 = QXIO_vmeRdUint16(0x%X);\n", data_word(b));
    emit(o, "else tus1 = 0;\n");
    emit(o, "/* Convert raw bits to degrees C */\n");
    emit(o, "tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT(tus1), %s), %s);\n", rc(0.00763).c_str(), rc(-300.010377).c_str());
    unit_step(o, b, cj_units, cj_out);
    const temp_fields& f = k_cj_fields;
    const std::string out = orv_text(b, cj_out);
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
enum { rtd_out = 1, rtd_enable = 2, rtd_type = 3, rtd_curve = 4, rtd_units = 5, rtd_lag_tau = 16, rtd_x0 = 17,
       rtd_x1 = 18, rtd_type_t = 22, rtd_curve_t = 23, rtd_index = 24 };
constexpr temp_fields k_rtd_fields = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21};
}

int gen_ai_rtd_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const int n = b.work[io_module_address];
    require_table_index(b, rtd_curve, "CURVE", 2);
    const unsigned tb = type_byte(b);
    const char* type = orv_text(b, rtd_type);
    const char* curve = orv_text(b, rtd_curve);
    emit(o, "/* if RTD_TYPE or CURVE changes */\n");
    emit(o, "if (!AllRgExecutedwMMM && ((%s != %s) || (%s != %s)))\n", orv_text(b, rtd_type_t), type,
         orv_text(b, rtd_curve_t), curve);
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", orv_text(b, rtd_type_t), type);
    emit(o, "   %s = %s;\n", orv_text(b, rtd_curve_t), curve);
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
    if (!orv_begin_enable(o, b, rtd_enable, en)) return 0;
    emit(o, "/* Read raw module data */\n");
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   tus1 = QXIO_vmeRdUint16(0x%X);\n", data_word(b));
    emit(o, "else\n");
    emit(o, "   tus1 = 0;\n");
    emit(o, "tus1 = REAL_DIV(REAL_ADD(%s, REAL_MUL(tus1, %s)),REAL_SUB(%s, REAL_MUL(tus1, %s)));\n",
         rc(81977629.0).c_str(), rc(117814.508).c_str(), rc(122814.469).c_str(), rc(0.0762951095).c_str());
    emit(o, "if (%s == 1)   /* 100 Ohm */\n", orv_text(b, rtd_type_t));
    emit(o, "   tus1 = (tus1 - 0x7fff) * 2 + 0x7fff;\n");
    emit(o, "/* Convert raw module data to temperature */\n");
    const char* index = orv_text(b, rtd_index);
    emit(o, "ti1 = %s - 1;\n", orv_text(b, rtd_curve_t));
    emit(o, "%s = REAL_ROUND(REAL_DIV(REAL_FLOAT(tus1 - RTDindexOffset[ti1]), RTDindexGain[ti1]));\n", index);
    limit_index(o, index, "");
    emit(o, "tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT(tus1), RTDgain[ti1][%s]), RTDoffset[ti1][%s]);\n", index, index);
    unit_step(o, b, rtd_units, rtd_out);
    const temp_fields& f = k_rtd_fields;
    const std::string out = orv_text(b, rtd_out);
    orv_trim(o, b, out, f.offset, f.gain);

    const bool lag = orv_connected(b, rtd_lag_tau) || !orv_const_is(b, rtd_lag_tau, 0.0);
    const char* x0 = orv_text(b, rtd_x0);
    const char* x1 = orv_text(b, rtd_x1);
    if (lag) {
        const double t = rg_period_s(b);
        if (!orv_connected(b, rtd_lag_tau)) {
            const double tau = std::max(rc_value(gen_text(b, rtd_lag_tau)), 2.0 * t / 3.14);
            emit(o, "tr1 = %s;\n", rc(t / (2.0 * tau + t)).c_str());
        } else {
            emit(o, "tr1 = REAL_DIV(\n");
            emit(o, "      REAL_MUL(%s,%s),%s);\n", rc(2.0).c_str(), rc(t).c_str(), rc(3.14).c_str());
            emit(o, "if (REAL_GTR(%s,tr1))\n", orv_text(b, rtd_lag_tau));
            emit(o, "   tr1 = %s;\n", orv_text(b, rtd_lag_tau));
            emit(o, "tr1 = REAL_DIV(%s,\n", rc(t).c_str());
            emit(o, "      REAL_ADD(%s,\n", rc(t).c_str());
            emit(o, "      REAL_MUL(%s,tr1)));\n", rc(2.0).c_str());
        }
        emit(o, "tr1 = REAL_ADD(%s,\n", x1);
        emit(o, "      REAL_MUL(tr1,\n");
        emit(o, "      REAL_SUB(\n");
        emit(o, "      REAL_ADD(%s,%s),\n", out.c_str(), x0);
        emit(o, "      REAL_MUL(%s,%s))));\n", rc(2.0).c_str(), x1);
        emit(o, "%s = %s;\n", x0, out.c_str());
    }
    if (orv_latch_wanted(b, f.rst, f.ovrd)) {
        temp_latches(o, b, out, f);
        if (lag) emit(o, "%s = %s = tr1;\n", out.c_str(), x1);
        emit(o, "/* Check the Latch Or Output */\n");
        latch_or(o, b,
                 std::string(orv_text(b, f.hi_latch)) + " || " + orv_text(b, f.lo_latch) + " || _A" + std::to_string(n) +
                     "_fail_flag == FAIL",
                 f.latch_or);
    } else if (lag) {
        emit(o, "%s = %s = tr1;\n", out.c_str(), x1);
    }
    orv_end_enable(o, en);
    return 0;
}

// ---- AI_TC_ORV -----------------------------------------------------------------------
namespace {
enum { tc_out = 1, tc_enable = 2, tc_type = 3, tc_units = 4, tc_cj = 5, tc_open_wire = 6, tc_open_fault = 17,
       tc_type_t = 21, tc_open_t = 22, tc_index = 23 };
constexpr temp_fields k_tc_fields = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20};
}

int gen_ai_tc_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const int n = b.work[io_module_address];
    require_table_index(b, tc_type, "TC_TYPE", 7);
    const unsigned tb = type_byte(b);
    const char* type = orv_text(b, tc_type);
    const char* wire = orv_text(b, tc_open_wire);
    emit(o, "/* if TC_TYPE changes OR if OPEN_WIRE changes */\n");
    emit(o, "if (!AllRgExecutedwMMM && ((%s != %s) || (%s != %s)))\n", orv_text(b, tc_type_t), type,
         orv_text(b, tc_open_t), wire);
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", orv_text(b, tc_type_t), type);
    emit(o, "   %s = %s;\n", orv_text(b, tc_open_t), wire);
    static const char* const k_names = "EJKNRST";
    for (int t = 1; t <= 7; ++t) {
        emit(o, t == 1 ? "   if (%s == %d)\n" : "   else if (%s == %d)\n", type, t);
        emit(o, "      QXIO_vmeWrUint8(0x%X, %d);   /* TC Type %c */\n", tb, t + 1, k_names[t - 1]);
    }
    emit(o, "   }\n");
    orv_enable en;
    if (!orv_begin_enable(o, b, tc_enable, en)) return 0;
    emit(o, "ti1 = %s - 1;\n", orv_text(b, tc_type_t));
    const char* open = orv_text(b, tc_open_fault);
    const char* index = orv_text(b, tc_index);
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "   {\n");
    emit(o, "   /* Read raw TC data from module */\n");
    emit(o, "   ti2 = QXIO_vmeRdUint16(0x%X);\n", data_word(b));
    emit(o, "   if (ti2 < TCLowFail[ti1])   /* Check for open TC */\n");
    emit(o, "      {\n");
    emit(o, "      %s = TRUE;\n", open);
    emit(o, "      if (%s == 1)\n", orv_text(b, tc_open_t));
    emit(o, "         ti2 = TCLowLimit[ti1];   /* Open Wire Fail Low */\n");
    emit(o, "      else\n");
    emit(o, "         ti2 = TCHighLimit[ti1];   /* Open Wire Fail High */\n");
    emit(o, "      }\n");
    emit(o, "   else\n");
    emit(o, "      {\n");
    emit(o, "      %s = FALSE;\n", open);
    emit(o, "      tr1 = %s;\n", orv_text(b, tc_cj));
    emit(o, "      if (%s == 1)\n", orv_text(b, tc_units));
    emit(o, "         tr1 = REAL_DIV(REAL_SUB(%s, %s), %s);   /* Convert CJ from Fahrenheit to Celsius */\n",
         orv_text(b, tc_cj), rc(32.0).c_str(), rc(1.8).c_str());
    emit(o, "      if (REAL_GTR(tr1, %s))   /* limit CJ to -40 and +85 degrees C */\n", rc(85.0).c_str());
    emit(o, "         tr1 = %s;\n", rc(85.0).c_str());
    emit(o, "      else if (REAL_LES(tr1, %s))\n", rc(-40.0).c_str());
    emit(o, "         tr1 = %s;\n", rc(-40.0).c_str());
    emit(o, "      /* Convert CJ temperature to raw offset data */\n");
    emit(o, "      %s = REAL_ROUND(REAL_DIV(REAL_ADD(tr1, %s), %s));\n", index, rc(40.0).c_str(), rc(1.953126).c_str());
    emit(o, "      if (%s > 63)\n", index);
    emit(o, "         %s = 63;\n", index);
    emit(o, "      ti3 = REAL_ROUND(REAL_ADD(REAL_MUL(tr1, CJgain[ti1][%s]), CJoffset[ti1][%s]));\n", index, index);
    emit(o, "      ti2 += ti3;   /* Add raw TC and CJ */\n");
    emit(o, "      if (ti2 > TCHighLimit[ti1])   /* Check high limit */\n");
    emit(o, "         ti2 = TCHighLimit[ti1];\n");
    emit(o, "      else if (ti2 < TCLowLimit[ti1])   /* Check low limit */\n");
    emit(o, "         ti2 = TCLowLimit[ti1];\n");
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   ti2 = TCLowLimit[ti1];\n");
    emit(o, "   %s = FALSE;\n", open);
    emit(o, "   }\n");
    emit(o, "/* Convert TC raw module data to temperature */\n");
    emit(o, "%s = REAL_ROUND(REAL_DIV(REAL_FLOAT(ti2 - TCindexOffset[ti1]), TCindexGain[ti1]));\n", index);
    limit_index(o, index, "");
    emit(o, "tr1 = REAL_ADD(REAL_MUL(REAL_FLOAT(ti2), TCgain[ti1][%s]), TCoffset[ti1][%s]);\n", index, index);
    unit_step(o, b, tc_units, tc_out);
    const temp_fields& f = k_tc_fields;
    const std::string out = orv_text(b, tc_out);
    orv_trim(o, b, out, f.offset, f.gain);
    if (orv_latch_wanted(b, f.rst, f.ovrd)) {
        temp_latches(o, b, out, f);
        emit(o, "/* Check the Latch Or Output */\n");
        latch_or(o, b,
                 std::string(orv_text(b, f.hi_latch)) + " || " + orv_text(b, f.lo_latch) + " || " + open + " || _A" +
                     std::to_string(n) + "_fail_flag == FAIL",
                 f.latch_or);
    }
    orv_end_enable(o, en);
    return 0;
}
