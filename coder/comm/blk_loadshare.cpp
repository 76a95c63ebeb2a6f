#include "comm/blk_loadshare.h"

// The load-sharing generators are added with the communication generators.
bool dispatch_loadshare_blocks(const char*, block_rec*) { return false; }
