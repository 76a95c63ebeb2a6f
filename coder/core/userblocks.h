// User blocks: the "_ub<n>" names of user blocks in generated tables, and the
// debug-table access routines of the generated program.
#pragma once

#include <string>

// The user-block prefix of categories in generated tables.
extern const char* const k_userblock_prefix;

// The name of the block field that a "_ub" reference stands for: through the
// user-block output table first, then the user-block name list. Any other
// reference comes back unchanged. An invalid "_ub" reference ends the run (2).
std::string resolve_userblock_ref(const std::string& ref);

// Writes the user-block tables and the routines parseCatBlkFld and
// get_dbug_address; once per run, and only in runs that need them (a
// simulation build or a DATA_LOG_M block).
void gen_userblock_tables();

// Back to the state of a new run; for tests.
void reset_userblock_state();
