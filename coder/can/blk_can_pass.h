// What the CANopen network block (COPEN_NTW, blk_can.cpp) and the real-time CAN
// network block (RT_CAN_NTW, rt_can_ntw.cpp) both write on every pass of an active
// network, and the port state both record.
#pragma once

#include <cstdio>
#include <string>

struct block_rec;

constexpr int k_can_port_count = 26;

// Set when a real-time CAN port's buffer packer is written.
extern int rt_can_port_used;
// Per rate-group index: the group's real-time CAN section (f_Co_FX_Plus_iogather) is used.
extern unsigned char rt_can_rg_flags[10];

// The C references of a network block's LED outputs and what steps them.
struct NetworkLeds {
    std::string count, tx_warn, rx_warn, bus_off, green, red;
};
// The LED code of a CANopen or real-time network block (its image at COImagesApp[ti2]),
// whose rate group's period is P ms.
void gen_network_leds(FILE* f, const NetworkLeds& leds, int P);

// The positions of the fields the per-pass tail reads, in the network's template.
struct CopenPassFields {
    int autogo2op, r_led_cnt, node_op, go_op_tmp, node_id, nmt_status;
};
// The tail of an active network's pass on port `l` (its image at COImagesApp[ti2]),
// whose group runs `every` passes a second: the go-operational of the whole network
// once a second while AUTOGO2OP holds, the go-operational of node NODE_ID on a
// rising NODE_OP, the image's NMT state into NMT_STATUS, and the port's CANopen timers.
void gen_copen_pass_tail(FILE* f, block_rec& ntw, const CopenPassFields& pos, char l, int every);
