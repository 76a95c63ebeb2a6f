// The code frame that every Orvant I/O channel generator shares: the binding words
// that the module and CPU-board generators leave in a channel block, the module
// register map, the enable rule, the trim step, the latch section, the recompute-on-
// change idiom and the streams the channel code goes to.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct block_rec;

// ---- Binding words (work words of block_rec) ----------------------------------
// Filled by the chassis pass before any block code is written; the channel
// generators only read them. Every word starts at zero.
enum {
    io_address = 0,         // bus address of the module, or the CPU board's channel index
    io_module_address = 1,  // MOD_ADDR of the module (the n of _A<n>_fail_flag)
    io_channel = 2,         // channel number on the module or the CPU board
    io_board_kind = 3,      // 0 combo analog input, 2 CPU board, 3 module output / speed input
    io_module_kind = 4,     // fault blocks: 1 power-sensing, 3 combo, 4 CAN module
    io_chassis_slot = 5,    // slot position of the module (power-sensing channels)
    io_chassis = 8,         // chassis number (the CAN port blocks' chassis word)
    io_bound = 9,           // 1 once a module or the CPU board named the block
};
enum { io_kind_combo_input = 0, io_kind_cpu_board = 2, io_kind_module_output = 3 };
enum { io_module_power = 1, io_module_combo = 3, io_module_can = 4 };

// Marks a block as named by a module or the CPU board.
void orv_bind(block_rec& block);
// A channel block that no module or CPU-board slot names has no place on the bus:
// the run ends naming the block (exit code 2).
void orv_require_binding(const block_rec& block);

// ---- Module register map (offsets from io_address) ---------------------------
constexpr unsigned k_reg_ai_data = 0x117E;     // + 14 x channel, 16 bits
constexpr unsigned k_reg_ai_type = 0x41;       // + 4 x channel, 8 bits
constexpr unsigned k_reg_ao_data[2] = {0x176, 0x178};
constexpr unsigned k_reg_start = 0x0, k_reg_watchdog = 0x2, k_reg_status = 0x6;
constexpr unsigned k_reg_power_status = 0x1000;  // OR-ed into the power module's status word

// ---- Streams -----------------------------------------------------------------
// The block code of the rate group; the gather stream (body of <group>_iogather());
// the start-up code (tmp_init.c); the header (tmp_hdr.h).
FILE* orv_block_stream();
FILE* orv_gather_stream();
FILE* orv_init_stream();
FILE* orv_header_stream();

// ---- Inputs --------------------------------------------------------------------
const char* orv_text(block_rec& block, int pos);
bool orv_connected(block_rec& block, int pos);
// An unconnected input whose text is TRUE in any letter case.
bool orv_const_true(block_rec& block, int pos);
// An unconnected numeric input whose constant value equals v.
bool orv_const_is(block_rec& block, int pos, double v);

// ---- Enable rule ----------------------------------------------------------------
// Opens the guard of a connected B_ENABLE; false when the constant B_ENABLE is not
// TRUE, and then the generator writes nothing more.
struct orv_enable {
    bool wrapped = false;
};
bool orv_begin_enable(FILE* out, block_rec& block, int pos, orv_enable& state);
void orv_end_enable(FILE* out, const orv_enable& state);

// ---- Trim step -----------------------------------------------------------------
// Gain and offset on `target` (an output or a temporary), after its conversion.
void orv_trim(FILE* out, block_rec& block, const std::string& target, int offset_pos, int gain_pos);

// ---- Latch section ---------------------------------------------------------------
struct orv_latch {
    const char* comment;   // e.g. "/* CHECK THE HIGH LATCH */"
    bool high;             // high latches compare >= their setpoint, low ones <
    int setpoint_pos;
    int delay_pos;         // delay input (ms)
    int accumulator_pos;   // computed field: ms spent beyond the setpoint
    int latch_pos;         // latch output
};
// Whether the latch section is written: not when RST and OVRD are both unconnected TRUE.
bool orv_latch_wanted(block_rec& block, int rst_pos, int ovrd_pos);
// One latch, comparing `value`; the period of the block's group is what the
// accumulator adds per pass.
void orv_latch_check(FILE* out, block_rec& block, const std::string& value, const orv_latch& latch, int rst_pos,
                     int ovrd_pos);

// ---- Recompute on change --------------------------------------------------------
// "if ((copy != param) || ...)" and "   {" and the copies; the caller writes the
// recomputation and closes with orv_recompute_end. Pairs are (copy, parameter).
void orv_recompute_begin(FILE* out, block_rec& block, const std::vector<std::pair<int, int>>& pairs);
void orv_recompute_end(FILE* out);

// ---- One-time start-up lines of the CPU board's inputs -----------------------------
// Raised by the CPU-board generator when it binds analog (contact) inputs; the first
// channel generator that sees one raised writes the start-up call and lowers it.
extern bool orv_cpu_analog_inputs_pending;
extern bool orv_cpu_contact_inputs_pending;

// Back to program start; for tests.
void reset_orv_frame_state();
