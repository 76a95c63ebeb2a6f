#include "blocks/blk_tolvane_manager.h"

// Manager-block generation is added with the manager block generators.
int process_manager_blocks() { return 0; }
