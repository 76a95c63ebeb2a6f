// Shared routines of the block generators: field access by position, the enable rule,
// the three-way choice of boolean inputs, real constants, time constants, the period
// of a block's rate group and the platform refusal.
#pragma once

#include <cstdio>
#include <string>

#include "template_fields.h"

struct block_rec;
struct field_rec;

// A generator writes the code of one block; its result is not read.
using blk_generator = int (*)(block_rec& block);

// The current block-code stream of the code writer.
FILE* block_stream();

// ---- Fields by position --------------------------------------------------------
// RATEGRP is the first field of every template that runs in a rate group (the template
// tests hold the library to that); the routines that read the rate group of a block
// of any type read it here.
inline constexpr int rategrp_pos = fld::ACCUM::RATEGRP;
// Field `pos` of the block's field array. A position the array does not hold means
// the generator and the template disagree: the run ends with exit code 255.
field_rec& gen_field(block_rec& block, int pos);
// Value text of field `pos`: the C reference of a stored or connected field, the
// constant text otherwise. A required input or parameter of a value type (A, B, I,
// T, U) that is empty and unconnected ends the run (refuse_field): a generator that
// asks for its text would write it into C.
const std::string& gen_text(block_rec& block, int pos);
// A field is connected when it has a producer (wired, or tunable with its own storage).
bool is_connected(const field_rec& field);
bool is_connected(block_rec& block, int pos);

// Number of members of one instance of a repeat group (its template's elements).
int group_member_count(const field_rec& group);
// Number of instances of a repeat group: its element count divided by the members.
int group_instance_count(const field_rec& group);
int group_instance_count(block_rec& block, int pos);
// Member `member` of instance `instance` (both from 0) of the repeat group at `pos`:
// element instance * members + member of the group's array; out of range ends the
// run with exit code 255, and an empty required member is refused as by gen_text.
field_rec& group_member(block_rec& block, int pos, int instance, int member);

// ---- Boolean inputs decided at generation time ----------------------------------
// The constant text TRUE, in any letter case.
bool text_is_true(const std::string& text);

enum class bool_choice {
    at_run_time,  // connected: the test is written and decided on every pass
    always,       // unconnected, TRUE: the branch is written without a test
    never,        // unconnected, any other text: the branch is left out
};
bool_choice decide_bool(const field_rec& field);
bool_choice decide_bool(block_rec& block, int pos);

// ---- Enable rule ----------------------------------------------------------------
enum class enable_state {
    wrapped,     // "if (<enable> == TRUE)  {" was written; end_enable closes it
    unwrapped,   // constant TRUE: the code is written without a wrapper
    suppressed,  // any other constant: the block writes nothing at all
};
// Applies the enable rule with the B_ENABLE input at `pos`: writes the opening of the
// wrapper into `out` when the enable is connected. With `suppressed` the generator
// returns without writing anything.
enable_state begin_enable(FILE* out, block_rec& block, int pos);
// Writes "}\n" after the block's code when begin_enable opened a wrapper.
void end_enable(FILE* out, enable_state state);

// ---- Real constants -------------------------------------------------------------
// The real-constant name of a value computed or folded at generation time.
std::string rc_name(double value);
// The number of a real-constant name or number text (a field's constant text).
double rc_number(const std::string& text);

// ---- Time constants -------------------------------------------------------------
struct time_split {
    long sec;   // whole seconds: milliseconds / 1000
    long usec;  // microseconds: (milliseconds modulo 1000) * 1000
};
// Splits a count of milliseconds for a struct time_event.
time_split split_ms(long ms);
// The whole milliseconds of a time constant's text (its fraction dropped).
long time_text_ms(const std::string& text);

// ---- Rate-group period ----------------------------------------------------------
// Period of the block's rate group (the group named by RATEGRP): frame count times
// the base tick, in milliseconds and in seconds.
double rg_period_ms(block_rec& block);
double rg_period_s(block_rec& block);

// ---- Platform refusal -----------------------------------------------------------
// Reports that the block type is not supported on this platform and ends the run
// with exit code 2.
[[noreturn]] void refuse_on_platform(const block_rec& block, const char* type);

// ---- Choice fields --------------------------------------------------------------
// A choice text that matches none of the alternatives a generator knows: reports the
// block, the field and the text, and ends the run with exit code 2 before the
// generator writes any code for the block.
[[noreturn]] void refuse_choice(const block_rec& block, int pos, const char* field_name);
// The same for a choice held by a field outside the block's own array (a member of a
// repeat group): reports that field's name and text.
[[noreturn]] void refuse_choice(const block_rec& block, const field_rec& field);

// ---- Fields the generated code cannot do without --------------------------------
// Reports the block, the field and what is wrong with it (`why` follows the field's
// name), and ends the run with exit code 2.
[[noreturn]] void refuse_field(const block_rec& block, const field_rec& field, const char* why);
// A field whose storage the generated code writes or takes the address of: a field
// without storage (an untuned constant) is refused.
void require_storage(block_rec& block, int pos);
