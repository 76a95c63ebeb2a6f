// I/O chassis passes called by the main flow.
#pragma once

struct block_rec;

// Tree-walk callback on DIG_CHAN blocks: gives each named channel block the DIG_CHAN's rate group.
void set_dig_chan_rategroups(const char* template_name, block_rec* block, void* user);
// Writes init_io() and the module start-up code.
void establish_ioaddressing();
