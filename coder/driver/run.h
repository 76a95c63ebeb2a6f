// The program: the command line and the main flow of a run, from reading the
// application to building the module.
#pragma once

// The run-wide settings and coder_exit.
#include "core/settings.h"

// The program: steps 1 to 36 of the run. Never returns.
[[noreturn]] void coder_main(int argc, char** argv);

// Writes a pass log line "\nCalled <pass>()\n" into the working file.
void log_pass(const char* pass);
