#include "passes.h"

#include "console.h"

void readust(const std::string& file_name, block_rec**, const template_library*, int& fatal) {
    con_printf("\nError: this build of coder cannot read application files yet (%s).\n", file_name.c_str());
    fatal = 1;
}
