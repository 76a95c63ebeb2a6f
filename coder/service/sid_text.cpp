/*
 * String helpers for the description output, without state of their own; the identifier is made
 * from the run's base name and time stamp, and its file form relies on the same base-and-blank
 * prefix.
 */
#include "service/sid_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/codeutil.h"
#include "core/sys_info.h"
#include "core/settings.h"

namespace {
constexpr size_t k_reference_max = 71;
}

std::string strip_outer_quotes(const std::string& text) {
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        // A lone quote is both first and last character; size() - 2 would wrap around.
        if (text.size() == 1) return "";
        return text.substr(1, text.size() - 2);
    }
    return text;
}

std::string make_app_name_date() { return app_base_name + " " + run_time_stamp; }

// The description lies beside the application: the base name keeps its directory,
// and only the stamp after it has its separators written '-'.
std::string sid_file_identifier(const std::string& identifier) {
    // The blank belongs to the prefix, so base "pump" does not match "pump2 ...".
    const std::string base = app_base_name + " ";
    if (!app_base_name.empty() && identifier.compare(0, base.size(), base) == 0)
        return base + time_stamp_file_text(identifier.substr(base.size()));
    return time_stamp_file_text(identifier);
}

// "A.B.C" gives block "A" and field "B"; "A" alone gives an empty field. The cut comes first, so
// later dots go unseen.
void split_block_field(const std::string& reference, std::string& block, std::string& field) {
    const std::string ref = reference.substr(0, k_reference_max);
    const size_t dot = ref.find('.');
    block = ref.substr(0, dot);
    field.clear();
    if (dot == std::string::npos) return;
    const size_t next = ref.find('.', dot + 1);
    field = ref.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
}

int read_block_help_file(const std::string&, std::string&) { return 0; }

int parse_hash_number(const char* text) {
    if (text == nullptr) return 0;
    const std::string copy = strip_quotes(text);
    if (copy.size() <= 3 || copy.compare(0, 3, "#: ") != 0) return 0;
    // strtol does not clear errno, so an old ERANGE would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(copy.c_str() + 3, &end, 10);
    // A number that does not fit an int is no database index.
    if (end == copy.c_str() + 3 || errno == ERANGE || n < 1 || n > INT_MAX) return 0;
    return static_cast<int>(n);
}
