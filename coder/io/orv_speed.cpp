// Generators of the toothed-wheel speed inputs: the turbine speed inputs of the CPU
// board's two on-board speed channels and of the analog combo module's two, and the
// engine pickup speed input on the CPU board's channels.
#include <string>

#include "core/gen_util.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "io/orv_frame.h"
#include "core/settings.h"
#include "io/orv_speed.h"
#include "template_fields.h"

namespace {

namespace tss = fld::TSS_ORV;

std::string rc(double v) { return rclookup(v); }

// Register offsets of combo speed channel 0 and 1.
struct speed_regs {
    // Byte offsets from the module's window base. The range register is written as one 16-bit
    // word, the status is read as one byte, and the other three are 32-bit values read as two
    // words through read32().
    unsigned range, period, status, deriv, deriv_speed;
};
// The row index is the channel number. Channel 1's result registers lie 0x14 above those of
// channel 0, while its range register lies 6 above.
constexpr speed_regs k_regs[2] = {{0x82, 0x125E, 0x126E, 0x1262, 0x1266}, {0x88, 0x1272, 0x1282, 0x1276, 0x127A}};

// The count-to-RPM numerators of the module's frequency ranges (FRANGE above the
// bound takes the value), the last row for every lower range.
struct scale_row {
    // The comparison is strict: a range equal to the bound falls through to the next row.
    double above, numerator;
};
// The rows must stay in descending order, because they become an if / else-if chain in which the
// first match wins. A range of 20000 fails 23218 and 21432, passes 19646 and takes 1056964608.
constexpr scale_row k_scale[] = {{23218, 1056964608}, {21432, 981467136}, {19646, 1056964608}, {17860, 830472192},
                                 {16074, 754974720},  {14288, 905969664}, {12502, 905969664},  {10716, 1056964608},
                                 {8930, 905969664},   {7144, 754970720},  {5358, 905969664},   {3572, 754970720},
                                 {2679, 905969664},   {1786, 905969664},  {893, 905969664}};

// Emits an assignment that joins two 16-bit bus reads, the high word at the lower address. For
// address 0x125E the words come from 0x125E and 0x1260; the values 0x0001 and 0x0002 give 0x10002.
void read32(FILE* o, const char* target, unsigned address) {
    // The high word is widened before the shift: a word of 0x8000 or more would overflow an int.
    emit(o, "   %s = (INTEGER)(((uint32)QXIO_vmeRdUint16(0x%X) << 16) + QXIO_vmeRdUint16(0x%X));\n", target, address,
         address + 2);
}

}  // namespace

// Emits the start-up lines, the gathering line and the evaluation of one turbine speed input. Both
// kinds of board bring their readings into the same temporaries (ti2 status bits, tr1 measured
// speed, tr2 limited step), so the limiting, minimum speed and latch code after them is shared.
// The temporaries are reused as the text goes on, so the order of the emitted sections matters.
int gen_tss_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    FILE* init = orv_init_stream();
    const bool cpu = b.work[io_board_kind] == io_kind_cpu_board;
    // Any value other than 1 selects channel 0, which keeps the index inside k_regs.
    const int ch = b.work[io_channel] == 1 ? 1 : 0;
    const int n = b.work[io_module_address];
    const unsigned base = static_cast<unsigned>(b.work[io_address]);
    const speed_regs& r = k_regs[ch];
    const double t = rg_period_s(b);
    auto f = [&](int pos) { return orv_text(b, pos); };

    // HZ_RPM divides in the speed, floor and derivative formulas, so it needs a nonzero value
    // before the change block below has computed the real one.
    emit(init, "   %s = 1;\n", f(tss::HZ_RPM));
    if (cpu) {
        // The filter is stored before InitTss() is called for the same channel; keep the two in
        // this order.
        emit(init, "   stBzTssData[%d].Filter = %s;\n", ch, f(tss::S_FILT));
        emit(init, "   InitTss(%d);\n", ch);
        emit(orv_gather_stream(), "ReadOpenWireIn(%d);\n", ch);
    }

    const char* hz = f(tss::HZ_RPM);
    const char* frange = f(tss::FRANGE);
    const char* scale = f(tss::SCALE);
    emit(o, "\n/* if NUM_TEETH, GEAR_RATIO, or MAX_SPEED changes */\n");
    // The three _T fields hold the parameter values of the last calculation. The ratio, range and
    // scale are worked out again only when one of them differs and AllRgExecutedwMMM is still
    // false; otherwise the earlier results stay in use.
    emit(o, "if (!AllRgExecutedwMMM && ((%s != %s) || (%s != %s) || (%s != %s)))\n", f(tss::NM_TEETH_T),
         f(tss::NUM_TEETH), f(tss::GEAR_RAT_T), f(tss::GEAR_RATIO), f(tss::MAX_SPD_T), f(tss::MAX_SPEED));
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", f(tss::NM_TEETH_T), f(tss::NUM_TEETH));
    emit(o, "   %s = %s;\n", f(tss::GEAR_RAT_T), f(tss::GEAR_RATIO));
    emit(o, "   %s = %s;\n", f(tss::MAX_SPD_T), f(tss::MAX_SPEED));
    emit(o, "   /* Calculate Hertz:RPM Ratio */\n");
    // Hertz per RPM is teeth times gear ratio over 60: 60 teeth at ratio 1 give 1.0, 30 teeth give
    // 0.5.
    emit(o, "   %s = REAL_DIV(REAL_MUL(REAL_FLOAT(%s), %s), %s);\n", hz, f(tss::NUM_TEETH), f(tss::GEAR_RATIO),
         rc(60.0).c_str());
    // A zero or negative ratio is replaced by a tiny positive one, since it is used as a divisor
    // from here on.
    emit(o, "   if (REAL_LEQ(%s, %s))\n", hz, rc(0.0).c_str());
    emit(o, "      %s = %s;\n", hz, rc(0.000001).c_str());
    emit(o, "   /* Calculate Frequency Range */\n");
    // The range is the tooth frequency at MAX_SPEED, held between 893 and 25000. With 30 teeth,
    // ratio 1 and 3600 RPM it is 3600 * 0.5 = 1800.
    emit(o, "   %s = REAL_MUL(%s, %s);\n", frange, f(tss::MAX_SPEED), hz);
    emit(o, "   if (REAL_GTR(%s, %s))\n", frange, rc(25000.0).c_str());
    emit(o, "      %s = %s;\n", frange, rc(25000.0).c_str());
    emit(o, "   else if (REAL_LES(%s, %s))\n", frange, rc(893.0).c_str());
    emit(o, "      %s = %s;\n", frange, rc(893.0).c_str());
    // The CPU board delivers its speed in hertz, so it needs just the range; the scale that turns
    // a period count into RPM is worked out for the module alone.
    if (cpu) {
        emit(o, "   stBzTssData[%d].FreqRange = %s;\n", ch, frange);
    } else {
        // The limit of 25000 applied above keeps the truncated range within a signed 16-bit word.
        emit(o, "   QXIO_vmeWrUint16(0x%X, (short)REAL_TRUNC(%s));\n", base + r.range, frange);
        emit(o, "   /* Calculate Scale */\n");
        // The first row opens the chain with a plain if and the others continue it with else if.
        // The closing else takes what is left, which after the lower limit is a range of exactly
        // 893.
        bool first = true;
        for (const scale_row& row : k_scale) {
            emit(o, first ? "   if (REAL_GTR(%s, %s))\n" : "   else if (REAL_GTR(%s, %s))\n", frange, rc(row.above).c_str());
            // The hertz-to-RPM ratio is divided in here once, so that SCALE over the period count
            // gives RPM directly. A range of 1800 at ratio 0.5 passes the 1786 bound and gives
            // 905969664 / 0.5 = 1811939328.
            emit(o, "      %s = REAL_DIV(%s, %s);\n", scale, rc(row.numerator).c_str(), hz);
            first = false;
        }
        emit(o, "   else\n");
        emit(o, "      %s = REAL_DIV(%s, %s);\n", scale, rc(905969664.0).c_str(), hz);
    }
    emit(o, "   }\n");

    orv_enable en;
    // When this returns false the evaluation is left out. The start-up lines and the parameter
    // change block are already written by then and stand outside the enable.
    if (!orv_begin_enable(o, b, tss::B_ENABLE, en)) return 0;
    if (cpu) {
        emit(o, "RunTss(%d);\n", ch);
        // Events is tested further down with the same two bits as the module's status byte: 0x0008
        // for minimum speed and 0x0010 for absolute minimum speed.
        emit(o, "ti2 = stBzTssData[%d].Events;\n", ch);
        // SS_FAULT is passed both by value and by address, and the result is stored back into it,
        // so the call sees the state of the previous pass.
        emit(o, "%s = CheckOpenWire(%s,&%s,%s,%s,%d);\n", f(tss::SS_FAULT), f(tss::SS_FAULT), f(tss::MON_P1),
             f(tss::RST_SS_FLT), f(tss::PROB_TYPE), ch);
        emit(o, "   // if PROB_TYPE changes\n");
        // The channel is configured again only when the probe type differs from the one stored.
        // The new type is stored first, so ConfigTss() runs after the update and the test is false
        // on the next pass.
        emit(o, "   if (stBzTssData[%d].ProbeType != %s)\n", ch, f(tss::PROB_TYPE));
        emit(o, "      {\n");
        emit(o, "      stBzTssData[%d].ProbeType = %s;\n", ch, f(tss::PROB_TYPE));
        emit(o, "      ConfigTss(%d);\n", ch);
        emit(o, "      }\n");
    } else {
        // The module is read only while its fail flag is OK; otherwise the substitutes in the else
        // branch keep the shared code below supplied.
        emit(o, "if (_A%d_fail_flag == OK)\n", n);
        emit(o, "{\n");
        emit(o, "   /* Read speed data */\n");
        read32(o, "ti1", base + r.period);
        emit(o, "   ti2 = QXIO_vmeRdUint8(0x%X);\n", base + r.status);
        emit(o, "   /* Read derivative data */\n");
        read32(o, "ti3", base + r.deriv);
        emit(o, "   /* Read Speed used for derivative calculation */\n");
        read32(o, "ti4", base + r.deriv_speed);
        emit(o, "}\n");
        emit(o, "else\n");
        emit(o, "{\n");
        // The largest period count stands for a wheel that is almost still, since speed is SCALE
        // divided by this count.
        emit(o, "   ti1 = 0x7fffffff;\n");
        // 0x0018 is 0x0008 plus 0x0010, so a failed module sets MIN_SPEED and brings MONITOR,
        // DERIV and X1 to zero through the ordinary checks below.
        emit(o, "   ti2 = 0x0018;   /* abs & min speed bits set */\n");
        emit(o, "   ti3 = 0x7fffffff;\n");
        emit(o, "}\n");
    }
    const char* k1 = f(tss::K1);
    emit(o, "\n/* Calculate K1 */\n");
    // K1 is the largest step allowed per pass: ACCEL_LIM percent of FRANGE per second, times the
    // rate group's period. With a limit of 10, a range of 4000 and a period of 0.01 s it is 10 *
    // 4000 * 0.01 / 100 = 4.
    emit(o, "%s = REAL_MUL(%s,\n", k1, f(tss::ACCEL_LIM));
    emit(o, "     REAL_DIV(\n");
    emit(o, "     REAL_MUL(%s,%s),%s));\n", frange, rc(t).c_str(), rc(100.0).c_str());
    emit(o, "\n/* Calculate speed */\n");
    // The CPU board's speed only needs converting from hertz. For the module, SCALE is divided by
    // the period count; the simulation build converts the count with REAL_FLOAT, the other with a
    // cast.
    if (cpu)
        emit(o, "tr1 = REAL_DIV(stBzTssData[%d].SpeedHz, %s);\n", ch, hz);
    else if (simulate_mode)
        emit(o, "tr1 = REAL_DIV(%s,\n      REAL_FLOAT(ti1));\n", scale);
    else
        emit(o, "tr1 = REAL_DIV(%s,(REAL)ti1);\n", scale);
    const char* x1 = f(tss::X1);
    // The step from the last accepted speed X1 is held within plus and minus K1. With X1 at 1000,
    // a reading of 1010 and K1 at 4, tr2 becomes 4 and the new speed 1004.
    emit(o, "tr2 = REAL_SUB(tr1,%s);\n", x1);
    emit(o, "tr3 = REAL_NEG(%s);\n", k1);
    emit(o, "if (REAL_GTR(tr2,%s))\n", k1);
    emit(o, "   tr2 = %s;\n", k1);
    emit(o, "else if (REAL_LES(tr2,tr3))\n");
    emit(o, "   tr2 = tr3;\n");
    const char* out = f(tss::TSS_ORV);
    const char* max = f(tss::MAX_SPEED);
    emit(o, "\n/* Check min speed */\n");
    // Below minimum speed the output is not zero but a floor of one fiftieth of the range,
    // converted to RPM: a range of 4000 at ratio 1 gives 80.
    emit(o, "if (ti2 & 0x0008)\n");
    emit(o, "   {\n");
    emit(o, "   %s = TRUE;\n", f(tss::MIN_SPEED));
    emit(o, "   %s = REAL_DIV(REAL_DIV(%s, %s), %s);\n", out, frange, rc(50.0).c_str(), hz);
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   %s = FALSE;\n", f(tss::MIN_SPEED));
    // The output is the last speed plus the limited step, with MAX_SPEED as its upper bound.
    emit(o, "   tr3 = REAL_ADD(%s, tr2);\n", x1);
    emit(o, "   if (REAL_GTR(tr3, %s))\n", max);
    emit(o, "      %s = %s;\n", out, max);
    emit(o, "   else\n");
    emit(o, "      %s = tr3;\n", out);
    emit(o, "   }\n");
    const char* deriv = f(tss::DERIV);
    emit(o, "\n/* Calculate derivative */\n");
    if (cpu) {
        emit(o, "%s = REAL_DIV(stBzTssData[%d].Deriv, %s);\n", deriv, ch, hz);
    } else {
        // Speed is SCALE over the period, so its rate of change is minus SCALE times the change of
        // the period over the period squared. That is where the negative factor and the square of
        // ti4 come from.
        emit(o, "tr4 = REAL_MUL(%s, REAL_FLOAT(ti3));\n", scale);
        // In the lowest range the squared period is multiplied by 8 before it divides. The limit
        // above makes this test true exactly when FRANGE sits at 893.
        emit(o, "if (REAL_LEQ(%s, %s))\n", frange, rc(893.0).c_str());
        emit(o, "   tr5 = REAL_MUL(REAL_MUL(REAL_FLOAT(ti4), REAL_FLOAT(ti4)), %s);\n", rc(8.0).c_str());
        emit(o, "else\n");
        emit(o, "   tr5 = REAL_MUL(REAL_FLOAT(ti4), REAL_FLOAT(ti4));\n");
        emit(o, "%s = REAL_DIV(REAL_MUL(tr4, %s), tr5);\n", deriv, rc(-1000.0).c_str());
    }
    const char* monitor = f(tss::MONITOR);
    emit(o, "\n/* Check absolute min speed */\n");
    // This check must follow the derivative calculation, because it overwrites DERIV with zero
    // when the wheel is below the absolute minimum.
    emit(o, "if (ti2 & 0x0010)\n");
    emit(o, "   {\n");
    emit(o, "   %s = %s;\n", monitor, rc(0.0).c_str());
    emit(o, "   %s = %s;\n", deriv, rc(0.0).c_str());
    emit(o, "   }\n");
    emit(o, "else\n");
    emit(o, "   {\n");
    emit(o, "   tr3 = REAL_ADD(%s, tr2);\n", x1);
    emit(o, "   if (REAL_GTR(tr3, %s))\n", max);
    emit(o, "      %s = %s;\n", monitor, max);
    emit(o, "   else\n");
    emit(o, "      %s = tr3;\n", monitor);
    emit(o, "   }\n");
    // X1 takes MONITOR and not the block output, so the minimum speed floor never enters the step
    // limiting. After an absolute minimum the ramp starts again from zero.
    emit(o, "%s = %s;\n", x1, monitor);

    // Both latches watch the finished output and share the delay, reset and override inputs. The
    // combined flag is written only together with them.
    if (orv_latch_wanted(b, tss::RST, tss::OVRD)) {
        orv_latch_check(o, b, out,
                        {"/* Check the high latch */", true, tss::HI_SP, tss::LATCH_DLY, tss::HI_DLY, tss::HI_LATCH},
                        tss::RST, tss::OVRD);
        orv_latch_check(o, b, out,
                        {"/* Check the low latch */", false, tss::LO_SP, tss::LATCH_DLY, tss::LO_DLY, tss::LO_LATCH},
                        tss::RST, tss::OVRD);
        emit(o, "\n/* Check the Latch Or Output */\n");
        // The module's failure also raises the combined flag, although neither latch need be set.
        // The CPU board branch has no such fail flag to test.
        if (cpu)
            emit(o, "if (%s || %s )\n", f(tss::HI_LATCH), f(tss::LO_LATCH));
        else
            emit(o, "if (%s || %s || _A%d_fail_flag == FAIL)\n", f(tss::HI_LATCH), f(tss::LO_LATCH), n);
        emit(o, "   %s = TRUE;\n", f(tss::LATCH_OR));
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", f(tss::LATCH_OR));
    }
    // Closes what orv_begin_enable() opened, so code added above must not return before it.
    orv_end_enable(o, en);
    return 0;
}

// ---- Engine pickup speed input -----------------------------------------------------
namespace {

namespace mpu = fld::AI_MPU_ENG;

// The divisor of the revolutions per cycle (a cam-shaft sensor would halve them).
constexpr int k_cam_divisor = 1;

// The declarations and macros go into the header once, however many pickup blocks there are.
bool mpu_header_written = false;

// One scheme's configuration call and its teeth per sample, `indent` before each line.
void mpu_init_scheme(FILE* init, block_rec& b, int scheme, int ch, int period_ms, const char* indent) {
    auto f = [&](int pos) { return orv_text(b, pos); };
    const char* teeth = f(mpu::NUM_TEETH);
    const char* revs = f(mpu::REVS_CYCL);
    const char* probe = f(mpu::PROB_TYPE);
    const char* samples = f(mpu::SAMPLES);
    const char* smpl = f(mpu::TEETH_SMPL);
    const int d = k_cam_divisor;
    switch (scheme) {
    // Sixteen samples per cycle are fixed here. Teeth per sample is teeth times revolutions over
    // 16: 64 teeth and 2 revolutions give 128 / 16 = 8.
    case 1:
        emit(init, "%sInitSpeedInput(%d, %s, %s / %d, %s, 16, 16, %d, FALSE);\n", indent, ch, teeth, revs, d, probe,
             period_ms);
        emit(init, "%s%s = (%s*(%s / %d)) / 16;\n", indent, smpl, teeth, revs, d);
        break;
    // As for scheme 1, but SAMPLES takes the place of the fixed 16 in both arguments and in the
    // division.
    case 3:
        emit(init, "%sInitSpeedInput(%d, %s, %s / %d, %s, %s, %s, %d, FALSE);\n", indent, ch, teeth, revs, d, probe,
             samples, samples, period_ms);
        emit(init, "%s%s = (%s*(%s / %d)) / %s;\n", indent, smpl, teeth, revs, d, samples);
        break;
    // The one scheme that passes TRUE as last argument; gen_ai_mpu_eng() emits the adaptive update
    // for this scheme alone.
    case 5:
        emit(init, "%sInitSpeedInput(%d, %s, %s / %d, %s, %s, 1, %d, TRUE);\n", indent, ch, teeth, revs, d, probe,
             samples, period_ms);
        emit(init, "%s%s = (%s*(%s / %d)) / %s;\n", indent, smpl, teeth, revs, d, samples);
        break;
    // The caller has already refused 2 and everything outside 1 to 5, so only 4 arrives here.
    // Samples per cycle equal teeth per cycle, hence one tooth per sample.
    default:  // 4: every tooth
        emit(init, "%sInitSpeedInput(%d, %s, %s / %d, %s, (%s*(%s / %d)), 2, %d, FALSE);\n", indent, ch, teeth, revs, d,
             probe, teeth, revs, d, period_ms);
        emit(init, "%s%s = 1;\n", indent, smpl);
        break;
    }
}

}  // namespace

// Without this call a second program generated in the same process would get no speed declarations
// in its header.
void reset_orv_speed_state() { mpu_header_written = false; }

// Splits the engine pickup input over the streams: configuration at start-up, reading the sample
// in the gathering code, judging it in the block code. RAWINT carries the sample's state and RAW
// its value from gathering to evaluation.
int gen_ai_mpu_eng(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    FILE* g = orv_gather_stream();
    FILE* init = orv_init_stream();
    FILE* hdr = orv_header_stream();
    const int ch = b.work[io_channel] == 1 ? 1 : 0;
    // The group's period in whole milliseconds is the base tick times its frame count, for example
    // 5 * 4 = 20. It goes into the InitSpeedInput() call.
    const int period_ms =
        static_cast<int>(base_tick_ms) * rategroup_table[rategrp_index(gen_text(b, mpu::RATEGRP))].frame_count;
    const bool orvant = platform_flags.orvant_ii_platform != 0;
    auto f = [&](int pos) { return orv_text(b, pos); };

    // In a simulation build the sample and its readings come from the input's model.
    if (!mpu_header_written) {
        mpu_header_written = true;
        emit(hdr, "extern void TriggerMisfireActivation(uint16 TeethPerCycle, uint16 CylCount, float TPUTimerFreq, "
                  "uint8 Is24BitPeriod, uint8 channel);\n");
        emit(hdr, "extern void TriggerMisfireDeActivation(uint8 channel);\n");
        emit(hdr, "#define SS_SPEED_NEW 1\n");
        emit(hdr, "#define SS_SPEED_OLD 0\n");
        emit(hdr, "#define SS_SPEED_ERROR -1\n");
        emit(hdr, "#define SS_SPEED_NEW_ERROR -2\n");
        emit(hdr, "#define NUM_SMPL_MAX 50\n");
    }

    // Start-up: the sampling scheme. FUNC_TYPE is a plain parameter that storage
    // never gives a variable, so the scheme is always known here; a marked text
    // ("*4") is no number and is refused with the other invalid ones.
    const char* func_text = f(mpu::FUNC_TYPE);
    const double func_value = rc_value(func_text);
    // The cast cuts off a fraction, so a text of 3.7 selects scheme 3.
    const int scheme = static_cast<int>(func_value);
    if (scheme == 2) {
        con_error("\n\nERROR in block %s: Function type 2 is not supported.\n", b.name.c_str());
        coder_exit(2);
    }
    if (scheme < 1 || scheme > 5 || func_text[0] == '*' || func_text[0] == '#') {
        con_error("ERROR: Invalid Function Type \n");
        coder_exit(2);
    }
    emit(init, "\n  /* config speed input channel (%d)*/\n", ch);
    emit(init, "  %s=%s;\n", f(mpu::INIT_FUNC), func_text);
    mpu_init_scheme(init, b, scheme, ch, period_ms, "  ");
    emit(init, "  // Generate the MPU initialization code \n");
    // TEETH_OUT is the divisor of the hertz-to-RPM conversions below, so it has to be filled at
    // start-up.
    emit(init, "  %s = %s; //TEETH_OUT\n", f(mpu::TEETH_OUT), f(mpu::NUM_TEETH));
    emit(init, "\n");
    // Starting below minimum speed makes the evaluation report the first good sample as zero.
    emit(init, "  %s = TRUE; \n", f(mpu::MIN_SPEED));
    emit(init, "\n");

    // Enable: a connected B_ENABLE wraps both the gathering and the evaluation.
    const bool wrapped = orv_connected(b, mpu::B_ENABLE);
    // With a constant false enable only the start-up code above remains; the rate group and
    // misfire checks below are then not made either.
    if (!wrapped && !orv_const_true(b, mpu::B_ENABLE)) return 0;
    // A group of exactly 20 ms is still accepted.
    if (rg_period_ms(b) > 20.0) {
        con_error("\n\nERROR: AI_MPU_ENG block %s must be placed in the 20mS rate group or faster\n\n\n",
                  b.name.c_str());
        coder_exit(2);
    }
    if (orv_connected(b, mpu::MF_ENABLE) || orv_const_true(b, mpu::MF_ENABLE)) {
        con_error("\n\nERROR: AI_MPU_ENG MISFIRE not supported on this platform.\n\n\n");
        coder_exit(2);
    }
    // The gathering and the block code are separate streams, so each gets its own brace here and
    // its own closing one at the end.
    if (wrapped) {
        emit(o, "if (%s == TRUE)  {\n", f(mpu::B_ENABLE));
        emit(g, "if (%s == TRUE)  {\n", f(mpu::B_ENABLE));
    }

    // Input gathering: the sample, read as the group's inputs are.
    const char* rawint = f(mpu::RAWINT);
    const char* raw = f(mpu::RAW);
    if (orvant) emit(g, "  ReadOpenWireIn(%d);\n", ch);
    emit(g, "  %s = IsSpeedNew(%d);\n", rawint, ch);
    // RAW is overwritten only by a new sample; in the other states it keeps its value from the
    // last one.
    emit(g, "  if (%s == SS_SPEED_NEW)\n", rawint);
    emit(g, "     %s = ReadSpeedInput(%d);\n", raw, ch);

    // The second character of the parameter's text decides the unit: R selects RPM, anything else
    // leaves hertz. The length test covers texts of fewer than two characters.
    const bool rpm = gen_text(b, mpu::HZ_RPM).size() > 1 && gen_text(b, mpu::HZ_RPM)[1] == 'R';
    const char* teeth_out = f(mpu::TEETH_OUT);
    const char* out = f(mpu::AI_MPU);
    const char* monitor = f(mpu::AI_MPU_MON);
    const char* deriv = f(mpu::DERIV);
    const char* min_speed = f(mpu::MIN_SPEED);
    const char* min_sp = f(mpu::MIN_SPD_SP);
    const char* new_sample = f(mpu::NEW_SAMPLE);
    const char* creep = f(mpu::CREEP);
    const char* creep_actv = f(mpu::CREEP_ACTV);
    const std::string r0 = rc(0.0), r60 = rc(60.0);
    emit(o, "  // %s IsSpeedNew() was input during I/O Gathering \n", rawint);
    emit(o, "  // %s ReadSpeedInput() was input during I/O Gathering \n", raw);
    // An old sample only clears NEW_SAMPLE; output, monitor and derivative hold their values until
    // the next one.
    emit(o, "  if (%s == SS_SPEED_OLD) {\n", rawint);
    emit(o, "     %s = FALSE;\n", new_sample);
    emit(o, "  }\n");
    emit(o, "  else if (%s == SS_SPEED_NEW) { // New speed recieved\n", rawint);
    emit(o, "     %s = TRUE;\n", new_sample);
    // RAW is converted in place, so this must stay inside the new-sample branch; on an old sample
    // it would scale the value a second time. With 30 teeth, 1000 Hz become 1000 * 60 / 30 = 2000
    // RPM.
    if (rpm) emit(o, "     %s = REAL_MUL(%s, REAL_DIV(%s, REAL_FLOAT(%s)));\n", raw, raw, r60.c_str(), teeth_out);
    emit(o, "     %s = REAL_MUL(%s, REAL_FLOAT(%d));   //If useing CAM speed sensor mult by 2\n", raw, raw, k_cam_divisor);
    emit(o, "     %s = %s; // AI_MPU_MON = RAW\n", monitor, raw);
    // The first sample above the set point after minimum speed clears MIN_SPEED but still gives
    // zero. With a set point of 50, samples of 120 and 121 produce 0 and 121, while the monitor
    // shows both.
    emit(o, "     if ((%s == TRUE) && REAL_GTR(%s, REAL_FLOAT(%s))) { //first new speed value is invalid\n", min_speed,
         raw, min_sp);
    emit(o, "        %s = FALSE;\n", min_speed);
    emit(o, "        %s = %s;\n", out, r0.c_str());
    emit(o, "     }\n");
    emit(o, "     else {\n");
    emit(o, "        %s = %s;\n", out, raw);
    emit(o, "        if (REAL_LES(%s, REAL_FLOAT(%s))) {\n", out, min_sp);
    emit(o, "           %s = TRUE;\n", min_speed);
    emit(o, "           %s = %s;\n", out, r0.c_str());
    emit(o, "        }\n");
    emit(o, "     }\n");
    emit(o, "  }\n");
    emit(o, "  else  { //Error Case\n");
    // No sample came: the derivative and the creep check below must not run on the
    // flag of the last good sample.
    emit(o, "     %s = FALSE;\n", new_sample);
    emit(o, "     %s = %s;\n", monitor, r0.c_str());
    emit(o, "     %s = %s;\n", out, r0.c_str());
    emit(o, "     %s = %s;\n", deriv, r0.c_str());
    emit(o, "     %s = TRUE;\n", min_speed);
    // While creep detection is active, a new sample that came with an error still counts as
    // movement and sets CREEP.
    emit(o, "     if ((%s == SS_SPEED_NEW_ERROR) && (%s == TRUE)) // CREEP Detect\n", rawint, creep_actv);
    emit(o, "        %s = TRUE;\n", creep);
    emit(o, "  }\n");
    if (orvant)
        emit(o, "   %s = CheckOpenWire(%s,&%s,%s,%s,%d);\n", f(mpu::SS_FAULT), f(mpu::SS_FAULT), f(mpu::MON_P1),
             f(mpu::RST_SS_FLT), f(mpu::PROB_TYPE), ch);
    // The brace opened here is closed in one of two places below: inside the creep code when
    // CREEP_EN is connected, or by the lone brace in the else branch.
    emit(o, "  if(%s) {// if NEW_SAMPLE\n", new_sample);
    emit(o, "     %s = ReadDerivativeInput(%d);\n", deriv, ch);
    if (rpm) emit(o, "     %s = REAL_MUL(%s, REAL_DIV(%s, REAL_FLOAT(%s)));\n", deriv, deriv, r60.c_str(), teeth_out);
    if (scheme == 5) {
        emit(o, "     if((%s == FALSE)&&(%s == TRUE))\n", min_speed, f(mpu::ADPT_EN));
        emit(o, "        AdaptiveAlgorythmUpdate(%d,%s);\n", ch, f(mpu::ADPT_GAIN));
    }
    if (orv_connected(b, mpu::CREEP_EN)) {
        const char* creep_en = f(mpu::CREEP_EN);
        const char* smpl = f(mpu::TEETH_SMPL);
        const char* latch = f(mpu::CRP_LTCH);
        // A good sample while detection is active means the wheel moved. This stands before the
        // disable step, so the sample that ends detection is still recorded.
        emit(o, "     if (%s == TRUE)\n", creep_actv);
        emit(o, "        %s = TRUE;\n", creep);
        emit(o, "     }\n");
        // Detection ends when the speed rises above minimum or CREEP_EN goes false, and the
        // trigger count returns from every tooth to the scheme's teeth per sample.
        emit(o, "  if((%s == TRUE) && ((%s == FALSE)||(%s == FALSE))) { // CREEP disable\n", creep_actv, min_speed,
             creep_en);
        emit(o, "     %s = FALSE;\n", creep_actv);
        emit(o, "     //change TPU to trigger every %s tooth\n", smpl);
        emit(o, "     UpdateTPUCount(%s, %d);\n", smpl, ch);
        emit(o, "  }\n");
        emit(o, "  else if(%s == TRUE) { // CREEP enable\n", creep_en);
        // CRP_LTCH allows one attempt each time CREEP_EN turns true. If the speed is above minimum
        // at that moment, detection stays off until CREEP_EN has been false and true again.
        emit(o, "     if (%s == FALSE) { // CREEP Latch\n", latch);
        emit(o, "        %s = TRUE;\n", latch);
        emit(o, "        if (%s == TRUE) {\n", min_speed);
        emit(o, "           UpdateTPUCount(1, %d);\n", ch);
        emit(o, "           %s = TRUE;\n", creep_actv);
        emit(o, "        }\n");
        emit(o, "     }\n");
        emit(o, "  }\n");
        emit(o, "  else {\n");
        emit(o, "     %s = FALSE; // Reset Latch\n", latch);
        emit(o, "  }\n");
        // CREEP holds its value until a reset, and the reset counts only while CREEP_EN is false.
        emit(o, "  if ((%s == TRUE) && (%s == FALSE)) // CREEP reset\n", f(mpu::CREEP_RST), creep_en);
        emit(o, "     %s = FALSE;\n", creep);
    } else {
        emit(o, "     }\n");
    }
    if (wrapped) {
        emit(o, "}\n");
        emit(g, "}\n");
    }
    emit(o, "\n\n");
    return 0;
}
