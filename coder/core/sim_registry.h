// The simulated registers that the families' generators take in a simulation build,
// read back by the simulation library's models: the generators write their blocks'
// register addresses into work words, and the models find the registers there.
#pragma once

#include <cstdio>

struct block_rec;

// ---- CAN message, data item, status and CANopen device registers ------------------
// The simulated registers of a CAN message or data item block (work word 0), given
// once a run from the CAN register range; the block's base.
unsigned long allot_can_sim_registers(block_rec& block);
// The simulated status registers of a CAN_P_STAT, COPEN_NTW or RT_CAN_NTW block,
// `count` of them 16 address units apart, given once a run; the first one's address,
// which the block keeps in work word `can_sim_status_base`.
constexpr int can_sim_status_base = 13;
unsigned long allot_can_sim_status_registers(block_rec& block, int count);
// The simulated registers of a CANopen device block: `count` slots 16 address units
// apart, numbered from the work word `can_sim_first_slot`, a received item's at
// 0xF0000000 + 16 x slot, a sent item's at 0xF8000000 + 16 x slot; the block's base
// W (work word 0) is the sent slot of item `n`, from which the device's model counts.
constexpr int can_sim_first_slot = 14;
void allot_can_sim_device_slots(block_rec& block, int count, int n);
// A stream that takes text no file keeps (the frame unpacking that a simulation
// build replaces by register reads).
FILE* can_sim_sink();
// Back to the first CAN message register and the first device slot.
void reset_can_sim_registers();

// ---- CANopen I/O node registers ---------------------------------------------------
// Work word of a node or point block: after its generator has run in a simulation
// build, the address of the last simulated register it took.
namespace fx_sim {
constexpr int sim_reg_base = 13;
}

// The run-wide register counter: register n lies at 0xE0000000 + 16 n on the read
// side and 0xE8000000 + 16 n on the write side.
extern int sim_reg_counter;
// Takes the next register for `block`: its address (read or write side), which is
// also left in the block's sim_reg_base.
unsigned long next_sim_register(block_rec& block, bool write);
