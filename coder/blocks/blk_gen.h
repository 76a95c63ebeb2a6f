// The unit-delay blocks and the end-of-group pass.
#pragma once

#include <cstddef>

#include "core/gen_util.h"

struct block_rec;

// Writes the second half of the group's unit delays and sequence steps after the
// group's last block: each unit delay's output takes the value stored on this pass,
// each step's active output is recomputed. Called by the code writer once per group,
// groups from the fastest to the slowest. `before_each`, when given, is called before
// each block whose code is written (the code goes into block_stream() as it is then).
void gen_unit_delay_updates(int rategroup, void (*before_each)() = nullptr);

// Next free slot of _zblock, _zblockb and _zblocki: after the code of all rate groups,
// the number of elements to declare (0: the array is not declared).
extern int zblock_store_count;
extern int zblockb_store_count;
extern int zblocki_store_count;
// Slots read back so far by the end-of-group pass, in the same order as stored.
extern int zblock_read_count;
extern int zblockb_read_count;
extern int zblocki_read_count;
// All six counters back to 0; for tests.
void reset_unit_delay_counters();

// Generators of the unit delays (the store of the input) ...
int gen_zminus1(block_rec& block);
int gen_zminus1_b(block_rec& block);
int gen_zminus1_i(block_rec& block);
// ... and of the end-of-group pass.
int gen_zminus1_output(block_rec& block);
int gen_zminus1_b_output(block_rec& block);
int gen_zminus1_i_output(block_rec& block);
int gen_sfc_step_inputs(block_rec& block);
