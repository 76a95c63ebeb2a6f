// Pieces of the end of the generated start-up routine init_blks that the service-table
// pass writes around the application-wide tasks: the service header indexes, the
// keypad, the global data counts, the KEP file count, the data logger and the
// simulation terminal task.
#pragma once

// The service-port pointer and the empty programmable service and configure tables.
void gen_tail_service_indexes();
// The keypad, which this system never uses.
void gen_tail_keypad();
// The master consumer and the counts of the global data consumers and producers, and
// the number of KEP files.
void gen_tail_gdx_and_kep();
// With a DATA_LOG_M block: the logger's static configuration and its task.
void gen_tail_data_log();
// Simulation builds: the terminal task, started once.
void gen_tail_terminal();
