#include "blocks/blk_tolvane_manager.h"

// Manager-block generation is added with the manager block generators.
int process_manager_blocks() { return 0; }
bool dispatch_manager_lists(const char*, block_rec*) { return false; }
void tolvmanager_for_each(int, void (*)(block_rec*)) {}
void gen_manager_block(block_rec*) {}
void create_eeinitab_entry_for_tolvmanager_block(block_rec*, int&) {}
