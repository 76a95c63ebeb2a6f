// CANopen I/O nodes (FX_RTD_8C, FX_TC_8C, FX_BI_16C and their point blocks FX_RTD, FX_TC
// and FX_BIN):
// the node blocks with their supervision, the network channel pieces that the CANopen
// network set-up calls for every node it lists, the chassis CAN-check pieces, the
// point blocks, and the table of node messages that a real-time network schedules.
// The node family's shared code is written once here for every node type.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct block_rec;
struct field_rec;

// Work words of a node block.
namespace fx_work {
// Its numbers on its first and second network: first receive PDO index in bits 0..11,
// first transmit PDO index in bits 12..23, SDO structure number minus 1 in bits 24..30.
constexpr int node_port_word = 9, node_port_word_2 = 10;
// Networks whose channel piece has run for the node (0: none yet).
constexpr int node_ntw_count = 11;
// 1 when a COPEN_NTW names the node.
constexpr int node_on_copen_ntw = 12;
// Simulation build, node or point: the address of the last simulated register the
// block's code took.
constexpr int sim_reg_base = 13;
}  // namespace fx_work

// True for the node block types of the family.
bool is_fx_node_type(const char* type);

// The network channel piece of a node on a CANopen network (kind 1) or real-time
// network (kind 2): points the node's SDO client and NMT watch of this port at its
// node id, numbers its points by channel, writes the unpacking of its data messages
// into the Fennix section of the network's rate group and gives its PDOs their
// COB-ids in the re-initialisation routine `reset`. Advances the port's running
// receive and transmit PDO counts by exactly the entries it configures.
void gen_fx_rtd_8c_copen_channel(block_rec& node, int sdo_number, char port_letter, int* rx_pdo_count,
                                 int* tx_pdo_count, const std::string& ntw_node_id, int ntw_kind, int ntw_period_ms,
                                 FILE* reset);
void gen_fx_bi_16c_copen_channel(block_rec& node, int sdo_number, char port_letter, int* rx_pdo_count,
                                 int* tx_pdo_count, const std::string& ntw_node_id, int ntw_kind, int ntw_period_ms,
                                 FILE* reset);
void gen_fx_aio_10c_copen_channel(block_rec& node, int sdo_number, char port_letter, int* rx_pdo_count,
                                  int* tx_pdo_count, const std::string& ntw_node_id, int ntw_kind, int ntw_period_ms,
                                  FILE* reset);
void gen_fx_tc_8c_copen_channel(block_rec& node, int sdo_number, char port_letter, int* rx_pdo_count,
                                int* tx_pdo_count, const std::string& ntw_node_id, int ntw_kind, int ntw_period_ms,
                                FILE* reset);
void gen_fx_bo_16c_copen_channel(block_rec& node, int sdo_number, char port_letter, int* rx_pdo_count,
                                 int* tx_pdo_count, const std::string& ntw_node_id, int ntw_kind, int ntw_period_ms,
                                 FILE* reset);

// The positions of the node fields that the real-time network pieces name.
struct fx_rtn_fields {
    int enable, op_tmp_1, op_tmp_2, pre_tmp_1, pre_tmp_2, enabled_ok, comm_rst, comm_alm_1, comm_flt_1, comm_alm_2,
        comm_flt_2, cfg_fault, id_fault;
    bool thermocouple;  // has the cold-junction steps
};
// False for a block that is no node of the family with a generator.
bool fx_node_rtn_fields(const block_rec& node, fx_rtn_fields& out);

// Dispatches a listed block of a CANopen network to its node type's channel piece
// after packing its port word; false for a block that is no node of the family.
bool gen_fx_node_copen_channel(block_rec& node, char port_letter, int* sdo_count, int* rx_pdo_count,
                               int* tx_pdo_count, const std::string& ntw_node_id, int ntw_period_ms, FILE* reset);

// Two nodes of one network with the same node id end the run (exit code 2).
void check_fx_node_ids(const std::vector<block_rec*>& listed);

// The node block generators.
void gen_fx_rtd_8c(block_rec& node);
void gen_fx_bi_16c(block_rec& node);
void gen_fx_tc_8c(block_rec& node);
void gen_fx_bo_16c(block_rec& node);
void gen_fx_aio_10c(block_rec& node);

// The point block generators.
void gen_fx_rtd(block_rec& point);
void gen_fx_bin(block_rec& point);
void gen_fx_tc(block_rec& point);
void gen_fx_bout(block_rec& point);

// The positions of an analog point's limit-latch fields (FX_AI, FX_RTD): its value,
// set points, delay and timers, latches, reset, override, fault and latch-or output.
struct fx_latch_fields {
    int value, hi_sp, lo_sp, latch_dly, hi_dly, lo_dly, hi_latch, lo_latch, rst, ovrd, fault, latch_or;
};
// The high and low limit latches of analog point `p`; none (false returned) when RST
// and OVRD are both the constant TRUE. A latch sets when the value reaches its set
// point, after LATCH_DLY ms when a delay is given (its timer advancing `step_ms` a
// pass). RST connected clears it while TRUE, RST constant TRUE lets it follow the
// value, another constant holds it; OVRD suppresses the low latch. `braced` puts the
// delayed set in braces; `low_comment` writes the low latch's comment also where
// OVRD leaves the latch out.
bool gen_fx_point_latches(FILE* f, block_rec& p, const fx_latch_fields& pos, double step_ms, bool braced,
                          bool low_comment);
// The latch-or output: TRUE while either latch or the fault holds.
void gen_fx_point_latch_or(FILE* f, block_rec& p, const fx_latch_fields& pos);

// Point links: walk callbacks over the nodes of one type with the point's name as
// the user pointer; the node whose channel names the point becomes its node.
void link_fx_rtd_point_cb(const char* type, block_rec* node, void* point_name);
void link_fx_bin_point_cb(const char* type, block_rec* node, void* point_name);
void link_fx_tc_point_cb(const char* type, block_rec* node, void* point_name);
void link_fx_bout_point_cb(const char* type, block_rec* node, void* point_name);
void link_fx_aio_point_cb(const char* type, block_rec* node, void* point_name);
// The node a point was linked to, or null.
block_rec* fx_point_node(const block_rec& point);
// The block that channel k (from 1) of a node of the family names, or null.
block_rec* fx_node_channel_block(block_rec& node, int k);
// Marks the node named by `node_name` when the CANopen network `ntw` lists it.
void mark_node_on_copen_ntw_cb(const char* type, block_rec* ntw, void* node_name);

// The nodes' shares of the chassis CAN-check task's loop, into `out`: each node
// of the family in type order.
void gen_fx_node_chassis_tasks(FILE* out);
void gen_fx_rtd_8c_chassis_task(const char* type, block_rec* node, void* out);
void gen_fx_bi_16c_chassis_task(const char* type, block_rec* node, void* out);
void gen_fx_tc_8c_chassis_task(const char* type, block_rec* node, void* out);
void gen_fx_bo_16c_chassis_task(const char* type, block_rec* node, void* out);
void gen_fx_aio_10c_chassis_task(const char* type, block_rec* node, void* out);

// ---- Node message timer table ---------------------------------------------------
struct node_msg_timer_entry {
    char block_name[60];
    char cname[60];
    int period_ms;     // 0: a free entry
    int response_us;   // base time of the message type plus 50
    int msg_number;
    int msg_type;
    int port;          // the node's network count when it registered
};
constexpr int k_node_msg_timer_entries = 127;
extern node_msg_timer_entry node_msg_timer_table[k_node_msg_timer_entries];
extern int node_msg_timer_count;
extern int rt_tx_msg_counts[11];

// Clears the table, its count and the transmit counts.
void clear_node_msg_timer_table();
// Adds one node message (nothing for a period of 0). A 128th message or a C
// identifier of more than 59 characters ends the run with exit code 255.
void register_node_msg_timer(int period_ms, int msg_type, int msg_number, const block_rec& node);
// Counts one transmit message in the rate group of its period (5 to 160 ms).
void count_node_rate_group(int period_ms);
