/*
 * Looks up block templates in a linked chain of constant records and answers questions about their
 * fields. Element counts and positions all rest on template_field_is_element, so counting and
 * indexing skip the same entries. The functions return pointers or references to existing records
 * and allocate no records. Range text is parsed anew on each template_field_range call.
 */
#include "template_lib.h"

#include <cstdlib>
#include <cstring>
#include <string>

const template_rec* find_template(const template_rec* first, const char* name) {
    for (const template_rec* t = first; t != nullptr; t = t->next)
        if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}

const template_props& template_properties(const template_rec* tpl) {
    // One shared set of defaults; being static, the returned reference stays valid after the call.
    static const template_props none;
    return tpl != nullptr && tpl->props != nullptr ? *tpl->props : none;
}

const template_props& type_properties(const char* name) {
    // A null name must be caught here, since find_template hands it to strcmp.
    return template_properties(name != nullptr ? find_template(g_template_library.first, name) : nullptr);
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
    // n drops only on elements: with n = 1 over a help line, A and B, A lowers it to 0 and B is
    // returned.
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

namespace {
// The whole of `text` as one number.
bool whole_number(const std::string& text, double& out) {
    // Without this test strtod would consume nothing, end would equal the start, and empty text
    // would pass as a number.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}
}  // namespace

bool template_field_range(const template_field* field, template_range& out) {
    out = template_range{};
    if (field == nullptr || field->range == nullptr) return false;
    const std::string r = field->range;
    const size_t open = r.find_first_not_of(' ');
    const size_t close = r.find_last_not_of(' ');
    // A lone "(" fails here too, so close lies after open and the length below cannot wrap.
    if (open == std::string::npos || r[open] != '(' || r[close] != ')') return false;
    const std::string inner = r.substr(open + 1, close - open - 1);
    const size_t a = inner.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    const size_t a_end = inner.find(' ', a);
    if (a_end == std::string::npos) return false;
    const size_t b = inner.find_first_not_of(' ', a_end);
    if (b == std::string::npos) return false;
    const size_t b_end = inner.find(' ', b);
    if (b_end != std::string::npos && inner.find_first_not_of(' ', b_end) != std::string::npos) return false;
    // For "(0 .)", lo is 0 with has_lo set, while "." leaves has_hi false; the result is still
    // true. Read a bound only when its flag is set: "5x" stores 5 yet counts as open.
    out.has_lo = whole_number(inner.substr(a, a_end - a), out.lo);
    out.has_hi = whole_number(inner.substr(b, b_end == std::string::npos ? std::string::npos : b_end - b), out.hi);
    return true;
}
