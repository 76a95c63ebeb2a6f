// What a block type is beyond its fields, as the core passes ask it: the type
// properties of a block's template (the property lines of its record, data/FORMAT.md).
// No core pass names a block type; each asks its block's properties.
#pragma once

#include <string>

#include "blocktree.h"
#include "template_lib.h"

// The properties of a block's template; the defaults for a block without a template.
inline const template_props& block_props(const block_rec* b) {
    return template_properties(b != nullptr ? b->tmpl : nullptr);
}

// True when the tree under `root` holds a block of a type whose properties `has` accepts.
bool tree_has_type(block_rec* root, bool (*has)(const template_props&));

// True when `text` is the name of a type with a binding line: a field whose value text
// that name is, is bound to a variable of that type's programs. With `any_case` the
// letters are compared without their case.
bool is_binding_type_name(const std::string& text, bool any_case);

// A value text that binds a field to a process-language variable: the name of a type
// with a binding line, or EXTERN, in any case.
bool is_process_binding(const std::string& value);
