// Generators of the power-sensing module's channels: a PT/CT channel reads the
// module's measurement bank (16.16 words and bytes) into its outputs, spread over
// the passes between two data updates in the fast groups, turns through the
// module's configuration writers one per pass and parks the phase outputs while a
// new sample type settles; the bias outputs scale their input to a percentage of
// the output range and send it with the output type.
#include <string>
#include <vector>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "io/io_chassis.h"
#include "io/orv_frame.h"
#include "io/orv_power.h"
#include "template_fields.h"

namespace {

namespace ptct = fld::PTCT_ORV;

std::string rc(double v) { return rclookup(v); }

// One value of the measurement bank: the template position of the output that receives it and
// where it is read. The group builders fill these rows, and both the init code and read_group walk
// them.
struct reading {
    int pos;
    unsigned long offset;  // in the measurement bank
    std::string name;      // comment
    // Selects an 8-bit read and a plain 0 on failure; otherwise the value is a 16.16 word
    // converted to REAL.
    bool byte;
};

// The main group in the order the module lays it out.
std::vector<reading> main_group() {
    std::vector<reading> r = {{ptct::FREQUENCY, 0x10A4, "FREQUENCY", false},
                              {ptct::DEAD_BUS, 0x11BD, "DEAD_BUS", true}};
    const char* phases = "ABC";
    // The phase loops count up from the A position, so the template must keep A, B and C next to
    // each other in that order.
    for (int k = 0; k < 3; ++k) r.push_back({ptct::PT_A + k, 0x10A8 + 4ul * k, std::string("PT_") + phases[k], false});
    r.push_back({ptct::PT_AVG, 0x10B4, "VoltAverage", false});
    for (int k = 0; k < 3; ++k) r.push_back({ptct::CT_A + k, 0x10C4 + 4ul * k, std::string("CT_") + phases[k], false});
    r.push_back({ptct::CT_AVG, 0x10D0, "CurAverage", false});
    const char* kinds[] = {"W_", "VA_", "VAR_", "PF_"};
    // The template steps four positions per quantity and the bank three words. VA_C (q = 1, k = 2)
    // is position W_A + 6 at offset 0x10DC + 12 + 8 = 0x10F0. The fourth position is not filled by
    // this loop.
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 3; ++k)
            r.push_back({ptct::W_A + 4 * q + k, 0x10DC + 12ul * q + 4ul * k, std::string(kinds[q]) + phases[k], false});
    // The totals lie 8 bytes apart, from 0x110C to 0x1124, so the word between two of them is not
    // read.
    const int totals[] = {ptct::W_TOTAL, ptct::VA_TOTAL, ptct::VAR_TOTAL, ptct::PF_TOTAL};
    for (int q = 0; q < 4; ++q) r.push_back({totals[q], 0x110C + 8ul * q, std::string(kinds[q]) + "TOTAL", false});
    for (int k = 0; k < 3; ++k)
        r.push_back({ptct::PHASE_A + k, 0x1128 + 4ul * k, std::string("PHASE_") + phases[k], false});
    r.push_back({ptct::NEGPH_VOLT, 0x1134, "NEGPH_VOLT", false});
    r.push_back({ptct::NEGPH_CURR, 0x1138, "NEGPH_CURR", false});
    return r;
}

std::vector<reading> harmonics_group() {
    std::vector<reading> r = {{ptct::THD_CURR, 0x113C, "THD_CURR", false}, {ptct::THD_VOLT, 0x1140, "THD_VOLT", false}};
    // The bank has a word for each order from 2 to 13, while the template has positions for these
    // nine. The ninth harmonic is index 6 but lies at 0x1144 + 4 x 7 = 0x1160. The voltage
    // harmonics follow the current ones by nine positions and start at 0x1174.
    const int h[] = {2, 3, 4, 5, 6, 7, 9, 11, 13};
    for (int kind = 0; kind < 2; ++kind)
        for (int k = 0; k < 9; ++k)
            r.push_back({ptct::CURR_2HARM + 9 * kind + k, (kind == 0 ? 0x1144ul : 0x1174ul) + 4ul * (h[k] - 2),
                         std::string(kind == 0 ? "CURR_" : "VOLT_") + std::to_string(h[k]) + "HARM", false});
    return r;
}

// One group read under the module's fail flag, zeros while the module has failed.
void read_group(FILE* o, block_rec& b, const std::vector<reading>& group, unsigned long base, int n) {
    // Both branches assign the same outputs, so a failed module leaves no old measurement
    // standing.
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

// Writes the init code, the measurement reads, the module's configuration sequence and the phase
// parking of one PT/CT channel. The parking must follow the reads, because it overwrites the phase
// outputs they have just set.
int gen_ptct_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    FILE* init = orv_init_stream();
    // Going through unsigned first keeps an address with its top bit set from being sign-extended
    // where long is 64 bits wide.
    const unsigned long base = static_cast<unsigned long>(static_cast<unsigned>(b.work[io_address]));
    const int n = b.work[io_module_address];
    auto f = [&](int pos) { return orv_text(b, pos); };
    const std::string zero = rc(0.0);

    emit(init, "\n     /*** BLOCK: %s  TYPE: %s ***/\n\n", b.name.c_str(), b.tmpl != nullptr ? b.tmpl->name : "PTCT_ORV");
    // RAW serves as the step counter of the configuration sequence below, not as a measurement.
    emit(init, "   %s = 0;        /* Interation COUNTER */\n", f(ptct::RAW));
    emit(init, "   %s = 0;        /* FREQUENCY */\n", f(ptct::FREQUENCY));
    emit(init, "   %s = TRUE;        /* DEAD_BUS */\n", f(ptct::DEAD_BUS));
    for (const reading& r : main_group()) {
        // Frequency and dead bus are already written above with their own start values, and
        // positions past PF_TOTAL are left out; the phases get their start value in the next loop.
        if (r.pos == ptct::FREQUENCY || r.pos == ptct::DEAD_BUS || r.pos > ptct::PF_TOTAL) continue;
        const std::string comment = r.pos >= ptct::CT_A && r.pos < ptct::CT_AVG ? r.name + "_CURR" : r.name;
        emit(init, "   %s = 0;        /* %s */\n", f(r.pos), comment.c_str());
    }
    const std::string parked_start = rc(180.0);
    for (int k = 0; k < 3; ++k)
        emit(init, "   %s = %s;        /* PHASE_%c */\n", f(ptct::PHASE_A + k), parked_start.c_str(), "ABC"[k]);
    emit(init, "   %s = 0x0f;     /* PREVMODE */\n", f(ptct::PREVMODE));

    // The code is wrapped in the enable test even for the constant TRUE.
    if (!orv_connected(b, ptct::B_ENABLE) && !orv_const_true(b, ptct::B_ENABLE)) return 0;
    emit(o, "if (%s==TRUE) { /* B_ENABLE */\n", f(ptct::B_ENABLE));

    const double ms = rg_period_ms(b);
    // Groups of 20 ms or faster spread the reads over several passes. Slower groups read both
    // groups in a single pass, without the switch.
    const bool split = ms <= 20.0;
    if (split) {
        // The byte at 0x11BE changes with new data. When it moves from 7 to 8 the count restarts:
        // this pass reads the main group, a later one the harmonics, and further passes read
        // nothing and keep the outputs until the byte changes again.
        emit(o, "   ti1 = QXIO_vmeRdUint8(0x%lX);\n", base + 0x11BE);
        emit(o, "   if (ti1 != %s) {\n", f(ptct::NEW_DATA));
        emit(o, "      %s = 0;\n", f(ptct::TRAN_COUNT));
        emit(o, "      %s = ti1;\n", f(ptct::NEW_DATA));
        emit(o, "   }\n");
        // The count stops past its last case, so that it never overflows while the
        // module's data counter stands still.
        emit(o, "   if (%s > 3) %s = 3;\n", f(ptct::TRAN_COUNT), f(ptct::TRAN_COUNT));
        emit(o, "   switch(%s++)\n", f(ptct::TRAN_COUNT));
        emit(o, "    {\n");
        emit(o, "    case 0:\n     {\n");
    }
    read_group(o, b, main_group(), base, n);
    if (split) {
        emit(o, "     break;\n     }\n");
        // At 5 and 15 ms an empty case puts the harmonics two passes after the main group; at
        // other split periods they come on the next pass. At 5 ms that is 10 ms later.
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
    // Stops at the first slot that registered this block. A block found in none of them gets no
    // configuration code, so one block steps the module's sequence.
    for (int i = 1; i <= 5 && !registered; ++i) {
        if (io_slot_map.power_channel[i] != &b) continue;
        registered = true;
        const unsigned present = io_slot_map.power_channels_present[i];
        const char* raw = f(ptct::RAW);
        bool first = true;
        for (int k = 6; k >= 1; --k) {
            // Steps 1 to 3 belong to channel 1 and steps 4 to 6 to channel 2: (3 + 2) / 3 = 1 and
            // (4 + 2) / 3 = 2. Steps of a channel that is not configured are left out, since their
            // routines do not exist.
            if ((present & (1u << ((k + 2) / 3))) == 0) continue;
            emit(o, first ? "   if (%s == %d) {\n" : "   else if (%s == %d) {\n", raw, k);
            emit(o, "      pwrnet%d_ptct_%dconfg();\n", i, k);
            emit(o, "   }\n");
            first = false;
        }
        // Step 0 sets the units. If no channel step was written, first is still true and the chain
        // opens here with a plain if.
        emit(o, first ? "   if (%s == 0) {\n" : "   else if (%s == 0) {\n", raw);
        for (int c = 1; c <= 2; ++c)
            if ((present & (1u << c)) != 0) emit(o, "      pwrnet%d_ptct%d_units();\n", i, c);
        emit(o, "   }\n");
        // The counter runs from 0 to 6 and wraps, so a round takes seven passes even when a
        // channel is absent and its steps do nothing.
        emit(o, "   if (++%s >= 7) {\n", raw);
        emit(o, "      %s=0;  /* Interation COUNTER */\n", raw);
        emit(o, "   }\n");
    }

    // For 200 ms after the sample type is switched on the module's phases are not
    // valid: they are parked above 2 pi, where no angle lies, a value of each channel
    // of its own (the second channel's window is 0x180 above the first's).
    const std::string c = block_cname(b);
    // The low 16 bits of the base tell the two channels apart.
    const int channel = (base & 0xFFFFul) >= 0x180 ? 1 : 0;
    // Slot 3 gives 13 for the first channel and 28 for the second. The values stay distinct as
    // long as the slot numbers span fewer than 15.
    const std::string parked = rc(10.0 + b.work[io_chassis_slot] + 15.0 * channel);
    // The timer is a global of the generated program, named after the block: defined here, cleared
    // in the init code and declared in the header.
    emit(output_streams.tmp_rt_v, "int %sTimerDis;\n", c.c_str());
    emit(init, "%sTimerDis = 0;\n", c.c_str());
    emit(output_streams.tmp_hdr, "extern int %sTimerDis;\n", c.c_str());
    emit(o, "   if (%s == TRUE) {/* PTCT_ORV SMPL_TYPE */\n", f(ptct::SMPL_TYPE));
    // The timer adds the period in whole milliseconds, so a 5 ms group parks the phases for 40
    // passes. In a split group the parked values then remain until the main group is next read.
    emit(o, "      if (%sTimerDis < 200) {\n", c.c_str());
    emit(o, "/* For 200 milleseconds the Phases are invalid and    */\n");
    emit(o, "/* need to be moved out of the way above 6.284 (2pie) */\n");
    emit(o, "         %sTimerDis += %d;\n", c.c_str(), static_cast<int>(rg_period_ms(b)));
    for (int k = 0; k < 3; ++k) emit(o, "         %s = %s;\n", f(ptct::PHASE_A + k), parked.c_str());
    emit(o, "         }\n");
    emit(o, "      else %sTimerDis = 200;\n", c.c_str());
    emit(o, "      }\n");
    // Switching the sample type off clears the timer, so the next switch to TRUE parks the phases
    // again for the full time.
    emit(o, "   else \n      %sTimerDis = 0;\n", c.c_str());
    emit(o, "}\n");
    return 0;
}

namespace {

// AO_SB_ORV and AO_VB_ORV share one generator, read by the AO_SB_ORV names.
namespace ao = fld::AO_SB_ORV;
namespace ao_vb = fld::AO_VB_ORV;
// The shared generator uses AO_SB_ORV positions for both templates, so a position that moved in
// one of them stops the build instead of selecting the wrong input. A further position used by the
// generator belongs in this list too.
static_assert(ao::IN == ao_vb::IN && ao::B_ENABLE == ao_vb::B_ENABLE && ao::OUT_TYPE == ao_vb::OUT_TYPE &&
              ao::OFFSET == ao_vb::OFFSET && ao::GAIN == ao_vb::GAIN && ao::VAL_MIN == ao_vb::VAL_MIN &&
              ao::VAL_MAX == ao_vb::VAL_MAX && ao::K_OFFSET == ao_vb::K_OFFSET && ao::K_SLOPE == ao_vb::K_SLOPE);

// K_SLOPE and K_OFFSET for the range's span S and top O (percent).
void slope_offset(FILE* o, block_rec& b, double span, double top, const char* indent) {
    const char* slope = orv_text(b, ao::K_SLOPE);
    // The braces are needed because the pair of assignments forms the body of a single if or else
    // branch.
    emit(o, "%s{\n", indent);
    // The line passes through the range's top at VAL_MAX. With span 64, top 80 and values 0 to 100
    // the slope is 0.64 and the offset 80 - 64 = 16, so the output runs from 16 to 80 percent. The
    // offset reads the slope just assigned.
    emit(o, "%s%s = REAL_DIV(%s, REAL_SUB(%s, %s));\n", indent, slope, rc(span).c_str(), orv_text(b, ao::VAL_MAX),
         orv_text(b, ao::VAL_MIN));
    emit(o, "%s%s = REAL_SUB(%s, REAL_MUL(%s, %s));\n", indent, orv_text(b, ao::K_OFFSET), rc(top).c_str(), slope,
         orv_text(b, ao::VAL_MAX));
    emit(o, "%s}\n", indent);
}

// Writes the code of one bias output: send the type, work out slope and offset for that type's
// range, then trim, scale, limit and send the input. The two register offsets and the set of
// ranges are what differ between the speed-bias and voltage-bias callers.
void gen_bias_output(block_rec& b, unsigned type_reg, unsigned out_reg, bool voltage_bias) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const unsigned long base = static_cast<unsigned long>(static_cast<unsigned>(b.work[io_address]));
    auto f = [&](int pos) { return orv_text(b, pos); };
    orv_enable en;
    if (!orv_begin_enable(o, b, ao::B_ENABLE, en)) return;
    const char* type = f(ao::OUT_TYPE);
    emit(o, "/* Send Output Type to module*/\n");
    emit(o, "QXIO_vmeWrUint8(0x%lX,%s);\n\n", base + type_reg, type);
    emit(o, "/* if VAL_MIN == VAL_MAX (invalid condition) */\n");
    // Equal end values would divide by zero in slope_offset. With both factors at 0 the output
    // becomes 0 percent.
    emit(o, "if (REAL_EQU(%s,%s))\n", f(ao::VAL_MIN), f(ao::VAL_MAX));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", f(ao::K_SLOPE), rc(0.0).c_str());
    emit(o, "   %s = %s;\n", f(ao::K_OFFSET), rc(0.0).c_str());
    emit(o, "   }\n");
    if (!voltage_bias) {
        // Type 1 covers 16 to 80 percent, and any other type the full 0 to 100.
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
        // As span and top, the four voltage ranges cover 16 to 80, 0 to 100, 33.3 to 66.7 and, for
        // any remaining type, 44.4 to 55.6 percent.
        slope_offset(o, b, 33.333333, 66.666666, "      ");
        emit(o, "   else\n");
        slope_offset(o, b, 11.111111, 55.555555, "      ");
        emit(o, "   }\n");
    }
    // Terms with a constant offset of 0 or gain of 1 are dropped from the emitted line.
    const bool offset = !orv_const_is(b, ao::OFFSET, 0.0), gain = !orv_const_is(b, ao::GAIN, 1.0);
    if (offset && gain)
        emit(o, "tr1 = REAL_ADD(%s,\n      REAL_MUL(%s,%s));\n", f(ao::OFFSET), f(ao::GAIN), f(ao::IN));
    else if (offset)
        emit(o, "tr1 = REAL_ADD(%s,%s);\n", f(ao::OFFSET), f(ao::IN));
    else if (gain)
        emit(o, "tr1 = REAL_MUL(%s,%s);\n", f(ao::GAIN), f(ao::IN));
    else
        emit(o, "tr1 = %s;\n", f(ao::IN));
    emit(o, "tr1 = REAL_ADD(%s, REAL_MUL(tr1, %s));\n", f(ao::K_OFFSET), f(ao::K_SLOPE));
    // An input outside VAL_MIN to VAL_MAX, or its trim, can leave the percentage range, so the
    // result is held to 0 to 100 before the 16.16 conversion.
    emit(o, "if (REAL_LES(tr1, %s))\n", rc(0.0).c_str());
    emit(o, "   tr1 = %s;\n", rc(0.0).c_str());
    emit(o, "else if (REAL_GTR(tr1, %s))\n", rc(100.0).c_str());
    emit(o, "   tr1 = %s;\n", rc(100.0).c_str());
    emit(o, "QXIO_vmeWrReal1616(0x%lX,CONVERTTO1616(tr1));\n", base + out_reg);
    orv_end_enable(o, en);
}

}  // namespace

int gen_ao_sb_orv(block_rec& b) {
    // The speed-bias output has its type at 0x25 and its value at 0x20 from the channel's base.
    gen_bias_output(b, 0x25, 0x20, false);
    return 0;
}

int gen_ao_vb_orv(block_rec& b) {
    // The voltage-bias registers lie 0x10 above the speed-bias ones, and the flag selects the
    // four-range chain.
    gen_bias_output(b, 0x35, 0x30, true);
    return 0;
}
