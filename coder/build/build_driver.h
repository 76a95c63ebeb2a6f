// Build of the download module and of the simulation library.
#pragma once

#include <string>

// Compiles and links the generated files into <app>.out; 0 on success.
int build_target_app(const std::string& app_name);
// Writes and builds the simulation library; the run's exit code.
int build_sim_dll(const std::string& app_name);
// Writes the exported entry points of the simulation library.
void gen_sim_dll_exports();
