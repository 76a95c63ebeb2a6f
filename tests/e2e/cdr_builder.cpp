#include "cdr_builder.h"

#include <stdexcept>

#include "template_lib.h"

namespace {
bool is_value_field(const template_field* f) {
    return f->kind == 0 && f->direction != nullptr && (std::string(f->direction).find_first_of("<:") != std::string::npos);
}

void write_members(std::string& out, const template_field* first, const std::map<std::string, std::string>& values,
                   std::map<std::string, bool>& used) {
    for (const template_field* f = first; f != nullptr; f = f->next) {
        if (f->kind == 1) throw std::runtime_error("nested groups are not supported by the fixture builder");
        if (!is_value_field(f)) continue;
        auto it = values.find(f->name);
        if (it != values.end()) used[f->name] = true;
        out += (it != values.end() ? it->second : std::string()) + "\n";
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
    std::string body;
    std::map<std::string, bool> used;
    for (const template_field* f = t->first_field; f != nullptr; f = f->next) {
        if (f->kind == 1) {
            const cdr_group* g = nullptr;
            for (const cdr_group& c : groups)
                if (c.name == f->name) g = &c;
            if (g == nullptr || g->instances.empty()) throw std::runtime_error(type + ": group " + f->name + " needs instances");
            const int per = field_list_element_count(f->first_member);
            body += std::to_string(per * static_cast<int>(g->instances.size())) + "\n";
            for (size_t i = 0; i < g->instances.size(); ++i) {
                std::map<std::string, bool> member_used;
                write_members(body, f->first_member, g->instances[i], member_used);
                body += i + 1 == g->instances.size() ? "END_REPEAT\n" : "---\n";
            }
            continue;
        }
        if (!is_value_field(f)) continue;
        auto it = values.find(f->name);
        if (it != values.end()) used[f->name] = true;
        body += (it != values.end() ? it->second : std::string()) + "\n";
    }
    for (const auto& v : values)
        if (!used.count(v.first)) throw std::runtime_error(type + " has no input or parameter " + v.first);
    text_ += type + "\n" + name + "\n" + std::to_string(template_element_count(t)) + " field count; Block ID = " +
             std::to_string(id) + "\n" + body;
    return *this;
}

std::string cdr_app::text() const { return text_ + "\n"; }
