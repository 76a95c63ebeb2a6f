// Math and logic block generators.
#pragma once

#include "blocks/blk_special.h"

struct block_rec;

// The generators of the math and logic block types.
namespace blk_math {
int gen_absolute(block_rec& block);
int gen_add(block_rec& block);
int gen_i_add(block_rec& block);
int gen_and(block_rec& block);
int gen_calculate(block_rec& block);
int gen_calc_plus(block_rec& block);
int gen_divide(block_rec& block);
int gen_i_divide(block_rec& block);
int gen_e_to_x(block_rec& block);
int gen_log(block_rec& block);
int gen_multiply(block_rec& block);
int gen_i_multiply(block_rec& block);
int gen_nand(block_rec& block);
int gen_negate(block_rec& block);
int gen_nor(block_rec& block);
int gen_not(block_rec& block);
int gen_or(block_rec& block);
int gen_running_avg(block_rec& block);
int gen_subtract(block_rec& block);
int gen_i_subtract(block_rec& block);
int gen_sqrt(block_rec& block);
int gen_xnor(block_rec& block);
int gen_xor(block_rec& block);
int gen_x_to_y(block_rec& block);
}  // namespace blk_math

// Locals declared by block code, per rate-group index; four bytes each are added
// to the group's task stack.
extern int rg_extra_stack[10];
