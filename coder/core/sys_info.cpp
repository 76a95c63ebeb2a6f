#include "passes.h"

void process_sys_info(block_rec*, const char*) {}
