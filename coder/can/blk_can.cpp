#include "can/blk_can.h"

can_port_tables_t can_port_tables;

// The CAN generators are added with the CAN network generators.
bool dispatch_can_blocks(const char*, block_rec*) { return false; }
void gen_init_can_protocols_call() {}

unsigned char special_case_opened = 0;

int rt_can_port_used = 0;
unsigned char rt_can_rg_flags[10] = {};
