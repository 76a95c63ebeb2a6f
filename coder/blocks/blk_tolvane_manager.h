// Manager blocks (RULEKEEP, DIALCRAFT): table, list file and code.
#pragma once

// Counts the manager blocks and writes their table and list file.
int process_manager_blocks();

struct block_rec;

// Second pass over the blocks without a rate group: LOGICLIST and ANALOGLIST lists.
bool dispatch_manager_lists(const char* template_name, block_rec* block);
// Calls fn with each manager block of one rate group, in the order of the manager-block set.
void tolvmanager_for_each(int rategroup, void (*fn)(block_rec* block));
// Writes the code of one RULEKEEP or DIALCRAFT block into the current block-code stream.
void gen_manager_block(block_rec* block);

// Writes the _eeinittab row of a manager block's structure once per block and counts it
// in `eeinittab_rows`; later calls for the same block do nothing.
void create_eeinitab_entry_for_tolvmanager_block(block_rec* block, int& eeinittab_rows);
