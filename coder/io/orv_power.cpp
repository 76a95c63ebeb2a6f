// Generators of the power-sensing module's channels: a PT/CT channel reads the
// module's measurement bank (16.16 words and bytes) into its outputs, spread over
// the passes between two data updates in the fast groups, turns through the
// module's configuration writers one per pass and parks the phase outputs while a
// new sample type settles; the bias outputs scale their input to a percentage of
// the output range and send it with the output type.
#include <string>
#include <vector>

#include "blocks/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/vorev.h"
#include "io/io_chassis.h"
#include "io/orv_frame.h"
#include "io/orv_power.h"

namespace {

enum { pt_enable = 1, pt_smpl_type = 4, pt_a = 19, pt_avg = 22, ct_a = 23, ct_avg = 26, pt_frequency = 29,
       pt_w_a = 30, pt_w_total = 33, pt_va_total = 37, pt_var_total = 41, pt_pf_total = 45, pt_dead_bus = 46,
       pt_phase_a = 47, pt_negph_volt = 50, pt_negph_curr = 51, pt_thd_curr = 52, pt_thd_volt = 53, pt_harm = 54,
       pt_raw = 75, pt_prevmode = 76, pt_new_data = 78, pt_tran_count = 79 };

std::string rc(double v) { return rclookup(v); }

struct reading {
    int pos;
    unsigned long offset;  // in the measurement bank
    std::string name;      // comment
    bool byte;
};

// The main group in the order the module lays it out.
std::vector<reading> main_group() {
    std::vector<reading> r = {{pt_frequency, 0x10A4, "FREQUENCY", false}, {pt_dead_bus, 0x11BD, "DEAD_BUS", true}};
    const char* phases = "ABC";
    for (int k = 0; k < 3; ++k) r.push_back({pt_a + k, 0x10A8 + 4ul * k, std::string("PT_") + phases[k], false});
    r.push_back({pt_avg, 0x10B4, "VoltAverage", false});
    for (int k = 0; k < 3; ++k) r.push_back({ct_a + k, 0x10C4 + 4ul * k, std::string("CT_") + phases[k], false});
    r.push_back({ct_avg, 0x10D0, "CurAverage", false});
    const char* kinds[] = {"W_", "VA_", "VAR_", "PF_"};
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 3; ++k)
            r.push_back({pt_w_a + 4 * q + k, 0x10DC + 12ul * q + 4ul * k, std::string(kinds[q]) + phases[k], false});
    const int totals[] = {pt_w_total, pt_va_total, pt_var_total, pt_pf_total};
    for (int q = 0; q < 4; ++q) r.push_back({totals[q], 0x110C + 8ul * q, std::string(kinds[q]) + "TOTAL", false});
    for (int k = 0; k < 3; ++k)
        r.push_back({pt_phase_a + k, 0x1128 + 4ul * k, std::string("PHASE_") + phases[k], false});
    r.push_back({pt_negph_volt, 0x1134, "NEGPH_VOLT", false});
    r.push_back({pt_negph_curr, 0x1138, "NEGPH_CURR", false});
    return r;
}

std::vector<reading> harmonics_group() {
    std::vector<reading> r = {{pt_thd_curr, 0x113C, "THD_CURR", false}, {pt_thd_volt, 0x1140, "THD_VOLT", false}};
    const int h[] = {2, 3, 4, 5, 6, 7, 9, 11, 13};
    for (int kind = 0; kind < 2; ++kind)
        for (int k = 0; k < 9; ++k)
            r.push_back({pt_harm + 9 * kind + k, (kind == 0 ? 0x1144ul : 0x1174ul) + 4ul * (h[k] - 2),
                         std::string(kind == 0 ? "CURR_" : "VOLT_") + std::to_string(h[k]) + "HARM", false});
    return r;
}

// One group read under the module's fail flag, zeros while the module has failed.
void read_group(FILE* o, block_rec& b, const std::vector<reading>& group, unsigned long base, int n) {
    emit(o, "     if (_A%d_fail_flag == OK)\n", n);
    emit(o, "     {\n");
    for (const reading& r : group) {
        if (r.byte)
            emit(o, "        %s = QXIO_vmeRdUint8(0x%lX);                     /* %s */\n", orv_text(b, r.pos),
                 base + r.offset, r.name.c_str());
        else
            emit(o, "        %s = CONVERTFROM1616(QXIO_vmeRdReal1616(0x%lX));     /* %s */\n", orv_text(b, r.pos),
                 base + r.offset, r.name.c_str());
    }
    emit(o, "     }\n");
    emit(o, "     else\n");
    emit(o, "     {\n");
    const std::string zero = rc(0.0);
    for (const reading& r : group)
        emit(o, "        %s = %s;     /* %s */\n", orv_text(b, r.pos), r.byte ? "0" : zero.c_str(), r.name.c_str());
    emit(o, "     }\n");
}

}  // namespace

int gen_ptct_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    FILE* init = orv_init_stream();
    const unsigned long base = static_cast<unsigned long>(static_cast<unsigned>(b.work[io_address]));
    const int n = b.work[io_module_address];
    auto f = [&](int pos) { return orv_text(b, pos); };
    const std::string zero = rc(0.0);

    emit(init, "\n     /*** BLOCK: %s  TYPE: %s ***/\n\n", b.name.c_str(), b.tmpl != nullptr ? b.tmpl->name : "PTCT_ORV");
    emit(init, "   %s = 0;        /* Interation COUNTER */\n", f(pt_raw));
    emit(init, "   %s = 0;        /* FREQUENCY */\n", f(pt_frequency));
    emit(init, "   %s = TRUE;        /* DEAD_BUS */\n", f(pt_dead_bus));
    for (const reading& r : main_group()) {
        if (r.pos == pt_frequency || r.pos == pt_dead_bus || r.pos > pt_pf_total) continue;
        const std::string comment = r.pos >= ct_a && r.pos < ct_avg ? r.name + "_CURR" : r.name;
        emit(init, "   %s = 0;        /* %s */\n", f(r.pos), comment.c_str());
    }
    const std::string parked_start = rc(180.0);
    for (int k = 0; k < 3; ++k) emit(init, "   %s = %s;        /* PHASE_%c */\n", f(pt_phase_a + k), parked_start.c_str(), "ABC"[k]);
    emit(init, "   %s = 0x0f;     /* PREVMODE */\n", f(pt_prevmode));

    // The code is wrapped in the enable test even for the constant TRUE.
    if (!orv_connected(b, pt_enable) && !orv_const_true(b, pt_enable)) return 0;
    emit(o, "if (%s==TRUE) { /* B_ENABLE */\n", f(pt_enable));

    const double ms = rg_period_ms(b);
    const bool split = ms <= 20.0;
    if (split) {
        emit(o, "   ti1 = QXIO_vmeRdUint8(0x%lX);\n", base + 0x11BE);
        emit(o, "   if (ti1 != %s) {\n", f(pt_new_data));
        emit(o, "      %s = 0;\n", f(pt_tran_count));
        emit(o, "      %s = ti1;\n", f(pt_new_data));
        emit(o, "   }\n");
        emit(o, "   switch(%s++)\n", f(pt_tran_count));
        emit(o, "    {\n");
        emit(o, "    case 0:\n     {\n");
    }
    read_group(o, b, main_group(), base, n);
    if (split) {
        emit(o, "     break;\n     }\n");
        if (ms == 5.0 || ms == 15.0)
            emit(o, "    case 1:\n     {\n     break;\n     }\n    case 2:\n");
        else
            emit(o, "    case 1:\n");
        emit(o, "     {\n");
    }
    read_group(o, b, harmonics_group(), base, n);
    if (split) {
        emit(o, "     break;\n     }\n");
        emit(o, "    default:\n     {\n     break;\n     }\n");
        emit(o, "    }\n");
    }

    // One configuration routine a pass, for the block the module registered; only
    // the routines of the module's configured channels exist.
    bool registered = false;
    for (int i = 1; i <= 5 && !registered; ++i) {
        if (io_slot_map.power_channel[i] != &b) continue;
        registered = true;
        const unsigned present = io_slot_map.power_channels_present[i];
        const char* raw = f(pt_raw);
        bool first = true;
        for (int k = 6; k >= 1; --k) {
            if ((present & (1u << ((k + 2) / 3))) == 0) continue;
            emit(o, first ? "   if (%s == %d) {\n" : "   else if (%s == %d) {\n", raw, k);
            emit(o, "      pwrnet%d_ptct_%dconfg();\n", i, k);
            emit(o, "   }\n");
            first = false;
        }
        emit(o, first ? "   if (%s == 0) {\n" : "   else if (%s == 0) {\n", raw);
        for (int c = 1; c <= 2; ++c)
            if ((present & (1u << c)) != 0) emit(o, "      pwrnet%d_ptct%d_units();\n", i, c);
        emit(o, "   }\n");
        emit(o, "   if (++%s >= 7) {\n", raw);
        emit(o, "      %s=0;  /* Interation COUNTER */\n", raw);
        emit(o, "   }\n");
    }

    // For 200 ms after the sample type is switched on the module's phases are not
    // valid: they are parked above 2 pi, where no angle lies, a value of each channel
    // of its own (the second channel's window is 0x180 above the first's).
    const std::string c = block_cname(b);
    const int channel = (base & 0xFFFFul) >= 0x180 ? 1 : 0;
    const std::string parked = rc(10.0 + b.work[io_chassis_slot] + 15.0 * channel);
    emit(output_streams.tmp_rt_v, "int %sTimerDis;\n", c.c_str());
    emit(init, "%sTimerDis = 0;\n", c.c_str());
    emit(output_streams.tmp_hdr, "extern int %sTimerDis;\n", c.c_str());
    emit(o, "   if (%s == TRUE) {/* PTCT_ORV SMPL_TYPE */\n", f(pt_smpl_type));
    emit(o, "      if (%sTimerDis < 200) {\n", c.c_str());
    emit(o, "/* For 200 milleseconds the Phases are invalid and    */\n");
    emit(o, "/* need to be moved out of the way above 6.284 (2pie) */\n");
    emit(o, "         %sTimerDis += %d;\n", c.c_str(), static_cast<int>(rg_period_ms(b)));
    for (int k = 0; k < 3; ++k) emit(o, "         %s = %s;\n", f(pt_phase_a + k), parked.c_str());
    emit(o, "         }\n");
    emit(o, "      else %sTimerDis = 200;\n", c.c_str());
    emit(o, "      }\n");
    emit(o, "   else \n      %sTimerDis = 0;\n", c.c_str());
    emit(o, "}\n");
    return 0;
}

namespace {

enum { ao_in = 1, ao_enable = 2, ao_out_type = 3, ao_offset = 4, ao_gain = 5, ao_val_min = 6, ao_val_max = 7,
       ao_k_offset = 8, ao_k_slope = 9 };

// K_SLOPE and K_OFFSET for the range's span S and top O (percent).
void slope_offset(FILE* o, block_rec& b, double span, double top, const char* indent) {
    const char* slope = orv_text(b, ao_k_slope);
    emit(o, "%s{\n", indent);
    emit(o, "%s%s = REAL_DIV(%s, REAL_SUB(%s, %s));\n", indent, slope, rc(span).c_str(), orv_text(b, ao_val_max),
         orv_text(b, ao_val_min));
    emit(o, "%s%s = REAL_SUB(%s, REAL_MUL(%s, %s));\n", indent, orv_text(b, ao_k_offset), rc(top).c_str(), slope,
         orv_text(b, ao_val_max));
    emit(o, "%s}\n", indent);
}

void gen_bias_output(block_rec& b, unsigned type_reg, unsigned out_reg, bool voltage_bias) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const unsigned long base = static_cast<unsigned long>(static_cast<unsigned>(b.work[io_address]));
    auto f = [&](int pos) { return orv_text(b, pos); };
    orv_enable en;
    if (!orv_begin_enable(o, b, ao_enable, en)) return;
    const char* type = f(ao_out_type);
    emit(o, "/* Send Output Type to module*/\n");
    emit(o, "QXIO_vmeWrUint8(0x%lX,%s);\n\n", base + type_reg, type);
    emit(o, "/* if VAL_MIN == VAL_MAX (invalid condition) */\n");
    emit(o, "if (REAL_EQU(%s,%s))\n", f(ao_val_min), f(ao_val_max));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", f(ao_k_slope), rc(0.0).c_str());
    emit(o, "   %s = %s;\n", f(ao_k_offset), rc(0.0).c_str());
    emit(o, "   }\n");
    if (!voltage_bias) {
        emit(o, "else if (%s == 1)\n", type);
        slope_offset(o, b, 64.0, 80.0, "   ");
        emit(o, "else\n");
        slope_offset(o, b, 100.0, 100.0, "   ");
    } else {
        emit(o, "else\n");
        emit(o, "   {\n");
        emit(o, "   if (%s == 1)\n", type);
        slope_offset(o, b, 64.0, 80.0, "      ");
        emit(o, "   else if (%s == 2)\n", type);
        slope_offset(o, b, 100.0, 100.0, "      ");
        emit(o, "   else if (%s == 3)\n", type);
        slope_offset(o, b, 33.333333, 66.666666, "      ");
        emit(o, "   else\n");
        slope_offset(o, b, 11.111111, 55.555555, "      ");
        emit(o, "   }\n");
    }
    const bool offset = !orv_const_is(b, ao_offset, 0.0), gain = !orv_const_is(b, ao_gain, 1.0);
    if (offset && gain)
        emit(o, "tr1 = REAL_ADD(%s,\n      REAL_MUL(%s,%s));\n", f(ao_offset), f(ao_gain), f(ao_in));
    else if (offset)
        emit(o, "tr1 = REAL_ADD(%s,%s);\n", f(ao_offset), f(ao_in));
    else if (gain)
        emit(o, "tr1 = REAL_MUL(%s,%s);\n", f(ao_gain), f(ao_in));
    else
        emit(o, "tr1 = %s;\n", f(ao_in));
    emit(o, "tr1 = REAL_ADD(%s, REAL_MUL(tr1, %s));\n", f(ao_k_offset), f(ao_k_slope));
    emit(o, "if (REAL_LES(tr1, %s))\n", rc(0.0).c_str());
    emit(o, "   tr1 = %s;\n", rc(0.0).c_str());
    emit(o, "else if (REAL_GTR(tr1, %s))\n", rc(100.0).c_str());
    emit(o, "   tr1 = %s;\n", rc(100.0).c_str());
    emit(o, "QXIO_vmeWrReal1616(0x%lX,CONVERTTO1616(tr1));\n", base + out_reg);
    orv_end_enable(o, en);
}

}  // namespace

int gen_ao_sb_orv(block_rec& b) {
    gen_bias_output(b, 0x25, 0x20, false);
    return 0;
}

int gen_ao_vb_orv(block_rec& b) {
    gen_bias_output(b, 0x35, 0x30, true);
    return 0;
}
