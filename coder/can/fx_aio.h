// The analog I/O node FX_AIO_10C (eight analog inputs, two 4-20 mA outputs with
// read-back) and its point blocks FX_AI and FX_AO_420: the parts that belong to this
// node type alone. The node block itself is written by the node family's code
// (fx_node.cpp), which calls the transmit section below.
#pragma once

#include <cstdio>

struct block_rec;

// Field positions of FX_AIO_10C and its points that the node type's own code names.
namespace aio10 {
constexpr int enable = 0, op_tmp_1 = 1, op_tmp_2 = 2, pre_tmp_1 = 3, pre_tmp_2 = 4, enabled_ok = 5, comm_rst = 10;
constexpr int rdbk_en = 14, active = 15, comm_alm_1 = 16, comm_flt_1 = 17, comm_alm_2 = 18, comm_flt_2 = 19;
constexpr int node_flt = 22, msg4d_dly = 52, cfg_fault = 62, id_fault = 63;
constexpr int t_data_1 = 71, t_data_2 = 72, t_data_3 = 73, t_data_7 = 77;
constexpr int ai_1 = 89, ao_1 = 113, ao_2 = 116;
// FX_AI
constexpr int ai_rategrp = 0, ai_value = 1, ai_raw = 2, ai_conf = 3, ai_offset = 4, ai_gain = 5, ai_val_min = 6,
              ai_val_max = 7, ai_latch_dly = 8, ai_lo_sp = 9, ai_lo_latch = 10, ai_hi_sp = 11, ai_hi_latch = 12,
              ai_latch_or = 13, ai_ovrd = 14, ai_rst = 15, ai_lo_dly = 16, ai_hi_dly = 17, ai_fault = 18,
              ai_k_offset = 19, ai_k_slope = 20, ai_val_lo_t = 22, ai_val_hi_t = 23;
// FX_AO_420
constexpr int ao_in = 1, ao_raw = 2, ao_display = 3, ao_sd = 4, ao_offset = 5, ao_gain = 6, ao_min_cur = 7,
              ao_max_cur = 8, ao_val_4 = 9, ao_val_20 = 10, ao_rdbk_ma = 11, ao_fault = 12, ao_raw_rb = 13,
              ao_k_mincurr = 14, ao_k_maxcurr = 15, ao_k_offset = 16, ao_k_slope = 17, ao_min_cur_t = 18,
              ao_max_cur_t = 19, ao_val_4_t = 20, ao_val_20_t = 21, ao_demand = 22, ao_lst_demand = 23,
              ao_rdbk_locnt = 24, ao_rdbk_hicnt = 25, ao_lo_current = 26, ao_rdbk_loflt = 27, ao_rdbk_hiflt = 28,
              ao_rb_err_alw = 29;
}  // namespace aio10

// The node's transmit section on a CANopen network (port letter L, transmit PDO
// index T of its port, rate-group period P ms): the two raw outputs packed into
// T_DATA_7, their bytes into the port's transmit row and, once a transmit period,
// the send with the rate group's watchdog byte. On a real-time network (`rt`) the
// network's code sends the row, and a node on a second real-time network (port
// letter L2 other than 0, transmit PDO index T2) gets the same bytes in that port's
// row.
void gen_fx_aio_10c_transmit(block_rec& node, char port_letter, int tx_pdo, int period_ms, bool rt,
                             char port_letter_2 = 0, int tx_pdo_2 = 0);

// Simulation build: the node's status lines and its 28 status outputs read from
// simulated registers, in place of the SDO sequence supervision.
void gen_fx_aio_10c_sim_status(block_rec& node);

// The offset of a simulated register's write side from its read side.
constexpr unsigned long k_sim_reg_write_side = 0x08000000ul;
// Takes the next simulated register for the block: its read-side address, also left
// in the block's sim_reg_base.
unsigned long take_sim_register(block_rec& block);
// The block's sim_reg_base.
unsigned long sim_reg_base_of(const block_rec& block);

// The point block generators.
void gen_fx_ai(block_rec& point);
void gen_fx_ao_420(block_rec& point);

// The node's pieces of a real-time CAN network, for the network of `port_letter`:
// its SDO configuration over the healthy port, its communication reset and NMT start
// and stop, and the send of its outputs with the watchdog byte.
void gen_fx_aio_10c_rtn_port_select(block_rec& node, FILE* f, char port_letter);
void gen_fx_aio_10c_rtn_comm_reset(block_rec& node, FILE* f, char port_letter);
void gen_fx_aio_10c_rtn_watchdog(block_rec& node, FILE* f, char port_letter);
