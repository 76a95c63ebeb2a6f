// Generators of the CPU board's contact inputs and relay outputs.
#pragma once

struct block_rec;

int gen_bi_orv(block_rec& block);
int gen_bo_orv(block_rec& block);
