/*
 * Turns field values into the text of an application file, one value per line in the order of the
 * template's field list. For each block record, the builder looks up the template, walks its
 * fields, descends into repeat groups through two mutually recursive helpers, and appends the
 * finished record to one growing string. Fields without a value still produce an empty line,
 * because position alone ties a line to its field. Records appear in call order, and a bad fixture
 * throws std::runtime_error.
 */
#include "cdr_builder.h"

#include <stdexcept>

#include "template_lib.h"

namespace {
// The null test must come before the std::string is built, since constructing one from a null
// pointer is undefined.
bool is_value_field(const template_field* f) {
    return f->kind == 0 && f->direction != nullptr && (std::string(f->direction).find_first_of("<:") != std::string::npos);
}

void write_group(std::string& out, const template_field* group, const cdr_group& g, const std::string& type);

void write_members(std::string& out, const template_field* first, const std::map<std::string, std::string>& values,
                   std::map<std::string, bool>& used, const std::vector<cdr_group>& nested, const std::string& type) {
    // A nested group is written where its field stands, so the recursion keeps template order at
    // any depth.
    for (const template_field* f = first; f != nullptr; f = f->next) {
        if (f->kind == 1) {
            const cdr_group* g = nullptr;
            for (const cdr_group& c : nested)
                if (c.name == f->name) g = &c;
            if (g == nullptr) throw std::runtime_error(type + ": nested group " + f->name + " needs instances");
            write_group(out, f, *g, type);
            continue;
        }
        if (!is_value_field(f)) continue;
        auto it = values.find(f->name);
        if (it != values.end()) used[f->name] = true;
        out += (it != values.end() ? it->second : std::string()) + "\n";
    }
}

// The count line (members per instance times instances), the instances separated by
// "---", and END_REPEAT.
void write_group(std::string& out, const template_field* group, const cdr_group& g, const std::string& type) {
    if (g.instances.empty()) throw std::runtime_error(type + ": group " + group->name + " needs instances");
    // The count covers all instances: 3 members in 2 instances give 6.
    const int per = field_list_element_count(group->first_member);
    out += std::to_string(per * static_cast<int>(g.instances.size())) + "\n";
    // Stands in when nested is shorter than instances; a template group inside such an instance
    // then throws.
    static const std::vector<cdr_group> none;
    for (size_t i = 0; i < g.instances.size(); ++i) {
        std::map<std::string, bool> member_used;
        write_members(out, group->first_member, g.instances[i], member_used, i < g.nested.size() ? g.nested[i] : none,
                      type);
        out += i + 1 == g.instances.size() ? "END_REPEAT\n" : "---\n";
    }
}
}  // namespace

cdr_app::cdr_app(std::string header) : text_(std::move(header)) {}

cdr_app& cdr_app::raw(const std::string& lines) {
    text_ += lines;
    return *this;
}

cdr_app& cdr_app::sys_info(const std::map<std::string, std::string>& values) {
    return block("SYS_INFO", "_MASTER._SYS_INFO", 1, values);
}

cdr_app& cdr_app::block(const std::string& type, const std::string& name, int id,
                        const std::map<std::string, std::string>& values, const std::vector<cdr_group>& groups) {
    const template_rec* t = find_template(g_template_library.first, type.c_str());
    if (t == nullptr) throw std::runtime_error("no template " + type);
    // Collected apart from text_, so a throw leaves the earlier records unchanged.
    std::string body;
    std::map<std::string, bool> used;
    for (const template_field* f = t->first_field; f != nullptr; f = f->next) {
        if (f->kind == 1) {
            const cdr_group* g = nullptr;
            for (const cdr_group& c : groups)
                if (c.name == f->name) g = &c;
            if (g == nullptr) throw std::runtime_error(type + ": group " + f->name + " needs instances");
            write_group(body, f, *g, type);
            continue;
        }
        if (!is_value_field(f)) continue;
        auto it = values.find(f->name);
        if (it != values.end()) used[f->name] = true;
        body += (it != values.end() ? it->second : std::string()) + "\n";
    }
    // Names of groups and of fields that carry no value are rejected here too, since they are
    // never marked used.
    for (const auto& v : values)
        if (!used.count(v.first)) throw std::runtime_error(type + " has no input or parameter " + v.first);
    text_ += type + "\n" + name + "\n" + std::to_string(template_element_count(t)) + " field count; Block ID = " +
             std::to_string(id) + "\n" + body;
    return *this;
}

std::string cdr_app::text() const { return text_ + "\n"; }
