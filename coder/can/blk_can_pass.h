// What the CANopen network block (COPEN_NTW, blk_can.cpp) and the real-time CAN
// network block (RT_CAN_NTW, rt_can_ntw.cpp) both write: the start values and the
// inactive state of their status outputs, the check routine that opens and resets
// the network, the close in the stop section, the frame of their block code with the
// per-pass tail, the error outputs and the LEDs, and the bus load that the custom
// network (CUSTOM_NTW) writes as well; and the port state both record.
#pragma once

#include <cstdio>
#include <string>

struct block_rec;

constexpr int k_can_port_count = 26;

// Set when a real-time CAN port's buffer packer is written.
extern int rt_can_port_used;
// Per rate-group index: the group's real-time CAN section (f_Co_FX_Plus_iogather) is used.
extern unsigned char rt_can_rg_flags[10];

// The positions of the fields the per-pass tail reads, in the network's template.
struct CopenPassFields {
    int autogo2op, r_led_cnt, node_op, go_op_tmp, node_id, nmt_status;
};

// The positions of the fields that both CANopen network templates have, in one of them.
struct CopenNtwFields {
    int active, init_done, reset_os, state, hb_pdcr_rt, can_load;
    int rxtxerrs, rxovrflow, txovrflow, bus_off, tx_warn, tx_err, rx_warn, rx_err;
    int grn_led, red_led, g_led_cnt;
    CopenPassFields pass;
    // COPEN_NTW only (-1 elsewhere): the identity's vendor id, and the previous
    // counter samples of its free-running bus load, which every open clears.
    int vendor_id = -1;
    int old_n_byte = -1, old_n_irq = -1, old_n_irqe = -1;
};

// The start values of the status outputs, into tmp_init.c.
void gen_copen_ntw_start_values(block_rec& ntw, const CopenNtwFields& pos);
// The status outputs of an image that is not active (also the whole block code of a
// network disabled by a constant).
void gen_copen_ntw_inactive(FILE* f, block_rec& ntw, const CopenNtwFields& pos);

// How the check routine's reset branch differs between the network kinds.
struct CopenNtwReset {
    std::string request;  // the C condition that asks for the reset
    int sdo_in_use = -1;  // cleared after the open (-1: none)
    int go_op_tmp = -1;   // cleared after the one-shot is set (-1: none)
    // Written after the image test, before the routine closes (null: nothing).
    void (*tail)(FILE* t, block_rec& ntw) = nullptr;
};
// The check routine COpenNtwCheck<net>() of the network on port `l` (tmp_qxsp.c,
// declared in tmp_hdr.h), which the chassis CAN-check task calls: while the image is
// active it opens the network once every rate group has run, and opens it again on
// each new reset request.
void gen_copen_ntw_check_routine(block_rec& ntw, const CopenNtwFields& pos, char l, const CopenNtwReset& reset);
// The stop section's close of the network's port and its LEDs (5200 family).
void gen_copen_ntw_stop(block_rec& ntw, char l);

// The opening of the block code of an active, opened image on port `l`: the image's
// index into ti2.
void gen_copen_ntw_image_begin(FILE* f, block_rec& ntw, const CopenNtwFields& pos, char l);
// The close of the block code: the inactive state when the image is not active.
void gen_copen_ntw_image_end(FILE* f, block_rec& ntw, const CopenNtwFields& pos);

// The tail of an active network's pass on port `l` (its image at COImagesApp[ti2]),
// whose group runs `every` passes a second: the go-operational of the whole network
// once a second while AUTOGO2OP holds, the go-operational of node NODE_ID on a
// rising NODE_OP, the image's NMT state into NMT_STATUS, and the port's CANopen timers.
void gen_copen_pass_tail(FILE* f, block_rec& ntw, const CopenPassFields& pos, char l, int every);
// The LED code of a CANopen or real-time network block (its image at COImagesApp[ti2]),
// whose rate group's period is P ms.
void gen_network_leds(FILE* f, block_rec& ntw, const CopenNtwFields& pos, int P);

// The C references of a network block's error outputs.
struct ErrorPins {
    const std::string &errors, &rx_overflow, &tx_overflow, &bus_off, &tx_warn, &tx_err, &rx_warn, &rx_err;
};
// The error counters, bus-off and the warning and error levels of both directions,
// read from the port's image (`image`[ti2]) into the block's outputs.
void gen_error_outputs(FILE* f, const char* image, const ErrorPins& pins);
ErrorPins copen_error_pins(block_rec& ntw, const CopenNtwFields& pos);

// The previous counter samples of a network whose counters run free (their C
// references); the other networks clear the counters as they read them.
struct BusLoadSamples {
    const std::string &bytes, &irq, &irqe;
};
// The bus load in percent into `load`, from the counters of the port's image
// (`image`[ti2]) over a pass of `period_ms`, filtered; a non-finite result (no baud
// rate) stores 0. `comment` is the C comment written above it, `previous` null for
// counters cleared on reading.
void gen_bus_load(FILE* f, const char* comment, const std::string& load, const char* image, int period_ms,
                  const BusLoadSamples* previous);
