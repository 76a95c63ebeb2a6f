#include "passes.h"

void dump_blocks() {}
