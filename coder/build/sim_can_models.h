// Models of the CAN networks in the simulation library: the registers through which
// a simulation build's CAN message blocks exchange their data items, the host points
// on them and the conversion text between them.
#pragma once

#include <cstdio>

struct block_rec;

// The simulated registers of a CAN message or data item block (work word 0), given
// once a run from the CAN register range; the block's base.
unsigned long allot_can_sim_registers(block_rec& block);
// A stream that takes text no file keeps (the frame unpacking that a simulation
// build replaces by register reads).
FILE* can_sim_sink();
// The networks of one CAN_PORT block and their message blocks.
void gen_sim_can_networks(block_rec& port);
// Back to the state of a new run.
void reset_sim_can_models();
// The models of the I/O nodes a real-time network lists.
void gen_sim_rt_can_ntw_nodes(block_rec& ntw);
