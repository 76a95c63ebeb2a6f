// Block listings: the block output reference map <base>.dmp and the Block-ID list.
#pragma once

#include <string>

struct field_rec;

// Writes the Block-ID list (rg_all_list) into the info file.
void list_blocks_by_id();
// Ten characters for the rate-group indexes 9 down to 0: the index's character ("." for 0,
// else the index minus one) where its bit is in the mask, "-" elsewhere. Static buffer.
const char* rategroup_mask_text(int mask);
// The field's value text after its last dot, or the whole text without one.
std::string field_value_tail(const field_rec& field);
