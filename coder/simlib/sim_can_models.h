// Models of the CAN networks in the simulation library: the registers through which
// a simulation build's CAN message blocks exchange their data items, the host points
// on them and the conversion text between them.
#pragma once

#include <cstdio>

#include "core/child_types.h"
#include "core/sim_registry.h"

struct block_rec;

// The networks of one CAN_PORT block and their message blocks.
void gen_sim_can_networks(block_rec& port);
// Back to the state of a new run.
void reset_sim_can_models();
// The models of the I/O nodes a real-time network lists.
void gen_sim_rt_can_ntw_nodes(block_rec& ntw);

// What the models of a message's data items (the child types of CAN_READ, CAN_WRITE,
// CAN_MSG and CO_SDO) are handed: the step, first the items that the message sends
// (their values as the block packs them, to the host), then those it receives (the
// host's values into the items' registers). An item takes part in its own step only.
struct sim_can_item_site : child_site_of<sim_can_item_site> {
    enum class step { outputs, inputs };
    step part = step::outputs;
};
void gen_sim_can_read_b(block_rec& item, sim_can_item_site& site);
void gen_sim_can_read_byte(block_rec& item, sim_can_item_site& site);
void gen_sim_can_read_a(block_rec& item, sim_can_item_site& site);
void gen_sim_can_read_i(block_rec& item, sim_can_item_site& site);
void gen_sim_can_write_b(block_rec& item, sim_can_item_site& site);
void gen_sim_can_write_byte(block_rec& item, sim_can_item_site& site);
void gen_sim_can_write_a(block_rec& item, sim_can_item_site& site);
void gen_sim_can_write_i(block_rec& item, sim_can_item_site& site);
