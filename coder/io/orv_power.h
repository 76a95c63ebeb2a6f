// Generators of the power-sensing module's channels: the PT/CT power measurement
// and the speed-bias and voltage-bias outputs.
#pragma once

struct block_rec;

int gen_ptct_orv(block_rec& block);
int gen_ao_sb_orv(block_rec& block);
int gen_ao_vb_orv(block_rec& block);
