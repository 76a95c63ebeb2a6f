/*
 * Turns lines of text into checked values: places (a name, a table and an index), commands and
 * numbers. Both place parsers accept only tables listed in table_count_name and share one index
 * check, and symbols_of builds its map through one of them. A command keeps its value as text, to
 * be converted separately by the real, integer or boolean parser. The line reader gathers bytes
 * arriving in pieces of any size and hands out whole lines, discarding overlong ones.
 */
#include "image_commands.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace qximage {

const char *table_count_name(const std::string &table) {
    static const char *const k_counts[][2] = {{"mr_r", "NUM_mr_r"},   {"mr_i", "NUM_mr_i"},   {"mr_b", "NUM_mr_b"},
                                              {"mr_c", "NUM_mr_c"},   {"mr_t", "NUM_mr_t"},   {"mw_r", "NUM_mw_real"},
                                              {"mw_i", "NUM_mw_int"}, {"mw_b", "NUM_mw_bool"}};
    for (const auto &c : k_counts)
        if (table == c[0]) return c[1];
    return nullptr;
}

namespace {

// A decimal index of at most nine digits.
bool parse_index(const std::string &text, long &out) {
    // The digit check refuses the signs and leading blanks that strtol would accept, and nine
    // digits, at most 999999999, fit even a 32-bit long.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

}  // namespace

bool parse_place(const std::string &arg, place &out) {
    // Searching from the end lets the name itself hold '=' or ':': "a:b=mr_r:12" gives name "a:b",
    // table "mr_r" and index 12.
    const size_t eq = arg.rfind('='), colon = arg.rfind(':');
    if (eq == std::string::npos || colon == std::string::npos || colon < eq) return false;
    place p;
    p.name = arg.substr(0, eq);
    p.table = arg.substr(eq + 1, colon - eq - 1);
    if (p.name.empty() || table_count_name(p.table) == nullptr || !parse_index(arg.substr(colon + 1), p.index)) return false;
    out = p;
    return true;
}

bool place_of_ref(const std::string &name, const std::string &ref, place &out) {
    const size_t open = ref.find('['), close = ref.find(']');
    // The first ']' must be the last character and the brackets must not be empty. In "mr_i[7]"
    // open is 4 and close is 6, leaving "7" as the index.
    if (name.empty() || open == std::string::npos || close != ref.size() - 1 || open + 1 >= close) return false;
    place p;
    p.name = name;
    p.table = ref.substr(0, open);
    if (table_count_name(p.table) == nullptr || !parse_index(ref.substr(open + 1, close - open - 1), p.index)) return false;
    out = p;
    return true;
}

std::map<std::string, place> symbols_of(const std::string &text) {
    std::map<std::string, place> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string ref, field, more;
        if (!(w >> ref >> field) || (w >> more)) continue;
        place p;
        // emplace keeps the first entry when a name occurs twice.
        if (place_of_ref(field, ref, p)) out.emplace(field, p);
    }
    return out;
}

command parse_command(const std::string &line) {
    command c;
    std::istringstream w(line);
    std::string verb;
    if (!(w >> verb)) return c;
    std::vector<std::string> words;
    for (std::string x; w >> x;) words.push_back(x);
    // A set with any other number of words falls through to bad, while show takes any number of
    // names, even none.
    if (verb == "set" && words.size() == 2) {
        c.what = command::set;
        c.names.push_back(words[0]);
        c.value = words[1];
    } else if (verb == "show") {
        c.what = command::show;
        c.names = words;
    } else {
        c.what = command::bad;
    }
    return c;
}

bool parse_real(const std::string &text, float &out) {
    if (text.empty()) return false;
    char *end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

bool parse_integer(const std::string &text, int32_t &out) {
    if (text.empty()) return false;
    char *end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would make a good number
    // look bad.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool parse_boolean(const std::string &text, bool &out) {
    if (text == "1" || text == "TRUE" || text == "true") {
        out = true;
    } else if (text == "0" || text == "FALSE" || text == "false") {
        out = false;
    } else {
        return false;
    }
    return true;
}

void line_reader::add(const char *data, size_t size) {
    for (size_t k = 0; k < size; ++k) {
        if (dropping_) {
            if (data[k] == '\n') dropping_ = false;
            continue;
        }
        pending_.push_back(data[k]);
        // A line that has grown too long without its end goes as a whole.
        const size_t start = pending_.rfind('\n');
        // Only the unfinished last line is measured; complete lines still waiting to be taken do
        // not count towards the limit.
        const size_t length = start == std::string::npos ? pending_.size() : pending_.size() - start - 1;
        if (length > k_longest) {
            // Cuts back to just after the last newline, so complete lines stay: "ok\n" followed by
            // an overlong piece leaves "ok\n".
            pending_.resize(start == std::string::npos ? 0 : start + 1);
            dropping_ = true;
        }
    }
}

bool line_reader::next(std::string &line) {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return true;
}

// Call it once next() returns false; before that the pending text can still hold complete lines,
// which would come back joined in one string.
std::string line_reader::rest() {
    std::string out;
    if (!dropping_) out.swap(pending_);
    pending_.clear();
    dropping_ = false;
    return out;
}

}  // namespace qximage
