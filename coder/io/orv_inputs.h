// Generators of the analog input channels of the Orvant chassis.
#pragma once

struct block_rec;

int gen_ai_420_orv(block_rec& block);
int gen_ai_cj_orv(block_rec& block);
int gen_ai_rtd_orv(block_rec& block);
int gen_ai_tc_orv(block_rec& block);
