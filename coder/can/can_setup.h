// CAN set-up: the protocol initialisation routine init_can_protocols() with each
// port's object dictionary and buffers, the network counts and limits, the network
// re-initialisation routines, the node-id registry and the pieces of the chassis
// CAN-check task.
#pragma once

#include <string>
#include <vector>

struct block_rec;
struct field_rec;

// Field positions of the network blocks that several generators read.
namespace copen_ntw {
constexpr int rategrp = 0, enable = 1, baud = 2, can_rst = 3, reset_os = 4, node_id = 5, vendor_id = 6,
              sync_rate = 7, hb_pdcr_rt = 8, can_load = 9, rxtxerrs = 10, bus_off = 11, tx_warn = 12, tx_err = 13,
              rx_warn = 14, rx_err = 15, rxovrflow = 16, txovrflow = 17, state = 18, grn_led = 19, red_led = 20,
              rcv_bf_sz = 21, rpt_pdo = 22, nmt_mstr = 23, nmt_status = 24, rpt_nmt = 25, rcv_mask = 26, active = 29,
              num_intrps = 30, g_led_cnt = 31, r_led_cnt = 32, autogo2op = 33, node_op = 34, go_op_tmp = 35,
              init_done = 36, old_n_byte = 37, old_n_irq = 38, old_n_irqe = 39;
}
namespace custom_ntw {
constexpr int rategrp = 0, enable = 1, baud = 2, id_size = 3, can_rst = 5, can_load = 6, rxtxerrs = 7, bus_off = 8,
              tx_warn = 9, tx_err = 10, rx_warn = 11, rx_err = 12, rxovrflow = 13, txovrflow = 14, reset_os = 21,
              active = 22, g_led_cnt = 23, rpt_tx = 17, rpt_msg = 18, rcv_bf_sz = 19, rpt_rcv = 20,
              init_done = 25, grn_led = 15, red_led = 16;
}
namespace can_port_f {
constexpr int rpt = 2, p_stat = 4, version = 5;
}

// Work word of a network block: its index in COImagesApp or CUSTOMImagesApp.
constexpr int ntw_image_index = 1;

// The block that a block-name field names (its value is the quoted, escaped name);
// null when it is empty or names no block.
block_rec* block_named_by(const field_rec& field);
// The network a CAN_PORT names (the first instance of its list), or null.
block_rec* port_network(block_rec& port);
// A network counts as enabled when CAN_NTW_EN is connected or the text TRUE.
bool network_enabled(block_rec& ntw);

// What count_can_port_messages gives for one network.
struct can_msg_counts {
    int tx = 0, rx = 0, max_in = 0, sdo_users = 0, devices = 0;
};
// Sizes one network and enforces its limits (exit code 2 on a limit).
can_msg_counts count_can_port_messages(block_rec& ntw);

// Marks every CAN port as not placed; the chassis then places the ports of its CPU
// board and CAN modules.
void unplace_can_ports();
// Writes init_can_protocols() and everything it needs (nothing without CAN_PORT blocks).
void gen_init_can_protocols(block_rec* root);

// Pieces of the chassis CAN-check task: the INIT_DONE resets before its loop and the
// network checks with their LED code inside it, all into tmp_qxsp.c.
void reset_copen_ntw_init_done(const char* type, block_rec* ntw, void* user);
void reset_custom_ntw_init_done(const char* type, block_rec* ntw, void* user);
void gen_copen_ntw_check(const char* type, block_rec* ntw, void* user);
void gen_custom_ntw_check(const char* type, block_rec* ntw, void* user);

// Node-id registry: 1 when an earlier registration has the same node id and port key
// (its block name is copied into `clash`), 0 otherwise; the 128th and later
// registrations are neither stored nor checked.
int register_node_id(int node_id, int port_key, const std::string& block_name, std::string& clash);
void reset_node_id_registry();

// Networks that have a re-initialisation routine, in port walk order.
extern std::vector<block_rec*> can_network_list;
// Set once init_can_protocols() has been written with at least one network image.
extern bool can_networks_present;
