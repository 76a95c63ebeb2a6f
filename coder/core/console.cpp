/*
 * Formats printf-style text and hands it on. The console writers and format_text build the whole
 * string through vformat first, while emit prints straight into its stream.
 */
#include "console.h"

#include <cstdarg>
#include <vector>

#include "platform/host.h"

namespace {
std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    // Measuring consumes an argument list, so the first pass runs on a copy and leaves ap intact
    // for the second. A formatting error, like empty output, gives an empty string.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    return std::string(buf.data(), static_cast<size_t>(n));
}
}  // namespace

void con_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    host_write(s);
}

void con_error(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    host_write_error(s);
}

void emit(FILE* out, const char* fmt, ...) {
    if (out == nullptr) return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(out, fmt, ap);
    va_end(ap);
}

std::string format_text(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}
