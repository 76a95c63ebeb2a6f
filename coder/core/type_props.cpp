/*
 * Answers questions about block types by walking the template library and testing each template's
 * properties. The binding names are gathered once and reused by later calls, and
 * is_process_binding tries them before the fixed word EXTERN.
 */
#include "type_props.h"

#include <cctype>
#include <cstring>
#include <vector>

bool tree_has_type(block_rec* root, bool (*has)(const template_props&)) {
    for (const template_rec* t = g_template_library.first; t != nullptr; t = t->next) {
        int found = 0;
        // The property test comes first, so the tree is searched only for types that pass it.
        if (has(template_properties(t)) && find_block_of_type(root, t->name, found) != nullptr) return true;
    }
    return false;
}

bool is_binding_type_name(const std::string& text, bool any_case) {
    // Built on the first call and then kept, so the library has to be loaded by then; templates
    // added later are not seen.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> v;
        for (const template_rec* t = g_template_library.first; t != nullptr; t = t->next)
            if (template_properties(t).binding) v.push_back(t->name);
        return v;
    }();
    for (const char* name : names) {
        const size_t n = std::strlen(name);
        if (text.size() != n) continue;
        if (!any_case) {
            if (text == name) return true;
            continue;
        }
        size_t i = 0;
        while (i < n && std::toupper(static_cast<unsigned char>(text[i])) ==
                            std::toupper(static_cast<unsigned char>(name[i])))
            ++i;
        if (i == n) return true;
    }
    return false;
}

bool is_process_binding(const std::string& value) {
    if (is_binding_type_name(value, true)) return true;
    static const char k_extern[] = "EXTERN";
    // sizeof counts the closing NUL, hence the 1 taken off: 7 - 1 leaves the 6 letters.
    if (value.size() != sizeof k_extern - 1) return false;
    for (size_t i = 0; i < value.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(value[i])) != k_extern[i]) return false;
    return true;
}
