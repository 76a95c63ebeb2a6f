// Manager blocks (RULEKEEP, DIALCRAFT): table, list file and code.
#pragma once

// Counts the manager blocks and writes their table and list file.
int process_manager_blocks();
