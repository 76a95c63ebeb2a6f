// The Orvant I/O channel code frame (orv_frame.h) and the generators of the module
// fault, supply monitor, bus access and manual calibration blocks (orv_channels.h).
#include "io/orv_channels.h"

#include <cmath>
#include <string>

#include "core/gen_util.h"
#include "core/access_locks.h"
#include "core/blocktree.h"
#include "core/codegen.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "io/orv_frame.h"
#include "io/orv_speed.h"
#include "template_fields.h"

// ---- The frame ----------------------------------------------------------------------

bool orv_cpu_analog_inputs_pending = false;
bool orv_cpu_contact_inputs_pending = false;

// Clears both pending flags and then the speed blocks' own state, so one call puts everything the
// frame shares between generators back to its start.
void reset_orv_frame_state() {
    orv_cpu_analog_inputs_pending = false;
    orv_cpu_contact_inputs_pending = false;
    reset_orv_speed_state();
}

// Any nonzero value counts as bound. orv_require_binding tests this same work slot, so the marking
// has to happen before the block's generator runs.
void orv_bind(block_rec& block) { block.work[io_bound] = 1; }

// Generators call this before they emit anything, so an unbound block ends the run with exit code
// 2 instead of producing code built on an address nobody assigned. A block without a template is
// reported with an empty type name.
void orv_require_binding(const block_rec& block) {
    if (block.work[io_bound] != 0) return;
    con_error("\n\n");
    con_error("ERROR:  in %s: block type %s is not named by any chassis module or CPU board slot.\n",
              block.name.c_str(), block.tmpl != nullptr ? block.tmpl->name : "");
    con_error("\n\n");
    coder_exit(2);
}

FILE* orv_block_stream() { return block_stream(); }
FILE* orv_gather_stream() { return gather_stream(); }
FILE* orv_init_stream() { return output_streams.tmp_init; }
FILE* orv_header_stream() { return output_streams.tmp_hdr; }

// The pointer is borrowed from the string that gen_text hands back. Generators hold several of
// these across many later calls, so they depend on that string staying in place and unchanged
// until the block is done.
const char* orv_text(block_rec& block, int pos) { return gen_text(block, pos).c_str(); }
bool orv_connected(block_rec& block, int pos) { return is_connected(block, pos); }
// A connected pin is never constant here, whatever text its field carries, because its value is
// known only at run time.
bool orv_const_true(block_rec& block, int pos) { return !orv_connected(block, pos) && text_is_true(gen_field(block, pos).value); }
// The comparison is exact, with no tolerance, so 1.0001 does not count as 1.0. A connected pin
// gives false, which makes callers emit the full run-time form.
bool orv_const_is(block_rec& block, int pos, double v) {
    return !orv_connected(block, pos) && rc_value(gen_text(block, pos)) == v;
}

// A false result means the block is suppressed and the caller must return without emitting its
// body. After a true result the caller must finish with orv_end_enable, because a wrapped enable
// has left a brace open in the generated code.
bool orv_begin_enable(FILE* out, block_rec& block, int pos, orv_enable& state) {
    const enable_state e = begin_enable(out, block, pos);
    state.wrapped = e == enable_state::wrapped;
    return e != enable_state::suppressed;
}

void orv_end_enable(FILE* out, const orv_enable& state) {
    if (state.wrapped) emit(out, "}\n");
}

// Emits target = OFFSET + GAIN * target and leaves out whichever part is a constant that changes
// nothing. With offset 2, gain 3 and a target of 10 the generated code yields 32. The target is
// both read and written, so its untrimmed value must have been assigned earlier in the generated
// code.
void orv_trim(FILE* out, block_rec& block, const std::string& target, int offset_pos, int gain_pos) {
    const bool plain_offset = orv_const_is(block, offset_pos, 0.0);
    const bool plain_gain = orv_const_is(block, gain_pos, 1.0);
    const char* x = target.c_str();
    if (plain_offset && plain_gain) return;
    // The left side is written once and left open; exactly one of the three branches below
    // completes the statement.
    emit(out, "%s = \n", x);
    if (plain_offset)
        emit(out, "          REAL_MUL(%s,%s);\n", orv_text(block, gain_pos), x);
    else if (plain_gain)
        emit(out, "          REAL_ADD(%s,%s);\n", orv_text(block, offset_pos), x);
    else {
        emit(out, "          REAL_ADD(%s,\n", orv_text(block, offset_pos));
        emit(out, "          REAL_MUL(%s,%s));\n", orv_text(block, gain_pos), x);
    }
}

// Latch code can be left out only when both pins are constant TRUE. OVRD alone removes just the
// low latches, and RST alone still leaves latches that must be set while the value is beyond its
// limit.
bool orv_latch_wanted(block_rec& block, int rst_pos, int ovrd_pos) {
    return !(orv_const_true(block, rst_pos) && orv_const_true(block, ovrd_pos));
}

namespace {

// Steps 2 and 3 of a latch: set it (at once or after its delay), and clear it again
// where RST allows.
void latch_body(FILE* out, block_rec& block, const orv_latch& l, int rst_pos) {
    const char* latch = orv_text(block, l.latch_pos);
    const char* acc = orv_text(block, l.accumulator_pos);
    // A constant delay of zero sets the latch on the first pass beyond the limit, without
    // consulting the accumulator. A connected delay takes the timed form even if it carries zero
    // at run time.
    if (orv_const_is(block, l.delay_pos, 0.0)) {
        emit(out, "   %s = TRUE;\n", latch);
    } else {
        // The accumulator grows by the rate group's period on each pass beyond the limit, and is
        // tested before it is increased. With a delay of 100 and a period of 40 it goes 40, 80,
        // 120, and the fourth pass sets the latch.
        const std::string period = rclookup(rg_period_ms(block));
        emit(out, "   if (REAL_GEQ(%s,%s))\n", acc, orv_text(block, l.delay_pos));
        emit(out, "      %s = TRUE;\n", latch);
        emit(out, "   else\n");
        emit(out, "      %s = REAL_ADD(%s,%s);\n", acc, acc, period.c_str());
    }
    // The else emitted here pairs with the limit test written by orv_latch_check. In the timed
    // form the inner if already has its own else, so this one still binds to the outer test. With
    // RST constant FALSE no else is emitted, and neither the latch nor the accumulator is cleared
    // here.
    const bool rst_connected = orv_connected(block, rst_pos);
    if (rst_connected || orv_const_true(block, rst_pos)) {
        emit(out, "else\n");
        emit(out, "   {\n");
        // The accumulated time is dropped as soon as the value is back within its limit, whatever
        // RST says at that moment, so a delay has to elapse without interruption.
        emit(out, "   %s = %s;\n", acc, rclookup(0.0).c_str());
        // The emitted if governs just the single line that clears the latch. With RST constant
        // TRUE the line stands unconditionally, and the latch drops as soon as the value is back
        // in range.
        if (rst_connected) emit(out, "   if(%s)\n", orv_text(block, rst_pos));
        emit(out, "      %s = FALSE;\n", latch);
        emit(out, "   }\n");
    }
}

}  // namespace

// Writes the limit test, and latch_body then supplies the statement it governs, so nothing may be
// emitted between the two. OVRD affects low latches alone; a high latch ignores it.
void orv_latch_check(FILE* out, block_rec& block, const std::string& value, const orv_latch& l, int rst_pos,
                     int ovrd_pos) {
    const char* v = value.c_str();
    emit(out, "%s\n", l.comment);
    if (l.high) {
        emit(out, "if (REAL_GEQ(%s, %s))\n", v, orv_text(block, l.setpoint_pos));
    } else if (orv_connected(block, ovrd_pos)) {
        // While OVRD is TRUE at run time the whole test is false, so a low value is handled like a
        // healthy one: the else part, where there is one, clears the accumulator and may clear the
        // latch.
        emit(out, "if (!%s &&\n", orv_text(block, ovrd_pos));
        emit(out, "    REAL_LES(%s, %s))\n", v, orv_text(block, l.setpoint_pos));
    } else if (!orv_const_true(block, ovrd_pos)) {
        emit(out, "if (REAL_LES(%s, %s))\n", v, orv_text(block, l.setpoint_pos));
    } else {
        return;  // OVRD constant TRUE: no low latch
    }
    latch_body(out, block, l, rst_pos);
}

// Opens a block that runs when any pair differs. The first member of a pair is the saved copy and
// the second is the live value. The caller emits its calculation next and closes with
// orv_recompute_end. At least one pair is required, or the emitted test would have no condition.
void orv_recompute_begin(FILE* out, block_rec& block, const std::vector<std::pair<int, int>>& pairs) {
    std::string test;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) test += " || ";
        test += "(" + gen_text(block, pairs[i].first) + " != " + gen_text(block, pairs[i].second) + ")";
    }
    emit(out, "if (%s)\n", test.c_str());
    emit(out, "   {\n");
    // The saved copies are refreshed at the head of the block, so the next pass finds them equal
    // and skips the calculation until a value changes again.
    for (const auto& p : pairs) emit(out, "   %s = %s;\n", orv_text(block, p.first), orv_text(block, p.second));
}

void orv_recompute_end(FILE* out) { emit(out, "   }\n"); }

// ---- MODFLT_ORV -------------------------------------------------------------------------
namespace {
namespace modflt = fld::MODFLT_ORV;
}

// The generated code has three states. While the module's fail flag is not OK the output is simply
// held TRUE; before the start it waits to write the start register; after that it checks watchdog
// and status on each pass.
int gen_modflt_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    const bool sim = simulate_mode != 0;
    const int kind = b.work[io_module_kind];
    const unsigned addr = static_cast<unsigned>(b.work[io_address]);
    const int n = b.work[io_module_address];
    const bool can = kind == io_module_can;
    const char* inited = orv_text(b, modflt::MOD_INITED);
    const char* error = orv_text(b, modflt::ERROR);
    const char* out = orv_text(b, modflt::MODFLT_ORV);
    const char* wd = orv_text(b, modflt::WATCH_DOG);
    const int frames = rategroup_table[rategrp_index(gen_text(b, modflt::RATEGRP))].frame_count;

    emit(orv_init_stream(), "   %s = FALSE;\n", inited);
    emit(o, "if (_A%d_fail_flag == OK)\n", n);
    emit(o, "{\n");
    emit(o, "   if (%s == FALSE)\n", inited);
    emit(o, "   {\n");
    // Until this flag is set the generated code neither starts the module nor assigns the fault
    // output, and it tries again on the next pass.
    emit(o, "      if (AllRgExecutedwMMM)\n");
    emit(o, "      {\n");
    if (can)
        emit(o, "         QXIO_vmeWrUint16(0x%X, 1);   /* Start Module */\n", addr + k_reg_start);
    else
        emit(o, "         QXIO_vmeWrUint8(0x%X, 1);   /* Start Module */\n", addr + k_reg_start);
    emit(o, "         %s = TRUE;\n", inited);
    // Starting at -10 gives a new module extra tolerance. Bad passes add 3 and the trip needs more
    // than 9, so the count runs -7, -4, -1, 2, 5, 8, 11 and the seventh trips. From 0 the fourth
    // does, at 12.
    emit(o, "         %s = -10;\n", error);
    emit(o, "      }\n");
    emit(o, "   }\n");
    emit(o, "   else\n");
    emit(o, "   {\n");
    emit(o, "      /* Check Software Watchdog */\n");
    // The watchdog of a CAN module is read as 16 bits on real hardware; in simulation every module
    // kind uses the 8-bit read.
    if (can && !sim)
        emit(o, "      tus1 = QXIO_vmeRdUint16(0x%X);\n", addr + k_reg_watchdog);
    else
        emit(o, "      tus1 = QXIO_vmeRdUint8(0x%X);\n", addr + k_reg_watchdog);
    emit(o, "      tus3 = tus1 - %s;\n", wd);
    // The watchdog must have moved since the last pass, but by less than twice the frame count of
    // the rate group. With 4 frames, a step of 1 to 7 is good, while 0 or 8 is bad.
    emit(o, "      if ((tus3 <= 0) || (tus3 >= %d))\n", 2 * frames);
    emit(o, "      {\n");
    emit(o, "         if ((%s += %d) > %d)\n", error, 3, 9);
    emit(o, "         {\n");
    emit(o, "            tb2 = TRUE;  /* Watchdog Fail */\n");
    // Holding the count at 9 keeps it from growing without limit: one more bad pass trips again,
    // while good passes work it down one at a time.
    emit(o, "            %s = %d;\n", error, 9);
    emit(o, "         }\n");
    emit(o, "         else\n");
    emit(o, "            tb2 = FALSE; /* Watchdog Fail */\n");
    emit(o, "      }\n");
    emit(o, "      else\n");
    emit(o, "      {\n");
    emit(o, "         tb2 = FALSE; /* Watchdog Fail */\n");
    // Good passes count down to 0 and no further, so the negative allowance from the start is not
    // altered by them.
    emit(o, "         if (%s > 0)\n", error);
    emit(o, "            %s--;\n", error);
    emit(o, "      }\n");
    emit(o, "      /* Check Module Status */\n");
    // Power modules have their status at a further offset, except in simulation. The parentheses
    // matter, since without them the sum itself would become part of the condition.
    const unsigned status = addr + k_reg_status + (kind == io_module_power && !sim ? k_reg_power_status : 0u);
    emit(o, "      if (QXIO_vmeRdUint16(0x%X) != 0)\n", status);
    emit(o, "         tb1 = TRUE; /* module fault bit */\n");
    emit(o, "      else\n");
    emit(o, "         tb1 = FALSE; /* module fault bit */\n");
    // In simulation the watchdog result is still computed but does not raise the fault; the status
    // word alone decides.
    emit(o, sim ? "      if (tb1 == TRUE)\n" : "      if ((tb1 == TRUE) || (tb2 == TRUE))\n");
    emit(o, "      {\n");
    emit(o, "         %s = TRUE;\n", out);
    // Setting the flag to FAIL sends later passes to the outer else, which reports the fault
    // without touching the bus for as long as the flag stays that way. Simulation leaves the flag
    // alone, so there the fault can clear by itself.
    if (!sim) emit(o, "         _A%d_fail_flag = FAIL;\n", n);
    emit(o, "      }\n");
    emit(o, "      else\n");
    emit(o, "         %s = FALSE;\n", out);
    // Saved after the comparison, as the reference for the next pass.
    emit(o, "      %s = tus1;\n", wd);
    emit(o, "   }\n");
    emit(o, "}\n");
    emit(o, "else\n");
    emit(o, "{\n");
    emit(o, "   %s = TRUE;\n", out);
    emit(o, "}\n");
    return 0;
}

// ---- PS_BAT_ORV -------------------------------------------------------------------------
namespace {
namespace ps_bat = fld::PS_BAT_ORV;
}

int gen_ps_bat_orv(block_rec& b) {
    orv_require_binding(b);
    FILE* o = orv_block_stream();
    orv_enable en;
    // A suppressed block returns before the gather stream is touched, so it causes no monitor read
    // either.
    if (!orv_begin_enable(o, b, ps_bat::B_ENABLE, en)) return 0;
    const char* raw = orv_text(b, ps_bat::INPUT_TMP);
    const std::string out = gen_text(b, ps_bat::PS_BAT_ORV);
    FILE* g = orv_gather_stream();
    // The read goes into the gather code and the block code works from the stored raw value, so
    // the two streams must name the same variable.
    emit(g, "/* Gather %s for PS_BAT_ORV here.*/\n", raw);
    emit(g, "   %s = ReadPowerMonitor();\n", raw);
    emit(o, "/* %s will be input during I/O gathering */\n", raw);
    emit(o, "      tus1 = %s;\n", raw);
    emit(o, "/* CHANGE TO ENGINEERING UNITS */\n");
    emit(o, "%s =\n", out.c_str());
    // The conversion is 1.3536 + 0.14881 * raw, so a raw count of 100 becomes 16.2346.
    emit(o, "      REAL_ADD(%s,\n", rclookup(1.3536).c_str());
    emit(o, "      REAL_MUL(%s,\n", rclookup(0.14881).c_str());
    emit(o, "      REAL_FLOAT(tus1)));\n");
    // The trim comes before the latch checks, so the setpoints are compared with the corrected
    // value.
    orv_trim(o, b, out, ps_bat::OFFSET, ps_bat::GAIN);
    if (orv_latch_wanted(b, ps_bat::RST, ps_bat::OVRD)) {
        const orv_latch latches[] = {
            {"   /* CHECK THE HIGH FAIL LATCH */", true, ps_bat::HI_FAIL_SP, ps_bat::HI_LF_DLY, ps_bat::HI_F_DLY,
             ps_bat::HI_FAIL_LT},
            {"   /* CHECK THE HIGH ALARM LATCH */", true, ps_bat::HI_ALM_SP, ps_bat::HI_LA_DLY, ps_bat::HI_A_DLY,
             ps_bat::HI_ALM_LT},
            {"   /* CHECK THE LOW FAIL LATCH */", false, ps_bat::LO_FAIL_SP, ps_bat::LO_LF_DLY, ps_bat::LO_F_DLY,
             ps_bat::LO_FAIL_LT},
            {"   /* CHECK THE LOW ALARM LATCH */", false, ps_bat::LO_ALM_SP, ps_bat::LO_LA_DLY, ps_bat::LO_A_DLY,
             ps_bat::LO_ALM_LT},
        };
        for (const orv_latch& l : latches) orv_latch_check(o, b, out, l, ps_bat::RST, ps_bat::OVRD);
        // The two OR outputs are formed after all four latch checks, so they show a latch set or
        // cleared in the same pass.
        emit(o, "   /* Check the Latch Fail OR Output */\n");
        emit(o, "if (%s || %s )\n", orv_text(b, ps_bat::HI_FAIL_LT), orv_text(b, ps_bat::LO_FAIL_LT));
        emit(o, "   %s = TRUE;\n", orv_text(b, ps_bat::LT_FAIL_OR));
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", orv_text(b, ps_bat::LT_FAIL_OR));
        emit(o, "   /* Check the Latch Alarm OR Output */\n");
        emit(o, "if (%s || %s)\n", orv_text(b, ps_bat::HI_ALM_LT), orv_text(b, ps_bat::LO_ALM_LT));
        emit(o, "   %s = TRUE;\n", orv_text(b, ps_bat::LT_ALM_OR));
        emit(o, "else\n");
        emit(o, "   %s = FALSE;\n", orv_text(b, ps_bat::LT_ALM_OR));
    }
    orv_end_enable(o, en);
    return 0;
}

// ---- PC104_ORV --------------------------------------------------------------------------
namespace {
namespace pc104 = fld::PC104_ORV;

// The access: only addresses of the module windows 0x10000 to 0xFFFFF reach the bus.
void bus_guard(FILE* o, const char* address) {
    // Emits only the test; the caller must follow it with the braced body. The address text
    // appears twice, so it is evaluated twice at run time.
    emit(o, "   if ((%s >= 0x10000) && (%s <= 0xFFFFF))\n", address, address);
}
}  // namespace

// The generated code performs one bus access per rising edge of WRITE or READ. The password and
// platform checks come first, so a refused block emits nothing.
int gen_pc104_orv(block_rec& b) {
    const std::string type = b.tmpl != nullptr ? b.tmpl->name : "PC104_ORV";
    in_house_block_password(type, b.name, access_lock_password("PC104_ORV"));
    if (!platform_flags.orvant_ii_platform) {
        con_error("\n\n");
        con_error("Error:  PC104_ORV block -%s- only functional in Orvant", b.name.c_str());
        con_error("\n\n");
        coder_exit(2);
    }
    FILE* o = orv_block_stream();
    FILE* init = orv_init_stream();
    // Clearing the edge memories at start means a WRITE or READ that is already TRUE on the first
    // pass counts as an edge.
    emit(init, "%s = FALSE;\n", orv_text(b, pc104::WRITE_T));
    emit(init, "%s = FALSE;\n", orv_text(b, pc104::READ_T));

    const char* write = orv_text(b, pc104::WRITE);
    const char* write_t = orv_text(b, pc104::WRITE_T);
    const char* size = orv_text(b, pc104::DATA_SIZE);
    emit(o, "if ((%s == TRUE) && (%s == FALSE))\n", write, write_t);
    emit(o, "{\n");
    // The edge is marked as used before the address is checked, so a request with an address
    // outside the window is dropped and not retried until WRITE has gone FALSE and TRUE again.
    emit(o, "   %s = TRUE;\n", write_t);
    bus_guard(o, orv_text(b, pc104::ADDR_WRITE));
    emit(o, "   {\n");
    // The guard has limited the address to 20 bits, so the OR only adds the top digit: 0x12340
    // becomes 0xF12340.
    emit(o, "      ti1 = %s | 0xF00000;\n", orv_text(b, pc104::ADDR_WRITE));
    // DATA_SIZE is a selector, not a byte count: 1 is an 8-bit access, 2 is 16-bit and 3 is 32-bit
    // done as two 16-bit halves. Other values access nothing.
    emit(o, "      switch(%s)\n", size);
    emit(o, "         {\n");
    emit(o, "         case 1:\n");
    emit(o, "            QXIO_vmeWrUint8(ti1, %s);\n", orv_text(b, pc104::DATA_WRITE));
    emit(o, "            break;\n");
    emit(o, "         case 2:\n");
    emit(o, "            QXIO_vmeWrUint16(ti1, %s);\n", orv_text(b, pc104::DATA_WRITE));
    emit(o, "            break;\n");
    emit(o, "         case 3:\n");
    emit(o, "            ti2 = %s;\n", orv_text(b, pc104::DATA_WRITE));
    // The high half goes to the lower address: 0x12345678 puts 0x1234 at ti1 and 0x5678 at ti1 +
    // 2. The read below joins the halves in the same order.
    emit(o, "            QXIO_vmeWrUint16(ti1, ((ti2 & 0xffff0000) >> 16));\n");
    emit(o, "            QXIO_vmeWrUint16((ti1 +2), ti2);\n");
    emit(o, "            break;\n");
    emit(o, "         default:\n");
    emit(o, "            break;\n");
    emit(o, "         }\n");
    emit(o, "   }\n");
    emit(o, "}\n");
    emit(o, "else if (%s == FALSE)\n", write);
    emit(o, "   %s = FALSE;\n", write_t);

    const char* read = orv_text(b, pc104::READ);
    const char* read_t = orv_text(b, pc104::READ_T);
    const char* data = orv_text(b, pc104::DATA_READ);
    // The read is tested separately after the write, so when both edges fall in one pass the write
    // reaches the bus first. Both use ti1 and DATA_SIZE.
    emit(o, "if ((%s == TRUE) && (%s == FALSE))\n", read, read_t);
    emit(o, "{\n");
    emit(o, "   %s = TRUE;\n", read_t);
    bus_guard(o, orv_text(b, pc104::ADDR_READ));
    emit(o, "   {\n");
    emit(o, "      ti1 = %s | 0xF00000;\n", orv_text(b, pc104::ADDR_READ));
    emit(o, "      switch(%s)\n", size);
    emit(o, "         {\n");
    emit(o, "         case 1:\n");
    emit(o, "            %s = QXIO_vmeRdUint8(ti1);\n", data);
    emit(o, "            break;\n");
    emit(o, "         case 2:\n");
    emit(o, "            %s = QXIO_vmeRdUint16(ti1);\n", data);
    emit(o, "            break;\n");
    emit(o, "         case 3:\n");
    // The high word is shifted as an unsigned 32-bit value: a word of 0x8000 or more
    // shifted as an int would overflow.
    emit(o, "            %s = (INTEGER)(((uint32)QXIO_vmeRdUint16(ti1) << 16) + QXIO_vmeRdUint16(ti1 + 2));\n", data);
    emit(o, "            break;\n");
    emit(o, "         default:\n");
    emit(o, "            break;\n");
    emit(o, "         }\n");
    emit(o, "   }\n");
    emit(o, "}\n");
    emit(o, "else if (%s == FALSE)\n", read);
    emit(o, "   %s = FALSE;\n", read_t);
    return 0;
}

// ---- MANCAL_AI and MANCAL_AO ------------------------------------------------------------
namespace {

// The calibration store is the CPU board's, which only the Orvant II chassis carries.
void require_calibration_store(const block_rec& b) {
    if (!platform_flags.orvant_ii_platform) refuse_on_platform(b, b.tmpl != nullptr ? b.tmpl->name : "MANCAL");
}

// A constant pair index outside the calibration store is refused; a connected one is
// bounded by the store's get and put routines.
void check_pair_index(block_rec& b, int pos) {
    if (orv_connected(b, pos)) return;
    const double v = rc_value(gen_text(b, pos));
    // Only whole numbers from 0 to k_cal_store_pairs - 1 pass; a value such as 2.5 fails the floor
    // comparison.
    if (v >= 0 && v < k_cal_store_pairs && v == std::floor(v)) return;
    con_error("\n\n");
    con_error("ERROR:  in %s %s: CHAN_NUM %s is outside the calibration store (pairs 0 to %d).\n",
              b.tmpl != nullptr ? b.tmpl->name : "", b.name.c_str(), gen_text(b, pos).c_str(), k_cal_store_pairs - 1);
    con_error("\n\n");
    coder_exit(2);
}

namespace mancal_ai = fld::MANCAL_AI;

// The filtered capture of one point while its input is held.
void capture_filtered(FILE* o, block_rec& b, int read, int last2, int last1, int x) {
    const std::string rc3 = rclookup(3.0);
    const char* in = orv_text(b, mancal_ai::IN);
    // The first pass of a capture seeds both history values with the input, so the filter starts
    // at the input's level instead of climbing from old values.
    emit(o, "  if (!%s)  %s = %s = %s; /*  Initialize LAST values  */\n", orv_text(b, read), orv_text(b, last2),
         orv_text(b, last1), in);
    // The result is the mean of the input and the last two results. After a first input of 3, an
    // input of 6 gives (6 + 3 + 3) / 3 = 4, and a second 6 gives (6 + 4 + 3) / 3, about 4.33.
    emit(o, "  %s = REAL_ADD(REAL_ADD(\n", orv_text(b, x));
    emit(o, "          REAL_DIV(%s,%s),\n", in, rc3.c_str());
    emit(o, "          REAL_DIV(%s,%s)),\n", orv_text(b, last1), rc3.c_str());
    emit(o, "          REAL_DIV(%s,%s));\n", orv_text(b, last2), rc3.c_str());
    // The older value must be taken over before the newer one is overwritten, or both would end up
    // the same.
    emit(o, "  %s = %s;\n", orv_text(b, last2), orv_text(b, last1));
    emit(o, "  %s = %s;\n", orv_text(b, last1), orv_text(b, x));
    emit(o, "  %s = TRUE;\n", orv_text(b, read));
}

}  // namespace

// The generated code is one if/else chain, so CAL outranks RESET, RESET outranks HIGH and HIGH
// outranks LOW. While CAL is TRUE no capture runs, even if there is nothing to calculate yet.
int gen_mancal_ai(block_rec& b) {
    require_calibration_store(b);
    check_pair_index(b, mancal_ai::CHAN_NUM);
    // M and B need real variables because the emitted get_cal_mb call takes their addresses.
    require_storage(b, mancal_ai::M);
    require_storage(b, mancal_ai::B);
    FILE* o = orv_block_stream();
    const char* chan = orv_text(b, mancal_ai::CHAN_NUM);
    const char* m = orv_text(b, mancal_ai::M);
    const char* bb = orv_text(b, mancal_ai::B);
    const char* hx = orv_text(b, mancal_ai::HIGH_X);
    const char* lx = orv_text(b, mancal_ai::LOW_X);
    const char* hp = orv_text(b, mancal_ai::HIGH_PT);
    const char* lp = orv_text(b, mancal_ai::LOW_PT);
    const char* lr = orv_text(b, mancal_ai::LOW_READ);
    const char* hr = orv_text(b, mancal_ai::HIGH_READ);
    emit(o, "get_cal_mb(1,%s,&%s,&%s);\n", chan, m, bb);
    emit(o, "if (%s)\n", orv_text(b, mancal_ai::CAL));
    emit(o, "{\n");
    emit(o, "  if ((%s) && (%s))\n", lr, hr);
    emit(o, "  {\n");
    // Equal reference points give no slope, so the present M is kept and only B is moved. With M =
    // 2, HIGH_PT = 10 and HIGH_X = 4, B becomes 2.
    emit(o, "      if (%s == %s)\n", hp, lp);
    emit(o, "         %s = REAL_SUB(%s, REAL_MUL(%s, %s));\n", bb, hp, hx, m);
    emit(o, "      else\n");
    emit(o, "      {\n");
    emit(o, "   /* divide by zero protection */\n");
    emit(o, "         if (REAL_NEQ(REAL_SUB(%s,%s), %s))\n", hx, lx, rclookup(0.0).c_str());
    emit(o, "         {\n");
    emit(o, "   /* Calculate M and B */\n");
    // M is the slope from captured input to reference, and B is worked out from the new M, so the
    // order counts. Inputs 1 and 5 for references 0 and 100 give M = 25 and B = 100 - 125 = -25.
    emit(o, "            %s = REAL_DIV(REAL_SUB(%s,%s), REAL_SUB(%s,%s));\n", m, hp, lp, hx, lx);
    emit(o, "            %s = REAL_SUB(%s, REAL_MUL(%s, %s));\n", bb, hp, hx, m);
    emit(o, "         }\n");
    emit(o, "         else\n");
    emit(o, "            %s = %s;\n", m, rclookup(0.0).c_str());
    emit(o, "      }\n");
    // Clearing both flags makes a held CAL calculate once; another calibration needs a fresh high
    // and low capture, each of which seeds its filter anew.
    emit(o, "      %s = FALSE;\n", lr);
    emit(o, "      %s = FALSE;\n", hr);
    emit(o, "      put_cal_mb(1,%s,%s,%s);\n", chan, m, bb);
    emit(o, "  }\n");
    emit(o, "}\n");
    emit(o, "else if (%s)  /*  Reset m and b  */\n", orv_text(b, mancal_ai::RESET));
    emit(o, "{\n");
    // RESET writes gain 1 and offset 0 to the store and not to M and B, which pick them up from
    // get_cal_mb on the next pass.
    emit(o, "    put_cal_mb(1,%s,%s,%s);\n", chan, rclookup(1.0).c_str(), rclookup(0.0).c_str());
    emit(o, "    %s = FALSE;\n", lr);
    emit(o, "    %s = FALSE;\n", hr);
    emit(o, "}\n");
    emit(o, "else if (%s)  /*  Get high x value  */\n", orv_text(b, mancal_ai::HIGH));
    emit(o, "{\n");
    capture_filtered(o, b, mancal_ai::HIGH_READ, mancal_ai::LASTHX2, mancal_ai::LASTHX1, mancal_ai::HIGH_X);
    emit(o, "}\n");
    emit(o, "else if (%s)  /*  Get Low x value  */\n", orv_text(b, mancal_ai::LOW));
    emit(o, "{\n");
    capture_filtered(o, b, mancal_ai::LOW_READ, mancal_ai::LASTLX2, mancal_ai::LASTLX1, mancal_ai::LOW_X);
    emit(o, "}\n");
    emit(orv_init_stream(), "   %s = FALSE;\n", hr);
    emit(orv_init_stream(), "   %s = FALSE;\n", lr);
    return 0;
}

namespace {
namespace mancal_ao = fld::MANCAL_AO;
}

// Uses the same chain and priorities as gen_mancal_ai, but with 2 as the first argument of the
// store calls and with the line fitted the other way round, from reference to captured value.
int gen_mancal_ao(block_rec& b) {
    require_calibration_store(b);
    check_pair_index(b, mancal_ao::CHAN_NUM);
    // Equal constant reference points leave nothing to divide by.
    if (!orv_connected(b, mancal_ao::LOW_PT) && !orv_connected(b, mancal_ao::HIGH_PT) &&
        rc_value(gen_text(b, mancal_ao::LOW_PT)) == rc_value(gen_text(b, mancal_ao::HIGH_PT))) {
        con_error("\n\n");
        con_error("ERROR:  in MANCAL_AO %s: HIGH_PT and LOW_PT must differ.\n", b.name.c_str());
        con_error("\n\n");
        coder_exit(2);
    }
    require_storage(b, mancal_ao::M);
    require_storage(b, mancal_ao::B);
    FILE* o = orv_block_stream();
    const char* chan = orv_text(b, mancal_ao::CHAN_NUM);
    const char* m = orv_text(b, mancal_ao::M);
    const char* bb = orv_text(b, mancal_ao::B);
    const char* hx = orv_text(b, mancal_ao::HIGH_X);
    const char* lx = orv_text(b, mancal_ao::LOW_X);
    const char* hp = orv_text(b, mancal_ao::HIGH_PT);
    const char* lp = orv_text(b, mancal_ao::LOW_PT);
    const char* lr = orv_text(b, mancal_ao::LOW_READ);
    const char* hr = orv_text(b, mancal_ao::HIGH_READ);
    const char* in = orv_text(b, mancal_ao::IN);
    emit(o, "get_cal_mb(2,%s,&%s,&%s);\n", chan, m, bb);
    emit(o, "if (%s)\n", orv_text(b, mancal_ao::CAL));
    emit(o, "{\n");
    emit(o, "  if ((%s) && (%s))\n", lr, hr);
    emit(o, "  {\n");
    // Reference points that are equal at run time store nothing: the stored pair stays.
    emit(o, "      if (REAL_NEQ(REAL_SUB(%s,%s), %s))\n", hp, lp, rclookup(0.0).c_str());
    emit(o, "      {\n");
    // The slope is captured span over reference span. References 0 and 100 with captured values 4
    // and 20 give M = 0.16 and B = 20 - 16 = 4.
    emit(o, "         %s = REAL_DIV(REAL_SUB(%s,%s), REAL_SUB(%s,%s));\n", m, hx, lx, hp, lp);
    emit(o, "         %s = REAL_SUB(%s, REAL_MUL(%s, %s));\n", bb, hx, hp, m);
    emit(o, "         put_cal_mb(2,%s,%s,%s);\n", chan, m, bb);
    emit(o, "      }\n");
    // The flags are cleared outside the inequality test, so new captures are needed even when
    // nothing was stored.
    emit(o, "      %s = FALSE;\n", lr);
    emit(o, "      %s = FALSE;\n", hr);
    emit(o, "  }\n");
    emit(o, "}\n");
    emit(o, "else if (%s)  /*  Reset m and b  */\n", orv_text(b, mancal_ao::RESET));
    emit(o, "{\n");
    emit(o, "    put_cal_mb(2,%s,%s,%s);\n", chan, rclookup(1.0).c_str(), rclookup(0.0).c_str());
    emit(o, "    %s = FALSE;\n", lr);
    emit(o, "    %s = FALSE;\n", hr);
    emit(o, "}\n");
    emit(o, "else if (%s)  /*  Get High x and y values  */\n", orv_text(b, mancal_ao::HIGH));
    emit(o, "{\n");
    // The input is taken on the first pass alone, without filtering; later passes leave the
    // captured value as it is until CAL or RESET clears the flag.
    emit(o, "  if (!%s)  %s = %s; /*  Initialize LAST values  */\n", hr, hx, in);
    emit(o, "  %s = TRUE;\n", hr);
    emit(o, "}\n");
    emit(o, "else if (%s)  /*  Get Low x value  */\n", orv_text(b, mancal_ao::LOW));
    emit(o, "{\n");
    emit(o, "  if (!%s)  %s = %s; /*  Initialize LAST values  */\n", lr, lx, in);
    emit(o, "  %s = TRUE;\n", lr);
    emit(o, "}\n");
    // This stands after the chain, so the output follows the input on every pass, during captures
    // too. M and B are not applied to it here.
    emit(o, "%s =  %s;\n", orv_text(b, mancal_ao::MANCAL_AO), in);
    return 0;
}
