// Generator of the toothed-wheel speed inputs of the Orvant chassis.
#pragma once

struct block_rec;

int gen_tss_orv(block_rec& block);
