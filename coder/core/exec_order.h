// Execution order of the periodic rate groups: producers before their consumers,
// feedback inputs exempt, other loops refused, then fixed places for a few block types.
#pragma once

#include <vector>

struct block_rec;
struct field_rec;

// Number of non-empty execution lists among rate groups 3 to 9 (the rate-group threads).
extern int rategroup_thread_count;

// Sets the visit state of every block in the lists of groups 3 to 9 to 0.
void clear_visit_states();
// Places the unvisited producers of consumer `c` read through `fields` before it.
void visit_block_inputs(block_rec* c, std::vector<field_rec>& fields);
// Moves producer `p` to just before consumer `c` in their group's list.
void reorder_blocks(block_rec* p, block_rec* c);
// Moves the blocks of the types with an order line: I/O node outputs, the CAN network,
// delays and CAN writes to the end of each list, CAN reads to the front.
void reorder_can_blocks();
// The final lists into tmp_blk.c and the info file.
void write_exec_order_list();
// Back to program start; for tests.
void reset_exec_order_state();
