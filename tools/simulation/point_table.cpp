/*
 * Turns table text into rows and matches keys against them. Each line is split into quoted fields,
 * and only twelve-field lines become rows, so a row's index counts accepted rows, not text lines.
 */
#include "point_table.h"

#include <sstream>

namespace {
// The quoted fields of a row: "a","b",...; false when the line is not made of them.
bool quoted_fields(const std::string& line, std::vector<std::string>& fields) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '"') return false;
        const size_t end = line.find('"', i + 1);
        if (end == std::string::npos) return false;
        fields.push_back(line.substr(i + 1, end - i - 1));
        i = end + 1;
        if (i == line.size()) return true;
        if (line[i] != ',') return false;
        ++i;
    }
    // Reached by an empty line or one ending in a comma; fields may already hold entries.
    return false;
}
}  // namespace

std::vector<std::string> point_names(const std::string& text) {
    std::vector<std::string> names;
    for (const point_row& r : point_rows(text)) names.push_back(r.block);
    return names;
}

bool point_named(const std::vector<point_row>& rows, size_t k, const std::string& key) {
    if (k >= rows.size()) return false;
    const point_row& r = rows[k];
    if (key == r.block + ":" + r.type) return true;
    // Without the empty check, the key "X:" would match a row lacking a register.
    if (!r.reg.empty() && key == r.block + ":" + r.reg) return true;
    if (key != r.block) return false;
    // With rows X/AI and X/_U, key "X" names only the first.
    for (const point_row& first : rows)
        if (first.block == r.block) return first.type == r.type;
    return false;
}

std::vector<point_row> point_rows(const std::string& text) {
    std::vector<point_row> names;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return left after the closing quote would get the line rejected.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        if (!quoted_fields(line, fields) || fields.size() != 12) continue;
        names.push_back({fields[5], fields[1], fields[3]});
    }
    return names;
}
