// Build of the download module and of the simulation library.
#pragma once

#include <cstdio>
#include <string>

// Compiles and links the generated files into <app>.out; 0 on success.
int build_target_app(const std::string& app_name);
// Writes and builds the simulation library; the run's exit code.
int build_sim_dll(const std::string& app_name);
// Writes the exported entry points of the simulation library.
void gen_sim_dll_exports();

// The simulation sources and point tables, opened for a simulation build.
struct sim_files_t {
    FILE* tmp_sim_cpp = nullptr;
    FILE* tmp_copy_cpp = nullptr;
    FILE* tmp_sim_h = nullptr;
    FILE* tmp_itab = nullptr;
    FILE* tmp_otab = nullptr;
};
extern sim_files_t sim_files;

// Creates tmp_sim.cpp, tmp_copy.cpp, tmp_sim.h, tmp_itab.txt and tmp_otab.txt in the
// working directory, and clears the NT-CPU and 5200-family flags: a simulation build
// runs on the host. Ends the run with exit code 2 when a file cannot be created.
void open_sim_files();
