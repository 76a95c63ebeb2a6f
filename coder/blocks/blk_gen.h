// The standard-block dispatcher, the unit-delay blocks and the end-of-group pass.
#pragma once

#include <cstddef>

#include "blocks/gen_util.h"

struct block_rec;

// Offers a block to the standard generators: when `template_name` (the block's template
// name, compared exactly) is one of the standard types, the type's generator writes
// the block's code into the current block-code stream and the result is true; else
// false, and the code writer tries its next dispatcher. `flag` is the code writer's
// flag (always 0); no standard generator reads it.
bool dispatch_blk_gen(const char* template_name, block_rec* block, int flag);

// One row of the dispatch table, in the order the names are compared. A row whose
// generator is null is a standard type whose generator is not part of the program
// yet: it is not claimed.
struct blk_gen_row {
    const char* type_name;
    blk_generator generator;
};
const blk_gen_row* blk_gen_table(size_t& count);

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
