#include "blocks/blk_math.h"

// The math and logic generators are added with the math block library.
bool dispatch_blk_math(const char*, block_rec*) { return false; }

int rg_extra_stack[10] = {};
int nv_log_record_count = 0;
void gen_kill_ethernet_monitor() {}
