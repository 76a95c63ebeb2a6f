// Generators of the string, message selection, counter, accumulator and latch blocks.
#pragma once

struct block_rec;

// Longest text a STRNG value holds (its 40 bytes less the terminating zero).
constexpr int k_strng_max_chars = 39;

// Strings.
int gen_s_name(block_rec& block);
int gen_s_sw(block_rec& block);
int gen_s_compare(block_rec& block);
int gen_s_mux_n_1(block_rec& block);
int gen_s_mux_s_n(block_rec& block);

// Message selection.
int gen_b_to_str(block_rec& block);
int gen_i_to_str(block_rec& block);

// Counters and accumulator.
int gen_counter(block_rec& block);
int gen_ud_counter(block_rec& block);
int gen_accum(block_rec& block);

// Latches.
int gen_latch_r(block_rec& block);
int gen_latch(block_rec& block);
int gen_latch1(block_rec& block);
int gen_latch_f(block_rec& block);

// Number of the next LATCH1 continuation function of the run (LATCH1_TASK_<n>).
extern int latch1_task_count;
// Inputs of one LATCH1 block written into one function before it continues in the
// next; the first function holds one more.
constexpr int k_latch1_inputs_per_function = 1000;
// Back to 0; for tests.
void reset_latch1_task_count();
