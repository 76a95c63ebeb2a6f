/*
 * Defines the file-header pass as an empty function that writes nothing.
 */
#include "passes.h"

void gen_all_file_headers() {}
