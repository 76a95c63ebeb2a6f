// The chassis pass's helpers over slots, modules and their channels (io_chassis.cpp),
// shared with the module generators of io_modules.cpp.
#pragma once

#include <cstdio>
#include <string>

#include "template_fields.h"

struct block_rec;
struct field_rec;

namespace chassis_pass {

// The rate group of a module's channel block: the first field of every channel type.
constexpr int k_channel_rategrp = fld::TSS_ORV::RATEGRP;
static_assert(k_channel_rategrp == fld::AO_420_ORV::RATEGRP && k_channel_rategrp == fld::AI_420_ORV::RATEGRP &&
              k_channel_rategrp == fld::AI_TC_ORV::RATEGRP && k_channel_rategrp == fld::AI_RTD_ORV::RATEGRP &&
              k_channel_rategrp == fld::AI_CJ_ORV::RATEGRP && k_channel_rategrp == fld::PTCT_ORV::RATEGRP &&
              k_channel_rategrp == fld::AO_SB_ORV::RATEGRP && k_channel_rategrp == fld::AO_VB_ORV::RATEGRP &&
              k_channel_rategrp == fld::AI_MPU_ENG::RATEGRP && k_channel_rategrp == fld::ACT_ORV::RATEGRP &&
              k_channel_rategrp == fld::BI_ORV::RATEGRP && k_channel_rategrp == fld::BO_ORV::RATEGRP &&
              k_channel_rategrp == fld::PS_BAT_ORV::RATEGRP);

const char* type_of(const block_rec& b);
// The field at `pos`, or null when the block has no such field.
field_rec* field_at(block_rec& b, int pos);
// The block a slot or module field names; null when the field is empty or names no block.
block_rec* slot_block(const field_rec* f);
bool is_type(const block_rec* b, const char* type);
// The text of field `pos` for a generated line; empty when the block has no such field.
std::string text_at(block_rec& b, int pos);
// MOD_ADDR of a module block; values that no chassis position can hold end the run.
int module_number(block_rec& m);
unsigned module_base(int n);
void bind_channel(block_rec& ch, unsigned address, int kind, int channel, int module, int chassis);
void bind_fault_block(block_rec* fault, unsigned address, int module, int kind, int chassis);
// Fail flag, its start-up call and the status report of one module.
void module_start_call(int n, const char* comment_tail, int chassis, int slot);
// The polling loop of an 8-bit module's init_a<n>(): wait until the module reports
// ready and its identifier, at most 10 seconds.
void poll_8bit(FILE* f, unsigned base, int id, bool comments, bool braced_fail);

// io_modules.cpp: a channel block of a type the module does not take ends the run;
// the analog combo module and the power-sensing module at `slot` of `chassis`.
void unknown_module_channel(const block_rec& ch);
void gen_orv_combo_module(block_rec& m, int slot, int chassis);
void gen_orv_ostrl_module(block_rec& m, int slot, int chassis);

}  // namespace chassis_pass
