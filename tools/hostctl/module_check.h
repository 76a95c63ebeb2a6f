// Checks that a file is a download module that this host controller can run: a
// relocatable object of this host made by coder, every object in it built against
// the system files of this generation, its bytes those that coder linked.
#pragma once

#include <string>

struct module_check {
    bool ok = false;
    std::string problem;   // why the module is refused; empty when it is not
};

// `bytes`: the file's contents; `machine`: the ELF machine number of this host;
// `generation`: the generation of the system files that the image was built from.
module_check check_module(const std::string& bytes, unsigned machine, int generation);

// `bytes`: the module's contents; `digest_text`: the text of its digest file
// (<module>.sha256, one line in sha256sum's form, as coder writes it);
// `module_name`: the module's file name without its directory, which the line must name.
module_check check_digest(const std::string& bytes, const std::string& digest_text, const std::string& module_name);

// The ELF machine number of the running program (0 when it cannot be read).
unsigned host_machine();
