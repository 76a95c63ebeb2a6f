#include "blocks/blk_latch_ae.h"

// The redundancy table is added with the alarms-and-events latch generator.
void gen_latch_ae_red_task() {}
void gen_latch_ae_red_row(const char*, block_rec*, void*) {}
void gen_latch_ae_red_end() {}
