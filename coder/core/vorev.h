// The driver: command line and main flow.
#pragma once

// The run-wide settings and coder_exit, which most generators read through this header.
#include "settings.h"

// The program: steps 1 to 36 of the run. Never returns.
[[noreturn]] void coder_main(int argc, char** argv);

// Writes a pass log line "\nCalled <pass>()\n" into the working file.
void log_pass(const char* pass);
