#include "build/build_driver.h"

#include "core/console.h"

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
