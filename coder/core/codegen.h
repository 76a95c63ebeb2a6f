// Where the rate-group code writer (driver/block_codegen) stands: the block file and
// function being written, the gather stream of the current group and the counts of
// blocks taken, which generators, the statistics and the build steps read.
#pragma once

#include <cstdio>

struct section_stream;

// Blocks taken from the rate-group lists, claimed or not (run-wide).
extern int blocks_written;
// Blocks that no generator took (reported "Unrecognized Block"); the run ends with exit
// code 2 before the build step when there is one.
extern int unrecognized_block_count;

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
// The section that gather_stream() writes into; the code writer opens and closes it.
section_stream& gather_section();

// Handle of block file `index` (tmp_blk.c for 0).
FILE* block_file_handle(int index);
