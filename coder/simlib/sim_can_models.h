// Models of the CAN networks in the simulation library: the registers through which
// a simulation build's CAN message blocks exchange their data items, the host points
// on them and the conversion text between them.
#pragma once

#include <cstdio>

struct block_rec;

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
// The networks of one CAN_PORT block and their message blocks.
void gen_sim_can_networks(block_rec& port);
// Back to the state of a new run.
void reset_sim_can_models();
// The models of the I/O nodes a real-time network lists.
void gen_sim_rt_can_ntw_nodes(block_rec& ntw);
