// Simulation build: the simulator's side of the analog I/O node's registers, its
// points' and its status values'.
#pragma once

struct block_rec;

// The node's input and output points, then its status values (a COPEN_NTW or
// RT_CAN_NTW lists it).
void gen_fx_aio_10c_sim_points(block_rec& node);
// One FX_AI point (channel index 0..7) and one FX_AO_420 point (0 or 1).
void gen_fx_ai_sim_point(int index, block_rec& point);
void gen_fx_ao_sim_point(int index, block_rec& point);
// The node's 28 status values, inputs of the simulator.
void gen_fx_node_status_sim_aio(block_rec& node);
