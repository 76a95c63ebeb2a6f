#include "blocks/blk_control.h"

int init_call_count = 0;

// The control generators are added with the control block library.
bool dispatch_control_blocks(const char*, block_rec*) { return false; }
void gen_samp_itune_copy(const char*, block_rec*, void*) {}
void gen_samp_tune_copy(const char*, block_rec*, void*) {}
