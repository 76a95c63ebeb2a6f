// Generators of the Orvant I/O block types that the Orvant block dispatcher calls:
// module fault, supply monitor, raw bus access and the manual calibration blocks.
#pragma once

struct block_rec;

int gen_modflt_orv(block_rec& block);
int gen_ps_bat_orv(block_rec& block);
int gen_pc104_orv(block_rec& block);
int gen_mancal_ai(block_rec& block);
int gen_mancal_ao(block_rec& block);

// Pairs of the CPU board's calibration store (the controller's CalData).
constexpr int k_cal_store_pairs = 26;
