// Alarms-and-events latch blocks: the redundancy table written after all rate groups.
#pragma once

struct block_rec;

void gen_latch_ae_red_task();
// Tree-walk callback over LATCH_AE blocks: one row of the redundancy table.
void gen_latch_ae_red_row(const char* template_name, block_rec* block, void* user);
void gen_latch_ae_red_end();
