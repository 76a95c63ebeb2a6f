// Generators of the controller blocks: PID_2 and PID_HYD (parameter records filled
// from the block's inputs and a call of the base layer's control routine), PROP
// (proportional control written inline) and PID_TUNE (the self-tuning controller).
#pragma once

struct block_rec;

int gen_pid_2(block_rec& block);
int gen_pid_hyd(block_rec& block);
int gen_prop(block_rec& block);
int gen_pid_tune(block_rec& block);
