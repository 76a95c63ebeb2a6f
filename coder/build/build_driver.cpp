/*
 * Opens the working files of a simulation build and keeps their streams in the shared sim_files,
 * where they stay open when open_sim_files returns; the two build entry points print an error and
 * return 2.
 */
#include "build/build_driver.h"

#include "core/console.h"
#include "core/platform_flags.h"
#include "core/vorev.h"

sim_files_t sim_files;

int build_target_app(const std::string& app_name) {
    con_printf("Error: this build of coder cannot build the download module of \"%s\" yet.\n", app_name.c_str());
    return 2;
}

int build_sim_dll(const std::string& app_name) {
    con_printf("Error: this build of coder cannot build the simulation library of \"%s\" yet.\n",
               app_name.c_str());
    return 2;
}

void gen_sim_dll_exports() {}

void open_sim_files() {
    struct row {
        FILE** handle;
        const char* name;
    };
    // Holds the address of each handle, so that the loop stores the opened stream in sim_files
    // itself.
    const row rows[] = {
        {&sim_files.tmp_sim_cpp, "tmp_sim.cpp"}, {&sim_files.tmp_copy_cpp, "tmp_copy.cpp"},
        {&sim_files.tmp_sim_h, "tmp_sim.h"},     {&sim_files.tmp_itab, "tmp_itab.txt"},
        {&sim_files.tmp_otab, "tmp_otab.txt"},
    };
    // Mode "w" empties a file left by an earlier run.
    for (const row& r : rows) {
        con_printf("Creating %s\n", r.name);
        *r.handle = std::fopen(r.name, "w");
        if (*r.handle == nullptr) {
            con_printf("Error In Open Tmpfile %s", r.name);
            coder_exit(2);
        }
    }
    // Reached only with all five files open, as a failed open ends the run above.
    platform_flags.nt_cpu = 0;
    platform_flags.cpu_5200_family = 0;
}
