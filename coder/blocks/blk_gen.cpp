#include "blocks/blk_gen.h"

int zblock_store_count = 0;
int zblockb_store_count = 0;
int zblocki_store_count = 0;

// The standard generators are added with the standard block library.
bool dispatch_blk_gen(const char*, block_rec*, int) { return false; }
void gen_unit_delay_updates(int) {}
