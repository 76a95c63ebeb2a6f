// The serial digital driver board (DIG_CHAN) and its valve and actuator channels.
#pragma once

struct block_rec;

// Work words of a board and its channel blocks (besides io_address, io_channel,
// io_module_address and io_chassis of the channel frame).
enum {
    dig_command_marker = 10,  // channel: 0x1111 makes the command byte 0x64
    dig_module_ordinal = 11,  // board: m of the driver module's message routine
    io_slot = 12,             // board: key of the board's driver count
};

// The digital driver module that carries the board: its module address (the n of
// _A<n>_fail_flag) and its register window on the bus.
constexpr int k_dig_module_address = 15;
constexpr unsigned k_dig_module_base = 0xF00000u | (15u << 16);
constexpr unsigned k_dig_board_id = 7;

// The fail flag and start-up routine of the driver module, when a board was placed;
// called by the addressing pass inside init_io().
void gen_dig_driver_module();
// Writes the board's page routine block and the code of every channel.
int gen_dig_chan(block_rec& board);
// Back to program start; for tests.
void reset_dig_chan_state();
