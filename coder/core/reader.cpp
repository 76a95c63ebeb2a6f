#include "reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blocktree.h"
#include "codeutil.h"
#include "console.h"
#include "outfiles.h"
#include "passes.h"
#include "platform/host.h"
#include "platform_flags.h"
#include "realconst.h"
#include "template_lib.h"
#include "vorev.h"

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

[[noreturn]] void fail(int code) { coder_exit(code); }

// The file being read and the line in hand.
struct cdr_reader {
    FILE* f = nullptr;
    std::string line;      // the line in hand
    bool line_eof = false; // the line in hand was read at end of file
    std::string block;     // the block being read, for messages
    bool kep_section_read = false;
};

// One physical line without its line end; false at end of file.
bool read_physical_line(FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

bool is_option_line(const std::string& line) {
    if (line.size() < 2 || line[0] != '!') return false;
    int n = 0;
    char c = 0;
    return std::sscanf(line.c_str(), "!%d%c", &n, &c) >= 1;
}

// Reads the next line into the line in hand: cut at `limit` with a warning, option
// lines skipped when `options` is set; at end of file the line is empty.
void next_line(cdr_reader& r, size_t limit = k_cdr_line_max, bool options = true) {
    for (;;) {
        if (!read_physical_line(r.f, r.line)) {
            r.line.clear();
            r.line_eof = true;
            return;
        }
        r.line_eof = false;
        if (r.line.size() > limit) {
            r.line.resize(limit);
            con_printf("Truncating a coder input line to the following:\n%s\n", r.line.c_str());
        }
        if (options && is_option_line(r.line)) continue;
        return;
    }
}

// A line that the record needs: end of file here means the file was cut short.
void need_line(const cdr_reader& r) {
    if (r.line_eof) {
        con_printf("\nError: The application file ends inside block %s.\n\n", r.block.c_str());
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

std::string real_constant_of(const std::string& number) { return rclookup(std::strtod(number.c_str(), nullptr)); }

bool starts_number(const std::string& s) {
    return !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-');
}

// Value conversion of a filled element: times to counts, analog literals to constant names.
std::string convert_stored_value(const std::string& value, char type) {
    if (value.empty()) return value;
    if (type == 'T') {
        if (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == ':') return convert_timer(value, 0);
        if (value[0] == '*') return std::string("*").append(convert_timer(value.substr(1), 1));
        if (starts_with_nocase(value, "$mp ")) return value.substr(0, 4) + convert_timer(value.substr(4), 1);
        return value;
    }
    if (type == 'A') {
        if (starts_number(value)) return real_constant_of(value);
        if ((value[0] == '*' || value[0] == '#') && starts_number(value.substr(1)))
            return value.substr(0, 1) + real_constant_of(value.substr(1));
        if (starts_with_nocase(value, "$mp ") && starts_number(value.substr(4)))
            return value.substr(0, 4) + real_constant_of(value.substr(4));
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
    f.value = convert_stored_value(value, type_letter(tf));
    f.instances = std::move(instances);
    for (int& s : f.slots) s = -1;
    f.flags = 0;
    f.spare = 0;
    f.ref_count = f.storage_kind = f.storage_code = 0;
    f.bit_number = -1;
}

int member_element_count(const template_field* first) { return field_list_element_count(first); }

void read_fields(cdr_reader& r, block_rec* block, const template_field* first, const std::string& suffix,
                 std::vector<field_rec>& out);

// Reads a repeat group whose count line is the line in hand.
std::vector<field_rec> read_repeat_group(cdr_reader& r, block_rec* block, const template_field* group,
                                         const std::string& prefix) {
    need_line(r);
    const int count = std::atoi(r.line.c_str());
    const int per_instance = member_element_count(group->first_member);
    std::vector<field_rec> elements;
    int k = 0;
    while (r.line != "END_REPEAT") {
        need_line(r);
        if (per_instance > 0 && static_cast<int>(elements.size()) >= count) {
            con_printf("\nError: Block %s: repeat group %s holds more fields than its count line %d.\n\n",
                       block->name.c_str(), group->name, count);
            fail(2);
        }
        next_line(r);
        ++k;
        const std::string suffix = prefix.empty() ? std::to_string(k) : prefix + "_" + std::to_string(k);
        read_fields(r, block, group->first_member, suffix, elements);
    }
    if (static_cast<int>(elements.size()) != count) {
        con_printf("\nError: Block %s: repeat group %s holds %d fields, its count line says %d.\n\n",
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
            value = convert_field_value(r.line, tf, default_used);
            if (std::strcmp(tf->name, "RATEGRP") == 0 && suffix.empty()) block->rategroup = rategrp_of_text(value);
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
    detect_platform(tpl->name);
    next_line(r);
    need_line(r);
    const std::string name = r.line;
    r.block = name;
    if (name.empty()) {
        con_printf("\nError: A %s block record has no block name.\n\n", tpl->name);
        fail(2);
    }
    if (name.size() > k_block_name_max) {
        con_printf("\nError: Block name %s is longer than %d characters.\n\n", name.c_str(),
                   static_cast<int>(k_block_name_max));
        fail(2);
    }
    if (holds_comment_delimiter(name)) {
        con_printf("\nError: Block name %s holds \"/*\" or \"*/\", which generated comments cannot hold.\n\n",
                   name.c_str());
        fail(2);
    }
    block_rec* block = insert_block(name);
    block->tmpl = tpl;
    make_block_cname(*block);
    if (block->cname.size() > k_block_cname_max) {
        con_printf("\nError: Block name %s gives a C identifier longer than %d characters.\n\n", name.c_str(),
                   static_cast<int>(k_block_cname_max));
        fail(2);
    }
    next_line(r);
    need_line(r);
    const int count = std::atoi(r.line.c_str());
    int n = 0;
    int id = 0;
    block->has_block_id = std::sscanf(r.line.c_str(), "%d field count; Block ID = %d", &n, &id) == 2;
    block->block_id = block->has_block_id ? id : 0;
    const int expected = template_element_count(tpl);
    if (count != expected) {
        con_printf("\nError: Block %s: its count line gives %d fields, template %s has %d.\n\n", name.c_str(), count,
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
        std::vector<char> file(r.line.size() + 1), date(r.line.size() + 1);
        if (std::sscanf(r.line.c_str(), "%s %[^\n]", file.data(), date.data()) != 2) {
            con_printf("Error: Kep name list error in save file.\n");
            fail(2);
        }
        const std::string fname = file.data();
        const std::string fdate = date.data();
        if (kep_file_names.size() >= k_kep_files_max) {
            con_printf("\nError: The KEP file list holds more than %d entries.\n\n", static_cast<int>(k_kep_files_max));
            fail(2);
        }
        if (fname.size() > k_kep_text_max || fdate.size() > k_kep_text_max) {
            con_printf("\nError: KEP file entry %s is longer than %d characters.\n\n", r.line.c_str(),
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
    const int count = std::atoi(r.line.c_str());
    if (r.line_eof || count < 0) {
        con_printf("%s", message);
        fail(2);
    }
    for (int i = 0; i < count; ++i) {
        next_line(r, k_userblock_line_max, false);
        if (r.line_eof || r.line == "END") {
            con_printf("%s", message);
            fail(2);
        }
        table.push_back(r.line);
    }
    next_line(r, k_userblock_line_max, false);
    if (r.line != "END") {
        con_printf("%s", message);
        fail(2);
    }
}

void read_userblock_names(cdr_reader& r) {
    read_name_table(r, user_block_names, "Error: UserBlock name list error in .cdr file.\n");
    next_line(r, k_userblock_line_max, false);
    if (r.line != "UserBlock Output Table") {
        con_printf("Error: UserBlock Output Table not found in expected location of .cdr file.\n");
        fail(2);
    }
    read_name_table(r, user_block_outputs, "Error: UserBlockOutput name list error in .cdr file.\n");
    next_line(r);
}

void check_cdr_header(cdr_reader& r) {
    sid_mode = 0;
    std::string first;
    read_physical_line(r.f, first);
    first = trim_left(first.substr(0, k_header_line_max));
    std::vector<char> version(first.size() + 1, '\0'), date(first.size() + 1, '\0');
    int major = 0;
    int minor = 0;
    if (std::sscanf(first.c_str(), "%%%% KEP %[^%]%%%% %[^\r\n]", version.data(), date.data()) >= 1) {
        if (std::sscanf(version.data(), "%d.%d", &major, &minor) != 2) major = minor = 0;
    }
    if (major < 3 || (major == 3 && minor < 9)) {
        con_printf("\n\n\nError:  This version of the KEP Vorev only supports applications created by KEP %d.%02d or "
                   "higher revisions\n",
                   3, 9);
        fail(2);
    }
    const std::string template_date = date.data();
    if (template_date.size() > 4 && template_date != k_expected_template_date) {
        con_printf("\n\n");
        con_printf("WARNING:  The template date used to make this file is \"%s\"\n", template_date.c_str());
        con_printf("          The expected source template date string is \"%s\"\n\n", k_expected_template_date);
        con_printf("          This is likely to cause serious errors and should be corrected!\n\n\n\n");
        if (autorun_mode) fail(4);
        con_printf("Press any key to continue...\n");
        std::string answer;
        host_read_line(answer);
    }
    std::string line;
    while (read_physical_line(r.f, line)) {
        if (line.find("BASELINE") != std::string::npos)
            std::sscanf(line.c_str(), "BASELINE = %d", &baseline_number);
        else if (line.find("CUR_REVISION") != std::string::npos)
            std::sscanf(line.c_str(), "CUR_REVISION = %d", &current_revision);
        else if (line.find("SID File = From KEP, same namespace") != std::string::npos)
            sid_mode = 1;
        else if (line.find("SID File = From KEP, different namespace") != std::string::npos)
            sid_mode = 2;
        if (line.find("END_HDR_INFO") != std::string::npos) break;
    }
}
}  // namespace

std::string c_literal_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '"' || c == '\'' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string convert_timer(const std::string& text, int mode) {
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
    else {
        con_printf("ERROR:  In convert_timer, invalid time.");
        coder_exit(2);
    }
    long count = static_cast<long>(total / 0.001);
    if (count != 0) ++count;
    if (mode == 1) count /= 1000;
    return format_text("%10ld", count);
}

int rategrp_of_text(const std::string& text) {
    static const struct {
        const char* text;
        int index;
    } rows[] = {{"\"1\"", 9},  {"\"5\"", 8},  {"\"10\"", 7}, {"\"20\"", 6},    {"\"40\"", 5},
                {"\"80\"", 4}, {"\"160\"", 3}, {"\"LL\"", 2}, {"\"QXSPL\"", 1}, {"\"NONE\"", 0}};
    for (const auto& r : rows)
        if (text == r.text) return r.index;
    con_printf("Bad Rate Group > %s < encountered!\n", text.c_str());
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

void reset_reader_state() {
    baseline_number = 2147483647;
    current_revision = 0;
    sid_mode = 0;
    kep_file_names.clear();
    kep_file_dates.clear();
    user_block_names.clear();
    user_block_outputs.clear();
    configurable_value_seen = false;
}

void readust(const std::string& file_name, block_rec** root, const template_library* library, int& fatal) {
    fatal = 0;
    cdr_reader r;
    r.f = std::fopen(file_name.c_str(), "r");
    if (r.f == nullptr) {
        con_printf("Error in READUST: Unable to open Application file %s\n", file_name.c_str());
        coder_exit(2);
    }
    check_cdr_header(r);
    next_line(r);
    while (!r.line.empty()) {
        if (const template_rec* tpl = find_template(library->first, r.line.c_str())) {
            read_block_record(r, tpl);
        } else if (r.line == "KEP_FILES") {
            read_kep_files(r);
        } else if (r.line == "UserBlock Names") {
            read_userblock_names(r);
        } else {
            con_printf("Error: %s template block name not found.\n", r.line.c_str());
            coder_exit(2);
        }
    }
    std::fclose(r.f);
    if (configurable_value_seen) {
        con_printf("Configurable # variables are not allowed in this Platform.\n");
        con_printf("Change your #tunables to *tunables.\n");
        coder_exit(2);
    }
    if (!r.kep_section_read) {
        emit(output_streams.tmp_hdr, "extern int num_kep_files;\n");
        emit(f_kep_files.f, "int num_kep_files;\n");
        emit(output_streams.tmp_hdr, "extern char* const kep_definitions[];\n");
        emit(f_kep_files.f, "char* const kep_definitions[] = {\"none\"};\n");
    }
    *root = balance_block_chain(*root);
}
