#include "template_lib.h"

#include <cstring>

const template_rec* find_template(const template_rec* first, const char* name) {
    for (const template_rec* t = first; t != nullptr; t = t->next)
        if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}

bool template_field_is_element(const template_field* field) {
    return field->kind == 1 || (field->direction != nullptr && field->direction[0] != '\0');
}

int field_list_element_count(const template_field* first) {
    int n = 0;
    for (const template_field* f = first; f != nullptr; f = f->next)
        if (template_field_is_element(f)) ++n;
    return n;
}

const template_field* field_list_element(const template_field* first, int n) {
    if (n < 0) return nullptr;
    for (const template_field* f = first; f != nullptr; f = f->next)
        if (template_field_is_element(f) && n-- == 0) return f;
    return nullptr;
}

int template_element_count(const template_rec* tpl) {
    return tpl == nullptr ? 0 : field_list_element_count(tpl->first_field);
}

const template_field* template_element(const template_rec* tpl, int n) {
    return tpl == nullptr ? nullptr : field_list_element(tpl->first_field, n);
}
