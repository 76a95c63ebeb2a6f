#include "passes.h"

void setup_exec_order() {}
