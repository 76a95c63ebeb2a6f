// Internal to the process-language run time: start of the statements' locks.
#pragma once

// Creates the critical-section locks (once).
void qx_stmts_start();
