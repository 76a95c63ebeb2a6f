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

// What a block type is beyond its fields: the type property lines of its record
// (data/FORMAT.md, "Type properties"). Members a record does not set keep the value
// given here.
enum class type_order : unsigned char {
    none,
    node_output,  // an I/O node's output block: behind the rest of its rate group's list
    can_network,  // the real-time CAN network: behind the rest, after the node outputs
    delay,        // a one-step delay: behind the rest, after the CAN network
    can_write,    // a CAN write: as a delay
    can_read,     // a CAN read: at the front of its list
};
enum class type_platform : unsigned char {
    none,
    calvex,        // a CPU_RZ5200-class CPU board: the Calvex platform, one CPU more
    orvant_ii,     // the Orvant II chassis: the Orvant II platform, one CPU more
    multi_cpu_log, // the data log over several CPUs
};
enum class type_header : unsigned char {
    none,
    ethernet,   // the Ethernet configuration's include lines (not with SIMULATE)
    loadshare,  // the load-sharing runtime's header
};

// What a generator takes in a field beyond the constants of its type and references
// to outputs (a `takes` line of the record, data/FORMAT.md "Type properties").
enum class take_kind : unsigned char {
    names,          // number field: these names (with or without double quotes)
    storage,        // number field: a C storage reference beginning with one of `words` and "["
    quoted_number,  // choice or integer field: a whole number from lo to hi in double quotes
    choices,        // choice field: these further choices, written as the template's are
    unquoted,       // choice field: its choices also without their double quotes
    any_case,       // choice field: its choices in any letter case
    quoted,         // number field: its constants also in double quotes
};
struct template_take {
    const char* field;               // the field's template name (a group member's too); null ends a list
    take_kind kind;
    const char* const* words;        // names, prefixes or choices (null-ended); null for the others
    long lo;                         // quoted_number: the bounds
    long hi;
};

struct template_props {
    bool state = false;              // its blocks keep internal state between steps
    int state_field = -1;            // ... only while this element is in use; else -1
    bool string_tunable = false;     // a tunable string is marked on its tune block's work words
    const char* const* memory_words = nullptr;  // outputs stored in memory words (null-ended)
    bool manager_ee = false;         // a manager block: its own non-volatile table row
    bool tune = false;               // a tune block
    bool tune_limits = false;        // its LO_LIM and HI_LIM are number limits of the tunable
    bool unnumbered = false;         // left out of the numeric block list
    type_order order = type_order::none;
    const char* unordered_output = nullptr;  // an input reading this output is not ordered after it
    bool plain_cname = false;        // its C name has no running number
    type_platform platform = type_platform::none;
    type_header header = type_header::none;
    bool binding = false;            // a value text of its name binds a field to its programs
    const char* lock_default = nullptr;  // the default password of the type's access lock
    const template_take* takes = nullptr;  // the forms its generator takes in fields (null-ended)
};

struct template_rec {
    const char* name;
    const char* category;
    const char* description;
    const template_field* first_field;
    const template_rec* next;     // ascending byte-wise order of name
    const template_props* props = nullptr;  // null: no type property lines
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

// The type properties of a template: its record's, or the defaults for a record without
// property lines or for null.
const template_props& template_properties(const template_rec* tpl);
// The type properties of the compiled library's template named `name` (exact case);
// the defaults for a name that no template has.
const template_props& type_properties(const char* name);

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
