// CAN ports, networks and CAN blocks.
#pragma once

#include <cstdio>
#include <string>

#include "can/blk_can_pass.h"

struct block_rec;

// The generators of the CAN port and network block types.
namespace blk_can {
void gen_can_port(block_rec& block);
void gen_can_p_stat(block_rec& block);
void gen_custom_ntw(block_rec& block);
void gen_copen_ntw(block_rec& block);
}  // namespace blk_can

// The call of the CAN protocol initialisation in the start-up code.
void gen_init_can_protocols_call();

// What the per-port generators record and the rate-group code writer reads.
struct can_port_tables_t {
    unsigned char j1939_used[4] = {};
    unsigned char custom_used[k_can_port_count] = {};
    // Whether port p's custom network runs in rate group g.
    unsigned char custom_in_group[k_can_port_count][10] = {};
    // Rate group of port p's CANopen network; 0 when it has none.
    int canopen_group[k_can_port_count] = {};
    // Set when the CAN image generator asks for the protocol initialisation call.
    unsigned char init_protocols_requested = 0;
};
extern can_port_tables_t can_port_tables;

// Set when a CAN generator has opened UpdateSpecialCaseValues() in f_special_case.
extern unsigned char special_case_opened;
