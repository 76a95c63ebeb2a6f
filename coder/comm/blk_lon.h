// LON network configuration: the channel table of the load-sharing runtime
// (LON_network_config, num_LON_chan) for the load-sharing blocks of an application,
// each attached to the LON board of a power-sensing module (ORV_OSTRL).
#pragma once

struct block_rec;

// Set when a load-sharing block is found: the start-up header then declares the LON
// message exchange io_pmn_LON_messages and the scheduler calls it once a pass.
extern unsigned char lon_channel_used;
extern unsigned char lon_messages_used;

// At the start of the run: clears lon_channel_used.
void reset_lon_config();
// After I/O addressing, before the rate-group code: the channel table.
void write_lon_config();
// Writes tmp_hdr.h and appends the table to tmp_rt_v.c; a load-sharing block that no
// board names ends the run (exit code 2).
void gen_lon_network_config(block_rec* root);
// Enters every load-sharing block of the top-level tree into the channel table
// (sub-block trees are not entered); `count` is the running channel count.
void walk_loadshare_lon_blocks(block_rec* block, int& count);
// The channel digit of the board field that names the block; -1, after the message
// and the pause, when no board names it.
int lon_channel_of(block_rec* block);
// At the close of the output files: the control-LON pass, which has nothing to write
// for the channel types this system creates.
void finish_lon_config();
