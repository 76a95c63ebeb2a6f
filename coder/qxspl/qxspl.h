// The process-language compiler's entry from the main flow.
#pragma once

struct block_rec;

// Set when the first QXSPL block has been compiled.
extern unsigned char qxspl_compiled;
// Tree-walk callback: compiles the process-language sources of one QXSPL block.
void qxspl_block_callback(const char* template_name, block_rec* block, void* user);
