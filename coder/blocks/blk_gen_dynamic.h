// Generators of the standard blocks that carry a state from pass to pass or shape a
// signal over time: integrator, rate limiter, command trim, ramp, sample and hold,
// deadband, dither, toggle, timer maximum and the jump-and-rate blocks.
#pragma once

struct block_rec;

int gen_integrate(block_rec& block);
int gen_rate_limit(block_rec& block);
int gen_cmd_trim(block_rec& block);
int gen_ramp(block_rec& block);
int gen_samp_hold(block_rec& block);
int gen_deadband(block_rec& block);
int gen_dither(block_rec& block);
int gen_t_flipflop(block_rec& block);
int gen_t_max(block_rec& block);
int gen_jmp_rate(block_rec& block);
int gen_jmp_rate_1(block_rec& block);
