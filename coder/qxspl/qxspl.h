// The process-language compiler's entry from the main flow.
#pragma once

#include <string>
#include <vector>

struct block_rec;

// Set when the first QXSPL block has been compiled.
extern unsigned char qxspl_compiled;
// Tree-walk callback: compiles the process-language sources of one QXSPL block.
void qxspl_block_callback(const char* template_name, block_rec* block, void* user);
// Compiles the source files of one QXSPL block, in the order of its members.
void compile_qxspl_block(block_rec* block);
// Compiles one source file; returns only when it compiled without error.
void compile_qxspl_file(const std::string& file_name);

// One row of the debug tables for a DEBUG variable (one per element of an
// array): the type letter, the C reference of the value and the display name.
struct qxspl_dbug_row {
    char letter;
    std::string value;
    std::string prompt;
};
// The rows of one category (_QXSPL_ARRAY, _QXSPL_BOOL, _QXSPL_INT, _QXSPL_REAL,
// _QXSPL_STR, _QXSPL_TMR), each category's variables in name order.
struct qxspl_dbug_category {
    std::string name;
    std::vector<qxspl_dbug_row> rows;
};
// After all QXSPL blocks: writes the extern declaration of every DEBUG variable
// into tmp_hdr.h and gives the categories with their rows, in table order; an
// empty list without QXSPL blocks or DEBUG variables.
std::vector<qxspl_dbug_category> collect_qxspl_dbug_vars();
