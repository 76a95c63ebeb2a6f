// tplgen: reads the block template data files (data/*.tpl, format in data/FORMAT.md),
// checks and merges them, and writes the constant tables of the template library
// (template_lib.h; the type properties of the templates among them), the named field
// positions of every template (template_fields.h), the rows of the generator registry
// (coder/generators.cpp), the rows of its child table or the reference listing
// docs/templates.md.
//
//   tplgen --tables     <out.cpp> <files...>
//   tplgen --listing    <out.md>  <files...>
//   tplgen --fields     <out.h>   <files...>
//   tplgen --generators <out.inc> <files...>
//   tplgen --prepasses  <out.inc> <files...>
//   tplgen --children   <out.inc> <files...>
//   tplgen --check      <files...>
//
// Errors are printed as "file:line: message"; any error gives exit code 1 and
// writes no output.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Field {
    std::string name;
    std::string description;
    int kind = 0;               // 0 plain, 1 repeat group
    std::string direction;      // "" for help lines and groups
    std::string flags;
    std::vector<std::string> values;
    std::string default_value;
    std::string range;
    std::string mark;
    int min_count = 0;
    int max_count = 0;
    std::vector<Field> members;
    std::string means;  // what the field does (its means line); "-" not described
    int means_line = 0;
    std::string file;
    int line = 0;
};

// The registry lines of a template: its generator, the passes it is generated in,
// whether the enable rule wraps it, its pre-pass.
struct Registry {
    std::string generator;  // "" no generator line, "none" taken without code
    std::string passes;     // "groups", "unrated" or "both"
    bool enable = false;
    std::string prepass;    // "" none
    std::string stage;
    int seq = 0;
    int generator_line = 0;
    int prepass_line = 0;
    int enable_line = 0;
};

// The type property lines of a template (FORMAT.md, "Type properties"): per keyword,
// the words after it and the line it stands on.
// One takes line: the field, the kind of form its generator takes there, the words
// after the kind and the line it stands on.
struct Take {
    std::string field;
    std::string kind;
    std::vector<std::string> words;
    int line = 0;
};

struct Props {
    std::map<std::string, std::pair<std::vector<std::string>, int>> lines;
    std::vector<Take> takes;  // takes lines, which may stand once per field and kind
    bool has(const std::string& kw) const { return lines.count(kw) != 0; }
    const std::vector<std::string>& words(const std::string& kw) const { return lines.at(kw).first; }
};

// A parent line of a child type: the parent's template, the writer of its family and
// the model of the simulation library ("none" for either), the parent's fields the
// child may be named in ("" for any).
struct ChildLine {
    std::string parent, writer, model;
    std::string first_field, last_field;
    int line = 0;
};

struct Template {
    std::string name;
    std::string category;
    std::string description;
    std::string about;  // what the block does (its about line)
    int about_line = 0;
    std::vector<Field> fields;
    Registry reg;
    Props props;
    std::vector<ChildLine> parents;
    std::string file;
    int line = 0;
};

const char* const k_categories[] = {
    "PROCESS", "MATH", "DIST_IO1", "BOARD", "ANIN", "ANOUT", "IFACE", "LOGIC",
    "COMM", "FENNIXRT", "FX_RT_CHAN", "PORT", "TUNE", "BOOLIN", "BOOLOUT", "SIM",
    "PROG", "SERV", "DIST_IO", "HARDWARE", "ANINOUT", "CHASSIS", "SYSTEM"};

const char* const k_directions[] = {":", "<", ">", "=", ":=", "<="};

// The passes a generator line may name, and the pre-pass stages in the order of the run.
const char* const k_passes[] = {"groups", "unrated", "both"};
const char* const k_stages[] = {"start", "pressure", "rates", "programs"};

const std::string k_flag_letters = "NTSPXCWRBHb";
const std::string k_type_letters = "ABIUTCFSR\"%";

int g_errors = 0;

void error_at(const std::string& file, int line, const std::string& msg) {
    std::cerr << file << ":" << line << ": " << msg << "\n";
    ++g_errors;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Splits at unescaped '|'; "\|" gives a literal '|', every other backslash stays.
std::vector<std::string> split_cells(const std::string& s) {
    std::vector<std::string> cells;
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size() && s[i + 1] == '|') {
            cur += '|';
            ++i;
        } else if (c == '|') {
            cells.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    cells.push_back(trim(cur));
    return cells;
}

bool is_name(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// A C++ function name, optionally qualified by one namespace ("blk_math::gen_add").
bool is_function_name(const std::string& s) {
    const size_t q = s.find("::");
    if (q != std::string::npos) return is_function_name(s.substr(0, q)) && is_function_name(s.substr(q + 2));
    return is_name(s) && !(s[0] >= '0' && s[0] <= '9');
}

bool parse_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    size_t i = 0;
    if (s[0] == '-') i = 1;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    if (s.size() > 9) return false;
    out = std::atoi(s.c_str());
    return true;
}

// Comma-separated value list; a quoted element runs to its closing quote.
bool parse_values(const std::string& s, std::vector<std::string>& out, std::string& err) {
    out.clear();
    size_t i = 0;
    const size_t n = s.size();
    while (true) {
        while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::string elem;
        if (i < n && s[i] == '"') {
            size_t close = s.find('"', i + 1);
            if (close == std::string::npos) {
                err = "unterminated quoted value in value list";
                return false;
            }
            elem = s.substr(i, close - i + 1);
            i = close + 1;
            while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
            if (i < n && s[i] != ',') {
                err = "text after a quoted value in value list";
                return false;
            }
        } else {
            size_t comma = s.find(',', i);
            if (comma == std::string::npos) comma = n;
            elem = trim(s.substr(i, comma - i));
            i = comma;
        }
        if (elem.empty()) {
            err = "empty element in value list";
            return false;
        }
        out.push_back(elem);
        if (i >= n) break;
        ++i;  // the comma
    }
    return true;
}

bool valid_mark(const std::string& m) {
    if (m.empty() || m == "!" || m == "#") return true;
    return m[0] == '!' && is_name(m.substr(1));
}

// ---------------------------------------------------------------- type property lines

// What follows the keyword of a type property line.
enum class prop_args {
    none,            // nothing
    optional_field,  // [FIELD]
    field,           // FIELD
    fields,          // FIELD...
    choice,          // one of the choices
    optional_choice, // [one of the choices]
    word,            // one word
    take,            // FIELD KIND [WORDS...]
};

struct prop_line {
    const char* keyword;
    prop_args args;
    std::vector<std::string> choices;
};

const prop_line k_prop_lines[] = {
    {"state", prop_args::optional_field, {}},
    {"string_tunable", prop_args::none, {}},
    {"memory_words", prop_args::fields, {}},
    {"manager_ee", prop_args::none, {}},
    {"tune", prop_args::optional_choice, {"limits"}},
    {"unnumbered", prop_args::none, {}},
    {"order", prop_args::choice, {"node_output", "can_network", "delay", "can_write", "can_read"}},
    {"unordered_output", prop_args::field, {}},
    {"plain_cname", prop_args::none, {}},
    {"platform", prop_args::choice, {"calvex", "orvant_ii", "multi_cpu_log"}},
    {"header", prop_args::choice, {"ethernet", "loadshare"}},
    {"binding", prop_args::none, {}},
    {"lock_default", prop_args::word, {}},
    {"takes", prop_args::take, {"names", "storage", "quoted_number", "choices", "unquoted", "any_case", "quoted"}},
};

const prop_line* find_prop_line(const std::string& kw) {
    for (const prop_line& p : k_prop_lines)
        if (kw == p.keyword) return &p;
    return nullptr;
}

// A double-quoted choice word: "TEXT", without blanks or further quotes inside.
bool is_quoted_word(const std::string& w) {
    return w.size() >= 3 && w.front() == '"' && w.back() == '"' && w.find('"', 1) == w.size() - 1;
}

// A takes line `FIELD KIND [WORDS...]` of template `t`; its field is checked once the
// template is whole (check_properties).
void take_line(Template& t, const std::string& file, const prop_line& p, const std::string& rest, int lineno) {
    const std::string where = " of template " + t.name;
    std::istringstream in(rest);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    const std::string form =
        "takes FIELD names NAME... | storage PREFIX... | quoted | quoted_number LO HI | choices \"CHOICE\"... | "
        "unquoted | any_case";
    bool ok = w.size() >= 2 && is_name(w[0]) && std::find(p.choices.begin(), p.choices.end(), w[1]) != p.choices.end();
    Take k;
    if (ok) {
        k.field = w[0];
        k.kind = w[1];
        k.words.assign(w.begin() + 2, w.end());
        k.line = lineno;
        const size_t n = k.words.size();
        if (k.kind == "names" || k.kind == "storage") {
            ok = n >= 1;
            for (const std::string& x : k.words) ok = ok && is_name(x);
        } else if (k.kind == "quoted_number") {
            int lo = 0, hi = 0;
            ok = n == 2 && parse_int(k.words[0], lo) && parse_int(k.words[1], hi) && lo <= hi;
        } else if (k.kind == "choices") {
            ok = n >= 1;
            for (const std::string& x : k.words) ok = ok && is_quoted_word(x);
        } else {
            ok = n == 0;
        }
    }
    if (!ok) {
        error_at(file, lineno, "the takes line" + where + " must read '" + form + "'");
        return;
    }
    for (const Take& seen : t.props.takes)
        if (seen.field == k.field && seen.kind == k.kind) {
            error_at(file, lineno, "second takes " + k.field + " " + k.kind + " line" + where + " (first at line " +
                                       std::to_string(seen.line) + ")");
            return;
        }
    t.props.takes.push_back(k);
}

// One type property line `kw rest` of template `t`; `group` is the group it stands in,
// empty outside a group. The fields it names are checked once the template is whole.
void property_line(Template& t, const std::string& file, const std::string& kw, const std::string& rest, int lineno,
                   const std::string& group) {
    const prop_line& p = *find_prop_line(kw);
    const std::string where = " of template " + t.name;
    if (!group.empty()) error_at(file, lineno, "'" + kw + "' inside group " + group);
    if (p.args == prop_args::take) {
        take_line(t, file, p, rest, lineno);
        return;
    }
    auto seen = t.props.lines.find(kw);
    if (seen != t.props.lines.end()) {
        error_at(file, lineno, "second " + kw + " line" + where + " (first at line " +
                                   std::to_string(seen->second.second) + ")");
        return;
    }
    std::istringstream in(rest);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    const size_t n = w.size();
    bool ok = true;
    std::string form = kw;
    const std::string choices = [&] {
        std::string c;
        for (const std::string& x : p.choices) c += (c.empty() ? "" : "|") + x;
        return c;
    }();
    switch (p.args) {
        case prop_args::none:
            ok = n == 0;
            break;
        case prop_args::optional_field:
            ok = n <= 1;
            form += " [FIELD]";
            break;
        case prop_args::field:
            ok = n == 1;
            form += " FIELD";
            break;
        case prop_args::fields:
            ok = n >= 1;
            form += " FIELD...";
            break;
        case prop_args::choice:
            ok = n == 1;
            form += " " + choices;
            break;
        case prop_args::optional_choice:
            ok = n <= 1;
            form += " [" + choices + "]";
            break;
        case prop_args::word:
            ok = n == 1;
            form += " WORD";
            break;
        case prop_args::take:  // take_line
            break;
    }
    if (ok && (p.args == prop_args::choice || p.args == prop_args::optional_choice))
        for (const std::string& x : w)
            if (std::find(p.choices.begin(), p.choices.end(), x) == p.choices.end()) ok = false;
    if (ok && (p.args == prop_args::optional_field || p.args == prop_args::field || p.args == prop_args::fields))
        for (const std::string& x : w)
            if (!is_name(x)) ok = false;
    if (!ok) {
        error_at(file, lineno, "the " + kw + " line" + where + " must read '" + form + "'");
        return;
    }
    t.props.lines[kw] = {w, lineno};
}

bool is_element(const Field& f);

// The element of the template's own field array (no group member) named `name`, and
// its position; null when there is none.
const Field* top_element(const std::vector<Field>& list, const std::string& name, int* position = nullptr) {
    int pos = 0;
    for (const Field& f : list) {
        if (!is_element(f)) continue;
        if (f.name == name) {
            if (position != nullptr) *position = pos;
            return &f;
        }
        ++pos;
    }
    return nullptr;
}

// The element named `name` at any level of `list` (group members too); null when none.
const Field* find_field_anywhere(const std::vector<Field>& list, const std::string& name) {
    for (const Field& f : list) {
        if (f.name == name && is_element(f)) return &f;
        if (const Field* m = find_field_anywhere(f.members, name)) return m;
    }
    return nullptr;
}

// The fields that the property lines of `t` name are fields of `t`: the field of a
// state line and an unordered_output line an element of the template's own field array
// (an output for unordered_output), those of a memory_words line outputs at any level.
void check_properties(const Template& t) {
    const Props& p = t.props;
    const std::string where = " of template " + t.name;
    auto is_output = [](const Field* f) { return f != nullptr && f->direction.find('>') != std::string::npos; };
    if (p.has("state") && !p.words("state").empty() && top_element(t.fields, p.words("state")[0]) == nullptr)
        error_at(t.file, p.lines.at("state").second,
                 "state line names " + p.words("state")[0] + ", no element" + where);
    if (p.has("unordered_output") && !is_output(top_element(t.fields, p.words("unordered_output")[0])))
        error_at(t.file, p.lines.at("unordered_output").second,
                 "unordered_output line names " + p.words("unordered_output")[0] + ", no output element" + where);
    if (p.has("memory_words"))
        for (const std::string& name : p.words("memory_words"))
            if (!is_output(find_field_anywhere(t.fields, name)))
                error_at(t.file, p.lines.at("memory_words").second,
                         "memory_words line names " + name + ", no output field" + where);
    // A takes line names an input or parameter (at any level) of the type its kind is
    // for: names, storage and quoted a number, boolean or time field, quoted_number a
    // choice or integer field, the others a choice field.
    for (const Take& k : p.takes) {
        const Field* f = find_field_anywhere(t.fields, k.field);
        const bool value_line =
            f != nullptr && (f->direction.find('<') != std::string::npos || f->direction.find(':') != std::string::npos);
        if (!value_line || f->values.empty()) {
            error_at(t.file, k.line, "takes line names " + k.field + ", no input or parameter" + where);
            continue;
        }
        const char type = f->values[0][0];
        const bool value_kind = k.kind == "names" || k.kind == "storage" || k.kind == "quoted";
        const std::string types = value_kind ? "ABIUT" : k.kind == "quoted_number" ? "\"IU" : "\"";
        if (types.find(type) == std::string::npos)
            error_at(t.file, k.line,
                     "takes " + k.kind + " line names " + k.field +
                         (value_kind                   ? ", which is no number, boolean or time field"
                          : k.kind == "quoted_number" ? ", which is no choice or integer field"
                                                      : ", which is no choice field") +
                         where);
    }
}

struct Parser {
    std::vector<Template>& out;
    std::string file;

    Template* cur = nullptr;
    bool in_template = false;
    std::vector<std::pair<Field*, int>> open;  // open groups and the line that opened them
    Field* last_row = nullptr;  // the field or group row a means line may follow, else null

    void finish_template(int lineno, bool at_eof) {
        for (auto& g : open) error_at(file, g.second, "group " + g.first->name + " not closed by endgroup");
        open.clear();
        if (cur != nullptr && cur->description.empty())
            error_at(file, cur->line, "template " + cur->name + " has no description line");
        if (at_eof && in_template) error_at(file, lineno, "template " + cur->name + " not closed by end");
        if (cur != nullptr && cur->reg.enable) {
            const Registry& r = cur->reg;
            if (r.generator.empty() || r.generator == "none")
                error_at(file, r.enable_line, "enable line of template " + cur->name + " without a generator");
            bool has_enable = false;
            for (const Field& f : cur->fields)
                if (f.name == "B_ENABLE" && f.kind == 0 && !f.direction.empty()) has_enable = true;
            if (!has_enable)
                error_at(file, r.enable_line, "enable line of template " + cur->name + ", which has no B_ENABLE field");
        }
        in_template = false;
    }

    // Common checks of a field or group row; cells are in the order
    // NAME | description | direction | flags | values | default | range | mark.
    void fill_row(Field& f, const std::vector<std::string>& c, int lineno, const char* what) {
        f.name = c[0];
        f.description = c[1];
        f.direction = c[2];
        f.flags = c[3];
        f.default_value = c[5];
        f.range = c[6];
        f.mark = c[7];
        if (!is_name(f.name)) error_at(file, lineno, std::string("bad ") + what + " name '" + f.name + "'");
        if (!f.direction.empty() &&
            std::find(std::begin(k_directions), std::end(k_directions), f.direction) == std::end(k_directions))
            error_at(file, lineno, "bad direction '" + f.direction + "' of " + what + " " + f.name);
        std::string err;
        if (!c[4].empty()) {
            if (!parse_values(c[4], f.values, err))
                error_at(file, lineno, err + " of " + what + " " + f.name);
            else if (k_type_letters.find(f.values[0][0]) == std::string::npos)
                error_at(file, lineno,
                         "unknown type letter '" + f.values[0].substr(0, 1) + "' of " + what + " " + f.name);
        } else if (f.kind == 0 && !f.direction.empty()) {
            error_at(file, lineno, "field " + f.name + " has a direction but no values (type)");
        }
        for (char ch : f.flags)
            if (k_flag_letters.find(ch) == std::string::npos)
                error_at(file, lineno, std::string("unknown flag letter '") + ch + "' of " + what + " " + f.name);
        if (!valid_mark(f.mark)) error_at(file, lineno, "bad mark '" + f.mark + "' of " + what + " " + f.name);
    }

    // generator FN [PASSES] | generator none [PASSES] | prepass FN STAGE SEQ | enable
    void registry_line(const std::string& kw, const std::string& rest, int lineno) {
        Registry& r = cur->reg;
        std::istringstream words(rest);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        const std::string where = " of template " + cur->name;
        if (!open.empty()) error_at(file, lineno, "'" + kw + "' inside group " + open.back().first->name);
        if (kw == "generator") {
            if (r.generator_line != 0) {
                error_at(file, lineno, "second generator line" + where);
                return;
            }
            r.generator_line = lineno;
            if (w.empty() || w.size() > 2) {
                error_at(file, lineno, "generator line needs 'generator FN [PASSES]'" + where);
                return;
            }
            r.generator = w[0];
            r.passes = w.size() == 2 ? w[1] : "groups";
            if (r.generator != "none" && !is_function_name(r.generator))
                error_at(file, lineno, "bad generator name '" + r.generator + "'" + where);
            if (std::find(std::begin(k_passes), std::end(k_passes), r.passes) == std::end(k_passes))
                error_at(file, lineno, "unknown pass '" + r.passes + "'" + where);
        } else if (kw == "prepass") {
            if (r.prepass_line != 0) {
                error_at(file, lineno, "second prepass line" + where);
                return;
            }
            r.prepass_line = lineno;
            if (w.size() != 3) {
                error_at(file, lineno, "prepass line needs 'prepass FN STAGE SEQ'" + where);
                return;
            }
            r.prepass = w[0];
            r.stage = w[1];
            if (!is_function_name(r.prepass)) error_at(file, lineno, "bad pre-pass name '" + r.prepass + "'" + where);
            if (std::find(std::begin(k_stages), std::end(k_stages), r.stage) == std::end(k_stages))
                error_at(file, lineno, "unknown pre-pass stage '" + r.stage + "'" + where);
            if (!parse_int(w[2], r.seq) || r.seq < 0)
                error_at(file, lineno, "bad pre-pass sequence number '" + w[2] + "'" + where);
        } else {
            if (!w.empty()) error_at(file, lineno, "text after 'enable'" + where);
            if (r.enable_line != 0) error_at(file, lineno, "second enable line" + where);
            r.enable = true;
            r.enable_line = lineno;
        }
    }

    // parent PARENT WRITER MODEL [FIELD | FIELD..FIELD]
    void parent_line(const std::string& rest, int lineno) {
        std::istringstream words(rest);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        const std::string where = " of template " + cur->name;
        if (!open.empty()) error_at(file, lineno, "'parent' inside group " + open.back().first->name);
        if (w.size() != 3 && w.size() != 4) {
            error_at(file, lineno, "parent line needs 'parent PARENT WRITER MODEL [FIELDS]'" + where);
            return;
        }
        ChildLine c;
        c.parent = w[0];
        c.writer = w[1];
        c.model = w[2];
        c.line = lineno;
        if (!is_name(c.parent)) error_at(file, lineno, "bad parent name '" + c.parent + "'" + where);
        for (const std::string* fn : {&c.writer, &c.model})
            if (*fn != "none" && !is_function_name(*fn))
                error_at(file, lineno, "bad function name '" + *fn + "' in the parent line" + where);
        if (c.writer == "none" && c.model == "none")
            error_at(file, lineno, "parent line with neither a writer nor a model" + where);
        if (w.size() == 4) {
            const size_t dots = w[3].find("..");
            c.first_field = w[3].substr(0, dots);
            c.last_field = dots == std::string::npos ? c.first_field : w[3].substr(dots + 2);
            if (!is_name(c.first_field) || !is_name(c.last_field))
                error_at(file, lineno, "bad field range '" + w[3] + "' in the parent line" + where);
        }
        for (const ChildLine& other : cur->parents)
            if (other.parent == c.parent) {
                error_at(file, lineno,
                         "second parent line for " + c.parent + where + " (first at line " +
                             std::to_string(other.line) + ")");
                return;
            }
        cur->parents.push_back(std::move(c));
    }

    // about TEXT (what the block does, once per template) or means TEXT (what the field
    // or group row just before it does; "-" where nothing says).
    void meaning_line(const std::string& kw, const std::string& rest, int lineno, Field* row) {
        if (!in_template) {
            error_at(file, lineno, "'" + kw + "' outside a template");
            return;
        }
        if (rest.empty()) {
            error_at(file, lineno, "empty " + kw + " line of template " + cur->name);
            return;
        }
        if (kw == "about") {
            if (cur->about_line != 0)
                error_at(file, lineno, "second about line of template " + cur->name);
            else if (!open.empty())
                error_at(file, lineno, "about line inside group " + open.back().first->name);
            cur->about = rest;
            cur->about_line = lineno;
            return;
        }
        if (row == nullptr) {
            error_at(file, lineno, "means line of template " + cur->name + " that follows no field or group row");
            return;
        }
        row->means = rest;
        row->means_line = lineno;
    }

    void parse() {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error_at(file, 0, "cannot open file");
            return;
        }
        std::string raw;
        int lineno = 0;
        std::string last_name;  // order check within the file
        while (std::getline(in, raw)) {
            ++lineno;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            std::string line = trim(raw);
            if (line.empty() || line[0] == '#') continue;
            size_t sp = line.find_first_of(" \t");
            std::string kw = line.substr(0, sp);
            std::string rest = sp == std::string::npos ? std::string() : trim(line.substr(sp));
            Field* row = last_row;
            last_row = nullptr;
            if (kw == "about" || kw == "means") {
                meaning_line(kw, rest, lineno, row);
                continue;
            }
            if (find_prop_line(kw) != nullptr) {
                if (!in_template)
                    error_at(file, lineno, "'" + kw + "' outside a template");
                else
                    property_line(*cur, file, kw, rest, lineno, open.empty() ? "" : open.back().first->name);
                continue;
            }
            if (kw == "template") {
                if (in_template) {
                    error_at(file, lineno, "template " + cur->name + " not closed by end before this template");
                    finish_template(lineno, false);
                }
                std::istringstream head(rest);
                std::string name, cat, extra;
                head >> name >> cat >> extra;
                Template t;
                t.name = name;
                t.category = cat;
                t.file = file;
                t.line = lineno;
                if (!is_name(name)) error_at(file, lineno, "bad template name '" + name + "'");
                if (std::find(std::begin(k_categories), std::end(k_categories), cat) == std::end(k_categories))
                    error_at(file, lineno, "unknown category word '" + cat + "' of template " + name);
                if (!extra.empty()) error_at(file, lineno, "text after the category word of template " + name);
                if (!last_name.empty() && !(last_name < name))
                    error_at(file, lineno,
                             "template " + name + " is not in ascending byte-wise order (it follows " + last_name +
                                 ")");
                last_name = name;
                out.push_back(std::move(t));
                cur = &out.back();
                in_template = true;
                continue;
            }
            if (kw != "description" && kw != "field" && kw != "help" && kw != "group" && kw != "endgroup" &&
                kw != "end" && kw != "generator" && kw != "prepass" && kw != "enable" && kw != "parent") {
                error_at(file, lineno, "unknown keyword '" + kw + "'");
                continue;
            }
            if (!in_template) {
                error_at(file, lineno, "'" + kw + "' outside a template");
                continue;
            }
            if (kw == "end") {
                if (!rest.empty()) error_at(file, lineno, "text after 'end'");
                finish_template(lineno, false);
                continue;
            }
            if (kw == "description") {
                if (!cur->description.empty())
                    error_at(file, lineno, "second description line of template " + cur->name);
                else if (rest.empty())
                    error_at(file, lineno, "empty description of template " + cur->name);
                cur->description = rest;
                continue;
            }
            if (kw == "generator" || kw == "prepass" || kw == "enable") {
                registry_line(kw, rest, lineno);
                continue;
            }
            if (kw == "parent") {
                parent_line(rest, lineno);
                continue;
            }
            std::vector<Field>& list = open.empty() ? cur->fields : open.back().first->members;
            if (kw == "endgroup") {
                if (!rest.empty()) error_at(file, lineno, "text after 'endgroup'");
                if (open.empty())
                    error_at(file, lineno, "'endgroup' without an open group");
                else
                    open.pop_back();
                continue;
            }
            Field f;
            f.file = file;
            f.line = lineno;
            if (kw == "help") {
                // The text is everything after the keyword and one blank, so a help
                // line may keep leading blanks of its own.
                f.description = sp == std::string::npos ? std::string() : line.substr(sp + 1);
                list.push_back(std::move(f));
                continue;
            }
            std::vector<std::string> cells = split_cells(rest);
            if (kw == "field") {
                if (cells.size() != 8) {
                    error_at(file, lineno,
                             "field row needs 8 columns 'NAME | description | direction | flags | values | default | "
                             "range | mark', found " +
                                 std::to_string(cells.size()));
                    continue;
                }
                fill_row(f, cells, lineno, "field");
            } else {  // group
                if (cells.size() != 10) {
                    error_at(file, lineno,
                             "group row needs 10 columns 'NAME | description | direction | flags | values | default "
                             "| range | mark | min | max', found " +
                                 std::to_string(cells.size()));
                    continue;
                }
                f.kind = 1;
                fill_row(f, cells, lineno, "group");
                if (!parse_int(cells[8], f.min_count) || !parse_int(cells[9], f.max_count) || f.min_count < 0 ||
                    f.min_count > f.max_count)
                    error_at(file, lineno,
                             "bad instance bounds '" + cells[8] + "' '" + cells[9] + "' of group " + f.name);
            }
            for (const Field& other : list)
                if (!f.name.empty() && other.name == f.name)
                    error_at(file, lineno,
                             "name " + f.name + " repeats the one of line " + std::to_string(other.line));
            list.push_back(std::move(f));
            last_row = &list.back();
            if (kw == "group") open.push_back({&list.back(), lineno});
        }
        if (in_template) finish_template(lineno, true);
    }
};

void check_groups_nonempty(const std::vector<Field>& list) {
    for (const Field& f : list)
        if (f.kind == 1) {
            bool any = false;
            for (const Field& m : f.members)
                if (m.kind == 1 || !m.direction.empty()) any = true;
            if (!any) error_at(f.file, f.line, "group " + f.name + " has no member that gives an element");
            check_groups_nonempty(f.members);
        }
}

// ---------------------------------------------------------------- tables

std::string c_string(const std::string& s) {
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += static_cast<char>(c);
        } else if (c == '\n') {
            r += "\\n";
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            r += buf;
        } else if (c == '?') {
            r += "\\?";  // no trigraphs
        } else {
            r += static_cast<char>(c);
        }
    }
    return r + "\"";
}

struct Tables {
    std::vector<std::string> value_rows;
    std::vector<std::string> field_rows;
    int n_values = 0;
    int n_fields = 0;

    // Number of field records that a list needs, members included.
    static int count_fields(const std::vector<Field>& list) {
        int n = 0;
        for (const Field& f : list) n += 1 + count_fields(f.members);
        return n;
    }

    std::string field_ptr(int idx) const { return idx < 0 ? "nullptr" : "&k_fields[" + std::to_string(idx) + "]"; }

    // Emits the list at consecutive indices starting at `base`; the members of a
    // group follow the whole list. Returns the index of the first record.
    int emit_list(const std::vector<Field>& list) {
        const int base = n_fields;
        n_fields += static_cast<int>(list.size());
        field_rows.resize(n_fields);
        for (size_t i = 0; i < list.size(); ++i) {
            const Field& f = list[i];
            int first_member = -1;
            if (!f.members.empty()) first_member = emit_list(f.members);
            std::string values = "nullptr";
            if (!f.values.empty()) {
                values = "&k_values[" + std::to_string(n_values) + "]";
                for (size_t v = 0; v < f.values.size(); ++v) {
                    std::string next =
                        v + 1 < f.values.size() ? "&k_values[" + std::to_string(n_values + 1) + "]" : "nullptr";
                    value_rows.push_back("    {" + c_string(f.values[v]) + ", " + next + "},");
                    ++n_values;
                }
            }
            int idx = base + static_cast<int>(i);
            std::string row = "    {" + field_ptr(i == 0 ? -1 : idx - 1) + ", " +
                              field_ptr(i + 1 < list.size() ? idx + 1 : -1) + ", " + c_string(f.name) + ", " +
                              c_string(f.description) + ", " + std::to_string(f.kind) + ", " + c_string(f.direction) +
                              ", " + c_string(f.flags) + ", " + values + ", " + c_string(f.default_value) + ", " +
                              c_string(f.range) + ", " + c_string(f.mark) + ", " + std::to_string(f.min_count) + ", " +
                              std::to_string(f.max_count) + ", " + field_ptr(first_member) + "},";
            field_rows[idx] = row;
        }
        return list.empty() ? -1 : base;
    }
};

// The type properties of the templates with property lines: a template_props row each
// (designated members in the order of the struct, so that members a template does not
// set keep their defaults), the null-ended name lists they point to before them.
// `refs[i]` becomes the props member of template i's row: ", &k_props[n]", or empty.
std::string props_table(const std::vector<Template>& tpls, std::vector<std::string>& refs) {
    std::ostringstream lists, rows;
    int n_rows = 0, n_lists = 0;
    refs.assign(tpls.size(), "");
    for (size_t i = 0; i < tpls.size(); ++i) {
        const Props& p = tpls[i].props;
        if (p.lines.empty() && p.takes.empty()) continue;
        std::vector<std::string> m;
        auto word = [&](const char* kw) { return p.words(kw).empty() ? std::string() : p.words(kw)[0]; };
        if (p.has("state")) {
            m.push_back(".state = true");
            int pos = -1;
            if (!word("state").empty() && top_element(tpls[i].fields, word("state"), &pos) != nullptr)
                m.push_back(".state_field = " + std::to_string(pos));
        }
        if (p.has("string_tunable")) m.push_back(".string_tunable = true");
        if (p.has("memory_words")) {
            lists << "const char* const k_names_" << n_lists << "[] = {";
            for (const std::string& w : p.words("memory_words")) lists << c_string(w) << ", ";
            lists << "nullptr};\n";
            m.push_back(".memory_words = k_names_" + std::to_string(n_lists++));
        }
        if (p.has("manager_ee")) m.push_back(".manager_ee = true");
        if (p.has("tune")) m.push_back(".tune = true");
        if (p.has("tune") && word("tune") == "limits") m.push_back(".tune_limits = true");
        if (p.has("unnumbered")) m.push_back(".unnumbered = true");
        if (p.has("order")) m.push_back(".order = type_order::" + word("order"));
        if (p.has("unordered_output")) m.push_back(".unordered_output = " + c_string(word("unordered_output")));
        if (p.has("plain_cname")) m.push_back(".plain_cname = true");
        if (p.has("platform")) m.push_back(".platform = type_platform::" + word("platform"));
        if (p.has("header")) m.push_back(".header = type_header::" + word("header"));
        if (p.has("binding")) m.push_back(".binding = true");
        if (p.has("lock_default")) m.push_back(".lock_default = " + c_string(word("lock_default")));
        if (!p.takes.empty()) {
            std::ostringstream list;
            const int n_takes = n_lists++;
            list << "const template_take k_takes_" << n_takes << "[] = {";
            for (const Take& k : p.takes) {
                std::string words = "nullptr";
                long lo = 0, hi = 0;
                if (k.kind == "quoted_number") {
                    lo = std::atol(k.words[0].c_str());
                    hi = std::atol(k.words[1].c_str());
                } else if (!k.words.empty()) {
                    lists << "const char* const k_names_" << n_lists << "[] = {";
                    for (const std::string& w : k.words) lists << c_string(w) << ", ";
                    lists << "nullptr};\n";
                    words = "k_names_" + std::to_string(n_lists++);
                }
                list << "{" << c_string(k.field) << ", take_kind::" << k.kind << ", " << words << ", " << lo << ", " << hi
                     << "}, ";
            }
            list << "{}};\n";
            lists << list.str();
            m.push_back(".takes = k_takes_" + std::to_string(n_takes));
        }
        rows << "    {";
        for (size_t k = 0; k < m.size(); ++k) rows << (k ? ", " : "") << m[k];
        rows << "},  // " << tpls[i].name << "\n";
        refs[i] = ", &k_props[" + std::to_string(n_rows++) + "]";
    }
    if (n_rows == 0) return lists.str();
    return lists.str() + "const template_props k_props[" + std::to_string(n_rows) + "] = {\n" + rows.str() + "};\n";
}

std::string make_tables(const std::vector<Template>& tpls) {
    Tables t;
    std::vector<int> firsts;
    for (const Template& tp : tpls) firsts.push_back(t.emit_list(tp.fields));
    std::ostringstream o;
    o << "// Generated by tplgen from coder/templates/data/*.tpl. Do not edit.\n";
    o << "#include \"template_lib.h\"\n\n";
    o << "namespace {\n";
    if (t.n_values > 0) {
        o << "extern const template_value k_values[" << t.n_values << "];\n";
        o << "const template_value k_values[" << t.n_values << "] = {\n";
        for (const std::string& r : t.value_rows) o << r << "\n";
        o << "};\n";
    }
    if (t.n_fields > 0) {
        o << "extern const template_field k_fields[" << t.n_fields << "];\n";
        o << "const template_field k_fields[" << t.n_fields << "] = {\n";
        for (const std::string& r : t.field_rows) o << r << "\n";
        o << "};\n";
    }
    std::vector<std::string> props;
    o << props_table(tpls, props);
    if (!tpls.empty()) {
        o << "extern const template_rec k_templates[" << tpls.size() << "];\n";
        o << "const template_rec k_templates[" << tpls.size() << "] = {\n";
        for (size_t i = 0; i < tpls.size(); ++i) {
            const Template& tp = tpls[i];
            o << "    {" << c_string(tp.name) << ", " << c_string(tp.category) << ", " << c_string(tp.description)
              << ", " << t.field_ptr(firsts[i]) << ", "
              << (i + 1 < tpls.size() ? "&k_templates[" + std::to_string(i + 1) + "]" : std::string("nullptr"))
              << props[i] << "},\n";
        }
        o << "};\n";
    }
    o << "}  // namespace\n\n";
    o << "extern const template_library g_template_library = {" << (tpls.empty() ? "nullptr" : "&k_templates[0]")
      << ", 1.0};\n";
    o << "extern const int g_template_count = " << tpls.size() << ";\n";
    return o.str();
}


// ---------------------------------------------------------------- field positions

bool is_element(const Field& f) { return f.kind == 1 || !f.direction.empty(); }

// Field names that the C and C++ libraries define as macros: their constant is the
// name with "_pos" added, since the macro would replace the name wherever it is read.
const std::set<std::string> k_library_macros = {
    "TMP_MAX", "EOF", "NULL", "BUFSIZ", "FILENAME_MAX", "FOPEN_MAX", "L_tmpnam", "SEEK_SET", "SEEK_CUR",
    "SEEK_END", "EXIT_SUCCESS", "EXIT_FAILURE", "RAND_MAX", "MB_CUR_MAX", "CHAR_BIT", "CHAR_MAX", "CHAR_MIN",
    "INT_MAX", "INT_MIN", "LONG_MAX", "LONG_MIN", "SHRT_MAX", "SHRT_MIN", "UINT_MAX", "ULONG_MAX", "USHRT_MAX",
    "SCHAR_MAX", "SCHAR_MIN", "UCHAR_MAX", "PATH_MAX", "NAME_MAX", "EDOM", "ERANGE", "EILSEQ", "errno",
    "assert", "stdin", "stdout", "stderr", "HUGE_VAL", "INFINITY", "NAN", "FLT_MAX", "DBL_MAX", "TRUE", "FALSE",
    "SIGINT", "SIGTERM", "SIGABRT", "SIGFPE", "SIGILL", "SIGSEGV", "CLOCKS_PER_SEC", "WEOF", "unix", "linux"};

std::string const_name(const std::string& field) {
    return k_library_macros.count(field) != 0 ? field + "_pos" : field;
}

// One constant per element of a field list, named after the field; a repeat group
// also gets a namespace <group>_m with the positions of its members in an instance.
void field_consts(std::ostringstream& o, const std::vector<Field>& list, const std::string& indent,
                  const std::string& where) {
    std::set<std::string> seen;
    int pos = 0;
    for (const Field& f : list) {
        if (!is_element(f)) continue;
        if (!seen.insert(f.name).second)
            error_at(f.file, f.line, "field " + f.name + " named twice in " + where);
        o << indent << "inline constexpr int " << const_name(f.name) << " = " << pos << ";\n";
        if (f.kind == 1) {
            o << indent << "namespace " << f.name << "_m {\n";
            field_consts(o, f.members, indent + "    ", where + "." + f.name);
            o << indent << "}  // namespace " << f.name << "_m\n";
        }
        ++pos;
    }
    o << indent << "inline constexpr int element_count = " << pos << ";\n";
}

std::string make_fields(const std::vector<Template>& tpls) {
    std::ostringstream o;
    o << "// Generated by tplgen from coder/templates/data/*.tpl. Do not edit.\n";
    o << "// The position of every field of every template in a block's field array, named\n";
    o << "// after the field: fld::<template>::<field>. The members of a repeat group are\n";
    o << "// numbered within one instance: fld::<template>::<group>_m::<member>. A field named\n";
    o << "// like a macro of the C library (TMP_MAX) has \"_pos\" added to its name.\n";
    o << "#pragma once\n\n";
    o << "namespace fld {\n";
    for (const Template& tp : tpls) {
        if (!is_name(tp.name) || (tp.name[0] >= '0' && tp.name[0] <= '9')) {
            error_at(tp.file, tp.line, "template name " + tp.name + " is no C++ name");
            continue;
        }
        o << "namespace " << tp.name << " {\n";
        field_consts(o, tp.fields, "", tp.name);
        o << "}  // namespace " << tp.name << "\n";
    }
    o << "}  // namespace fld\n";
    return o.str();
}

// ---------------------------------------------------------------- registry rows

// One row per template with a generator line, in the order of the template names:
//   {"TYPE", generator, passes, position of B_ENABLE where the enable rule wraps it, else -1},
// a generator named "none" is a null pointer (the block is taken without code).
std::string make_generator_rows(const std::vector<Template>& tpls) {
    std::ostringstream o;
    o << "// Generated by tplgen from the generator lines of coder/templates/data/*.tpl. Do not edit.\n";
    for (const Template& tp : tpls) {
        const Registry& r = tp.reg;
        if (r.generator.empty()) continue;
        const std::string fn = r.generator == "none" ? std::string("nullptr") : "generator_of<" + r.generator + ">";
        int enable_pos = -1;
        if (r.enable) {
            int pos = 0;
            for (const Field& f : tp.fields) {
                if (!is_element(f)) continue;
                if (f.name == "B_ENABLE") enable_pos = pos;
                ++pos;
            }
        }
        o << "    {" << c_string(tp.name) << ", " << fn << ", code_pass::" << r.passes << ", " << enable_pos
          << "},\n";
    }
    return o.str();
}

// One row per template with a prepass line, in the order of the run: by stage, then
// by sequence number within the stage, which no two rows of a stage share.
std::string make_prepass_rows(const std::vector<Template>& tpls) {
    std::vector<const Template*> rows;
    for (const Template& tp : tpls)
        if (!tp.reg.prepass.empty()) rows.push_back(&tp);
    auto stage_index = [](const std::string& s) {
        return std::find(std::begin(k_stages), std::end(k_stages), s) - std::begin(k_stages);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const Template* a, const Template* b) {
        const auto sa = stage_index(a->reg.stage), sb = stage_index(b->reg.stage);
        return sa != sb ? sa < sb : a->reg.seq < b->reg.seq;
    });
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i]->reg.stage == rows[i - 1]->reg.stage && rows[i]->reg.seq == rows[i - 1]->reg.seq)
            error_at(rows[i]->file, rows[i]->reg.prepass_line,
                     "pre-pass sequence number " + std::to_string(rows[i]->reg.seq) + " of stage " +
                         rows[i]->reg.stage + " repeats the one of template " + rows[i - 1]->name);
    std::ostringstream o;
    o << "// Generated by tplgen from the prepass lines of coder/templates/data/*.tpl. Do not edit.\n";
    for (const Template* tp : rows)
        o << "    {" << c_string(tp->name) << ", " << tp->reg.prepass << ", prepass_stage::" << tp->reg.stage << "},\n";
    return o.str();
}

// ---------------------------------------------------------------- child rows

// The position of the element named `name` in a template's field array, or -1.
int element_position(const Template& tp, const std::string& name) {
    int pos = 0;
    for (const Field& f : tp.fields) {
        if (!is_element(f)) continue;
        if (f.name == name) return pos;
        ++pos;
    }
    return -1;
}

// One row of the child table (core/child_types.h) per parent line, ordered by parent,
// then by child type (byte-wise, as the table is searched):
//   {"TYPE", "PARENT", writer, model, first field position, last field position},
// a writer or model "none" is an empty child_fn, a line without fields gives -1, -1.
// The parent must be a template, and the fields fields of its array in order.
std::string make_child_rows(const std::vector<Template>& tpls) {
    std::map<std::string, const Template*> by_name;
    for (const Template& tp : tpls) by_name.emplace(tp.name, &tp);
    std::map<std::pair<std::string, std::string>, std::string> rows;
    for (const Template& tp : tpls)
        for (const ChildLine& c : tp.parents) {
            const auto parent = by_name.find(c.parent);
            if (parent == by_name.end()) {
                error_at(tp.file, c.line, "parent " + c.parent + " of template " + tp.name + " is no template");
                continue;
            }
            int first = -1, last = -1;
            if (!c.first_field.empty()) {
                first = element_position(*parent->second, c.first_field);
                last = element_position(*parent->second, c.last_field);
                for (const auto& [name, pos] : {std::pair{c.first_field, first}, std::pair{c.last_field, last}})
                    if (pos < 0) error_at(tp.file, c.line, "parent " + c.parent + " has no field " + name);
                if (first > last)
                    error_at(tp.file, c.line,
                             "field " + c.last_field + " comes before " + c.first_field + " in parent " + c.parent);
            }
            auto fn = [](const std::string& f) {
                return f == "none" ? std::string("child_fn{}") : "child_fn_of<" + f + ">()";
            };
            rows[{c.parent, tp.name}] = "    {" + c_string(tp.name) + ", " + c_string(c.parent) + ", " +
                                        fn(c.writer) + ", " + fn(c.model) + ", " + std::to_string(first) + ", " +
                                        std::to_string(last) + "},\n";
        }
    std::ostringstream o;
    o << "// Generated by tplgen from the parent lines of coder/templates/data/*.tpl. Do not edit.\n";
    for (const auto& row : rows) o << row.second;
    return o.str();
}

// ---------------------------------------------------------------- listing

std::string md_cell(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '|' || c == '\\') r += '\\';
        r += c;
    }
    return r;
}

std::string join_values(const std::vector<std::string>& v) {
    std::string r;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) r += ",";
        r += v[i];
    }
    return r;
}

// The meaning column: the row's description and its means line ("-": not described).
// The description is left out where the meaning begins with it.
std::string meaning_cell(const Field& f) {
    std::string means = f.means == "-" ? "Not described." : f.means;
    std::string d = f.description;
    while (!d.empty() && (d.back() == '.' || d.back() == ' ')) d.pop_back();
    const auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    if (d.empty() || lower(means).rfind(lower(d), 0) == 0) return md_cell(means);
    if (d.back() != '.' && d.back() != '?' && d.back() != '!' && d.back() != ':') d += '.';
    return md_cell(d + " " + means);
}

// Every template has an about line and every field and group row a means line.
void check_meanings(const Template& t, const std::vector<Field>& list) {
    for (const Field& f : list) {
        if (f.kind == 0 && f.direction.empty()) continue;  // help line
        if (f.means.empty())
            error_at(f.file, f.line, (f.kind == 1 ? "group " : "field ") + f.name + " of template " + t.name +
                                         " has no means line");
        if (f.kind == 1) check_meanings(t, f.members);
    }
}

void list_rows(std::ostringstream& o, const std::vector<Field>& list, const std::string& prefix) {
    int pos = 0;
    for (const Field& f : list) {
        if (f.kind == 0 && f.direction.empty()) continue;  // help line
        std::string p = prefix.empty() ? std::to_string(pos) : prefix + "." + std::to_string(pos);
        if (f.kind == 1) {
            o << "| " << p << " | " << md_cell(f.name) << " | " << md_cell(f.direction) << " | repeat "
              << f.min_count << ".." << f.max_count << " | " << md_cell(f.default_value) << " | "
              << md_cell(f.flags) << " |  | " << meaning_cell(f) << " |\n";
            list_rows(o, f.members, p);
        } else {
            o << "| " << p << " | " << md_cell(f.name) << " | " << md_cell(f.direction) << " | "
              << md_cell(join_values(f.values)) << " | " << md_cell(f.default_value) << " | " << md_cell(f.flags)
              << " | " << md_cell(f.range) << " | " << meaning_cell(f) << " |\n";
        }
        ++pos;
    }
}

// How to read the listing: its columns, the directions, the types and the flags.
const char* const k_listing_legend =
    "## How to read a template\n\n"
    "Each template has a heading (its name, its category and its description), a paragraph on what the block "
    "does, and a table with one row per element of the block's field array, in the order of the record's value "
    "lines in the application file (docs/cdr-format.md):\n\n"
    "- **pos**: the element's position, counted from 0. Help lines are left out; a repeat group is one element "
    "and its members follow as pos.k (in a nested group pos.k.j). The count line of a block record gives the "
    "number of elements.\n"
    "- **name**: the field's name. A repeat group's members end in `_`; an instance's members carry its number "
    "(`IN_1`, `IN_2`; in a nested group `IN_1_2`). A block's main output is the field named like its template: "
    "a reference that names only the block means it.\n"
    "- **dir**: the direction:\n"
    "  - `:` parameter: a value line of the record, fixed when the module is built unless it is tunable;\n"
    "  - `<` input: a value line that holds a constant, a tunable value or a reference to an output of another "
    "block (`<block>.<field>`);\n"
    "  - `>` output: a value the block writes, which other blocks, service tools and operator displays read "
    "(no value line);\n"
    "  - `=` computed: a value the block keeps for itself between passes, its state (no value line);\n"
    "  - `:=` a parameter that always gets storage of its own, so that it can change while the module runs (a "
    "service tool tunes it, or the block recomputes what depends on it);\n"
    "  - `<=` an input that also gets storage of its own.\n"
    "- **type**: the data type of the value: `A` analog (REAL), `B` boolean (QXBOOLEAN: `TRUE` or `FALSE`), "
    "`I` integer (INTEGER), `U` unsigned integer (an IP address), `T` time, `C` text, `F` a file name, `S` the "
    "type of whatever is connected; several letters, any of them. A list of quoted values is the allowed "
    "choices. `%NAME` is a channel: the channel is a block of the template NAME of its own, named with the "
    "board's name, a dot and the field's name. `repeat min..max` is a repeat group and its bounds on the number "
    "of instances.\n"
    "- **default**: the value a field takes when its value line is empty.\n"
    "- **flags**: letters, of which coder acts on four:\n"
    "  - `N`: the input may be connected, its value line naming an output of another block; only such inputs "
    "are resolved and take part in the execution order;\n"
    "  - `T`, `S`, `P`: the value may carry a marker: `*` a tunable value (its start value after the `*`; the "
    "field gets storage of its own, is kept in the save file and can be tuned by a service tool within the "
    "limits of its tune block `<block>.<field>`), `$` a value with storage of its own that is not kept in the "
    "save file, `#` a configurable value (refused on this platform);\n"
    "  - `S` also marks a special-case tune in the service tables (refused in quick configure);\n"
    "  - `C`, `W`, `R`, `X`, `B`, `H`, `b`: kept with the template for the editor; coder does not act on them.\n"
    "- **range**: `(lo hi)` bounds the constants a number input or parameter may be given (`.` for an open end): "
    "coder refuses a constant outside it. On an output or a computed field it only says what values to "
    "expect.\n"
    "- **meaning**: the field's description in the template and what the block does with it; \"Not "
    "described.\" where nothing says more than its name.\n";


std::string make_listing(const std::vector<Template>& tpls) {
    for (const Template& tp : tpls) {
        if (tp.about.empty()) error_at(tp.file, tp.line, "template " + tp.name + " has no about line");
        check_meanings(tp, tp.fields);
    }
    std::ostringstream o;
    o << "# Block template library\n\n";
    o << "Generated by tplgen from coder/templates/data/*.tpl (`cmake --build <dir> --target template-docs`); "
         "do not edit by hand.\n\n";
    o << tpls.size() << " templates, in the order of their names.\n\n";
    o << k_listing_legend;
    for (const Template& tp : tpls) {
        o << "\n## " << tp.name << " (" << tp.category << ") " << tp.description << "\n\n";
        o << tp.about << "\n\n";
        o << "| pos | name | dir | type | default | flags | range | meaning |\n";
        o << "|---|---|---|---|---|---|---|---|\n";
        list_rows(o, tp.fields, "");
    }
    return o.str();
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << path << ": cannot write\n";
        return false;
    }
    out << text;
    out.close();
    if (!out) {
        std::cerr << path << ": write failed\n";
        return false;
    }
    return true;
}

int usage() {
    std::cerr << "usage: tplgen --tables <out.cpp> <files...>\n"
                 "       tplgen --fields <out.h> <files...>\n"
                 "       tplgen --generators <out.inc> <files...>\n"
                 "       tplgen --prepasses <out.inc> <files...>\n"
                 "       tplgen --children <out.inc> <files...>\n"
                 "       tplgen --listing <out.md> <files...>\n"
                 "       tplgen --check <files...>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string mode = argv[1];
    std::string out_path;
    int first_file = 2;
    if (mode == "--tables" || mode == "--fields" || mode == "--listing" || mode == "--generators" ||
        mode == "--prepasses" || mode == "--children") {
        if (argc < 3) return usage();
        out_path = argv[2];
        first_file = 3;
    } else if (mode != "--check") {
        return usage();
    }
    std::vector<Template> all;
    for (int i = first_file; i < argc; ++i) {
        std::vector<Template> part;
        Parser p{part, argv[i], nullptr, false, {}};
        p.parse();
        for (Template& t : part) all.push_back(std::move(t));
    }
    for (const Template& t : all) check_groups_nonempty(t.fields);
    for (const Template& t : all) check_properties(t);
    std::stable_sort(all.begin(), all.end(), [](const Template& a, const Template& b) { return a.name < b.name; });
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i].name == all[i - 1].name)
            error_at(all[i].file, all[i].line,
                     "duplicate template " + all[i].name + " (first at " + all[i - 1].file + ":" +
                         std::to_string(all[i - 1].line) + ")");
    if (g_errors > 0) {
        std::cerr << "tplgen: " << g_errors << " error(s)\n";
        return 1;
    }
    if (mode == "--tables") return write_file(out_path, make_tables(all)) ? 0 : 1;
    if (mode == "--fields") {
        const std::string text = make_fields(all);
        if (g_errors > 0) {
            std::cerr << "tplgen: " << g_errors << " error(s)\n";
            return 1;
        }
        return write_file(out_path, text) ? 0 : 1;
    }
    if (mode == "--generators" || mode == "--prepasses") {
        // Both kinds of rows are made, so that either output refuses what the other would.
        const std::string generators = make_generator_rows(all);
        const std::string prepasses = make_prepass_rows(all);
        const std::string& text = mode == "--generators" ? generators : prepasses;
        if (g_errors > 0) {
            std::cerr << "tplgen: " << g_errors << " error(s)\n";
            return 1;
        }
        return write_file(out_path, text) ? 0 : 1;
    }
    if (mode == "--children") {
        // The child rows, with the checks that need every template (the parents).
        const std::string text = make_child_rows(all);
        if (g_errors > 0) {
            std::cerr << "tplgen: " << g_errors << " error(s)\n";
            return 1;
        }
        return write_file(out_path, text) ? 0 : 1;
    }
    if (mode == "--listing") {
        const std::string text = make_listing(all);
        if (g_errors > 0) {
            std::cerr << "tplgen: " << g_errors << " error(s)\n";
            return 1;
        }
        return write_file(out_path, text) ? 0 : 1;
    }
    make_generator_rows(all);
    make_prepass_rows(all);
    make_child_rows(all);
    if (g_errors > 0) {
        std::cerr << "tplgen: " << g_errors << " error(s)\n";
        return 1;
    }
    return 0;
}
