#include "reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "blocktree.h"
#include "codeutil.h"
#include "console.h"
#include "outfiles.h"
#include "passes.h"
#include "platform/host.h"
#include "platform_flags.h"
#include "realconst.h"
#include "settings.h"
#include "storage.h"
#include "template_lib.h"
#include "type_props.h"

int baseline_number = 2147483647;
int current_revision = 0;
int sid_mode = 0;
std::vector<std::string> kep_file_names;
std::vector<std::string> kep_file_dates;
std::vector<std::string> user_block_names;
std::vector<std::string> user_block_outputs;
bool configurable_value_seen = false;

namespace {
constexpr size_t k_header_line_max = 260;
constexpr size_t k_cdr_line_max = 199;
constexpr size_t k_kep_line_max = 127;
constexpr size_t k_userblock_line_max = 260;
// No line of the format comes near this; a longer one is not an application file
// (and reading it whole could take any amount of memory).
constexpr size_t k_physical_line_max = 4096;
// Whole seconds of a time value must fit its 32-bit seconds word.
constexpr double k_time_ms_max = 2147483647.0 * 1000.0;

[[noreturn]] void fail(int code) { coder_exit(code); }

// The file being read and the line in hand.
struct cdr_reader {
    FILE* f = nullptr;
    std::string line;      // the line in hand
    bool line_eof = false; // the line in hand was read at end of file
    std::string block;     // the block being read, for messages
    bool kep_section_read = false;
    std::string file_name;
    int lines_read = 0;    // physical lines read so far
    int line_number = 0;   // the physical line of the line in hand

    cdr_reader() = default;
    cdr_reader(const cdr_reader&) = delete;
    cdr_reader& operator=(const cdr_reader&) = delete;
    ~cdr_reader() {
        if (f != nullptr) std::fclose(f);
    }
};

// " in block X" for messages, or nothing outside a block.
std::string in_block(const cdr_reader& r) { return r.block.empty() ? std::string() : " in block " + r.block; }

// One physical line without its line end; false at end of file. A line longer
// than any line of the format ends the run.
bool read_physical_line(cdr_reader& r, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(r.f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() >= k_physical_line_max) {
            con_error("\nError: A line of the application file%s is longer than %d characters.\n\n",
                      in_block(r).c_str(), static_cast<int>(k_physical_line_max));
            fail(2);
        }
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (any) ++r.lines_read;
    return any;
}

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The form "!%d%c": '!', then what %d takes (blanks, a sign, at least one digit).
bool is_option_line(const std::string& line) {
    if (line.size() < 2 || line[0] != '!') return false;
    size_t i = 1;
    while (i < line.size() && is_space(line[i])) ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    return i < line.size() && is_digit(line[i]);
}

// The leading integer of a text as atoi and %d read it (blanks, a sign, digits),
// without their undefined behaviour: `out` is set when digits were found, and
// `range` tells a number that does not fit an int. `end` is where reading stopped.
struct leading_int {
    bool found = false;
    bool range = false;
    int value = 0;
    const char* end = nullptr;
};
leading_int read_leading_int(const char* p) {
    leading_int r;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long v = 0;
    for (; is_digit(*p); ++p) {
        r.found = true;
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*p - '0');
    }
    if (negative) v = -v;
    r.range = r.found && (v > INT_MAX || v < INT_MIN);
    r.value = r.found && !r.range ? static_cast<int>(v) : 0;
    r.end = p;
    return r;
}

// Matches a literal of a scanf format at p: a blank takes any run of white space.
bool match_literal(const char*& p, const char* literal) {
    for (; *literal != '\0'; ++literal) {
        if (*literal == ' ') {
            while (is_space(*p)) ++p;
        } else if (*p == *literal) {
            ++p;
        } else {
            return false;
        }
    }
    return true;
}

// A line whose leading integer is a count: refused when the number does not fit
// an int (no digits read as 0, as before).
int count_of_line(const cdr_reader& r, const std::string& line, const char* what) {
    const leading_int n = read_leading_int(line.c_str());
    if (n.range) {
        con_error("\nError: %s%s: the count %s is out of range.\n\n", what, in_block(r).c_str(), line.c_str());
        fail(2);
    }
    return n.value;
}

// Texts of the file are written into generated C and compared as C strings: NUL
// and other control characters (a tab aside) would cut or corrupt them.
void refuse_control_characters(const cdr_reader& r, const std::string& text, const char* what) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            con_error("\nError: %s%s holds the control character with code %d.\n\n", what, in_block(r).c_str(),
                      static_cast<int>(c));
            fail(2);
        }
    }
}

// Reads the next line into the line in hand: cut at `limit` with a warning, option
// lines skipped when `options` is set; at end of file the line is empty.
void next_line(cdr_reader& r, size_t limit = k_cdr_line_max, bool options = true) {
    for (;;) {
        if (!read_physical_line(r, r.line)) {
            r.line.clear();
            r.line_eof = true;
            return;
        }
        r.line_eof = false;
        r.line_number = r.lines_read;
        if (r.line.size() > limit) {
            r.line.resize(limit);
            con_error("Truncating a coder input line to the following:\n%s\n", r.line.c_str());
        }
        if (options && is_option_line(r.line)) continue;
        return;
    }
}

// A line that the record needs: end of file here means the file was cut short.
void need_line(const cdr_reader& r) {
    if (r.line_eof) {
        con_error("\nError: The application file ends inside block %s.\n\n", r.block.c_str());
        fail(2);
    }
}

char type_letter(const template_field* tf) {
    return tf != nullptr && tf->values != nullptr && tf->values->text != nullptr ? tf->values->text[0] : '\0';
}

bool has_any(const char* text, const char* letters) {
    return text != nullptr && std::strpbrk(text, letters) != nullptr;
}

bool starts_with_nocase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool equals_nocase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    return std::strlen(a) == std::strlen(b) && starts_with_nocase(a, b);
}

// Where a value stands, for messages.
struct value_place {
    const std::string& block;
    const std::string& field;
};

// The real-constant name of a number text. The whole text must be one number
// (blanks and control characters may follow it) that a REAL can hold; anything
// else ends the run naming the block and field.
std::string real_constant_of(const std::string& number, const value_place& at) {
    const char* begin = number.c_str();
    char* end = nullptr;
    const double x = std::strtod(begin, &end);
    const char* rest = end;
    while (*rest != '\0' && static_cast<unsigned char>(*rest) <= 32) ++rest;
    if (end == begin || *rest != '\0' || static_cast<size_t>(rest - begin) != number.size()) {
        con_error("\nError: Block %s, field %s: \"%s\" is not a number.\n\n", at.block.c_str(), at.field.c_str(),
                  number.c_str());
        fail(2);
    }
    if (!real_fits(x)) {
        con_error("\nError: Block %s, field %s: the number %s does not fit a REAL.\n\n", at.block.c_str(),
                  at.field.c_str(), number.c_str());
        fail(2);
    }
    return rclookup(x);
}

bool starts_number(const std::string& s) {
    return !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-');
}

std::string timer_text(const std::string& text, int mode, const value_place& at);

// Value conversion of a filled element: times to counts, analog literals to constant names.
std::string convert_stored_value(const std::string& value, char type, const value_place& at) {
    if (value.empty()) return value;
    if (type == 'T') {
        if (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == ':') return timer_text(value, 0, at);
        if (value[0] == '*') return std::string("*").append(timer_text(value.substr(1), 1, at));
        if (starts_with_nocase(value, "$mp ")) return value.substr(0, 4) + timer_text(value.substr(4), 1, at);
        return value;
    }
    if (type == 'A') {
        if (starts_number(value)) return real_constant_of(value, at);
        if ((value[0] == '*' || value[0] == '#') && starts_number(value.substr(1)))
            return value.substr(0, 1) + real_constant_of(value.substr(1), at);
        if (starts_with_nocase(value, "$mp ") && starts_number(value.substr(4)))
            return value.substr(0, 4) + real_constant_of(value.substr(4), at);
    }
    return value;
}

bool needs_reference_name(const block_rec& owner, const template_field* tf, const std::string& name,
                          const std::string& value) {
    const char* dir = tf->direction;
    if (has_any(dir, "=>")) return true;
    if (has_any(dir, "<") && owner.tmpl != nullptr && name == owner.tmpl->name) return true;
    if (!value.empty() && (value[0] == '*' || value[0] == '#' || starts_with_nocase(value, "$mp "))) return true;
    if (!value.empty() && type_letter(tf) == 'C' &&
        ((value.size() > 1 && (value[1] == '*' || value[1] == '#')) ||
         (value[0] == '"' && starts_with_nocase(value.substr(1), "$mp "))))
        return true;
    if (has_any(dir, ":") && (name == "CAL_DATE" || name == "REVISION")) return true;
    return false;
}

void init_ust_fld(field_rec& f, block_rec* owner, const template_field* tf, const std::string& suffix,
                  const std::string& value, std::vector<field_rec> instances) {
    if (!value.empty() && value[0] == '#') configurable_value_seen = true;
    f.tfield = tf;
    f.owner = owner;
    f.name = suffix.empty() ? std::string(tf->name) : std::string(tf->name) + suffix;
    if (needs_reference_name(*owner, tf, f.name, value)) f.refname = owner->name + "." + f.name;
    f.value = convert_stored_value(value, type_letter(tf), value_place{owner->name, f.name});
    f.instances = std::move(instances);
    for (int& s : f.slots) s = -1;
    f.flags = 0;
    f.spare = 0;
    f.ref_count = f.storage_kind = f.storage_code = 0;
    f.bit_number = -1;
}

int member_element_count(const template_field* first) { return field_list_element_count(first); }

// A number typed for a number field must lie in the field's range, as the editor
// keeps it: generated code sizes arrays, divides and indexes by such values. Only
// constants are held to it; a connected or tuned value is the generated code's own
// business at run time.
void check_value_range(const block_rec& block, const template_field* tf, const std::string& name,
                       const std::string& value) {
    const char type = type_letter(tf);
    if (type != 'A' && type != 'I' && type != 'U') return;
    template_range range;
    if (!template_field_range(tf, range) || (!range.has_lo && !range.has_hi)) return;
    std::string text = value;
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
    if (text.empty()) return;
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || std::isnan(x)) return;  // not a constant
    if ((range.has_lo && x < range.lo) || (range.has_hi && x > range.hi)) {
        con_error("\nError: Block %s, field %s: the value %s is outside the field's range %s.\n\n",
                  block.name.c_str(), name.c_str(), text.c_str(), tf->range);
        fail(2);
    }
}

// Where a value was read, for the checks made once every block is known.
struct value_line {
    std::string block;
    std::string field;
    std::string value;
    int line = 0;
    const template_field* tf = nullptr;
};
struct value_checks {
    std::string file_name;
    std::vector<value_line> names;       // number and boolean fields holding a name
    std::vector<value_line> tunables;    // tunable start values (the number after '*')
    std::map<std::string, int> record_lines;   // block name -> line of its record
    struct limits {
        std::string lo, hi;   // the number texts; empty when not given
    };
    std::map<std::string, limits> tune_limits;   // tune blocks with number limits, by name
};
value_checks& checks() {
    static auto* c = new value_checks;
    return *c;
}

std::string trimmed_right(const std::string& text) {
    std::string t = text;
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.pop_back();
    return t;
}

// The whole text is one number (a NaN is none).
bool is_number_text(const std::string& text, double& x) {
    if (text.empty()) return false;
    char* end = nullptr;
    x = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && !std::isnan(x);
}

bool is_bool_text(const std::string& text) { return equals_nocase(text.c_str(), "TRUE") || equals_nocase(text.c_str(), "FALSE"); }

std::string where_read(const std::string& file, int line) {
    return line > 0 ? format_text(" (line %d of %s)", line, file.c_str()) : std::string();
}

// The forms a generator of the block's type takes in the field beyond the constants of
// its type and references (the takes lines of the record): the first of kind `kind`.
const template_take* take_of(const block_rec& block, const template_field* tf, take_kind kind) {
    for (const template_take* t = template_properties(block.tmpl).takes; t != nullptr && t->field != nullptr; ++t)
        if (t->kind == kind && std::strcmp(t->field, tf->name) == 0) return t;
    return nullptr;
}

// The text without one pair of surrounding double quotes.
std::string without_quotes(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// A whole number as C writes an integer constant: a sign, then decimal digits, or 0x
// and hexadecimal digits; `value` is set unless it has more than 18 digits (`huge`).
bool is_whole_number_text(const std::string& text, long long& value, bool& huge) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
    const bool hex = text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex) i += 2;
    if (i >= text.size()) return false;
    value = 0;
    huge = false;
    for (size_t k = i; k < text.size(); ++k) {
        const char c = text[k];
        const int digit = is_digit(c)                  ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
        if (digit < 0) return false;
        if (value > (1LL << 58)) huge = true;
        if (!huge) value = value * (hex ? 16 : 10) + digit;
    }
    if (negative) value = -value;
    return true;
}

// Whether `text` is one of the words of a takes line, written with or without one
// pair of double quotes (as the generators read them, letter case counting).
bool is_taken_name(const std::string& text, const template_take* t) {
    if (t == nullptr) return false;
    const std::string bare = without_quotes(text);
    for (const char* const* w = t->words; w != nullptr && *w != nullptr; ++w)
        if (bare == *w) return true;
    return false;
}

// A C storage reference of a takes storage line: one of its prefixes and "[".
bool is_taken_storage(const std::string& text, const template_take* t) {
    if (t == nullptr) return false;
    for (const char* const* w = t->words; w != nullptr && *w != nullptr; ++w)
        if (text.compare(0, std::strlen(*w), *w) == 0 && text.size() > std::strlen(*w) &&
            text[std::strlen(*w)] == '[')
            return true;
    return false;
}

// The choices of a choice field, in the template's order, then those of its takes line.
std::vector<std::string> choices_of(const block_rec& block, const template_field* tf) {
    std::vector<std::string> out;
    for (const template_value* v = tf->values; v != nullptr; v = v->next) out.push_back(v->text);
    if (const template_take* t = take_of(block, tf, take_kind::choices))
        for (const char* const* w = t->words; w != nullptr && *w != nullptr; ++w) out.push_back(*w);
    return out;
}

// The choices listed, "A", "B" or "C" (`last` joining the last two).
std::string choice_list(const std::vector<std::string>& choices, const char* last) {
    std::string list;
    for (size_t i = 0; i < choices.size(); ++i)
        list += (i == 0 ? "" : i + 1 == choices.size() ? last : ", ") + choices[i];
    return list;
}

bool same_text(const std::string& a, const std::string& b, bool any_case) {
    return any_case ? equals_nocase(a.c_str(), b.c_str()) : a == b;
}

// A choice field holds one of its choices, written with its double quotes and its
// letter case as the template gives it, unless the record's takes lines say that the
// generators read the choices without their quotes or in any case, or take a quoted
// number. RATEGRP has its own rule (rategrp_known).
void check_choice(const cdr_reader& r, const block_rec& block, const template_field* tf, const std::string& name,
                  const std::string& value) {
    const std::string text = trimmed_right(value);
    if (text.empty()) return;
    const bool unquoted = take_of(block, tf, take_kind::unquoted) != nullptr;
    const bool any_case = take_of(block, tf, take_kind::any_case) != nullptr;
    const std::vector<std::string> choices = choices_of(block, tf);
    bool quotes_differ = false, case_differs = false;
    for (const std::string& c : choices) {
        if (same_text(text, c, any_case) || (unquoted && same_text(text, without_quotes(c), any_case))) return;
        if (without_quotes(text) == without_quotes(c) && text != c) quotes_differ = true;
        if (equals_nocase(text.c_str(), c.c_str())) case_differs = true;
    }
    // A number in double quotes: decimal digits only, as the generator reads them.
    const template_take* number = take_of(block, tf, take_kind::quoted_number);
    const std::string inner = without_quotes(text);
    if (number != nullptr && inner.size() + 2 == text.size() && !inner.empty() && inner.size() <= 9 &&
        inner.find_first_not_of("0123456789") == std::string::npos) {
        const long n = std::atol(inner.c_str());
        if (n >= number->lo && n <= number->hi) return;
    }
    std::string list = choice_list(choices, " or ");
    if (number != nullptr) list += format_text(", or a number from %ld to %ld in double quotes", number->lo, number->hi);
    std::string hint;
    if (unquoted) hint += " (with or without the double quotes)";
    if (any_case) hint += " (in any letter case)";
    if (quotes_differ && !unquoted) hint += "; a choice is written with its double quotes";
    else if (case_differs && !any_case) hint += "; a choice is written in the letter case of the template";
    con_error("\nError: Block %s, field %s%s: the value %s is not one of the choices %s%s.\n\n", block.name.c_str(),
              name.c_str(), where_read(r.file_name, r.line_number).c_str(), text.c_str(), list.c_str(), hint.c_str());
    fail(2);
}

// An integer constant (a whole number, perhaps in double quotes) must fit its field's
// kind: INTEGER, or for an unsigned field 0 .. 4294967295. A real or any other number
// text is no integer constant: the generated C and the generators would read it each
// in its own way (1.7 truncated to 1, 1e3 read as 1 or as 1000).
void check_integer(const cdr_reader& r, const block_rec& block, const template_field* tf, const std::string& name,
                   const std::string& body, const std::string& text) {
    const bool is_unsigned = type_letter(tf) == 'U';
    long long v = 0;
    bool huge = false;
    const char* kind = is_unsigned ? "an unsigned integer constant (a whole number from 0 to 4294967295)"
                                   : "an integer constant (a whole number)";
    if (!is_whole_number_text(body, v, huge)) {
        con_error("\nError: Block %s, field %s%s: the value %s is not %s.\n\n", block.name.c_str(), name.c_str(),
                  where_read(r.file_name, r.line_number).c_str(), text.c_str(), kind);
        fail(2);
    }
    const long long lo = is_unsigned ? 0 : INT_MIN;
    const long long hi = is_unsigned ? 4294967295LL : INT_MAX;
    if (huge || v < lo || v > hi) {
        con_error("\nError: Block %s, field %s%s: the value %s does not fit %s field (%lld .. %lld).\n\n",
                  block.name.c_str(), name.c_str(), where_read(r.file_name, r.line_number).c_str(), text.c_str(),
                  is_unsigned ? "an unsigned integer" : "an integer", lo, hi);
        fail(2);
    }
}

// A constant in double quotes: the generated code would read a text where the field
// wants a number or a boolean, and a generator's test of the constant would not match
// it (a quoted TRUE enables nothing, a quoted tunable start value is stored as 0). A
// field takes one only where a takes line says that its generator reads it so
// (`quoted`), or takes a whole number from LO to HI in double quotes, or "" for the
// generator's default (`quoted_number`). `marker` is "*" for a tunable start value.
// False when the quoted text is settled here (a quoted number checked against its
// bounds); true when it is to be read further, as a quoted constant the field takes or
// as a name.
bool check_quoted_constant(const cdr_reader& r, const block_rec& block, const template_field* tf,
                           const std::string& name, const std::string& marker, const std::string& raw) {
    const std::string inner = without_quotes(raw);
    const std::string where = where_read(r.file_name, r.line_number);
    const template_take* number = take_of(block, tf, take_kind::quoted_number);
    if (number != nullptr && marker.empty()) {
        // An empty text in double quotes is the generator's default.
        if (inner.empty()) return false;
        if (inner.size() <= 9 && inner.find_first_not_of("0123456789") == std::string::npos) {
            const long n = std::atol(inner.c_str());
            if (n >= number->lo && n <= number->hi) return false;
        }
        con_error("\nError: Block %s, field %s%s: the value %s is not a whole number from %ld to %ld in double "
                  "quotes.\n\n",
                  block.name.c_str(), name.c_str(), where.c_str(), raw.c_str(), number->lo, number->hi);
        fail(2);
    }
    double x = 0.0;
    const bool constant = is_number_text(inner, x) || (type_letter(tf) == 'B' && is_bool_text(inner));
    if (!constant) return true;
    if (take_of(block, tf, take_kind::quoted) != nullptr) {
        check_value_range(block, tf, name, inner);
        return true;
    }
    con_error("\nError: Block %s, field %s%s: the value %s%s is a constant in double quotes, which this field does "
              "not take (the generated code would read a text); write it as %s%s.\n\n",
              block.name.c_str(), name.c_str(), where.c_str(), marker.c_str(), raw.c_str(), marker.c_str(),
              inner.c_str());
    fail(2);
}

// A number, boolean or time field (and one of any type, S) holds a constant of its
// type, a tunable constant ('*'), a process binding ('$', or the name of a binding type
// or EXTERN), a form its generator takes there (the takes lines of the record), or the
// name of an output; a name is checked once the inputs are connected
// (check_value_names). A choice field holds one of its choices. A tunable number is held
// to the field's range like a constant, and to its tune block's limits once every block
// is read.
void classify_value(const cdr_reader& r, const block_rec& block, const template_field* tf, const std::string& name,
                    const std::string& value) {
    const char type = type_letter(tf);
    if (type == '"' && std::strcmp(tf->name, "RATEGRP") != 0) check_choice(r, block, tf, name, value);
    if (type != 'A' && type != 'I' && type != 'U' && type != 'B' && type != 'T' && type != 'S') return;
    const std::string text = trimmed_right(value);
    if (text.empty() || text[0] == '$' || text[0] == '#') return;
    const bool tunable = text[0] == '*';
    const std::string raw = tunable ? text.substr(1) : text;
    const bool quoted = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
    if (quoted && !check_quoted_constant(r, block, tf, name, tunable ? "*" : "", raw)) return;
    // A constant (or a tunable start value) stands in double quotes only where the field
    // takes it so (check_quoted_constant).
    const std::string body = quoted && take_of(block, tf, take_kind::quoted) != nullptr ? without_quotes(raw) : raw;
    // A boolean field takes a number as well (0 is FALSE); a time field's constant is
    // a time (convert_stored_value reads it).
    double x = 0.0;
    const bool literal = type == 'T' ? is_digit(text[0]) || text[0] == ':' || tunable
                                     : is_number_text(body, x) || ((type == 'B' || type == 'S') && is_bool_text(body));
    const bool tune_block = template_properties(block.tmpl).tune_limits;
    if (literal && !tunable && tune_block && (name == "LO_LIM" || name == "HI_LIM"))
        (name == "LO_LIM" ? checks().tune_limits[block.name].lo : checks().tune_limits[block.name].hi) = body;
    if (literal && tunable && type != 'B' && type != 'T')
        checks().tunables.push_back({block.name, name, body, r.line_number, tf});
    if (literal && !tunable && (type == 'I' || type == 'U')) check_integer(r, block, tf, name, body, text);
    if (!literal && tunable && (type == 'A' || type == 'B')) {
        con_error("\nError: Block %s, field %s%s: the tunable value %s is not a %s constant.\n\n", block.name.c_str(),
                  name.c_str(), where_read(r.file_name, r.line_number).c_str(), text.c_str(),
                  type == 'B' ? "boolean (TRUE or FALSE)" : "number");
        fail(2);
    }
    if (literal || tunable) return;
    if (is_process_binding(text) || is_taken_name(text, take_of(block, tf, take_kind::names)) ||
        is_taken_storage(text, take_of(block, tf, take_kind::storage)))
        return;
    checks().names.push_back({block.name, name, text, r.line_number, tf});
}

// A tunable start value lies within the limits of its tune block (<block>.<field>),
// which may reach beyond the field's range; without a tune block, within the range.
void check_tunable_limits() {
    const value_checks& c = checks();
    for (const value_line& v : c.tunables) {
        const auto tune = c.tune_limits.find(v.block + "." + v.field);
        if (tune == c.tune_limits.end()) {
            template_range range;
            double x = 0.0;
            if (!template_field_range(v.tf, range) || !is_number_text(v.value, x)) continue;
            if ((range.has_lo && x < range.lo) || (range.has_hi && x > range.hi)) {
                con_error("\nError: Block %s, field %s%s: the tunable start value %s is outside the field's range %s "
                          "and no tune block %s.%s gives other limits.\n\n",
                          v.block.c_str(), v.field.c_str(), where_read(c.file_name, v.line).c_str(), v.value.c_str(),
                          v.tf->range, v.block.c_str(), v.field.c_str());
                fail(2);
            }
            continue;
        }
        double x = 0.0, lo = 0.0, hi = 0.0;
        if (!is_number_text(v.value, x)) continue;
        const bool has_lo = is_number_text(tune->second.lo, lo), has_hi = is_number_text(tune->second.hi, hi);
        if ((has_lo && x < lo) || (has_hi && x > hi)) {
            con_error("\nError: Block %s, field %s%s: the tunable start value %s is outside its tuning limits %s .. %s "
                      "(block %s).\n\n",
                      v.block.c_str(), v.field.c_str(), where_read(c.file_name, v.line).c_str(), v.value.c_str(),
                      tune->second.lo.c_str(), tune->second.hi.c_str(), tune->first.c_str());
            fail(2);
        }
    }
}

// A block's RATEGRP holds one of the rate groups its template lists, or one of the
// groups without per-pass code that every block may name: "NONE" (no rate group: the
// generators that also write blocks outside the rate groups write them there, every
// other block is later named as one that no generator takes), "LL" (the ladder-logic
// group) and "QXSPL" (the process-language group). A period that the template does not
// list is refused like a choice outside its list; a text that names no rate group at
// all is a bad rate group (exit code 255). Both messages list the template's choices.
void check_rate_group(const cdr_reader& r, const block_rec& block, const template_field* tf,
                      const std::string& value) {
    std::vector<std::string> choices;
    for (const template_value* v = tf->values; v != nullptr; v = v->next) choices.push_back(v->text);
    const std::string where = where_read(r.file_name, r.line_number);
    if (!rategrp_known(value)) {
        con_error("Bad Rate Group > %s < encountered!\n", value.c_str());
        con_error("Block %s, field RATEGRP%s: the rate groups of a %s block are %s.\n", block.name.c_str(),
                  where.c_str(), block.tmpl->name, choice_list(choices, " and ").c_str());
        coder_exit(255);
    }
    if (value == "\"NONE\"" || value == "\"LL\"" || value == "\"QXSPL\"") return;
    if (std::find(choices.begin(), choices.end(), value) != choices.end()) return;
    con_error("\nError: Block %s, field RATEGRP%s: the value %s is not one of the rate groups of a %s block: %s.\n\n",
              block.name.c_str(), where.c_str(), value.c_str(), block.tmpl->name, choice_list(choices, " or ").c_str());
    fail(2);
}

// The field named `name` among `fields` and their repeat groups.
const field_rec* field_named(const std::vector<field_rec>& fields, const std::string& name) {
    for (const field_rec& f : fields) {
        if (f.name == name && f.instances.empty()) return &f;
        if (const field_rec* inner = field_named(f.instances, name)) return inner;
    }
    return nullptr;
}

void read_fields(cdr_reader& r, block_rec* block, const template_field* first, const std::string& suffix,
                 std::vector<field_rec>& out);

// Reads a repeat group whose count line is the line in hand.
std::vector<field_rec> read_repeat_group(cdr_reader& r, block_rec* block, const template_field* group,
                                         const std::string& prefix) {
    need_line(r);
    const int count = count_of_line(r, r.line, "The repeat group count line");
    const int per_instance = member_element_count(group->first_member);
    std::vector<field_rec> elements;
    int k = 0;
    while (r.line != "END_REPEAT") {
        need_line(r);
        if (per_instance > 0 && static_cast<int>(elements.size()) >= count) {
            con_error("\nError: Block %s: repeat group %s holds more fields than its count line %d.\n\n",
                      block->name.c_str(), group->name, count);
            fail(2);
        }
        next_line(r);
        ++k;
        const std::string suffix = prefix.empty() ? std::to_string(k) : prefix + "_" + std::to_string(k);
        read_fields(r, block, group->first_member, suffix, elements);
    }
    if (static_cast<int>(elements.size()) != count) {
        con_error("\nError: Block %s: repeat group %s holds %d fields, its count line says %d.\n\n",
                  block->name.c_str(), group->name, static_cast<int>(elements.size()), count);
        fail(2);
    }
    next_line(r);
    return elements;
}

// Reads the elements of one field list (a template's fields or a group's members);
// the line in hand is the first line that belongs to them.
void read_fields(cdr_reader& r, block_rec* block, const template_field* first, const std::string& suffix,
                 std::vector<field_rec>& out) {
    for (const template_field* tf = first; tf != nullptr; tf = tf->next) {
        if (tf->kind == 1) {
            std::vector<field_rec> instances = read_repeat_group(r, block, tf, suffix);
            field_rec g;
            init_ust_fld(g, block, tf, "", "", std::move(instances));
            out.push_back(std::move(g));
            continue;
        }
        if (tf->direction == nullptr || tf->direction[0] == '\0') continue;  // help line
        std::string value;
        unsigned char default_used = 0;
        if (has_any(tf->direction, "<:")) {
            need_line(r);
            const std::string what = "The value line of field " + std::string(tf->name) + suffix;
            refuse_control_characters(r, trim_left(r.line), what.c_str());
            value = convert_field_value(r.line, tf, default_used);
            if (default_used == 0) {
                check_value_range(*block, tf, std::string(tf->name) + suffix, value);
                classify_value(r, *block, tf, std::string(tf->name) + suffix, value);
            }
            if (std::strcmp(tf->name, "RATEGRP") == 0 && suffix.empty()) {
                check_rate_group(r, *block, tf, value);
                block->rategroup = rategrp_of_text(value);
            }
            next_line(r);
        } else {
            value = tf->default_value != nullptr ? tf->default_value : "";
        }
        field_rec f;
        init_ust_fld(f, block, tf, suffix, value, {});
        f.default_used = default_used;
        out.push_back(std::move(f));
    }
}

bool holds_comment_delimiter(const std::string& name) {
    return name.find("*/") != std::string::npos || name.find("/*") != std::string::npos;
}

void read_block_record(cdr_reader& r, const template_rec* tpl) {
    detect_platform(tpl);
    next_line(r);
    need_line(r);
    const std::string name = r.line;
    const int name_line = r.line_number;
    refuse_control_characters(r, name, "A block name");
    r.block = name;
    if (name.empty()) {
        con_error("\nError: A %s block record has no block name.\n\n", tpl->name);
        fail(2);
    }
    if (name.size() > k_block_name_max) {
        con_error("\nError: Block name %s is longer than %d characters.\n\n", name.c_str(),
                  static_cast<int>(k_block_name_max));
        fail(2);
    }
    if (holds_comment_delimiter(name)) {
        con_error("\nError: Block name %s holds \"/*\" or \"*/\", which generated comments cannot hold.\n\n",
                  name.c_str());
        fail(2);
    }
    block_rec* block = insert_block(name);
    if (block->tmpl != nullptr) {
        const auto first = checks().record_lines.find(name);
        const int first_line = first != checks().record_lines.end() ? first->second : 0;
        con_error("\nError: Two blocks are named %s: a %s block at line %d and a %s block at line %d of %s; a block "
                  "name must be unique.\n\n",
                  name.c_str(), block->tmpl->name, first_line, tpl->name, name_line, r.file_name.c_str());
        fail(2);
    }
    checks().record_lines[name] = name_line;
    block->tmpl = tpl;
    make_block_cname(*block);
    if (block->cname.size() > k_block_cname_max) {
        con_error("\nError: Block name %s gives a C identifier longer than %d characters.\n\n", name.c_str(),
                  static_cast<int>(k_block_cname_max));
        fail(2);
    }
    next_line(r);
    need_line(r);
    // "%d field count; Block ID = %d"; the Block ID only when the whole form matches.
    const int count = count_of_line(r, r.line, "The field count line");
    const leading_int n = read_leading_int(r.line.c_str());
    const char* p = n.end;
    leading_int id;
    if (n.found && match_literal(p, " field count; Block ID = ")) id = read_leading_int(p);
    if (id.range) {
        con_error("\nError: The Block ID of block %s is out of range: %s\n\n", name.c_str(), r.line.c_str());
        fail(2);
    }
    block->has_block_id = id.found;
    block->block_id = id.found ? id.value : 0;
    const int expected = template_element_count(tpl);
    if (count != expected) {
        con_error("\nError: Block %s: its count line gives %d fields, template %s has %d.\n\n", name.c_str(), count,
                  tpl->name, expected);
        fail(2);
    }
    next_line(r);
    block->rategroup = 0;
    std::vector<field_rec> fields;
    fields.reserve(static_cast<size_t>(count));
    read_fields(r, block, tpl->first_field, "", fields);
    block->fields = std::move(fields);
    r.block.clear();
}

std::string escaped_for_literal(const std::string& text) { return c_literal_escape(text); }

void read_kep_files(cdr_reader& r) {
    FILE* hdr = output_streams.tmp_hdr;
    FILE* sec = f_kep_files.f;
    r.block = "KEP_FILES";
    emit(hdr, "extern char* const kep_definitions[];\n");
    emit(sec, "char* const kep_definitions[] =\n");
    emit(sec, "   {\n");
    next_line(r, k_kep_line_max, false);  // the line after the keyword is skipped
    for (;;) {
        next_line(r, k_kep_line_max, false);
        need_line(r);
        if (r.line == "END") break;
        refuse_control_characters(r, r.line, "A KEP file entry");
        std::vector<char> file(r.line.size() + 1), date(r.line.size() + 1);
        if (std::sscanf(r.line.c_str(), "%s %[^\n]", file.data(), date.data()) != 2) {
            con_error("Error: Kep name list error in save file.\n");
            fail(2);
        }
        const std::string fname = file.data();
        const std::string fdate = date.data();
        if (kep_file_names.size() >= k_kep_files_max) {
            con_error("\nError: The KEP file list holds more than %d entries.\n\n", static_cast<int>(k_kep_files_max));
            fail(2);
        }
        if (fname.size() > k_kep_text_max || fdate.size() > k_kep_text_max) {
            con_error("\nError: KEP file entry %s is longer than %d characters.\n\n", r.line.c_str(),
                      static_cast<int>(k_kep_text_max));
            fail(2);
        }
        emit(sec, "   \"%s\",\n", escaped_for_literal(fname).c_str());
        emit(sec, "   \"%s\",\n", escaped_for_literal(fdate).c_str());
        kep_file_names.push_back(fname);
        kep_file_dates.push_back(fdate);
    }
    emit(sec, "   };\n");
    emit(hdr, "extern int num_kep_files;\n");
    emit(sec, "int num_kep_files;\n");
    r.kep_section_read = true;
    r.block.clear();
    next_line(r);
}

void read_name_table(cdr_reader& r, std::vector<std::string>& table, const char* message) {
    next_line(r, k_userblock_line_max, false);
    const int count = count_of_line(r, r.line, "A UserBlock table count line");
    if (r.line_eof || count < 0) {
        con_error("%s", message);
        fail(2);
    }
    for (int i = 0; i < count; ++i) {
        next_line(r, k_userblock_line_max, false);
        if (r.line_eof || r.line == "END") {
            con_error("%s", message);
            fail(2);
        }
        refuse_control_characters(r, r.line, "A UserBlock table entry");
        table.push_back(r.line);
    }
    next_line(r, k_userblock_line_max, false);
    if (r.line != "END") {
        con_error("%s", message);
        fail(2);
    }
}

void read_userblock_names(cdr_reader& r) {
    read_name_table(r, user_block_names, "Error: UserBlock name list error in .cdr file.\n");
    next_line(r, k_userblock_line_max, false);
    if (r.line != "UserBlock Output Table") {
        con_error("Error: UserBlock Output Table not found in expected location of .cdr file.\n");
        fail(2);
    }
    read_name_table(r, user_block_outputs, "Error: UserBlockOutput name list error in .cdr file.\n");
    next_line(r);
}

// A header line of the form "<NAME> = %d" sets the number; other lines leave it.
// A number that does not fit an int ends the run.
void header_number(const std::string& line, const char* form, int& number) {
    const char* p = line.c_str();
    if (!match_literal(p, form)) return;
    const leading_int n = read_leading_int(p);
    if (n.range) {
        con_error("\nError: The header line %s of the application file is out of range.\n\n", line.c_str());
        fail(2);
    }
    if (n.found) number = n.value;
}

void check_cdr_header(cdr_reader& r) {
    sid_mode = 0;
    std::string first;
    read_physical_line(r, first);
    first = trim_left(first.substr(0, k_header_line_max));
    std::vector<char> version(first.size() + 1, '\0'), date(first.size() + 1, '\0');
    int major = 0;
    int minor = 0;
    if (std::sscanf(first.c_str(), "%%%% KEP %[^%]%%%% %[^\r\n]", version.data(), date.data()) >= 1) {
        if (std::sscanf(version.data(), "%d.%d", &major, &minor) != 2) major = minor = 0;
    }
    if (major < 3 || (major == 3 && minor < 9)) {
        con_error("\n\n\nError:  This version of the KEP Vorev only supports applications created by KEP %d.%02d or "
                  "higher revisions\n",
                  3, 9);
        fail(2);
    }
    const std::string template_date = date.data();
    if (template_date.size() > 4 && template_date != k_expected_template_date) {
        con_error("\n\n");
        con_error("WARNING:  The template date used to make this file is \"%s\"\n", template_date.c_str());
        con_error("          The expected source template date string is \"%s\"\n\n", k_expected_template_date);
        con_error("          This is likely to cause serious errors and should be corrected!\n\n\n\n");
        if (autorun_mode) fail(4);
        con_printf("Press any key to continue...\n");
        std::string answer;
        host_read_line(answer);
    }
    std::string line;
    while (read_physical_line(r, line)) {
        if (line.find("BASELINE") != std::string::npos)
            header_number(line, "BASELINE = ", baseline_number);
        else if (line.find("CUR_REVISION") != std::string::npos)
            header_number(line, "CUR_REVISION = ", current_revision);
        else if (line.find("SID File = From KEP, same namespace") != std::string::npos)
            sid_mode = 1;
        else if (line.find("SID File = From KEP, different namespace") != std::string::npos)
            sid_mode = 2;
        if (line.find("END_HDR_INFO") != std::string::npos) break;
    }
}
}  // namespace

std::string where_block_read(const std::string& name) {
    const auto at = checks().record_lines.find(name);
    return at == checks().record_lines.end() ? std::string() : where_read(checks().file_name, at->second);
}

std::string c_literal_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '"' || c == '\'' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

namespace {
enum timer_result { timer_ok, timer_no_number, timer_out_of_range };

// The count of a time text: up to three numbers read in single precision, any
// one character between them. A total whose whole seconds would not fit the
// 32-bit seconds of a time value (or that is no number at all) is out of range.
timer_result timer_count(const std::string& text, int mode, long& count) {
    float a = 0;
    float b = 0;
    float c = 0;
    const int n = std::sscanf(text.c_str(), "%f%*c%f%*c%f", &a, &b, &c);
    float total = 0;
    if (n == 1)
        total = a;
    else if (n == 2)
        total = a * 60 + b;
    else if (n == 3)
        total = a * 3600 + b * 60 + c;
    else
        return timer_no_number;
    const double ms = total / 0.001;
    if (!std::isfinite(ms) || std::fabs(ms) > k_time_ms_max) return timer_out_of_range;
    count = static_cast<long>(ms);
    if (count != 0) ++count;
    if (mode == 1) count /= 1000;
    return timer_ok;
}

std::string timer_text(const std::string& text, int mode, const value_place& at) {
    long count = 0;
    switch (timer_count(text, mode, count)) {
        case timer_ok: return format_text("%10ld", count);
        case timer_no_number:
            con_error("ERROR:  In convert_timer, invalid time.");
            con_error("\nError: Block %s, field %s: \"%s\" is not a time.\n\n", at.block.c_str(), at.field.c_str(),
                      text.c_str());
            break;
        case timer_out_of_range:
            con_error("\nError: Block %s, field %s: the time %s is out of range.\n\n", at.block.c_str(),
                      at.field.c_str(), text.c_str());
            break;
    }
    fail(2);
}
}  // namespace

std::string c_literal_unescape(const std::string& body) {
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size()) ++i;
        out.push_back(body[i]);
    }
    return out;
}

std::string c_string_body(const std::string& text) {
    std::string out;
    for (char c : c_literal_escape(text)) {
        if (c == '?') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string convert_timer(const std::string& text, int mode) {
    long count = 0;
    switch (timer_count(text, mode, count)) {
        case timer_ok: return format_text("%10ld", count);
        case timer_no_number: con_error("ERROR:  In convert_timer, invalid time."); break;
        case timer_out_of_range: con_error("ERROR:  In convert_timer, time %s out of range.", text.c_str()); break;
    }
    coder_exit(2);
}

namespace {
const struct {
    const char* text;
    int index;
} k_rategroup_rows[] = {{"\"1\"", 9},  {"\"5\"", 8},  {"\"10\"", 7}, {"\"20\"", 6},    {"\"40\"", 5},
                        {"\"80\"", 4}, {"\"160\"", 3}, {"\"LL\"", 2}, {"\"QXSPL\"", 1}, {"\"NONE\"", 0}};
}  // namespace

bool rategrp_known(const std::string& text) {
    for (const auto& r : k_rategroup_rows)
        if (text == r.text) return true;
    return false;
}

int rategrp_of_text(const std::string& text) {
    for (const auto& r : k_rategroup_rows)
        if (text == r.text) return r.index;
    con_error("Bad Rate Group > %s < encountered!\n", text.c_str());
    coder_exit(255);
}

std::string convert_field_value(const std::string& line, const template_field* tf, unsigned char& default_used) {
    std::string text;
    if (line.empty()) {
        text = tf->default_value != nullptr ? tf->default_value : "";
        default_used = 1;
    } else {
        text = trim_left(line);
    }
    if (type_letter(tf) != 'C') return text;
    if (equals_nocase(tf->description, "Comment")) return std::string();
    if (text.empty()) return "\"\"";
    std::string marker;
    if (has_any(tf->flags, "TSP") && (text[0] == '*' || text[0] == '#' || text[0] == '$')) {
        marker = text.substr(0, 1);
        text.erase(0, 1);
    }
    if (!text.empty() && text[0] == '"') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == '"') text.pop_back();
    }
    return marker + "\"" + c_literal_escape(text) + "\"";
}

// The records end at the first empty line. What follows it is not read; but a block
// record after it (a stray empty line between two records) would drop that block and
// every one after it without a word, so such a file is refused.
static void refuse_records_after_end(cdr_reader& r, const template_library* library) {
    std::string line;
    int c = 0;
    while (c != EOF) {
        line.clear();
        while ((c = std::fgetc(r.f)) != EOF && c != '\n')
            if (line.size() < 256) line.push_back(static_cast<char>(c));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || find_template(library->first, line.c_str()) == nullptr) continue;
        con_error("\nError: An empty line ends the records of the application file, but a block record of type %s "
                  "follows it; remove the empty line.\n\n",
                  line.c_str());
        fail(2);
    }
}

void reset_reader_state() {
    baseline_number = 2147483647;
    current_revision = 0;
    sid_mode = 0;
    kep_file_names.clear();
    kep_file_dates.clear();
    user_block_names.clear();
    user_block_outputs.clear();
    configurable_value_seen = false;
    checks() = value_checks{};
}

namespace {
// Edit distance with adjacent transpositions (optimal string alignment), letter case
// ignored.
size_t edit_distance(const std::string& a, const std::string& b) {
    auto low = [](char ch) { return std::tolower(static_cast<unsigned char>(ch)); };
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = low(a[i - 1]) == low(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The first of `names` nearest to `text`, when it is close: at most two edits away, or a
// third of the text's length, and fewer edits than the text has characters; empty when
// none is.
std::string nearest_name(const std::string& text, const std::vector<std::string>& names) {
    const size_t limit = std::min(std::max<size_t>(2, text.size() / 3), text.size() - (text.empty() ? 0 : 1));
    std::string best;
    size_t best_distance = limit + 1;
    for (const std::string& n : names) {
        const size_t d = edit_distance(text, n);
        if (d < best_distance) {
            best = n;
            best_distance = d;
        }
    }
    return best;
}

// The names of a block's fields that a reference may name (group members with their
// instance suffix): with `outputs` its outputs, else the others.
void reference_names(const std::vector<field_rec>& fields, bool outputs, std::vector<std::string>& out) {
    for (const field_rec& f : fields) {
        if (f.tfield != nullptr && f.tfield->kind == 1) {
            reference_names(f.instances, outputs, out);
            continue;
        }
        if (has_any(f.tfield != nullptr ? f.tfield->direction : nullptr, ">") == outputs) out.push_back(f.name);
    }
}

std::string listed(const std::vector<std::string>& names, size_t most) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < most; ++i) out += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > most) out += format_text(" and %d more", static_cast<int>(names.size() - most));
    return out;
}

// What a field of this type holds as a constant, for messages.
const char* constant_kind(const template_field* tf) {
    switch (type_letter(tf)) {
        case 'B': return "a boolean (TRUE or FALSE) constant";
        case 'I': return "an integer constant";
        case 'U': return "an unsigned integer constant";
        case 'T': return "a time constant";
        case 'S': return "a constant";
        default: return "a number constant";
    }
}

// Why the name a field holds is none that coder or a generator resolves: the rest of
// the message after "the value <name> ".
std::string unresolved_name(const value_line& v, const block_rec* owner) {
    const std::string kind = constant_kind(v.tf);
    const bool connectable = v.tf != nullptr && has_any(v.tf->flags, "N");
    const std::string unquoted = without_quotes(v.value);
    if (unquoted.size() != v.value.size() && find_field_ref(unquoted, nullptr) != nullptr)
        return "is a reference in double quotes; write it without them, as " + unquoted;
    const std::string ref = unquoted.substr(0, unquoted.find(' '));
    const size_t dot = ref.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        const std::string block_part = ref.substr(0, dot), field_part = ref.substr(dot + 1);
        block_rec* producer = find_block(block_tree_root, block_part);
        if (producer == nullptr) {
            std::vector<std::string> blocks;
            for (const block_rec* b : blocks_in_walk_order()) blocks.push_back(b->name);
            const std::string near = nearest_name(block_part, blocks);
            return "names no output: the application has no block " + block_part +
                   (near.empty() ? std::string() : "; did you mean " + near + "." + field_part + "?");
        }
        if (find_field_in_array(producer->fields, field_part) == nullptr) {
            std::vector<std::string> outputs, others;
            reference_names(producer->fields, true, outputs);
            reference_names(producer->fields, false, others);
            std::string near = nearest_name(field_part, outputs);
            if (near.empty()) near = nearest_name(field_part, others);
            return "names no output: block " + block_part + " has no field " + field_part +
                   (!near.empty()      ? "; did you mean " + block_part + "." + near + "?"
                    : outputs.empty() ? std::string()
                    : outputs.size() == 1 ? "; its output is " + outputs[0]
                                          : "; its outputs are " + listed(outputs, 8));
        }
        return "is not " + kind + ", and field " + v.field + " takes no connection";
    }
    if (connectable) {
        if (block_rec* named = find_block(block_tree_root, ref)) {
            std::vector<std::string> outputs;
            reference_names(named->fields, true, outputs);
            const field_rec* main = named->tmpl != nullptr ? find_field_in_array(named->fields, named->tmpl->name) : nullptr;
            const std::string example = main != nullptr ? main->name : outputs.empty() ? std::string() : outputs[0];
            if (!example.empty())
                return "is the name of a block; an input names one of its outputs, as " + ref + "." + example;
        }
    }
    std::vector<std::string> taken;
    if (owner != nullptr && v.tf != nullptr)
        if (const template_take* t = take_of(*owner, v.tf, take_kind::names))
            for (const char* const* w = t->words; *w != nullptr; ++w) taken.push_back(*w);
    if (taken.empty()) return "is neither " + kind + " nor the name of an output";
    const std::string near = nearest_name(without_quotes(ref), taken);
    return "is neither " + kind + ", nor the name of an output, nor one of the names " + listed(taken, taken.size()) +
           (near.empty() ? std::string() : "; did you mean " + near + "?");
}

// Why the field that a reference names gives no value to read: it is an input or a
// parameter that holds a constant (or nothing), neither connected, nor tunable, nor
// bound, so it has no storage that the reader could name.
std::string unreadable_field(const field_rec& named) {
    std::vector<std::string> outputs;
    if (named.owner != nullptr) reference_names(named.owner->fields, true, outputs);
    const bool input = has_any(named.tfield != nullptr ? named.tfield->direction : nullptr, "<");
    return "names no output: " + named.name + " of block " + (named.owner != nullptr ? named.owner->name : "") +
           (input ? " is an input" : " is a parameter") + " that is neither connected nor tunable" +
           (outputs.empty()       ? std::string()
            : outputs.size() == 1 ? "; its output is " + outputs[0]
                                  : "; its outputs are " + listed(outputs, 8));
}
}  // namespace

// A name that a number, boolean or time field holds names an output, or another field
// with a value of its own (connected, tunable or bound), and the input resolution has
// connected the field to it; or the run ends naming block, field, value and line, and
// the nearest existing name where one is close.
void check_value_names() {
    const value_checks& c = checks();
    for (const value_line& v : c.names) {
        const block_rec* b = find_block(block_tree_root, v.block.c_str());
        const field_rec* f = b != nullptr ? field_named(b->fields, v.field) : nullptr;
        const field_rec* named = f != nullptr ? f->producer : nullptr;
        if (named != nullptr && (field_needs_storage(*named) || named->producer != nullptr)) continue;
        std::string why = named != nullptr ? unreadable_field(*named) : unresolved_name(v, b);
        if (why.back() != '?') why += '.';
        con_error("\nError: Block %s, field %s%s: the value %s %s\n\n", v.block.c_str(), v.field.c_str(),
                  where_read(c.file_name, v.line).c_str(), v.value.c_str(), why.c_str());
        coder_exit(2);
    }
}

void readust(const std::string& file_name, block_rec** root, const template_library* library, int& fatal) {
    fatal = 0;
    cdr_reader r;
    bool not_regular = false;
    r.f = host_open_regular_file(file_name, not_regular);
    if (not_regular) {
        con_error("Error in READUST: Application file %s is not a regular file\n", file_name.c_str());
        coder_exit(2);
    }
    if (r.f == nullptr) {
        con_error("Error in READUST: Unable to open Application file %s\n", file_name.c_str());
        coder_exit(2);
    }
    r.file_name = file_name;
    checks() = value_checks{};
    checks().file_name = file_name;
    check_cdr_header(r);
    next_line(r);
    // The blocks read are linked into the tree once the file is read, and also when a
    // refusal leaves this routine early.
    struct link_on_leave {
        link_on_leave() { hold_block_links(); }
        ~link_on_leave() { link_held_blocks(); }
    } links;
    while (!r.line.empty()) {
        refuse_control_characters(r, r.line, "A record's first line");
        if (const template_rec* tpl = find_template(library->first, r.line.c_str())) {
            read_block_record(r, tpl);
        } else if (r.line == "KEP_FILES") {
            read_kep_files(r);
        } else if (r.line == "UserBlock Names") {
            read_userblock_names(r);
        } else {
            con_error("Error: %s template block name not found.\n", r.line.c_str());
            const std::string type = r.line;
            const int type_line = r.line_number;
            next_line(r);
            if (!r.line_eof && !r.line.empty())
                con_error("The record of block %s at line %d of %s has the type %s, which is no template.\n",
                          r.line.c_str(), type_line, file_name.c_str(), type.c_str());
            else
                con_error("The record at line %d of %s has the type %s, which is no template.\n", type_line,
                          file_name.c_str(), type.c_str());
            coder_exit(2);
        }
    }
    if (!r.line_eof) refuse_records_after_end(r, library);
    check_tunable_limits();
    std::fclose(r.f);
    r.f = nullptr;
    if (configurable_value_seen) {
        con_error("Configurable # variables are not allowed in this Platform.\n");
        con_error("Change your #tunables to *tunables.\n");
        coder_exit(2);
    }
    if (!r.kep_section_read) {
        emit(output_streams.tmp_hdr, "extern int num_kep_files;\n");
        emit(f_kep_files.f, "int num_kep_files;\n");
        emit(output_streams.tmp_hdr, "extern char* const kep_definitions[];\n");
        emit(f_kep_files.f, "char* const kep_definitions[] = {\"none\"};\n");
    }
    link_held_blocks();
    *root = balance_block_chain(*root);
}
