// Models of the CANopen I/O nodes in the simulation library. In a simulation build
// the node and point generators read simulated 16-bit registers instead of the
// node's messages (and the output points write them); these models give the
// simulator host one point per register value and write the conversion between the
// host's value and the registers. Both sides number the registers with the run-wide
// counter below, so the models find a block's registers by counting back from the
// address of the last register its generator took.
#pragma once

#include "core/sim_registry.h"

struct block_rec;

// Node point models, one per node type (called by the network models).
void gen_fx_rtd_8c_sim_points(block_rec& node);
void gen_fx_bi_16c_sim_points(block_rec& node);
void gen_fx_tc_8c_sim_points(block_rec& node);
void gen_fx_bo_16c_sim_points(block_rec& node);
// The point models of one channel (index from 0).
void gen_fx_rtd_sim_point(int channel, block_rec& point);
void gen_fx_bin_sim_point(int channel, block_rec& point);
void gen_fx_tc_sim_point(int channel, block_rec& point);
void gen_fx_bout_sim_point(int channel, block_rec& point);
// The status values of an eight-channel node with two data messages (FX_RTD_8C,
// FX_TC_8C) and of a sixteen-channel node with one (FX_BI_16C, FX_BO_16C).
void gen_fx_node_status_sim(block_rec& node);
void gen_fx_node_status_sim_bin(block_rec& node);

// The node point model of a listed block of the node family; false for a block of
// another type. A CANopen network maps each node it lists.
bool gen_fx_node_sim_points(block_rec& node);
// A real-time network's listing of a node: the node is mapped by the listing that
// finds its network-listing counter at 1; any other listing counts it down and
// writes nothing, so that a node on two networks is mapped once.
bool gen_fx_node_rt_sim_points(block_rec& node);

// Back to the state of a new run.
void reset_sim_fx_models();
