// Generators of the forcing blocks (hand override of an analog or boolean signal,
// held by a level or toggled by a pulse) and of the service-written boolean inputs
// that fall back after a time-out.
#pragma once

struct block_rec;

int gen_ao_force(block_rec& block);
int gen_a_force(block_rec& block);
int gen_bo_force(block_rec& block);
int gen_b_force(block_rec& block);
int gen_ql_inputs(block_rec& block);
int gen_momntary_b(block_rec& block);
