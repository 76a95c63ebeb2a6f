// The serial digital driver board (DIG_CHAN) and its valve and actuator channels.
#pragma once

#include <cstdio>
#include <string>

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
// Where a channel's words lie: its driver number, the drivers on its board, the
// channel base B, the driver module's address, the page suffix and the parent name of
// the board (the names of the page variables and of the module's message routine)
// and the module ordinal.
struct dig_channel_place {
    int driver = 1, drivers = 1;
    unsigned base = 0;
    int module = 0;
    std::string page_suffix, parent;
    int ordinal = 1;
};
// The per-pass code of one channel block: command, demand and the parameter cycle
// out, status, read-back and the driver's messages in.
void gen_dig_channel_code(FILE* out, block_rec& channel, const dig_channel_place& place);
// Back to program start; for tests.
void reset_dig_chan_state();
