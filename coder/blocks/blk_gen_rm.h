// Generators of the redundancy managers: the two-input analog and boolean managers,
// the three-input boolean and analog managers and the three-input time manager.
#pragma once

struct block_rec;

int gen_a_2_rm(block_rec& block);
int gen_b_2_rm(block_rec& block);
int gen_b_3_rm(block_rec& block);
int gen_a_3_rm(block_rec& block);
int gen_t3_seq(block_rec& block);
