// The real-time CAN network (RT_CAN_NTW): its image set-up with the message slots of
// its nodes, its block code with the real-time SYNC, and its pieces of the chassis
// CAN-check task.
#pragma once

#include <cstdio>

struct block_rec;

// Field positions of the RT_CAN_NTW template.
namespace rt_ntw {
constexpr int can_baud = 1, init_perm = 3, ntw_init = 4, init_tmp = 5, reset_os = 6, node_id = 7, hb_pdcr_rt = 10,
              can_load = 11, rxtxerrs = 12, bus_off = 13, tx_warn = 14, tx_err = 15, rx_warn = 16, rx_err = 17,
              rxovrflow = 18, txovrflow = 19, state = 20, grn_led = 21, red_led = 22, rt_dev = 24, nmt_status = 26,
              rcv_mask = 27, active = 30, num_intrps = 31, g_led_cnt = 32, r_led_cnt = 33, autogo2op = 34,
              node_op = 35, go_op_tmp = 36, init_done = 37, sdo_in_use = 38,
              sdo_avail = 39;
}

// The image entry of network `ntw` on port `port` with image index `image` (into
// init_can_protocols()), and the body of its re-initialisation routine (`reset`):
// time-stamp message, message slots and identifier table. Ends the run with exit
// code 2 on a timing violation. The groups whose real-time work the scheduler runs
// are flagged in rt_can_rg_flags.
void gen_copen_ntw_image_init(block_rec& ntw, int port, int image, FILE* reset);

// The block code of an RT_CAN_NTW.
void gen_rt_can_ntw(block_rec& ntw);

// Pieces of the chassis CAN-check task (see reset_copen_ntw_init_done, gen_copen_ntw_check).
void reset_rt_can_ntw_init_done(const char* type, block_rec* ntw, void* user);
void gen_rt_can_ntw_check(const char* type, block_rec* ntw, void* user);
