// Load-sharing network blocks: each block's unit record of the load-sharing runtime,
// wired to the block's fields, the runtime's start and its call on every pass.
#pragma once

struct block_rec;

// The generators of the three unit types; `channel` is the network channel index.
void gen_ls_vorb_block(block_rec& block, int channel);
void gen_ls_generator_block(block_rec& block, int channel);
void gen_ls_utility_block(block_rec& block, int channel);
