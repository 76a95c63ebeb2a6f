// Standard block dispatcher and the end-of-group unit-delay pass.
#pragma once

struct block_rec;

// Writes the code of a standard block into the current block-code stream; true when
// the type is one of the standard blocks.
bool dispatch_blk_gen(const char* template_name, block_rec* block, int flag);
// After the last block of a rate group: the second half of the unit delays and steps.
void gen_unit_delay_updates(int rategroup);

// Next free slot of _zblock, _zblockb and _zblocki; their final values are the array sizes.
extern int zblock_store_count;
extern int zblockb_store_count;
extern int zblocki_store_count;
