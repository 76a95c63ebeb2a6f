// Build of the download module and of the simulation library.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Compiles every generated file and the user C files with the cross compiler of the
// installed tree and links them with the CPU library into <app>.out in the working
// directory. 0 on success; 1 when the compiler environment cannot be set or there
// are too many block files; 2 when a user C file fails to compile or a link fails;
// the compiler's exit code (-1 when it cannot start) when a generated file fails.
int build_target_app(const std::string& app_name);

// The user C source names of C_FUNCTION blocks, one entry per block (repeats
// included); kept by the user-code block generator.
extern std::vector<std::string> user_c_files;
// Whether a C_FUNCTION file is a C source that the builds compile (as C): its name
// holds ".C" without regard to case. Other names are objects the link takes.
bool is_user_c_source(const std::string& name);
// Whether two C_FUNCTION file names name one file: file names are case-blind on the
// host where applications are made.
bool same_user_file(const std::string& a, const std::string& b);
// Per entry of user_c_files, 1 when an earlier entry names the same file.
std::vector<unsigned char> user_file_repeats();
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
