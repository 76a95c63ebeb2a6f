#include "passes.h"

void print_statistics() {}
