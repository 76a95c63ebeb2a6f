// Manager blocks (RULEKEEP, DIALCRAFT): table, list file and code.
#pragma once

#include <cstdint>
#include <string>

struct block_rec;
struct field_rec;

// Builds the table of the manager blocks and their ordered list, writes the struct
// data, the non-volatile area and the list file "tolvmanager_list.txt"; ends the run
// on an invalid name, a repeated order number or blocks in different rate groups.
int process_manager_blocks();

// The generators of the manager list block types (LOGICLIST, ANALOGLIST), generated in
// the pass over the blocks without a rate group.
namespace tolvane_manager {
void gen_logiclist(block_rec& block);
void gen_analoglist(block_rec& block);
}  // namespace tolvane_manager

// Calls fn with each manager block of one rate group, in the order of the manager-block set.
void tolvmanager_for_each(int rategroup, void (*fn)(block_rec* block));
// Writes the code of one RULEKEEP or DIALCRAFT block into the current block-code stream.
void gen_manager_block(block_rec* block);

// Writes the _eeinittab row of a manager block's structure once per block and counts it
// in `eeinittab_rows`; later calls for the same block do nothing.
void create_eeinitab_entry_for_tolvmanager_block(block_rec* block, int& eeinittab_rows);

// Lookups of the table: the CONFIGURATION field of a manager block; the handle of a
// block's row (0 without one); the row of a block name (-1 without one); byte j (0 to
// 13) of a row's packed configuration.
bool is_manager_config_field(const field_rec& field);
uint32_t get_manager_struct_id(const block_rec* block);
int find_manager_block(const std::string& name);
uint8_t get_manager_struct_byte(int row, int j);

// Packs a RULEKEEP (or DIALCRAFT) CONFIGURATION text into its 14 bytes.
void pack_manager_configuration(bool dialcraft, const std::string& text, uint8_t* bytes);

// Back to program start; for tests.
void reset_manager_blocks();
