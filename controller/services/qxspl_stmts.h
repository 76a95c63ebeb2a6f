// Internal to the process-language run time: start of the statements' locks.
#pragma once

// Creates the critical-section locks (once).
void qx_stmts_start();

#include <string>

// While set, the calling task's device fields (QXIO_devPut_...) are appended to this
// text instead of being written.
extern thread_local std::string *qxio_collected_output;
