// Ladder logic in the generated program.
#pragma once

struct block_rec;

// The ladder tables and program banks, written while init_blk_ram is written (between
// the dn_ and the mw_ arrays); with an LL_VALUES block it ends init_blk_ram and opens
// init_ll_ram, whose body the rest of the RAM initialisation becomes.
void gen_ladder_logic_memory(block_rec* root);
// The start-up of the ladder tasks, written into the tail of init_blks.
void gen_ll_memory_init(block_rec* root);
