// Build of the download module and of the simulation library.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/build_registry.h"

// Compiles every generated file and the user C files with the cross compiler of the
// installed tree and links them with the CPU library into <app>.out in the working
// directory. 0 on success; 1 when the compiler environment cannot be set or there
// are too many block files; 2 when a user C file fails to compile or a link fails;
// the compiler's exit code (-1 when it cannot start) when a generated file fails.
int build_target_app(const std::string& app_name);

// Writes and builds the simulation library; the run's exit code.
int build_sim_dll(const std::string& app_name);
