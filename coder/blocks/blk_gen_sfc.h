// Generators of the sequential-function-chart blocks: the step (SFC_STEP) and the
// boolean action (B_ACTION).
#pragma once

struct block_rec;

int gen_sfc_step(block_rec& block);
int gen_b_action(block_rec& block);
