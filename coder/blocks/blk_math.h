// Math and logic block generators.
#pragma once

#include "blocks/blk_special.h"

struct block_rec;

// Writes the code of a math or logic block; true when it claimed the block.
bool dispatch_blk_math(const char* template_name, block_rec* block);

// Locals declared by block code, per rate-group index; four bytes each are added
// to the group's task stack.
extern int rg_extra_stack[10];
