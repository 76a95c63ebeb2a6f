// Built-in block template library: constant data, one record per block type.
// The tables are generated at build time from the readable data files in data/,
// whose format is fixed in data/FORMAT.md (several engineers write data files in it).
// House rule for all code here: comments, tests and commit messages describe what the
// code does; they never cite external documents or their section numbers.
#pragma once

struct template_value {
    const char* text;             // "A", "\"160\"", "%AI_420_ORV" ...
    const template_value* next;   // null at the end
};

struct template_field {
    const template_field* prev;   // neighbours in the same list, null at the ends
    const template_field* next;
    const char* name;             // "RATEGRP", "IN_" ...
    const char* description;
    int kind;                     // 0 plain field, 1 repeat group
    const char* direction;        // ":", "<", ">", "=", ":=", "<=", or "" for a help line
    const char* flags;            // letters; N, T, S and P are tested
    const template_value* values; // first letter of the first element is the data type
    const char* default_value;
    const char* range;            // "(lo hi)": the values the editor lets a number field take;
                                  // "." for an open end; coder refuses a constant outside it
    const char* mark;             // "!", "#", or "!" + field name (prefix)
    int min_count;                // repeat-group bounds, 0 for plain fields
    int max_count;
    const template_field* first_member;  // repeat groups only
};

struct template_rec {
    const char* name;
    const char* category;
    const char* description;
    const template_field* first_field;
    const template_rec* next;     // ascending byte-wise order of name
};

struct template_library {
    const template_rec* first;
    double version;
};

// The library compiled into the program.
extern const template_library g_template_library;
// Number of templates in the chain.
extern const int g_template_count;

// First template whose name equals `name` exactly (case-sensitive), or null.
const template_rec* find_template(const template_rec* first, const char* name);

// The field-array rule: a repeat group (kind 1) gives one element,
// a plain field with a non-empty direction gives one element, a help line (plain,
// empty direction) gives none.
bool template_field_is_element(const template_field* field);

// Number of elements that the list starting at `first` gives (a template's fields,
// or a repeat group's members; members of nested groups are not counted).
int field_list_element_count(const template_field* first);
// The n-th element (from 0) of the list starting at `first`, or null.
const template_field* field_list_element(const template_field* first, int n);

// The bounds of a field's range text "(lo hi)"; an end written "." (or anything that
// is no number) is open. False when the field has no range of that form.
struct template_range {
    bool has_lo = false;
    bool has_hi = false;
    double lo = 0.0;
    double hi = 0.0;
};
bool template_field_range(const template_field* field, template_range& out);

// The same for a template's field array.
int template_element_count(const template_rec* tpl);
const template_field* template_element(const template_rec* tpl, int n);
