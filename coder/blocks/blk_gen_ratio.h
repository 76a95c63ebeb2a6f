// Generators of the ratio limiters of extraction steam turbines: RATIO_LIM writes the
// whole limiter inline, RATIO_LIM2 (a restricted type) calls the base layer's
// ratiolim with a record of its own.
#pragma once

struct block_rec;

int gen_ratio_lim(block_rec& block);
int gen_ratio_lim2(block_rec& block);
