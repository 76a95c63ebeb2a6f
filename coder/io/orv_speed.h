// Generators of the toothed-wheel speed inputs of the Orvant chassis.
#pragma once

struct block_rec;

int gen_tss_orv(block_rec& block);
int gen_ai_mpu_eng(block_rec& block);
// Back to program start; for tests.
void reset_orv_speed_state();
