// The I/O nodes' pieces of a real-time CAN network: on such a network the
// controller supervises each node from the network's own code. Per node type and
// port (the node may hang on two networks, one per port):
//   - port select: runs the node's SDO configuration over the port that is free of
//     alarm, within the network's budget of concurrent SDO transfers, and turns SDO
//     failures into port alarms;
//   - communication reset: the node's reset command {0x83, id} once per rising
//     COMM_RST, its NMT start and stop;
//   - watchdog (output nodes): sends the node's output PDO with the watchdog byte of
//     the rate group of its outputs.
// The network's generator calls them through one table by node type.
#pragma once

#include <cstdio>
#include <string>

struct block_rec;

// A piece: the node, the stream that gets its text, the letter of the calling
// network's port.
using rtn_piece_fn = void (*)(block_rec& node, FILE* f, char port_letter);
// A node type's network channel piece (see gen_fx_rtd_8c_copen_channel).
using rtn_channel_fn = void (*)(block_rec& node, int sdo_number, char port_letter, int* rx_pdo_count,
                                int* tx_pdo_count, const std::string& ntw_node_id, int ntw_kind, int ntw_period_ms,
                                FILE* reset);

struct rtn_node_type {
    const char* type;
    rtn_channel_fn channel;
    rtn_piece_fn port_select;
    rtn_piece_fn comm_reset;
    rtn_piece_fn watchdog;                      // null: the node sends the controller nothing
    int (*watchdog_group)(block_rec& node);     // rate-group index of its watchdog, -1: none
};

// The row of a node block's type, or null for a block that cannot sit on a
// real-time network. The rows are in the order the communication-reset pieces of
// a network on a CAN module port are grouped in.
const rtn_node_type* rtn_node_type_of(const block_rec& node);
const rtn_node_type* rtn_node_types(int* count);

void gen_fx_rtd_8c_rtn_port_select(block_rec& node, FILE* f, char port_letter);
void gen_fx_rtd_8c_rtn_comm_reset(block_rec& node, FILE* f, char port_letter);
void gen_fx_bi_16c_rtn_port_select(block_rec& node, FILE* f, char port_letter);
void gen_fx_bi_16c_rtn_comm_reset(block_rec& node, FILE* f, char port_letter);
void gen_fx_tc_8c_rtn_port_select(block_rec& node, FILE* f, char port_letter);
void gen_fx_tc_8c_rtn_comm_reset(block_rec& node, FILE* f, char port_letter);
void gen_fx_bo_16c_rtn_port_select(block_rec& node, FILE* f, char port_letter);
void gen_fx_bo_16c_rtn_comm_reset(block_rec& node, FILE* f, char port_letter);
void gen_fx_bo_16c_rtn_watchdog(block_rec& node, FILE* f, char port_letter);
