#include "qxspl/qxspl.h"

unsigned char qxspl_compiled = 0;

// Process-language compilation is added with the process-language compiler.
void qxspl_block_callback(const char*, block_rec*, void*) {}
