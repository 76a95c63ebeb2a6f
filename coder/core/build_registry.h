// What the run hands to the builds of the download module and of the simulation
// library, and the steps through which the run reaches them. The generators and the
// run's passes write these; the tool chain and the simulation library read them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct block_rec;

// The system-files directory of the installed tree, found by the module build.
extern std::string system_files_dir;
// Set by the module build when the host is not one the cross compiler supports.
extern unsigned char host_os_unsupported;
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

// The steps of a run that the simulation library and the tool chain carry out, in
// the order the run takes them. The table is filled where every generator is known
// (generators.cpp).
struct build_step_table {
    // Creates the simulation sources (a simulation build only).
    void (*open_sim_files)();
    // Before the rate groups: numbers the simulation I/O blocks.
    void (*sim_io_blocks)(block_rec* root);
    // The include head of a generated C file of the simulation build.
    void (*sim_includes)(FILE* out);
    // After the service tables: the library's application getters.
    void (*sim_app_getters)();
    // The models and exported entry points of the library, and its sources closed.
    void (*sim_exports)();
    // Writes and builds the simulation library; the run's exit code.
    int (*build_sim_library)(const std::string& app_name);
    // Compiles and links the download module; 0 on success.
    int (*build_module)(const std::string& app_name);
};
extern const build_step_table build_steps;
