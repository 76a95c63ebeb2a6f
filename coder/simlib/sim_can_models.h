// Models of the CAN networks in the simulation library: the registers through which
// a simulation build's CAN message blocks exchange their data items, the host points
// on them and the conversion text between them.
#pragma once

#include <cstdio>

#include "core/sim_registry.h"

struct block_rec;

// The networks of one CAN_PORT block and their message blocks.
void gen_sim_can_networks(block_rec& port);
// Back to the state of a new run.
void reset_sim_can_models();
// The models of the I/O nodes a real-time network lists.
void gen_sim_rt_can_ntw_nodes(block_rec& ntw);
