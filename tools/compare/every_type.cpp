// every_type: writes one application per block template into a directory, for
// runs that compare what two coder binaries write. Each application is the
// system block, optionally a platform block, and one block of the type with
// every input and parameter at its template default (one instance per repeat
// group). Many are refused by coder; the refusal is compared too.
//
//   every_type <out-dir>
//
// For each template T it writes <out-dir>/T/APP.CDR (no platform block) and
// <out-dir>/T.calvex/APP.CDR (with a CPU_RZ5200 block).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "../common/tool_options.h"
#include "template_lib.h"

namespace {

bool is_value_field(const template_field* f) {
    return f->kind == 0 && f->direction != nullptr && std::strpbrk(f->direction, "<:") != nullptr;
}

// The first choice of a quoted value list ("160","80" -> "160" with quotes), else empty.
std::string first_choice(const template_field* f) {
    if (f->values == nullptr || f->values->text == nullptr || f->values->text[0] != '"') return "";
    return f->values->text;
}

void write_list(std::string& out, const template_field* first) {
    for (const template_field* f = first; f != nullptr; f = f->next) {
        if (f->kind == 1) {
            const int per = field_list_element_count(f->first_member);
            out += std::to_string(per) + "\n";
            write_list(out, f->first_member);
            out += "END_REPEAT\n";
            continue;
        }
        if (!is_value_field(f)) continue;
        out += first_choice(f) + "\n";
    }
}

std::string block_text(const template_rec* t, const std::string& name, int id) {
    std::string text = t->name;
    text += '\n';
    text += name;
    text += '\n';
    text += std::to_string(template_element_count(t));
    text += " field count; Block ID = ";
    text += std::to_string(id);
    text += '\n';
    write_list(text, t->first_field);
    return text;
}

bool write_app(const std::string& dir, const std::string& text) {
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    FILE* f = std::fopen((dir + "/APP.CDR").c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    tool_options::check(argc, argv,
                        "usage: every_type <out-dir>\n"
                        "Writes one application per block template (T/APP.CDR, and T.calvex/APP.CDR with a\n"
                        "CPU_RZ5200 block) for the coder comparison of tools/compare.\n",
                        {});
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr,
                     "usage: every_type <out-dir>\n"
                     "Writes one application per block template (T/APP.CDR, and T.calvex/APP.CDR with a\n"
                     "CPU_RZ5200 block) for the coder comparison of tools/compare.\n");
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    const std::string out = argv[1];
    if (::mkdir(out.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(out.c_str());
        return 1;
    }
    const template_rec* sys = find_template(g_template_library.first, "SYS_INFO");
    const template_rec* cpu = find_template(g_template_library.first, "CPU_RZ5200");
    if (sys == nullptr || cpu == nullptr) return 1;
    const std::string header = "%% KEP 3.9 %% 06/03/15 16:34:08\nEND_HDR_INFO\n";
    int n = 0;
    for (const template_rec* t = g_template_library.first; t != nullptr; t = t->next) {
        const std::string type = t->name;
        if (type == "SYS_INFO") continue;
        std::string name = "B";
        name += std::to_string(n);
        const std::string blk = block_text(t, name, 3);
        const std::string sys_text = block_text(sys, "_MASTER._SYS_INFO", 1);
        if (!write_app(out + "/" + type, header + sys_text + blk + "\n")) return 1;
        if (type != "CPU_RZ5200" && type != "ORVANT_II" &&
            !write_app(out + "/" + type + ".calvex", header + sys_text + block_text(cpu, "CPU", 2) + blk + "\n"))
            return 1;
        ++n;
    }
    std::printf("%d templates\n", n);
    return 0;
}
