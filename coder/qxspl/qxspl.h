// The process-language compiler's entry from the main flow.
#pragma once

#include <string>

struct block_rec;

// Set when the first QXSPL block has been compiled.
extern unsigned char qxspl_compiled;
// Tree-walk callback: compiles the process-language sources of one QXSPL block.
void qxspl_block_callback(const char* template_name, block_rec* block, void* user);
// Compiles the source files of one QXSPL block, in the order of its members.
void compile_qxspl_block(block_rec* block);
// Compiles one source file; returns only when it compiled without error.
void compile_qxspl_file(const std::string& file_name);
