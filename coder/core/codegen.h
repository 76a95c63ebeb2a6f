// The rate-group code writer: numbered task functions and the task process of every
// rate group, with each block's code from the generator its registry row names.
#pragma once

#include <cstdio>

// Writes the code of every rate group, then the second pass over the blocks without
// a rate group; `flag` is handed to the tail of the start-up code. Result 0.
int block_codegen(int flag);

// Blocks taken from the rate-group lists, claimed or not (run-wide).
extern int blocks_written;
// Blocks that no generator took (reported "Unrecognized Block"); the run ends with exit
// code 2 before the build step when there is one.
extern int unrecognized_block_count;

// Reports every block of the application that no generator claimed (claim_block) and
// counts it in unrecognized_block_count. Called once every generating pass has run.
void report_unclaimed_blocks();

// Block files: 0 is tmp_blk.c, 1 to 19 are tmp_blk1.c to tmp_blk19.c.
constexpr int k_last_block_file = 19;
// A function is closed inside a group while this many functions or more are in the
// current file: the next function goes into the next block file.
constexpr int k_functions_per_file = 46;

// The end-of-group pass of a rate group (the outputs of its unit delays, the active
// outputs of its steps) writes the code of at most this many blocks into the group's
// last task function; each further this many go into a part "<group>_group_end<k>"
// of their own, which that function calls in order.
constexpr int k_group_end_blocks_per_part = 200;

// Where the writer stands, for the statistics and for tests.
struct codegen_position {
    int block_file = 0;          // index of the current block file
    int functions_in_file = 0;
    int blocks_in_function = 0;
    int function_number = 0;     // inside the group being written
    int init_part = 0;           // number of the next init_blks / special_case_tune split
    int init_blocks = 0;         // blocks that wrote into the current part of either
    int rtinit_blocks = 0;       // blocks that wrote into the current part of RTinit_blks
    int rtinit_part = 0;         // number of the next RTinit_blks split
};
extern codegen_position codegen_pos;

// The gather stream of the rate group being written: the body of <group>_iogather().
FILE* gather_stream();

// Handle of block file `index` (tmp_blk.c for 0).
FILE* block_file_handle(int index);

// Back to program start; for tests.
void reset_codegen_state();
