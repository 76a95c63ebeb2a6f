// Checks that a file is a download module that this host controller can run: a
// relocatable object of this host made by coder, every object in it built against
// the system files of this generation.
#pragma once

#include <string>

struct module_check {
    bool ok = false;
    std::string problem;   // why the module is refused; empty when it is not
};

// `bytes`: the file's contents; `machine`: the ELF machine number of this host;
// `generation`: the generation of the system files that the image was built from.
module_check check_module(const std::string& bytes, unsigned machine, int generation);

// The ELF machine number of the running program (0 when it cannot be read).
unsigned host_machine();
