#include "template_lib.h"

#include <cstring>

const template_rec* find_template(const template_rec* first, const char* name) {
    for (const template_rec* t = first; t != nullptr; t = t->next)
        if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}
