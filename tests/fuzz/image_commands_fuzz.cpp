// Fuzz target of the host controller's reading of what its user gives it: the
// input is read as a symbol file and, in chunks whose sizes byte 0 chooses, as
// command lines; every name of a command and every line is also taken as a place.
// Whatever the text, a place names a known table with an index of nine digits at
// most, and no line that comes out is longer than the longest kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "image_commands.h"

namespace {

void check(const qximage::place &p) {
    if (qximage::table_count_name(p.table) == nullptr || p.index < 0 || p.index > 999999999L || p.name.empty()) std::abort();
}

void take(const std::string &line) {
    if (line.size() > qximage::line_reader::k_longest) std::abort();
    qximage::place p;
    if (qximage::parse_place(line, p)) check(p);
    const qximage::command c = qximage::parse_command(line);
    if (c.what == qximage::command::set && (c.names.size() != 1 || c.value.empty())) std::abort();
    for (const std::string &name : c.names)
        if (qximage::place_of_ref(name, name, p)) check(p);
    float r = 0;
    int32_t i = 0;
    bool b = false;
    (void)qximage::parse_real(c.value, r);
    (void)qximage::parse_integer(c.value, i);
    (void)qximage::parse_boolean(c.value, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const size_t chunk = 1 + data[0] % 64;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    for (const auto &entry : qximage::symbols_of(text)) check(entry.second);
    qximage::line_reader reader;
    std::string line;
    for (size_t at = 0; at < text.size(); at += chunk) {
        reader.add(text.data() + at, text.size() - at < chunk ? text.size() - at : chunk);
        while (reader.next(line)) take(line);
    }
    take(reader.rest());
    return 0;
}
