#include "passes.h"

void block_codegen() {}
