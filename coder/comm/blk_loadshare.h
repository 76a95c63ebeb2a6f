// Load-sharing network blocks.
#pragma once

struct block_rec;

// PMN_VORB, PMN_UTIL and PMN_GEN; true when it claimed the block.
bool dispatch_loadshare_blocks(const char* template_name, block_rec* block);
